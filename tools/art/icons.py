"""The 25 ingredients and the six potions, 256x256 stickers on transparent ground.

They are shown as small as 96 px on the level-selection slots, so every one has a bold outline,
one dominant colour and a silhouette that reads without its details.
"""

import math
import random

from palette import c, mix
from paint import (Painter, bezier, darken, ellipse_points, grow, heart_points, leaf_points, lighten,
                   rotate_points, shrink, star_points)

SIZE = 256
OUTLINE = 6


def new():
    return Painter(SIZE, SIZE, ss=4)


def finish(p, outline=OUTLINE, shadow=0.28):
    p.outlined(outline, shadow=shadow, shadow_dy=5)
    return p.result()


# --- shared pieces -----------------------------------------------------------------------------

def leaf(p, bx, by, length, width, angle, colour="moss_light", vein=True, bend=0.0):
    m = p.poly(leaf_points(bx, by, length, width, angle, bend=bend))
    p.shaded(m, colour, light=0.3, dark=0.45, hx=0.3, hy=0.25)
    if vein:
        a = math.radians(angle)
        tip = (bx + math.cos(a) * length * 0.88, by + math.sin(a) * length * 0.88)
        p.fill(p.stroke([(bx, by), tip], max(2.0, width * 0.06)), darken(colour, 0.35), 0.8)
        for t in (0.3, 0.5, 0.7):
            sx, sy = bx + math.cos(a) * length * t, by + math.sin(a) * length * t
            for side in (-1, 1):
                va = a + side * math.radians(50)
                ln = width * 0.32 * (1.1 - t * 0.6)
                p.fill(p.stroke([(sx, sy), (sx + math.cos(va) * ln, sy + math.sin(va) * ln)],
                                max(1.5, width * 0.035)), darken(colour, 0.3), 0.6)
    return m


def mushroom(p, cap, spots, stem="cream", skirt=False, round_cap=False, spot_col="cream"):
    # stem first: the cap overlaps its top
    stem_pts = bezier((104, 140), (98, 180), (92, 205), (94, 222), 16) + \
        bezier((162, 222), (164, 205), (158, 180), (152, 140), 16)
    sm = p.poly(stem_pts)
    p.shaded(sm, stem, light=0.25, dark=0.35, hx=0.3, hy=0.4)
    p.fill(p.ellipse(128, 222, 35, 9), darken(stem, 0.25), 0.9)
    if skirt:
        sk = p.poly(bezier((100, 160), (112, 172), (144, 172), (156, 160), 16) +
                    bezier((162, 172), (140, 186), (116, 186), (94, 172), 16))
        p.shaded(sk, stem, light=0.15, dark=0.3, hx=0.5, hy=0.2)
    ry = 92 if round_cap else 78
    top = ellipse_points(128, 140, 106, ry, start=180, end=360, n=80)
    under = ellipse_points(128, 140, 106, 20, start=0, end=180, n=40)
    cm = p.poly(top + under)
    p.fill(p.ellipse(128, 146, 92, 16), darken(stem, 0.45))  # gills in the cap's shade
    p.shaded(cm, cap, light=0.35, dark=0.45, hx=0.32, hy=0.15, reach=1.05)
    for (sx, sy, r) in spots:
        p.fill(p.intersect(p.ellipse(sx, sy, r, r * 0.8), cm), spot_col)
    p.highlight(92, 92, 22, 10, 0.45, angle=-25)
    return cm


def fish(p, body, belly, fin, fancy=False):
    # tail and fins behind the body
    if fancy:
        tail = p.poly(bezier((178, 128), (215, 80), (248, 60), (246, 100), 20) +
                      bezier((246, 100), (226, 120), (226, 136), (246, 156), 12) +
                      bezier((246, 156), (248, 196), (215, 176), (178, 128), 20))
    else:
        tail = p.poly([(176, 128), (236, 76), (222, 128), (236, 180)])
    p.shaded(tail, fin, light=0.25, dark=0.35, hx=0.4, hy=0.3)
    dorsal = p.poly(bezier((86, 92), (110, 44), (150, 48), (170, 100), 20))
    p.shaded(dorsal, fin, light=0.2, dark=0.35)
    ventral = p.poly(bezier((110, 164), (120, 200), (146, 196), (150, 164), 16))
    p.shaded(ventral, fin, light=0.2, dark=0.35)
    bm = p.ellipse(118, 128, 92, 56)
    p.fill(bm, p.linear(0, 84, 0, 190, lighten(body, 0.15), belly))
    p.fill(p.intersect(bm, p.radial(80, 100, 170, (0, 0, 0, 0), c("ink", 110), 1.6).getchannel("A")), c("ink"), 0.6)
    # scales
    for row, y in enumerate((112, 134, 156)):
        for i in range(4):
            x = 104 + i * 22 + (row % 2) * 11
            arc = ellipse_points(x, y, 11, 11, start=-70, end=70, n=12)
            p.fill(p.intersect(p.stroke(arc, 2.2), bm), darken(body, 0.3), 0.55)
    gill = ellipse_points(70, 128, 26, 38, start=-60, end=60, n=20)
    p.fill(p.stroke(gill, 4), darken(body, 0.4), 0.8)
    p.fill(p.ellipse(56, 114, 15), "white")
    p.fill(p.ellipse(52, 115, 8.5), "ink")
    p.fill(p.ellipse(49, 111, 3.2), "white")
    p.fill(p.stroke(bezier((30, 138), (36, 144), (42, 144), (46, 140), 8), 3), darken(body, 0.5))
    p.highlight(110, 92, 30, 8, 0.5, angle=-8)


