"""Settings-screen pictures: the step control's turn mark, the red restart button and its warning sign."""

import math

from paint import Painter, lighten, shrink
import icons
import ui


def step_mark():
    """Two arrows chasing round a circle: "press to change". Sits on a small Button face."""
    p = icons.new()
    cx = cy = 128
    r_out, r_in = 96, 62
    ring = p.subtract(p.ellipse(cx, cy, r_out), p.ellipse(cx, cy, r_in))
    # two gaps where the arrow heads sit, so it reads as a turn and not as a ring
    gaps = None
    heads = []
    for start in (10, 190):
        a0 = math.radians(start)
        gap = p.poly([(cx, cy),
                      (cx + 200 * math.cos(a0), cy + 200 * math.sin(a0)),
                      (cx + 200 * math.cos(a0 + math.radians(42)), cy + 200 * math.sin(a0 + math.radians(42)))])
        gaps = gap if gaps is None else p.union(gaps, gap)
        # the head points along the turn (clockwise on screen, y down) at the gap's near edge
        a = a0 + math.radians(4)
        mid = (r_out + r_in) / 2
        tip = (cx + mid * math.cos(a + math.radians(34)), cy + mid * math.sin(a + math.radians(34)))
        base_out = (cx + (r_out + 26) * math.cos(a), cy + (r_out + 26) * math.sin(a))
        base_in = (cx + (r_in - 26) * math.cos(a), cy + (r_in - 26) * math.sin(a))
        heads.append(p.poly([base_out, tip, base_in]))
    shape = p.union(p.subtract(ring, gaps), *heads)
    p.shaded(shape, "moss", light=0.4, dark=0.4, hx=0.35, hy=0.25)
    p.fill(p.intersect(shape, p.rect(0, 150, 256, 256)), "moss_dark", 0.35)
    p.highlight(92, 62, 24, 9, 0.55, angle=-30)
    return icons.finish(p)


def danger_button():
    """The restart control: the same wooden rim as Button.png round an ember-red face, so it
    stands apart from every other control. The face changes only vertically, so it 9-slices."""
    w, h = 512, 160
    p = Painter(w, h, ss=2)
    face = ui.wood_frame(p, w, h, 22, 48, (lighten("berry", 0.15), "berry_dark"))
    hl = p.intersect(face, p.rrect(30, 26, w - 31, 58, 18))
    p.fill(hl, "white", 0.22)
    p.fill(p.intersect(face, p.rect(0, h - 40, w, h)), "berry_dark", 0.45)
    return p.result()


def warning_sign():
    """A honey-yellow triangle with an ink exclamation mark, beside the restart control."""
    p = icons.new()
    tri = p.poly([(128, 22), (238, 222), (18, 222)])
    tri = p.union(shrink(p, tri, 0.1), tri)
    p.shaded(tri, "honey", light=0.4, dark=0.35, hx=0.4, hy=0.3)
    p.fill(p.subtract(tri, shrink(p, tri, 12)), "gold_dark", 0.7)
    bar = p.poly([(116, 82), (140, 82), (134, 162), (122, 162)])
    p.fill(bar, "ink")
    p.fill(p.ellipse(128, 192, 14), "ink")
    p.highlight(104, 92, 18, 7, 0.5, angle=-60)
    return icons.finish(p)
