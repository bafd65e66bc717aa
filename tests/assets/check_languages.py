#!/usr/bin/python3
"""Checks the 18 language files against the keys each screen looks up.

    check_languages.py LANGUAGES_DIR     check the game's files
    check_languages.py --self-test       show that each kind of damage is caught

The key table below is the contract with the screens: a key missing here or in
a file shows up in the game as the bare key on a label. Files are read with the
game's own line rules (a pair counts only once a separator line follows it), so
a file that looks right in an editor but loses its last pair fails here.
"""

import os
import shutil
import sys
import tempfile

LANGS = ("en", "cz", "it")

SCREEN_KEYS = {
    "Menu_": ["menuPlay", "menuPotion", "menuShop", "menuSettings", "menuAchivments", "menuAbout",
              "textQuestion", "buttonNow", "buttonLater", "ExitQuestion", "Back", "Quit",
              # fixed labels of the menu, the about panel, the videos and the achievements screen
              "menuWebsite", "WebOpening", "WebFailed", "aboutTagline", "aboutCredits1", "aboutCredits2",
              "aboutCredits3", "aboutVersion", "ButtonSkip", "AchievementsTitle", "ButtonClose",
              "AchievementLocked", "AchievementUnlocked",
              # the damaged-save notice and the error screen
              "noticeDamagedSave", "errorSceneTitle", "errorDataInUse", "errorBackToQuit",
              # the notice that progress could not be saved, and its reasons
              "noticeSaveFailed", "noticeSaveNotOpened", "noticeSaveGoOn", "noticeSaveLeftAlone"]
             + ["saveFault" + k for k in ("DiskFull", "ReadOnly", "NoPermission", "FolderGone", "TooManyFiles",
                                          "BrokenLink", "TooLarge", "Other")]
             + ["ACH_" + k + suffix for k in ("SHOOT_20", "POTION_SPECIAL_5", "FIRST_DEATH", "SPECIAL_COINS_5", "FLY", "LEAF",
                                     "OBSTACLE_HIT", "ENEMY_HIT", "INTRO_VIDEO", "END_VIDEO", "SPECIAL_COIN_MARKED",
                                     "POTION_SPECIAL_6", "POTION_SPECIAL_4", "POTION_SPECIAL_3", "COMBINATION_FAIL",
                                     "OPEN_WEB", "JUMPS", "FRAMERATE_60", "BUY_MANA", "IMMORTALITY")
                for suffix in ("", "_HOW")],
    "menuPlay_": ["Completed", "Locked", "Play", "ButtonMenu"]
                 + ["item%02d" % i for i in range(1, 26)]
                 + ["potion%d" % i for i in range(1, 6)]
                 + ["world%d" % i for i in range(1, 6)],
    "menuPotion_": ["ButtonBack", "ButtonPlay", "ButtonNextLevel", "ButtonFinish", "ButtonContinue",
                    "CombinationFail", "Careful1", "Careful2",
                    # the status line: whose turn, what a brew made, what is still to find
                    "TurnWatch", "TurnYours", "Brewed", "BrewedFinal", "MissingOne", "MissingMany",
                    "FinalPotionHint"],
    "menuSettings_": ["SettingsTitle", "Shadows", "LightIntensity", "Music", "Sounds", "ButtonSides", "Framerate",
                      "ReplayVideo", "Language", "RestartText", "LoginText", "Replay", "Restart", "On", "Off",
                      "Flip", "Normal", "RestartDone", "Close",
                      # the question before a restart
                      "RestartQuestion", "RestartYes", "RestartNo"],
    "menuShop_": ["ShopTitle", "Mana", "Coins", "Hearts", "Immortality", "Show", "Continue", "Back", "BuyMana",
                  "BuyCoins", "BuyHearts", "AddHearths", "ImmortalityBuy", "NotEnoughMoney",
                  "NotEnoughtSpecialCoins", "Loading", "AddClose", "AddFail",
                  # counters that cannot grow, and Continue with nothing left to play
                  "FullMana", "FullHearts", "FullCoins", "AllDone"],
    "levels_": ["ShootButton", "JumpButton", "FlyButton", "PauseText", "ButtonContinue", "ButtonRestart",
                "ButtonMenu", "DeathText", "ButtonRetry", "FinishText", "ButtonNextLevel", "KeySpace",
                # the level's notices, hints, death reasons and finish figure
                "NoticeLowMana", "NoticeNoCoins", "NoticeSpecialCoin", "DeathFall", "DeathNoHearts", "DeathNoMana",
                "ButtonShop", "FinishCoins", "HintJumpTouch", "HintJumpKeys", "HintFlyTouch", "HintFlyKeys",
                "HintShootTouch", "HintShootKeys"],
}

