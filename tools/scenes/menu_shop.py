#!/usr/bin/python3
"""Writes assets/scenes/MenuShop.json, the shop screen.

    /usr/bin/python3 tools/scenes/menu_shop.py            # write the scene
    /usr/bin/python3 tools/scenes/menu_shop.py --check    # exit 1 if the committed scene differs

The layout keeps clear of the advertising banner (960x150 across the top centre): the heading sits
in the top left corner, the shelf of counters below the banner, four cards in a row (mana, hearts,
immortality, coins), Back and Continue in the bottom corners and the message strip between them.
The strip does not cover the cards, so every control stays usable while a message shows.
Everything fits the smallest canvas the game meets, 1663 units wide on 4:3 and 935 high on 21:9:
the heading in the 350 units left of the banner on 4:3, the cards between the shelf and the bottom
row on 21:9, the strip between Back and Continue on 4:3.
"""
import json
import os
import sys

import scenekit
from scenekit import backdrop, button, fade, image, label, margin_for, obj, stretch, text

PAPER = "#fffaf0"
# The prices and gains the cards show, from the table the game reads too.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "levels", "shop.json"),
          encoding="utf-8") as _f:
    PRICES = json.load(_f)


def rect(pos, size, anchor=(0.5, 0.5), pivot=None):
    # The shop's rects spell out their anchors and pivot, the centre included.
    return scenekit.rect(pos, size, anchor, pivot or anchor)


def picture(name, sprite, pos, size):
    return obj(name, [rect(pos, size), image(sprite, raycastTarget=False, preserveAspect=True)])


def control(name, call, pos, size, children, sprite="Button"):
    return obj(name, [rect(pos, size), image(sprite), button("MenuShop." + call)], children)


def price(amount, icon):
    """The label of a purchase control: what it costs, as a number and the coin it is paid in."""
    return [obj("Text", [rect((-46, 0), (150, 76)), text(50, str(amount), alignment="MiddleRight")]),
            picture("Icon", icon, (64, 0), (60, 60))]


def gain(amount, icon):
    return obj("Gain", [rect((0, -192), (300, 66))], [
        obj("Text", [rect((-48, 0), (180, 70)), text(50, "+%d" % amount, alignment="MiddleRight")]),
        picture("Icon", icon, (76, 0), (58, 58)),
    ])


CARD_Y = -62
CARD_SIZE = (370, 480)
HEADER_Y = CARD_Y + 184  # the card's heading, near its top rim; the contents hang below it
CARD_X = (-600, -200, 200, 600)
# Below the gain, from the heading: a card's one control, or its two stacked in the same room.
CONTROL = ((0, -306), (300, 96))
UPPER, LOWER = ((0, -272), (300, 78)), ((0, -358), (300, 84))


def watch_face(icon_size, text_size, font):
    """The face of a control that plays an advertisement: the film icon left, its words beside it."""
    return [picture("Icon", "WatchAd", (-108, 0), icon_size),
            obj("Text", [rect((27, 0), text_size), text(font)])]


def card(x, name, picture_sprite, gained, gained_icon, controls):
    """A card: its panel, and the heading label whose children are the card's contents, placed from
    the heading down."""
    panel = obj(name + "Card", [rect((x, CARD_Y), CARD_SIZE), image("Panel", raycastTarget=False)])
    contents = [picture("Picture", picture_sprite, (0, -100), (110, 110)), gain(gained, gained_icon)] + controls
    # Narrower than the card, so a long name ("Nesmrtelnost") shrinks clear of the leaves in
    # its corners.
    heading = obj(name, [rect((x, HEADER_Y), (300, 70)), text(40)], contents)
    return [panel, heading]


def counter(name, icon, x, extra=None):
    children = [picture("Icon", icon, (-95, 0), (92, 92)),
                obj("Value", [rect((40, 0), (170, 90)), text(60, "0", alignment="MiddleLeft")])]
    if extra:
        children.append(extra)
    return obj(name, [rect((x, 0), (330, 110))], children)


