"""Mesh-built models of the level: the heroine, pick-ups, hazards and ingredients.

Every model is a list of scene objects made of the renderer's built-in shapes, coloured from the
game's palette (assets/palette.json), so the levels share one look with the painted textures.
"""
import json
import math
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

def _limb(name, pivot, length, width, col, foot=None, hand=None):
    """A limb part whose own origin is the hip or shoulder, the mesh hanging below it."""
    kids = [mesh("Mesh", "capsule", col, pos=[0, -length / 2, 0], scale=[width, length / 2, width])]
    if foot:
        kids.append(mesh("Foot", "sphere", foot, pos=[-0.05, -length, 0], scale=[0.17, 0.1, 0.13]))
    if hand:
        kids.append(mesh("Hand", "sphere", hand, pos=[0, -length, 0], scale=[0.11, 0.11, 0.11]))
    return obj(name, pos=pivot, children=kids)


def _head(hood=True):
    """Her head as the menu and the story videos draw her: a moss-green hood with its point
    falling behind, auburn fringe and locks framing a round face."""
    kids = [
        mesh("Face", "sphere", "peach", scale=[0.42, 0.42, 0.42]),
        mesh("Fringe", "sphere", "auburn", pos=[-0.1, 0.12, 0], scale=[0.22, 0.12, 0.34]),
        # Her hair falls from under the hood behind the cheek, as in the pictures.
        mesh("LockNear", "capsule", "auburn", pos=[0.1, -0.14, 0.13], rot=[0, 0, -10], scale=[0.07, 0.12, 0.07]),
        mesh("LockFar", "capsule", "auburn", pos=[0.1, -0.14, -0.13], rot=[0, 0, -10], scale=[0.07, 0.12, 0.07]),
        mesh("EyeNear", "sphere", "ink", pos=[-0.17, 0.02, 0.1], scale=[0.05, 0.07, 0.05], shadows=False),
        mesh("Cheek", "sphere", "rose", pos=[-0.14, -0.07, 0.13], scale=[0.07, 0.05, 0.05], shadows=False),
    ]
    if hood:
        kids += [
            # Set back so that the face stands out of its opening.
            mesh("Hood", "sphere", "moss_dark", pos=[0.09, 0.04, 0], scale=[0.5, 0.52, 0.5]),
            mesh("HoodPoint", "cone", "moss_dark", pos=[0.3, -0.02, 0], rot=[0, 0, -110], scale=[0.2, 0.3, 0.2]),
        ]
    return kids


def heroine_running():
    """The running model: legs, arms, body and head are the animator's parts."""
    return obj("Character1", pos=[0, -1.0, 0], children=[
        obj("Body", pos=[0, 0.95, 0], children=[
            # The herbalist's green hooded cloak over a darker lining, as in the menu and the videos.
            mesh("Dress", "cone", "moss", pos=[0, -0.05, 0], scale=[0.55, 0.6, 0.45]),
            mesh("Petticoat", "cone", "moss_dark", pos=[0, -0.09, 0], scale=[0.57, 0.6, 0.47]),
            mesh("Top", "capsule", "moss_dark", pos=[0, 0.28, 0], scale=[0.3, 0.22, 0.26]),
            mesh("Belt", "cylinder", "bark", pos=[0, 0.16, 0], scale=[0.27, 0.03, 0.25], shadows=False),
            mesh("Strap", "box", "bark", pos=[0, 0.3, 0.0], rot=[35, 0, 0], scale=[0.31, 0.04, 0.04], shadows=False),
            mesh("Satchel", "box", "wood", pos=[0.02, 0.02, 0.19], scale=[0.16, 0.14, 0.07]),
            mesh("SatchelFlap", "box", "bark", pos=[0.02, 0.07, 0.225], scale=[0.165, 0.06, 0.02],
                 shadows=False),
            mesh("Clasp", "sphere", "honey_light", pos=[0.02, 0.05, 0.24], scale=[0.04, 0.04, 0.02], shadows=False),
            obj("Head", pos=[0, 0.68, 0], children=_head()),
            _limb("ArmL", [0, 0.42, 0.2], 0.42, 0.1, "moss_dark", hand="peach"),
            _limb("ArmR", [0, 0.42, -0.2], 0.42, 0.1, "moss_dark", hand="peach"),
        ]),
        _limb("LegL", [0, 0.62, 0.1], 0.6, 0.12, "bark", foot="bark_dark"),
        _limb("LegR", [0, 0.62, -0.1], 0.6, 0.12, "bark", foot="bark_dark"),
    ])


