"""Mesh-built models of the level: the heroine, pick-ups, hazards and ingredients.

Every model is a list of scene objects made of the renderer's built-in shapes, coloured from the
game's palette (assets/palette.json), so the levels share one look with the painted textures.
"""
import json
import os

_ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
with open(os.path.join(_ROOT, "assets", "palette.json"), encoding="utf-8") as f:
    PALETTE = json.load(f)["colours"]


def colour(name):
    return PALETTE[name]


def transform(pos=None, rot=None, scale=None):
    t = {}
    if pos is not None:
        t["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        t["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        t["scale"] = [round(v, 4) for v in scale]
    return t


def obj(name, pos=None, rot=None, scale=None, components=None, children=None, shown=None):
    o = {"name": name}
    if shown is not None:
        o["shown"] = shown
    t = transform(pos, rot, scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, shape, col, pos=None, rot=None, scale=None, shadows=True, children=None):
    r = {"type": "MeshRenderer", "mesh": shape, "color": colour(col) if not col.startswith("#") else col}
    if not shadows:
        r["castShadows"] = False
    return obj(name, pos, rot, scale, [r], children)


# ---- the heroine ---------------------------------------------------------------------------
# She is turned half round about y in the level (her right axis points back), so in her own
# frame the front is -x and the side the camera sees is +z.

def _limb(name, pivot, length, width, col, foot=None):
    """A limb part whose own origin is the hip or shoulder, the mesh hanging below it."""
    kids = [mesh("Mesh", "capsule", col, pos=[0, -length / 2, 0], scale=[width, length / 2, width])]
    if foot:
        kids.append(mesh("Foot", "sphere", foot, pos=[-0.05, -length, 0], scale=[0.17, 0.1, 0.13]))
    return obj(name, pos=pivot, children=kids)


def _head(hat=True):
    kids = [
        mesh("Face", "sphere", "peach", scale=[0.42, 0.42, 0.42]),
        mesh("Hair", "sphere", "auburn", pos=[0.05, 0.04, 0], scale=[0.44, 0.4, 0.44]),
        mesh("Braid", "capsule", "auburn", pos=[0.2, -0.18, 0.05], rot=[0, 0, 30], scale=[0.1, 0.14, 0.1]),
        mesh("EyeNear", "sphere", "ink", pos=[-0.17, 0.02, 0.1], scale=[0.05, 0.07, 0.05], shadows=False),
        mesh("Cheek", "sphere", "rose", pos=[-0.14, -0.07, 0.13], scale=[0.07, 0.05, 0.05], shadows=False),
    ]
    if hat:
        kids += [
            mesh("HatBrim", "cylinder", "dusk_purple", pos=[0, 0.17, 0], scale=[0.62, 0.03, 0.62]),
            mesh("HatCone", "cone", "dusk_purple", pos=[0.04, 0.42, 0], rot=[0, 0, -12], scale=[0.34, 0.48, 0.34]),
            mesh("HatBand", "cylinder", "honey", pos=[0, 0.22, 0], scale=[0.36, 0.05, 0.36]),
        ]
    return kids


def heroine_running():
    """The running model: legs, arms, body and head are the animator's parts."""
    return obj("Character1", pos=[0, -1.0, 0], children=[
        obj("Body", pos=[0, 0.95, 0], children=[
            mesh("Dress", "cone", "berry", pos=[0, -0.05, 0], scale=[0.55, 0.6, 0.45]),
            mesh("Top", "capsule", "berry_dark", pos=[0, 0.28, 0], scale=[0.3, 0.22, 0.26]),
            mesh("Apron", "box", "cream", pos=[-0.12, -0.02, 0.06], rot=[0, 0, 8], scale=[0.05, 0.42, 0.3]),
            mesh("Satchel", "box", "wood", pos=[0.18, 0.0, 0.2], scale=[0.18, 0.16, 0.08]),
            obj("Head", pos=[0, 0.68, 0], children=_head()),
            _limb("ArmL", [0, 0.42, 0.2], 0.42, 0.1, "peach"),
            _limb("ArmR", [0, 0.42, -0.2], 0.42, 0.1, "peach"),
        ]),
        _limb("LegL", [0, 0.62, 0.1], 0.6, 0.12, "bark", foot="bark_dark"),
        _limb("LegR", [0, 0.62, -0.1], 0.6, 0.12, "bark", foot="bark_dark"),
    ])


def heroine_flying():
    """The flying model: she sits side-saddle on her broom."""
    return obj("Character2", pos=[0, -0.3, 0], shown=False, children=[
        mesh("Stick", "cylinder", "wood", pos=[0.1, -0.15, 0], rot=[0, 0, 90], scale=[0.07, 0.8, 0.07]),
        mesh("Bristles", "cone", "honey", pos=[0.95, -0.15, 0], rot=[0, 0, 90], scale=[0.32, 0.4, 0.32]),
        mesh("Binding", "cylinder", "berry_dark", pos=[0.72, -0.15, 0], rot=[0, 0, 90], scale=[0.12, 0.05, 0.12]),
        obj("Body", pos=[0.05, 0.25, 0], children=[
            mesh("Dress", "cone", "berry", pos=[0, -0.1, 0], scale=[0.5, 0.45, 0.45]),
            mesh("Top", "capsule", "berry_dark", pos=[0, 0.2, 0], scale=[0.28, 0.2, 0.24]),
            obj("Head", pos=[-0.05, 0.6, 0], children=_head()),
            _limb("ArmL", [-0.05, 0.35, 0.18], 0.4, 0.1, "peach"),
            _limb("ArmR", [-0.05, 0.35, -0.18], 0.4, 0.1, "peach"),
        ]),
        mesh("Trail1", "sphere", "lavender", pos=[1.4, -0.1, 0], scale=[0.12, 0.12, 0.12], shadows=False),
        mesh("Trail2", "sphere", "honey_light", pos=[1.7, 0.05, 0.05], scale=[0.08, 0.08, 0.08], shadows=False),
    ])


# ---- pick-ups -------------------------------------------------------------------------------

def coin_model():
    return [
        mesh("Model", "cylinder", "gold", rot=[90, 0, 0], scale=[0.42, 0.05, 0.42]),
        mesh("Face", "cylinder", "honey_light", pos=[0, 0, -0.03], rot=[90, 0, 0], scale=[0.3, 0.02, 0.3],
             shadows=False),
    ]


def special_coin_model():
    return [
        mesh("Model", "box", "lavender", rot=[0, 0, 45], scale=[0.42, 0.42, 0.08]),
        mesh("Spike", "box", "lavender", scale=[0.42, 0.42, 0.08]),
        mesh("Core", "sphere", "white", pos=[0, 0, -0.05], scale=[0.24, 0.24, 0.1], shadows=False),
        obj("Glow", pos=[0, 0, -0.4], components=[{"type": "Light", "lightType": "Point", "color": colour("lavender"),
                                                  "intensity": 2.0, "range": 2.5}]),
    ]


# ---- hazards --------------------------------------------------------------------------------

def enemy_model():
    """A grumpy toadstool: red cap with pale spots, cream stem, frowning eyes."""
    return [
        mesh("Cap", "sphere", "berry", pos=[0, 0.85, 0], scale=[1.0, 0.62, 0.9]),
        mesh("Spot1", "sphere", "cream", pos=[-0.2, 1.08, -0.3], scale=[0.18, 0.1, 0.14], shadows=False),
        mesh("Spot2", "sphere", "cream", pos=[0.22, 0.98, -0.34], scale=[0.14, 0.08, 0.1], shadows=False),
        mesh("Stem", "cylinder", "cream", pos=[0, 0.3, 0], scale=[0.5, 0.3, 0.5]),
        mesh("EyeL", "sphere", "ink", pos=[-0.12, 0.38, -0.24], scale=[0.08, 0.11, 0.05], shadows=False),
        mesh("EyeR", "sphere", "ink", pos=[0.12, 0.38, -0.24], scale=[0.08, 0.11, 0.05], shadows=False),
        mesh("BrowL", "box", "ink", pos=[-0.12, 0.5, -0.25], rot=[0, 0, -25], scale=[0.14, 0.03, 0.03],
             shadows=False),
        mesh("BrowR", "box", "ink", pos=[0.12, 0.5, -0.25], rot=[0, 0, 25], scale=[0.14, 0.03, 0.03],
             shadows=False),
    ]


def obstacle_model():
    """A thorny stump."""
    kids = [mesh("Stump", "cylinder", "bark", pos=[0, 0.35, 0], scale=[0.7, 0.35, 0.7]),
            mesh("Rings", "cylinder", "wood_light", pos=[0, 0.71, 0], scale=[0.6, 0.02, 0.6], shadows=False)]
    thorns = [(-0.3, 0.5, -0.3, 0, 0, 50), (0.3, 0.45, -0.3, 0, 0, -50), (0, 0.78, -0.1, 0, 0, 0),
              (-0.2, 0.75, 0.1, 0, 0, 30), (0.22, 0.76, 0.05, 0, 0, -30), (0, 0.35, -0.36, -70, 0, 0)]
    for i, (x, y, z, rx, ry, rz) in enumerate(thorns):
        kids.append(mesh("Thorn%d" % (i + 1), "cone", "berry_dark", pos=[x, y, z], rot=[rx, ry, rz],
                         scale=[0.12, 0.25, 0.12]))
    return kids


def bog_model(width):
    kids = [mesh("Slime", "box", "#8a3fb8", pos=[0, 0.0, 0], scale=[width, 0.08, 2.6], shadows=False),
            mesh("Rim", "box", "#5d2a7d", pos=[0, -0.01, 0], scale=[width + 0.3, 0.06, 2.8], shadows=False)]
    n = max(2, int(width * 1.5))
    for i in range(n):
        x = -width / 2 + (i + 0.5) * width / n
        z = -0.7 + (i * 0.53) % 1.4
        s = 0.14 + (i % 3) * 0.05
        kids.append(mesh("Bubble%d" % (i + 1), "sphere", "#b7f05a", pos=[x, 0.06, z], scale=[s, s * 0.8, s],
                         shadows=False))
    return kids


# ---- ingredients ----------------------------------------------------------------------------

def ingredient_model(item):
    if item == "leaf":
        return [mesh("Blade", "sphere", "leaf_bright", rot=[0, 0, 30], scale=[0.7, 0.32, 0.1]),
                mesh("Vein", "box", "moss", pos=[0, 0, -0.05], rot=[0, 0, 30], scale=[0.6, 0.03, 0.02]),
                mesh("Stalk", "cylinder", "moss_dark", pos=[0.36, -0.2, 0], rot=[0, 0, 30], scale=[0.04, 0.12, 0.04])]
    if item == "blue mushroom":
        return [mesh("Cap", "sphere", "water", pos=[0, 0.18, 0], scale=[0.6, 0.36, 0.6]),
                mesh("Spot", "sphere", "water_light", pos=[0.1, 0.3, -0.22], scale=[0.12, 0.07, 0.06]),
                mesh("Stem", "cylinder", "cream", pos=[0, -0.1, 0], scale=[0.2, 0.2, 0.2])]
    if item == "bone":
        kids = [mesh("Shaft", "cylinder", "cream", rot=[0, 0, 90], scale=[0.12, 0.35, 0.12])]
        for i, (x, y) in enumerate([(-0.36, 0.07), (-0.36, -0.07), (0.36, 0.07), (0.36, -0.07)]):
            kids.append(mesh("Knob%d" % (i + 1), "sphere", "cream", pos=[x, y, 0], scale=[0.16, 0.16, 0.16]))
        return kids
    if item == "daisy":
        kids = [mesh("Heart", "sphere", "lemon", pos=[0, 0.2, -0.02], scale=[0.16, 0.16, 0.1]),
                mesh("Stem", "cylinder", "moss", pos=[0, -0.15, 0], scale=[0.04, 0.3, 0.04])]
        for i in range(8):
            kids.append(obj("Petal%d" % (i + 1), pos=[0, 0.2, 0], rot=[0, 0, i * 45], children=[
                mesh("Mesh", "sphere", "white", pos=[0.17, 0, 0], scale=[0.2, 0.08, 0.05])]))
        return kids
    if item == "mistletoe":
        kids = [mesh("LeafL", "sphere", "moss_light", pos=[-0.18, 0.1, 0], rot=[0, 0, 35], scale=[0.4, 0.14, 0.08]),
                mesh("LeafR", "sphere", "moss_light", pos=[0.18, 0.1, 0], rot=[0, 0, -35], scale=[0.4, 0.14, 0.08]),
                mesh("Twig", "cylinder", "moss_dark", pos=[0, -0.1, 0], scale=[0.04, 0.22, 0.04])]
        for i, (x, y) in enumerate([(-0.05, 0.02), (0.06, 0.04), (0.0, -0.06)]):
            kids.append(mesh("Berry%d" % (i + 1), "sphere", "white", pos=[x, y, -0.06], scale=[0.1, 0.1, 0.1]))
        return kids
    return [mesh("Model", "sphere", "honey", scale=[0.4, 0.4, 0.4])]