def glass_vessel(p, glass, liquid_top, liquid_col, tint="sky_pale", bubbles=(), wave=4.0, glass_alpha=0.6):
    """Paint glass and the liquid inside it; `glass` is the vessel's mask."""
    p.fill(glass, c(tint), glass_alpha)
    inner = shrink(p, glass, 9)
    box = inner.getbbox()
    x0 = box[0] / p.ss
    x1 = box[2] / p.ss
    surf = [(x, liquid_top + wave * math.sin((x - x0) / 16.0)) for x in [x0 + (x1 - x0) * i / 30 for i in range(31)]]
    body = p.poly(surf + [(x1, 260), (x0, 260)])
    liq = p.intersect(inner, body)
    p.shaded(liq, liquid_col, light=0.35, dark=0.35, hx=0.3, hy=0.2)
    top = p.intersect(liq, p.stroke(surf, 5))
    p.fill(top, lighten(liquid_col, 0.45), 0.9)
    for (bx, by, br) in bubbles:
        p.fill(p.ellipse(bx, by, br), lighten(liquid_col, 0.6), 0.85)
    return liq


def cork(p, x0, y0, x1, y1):
    m = p.rrect(x0, y0, x1, y1, 5)
    p.shaded(m, "wood_light", light=0.2, dark=0.35, hx=0.3, hy=0.3)
    for i in range(3):
        yy = y0 + (y1 - y0) * (0.3 + 0.2 * i)
        p.fill(p.intersect(p.stroke([(x0 + 4, yy), (x1 - 6, yy + 2)], 1.8), m), "bark", 0.5)


def glass_shine(p, pts, width=7, alpha=0.7):
    p.fill(p.stroke(pts, width), "white", alpha)


# --- the ingredients, in level order -----------------------------------------------------------

def item01_leaf(p):
    p.fill(p.stroke(bezier((40, 228), (48, 220), (58, 208), (70, 194), 10), 10), "moss_dark")
    leaf(p, 66, 196, 196, 118, -48, "moss_light", bend=0.08)


def item02_blue_mushroom(p):
    mushroom(p, mix("water", "twilight", 0.35),
             [(92, 100, 16), (142, 82, 13), (178, 116, 14), (120, 122, 10), (62, 126, 9)])


def item03_bone(p):
    def end(cx, cy, ang):
        pts = []
        for side in (-1, 1):
            a = math.radians(ang + side * 55)
            pts.append((cx + math.cos(a) * 24, cy + math.sin(a) * 24))
        return pts
    cx0, cy0, cx1, cy1 = 70, 186, 186, 70
    shaft = p.poly(rotate_points([(60, 115), (196, 115), (196, 141), (60, 141)], 128, 128, -45))
    knobs = [p.ellipse(x, y, 30) for x, y in
             [(50, 178), (78, 206), (178, 50), (206, 78)]]
    m = p.union(shaft, *knobs)
    p.shaded(m, "cream", light=0.3, dark=0.3, hx=0.3, hy=0.3, reach=1.1)
    p.fill(p.intersect(p.stroke([(80, 184), (184, 80)], 6), m), "parchment_dark", 0.5)
    p.highlight(170, 58, 12, 6, 0.8, angle=-45)
    p.highlight(58, 170, 12, 6, 0.8, angle=-45)
    del cx0, cy0, cx1, cy1, end


def item04_daisy(p):
    p.fill(p.stroke(bezier((128, 150), (122, 190), (136, 214), (124, 244), 20), 9), "moss")
    leaf(p, 127, 214, 62, 26, -150, "moss_light", vein=False)
    cx, cy = 128, 112
    for i in range(14):
        a = i * 360 / 14
        rad = math.radians(a)
        m = p.ellipse(cx + math.cos(rad) * 52, cy + math.sin(rad) * 52, 40, 15, angle=a)
        p.fill(m, p.radial(cx, cy, 92, "cream", "white"))
        p.fill(p.intersect(m, p.ellipse(cx, cy, 46)), "lavender", 0.35)
    disk = p.ellipse(cx, cy, 32)
    p.shaded(disk, "honey", light=0.35, dark=0.35)
    rng = random.Random(4)
    for _ in range(24):
        a, r = rng.uniform(0, 6.28), rng.uniform(0, 25)
        p.fill(p.ellipse(cx + math.cos(a) * r, cy + math.sin(a) * r, 2.6), "gold_dark", 0.6)