def heroine_flying():
    """The flying model: she sits side-saddle on her broom."""
    return obj("Character2", pos=[0, -0.3, 0], shown=False, children=[
        mesh("Stick", "cylinder", "wood", pos=[0.1, -0.15, 0], rot=[0, 0, 90], scale=[0.07, 0.8, 0.07]),
        mesh("Bristles", "cone", "honey", pos=[0.95, -0.15, 0], rot=[0, 0, 90], scale=[0.32, 0.4, 0.32]),
        mesh("Binding", "cylinder", "bark", pos=[0.72, -0.15, 0], rot=[0, 0, 90], scale=[0.12, 0.05, 0.12]),
        obj("Body", pos=[0.05, 0.25, 0], children=[
            mesh("Dress", "cone", "moss", pos=[0, -0.1, 0], scale=[0.5, 0.45, 0.45]),
            mesh("Top", "capsule", "moss_dark", pos=[0, 0.2, 0], scale=[0.28, 0.2, 0.24]),
            mesh("Satchel", "box", "wood", pos=[0.02, -0.05, 0.2], scale=[0.15, 0.13, 0.07]),
            obj("Head", pos=[-0.05, 0.6, 0], children=_head()),
            _limb("ArmL", [-0.05, 0.35, 0.18], 0.4, 0.1, "moss_dark", hand="peach"),
            _limb("ArmR", [-0.05, 0.35, -0.18], 0.4, 0.1, "moss_dark", hand="peach"),
        ]),
        mesh("Trail1", "sphere", "lavender", pos=[1.4, -0.1, 0], scale=[0.12, 0.12, 0.12], shadows=False),
        mesh("Trail2", "sphere", "honey_light", pos=[1.7, 0.05, 0.05], scale=[0.08, 0.08, 0.08], shadows=False),
    ])


# ---- pick-ups -------------------------------------------------------------------------------
# Pick-ups face the camera, which looks along +z from the near side, so their fronts are at -z.
# Every raised detail stands clear of the surface below it: coplanar faces shimmer as they move.

def star(prefix, col, z, radius, point_width, depth, points=5, turn=0.0):
    """A flat star in the xy plane at depth z: flattened cones fanned round a small hub."""
    kids = [mesh(prefix + "Hub", "cylinder", col, pos=[0, 0, z], rot=[90, 0, 0],
                 scale=[radius * 0.9, depth * 0.8, radius * 0.9], shadows=False)]
    for i in range(points):
        a = turn + i * 360.0 / points
        kids.append(obj("%sRay%d" % (prefix, i + 1), pos=[0, 0, z], rot=[0, 0, a], children=[
            mesh("Mesh", "cone", col, pos=[0, radius, 0], scale=[point_width, radius * 1.3, depth * 2],
                 shadows=False)]))
    return kids


def coin_model():
    """A gold coin: a bright milled rim round a deeper gold face with a raised star."""
    return [
        mesh("Model", "cylinder", "honey_light", rot=[90, 0, 0], scale=[0.46, 0.045, 0.46]),
        mesh("Face", "cylinder", "gold", pos=[0, 0, -0.02], rot=[90, 0, 0], scale=[0.36, 0.04, 0.36],
             shadows=False),
    ] + star("Star", "lemon", -0.065, 0.075, 0.085, 0.012)


def special_coin_model():
    """A violet star gem with a pale heart and a soft violet light, unlike any gold coin."""
    return [
        mesh("Model", "cylinder", "dusk_purple", rot=[90, 0, 0], scale=[0.34, 0.05, 0.34]),
    ] + star("Gem", "#9b5fe0", -0.04, 0.14, 0.2, 0.03, points=8, turn=22.5) + [
        mesh("Facet", "cylinder", "lavender", pos=[0, 0, -0.085], rot=[90, 0, 0], scale=[0.2, 0.012, 0.2],
             shadows=False),
        mesh("Core", "sphere", "white", pos=[-0.03, 0.03, -0.1], scale=[0.07, 0.07, 0.03], shadows=False),
        obj("Glow", pos=[0, 0, -0.9], components=[{"type": "Light", "lightType": "Point", "color": "#b98cff",
                                                  "intensity": 0.9, "range": 2.2}]),
    ]


