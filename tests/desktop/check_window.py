#!/usr/bin/python3
"""The desktop window as a player meets it, under Xvfb with Mesa's software renderer: it opens
as it was left (size kept in settings.json; a damaged or oversized file is reported and replaced;
a remembered size and place fit the display, a size on the command line is kept as asked), the
window's own focus event pauses a level, key hints show on the jump and shoot controls for the
keyboard and pad and go for touches, and the keyboard focus is drawn in a menu and presses there.

usage: check_window.py MOSSBREW
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

failures = []


def check(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n  " + str(detail)[:600]))
    if not ok:
        failures.append(what)


def main():
    game = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="mossbrew-window-") as tmp:
        data = os.path.join(tmp, "data")
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")

        def run(script, args=()):
            path = os.path.join(tmp, "script.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(script)
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--data-dir", data, "--script", path]
            return subprocess.run(cmd + list(args), cwd=tmp, env=env, capture_output=True, text=True, timeout=150)

        def shot(name):
            return np.asarray(Image.open(os.path.join(tmp, name)).convert("RGB")).astype(np.int32)

        settings = os.path.join(data, "settings.json")
        # --- the window opens as it was left -----------------------------------------------------
        r = run("frames 2\nquit\n", ["--scene", "Menu", "--width", "800", "--height", "500"])
        kept = json.load(open(settings)) if os.path.isfile(settings) else {}
        check(r.returncode == 0 and kept.get("window", {}).get("width") == 800
              and kept["window"].get("height") == 500 and kept["window"].get("fullscreen") is False,
              "closing keeps the window's size in settings.json", r.stderr + json.dumps(kept))
        r = run("frames 2\nscreenshot again.png\n", ["--scene", "Menu"])
        check(r.returncode == 0 and shot("again.png").shape[:2] == (500, 800),
              "the next start opens at the kept size", r.stderr)
        with open(settings, "w") as f:
            f.write('{"window": {"width": "wide"')
        r = run("frames 2\nscreenshot default.png\n", ["--scene", "Menu"])
        kept = json.load(open(settings))
        check(r.returncode == 0 and shot("default.png").shape[:2] == (720, 1280) and "settings.json" in r.stderr
              and kept["window"]["width"] == 1280, "a damaged settings.json is named, passed over and replaced",
              r.stderr)

        # --- the picture's quality starts where the last run ended, each frame rate's its own -------
        kept["quality"] = {"30": {"renderScale": 1, "shadows": 2}, "60": {"renderScale": 9, "shadows": 0}}
        with open(settings, "w") as f:
            json.dump(kept, f)
        r = run("await Level1\nframes 3\nprint stats\n", ["--scene", "Level1"])
        lines = [line for line in r.stdout.splitlines() if line.startswith("{")]
        stats = json.loads(lines[-1]) if lines else {}
        kept = json.load(open(settings))
        check(r.returncode == 0 and stats.get("render_scale") == 0.85 and stats.get("shadow_step") == 2,
              "the level starts at the kept steps (85%, the second-finest shadows)", r.stdout + r.stderr)
        check("quality.60" in r.stderr and kept["window"]["width"] == 1280
              and kept.get("quality") == {"30": {"renderScale": 1, "shadows": 2}},
              "a bad entry is named and dropped on its own; the steps it ended at are kept", r.stderr + json.dumps(kept))

        # --- a remembered size and place fit the display; the command line's size is kept ------
        def kept_window():
            return json.load(open(settings)).get("window", {}) if os.path.isfile(settings) else {}
        with open(settings, "w") as f:
            json.dump({"window": {"width": 16384, "height": 16384, "x": 5, "y": 5, "fullscreen": False}}, f)
        r = run("frames 2\nscreenshot huge.png\n", ["--scene", "Menu"])
        kept = kept_window()
        check(r.returncode == 0 and shot("huge.png").shape[:2] == (720, 1280) and kept.get("width") == 1280
              and kept.get("height") == 720, "a remembered 16384x16384 window opens at the display's 1280x720",
              r.stderr + json.dumps(kept))
        with open(settings, "w") as f:
            json.dump({"window": {"width": 800, "height": 500, "x": 1000, "y": 600, "fullscreen": False}}, f)
        r = run("frames 2\nquit\n", ["--scene", "Menu"])
        kept = kept_window()
        check(r.returncode == 0 and (kept.get("x"), kept.get("y"), kept.get("width")) == (480, 220, 800),
              "a window kept half off the display comes back onto it whole", r.stderr + json.dumps(kept))
        r = run("frames 2\nscreenshot asked.png\n", ["--scene", "Menu", "--width", "2000", "--height", "1000"])
        check(r.returncode == 0 and shot("asked.png").shape[:2] == (1000, 2000),
              "a size asked for on the command line is kept, larger than the display too", r.stderr)
        # A settings file of a gigabyte (sparse here) is refused by its size, not read.
        with open(settings, "wb") as f:
            f.truncate(1 << 30)
        r = run("frames 2\nscreenshot big.png\n", ["--scene", "Menu"])
        check(r.returncode == 0 and "settings.json is 1073741824 bytes, more than the 65536" in r.stderr
              and shot("big.png").shape[:2] == (720, 1280), "a settings.json of a gigabyte is refused unread",
              r.stderr)

        # --- the window's focus event pauses the level -------------------------------------------
        r = run("await Level1\nframes 10\napp focus-lost\nframes 1\nprint app\nprint shown PlayerUI/Pause\n"
                "app focus-gained\nframes 1\nprint app\n", ["--scene", "Level1"])
        out = r.stdout.split("\n")
        check(r.returncode == 0 and out[:3] == ['{"soundsPaused":true,"timeScale":0.0}', "true",
                                                '{"soundsPaused":false,"timeScale":0.0}'],
              "SDL's focus-lost opens the pause screen; focus back resumes only the sounds", r.stdout + r.stderr)

        # --- key hints --------------------------------------------------------------------------
        r = run("await Level1\nframes 5\ninput keyboard\nscreenshot keys.png\ninput pad\nscreenshot pad.png\n"
                "input touch\nscreenshot touch.png\n", ["--scene", "Level1"])
        check(r.returncode == 0, "the hint run ends cleanly", r.stderr)
        if r.returncode == 0:
            keys, pad, touch = shot("keys.png"), shot("pad.png"), shot("touch.png")
            h = keys.shape[0]
            for name, img in (("keyboard", keys), ("pad", pad)):
                diff = np.abs(img - touch).sum(axis=2) > 60
                ys, xs = np.nonzero(diff)
                check(diff.sum() > 400 and ys.min() > h * 0.5,
                      "%s hints are drawn on the controls at the bottom, touches hide them" % name,
                      "%d pixels differ, top row %s" % (diff.sum(), ys.min() if len(ys) else None))
            check((np.abs(keys - pad).sum(axis=2) > 60).sum() > 100, "the pad's hints differ from the keyboard's")

        # --- keyboard focus in a menu -----------------------------------------------------------
        r = run("await Level1\nframes 3\nkey pause\nframes 1\nscreenshot nofocus.png\nnav next\nprint focus\n"
                "screenshot focus.png\nnav down\nprint focus\nnav up\nnav press\nframes 2\nprint app\n"
                "print shown PlayerUI/Pause\n", ["--scene", "Level1"])
        out = r.stdout.split("\n")
        check(r.returncode == 0 and out[:2] == ["PlayerUI/Pause/Continue", "PlayerUI/Pause/Restart"],
              "Tab and the arrows move the focus between the pause screen's controls", r.stdout + r.stderr)
        check(len(out) > 3 and out[2] == '{"soundsPaused":false,"timeScale":1.0}' and out[3] == "false",
              "Enter presses the focused control (continue)", out[2:4])
        if r.returncode == 0:
            before, after = shot("nofocus.png"), shot("focus.png")
            honey = lambda img: ((np.abs(img[..., 0] - 247) < 20) & (np.abs(img[..., 1] - 212) < 24)
                                 & (np.abs(img[..., 2] - 110) < 30)).sum()
            check(honey(after) > honey(before) + 500, "the focus is drawn as a bright rim",
                  "honey pixels %d before, %d after" % (honey(before), honey(after)))
        # --- layers kept in textures look as drawn one by one ------------------------------------
        # The pause screen stands still: its first frame is drawn layer by layer, a second later
        # its unchanged layers come from their textures.
        r = run("await Level1\nframes 20\nkey pause\nframes 1\nscreenshot direct.png\nframes 45\n"
                "screenshot cached.png\n", ["--scene", "Level1"])
        if r.returncode == 0:
            d = np.abs(shot("direct.png") - shot("cached.png")).max(axis=2)
            check((d > 3).sum() == 0, "a still screen from cached layers matches it drawn layer by layer",
                  "%d pixels differ by more than 3 (most %d)" % ((d > 3).sum(), d.max()))
        else:
            check(False, "the cached-layer run ends cleanly", r.stderr)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
