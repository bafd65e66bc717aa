"""Small drawing kit on top of PIL: supersampled masks, soft shading, sticker outlines.

Everything is drawn at `ss` times the output size and scaled down at the end; that is the only
anti-aliasing PIL gives us, and it keeps hard-edged ImageDraw shapes looking painted.
Coordinates passed in are always in output pixels.
"""

import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from palette import c, mix

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def font(name, size):
    return ImageFont.truetype(FONT_DIR + name, int(size))


def clamp01(a):
    return np.clip(a, 0.0, 1.0)


def to_rgba(col):
    if isinstance(col, str):
        return c(col)
    if len(col) == 3:
        return tuple(col) + (255,)
    return tuple(col)


def lighten(col, t):
    return mix(to_rgba(col), (255, 250, 235, to_rgba(col)[3]), t)


def darken(col, t):
    return mix(to_rgba(col), (43, 27, 23, to_rgba(col)[3]), t)


def rotate_points(pts, cx, cy, angle_deg):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


def bezier(p0, p1, p2, p3, n=32):
    out = []
    for i in range(n + 1):
        t = i / n
        u = 1 - t
        out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                    u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    return out


def ellipse_points(cx, cy, rx, ry, angle=0.0, n=96, start=0.0, end=360.0):
    pts = []
    for i in range(n + 1):
        t = math.radians(start + (end - start) * i / n)
        pts.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    return rotate_points(pts, cx, cy, angle) if angle else pts


def leaf_points(bx, by, length, width, angle, n=40, bend=0.0, tip_power=0.9):
    """A leaf blade from its base point towards `angle` degrees (0 = right, 90 = down)."""
    upper, lower = [], []
    for i in range(n + 1):
        t = i / n
        half = 0.5 * width * (math.sin(math.pi * t) ** tip_power) * (1.0 - 0.25 * t)
        x = t * length
        y = bend * length * math.sin(math.pi * t) * 0.5
        upper.append((bx + x, by + y - half))
        lower.append((bx + x, by + y + half))
    return rotate_points(upper + lower[::-1], bx, by, angle)


