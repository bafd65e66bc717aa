#!/usr/bin/python3
"""Drafts a level source from a list of named stretches, for a designer to start from.

    /usr/bin/python3 tools/levels/compose.py "run 10; gap; run 8; ledgebog; ..." [TITLE] [--speed S]
        [--world B] [--runout UNITS] [--reach UNITS] > LevelN.txt

Each stretch lays the ground, the hazard and the coins a player would take on the usual line
through it, so the draft's coins and mana follow from its shape. The output is an ordinary level
source: edit it by hand afterwards, rebuild the scene, and prove it with the solver.

Stretches (x runs on; each leaves the cursor on open ground):
    run L            plain ground, a row of coins
    calm L           plain ground, no coins (a breather)
    gap [W]          a gap to jump (2.3), a coin over its middle
    wide [W]         a gap to fly over (5.8), coins along the hover line
    ledge [W]        a gap with a ledge in it (two jumps), coins on the ledge
    stump            a thorny stump to jump, a coin above it
    toad             a toadstool to shoot, coins after it
    bog              a short poison bog to hop (1.2)
    bogs             three short bogs close together: hop each, or fly over them on the coins
    ledgebog [W]     a ledge above a row of bogs (8): jump up, run over, drop off after them
    ledgetoad        a ledge in a gap with a toadstool standing on it: shoot it first
    ledgestump       a ledge in a gap with a stump on it to jump
    high L           a stretch of ground with coins at hover height (a flight is worth it)
    stumps           two stumps in quick succession
    flytoad          a wide gap, then a toadstool soon after landing
    special N        a special coin over the next stretch (present while fewer than N are held)
    hops [N] [W] [B] N short gaps (1.6) in a rhythm, one hop each, B (4) units of ground between;
                     a faster run needs more ground between
    stairs [W]       a low ledge, then a higher one (top 2.6) from it, over one long gap; she
                     drops from the higher ledge's end onto the ground
    longjump [W]     a low ledge in a gap whose far side is W (3.0) past the ledge's end: a jump
                     from a height carries farther than one on flat ground
    ledgeend         a low ledge in a gap, and a stump where she lands off its end: jump from the
                     ledge's end over the stump
    landtoad [W]     a gap (2.0) with a toadstool soon after the landing: shoot it first, or hop
                     it as soon as she is down
    highstairs [W] [S] four ledges of W (6), each a short hop higher (1.25 to 2.85), then down to the
                     ground; S (0) units more between the steps narrow the climb's windows
    downstairs [W]   up a low ledge to a higher one and down by a second low one to the ground
    ledgegap [W] [G] a low ledge, then two higher ones with a gap of G (1.8) between them
    flyledge [W]     a wide gap (5.5) whose far side is a low ledge
    flyhigh [W]      a wide gap (5.0) whose far side is a higher ledge (2.6)
    highstump [W]    up a low ledge to a higher one of W (12) with a stump on it
    hightoad [W]     up a low ledge to a higher one of W (12) with a toadstool on it
    bogrun [N] [W] [B]  N bogs of W (0.9) in a rhythm, B (3.8) apart: a hop each
    flystump [W]     a wide gap (5.5) and a stump soon after its far side
    highhops [N] [G] up a low ledge to N higher ones with gaps of G (1.4) between them
    dropbog [W]      a jump down from a ledge over a gap of W (2.4), a bog where a short one lands
"""
import sys

GROUND_Y = 1.9     # coins she runs through
ARC_Y = 3.0        # coins over a jump
LEDGE_TOP = 1.75
HIGH_LEDGE_TOP = 2.6  # a step up from a low ledge, within a jump's reach (it rises about 1.15)
HOVER_Y = 4.1      # coins along a flight
FLIGHT_COIN_Y = 4.8  # coins only a flight takes: a hop's top must not graze them


