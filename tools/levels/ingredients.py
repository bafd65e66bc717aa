"""Mesh-built ingredients of levels 6 to 25, bobbing at each level's finish.

They follow the stickers of assets/textures/Item06..25 and the first block's models in
models.py: a handful of the renderer's shapes in one strong palette colour with a lighter or
darker detail, the front towards the camera (-z). Sizes are about those of the leaf and the bone,
so every prize fills the same place above the pedestal.
"""
from models import ingredient_model as first_block_model
from models import mesh, obj


def _red_mushroom():
    kids = [mesh("Cap", "sphere", "berry", pos=[0, 0.18, 0], scale=[0.62, 0.38, 0.62]),
            mesh("Stem", "cylinder", "cream", pos=[0, -0.12, 0], scale=[0.22, 0.2, 0.22])]
    for i, (x, y) in enumerate([(-0.15, 0.28), (0.12, 0.33), (0.2, 0.18), (-0.05, 0.14)]):
        kids.append(mesh("Spot%d" % (i + 1), "sphere", "white", pos=[x, y, -0.24], scale=[0.1, 0.08, 0.05]))
    return kids


def _fish(body, fin, eye="white"):
    return [mesh("Body", "sphere", body, scale=[0.66, 0.36, 0.22]),
            mesh("Belly", "sphere", "cream" if body != "water" else "water_light", pos=[0.02, -0.06, -0.06],
                 scale=[0.46, 0.2, 0.12]),
            # The tail's point sits inside the body, so the fan grows out of it.
            obj("Tail", pos=[0.42, 0, 0], rot=[0, 0, 90], children=[
                mesh("Mesh", "cone", fin, scale=[0.36, 0.3, 0.08])]),
            mesh("Fin", "cone", fin, pos=[0.02, 0.2, 0], rot=[0, 0, -20], scale=[0.22, 0.14, 0.05]),
            mesh("Eye", "sphere", eye, pos=[-0.2, 0.05, -0.1], scale=[0.09, 0.09, 0.04]),
            mesh("Pupil", "sphere", "ink", pos=[-0.22, 0.05, -0.12], scale=[0.05, 0.05, 0.03])]


def _fruit(name, col, light, size, leaf=True, squash=1.0):
    kids = [mesh(name, "sphere", col, scale=[size, size * squash, size * 0.9]),
            mesh("Gloss", "sphere", light, pos=[-size * 0.18, size * 0.18, -size * 0.36],
                 scale=[size * 0.22, size * 0.16, size * 0.08], shadows=False),
            mesh("Stalk", "cylinder", "bark", pos=[0, size * 0.52, 0], scale=[0.03, 0.07, 0.03])]
    if leaf:
        kids.append(mesh("Leaf", "sphere", "moss_light", pos=[0.1, size * 0.58, 0], rot=[0, 0, -30],
                         scale=[0.2, 0.07, 0.05]))
    return kids


def _egg():
    return [mesh("Shell", "sphere", "cream", pos=[0, 0.1, 0], scale=[0.4, 0.54, 0.4]),
            mesh("Fleck1", "sphere", "parchment_dark", pos=[0.08, 0.2, -0.19], scale=[0.04, 0.04, 0.02]),
            mesh("Fleck2", "sphere", "parchment_dark", pos=[0.12, 0.1, -0.18], scale=[0.03, 0.03, 0.02]),
            mesh("Nest", "cylinder", "wood_light", pos=[0, -0.18, 0], scale=[0.62, 0.06, 0.5]),
            mesh("Straw", "cylinder", "honey", pos=[0, -0.14, -0.02], scale=[0.56, 0.03, 0.46], shadows=False)]


def _chestnut():
    return [mesh("Nut", "sphere", "bark", scale=[0.5, 0.46, 0.4]),
            mesh("Gloss", "sphere", "wood", pos=[-0.08, 0.08, -0.16], scale=[0.16, 0.12, 0.06], shadows=False),
            mesh("Base", "sphere", "parchment_dark", pos=[0, -0.16, -0.04], scale=[0.4, 0.16, 0.34]),
            mesh("Tip", "cone", "wood_light", pos=[0, 0.27, 0], scale=[0.05, 0.08, 0.05])]


def _flask(liquid, label=None, label_col=None):
    kids = [mesh("Glass", "sphere", "sky_pale", pos=[0, -0.05, 0], scale=[0.5, 0.5, 0.5]),
            mesh("Liquid", "sphere", liquid, pos=[0, -0.1, -0.02], scale=[0.44, 0.36, 0.46]),
            mesh("Neck", "cylinder", "sky_pale", pos=[0, 0.27, 0], scale=[0.14, 0.1, 0.14]),
            mesh("Cork", "cylinder", "wood_light", pos=[0, 0.4, 0], scale=[0.12, 0.05, 0.12])]
    if label:
        kids.append(mesh("Label", "box", "parchment", pos=[0, -0.05, -0.26], scale=[0.22, 0.2, 0.02]))
        kids.append(mesh("Mark", "sphere", label_col, pos=[0, -0.05, -0.28], scale=[0.1, 0.09, 0.02]))
    return kids


