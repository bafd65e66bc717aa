#!/usr/bin/python3
"""The design report: the levels read as a designer reads them, one line a level and one a world.

    /usr/bin/python3 tools/levels/design.py [LevelN ...]

For each level (every level of assets/levels/levels.json when none is named):
- hazards: the dangers in order along the run, each a token of its kind and size (a gap and its
  width, a ledge with its length and height band, a bog and its width, a stump, a toadstool on
  the ground or on a ledge, a flight where a gap is crossed on mana);
- new: the ideas this level brings that no earlier world had: a token, or a pair of dangers met
  within 2.5 s of each other ("gap2.3>stump");
- alike: the other level whose hazard sequence is most like this one's, with difflib's ratio;
- shape: where the densest 10 s of dangers lie (0 = start, 1 = finish), the calmest stretch
  between two dangers, the run-out from the last danger to the finish, and the closest two
  dangers, all in seconds at the level's speed;
- window: the narrowest window among the stored solution's presses, in frames (a shot's press
  has none stored).

Then, per world, the ideas new to it and the mean of its narrowest windows, and the economy of a
whole-game run that buys in the shop only the mana each level needs: coins earned, spent and
left, and the level after which the five special coins could all be held.
"""
import difflib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from build_levels import LEVELS_DIR, LevelError, load_table, parse  # noqa: E402
from draw import read_presses  # noqa: E402

PAIR_SECONDS = 2.5
DENSE_SECONDS = 10.0
NEW_RECORD_MANA = 4
MANA_PRICE, MANA_GAIN = 10, 5


def band(top):
    """The camera's height bands for what she stands on."""
    return "low" if top < 2.4 else ("mid" if top < 3.5 else "high")


def hazards(level, presses):
    """(x_start, x_end, token) for every danger of a level, in order along the run."""
    speed = level["speed"]
    flights = [p for p in presses if p[0] == "flight"]
    out = []
    ledges = level["platform"]
    for x0, x1 in level["gap"]:
        covered = [p for p in ledges if p[0] < x1 and p[1] > x0]
        width = x1 - x0
        flown = any(x0 - 6 <= speed * f[1] / 30.0 <= x1 for f in flights)
        if covered:
            continue  # a ledge over the gap is the danger; the gap is what it hides
        out.append((x0, x1, ("flight%.1f" if flown else "gap%.1f") % width))
    for x0, x1, top in ledges:
        out.append((x0, x1, "ledge%d-%s" % (round(x1 - x0), band(top))))
    for x0, x1 in level["floor"]:
        out.append((x0, x1, "bog%.1f" % (x1 - x0)))
    for row in level["obstacle"]:
        out.append((row[0] - 0.4, row[0] + 0.4, "stump" + ("-ledge" if len(row) > 1 else "")))
    for row in level["enemy"]:
        out.append((row[0] - 0.4, row[0] + 0.4, "toadstool" + ("-ledge" if len(row) > 1 else "")))
    out.sort()
    return out


def pairs(level, seq):
    speed = level["speed"]
    return {"%s>%s" % (a[2], b[2]) for a, b in zip(seq, seq[1:]) if (b[0] - a[1]) / speed <= PAIR_SECONDS}


def shape(level, seq):
    speed, finish = level["speed"], level["finish"]
    if not seq:
        return None
    starts = [h[0] for h in seq]
    span = DENSE_SECONDS * speed
    best, where = 0, 0.0
    for x in starts:
        n = sum(1 for s in starts if x <= s < x + span)
        if n > best:
            best, where = n, (x + span / 2) / finish
    calm = max([(b[0] - a[1]) / speed for a, b in zip(seq, seq[1:])] or [0])
    closest = min([(b[0] - a[0]) / speed for a, b in zip(seq, seq[1:])] or [0])
    runout = (finish - max(h[1] for h in seq)) / speed
    return {"densest": min(where, 1.0), "dense_count": best, "calm": calm, "closest": closest, "runout": runout}


def economy(levels):
    coins = spent = earned = 0
    mana = NEW_RECORD_MANA
    specials, immortal = 0, None
    for name, level in levels:
        short = max(0, int(level["needs"]) - mana)
        packs = -(-short // MANA_GAIN)
        coins -= packs * MANA_PRICE
        spent += packs * MANA_PRICE
        mana += packs * MANA_GAIN - int(level["needs"])
        if coins < 0:
            return {"stranded": name}
        coins += int(level["gives"])
        earned += int(level["gives"])
        for _x, _y, num in sorted(level["special"], key=lambda s: s[2]):
            if specials < num:  # a special coin shows only while fewer than its count are held
                specials += 1
        if immortal is None and specials >= 5:
            immortal = name
    return {"earned": earned, "spent": spent, "left": coins, "immortal": immortal}


def main(argv):
    try:
        table = load_table()
        rows = [r for r in table if not argv or r["scene"] in argv]
        levels = []
        for r in table:
            level = parse(os.path.join(LEVELS_DIR, r["scene"] + ".txt"))
            presses = read_presses(os.path.join(LEVELS_DIR, r["scene"] + ".solution"))
            levels.append((r["scene"], level, presses))
    except (LevelError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    seqs = {name: hazards(level, presses) for name, level, presses in levels}
    seen_before_world = {}
    ideas_by_world = {}
    for name, level, _ in levels:
        w = int(level["backdrop"])
        ideas_by_world.setdefault(w, set()).update({h[2] for h in seqs[name]} | pairs(level, seqs[name]))
    earlier = set()
    for w in sorted(ideas_by_world):
        seen_before_world[w] = set(earlier)
        earlier |= ideas_by_world[w]
    windows_by_world = {}
    wanted = {r["scene"] for r in rows}
    for name, level, presses in levels:
        w = int(level["backdrop"])
        tokens = [h[2] for h in seqs[name]]
        ideas = ({h[2] for h in seqs[name]} | pairs(level, seqs[name])) - seen_before_world[w]
        alike, ratio = None, 0.0
        for other, _, _ in levels:
            if other != name:
                r = difflib.SequenceMatcher(None, tokens, [h[2] for h in seqs[other]], autojunk=False).ratio()
                if r > ratio:
                    alike, ratio = other, r
        narrowest = min([last - first + 1 for _, _, first, last in presses if first is not None] or [0])
        windows_by_world.setdefault(w, []).append(narrowest)
        if name not in wanted:
            continue
        s = shape(level, seqs[name]) or {}
        print("%-8s world %d speed %.2f: %d hazards, new %s, alike %s %.2f, densest at %.2f (%d in %ds), "
              "calm %.1fs, closest %.1fs, run-out %.1fs, window %d" % (
                  name, w, level["speed"], len(tokens), ",".join(sorted(ideas)) or "-", alike, ratio,
                  s.get("densest", 0), s.get("dense_count", 0), DENSE_SECONDS, s.get("calm", 0),
                  s.get("closest", 0), s.get("runout", 0), narrowest))
    for w in sorted(ideas_by_world):
        new = ideas_by_world[w] - seen_before_world[w]
        mean = sum(windows_by_world[w]) / len(windows_by_world[w])
        print("world %d: %d new ideas, narrowest windows mean %.1f frames" % (w, len(new), mean))
    e = economy([(name, level) for name, level, _ in levels])
    if "stranded" in e:
        print("economy: a player who buys only what is needed is stranded before %s" % e["stranded"])
        return 1
    print("economy: earned %d, spent %d (%.0f%%), left %d; five special coins held after %s" % (
        e["earned"], e["spent"], 100.0 * e["spent"] / max(1, e["earned"]), e["left"], e["immortal"] or "never"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
