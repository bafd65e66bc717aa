"""Landscapes: the title-screen picture, the five blocks' parallax backdrops, and the cottage and
heroine that the menu picture and the story videos share.

Backdrops must wrap: every ridge is a sum of sines with whole periods across the width, and every
tree, cloud or crystal near an edge is painted a second time one width over.
"""

import math
import random

import numpy as np
from PIL import Image, ImageChops

from palette import c, mix
from paint import Painter, bezier, darken, ellipse_points, leaf_points, lighten, star_points

BW, BH = 2048, 1024


# --- shared bits -------------------------------------------------------------------------------

def ridge(p, base, waves, seed, colour, top_colour=None, width=None, n=256):
    """Fill below a periodic ridge line; waves = [(amplitude, whole periods), ...]."""
    width = width or p.w
    rng = random.Random(seed)
    phases = [rng.uniform(0, 2 * math.pi) for _ in waves]
    pts = []
    for i in range(n + 1):
        x = width * i / n
        y = base + sum(a * math.sin(2 * math.pi * k * x / width + ph) for (a, k), ph in zip(waves, phases))
        pts.append((x, y))
    m = p.poly(pts + [(width, p.h + 2), (0, p.h + 2)])
    if top_colour:
        top = min(y for _, y in pts)
        p.fill(m, p.linear(0, top, 0, p.h, top_colour, colour))
    else:
        p.fill(m, colour)
    return pts


def ridge_y(pts, x):
    """Height of a ridge polyline at x."""
    w = pts[-1][0]
    x = x % w
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / max(x1 - x0, 1e-6)
    return pts[-1][1]


def wrap_positions(p, x, reach):
    xs = [x]
    if x - reach < 0:
        xs.append(x + p.w)
    if x + reach > p.w:
        xs.append(x - p.w)
    return xs


def wrapped(p, x, reach, draw):
    """Draw at x, and once more a width over where the shape would cross an edge."""
    draw(x)
    if x - reach < 0:
        draw(x + p.w)
    if x + reach > p.w:
        draw(x - p.w)


def sky(p, stops):
    xx, yy = p.grid()
    p.fill(p.rect(0, 0, p.w, p.h), p.multi_gradient(yy / p.h, stops))


def round_tree(p, x, ground, h, colour, rim=None):
    """A leafy tree; x may be a list of positions (one tree repeated across a wrap edge),
    so the rim light is worked out on all copies at once."""
    xs = x if isinstance(x, (list, tuple)) else [x]
    trunk_w = h * 0.09
    crowns = []
    for x in xs:
        p.fill(p.poly([(x - trunk_w * 0.5, ground - h * 0.5), (x + trunk_w * 0.5, ground - h * 0.5),
                       (x + trunk_w * 0.8, ground + 4), (x - trunk_w * 0.8, ground + 4)]), darken(colour, 0.2))
        crowns += [p.ellipse(x + dx * h, ground - h * (0.5 + dy), r * h) for dx, dy, r in
                   [(0, 0.22, 0.3), (-0.24, 0.08, 0.22), (0.24, 0.1, 0.22), (-0.1, 0.34, 0.2), (0.12, 0.32, 0.2)]]
    crown = p.union(*crowns)
    p.fill(crown, colour)
    if rim:
        lit = p.subtract(crown, shift(p, crown, h * 0.015, h * 0.02))
        p.fill(lit, rim, 0.55)


def pine(p, x, ground, h, colour, rim=None):
    xs = x if isinstance(x, (list, tuple)) else [x]
    w = h * 0.32
    tiers = []
    for x in xs:
        p.fill(p.rect(x - h * 0.03, ground - h * 0.2, x + h * 0.03, ground + 4), darken(colour, 0.2))
        for k in range(4):
            top = ground - h * (1.0 - k * 0.2)
            bot = ground - h * (0.55 - k * 0.17)
            ww = w * (0.55 + k * 0.22)
            tiers.append(p.poly([(x, top), (x + ww, bot), (x - ww, bot)]))
    m = p.union(*tiers)
    p.fill(m, colour)
    if rim:
        p.fill(p.subtract(m, shift(p, m, h * 0.03, h * 0.02)), rim, 0.5)


