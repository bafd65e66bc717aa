#!/usr/bin/python3
"""Writes assets/scenes/MenuPotion.json, the potion workshop.

    /usr/bin/python3 tools/scenes/menu_potion.py            # write the scene
    /usr/bin/python3 tools/scenes/menu_potion.py --check    # exit 1 if the committed scene differs

The workshop is laid out on the 1920x1080 reference canvas: the cauldron in the middle with the
result slot floating over its brew, the five ingredient sockets in a row above it (clear of the
advertising banner at the top centre), the brewed potions' bottles on a shelf in the top right
corner (right of the banner, also on 4:3), back and start controls in the bottom corners. The popup is a canvas of its own above the
screen, and "Canvas" (fade and white flash) draws over both.
"""

import sys

import scenekit
from scenekit import back_control, backdrop, button, fade, image, label, obj, rect, stretch, text, title

SOCKET_SIZE = 180
SOCKET_XS = [-640, -320, 0, 320, 640]
SOCKET_Y = 210  # tops at 300 around the centre (316 when lit), below the banner on 21:9 (935 high)
# The status line sits on the pot's dark belly, below the result slot (whose bottom is at -86) and
# above the bottom corners' controls on every window shape; its beads count the sequence's places.
STATUS_Y = -180
BEADS = 10
BEAD_STEP = 58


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
               [rect((SOCKET_XS[k], SOCKET_Y), (SOCKET_SIZE, SOCKET_SIZE)),
                image("Socket", preserveAspect=True), button("MenuPotion.ButtonClick", k)],
               [obj("Glow", [stretch(170), image("Glow", raycastTarget=False)]),
                obj("Picture", [stretch(-56), image("Transparent", raycastTarget=False, preserveAspect=True)])])


def status():
    # The workshop centres the beads of a shorter sequence on the row.
    beads = [obj("Bead%d" % (i + 1), [rect(((i - (BEADS - 1) / 2) * BEAD_STEP, 0), (46, 46)),
                                      image("BeadEmpty", raycastTarget=False, preserveAspect=True)], shown=False)
             for i in range(BEADS)]
    return obj("Status", [rect((0, STATUS_Y), (940, 124)), image("StatusPlate", raycastTarget=False)], [
        obj("Text", [rect((0, 0), (890, 112)), text(48, color="#f5ebd1")]),
        obj("Progress", [rect((0, -104), (940, 60))], beads),
    ], shown=False)


def bottle(n):
    # Five bottles in the 340 units right of the banner on a 4:3 canvas.
    x = -302 + (n - 1) * 64
    return obj("Bottle%d" % n,
               [rect((x, -112), (60, 84), anchor=(1, 1)),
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
        "statusPanel": "Screen/Status",
        "statusText": "Screen/Status/Text",
        "progressDots": ["Screen/Status/Progress/Bead%d" % (i + 1) for i in range(BEADS)],
    }
    for n in range(1, 6):
        workshop["bottle%d" % n] = "Screen/Shelf/Bottle%d" % n
    screen = obj("Screen", [{"type": "Canvas", "sortOrder": 0}], [
        *backdrop(),
        title(),
        obj("Shelf", [stretch()], [
            obj("Plank", [rect((-16, -140), (326, 56), anchor=(1, 1), pivot=(1, 1)),
                          image("Shelf", raycastTarget=False)]),
        ] + [bottle(n) for n in range(1, 6)]),
        obj("Cauldron", [rect((0, -236), (560, 455)),
                         image("Cauldron", raycastTarget=False, preserveAspect=True)]),
        obj("Ingredients", [stretch()], [ingredient(k) for k in range(5)]),
        status(),
        obj("Result", [rect((0, 14), (200, 200)),
                       image("Transparent", preserveAspect=True), button("MenuPotion.IngredienceButton")]),
        back_control("MenuPotion.ButtonBack", "Back"),
        obj("Start", [rect((-36, 26), (430, 120), anchor=(1, 0), pivot=(1, 0)), image("Button"),
                      button("MenuPotion.ButtonStart")], [label(48)]),
    ])
    popup = obj("Popup", [{"type": "Canvas", "sortOrder": 1}], [
        obj("Dim", [stretch(), image("White", color=[0, 0, 0, 0.55])]),
        obj("Panel", [rect(size=(1100, 580)), image("Panel")]),
        obj("Text", [rect((0, 80), (940, 240)), text(50)]),
        obj("Continue", [rect((-230, -160), (400, 124)), image("Button"),
                         button("MenuPotion.ButtonPopupContinue")], [label(48)]),
        obj("Back", [rect((230, -160), (400, 124)), image("Button"),
                     button("MenuPotion.ButtonPopupBack")], [label(48, name="BackText")]),
    ], shown=False)
    overlay = obj("Canvas", [{"type": "Canvas", "sortOrder": 10}], [
        obj("White", [stretch(), image("White", raycastTarget=False)]),
        fade(),
    ])
    return {
        "comment": "Potion workshop; written by tools/scenes/menu_potion.py, edit that instead.",
        "objects": [obj("MenuPotion", [workshop, {"type": "LoadingSceneScript"}]), screen, popup, overlay],
    }


if __name__ == "__main__":
    scenekit.main(sys.argv[1:], "MenuPotion.json", "menu_potion.py", lambda: scenekit.dump(scene()))
