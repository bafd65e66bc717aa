"""The badges of the achievements screen: one round medal for each of the twenty achievements, in
colour for an unlocked one and in faded grey for a locked one (`Badge_LEAF`, `Badge_LEAF_Locked`),
and the list's page arrows `ScrollUp` and `ScrollDown`.

A badge is a honey-rimmed disc in the colour of its part of the story with a motif on it. Where the
game already has the picture (the leaf, a potion, the star coin, the jump boot) the motif is that
picture, so a badge looks like the thing it is earned with; the others are drawn here.
"""

import math

from PIL import Image, ImageEnhance, ImageOps

import icons
import shop
import ui
from paint import Painter, bezier, heart_points, lighten, darken, star_points

SIZE = 128
WORK = 256


def medal(colour):
    p = Painter(WORK, WORK, ss=2)
    p.fill(p.ellipse(128, 128, 126), "ink")
    p.fill(p.ellipse(128, 128, 121), p.linear(0, 8, 0, 248, "honey_light", "gold_dark"))
    p.fill(p.ellipse(128, 128, 106), "ink", 0.6)
    p.fill(p.ellipse(128, 128, 103), p.radial(104, 92, 150, lighten(colour, 0.3), darken(colour, 0.35)))
    p.fill(p.subtract(p.ellipse(128, 128, 103), p.ellipse(128, 136, 100)), "white", 0.25)
    return p.result()


def sticker(draw):
    p = icons.new()
    draw(p)
    return icons.finish(p, outline=5, shadow=0.2)


def thorny_stump(p):
    stump = p.poly([(70, 210), (84, 120), (172, 120), (186, 210)])
    p.shaded(stump, "bark", light=0.3, dark=0.4)
    p.fill(p.ellipse(128, 120, 44, 14), "wood_light")
    p.fill(p.ellipse(128, 120, 30, 8), "wood")
    for x, y, a in [(78, 150, 200), (76, 186, 190), (180, 146, -20), (182, 184, -10), (110, 104, 250),
                    (150, 104, 290), (128, 98, 270)]:
        r = math.radians(a)
        tip = (x + math.cos(r) * 34, y + math.sin(r) * 34)
        side = (math.cos(r + math.pi / 2) * 9, math.sin(r + math.pi / 2) * 9)
        p.fill(p.poly([(x + side[0], y + side[1]), tip, (x - side[0], y - side[1])]), "cream")


def cracked_heart(p):
    m = p.poly(heart_points(128, 136, 190))
    p.shaded(m, "berry_light", light=0.3, dark=0.45, hx=0.3, hy=0.2)
    crack = [(128, 70), (112, 110), (138, 136), (116, 168), (130, 206)]
    p.fill(p.stroke(crack, 10), "ink")
    p.highlight(92, 96, 18, 10, 0.7, angle=-35)


def five_coins(p):
    for x, y in [(76, 156), (180, 156), (102, 92), (154, 92), (128, 170)]:
        p.fill(p.ellipse(x, y, 42), "ink")
        p.shaded(p.ellipse(x, y, 38), "gold", light=0.45, dark=0.4)
        p.fill(p.ellipse(x, y, 29), p.radial(x - 8, y - 8, 40, "lavender", "dusk_purple"))
        p.fill(p.poly(star_points(x, y + 2, 22, 10)), "honey_light")


def open_book(p):
    for side in (-1, 1):
        page = p.poly([(128, 92), (128 + side * 96, 72), (128 + side * 100, 186), (128, 204)])
        p.shaded(page, "cream", light=0.2, dark=0.3)
        for k in range(4):
            y = 104 + k * 22
            p.fill(p.stroke([(128 + side * 20, y + 2), (128 + side * 80, y - 10)], 5), "parchment_dark", 0.9)
    p.fill(p.stroke([(128, 92), (128, 204)], 6), "bark")
    p.sparkle(196, 56, 22, "honey_light")
    p.sparkle(60, 60, 14, "white")


def globe(p):
    ball = p.ellipse(128, 128, 92)
    p.shaded(ball, "water", light=0.4, dark=0.4)
    for land in ([(92, 70), (140, 64), (150, 104), (112, 130), (84, 112)],
                 [(150, 140), (196, 128), (190, 182), (150, 196)]):
        p.fill(p.intersect(p.poly(land), ball), "moss_light")
    for ry in (92, 46):
        p.fill(p.intersect(p.subtract(p.ellipse(128, 128, ry, 92), p.ellipse(128, 128, ry - 5, 87)), ball), "white", 0.5)
    p.fill(p.intersect(p.stroke([(36, 128), (220, 128)], 5), ball), "white", 0.5)
    p.highlight(92, 86, 22, 12, 0.6, angle=-35)


