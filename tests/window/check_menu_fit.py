#!/usr/bin/python3
"""The main menu and the intro video in a real window (Xvfb, Mesa's software renderer), in English
and Czech, on a 4:3 and a 21:9 window: every label of the bottom row is drawn on one line inside
its button (a label too long for its box shrinks instead of wrapping or running over the edge),
and the video's subtitle is drawn over the picture.

usage: check_menu_fit.py GAME MENU_SCENE
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

SCRIPT = """\
await Menu
frames 20
print text Screen/Main/Achivments
tap Question/Later
wait 1
screenshot menu.png
load Video
await Video 5
wait 2
screenshot video.png
quit
"""
INK = np.array([0x2b, 0x1b, 0x17], np.float32)        # the buttons' letters
SUBTITLE = np.array([0xff, 0xf4, 0xd6], np.float32)   # the subtitles' letters


def canvas(w, h):
    s = 2 ** (0.5 * np.log2(w / 1920.0) + 0.5 * np.log2(h / 1080.0))
    return s, w / s, h / s


def near(img, colour, tol):
    return (np.abs(img - colour) < tol).all(axis=2)


def main():
    game, menu_scene = sys.argv[1], sys.argv[2]
    with open(menu_scene, encoding="utf-8") as f:
        menu = json.load(f)
    screen = next(o for o in menu["objects"] if o["name"] == "Screen")
    main_panel = next(o for o in screen["children"] if o["name"] == "Main")
    row = {o["name"]: next(c for c in o["components"] if c["type"] == "UIRect")
           for o in main_panel["children"] if o["name"] in ("Potion", "Shop", "Settings", "Achivments", "About")}
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    for lang in ("en", "cz"):
        for w, h in ((800, 600), (2560, 1080)):
            with tempfile.TemporaryDirectory(prefix="mossbrew-fit-") as tmp:
                data = os.path.join(tmp, "data")
                os.makedirs(data)
                # A first start takes the system's language.
                locale = {"en": "en_GB.UTF-8", "cz": "cs_CZ.UTF-8"}[lang]
                script = os.path.join(tmp, "script.txt")
                with open(script, "w") as f:
                    f.write(SCRIPT)
                env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy", LC_ALL=locale)
                env.pop("LC_MESSAGES", None)
                env.pop("LANG", None)
                cmd = ["xvfb-run", "-a", "-s", "-screen 0 2600x1200x24", game, "--script", script,
                       "--data-dir", data, "--width", str(w), "--height", str(h)]
                run = subprocess.run(cmd, cwd=tmp, env=env, capture_output=True, text=True, timeout=150)
                where = "%s %dx%d" % (lang, w, h)
                if run.returncode != 0:
                    sys.stdout.write(run.stdout + run.stderr)
                    check(False, "%s: the game exited with %d" % (where, run.returncode))
                    continue
                label = run.stdout.splitlines()[0] if run.stdout else ""
                check(label == {"en": "Achievements", "cz": "\u00dasp\u011bchy"}[lang],
                      "%s: the menu speaks the language (%r)" % (where, label))
                shot = np.asarray(Image.open(os.path.join(tmp, "menu.png")).convert("RGB")).astype(np.float32)
                s, cw, ch = canvas(w, h)
                ink = near(shot, INK, 20)
                for name, r in row.items():
                    # Stretched across its share of the bottom edge: x from the anchors, y from
                    # the anchored position and height.
                    x0, x1 = r["anchorMin"][0] * cw, r["anchorMax"][0] * cw
                    y0 = r["anchoredPosition"][1]
                    y1 = y0 + r["sizeDelta"][1]
                    cols = slice(int(x0 * s), int(x1 * s))
                    rows = slice(int(h - y1 * s), int(h - y0 * s))
                    box = ink[rows, cols]
                    # The face of the button, inside its wooden rim.
                    rim = int(0.2 * (rows.stop - rows.start))
                    face = box[rim:-rim, rim:-rim]
                    ys, xs = np.nonzero(face)
                    if len(ys) < 30:
                        check(False, "%s: %s has its label drawn (%d px of ink)" % (where, name, len(ys)))
                        continue
                    height = (ys.max() - ys.min() + 1) / float(face.shape[0])
                    check(height < 0.62, "%s: %s's label is one line (%.2f of the face's height)" % (where, name, height))
                    margin = min(xs.min(), face.shape[1] - 1 - xs.max())
                    check(margin >= 2, "%s: %s's label stays inside its button (%d px to the edge)" % (where, name, margin))
                video = np.asarray(Image.open(os.path.join(tmp, "video.png")).convert("RGB")).astype(np.float32)
                band = near(video, SUBTITLE, 30)[int(h - 230 * s):h, :]
                check(int(band.sum()) > 1500 * s * s, "%s: the subtitle is drawn over the video (%d px)"
                      % (where, int(band.sum())))
    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
