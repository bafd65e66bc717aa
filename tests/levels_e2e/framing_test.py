#!/usr/bin/python3
"""The camera's framing, measured through the game's driver while each level's stored winning
presses play, headless, at three window shapes (16:9, 4:3, 21:9):

- at 16:9 the running heroine stands at most 35% of the window's height;
- at 16:9 every hazard (toadstool, thorny stump, bog) is wholly inside the window while she is
  still at least 1.3 s of running from it, at the level's own speed;
- at every shape her head stays inside the window, and in levels 1 and 2 clear of the
  advertising banner's rectangle;
- with no presses she runs into the first gap, and while she drops the next block's front stays
  beside her on the screen, never over her (she falls past its wall, not through its face).

A frame is sampled every 0.1 s of game time. Prints the tightest figure of each check.

usage: framing_test.py GAME [LevelN ...]   (all levels of assets/levels/levels.json by default)
"""
import json
import os
import re
import subprocess
import sys
import tempfile

SHAPES = [(1280, 720), (960, 720), (1680, 720)]
WIDE = (1280, 720)
STEP = 3                      # frames between samples (30 frames a second)
LEAD = 1.3                    # seconds of warning before a hazard
MAX_HEIGHT = 0.35             # of the window's height
HER_FRONT = 0.35              # her capsule's radius: her front is this far ahead of her x
BANNER_LEVELS = ("Level1", "Level2")
HEADS = ("Player/Character1/Body/Head", "Player/Character2/Body/Head")