# ---- hazards --------------------------------------------------------------------------------

def enemy_model():
    """A grumpy toadstool: red cap with pale spots, cream stem, frowning face.

    The toadstool is turned half round about y, so in its own frame the camera side is +z and
    the heroine comes from +x: the face and spots sit on that quarter.
    """
    kids = [
        mesh("Cap", "sphere", "berry", pos=[0, 0.85, 0], scale=[1.0, 0.62, 0.9]),
        mesh("Gills", "cylinder", "rose", pos=[0, 0.62, 0], scale=[0.86, 0.03, 0.78], shadows=False),
        mesh("Stem", "cylinder", "cream", pos=[0, 0.3, 0], scale=[0.5, 0.3, 0.5]),
        mesh("Foot", "sphere", "cream", pos=[0, 0.05, 0], scale=[0.6, 0.16, 0.6]),
    ]
    # Face on the stem, turned between the camera (+z) and the heroine (+x). theta is the angle
    # round the stem from +x towards +z; each feature's own z axis points out of the stem.
    face = [("EyeL", "sphere", "white", 48, 0.42, 0.26, [0.12, 0.15, 0.06], 0),
            ("EyeR", "sphere", "white", 88, 0.42, 0.26, [0.12, 0.15, 0.06], 0),
            ("PupilL", "sphere", "ink", 52, 0.4, 0.285, [0.06, 0.08, 0.03], 0),
            ("PupilR", "sphere", "ink", 84, 0.4, 0.285, [0.06, 0.08, 0.03], 0),
            ("BrowL", "box", "ink", 48, 0.53, 0.27, [0.15, 0.035, 0.03], 22),
            ("BrowR", "box", "ink", 88, 0.53, 0.27, [0.15, 0.035, 0.03], -22),
            ("Mouth", "box", "berry_dark", 68, 0.22, 0.255, [0.13, 0.03, 0.03], 0)]
    for name, shape, col, theta, y, out, scale, roll in face:
        t = math.radians(theta)
        kids.append(mesh(name, shape, col, pos=[out * math.cos(t), y, out * math.sin(t)], rot=[0, 90 - theta, roll],
                         scale=scale, shadows=False))
    # Spots on the cap's near half: (angle round from +x towards +z, elevation, size).
    for i, (theta, elev, size) in enumerate([(70, 25, 0.2), (20, 35, 0.15), (120, 30, 0.15), (80, 62, 0.17),
                                             (160, 15, 0.12), (35, 8, 0.12)]):
        t, e = math.radians(theta), math.radians(elev)
        p = [0.48 * math.cos(e) * math.cos(t), 0.85 + 0.3 * math.sin(e), 0.43 * math.cos(e) * math.sin(t)]
        kids.append(mesh("Spot%d" % (i + 1), "sphere", "white", pos=p, scale=[size, size * 0.7, size],
                         shadows=False))
    return kids


def obstacle_model():
    """A thorny stump: dark bark wrapped in bramble, pale thorns pointing every way."""
    kids = [mesh("Stump", "cylinder", "bark", pos=[0, 0.35, 0], scale=[0.7, 0.35, 0.7]),
            mesh("Rings", "cylinder", "wood_light", pos=[0, 0.7, 0], scale=[0.6, 0.012, 0.6], shadows=False),
            mesh("Heart", "cylinder", "wood", pos=[0, 0.705, 0], scale=[0.3, 0.012, 0.3], shadows=False),
            mesh("Root1", "capsule", "bark_dark", pos=[-0.36, 0.06, -0.1], rot=[0, 0, 70], scale=[0.12, 0.12, 0.12]),
            mesh("Root2", "capsule", "bark_dark", pos=[0.34, 0.06, -0.15], rot=[0, 0, -70], scale=[0.12, 0.12, 0.12]),
            mesh("Bramble1", "cylinder", "moss_dark", pos=[0, 0.2, 0], rot=[0, 0, 8], scale=[0.74, 0.03, 0.74],
                 shadows=False),
            mesh("Bramble2", "cylinder", "moss_dark", pos=[0, 0.5, 0], rot=[0, 0, -8], scale=[0.74, 0.03, 0.74],
                 shadows=False)]
    # Thorns: (angle round the stump seen from above, height, tilt up from horizontal).
    thorns = [(-150, 0.2, 10), (-110, 0.5, 15), (-70, 0.2, 5), (-30, 0.5, 10), (10, 0.2, 10), (170, 0.5, 10),
              (-90, 0.72, 60), (-20, 0.72, 55), (-160, 0.72, 55), (100, 0.72, 60), (30, 0.36, 0)]
    for i, (a, y, tilt) in enumerate(thorns):
        r = math.radians(a)
        x, z = 0.36 * math.cos(r), 0.36 * math.sin(r)
        # The cone points up its own y; lay it over by (90 - tilt) towards the outside.
        kids.append(obj("Thorn%d" % (i + 1), pos=[x, y, z], rot=[0, -a, 0], children=[
            obj("Tilt", rot=[0, 0, -(90 - tilt)], children=[
                mesh("Mesh", "cone", "parchment", pos=[0, 0.1, 0], scale=[0.09, 0.22, 0.09], shadows=False),
                mesh("Tip", "cone", "berry", pos=[0, 0.19, 0], scale=[0.035, 0.06, 0.035], shadows=False)])]))
    return kids