def _bottle(liquid, mark):
    return [mesh("Glass", "capsule", "sky_pale", scale=[0.3, 0.3, 0.3]),
            mesh("Liquid", "capsule", liquid, pos=[0, -0.06, -0.02], scale=[0.26, 0.22, 0.26]),
            mesh("Neck", "cylinder", "sky_pale", pos=[0, 0.38, 0], scale=[0.12, 0.08, 0.12]),
            mesh("Cork", "cylinder", "wood_light", pos=[0, 0.49, 0], scale=[0.1, 0.05, 0.1]),
            mesh("Label", "box", "parchment", pos=[0, -0.04, -0.15], scale=[0.2, 0.2, 0.02]),
            mesh("Mark", "sphere", mark, pos=[0, -0.04, -0.165], scale=[0.1, 0.09, 0.02])]


def _melon():
    # A slice standing on its rind: a red wedge (a flattened cone), a green rind, black seeds.
    kids = [mesh("Flesh", "cone", "berry_light", pos=[0, 0.04, 0], rot=[0, 0, 180], scale=[0.7, 0.5, 0.12]),
            mesh("Rind", "box", "moss", pos=[0, 0.3, 0], scale=[0.7, 0.06, 0.12]),
            mesh("RindLight", "box", "leaf_bright", pos=[0, 0.26, -0.01], scale=[0.66, 0.03, 0.12])]
    for i, (x, y) in enumerate([(-0.12, 0.15), (0.12, 0.15), (0.0, 0.02), (-0.05, 0.2), (0.06, -0.08)]):
        kids.append(mesh("Seed%d" % (i + 1), "sphere", "ink", pos=[x, y, -0.04], scale=[0.04, 0.06, 0.03]))
    return kids


def _acorn():
    return [mesh("Nut", "sphere", "gold", pos=[0, -0.06, 0], scale=[0.4, 0.46, 0.4]),
            mesh("Gloss", "sphere", "honey_light", pos=[-0.08, -0.02, -0.16], scale=[0.12, 0.14, 0.06],
                 shadows=False),
            mesh("Cup", "sphere", "wood", pos=[0, 0.14, 0], scale=[0.46, 0.24, 0.46]),
            mesh("Stalk", "cylinder", "bark", pos=[0, 0.3, 0], scale=[0.04, 0.07, 0.04])]


def _carrot():
    return [obj("Root", rot=[0, 0, -35], children=[
        mesh("Mesh", "cone", "orange", rot=[0, 0, 180], scale=[0.26, 0.7, 0.26]),
        mesh("Ring1", "cylinder", "auburn", pos=[0, 0.12, 0], scale=[0.2, 0.01, 0.2], shadows=False),
        mesh("Ring2", "cylinder", "auburn", pos=[0, -0.05, 0], scale=[0.14, 0.01, 0.14], shadows=False),
        mesh("Top1", "cone", "moss", pos=[0, 0.45, 0], rot=[0, 0, 15], scale=[0.09, 0.28, 0.09]),
        mesh("Top2", "cone", "moss_light", pos=[0.05, 0.42, 0], rot=[0, 0, -20], scale=[0.08, 0.24, 0.08])])]


def _crystal():
    kids = [mesh("Rock", "sphere", "twilight", pos=[0, -0.25, 0], scale=[0.7, 0.16, 0.5])]
    for i, (x, h, tilt, col) in enumerate([(0, 0.7, 0, "lavender"), (-0.2, 0.46, 24, "twilight_light"),
                                           (0.22, 0.5, -22, "water_light")]):
        kids.append(mesh("Spike%d" % (i + 1), "cone", col, pos=[x, -0.22 + h / 2, 0], rot=[0, 0, tilt],
                         scale=[0.2, h, 0.2]))
    return kids


def _eye():
    return [mesh("Ball", "sphere", "white", scale=[0.56, 0.56, 0.56]),
            mesh("Iris", "sphere", "teal", pos=[0, 0, -0.22], scale=[0.3, 0.3, 0.14]),
            mesh("Pupil", "sphere", "ink", pos=[0, 0, -0.28], scale=[0.14, 0.14, 0.04]),
            mesh("Glint", "sphere", "white", pos=[-0.05, 0.05, -0.31], scale=[0.05, 0.05, 0.02], shadows=False),
            mesh("Vein", "box", "berry_light", pos=[0.18, -0.12, -0.2], rot=[0, 0, 40], scale=[0.16, 0.015, 0.02],
                 shadows=False),
            mesh("Nerve", "capsule", "rose", pos=[0.22, -0.32, 0.05], rot=[0, 0, 40], scale=[0.07, 0.12, 0.07])]


