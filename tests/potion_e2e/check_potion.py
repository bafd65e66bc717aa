#!/usr/bin/python3
"""Potion workshop end to end. A player with levels 1-5 done opens the workshop from the main menu,
starts an attempt, and the run reads the sequence with `print field MenuPotion.memory`. The same
seed repeats the run: the second time the script watches the lights, taps the buttons in that
order and takes the potion, which shows its bottle, reaches the save file and the statistics
server, and the start control then opens level selection on page 2. Without a seed, launches differ. A player with all five block
potions prepares and brews the sixth, and taking it opens the ending video."""
import json
import os
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

SEED = "20261223"
TOKEN = "potionE2E42"
game = gamerun.Game(sys.argv[1], sys.argv[2])
check = gamerun.Checks()
server = gamerun.StatsServer()
received = server.received


def run(data_dir, script):
    return game.play(data_dir, script, env={"MOSSBREW_STATS_BASE_URL": server.base, "MOSSBREW_STATS_TOKEN": TOKEN},
                     args=("--seed", SEED), timeout=90)


def new_save(data_dir, *fields):
    game.new_save(data_dir, "firstPlay=false", "autoLogIn=true", *fields)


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
    check(game.saved(data)["item1"] is True, "taking the potion wrote the save file")
    check("Potion_1" in report_types(), "usage report of potion 1: %r" % report_types())

# Without --seed each launch brews its own sequence: three launches alike would come once in ten
# million tries, and came every time when every launch began from one fixed seed.
with tempfile.TemporaryDirectory() as data:
    new_save(data, *BLOCK1)
    sequences = [game.play(data, OPEN + "tap Screen/Start\nprint field MenuPotion.memory\n", timeout=90)[-1]
                 for _ in range(3)]
    check(len(set(sequences)) > 1, "launches without --seed brew different sequences: %r" % sequences)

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
    check(game.saved(data)["item6"] is True, "the final potion is saved")
    check(report_types()[before:].count("Potion_6") == 1, "one report of potion 6: %r" % report_types())

check.finish("potion_e2e")