def item05_mistletoe(p):
    stems = [((128, 84), (100, 130), (78, 164), (62, 196)),
             ((128, 84), (130, 130), (128, 170), (128, 214)),
             ((128, 84), (158, 130), (180, 162), (194, 194))]
    for s in stems:
        p.fill(p.stroke(bezier(*s, 16), 7), "moss_dark")
    for s, side in zip(stems, (-1, 0, 1)):
        pts = bezier(*s, 10)
        for t in (6, 10):
            x, y = pts[t]
            ang = 90 + side * 28
            leaf(p, x, y, 58, 26, ang - 50, mix("moss_light", "leaf_bright", 0.45), vein=False)
            leaf(p, x, y, 58, 26, ang + 50, mix("moss_light", "leaf_bright", 0.15), vein=False)
    for (bx, by) in [(108, 104), (128, 112), (148, 104), (117, 124), (139, 125), (128, 96)]:
        m = p.ellipse(bx, by, 12)
        p.shaded(m, "white", light=0.2, dark=0.25)
        p.fill(p.ellipse(bx + 3, by + 4, 2), "parchment_dark")
    bow = p.union(p.poly([(128, 74), (88, 50), (90, 94)]), p.poly([(128, 74), (168, 50), (166, 94)]))
    p.shaded(bow, "berry", light=0.3, dark=0.35)
    p.shaded(p.ellipse(128, 74, 12), "berry_light", light=0.2, dark=0.3)


def item06_red_mushroom(p):
    mushroom(p, "berry", [(96, 96, 15), (146, 76, 14), (182, 114, 13), (124, 118, 10), (62, 124, 10), (160, 128, 8)],
             skirt=True, round_cap=True, spot_col="white")


def item07_blue_fish(p):
    fish(p, mix("water", "twilight", 0.2), "water_light", mix("twilight", "water", 0.3))


def item08_apple(p):
    body = p.union(p.ellipse(100, 148, 72, 78), p.ellipse(156, 148, 72, 78), p.ellipse(128, 176, 70, 50))
    p.shaded(body, "berry", light=0.45, dark=0.4, hx=0.3, hy=0.22)
    p.fill(p.ellipse(128, 76, 22, 10), darken("berry", 0.4), 0.8)
    p.fill(p.stroke(bezier((128, 82), (126, 62), (132, 44), (142, 30), 10), 8), "bark")
    leaf(p, 136, 52, 74, 36, -20, "moss_light")
    p.highlight(88, 110, 20, 13, 0.75, angle=-35)


def item09_egg(p):
    # a little straw nest to tell the egg from any oval
    rng = random.Random(9)
    nest = p.ellipse(128, 206, 96, 30)
    p.shaded(nest, "wood", light=0.2, dark=0.4)
    pts = ellipse_points(128, 186, 104, 40, start=0, end=360, n=100)
    egg = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        ry = 92
        rx = 64 * (1 + 0.12 * math.cos(t))
        egg.append((128 + rx * math.sin(t), 130 + ry * math.cos(t) * (1.0 if math.cos(t) > 0 else 1.08)))
    em = p.poly(egg)
    p.shaded(em, "cream", light=0.4, dark=0.3, hx=0.32, hy=0.25)
    for _ in range(18):
        a, r = rng.uniform(0, 6.28), rng.uniform(0, 1)
        x = 128 + math.cos(a) * r * 50
        y = 130 + math.sin(a) * r * 76
        p.fill(p.intersect(p.ellipse(x, y, rng.uniform(2.5, 5)), em), "parchment_dark", 0.7)
    p.highlight(104, 82, 14, 22, 0.75, angle=10)
    rim = p.subtract(p.ellipse(128, 200, 104, 38), p.ellipse(128, 186, 84, 26))
    rim = p.subtract(rim, p.rect(0, 0, 256, 196))
    p.shaded(p.union(rim, p.subtract(p.ellipse(128, 206, 96, 30), p.rect(0, 0, 256, 204))), "wood_light",
             light=0.1, dark=0.4)
    for _ in range(26):
        x = rng.uniform(40, 216)
        y = rng.uniform(198, 226)
        ang = rng.uniform(-25, 25)
        a = math.radians(ang)
        p.fill(p.stroke([(x - 22 * math.cos(a), y - 22 * math.sin(a)), (x + 22 * math.cos(a), y + 22 * math.sin(a))], 3),
               rng.choice(["bark", "honey", "wood_light"]), 0.8)
    del pts


def item10_chestnut(p):
    pts = []
    for i in range(120):
        t = 2 * math.pi * i / 120
        x = math.sin(t)
        y = -math.cos(t)
        # a rounded base and a pointed crown
        w = 88 * (1 - 0.22 * max(0.0, -y) ** 2)
        pts.append((128 + w * x, 150 + 84 * y * (1.15 if y < 0 else 0.78)))
    m = p.poly(pts)
    p.shaded(m, mix("bark", "auburn", 0.4), light=0.35, dark=0.5, hx=0.3, hy=0.25)
    base = p.intersect(m, p.ellipse(128, 248, 110, 64))
    p.fill(base, "parchment_dark")
    p.fill(p.intersect(base, p.stroke(ellipse_points(128, 248, 110, 64, start=200, end=340, n=40), 4)), "bark", 0.7)
    p.fill(p.stroke(bezier((128, 56), (126, 46), (130, 36), (134, 30), 8), 6), "parchment_dark")
    p.highlight(92, 104, 16, 30, 0.7, angle=20)
    p.highlight(150, 86, 8, 5, 0.5)


