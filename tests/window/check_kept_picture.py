#!/usr/bin/python3
"""Menus keep their picture and draw again only what moved, and do not present a frame in which
nothing changed. This checks what the player sees: the window's pixels, read from Xvfb's own
framebuffer, against a screenshot of the same frame (a screenshot draws the whole screen afresh),
while the main menu's fireflies and smoke move, on a still settings screen after many frames with
nothing new, after the keyboard focus moved there, back in the main menu, in a level, in a paused
level (whose scene is kept while it stands still, and whose veil is laid over the scene as it is
stretched, against a screenshot that draws every layer the plain way), and in the level played on.

usage: check_kept_picture.py GAME MOSSBREW_SAVE
"""
import os
import sys
import tempfile

import numpy as np
from PIL import Image

from xvfb_screen import Checks, WindowedGame

W, H = 1280, 720


def main():
    game, save_tool = sys.argv[1], sys.argv[2]
    check = Checks()
    with tempfile.TemporaryDirectory(prefix="mossbrew-kept-") as tmp, \
            WindowedGame(game, save_tool, tmp, W, H) as game_run:
        steps = [
            ("the main menu while things move in it", "await Menu\nframes 40\n"),
            ("the main menu some frames later", "frames 13\n"),
            ("a still settings screen after many unchanged frames",
             "tap Screen/Main/Settings\nawait MenuSettings\nframes 60\n"),
            ("the settings screen with the keyboard focus drawn", "input keyboard\nnav next\nframes 1\n"),
            ("the focus moved on, then nothing new", "nav down\nframes 40\n"),
            ("back in the main menu", "input touch\ntap Canvas/Back\nawait Menu\nframes 30\n"),
            ("a level, drawn the usual way", "load Level1\nawait Level1\nframes 20\n"),
            ("the level paused, its scene kept and the veil laid over it as it is stretched",
             "key pause\nframes 30\n"),
            ("the level played on", "key pause\nframes 10\n"),
        ]
        for n, (what, commands) in enumerate(steps):
            game_run.say(commands)
            seen = game_run.window()
            shot = os.path.join(tmp, "shot%d.png" % n)
            game_run.say("screenshot %s\n" % shot)
            drawn = np.asarray(Image.open(shot).convert("RGB")).astype(np.int32)
            d = np.abs(seen - drawn).max(axis=2)
            # A veil folded into the scene's stretch is mixed in once, not blended over an
            # 8-bit picture: it may round differently, by a level or two, never more.
            allowed = 2 if "veil" in what else 0
            check((d > allowed).sum() == 0, "%s: the window shows the whole frame" % what,
                  "%d pixels differ by more than %d (most by %d)" % ((d > allowed).sum(), allowed, d.max()))
        game_run.quit()
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
