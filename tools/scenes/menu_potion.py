#!/usr/bin/python3
"""Writes assets/scenes/MenuPotion.json, the potion workshop.

    /usr/bin/python3 tools/scenes/menu_potion.py            # write the scene
    /usr/bin/python3 tools/scenes/menu_potion.py --check    # exit 1 if the committed scene differs

The workshop is laid out on the 1920x1080 reference canvas: the cauldron in the middle with the
result slot floating over its brew, the five ingredient sockets in a row above it (clear of the
advertising banner at the top centre), the brewed potions' bottles on a shelf in the top right
corner (right of the banner), back and start controls in the bottom corners. The popup is a canvas of its own above the
screen, and "Canvas" (fade and white flash) draws over both.
"""

import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "scenes", "MenuPotion.json")
INK = "#2b1b17"
SOCKET_SIZE = 200
SOCKET_XS = [-640, -320, 0, 320, 640]
SOCKET_Y = 250


def rect(**kw):
    r = {"type": "UIRect"}
    r.update(kw)
    return r


def stretch(inset=0):
    return rect(anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[inset, inset])


def image(sprite, **kw):
    i = {"type": "Image", "sprite": sprite}
    i.update(kw)
    return i


def button(call, arg=None):
    b = {"type": "Button", "onClick": {"call": call}}
    if arg is not None:
        b["onClick"]["arg"] = arg
    return b


def obj(name, components, children=None, shown=True):
    o = {"name": name}
    if not shown:
        o["shown"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, size, text=""):
    return obj(name, [stretch(), {"type": "Text", "text": text, "fontSize": size, "color": INK, "bold": True}])


def items():
    names = []
    for block in range(5):
        names += ["Item%02d" % (block * 5 + k + 1) for k in range(5)]
        names.append("SpecialItem%d" % (block + 1))
    names.append("SpecialItem6")
    return names


def ingredient(k):
    # The socket is the control; its highlight and picture stretch with it, so it grows when lit.
    return obj("Ingredient%d" % (k + 1),
               [rect(anchoredPosition=[SOCKET_XS[k], SOCKET_Y], sizeDelta=[SOCKET_SIZE, SOCKET_SIZE]),
                image("Socket", preserveAspect=True), button("MenuPotion.ButtonClick", k)],
               [obj("Glow", [stretch(170), image("Glow", raycastTarget=False)]),
                obj("Picture", [stretch(-56), image("Transparent", raycastTarget=False, preserveAspect=True)])])


def bottle(n):
    x = -420 + (n - 1) * 84
    return obj("Bottle%d" % n,
               [rect(anchorMin=[1, 1], anchorMax=[1, 1], anchoredPosition=[x, -100], sizeDelta=[96, 112]),
                image("SpecialItem%d" % n, preserveAspect=True), button("MenuPotion.ButtonPotions")],
               shown=False)


def scene():
    slots = ["Screen/Ingredients/Ingredient%d/Picture" % (k + 1) for k in range(5)] + ["Screen/Result"]
    highlights = ["Screen/Ingredients/Ingredient%d/Glow" % (k + 1) for k in range(5)]
    workshop = {
        "type": "MenuPotion",
        "images": slots,
        "buttons": highlights,
        "items": items(),
        "nothing": "Transparent",
        "popup": "Popup",
        "popupText": "Popup/Text",
        "continueButton": "Popup/Continue",
        "buttonBack": "Screen/Back",
        "buttonStart": "Screen/Start",
        "startText": "Screen/Start/Text",
        "backText": "Screen/Back/Text",
    }
    for n in range(1, 6):
        workshop["bottle%d" % n] = "Screen/Shelf/Bottle%d" % n
    screen = obj("Screen", [{"type": "Canvas", "sortOrder": 0}], [
        obj("Background", [stretch(), image("MenuBackground", raycastTarget=False)]),
        obj("Shade", [stretch(), image("White", color=[0.12, 0.14, 0.25, 0.35], raycastTarget=False)]),
        obj("Title", [rect(anchorMin=[0, 1], anchorMax=[0, 1], pivot=[0, 1], anchoredPosition=[28, -18],
                           sizeDelta=[440, 110]),
                      image("Title", raycastTarget=False, preserveAspect=True)]),
        obj("Shelf", [stretch()], [
            obj("Plank", [rect(anchorMin=[1, 1], anchorMax=[1, 1], pivot=[1, 1], anchoredPosition=[-30, -140],
                               sizeDelta=[440, 66]),
                          image("Shelf", raycastTarget=False)]),
        ] + [bottle(n) for n in range(1, 6)]),
        obj("Cauldron", [rect(anchoredPosition=[0, -236], sizeDelta=[560, 455]),
                         image("Cauldron", raycastTarget=False, preserveAspect=True)]),
        obj("Ingredients", [stretch()], [ingredient(k) for k in range(5)]),
        obj("Result", [rect(anchoredPosition=[0, 30], sizeDelta=[200, 200]),
                       image("Transparent", preserveAspect=True), button("MenuPotion.IngredienceButton")]),
        obj("Back", [rect(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 0], anchoredPosition=[36, 26],
                          sizeDelta=[260, 96]),
                     image("Button"), button("MenuPotion.ButtonBack")], [label("Text", 42, "Back")]),
        obj("Start", [rect(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0], anchoredPosition=[-36, 26],
                           sizeDelta=[430, 120]),
                      image("Button"), button("MenuPotion.ButtonStart")], [label("Text", 48)]),
    ])
    popup = obj("Popup", [{"type": "Canvas", "sortOrder": 1}], [
        obj("Dim", [stretch(), image("White", color=[0, 0, 0, 0.55])]),
        obj("Panel", [rect(sizeDelta=[1100, 580]), image("Panel")]),
        obj("Text", [rect(anchoredPosition=[0, 80], sizeDelta=[940, 240]),
                     {"type": "Text", "text": "", "fontSize": 50, "color": INK, "bold": True}]),
        obj("Continue", [rect(anchoredPosition=[-230, -160], sizeDelta=[400, 124]), image("Button"),
                         button("MenuPotion.ButtonPopupContinue")], [label("Text", 48)]),
        obj("Back", [rect(anchoredPosition=[230, -160], sizeDelta=[400, 124]), image("Button"),
                     button("MenuPotion.ButtonPopupBack")], [label("BackText", 48)]),
    ], shown=False)
    overlay = obj("Canvas", [{"type": "Canvas", "sortOrder": 10}], [
        obj("White", [stretch(), image("White", raycastTarget=False)]),
        obj("Fade", [stretch(), image("Fade", color="#000000", raycastTarget=False)]),
    ])
    return {
        "comment": "Potion workshop; written by tools/scenes/menu_potion.py, edit that instead.",
        "objects": [obj("MenuPotion", [workshop, {"type": "LoadingSceneScript"}]), screen, popup, overlay],
    }


def main(argv):
    text = json.dumps(scene(), ensure_ascii=False, indent=1) + "\n"
    if "--check" in argv:
        with open(OUT, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("assets/scenes/MenuPotion.json differs from what tools/scenes/menu_potion.py writes;"
                         " edit the generator and run it")
        print("MenuPotion.json matches its generator")
        return
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("wrote", os.path.relpath(OUT, ROOT))


if __name__ == "__main__":
    main(sys.argv[1:])