def item11_water(p):
    body = p.ellipse(128, 162, 74, 74)
    neck = p.rrect(106, 54, 150, 110, 6)
    glass = p.union(body, neck)
    glass_vessel(p, glass, 130, "water", bubbles=[(104, 176, 6), (140, 200, 4), (152, 160, 5), (120, 206, 3)])
    p.fill(p.rrect(100, 58, 156, 70, 5), "sky_pale")
    cork(p, 108, 30, 148, 64)
    glass_shine(p, ellipse_points(128, 162, 60, 60, start=195, end=245, n=12), 8)
    # a drop of the stream on the glass
    drop = p.poly(bezier((206, 70), (220, 96), (226, 106), (206, 112), 12) + bezier((206, 112), (186, 106), (192, 96), (206, 70), 12))
    p.shaded(drop, "water_light", light=0.4, dark=0.3)


def item12_lemon(p):
    body = p.union(p.ellipse(128, 140, 96, 70, angle=-20), p.ellipse(36, 174, 16, 12, angle=-20),
                   p.ellipse(220, 106, 16, 12, angle=-20))
    p.shaded(body, "lemon", light=0.35, dark=0.35, hx=0.3, hy=0.2)
    rng = random.Random(12)
    for _ in range(40):
        a, r = rng.uniform(0, 6.28), rng.uniform(0, 1)
        x, y = 128 + math.cos(a) * r * 80, 140 + math.sin(a) * r * 52
        p.fill(p.intersect(p.ellipse(x, y, 2.2), body), "gold", 0.45)
    leaf(p, 200, 96, 64, 30, -100, "moss_light")
    p.highlight(92, 118, 26, 10, 0.7, angle=-20)


def item13_melon(p):
    cx, cy, r = 128, 40, 196
    slice_ = p.blank()
    from PIL import ImageDraw
    s = p.ss
    ImageDraw.Draw(slice_).pieslice([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], 50, 130, fill=255)
    p.fill(slice_, "moss_dark")
    light_band = p.blank()
    ImageDraw.Draw(light_band).pieslice([(cx - r + 14) * s, (cy - r + 14) * s, (cx + r - 14) * s, (cy + r - 14) * s],
                                       50, 130, fill=255)
    p.fill(light_band, "leaf_bright")
    flesh = p.blank()
    ImageDraw.Draw(flesh).pieslice([(cx - r + 26) * s, (cy - r + 26) * s, (cx + r - 26) * s, (cy + r - 26) * s],
                                  50, 130, fill=255)
    p.shaded(flesh, "berry_light", light=0.25, dark=0.35, hx=0.5, hy=0.1)
    for i, (ang, dist) in enumerate([(70, 110), (90, 120), (110, 110), (80, 148), (100, 148), (90, 80)]):
        a = math.radians(ang)
        x, y = cx + math.cos(a) * dist, cy + math.sin(a) * dist
        p.fill(p.ellipse(x, y, 5, 9, angle=ang - 90), "ink")
        p.fill(p.ellipse(x - 1.5, y - 3, 1.6), "cream")
    stripe = p.intersect(slice_, p.subtract(p.ellipse(cx, cy, r), p.ellipse(cx, cy, r - 8)))
    for ang in range(54, 130, 12):
        a = math.radians(ang)
        p.fill(p.intersect(stripe, p.stroke([(cx + math.cos(a) * (r - 10), cy + math.sin(a) * (r - 10)),
                                             (cx + math.cos(a) * (r + 2), cy + math.sin(a) * (r + 2))], 5)), "moss_deep")


def item14_orange(p):
    body = p.ellipse(128, 142, 90)
    p.shaded(body, "orange", light=0.4, dark=0.4, hx=0.3, hy=0.25)
    rng = random.Random(14)
    for _ in range(70):
        a, r = rng.uniform(0, 6.28), math.sqrt(rng.uniform(0, 1))
        x, y = 128 + math.cos(a) * r * 84, 142 + math.sin(a) * r * 84
        p.fill(p.intersect(p.ellipse(x, y, 2.4), body), darken("orange", 0.25), 0.45)
    p.fill(p.stroke(bezier((128, 58), (128, 50), (130, 42), (132, 36), 8), 7), "bark")
    p.fill(p.ellipse(128, 58, 10, 6), "moss_dark")
    leaf(p, 134, 46, 70, 34, -25, "moss")
    p.highlight(92, 102, 22, 14, 0.7, angle=-35)