class Game:
    """The game on --script -, one command at a time; print commands answer one line."""

    def __init__(self, exe, data, w, h):
        self.p = subprocess.Popen([exe, "--headless", "--data-dir", data, "--width", str(w), "--height", str(h),
                                   "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True, bufsize=1)

    def do(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def ask(self, line):
        self.do(line)
        out = self.p.stdout.readline()
        if not out:
            raise RuntimeError("the game stopped at '%s': %s" % (line, self.p.stderr.read()))
        return out.strip()

    def close(self):
        try:
            self.do("quit")
            self.p.stdin.close()
        except BrokenPipeError:
            pass
        self.p.wait(timeout=30)


def box(text):
    return None if text == "offscreen" else [float(v) for v in text.split()]


def view(g):
    x0, x1, hx, banner = g.ask("print view").split()
    return float(x0), float(x1), float(hx), None if banner == "none" else [float(v) for v in banner.split(",")]


def head(g):
    for path in HEADS:
        b = box(g.ask("print bounds " + path))
        if b:
            return b
    return None


def level_source(scene):
    speed, hazards = 1.0, []
    counts = {"enemy": 0, "obstacle": 0, "bog": 0}
    with open(os.path.join("assets", "levels", scene + ".txt"), encoding="utf-8") as f:
        for line in f:
            w = line.split("#")[0].split()
            if not w:
                continue
            if w[0] == "speed":
                speed = float(w[1])
            elif w[0] in counts:
                counts[w[0]] += 1
                name = {"enemy": "Enemy", "obstacle": "Obstacle", "bog": "Bog"}[w[0]]
                reach = float(w[1]) - (0.5 if w[0] == "enemy" else 0.35 if w[0] == "obstacle" else 0)
                hazards.append(("Hazards/%s%d" % (name, counts[w[0]]), reach))
    return speed, hazards


def presses(scene):
    """The solution's lines, with every wait cut into samples."""
    out = []
    with open(os.path.join("assets", "levels", scene + ".solution"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            m = re.match(r"frames (\d+)$", line)
            if m:
                n = int(m.group(1))
                while n > 0:
                    out.append(("frames", min(STEP, n)))
                    n -= STEP
            elif line:
                out.append(("do", line))
    return out


def enter(g, scene):
    # Through the start-up scene, which puts up the banner, as a player would come in.
    g.do("await Menu 20")
    g.do("load " + scene)
    g.do("await " + scene + " 20")


def play(exe, scene, w, h, failures, figures):
    speed, hazards = level_source(scene)
    wide = (w, h) == WIDE
    with tempfile.TemporaryDirectory(prefix="mossbrew-framing-") as data:
        g = Game(exe, data, w, h)
        enter(g, scene)
        seen = {}
        for kind, arg in presses(scene) + [("frames", 1)]:
            if kind == "do":
                g.do(arg)
                continue
            g.do("frames %d" % arg)
            x0, x1, hx, banner = view(g)
            hd = head(g)
            if hd is None or hd[1] < 0:
                failures.append("%s %dx%d: her head leaves the window at x %.1f (%s)" % (scene, w, h, hx, hd))
            elif banner and scene in BANNER_LEVELS and hd[0] < banner[2] and hd[2] > banner[0] and hd[1] < banner[3]:
                failures.append("%s %dx%d: her head %s under the banner %s at x %.1f" % (scene, w, h, hd, banner, hx))
            if hd:
                figures["head_top_px_min"] = min(figures.get("head_top_px_min", 1e9), hd[1])
                if banner and scene in BANNER_LEVELS:
                    figures["below_banner_px_min"] = min(figures.get("below_banner_px_min", 1e9), hd[1] - banner[3])
            if not wide:
                continue
            if g.ask("print shown Player/Character1") == "true":
                her = box(g.ask("print bounds Player"))
                if her:
                    share = (her[3] - her[1]) / h
                    figures["height_share_max"] = max(figures.get("height_share_max", 0), share)
                    if share > MAX_HEIGHT + 1e-9:
                        failures.append("%s: she stands %.1f%% of the height at x %.1f" % (scene, share * 100, hx))
            for path, reach in hazards:
                warn = reach - HER_FRONT - LEAD * speed
                if warn - 0.6 < hx <= warn:
                    seen[path] = (hx, box(g.ask("print bounds " + path)), (reach - HER_FRONT - hx) / speed)
        g.close()
    if not wide:
        return
    for path, reach in hazards:
        if path not in seen:
            failures.append("%s: never sampled %.1f s before %s" % (scene, LEAD, path))
            continue
        hx, b, lead = seen[path]
        inside = b is not None and b[0] >= 0 and b[1] >= 0 and b[2] <= w and b[3] <= h
        if not inside:
            failures.append("%s: %s not wholly in view %.2f s before she reaches it: %s" % (scene, path, lead, b))
        elif w - b[2] < figures.get("hazard_margin_px_min", 1e9):
            figures["hazard_margin_px_min"] = w - b[2]
            figures["hazard_tightest"] = "%s %s %.2f s ahead: %s" % (scene, path, lead, b)


def drop(exe, scene, failures, figures):
    """No presses: she runs into the level's first gap and drops against the far wall."""
    w, h = WIDE
    with open(os.path.join("assets", "levels", scene + ".txt"), encoding="utf-8") as f:
        grounds = sum(1 for line in f if line.split()[:1] == ["ground"])
    with tempfile.TemporaryDirectory(prefix="mossbrew-framing-") as data:
        g = Game(exe, data, w, h)
        enter(g, scene)
        dropping = 0
        for _ in range(200):
            g.do("frames 1")
            if g.ask("print shown PlayerUI/Death") == "true":
                break
            if float(g.ask("print field Player.speed")) != 0:
                continue
            _, _, hx, _ = view(g)
            ahead = ["World/Ground%d" % i for i in range(2, grounds + 1)]
            her = box(g.ask("print bounds Player"))
            # The ground piece whose wall she is against: the nearest one starting ahead of her.
            wall = None
            for p in ahead:
                b = box(g.ask("print bounds %s/EarthFront" % p))
                if b and her and b[2] > her[0] and (wall is None or b[0] < wall[0]):
                    wall = b
            if her and wall:
                dropping += 1
                overlap = her[2] - wall[0]
                figures["drop_overlap_px_max"] = max(figures.get("drop_overlap_px_max", -1e9), overlap)
                if overlap > 1:
                    failures.append("%s: dropping at x %.2f the next block's face covers %.0f px of her"
                                    % (scene, hx, overlap))
                    break
        g.close()
        if not dropping:
            failures.append("%s: she never dropped into a gap with no presses" % scene)


def main():
    exe = sys.argv[1]
    with open(os.path.join("assets", "levels", "levels.json"), encoding="utf-8") as f:
        scenes = [row["scene"] for row in json.load(f)["levels"]]
    scenes = sys.argv[2:] or [s for s in scenes if os.path.exists(os.path.join("assets", "levels", s + ".solution"))]
    failures, figures = [], {}
    for scene in scenes:
        for w, h in SHAPES:
            play(exe, scene, w, h, failures, figures)
    for scene in scenes[:3]:
        drop(exe, scene, failures, figures)
    print("framing over %d levels: %s" % (len(scenes), json.dumps(figures, sort_keys=True)))
    for f in failures[:40]:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
