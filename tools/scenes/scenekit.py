"""Pieces the menu scene generators build their screens from, and the write / --check entry point
they share.

Every builder writes the keys of a component in one fixed order and leaves out what it is not
given, so a generator's output stays the same byte for byte as long as its calls do.
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")

INK = "#2b1b17"
SHADE = [0.12, 0.14, 0.25, 0.35]  # the dusk laid over the menu picture behind every screen


def rect(pos=None, size=None, anchor=None, pivot=None):
    """A UIRect: anchored at `anchor` (both corners at one point) and turning about `pivot`, where
    given; otherwise the parent's centre, as the loader defaults them."""
    r = {"type": "UIRect"}
    if anchor is not None:
        r["anchorMin"] = list(anchor)
        r["anchorMax"] = list(anchor)
    if pivot is not None:
        r["pivot"] = list(pivot)
    if pos is not None:
        r["anchoredPosition"] = list(pos)
    if size is not None:
        r["sizeDelta"] = list(size)
    return r


def stretch(inset=0):
    """A UIRect filling its parent; a positive inset grows it past the parent's edges."""
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [inset, inset]}


def obj(name, components, children=None, shown=True):
    o = {"name": name}
    if not shown:
        o["shown"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def image(sprite, **fields):
    i = {"type": "Image", "sprite": sprite}
    i.update(fields)
    return i


def text(size, value="", color=INK, **fields):
    """Bold text; most labels start empty and get their words from the screen's language file."""
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "bold": True}
    t.update(fields)
    return t


def inset(x, y=0):
    """A UIRect filling its parent but `x` units short of each side edge and `y` of the top and
    bottom: the room a label leaves between its words and its control's rim."""
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-2 * x, -2 * y]}


def margin_for(height):
    """The label margin of a control `height` units high: a quarter of it, 16 to 28 units."""
    return max(16, min(28, height // 4))


def label(size, value="", color=INK, name="Text", margin=None):
    """A control's label, filling the control, or with a `margin` (x or (x, y)) kept clear of its
    rim so long words shrink inside the face instead of touching its edge."""
    if margin is None:
        return obj(name, [stretch(), text(size, value, color)])
    x, y = margin if isinstance(margin, tuple) else (margin, 0)
    return obj(name, [inset(x, y), text(size, value, color)])


def button(call, arg=None):
    on_click = {"call": call}
    if arg is not None:
        on_click["arg"] = arg
    return {"type": "Button", "onClick": on_click}


def backdrop():
    """The menu picture under its shade, behind the whole screen; neither takes presses."""
    return [obj("Background", [stretch(), image("MenuBackground", raycastTarget=False)]),
            obj("Shade", [stretch(), image("White", color=SHADE, raycastTarget=False)])]


def title():
    """The game's title in the top left corner, small enough to stay left of the banner on 4:3."""
    return obj("Title", [rect((24, -22), (300, 76), anchor=(0, 1), pivot=(0, 1)),
                         image("Title", raycastTarget=False, preserveAspect=True)])


def back_control(call, caption, margin=None):
    """The way out, in the bottom left corner."""
    return obj("Back", [rect((36, 26), (260, 96), anchor=(0, 0), pivot=(0, 0)), image("Button"), button(call)],
               [label(42, caption, margin=margin)])


def fade():
    """The black the screen fades in from and out to, over everything else on its canvas."""
    return obj("Fade", [stretch(), image("Fade", color="#000000", raycastTarget=False)])


def dump(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def main(argv, scene_file, generator, render):
    """Writes assets/scenes/`scene_file` as `render` gives it, or with --check only compares the
    committed file with it and exits 1 when they differ."""
    path = os.path.join(SCENES, scene_file)
    out = render()
    if "--check" in argv:
        try:
            with open(path, encoding="utf-8") as f:
                stored = f.read()
        except OSError as e:
            sys.exit("cannot read %s: %s" % (path, e.strerror))
        if stored != out:
            sys.exit("assets/scenes/%s differs from what tools/scenes/%s writes; edit the generator and run it"
                     % (scene_file, generator))
        print(scene_file, "matches its generator")
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(out)
    print("wrote", os.path.relpath(path, ROOT))