def item15_acorn(p):
    p.fill(p.stroke(bezier((128, 70), (128, 50), (136, 34), (148, 26), 10), 9), "bark")
    nut = []
    for i in range(100):
        t = math.pi * i / 99
        nut.append((128 + 64 * math.sin(t + math.pi / 2) * (1.0 - 0.15 * (i / 99)), 110 + 112 * math.sin(t / 2) ** 1.4))
    nm = p.poly([(64, 110)] + [(128 - 66 * math.cos(t), 110 + 118 * math.sin(t / 2 + 0.0) * math.sin(t / 2 + 0.0))
                               for t in [math.pi * i / 60 for i in range(61)]] + [(192, 110)])
    nm = p.union(p.ellipse(128, 150, 64, 72), p.poly(bezier((72, 170), (96, 214), (112, 228), (128, 236), 16) +
                                                    bezier((128, 236), (144, 228), (160, 214), (184, 170), 16)))
    p.shaded(nm, "honey", light=0.35, dark=0.5, hx=0.3, hy=0.35)
    p.fill(p.ellipse(128, 234, 6), "bark_dark")
    p.highlight(96, 156, 12, 26, 0.6, angle=15)
    cap = p.union(p.ellipse(128, 108, 82, 42), p.ellipse(128, 92, 60, 36))
    cap = p.subtract(cap, p.rect(0, 120, 256, 256))
    cap = p.union(cap, p.ellipse(128, 118, 82, 14))
    p.shaded(cap, "wood", light=0.25, dark=0.5, hx=0.35, hy=0.2)
    for i in range(-5, 6):
        x = 128 + i * 16
        p.fill(p.intersect(cap, p.stroke([(x - 40, 60), (x + 40, 140)], 2.5)), "bark", 0.6)
        p.fill(p.intersect(cap, p.stroke([(x + 40, 60), (x - 40, 140)], 2.5)), "bark", 0.6)
    del nut


def vial(p, liquid, label_draw, tilt=0.0, round_bottom=True):
    body = p.rrect(88, 70, 168, 226, 40 if round_bottom else 12)
    neck = p.rrect(104, 44, 152, 90, 6)
    glass = p.union(body, neck)
    glass_vessel(p, glass, 112, liquid, bubbles=[(110, 140, 5), (146, 196, 4), (120, 206, 6)])
    p.fill(p.rrect(98, 48, 158, 60, 5), "sky_pale")
    cork(p, 106, 22, 150, 54)
    p.fill(p.stroke([(150, 50), (176, 64), (170, 84)], 3), "berry", 1.0)
    lab = p.rrect(96, 132, 160, 190, 8)
    p.fill(lab, "cream")
    p.fill(p.subtract(lab, shrink(p, lab, 6)), "parchment_dark")
    label_draw(p)
    glass_shine(p, [(100, 96), (100, 126)], 7)
    glass_shine(p, [(100, 196), (102, 210)], 6, 0.5)


def item16_polecat(p):
    def paw(q):
        q.fill(q.ellipse(128, 168, 14, 11), "bark")
        for x, y in [(111, 152), (122, 146), (134, 146), (145, 152)]:
            q.fill(q.ellipse(x, y, 5.5, 6.5), "bark")
    vial(p, mix("wood", "honey", 0.45), paw)


def item17_frog(p):
    def frog(q):
        head = q.union(q.ellipse(128, 168, 22, 14), q.ellipse(116, 152, 8), q.ellipse(140, 152, 8))
        q.fill(head, "moss")
        q.fill(q.ellipse(116, 151, 4.5), "white")
        q.fill(q.ellipse(140, 151, 4.5), "white")
        q.fill(q.ellipse(116, 152, 2.2), "ink")
        q.fill(q.ellipse(140, 152, 2.2), "ink")
        q.fill(q.stroke(ellipse_points(128, 166, 12, 6, start=20, end=160, n=10), 2), "moss_deep")
    vial(p, "leaf_bright", frog, round_bottom=False)


def item18_gold_fish(p):
    fish(p, "honey", "honey_light", "orange", fancy=True)
    p.sparkle(40, 48, 18, "honey_light")
    p.sparkle(200, 214, 14, "honey_light")


def item19_carrot(p):
    for ang, ln in [(-120, 70), (-95, 84), (-70, 70)]:
        a = math.radians(ang)
        bx, by = 90, 78
        leaf(p, bx, by, ln, 24, ang - 40, "moss_light", vein=False)
    body = p.poly(bezier((56, 96), (70, 60), (112, 52), (128, 74), 12) +
                  bezier((128, 74), (170, 130), (210, 196), (226, 226), 16) +
                  bezier((226, 226), (190, 214), (110, 170), (56, 96), 16))
    p.shaded(body, "orange", light=0.35, dark=0.4, hx=0.25, hy=0.2)
    for t, ln in [(0.25, 26), (0.42, 22), (0.58, 18), (0.73, 14)]:
        x = 80 + (214 - 80) * t
        y = 84 + (214 - 84) * t
        p.fill(p.intersect(body, p.stroke([(x - ln * 0.7, y + ln * 0.7), (x, y)], 3)), darken("orange", 0.35), 0.7)
        p.fill(p.intersect(body, p.stroke([(x + 8, y - 8), (x + 8 + ln * 0.5, y - 8 - ln * 0.5)], 3)),
               darken("orange", 0.35), 0.5)
    p.highlight(88, 86, 16, 8, 0.6, angle=40)