def sixty(p):
    for k, y in enumerate((96, 128, 160)):
        p.fill(p.stroke([(28 + k * 8, y), (70 + k * 4, y)], 8), "cream", 0.8)
    digits = p.text_mask(150, 128, "60", "DejaVuSans-Bold.ttf", 118)
    p.shaded(digits, "honey_light", light=0.3, dark=0.35)


def fizzled(p):
    # a tipped bottle and the grey puff of a spoilt brew
    bottle = p.poly(bezier((70, 210), (40, 190), (60, 150), (100, 150), 12) + [(150, 112), (166, 128), (124, 176)] +
                    bezier((124, 176), (124, 210), (100, 226), (70, 210), 12))
    p.shaded(bottle, "moss_light", light=0.3, dark=0.4)
    for x, y, r in [(150, 96, 34), (186, 78, 30), (176, 112, 28), (206, 108, 22), (126, 70, 24)]:
        p.shaded(p.ellipse(x, y, r), "sky_pale", light=0.2, dark=0.35)
    p.fill(p.stroke([(168, 60), (200, 96)], 9), "berry")
    p.fill(p.stroke([(200, 60), (168, 96)], 9), "berry")


def closed_book(p):
    cover = p.rrect(66, 58, 196, 206, 12)
    p.shaded(cover, "berry", light=0.3, dark=0.4)
    p.fill(p.rect(66, 58, 84, 206), "berry_dark")
    p.fill(p.rrect(188, 66, 200, 200, 4), "cream")
    p.fill(p.poly(heart_points(138, 128, 74)), "honey_light")
    p.fill(p.poly([(150, 206), (150, 236), (162, 224), (174, 236), (174, 206)]), "honey")


def picture(img):
    return lambda: img


# key (without ACH_) -> (medal colour, motif maker)
BADGES = {
    "LEAF": ("moss", lambda: icons.render_ingredient(0)),
    "FLY": ("twilight", ui.fly_sprite),
    "OBSTACLE_HIT": ("moss_dark", lambda: sticker(thorny_stump)),
    "ENEMY_HIT": ("dusk_purple", lambda: icons.render_ingredient(5)),
    "FIRST_DEATH": ("night", lambda: sticker(cracked_heart)),
    "JUMPS": ("moss", ui.jump_sprite),
    "SHOOT_20": ("dusk_purple", ui.shoot_sprite),
    "SPECIAL_COIN_MARKED": ("twilight", lambda: ui.coin(special=True)),
    "SPECIAL_COINS_5": ("twilight_dark", lambda: sticker(five_coins)),
    "BUY_MANA": ("teal", ui.mana),
    "IMMORTALITY": ("gold_dark", shop.immortality),
    "INTRO_VIDEO": ("bark", lambda: sticker(open_book)),
    "OPEN_WEB": ("water", lambda: sticker(globe)),
    "FRAMERATE_60": ("twilight", lambda: sticker(sixty)),
    "COMBINATION_FAIL": ("twilight_dark", lambda: sticker(fizzled)),
    "POTION_SPECIAL_3": ("water", lambda: icons.render_potion(2)),
    "POTION_SPECIAL_4": ("orange", lambda: icons.render_potion(3)),
    "POTION_SPECIAL_5": ("dusk_purple", lambda: icons.render_potion(4)),
    "POTION_SPECIAL_6": ("gold_dark", lambda: icons.render_potion(5)),
    "END_VIDEO": ("berry_dark", lambda: sticker(closed_book)),
}


def badge(key):
    colour, motif = BADGES[key]
    img = medal(colour)
    art = motif().convert("RGBA").resize((168, 168), Image.LANCZOS)
    img.alpha_composite(art, (44, 44))
    return img.resize((SIZE, SIZE), Image.LANCZOS)


def locked(img):
    """The same medal faded to a dim grey: plainly the same badge, plainly not yet earned."""
    alpha = img.getchannel("A")
    grey = ImageOps.grayscale(img.convert("RGB"))
    grey = ImageEnhance.Contrast(grey).enhance(0.55)
    grey = ImageEnhance.Brightness(grey).enhance(0.8)
    out = Image.merge("RGBA", (grey, grey, grey, alpha))
    return out


def render(save):
    # the list's page arrows: the level selection's arrow turned to point up and down
    save(ui.arrow("left").rotate(-90), "ScrollUp.png")
    save(ui.arrow("left").rotate(90), "ScrollDown.png")
    for key in BADGES:
        img = badge(key)
        save(img, "Badge_%s.png" % key)
        save(locked(img), "Badge_%s_Locked.png" % key)
