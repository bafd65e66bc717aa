#!/usr/bin/python3
"""Potion workshop end to end. A player with levels 1-5 done opens the workshop from the main menu,
starts an attempt, and the run reads the sequence with `print field MenuPotion.memory`. The same
seed repeats the run: the second time the script watches the lights, taps the buttons in that
order and takes the potion, which shows its bottle, reaches the save file and the statistics
server, and the start control then opens level selection on page 2. A player with all five block
potions prepares and brews the sixth, and taking it opens the ending video."""
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import urllib.parse

GAME, SAVE_TOOL = sys.argv[1], sys.argv[2]
SEED = "20261223"
TOKEN = "potionE2E42"
received = []
failures = []


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        received.append(self.path)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
BASE = "http://127.0.0.1:%d" % server.server_address[1]


def run(data_dir, script):
    path = os.path.join(data_dir, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, MOSSBREW_STATS_BASE_URL=BASE, MOSSBREW_STATS_TOKEN=TOKEN)
    for k in ("LC_ALL", "LC_MESSAGES", "LANG", "MOSSBREW_ADS_FAIL", "MOSSBREW_GAMES_SIGNIN_FAIL"):
        env.pop(k, None)
    p = subprocess.run([GAME, "--headless", "--seed", SEED, "--data-dir", data_dir, "--script", path], env=env,
                       capture_output=True, text=True, timeout=90)
    if p.returncode != 0:
        sys.exit("exit %d\nscript:\n%s\nstdout:\n%s\nstderr:\n%s" % (p.returncode, script, p.stdout, p.stderr))
    return p.stdout.splitlines()


def check(cond, what):
    if not cond:
        failures.append(what)


def new_save(data_dir, *fields):
    save = os.path.join(data_dir, "data.save")
    subprocess.run([SAVE_TOOL, "new", save], check=True, capture_output=True)
    subprocess.run([SAVE_TOOL, "set", save, "firstPlay=false", "autoLogIn=true", *fields], check=True,
                   capture_output=True)


def saved(data_dir):
    p = subprocess.run([SAVE_TOOL, "dump", os.path.join(data_dir, "data.save")], capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit("cannot read the save file: " + p.stderr)
    return json.loads(p.stdout)["saves"][0]


def report_types():
    return [dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(p).query))["type"] for p in received]


def taps(memory):
    return "".join("tap Screen/Ingredients/Ingredient%d\n" % (v + 1) for v in memory)


BLOCK1 = ["leaf=true", "blueMushroom=true", "bone=true", "daisy=true", "mistletoe=true"]
OPEN = """\
await Menu
frames 2
tap Screen/Main/Potion
await MenuPotion 2
wait 0.6
"""

with tempfile.TemporaryDirectory() as data:
    new_save(data, *BLOCK1)
    out = run(data, OPEN + """\
print text Screen/Start
print bindings
tap Screen/Start
print text Popup/Text
print field MenuPotion.memory
print field MenuPotion.listen
""")
    check(out[0] == "Brew", "five ingredients: the start control brews: %r" % out[0])
    bindings = dict(line.split("\t", 1) for line in out[1:-3])
    check(all(bindings.get("Screen/Ingredients/Ingredient%d" % (k + 1)) == "MenuPotion.ButtonClick(%d)" % k
              for k in range(5)), "ingredient buttons call ButtonClick(0) ... (4): %r" % bindings)
    check(bindings.get("Screen/Result") == "MenuPotion.IngredienceButton", "result slot: %r" % bindings)
    check(bindings.get("Screen/Start") == "MenuPotion.ButtonStart", "start control: %r" % bindings)
    check(out[-3] == "Watch closely and repeat the 5 ingredients in the same order.", "announcement: %r" % out[-3])
    memory = json.loads(out[-2])
    check(len(memory) == 5 and all(v in range(5) for v in memory), "five values 0-4: %r" % memory)
    check(out[-1] == "false", "taps are not taken before the lights")

    # The same seed, the same sequence: watch it, repeat it, take the potion.
    lights = "".join("""\
wait %s
print field MenuPotion.listen
""" % ("2.6" if i == 0 else "2") for i in range(5))
    out = run(data, OPEN + """\
tap Screen/Start
print field MenuPotion.memory
tap Popup/Continue
""" + lights + taps(memory) + """\
print field MenuPotion.position
wait 2.1
print picture Screen/Result
print picture Screen/Ingredients/Ingredient5/Picture
print text Screen/Start
wait 0.5
tap Screen/Result
print shown Screen/Shelf/Bottle1
print picture Screen/Result
print save
print achievements
wait 1
tap Screen/Start
await MenuPlay 2
print shown Canvas/Page2
""")
    check(json.loads(out[0]) == memory, "--seed repeats the sequence: %r, %r" % (out[0], memory))
    check(out[1:5] == ["false"] * 4 and out[5] == "true", "taps taken from the last light on: %r" % out[1:6])
    check(out[6] == "5", "five right taps: %r" % out[6])
    check(out[7:10] == ["SpecialItem1", "Transparent", "Next level"], "the potion is brewed: %r" % out[7:10])
    check(out[10:12] == ["true", "Transparent"], "taking it shows bottle 1 and empties the slot: %r" % out[10:12])
    check(json.loads(out[12])["item1"] is True, "potion 1 in the record")
    ach = json.loads(out[13])
    check(ach["signedIn"] and not [r for r in ach["reports"] if r.get("key", "").startswith("ACH_POTION")],
          "potion 1 unlocks nothing: %r" % ach)
    check(out[14] == "true", "start opens level selection on page 2: %r" % out[14])
    check(saved(data)["item1"] is True, "taking the potion wrote the save file")
    check("Potion_1" in report_types(), "usage report of potion 1: %r" % report_types())

with tempfile.TemporaryDirectory() as data:
    levels = ["%s=true" % f for f in (
        "leaf blueMushroom bone daisy mistletoe redMushroom blueFish apple egg chestnut waterFromStream lemon "
        "melon orange acorn polecatExtract frogConcentrate goldFish carrot crystal eye hearth brain elfBeer "
        "goldMushroom item1 item2 item3 item4 item5").split()]
    new_save(data, *levels)
    out = run(data, OPEN + """\
print text Screen/Start
tap Screen/Shelf/Bottle5
print picture Screen/Ingredients/Ingredient5/Picture
tap Screen/Start
print field MenuPotion.memory
""")
    check(out[0] == "Next level", "five potions: start reads next level: %r" % out[0])
    check(out[1] == "SpecialItem5", "the bottles put the potions in the slots: %r" % out[1])
    memory = json.loads(out[2])
    check(len(memory) == 10, "the final potion takes ten: %r" % memory)

    before = len(received)
    out = run(data, OPEN + """\
tap Screen/Shelf/Bottle5
tap Screen/Start
tap Popup/Continue
wait 20.6
""" + taps(memory) + """\
wait 2.6
print picture Screen/Result
print text Screen/Start
print achievements
tap Screen/Result
await EndVideo 2
""")
    check(out[0:2] == ["SpecialItem6", "Finish"], "potion 6 brewed: %r" % out[0:2])
    keys = [r.get("key") for r in json.loads(out[2])["reports"]]
    check("ACH_POTION_SPECIAL_6" in keys, "potion 6 achievement: %r" % keys)
    check(saved(data)["item6"] is True, "the final potion is saved")
    check(report_types()[before:].count("Potion_6") == 1, "one report of potion 6: %r" % report_types())

if failures:
    sys.exit("FAILED:\n  " + "\n  ".join(failures))
print("potion_e2e: ok")