def item20_crystal(p):
    def prism(cx, base, w, h, ang, col):
        pts = [(-w, 0), (-w, -h), (0, -h - w * 1.2), (w, -h), (w, 0)]
        pts = [(cx + x, base + y) for x, y in pts]
        pts = rotate_points(pts, cx, base, ang)
        m = p.poly(pts)
        p.fill(m, col)
        left = p.poly(rotate_points([(cx - w, base), (cx - w, base - h), (cx, base - h - w * 1.2), (cx - w * 0.2, base - h),
                                     (cx - w * 0.2, base)], cx, base, ang))
        p.fill(p.intersect(left, m), lighten(col, 0.35))
        right = p.poly(rotate_points([(cx + w * 0.45, base), (cx + w * 0.45, base - h), (cx + w, base - h), (cx + w, base)],
                                     cx, base, ang))
        p.fill(p.intersect(right, m), darken(col, 0.3))
        tip = p.poly(rotate_points([(cx - w, base - h), (cx, base - h - w * 1.2), (cx + w, base - h), (cx, base - h + w * 0.25)],
                                   cx, base, ang))
        p.fill(p.intersect(tip, m), lighten(col, 0.2), 0.6)
        return m
    rock = p.ellipse(128, 216, 96, 20)
    p.shaded(rock, "twilight", light=0.2, dark=0.4)
    prism(82, 220, 24, 70, -24, mix("lavender", "twilight_light", 0.4))
    prism(178, 220, 22, 64, 26, mix("water_light", "lavender", 0.5))
    prism(128, 222, 34, 120, 0, "lavender")
    p.sparkle(158, 58, 22, "white")
    p.sparkle(64, 110, 12, "white", 0.8)


def item21_eye(p):
    p.fill(p.stroke(bezier((186, 176), (204, 192), (214, 204), (224, 218), 10), 16), "rose")
    ball = p.ellipse(124, 122, 98)
    p.fill(ball, p.radial(96, 92, 150, "white", mix("lavender", "rose", 0.4)))
    rng = random.Random(21)
    for i in range(7):
        a = rng.uniform(0, 6.28)
        x0, y0 = 124 + math.cos(a) * 96, 122 + math.sin(a) * 96
        x1, y1 = 124 + math.cos(a + 0.2) * 62, 122 + math.sin(a + 0.2) * 62
        mx, my = (x0 + x1) / 2 + rng.uniform(-8, 8), (y0 + y1) / 2 + rng.uniform(-8, 8)
        p.fill(p.intersect(p.stroke(bezier((x0, y0), (mx, my), (mx, my), (x1, y1), 8), 2.5), ball), "berry_light", 0.75)
    iris = p.ellipse(112, 112, 48)
    p.fill(iris, p.radial(112, 112, 48, "water_light", "teal"))
    for i in range(18):
        a = math.radians(i * 20)
        p.fill(p.stroke([(112 + math.cos(a) * 24, 112 + math.sin(a) * 24), (112 + math.cos(a) * 44, 112 + math.sin(a) * 44)], 2),
               darken("teal", 0.3), 0.5)
    p.fill(p.stroke(ellipse_points(112, 112, 47, 47, n=80), 4), darken("teal", 0.5))
    p.fill(p.ellipse(112, 112, 22), "ink")
    p.highlight(96, 94, 12, 10, 0.95)
    p.fill(p.ellipse(126, 126, 5), "white", 0.8)


def item22_heart(p):
    for x0, x1, w in [(100, 92, 22), (130, 134, 26), (158, 176, 18)]:
        p.fill(p.stroke([(x0, 96), (x1, 34)], w), "berry_light")
        p.fill(p.ellipse(x1, 34, w / 2, w / 4.5), "berry_dark")
    m = p.poly(heart_points(128, 150, 190))
    p.shaded(m, "berry", light=0.35, dark=0.45, hx=0.3, hy=0.25)
    p.fill(p.intersect(m, p.stroke(bezier((150, 90), (130, 130), (160, 170), (132, 226), 20), 5)), "berry_dark", 0.7)
    p.fill(p.intersect(m, p.stroke(bezier((90, 150), (110, 156), (130, 168), (142, 184), 12), 3)), "berry_dark", 0.5)
    p.highlight(82, 104, 20, 12, 0.65, angle=-35)


