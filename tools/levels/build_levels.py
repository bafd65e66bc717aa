#!/usr/bin/python3
"""Builds the level scenes from their compact sources.

    /usr/bin/python3 tools/levels/build_levels.py            # writes the files
    /usr/bin/python3 tools/levels/build_levels.py --check    # exits 1 if any file would change

The levels and their order are the rows of assets/levels/levels.json: each row names the scene,
the ingredient its finish takes, the save-record flag that ingredient sets, the level-selection
page to return to and the ingredient's picture. For each row it reads assets/levels/SCENE.txt and
writes assets/scenes/SCENE.json, plus the shared templates assets/templates/Level.json and
assets/templates/Bullet.json. Level source lines (x along the run, y up; blank lines and '#'
comments ignored):

    speed S                 running speed of the heroine (units per second)
    needs MANA              the mana the level's solution may spend (a new record holds 4)
    gives COINS             the coins its solution collects (10 buy 5 mana in the shop)
    backdrop B              the world (tools/levels/worlds.py) and its pictures Backdrop{B}_Far / _Near
    ground X0 X1            a stretch of ground, top at 0.95
    platform X0 X1 TOP      a ledge whose top is at TOP
    gap X0 X1               a "Fall" volume below the open ground between X0 and X1
    coin X Y [VALUE]        a coin (value 1 unless given)
    special X Y NUM         a special coin present while fewer than NUM special coins are held
    enemy X [TOP]           a grumpy toadstool standing on the ground (or on a ledge whose top is TOP)
    obstacle X [TOP]        a thorny stump on the ground (or on a ledge), with its contact volume
    floor X0 X1             a poison bog on the ground: a deadly floor volume, at most MAX_BOG
                            wide, so that walking or dropping into it costs a heart or two and
                            never all three
    tree X [Z]              scenery: a tree of the meadow, or the prop of the level's world
    finish X                the finish volume, with the level's ingredient bobbing after it
    teach jump|fly|shoot    the lesson hinted at before the first gap, flight gap or toadstool
                            while the level's ingredient is not yet taken
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import worlds  # noqa: E402
from ingredients import ingredient_model  # noqa: E402
from models import (bog_model, ground_slab, coin_model, colour, enemy_model, mesh, obj, obstacle_model,  # noqa: E402
                    special_coin_model)
from template import bullet_template, effect_templates, level_template  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LEVELS_DIR = os.path.join(ROOT, "assets", "levels")
TABLE = os.path.join(LEVELS_DIR, "levels.json")
GROUND_TOP = 0.95
# A touch of a bog lifts her one unit and keeps her falling speed, so after a hop that lands in
# it she bounces on quickly, half a unit at a time. Its harmful middle is BOG_INSET short of each
# end (the mud rim) and it is at most MAX_BOG wide: walking in costs one heart, dropping in two
# at most, never all three of a new record's.
BOG_INSET = 0.3
BOG_DEPTH = 0.2
MAX_BOG = 1.2
# A jump covers about 3.4 units on flat ground: an open gap wider than that is crossed in flight.
JUMP_REACH = 3.4
LESSONS = ("jump", "fly", "shoot")


class LevelError(Exception):
    pass


def load_table(path=TABLE):
    """The rows of levels.json, checked: every row has its fields and a scene name of its own."""
    where = os.path.relpath(path, ROOT)
    try:
        with open(path, encoding="utf-8") as f:
            rows = json.load(f)["levels"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise LevelError("%s: cannot read the level list: %s" % (where, e))
    seen = set()
    for i, row in enumerate(rows):
        for field, kind in (("scene", str), ("item", str), ("flag", str), ("page", int), ("picture", str)):
            if not isinstance(row, dict) or not isinstance(row.get(field), kind):
                raise LevelError("%s: row %d: '%s' missing or not a %s" % (where, i + 1, field, kind.__name__))
        if row["scene"] in seen:
            raise LevelError("%s: row %d: %s listed twice" % (where, i + 1, row["scene"]))
        seen.add(row["scene"])
    return rows


def parse(path):
    level = {"speed": 3.5, "needs": None, "gives": None, "backdrop": 1, "ground": [], "platform": [], "gap": [],
             "coin": [], "special": [], "enemy": [], "obstacle": [], "floor": [], "tree": [], "finish": None,
             "teach": None}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            word, *rest = line.split()
            where = "%s:%d" % (os.path.relpath(path, ROOT), number)
            if word == "teach":
                if len(rest) != 1 or rest[0] not in LESSONS:
                    raise LevelError("%s: 'teach' takes one of %s" % (where, ", ".join(LESSONS)))
                level["teach"] = rest[0]
                continue
            try:
                if word in ("item", "page"):
                    raise LevelError("%s: '%s' belongs in assets/levels/levels.json" % (where, word))
                nums = [float(v) for v in rest]
            except ValueError:
                raise LevelError("%s: numbers expected after '%s'" % (where, word))
            shapes = {"speed": (1, 1), "needs": (1, 1), "gives": (1, 1), "backdrop": (1, 1), "ground": (2, 2), "platform": (3, 3),
                      "gap": (2, 2), "coin": (2, 3), "special": (3, 3), "enemy": (1, 2), "obstacle": (1, 2),
                      "floor": (2, 2), "tree": (1, 2), "finish": (1, 1)}
            if word not in shapes:
                raise LevelError("%s: unknown line '%s'" % (where, word))
            lo, hi = shapes[word]
            if not lo <= len(nums) <= hi:
                raise LevelError("%s: '%s' takes %d to %d numbers" % (where, word, lo, hi))
            if word == "floor" and not 2 * BOG_INSET < nums[1] - nums[0] <= MAX_BOG + 1e-9:
                raise LevelError("%s: a bog is more than %.1f and at most %.1f wide (a wider one takes every "
                                 "heart of a heroine who drops in); this one is %.2f"
                                 % (where, 2 * BOG_INSET, MAX_BOG, nums[1] - nums[0]))
            if word in ("speed", "needs", "gives", "backdrop"):
                level[word] = nums[0]
            elif word == "finish":
                level["finish"] = nums[0]
            else:
                level[word].append(nums)
    if level["teach"] and not lesson_place(level):
        raise LevelError("%s: 'teach %s' but the level has no %s" % (
            os.path.relpath(path, ROOT), level["teach"],
            {"jump": "gap", "fly": "gap too wide to jump", "shoot": "toadstool"}[level["teach"]]))
    if level["finish"] is None:
        raise LevelError("%s: no finish line" % os.path.relpath(path, ROOT))
    for word in ("needs", "gives"):
        if level[word] is None:
            raise LevelError("%s: no '%s' line" % (os.path.relpath(path, ROOT), word))
    return level


def flight_gaps(level):
    """The open gaps, with no ledge over them, that are too wide for a jump."""
    return [[x0, x1] for x0, x1 in level["gap"] if x1 - x0 > JUMP_REACH
            and not any(p[0] < x1 and p[1] > x0 for p in level["platform"])]


def lesson_place(level):
    """Where the level's lesson shows, [x from, x to]: before the first gap (jump), over the run-up
    to the first flight gap and into it (fly), or while the first toadstool is within a shot's
    reach (shoot)."""
    if level["teach"] == "jump" and level["gap"]:
        x0 = min(g[0] for g in level["gap"])
        return [x0 - 10, x0 + 0.5]
    if level["teach"] == "fly" and flight_gaps(level):
        x0, x1 = min(flight_gaps(level))
        return [x0 - 6, x1 - 2]
    if level["teach"] == "shoot" and level["enemy"]:
        x = min(e[0] for e in level["enemy"])
        return [x - 12, x - 1.5]
    return None


def box(size, layer, trigger=False, center=None):
    c = {"type": "BoxCollider", "size": [round(v, 4) for v in size], "layer": layer}
    if trigger:
        c["isTrigger"] = True
    if center:
        c["center"] = center
    return c


def ground_piece(name, x0, x1, top, thick, ledge=False):
    w = x1 - x0
    if ledge:
        kids = [
            mesh("Earth", "box", "wood", pos=[0, 0, 0], scale=[w, thick, 4]),
            mesh("Grass", "box", "moss_light", pos=[0, thick / 2 - 0.05, 0], scale=[w + 0.04, 0.14, 4.04]),
            mesh("Lip", "box", "moss", pos=[0, thick / 2 - 0.14, -2.0], scale=[w + 0.06, 0.12, 0.1], shadows=False),
        ]
    else:
        kids = ground_slab(w, thick, "bark", "moss_light", "moss")
    if not ledge:
        for i in range(int(w // 3)):
            x = -w / 2 + 1.5 + i * 3 + (i % 2) * 0.4
            kids.append(mesh("Tuft%d" % (i + 1), "cone", "leaf_bright" if i % 2 else "moss_light",
                             pos=[x, thick / 2 + 0.1, 1.4 + (i % 3) * 0.5], scale=[0.18, 0.22, 0.18], shadows=False))
    return obj(name, pos=[(x0 + x1) / 2, top - thick / 2, 1.0],
               components=[box([w, thick, 4], "Ground")], children=kids)


def tree(name, x, z):
    return obj(name, pos=[x, GROUND_TOP, z], children=[
        mesh("Trunk", "cylinder", "bark", pos=[0, 1.3, 0], scale=[0.45, 1.3, 0.45]),
        mesh("Crown", "sphere", "moss", pos=[0, 3.1, 0], scale=[2.4, 2.0, 2.2]),
        mesh("Crown2", "sphere", "moss_light", pos=[-0.5, 3.6, -0.4], scale=[1.4, 1.2, 1.3]),
        # A mossy stone at the foot; anything round and yellow here would be taken for a coin.
        mesh("Stone", "sphere", "#8d8a7a", pos=[0.55, 0.08, -0.45], scale=[0.5, 0.3, 0.4]),
        mesh("StoneMoss", "sphere", "moss_light", pos=[0.5, 0.17, -0.45], scale=[0.36, 0.14, 0.3], shadows=False),
    ])


def _bunting():
    """Little flags hung from the banner, alternating the palette's festive colours."""
    flags = []
    for i in range(7):
        x = -1.15 + i * 0.35
        flags.append(mesh("Flag%d" % (i + 1), "cone", ("honey", "lavender", "leaf_bright")[i % 3],
                          pos=[x, 1.9, 1.56], rot=[0, 0, 180], scale=[0.24, 0.24, 0.03], shadows=False))
    return flags