def shift(p, mask, dx, dy):
    """The mask moved by (dx, dy), wrapping sideways: a shape drawn on both sides of the wrap edge
    then lights exactly as one whole shape would."""
    out = Image.new("L", mask.size, 0)
    out.paste(ImageChops.offset(mask, int(dx * p.ss), 0), (0, int(dy * p.ss)))
    return out


def cloud(p, x, y, s, colour, alpha=0.85):
    m = p.union(*[p.ellipse(x + dx * s, y + dy * s, r * s, r * s * 0.8) for dx, dy, r in
                  [(0, 0, 1.0), (-1.1, 0.3, 0.7), (1.1, 0.25, 0.75), (0.5, -0.4, 0.7), (-0.5, -0.3, 0.6)]])
    m = p.subtract(m, p.rect(x - 4 * s, y + 0.55 * s, x + 4 * s, y + 4 * s))
    p.fill(m, colour, alpha)


def giant_mushroom(p, x, ground, h, colour, spot, tilt=0.0):
    stem = p.poly(bezier((x - h * 0.07, ground + 4), (x - h * 0.06, ground - h * 0.4), (x - h * 0.03 + tilt, ground - h * 0.7),
                         (x - h * 0.04 + tilt, ground - h * 0.8), 12) +
                  bezier((x + h * 0.04 + tilt, ground - h * 0.8), (x + h * 0.03 + tilt, ground - h * 0.7),
                         (x + h * 0.06, ground - h * 0.4), (x + h * 0.07, ground + 4), 12))
    p.fill(stem, darken(colour, 0.15))
    cx, cy = x + tilt, ground - h * 0.78
    cap = p.poly(ellipse_points(cx, cy, h * 0.36, h * 0.26, start=180, end=360, n=48) +
                 ellipse_points(cx, cy, h * 0.36, h * 0.06, start=0, end=180, n=24))
    p.fill(cap, colour)
    rng = random.Random(int(x * 7))
    for _ in range(5):
        a = rng.uniform(math.pi * 1.1, math.pi * 1.9)
        r = rng.uniform(0.3, 0.8)
        p.fill(p.intersect(cap, p.ellipse(cx + math.cos(a) * h * 0.3 * r, cy + math.sin(a) * h * 0.22 * r,
                                          h * 0.035)), spot, 0.9)


def crystal_spire(p, x, ground, h, w, colour, glow=None, lean=0.0):
    pts = [(x - w, ground + 4), (x - w * 0.8 + lean * 0.8, ground - h * 0.8), (x + lean, ground - h),
           (x + w * 0.8 + lean * 0.8, ground - h * 0.8), (x + w, ground + 4)]
    m = p.poly(pts)
    if glow:
        p.glow(x + lean * 0.5, ground - h * 0.5, h * 0.9, glow, 0.35)
    p.fill(m, colour)
    p.fill(p.intersect(m, p.poly([(x - w, ground + 4), (x - w * 0.8 + lean * 0.8, ground - h * 0.8), (x + lean, ground - h),
                                  (x + lean * 0.3, ground + 4)])), lighten(colour, 0.25), 0.8)


def reeds(p, x, ground, h, colour, rng):
    for k in range(5):
        dx = rng.uniform(-h * 0.2, h * 0.2)
        hh = h * rng.uniform(0.6, 1.0)
        bend = rng.uniform(-h * 0.15, h * 0.15)
        pts = bezier((x + dx, ground + 4), (x + dx, ground - hh * 0.5), (x + dx + bend * 0.5, ground - hh * 0.8),
                     (x + dx + bend, ground - hh), 10)
        p.fill(p.stroke(pts, max(2, h * 0.025)), colour)
        if k % 2 == 0:
            tx, ty = pts[-2]
            p.fill(p.ellipse(tx, ty, h * 0.03, h * 0.09), darken(colour, 0.3))


