#!/usr/bin/python3
"""The UI's caches (the kept menu picture and the layer caches over a level) show what drawing
every layer straight shows. The game is played twice through the same steps at the same seed:
once as it runs, once with MOSSBREW_RENDER=plain-ui, which draws every UI layer straight each
frame and the 3D scene as the fast run draws it. After each step the window's pixels (read from Xvfb's own framebuffer, what the player sees) of
the two runs must be the same: while the main menu moves, on a settings screen standing still,
as the keyboard focus moves and after it stood, a setting's value changing, every label turning
to another language, a screen fading out, the shop's coin count after a purchase, level selection
fading out and in to turn its page, the HUD over a
running level, the pause card opening and open over the paused level with the focus moving on
it, the level played on, and the heart bar emptying as the death card comes over it. A colour
may differ by a level or two where a cache rounds (a layer cache holds 8-bit premultiplied
colours, each blend into it rounded where the window would round another; the kept picture is
drawn upside down, which snaps a fractional edge the other way), never by more: a stale cache
or a layer drawn twice shows tens of levels.

usage: check_ui_caches.py GAME MOSSBREW_SAVE
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

# Small enough that a busy two-core machine draws a level well inside its frame, so neither
# run's quality ladder steps down and the two 3D pictures stay alike.
W, H = 640, 360
ROUNDING = 2

STEPS = [
    ("the main menu while its fireflies and smoke move", "await Menu\nframes 40\n"),
    ("the main menu a moment later", "frames 7\n"),
    ("a settings screen standing still", "tap Screen/Main/Settings\nawait MenuSettings\nframes 60\n"),
    ("the keyboard focus shown", "input keyboard\nnav next\nframes 1\n"),
    ("the focus moved down", "nav down\nframes 2\n"),
    ("the focus moved on, then nothing new for a while", "nav down\nframes 30\n"),
    ("a setting's value changed", "nav press\nframes 3\n"),
    ("the second page", "input touch\ntap Canvas/ButtonRight\nframes 25\n"),
    ("every label in another language", "tap Canvas/Page2/LanguageStep\nframes 2\n"),
    ("the other language after a while", "frames 30\n"),
    ("the screen fading out", "tap Canvas/Back\nframes 6\n"),
    ("the shop", "await Menu\ntap Screen/Main/Shop\nawait MenuShop\nframes 30\n"),
    ("the coin count after a purchase", "tap Canvas/Page1/Mana/Buy\nframes 3\n"),
    # A page turn fades out and in over a screen that stands still: its picture is kept under
    # the fade.
    ("level selection", "load MenuPlay\nawait MenuPlay\nframes 40\n"),
    ("level selection fading out to turn its page", "tap Canvas/ButtonRight\nframes 6\n"),
    ("level selection fading in on its next page", "frames 14\n"),
    ("a level's HUD over its running scene", "load Level1\nawait Level1\nframes 40\n"),
    ("the pause card opening", "frames 20\nkey pause\nframes 3\n"),
    ("the pause card over the paused level", "frames 30\n"),
    ("the focus on the pause card", "input keyboard\nnav next\nframes 2\n"),
    ("the focus on the pause card after a while", "nav next\nframes 30\n"),
    ("the level played on", "input touch\nkey pause\nframes 10\n"),
    # With no press she falls into the first gap: the heart bar empties under the death card.
    ("the heart bar emptying and the death card coming", "frames 75\n"),
    ("the death card over the level", "frames 30\n"),
]


def play(game, save_tool, tmp, plain):
    """The window after each step, and the stats the game printed at the end."""
    workdir = os.path.join(tmp, "plain" if plain else "fast")
    data = os.path.join(workdir, "data")
    os.makedirs(data)
    # A returning player's save (no first-start question) with coins to spend in the shop; the
    # 3D scene drawn at its full size from the start and without shadows, whose quality ladder
    # follows the machine's load, as both runs must draw it alike.
    save = os.path.join(data, "data.save")
    subprocess.run([save_tool, "new", save], check=True, capture_output=True)
    subprocess.run([save_tool, "set", save, "firstPlay=false", "money=100", "shadows=false"], check=True,
                   capture_output=True)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"quality": {"30": {"renderScale": 0, "shadows": 0}}}, f)
    pictures = []
    env = {"MOSSBREW_RENDER": "plain-ui"} if plain else None
    with gamerun.LiveWindow(game, workdir, data, W, H, env=env, args=("--seed", "7")) as run:
        for _, commands in STEPS:
            run.say(commands)
            pictures.append(run.pixels())
        stats = json.loads(run.ask("print stats"))
    return pictures, stats


def main():
    game, save_tool = sys.argv[1], sys.argv[2]
    # The fast run must not inherit the plain path from the caller's shell.
    os.environ.pop("MOSSBREW_RENDER", None)
    check = gamerun.Checks(echo=True)
    with tempfile.TemporaryDirectory(prefix="mossbrew-ui-caches-") as tmp:
        fast, fast_stats = play(game, save_tool, tmp, False)
        plain, plain_stats = play(game, save_tool, tmp, True)
    # The level's 3D picture is the same in both only at the same size: a run whose quality
    # ladder stepped down would differ there for reasons of its own.
    quality = ("render_scale", "shadow_step")
    check(all(fast_stats[k] == plain_stats[k] for k in quality),
          "both runs drew the 3D scene at the same size and shadows",
          "fast %s, plain %s" % ([fast_stats[k] for k in quality], [plain_stats[k] for k in quality]))
    for (what, _), a, b in zip(STEPS, fast, plain):
        d = np.abs(a - b).max(axis=2)
        bad = d > ROUNDING
        detail = ""
        if bad.any():
            ys, xs = np.nonzero(bad)
            detail = "%d pixels differ by more than %d (most by %d) within x %d-%d, y %d-%d" % (
                bad.sum(), ROUNDING, d.max(), xs.min(), xs.max(), ys.min(), ys.max())
        check(not bad.any(), "%s: the cached picture is the one drawn straight" % what, detail)
    check.finish("ui caches")
    return 0


if __name__ == "__main__":
    sys.exit(main())