def finish_object(x, item):
    base = "Finish"
    return obj(base, pos=[x, GROUND_TOP, 0], components=[
        box([1.0, 5.0, 3.0], "Default", trigger=True, center=[0, 2.5, 0]),
        {"type": "Finish", "FinishCanvas": "PlayerUI/Finish", "item": item,
         "FinishText": "PlayerUI/Finish/Background/Text",
         "RetryButton": "PlayerUI/Finish/Background/Retry/Text",
         "MenuButton": "PlayerUI/Finish/Background/Menu/Text",
         "NextLevelButton": "PlayerUI/Finish/Background/NextLevel/Text"},
    ], children=[
        # The arch stands behind the track: a post on the camera side would hide the heroine.
        mesh("PostL", "cylinder", "wood", pos=[-1.3, 1.35, 1.7], scale=[0.16, 1.35, 0.16]),
        mesh("PostR", "cylinder", "wood", pos=[1.1, 1.35, 1.7], scale=[0.16, 1.35, 0.16]),
        mesh("CapL", "sphere", "honey", pos=[-1.3, 2.75, 1.7], scale=[0.24, 0.24, 0.24]),
        mesh("CapR", "sphere", "honey", pos=[1.1, 2.75, 1.7], scale=[0.24, 0.24, 0.24]),
        mesh("Banner", "box", "berry", pos=[-0.1, 2.35, 1.62], scale=[2.3, 0.5, 0.06]),
        mesh("BannerTrim", "box", "honey", pos=[-0.1, 2.06, 1.6], scale=[2.34, 0.08, 0.07]),
        mesh("BannerTop", "box", "honey", pos=[-0.1, 2.62, 1.6], scale=[2.34, 0.06, 0.07]),
    ] + _bunting() + [
        # A mossy tree stump to stand the prize on.
        mesh("Pedestal", "cylinder", "bark", pos=[2.2, 0.35, 0], scale=[0.8, 0.35, 0.8]),
        mesh("PedestalTop", "cylinder", "wood_light", pos=[2.2, 0.71, 0], scale=[0.74, 0.02, 0.74]),
        mesh("PedestalMoss", "cylinder", "moss_light", pos=[2.2, 0.66, 0], scale=[0.84, 0.06, 0.84], shadows=False),
        obj("Ingredient", pos=[2.2, 1.6, 0], rot=[0, 0, 0], scale=[1.6, 1.6, 1.6],
            components=[{"type": "IngredientAnimation", "amplitude": 0.15, "cons": 0.8}],
            children=ingredient_model(item) + [obj("Shine", pos=[0, 0, -0.6], components=[
                {"type": "Light", "lightType": "Point", "color": colour("honey_light"), "intensity": 1.2,
                 "range": 2.5}])]),
    ])