def build():
    page = [
        obj("Heading", [rect((36, -28), (310, 110), anchor=(0, 1)),
                        text(64, color=PAPER, alignment="MiddleLeft", outline=True)]),
        obj("Counter", [rect((0, -154), (1480, 124), anchor=(0.5, 1)), image("ShopCounter", raycastTarget=False)], [
            counter("Coins", "Coin", -540),
            counter("Mana", "Mana", -180),
            counter("Hearts", "Heart", 180),
            counter("SpecialCoins", "StarCoin", 540,
                    obj("Of", [rect((62, -6), (100, 70)), text(40, "/ %d" % PRICES["immortalityPrice"], alignment="MiddleLeft")])),
        ]),
    ]
    page += card(CARD_X[0], "Mana", "Mana", PRICES["manaGain"], "Mana", [
        control("Buy", "BuyManaCoins", *CONTROL, price(PRICES["manaPrice"], "Coin")),
    ])
    page += card(CARD_X[1], "Hearts", "Heart", PRICES["heartGain"], "Heart", [
        control("Buy", "BuyHearthsCoins", *UPPER, price(PRICES["heartPrice"], "Coin")),
        # Tall enough for its label's two lines ("Guarda video") with room above and below.
        control("Watch", "BuyHearthsAdd", *LOWER, watch_face((56, 56), (202, 68), 29)),
    ])
    page += card(CARD_X[2], "Immortality", "Immortality", PRICES["immortalityHearts"], "Heart", [
        control("Buy", "BuyImmortality", *CONTROL, price(PRICES["immortalityPrice"], "StarCoin")),
    ])
    page += card(CARD_X[3], "Money", "CoinPile", PRICES["coinsForAd"], "Coin", [
        control("Money", "BuyCoinsAdd", *CONTROL, watch_face((60, 60), (198, 90), 30)),
    ])
    page += [
        control("Back", "ButtonBack", (40, 36), (300, 112), [label(46, margin=margin_for(112))]),
        control("Continue", "ButtonNext", (-40, 36), (380, 120), [label(50, margin=margin_for(120))]),
        obj("Popup", [rect((0, 22), (780, 140), anchor=(0.5, 0)), image("Panel")], [
            obj("Text", [rect((-112, 0), (510, 120)), text(34)]),
            control("Back", "ClosePopup", (268, 0), (200, 88), [label(38, margin=margin_for(88))]),
        ], shown=False),
    ]
    # Back and Continue sit in the corners.
    for o in page:
        if o["name"] == "Back":
            o["components"][0].update(anchorMin=[0, 0], anchorMax=[0, 0], pivot=[0, 0])
        if o["name"] == "Continue":
            o["components"][0].update(anchorMin=[1, 0], anchorMax=[1, 0], pivot=[1, 0])
            # The way on to the next level is where the keyboard starts.
            o["components"][2]["autoFocus"] = True

    canvas = obj("Canvas", [{"type": "Canvas"}], [
        *backdrop(),
        # Page arrows of the house layout; the shop has one page, so they stay hidden.
        obj("ButtonLeft", [rect((50, -20), (190, 190), anchor=(0, 0.5)), image("ArrowLeft", raycastTarget=False)]),
        obj("ButtonRight", [rect((-50, -20), (190, 190), anchor=(1, 0.5)), image("ArrowRight", raycastTarget=False)]),
        obj("Page1", [stretch()], page),
        fade(),
    ])
    shop = obj("MenuShop", [
        {"type": "MenuShop", "buttonLeft": "Canvas/ButtonLeft", "buttonRight": "Canvas/ButtonRight",
         "money": "Canvas/Page1/Counter/Coins/Value", "mana": "Canvas/Page1/Counter/Mana/Value",
         "hearth": "Canvas/Page1/Counter/Hearts/Value", "extraCoins": "Canvas/Page1/Counter/SpecialCoins/Value",
         "Popup": "Canvas/Page1/Popup", "PopupText": "Canvas/Page1/Popup/Text"},
        {"type": "LoadingSceneScript"},
    ])
    return {"objects": [shop, canvas]}


if __name__ == "__main__":
    scenekit.main(sys.argv[1:], "MenuShop.json", "menu_shop.py", lambda: scenekit.dump(build()))
