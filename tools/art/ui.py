"""Menu and HUD pictures: logo, buttons, panel, slot marks, arrows, the on-screen controls, HUD icons."""

import math
import random

import numpy as np
from PIL import Image, ImageChops, ImageDraw

from palette import c, mix
from paint import Painter, bezier, darken, ellipse_points, font, heart_points, leaf_points, lighten, shrink, star_points
import icons


# --- logo ----------------------------------------------------------------------------------------

def letters_on_arc(p, text, cx, base_y, size, bend, fnt="DejaVuSerif-Bold.ttf", tracking=-0.02):
    """Mask of the text with its letters sat on a gentle arc (bend = sagitta in px, up is positive)."""
    f = font(fnt, size * p.ss)
    widths = [f.getlength(ch) / p.ss for ch in text]
    total = sum(widths) + tracking * size * (len(text) - 1)
    half = total / 2
    if bend:
        radius = (half * half + bend * bend) / (2 * bend)
    mask = p.blank()
    x = -half
    for ch, w in zip(text, widths):
        mid = x + w / 2
        if bend:
            ang = mid / radius
            px = cx + radius * math.sin(ang)
            py = base_y - (radius * math.cos(ang) - (radius - bend))
            rot = -math.degrees(ang)
        else:
            px, py, rot = cx + mid, base_y, 0.0
        box = int(size * 1.6 * p.ss)
        glyph = Image.new("L", (box, box), 0)
        ImageDraw.Draw(glyph).text((box / 2, box / 2), ch, font=f, fill=255, anchor="ms")
        glyph = glyph.rotate(rot, resample=Image.BICUBIC, center=(box / 2, box / 2))
        mask.paste(glyph, (int(px * p.ss - box / 2), int(py * p.ss - box / 2)), glyph)
        x += w + tracking * size
    return mask


def paint_lettering(p, mask, top, bottom):
    p.fill(mask, p.linear(0, top, 0, bottom, "leaf_bright", "moss_dark"))
    # bevel: light along the upper edges, shade along the lower ones
    s = p.ss
    up = Image.new("L", mask.size, 0)
    up.paste(mask, (0, 5 * s))
    p.fill(ImageChops.subtract(mask, up), "cream", 0.55)
    dn = Image.new("L", mask.size, 0)
    dn.paste(mask, (0, -6 * s))
    p.fill(ImageChops.subtract(mask, dn), "moss_deep", 0.6)


def flask_motif(p, cx, cy, r):
    glass = p.union(p.ellipse(cx, cy, r), p.rrect(cx - r * 0.32, cy - r * 1.55, cx + r * 0.32, cy - r * 0.6, r * 0.08))
    p.fill(glass, "sky_pale", 0.85)
    inner = shrink(p, glass, r * 0.12)
    liq = p.intersect(inner, p.rect(0, cy - r * 0.2, p.w, p.h))
    p.shaded(liq, "moss_light", light=0.4, dark=0.3)
    p.fill(p.rrect(cx - r * 0.42, cy - r * 1.62, cx + r * 0.42, cy - r * 1.45, r * 0.06), "sky_pale")
    p.fill(p.stroke(ellipse_points(cx, cy, r * 0.78, r * 0.78, start=200, end=250, n=10), r * 0.12), "white", 0.8)
    for k, (dx, dy, rr) in enumerate([(-0.1, -1.9, 0.16), (0.25, -2.35, 0.12), (-0.2, -2.75, 0.09), (0.1, -3.1, 0.07)]):
        b = p.subtract(p.ellipse(cx + dx * r, cy + dy * r, rr * r), p.ellipse(cx + dx * r, cy + dy * r, rr * r * 0.62))
        p.fill(b, "leaf_bright")
    for (dx, dy, rr) in [(-0.3, 0.3, 0.1), (0.2, 0.5, 0.07), (0.35, 0.1, 0.06)]:
        p.fill(p.ellipse(cx + dx * r, cy + dy * r, rr * r), "leaf_bright")


def sprig(p, bx, by, scale, angle, flip=1):
    tip = (bx + math.cos(math.radians(angle)) * 120 * scale, by + math.sin(math.radians(angle)) * 120 * scale)
    p.fill(p.stroke([(bx, by), tip], 7 * scale), "moss_dark")
    for t, side in [(0.35, -1), (0.55, 1), (0.75, -1), (0.95, 1)]:
        x = bx + (tip[0] - bx) * t
        y = by + (tip[1] - by) * t
        m = p.poly(leaf_points(x, y, 70 * scale * (1.1 - t * 0.4), 34 * scale, angle + side * 55 * flip))
        p.shaded(m, "moss_light" if side > 0 else "leaf_bright", light=0.3, dark=0.4)


