"""The real game executable for end-to-end checks: run it on a driver script in an environment of
its own, set up and read its save file with mossbrew-save, and collect what went wrong.

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import gamerun
"""
import http.server
import json
import os
import subprocess
import sys
import threading

# What the player's own shell may carry that would change a run: the device's language, the
# stand-ins' failure switches and a statistics server. A check that wants one sets it itself.
CLEARED = ("LC_ALL", "LC_MESSAGES", "LANG", "MOSSBREW_ADS_FAIL", "MOSSBREW_GAMES_SIGNIN_FAIL",
           "MOSSBREW_STATS_BASE_URL", "MOSSBREW_STATS_TOKEN")


def clean_env(extra=None):
    env = {k: v for k, v in os.environ.items() if k not in CLEARED}
    env.update(extra or {})
    return env


class Game:
    def __init__(self, executable, save_tool=None):
        self.executable = executable
        self.save_tool = save_tool

    def run(self, data_dir, script, env=None, args=(), timeout=60, expect_rc=0):
        """Runs the game headless on `script` (written to data_dir/script.txt) with `env` over the
        clean environment; ends the check with the game's output when its exit status is not
        `expect_rc`. Returns the finished process."""
        path = os.path.join(data_dir, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        p = subprocess.run([self.executable, "--headless", "--data-dir", data_dir, "--script", path, *args],
                           env=clean_env(env), capture_output=True, text=True, timeout=timeout)
        if p.returncode != expect_rc:
            sys.exit("exit %d (expected %d)\nscript:\n%s\nstdout:\n%s\nstderr:\n%s"
                     % (p.returncode, expect_rc, script, p.stdout, p.stderr))
        return p

    def play(self, data_dir, script, **kw):
        """The lines the script printed; the rest as run()."""
        return self.run(data_dir, script, **kw).stdout.splitlines()

    def windowed(self, tmp, data_dir, script, width, height, timeout=150):
        """Runs the game on `script` (written to tmp/script.txt) in a real window under Xvfb with
        Mesa's software renderer and no sound card, in folder `tmp`; ends the check with the game's
        output when it fails."""
        path = os.path.join(tmp, "script.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(script)
        env = clean_env({"LIBGL_ALWAYS_SOFTWARE": "1", "SDL_AUDIODRIVER": "dummy"})
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (width, height), self.executable,
               "--script", path, "--data-dir", data_dir, "--width", str(width), "--height", str(height)]
        p = subprocess.run(cmd, cwd=tmp, env=env, capture_output=True, text=True, timeout=timeout)
        if p.returncode != 0:
            sys.exit("the game exited with %d:\nstdout:\n%s\nstderr:\n%s" % (p.returncode, p.stdout, p.stderr))
        return p

    def new_save(self, data_dir, *fields):
        """A new record in data_dir/data.save, with `fields` ("name=value") set on it."""
        save = os.path.join(data_dir, "data.save")
        subprocess.run([self.save_tool, "new", save], check=True, capture_output=True)
        if fields:
            subprocess.run([self.save_tool, "set", save, *fields], check=True, capture_output=True)

    def saved(self, data_dir):
        """The first record of data_dir/data.save as mossbrew-save dump reads it."""
        p = subprocess.run([self.save_tool, "dump", os.path.join(data_dir, "data.save")],
                           capture_output=True, text=True)
        if p.returncode != 0:
            sys.exit("cannot read the save file: " + p.stderr)
        return json.loads(p.stdout)["saves"][0]


class StatsServer:
    """A statistics server on the loopback interface: answers every request with an empty 200 and
    keeps the paths it was asked for, in order, in `received`."""

    def __init__(self):
        received = self.received = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                received.append(self.path)
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d" % self.server.server_address[1]

    def shutdown(self):
        self.server.shutdown()


class Checks:
    """check(condition, what) notes each failure. With echo every check prints ok or FAIL as it
    goes; with fail_fast the first failure ends the run, for checks whose followers would only
    stumble over it."""

    def __init__(self, echo=False, fail_fast=False):
        self.echo = echo
        self.fail_fast = fail_fast
        self.failures = []

    def __call__(self, ok, what, detail=""):
        if self.echo:
            print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n  " + str(detail)[:600]))
        if not ok:
            self.failures.append(what + (": " + str(detail)[:600] if detail else ""))
            if self.fail_fast:
                self.finish()

    def finish(self, name=None):
        """Ends the run: with the failures, or with "name: ok"."""
        if self.failures:
            sys.exit("FAILED:\n  " + "\n  ".join(self.failures))
        if name:
            print(name + ": ok")


def window_pixels(fb_file):
    """The screen as Xvfb holds it in its -fbdir file (XWD, 32 bits a pixel, blue first), as RGB
    rows of int32 (numpy)."""
    import struct

    import numpy as np
    with open(fb_file, "rb") as f:
        b = f.read()
    header, = struct.unpack(">I", b[0:4])
    w, h = struct.unpack(">II", b[16:24])
    bits, = struct.unpack(">I", b[44:48])
    line, = struct.unpack(">I", b[48:52])
    colours, = struct.unpack(">I", b[76:80])
    if bits != 32:
        raise RuntimeError("Xvfb's screen has %d bits a pixel" % bits)
    start = header + colours * 12
    px = np.frombuffer(b[start:start + line * h], np.uint8).reshape(h, line)[:, :w * 4].reshape(h, w, 4)
    return px[..., [2, 1, 0]].astype(np.int32)


class LiveWindow:
    """The game in a real window under Xvfb (Mesa's software renderer, no sound card), fed its
    driver script one step at a time on standard input, so a check can read the window's own
    pixels (what the player sees, not a screenshot's fresh drawing) between steps. Use as a
    context manager; `env` goes over the caller's environment."""

    def __init__(self, executable, tmp, data_dir, width, height, env=None, args=()):
        self.fb = os.path.join(tmp, "fb")
        os.makedirs(self.fb, exist_ok=True)
        self.width, self.height = width, height
        run_env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        run_env.update(env or {})
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24 -fbdir %s" % (width, height, self.fb), executable,
               "--width", str(width), "--height", str(height), "--data-dir", data_dir, *args, "--script", "-"]
        self.run = subprocess.Popen(cmd, cwd=tmp, env=run_env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)

    def ask(self, command):
        """Runs `command` (one line) and returns the one line it printed."""
        self.run.stdin.write(command + "\n")
        self.run.stdin.flush()
        line = self.run.stdout.readline()
        if not line:
            raise RuntimeError("the game ended: " + self.run.stderr.read()[-800:])
        return line.strip()

    def say(self, commands):
        """Runs `commands` (lines, each ending in a newline) and returns once the game has run
        them all: the step ends with a print, whose line comes back after them."""
        return self.ask(commands + "print scene")

    def pixels(self):
        """The window's pixels now. Xvfb has taken the last presented frame once the game
        answered; its framebuffer file is given a moment all the same."""
        import time
        time.sleep(0.2)
        return window_pixels(os.path.join(self.fb, "Xvfb_screen0"))[:self.height, :self.width]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            if exc[0] is None:
                self.run.stdin.write("quit\n")
                self.run.stdin.flush()
                self.run.wait(timeout=60)
        finally:
            if self.run.poll() is None:
                self.run.kill()
                self.run.wait()
