#!/usr/bin/python3
"""The fast picture is the plain one: the game is played twice from the same save and seed, once
as it runs on this machine (Mesa's software renderer: the scene at a reduced size, kept while it
stands still, the veil folded into it, menus kept and drawn again only where they changed, smaller
copies of the backdrops, detail steps, the lit shader's variants) and once with MOSSBREW_RENDER=plain
(every frame drawn whole, at full size, the plain way), and the window's own pixels, read from
Xvfb's framebuffer, are compared at the same frames: the main menu, a running level, the level
paused and still paused later, the death card and the finish card. A kept picture that went stale
(a card's veil or the scene behind it left as it was) differs plainly; the reduced size and the
coarser shadows only soften edges.

The fast run starts its quality ladders at half the size and the finest shadows (settings.json,
as a machine whose last run ended there), so the kept scene picture and the folded veil are in use;
each state says where the ladders stood.

usage: check_render_paths.py GAME MOSSBREW_SAVE ASSET_DIR
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

W, H = 1280, 720
# Per pixel, the largest difference of its three channels; a state passes when these stay small
# on average and few pixels differ by much (the edges a smaller picture softens).
MEAN_LIMIT = 3.0
FAR, FAR_SHARE_LIMIT = 48, 0.02


def states(solution):
    """(what, commands, shown): the steps of a run, each ending on a frame to compare; `shown`, an
    object that must be shown then (the state is what it says)."""
    return [
        ("the main menu", "await Menu 20\nframes 40\n", None),
        ("a running level", "load Level1\nawait Level1\nframes 20\n", None),
        ("the level paused", "key pause\nframes 30\n", "PlayerUI/Pause"),
        ("the level still paused", "frames 30\n", "PlayerUI/Pause"),
        # Without a press she falls at the first gap, some 130 frames in.
        ("the death card", "key pause\nframes 160\n", "PlayerUI/Death"),
        ("the finish card", "load Level1\nawait Level1\n%s\nframes 40\n" % solution, "PlayerUI/Finish"),
    ]


def play(game, save_tool, tmp, mode, solution):
    """Runs the game in `mode` ("fast" or "plain"); returns {what: (pixels, stats)}."""
    here = os.path.join(tmp, mode)
    data = os.path.join(here, "data")
    os.makedirs(data)
    save = os.path.join(data, "data.save")
    subprocess.run([save_tool, "new", save], check=True, capture_output=True)
    # A player who has been here before: no first-start question over the menu.
    subprocess.run([save_tool, "set", save, "firstPlay=false"], check=True, capture_output=True)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"quality": {"30": {"renderScale": 4, "shadows": 0}}}, f)
    # Two renderer threads, as on a two-core machine: frames slow enough that the ladders do not
    # climb to full size before the death card.
    env = {"LP_NUM_THREADS": "2", "MOSSBREW_RENDER": "plain" if mode == "plain" else ""}
    seen = {}
    with gamerun.LiveWindow(game, here, data, W, H, env=env, args=("--seed", "7")) as window:
        for what, commands, shown in states(solution):
            window.say(commands)
            if shown and window.ask("print shown " + shown) != "true":
                raise RuntimeError("%s run: %s is not shown at '%s'" % (mode, shown, what))
            stats = json.loads(window.ask("print stats"))
            seen[what] = (window.pixels(), stats)
    return seen


def main():
    game, save_tool, assets = sys.argv[1:4]
    with open(os.path.join(assets, "levels", "Level1.solution")) as f:
        solution = "\n".join(line.split("#")[0].strip() for line in f if line.split("#")[0].strip())
    failures = []
    with tempfile.TemporaryDirectory(prefix="mossbrew-paths-") as tmp:
        fast = play(game, save_tool, tmp, "fast", solution)
        plain = play(game, save_tool, tmp, "plain", solution)
    for what, _, _ in states(solution):
        (a, sa), (b, sb) = fast[what], plain[what]
        d = np.abs(a - b).max(axis=2)
        mean, far = float(d.mean()), float((d > FAR).mean())
        ok = mean <= MEAN_LIMIT and far <= FAR_SHARE_LIMIT
        print("%s %s: mean difference %.2f, %.2f%% of pixels off by over %d (fast at %d%% size, shadow step %d; "
              "plain at %d%%, step %d)" % ("ok  " if ok else "FAIL", what, mean, far * 100, FAR,
                                           round(sa["render_scale"] * 100), sa["shadow_step"],
                                           round(sb["render_scale"] * 100), sb["shadow_step"]))
        if not ok:
            failures.append(what)
    # The plain run is what it says: the whole window at its finest, whatever the machine.
    for what, (_, stats) in plain.items():
        if stats["render_scale"] != 1 or stats["shadow_step"] not in (0, 4):
            print("FAIL the plain run drew '%s' at %s%% and shadow step %s" % (what, stats["render_scale"] * 100,
                                                                             stats["shadow_step"]))
            failures.append("plain " + what)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
