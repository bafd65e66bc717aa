#!/usr/bin/python3
"""The level drawing reads levels as the game plays them: a drawn level is as long as its run,
with its presses read from the stored solution (the design report's own tests are
design_rules_test.cpp).
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))

import draw  # noqa: E402

faults = []


def check(what, got, want):
    if got != want:
        faults.append("%s: got %r, want %r" % (what, got, want))


lv = {"speed": 3.5, "needs": 0, "gives": 0, "backdrop": 1, "ground": [], "platform": [[49, 57, 1.75]],
      "gap": [[10, 12.3], [30, 36], [50, 56]], "coin": [], "special": [], "enemy": [], "obstacle": [[19]],
      "floor": [], "tree": [], "finish": 100.0}

with tempfile.TemporaryDirectory() as tmp:
    sol = os.path.join(tmp, "L.solution")
    with open(sol, "w", encoding="utf-8") as f:
        f.write("# header\nframes 10\nkey jump  # window 6 frames (8-13)\nframes 5\nkey shoot\n"
                "frames 3\nkey jump  # flight window 4 frames (17-20)\n")
    check("presses read with their windows", draw.read_presses(sol),
          [("jump", 10, 8, 13), ("shoot", 15, None, None), ("flight", 18, 17, 20)])
    strip = draw.Strip(lv, "L", -2.0, draw.level_length(lv))
    strip.render(draw.read_presses(sol))
    check("strip width follows the run", strip.image.width, int((106 + 2) * draw.PX_PER_UNIT) + 1)

for f in faults:
    print(f)
sys.exit(1 if faults else 0)
