"""The one warm palette that every Mossbrew picture, backdrop and video frame is painted from.

The level art is built from meshes by other tools; they read assets/palette.json (written from
this table) so that a leaf in a level and a leaf on a button are the same green.
"""

import json

COLOURS = {
    # outlines and the darkest shadows: a warm near-black, never pure black
    "ink": "#2b1b17",
    # moss and foliage
    "moss_deep": "#243d2a",
    "moss_dark": "#34552f",
    "moss": "#4f7a3a",
    "moss_light": "#84ad52",
    "leaf_bright": "#b3d46e",
    # wood and earth
    "bark_dark": "#3d2619",
    "bark": "#6b4226",
    "wood": "#9a6a3c",
    "wood_light": "#c99a5e",
    # paper and light
    "cream": "#f6ead0",
    "parchment": "#ebd4a2",
    "parchment_dark": "#c9a46a",
    "white": "#fffaf0",
    "honey": "#e8a93a",
    "honey_light": "#f7d36e",
    "lemon": "#f2d64b",
    "gold": "#d39a1f",
    "gold_dark": "#9a6512",
    # berries and warmth
    "berry_dark": "#7a1f2e",
    "berry": "#b8323f",
    "berry_light": "#e2616a",
    "rose": "#eea3a0",
    "orange": "#e8792e",
    "peach": "#f3c9a4",
    "auburn": "#a8492a",
    # twilight accents
    "night": "#1f2340",
    "twilight_dark": "#2e3763",
    "twilight": "#3f4f86",
    "twilight_light": "#7487c2",
    "dusk_purple": "#5e3f73",
    "lavender": "#a88bcb",
    # water and sky
    "sky": "#a9cfdc",
    "sky_pale": "#dcebe0",
    "water": "#4d94c2",
    "water_light": "#98d2e4",
    "teal": "#3e8c84",
}


def hex_to_rgb(value):
    value = value.lstrip("#")
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


RGB = {name: hex_to_rgb(value) for name, value in COLOURS.items()}


def c(name, alpha=255):
    """A palette colour as an RGBA tuple."""
    r, g, b = RGB[name]
    return (r, g, b, alpha)


def mix(a, b, t):
    """Blend two RGBA (or RGB) tuples, or palette names, t=0 gives a."""
    if isinstance(a, str):
        a = c(a)
    if isinstance(b, str):
        b = c(b)
    if len(a) == 3:
        a = a + (255,)
    if len(b) == 3:
        b = b + (255,)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def write_json(path):
    doc = {
        "name": "Mossbrew",
        "note": "Named sRGB colours shared by textures, level materials and videos.",
        "colours": COLOURS,
    }
    with open(path, "w", encoding="utf-8") as out:
        json.dump(doc, out, indent=2)
        out.write("\n")
