#!/usr/bin/python3
"""Settings end to end: a returning player changes every setting, leaves for the main menu and
closes the game; the next run of the game on the same data directory starts in Italian at 60
frames a second without music or sign-in, and the first level has no shadows, the brighter light,
swapped controls and silent shots. A first run on a new record shows the baseline the changes are
measured against."""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

game = gamerun.Game(sys.argv[1], sys.argv[2])
check = gamerun.Checks()


def run(data_dir, script):
    return game.play(data_dir, script, env={"LANG": "en_GB.UTF-8"}, timeout=90)


# The first level as the player meets it: through level selection, one shot a second after the start.
LEVEL = """\
tap Screen/Main/Play
await MenuPlay 2
tap Canvas/Page1/Slot1
await Level1 5
frames 2
print field Light.intensity Main Light
print field Light.shadows Main Light
print field UIRect.anchoredPosition PlayerUI/Jump
print field UIRect.anchoredPosition PlayerUI/Shoot
print text PlayerUI/Jump
print audio
wait 1
key shoot
frames 3
print audio
"""


def returning_player(data):
    game.new_save(data, "firstPlay=false")


with tempfile.TemporaryDirectory() as data:
    returning_player(data)
    base = run(data, "await Menu\nframes 2\n" + LEVEL)
    check(base[0:4] == ["1.0", '"Soft"', "[0.0,-75.0]", "[0.0,-75.0]"],
          "a new record's level: full light, soft shadows, controls where the scene puts them: %r" % base[0:4])
    check(base[4] == "Jump", "English level labels: %r" % base[4])
    check(json.loads(base[5])["music"] == "LevelMusic", "level music plays: %r" % base[5])
    check(json.loads(base[6])["effects"] != [], "a shot is heard: %r" % base[6])

with tempfile.TemporaryDirectory() as data:
    returning_player(data)
    out = run(data, """\
await Menu
frames 2
print achievements
tap Screen/Main/Settings
await MenuSettings 2
wait 0.6
tap Canvas/Page1/ShadowsStep
tap Canvas/Page1/LightIntensityStep
tap Canvas/Page1/LightIntensityStep
tap Canvas/Page1/MusicStep
tap Canvas/Page1/SoundsStep
tap Canvas/Page1/ButtonsSidesStep
frames 1
print text Canvas/Page1/ShadowsValue
print text Canvas/Page1/LightIntensityValue
print text Canvas/Page1/MusicValue
print text Canvas/Page1/SoundsValue
print text Canvas/Page1/ButtonsSidesValue
print audio
tap Canvas/ButtonRight
wait 0.6
tap Canvas/Page2/FramerateStep
tap Canvas/Page2/LanguageStep
tap Canvas/Page2/LanguageStep
tap Canvas/Page2/LoginStep
frames 1
print text Canvas/Page2/FramerateValue
print text Canvas/Page2/LanguageValue
print text Canvas/Page2/LoginValue
print text Canvas/Page2/Heading
print achievements
tap Canvas/Back
await Menu 2
frames 2
print text Screen/Main/Settings/Text
""")
    check(json.loads(out[0])["signedIn"] is True, "a returning player is signed in on the first entry")
    check(out[1:6] == ["Off", "2", "Off", "Off", "Swapped"], "page 1 after one round of presses: %r" % out[1:6])
    check(json.loads(out[6])["music"] is None, "music off silences the menu at once: %r" % out[6])
    check(out[7:11] == ["60 fps", "Italiano", "Disattivo", "Impostazioni"],
          "page 2 after the presses, in Italian: %r" % out[7:11])
    reports = json.loads(out[11])["reports"]
    check([r["key"] for r in reports if r["kind"] == "unlock"] == ["ACH_FRAMERATE_60"],
          "30 to 60 fps unlocks its achievement: %r" % reports)
    check(out[12] == "Impostazioni", "the main menu speaks Italian: %r" % out[12])
    record = game.saved(data)
    expected = {"shadows": False, "lightIntensity": 2.0, "music": False, "sounds": False, "negationButtons": True,
                "framerate": 60, "lang": "it", "autoLogIn": False}
    check({k: record[k] for k in expected} == expected, "the file after leaving: %r" % record)

    # The next start of the game.
    out = run(data, """\
await Menu
frames 2
print achievements
print text Screen/Main/Play/Text
print audio
print stats
wait 1
print stats
""" + LEVEL)
    check(json.loads(out[0])["signedIn"] is False, "automatic sign-in off: the run starts signed out")
    check(out[1] == "Gioca", "Italian main menu: %r" % out[1])
    check(json.loads(out[2])["music"] is None, "no menu music: %r" % out[2])
    frames = json.loads(out[4])["frames"] - json.loads(out[3])["frames"]
    check(frames == 60, "one second is 60 frames: %d" % frames)
    level = out[5:]
    check(level[0:2] == ["2.0", '"None"'], "the level's main light: intensity 2, no shadows: %r" % level[0:2])
    check(level[2:4] == ["[955.0,-75.0]", "[-955.0,-75.0]"], "the control groups change sides: %r" % level[2:4])
    check(level[4] == "Salta", "Italian level labels: %r" % level[4])
    check(json.loads(level[5])["music"] is None, "no level music: %r" % level[5])
    check(json.loads(level[6])["effects"] == [], "sounds off: the shot is silent: %r" % level[6])

# Every control on both pages and in the popup does something.
with tempfile.TemporaryDirectory() as data:
    returning_player(data)
    out = run(data, """\
await Menu
tap Screen/Main/Settings
await MenuSettings 2
print bindings
tap Canvas/ButtonRight
wait 0.6
print bindings
tap Canvas/Page2/RestartControl
frames 1
print bindings
tap Canvas/RestartQuestion/Panel/Yes
frames 1
print bindings
""")
    pages = {}
    for line in out:
        path, _, call = line.partition("\t")
        pages.setdefault(path, call)
    expected = {
        "Canvas/Page1/ShadowsStep": "MenuSettings.ButtonShadows",
        "Canvas/Page1/LightIntensityStep": "MenuSettings.ButtonLightIntensity",
        "Canvas/Page1/MusicStep": "MenuSettings.ButtonMusic",
        "Canvas/Page1/SoundsStep": "MenuSettings.ButtonSounds",
        "Canvas/Page1/ButtonsSidesStep": "MenuSettings.ButtonButtonSides",
        "Canvas/Page2/FramerateStep": "MenuSettings.ButtonFramerate",
        "Canvas/Page2/ReplayVideoControl": "MenuSettings.ButtonReplayVideo",
        "Canvas/Page2/LanguageStep": "MenuSettings.ButtonLanguage",
        "Canvas/Page2/RestartControl": "MenuSettings.ButtonRestart",
        "Canvas/Page2/LoginStep": "MenuSettings.ButtonAutoLogIn",
        "Canvas/ButtonLeft": "MenuSettings.ButtonLeft",
        "Canvas/ButtonRight": "MenuSettings.ButtonRight",
        "Canvas/Back": "MenuSettings.ButtonBack",
        "Canvas/RestartQuestion/Panel/Yes": "MenuSettings.ButtonRestartYes",
        "Canvas/RestartQuestion/Panel/No": "MenuSettings.ButtonRestartNo",
        "Canvas/RestartPopup/Panel/Close": "MenuSettings.ButtonCloseRestartPopup",
    }
    check(pages == expected, "the controls and what they call: %r" % pages)

check.finish("settings_e2e")