def grass_band(p, ground, colour, seed, height=40, density=0.4):
    rng = random.Random(seed)
    x = 0.0
    blades = []
    while x < p.w:
        hh = height * rng.uniform(0.5, 1.0)
        lean = rng.uniform(-8, 8)
        blades.append((x, hh, lean))
        x += rng.uniform(3, 9) / density
    m = p.rect(0, ground, p.w, p.h)
    for bx, hh, lean in blades:
        for xx in (bx, bx - p.w, bx + p.w):
            if -20 < xx < p.w + 20:
                p.poly([(xx - 5, ground + 2), (xx + lean, ground - hh), (xx + 5, ground + 2)], mask=m)
    p.fill(m, colour)


# --- the cottage and the heroine -----------------------------------------------------------------

def cottage(p, x, ground, s, glow=True, smoke=True):
    """The heroine's workshop: round walls, a mossy roof, a glowing round window."""
    wall = p.rrect(x - 120 * s, ground - 150 * s, x + 120 * s, ground, 26 * s)
    p.shaded(wall, "wood_light", light=0.15, dark=0.45, hx=0.3, hy=0.3)
    for k in range(6):
        yy = ground - 20 * s - k * 24 * s
        p.fill(p.intersect(wall, p.stroke([(x - 120 * s, yy), (x + 120 * s, yy + 3 * s)], 3 * s)), "wood", 0.6)
    chimney = p.rect(x + 56 * s, ground - 270 * s, x + 90 * s, ground - 170 * s)
    p.shaded(chimney, "parchment_dark", light=0.1, dark=0.45)
    roof = p.poly(bezier((x - 160 * s, ground - 128 * s), (x - 110 * s, ground - 230 * s), (x - 40 * s, ground - 300 * s),
                         (x + 10 * s, ground - 292 * s), 24) +
                  bezier((x + 10 * s, ground - 292 * s), (x + 80 * s, ground - 240 * s), (x + 140 * s, ground - 190 * s),
                         (x + 166 * s, ground - 122 * s), 24))
    p.shaded(roof, "moss", light=0.3, dark=0.45, hx=0.3, hy=0.2)
    rng = random.Random(17)
    for _ in range(40):
        rx = x + rng.uniform(-140, 140) * s
        ry = ground - rng.uniform(140, 280) * s
        p.fill(p.intersect(roof, p.ellipse(rx, ry, rng.uniform(8, 18) * s)), rng.choice(["moss_light", "moss_dark"]), 0.6)
    p.fill(p.stroke(bezier((x - 160 * s, ground - 128 * s), (x - 40 * s, ground - 118 * s), (x + 60 * s, ground - 116 * s),
                           (x + 166 * s, ground - 122 * s), 20), 12 * s), "moss_dark")
    door = p.union(p.rect(x + 20 * s, ground - 90 * s, x + 80 * s, ground), p.ellipse(x + 50 * s, ground - 90 * s, 30 * s))
    p.shaded(door, "bark", light=0.2, dark=0.35)
    p.fill(p.ellipse(x + 68 * s, ground - 48 * s, 4 * s), "honey_light")
    if glow:
        p.glow(x - 52 * s, ground - 80 * s, 190 * s, "honey_light", 0.7)
    win = p.ellipse(x - 52 * s, ground - 80 * s, 34 * s)
    p.fill(p.ellipse(x - 52 * s, ground - 80 * s, 40 * s), "bark")
    p.fill(win, p.radial(x - 52 * s, ground - 80 * s, 34 * s, "cream", "honey") if glow else c("twilight_dark"))
    p.fill(p.stroke([(x - 52 * s, ground - 114 * s), (x - 52 * s, ground - 46 * s)], 5 * s), "bark")
    p.fill(p.stroke([(x - 86 * s, ground - 80 * s), (x - 18 * s, ground - 80 * s)], 5 * s), "bark")
    if smoke:
        for k in range(5):
            p.fill(p.blur(p.ellipse(x + 74 * s + k * 18 * s, ground - 290 * s - k * 38 * s, (14 + k * 7) * s), 6 * s),
                   "cream", 0.35 - k * 0.05)


