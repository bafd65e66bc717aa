#!/usr/bin/python3
"""The game's command line and its answers to the device's events, headless.

usage: check_desktop.py MOSSBREW MOSSBREW_SAVE VERSION
"""
import json
import os
import subprocess
import sys
import tempfile

failures = []


def check(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n  " + detail))
    if not ok:
        failures.append(what)


def main():
    game, save_tool, version = sys.argv[1:4]
    with tempfile.TemporaryDirectory(prefix="mossbrew-desktop-") as tmp:
        def run(args, script=None, data="data"):
            cmd = [game] + args
            if script is not None:
                path = os.path.join(tmp, "script.txt")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(script)
                cmd += ["--headless", "--data-dir", os.path.join(tmp, data), "--script", path]
            return subprocess.run(cmd, capture_output=True, text=True, timeout=240, cwd=tmp)

        # --- the command line ------------------------------------------------------------------
        r = run(["--version"])
        check(r.returncode == 0 and r.stdout == "mossbrew %s\n" % version, "--version prints the version", r.stdout)
        r = run(["--help"])
        check(r.returncode == 0 and "--version" in r.stdout and "--data-dir" in r.stdout, "--help lists the options")
        script = os.path.join(tmp, "quit.txt")
        with open(script, "w") as f:
            f.write("quit\n")
        for args, message in [
            (["--frobnicate"], "unknown option '--frobnicate'"),
            (["-x"], "unknown option '-x'"),
            (["--data-dir", ""], "--data-dir needs a folder name"),
            (["--data-dir="], "--data-dir needs a folder name"),
            (["--script", tmp], "is a folder, not a script file"),
            (["--script"], "--script needs a value"),
            (["--seed", "18446744073709551616"], "--seed needs a whole number from 0 to 18446744073709551615"),
            (["--seed", "-1"], "--seed needs a whole number"),
            (["--seed", "1e10"], "--seed needs a whole number"),
            (["--width", "0"], "--width needs a whole number from 64 to 16384"),
            (["--width", "99999999999999999999999"], "--width needs a whole number from 64 to 16384"),
            (["--height", "720.5"], "--height needs a whole number from 64 to 16384"),
            (["--headless=yes"], "--headless takes no value"),
            (["--headless"], "a headless run needs --script FILE"),
        ]:
            r = run(args)
            check(r.returncode == 2 and message in r.stderr and "Traceback" not in r.stderr,
                  "%s exits 2 saying %r" % (" ".join(a or '""' for a in args), message),
                  "rc %d: %s" % (r.returncode, r.stderr.strip()[:300]))
        r = run(["--width=640", "--height=400", "--seed=7", "--headless", "--script=" + script,
                 "--data-dir=" + os.path.join(tmp, "eq")])
        check(r.returncode == 0, "--name=value options are taken", r.stderr)

        # --- the stored frame rate, whatever it holds, runs within what a display shows -----------
        # The start-up applies the record's rate; a second of `wait` is that many frames.
        for stored, runs in [(30, 30), (45, 45), (2147483647, 240), (241, 240), (0, 30), (-2147483648, 30)]:
            data = "rate%d" % stored
            os.makedirs(os.path.join(tmp, data))
            save = os.path.join(tmp, data, "data.save")
            subprocess.run([save_tool, "new", save], check=True, capture_output=True)
            subprocess.run([save_tool, "set", save, "framerate=%d" % stored, "firstPlay=false"], check=True,
                           capture_output=True)
            r = run([], "await Menu 60\nprint stats\nwait 2\nprint stats\n", data=data)
            out = [json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")]
            frames = out[1]["frames"] - out[0]["frames"] if len(out) == 2 else None
            check(r.returncode == 0 and frames == 2 * runs and "runtime error" not in r.stderr,
                  "a stored frame rate of %d runs at %d" % (stored, runs),
                  "rc %d, %s frames in 2 s: %s" % (r.returncode, frames, r.stderr.strip()[-300:]))

        # FFmpeg and its libraries load with the first video, not with the game.
        ldd = subprocess.run(["ldd", game], capture_output=True, text=True).stdout
        check("libavcodec" not in ldd and "libavformat" not in ldd, "the game does not link FFmpeg at start")

        # --- focus, minimise and background during a level ----------------------------------------
        r = run(["--scene", "Level1"], """await Level1
frames 30
print app
app focus-lost
print app
print shown PlayerUI/Pause
app focus-gained
frames 15
print app
print shown PlayerUI/Pause
tap PlayerUI/Pause/Continue
frames 2
print app
app minimise
print app
print shown PlayerUI/Pause
app focus-lost
app restore
print app
print shown PlayerUI/Pause
app focus-gained
print app
print shown PlayerUI/Pause
app focus-lost
print app
print shown PlayerUI/Pause
""")
        out = r.stdout.split("\n")
        app = lambda i: json.loads(out[i]) if i < len(out) and out[i].startswith("{") else {}
        check(r.returncode == 0, "the level run ends cleanly", r.stderr)
        check(app(0) == {"soundsPaused": False, "timeScale": 1.0}, "a level plays with sound", out[0:1])
        check(app(1) == {"soundsPaused": True, "timeScale": 0.0} and out[2] == "true",
              "losing focus opens the pause screen and pauses the sounds", out[1:3])
        check(app(3) == {"soundsPaused": False, "timeScale": 0.0} and out[4] == "true",
              "focus back: sounds again, but the level waits for the player", out[3:5])
        check(app(5).get("timeScale") == 1.0, "continue resumes the level", out[5:6])
        check(app(6) == {"soundsPaused": True, "timeScale": 0.0} and out[7] == "true",
              "minimising pauses the level as well", out[6:8])
        check(app(8).get("soundsPaused") is True and out[9] == "true",
              "restored but still without focus: sounds stay paused", out[8:10])
        check(app(10) == {"soundsPaused": False, "timeScale": 0.0} and out[11] == "true",
              "and with focus back the pause screen is still up", out[10:12])
        check(app(12) == {"soundsPaused": True, "timeScale": 0.0} and out[13] == "true",
              "losing focus on the pause screen leaves it up (the shared shortcut is not pressed)", out[12:14])

        # --- in a menu only the sounds pause ----------------------------------------------------
        r = run(["--scene", "Menu"], """await Menu
frames 20
app focus-lost
print app
frames 5
print scene
app focus-gained
print app
print controls
""")
        out = r.stdout.split("\n")
        check(r.returncode == 0 and app(0) == {"soundsPaused": True, "timeScale": 1.0} and out[1] == "Menu",
              "in the menu, losing focus pauses the sounds and presses nothing", r.stdout[:300] + r.stderr)
        check(app(2) == {"soundsPaused": False, "timeScale": 1.0}, "and focus back brings them back", out[2:3])

        # --- keyboard focus: a popup keeps it, as it keeps a finger --------------------------------
        r = run([], "await Menu 20\nframes 20\n" + "nav next\nprint focus\n" * 4 + "print controls\n")
        out = r.stdout.split("\n")
        popup = [o.split("\t")[0] for o in out[4:] if o.startswith("Question/")]
        check(r.returncode == 0 and len(popup) >= 1 and all(f in popup for f in out[:4]) and len(set(out[:4])) == len(popup),
              "on the first start's question Tab goes round the popup's controls only", r.stdout + r.stderr)

        # --- the background writes what the player has -------------------------------------------
        def jumps_after(background):
            data = "bg-%s" % background
            r = run(["--scene", "Level1"], "await Level1\nframes 93\nkey jump\nframes 10\n%sprint save\n"
                    % ("app background\nframes 5\napp foreground\n" if background else ""), data=data)
            live = json.loads(r.stdout.strip().splitlines()[-1]) if r.returncode == 0 else {}
            path = os.path.join(tmp, data, "data.save")
            dump = subprocess.run([save_tool, "dump", path], capture_output=True, text=True)
            kept = json.loads(dump.stdout)["saves"][0] if dump.returncode == 0 else {}
            return live.get("numOfJumps"), kept.get("numOfJumps"), r
        live, kept, r = jumps_after(True)
        check(live == 1 and kept == 1, "going to the background writes the save record (a jump counted)",
              "live %s, file %s %s" % (live, kept, r.stderr[-300:]))
        live, kept, r = jumps_after(False)
        # A level opened directly has no start-up to write a file: none, or one without the jump.
        check(live == 1 and kept in (None, 0), "without it the level leaves the jump out of the file",
              "live %s, file %s %s" % (live, kept, r.stderr[-300:]))
        r = run([], "app sideways\n")
        check(r.returncode == 1 and "unknown app event 'sideways'" in r.stderr, "an unknown app event is an error",
              r.stderr)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
