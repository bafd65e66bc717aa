"""The potion workshop's own pictures: the cauldron, the ingredient socket, the light of a lit
ingredient, the shelf the brewed bottles stand on, and the status plate with its beads that say
whose turn it is and how far the player has come.

The light has to read from arm's length on a phone while the memory game plays, so `Glow` is a
wide, strong golden halo with sparkles, drawn behind a socket that grows while it is lit.
"""

import math
import random

from paint import Painter, bezier, ellipse_points, lighten, shrink


def cauldron():
    w, h = 640, 520
    p = Painter(w, h, ss=2)
    # the fire under it
    # fire and steam stay behind the pot's outline, so neither gets an ink edge
    def fire_and_steam():
        p.glow(320, 470, 300, "orange", 0.7)
        for x, s in [(215, 0.8), (270, 1.0), (325, 1.2), (380, 0.95), (430, 0.8)]:
            flame = p.poly(bezier((x - 34 * s, 500), (x - 40 * s, 460), (x - 8 * s, 440 - 30 * s), (x, 400 - 40 * s), 16) +
                           bezier((x, 400 - 40 * s), (x + 10 * s, 440 - 30 * s), (x + 42 * s, 460), (x + 34 * s, 500), 16))
            p.fill(flame, p.linear(0, 400 - 40 * s, 0, 500, "lemon", "orange"), 0.95)
        for x, phase in [(240, 0.0), (330, 1.7), (410, 3.1)]:
            pts = [(x + math.sin(phase + t / 14.0) * 16, 116 - t) for t in range(0, 110, 4)]
            p.fill(p.blur(p.stroke(pts, 14), 2), "sky_pale", 0.5)
    p.behind.append(fire_and_steam)
    # logs
    for x0, x1 in [(120, 300), (340, 520)]:
        log = p.rrect(x0, 480, x1, 512, 16)
        p.fill(log, p.linear(0, 470, 0, 506, "wood", "bark_dark"))
    # legs and body
    for x in (190, 450):
        p.fill(p.poly([(x - 22, 380), (x + 22, 380), (x + 12, 470), (x - 12, 470)]), "night")
    body = p.union(p.ellipse(320, 275, 250, 160), p.rrect(96, 130, 544, 200, 30))
    p.shaded(body, "twilight_dark", light=0.35, dark=0.55, hx=0.3, hy=0.25)
    # rim and the brew glowing inside it
    rim = p.ellipse(320, 140, 262, 58)
    p.fill(rim, p.linear(0, 90, 0, 190, "twilight_light", "night"))
    brew = p.ellipse(320, 144, 226, 40)
    p.fill(brew, p.radial(320, 144, 230, lighten("leaf_bright", 0.35), "moss", 1.3))
    rng = random.Random(41)
    for _ in range(14):
        x, y, r = rng.uniform(130, 510), rng.uniform(128, 162), rng.uniform(6, 16)
        bubble = p.ellipse(x, y, r, r * 0.7)
        p.fill(bubble, lighten("leaf_bright", 0.5), 0.85)
        p.fill(p.ellipse(x - r * 0.3, y - r * 0.25, r * 0.3), "white", 0.8)
    # a band of riveted iron, and the shine on the pot
    band = p.subtract(p.ellipse(320, 250, 252, 150), p.ellipse(320, 240, 252, 150))
    p.fill(p.intersect(band, body), "twilight_light", 0.6)
    for i in range(9):
        a = math.radians(200 + i * 17.5)
        p.fill(p.ellipse(320 + math.cos(a) * 250, 250 - math.sin(a) * 150 * -1, 7), "sky_pale", 0.8)
    p.fill(p.stroke(ellipse_points(320, 300, 200, 140, start=200, end=240, n=12), 16), "white", 0.35)
    p.outlined(6, shadow=0.0)
    return p.result()