class Painter:
    """An RGBA picture being painted at ss-times resolution."""

    def __init__(self, w, h, ss=4, background=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.W, self.H = w * ss, h * ss
        self.img = Image.new("RGBA", (self.W, self.H), to_rgba(background))
        self._grid = None
        # painting that must stay behind the sticker outline (halos, rays)
        self.behind = []

    # -- masks ------------------------------------------------------------------------------
    def blank(self):
        return Image.new("L", (self.W, self.H), 0)

    def _s(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def poly(self, pts, mask=None):
        m = mask or self.blank()
        ImageDraw.Draw(m).polygon(self._s(pts), fill=255)
        return m

    def ellipse(self, cx, cy, rx, ry=None, angle=0.0, mask=None):
        ry = rx if ry is None else ry
        m = mask or self.blank()
        if angle:
            ImageDraw.Draw(m).polygon(self._s(ellipse_points(cx, cy, rx, ry, angle, n=160)), fill=255)
        else:
            s = self.ss
            ImageDraw.Draw(m).ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255)
        return m

    def rrect(self, x0, y0, x1, y1, r, mask=None):
        m = mask or self.blank()
        s = self.ss
        ImageDraw.Draw(m).rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=r * s, fill=255)
        return m

    def rect(self, x0, y0, x1, y1, mask=None):
        m = mask or self.blank()
        s = self.ss
        ImageDraw.Draw(m).rectangle([x0 * s, y0 * s, x1 * s, y1 * s], fill=255)
        return m

    def stroke(self, pts, width, mask=None, caps=True):
        m = mask or self.blank()
        d = ImageDraw.Draw(m)
        sp = self._s(pts)
        w = max(1, int(width * self.ss))
        d.line(sp, fill=255, width=w, joint="curve")
        if caps:
            r = w / 2
            for x, y in (sp[0], sp[-1]):
                d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return m

    def text_mask(self, x, y, text, fnt_name, size, anchor="mm", spacing=0):
        m = self.blank()
        f = font(fnt_name, size * self.ss)
        ImageDraw.Draw(m).text((x * self.ss, y * self.ss), text, font=f, fill=255, anchor=anchor)
        return m

    @staticmethod
    def union(*masks):
        out = masks[0]
        for m in masks[1:]:
            out = ImageChops.lighter(out, m)
        return out

    @staticmethod
    def intersect(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def subtract(a, b):
        return ImageChops.subtract(a, b)

    def blur(self, mask, radius):
        return mask.filter(ImageFilter.GaussianBlur(radius * self.ss))

    # -- paint ------------------------------------------------------------------------------
    def grid(self):
        if self._grid is None:
            yy, xx = np.mgrid[0:self.H, 0:self.W].astype(np.float32)
            self._grid = (xx / self.ss, yy / self.ss)
        return self._grid

    def fill(self, mask, paint, alpha=1.0):
        """Composite a colour or an RGBA image through a mask (only over the mask's bounding box)."""
        box = mask.getbbox()
        if not box:
            return
        m = mask.crop(box)
        if isinstance(paint, Image.Image):
            layer = paint.crop(box)
        else:
            layer = Image.new("RGBA", m.size, to_rgba(paint))
        a = ImageChops.multiply(layer.getchannel("A"), m)
        if alpha < 1.0:
            a = a.point(lambda v: int(v * alpha))
        layer.putalpha(a)
        self.img.alpha_composite(layer, dest=box[:2])

    def gradient_image(self, t, c0, c1):
        """RGBA image from a 0..1 field t lerping c0 -> c1."""
        c0 = np.array(to_rgba(c0), np.float32)
        c1 = np.array(to_rgba(c1), np.float32)
        t = clamp01(t)[..., None]
        arr = c0 + (c1 - c0) * t
        return Image.fromarray(arr.astype(np.uint8), "RGBA")

    def multi_gradient(self, t, stops):
        """stops: list of (pos, colour) sorted by pos."""
        t = clamp01(t)
        out = np.zeros(t.shape + (4,), np.float32)
        pos = [p for p, _ in stops]
        cols = [np.array(to_rgba(col), np.float32) for _, col in stops]
        for ch in range(4):
            out[..., ch] = np.interp(t, pos, [col[ch] for col in cols])
        return Image.fromarray(out.astype(np.uint8), "RGBA")

    def linear(self, x0, y0, x1, y1, c0, c1):
        xx, yy = self.grid()
        dx, dy = x1 - x0, y1 - y0
        L2 = dx * dx + dy * dy or 1.0
        t = ((xx - x0) * dx + (yy - y0) * dy) / L2
        return self.gradient_image(t, c0, c1)

    def radial(self, cx, cy, r, c0, c1, power=1.0):
        xx, yy = self.grid()
        t = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2) / max(r, 1e-3)
        return self.gradient_image(clamp01(t) ** power, c0, c1)

    def shaded(self, mask, colour, light=0.35, dark=0.4, hx=0.35, hy=0.3, power=1.2, reach=0.95):
        """Fill a mask with a soft ball-like shading lit from the upper left."""
        box = mask.getbbox()
        if not box:
            return
        s = self.ss
        x0, y0, x1, y1 = (v / s for v in box)
        w, h = x1 - x0, y1 - y0
        cx, cy = x0 + w * hx, y0 + h * hy
        r = max(w, h) * reach
        self.fill(mask, self.radial(cx, cy, r, lighten(colour, light), darken(colour, dark), power))

    def glow(self, cx, cy, r, colour, alpha=1.0):
        xx, yy = self.grid()
        d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2) / r
        a = clamp01(1.0 - d) ** 2 * alpha
        col = to_rgba(colour)
        arr = np.zeros((self.H, self.W, 4), np.float32)
        arr[..., 0], arr[..., 1], arr[..., 2] = col[0], col[1], col[2]
        arr[..., 3] = a * 255
        self.img.alpha_composite(Image.fromarray(arr.astype(np.uint8), "RGBA"))

    def highlight(self, cx, cy, rx, ry, alpha=0.7, angle=0.0):
        m = self.blur(self.ellipse(cx, cy, rx, ry, angle), min(rx, ry) * 0.35)
        self.fill(m, (255, 252, 240, 255), alpha)

    def sparkle(self, cx, cy, r, colour="white", alpha=1.0, thin=0.18):
        """Four-pointed star."""
        pts = []
        for i in range(8):
            a = math.radians(i * 45 - 90)
            rr = r if i % 2 == 0 else r * thin
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        self.fill(self.poly(pts), colour, alpha)

    # -- finish -----------------------------------------------------------------------------
    def outlined(self, width, colour="ink", shadow=0.0, shadow_dy=4.0):
        """Put a sticker outline (and an optional soft drop shadow) behind everything painted.

        Both only fill where the picture itself is not opaque, so glass stays see-through
        instead of showing the outline through it.
        """
        own = self.img.getchannel("A")
        solid = own.point(lambda v: 255 if v > 24 else 0)
        sigma = width * self.ss * 0.5
        grown = solid.filter(ImageFilter.GaussianBlur(sigma))
        grown = grown.point(lambda v: 255 if v > 6 else int(v * 255 / 6))
        hole = ImageChops.invert(own)
        base = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))
        if shadow > 0:
            sh = grown.filter(ImageFilter.GaussianBlur(width * self.ss))
            moved = Image.new("L", sh.size, 0)
            moved.paste(sh, (0, int(shadow_dy * self.ss)))
            moved = ImageChops.multiply(moved.point(lambda v: int(v * shadow)), ImageChops.invert(grown))
            layer = Image.new("RGBA", (self.W, self.H), c("ink"))
            layer.putalpha(moved)
            base.alpha_composite(layer)
        ol = Image.new("RGBA", (self.W, self.H), to_rgba(colour))
        ol.putalpha(ImageChops.multiply(grown, hole))
        base.alpha_composite(ol)
        base.alpha_composite(self.img)
        if self.behind:
            self.img = Image.new("RGBA", (self.W, self.H), (0, 0, 0, 0))
            for paint_behind in self.behind:
                paint_behind()
            self.img.alpha_composite(base)
        else:
            self.img = base
        return self

    def result(self):
        # Pillow premultiplies RGBA while resampling, so transparent edges keep their colour
        if self.ss == 1:
            return self.img.copy()
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def shrink(p, mask, px):
    """Erode a mask by about px output pixels."""
    b = mask.filter(ImageFilter.GaussianBlur(px * p.ss * 0.5))
    return b.point(lambda v: 255 if v > 235 else 0)


def grow(p, mask, px):
    b = mask.filter(ImageFilter.GaussianBlur(px * p.ss * 0.5))
    return b.point(lambda v: 255 if v > 12 else 0)


def heart_points(cx, cy, size, n=120):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * size / 32, cy - y * size / 32))
    return pts


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
