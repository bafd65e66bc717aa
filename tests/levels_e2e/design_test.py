#!/usr/bin/python3
"""The level designer's tools read levels as the game plays them.

- the economy of a whole-game run buys only the mana each level lacks, and says where a player
  who does so is stranded;
- special coins count only while fewer than their number are held;
- a gap under a ledge is not a second danger, a gap crossed on mana is a flight, and two dangers
  met within 2.5 s make a pair;
- a drawn level is as long as its run, with its presses read from the stored solution.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))

import design  # noqa: E402
import draw  # noqa: E402

faults = []


def check(what, got, want):
    if got != want:
        faults.append("%s: got %r, want %r" % (what, got, want))


def level(needs, gives, special=(), **rows):
    base = {"speed": 3.5, "needs": needs, "gives": gives, "backdrop": 1, "ground": [], "platform": [], "gap": [],
            "coin": [], "special": list(special), "enemy": [], "obstacle": [], "floor": [], "tree": [],
            "finish": 100.0}
    base.update(rows)
    return base


# (case, levels as (needs, gives, specials' counts), what the run reports)
ECONOMY = [
    ("nothing to buy", [(4, 30, []), (0, 5, [])], {"earned": 35, "spent": 0, "left": 35, "immortal": None}),
    ("buys one pack when short", [(4, 12, []), (3, 0, [])], {"earned": 12, "spent": 10, "left": 2, "immortal": None}),
    ("stranded with too few coins", [(4, 5, []), (2, 0, [])], {"stranded": "L1"}),
    ("a special coin shows only while fewer are held",
     [(0, 0, [1, 1]), (0, 0, [2, 3, 4]), (0, 0, [5])], {"earned": 0, "spent": 0, "left": 0, "immortal": "L2"}),
]
for case, rows, want in ECONOMY:
    levels = [("L%d" % i, level(n, g, [(0, 0, c) for c in sp])) for i, (n, g, sp) in enumerate(rows)]
    check(case, design.economy(levels), want)

lv = level(0, 0, gap=[[10, 12.3], [30, 36], [50, 56]], platform=[[49, 57, 1.75]], obstacle=[[19]])
presses = [("jump", 60, 55, 65), ("flight", 250, 240, 260)]  # 250 frames at 3.5 u/s is x 29.2
tokens = [h[2] for h in design.hazards(lv, presses)]
check("hazards in order, a covered gap left out", tokens, ["gap2.3", "stump", "flight6.0", "ledge8-mid"])
check("pairs within 2.5 s", design.pairs(lv, design.hazards(lv, presses)), {"gap2.3>stump"})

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