def vine(p, x0, x1, y):
    """A curling vine with leaves and berries that underlines the big logo."""
    pts = [(x0 + (x1 - x0) * i / 60, y + 12 * math.sin(i / 60 * math.pi * 3)) for i in range(61)]
    p.fill(p.stroke(pts, 8), "moss_dark")
    for k in range(1, 12):
        x, yy = pts[k * 5]
        side = -1 if k % 2 else 1
        m = p.poly(leaf_points(x, yy, 46, 22, -90 * side + 30 * side + (20 if side > 0 else -20)))
        p.shaded(m, "moss_light" if side > 0 else "leaf_bright", light=0.3, dark=0.4)
        if k % 3 == 0:
            for dx, dy in [(0, 14), (10, 20), (-8, 22)]:
                p.shaded(p.ellipse(x + dx, yy + dy, 7), "berry", light=0.4, dark=0.3)


def logo(w=1024, h=512, text_size=152, bend=40, straight=False):
    p = Painter(w, h, ss=2)
    cx = w * 0.5
    base = h * 0.70 if not straight else h * 0.76
    m = letters_on_arc(p, "Mossbrew", cx - w * 0.03, base, text_size, 0 if straight else bend)
    box = m.getbbox()
    top, bottom = box[1] / p.ss, box[3] / p.ss
    paint_lettering(p, m, top, bottom)
    right = box[2] / p.ss
    left = box[0] / p.ss
    s = text_size / 230
    sprig(p, left + 40 * s, top + 36 * s, 0.9 * s, -150)
    sprig(p, left + 40 * s, top + 36 * s, 0.7 * s, -95, flip=-1)
    flask_motif(p, right + 44 * s, bottom - 62 * s, 52 * s)
    if not straight:
        vine(p, left + 30, right - 10, bottom + 34)
    p.outlined(9 * s, colour="cream")
    p.outlined(6 * s, colour="ink", shadow=0.45, shadow_dy=9 * s)
    return p.result()


# --- buttons and panels --------------------------------------------------------------------------

def wood_frame(p, w, h, border, radius, inner):
    """A wooden rim `border` px wide round a parchment-like `inner` fill (a colour pair)."""
    outer = p.rrect(0, 0, w - 1, h - 1, radius)
    p.fill(outer, "ink")
    wood = p.rrect(4, 4, w - 5, h - 5, radius - 4)
    p.fill(wood, p.linear(0, 4, 0, h - 4, "wood_light", "bark"))
    # uniform grain along the rim keeps the slices seamless when stretched
    p.fill(p.subtract(wood, p.rrect(8, 8, w - 9, h - 9, radius - 8)), "bark_dark", 0.35)
    p.fill(p.subtract(p.rrect(6, 6, w - 7, h - 7, radius - 6), p.rrect(8, 8, w - 9, h - 9, radius - 8)), "honey_light", 0.35)
    inset = p.rrect(border - 3, border - 3, w - border + 2, h - border + 2, max(4, radius - border + 3))
    p.fill(inset, "bark_dark")
    face = p.rrect(border, border, w - border - 1, h - border - 1, max(4, radius - border))
    p.fill(face, p.linear(0, border, 0, h - border, inner[0], inner[1]))
    return face


def button():
    w, h = 512, 160
    p = Painter(w, h, ss=2)
    face = wood_frame(p, w, h, 22, 48, ("cream", "parchment"))
    hl = p.intersect(face, p.rrect(30, 26, w - 31, 58, 18))
    p.fill(hl, "white", 0.35)
    p.fill(p.intersect(face, p.rect(0, h - 40, w, h)), "parchment_dark", 0.35)
    return p.result()