def build_scene(name, level, row):
    objects = []
    coins, specials, hazards, world, fall = [], [], [], [], []
    n = int(level["backdrop"])
    worlds.world(n)
    if n == 1:
        ground, prop = ground_piece, lambda name, x, z, i: tree(name, x, z)
    else:
        ground = lambda *a, **k: worlds.ground_piece(n, *a, **k)  # noqa: E731
        prop = lambda name, x, z, i: worlds.prop(n, name, x, z, i)  # noqa: E731
    for i, (x0, x1) in enumerate(level["ground"], 1):
        world.append(ground("Ground%d" % i, x0, x1, GROUND_TOP, 1.0))
    for i, (x0, x1, top) in enumerate(level["platform"], 1):
        world.append(ground("Ledge%d" % i, x0, x1, top, 0.4, ledge=True))
    if level["ground"]:
        world.extend(worlds.backdrop_band(n, min(g[0] for g in level["ground"]), max(g[1] for g in level["ground"])))
    for i, (x0, x1) in enumerate(level["gap"], 1):
        w = x1 - x0 - 0.6
        fall.append(obj("Fall", pos=[(x0 + x1) / 2, -0.3, 0],
                        components=[box([w, 1.2, 3], "Default", trigger=True)]))
    for i, (x, z, *_) in enumerate([(t[0], t[1] if len(t) > 1 else 6.0) for t in level["tree"]], 1):
        world.append(prop("Tree%d" % i, x, z, i))
    for i, c in enumerate(level["coin"], 1):
        x, y = c[0], c[1]
        value = int(c[2]) if len(c) > 2 else 1
        path = "Coins/Coin%d" % i
        coins.append(obj("Coin%d" % i, pos=[x, y, 0], components=[
            box([0.6, 0.6, 1.0], "Pickup", trigger=True),
            {"type": "Coin", "value": value, "coll": path}], children=coin_model()))
    for i, (x, y, num) in enumerate(level["special"], 1):
        path = "SpecialCoins/Special%d" % i
        specials.append(obj("Special%d" % i, pos=[x, y, 0], scale=[1.3, 1.3, 1.3], components=[
            box([0.6, 0.6, 0.8], "Pickup", trigger=True),
            {"type": "SpecialCoin", "coll": path, "numToHide": int(num)}], children=special_coin_model()))
    for i, (x, *top) in enumerate(level["enemy"], 1):
        path = "Hazards/Enemy%d" % i
        hazards.append(obj("Enemy%d" % i, pos=[x, top[0] if top else GROUND_TOP, 0], rot=[0, 180, 0], components=[
            box([0.9, 1.1, 0.9], "Hazard", trigger=True, center=[0, 0.55, 0]),
            {"type": "Enemy", "mesh": path + "/Cap", "coll": path, "trigger": path + "/Trigger"},
        ], children=enemy_model() + [obj("Trigger", components=[
            box([1.0, 1.35, 1.4], "Hazard", trigger=True, center=[0, 0.675, 0]),
            {"type": "Trigger", "enemy": path}])]))
    for i, (x, *top) in enumerate(level["obstacle"], 1):
        path = "Hazards/Obstacle%d" % i
        hazards.append(obj("Obstacle%d" % i, pos=[x, top[0] if top else GROUND_TOP, 0], components=[
            box([0.7, 0.7, 0.7], "Hazard", trigger=True, center=[0, 0.35, 0]),
            {"type": "Obstacles", "mesh": path + "/Stump", "coll": path, "trigger": path + "/Trigger"},
        ], children=obstacle_model() + [obj("Trigger", components=[
            box([0.8, 0.75, 1.4], "Hazard", trigger=True, center=[0, 0.375, 0]),
            {"type": "Trigger", "obstacles": path}])]))
    for i, (x0, x1) in enumerate(level["floor"], 1):
        w = x1 - x0
        hazards.append(obj("Bog%d" % i, pos=[(x0 + x1) / 2, GROUND_TOP, 0], components=[
            box([w - 2 * BOG_INSET, BOG_DEPTH, 3.0], "Hazard", trigger=True, center=[0, 0.04 - BOG_DEPTH / 2, 0]),
            {"type": "ObstacleFloor"}], children=bog_model(w)))

    backdrop = int(level["backdrop"])
    overrides = {
        "Player": {"Player": {"speed": level["speed"], "toPage": row["page"]},
                   "HeroinePose": {"prize": "HeldPrize", "finishPrize": "Finish/Ingredient"}},
        "CoinsManager": {"CoinsManager": {"coins": ["Coins/Coin%d" % i for i in range(1, len(coins) + 1)]}},
        "BackdropFar": {"SpriteRenderer": {"sprite": "Backdrop%d_Far" % backdrop}},
        "BackdropFar/Left": {"SpriteRenderer": {"sprite": "Backdrop%d_Far" % backdrop}},
        "BackdropFar/Right": {"SpriteRenderer": {"sprite": "Backdrop%d_Far" % backdrop}},
        "BackdropNear": {"SpriteRenderer": {"sprite": "Backdrop%d_Near" % backdrop}},
        "BackdropNear/Left": {"SpriteRenderer": {"sprite": "Backdrop%d_Near" % backdrop}},
        "BackdropNear/Right": {"SpriteRenderer": {"sprite": "Backdrop%d_Near" % backdrop}},
        "PlayerUI/Finish/Background/Ingredient": {"Image": {"sprite": row["picture"]}},
        "PlayerUI": {"LevelHud": {"manaNeeded": int(level["needs"]), "flightGaps": flight_gaps(level)}},
    }
    if level["teach"]:
        overrides["PlayerUI"]["LevelHud"].update({"teach": level["teach"], "teachAt": lesson_place(level)})
    if n != 1:
        look = worlds.world(n)
        overrides["Player"]["Player"]["levelMusic"] = look["music"]
        overrides["Main Camera"] = {"Camera": {"clearColor": colour(look["clear"]) if not look["clear"].startswith("#")
                                               else look["clear"]}}
        overrides["Main Light"] = {"transform": {"rotation": look["sun_rot"]}, "Light": {"color": look["sun"]}}
    objects.append({"template": "Level", "overrides": overrides})
    objects.append(obj("World", children=world))
    objects.extend(fall)
    objects.append(obj("Coins", children=coins))
    objects.append(obj("SpecialCoins", children=specials))
    objects.append(obj("Hazards", children=hazards))
    objects.append(finish_object(level["finish"], row["item"]))
    # The same ingredient, smaller, for her raised hand when she cheers at the finish.
    objects.append(obj("HeldPrize", shown=False, scale=[0.8, 0.8, 0.8], children=ingredient_model(row["item"])))
    return {"comment": "Generated from assets/levels/%s.txt by tools/levels/build_levels.py" % name,
            "objects": objects}


