#!/usr/bin/python3
"""Plays a level through the game executable from a new save record.

    replay_test.py MOSSBREW SAVETOOL LevelN solution   # the stored winning presses reach the finish alive,
                                                      # opened directly and from level selection alike,
                                                      # spending and collecting what the level source says
    replay_test.py MOSSBREW SAVETOOL LevelN idle       # with no presses at all the heroine must die
"""
import json
import os
import re
import subprocess
import sys
import tempfile

with open(os.path.join("assets", "levels", "levels.json"), encoding="utf-8") as _f:
    ROWS = json.load(_f)["levels"]
INDEX = {row["scene"]: i for i, row in enumerate(ROWS)}
NEW_RECORD_MANA = 4


def selection_route(savetool, data, scene):
    """The save a player has when this level's slot opens, and the taps that open it."""
    i = INDEX[scene]
    os.makedirs(data, exist_ok=True)
    path = os.path.join(data, "data.save")
    subprocess.run([savetool, "new", path], check=True, capture_output=True)
    if i > 0:
        # The slot before it: the previous level's flag, or for a block's first level the potion.
        before = "item%d" % (i // 5) if i % 5 == 0 else ROWS[i - 1]["flag"]
        subprocess.run([savetool, "set", path, before + "=true"], check=True, capture_output=True)
    page = ROWS[i]["page"]
    taps = "".join("tap Canvas/ButtonRight\nwait 0.7\n" for _ in range(page - 1))
    # From the start-up scene, which loads the save file, through the main menu.
    return "await Menu 20\nload MenuPlay\nawait MenuPlay\n%stap Canvas/Page%d/Slot%d\n" % (taps, page, i % 5 + 1)


def run(exe, savetool, scene, body, from_selection=False):
    with tempfile.TemporaryDirectory(prefix="mossbrew-replay-") as tmp:
        data = os.path.join(tmp, "d")
        script = os.path.join(tmp, "play.txt")
        args = ["--scene", scene]
        prefix = ""
        if from_selection:
            args = []
            prefix = selection_route(savetool, data, scene)
        with open(script, "w", encoding="utf-8") as f:
            f.write("%sawait %s\nprint save\n%s\nprint shown PlayerUI/Finish\nprint shown PlayerUI/Death\nprint save\n"
                    % (prefix, scene, body))
        p = subprocess.run([exe, "--headless", "--data-dir", data] + args + ["--script", script],
                           capture_output=True, text=True, timeout=600)
        if p.returncode != 0:
            sys.exit("%s exited with %d:\n%s%s" % (exe, p.returncode, p.stdout, p.stderr))
        lines = p.stdout.strip().splitlines()
        if len(lines) < 4:
            sys.exit("unexpected output:\n" + p.stdout)
        return lines[-3] == "true", lines[-2] == "true", json.loads(lines[-4]), json.loads(lines[-1])


def source_numbers(scene):
    with open(os.path.join("assets", "levels", scene + ".txt"), encoding="utf-8") as f:
        text = f.read()
    return {k: int(float(v)) for k, v in re.findall(r"^(needs|gives)\s+(\S+)", text, re.M)}


def main():
    exe, savetool, scene, mode = sys.argv[1:5]
    flag = ROWS[INDEX[scene]]["flag"]
    if mode == "solution":
        with open(os.path.join("assets", "levels", scene + ".solution"), encoding="utf-8") as f:
            body = f.read()
        stated = source_numbers(scene)
        results = []
        for route in ("opened with --scene", "opened from level selection"):
            finished, dead, before, save = run(exe, savetool, scene, body, route.endswith("selection"))
            if not finished or dead:
                sys.exit("%s %s: the solution did not finish alive (finish shown %s, death shown %s)"
                         % (scene, route, finished, dead))
            if save.get(flag) is not True:
                sys.exit("%s %s: finished, but the save record lacks %s: %s" % (scene, route, flag, save))
            spent = before["mana"] - save["mana"]
            collected = save["money"] - before["money"]
            if before["mana"] != NEW_RECORD_MANA:
                sys.exit("%s %s: the level started with %d mana, not a new record's %d"
                         % (scene, route, before["mana"], NEW_RECORD_MANA))
            if spent != stated.get("needs") or collected != stated.get("gives"):
                sys.exit("%s %s: the solution spends %d mana and collects %d coins; the source says needs %s, "
                         "gives %s" % (scene, route, spent, collected, stated.get("needs"), stated.get("gives")))
            results.append((spent, collected, save["numOfJumps"], save["extracoins"]))
            print("%s %s: finished alive; %s set, spent %d mana, collected %d coins"
                  % (scene, route, flag, spent, collected))
        if results[0] != results[1]:
            sys.exit("%s: the same presses play differently from level selection: %s vs %s"
                     % (scene, results[0], results[1]))
    else:
        finished, dead, _, save = run(exe, savetool, scene, "wait 90")
        if finished or not dead:
            sys.exit("%s: without input she should die (finish shown %s, death shown %s)" % (scene, finished, dead))
        if save.get(flag):
            sys.exit("%s: an idle run set the ingredient flag" % scene)
        print("%s: with no input she dies" % scene)


if __name__ == "__main__":
    main()
