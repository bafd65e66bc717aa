"""The application icon: the logo's flask on a round moss-green badge, for the desktop's menus.

Drawn once large and scaled down for each size of the hicolor icon theme; the smallest sizes get
a thicker rim so the badge still reads as a coin-like button and not a smudge.
"""

from PIL import Image

from paint import Painter, darken, lighten
import ui

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def master(size=512, rim=0.035):
    p = Painter(size, size, ss=2)
    c = size / 2
    r = size * 0.46
    p.fill(p.ellipse(c, c, r), "cream")
    inner = p.ellipse(c, c, r * (1 - rim * 2))
    p.fill(inner, p.radial(c * 0.8, c * 0.7, r * 1.4, lighten("moss", 0.2), darken("moss_deep", 0.2)))
    # a soft sheen on the upper half, as on the on-screen controls
    p.fill(p.subtract(inner, p.ellipse(c, c * 1.04, r * 0.96)), "white", 0.3)
    # The flask's bubbles rise about three radii above its belly: centre the whole motif.
    fr = size * 0.18
    ui.flask_motif(p, c, c + fr * 0.95, fr)
    p.outlined(size * 0.012, colour="ink", shadow=0.35, shadow_dy=size * 0.012)
    return p.result()


def icons():
    """{size: RGBA image} for every size of the theme."""
    big = master(512)
    small = master(128, rim=0.06)
    out = {}
    for s in SIZES:
        src = big if s > 64 else small
        out[s] = src.resize((s, s), Image.LANCZOS) if src.size[0] != s else src
    return out