def dump(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def outputs():
    files = {
        os.path.join(ROOT, "assets", "templates", "Level.json"): dump(level_template()),
        os.path.join(ROOT, "assets", "templates", "Bullet.json"): dump(bullet_template()),
    }
    for name, doc in effect_templates().items():
        files[os.path.join(ROOT, "assets", "templates", name + ".json")] = dump(doc)
    rows = load_table()
    listed = {row["scene"] for row in rows}
    for fname in sorted(os.listdir(LEVELS_DIR)):
        if fname.endswith(".txt") and fname[:-4] not in listed:
            raise LevelError("assets/levels/%s: not a row of assets/levels/levels.json" % fname)
    with open(os.path.join(ROOT, "assets", "scenes", "build.json"), encoding="utf-8") as f:
        build = json.load(f)["scenes"]
    for row in rows:
        name = row["scene"]
        src = os.path.join(LEVELS_DIR, name + ".txt")
        if not os.path.exists(src):
            raise LevelError("assets/levels/levels.json: %s has no source %s" % (name, os.path.relpath(src, ROOT)))
        if name not in build:
            raise LevelError("assets/scenes/build.json: %s is missing from the build's scenes" % name)
        files[os.path.join(ROOT, "assets", "scenes", name + ".json")] = dump(build_scene(name, parse(src), row))
    return files


def main(argv):
    check = "--check" in argv
    try:
        files = outputs()
    except LevelError as e:
        print("error: %s" % e, file=sys.stderr)
        return 2
    stale = []
    for path, text in files.items():
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            stale.append(os.path.relpath(path, ROOT))
            if not check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    if check and stale:
        print("out of date (run tools/levels/build_levels.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
