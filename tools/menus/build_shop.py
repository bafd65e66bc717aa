#!/usr/bin/python3
"""Writes assets/scenes/MenuShop.json, the shop screen.

    build_shop.py           write the scene
    build_shop.py --check   fail when the stored scene differs from what this script writes

The layout keeps clear of the advertising banner (960x150 across the top centre): the heading sits
in the top left corner, the shelf of counters below the banner, four cards in a row (mana, hearts,
immortality, coins), Back and Continue in the bottom corners and the message strip between them.
The strip does not cover the cards, so every control stays usable while a message shows.
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE = os.path.join(ROOT, "assets", "scenes", "MenuShop.json")

INK = "#2b1b17"
PAPER = "#fffaf0"
GOLD = "#ffd75e"


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None):
    return {"type": "UIRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot or anchor), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def obj(name, components, children=None, shown=True):
    o = {"name": name}
    if not shown:
        o["shown"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def image(sprite, **kw):
    c = {"type": "Image", "sprite": sprite}
    c.update(kw)
    return c


def text(t="", size=40, color=INK, **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "color": color, "bold": True}
    c.update(kw)
    return c


def picture(name, sprite, pos, size):
    return obj(name, [rect(pos, size), image(sprite, raycastTarget=False, preserveAspect=True)])


def control(name, call, pos, size, children, sprite="Button"):
    return obj(name, [rect(pos, size), image(sprite), {"type": "Button", "onClick": {"call": "MenuShop." + call}}],
               children)


def price(amount, icon):
    """The label of a purchase control: what it costs, as a number and the coin it is paid in."""
    return [obj("Text", [rect((-50, 0), (150, 80)), text(str(amount), 52, INK, alignment="MiddleRight")]),
            picture("Icon", icon, (66, 0), (64, 64))]


def gain(amount, icon):
    return obj("Gain", [rect((0, -243), (300, 66))], [
        obj("Text", [rect((-48, 0), (180, 70)), text("+%d" % amount, 54, INK, alignment="MiddleRight")]),
        picture("Icon", icon, (80, 0), (62, 62)),
    ])


CARD_Y = -40
CARD_SIZE = (400, 560)
HEADER_Y = CARD_Y + 218  # the card's heading, near its top rim; the contents hang below it


def card(x, label, picture_sprite, gained, gained_icon, controls):
    """A card: its panel, and the heading label whose children are the card's contents, placed from
    the heading down."""
    panel = obj(label + "Card", [rect((x, CARD_Y), CARD_SIZE), image("Panel", raycastTarget=False)])
    contents = [picture("Picture", picture_sprite, (0, -133), (140, 140)), gain(gained, gained_icon)] + controls
    heading = obj(label, [rect((x, HEADER_Y), (370, 76)), text("", 44, INK)], contents)
    return [panel, heading]


def counter(name, icon, x, extra=None):
    children = [picture("Icon", icon, (-95, 0), (92, 92)),
                obj("Value", [rect((40, 0), (170, 90)), text("0", 60, INK, alignment="MiddleLeft")])]
    if extra:
        children.append(extra)
    return obj(name, [rect((x, 0), (330, 110))], children)


def build():
    page = [
        obj("Heading", [rect((50, -36), (420, 116), anchor=(0, 1)),
                        text("", 84, PAPER, alignment="MiddleLeft", outline=True)]),
        obj("Counter", [rect((0, -160), (1480, 136), anchor=(0.5, 1)), image("ShopCounter", raycastTarget=False)], [
            counter("Coins", "Coin", -540),
            counter("Mana", "Mana", -180),
            counter("Hearts", "Heart", 180),
            counter("SpecialCoins", "StarCoin", 540,
                    obj("Of", [rect((62, -6), (100, 70)), text("/ 5", 40, INK, alignment="MiddleLeft")])),
        ]),
    ]
    page += card(-660, "Mana", "Mana", 5, "Mana", [
        control("Buy", "BuyManaCoins", (0, -383), (320, 104), price(10, "Coin")),
    ])
    page += card(-220, "Hearts", "Heart", 1, "Heart", [
        control("Buy", "BuyHearthsCoins", (0, -328), (320, 84), price(50, "Coin")),
        control("Watch", "BuyHearthsAdd", (0, -418), (320, 80), [
            picture("Icon", "WatchAd", (-114, 0), (58, 58)),
            obj("Text", [rect((32, 0), (230, 76)), text("", 30, INK)]),
        ]),
    ])
    page += card(220, "Immortality", "Immortality", 100, "Heart", [
        control("Buy", "BuyImmortality", (0, -383), (320, 104), price(5, "StarCoin")),
    ])
    page += card(660, "Money", "CoinPile", 20, "Coin", [
        control("Money", "BuyCoinsAdd", (0, -383), (320, 104), [
            picture("Icon", "WatchAd", (-114, 0), (62, 62)),
            obj("Text", [rect((32, 0), (230, 96)), text("", 32, INK)]),
        ]),
    ])
    page += [
        control("Back", "ButtonBack", (40, 36), (300, 112), [obj("Text", [stretch(), text("", 46, INK)])]),
        control("Continue", "ButtonNext", (-40, 36), (380, 120), [obj("Text", [stretch(), text("", 50, INK)])]),
        obj("Popup", [rect((0, 30), (1060, 180), anchor=(0.5, 0)), image("Panel")], [
            obj("Text", [rect((-140, 0), (700, 150)), text("", 36, INK)]),
            control("Back", "ClosePopup", (385, 0), (230, 100), [obj("Text", [stretch(), text("", 40, INK)])]),
        ], shown=False),
    ]
    # Back and Continue sit in the corners.
    for o in page:
        if o["name"] == "Back":
            o["components"][0].update(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 0])
        if o["name"] == "Continue":
            o["components"][0].update(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0])

    canvas = obj("Canvas", [{"type": "Canvas"}], [
        obj("Background", [stretch(), image("MenuBackground", raycastTarget=False)]),
        obj("Shade", [stretch(), image("White", color=[0.12, 0.14, 0.25, 0.35], raycastTarget=False)]),
        # Page arrows of the house layout; the shop has one page, so they stay hidden.
        obj("ButtonLeft", [rect((50, -20), (190, 190), anchor=(0, 0.5)), image("ArrowLeft", raycastTarget=False)]),
        obj("ButtonRight", [rect((-50, -20), (190, 190), anchor=(1, 0.5)), image("ArrowRight", raycastTarget=False)]),
        obj("Page1", [stretch()], page),
        obj("Fade", [stretch(), image("Fade", color="#000000", raycastTarget=False)]),
    ])
    shop = obj("MenuShop", [
        {"type": "MenuShop", "buttonLeft": "Canvas/ButtonLeft", "buttonRight": "Canvas/ButtonRight",
         "money": "Canvas/Page1/Counter/Coins/Value", "mana": "Canvas/Page1/Counter/Mana/Value",
         "hearth": "Canvas/Page1/Counter/Hearts/Value", "extraCoins": "Canvas/Page1/Counter/SpecialCoins/Value",
         "Popup": "Canvas/Page1/Popup", "PopupText": "Canvas/Page1/Popup/Text"},
        {"type": "LoadingSceneScript"},
    ])
    return {"objects": [shop, canvas]}


def dump(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def main(argv):
    out = dump(build())
    if argv == ["--check"]:
        try:
            with open(SCENE, encoding="utf-8") as f:
                stored = f.read()
        except OSError as e:
            sys.exit("cannot read %s: %s" % (SCENE, e.strerror))
        if stored != out:
            sys.exit("assets/scenes/MenuShop.json differs from tools/menus/build_shop.py; rerun the script")
        print("MenuShop.json matches its source")
        return
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(out)
    print("wrote", os.path.relpath(SCENE, ROOT))


if __name__ == "__main__":
    main(sys.argv[1:])