# Texts that really are the same word in English and the other language.
SAME_AS_ENGLISH = {
    ("menuShop_", "Mana"): {"cz", "it"},
    ("levels_", "ButtonMenu"): {"cz", "it"},
    ("menuPlay_", "ButtonMenu"): {"cz", "it"},
}

# Byte pairs that UTF-8 text turns into when it is decoded as Latin-1 or
# Windows-1250 and saved again: a sign of a damaged Czech or Italian file.
MOJIBAKE = ("Ã", "Å", "Ä", "Ĺ", "Â", "\ufffd")

PHONE_SERVICES = ("Google Play", "Game Center")

KEY_PREFIX = 'msgid "'
VALUE_PREFIX = 'msgstr "'


def parse(path):
    """(table, problems) for one file, read by the game's line rules plus our own house style."""
    problems = []
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        return {}, ["cannot be read: %s" % e.strerror]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        return {}, ["is not valid UTF-8 (byte %d)" % e.start]
    if text.startswith("\ufeff"):
        problems.append("starts with a byte-order mark, which would become part of the first key")
    if "\r" in text:
        problems.append("has carriage returns; the files use LF line endings")

    table = {}
    key = value = None
    key_line = value_line = 0
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    # split() leaves one empty string after a final line feed: that is not a line
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        if line.startswith(KEY_PREFIX):
            if key is not None:
                problems.append("line %d: key line follows key line %d without a separator; %r would be lost"
                                % (number, key_line, key))
            key, key_line = line[len(KEY_PREFIX):-1], number
            if not line.endswith('"') or len(line) == len(KEY_PREFIX):
                problems.append("line %d: key line does not end with its closing quotation mark" % number)
        elif line.startswith(VALUE_PREFIX):
            if value is not None:
                problems.append("line %d: value line follows value line %d without a separator" % (number, value_line))
            value, value_line = line[len(VALUE_PREFIX):-1], number
            if not line.endswith('"') or len(line) == len(VALUE_PREFIX):
                problems.append("line %d: value line does not end with its closing quotation mark" % number)
            elif '"' in value:
                problems.append("line %d: the text has an inner quotation mark; use typographic quotes" % number)
        else:
            if key is not None and value is not None:
                if key in table:
                    problems.append("line %d: key %r is entered a second time" % (key_line, key))
                table[key] = value
            elif key is not None or value is not None:
                problems.append("line %d: separator after a %s line with no %s"
                                % (number, "key" if key is not None else "value", "value" if key is not None else "key"))
            key = value = None
    if key is not None or value is not None:
        problems.append("the last pair (line %d) has no separator line after it, so the game never enters it"
                        % max(key_line, value_line))
    return table, problems


def check(folder):
    """Every problem found in the language files under `folder`, as readable lines."""
    problems = []
    tables = {}
    for prefix, keys in SCREEN_KEYS.items():
        for lang in LANGS:
            name = prefix + lang + ".txt"
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                problems.append("%s: missing" % name)
                continue
            table, found = parse(path)
            problems += ["%s: %s" % (name, p) for p in found]
            tables[prefix, lang] = table
            for key in keys:
                if key not in table:
                    problems.append("%s: no entry for key %r" % (name, key))
                elif not table[key].strip():
                    problems.append("%s: key %r has an empty text, so the screen would show the key" % (name, key))
            for key in sorted(set(table) - set(keys)):
                problems.append("%s: key %r is not looked up by this screen (misspelt?)" % (name, key))
            for key, text in table.items():
                if text != text.strip():
                    problems.append("%s: text of %r has spaces at its ends" % (name, key))
                if any(m in text for m in MOJIBAKE):
                    problems.append("%s: text of %r looks double-encoded: %r" % (name, key, text))
                # The desktop game's achievements are its own, kept on the computer: a text that
                # sends the player to a phone's game service promises what is not there.
                if any(p in text for p in PHONE_SERVICES):
                    problems.append("%s: text of %r names a phone's game service: %r" % (name, key, text))

    for prefix, keys in SCREEN_KEYS.items():
        english = tables.get((prefix, "en"))
        if english is None:
            continue
        for lang in LANGS[1:]:
            other = tables.get((prefix, lang))
            if other is None:
                continue
            for key in keys:
                text = other.get(key)
                if text and text == english.get(key) and lang not in SAME_AS_ENGLISH.get((prefix, key), ()):
                    problems.append("%s%s.txt: text of %r is the English text %r, not a translation"
                                    % (prefix, lang, key, text))
    return problems


