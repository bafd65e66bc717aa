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
# frame the front is -x and the side the camera sees is +z. The camera stands ahead of her and to
# the side, so it sees her three-quarters from the front, as the menu's picture shows her: the face
# looks out of the hood's opening at the front, the hood and her red hair wrap round behind it.
# Proportions are the picture's: the hooded head a third of her height, the cloak to the knees,
# boots below; 1.78 units from the soles to the top of the hood, drawn at HEROINE_SCALE (1.66
# units), standing on the capsule's foot: a third of the window's height under the level camera.
HEROINE_SCALE = 0.93

def _leg(name, pivot):
    """A leg whose own origin is the hip: a dark stocking into a brown boot."""
    return obj(name, pos=pivot, children=[
        mesh("Mesh", "capsule", "bark", pos=[0, -0.18, 0], scale=[0.1, 0.16, 0.1]),
        mesh("Boot", "cylinder", "bark_dark", pos=[0, -0.36, 0], scale=[0.15, 0.09, 0.15]),
        mesh("Foot", "sphere", "bark_dark", pos=[-0.06, -0.44, 0], scale=[0.24, 0.11, 0.16]),
    ])


def _arm(name, pivot, length=0.36):
    """An arm whose own origin is the shoulder: the cloak's green sleeve and a small hand."""
    return obj(name, pos=pivot, children=[
        mesh("Mesh", "capsule", "moss", pos=[0, -length / 2, 0], scale=[0.12, length / 2, 0.12]),
        mesh("Cuff", "cylinder", "moss_dark", pos=[0, -length + 0.04, 0], scale=[0.13, 0.025, 0.13], shadows=False),
        mesh("Hand", "sphere", "peach", pos=[0, -length - 0.03, 0], scale=[0.11, 0.11, 0.11]),
    ])


def _eye(name, pos):
    """A dark oval eye with a light fleck; the animator squashes it shut to blink."""
    return obj(name, pos=pos, rot=[0, -40, 0], children=[
        mesh("Iris", "sphere", "ink", scale=[0.045, 0.075, 0.03], shadows=False),
        mesh("Fleck", "sphere", "white", pos=[-0.006, 0.018, 0.012], scale=[0.016, 0.02, 0.012], shadows=False),
    ])


def _head():
    """The head as the menu and the story videos draw her: a round face in the opening of a moss
    green hood whose point falls behind, a full red bob under it, rosy cheeks and a small smile.
    A small warm lamp in front of the face keeps it skin-toned in the dusk and cave worlds, where
    the sun alone leaves it grey."""
    return [
        mesh("Face", "sphere", "peach", pos=[-0.03, 0, 0], scale=[0.44, 0.44, 0.44]),
        mesh("Nose", "sphere", "peach", pos=[-0.245, -0.03, 0.05], scale=[0.05, 0.05, 0.05], shadows=False),
        _eye("EyeNear", [-0.2, 0.02, 0.12]),
        _eye("EyeFar", [-0.24, 0.02, -0.04]),
        mesh("CheekNear", "sphere", "rose", pos=[-0.17, -0.07, 0.15], scale=[0.08, 0.045, 0.04], shadows=False),
        mesh("CheekFar", "sphere", "rose", pos=[-0.235, -0.07, -0.08], scale=[0.06, 0.04, 0.03], shadows=False),
        mesh("Mouth", "box", "berry_dark", pos=[-0.235, -0.1, 0.06], rot=[0, -30, 0], scale=[0.012, 0.016, 0.06],
             shadows=False),
        # Red hair: a full bob behind and round the cheeks, a fringe over the brow.
        obj("HairBack", pos=[0.06, 0.02, 0], children=[
            mesh("Mesh", "sphere", "auburn", pos=[0.02, -0.09, 0], scale=[0.46, 0.48, 0.52]),
            mesh("LockNear", "capsule", "auburn", pos=[-0.08, -0.16, 0.19], rot=[0, 0, -8], scale=[0.1, 0.12, 0.09]),
            mesh("LockFar", "capsule", "auburn", pos=[-0.1, -0.16, -0.19], rot=[0, 0, -8], scale=[0.1, 0.12, 0.09]),
        ]),
        mesh("Fringe", "sphere", "auburn", pos=[-0.1, 0.13, 0.02], rot=[0, 0, 15], scale=[0.3, 0.14, 0.42]),
        # Set back so that the face stands out of its opening.
        mesh("Hood", "sphere", "moss", pos=[0.13, 0.06, 0], scale=[0.58, 0.6, 0.6]),
        mesh("HoodRim", "sphere", "moss_dark", pos=[0.11, 0.05, 0], scale=[0.56, 0.58, 0.61], shadows=False),
        mesh("HoodPoint", "cone", "moss", pos=[0.42, 0.12, 0], rot=[0, 0, -118], scale=[0.22, 0.36, 0.2]),
        obj("FaceLight", pos=[-0.5, 0.05, 0.5], components=[
            {"type": "Light", "lightType": "Point", "color": "#ffe6cc", "intensity": 0.9, "range": 1.2}]),
    ]


