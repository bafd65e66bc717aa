#!/usr/bin/python3
"""The level builder refuses broken level sources and level lists with a message that names the
file, the line and what is wrong, and builds nothing from them."""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "levels"))
import build_levels  # noqa: E402

GOOD = "speed 3.5\nneeds 0\ngives 0\nground -12 40\nfinish 30\n"

SOURCES = [
    ("a bog wide enough to take every heart", GOOD + "floor 10 11.5\n", "at most 1.2 wide"),
    ("a bog narrower than its harmless rim", GOOD + "floor 10 10.5\n", "more than 0.6"),
    ("no statement of the mana it needs", GOOD.replace("needs 0\n", ""), "no 'needs' line"),
    ("no statement of the coins it gives", GOOD.replace("gives 0\n", ""), "no 'gives' line"),
    ("the ingredient written in the source", GOOD + "item leaf\n", "belongs in assets/levels/levels.json"),
    ("a word it does not know", GOOD + "lava 3 4\n", "unknown line 'lava'"),
    ("a number that is not one", GOOD + "coin 3 high\n", "numbers expected after 'coin'"),
    ("too few numbers", GOOD + "gap 3\n", "'gap' takes 2 to 2 numbers"),
    ("no finish", GOOD.replace("finish 30\n", ""), "no finish line"),
]

TABLES = [
    ("not JSON", "{levels: [", "cannot read the level list"),
    ("a row without its flag", {"levels": [{"scene": "Level1", "item": "leaf", "page": 1, "picture": "Item01"}]},
     "row 1: 'flag' missing"),
    ("a level listed twice", {"levels": [{"scene": "Level1", "item": "leaf", "flag": "leaf", "page": 1,
                                          "picture": "Item01"}] * 2}, "Level1 listed twice"),
]


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="mossbrew-builder-") as tmp:
        good = os.path.join(tmp, "Good.txt")
        with open(good, "w", encoding="utf-8") as f:
            f.write(GOOD)
        build_levels.parse(good)  # the well-formed source itself is accepted
        for what, text, expected in SOURCES:
            path = os.path.join(tmp, "Level.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            try:
                build_levels.parse(path)
                failures.append("%s: accepted" % what)
            except build_levels.LevelError as e:
                if expected not in str(e) or "Level.txt" not in str(e):
                    failures.append("%s: message %r lacks %r or the file" % (what, str(e), expected))
        for what, doc, expected in TABLES:
            path = os.path.join(tmp, "levels.json")
            with open(path, "w", encoding="utf-8") as f:
                f.write(doc if isinstance(doc, str) else json.dumps(doc))
            try:
                build_levels.load_table(path)
                failures.append("%s: accepted" % what)
            except build_levels.LevelError as e:
                if expected not in str(e):
                    failures.append("%s: message %r lacks %r" % (what, str(e), expected))
    for f in failures:
        print("FAIL " + f)
    if failures:
        return 1
    print("%d broken sources and %d broken level lists refused with their reasons" % (len(SOURCES), len(TABLES)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