def item23_brain(p):
    lobes = [p.ellipse(x, y, r) for x, y, r in
             [(80, 118, 50), (120, 92, 54), (166, 98, 52), (196, 136, 44), (156, 158, 52), (104, 156, 50), (70, 150, 40)]]
    m = p.union(*lobes)
    stemm = p.poly(bezier((150, 180), (156, 210), (164, 226), (176, 236), 8) + [(196, 222), (170, 180)])
    p.shaded(stemm, mix("rose", "berry_light", 0.4), light=0.2, dark=0.35)
    p.shaded(m, "rose", light=0.35, dark=0.35, hx=0.35, hy=0.25)
    rng = random.Random(23)
    for _ in range(11):
        x, y = rng.uniform(60, 200), rng.uniform(66, 180)
        pts = []
        ang = rng.uniform(0, 6.28)
        for k in range(8):
            ang += rng.uniform(-1.2, 1.2)
            x += math.cos(ang) * 9
            y += math.sin(ang) * 9
            pts.append((x, y))
        p.fill(p.intersect(p.stroke(pts, 6), shrink(p, m, 10)), darken("rose", 0.3), 0.8)
    p.fill(p.intersect(p.stroke(bezier((72, 126), (110, 120), (150, 130), (206, 122), 20), 5), m), "berry", 0.8)
    p.highlight(104, 76, 22, 9, 0.6, angle=-15)


def item24_elf_beer(p):
    handle = p.subtract(p.rrect(158, 90, 224, 196, 30), p.rrect(176, 110, 204, 176, 14))
    p.shaded(handle, "wood", light=0.25, dark=0.45)
    body = p.rrect(52, 78, 178, 228, 14)
    p.fill(body, p.linear(52, 0, 178, 0, lighten("wood", 0.25), darken("wood", 0.3)))
    for x in (80, 108, 136, 160):
        p.fill(p.intersect(body, p.stroke([(x, 78), (x, 228)], 3)), "bark", 0.6)
    for y in (104, 196):
        band = p.intersect(body, p.rect(40, y, 190, y + 14))
        p.fill(band, p.linear(52, 0, 178, 0, "honey_light", "gold_dark"))
        for x in (64, 168):
            p.fill(p.ellipse(x, y + 7, 3), "gold_dark")
    leaf(p, 112, 150, 40, 20, -30, "leaf_bright", vein=False)
    leaf(p, 112, 150, 40, 20, -150, "moss_light", vein=False)
    foam = p.union(*[p.ellipse(x, y, r) for x, y, r in
                     [(64, 76, 22), (92, 64, 26), (124, 60, 28), (156, 68, 24), (176, 80, 16), (108, 84, 20), (146, 88, 18)]])
    foam = p.union(foam, p.poly(bezier((62, 90), (52, 104), (52, 126), (62, 132), 10) + [(74, 128), (74, 90)]))
    p.shaded(foam, "cream", light=0.4, dark=0.2)
    for x, y in [(96, 58), (132, 52), (70, 72)]:
        p.fill(p.ellipse(x, y, 5), "white")


def item25_gold_mushroom(p):
    p.behind.append(lambda: p.glow(128, 120, 124, "honey_light", 0.8))
    mushroom(p, mix("gold", "honey", 0.5), [(96, 96, 14), (146, 78, 12), (180, 116, 12), (124, 120, 9), (62, 126, 9)],
             stem="parchment", spot_col="white")
    p.sparkle(206, 44, 22, "white")
    p.sparkle(44, 60, 14, "honey_light")
    p.sparkle(216, 176, 12, "honey_light")


INGREDIENTS = [item01_leaf, item02_blue_mushroom, item03_bone, item04_daisy, item05_mistletoe,
               item06_red_mushroom, item07_blue_fish, item08_apple, item09_egg, item10_chestnut,
               item11_water, item12_lemon, item13_melon, item14_orange, item15_acorn,
               item16_polecat, item17_frog, item18_gold_fish, item19_carrot, item20_crystal,
               item21_eye, item22_heart, item23_brain, item24_elf_beer, item25_gold_mushroom]


# --- potions ---------------------------------------------------------------------------------

POTION_LIQUIDS = ["leaf_bright", "berry_light", "water", "honey", "lavender"]


def potion_shape(p, kind):
    """Glass mask, neck top y and the x-span of the neck for each bottle shape."""
    if kind == 0:  # round flask
        glass = p.union(p.ellipse(128, 160, 80), p.rrect(106, 46, 150, 110, 6))
        return glass, 46, (106, 150), 128
    if kind == 1:  # tall slim bottle with shoulders
        body = p.union(p.rrect(80, 96, 176, 232, 22), p.ellipse(128, 104, 48, 30))
        return p.union(body, p.rrect(110, 32, 146, 100, 6)), 32, (110, 146), 130
    if kind == 2:  # conical flask
        body = p.poly([(108, 84), (148, 84), (148, 110), (220, 220), (36, 220), (108, 110)])
        body = p.union(grow(p, body, 8), p.rrect(108, 40, 148, 100, 6))
        return body, 40, (108, 148), 140
    if kind == 3:  # square apothecary bottle
        body = p.rrect(62, 92, 194, 228, 18)
        body = p.union(body, p.poly([(62, 110), (104, 72), (152, 72), (194, 110)]))
        return p.union(body, p.rrect(104, 38, 152, 90, 6)), 38, (104, 152), 124
    # teardrop
    drop = p.poly(bezier((128, 70), (176, 120), (214, 156), (200, 196), 20) +
                  bezier((200, 196), (184, 240), (72, 240), (56, 196), 24) +
                  bezier((56, 196), (42, 156), (80, 120), (128, 70), 20))
    return p.union(drop, p.rrect(108, 34, 148, 96, 6)), 34, (108, 148), 140


