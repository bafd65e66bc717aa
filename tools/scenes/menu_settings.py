#!/usr/bin/python3
"""Writes assets/scenes/MenuSettings.json, the settings screen.

    /usr/bin/python3 tools/scenes/menu_settings.py            # write the scene
    /usr/bin/python3 tools/scenes/menu_settings.py --check    # exit 1 if the committed scene differs

Two pages of rows on a parchment panel: a caption on the left, the value in a dark box and a step
control (the turn mark) beside it, or one wide control for an action. The caption objects sit
directly under "Canvas/Page1" and "Canvas/Page2" with the names MenuSettings looks up; every text
the screen sets from its language file starts empty here.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "scenes", "MenuSettings.json")

INK = "#2b1b17"
CREAM = "#fffaf0"
DANGER_INK = "#7a1f2e"
VALUE_BOX = [0.239, 0.149, 0.098, 0.9]

ROW_Y = [115, -5, -125, -245, -365]
CAPTION_X, VALUE_X, STEP_X, WIDE_X = -285, 185, 455, 255

# (caption object, value-row kind, handler). "step": value box and step control; "wide": one
# control carrying its own label.
PAGE1 = [("Shadows", "step", "ButtonShadows"),
         ("LightIntensity", "step", "ButtonLightIntensity"),
         ("Music", "step", "ButtonMusic"),
         ("Sounds", "step", "ButtonSounds"),
         ("ButtonsSides", "step", "ButtonButtonSides")]
PAGE2 = [("Framerate", "step", "ButtonFramerate"),
         ("ReplayVideo", "wide", "ButtonReplayVideo"),
         ("Language", "step", "ButtonLanguage"),
         ("Restart", "danger", "ButtonRestart"),
         ("Login", "step", "ButtonAutoLogIn")]


def rect(pos=(0, 0), size=(100, 100), anchor=None, pivot=None, stretch=False):
    r = {"type": "UIRect"}
    if stretch:
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
        return r
    if anchor:
        r["anchorMin"] = list(anchor)
        r["anchorMax"] = list(anchor)
    if pivot:
        r["pivot"] = list(pivot)
    r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r


def image(sprite, color=None, raycast=None, aspect=False):
    i = {"type": "Image", "sprite": sprite}
    if color is not None:
        i["color"] = color
    if raycast is not None:
        i["raycastTarget"] = raycast
    if aspect:
        i["preserveAspect"] = True
    return i


def text(size, color=INK, bold=True, align=None, value=""):
    t = {"type": "Text", "text": value, "fontSize": size, "color": color, "bold": bold}
    if align:
        t["alignment"] = align
    return t


def button(handler, arg=None):
    b = {"call": "MenuSettings." + handler}
    if arg is not None:
        b["arg"] = arg
    return {"type": "Button", "onClick": b}


def obj(name, components, children=None, shown=True):
    o = {"name": name}
    if not shown:
        o["shown"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label_child(size, color=INK, value=""):
    return obj("Text", [rect(stretch=True), text(size, color, value=value)])


def row(caption, kind, handler, y):
    caption_color = DANGER_INK if kind == "danger" else INK
    out = [obj(caption, [rect((CAPTION_X, y), (560, 110)), text(42, caption_color, align="MiddleLeft")])]
    if kind == "step":
        out.append(obj(caption + "Value", [rect((VALUE_X, y), (340, 92)), image("White", VALUE_BOX, raycast=False)],
                       [label_child(44, CREAM)]))
        out.append(obj(caption + "Step", [rect((STEP_X, y), (112, 112)), image("StepMark", aspect=True), button(handler)]))
    elif kind == "wide":
        out.append(obj(caption + "Control", [rect((WIDE_X, y), (480, 100)), image("Button"), button(handler)],
                       [label_child(44)]))
    else:
        # Red face, a warning sign and light letters: this one erases the player's progress.
        out.append(obj(caption + "Control", [rect((WIDE_X, y), (480, 100)), image("ButtonDanger"), button(handler)],
                       [obj("Warning", [rect((-190, 0), (70, 70)), image("Warning", raycast=False, aspect=True)]),
                        obj("Text", [rect((30, 0), (380, 100)), text(44, CREAM)])]))
    return out


def page(number, rows, shown):
    children = [obj("Panel", [rect((0, -90), (1320, 820)), image("Panel", raycast=False)]),
                obj("Heading", [rect((0, 235), (1100, 100)), text(66)])]
    for (caption, kind, handler), y in zip(rows, ROW_Y):
        children += row(caption, kind, handler, y)
    return obj("Page%d" % number, [rect(stretch=True)], children, shown=shown)


def scene():
    settings = {"type": "MenuSettings",
                "buttonLeft": "Canvas/ButtonLeft", "buttonRigh": "Canvas/ButtonRight",
                "page1": "Canvas/Page1", "page2": "Canvas/Page2",
                "ShadowsText": "Canvas/Page1/ShadowsValue/Text",
                "LightIntensityText": "Canvas/Page1/LightIntensityValue/Text",
                "MusicText": "Canvas/Page1/MusicValue/Text",
                "SoundsText": "Canvas/Page1/SoundsValue/Text",
                "ButtonSidesText": "Canvas/Page1/ButtonsSidesValue/Text",
                "FramesText": "Canvas/Page2/FramerateValue/Text",
                "ReplyText": "Canvas/Page2/ReplayVideoControl/Text",
                "LanguageText": "Canvas/Page2/LanguageValue/Text",
                "RestartGameText": "Canvas/Page2/RestartControl/Text",
                "LogInText": "Canvas/Page2/LoginValue/Text",
                "popupRestart": "Canvas/RestartPopup"}
    popup = obj("RestartPopup", [rect(stretch=True)], [
        # The dim takes every press, so nothing behind the popup can be touched while it shows.
        obj("Dim", [rect(stretch=True), image("White", [0, 0, 0, 0.55])]),
        obj("Panel", [rect((0, -40), (1100, 600)), image("Panel")], [
            obj("Warning", [rect((0, 185), (130, 130)), image("Warning", raycast=False, aspect=True)]),
            obj("Message", [rect((0, 10), (920, 200)), text(44)]),
            obj("Close", [rect((0, 60), (380, 118), anchor=(0.5, 0), pivot=(0.5, 0)), image("Button"),
                          button("ButtonCloseRestartPopup")], [label_child(46)]),
        ]),
    ], shown=False)
    canvas = obj("Canvas", [{"type": "Canvas"}], [
        obj("Background", [rect(stretch=True), image("MenuBackground", raycast=False)]),
        obj("Shade", [rect(stretch=True), image("White", [0.12, 0.14, 0.25, 0.35], raycast=False)]),
        obj("Title", [rect((28, -18), (440, 110), anchor=(0, 1), pivot=(0, 1)),
                      image("Title", raycast=False, aspect=True)]),
        page(1, PAGE1, True),
        page(2, PAGE2, False),
        obj("ButtonLeft", [rect((50, -20), (190, 190), anchor=(0, 0.5), pivot=(0, 0.5)), image("ArrowLeft"),
                           button("ButtonLeft")]),
        obj("ButtonRight", [rect((-50, -20), (190, 190), anchor=(1, 0.5), pivot=(1, 0.5)), image("ArrowRight"),
                            button("ButtonRight")]),
        obj("Back", [rect((36, 26), (260, 96), anchor=(0, 0), pivot=(0, 0)), image("Button"), button("ButtonBack")],
            [obj("Text", [rect(stretch=True), text(42, value="Menu")])]),
        popup,
        obj("Fade", [rect(stretch=True), image("Fade", "#000000", raycast=False)]),
    ])
    return {"objects": [obj("MenuSettings", [settings, {"type": "LoadingSceneScript"}]), canvas]}


def dump(o, indent):
    """The layout of the other scene files: one line per component, children nested."""
    pad = "  " * indent
    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    s = "{" + json.dumps(head, ensure_ascii=False)[1:-1] + ', "components": [\n'
    s += ",\n".join(pad + "    " + json.dumps(c, ensure_ascii=False) for c in o["components"])
    s += "\n" + pad + "  ]"
    if o.get("children"):
        s += ', "children": [\n'
        s += ",\n".join(pad + "    " + dump(c, indent + 2) for c in o["children"])
        s += "\n" + pad + "  ]"
    return s + "}"


def main(argv):
    doc = scene()
    text = '{"objects": [\n' + ",\n".join("  " + dump(o, 1) for o in doc["objects"]) + "\n]}\n"
    if "--check" in argv:
        with open(OUT, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("assets/scenes/MenuSettings.json differs from what tools/scenes/menu_settings.py writes;"
                         " edit the generator and run it")
        print("MenuSettings.json matches its generator")
        return
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote", os.path.relpath(OUT))


if __name__ == "__main__":
    main(sys.argv[1:])
