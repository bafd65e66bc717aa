#!/usr/bin/python3
"""The potion workshop in a real window (Xvfb, Mesa's software renderer): the screen is drawn with
its five ingredients, the announcement popup shows over it, and a lit ingredient is plainly lit:
its socket and the ring round it turn bright gold while the other sockets stay as they were.

usage: check_workshop.py GAME_EXECUTABLE SAVE_TOOL
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

W, H = 1280, 720
SCALE = 2 ** (0.5 * np.log2(W / 1920.0) + 0.5 * np.log2(H / 1080.0))
SOCKET_XS = [-640, -320, 0, 320, 640]
SOCKET_Y = 250


def luminance(img):
    return img[..., 0] * 0.299 + img[..., 1] * 0.587 + img[..., 2] * 0.114


def ring(lum, k, r0, r1):
    """Mean luminance between canvas radii r0 and r1 round socket k (canvas origin at the centre)."""
    cx, cy = W / 2 + SOCKET_XS[k] * SCALE, H / 2 - SOCKET_Y * SCALE
    yy, xx = np.mgrid[0:H, 0:W]
    d = np.hypot(xx - cx, yy - cy) / SCALE
    return float(lum[(d >= r0) & (d < r1)].mean())


def main():
    game, save_tool = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="mossbrew-workshop-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        save = os.path.join(data, "data.save")
        subprocess.run([save_tool, "new", save], check=True, capture_output=True)
        subprocess.run([save_tool, "set", save, "firstPlay=false", "autoLogIn=false", "leaf=true",
                        "blueMushroom=true", "bone=true", "daisy=true", "mistletoe=true"], check=True,
                       capture_output=True)
        script = os.path.join(tmp, "script.txt")
        with open(script, "w") as f:
            f.write("""\
await Menu
tap Screen/Main/Potion
await MenuPotion 2
wait 0.6
screenshot open.png
tap Screen/Start
frames 2
screenshot popup.png
print field MenuPotion.memory
tap Popup/Continue
wait 2.8
screenshot lit.png
""")
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H), game, "--seed", "3", "--script", script,
               "--data-dir", data, "--width", str(W), "--height", str(H)]
        run = subprocess.run(cmd, cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print("FAIL the game exited with", run.returncode, run.stderr)
            return 1
        first = int(run.stdout.strip().splitlines()[-1].strip("[]").split(",")[0])
        shots = {n: luminance(np.asarray(Image.open(os.path.join(tmp, n + ".png")).convert("RGB"), np.float32))
                 for n in ("open", "popup", "lit")}

    opened, popup, lit = shots["open"], shots["popup"], shots["lit"]
    check(opened.mean() > 40, "the workshop is drawn, not black (mean %.0f)" % opened.mean())
    inner = [ring(opened, k, 0, 60) for k in range(5)]
    check(all(v > 90 for v in inner), "each socket shows its ingredient on a light ground: %s" % ["%.0f" % v for v in inner])
    centre = popup[int(H / 2 - 60):int(H / 2 + 60), int(W / 2 - 200):int(W / 2 + 200)].mean()
    check(centre > 120, "the announcement's parchment is over the screen (%.0f)" % centre)
    before, after = ring(opened, first, 105, 165), ring(lit, first, 105, 165)
    check(after > before + 40, "the lit ingredient %d glows round its socket: %.0f -> %.0f" % (first, before, after))
    for k in range(5):
        if k != first:
            b, a = ring(opened, k, 105, 165), ring(lit, k, 105, 165)
            check(abs(a - b) < 8, "ingredient %d stays unlit: %.0f -> %.0f" % (k, b, a))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
