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
- shape: where the densest 10 s of presses lie (0 = start, 1 = finish), the calmest stretch
  between two dangers, the run-out from the last danger to the finish, and the closest two
  dangers, all in seconds at the level's speed;
- window: the narrowest window among the stored solution's presses, in frames (a shot's press
  has none stored).

Then, per world, the ideas new to it and the mean of its narrowest windows, and the economy of a
whole-game run that buys in the shop only the mana each level needs: coins earned, spent and
left, and the level after which the five special coins could all be held.
"""
import difflib
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from build_levels import LEVELS_DIR, LevelError, load_table, parse  # noqa: E402
from draw import read_presses  # noqa: E402

PAIR_SECONDS = 2.5
LONG_JUMP_FROM = 1.5  # past a ledge's end, a gap narrower than this is walked off
FAR_LEDGE_FROM = 3.0  # a ledge farther than this into its gap is the far side of a jump or flight
DENSE_SECONDS = 10.0
NEW_RECORD_MANA = 4
with open(os.path.join(LEVELS_DIR, "shop.json"), encoding="utf-8") as _f:
    _PRICES = json.load(_f)  # the shop's one price table, as the game and the shop scene read it
MANA_PRICE, MANA_GAIN = _PRICES["manaPrice"], _PRICES["manaGain"]


def band(top):
    """The camera's height band she is in, standing on a ledge whose top is `top`.

    The bands are of her middle, a unit above her feet: up to 2.3 the ground's framing, 2.4 to 3.4
    the raised one, above 3.5 the highest."""
    middle = top + 1.0
    return "low" if middle < 2.35 else ("mid" if middle < 3.45 else "high")


def hazards(level, presses):
    """(x_start, x_end, token) for every danger of a level, in order along the run."""
    speed = level["speed"]
    flights = [p for p in presses if p[0] == "flight"]
    out = []
    ledges = level["platform"]
    for x0, x1 in level["gap"]:
        covered = [p for p in ledges if p[0] < x1 and p[1] > x0]
        width = x1 - x0
        flown = any(x0 - 6 <= speed * f[1] / 30.0 <= x0 + min(width, 6) for f in flights)
        if covered:
            # A ledge over the gap is the danger; what is left of the gap past the last ledge is
            # a jump down from a height when it is too wide to walk off.
            rest = x1 - max(p[1] for p in covered)
            if rest > LONG_JUMP_FROM:
                out.append((x1 - rest, x1, "longjump%.1f" % rest))
            lead = min(p[0] for p in covered) - x0
            if lead > FAR_LEDGE_FROM:  # the ledge is the far side of a wide gap
                out.append((x0, x0 + lead, ("flight%.1f>ledge" if flown else "gap%.1f>ledge") % lead))
            continue
        out.append((x0, x1, ("flight%.1f" if flown else "gap%.1f") % width))
    for x0, x1, top in ledges:
        out.append((x0, x1, "ledge%d-%s" % (round(x1 - x0), band(top))))
    for x0, x1 in level["floor"]:
        if any(p[0] < x1 and p[1] > x0 for p in ledges):
            continue  # a bog under a ledge is met only by a fall from it: the ledge is the danger
        out.append((x0, x1, "bog%.1f" % (x1 - x0)))
    for row in level["obstacle"]:
        out.append((row[0] - 0.4, row[0] + 0.4, "stump" + ("-ledge" if len(row) > 1 else "")))
    for row in level["enemy"]:
        out.append((row[0] - 0.4, row[0] + 0.4, "toadstool" + ("-ledge" if len(row) > 1 else "")))
    out.sort()
    return out


FALLS = ("gap", "flight", "longjump", "ledge")
ANSWER_REACH = 8.0  # units ahead of a press in which the danger it answers starts


def windows(level, seq, presses):
    """The windows of the stored presses, as (fatal, no-hurt) lists: a press answers the first
    danger it has not yet passed; missing one before a gap, a flight or a ledge over a gap is a
    fall, missing one before a stump, a toadstool or a bog costs a heart."""
    fatal, hurt = [], []
    for _, frame, first, last in presses:
        if first is None:
            continue
        x = level["speed"] * frame / 30.0
        ahead = [h for h in seq if h[1] >= x and h[0] <= x + ANSWER_REACH]
        kind = ahead[0][2] if ahead else "gap"
        (fatal if kind.startswith(FALLS) else hurt).append(last - first + 1)
    return fatal, hurt


def pairs(level, seq):
    speed = level["speed"]
    return {"%s>%s" % (a[2], b[2]) for a, b in zip(seq, seq[1:]) if (b[0] - a[1]) / speed <= PAIR_SECONDS}


def shape(level, seq, presses=()):
    """Where the level asks most of the hands, and its calm and run-out.

    The density is of the stored solution's presses (where she must do something), placed along
    the run at the level's speed; without a solution, of the dangers' starts."""
    speed, finish = level["speed"], level["finish"]
    if not seq:
        return None
    starts = [speed * p[1] / 30.0 for p in presses] or [h[0] for h in seq]
    span = DENSE_SECONDS * speed
    best, where = 0, 0.0
    for x in starts:
        n = sum(1 for s in starts if x <= s < x + span)
        if n > best:
            best, where = n, (x + span / 2) / finish
    calm = max([(b[0] - a[1]) / speed for a, b in zip(seq, seq[1:])] or [0])
    apart = [((b[0] - a[0]) / speed, "%s at %g, %s at %g" % (a[2], a[0], b[2], b[0])) for a, b in zip(seq, seq[1:])]
    closest, closest_pair = min(apart or [(0, "")])
    runout = (finish - max(h[1] for h in seq)) / speed
    return {"densest": min(where, 1.0), "dense_count": best, "calm": calm, "closest": closest, "closest_pair": closest_pair,
            "runout": runout}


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


# The rules a finished game holds (--check): (what, test over the report) in the order printed.
FIRST_REMADE = 6  # levels 1-5 are the hand-shaped first block; the rules on sameness start after it
MAX_ALIKE, MEAN_ALIKE = 0.70, 0.45
MIN_APART = 1.2
MAX_RUNOUT = 4.5
DENSEST_FROM = 0.75
MIN_WINDOW_FIRST_WORLD, MIN_WINDOW = 12, 8
MIN_NEW_IDEAS = 4
MIN_SPENT_SHARE = 0.60
MAX_EARLY_SPECIALS, EARLY_LEVELS = 4, 15


def report(levels):
    """One record a level (and the world and economy lines' figures) over the whole table."""
    seqs = {name: hazards(level, presses) for name, level, presses in levels}
    ideas_by_world = {}
    for name, level, _ in levels:
        ideas_by_world.setdefault(int(level["backdrop"]), set()).update(
            {h[2] for h in seqs[name]} | pairs(level, seqs[name]))
    earlier, before = set(), {}
    for w in sorted(ideas_by_world):
        before[w] = set(earlier)
        earlier |= ideas_by_world[w]
    rows = []
    for n, (name, level, presses) in enumerate(levels, 1):
        w = int(level["backdrop"])
        tokens = [h[2] for h in seqs[name]]
        alike, ratio, others = None, 0.0, []
        for m, (other, _, _) in enumerate(levels, 1):
            if other == name:
                continue
            r = difflib.SequenceMatcher(None, tokens, [h[2] for h in seqs[other]], autojunk=False).ratio()
            if m >= FIRST_REMADE:
                others.append(r)
            if r > ratio:
                alike, ratio = other, r
        rows.append({"name": name, "number": n, "world": w, "level": level, "tokens": tokens,
                     "ideas": ({h[2] for h in seqs[name]} | pairs(level, seqs[name])) - before[w],
                     "alike": alike, "ratio": ratio, "ratios_later": others,
                     "window": min(windows(level, seqs[name], presses)[0] or [0]),
                     "hurt_window": min(windows(level, seqs[name], presses)[1] or [0]),
                     "all_windows": [b - a + 1 for _, _, a, b in presses if a is not None],
                     "shape": shape(level, seqs[name], presses) or {"densest": 0, "dense_count": 0, "calm": 0, "closest": 0,
                                                           "runout": 0},
                     "sizes": {kind: {t for t in tokens if t.startswith(kind)} for kind in ("gap", "ledge", "bog")}})
    worlds = {}
    for r in rows:
        worlds.setdefault(r["world"], []).append(r)
    return rows, worlds, {w: ideas_by_world[w] - before[w] for w in ideas_by_world}


def curve(members):
    """What a world asks of the hands: the median window of all its presses, the means of its
    levels' narrowest, its densest stretches' presses and its running speed."""
    every = sorted(x for r in members for x in r["all_windows"])
    mean = lambda xs: sum(xs) / len(xs) if xs else 0.0  # noqa: E731
    return {"median": every[len(every) // 2] if every else 0, "speed": mean([r["level"]["speed"] for r in members]),
            "fatal": mean([r["window"] for r in members if r["window"]]),
            "hurt": mean([r["hurt_window"] for r in members if r["hurt_window"]]),
            "chain": mean([r["shape"]["dense_count"] for r in members])}


def faults(rows, worlds, new_ideas, economy_figures):
    out = []
    previous = None
    for w, members in sorted(worlds.items()):
        c = curve(members)
        if previous and not (c["median"] <= previous["median"] and c["speed"] > previous["speed"]):
            out.append("world %d asks no more than world %d: press windows median %.1f against %.1f, speed %.2f "
                       "against %.2f" % (w, w - 1, c["median"], previous["median"], c["speed"], previous["speed"]))
        previous = c
    for r in rows:
        s, name = r["shape"], r["name"]
        least = MIN_WINDOW_FIRST_WORLD if r["world"] == 1 else MIN_WINDOW
        if r["window"] and r["window"] < least:
            out.append("%s: a press that saves her from a fall has a window of %d frames (at least %d)"
                       % (name, r["window"], least))
        if s["closest"] and s["closest"] < MIN_APART:
            out.append("%s: two dangers %.2f s apart (at least %.1f): %s" % (name, s["closest"], MIN_APART,
                                                                              s["closest_pair"]))
        if s["runout"] > MAX_RUNOUT:
            out.append("%s: %.1f s of running after the last danger (at most %.1f)" % (name, s["runout"], MAX_RUNOUT))
        if r["number"] >= FIRST_REMADE:
            if s["densest"] < DENSEST_FROM:
                out.append("%s: its densest stretch is at %.2f of the run, not in the last quarter"
                           % (name, s["densest"]))
            if r["alike"] and r["ratio"] > MAX_ALIKE and int(r["alike"][5:] or 0) >= FIRST_REMADE:
                out.append("%s: shares %.0f%% of its hazards with %s (at most %.0f%%)"
                           % (name, 100 * r["ratio"], r["alike"], 100 * MAX_ALIKE))
    later = [x for r in rows if r["number"] >= FIRST_REMADE for x in r["ratios_later"]]
    if later and sum(later) / len(later) >= MEAN_ALIKE:
        out.append("levels %d on share %.0f%% of their hazards on average (under %.0f%%)"
                   % (FIRST_REMADE, 100 * sum(later) / len(later), 100 * MEAN_ALIKE))
    for w, members in sorted(worlds.items()):
        if w > 1 and len(new_ideas[w]) < MIN_NEW_IDEAS:
            out.append("world %d brings %d new ideas (at least %d)" % (w, len(new_ideas[w]), MIN_NEW_IDEAS))
        for kind in ("gap", "ledge", "bog"):
            sizes = set().union(*(r["sizes"][kind] for r in members))
            if len(sizes) == 1:
                out.append("world %d: every %s is %s (sizes vary within a world)" % (w, kind, sizes.pop()))
    early = sum(len(r["level"]["special"]) for r in rows if r["number"] <= EARLY_LEVELS)
    if early > MAX_EARLY_SPECIALS:
        out.append("%d special coins in levels 1-%d (at most %d)" % (early, EARLY_LEVELS, MAX_EARLY_SPECIALS))
    if "stranded" in economy_figures:
        out.append("a player who buys only what is needed is stranded before %s" % economy_figures["stranded"])
    elif economy_figures["spent"] < MIN_SPENT_SHARE * economy_figures["earned"]:
        out.append("a player who buys only what is needed spends %d of %d coins (at least %.0f%%)"
                   % (economy_figures["spent"], economy_figures["earned"], 100 * MIN_SPENT_SHARE))
    return out


def main(argv):
    check = "--check" in argv
    argv = [a for a in argv if a != "--check"]
    try:
        table = load_table()
        unknown = set(argv) - {r["scene"] for r in table}
        if unknown:
            print("unknown level: %s" % ", ".join(sorted(unknown)), file=sys.stderr)
            return 2
        levels = []
        for r in table:
            level = parse(os.path.join(LEVELS_DIR, r["scene"] + ".txt"))
            presses = read_presses(os.path.join(LEVELS_DIR, r["scene"] + ".solution"))
            levels.append((r["scene"], level, presses))
    except (LevelError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    rows, worlds, new_ideas = report(levels)
    for r in rows:
        if argv and r["name"] not in argv:
            continue
        s = r["shape"]
        print("%-8s world %d speed %.2f: %d hazards, new %s, alike %s %.2f, densest at %.2f (%d in %ds), "
              "calm %.1fs, closest %.1fs, run-out %.1fs, narrowest window %d (a fall) %d (a hurt)" % (
                  r["name"], r["world"], r["level"]["speed"], len(r["tokens"]), ",".join(sorted(r["ideas"])) or "-",
                  r["alike"], r["ratio"], s["densest"], s["dense_count"], DENSE_SECONDS, s["calm"], s["closest"],
                  s["runout"], r["window"], r["hurt_window"]))
    for w, members in sorted(worlds.items()):
        c = curve(members)
        print("world %d: %d new ideas, speed %.2f, press windows median %.1f frames, narrowest %.1f (a fall) %.1f "
              "(a hurt) on average, up to %.1f presses in 10 s" % (w, len(new_ideas[w]), c["speed"], c["median"],
                                                                   c["fatal"], c["hurt"], c["chain"]))
    e = economy([(name, level) for name, level, _ in levels])
    if "stranded" in e:
        print("economy: a player who buys only what is needed is stranded before %s" % e["stranded"])
    else:
        print("economy: earned %d, spent %d (%.0f%%), left %d; five special coins held after %s" % (
            e["earned"], e["spent"], 100.0 * e["spent"] / max(1, e["earned"]), e["left"], e["immortal"] or "never"))
    if not check:
        return 1 if "stranded" in e else 0
    found = faults(rows, worlds, new_ideas, e)
    for f in found:
        print("fault: " + f)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
