"""What a window under Xvfb shows: the pixels of Xvfb's own framebuffer file (-fbdir), the
picture the player sees, not one the game drew again for a screenshot."""
import json
import os
import struct
import subprocess
import time

import numpy as np


def window_pixels(fb_file):
    """The screen as Xvfb holds it (an XWD file, 32 bits a pixel, blue first), as RGB rows."""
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


class WindowedGame:
    """The game in a window of its own under Xvfb at w x h, fed script lines on standard input,
    its data folder and Xvfb's framebuffer file in `workdir`: a returning player's save (no
    first-start question) with the fields `sets` changes ("money=100")."""

    def __init__(self, game, save_tool, workdir, w, h, sets=(), args=(), env=None, settings=None):
        self.w, self.h = w, h
        data, self.fb = os.path.join(workdir, "data"), os.path.join(workdir, "fb")
        os.makedirs(data)
        os.makedirs(self.fb)
        save = os.path.join(data, "data.save")
        subprocess.run([save_tool, "new", save], check=True, capture_output=True)
        subprocess.run([save_tool, "set", save, "firstPlay=false", *sets], check=True, capture_output=True)
        if settings is not None:
            with open(os.path.join(data, "settings.json"), "w") as f:
                json.dump(settings, f)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24 -fbdir %s" % (w, h, self.fb), game, "--width", str(w),
               "--height", str(h), "--data-dir", data, *args, "--script", "-"]
        self.run = subprocess.Popen(cmd, cwd=workdir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True,
                                    env=dict(env or os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy"))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.run.poll() is None:
            self.run.kill()
            self.run.wait()

    def say(self, commands):
        """Runs the commands; each step ends with a print, so the game has run it all when its
        line comes back."""
        return self.ask(commands + "print scene")

    def ask(self, command):
        """The line the game prints for one command."""
        self.run.stdin.write(command + "\n")
        self.run.stdin.flush()
        line = self.run.stdout.readline()
        if not line:
            raise RuntimeError("the game ended: " + self.run.stderr.read()[-600:])
        return line.strip()

    def window(self):
        # Xvfb has taken the last presented frame once the game answered; give its
        # framebuffer file a moment all the same.
        time.sleep(0.2)
        return window_pixels(os.path.join(self.fb, "Xvfb_screen0"))[:self.h, :self.w]

    def quit(self):
        self.run.stdin.write("quit\n")
        self.run.stdin.flush()
        self.run.wait(timeout=60)


class Checks:
    """Prints each check as it is made and counts the failures."""

    def __init__(self):
        self.failures = []

    def __call__(self, ok, what, detail=""):
        print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n  " + str(detail)[:600]))
        if not ok:
            self.failures.append(what)

    def status(self):
        print("%d failure(s)" % len(self.failures))
        return 1 if self.failures else 0
