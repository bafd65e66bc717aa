#!/usr/bin/python3
"""The potion workshop in a real window (Xvfb, Mesa's software renderer): the screen is drawn with
its five ingredients, the announcement popup shows over it, and a lit ingredient is plainly lit:
its socket and the ring round it turn bright gold while the other sockets stay as they were. While
the lights play the start control is greyed and the status plate says so; when they end its words
turn gold, and a right tap fills the first bead with gold.

The game is fed one command at a time (`--script -`), so the taps can follow the sequence it drew.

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
STATUS_Y = -180  # the status plate's centre, its text above the bead row at -104 below it
BEAD_STEP = 58


def luminance(img):
    return img[..., 0] * 0.299 + img[..., 1] * 0.587 + img[..., 2] * 0.114


def ring(lum, k, r0, r1):
    """Mean luminance between canvas radii r0 and r1 round socket k (canvas origin at the centre)."""
    cx, cy = W / 2 + SOCKET_XS[k] * SCALE, H / 2 - SOCKET_Y * SCALE
    yy, xx = np.mgrid[0:H, 0:W]
    d = np.hypot(xx - cx, yy - cy) / SCALE
    return float(lum[(d >= r0) & (d < r1)].mean())


def rgb_box(img, cx, cy, half_w, half_h):
    """Pixels of the canvas box centred at (cx, cy), canvas units, origin at the screen's centre."""
    x0, x1 = int(W / 2 + (cx - half_w) * SCALE), int(W / 2 + (cx + half_w) * SCALE)
    y0, y1 = int(H / 2 - (cy + half_h) * SCALE), int(H / 2 - (cy - half_h) * SCALE)
    return img[y0:y1, x0:x1].reshape(-1, 3)


def gold(px):
    return int(((px[:, 0] > 200) & (px[:, 1] > 160) & (px[:, 2] < 140)).sum())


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
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H), game, "--seed", "3", "--script", "-",
               "--data-dir", data, "--width", str(W), "--height", str(H)]
        proc = subprocess.Popen(cmd, cwd=tmp, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

        def send(*lines):
            for line in lines:
                proc.stdin.write(line + "\n")
            proc.stdin.flush()

        send("await Menu", "tap Screen/Main/Potion", "await MenuPotion 2", "wait 0.6", "screenshot open.png",
             "tap Screen/Start", "frames 2", "screenshot popup.png", "print field MenuPotion.memory")
        memory = [int(v) for v in proc.stdout.readline().strip().strip("[]").split(",")]
        first = memory[0]
        send("tap Popup/Continue", "wait 2.8", "screenshot lit.png",
             # 0.5 + 2 x 5 s: the lights have ended; a second more and the last one is out
             "wait 8.9", "screenshot turn.png",
             "tap Screen/Ingredients/Ingredient%d" % (first + 1), "frames 3", "screenshot tapped.png", "quit")
        proc.stdin.close()
        try:
            proc.wait(timeout=120)
        except subprocess.TimeoutExpired:
            proc.kill()
        if proc.returncode != 0:
            print("FAIL the game exited with", proc.returncode, proc.stderr.read())
            return 1
        colour = {n: np.asarray(Image.open(os.path.join(tmp, n + ".png")).convert("RGB"), np.float32)
                  for n in ("open", "popup", "lit", "turn", "tapped")}
        shots = {n: luminance(img) for n, img in colour.items()}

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

    # The start control in the bottom right corner: 430x120 canvas units, 36 in from the edge.
    def start_box(img):
        x1, y1 = W - 36 * SCALE, H - 26 * SCALE
        return img[int(y1 - 120 * SCALE):int(y1), int(x1 - 430 * SCALE):int(x1)]
    idle, busy, answering = start_box(opened).mean(), start_box(lit).mean(), start_box(shots["turn"]).mean()
    check(busy < idle * 0.75, "the start control is greyed while the lights play: %.0f -> %.0f" % (idle, busy))
    check(abs(answering - idle) < 6, "and looks as before once they end: %.0f" % answering)
    words = lambda name: rgb_box(colour[name], 0, STATUS_Y, 420, 40)
    check(words("lit").mean() > 0 and gold(words("lit")) < 50,
          "while the lights play the status words are not gold (%d gold pixels)" % gold(words("lit")))
    check(gold(words("turn")) > 400, "'your turn' is written in gold (%d gold pixels)" % gold(words("turn")))
    plate = luminance(rgb_box(colour["lit"], 0, STATUS_Y, 460, 55)[None, :, :])
    check(plate.mean() < 110, "the status plate is dark enough to read on (%.0f)" % plate.mean())
    first_bead = lambda name: rgb_box(colour[name], -2 * BEAD_STEP, STATUS_Y - 104, 16, 16)
    check(gold(first_bead("tapped")) > gold(first_bead("turn")) + 40,
          "a right tap fills the first bead with gold: %d -> %d gold pixels"
          % (gold(first_bead("turn")), gold(first_bead("tapped"))))
    flash_before, flash = ring(shots["turn"], first, 105, 165), ring(shots["tapped"], first, 105, 165)
    check(flash > flash_before + 30, "the tapped socket flashes: %.0f -> %.0f" % (flash_before, flash))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