def heroine(p, x, ground, s, phase=0.0, pose="run", blink=False):
    """The herbalist witch, facing right: green hooded cloak, auburn hair, a little satchel.

    `phase` (0..1) swings her legs for the run cycle; pose "stand" keeps her still, "stir" raises
    a ladle in front of her.
    """
    def P(dx, dy):
        return (x + dx * s, ground + dy * s)

    swing = math.sin(phase * 2 * math.pi) if pose == "run" else 0.0
    bob = abs(math.sin(phase * 2 * math.pi)) * 4 if pose == "run" else 0.0
    # legs and boots
    for k, sgn in enumerate((-1, 1)):
        hip = P(-4 + sgn * 6, -48 - bob)
        foot = P(-4 + sgn * 6 + sgn * swing * 14, -8 + (max(0, -sgn * swing) * -8))
        p.fill(p.stroke([hip, foot], 10 * s), "bark_dark" if k == 0 else "bark")
        p.fill(p.ellipse(foot[0] + 5 * s, foot[1] + 2 * s, 10 * s, 6 * s), "bark_dark")
    y0 = -bob
    # back of the cloak fluttering
    flutter = 6 * math.sin(phase * 4 * math.pi) if pose == "run" else 0
    back = p.poly([P(-10, -118 + y0), P(-46 - flutter, -52 + y0), P(-38 - flutter, -32 + y0), P(6, -48 + y0)])
    p.fill(back, "moss_dark")
    # cloak body
    cloak = p.poly(bezier(P(-8, -122 + y0), P(-28, -96 + y0), P(-36, -56 + y0), P(-32, -34 + y0), 12) +
                   [P(24, -34 + y0)] + bezier(P(24, -34 + y0), P(26, -70 + y0), P(18, -100 + y0), P(8, -122 + y0), 12))
    p.shaded(cloak, "moss", light=0.3, dark=0.35, hx=0.3, hy=0.2)
    # satchel with its strap
    p.fill(p.stroke([P(10, -112 + y0), P(-20, -66 + y0)], 4 * s), "bark")
    bag = p.rrect(*P(-30, -72 + y0), *P(-6, -50 + y0), 5 * s)
    p.shaded(bag, "wood", light=0.25, dark=0.35)
    p.fill(p.rect(*P(-30, -72 + y0), *P(-6, -64 + y0)), "bark")
    p.fill(p.ellipse(*P(-18, -64 + y0), 2.5 * s), "honey_light")
    # arm
    if pose == "stir":
        hand = P(30, -86 + y0)
        p.fill(p.stroke([P(8, -104 + y0), hand], 9 * s), "moss_dark")
        p.fill(p.stroke([P(32, -110 + y0), P(44, -40 + y0)], 5 * s), "wood_light")
        p.fill(p.ellipse(*hand, 5 * s), "peach")
    else:
        hand = P(10 - swing * 12, -76 + y0)
        p.fill(p.stroke([P(4, -104 + y0), hand], 9 * s), "moss_dark")
        p.fill(p.ellipse(*hand, 5 * s), "peach")
    # head: hood, hair, face
    hx, hy = P(6, -142 + y0)
    hood = p.union(p.ellipse(hx - 2 * s, hy, 30 * s, 29 * s), p.poly([P(-20, -160 + y0), P(-42, -150 + y0), P(-14, -130 + y0)]))
    p.shaded(hood, "moss_dark", light=0.3, dark=0.3)
    hair = p.union(p.ellipse(hx + 2 * s, hy + 1 * s, 22 * s, 23 * s), p.rect(hx - 18 * s, hy, hx - 6 * s, hy + 30 * s))
    p.fill(hair, "auburn")
    face = p.ellipse(hx + 6 * s, hy + 5 * s, 17 * s, 18 * s)
    p.shaded(face, "peach", light=0.25, dark=0.2)
    fringe = p.poly([(hx - 10 * s, hy - 18 * s), (hx + 22 * s, hy - 14 * s), (hx + 20 * s, hy - 4 * s), (hx + 8 * s, hy - 8 * s),
                     (hx, hy - 2 * s), (hx - 8 * s, hy + 4 * s)])
    p.fill(fringe, "auburn")
    if blink:
        p.fill(p.stroke([(hx + 8 * s, hy + 4 * s), (hx + 14 * s, hy + 4 * s)], 2 * s), "ink")
    else:
        p.fill(p.ellipse(hx + 11 * s, hy + 3 * s, 3 * s, 4.2 * s), "ink")
        p.fill(p.ellipse(hx + 12 * s, hy + 1.5 * s, 1.2 * s), "white")
    p.fill(p.ellipse(hx + 15 * s, hy + 11 * s, 4 * s, 2.5 * s), "rose", 0.8)
    p.fill(p.stroke(ellipse_points(hx + 14 * s, hy + 11 * s, 4 * s, 3 * s, start=30, end=150, n=8), 1.6 * s), "berry_dark")