# --- self-test: each kind of damage, made to a copy of the real files --------


def _edit(name, change):
    def apply(folder):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(change(data))
    return apply


def _remove(name):
    return lambda folder: os.remove(os.path.join(folder, name))


DAMAGE = [
    ("last blank line missing", _edit("levels_en.txt", lambda d: d.rstrip(b"\n") + b"\n"), "no separator line after it"),
    ("no line feed at the very end", _edit("levels_cz.txt", lambda d: d.rstrip(b"\n")), "no separator line after it"),
    ("Windows line endings", _edit("Menu_it.txt", lambda d: d.replace(b"\n", b"\r\n")), "carriage returns"),
    ("Latin-2 instead of UTF-8", _edit("Menu_cz.txt", lambda d: d.decode("utf-8").encode("iso8859-2")), "not valid UTF-8"),
    ("saved twice through Latin-1", _edit("menuShop_it.txt", lambda d: d.decode("utf-8").encode("utf-8").decode("latin-1").encode("utf-8")),
     "double-encoded"),
    ("key missing", _edit("menuPotion_it.txt", lambda d: d.replace(b'msgid "Careful2"', b'msgid "Carefull2"')), "no entry for key 'Careful2'"),
    ("empty text", _edit("menuPlay_cz.txt", lambda d: d.replace("msgstr \"Zamčeno\"".encode(), b'msgstr ""')), "empty text"),
    ("duplicate key", _edit("menuSettings_en.txt", lambda d: d + b'msgid "On"\nmsgstr "Yes"\n\n'), "entered a second time"),
    ("value line missing", _edit("menuShop_en.txt", lambda d: d.replace(b'msgstr "Shop"\n', b"")),
     "separator after a key line with no value"),
    ("blank line between two pairs missing", _edit("menuShop_cz.txt", lambda d: d.replace(b'msgstr "Obchod"\n\n', b'msgstr "Obchod"\n')),
     "key line follows key line"),
    ("inner quotation mark", _edit("levels_it.txt", lambda d: d.replace(b'msgstr "Pausa"', b'msgstr "La "pausa""')), "inner quotation mark"),
    ("English left in Italian", _edit("menuSettings_it.txt", lambda d: d.replace(b'msgstr "Lingua"', b'msgstr "Language"')),
     "not a translation"),
    ("file missing", _remove("menuPlay_it.txt"), "menuPlay_it.txt: missing"),
    ("a phone's game service named", _edit("Menu_en.txt", lambda d: d.replace(b'msgstr "Later"', b'msgstr "Google Play later"')),
     "names a phone's game service"),
]


def self_test(folder):
    failures = []
    if check(folder):
        failures.append("the real files are not clean, so the damage cases prove nothing")
    for label, damage, expected in DAMAGE:
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, "Languages")
            shutil.copytree(folder, copy)
            damage(copy)
            found = check(copy)
        if not any(expected in p for p in found):
            failures.append("%s: not reported (expected %r, got %r)" % (label, expected, found))
    return failures


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "assets", "Languages")
    if argv[1:2] == ["--self-test"]:
        folder = argv[2] if len(argv) > 2 else default
        failures = self_test(folder)
        for f in failures:
            print("FAIL:", f)
        if not failures:
            print("every kind of damage is reported")
        return 1 if failures else 0
    folder = argv[1] if len(argv) > 1 else default
    problems = check(folder)
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s) in %s" % (len(problems), folder))
        return 1
    print("all %d language files fine" % (len(SCREEN_KEYS) * len(LANGS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