def _satchel(pos):
    return [
        mesh("Satchel", "box", "wood", pos=pos, scale=[0.2, 0.16, 0.08]),
        mesh("SatchelFlap", "box", "bark", pos=[pos[0], pos[1] + 0.045, pos[2] + 0.045], scale=[0.205, 0.07, 0.01],
             shadows=False),
        mesh("Clasp", "sphere", "honey_light", pos=[pos[0], pos[1] + 0.02, pos[2] + 0.055], scale=[0.04, 0.04, 0.02],
             shadows=False),
    ]


def heroine_running():
    """The running model: legs, arms, body, head, eyes and hair are the animator's parts."""
    return obj("Character1", pos=[0, -1.0, 0], scale=[HEROINE_SCALE] * 3, children=[
        obj("Body", pos=[0, 0.5, 0], children=[
            # The herbalist's green cloak, wide to the knees, over a darker lining at the hem.
            mesh("Dress", "cone", "moss", pos=[0, 0.36, 0], scale=[0.8, 0.92, 0.62]),
            mesh("Hem", "cylinder", "moss_dark", pos=[0, -0.08, 0], scale=[0.8, 0.03, 0.62], shadows=False),
            mesh("Shoulders", "sphere", "moss", pos=[0, 0.66, 0], scale=[0.38, 0.3, 0.34]),
            mesh("Strap", "box", "bark", pos=[-0.03, 0.46, 0.2], rot=[0, 0, -38], scale=[0.035, 0.52, 0.025],
                 shadows=False),
        ] + _satchel([-0.17, 0.2, 0.24]) + [
            obj("Head", pos=[0, 0.95, 0], children=_head()),
            _arm("ArmL", [0, 0.7, 0.2]),
            _arm("ArmR", [0, 0.7, -0.2]),
        ]),
        _leg("LegL", [0, 0.46, 0.09]),
        _leg("LegR", [0, 0.46, -0.09]),
    ])


def _wing():
    """The pale leaf-wing of the flight picture, three feathers fanned up from her back."""
    feathers = []
    for i, (a, length, col) in enumerate([(-20, 0.72, "white"), (5, 0.62, "cream"), (30, 0.5, "white")]):
        feathers.append(obj("Feather%d" % (i + 1), rot=[0, 0, a], children=[
            mesh("Mesh", "sphere", col, pos=[0, length / 2, 0], scale=[0.24, length, 0.06], shadows=False)]))
    return obj("Wing", pos=[0.18, 0.62, 0.05], rot=[0, 0, -35], children=feathers)