def socket():
    """The round wooden bowl an ingredient button shows its ingredient on."""
    s = 256
    p = Painter(s, s, ss=3)
    p.fill(p.ellipse(128, 128, 124), "ink")
    p.fill(p.ellipse(128, 128, 118), p.linear(0, 10, 0, 246, "wood_light", "bark"))
    p.fill(p.ellipse(128, 128, 100), "bark_dark")
    inner = p.ellipse(128, 130, 94)
    p.fill(inner, p.radial(110, 100, 130, "parchment", "parchment_dark", 1.2))
    p.fill(p.stroke(ellipse_points(128, 128, 110, 110, start=200, end=250, n=12), 6), "honey_light", 0.5)
    return p.result()


def glow():
    """A lit ingredient's halo: bright gold at the heart, fading to nothing at the edge, with rays."""
    s = 384
    p = Painter(s, s, ss=2)
    cx = cy = s / 2
    for i in range(16):
        a = math.radians(i * 22.5)
        spread = 0.06 if i % 2 else 0.1
        reach = 150 if i % 2 else 172
        ray = p.poly([(cx, cy), (cx + math.cos(a - spread) * reach, cy + math.sin(a - spread) * reach),
                      (cx + math.cos(a + spread) * reach, cy + math.sin(a + spread) * reach)])
        p.fill(p.blur(ray, 4), "honey_light", 0.7)
    p.glow(cx, cy, 190, "honey", 1.0)
    p.glow(cx, cy, 160, "lemon", 1.0)
    p.glow(cx, cy, 120, "white", 0.9)
    ring = p.subtract(p.ellipse(cx, cy, 150), shrink(p, p.ellipse(cx, cy, 150), 10))
    p.fill(p.blur(ring, 3), "white", 0.7)
    rng = random.Random(12)
    for i in range(8):
        a = math.radians(i * 45 + rng.uniform(-10, 10))
        r = rng.uniform(140, 170)
        p.sparkle(cx + math.cos(a) * r, cy + math.sin(a) * r, rng.uniform(12, 20), "white", 0.95)
    return p.result()


def shelf():
    """A plank on two brackets for the bottles of the brewed potions."""
    w, h = 640, 96
    p = Painter(w, h, ss=2)
    for x in (90, w - 90):
        bracket = p.poly([(x - 16, 40), (x + 16, 40), (x + 16, 92), (x - 16, 60)])
        p.fill(bracket, "bark_dark")
    plank = p.rrect(0, 20, w - 1, 52, 8)
    p.fill(plank, "ink")
    p.fill(p.rrect(3, 23, w - 4, 49, 6), p.linear(0, 23, 0, 49, "wood_light", "bark"))
    p.fill(p.rect(6, 26, w - 7, 30), "honey_light", 0.4)
    return p.result()


def status_plate():
    """A dark rounded plate with a honey rim, so cream and gold words read over the pot and sky."""
    w, h = 1024, 192
    p = Painter(w, h, ss=2)
    p.fill(p.rrect(2, 2, w - 3, h - 3, 40), "honey", 0.9)
    p.fill(p.rrect(8, 8, w - 9, h - 9, 34), p.linear(0, 8, 0, h - 9, "twilight_dark", "night"), 0.92)
    return p.result()


def bead(full):
    """One place of the sequence: an empty socket of a bead until a right tap fills it with gold."""
    s = 64
    p = Painter(s, s, ss=4)
    if not full:
        p.fill(p.ellipse(32, 32, 26), "honey_light", 0.85)
        p.fill(p.ellipse(32, 32, 20), "night", 0.9)
        return p.result()
    p.glow(32, 32, 32, "honey", 0.8)
    p.fill(p.ellipse(32, 32, 24), "gold_dark")
    p.fill(p.ellipse(32, 32, 21), p.radial(26, 24, 26, "lemon", "gold", 1.2))
    p.fill(p.ellipse(25, 23, 7, 5), "white", 0.85)
    return p.result()


def render(save):
    save(cauldron(), "Cauldron.png")
    save(socket(), "Socket.png")
    save(glow(), "Glow.png")
    save(shelf(), "Shelf.png")
    save(status_plate(), "StatusPlate.png")
    save(bead(False), "BeadEmpty.png")
    save(bead(True), "BeadFull.png")
