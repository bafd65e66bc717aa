"""The five worlds of the game, one for each block of five levels.

A world is the look a level is built in: the ground and ledges she runs on, the props standing
behind the track, the light and the sky colour (which also tints the renderer's ambient light),
the backdrop pictures and the music. Hazards, coins and the finish look the same everywhere, so
that what hurts and what pays is recognised in every world.

Red caps with pale spots belong to the grumpy toadstool and round gold to coins, so no prop, ledge
or tuft of any world wears them: a player must never take scenery for a danger or a prize.

World 1 (the forest meadow of the first block) keeps the shapes build_levels.py has always made;
worlds 2 to 5 are drawn here:

    2  the toadstool grove at dusk     levels 6-10
    3  the stream valley               levels 11-15
    4  the orchard by the marsh        levels 16-20
    5  the crystal cave and elf hall   levels 21-25

Where the ground ends at a gap, "rim" and "cut" colour the top of its ends and their walls (see
models.ground_slab): the grove's and the cave's dark turf needs a pale rim over a dark cut, the
orchard's light wood earth a dark cut under its bright grass, or a gap entering at the window's
right edge shows only as a sliver the colour of the ground round it.
"""
from models import ground_slab, mesh, obj

GROUND_TOP = 0.95
BAND_MARGIN = 30.0

WORLDS = {
    1: {"name": "meadow", "music": "LevelMusic", "clear": "sky", "sun": "#fff4dc", "sun_rot": [50, 35, 0]},
    2: {"name": "grove", "music": "LevelMusic2", "clear": "#6a4c86", "sun": "#ffc8b4", "sun_rot": [28, 40, 0],
        "earth": "bark_dark", "grass": "#5a4a7a", "lip": "dusk_purple", "tufts": ("lavender", "rose"),
        "rim": "rose", "cut": "bark_dark",
        "ledge": "bark", "ledge_top": "lavender", "ledge_lip": "cream"},
    3: {"name": "valley", "music": "LevelMusic3", "clear": "#9fd0e8", "sun": "#f2fbff", "sun_rot": [58, 28, 0],
        "earth": "#7a6a58", "grass": "moss_light", "lip": "moss", "tufts": ("leaf_bright", "water_light"),
        "ledge": "#8d8a7a", "ledge_top": "moss_light", "ledge_lip": "moss"},
    4: {"name": "orchard", "music": "LevelMusic4", "clear": "#e9b25a", "sun": "#ffd58c", "sun_rot": [32, 45, 0],
        "earth": "wood", "grass": "#a9b848", "lip": "moss", "tufts": ("honey_light", "leaf_bright"),
        "cut": "bark_dark",
        "ledge": "wood_light", "ledge_top": "honey", "ledge_lip": "gold_dark"},
    5: {"name": "cave", "music": "LevelMusic5", "clear": "night", "sun": "#e2e2ff", "sun_rot": [46, 24, 0],
        "earth": "twilight_dark", "grass": "#6a6ea6", "lip": "lavender", "tufts": ("lavender", "water_light"),
        "rim": "water_light", "cut": "night",
        "ledge": "twilight", "ledge_top": "lavender", "ledge_lip": "water_light"},
}


def world(n):
    if n not in WORLDS:
        raise KeyError("there is no world %s (1 to %d)" % (n, len(WORLDS)))
    return WORLDS[n]