def heroine_flying():
    """The flying model: she sits side-saddle on her broom, the wing spread behind her."""
    return obj("Character2", pos=[0, -0.3, 0], scale=[HEROINE_SCALE] * 3, shown=False, children=[
        mesh("Stick", "cylinder", "wood", pos=[0.1, -0.15, 0], rot=[0, 0, 90], scale=[0.07, 0.8, 0.07]),
        mesh("Bristles", "cone", "honey", pos=[0.95, -0.15, 0], rot=[0, 0, 90], scale=[0.32, 0.4, 0.32]),
        mesh("Binding", "cylinder", "berry", pos=[0.72, -0.15, 0], rot=[0, 0, 90], scale=[0.12, 0.05, 0.12]),
        obj("Body", pos=[0.05, -0.1, 0], children=[
            mesh("Dress", "cone", "moss", pos=[0, 0.3, 0], scale=[0.64, 0.66, 0.56]),
            mesh("Shoulders", "sphere", "moss", pos=[0, 0.56, 0], scale=[0.36, 0.28, 0.32]),
            mesh("Strap", "box", "bark", pos=[-0.03, 0.4, 0.18], rot=[0, 0, -38], scale=[0.035, 0.42, 0.025],
                 shadows=False),
        ] + _satchel([-0.16, 0.16, 0.22]) + [
            obj("Head", pos=[-0.02, 0.85, 0], children=_head()),
            _wing(),
            # Both hands on the stick before her.
            obj("ArmL", pos=[0, 0.6, 0.18], rot=[0, 0, -35], children=_arm("Sleeve", [0, 0, 0])["children"]),
            obj("ArmR", pos=[0, 0.6, -0.18], rot=[0, 0, -45], children=_arm("Sleeve", [0, 0, 0])["children"]),
            # Seated side-saddle: the legs hang over the near side of the stick.
            obj("LegL", pos=[-0.05, 0.02, 0.12], rot=[0, 0, -70], children=_leg("Leg", [0, 0, 0])["children"]),
            obj("LegR", pos=[-0.05, 0.02, -0.02], rot=[0, 0, -60], children=_leg("Leg", [0, 0, 0])["children"]),
        ]),
        mesh("Trail1", "sphere", "lavender", pos=[1.4, -0.1, 0], scale=[0.12, 0.12, 0.12], shadows=False),
        mesh("Trail2", "sphere", "honey_light", pos=[1.7, 0.05, 0.05], scale=[0.08, 0.08, 0.08], shadows=False),
    ])


# ---- ground --------------------------------------------------------------------------------
# The ground's earth hangs this far below its box: the camera's wide view looks under a slab
# only one unit thick, and a gap reads as a drop when its walls go on down out of sight.
EARTH_DEPTH = 3.0
# A gap's far side has its front corner broken away, as far as the camera (ahead of her and to the
# side) would otherwise see that corner in front of a heroine dropping against the wall: she falls
# past the wall in plain view instead of sinking through the face of the next block. The break
# reaches back to just behind her (she runs at depth 0, which is 1 into a piece's own depth).
NOTCH_LENGTH = 1.1
NOTCH_BACK = -0.55


# Where a stretch of ground ends at a gap, a world may mark the drop: a pale rim along the top of
# each end and a dark cut face down its end walls. A gap comes into view at the right edge as a
# sliver of the far side's end wall between two tops; in a dusk world the turf, the earth and the
# sky are all dark and that sliver vanished into the ground round it until she was a second away.
RIM_WIDTH = 0.45
CUT_OUT = 0.03    # the cut face stands just proud of the turf's overhang (0.02), so it never shimmers


