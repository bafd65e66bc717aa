"""The intro and ending story videos: picture scenes with captions, drawn frame by frame with PIL
and piped as raw RGB into the ffmpeg command-line encoder (H.264, yuv420p, 1280x720, 24 fps).

Heavy pictures (scenes, sprites, captions) are painted once; a frame only pans, pastes and blends,
so a half-minute video renders in well under a minute.
"""

import math
import os
import random
import subprocess
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import icons
import scenery
import ui
from palette import c, mix
from paint import Painter, bezier, darken, ellipse_points, font, leaf_points, lighten, shrink, star_points

W, H = 1280, 720
FPS = 24
FADE = 0.6  # seconds of cross-fade between scenes


# --- cached pieces -------------------------------------------------------------------------------

_cache = {}


def cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def icon(kind, index, size):
    def make():
        img = icons.render_ingredient(index) if kind == "item" else icons.render_potion(index)
        return img.resize((size, size), Image.LANCZOS)
    return cached((kind, index, size), make)


def sparkle_sprite(size):
    def make():
        p = Painter(64, 64, ss=4)
        p.glow(32, 32, 30, "honey_light", 0.7)
        p.sparkle(32, 32, 28, "white", 1.0, thin=0.16)
        return p.result().resize((size, size), Image.LANCZOS)
    return cached(("sparkle", size), make)


def run_cycle(scale):
    return cached(("run", scale), lambda: [scenery.heroine_sprite(scale, k / 8.0) for k in range(8)])


def paste(frame, sprite, cx, cy, alpha=1.0, scale=1.0):
    """Paste an RGBA sprite centred on (cx, cy)."""
    if scale != 1.0:
        w = max(1, int(sprite.width * scale))
        h = max(1, int(sprite.height * scale))
        sprite = sprite.resize((w, h), Image.BILINEAR)
    if alpha < 1.0:
        sprite = sprite.copy()
        a = sprite.getchannel("A").point(lambda v: int(v * max(0.0, alpha)))
        sprite.putalpha(a)
    frame.alpha_composite(sprite, (int(cx - sprite.width / 2), int(cy - sprite.height / 2)))


def sparkles(frame, t, seed, n, x0, x1, y0, y1, size=40):
    rng = random.Random(seed)
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        speed, ph = rng.uniform(1.5, 3.0), rng.uniform(0, 6.28)
        a = max(0.0, math.sin(t * speed + ph))
        if a > 0.05:
            paste(frame, sparkle_sprite(size), x, y, alpha=a, scale=0.5 + 0.5 * a)