def ground_piece(n, name, x0, x1, top, thick, ledge=False):
    """A stretch of ground or a ledge in world n (2-5), with the collider every world shares."""
    w_ = world(n)
    w = x1 - x0
    if ledge:
        kids = [mesh("Earth", "box", w_["ledge"], scale=[w, thick, 4]),
                mesh("Top", "box", w_["ledge_top"], pos=[0, thick / 2 - 0.05, 0], scale=[w + 0.04, 0.14, 4.04]),
                mesh("Lip", "box", w_["ledge_lip"], pos=[0, thick / 2 - 0.14, -2.0], scale=[w + 0.06, 0.12, 0.1],
                     shadows=False)]
    else:
        kids = ground_slab(w, thick, w_["earth"], w_["grass"], w_["lip"], w_.get("rim"), w_.get("cut"))
        a, b = w_["tufts"]
        for i in range(int(w // 3)):
            x = -w / 2 + 1.5 + i * 3 + (i % 2) * 0.4
            z = 1.4 + (i % 3) * 0.5
            if n == 5:
                # Little crystal shards grow out of the cave floor instead of grass.
                kids.append(mesh("Shard%d" % (i + 1), "cone", a if i % 2 else b, pos=[x, thick / 2 + 0.14, z],
                                 rot=[0, 0, (i % 3 - 1) * 12], scale=[0.12, 0.3, 0.12], shadows=False))
            elif n == 2:
                # Little puffball mushrooms: a cone here would read as a thorn at her feet.
                kids.append(mesh("Puff%d" % (i + 1), "sphere", a if i % 2 else b, pos=[x, thick / 2 + 0.06, z],
                                 scale=[0.2, 0.14, 0.2], shadows=False))
            elif n == 3 and i % 3 == 0:
                kids.append(mesh("Pebble%d" % (i + 1), "sphere", "#a7a392", pos=[x, thick / 2 + 0.04, z],
                                 scale=[0.26, 0.12, 0.2], shadows=False))
            else:
                kids.append(mesh("Tuft%d" % (i + 1), "cone", a if i % 2 else b, pos=[x, thick / 2 + 0.1, z],
                                 scale=[0.18, 0.22, 0.18], shadows=False))
    return obj(name, pos=[(x0 + x1) / 2, top - thick / 2, 1.0],
               components=[{"type": "BoxCollider", "size": [round(w, 4), thick, 4], "layer": "Ground"}],
               children=kids)


# ---- props: one kind of scenery per world, varied by its number along the run ---------------

def _grove_prop(i):
    """A giant toadstool, the grove's tree: cream stem, violet or teal cap, spots glowing ice blue
    (a red cap is the grumpy toadstool's, and gold spots at coin height looked like coins)."""
    tall = (1.0, 1.35, 0.8)[i % 3]
    cap = ("#7a5a9c", "dusk_purple", "teal")[i % 3]
    kids = [mesh("Stem", "cylinder", "cream", pos=[0, 1.4 * tall, 0], scale=[0.5, 1.4 * tall, 0.5]),
            mesh("Cap", "sphere", cap, pos=[0, 2.9 * tall, 0], scale=[3.0 * tall, 1.5 * tall, 2.6 * tall]),
            mesh("Gills", "cylinder", "rose", pos=[0, 2.55 * tall, 0], scale=[2.5 * tall, 0.04, 2.2 * tall],
                 shadows=False)]
    for k, (dx, dy) in enumerate([(-0.7, 0.3), (0.5, 0.45), (0.0, 0.62), (0.9, 0.1)]):
        kids.append(mesh("Spot%d" % (k + 1), "sphere", "water_light",
                         pos=[dx * tall, 2.9 * tall + dy * tall, -1.05 * tall],
                         scale=[0.36 * tall, 0.26 * tall, 0.2 * tall], shadows=False))
    if i % 2:
        kids.append(mesh("Sprout", "sphere", "lavender", pos=[0.8, 0.25, -0.5], scale=[0.55, 0.35, 0.5]))
    return kids


def _valley_prop(i):
    """A pine on the bank, and every third a grey boulder with a cushion of moss."""
    if i % 3 == 2:
        return [mesh("Boulder", "sphere", "#8d8a7a", pos=[0, 0.45, 0], scale=[2.2, 1.1, 1.6]),
                mesh("Moss", "sphere", "moss_light", pos=[-0.2, 0.9, 0], scale=[1.3, 0.35, 1.0], shadows=False),
                mesh("Reed1", "cylinder", "moss", pos=[1.3, 0.6, -0.4], scale=[0.06, 0.6, 0.06]),
                mesh("Reed2", "cylinder", "moss", pos=[1.5, 0.5, -0.2], scale=[0.06, 0.5, 0.06]),
                mesh("Cattail", "capsule", "bark", pos=[1.3, 1.25, -0.4], scale=[0.12, 0.16, 0.12])]
    tall = (1.0, 1.25)[i % 2]
    return [mesh("Trunk", "cylinder", "bark", pos=[0, 0.8 * tall, 0], scale=[0.35, 0.8 * tall, 0.35]),
            mesh("Low", "cone", "moss_deep", pos=[0, 2.1 * tall, 0], scale=[2.6 * tall, 2.0 * tall, 2.6 * tall]),
            mesh("Mid", "cone", "moss_dark", pos=[0, 3.2 * tall, 0], scale=[2.0 * tall, 1.7 * tall, 2.0 * tall]),
            mesh("Top", "cone", "moss", pos=[0, 4.2 * tall, 0], scale=[1.3 * tall, 1.4 * tall, 1.3 * tall])]


def _orchard_prop(i):
    """An apple tree heavy with fruit, and between them marsh cattails."""
    if i % 4 == 3:
        kids = []
        for k in range(5):
            x, h = -0.8 + k * 0.4, 0.7 + (k % 3) * 0.25
            kids.append(mesh("Stalk%d" % (k + 1), "cylinder", "moss", pos=[x, h, (k % 2) * 0.3],
                             scale=[0.06, h, 0.06]))
            kids.append(mesh("Head%d" % (k + 1), "capsule", "bark", pos=[x, 2 * h + 0.15, (k % 2) * 0.3],
                             scale=[0.14, 0.2, 0.14]))
        return kids
    kids = [mesh("Trunk", "cylinder", "bark", pos=[0, 1.1, 0], scale=[0.4, 1.1, 0.4]),
            mesh("Crown", "sphere", "moss", pos=[0, 2.8, 0], scale=[2.8, 2.1, 2.4]),
            mesh("Crown2", "sphere", "moss_light", pos=[0.6, 3.3, -0.3], scale=[1.6, 1.2, 1.4])]
    for k, (dx, dy) in enumerate([(-0.8, 2.5), (0.4, 2.2), (0.9, 3.0), (-0.2, 3.4), (-1.1, 3.1)]):
        kids.append(mesh("Apple%d" % (k + 1), "sphere", "berry_light" if k % 2 else "berry",
                         pos=[dx, dy, -1.05], scale=[0.3, 0.3, 0.3], shadows=False))
    return kids


def _cave_prop(i):
    """Crystal clusters glowing violet and ice blue, and every third a pillar of the elf hall."""
    if i % 3 == 1:
        return [mesh("Plinth", "box", "twilight_dark", pos=[0, 0.25, 0], scale=[1.4, 0.5, 1.4]),
                mesh("Pillar", "cylinder", "twilight", pos=[0, 3.0, 0], scale=[0.9, 2.5, 0.9]),
                mesh("Capital", "box", "twilight_light", pos=[0, 5.6, 0], scale=[1.5, 0.4, 1.5]),
                # An ice-blue crystal lamp: a round gold one at coin height passed for a coin.
                mesh("Lamp", "sphere", "water_light", pos=[0, 2.2, -0.5], scale=[0.34, 0.42, 0.34], shadows=False),
                mesh("LampCap", "cone", "twilight_light", pos=[0, 2.55, -0.5], scale=[0.4, 0.22, 0.4],
                     shadows=False)]
    kids = []
    for k, (dx, h, tilt, col) in enumerate([(0, 2.4, 0, "lavender"), (-0.5, 1.5, 18, "water_light"),
                                            (0.55, 1.7, -16, "#c7b3ff"), (0.2, 0.9, -30, "white")]):
        kids.append(mesh("Crystal%d" % (k + 1), "cone", col, pos=[dx, h / 2, 0], rot=[0, 0, tilt],
                         scale=[0.5 + h * 0.12, h, 0.5 + h * 0.12]))
    kids.append(mesh("Base", "sphere", "twilight", pos=[0, 0.05, 0], scale=[1.8, 0.4, 1.2]))
    return kids


PROPS = {2: _grove_prop, 3: _valley_prop, 4: _orchard_prop, 5: _cave_prop}


def prop(n, name, x, z, i):
    """Scenery number i of world n standing on the ground at (x, z) behind the track."""
    return obj(name, pos=[x, GROUND_TOP, z], children=PROPS[n](i))


def backdrop_band(n, x0, x1):
    """A long strip behind the track that tells the worlds apart at a glance: the valley's
    stream, the orchard's hedge, the cave's rocky rim; in the grove, the dark of its pits.

    The band lies farther back than the track, where the view is wider: it reaches BAND_MARGIN
    past the first and last ground, or its ends show at the start on a 21:9 window."""
    x0, x1 = x0 - BAND_MARGIN, x1 + BAND_MARGIN
    w = x1 - x0
    mid = (x0 + x1) / 2
    if n == 3:
        return [obj("Stream", pos=[mid, 0.55, 3.6], children=[
            mesh("Water", "box", "water", scale=[w, 0.1, 1.6], shadows=False),
            mesh("Shine", "box", "water_light", pos=[0, 0.06, -0.3], scale=[w, 0.02, 0.25], shadows=False)])]
    if n == 4:
        return [obj("Hedge", pos=[mid, 1.3, 5.2], children=[
            mesh("Leaves", "box", "moss_dark", scale=[w, 1.0, 0.8]),
            mesh("Crest", "box", "moss", pos=[0, 0.5, 0], scale=[w, 0.14, 0.86], shadows=False)])]
    if n == 2:
        # Dark earth behind the track, hidden by the ground but for the gaps: through a gap the
        # grove's dusk sky showed, the colour of its turf, and the pit read as more ground.
        return [obj("Pit", pos=[mid, -2.6, 3.6], children=[
            mesh("Dark", "box", "ink", scale=[w, 6.2, 0.2], shadows=False)])]
    if n == 5:
        return [obj("CaveRim", pos=[mid, 1.1, 6.0], children=[
            mesh("Rock", "box", "twilight_dark", scale=[w, 0.9, 0.8], shadows=False),
            mesh("Vein", "box", "dusk_purple", pos=[0, 0.3, -0.42], scale=[w, 0.08, 0.04], shadows=False)])]
    return []