def bog_model(width):
    """Poison bog: sickly green ooze in a black mud rim, bubbles, scum and a sunken bone."""
    kids = [mesh("Slime", "box", "#3d6512", pos=[0, 0.0, 0], scale=[width, 0.1, 2.6], shadows=False),
            mesh("Rim", "box", "#2c2a12", pos=[0, -0.01, 0], scale=[width + 0.3, 0.1, 2.8], shadows=False)]
    n = max(4, int(width * 4))
    for i in range(n):
        x = -width / 2 + (i + 0.5) * width / n
        z = -1.05 + (i * 0.53) % 1.8
        s = 0.12 + (i % 3) * 0.07
        kids.append(mesh("Bubble%d" % (i + 1), "sphere", "#c6ef4e", pos=[x, 0.06, z], scale=[s, s * 0.75, s],
                         shadows=False))
        if i % 2 == 0:
            kids.append(mesh("Gleam%d" % (i + 1), "sphere", "white", pos=[x - s * 0.18, 0.06 + s * 0.26,
                                                                             z - s * 0.3],
                             scale=[s * 0.25, s * 0.2, s * 0.2], shadows=False))
    for i in range(max(2, int(width))):
        x = -width / 2 + (i + 0.5) * width / max(2, int(width))
        z = 0.6 - (i * 0.71) % 1.5
        kids.append(mesh("Scum%d" % (i + 1), "cylinder", "#8cbf2a", pos=[x, 0.05, z],
                         scale=[0.5 + (i % 2) * 0.3, 0.01, 0.32], shadows=False))
    # Fumes drifting up off the ooze, on the camera side so the heroine's path stays clear to see.
    for i in range(max(2, int(width * 1.5))):
        x = -width / 2 + (i + 0.7) * width / max(2, int(width * 1.5))
        y = 0.35 + (i % 3) * 0.22
        s = 0.1 - (i % 3) * 0.025
        kids.append(mesh("Fume%d" % (i + 1), "sphere", "#b5e05a", pos=[x, y, -0.9 + (i % 2) * 0.25],
                         scale=[s, s, s], shadows=False))
    # A bone half sunk near the middle says "do not step here" better than any colour.
    kids += [obj("Bone", pos=[width * 0.12, 0.06, -0.3], rot=[0, 20, 0], children=[
        mesh("Shaft", "cylinder", "cream", rot=[0, 0, 90], scale=[0.08, 0.22, 0.08], shadows=False),
        mesh("KnobA", "sphere", "cream", pos=[-0.24, 0.0, 0.05], scale=[0.11, 0.11, 0.11], shadows=False),
        mesh("KnobB", "sphere", "cream", pos=[-0.24, 0.0, -0.05], scale=[0.11, 0.11, 0.11], shadows=False),
        mesh("KnobC", "sphere", "cream", pos=[0.24, 0.0, 0.05], scale=[0.11, 0.11, 0.11], shadows=False),
        mesh("KnobD", "sphere", "cream", pos=[0.24, 0.0, -0.05], scale=[0.11, 0.11, 0.11], shadows=False)])]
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