def ease(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


# --- painted scenes -----------------------------------------------------------------------------

def menu_world():
    return cached("menu", lambda: scenery.menu_background(1920, 1080, ss=2, living=False))


def workshop():
    """The cosy workshop: planked wall, a round night window, mossy shelves of jars, warm lamp."""
    def make():
        w, h = 1440, 720
        p = Painter(w, h, ss=2)
        p.fill(p.rect(0, 0, w, h), p.linear(0, 0, 0, h, mix("wood", "bark", 0.5), "bark_dark"))
        for k in range(19):
            x = k * 80 + 20
            p.fill(p.stroke([(x, 0), (x, 560)], 4), "bark_dark", 0.5)
        p.fill(p.rect(0, 560, w, h), p.linear(0, 560, 0, h, "bark", "bark_dark"))
        for k in range(6):
            p.fill(p.stroke([(0, 580 + k * 26), (w, 580 + k * 26)], 3), "bark_dark", 0.5)
        # round window with the night outside
        p.fill(p.ellipse(250, 230, 130), "bark_dark")
        p.fill(p.ellipse(250, 230, 112), p.linear(0, 120, 0, 340, "night", "dusk_purple"))
        p.fill(p.subtract(p.ellipse(290, 190, 30), p.ellipse(304, 180, 26)), "cream")
        rng = random.Random(5)
        for _ in range(18):
            p.fill(p.intersect(p.ellipse(rng.uniform(150, 350), rng.uniform(130, 300), 2), p.ellipse(250, 230, 110)), "cream", 0.8)
        p.fill(p.stroke([(250, 112), (250, 348)], 10), "bark_dark")
        p.fill(p.stroke([(132, 230), (368, 230)], 10), "bark_dark")
        # shelves with jars and bottles
        for row, y in enumerate((200, 360)):
            p.fill(p.rect(820, y, 1380, y + 22), p.linear(0, y, 0, y + 22, "wood_light", "bark"))
            for k in range(14):
                x = 830 + k * 40
                p.fill(p.ellipse(x, y + 24 + (k % 3) * 4, 22, 12 + (k % 4) * 3), rng.choice(["moss", "moss_light", "moss_dark"]))
        for k, (x, y, kind, idx, sz) in enumerate([(870, 150, "potion", 0, 110), (960, 158, "item", 10, 90), (1050, 150, "potion", 2, 110),
                                                   (1150, 160, "item", 15, 84), (1250, 150, "potion", 3, 110),
                                                   (880, 314, "item", 7, 86), (980, 306, "potion", 1, 110), (1090, 316, "item", 13, 80),
                                                   (1190, 306, "potion", 4, 110), (1300, 316, "item", 11, 80)]):
            img = icon(kind, idx, sz)
            p.img.alpha_composite(img.resize((img.width * p.ss, img.height * p.ss), Image.LANCZOS),
                                  (int((x - sz / 2) * p.ss), int((y - sz / 2) * p.ss)))
        # hanging herbs
        for x in (520, 600, 680):
            p.fill(p.stroke([(x, 0), (x, 90)], 3), "parchment_dark")
            for k in range(6):
                m = p.poly(scenery.leaf_points(x, 90 + k * 12, 50, 18, 90 + (k % 2 * 2 - 1) * 30))
                p.fill(m, "moss_light")
        # warm lamp
        p.fill(p.stroke([(760, 0), (760, 110)], 4), "bark_dark")
        p.glow(760, 150, 420, "honey_light", 0.45)
        p.fill(p.poly([(730, 110), (790, 110), (800, 170), (720, 170)]), "gold_dark")
        p.fill(p.rrect(734, 120, 786, 166, 8), p.radial(760, 143, 40, "cream", "honey"))
        # table in front of the window
        p.fill(p.rrect(60, 470, 520, 500, 8), p.linear(0, 470, 0, 500, "wood_light", "bark"))
        p.fill(p.rect(90, 500, 120, 640), "bark")
        p.fill(p.rect(460, 500, 490, 640), "bark")
        # moss creeping along the floor line
        for k in range(40):
            x = k * 38 + rng.uniform(-10, 10)
            p.fill(p.ellipse(x, 562, rng.uniform(20, 34), rng.uniform(8, 14)), rng.choice(["moss", "moss_dark"]))
        return p.result()
    return cached("workshop", make)


def cauldron_sprite(liquid="moss_light"):
    def make():
        p = Painter(360, 340, ss=2)
        for k, (x, hgt) in enumerate([(120, 70), (150, 96), (180, 80), (210, 100), (240, 70)]):
            fl = p.poly(bezier((x - 26, 330), (x - 30, 300), (x - 6, 330 - hgt), (x, 330 - hgt - 10), 10) +
                        bezier((x, 330 - hgt - 10), (x + 6, 330 - hgt), (x + 30, 300), (x + 26, 330), 10))
            p.fill(fl, "orange")
            p.fill(shrink(p, fl, 12), "honey_light")
        pot = p.union(p.ellipse(180, 190, 150, 120), p.rect(40, 100, 320, 180))
        pot = p.subtract(pot, p.rect(0, 0, 360, 96))
        p.shaded(pot, mix("night", "bark_dark", 0.5), light=0.25, dark=0.3, hx=0.3, hy=0.25)
        p.fill(p.ellipse(180, 98, 150, 30), "ink")
        p.fill(p.ellipse(180, 102, 134, 22), liquid)
        p.fill(p.ellipse(170, 98, 90, 12), lighten(liquid, 0.35), 0.8)
        p.fill(p.rrect(30, 86, 330, 110, 12), mix("night", "twilight", 0.3))
        for x in (70, 290):
            p.fill(p.rect(x - 10, 290, x + 10, 330), mix("night", "bark_dark", 0.5))
        p.outlined(3, "ink")
        return p.result()
    return cached(("cauldron", liquid), make)


def recipe_book():
    def make():
        w, h = 1280, 720
        p = Painter(w, h, ss=2)
        p.fill(p.rect(0, 0, w, h), p.radial(640, 330, 800, mix("bark", "wood", 0.4), "bark_dark"))
        p.glow(640, 330, 640, "honey_light", 0.35)
        cover = p.rrect(150, 70, 1130, 600, 30)
        p.fill(cover, "berry_dark")
        for side, x0 in ((-1, 170), (1, 640)):
            page = p.rrect(x0, 84, x0 + 470, 580, 14)
            p.fill(page, p.linear(x0 if side > 0 else x0 + 470, 0, x0 + 470 if side > 0 else x0, 0, "parchment_dark", "cream"))
        p.fill(p.rect(630, 84, 650, 580), "parchment_dark", 0.7)
        # A leaf emblem where a title would be: the frames carry no words.
        p.fill(p.poly(leaf_points(355, 150, 100, 34, 0)), "moss")
        p.fill(p.stroke([(352, 150), (460, 150)], 3), "moss_dark")
        rng = random.Random(3)
        for line in range(9):
            y = 220 + line * 36
            x = 210
            while x < 590:
                ln = rng.uniform(30, 90)
                p.fill(p.stroke([(x, y), (x + ln, y + rng.uniform(-2, 2))], 4), "bark", 0.55)
                x += ln + 14
        # the great potion sketched on the right page
        sketch = Painter(256, 256, ss=2)
        icons.grand_potion(sketch)
        sk = sketch.result().resize((300, 300), Image.LANCZOS)
        sk_arr = np.asarray(sk).astype(np.float32)
        grey = sk_arr[..., :3].mean(axis=2, keepdims=True)
        ink = np.array(c("bark")[:3], np.float32)
        paper = np.array(c("parchment")[:3], np.float32)
        tone = paper + (ink - paper) * (1 - grey / 255.0) * 1.2
        out = np.concatenate([np.clip(tone, 0, 255), sk_arr[..., 3:4] * 0.85], axis=2).astype(np.uint8)
        sk = Image.fromarray(out, "RGBA")
        p.img.alpha_composite(sk.resize((600, 600), Image.LANCZOS), (int(720 * 2), int(120 * 2)))
        for k in range(5):
            x = 720 + k * 76
            p.fill(p.ellipse(x + 30, 510, 22), ["moss_light", "berry_light", "water", "honey", "lavender"][k], 0.8)
        p.fill(p.poly([(980, 60), (1010, 60), (1010, 660), (995, 640), (980, 660)]), "berry")
        return p.result()
    return cached("book", make)


def block_strip():
    """A parchment board with the five lands as little windows, used behind the ingredients."""
    def make():
        p = Painter(W, H, ss=1)
        p.fill(p.rect(0, 0, W, H), p.radial(640, 300, 900, "cream", "parchment_dark"))
        return p.result()
    return cached("strip", make)


def land(block):
    def make():
        far = Image.open(texture("Backdrop%d_Far.png" % block)).convert("RGBA")
        near = Image.open(texture("Backdrop%d_Near.png" % block)).convert("RGBA")
        return far, near
    return cached(("land", block), make)


def texture(name):
    return os.path.join(os.path.dirname(__file__), "..", "..", "assets", "textures", name)


def logo_img(width):
    def make():
        img = ui.logo()
        return img.resize((width, width // 2), Image.LANCZOS)
    return cached(("logo", width), make)


# --- scene drawers (t is seconds from the scene's start, d its length) --------------------------

def pan_crop(img, t, d, x0, y0, x1, y1, zoom0=1.0, zoom1=1.0):
    k = ease(t / d)
    z = zoom0 + (zoom1 - zoom0) * k
    cw, ch = W * z, H * z
    cx = x0 + (x1 - x0) * k
    cy = y0 + (y1 - y0) * k
    box = (int(cx - cw / 2), int(cy - ch / 2), int(cx + cw / 2), int(cy + ch / 2))
    return img.crop(box).resize((W, H), Image.BILINEAR)


def scene_world(t, d):
    big = menu_world()
    f = pan_crop(big, t, d, 760, 560, 1140, 520, 1.35, 1.1)
    sparkles(f, t, 11, 14, 0, W, 200, 600, 30)
    return f


def scene_workshop(t, d, stir=True, potions=None):
    f = pan_crop(workshop(), t, d, 700, 360, 740, 360, 1.0, 1.0)
    cx, cy = 900, 470
    paste(f, cauldron_sprite(), cx, cy)
    rng = random.Random(8)
    for k in range(9):
        ph = rng.uniform(0, 1)
        life = (t * 0.8 + ph) % 1.0
        bx = cx - 90 + rng.uniform(0, 180)
        by = cy - 80 - life * 120
        r = 6 + 10 * life
        a = 1.0 - life
        p = Image.new("RGBA", (40, 40), (0, 0, 0, 0))
        ImageDraw.Draw(p).ellipse([20 - r, 20 - r, 20 + r, 20 + r], outline=c("leaf_bright"), width=3)
        paste(f, p, bx, by, alpha=a)
    if stir:
        hero = cached("stir", lambda: [scenery.heroine_sprite(2.0, 0, "stir", blink=b) for b in (False, True)])
        blink = (t % 3.2) > 3.05
        paste(f, hero[1 if blink else 0], 660 + 6 * math.sin(t * 3), 560 - 160 + 3 * math.sin(t * 6))
    if potions:
        potions(f, t)
    sparkles(f, t, 21, 8, 620, 1180, 220, 420, 28)
    return f


def scene_book(t, d):
    f = pan_crop(recipe_book(), t, d, 640, 340, 700, 330, 1.0, 0.86)
    sparkles(f, t, 31, 12, 700, 1150, 100, 520, 40)
    return f


def scene_ingredients(t, d):
    f = block_strip().copy()
    colw = W / 5
    for block in range(5):
        for k in range(5):
            idx = block * 5 + k
            appear = 0.3 + idx * 0.16
            s = ease((t - appear) / 0.35)
            if s <= 0:
                continue
            x = colw * (block + 0.5)
            y = 66 + k * 104 + 6 * math.sin(t * 2.4 + idx)
            pop = s * (1.0 + 0.25 * math.sin(min(1.0, (t - appear) / 0.35) * math.pi))
            paste(f, icon("item", idx, 100), x, y, alpha=s, scale=pop)
    sparkles(f, t, 41, 16, 0, W, 40, 560, 36)
    return f


def parallax(f, block, t, speed, lift=110):
    """Scroll the block's two backdrop layers; lift raises the ground above the subtitles."""
    far, near = land(block)
    def strip(img, off, scale):
        h = int(img.height * scale)
        w = int(img.width * scale)
        im = cached(("scaled", block, id(img), scale), lambda: img.resize((w, h), Image.BILINEAR))
        x = int(off) % w
        y = H - h - lift
        f.alpha_composite(im, (-x, y))
        f.alpha_composite(im, (w - x, y))
        return im
    strip(far, t * speed * 0.25, 0.75)
    im = strip(near, t * speed, 0.75)
    soil = im.getpixel((10, im.height - 1))
    f.paste(soil[:3] + (255,), (0, H - lift, W, H))


def scene_run(t, d):
    f = Image.new("RGBA", (W, H), c("sky"))
    parallax(f, 1, t, 260)
    frames = run_cycle(1.5)
    ground = 560
    # she hops over a log, then glides on mana for a moment
    jump = 0.0
    for start, length, height in ((1.2, 0.9, 120), (3.2, 1.6, 200)):
        if start <= t < start + length:
            u = (t - start) / length
            jump = height * (4 * u * (1 - u)) if length < 1.2 else height * math.sin(u * math.pi) ** 0.6
    hero = frames[int(t * 12) % 8] if jump == 0 else frames[2]
    hx = 420
    if t < 0.8:
        hx = 420 - (0.8 - t) * 300
    paste(f, hero, hx, ground - hero.height / 2 - jump)
    if jump and t > 3.2:
        for k in range(5):
            paste(f, sparkle_sprite(30), hx - 40 - k * 30, ground - 90 - jump + 12 * math.sin(t * 10 + k), alpha=1 - k * 0.18)
    # ingredients floating ahead; each vanishes in a burst when she reaches it
    for k, (when, idx) in enumerate(((2.0, 0), (3.9, 5), (5.2, 10))):
        x = hx + (when - t) * 260 * 1.0 + 60
        y = ground - 150 - (100 if k == 1 else 0) + 8 * math.sin(t * 4 + k)
        if t < when:
            paste(f, icon("item", idx, 96), x, y)
        elif t < when + 0.5:
            u = (t - when) / 0.5
            for j in range(6):
                a = j * math.pi / 3
                paste(f, sparkle_sprite(36), hx + 60 + math.cos(a) * 70 * u, y + math.sin(a) * 70 * u, alpha=1 - u)
    return f


def scene_logo(t, d, line=None):
    big = menu_world()
    f = pan_crop(big, t, d, 960, 540, 960, 540, 1.5, 1.5)
    lg = logo_img(900)
    s = ease(t / 1.0)
    paste(f, lg, W / 2, 250 + (1 - s) * 30, alpha=s)
    sparkles(f, t, 51, 20, 150, 1130, 100, 420, 40)
    return f


def potion_row(f, t, poured=0.0):
    """Five block potions on the table; with poured > 0 they fly into the cauldron in turn."""
    cx, cy = 900, 400
    for k in range(5):
        x0, y0 = 130 + k * 84, 420 + 5 * math.sin(t * 2 + k)
        u = ease((poured - k * 0.9) / 0.9)
        if u >= 1.0:
            continue
        x = x0 + (cx - x0) * u
        y = y0 + (cy - 120 - y0) * u - math.sin(u * math.pi) * 160
        paste(f, icon("potion", k, 110), x, y, alpha=1.0 if u < 0.85 else (1 - u) / 0.15, scale=1.0 - 0.3 * u)
        if 0.85 < u < 1.0:
            for j in range(5):
                a = j * 1.256
                paste(f, sparkle_sprite(34), cx + math.cos(a) * 60, cy - 100 + math.sin(a) * 30)


def scene_potions(t, d):
    return scene_workshop(t, d, stir=False, potions=lambda f, tt: potion_row(f, tt))


def scene_pour(t, d):
    def pour(f, tt):
        potion_row(f, tt, poured=tt * 1.0)
        # the cauldron takes each potion's colour in turn
        k = min(4, int(tt / 0.9))
        col = ["leaf_bright", "berry_light", "water", "honey", "lavender"][k]
        glow = Image.new("RGBA", (W, H), (0, 0, 0, 0))
        gp = cached(("glowdisc", col), lambda: _glow_disc(col))
        paste(f, gp, 900, 360, alpha=0.7)
        del glow
    return scene_workshop(t, d, stir=True, potions=pour)


def _glow_disc(col):
    p = Painter(400, 300, ss=1)
    p.glow(200, 150, 190, col, 0.8)
    return p.result()


def scene_grand(t, d):
    f = Image.new("RGBA", (W, H), c("night"))
    rays = cached("rays", _rays)
    ang = t * 12
    r = rays.rotate(ang, resample=Image.BILINEAR)
    paste(f, r, W / 2, 300, alpha=min(1.0, t / 1.2))
    s = ease(t / 1.5)
    paste(f, icon("potion", 5, 360), W / 2, 300 + (1 - s) * 200 + 10 * math.sin(t * 2), alpha=s)
    sparkles(f, t, 61, 30, 200, 1080, 40, 560, 48)
    return f


def _rays():
    p = Painter(1100, 1100, ss=1)
    p.glow(550, 550, 540, "honey_light", 0.8)
    for i in range(16):
        a = math.radians(i * 22.5)
        m = p.poly([(550, 550), (550 + math.cos(a - 0.07) * 560, 550 + math.sin(a - 0.07) * 560),
                    (550 + math.cos(a + 0.07) * 560, 550 + math.sin(a + 0.07) * 560)])
        p.fill(p.blur(m, 6), mix("honey_light", "lavender", (i % 3) / 3), 0.35)
    img = p.result()
    # fade the rays out before the square's edge so rotating them shows no corners
    yy, xx = np.mgrid[0:1100, 0:1100].astype(np.float32)
    fall = np.clip(1.0 - np.sqrt((xx - 550) ** 2 + (yy - 550) ** 2) / 540.0, 0, 1) ** 0.8
    a = (np.asarray(img.getchannel("A")).astype(np.float32) * fall).astype(np.uint8)
    img.putalpha(Image.fromarray(a, "L"))
    return img


def scene_bloom(t, d):
    f = Image.new("RGBA", (W, H), c("sky"))
    parallax(f, 1, t, 70)
    rng = random.Random(71)
    for k in range(26):
        x = rng.uniform(40, W - 40)
        y = rng.uniform(520, 590)
        when = 0.3 + k * 0.15
        s = ease((t - when) / 0.5)
        if s > 0:
            idx = rng.choice([3, 3, 3, 0, 4])
            paste(f, icon("item", idx, 80), x, y - 30 * s, scale=s)
    hero = cached("stand", lambda: scenery.heroine_sprite(1.6, 0, "stand"))
    paste(f, hero, 640, 560 - hero.height / 2 + 4 * math.sin(t * 3))
    sparkles(f, t, 81, 24, 0, W, 60, 560, 40)
    return f


def scene_end(t, d):
    f = scene_logo(t, d)
    return f


# The story's words are not painted into the frames: each language has its own subtitle file
# (assets/video/Intro_en.srt ...), written by write_subtitles from the lines below and timed to
# the scenes, which the game draws over the video.
INTRO = [
    (6.0, scene_world, "world"),
    (6.0, scene_workshop, "workshop"),
    (6.0, scene_book, "book"),
    (6.5, scene_ingredients, "ingredients"),
    (7.0, scene_run, "run"),
    (4.0, scene_logo, None),
]

ENDING = [
    (5.5, scene_potions, "potions"),
    (6.0, scene_pour, "pour"),
    (5.5, scene_grand, "grand"),
    (5.5, scene_bloom, "bloom"),
    (5.0, scene_end, "end"),
]

LINES = {
    "en": {
        "world": "Mossbrew, where the moss grows deep...",
        "workshop": "...a young herbalist brews in her cosy workshop.",
        "book": "One night she finds an old recipe book.",
        "ingredients": "Twenty-five ingredients hide in five lands.",
        "run": "Run, jump and fly to gather them all!",
        "potions": "Five potions, brewed from five lands...",
        "pour": "...are poured together into the cauldron.",
        "grand": "The Great Potion glows with every light!",
        "bloom": "And all of Mossbrew blooms anew.",
        "end": "The End \u2014 thank you for playing!",
    },
    "cz": {
        "world": "Mossbrew, kde mech roste hustý a hluboký...",
        "workshop": "...mladá bylinkářka vaří ve své útulné dílně.",
        "book": "Jedné noci najde starou knihu receptů.",
        "ingredients": "Dvacet pět přísad se skrývá v pěti krajích.",
        "run": "Běž, skákej a leť a posbírej je všechny!",
        "potions": "Pět lektvarů uvařených z pěti krajů...",
        "pour": "...se společně vlije do kotlíku.",
        "grand": "Velký lektvar září všemi barvami!",
        "bloom": "A celý Mossbrew znovu rozkvétá.",
        "end": "Konec \u2014 díky za hraní!",
    },
    "it": {
        "world": "Mossbrew, dove il muschio cresce fitto...",
        "workshop": "...una giovane erborista prepara pozioni nel suo laboratorio.",
        "book": "Una notte trova un vecchio libro di ricette.",
        "ingredients": "Venticinque ingredienti si nascondono in cinque terre.",
        "run": "Corri, salta e vola per raccoglierli tutti!",
        "potions": "Cinque pozioni, preparate in cinque terre...",
        "pour": "...vengono versate insieme nel calderone.",
        "grand": "La Grande Pozione brilla di ogni luce!",
        "bloom": "E tutta Mossbrew rifiorisce.",
        "end": "Fine \u2014 grazie per aver giocato!",
    },
}


def srt_stamp(t):
    ms = int(round(t * 1000))
    return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)


def write_subtitles(which, out_dir, base):
    """One SubRip file per language: each scene's line from just after it starts until just
    before it fades."""
    tl, _total = timeline(INTRO if which == "intro" else ENDING)
    for lang, lines in LINES.items():
        blocks = []
        for start, d, _fn, key in tl:
            if key:
                blocks.append("%d\n%s --> %s\n%s\n" % (len(blocks) + 1, srt_stamp(start + 0.3),
                                                        srt_stamp(start + d - 0.3), lines[key]))
        path = os.path.join(out_dir, "%s_%s.srt" % (base, lang))
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(blocks))
        print("  wrote %s (%d lines)" % (path, len(blocks)))


def timeline(scenes):
    out, t = [], 0.0
    for d, fn, cap in scenes:
        out.append((t, d, fn, cap))
        t += d
    return out, t


def frame_at(tl, total, T):
    idx = max(i for i, (s, *_rest) in enumerate(tl) if s <= T)
    start, d, fn, cap = tl[idx]
    f = fn(T - start, d).convert("RGBA")
    if idx > 0 and T - start < FADE:
        ps, pd, pfn, pcap = tl[idx - 1]
        prev = pfn(pd + (T - start), pd).convert("RGBA")
        f = Image.blend(prev, f, ease((T - start) / FADE))
    # fade in from and out to black
    edge = min(T / 0.8, (total - T) / 1.0, 1.0)
    if edge < 1.0:
        f = Image.blend(Image.new("RGBA", (W, H), (0, 0, 0, 255)), f, max(0.0, edge))
    return f.convert("RGB")


def render(which, out_path, seconds=None):
    tl, total = timeline(INTRO if which == "intro" else ENDING)
    if seconds:
        total = min(total, seconds)
    n = int(round(total * FPS))
    cmd = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
           "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (W, H), "-r", str(FPS), "-i", "-",
           "-an", "-c:v", "libx264", "-preset", "slow", "-crf", "28", "-pix_fmt", "yuv420p",
           "-movflags", "+faststart", "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact",
           out_path]
    enc = subprocess.Popen(cmd, stdin=subprocess.PIPE)
    try:
        for i in range(n):
            enc.stdin.write(frame_at(tl, total, i / FPS).tobytes())
            if i % (FPS * 5) == 0:
                print("  %s: %5.1f / %.1f s" % (which, i / FPS, total), flush=True)
    finally:
        enc.stdin.close()
        rc = enc.wait()
    if rc != 0:
        raise RuntimeError("ffmpeg failed with exit code %d for %s" % (rc, out_path))
    print("  wrote %s (%.1f s, %d bytes)" % (out_path, total, os.path.getsize(out_path)))


def stills(which, times, out_dir):
    """Single frames for looking at a video without playing it."""
    tl, total = timeline(INTRO if which == "intro" else ENDING)
    for T in times:
        frame_at(tl, total, T).save(os.path.join(out_dir, "%s_%05.1f.png" % (which, T)))


if __name__ == "__main__":
    stills(sys.argv[1], [float(x) for x in sys.argv[2:]], "/tmp")
