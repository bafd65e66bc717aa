#!/usr/bin/python3
"""Writes assets/scenes/MenuSettings.json, the settings screen.

    /usr/bin/python3 tools/scenes/menu_settings.py            # write the scene
    /usr/bin/python3 tools/scenes/menu_settings.py --check    # exit 1 if the committed scene differs

Two pages of rows on a parchment panel: a caption on the left, the value in a dark box and the
turn mark beside it, the whole row one step control, or one wide control for an action. The
caption objects sit directly under "Canvas/Page1" and "Canvas/Page2" with the names MenuSettings
looks up; every text the screen sets from its language file starts empty here.
"""

import json
import sys

import scenekit
from scenekit import INK, back_control, backdrop, fade, image, label, margin_for, obj, rect, stretch, text, title

CREAM = "#fffaf0"
DANGER_INK = "#7a1f2e"
VALUE_BOX = [0.239, 0.149, 0.098, 0.9]

# The panel spans 310 to -460 around the centre, inside the 935 units of a 21:9 canvas and below
# the banner.
ROW_Y = [110, -2, -114, -226, -338]
CAPTION_X, VALUE_X, STEP_X, WIDE_X = -262, 185, 455, 255
# A step row's control reaches from the caption's left end to the turn mark's right one, so a tap
# on the caption or the value box steps the setting as the mark does.
ROW_X, ROW_SIZE = -10, (1044, 104)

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


def button(handler, focus=False):
    """A control calling the settings screen's handler of that name; `focus` makes it where the
    keyboard's focus starts."""
    b = scenekit.button("MenuSettings." + handler)
    if focus:
        b["autoFocus"] = True
    return b


def warning(pos, size):
    return obj("Warning", [rect(pos, size), image("Warning", raycastTarget=False, preserveAspect=True)])


def row(page_path, caption, kind, handler, y, focus):
    caption_color = DANGER_INK if kind == "danger" else INK
    out = [obj(caption, [rect((CAPTION_X, y), (540, 110)), text(40, color=caption_color, alignment="MiddleLeft")])]
    if kind == "step":
        out.append(obj(caption + "Value",
                       [rect((VALUE_X, y), (340, 92)), image("White", color=VALUE_BOX, raycastTarget=False)],
                       [label(44, color=CREAM, margin=margin_for(92))]))
        # Drawn over the caption and the value box; the mark shows the press.
        step = button(handler, focus)
        step["targetGraphic"] = "%s/%sStep/Mark" % (page_path, caption)
        out.append(obj(caption + "Step", [rect((ROW_X, y), ROW_SIZE), step], [
            obj("Mark", [rect((STEP_X - ROW_X, 0), (112, 112)),
                         image("StepMark", preserveAspect=True, raycastTarget=False)])]))
    elif kind == "wide":
        out.append(obj(caption + "Control", [rect((WIDE_X, y), (480, 100)), image("Button"), button(handler, focus)],
                       [label(44, margin=margin_for(100))]))
    else:
        # Red face, a warning sign and light letters: this one erases the player's progress.
        out.append(obj(caption + "Control",
                       [rect((WIDE_X, y), (480, 100)), image("ButtonDanger"), button(handler, focus)],
                       [warning((-190, 0), (70, 70)),
                        obj("Text", [rect((25, 0), (350, 100)), text(44, color=CREAM)])]))
    return out


def page(number, rows, shown):
    # 1220 wide, so the arrows on 4:3 and Back on 16:10 stay off its rim.
    path = "Canvas/Page%d" % number
    children = [obj("Panel", [rect((0, -75), (1220, 770)), image("Panel", raycastTarget=False)]),
                obj("Heading", [rect((0, 225), (1100, 100)), text(66)])]
    # The keyboard starts on each page's first row.
    for i, ((caption, kind, handler), y) in enumerate(zip(rows, ROW_Y)):
        children += row(path, caption, kind, handler, y, i == 0)
    return obj("Page%d" % number, [stretch()], children, shown=shown)


ANSWER_SIZE = (380, 118)


def answer(name, x, sprite, handler, focus, color=INK):
    """A control along the bottom of a restart popup's panel."""
    return obj(name, [rect((x, 60), ANSWER_SIZE, anchor=(0.5, 0), pivot=(0.5, 0)), image(sprite),
                      button(handler, focus)], [label(46, color=color, margin=margin_for(ANSWER_SIZE[1]))])


def restart_popup(name, message_color, answers):
    """A popup of the restart: a warning sign over its message, its answers below."""
    return obj(name, [stretch()], [
        # The dim takes every press, so nothing behind the popup can be touched while it shows.
        obj("Dim", [stretch(), image("White", color=[0, 0, 0, 0.55])]),
        obj("Panel", [rect((0, -40), (1100, 600)), image("Panel")], [
            warning((0, 185), (130, 130)),
            obj("Message", [rect((0, 10), (920, 200)), text(44, color=message_color)]),
        ] + answers),
    ], shown=False)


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
                "popupRestart": "Canvas/RestartPopup",
                "popupRestartQuestion": "Canvas/RestartQuestion"}
    popup = restart_popup("RestartPopup", INK, [
        answer("Close", 0, "Button", "ButtonCloseRestartPopup", True)])
    # Asked before anything is erased; the keyboard starts on the answer that keeps everything.
    question = restart_popup("RestartQuestion", DANGER_INK, [
        answer("Yes", -220, "ButtonDanger", "ButtonRestartYes", False, CREAM),
        answer("No", 220, "Button", "ButtonRestartNo", True)])
    canvas = obj("Canvas", [{"type": "Canvas"}], [
        *backdrop(),
        title(),
        page(1, PAGE1, True),
        page(2, PAGE2, False),
        obj("ButtonLeft", [rect((20, -20), (190, 190), anchor=(0, 0.5), pivot=(0, 0.5)), image("ArrowLeft"),
                           button("ButtonLeft")]),
        obj("ButtonRight", [rect((-20, -20), (190, 190), anchor=(1, 0.5), pivot=(1, 0.5)), image("ArrowRight"),
                            button("ButtonRight")]),
        back_control("MenuSettings.ButtonBack", "Menu", margin=margin_for(96)),
        question,
        popup,
        fade(),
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


def render():
    return '{"objects": [\n' + ",\n".join("  " + dump(o, 1) for o in scene()["objects"]) + "\n]}\n"


if __name__ == "__main__":
    scenekit.main(sys.argv[1:], "MenuSettings.json", "menu_settings.py", render)