def _heart():
    return [mesh("LobeL", "sphere", "berry_dark", pos=[-0.14, 0.08, 0], scale=[0.36, 0.38, 0.34]),
            mesh("LobeR", "sphere", "berry_dark", pos=[0.14, 0.08, 0], scale=[0.36, 0.38, 0.34]),
            obj("Point", pos=[0, -0.12, 0], rot=[0, 0, 180], children=[
                mesh("Mesh", "cone", "berry_dark", scale=[0.56, 0.44, 0.3])]),
            mesh("Gloss", "sphere", "berry_light", pos=[-0.16, 0.14, -0.16], scale=[0.12, 0.1, 0.05],
                 shadows=False),
            mesh("Vessel1", "cylinder", "berry", pos=[-0.06, 0.32, 0], scale=[0.07, 0.1, 0.07]),
            mesh("Vessel2", "cylinder", "berry", pos=[0.08, 0.34, 0], scale=[0.07, 0.12, 0.07])]


def _brain():
    kids = [mesh("LobeL", "sphere", "rose", pos=[-0.14, 0.02, 0], scale=[0.42, 0.38, 0.4]),
            mesh("LobeR", "sphere", "rose", pos=[0.14, 0.02, 0], scale=[0.42, 0.38, 0.4]),
            mesh("Stem", "capsule", "peach", pos=[0.1, -0.22, 0.05], rot=[0, 0, 25], scale=[0.1, 0.1, 0.1])]
    for i, (x, y, r) in enumerate([(-0.18, 0.1, 20), (0.14, 0.12, -25), (-0.08, -0.06, -15), (0.2, -0.04, 30)]):
        kids.append(mesh("Fold%d" % (i + 1), "box", "berry_light", pos=[x, y, -0.2], rot=[0, 0, r],
                         scale=[0.16, 0.02, 0.02], shadows=False))
    return kids


def _elf_beer():
    return [mesh("Tankard", "cylinder", "wood", scale=[0.44, 0.24, 0.44]),
            mesh("Hoop1", "cylinder", "gold", pos=[0, 0.14, 0], scale=[0.46, 0.025, 0.46], shadows=False),
            mesh("Hoop2", "cylinder", "gold", pos=[0, -0.14, 0], scale=[0.46, 0.025, 0.46], shadows=False),
            mesh("Foam", "sphere", "white", pos=[0, 0.26, 0], scale=[0.5, 0.2, 0.5]),
            mesh("Foam2", "sphere", "cream", pos=[-0.12, 0.31, -0.04], scale=[0.2, 0.14, 0.2]),
            mesh("Handle", "box", "wood_light", pos=[0.28, 0, 0], scale=[0.08, 0.3, 0.06]),
            mesh("Leaf", "sphere", "moss_light", pos=[0, 0, -0.22], rot=[0, 0, 30], scale=[0.14, 0.06, 0.03])]


def _gold_mushroom():
    kids = [mesh("Cap", "sphere", "gold", pos=[0, 0.18, 0], scale=[0.62, 0.36, 0.62]),
            mesh("Gloss", "sphere", "honey_light", pos=[-0.12, 0.3, -0.2], scale=[0.16, 0.06, 0.06], shadows=False),
            mesh("Stem", "cylinder", "cream", pos=[0, -0.12, 0], scale=[0.22, 0.2, 0.22])]
    for i, (x, y) in enumerate([(0.15, 0.26), (-0.02, 0.34), (0.22, 0.14)]):
        kids.append(mesh("Spot%d" % (i + 1), "sphere", "white", pos=[x, y, -0.24], scale=[0.08, 0.06, 0.04]))
    return kids


MODELS = {
    "red mushroom": _red_mushroom,
    "fish": lambda: _fish("water", "twilight_light"),
    "apple": lambda: _fruit("Apple", "berry", "berry_light", 0.56),
    "egg": _egg,
    "chestnut": _chestnut,
    "water from stream": lambda: _flask("water"),
    "lemon": lambda: _fruit("Lemon", "lemon", "white", 0.5, squash=0.75),
    "melon": _melon,
    "orange": lambda: _fruit("Orange", "orange", "honey_light", 0.54),
    "acorn": _acorn,
    "polecat extract": lambda: _bottle("wood", "bark_dark"),
    "frog concentrate": lambda: _bottle("leaf_bright", "moss"),
    "gold fish": lambda: _fish("honey", "orange"),
    "carrot": _carrot,
    "crystal": _crystal,
    "eye": _eye,
    "hearth": _heart,
    "brain": _brain,
    "elf beer": _elf_beer,
    "gold mushroom": _gold_mushroom,
}


def ingredient_model(item):
    """The model of the ingredient named `item` (the finish's item name)."""
    if item in MODELS:
        return MODELS[item]()
    return first_block_model(item)