def _ends(w, thick, deep, n, rim, cut):
    """The rims and cut faces at both ends of a slab, the left one round the far side's notch."""
    top = thick / 2 + 0.02
    kids = []

    def strip(name, x0, x1, z0, z1):
        kids.append(mesh(name, "box", rim, pos=[(x0 + x1) / 2, top + 0.01, (z0 + z1) / 2],
                         scale=[x1 - x0, 0.02, z1 - z0], shadows=False))

    def face(name, x, z0, z1):
        """An end wall at x, from z0 to z1, from the rim down to the earth's foot."""
        h = deep + 0.02
        kids.append(mesh(name, "box", cut, pos=[x, top - h / 2, (z0 + z1) / 2], scale=[0.02, h, z1 - z0],
                         shadows=False))

    def side(name, z, x0, x1):
        """The notch's side wall at z, facing the camera."""
        h = deep + 0.02
        kids.append(mesh(name, "box", cut, pos=[(x0 + x1) / 2, top - h / 2, z], scale=[x1 - x0, h, 0.02],
                         shadows=False))

    left, notch, edge = -w / 2, -w / 2 + n, NOTCH_BACK - 0.04
    if rim:
        strip("RimRight", w / 2 - RIM_WIDTH, w / 2 + 0.04, -2.04, 2.04)
        strip("RimLeft", left - 0.04, left + RIM_WIDTH, edge, 2.04)
        strip("RimNotchSide", left - 0.04, notch, edge, edge + RIM_WIDTH)
        strip("RimNotch", notch - 0.04, notch + RIM_WIDTH, -2.04, edge)
    if cut:
        face("CutRight", w / 2 + CUT_OUT, -2.02, 2.02)
        face("CutLeft", left - CUT_OUT, NOTCH_BACK, 2.02)
        face("CutNotch", notch - CUT_OUT, -2.02, NOTCH_BACK)
        side("CutNotchSide", NOTCH_BACK - CUT_OUT, left - 0.02, notch)
    return kids


def ground_slab(w, thick, earth, grass, lip, rim=None, cut=None):
    """The meshes of a stretch of ground w long whose box is thick high and 4 deep (centred), with
    a rim of colour `rim` along its ends' top and their walls in colour `cut`, when given."""
    deep = max(thick, EARTH_DEPTH)
    n = min(NOTCH_LENGTH, w / 2)
    back, front = 2.0 - NOTCH_BACK, NOTCH_BACK + 2.0
    y = thick / 2 - deep / 2
    return _ends(w, thick, deep, n, rim, cut) + [
        mesh("Earth", "box", earth, pos=[0, y, NOTCH_BACK + back / 2], scale=[w, deep, back]),
        mesh("EarthFront", "box", earth, pos=[n / 2, y, -2.0 + front / 2], scale=[w - n, deep, front]),
        mesh("Grass", "box", grass, pos=[0, thick / 2 - 0.05, NOTCH_BACK + (back + 0.02) / 2],
             scale=[w + 0.04, 0.14, back + 0.02]),
        mesh("GrassFront", "box", grass, pos=[n / 2, thick / 2 - 0.05, -2.02 + (front + 0.02) / 2],
             scale=[w - n + 0.04, 0.14, front + 0.02]),
        mesh("Lip", "box", lip, pos=[n / 2, thick / 2 - 0.14, -2.0], scale=[w - n + 0.06, 0.12, 0.1], shadows=False),
    ]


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
    """Poison bog: violet-black ooze in a black mud rim, lime bubbles and scum, a sunken bone,
    poison fumes rising in a column and dead reeds at its banks. Green ooze vanished into the
    meadow's grass; the dark ooze and the tall fumes and reeds read at the screen's edge."""
    kids = [mesh("Slime", "box", "#432650", pos=[0, 0.0, 0], scale=[width, 0.1, 2.6], shadows=False),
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
    # A column of fumes over the middle, thinning as it rises, tall enough to see from afar.
    for i in range(5):
        s = 0.3 - i * 0.045
        kids.append(mesh("Plume%d" % (i + 1), "sphere", ("#c6ef4e", "#9b5fe0")[i % 2],
                         pos=[(i % 2 - 0.5) * 0.12, 0.3 + i * 0.26, 0.2], scale=[s, s * 0.9, s], shadows=False))
    # Dead reeds at both banks, dark against any sky.
    for i, x in enumerate((-width / 2 - 0.1, width / 2 + 0.1)):
        kids.append(mesh("Reed%d" % (i + 1), "cylinder", "bark_dark", pos=[x, 0.55, -0.6 + i * 0.3],
                         rot=[0, 0, (i * 2 - 1) * 8], scale=[0.05, 0.55, 0.05], shadows=False))
        kids.append(mesh("Cattail%d" % (i + 1), "capsule", "bark", pos=[x + (i * 2 - 1) * 0.15, 1.05, -0.6 + i * 0.3],
                         rot=[0, 0, (i * 2 - 1) * 8], scale=[0.1, 0.12, 0.1], shadows=False))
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
