#!/usr/bin/python3
"""The economy of the levels of assets/levels/levels.json never strands a player.

Each level source states the mana its solution spends ("needs") and the coins it collects
("gives"); the replay test holds the solutions to those figures. Here, in play order:
- no level needs more mana than a new record holds (4);
- a player who buys in the shop (10 coins for 5 mana) only the mana the next level lacks is never
  stranded, and by the end has spent at least 60% of the coins the levels gave: coins are scarce
  enough that hearts, mana and what is left over are a choice;
- at most four special coins lie in levels 1-15, so immortality is a prize of the last worlds;
- special coins: those of the first block of five levels are present only while fewer than 1 or
  2 are held (numToHide 1 or 2), later ones need higher counts, and once the game's 25 levels
  are all listed every count from 1 to 5 is used, so five can be held and immortality bought;
- the stored solution says the same in its header as the source.
"""
import json
import os
import re
import sys

NEW_RECORD_MANA = 4
BLOCK = 5
MIN_SPENT_SHARE = 0.6
MAX_EARLY_SPECIALS, EARLY_LEVELS = 4, 15


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    rows = json.loads(read(os.path.join("assets", "levels", "levels.json")))["levels"]
    # The shop's own price table, as the game and the shop scene read it.
    prices = json.loads(read(os.path.join("assets", "levels", "shop.json")))
    MANA_PRICE, MANA_GAIN = prices["manaPrice"], prices["manaGain"]  # noqa: N806
    faults = []
    levels = []
    for i, row in enumerate(rows):
        scene = row["scene"]
        src = read(os.path.join("assets", "levels", scene + ".txt"))
        nums = {k: int(float(v)) for k, v in re.findall(r"^(needs|gives)\s+(\S+)", src, re.M)}
        specials = [int(float(n)) for n in re.findall(r"^special\s+\S+\s+\S+\s+(\S+)", src, re.M)]
        if "needs" not in nums or "gives" not in nums:
            faults.append("%s: the source states no 'needs' or no 'gives'" % scene)
            continue
        levels.append((scene, nums["needs"], nums["gives"], specials, i))
        sol = os.path.join("assets", "levels", scene + ".solution")
        if os.path.exists(sol):
            m = re.search(r"^# Spends (\d+) mana, collects (\d+) coins", read(sol), re.M)
            if not m or (int(m.group(1)), int(m.group(2))) != (nums["needs"], nums["gives"]):
                faults.append("%s: the solution's header (%s) disagrees with the source (needs %d, gives %d)"
                              % (scene, m.group(0) if m else "missing", nums["needs"], nums["gives"]))
    for scene, needs, gives, specials, i in levels:
        if not 0 <= needs <= NEW_RECORD_MANA:
            faults.append("%s needs %d mana; a new record holds %d" % (scene, needs, NEW_RECORD_MANA))
        for n in specials:
            if i < BLOCK and n not in (1, 2):
                faults.append("%s: a special coin of the first block with numToHide %d (1 or 2 wanted)" % (scene, n))
            if i >= BLOCK and not 3 <= n <= 5:
                faults.append("%s: a special coin after the first block with numToHide %d (3 to 5 wanted)"
                              % (scene, n))
    # A whole game played by a player who buys in the shop only the mana the next level lacks.
    money, mana, spent, earned = 0, NEW_RECORD_MANA, 0, 0
    for scene, needs, gives, _, _ in levels:
        packs = -(-max(0, needs - mana) // MANA_GAIN)
        if packs * MANA_PRICE > money:
            faults.append("a player who buys only what each level needs has %d coins before %s, which needs %d "
                          "mana with %d held: stranded" % (money, scene, needs, mana))
            break
        money -= packs * MANA_PRICE
        spent += packs * MANA_PRICE
        mana += packs * MANA_GAIN - needs
        money += gives
        earned += gives
    if len(rows) >= 25 and spent < MIN_SPENT_SHARE * earned:
        faults.append("that player spends %d of the %d coins earned: the coins ask no choice (at least %d%% wanted)"
                      % (spent, earned, round(100 * MIN_SPENT_SHARE)))
    early = sum(len(specials) for _, _, _, specials, i in levels if i < EARLY_LEVELS)
    if early > MAX_EARLY_SPECIALS:
        faults.append("%d special coins in levels 1-%d, where at most %d keep immortality a prize of the last worlds"
                      % (early, EARLY_LEVELS, MAX_EARLY_SPECIALS))
    used = {n for _, _, _, specials, _ in levels for n in specials}
    if not {1, 2} <= used:
        faults.append("the first block offers special coins with numToHide %s; 1 and 2 wanted" % sorted(used))
    if len(rows) >= 25 and not set(range(1, 6)) <= used:
        faults.append("special coins use numToHide %s; every count from 1 to 5 is needed to hold five"
                      % sorted(used))
    for f in faults:
        print(f)
    if faults:
        sys.exit(1)
    print("%d levels: needs %s, gives %s" % (len(levels), [l[1] for l in levels], [l[2] for l in levels]))


if __name__ == "__main__":
    main()