class Draft:
    def __init__(self, reach=0.0):
        # Extra distance to every jump onto or between ledges: a later world's ledges lie farther
        # apart, so the presses that meet them have fewer frames to spare.
        self.approach = 1.2 + reach
        self.step = 1.0 + reach
        self.x = 12.0
        self.ground_from = -12.0
        self.lines = []
        self.coins = []
        self.special_next = None

    def close_ground(self, at):
        self.lines.append("ground %g %g" % (round(self.ground_from, 2), round(at, 2)))

    def open_ground(self, at):
        self.ground_from = at

    def coin(self, x, y):
        self.coins.append("coin %g %g" % (round(x, 2), y))

    def special_here(self, x, y):
        if self.special_next is not None:
            self.lines.append("special %g %g %d" % (round(x, 2), y, self.special_next))
            self.special_next = None

    def row(self, x0, n, y=GROUND_Y, step=1.5):
        for i in range(n):
            self.coin(x0 + i * step, y)

    # -- stretches --
    def run(self, length=10):
        length = float(length)
        self.row(self.x + 2, max(1, int((length - 3) / 1.5)))
        self.x += length

    def calm(self, length=8):
        self.x += float(length)

    def gap(self, w=2.3):
        w = float(w)
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (self.x, self.x + w))
        self.coin(self.x + w / 2, ARC_Y)
        self.special_here(self.x + w / 2, 3.9)
        self.open_ground(self.x + w)
        self.x += w + 6

    def wide(self, w=5.8):
        w = float(w)
        self.x += 5  # a runway: the take-off and the flight that follows need ground behind them
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (self.x, self.x + w))
        self.row(self.x + 0.5, 4, HOVER_Y)
        self.special_here(self.x + w / 2 + 1.5, 4.6)
        self.open_ground(self.x + w)
        self.x += w + 7

    def ledge(self, w=8):
        w = float(w)
        a, b = self.x + 2.4, self.x + 2.4 + w
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (self.x, b + 2.2))
        self.lines.append("platform %g %g %g" % (a, b, LEDGE_TOP))
        self.row(a + 1, int(w / 2), LEDGE_TOP + 1.0, 2.0)
        self.special_here(a + w / 2, LEDGE_TOP + 1.9)
        self.open_ground(b + 2.2)
        self.x = b + 2.2 + 6

    def stump(self):
        self.lines.append("obstacle %g" % (self.x + 4))
        self.coin(self.x + 4, ARC_Y)
        self.special_here(self.x + 4, 3.9)
        self.x += 10

    def stumps(self):
        self.lines.append("obstacle %g" % (self.x + 4))
        self.lines.append("obstacle %g" % (self.x + 11))
        self.coin(self.x + 4, ARC_Y)
        self.coin(self.x + 11, ARC_Y)
        self.x += 17

    def toad(self):
        self.lines.append("enemy %g" % (self.x + 8))
        self.row(self.x + 10, 3)
        self.special_here(self.x + 12, GROUND_Y)
        self.x += 16

    def bog(self, w=1.2):
        w = float(w)
        self.lines.append("floor %g %g" % (self.x + 3, self.x + 3 + w))
        self.coin(self.x + 3 + w / 2, ARC_Y)
        self.special_here(self.x + 3 + w / 2, 3.9)
        self.x += w + 8

    def bogs(self):
        for k in range(3):
            a = self.x + 3 + k * 5.8
            self.lines.append("floor %g %g" % (a, a + 1.2))
        self.row(self.x + 3, 9, FLIGHT_COIN_Y)
        self.special_here(self.x + 9, 4.6)
        self.x += 3 + 3 * 5.8 + 6

    def ledgebog(self, w=8):
        w = float(w)
        a = self.x + 3
        self.lines.append("platform %g %g %g" % (a, a + w, LEDGE_TOP))
        k = 0
        while a + 1.5 + k * 2.6 + 1.2 < a + w - 0.8:
            b = a + 1.5 + k * 2.6
            self.lines.append("floor %g %g" % (b, b + 1.2))
            k += 1
        self.row(a + 1, int(w / 2), LEDGE_TOP + 1.0, 2.0)
        self.special_here(a + w / 2, LEDGE_TOP + 1.9)
        self.x = a + w + 5

    def ledgetoad(self, w=11):
        w = float(w)
        a, b = self.x + 2.4, self.x + 2.4 + w
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (self.x, b + 1.0))
        self.lines.append("platform %g %g %g" % (a, b, LEDGE_TOP))
        self.lines.append("enemy %g %g" % (a + w * 0.6, LEDGE_TOP))
        self.row(a + w * 0.6 + 1.2, 2, LEDGE_TOP + 1.0, 1.5)
        self.open_ground(b + 1.0)  # she walks off the ledge's end: the toadstool is the danger
        self.x = b + 1.0 + 6

    def ledgestump(self, w=11):
        w = float(w)
        a, b = self.x + 2.4, self.x + 2.4 + w
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (self.x, b + 2.2))
        self.lines.append("platform %g %g %g" % (a, b, LEDGE_TOP))
        self.lines.append("obstacle %g %g" % (a + w * 0.5, LEDGE_TOP))
        self.coin(a + w * 0.5, LEDGE_TOP + 2.05)
        self.open_ground(b + 2.2)
        self.x = b + 2.2 + 6

    def high(self, length=12):
        length = float(length)
        self.row(self.x + 2, int((length - 3) / 1.5), HOVER_Y)
        self.special_here(self.x + length / 2, 4.8)
        self.x += length

    def flytoad(self, w=5.8):
        self.wide(w)
        self.x -= 7
        self.lines.append("enemy %g" % (self.x + 9))
        self.row(self.x + 11, 2)
        self.x += 15

    def hops(self, n=3, w=1.6, between=4):
        w, between = float(w), float(between)
        for k in range(int(n)):
            self.close_ground(self.x)
            self.lines.append("gap %g %g" % (round(self.x, 2), round(self.x + w, 2)))
            self.coin(self.x + w / 2, ARC_Y)
            self.open_ground(self.x + w)
            self.x += w + between
        self.x += 3

    def stairs(self, w=6):
        w = float(w)
        a = self.x + self.approach
        b = a + w
        c, d = b + self.step, b + self.step + w
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (round(self.x, 2), round(d - 1.0, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(b, 2), LEDGE_TOP))
        self.lines.append("platform %g %g %g" % (round(c, 2), round(d, 2), HIGH_LEDGE_TOP))
        self.row(a + 1, int(w / 2), LEDGE_TOP + 1.0, 2.0)
        self.row(c + 1, int(w / 2), HIGH_LEDGE_TOP + 1.0, 2.0)
        self.special_here(c + w / 2, HIGH_LEDGE_TOP + 1.9)
        self.open_ground(d - 1.0)
        self.x = d + 6

    def longjump(self, w=3.0):
        w = float(w)
        a = self.x + self.approach
        b = a + 6
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (round(self.x, 2), round(b + w, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(b, 2), LEDGE_TOP))
        self.row(a + 1, 3, LEDGE_TOP + 1.0, 2.0)
        self.row(b + 0.8, 2, ARC_Y + 0.6, 1.2)
        self.special_here(b + w / 2, ARC_Y + 1.4)
        self.open_ground(b + w)
        self.x = b + w + 6

    def ledgeend(self, w=7):
        w = float(w)
        a = self.x + self.approach
        b = a + w
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (round(self.x, 2), round(b + 0.8, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(b, 2), LEDGE_TOP))
        self.lines.append("obstacle %g" % round(b + 1.8, 2))
        self.row(a + 1, int(w / 2), LEDGE_TOP + 1.0, 2.0)
        self.coin(b + 1.8, ARC_Y + 0.8)
        self.open_ground(b + 0.8)
        self.x = b + 8

    def landtoad(self, w=2.0):
        w = float(w)
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (round(self.x, 2), round(self.x + w, 2)))
        self.lines.append("enemy %g" % round(self.x + w + 6.0, 2))
        self.coin(self.x + w / 2, ARC_Y)
        self.row(self.x + w + 7.5, 2)
        self.open_ground(self.x + w)
        self.x += w + 11

    def highstairs(self, w=6, s=0.0):
        w, step = float(w), self.step + float(s)
        # Four steps up, each a short hop higher, the last a long one: a climb in a rhythm.
        tops = (LEDGE_TOP - 0.5, LEDGE_TOP, LEDGE_TOP + 0.55, LEDGE_TOP + 1.1)
        lengths = (w, w, w, w + 3)  # shorter steps than 6 make the climb a matter of frames
        a = self.x + self.approach
        self.close_ground(self.x)
        end = a + sum(lengths) + 3 * step
        self.lines.append("gap %g %g" % (round(self.x, 2), round(end - 1.0, 2)))
        x0 = a
        for top, length in zip(tops, lengths):
            self.lines.append("platform %g %g %g" % (round(x0, 2), round(x0 + length, 2), round(top, 2)))
            self.row(x0 + 1, int(length / 2), top + 1.0, 2.0)
            x0 += length + step
        self.special_here(x0 - 3, tops[-1] + 1.9)
        self.open_ground(end - 1.0)
        self.x = end + 6

    def downstairs(self, w=5):
        w = float(w)
        # up to the higher ledge by the low one, then down again by a second low one
        a = self.x + self.approach
        ledges = ((a, LEDGE_TOP), (a + w + self.step, HIGH_LEDGE_TOP), (a + 2 * w + 2 * self.step + 0.2, LEDGE_TOP))
        self.close_ground(self.x)
        end = a + 3 * w + 2 * self.step + 1.2
        self.lines.append("gap %g %g" % (round(self.x, 2), round(end, 2)))
        for x0, top in ledges:
            self.lines.append("platform %g %g %g" % (round(x0, 2), round(x0 + w, 2), top))
            self.row(x0 + 1, int(w / 2), top + 1.0, 2.0)
        self.open_ground(end)
        self.x = end + 6

    def ledgegap(self, w=6, g=1.8):
        w, g = float(w), float(g)
        # two higher ledges with a gap between them, met from a low one
        a = self.x + self.approach
        b = a + w + self.step
        c = b + w + g
        self.close_ground(self.x)
        end = c + w
        self.lines.append("gap %g %g" % (round(self.x, 2), round(end - 1.0, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(a + w, 2), LEDGE_TOP))
        self.lines.append("platform %g %g %g" % (round(b, 2), round(b + w, 2), HIGH_LEDGE_TOP))
        self.lines.append("platform %g %g %g" % (round(c, 2), round(c + w, 2), HIGH_LEDGE_TOP))
        self.row(b + 1, int(w / 2), HIGH_LEDGE_TOP + 1.0, 2.0)
        self.coin(b + w + g / 2, HIGH_LEDGE_TOP + 2.0)
        self.open_ground(end - 1.0)
        self.x = end + 6

    def flyledge(self, w=5.5):
        w = float(w)
        # a wide gap whose far side is a low ledge, then a drop to the ground
        self.x += 5
        self.close_ground(self.x)
        a = self.x + w
        self.lines.append("gap %g %g" % (round(self.x, 2), round(a + 7, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(a + 7.5, 2), LEDGE_TOP))
        self.row(self.x + 0.5, 4, HOVER_Y)
        self.special_here(self.x + w / 2, 4.6)
        self.open_ground(a + 7)
        self.x = a + 13

    def flyhigh(self, w=5.0):
        w = float(w)
        # a wide gap whose far side is a higher ledge: the flight must also climb
        self.x += 5
        self.close_ground(self.x)
        a = self.x + w
        self.lines.append("gap %g %g" % (round(self.x, 2), round(a + 8, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(a + 9, 2), HIGH_LEDGE_TOP))
        self.row(self.x + 0.5, 4, HOVER_Y + 0.4)
        self.open_ground(a + 8)
        self.x = a + 14

    def high_ledge(self, w):
        """Up a low ledge to a higher one of w, over a gap she drops out of at its end; returns
        where the higher ledge starts."""
        a = self.x + self.approach
        b = a + 6 + self.step
        self.close_ground(self.x)
        self.lines.append("gap %g %g" % (round(self.x, 2), round(b + w - 1.0, 2)))
        self.lines.append("platform %g %g %g" % (round(a, 2), round(a + 6, 2), LEDGE_TOP))
        self.lines.append("platform %g %g %g" % (round(b, 2), round(b + w, 2), HIGH_LEDGE_TOP))
        return b

    def highstump(self, w=12):
        w = float(w)
        b = self.high_ledge(w)
        # far enough in that the step up and the hop over it are two presses, a second apart
        self.lines.append("obstacle %g %g" % (round(b + w * 0.6, 2), HIGH_LEDGE_TOP))
        self.coin(b + w * 0.6, HIGH_LEDGE_TOP + 2.05)
        self.open_ground(b + w - 1.0)
        self.x = b + w + 6

    def hightoad(self, w=12):
        w = float(w)
        b = self.high_ledge(w)
        # shoot it from below, or hop it
        self.lines.append("enemy %g %g" % (round(b + w * 0.65, 2), HIGH_LEDGE_TOP))
        self.row(b + w * 0.65 + 1.2, 2, HIGH_LEDGE_TOP + 1.0, 1.5)
        self.open_ground(b + w - 1.0)
        self.x = b + w + 6

    def bogrun(self, n=4, w=0.9, between=3.8):
        w, between = float(w), float(between)
        # bogs in a rhythm, each a hop, closer than a gap's hops
        for k in range(int(n)):
            a = self.x + 2 + k * (w + between)
            self.lines.append("floor %g %g" % (round(a, 2), round(a + w, 2)))
            self.coin(a + w / 2, ARC_Y)
        self.x += 2 + int(n) * (w + between) + 4

    def flystump(self, w=5.5):
        w = float(w)
        # a wide gap and a stump soon after the far side: hop it as soon as she is down
        self.wide(w)
        self.x -= 7
        self.lines.append("obstacle %g" % round(self.x + 8, 2))
        self.coin(self.x + 8, ARC_Y)
        self.x += 15

    def highhops(self, n=3, g=1.4):
        g = float(g)
        # up a low ledge to a row of higher ones with short gaps between: hops high up
        a = self.x + self.approach
        self.close_ground(self.x)
        self.lines.append("platform %g %g %g" % (round(a, 2), round(a + 6, 2), LEDGE_TOP))
        x0 = a + 6 + self.step
        for k in range(int(n)):
            self.lines.append("platform %g %g %g" % (round(x0, 2), round(x0 + 7, 2), HIGH_LEDGE_TOP))
            self.row(x0 + 1, 3, HIGH_LEDGE_TOP + 1.0, 2.0)
            x0 += 7 + g
        end = x0 - g
        self.lines.append("gap %g %g" % (round(self.x, 2), round(end - 1.0, 2)))
        self.open_ground(end - 1.0)
        self.x = end + 6

    def dropbog(self, w=2.4):
        w = float(w)
        # a jump down from a ledge over a gap, with a bog where a short jump lands
        self.longjump(w)
        self.x -= 6
        self.lines.append("floor %g %g" % (round(self.x + 0.2, 2), round(self.x + 1.1, 2)))
        self.x += 8

    def special(self, num):
        self.special_next = int(num)


def compose(stretches, title, speed, world, needs=4, gives=0, runout=10, reach=0.0):
    d = Draft(reach)
    d.row(4, 4)
    for part in [p.strip() for p in stretches.split(";") if p.strip()]:
        word, *args = part.split()
        getattr(d, word)(*args)
    finish = d.x + float(runout)
    d.close_ground(finish + 30)
    out = ["# %s" % title, "speed %g" % speed, "needs %d" % needs, "gives %d" % gives, "backdrop %d" % world, ""]
    out += [ln for ln in d.lines if ln.startswith("ground")] + [""]
    out += [ln for ln in d.lines if not ln.startswith("ground") and not ln.startswith("special")]
    out += d.coins + [""]
    out += [ln for ln in d.lines if ln.startswith("special")]
    x = 4.0
    k = 0
    while x < finish + 25:
        out.append("tree %g %g" % (x, (5.5, 6.5, 7.5)[k % 3]))
        x += 13
        k += 1
    out.append("finish %g" % round(finish, 2))
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description="Drafts a level source from named stretches.")
    parser.add_argument("stretches")
    parser.add_argument("title", nargs="?", default="a level")
    parser.add_argument("--speed", type=float, default=3.5)
    parser.add_argument("--world", type=int, default=2)
    parser.add_argument("--runout", type=float, default=10, help="units of ground from the last stretch to the finish")
    parser.add_argument("--reach", type=float, default=0, help="extra units to every jump onto or between ledges")
    args = parser.parse_args()
    print(compose(args.stretches, args.title, args.speed, args.world, runout=args.runout, reach=args.reach), end="")