def panel():
    w, h = 1024, 768
    p = Painter(w, h, ss=1)
    face = wood_frame(p, w, h, 30, 56, ("cream", "parchment"))
    # paper grain and a warm vignette
    rng = np.random.default_rng(7)
    noise = rng.normal(0, 1, (h // 8, w // 8)).astype(np.float32)
    noise_img = Image.fromarray(((noise * 18 + 128).clip(0, 255)).astype(np.uint8), "L").resize((w, h), Image.BICUBIC)
    grain = Image.new("RGBA", (w, h), c("parchment_dark"))
    grain.putalpha(ImageChops.multiply(face, noise_img.point(lambda v: max(0, v - 128) * 2)))
    p.img.alpha_composite(grain)
    xx, yy = p.grid()
    d = np.maximum(np.abs(xx - w / 2) / (w / 2), np.abs(yy - h / 2) / (h / 2))
    vign = p.gradient_image(np.clip((d - 0.72) / 0.28, 0, 1) ** 1.5, c("parchment_dark", 0), c("parchment_dark", 200))
    p.fill(face, vign)
    # leafy corners stay inside the corner slices
    for (x, y, ang) in [(30, 30, 45), (w - 30, 30, 135), (30, h - 30, -45), (w - 30, h - 30, -135)]:
        for da, ln in [(-28, 70), (0, 90), (28, 70)]:
            m = p.poly(leaf_points(x, y, ln, 30, ang + da))
            p.shaded(m, "moss_light", light=0.3, dark=0.4)
        p.shaded(p.ellipse(x + math.cos(math.radians(ang)) * 10, y + math.sin(math.radians(ang)) * 10, 9), "berry", 0.3, 0.3)
    return p.result()


# --- slot marks and arrows ----------------------------------------------------------------------

def slot_locked():
    p = icons.new()
    shackle = p.subtract(p.rrect(70, 28, 186, 150, 58), p.rrect(94, 52, 162, 150, 34))
    p.fill(shackle, p.linear(70, 0, 186, 0, lighten("twilight_light", 0.4), "twilight"))
    body = p.rrect(44, 110, 212, 232, 26)
    p.shaded(body, "honey", light=0.35, dark=0.45, hx=0.3, hy=0.2)
    p.fill(p.subtract(body, shrink(p, body, 10)), "gold_dark", 0.6)
    hole = p.union(p.ellipse(128, 156, 18), p.poly([(118, 160), (138, 160), (146, 204), (110, 204)]))
    p.fill(hole, "bark_dark")
    p.highlight(82, 130, 22, 8, 0.6)
    return icons.finish(p)


def slot_done():
    p = icons.new()
    seal = p.poly(star_points(128, 128, 112, 98, n=16))
    seal = p.union(seal, p.ellipse(128, 128, 100))
    p.shaded(seal, "moss", light=0.35, dark=0.4)
    ring = p.subtract(p.ellipse(128, 128, 86), p.ellipse(128, 128, 76))
    p.fill(ring, "honey_light", 0.9)
    tick = p.stroke([(80, 130), (114, 164), (178, 90)], 26)
    p.fill(tick, "cream")
    p.fill(p.intersect(tick, p.rect(0, 150, 256, 256)), "parchment_dark", 0.5)
    p.highlight(88, 78, 22, 10, 0.5, angle=-30)
    return icons.finish(p)


def arrow(direction):
    p = icons.new()
    pts = [(40, 128), (128, 40), (128, 92), (214, 92), (214, 164), (128, 164), (128, 216)]
    m = p.poly(pts)
    m = p.union(shrink(p, m, 0.1), m)
    p.shaded(m, "honey", light=0.4, dark=0.4, hx=0.4, hy=0.2)
    p.fill(p.intersect(m, p.rect(0, 140, 256, 256)), "gold_dark", 0.35)
    p.fill(p.stroke([(136, 104), (202, 104)], 6), "white", 0.5)
    img = icons.finish(p)
    return img if direction == "left" else img.transpose(Image.FLIP_LEFT_RIGHT)


# --- on-screen controls -------------------------------------------------------------------------

def badge(p, colour="twilight"):
    """The round backing that keeps a control readable over any level."""
    p.fill(p.ellipse(128, 128, 118), "cream")
    p.fill(p.ellipse(128, 128, 108), p.radial(100, 90, 150, lighten(colour, 0.25), darken(colour, 0.3)))
    p.fill(p.ellipse(128, 128, 108), "white", 0.0)
    p.fill(p.subtract(p.ellipse(128, 128, 108), p.ellipse(128, 132, 104)), "white", 0.35)


def boot(p, cx, cy, scale=1.0):
    def t(pts):
        return [(cx + (x - 128) * scale, cy + (y - 128) * scale) for x, y in pts]
    shaft = p.poly(t([(96, 56), (150, 56), (150, 140), (96, 140)]))
    foot = p.poly(t(bezier((96, 130), (94, 170), (96, 186), (104, 190), 8) +
                    [(186, 190)] + bezier((186, 190), (200, 186), (196, 158), (150, 150), 10) + [(150, 130)]))
    m = p.union(shaft, foot)
    p.shaded(m, "bark", light=0.35, dark=0.35, hx=0.3, hy=0.2)
    p.fill(p.intersect(m, p.rect(0, cy + 56 * scale, 256, 256)), "bark_dark")
    p.fill(p.rrect(*t([(90, 50), (156, 72)])[0], *t([(90, 50), (156, 72)])[1], 6 * scale), "wood_light")
    for y in (88, 108, 128):
        p.fill(p.stroke(t([(110, y), (136, y + 6)]), 4 * scale), "honey_light", 0.9)
    p.highlight(*t([(110, 100)])[0], 6 * scale, 20 * scale, 0.4)


def jump_sprite():
    p = icons.new()
    badge(p, "moss")
    boot(p, 136, 108, 0.82)
    for x, ln in [(96, 36), (128, 48), (160, 36)]:
        p.fill(p.stroke([(x, 196), (x, 196 + ln * 0.6)], 8), "cream")
    p.fill(p.poly([(62, 112), (82, 82), (102, 112)]), "honey_light")
    return icons.finish(p, outline=5, shadow=0.2)


def fly_sprite():
    p = icons.new()
    badge(p, "twilight")
    # broom: a stick and a straw bundle
    p.fill(p.stroke([(58, 170), (196, 92)], 10), "wood_light")
    bundle = p.poly([(176, 104), (226, 58), (238, 104), (214, 140)])
    p.shaded(bundle, "honey", light=0.3, dark=0.4)
    for k in range(5):
        p.fill(p.intersect(bundle, p.stroke([(186 + k * 4, 112 - k * 2), (228 - k * 2, 70 + k * 14)], 2)), "gold_dark", 0.7)
    p.fill(p.stroke([(176, 104), (192, 124)], 8), "berry")
    # a wing lifting it
    for k, (ln, wd) in enumerate([(110, 40), (92, 34), (74, 28)]):
        m = p.poly(leaf_points(118, 134, ln, wd, -130 + k * 22, bend=-0.1))
        p.shaded(m, "white", light=0.2, dark=0.2 + k * 0.05)
    return icons.finish(p, outline=5, shadow=0.2)


def shoot_sprite():
    p = icons.new()
    badge(p, "dusk_purple")
    trail = p.poly([(44, 200), (150, 92), (166, 110), (56, 212)])
    p.fill(p.blur(trail, 4), "lavender", 0.9)
    p.fill(p.blur(p.poly([(60, 190), (150, 100), (158, 108), (68, 200)]), 2), "white", 0.8)
    p.fill(p.poly(star_points(160, 96, 64, 26, n=5, rot=-90)), "honey_light")
    p.fill(p.poly(star_points(160, 96, 36, 16, n=5, rot=-90)), "white")
    p.sparkle(84, 84, 18, "white")
    p.sparkle(196, 178, 14, "white")
    return icons.finish(p, outline=5, shadow=0.2)


def pause_sprite():
    p = icons.new()
    badge(p, "twilight")
    for x in (94, 140):
        m = p.rrect(x, 70, x + 26, 186, 9)
        p.shaded(m, "cream", light=0.3, dark=0.25)
    return icons.finish(p, outline=5, shadow=0.2)


# --- HUD ---------------------------------------------------------------------------------------

def heart():
    p = icons.new()
    m = p.poly(heart_points(128, 132, 220))
    p.shaded(m, "berry_light", light=0.3, dark=0.45, hx=0.3, hy=0.2)
    p.highlight(84, 82, 24, 14, 0.8, angle=-35)
    p.fill(p.ellipse(112, 68, 6), "white", 0.9)
    return icons.finish(p)


def mana():
    p = icons.new()
    m = p.poly(bezier((128, 20), (150, 70), (210, 120), (206, 160), 24) +
               bezier((206, 160), (204, 250), (52, 250), (50, 160), 24) +
               bezier((50, 160), (46, 120), (106, 70), (128, 20), 24))
    p.shaded(m, "water", light=0.45, dark=0.35, hx=0.35, hy=0.45)
    p.fill(p.stroke(bezier((84, 150), (80, 180), (90, 200), (106, 210), 12), 12), "white", 0.7)
    p.sparkle(156, 160, 18, "white", 0.9)
    return icons.finish(p)


def coin(special=False):
    p = icons.new()
    rim = p.ellipse(128, 128, 110)
    p.shaded(rim, "gold", light=0.45, dark=0.4)
    face = p.ellipse(128, 128, 88)
    if special:
        p.fill(face, p.radial(104, 100, 120, "lavender", "dusk_purple"))
        st = p.poly(star_points(128, 132, 64, 28))
        p.shaded(st, "honey_light", light=0.4, dark=0.3)
        p.highlight(104, 98, 16, 8, 0.8, angle=-30)
    else:
        p.fill(face, p.radial(104, 100, 120, "honey_light", "honey"))
        p.fill(p.subtract(face, p.ellipse(128, 128, 80)), "gold_dark", 0.5)
        leaf_m = p.poly(leaf_points(88, 170, 104, 56, -48))
        p.fill(leaf_m, "gold_dark", 0.8)
        p.fill(p.stroke([(88, 170), (152, 104)], 5), "honey_light")
    p.highlight(78, 70, 26, 12, 0.7, angle=-40)
    if special:
        p.sparkle(204, 48, 22, "white")
        p.sparkle(48, 206, 14, "white", 0.8)
    return icons.finish(p)


