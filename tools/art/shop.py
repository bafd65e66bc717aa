"""Shop pictures: the counter shelf of the shop, the immortality heart, a pile of coins and the
watch-an-advertisement badge. Icons are 256x256 stickers like the HUD icons, so they sit beside
them on the shelf."""

from paint import Painter, heart_points, leaf_points, star_points
import icons
from ui import wood_frame


def shop_counter():
    """The shelf the four counters stand on: a wooden plank with a rim that 9-slices like Button."""
    w, h = 1024, 160
    p = Painter(w, h, ss=2)
    face = wood_frame(p, w, h, 22, 40, ("wood_light", "wood"))
    # planks: even vertical seams and a lighter top edge, so stretching keeps the look
    for x in range(128, w, 128):
        p.fill(p.intersect(face, p.rect(x - 2, 0, x + 2, h)), "bark_dark", 0.35)
    p.fill(p.intersect(face, p.rect(0, 22, w, 40)), "honey_light", 0.25)
    p.fill(p.intersect(face, p.rect(0, h - 46, w, h)), "bark", 0.35)
    return p.result()


def immortality():
    """A golden heart with wings of leaves and a star: a hundred hearts at once."""
    p = icons.new()
    for side in (-1, 1):
        for da, ln in ((-24, 66), (6, 76), (34, 62)):
            ang = 180 if side < 0 else 0
            m = p.poly(leaf_points(128 + side * 44, 116, ln, 30, ang - side * da))
            p.shaded(m, "moss_light", light=0.35, dark=0.4)
    m = p.poly(heart_points(128, 140, 176))
    p.shaded(m, "honey", light=0.4, dark=0.45, hx=0.3, hy=0.2)
    p.fill(p.subtract(m, p.poly(heart_points(128, 138, 150))), "gold", 0.6)
    st = p.poly(star_points(128, 136, 40, 17))
    p.shaded(st, "white", light=0.2, dark=0.15)
    p.highlight(96, 100, 18, 10, 0.8, angle=-35)
    p.sparkle(206, 56, 20, "white")
    p.sparkle(52, 212, 13, "white", 0.8)
    return icons.finish(p)


def coin_pile():
    """A small stack of the game's coins, for twenty at once."""
    p = icons.new()
    for i, (cx, cy) in enumerate(((92, 190), (164, 190), (128, 166), (92, 142), (164, 142), (128, 118))):
        rim = p.ellipse(cx, cy, 54, 24)
        p.shaded(rim, "gold", light=0.4, dark=0.45)
        p.fill(p.ellipse(cx, cy - 4, 42, 16), p.radial(cx - 10, cy - 10, 60, "honey_light", "honey"))
    face = p.ellipse(128, 84, 62)
    p.shaded(face, "gold", light=0.45, dark=0.4)
    p.fill(p.ellipse(128, 84, 48), p.radial(114, 70, 70, "honey_light", "honey"))
    leaf = p.poly(leaf_points(104, 110, 60, 32, -48))
    p.fill(leaf, "gold_dark", 0.8)
    p.highlight(96, 56, 16, 8, 0.7, angle=-40)
    p.sparkle(204, 58, 18, "white")
    return icons.finish(p)


def watch_ad():
    """A play badge: what the advertisement controls do."""
    p = icons.new()
    disc = p.ellipse(128, 128, 108)
    p.shaded(disc, "berry", light=0.35, dark=0.4)
    r = 58
    tri = [(128 - r * 0.5 + 10, 128 - r), (128 - r * 0.5 + 10, 128 + r), (128 + r + 10, 128)]
    p.fill(p.poly(tri), "white")
    p.highlight(88, 72, 26, 12, 0.6, angle=-40)
    return icons.finish(p)


def ad_glow():
    """A soft warm halo that the house advertisement puts behind the potion it shows."""
    p = Painter(256, 256, ss=1)
    p.glow(128, 128, 128, "honey_light", 0.9)
    p.glow(128, 128, 70, "white", 0.5)
    return p.result()
