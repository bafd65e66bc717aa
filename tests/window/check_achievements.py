#!/usr/bin/python3
"""The achievements screen in a real window (Xvfb, Mesa's software renderer): an earned
achievement's badge is drawn in colour and a locked one's in grey, and the keyboard's arrows
scroll the list so that other rows come into view.

usage: check_achievements.py GAME_EXECUTABLE SAVE_TOOL BUILD_CONFIG_HEADER
"""
import json
import os
import re
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

W, H = 1280, 720
SCALE = 2 ** (0.5 * np.log2(W / 1920.0) + 0.5 * np.log2(H / 1080.0))
# canvas units from the top centre: rows 118 apart from 132 down, 1300 wide from x -690,
# the badge 100 across, 8 in from the row's left edge
ROW_TOP, ROW_STEP, ROW_HEIGHT = 132, 118, 108
BADGE_X = -690 + 8 + 50


def badge_pixels(img, row):
    cx = W / 2 + BADGE_X * SCALE
    cy = (ROW_TOP + ROW_STEP * row + ROW_HEIGHT / 2) * SCALE
    r = 30 * SCALE
    return img[int(cy - r):int(cy + r), int(cx - r):int(cx + r)].reshape(-1, 3)


def saturation(px):
    return float((px.max(axis=1) - px.min(axis=1)).mean())


def main():
    game, save_tool, header = sys.argv[1:4]
    with open(header) as f:
        ids = dict(re.findall(r'(ACH_\w+) = "([^"]+)"', f.read()))
    check = gamerun.Checks(echo=True)
    run = gamerun.Game(game, save_tool)
    with tempfile.TemporaryDirectory(prefix="mossbrew-achievements-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        run.new_save(data, "firstPlay=false", "autoLogIn=true")
        with open(os.path.join(data, "achievements.json"), "w") as f:
            json.dump({"unlocked": [ids["ACH_LEAF"]], "steps": {}}, f)
        run.windowed(tmp, data, "await Menu\nwait 1\ntap Screen/Main/Achivments\nwait 0.5\nscreenshot top.png\n"
                     "input keyboard\n" + "nav down\nframes 1\n" * 10 + "wait 0.3\nscreenshot scrolled.png\n", W, H)
        top, scrolled = (np.asarray(Image.open(os.path.join(tmp, n)).convert("RGB"), np.float32)
                         for n in ("top.png", "scrolled.png"))

    earned, locked = saturation(badge_pixels(top, 0)), saturation(badge_pixels(top, 1))
    check(earned > 40, "the earned first leaf's badge is in colour (saturation %.0f)" % earned)
    check(locked < 8, "the locked first flight's badge is grey (saturation %.0f)" % locked)
    moved = float(np.abs(badge_pixels(top, 0) - badge_pixels(scrolled, 0)).mean())
    check(moved > 20, "the arrows scrolled other rows into view (first badge changed by %.0f)" % moved)
    check.finish("window_achievements")


if __name__ == "__main__":
    main()
