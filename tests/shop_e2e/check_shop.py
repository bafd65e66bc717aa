#!/usr/bin/python3
"""The shop end to end, as a player meets it: start the game with a few coins from earlier play,
play the first level with its stored winning presses, take the finish screen's next-level control to the shop, buy mana, watch a coins
advertisement to its reward and close it, then Continue into the second level. A second run with
the advertising network unreachable shows the failure message and credits nothing.

usage: check_shop.py MOSSBREW MOSSBREW_SAVE LEVEL1_SOLUTION
"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

GAME, SAVE_TOOL, SOLUTION = sys.argv[1:4]
game = gamerun.Game(GAME, SAVE_TOOL)
check = gamerun.Checks(echo=True)


def run(data_dir, script, extra_env=None):
    return game.play(data_dir, script, env=extra_env, timeout=240)


with open(SOLUTION, encoding="utf-8") as f:
    solution = f.read()

COUNTERS = """print text Canvas/Page1/Counter/Coins/Value
print text Canvas/Page1/Counter/Mana/Value
print text Canvas/Page1/Counter/Hearts/Value
"""

# Coins are scarce: a level gives a few, so the player arrives with what earlier play left her.
BROUGHT = 10

with tempfile.TemporaryDirectory(prefix="mossbrew-shop-") as data:
    game.new_save(data, "money=%d" % BROUGHT)
    out = run(data, """\
await Menu 10
load Level1
await Level1 5
%s
print shown PlayerUI/Finish
print save
tap PlayerUI/Finish/Background/NextLevel
await MenuShop 5
wait 1
print banner
%s\
tap Canvas/Page1/Mana/Buy
print text Canvas/Page1/Popup/Text
%s\
tap Canvas/Page1/Money/Money
print text Canvas/Page1/Popup/Text
wait 1.2
print shown RewardedAd/Panel/Close
print text RewardedAd/Panel/Countdown
wait 5.2
print text RewardedAd/Panel/Countdown
tap RewardedAd/Panel/Close
wait 0.5
print text Canvas/Page1/Popup/Text
tap Canvas/Page1/Popup/Back
print shown Canvas/Page1/Popup
%s\
tap Canvas/Page1/Continue
await Level2 5
print scene
""" % (solution, COUNTERS, COUNTERS, COUNTERS))
    finished, after_level = out[0], json.loads(out[1])
    check(finished == "true", "the stored solution finishes the first level")
    check(after_level.get("leaf") is True, "the finish records the leaf")
    money, mana, hearts = after_level["money"], after_level["mana"], after_level["hearths"]
    check(money > BROUGHT, "the first level's coins add to the %d brought (%d coins)" % (BROUGHT, money))
    rest = out[2:]
    check(rest[0] == "shown", "the shop shows the banner: %r" % rest[0])
    check(rest[1:4] == [str(money), str(mana), str(hearts)], "the shop shows the record's counters: %r" % rest[1:4])
    check(rest[4] == "You got 5 mana!", "mana purchase message: %r" % rest[4])
    check(rest[5:8] == [str(money - 10), str(mana + 5), str(hearts)], "counters after mana: %r" % rest[5:8])
    check(rest[8] == "Loading the ad, please wait…", "advertisement request message: %r" % rest[8])
    check(rest[9] == "true", "the advertisement covers the screen after its load")
    check(rest[10] in ("5", "4"), "its countdown starts at five seconds: %r" % rest[10])
    check(rest[11] != rest[10] and not rest[11].isdigit(), "the countdown ends in a mark: %r" % rest[11])
    check(rest[12] == "Thanks for watching! You got 20 coins.", "reward message: %r" % rest[12])
    check(rest[13] == "false", "closing the advertisement uncovers the shop, whose popup then closes")
    check(rest[14:17] == [str(money + 10), str(mana + 5), str(hearts)], "counters after the reward: %r" % rest[14:17])
    check(rest[17] == "Level2", "Continue opens the second level: %r" % rest[17])
    record = game.saved(data)
    check(record["money"] == money + 10 and record["mana"] == mana + 5 and record["numOfMana"] == 5,
          "the save file holds the purchase and the reward: money %s mana %s numOfMana %s"
          % (record["money"], record["mana"], record["numOfMana"]))

    # The network down on the next run: the player is told, nothing is credited or written.
    out = run(data, """\
await Menu 10
load MenuShop
await MenuShop 5
tap Canvas/Page1/Hearts/Watch
wait 1.5
print text Canvas/Page1/Popup/Text
print text Canvas/Page1/Counter/Hearts/Value
print controls
""", {"MOSSBREW_ADS_FAIL": "1"})
    check(out[0] == "The ad could not be loaded. Please try again later.", "failure message: %r" % out[0])
    check(out[1] == str(hearts), "no heart credited: %r" % out[1])
    check(not any(line.startswith("RewardedAd") for line in out[2:]), "no advertisement is shown when it cannot load")
    check(game.saved(data)["hearths"] == hearts, "no heart in the save file either")

check.finish("shop_e2e")