def heroine_sprite(scale=1.0, phase=0.0, pose="run", blink=False, ss=3):
    """The heroine alone on transparent ground, her feet at the bottom centre, with an outline."""
    w, h = int(120 * scale), int(200 * scale)
    p = Painter(w, h, ss=ss)
    heroine(p, w * 0.5, h - 8 * scale, scale, phase, pose, blink)
    p.outlined(2.5 * scale, colour="ink")
    return p.result()


def fireflies(p, rng, n, x0, x1, y0, y1, size=1.0):
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        r = rng.uniform(10, 22) * size
        p.glow(x, y, r, "honey_light", 0.8)
        p.fill(p.ellipse(x, y, 2.4 * size), "cream")


def stars(p, rng, n, y1, size=1.0):
    for _ in range(n):
        x, y = rng.uniform(0, p.w), rng.uniform(0, y1)
        r = rng.uniform(1.0, 2.6) * size
        a = rng.uniform(0.5, 1.0)
        wrapped(p, x, r + 1, lambda xx: p.fill(p.ellipse(xx, y, r), "cream", a))
    for _ in range(n // 12):
        x, y, r = rng.uniform(0, p.w), rng.uniform(0, y1 * 0.7), rng.uniform(6, 12) * size
        wrapped(p, x, r + 1, lambda xx: p.sparkle(xx, y, r, "cream", 0.9))


# --- the title screen --------------------------------------------------------------------------

def menu_background(w=1920, h=1080, ss=2, living=False):
    """The hub at night. With `living` (the menu's own picture) the heroine, the chimney smoke and
    most fireflies are left out: the menu draws them as moving sprites over it (menu_sprites)."""
    p = Painter(w, h, ss=ss)
    rng = random.Random(2024)
    sky(p, [(0.0, c("night")), (0.35, c("twilight")), (0.62, c("dusk_purple")), (0.78, c("rose")), (0.9, c("honey_light"))])
    stars(p, rng, 160, h * 0.45)
    # the moon over the cottage side
    # The menu's own picture is cropped at the top on very wide windows: its moon hangs lower.
    my = 300 if living else 210
    p.glow(1480, my, 260, "cream", 0.35)
    p.fill(p.subtract(p.ellipse(1480, my, 70), p.ellipse(1510, my - 20, 62)), "cream")
    for k in range(4):
        cloud(p, rng.uniform(200, 1800), rng.uniform(300, 520), rng.uniform(40, 70), mix("rose", "lavender", 0.5), 0.35)
    ridge(p, 700, [(40, 2), (25, 5), (10, 11)], 1, mix("dusk_purple", "rose", 0.35), mix("lavender", "rose", 0.4), width=w)
    far = ridge(p, 780, [(50, 1), (30, 3), (12, 9)], 2, mix("twilight", "dusk_purple", 0.4), mix("lavender", "twilight", 0.5), width=w)
    for i in range(60):
        x = i * w / 60 + rng.uniform(-10, 10)
        pine(p, x, ridge_y(far, x) + 20, rng.uniform(70, 120), mix("twilight", "dusk_purple", 0.3))
    mid = ridge(p, 880, [(40, 1), (22, 4), (8, 13)], 3, "moss_deep", mix("moss_dark", "twilight", 0.5), width=w)
    for i in range(30):
        x = rng.uniform(0, w)
        if 300 < x < 1000:
            continue  # keep the button column calm
        round_tree(p, x, ridge_y(mid, x) + 30, rng.uniform(130, 200), mix("moss_deep", "night", 0.35))
    # the cottage on its hill
    hill = p.ellipse(1480, 1160, 560, 300)
    p.fill(hill, p.linear(0, 860, 0, 1080, mix("moss_dark", "twilight", 0.25), "moss_deep"))
    cottage(p, 1480, 880, 1.15, smoke=not living)
    p.fill(p.stroke(bezier((1540, 880), (1560, 960), (1480, 1000), (1500, 1080), 20), 26), mix("parchment_dark", "dusk_purple", 0.35))
    # a lantern by the path
    p.fill(p.stroke([(1250, 900), (1250, 816)], 6), "bark_dark")
    p.fill(p.stroke([(1250, 818), (1270, 818)], 4), "bark_dark")
    p.glow(1270, 838, 90, "honey_light", 0.75)
    p.fill(p.rrect(1260, 824, 1280, 852, 5), "honey_light")
    p.glow(1420, 900, 220, "honey", 0.25)
    # foreground meadow, dark at the bottom so buttons and text stand out
    front = ridge(p, 990, [(26, 1), (14, 3), (6, 7)], 4, "moss_deep", mix("moss_dark", "night", 0.2), width=w)
    grass_band(p, 1010, mix("moss_deep", "night", 0.4), 5, height=50)
    for i in range(10):
        x = rng.uniform(0, w)
        for k in range(3):
            p.fill(p.ellipse(x + k * 14 - 14, ridge_y(front, x) + rng.uniform(10, 30), 5), rng.choice(["cream", "rose", "honey_light"]), 0.8)
    # big dark trees framing the edges
    for x, hh in [(-40, 700), (110, 560), (1880, 640), (1990, 720)]:
        round_tree(p, x, h + 40, hh, mix("moss_deep", "night", 0.6), rim=mix("lavender", "rose", 0.3))
    if living:
        # A few dim ones stay painted far back; the bright ones fly in the menu.
        fireflies(p, rng, 8, 1100, 1900, 600, 1050, size=0.7)
    else:
        fireflies(p, rng, 26, 1100, 1900, 600, 1050)
        fireflies(p, rng, 10, 0, 300, 650, 1050)
        heroine(p, 1320, 948, 1.1, pose="stand")
    return p.result()


def menu_sprites():
    """The menu's moving parts: the heroine standing (eyes open and shut), a firefly and a smoke
    puff. The heroine is drawn at 1.5 times her size in the picture (scale 1.1 there) so she stays
    sharp on large windows; the menu scene stands her on the cottage's hill, above the menu's
    bottom row at every window shape."""
    out = {}
    for name, blink in (("MenuHeroine", False), ("MenuHeroineBlink", True)):
        out[name] = heroine_sprite(1.65, pose="stand", blink=blink)
    p = Painter(64, 64, ss=2)
    p.fill(p.blur(p.ellipse(32, 32, 17), 8), "honey_light", 0.75)
    p.glow(32, 32, 30, "honey_light", 0.9)
    p.fill(p.ellipse(32, 32, 5), "cream")
    out["Firefly"] = p.result()
    p = Painter(128, 128, ss=2)
    p.fill(p.blur(p.ellipse(64, 64, 40), 14), "cream", 0.9)
    out["Smoke"] = p.result()
    return out


# --- block backdrops ----------------------------------------------------------------------------

BIOMES = {
    1: dict(name="forest meadow",
            sky=[(0.0, "sky"), (0.55, "sky_pale"), (0.75, "cream")],
            sun=(1024, 380, "honey_light"),
            hills=[(560, "moss_light", "leaf_bright"), (660, "moss", "moss_light"), (760, "moss_dark", "moss")],
            haze="sky_pale", near="moss_deep", rim="leaf_bright"),
    2: dict(name="mushroom grove",
            sky=[(0.0, "twilight"), (0.45, "dusk_purple"), (0.8, "rose")],
            sun=(1024, 560, "rose"),
            hills=[(560, "lavender", "rose"), (650, "dusk_purple", "lavender"), (760, "teal", "dusk_purple")],
            haze="lavender", near="moss_deep", rim="rose"),
    3: dict(name="stream valley",
            sky=[(0.0, "water"), (0.5, "water_light"), (0.78, "sky_pale")],
            sun=(1024, 300, "cream"),
            hills=[(540, "teal", "water_light"), (640, "moss", "teal"), (760, "moss_dark", "moss_light")],
            haze="water_light", near="moss_deep", rim="water_light"),
    4: dict(name="hill orchard and marsh",
            sky=[(0.0, "honey"), (0.5, "honey_light"), (0.8, "peach")],
            sun=(1024, 520, "cream"),
            hills=[(560, "moss_light", "honey_light"), (660, "moss", "moss_light"), (770, "moss_dark", "teal")],
            haze="peach", near="moss_deep", rim="honey_light"),
    5: dict(name="crystal cave and elf hall",
            sky=[(0.0, "night"), (0.5, "twilight_dark"), (0.85, "dusk_purple")],
            sun=(1024, 560, "lavender"),
            hills=[(540, "twilight", "lavender"), (650, "twilight_dark", "twilight"), (770, "night", "dusk_purple")],
            haze="lavender", near="night", rim="lavender"),
}


def haze_mix(col, haze, t):
    return mix(col, haze, t)


def backdrop_far(block, ss=2):
    b = BIOMES[block]
    p = Painter(BW, BH, ss=ss)
    rng = random.Random(block * 101)
    sky(p, [(pos, c(col)) for pos, col in b["sky"]])
    sx, sy, scol = b["sun"]
    p.glow(sx, sy, 520, scol, 0.55)
    if block in (2, 5):
        stars(p, rng, 90, BH * 0.45)
    if block == 5:
        # the hall's far arches and a band of glowing crystal in the dark
        for i in range(8):
            x = i * BW / 8 + 128
            def arch(xx):
                m = p.subtract(p.rect(xx - 110, 260, xx + 110, BH), p.union(p.ellipse(xx, 420, 80, 110), p.rect(xx - 80, 420, xx + 80, BH)))
                p.fill(m, mix("twilight_dark", "lavender", 0.15))
            wrapped(p, x, 120, arch)
        p.fill(p.rect(0, 200, BW, 262), mix("twilight_dark", "lavender", 0.15))
    else:
        for i in range(6):
            x, y, s = rng.uniform(0, BW), rng.uniform(90, 380), rng.uniform(40, 80)
            wrapped(p, x, 4 * s, lambda xx: cloud(p, xx, y, s, "white" if block != 2 else "rose", 0.8))
    for k, (base, col, top) in enumerate(b["hills"]):
        fade = 0.55 - k * 0.22
        pts = ridge(p, base, [(60 - k * 8, 1), (34, 2 + k), (12, 7 + 2 * k)], block * 10 + k,
                    haze_mix(col, b["haze"], fade), haze_mix(top, b["haze"], fade + 0.1))
        # distant tree lines, spires or crystals along each ridge
        count = 26 + k * 10
        for i in range(count):
            x = (i + rng.uniform(0, 0.8)) * BW / count
            y = ridge_y(pts, x) + 12
            hh = rng.uniform(40, 80) * (1 + k * 0.4)
            tone = haze_mix(darken(col, 0.15), b["haze"], fade)
            if block == 1:
                wrapped(p, x, hh, lambda xx: round_tree(p, xx, y, hh, tone))
            elif block == 2:
                if i % 3 == 0:
                    wrapped(p, x, hh, lambda xx: giant_mushroom(p, xx, y, hh * 1.4, tone, haze_mix("honey_light", b["haze"], fade)))
                else:
                    wrapped(p, x, hh, lambda xx: round_tree(p, xx, y, hh * 0.8, tone))
            elif block == 3:
                wrapped(p, x, hh, lambda xx: pine(p, xx, y, hh * 1.2, tone))
            elif block == 4:
                if k == 2:
                    wrapped(p, x, hh, lambda xx: reeds(p, xx, y, hh * 0.8, tone, random.Random(i)))
                else:
                    wrapped(p, x, hh, lambda xx: round_tree(p, xx, y, hh * 0.75, tone))
            else:
                wrapped(p, x, hh, lambda xx: crystal_spire(p, xx, y, hh * 1.3, hh * 0.2, tone))
        if block == 3 and k == 1:
            # the stream winding through the valley floor
            band = ridge(p, base + 70, [(10, 1), (6, 3)], 77, mix("water", "water_light", 0.5))
            for i in range(40):
                x = rng.uniform(0, BW)
                wrapped(p, x, 30, lambda xx: p.fill(p.stroke([(xx - 24, ridge_y(band, x) + 18 + (i % 5) * 14),
                                                               (xx + 24, ridge_y(band, x) + 18 + (i % 5) * 14)], 3), "white", 0.5))
    if block == 5:
        for i in range(14):
            x = rng.uniform(0, BW)
            wrapped(p, x, 60, lambda xx: p.glow(xx, 700, 60, "water_light", 0.4))
    return p.result()


def backdrop_near(block, ss=2):
    """Nearer silhouettes on transparent sky; dark so the level in front keeps its contrast."""
    b = BIOMES[block]
    p = Painter(BW, BH, ss=ss)
    rng = random.Random(block * 977)
    col = mix(b["near"], b["haze"], 0.12)
    rim = b["rim"]
    ground = ridge(p, 880, [(28, 1), (16, 3), (6, 8)], block * 5, col, mix(col, rim, 0.2))
    count = 8
    for i in range(count):
        x = (i + rng.uniform(0.2, 0.8)) * BW / count
        y = ridge_y(ground, x) + 20
        hh = rng.uniform(240, 420)
        if block == 1:
            round_tree(p, wrap_positions(p, x, hh * 0.6), y, hh, col, rim)
        elif block == 2:
            tilt = rng.uniform(-30, 30)
            if i % 2 == 0:
                wrapped(p, x, hh * 0.4, lambda xx: giant_mushroom(p, xx, y, hh * 1.1, col, "honey_light", tilt=tilt))
            else:
                wrapped(p, x, hh * 0.3, lambda xx: giant_mushroom(p, xx, y, hh * 0.55, mix(col, "berry_dark", 0.4), "cream"))
        elif block == 3:
            if i % 3 == 1:
                round_tree(p, wrap_positions(p, x, hh * 0.6), y, hh * 0.9, col, rim)
            else:
                pine(p, wrap_positions(p, x, hh * 0.4), y, hh * 1.1, col, rim)
            wrapped(p, x + 60, 60, lambda xx: reeds(p, xx, y + 10, 110, col, random.Random(i)))
        elif block == 4:
            def orchard(xs):
                round_tree(p, xs, y, hh * 0.75, col, rim)
                for xx in xs:
                    r2 = random.Random(i * 3)
                    for _ in range(10):
                        fx = xx + r2.uniform(-0.3, 0.3) * hh * 0.75
                        fy = y - hh * 0.75 * r2.uniform(0.5, 0.95)
                        p.fill(p.ellipse(fx, fy, 9), mix("orange", "berry", r2.uniform(0, 1)), 0.85)
            if i % 3 == 2:
                wrapped(p, x, 80, lambda xx: reeds(p, xx, y, 190, col, random.Random(i)))
            else:
                orchard(wrap_positions(p, x, hh * 0.5))
        else:
            lean = rng.uniform(-40, 40)
            wrapped(p, x, 120, lambda xx: crystal_spire(p, xx, y, hh * 0.7, hh * 0.1, mix(col, "twilight", 0.6), glow="lavender",
                                                          lean=lean))
            if i % 2 == 0:
                wrapped(p, x + 80, 60, lambda xx: crystal_spire(p, xx, y, 120, 22, mix(col, "water_light", 0.3), glow="water_light"))
    if block == 5:
        # stalactites hang from the cave roof
        ceiling = p.poly([(x, 40 + 20 * math.sin(2 * math.pi * x / BW * 3)) for x in np.linspace(0, BW, 64)] + [(BW, 0), (0, 0)])
        p.fill(ceiling, col)
        for i in range(22):
            x = (i + rng.uniform(0, 1)) * BW / 22
            ln = rng.uniform(60, 220)
            wrapped(p, x, 40, lambda xx: p.fill(p.poly([(xx - 30, 30), (xx + 30, 30), (xx + 4, 30 + ln), (xx - 2, 30 + ln)]), col))
    grass_band(p, 930, darken(col, 0.1), block, height=36)
    return p.result()


def backdrop(block):
    return backdrop_far(block), backdrop_near(block)
