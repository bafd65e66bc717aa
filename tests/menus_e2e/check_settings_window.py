#!/usr/bin/python3
"""The settings screen in a real window (Xvfb, Mesa's software renderer): both pages are drawn
and differ, the restart control is red, the question before a restart and the popup after it dim
the screen behind them, and the keyboard's focus on the first row is drawn as a honey band framed
in ink, plain on the parchment.

usage: check_settings_window.py GAME_EXECUTABLE SAVE_TOOL
"""
import os
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

W, H = 1280, 720
SCALE = W / 1920.0  # 1280x720 is the 1920x1080 canvas at two thirds

SCRIPT = """\
await Menu 8
frames 2
tap Screen/Main/Settings
await MenuSettings 2
wait 0.6
screenshot {tmp}/page1.png
input keyboard
frames 2
screenshot {tmp}/focus.png
input touch
tap Canvas/ButtonRight
wait 1.1
screenshot {tmp}/page2.png
tap Canvas/Page2/RestartControl
frames 3
screenshot {tmp}/question.png
tap Canvas/RestartQuestion/Panel/Yes
frames 3
screenshot {tmp}/popup.png
"""


def box(cx, cy, w, h):
    """Pixel slices of a canvas rectangle centred at (cx, cy) from the canvas centre, y up."""
    x0, x1 = (960 + cx - w / 2) * SCALE, (960 + cx + w / 2) * SCALE
    y0, y1 = (540 - cy - h / 2) * SCALE, (540 - cy + h / 2) * SCALE
    return slice(int(y0), int(y1)), slice(int(x0), int(x1))


def luminance(img):
    return img[..., 0] * 0.299 + img[..., 1] * 0.587 + img[..., 2] * 0.114


def main():
    game = gamerun.Game(sys.argv[1], sys.argv[2])
    check = gamerun.Checks(echo=True)

    with tempfile.TemporaryDirectory(prefix="mossbrew-settings-") as tmp:
        data = os.path.join(tmp, "data")
        os.makedirs(data)
        game.new_save(data, "firstPlay=false")
        game.windowed(tmp, data, SCRIPT.format(tmp=tmp), W, H)
        shots = {name: np.asarray(Image.open(os.path.join(tmp, name + ".png")).convert("RGB")).astype(np.float32)
                 for name in ("page1", "focus", "page2", "question", "popup")}

    for name in ("page1", "page2"):
        img = shots[name]
        colours = len(np.unique(img.reshape(-1, 3).astype(np.uint32) @ np.array([65536, 256, 1], np.uint32)))
        check(img.shape[:2] == (H, W) and colours > 2000 and luminance(img).std() > 20,
              "%s is drawn (%d colours)" % (name, colours))

    # The rows of the panel (captions, values, controls) change with the page.
    rows = box(0, -120, 1200, 600)
    changed = float((np.abs(shots["page1"][rows] - shots["page2"][rows]).max(axis=2) > 40).mean())
    check(changed > 0.03, "the pages show different rows (%.1f%% of the panel changed)" % (changed * 100))

    # The restart control's face is red, unlike the wooden and parchment controls around it.
    face = shots["page2"][box(285, -245, 360, 60)]
    r, g, b = face[..., 0].mean(), face[..., 1].mean(), face[..., 2].mean()
    check(r > g + 50 and r > b + 40, "the restart control is red (rgb %.0f %.0f %.0f)" % (r, g, b))
    replay = shots["page2"][box(285, -5, 360, 60)]
    check(replay[..., 0].mean() - replay[..., 1].mean() < 40, "the replay control is not")

    # The question and the popup dim everything outside their panel.
    side = box(-800, 0, 200, 700)
    before = luminance(shots["page2"][side]).mean()
    for name in ("question", "popup"):
        after = luminance(shots[name][side]).mean()
        check(after < 0.6 * before, "the restart %s dims the screen (%.0f -> %.0f)" % (name, before, after))
    # The question is a panel of its own, with its warning, over the page.
    centre = box(0, 100, 600, 200)
    check(float((np.abs(shots["question"][centre] - shots["page2"][centre]).max(axis=2) > 40).mean()) > 0.3,
          "the question before a restart covers the page")

    # The focus ring along the top of the first row (1044 x 104 at (-10, 110)): bright honey and
    # dark ink both, where the parchment showed before.
    strip = box(-10, 110 + 52 + 15, 1000, 30)
    honey = lambda img: ((np.abs(img[..., 0] - 247) < 20) & (np.abs(img[..., 1] - 212) < 24)
                         & (np.abs(img[..., 2] - 110) < 30)).sum()
    ink = lambda img: (luminance(img) < 70).sum()
    plain, focused = shots["page1"][strip], shots["focus"][strip]
    check(honey(focused) > honey(plain) + 300 and ink(focused) > ink(plain) + 300,
          "the focus is a honey band framed in ink on the parchment (honey %d -> %d, ink %d -> %d)"
          % (honey(plain), honey(focused), ink(plain), ink(focused)))

    check.finish()


if __name__ == "__main__":
    main()
