#!/usr/bin/python3
"""Plays a level through the game executable from a new save record.

    replay_test.py MOSSBREW LevelN solution   # the stored winning presses must reach the finish alive
    replay_test.py MOSSBREW LevelN idle       # with no presses at all the heroine must die
"""
import json
import os
import subprocess
import sys
import tempfile

with open(os.path.join("assets", "levels", "levels.json"), encoding="utf-8") as _f:
    ITEMS = {row["scene"]: row["flag"] for row in json.load(_f)["levels"]}


def run(exe, scene, body):
    with tempfile.TemporaryDirectory(prefix="mossbrew-replay-") as data:
        script = os.path.join(data, "play.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("await %s\n%s\nprint shown PlayerUI/Finish\nprint shown PlayerUI/Death\nprint save\n"
                    % (scene, body))
        p = subprocess.run([exe, "--headless", "--data-dir", os.path.join(data, "d"), "--scene", scene,
                            "--script", script], capture_output=True, text=True, timeout=600)
        if p.returncode != 0:
            sys.exit("%s exited with %d:\n%s%s" % (exe, p.returncode, p.stdout, p.stderr))
        lines = p.stdout.strip().splitlines()
        if len(lines) < 3:
            sys.exit("unexpected output:\n" + p.stdout)
        return lines[-3] == "true", lines[-2] == "true", json.loads(lines[-1])


def main():
    exe, scene, mode = sys.argv[1:4]
    if mode == "solution":
        with open(os.path.join("assets", "levels", scene + ".solution"), encoding="utf-8") as f:
            body = f.read()
        finished, dead, save = run(exe, scene, body)
        flag = ITEMS[scene]
        if not finished or dead:
            sys.exit("%s: the solution did not finish alive (finish shown %s, death shown %s)"
                     % (scene, finished, dead))
        if save.get(flag) is not True:
            sys.exit("%s: finished, but the save record lacks %s: %s" % (scene, flag, save))
        print("%s finished alive; %s set, money %s, mana %s" % (scene, flag, save.get("money"), save.get("mana")))
    else:
        finished, dead, save = run(exe, scene, "wait 90")
        if finished or not dead:
            sys.exit("%s: without input she should die (finish shown %s, death shown %s)" % (scene, finished, dead))
        if save.get(ITEMS[scene]):
            sys.exit("%s: an idle run set the ingredient flag" % scene)
        print("%s: with no input she dies" % scene)


if __name__ == "__main__":
    main()