def potion(p, index):
    if index == 5:
        grand_potion(p)
        return
    glass, neck_top, (nx0, nx1), level = potion_shape(p, index)
    liquid = POTION_LIQUIDS[index]
    p.behind.append(lambda: p.glow(128, 150, 112, lighten(liquid, 0.3), 0.35))
    rng = random.Random(100 + index)
    bubbles = [(rng.uniform(96, 160), rng.uniform(level + 20, 210), rng.uniform(3, 7)) for _ in range(6)]
    glass_vessel(p, glass, level, liquid, bubbles=bubbles)
    p.fill(p.rrect(nx0 - 6, neck_top + 6, nx1 + 6, neck_top + 20, 6), "sky_pale")
    cork(p, nx0 + 2, neck_top - 22, nx1 - 2, neck_top + 10)
    # a ribbon round the neck in the block's own colour
    ribbon = p.rect(nx0 - 2, neck_top + 30, nx1 + 2, neck_top + 40)
    p.fill(ribbon, darken(liquid, 0.3))
    p.fill(p.poly([(nx1, neck_top + 34), (nx1 + 30, neck_top + 52), (nx1 + 20, neck_top + 60), (nx1 - 2, neck_top + 40)]),
           darken(liquid, 0.3))
    box = glass.getbbox()
    x0 = box[0] / p.ss
    if index == 2:
        glass_shine(p, [(104, 132), (76, 190)], 8, 0.75)
    elif index == 4:
        glass_shine(p, [(86, 150), (74, 186)], 8, 0.75)
    else:
        glass_shine(p, [(x0 + 18, level + 8), (x0 + 16, level + 44)], 8, 0.75)
    glass_shine(p, [(nx0 + 8, neck_top + 26), (nx0 + 8, neck_top + 50)], 5, 0.6)
    p.sparkle(208, 64, 16, "white", 0.9)


def grand_potion(p):
    def halo():
        p.glow(128, 140, 128, "honey_light", 0.9)
        p.glow(128, 150, 84, "white", 0.5)
        for i in range(12):
            a = math.radians(i * 30 + 15)
            m = p.poly([(128, 150), (128 + math.cos(a - 0.08) * 130, 150 + math.sin(a - 0.08) * 130),
                        (128 + math.cos(a + 0.08) * 130, 150 + math.sin(a + 0.08) * 130)])
            p.fill(p.blur(m, 3), "honey_light", 0.35)
    p.behind.append(halo)
    body = p.union(p.ellipse(128, 166, 82, 70), p.poly([(70, 150), (100, 100), (156, 100), (186, 150)]))
    glass = p.union(body, p.rrect(108, 58, 148, 112, 6))
    p.fill(glass, c("white"), 0.55)
    inner = shrink(p, glass, 9)
    liq = p.intersect(inner, p.rect(0, 118, 256, 256))
    p.fill(liq, p.multi_gradient((p.grid()[1] - 118) / 116.0,
                                 [(0.0, c("honey_light")), (0.35, c("rose")), (0.7, c("lavender")), (1.0, c("twilight_light"))]))
    p.fill(p.intersect(liq, p.radial(110, 150, 80, (255, 255, 240, 255), (255, 255, 240, 0)).getchannel("A")), "white", 0.6)
    rng = random.Random(6)
    for _ in range(10):
        p.sparkle(rng.uniform(80, 176), rng.uniform(130, 216), rng.uniform(4, 9), "white", 0.9)
    # gold collar and crown stopper
    p.fill(p.rrect(98, 100, 158, 116, 6), p.linear(98, 0, 158, 0, "honey_light", "gold_dark"))
    p.fill(p.rrect(102, 58, 154, 70, 5), p.linear(102, 0, 154, 0, "honey_light", "gold"))
    crown = p.poly([(106, 60), (100, 24), (116, 40), (128, 14), (140, 40), (156, 24), (150, 60)])
    p.fill(crown, p.linear(100, 0, 156, 0, "honey_light", "gold_dark"))
    for x, y in [(100, 24), (128, 14), (156, 24)]:
        p.fill(p.ellipse(x, y, 5), "honey_light")
    p.shaded(p.ellipse(128, 46, 8), "berry", light=0.4, dark=0.2)
    band = p.intersect(glass, p.rect(0, 196, 256, 206))
    p.fill(band, "gold", 0.9)
    p.fill(p.intersect(p.stroke(ellipse_points(128, 166, 66, 52, start=200, end=250, n=10), 8), glass), "white", 0.8)
    p.sparkle(210, 40, 22, "white")
    p.sparkle(40, 70, 16, "white")
    p.sparkle(224, 200, 12, "honey_light")


def render_ingredient(i):
    p = new()
    INGREDIENTS[i](p)
    return finish(p)


def render_potion(i):
    p = new()
    potion(p, i)
    return finish(p, shadow=0.22)
