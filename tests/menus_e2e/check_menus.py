#!/usr/bin/python3
"""Menus end to end: a first-time player signs in, presses Play, skips the intro, looks at level
selection and comes back; the next run of the game on the same data directory signs in by itself
and goes straight to level selection. Then a record with the first block finished opens on the
potion, and the ending video returns to the main menu."""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

INTRO_REPLAY = "235234678408"
game = gamerun.Game(sys.argv[1], sys.argv[2])
check = gamerun.Checks()


with tempfile.TemporaryDirectory() as data:
    out = game.play(data, """\
await Menu
frames 20
print shown Question
print text Question/Text
print controls
tap Question/Now
frames 2
print shown Question
tap Screen/Main/Play
await Video 2
print audio
print banner
print achievements
tap Canvas/Skip
await MenuPlay 2
print audio
print banner
print text Canvas/Page1/Slot1
print text Canvas/Page1/Slot2
print shown Canvas/ButtonLeft
tap Canvas/Page1/Slot2
frames 3
print scene
key back
await Menu 2
print scene
""")
    check(out[0] == "true", "a first-time player is asked to sign in: %r" % out[0])
    check(out[1] == "Collect achievements as you play? Mossbrew keeps them on this computer; no account is needed.", "question text: %r" % out[1])
    controls = dict(line.split("\t", 1) for line in out[2:11])
    check(controls.get("Screen/Main/Play") == "Play" and controls.get("Screen/Main/Achivments") == "Achievements"
          and controls.get("Question/Now") == "Collect" and controls.get("Question/Later") == "Later",
          "section and question labels: %r" % controls)
    rest = out[11:]
    check(rest[0] == "false", "the answer closes the question")
    check(json.loads(rest[1])["music"] is None, "the intro plays without music: %r" % rest[1])
    check(rest[2] == "hidden", "the intro hides the banner: %r" % rest[2])
    ach = json.loads(rest[3])
    check(ach["signedIn"] and [r["id"] for r in ach["reports"]] == [INTRO_REPLAY],
          "after the first Play the intro reports the replay identifier only: %r" % ach)
    check(json.loads(rest[4])["music"] == "MainMenuMusic", "menu music after the skip: %r" % rest[4])
    check(rest[5] == "shown", "banner back after the skip: %r" % rest[5])
    check(rest[6:8] == ["Play", "Locked"], "level 1 to play, level 2 locked: %r" % rest[6:8])
    check(rest[8] == "false", "no previous page on page 1")
    check(rest[9] == "MenuPlay", "a locked level does not load: %r" % rest[9])
    check(rest[10] == "Menu", "the back key returns to the main menu")
    record = game.saved(data)
    check(record["firstPlay"] is False and record["autoLogIn"] is True, "file after the first run: %r" % record)

    # The next run of the game: signed in on the first entry, no question, Play opens level selection.
    out = game.play(data, """\
await Menu
frames 2
print shown Question
print achievements
tap Screen/Main/Play
await MenuPlay 2
print scene
""")
    check(out[0] == "false", "no question once Play has been used")
    check(json.loads(out[1])["signedIn"] is True, "the run's first entry signs in: %r" % out[1])
    check(out[2] == "MenuPlay", "Play goes straight to level selection")

with tempfile.TemporaryDirectory() as data:
    game.new_save(data, "firstPlay=false", "autoLogIn=false", "leaf=true", "blueMushroom=true", "bone=true",
                  "daisy=true", "mistletoe=true")
    out = game.play(data, """\
await Menu
tap Screen/Main/Play
await MenuPlay 2
print text Canvas/Page1/Slot5
print text Canvas/Page1/Slot6
tap Canvas/ButtonRight
wait 0.6
print shown Canvas/Page2
print text Canvas/Page2/Slot1
tap Canvas/Page2/Slot1
frames 3
print scene
load EndVideo
await EndVideo 2
print banner
await Menu 120
frames 2
print shown Screen/Main
print shown Screen/About
print banner
""")
    check(out[0:2] == ["Completed", "Play"], "after level 5 the potion is next: %r" % out[0:2])
    check(out[2:4] == ["true", "Locked"], "page 2 opens with level 6 locked: %r" % out[2:4])
    check(out[4] == "MenuPlay", "level 6 stays closed until potion 1 is brewed: %r" % out[4])
    check(out[5] == "hidden", "the ending video hides the banner")
    check(out[6:9] == ["true", "false", "shown"], "the ending video ends on the main panel: %r" % out[6:9])

check.finish("menus_e2e")
