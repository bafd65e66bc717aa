#!/usr/bin/python3
"""Draws levels as a designer reads them: one strip a level, one sheet a world.

    /usr/bin/python3 tools/levels/draw.py [-o DIR] [LevelN ...]

Writes DIR/LevelN.png for each level named (every level of assets/levels/levels.json when none
is) and DIR/World{B}.png, the strips of each world drawn together, one above the other at the
same scale, so that two levels of a world compare at a glance. DIR defaults to build/level-sheets.

A strip shows the run as the solver sees it: ground and gaps (a red hatch where she falls), ledges
at their heights, bogs, toadstools, thorn stumps, coins and special coins, the finish, and below
the ground the stored presses of LevelN.solution: a tick where each press is made and a bar over
the window of frames in which it still works (blue a jump, cyan a flight, red a shot). Frames are
turned into places along the run at the level's speed from the heroine's start.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from build_levels import GROUND_TOP, LEVELS_DIR, ROOT, LevelError, load_table, parse  # noqa: E402
from template import START  # noqa: E402

try:
    from PIL import Image, ImageDraw
except ImportError:  # pragma: no cover - told to the user below
    Image = None

FRAME_RATE = 30.0  # the frames a stored solution counts
PX_PER_UNIT = 8
PX_PER_HEIGHT = 22
Y_TOP = 6.0  # highest height drawn
Y_GROUND_BOTTOM = -0.6
PRESS_ROWS = 3
ROW_H = 9
TITLE_H = 16

SKY = {1: (205, 228, 240), 2: (196, 180, 214), 3: (206, 232, 242), 4: (244, 224, 186), 5: (188, 190, 214)}
EARTH = (128, 96, 64)
GRASS = (96, 150, 70)
LEDGE = (150, 120, 84)
BOG = (120, 40, 140)
FALL = (210, 40, 40)
ENEMY = (210, 40, 40)
STUMP = (70, 50, 30)
COIN = (235, 190, 40)
SPECIAL = (255, 120, 0)
FINISH = (40, 40, 40)
PRESS = {"jump": (40, 90, 220), "flight": (0, 180, 200), "shoot": (220, 40, 40)}
TEXT = (20, 20, 20)

PRESS_LINE = re.compile(r"^\s*key\s+(\w+)\s*(?:#\s*(flight\s+)?window\s+\d+\s+frames\s+\((\d+)-(\d+)\))?")
FRAMES_LINE = re.compile(r"^\s*frames\s+(\d+)")


def read_presses(path):
    """The presses of a stored solution: (kind, frame, first, last) with frames counted from the start.

    A flight is a jump made in the air; a press with no window in its comment (a shot, say) has
    None for first and last."""
    presses = []
    frame = 0
    if not os.path.exists(path):
        return presses
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = FRAMES_LINE.match(line)
            if m:
                frame += int(m.group(1))
                continue
            m = PRESS_LINE.match(line)
            if not m:
                continue
            kind = m.group(1)
            if kind == "jump" and m.group(2):
                kind = "flight"
            first = int(m.group(3)) if m.group(3) else None
            last = int(m.group(4)) if m.group(4) else None
            presses.append((kind, frame, first, last))
    return presses


def level_length(level):
    ends = [level["finish"] + 6]
    for key in ("ground", "platform", "gap", "floor"):
        ends += [row[1] for row in level[key]]
    return max(ends)


class Strip:
    def __init__(self, level, name, x_min, x_max):
        self.level = level
        self.x_min = x_min
        self.width = int((x_max - x_min) * PX_PER_UNIT) + 1
        self.scene_h = int((Y_TOP - Y_GROUND_BOTTOM) * PX_PER_HEIGHT)
        self.height = TITLE_H + self.scene_h + PRESS_ROWS * ROW_H + 4
        self.image = Image.new("RGB", (self.width, self.height), (250, 250, 250))
        self.draw = ImageDraw.Draw(self.image)
        self.name = name

    def px(self, x):
        return int(round((x - self.x_min) * PX_PER_UNIT))

    def py(self, y):
        return TITLE_H + int(round((Y_TOP - y) * PX_PER_HEIGHT))

    def render(self, presses):
        level, d = self.level, self.draw
        d.rectangle([0, TITLE_H, self.width, TITLE_H + self.scene_h], fill=SKY.get(int(level["backdrop"]), SKY[1]))
        for y in range(1, int(Y_TOP) + 1):  # height guides every unit
            d.line([0, self.py(y), self.width, self.py(y)], fill=(232, 236, 240))
        for x0, x1 in level["gap"]:
            for hx in range(self.px(x0), self.px(x1), 4):
                d.line([hx, self.py(0.2), hx + 4, self.py(Y_GROUND_BOTTOM)], fill=FALL)
        for x0, x1 in level["ground"]:
            d.rectangle([self.px(x0), self.py(GROUND_TOP), self.px(x1), self.py(Y_GROUND_BOTTOM)], fill=EARTH)
            d.rectangle([self.px(x0), self.py(GROUND_TOP), self.px(x1), self.py(GROUND_TOP) + 2], fill=GRASS)
        for x0, x1, top in level["platform"]:
            d.rectangle([self.px(x0), self.py(top), self.px(x1), self.py(top - 0.3)], fill=LEDGE)
            d.rectangle([self.px(x0), self.py(top), self.px(x1), self.py(top) + 2], fill=GRASS)
        for x0, x1 in level["floor"]:
            d.rectangle([self.px(x0), self.py(GROUND_TOP + 0.15), self.px(x1), self.py(GROUND_TOP - 0.2)], fill=BOG)
        for row in level["obstacle"]:
            x, base = row[0], (row[1] if len(row) > 1 else GROUND_TOP)
            d.polygon([(self.px(x - 0.4), self.py(base)), (self.px(x + 0.4), self.py(base)),
                       (self.px(x), self.py(base + 1.0))], fill=STUMP)
        for row in level["enemy"]:
            x, base = row[0], (row[1] if len(row) > 1 else GROUND_TOP)
            d.ellipse([self.px(x - 0.45), self.py(base + 1.1), self.px(x + 0.45), self.py(base + 0.4)], fill=ENEMY)
            d.rectangle([self.px(x - 0.15), self.py(base + 0.5), self.px(x + 0.15), self.py(base)], fill=(240, 230, 210))
        for row in level["coin"]:
            x, y = row[0], row[1]
            d.ellipse([self.px(x) - 2, self.py(y) - 2, self.px(x) + 2, self.py(y) + 2], fill=COIN)
        for x, y, _num in level["special"]:
            d.ellipse([self.px(x) - 5, self.py(y) - 5, self.px(x) + 5, self.py(y) + 5], fill=SPECIAL, outline=TEXT)
        fx = self.px(level["finish"])
        d.line([fx, self.py(GROUND_TOP), fx, self.py(GROUND_TOP + 3)], fill=FINISH, width=2)
        d.polygon([(fx, self.py(GROUND_TOP + 3)), (fx + 14, self.py(GROUND_TOP + 2.6)), (fx, self.py(GROUND_TOP + 2.2))],
                  fill=(40, 170, 60))
        self.render_presses(presses)
        title = "%s  speed %.2f  needs %d  gives %d  world %d" % (
            self.name, level["speed"], level["needs"], level["gives"], level["backdrop"])
        d.text((4, 2), title, fill=TEXT)
        for x in range(0, int(level_length(level)) + 1, 20):  # a ruler along the top
            d.text((self.px(x) + 1, TITLE_H + 1), str(x), fill=(110, 110, 110))

    def x_at(self, frame):
        return START[0] + self.level["speed"] * frame / FRAME_RATE

    def render_presses(self, presses):
        d = self.draw
        base = TITLE_H + self.scene_h + 2
        for i, (kind, frame, first, last) in enumerate(presses):
            colour = PRESS[kind] if kind in PRESS else TEXT
            top = base + (i % PRESS_ROWS) * ROW_H
            if first is not None:
                d.rectangle([self.px(self.x_at(first)), top + 2, self.px(self.x_at(last)), top + ROW_H - 2],
                            fill=colour)
            x = self.px(self.x_at(frame))
            d.line([x, TITLE_H, x, top + ROW_H], fill=colour)


def draw_level(row, presses_dir=LEVELS_DIR):
    level = parse(os.path.join(LEVELS_DIR, row["scene"] + ".txt"))
    presses = read_presses(os.path.join(presses_dir, row["scene"] + ".solution"))
    strip = Strip(level, row["scene"], -2.0, level_length(level))
    strip.render(presses)
    return strip.image


def stack(images):
    width = max(im.width for im in images)
    sheet = Image.new("RGB", (width, sum(im.height for im in images) + 6 * (len(images) - 1)), (255, 255, 255))
    y = 0
    for im in images:
        sheet.paste(im, (0, y))
        y += im.height + 6
    return sheet


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-o", "--out", default=os.path.join(ROOT, "build", "level-sheets"))
    parser.add_argument("levels", nargs="*")
    args = parser.parse_args(argv)
    if Image is None:
        print("draw.py needs Pillow (Debian's python3-pil)", file=sys.stderr)
        return 1
    try:
        table = load_table()
        names = {row["scene"] for row in table}
        unknown = [n for n in args.levels if n not in names]
        if unknown:
            print("unknown level: %s" % ", ".join(unknown), file=sys.stderr)
            return 2
        rows = [row for row in table if not args.levels or row["scene"] in args.levels]
        os.makedirs(args.out, exist_ok=True)
        worlds = {}
        for row in rows:
            image = draw_level(row)
            image.save(os.path.join(args.out, row["scene"] + ".png"))
            level_world = int(parse(os.path.join(LEVELS_DIR, row["scene"] + ".txt"))["backdrop"])
            worlds.setdefault(level_world, []).append(image)
        for n, images in sorted(worlds.items()):
            stack(images).save(os.path.join(args.out, "World%d.png" % n))
    except (LevelError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    print("wrote %d level strips and %d world sheets to %s" % (len(rows), len(worlds), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
