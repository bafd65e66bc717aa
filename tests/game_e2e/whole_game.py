#!/usr/bin/python3
"""The whole game, from a new save to the ending, through the game executable as a player plays it.

    whole_game.py MOSSBREW [SAVETOOL]

One run of the game: the first start with its sign-in question, Play and the intro video to its
end, level selection, every level played with its stored solution, the finish screen's next-level
control into the shop, mana bought there whenever the next level needs more than is held (and
immortality once five special coins are held), Continue, the workshop brewing each potion by
watching `memory`, potion 6, the ending video and back to the main menu. The game reads its
commands from standard input one at a time, so the test answers what the game shows.

At the end every flag of the save record must be set, the usage reports must be the start-up
report and Potion_1 ... Potion_6 in order, and the achievements reported must be the ones the
play earned (and no death or failed brewing). Prints the total game time and wall time.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

GAME = sys.argv[1]
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LEVELS = os.path.join(ROOT, "assets", "levels")
TOKEN = "wholeGame12345"
FPS = 30


class Game:
    """The game process, fed one command at a time."""

    def __init__(self, data_dir, env):
        self.p = subprocess.Popen([GAME, "--headless", "--data-dir", data_dir, "--seed", "16", "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                  env=env, bufsize=1)
        self.log = []

    def send(self, line):
        self.log.append(line)
        self.log[:] = self.log[-40:]
        try:
            self.p.stdin.write(line + "\n")
            self.p.stdin.flush()
        except BrokenPipeError:
            self.fail("the game stopped")

    def ask(self, line):
        self.send(line)
        answer = self.p.stdout.readline()
        if not answer:
            self.fail("no answer to '%s'" % line)
        return answer.rstrip("\n")

    def script(self, text):
        for line in text.splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                self.send(line)

    def await_scene(self, name, seconds=10):
        self.send("await %s %g" % (name, seconds))
        scene = self.ask("print scene")
        if scene != name:
            self.fail("expected scene %s, the game is in %s" % (name, scene))

    def fail(self, what):
        try:
            self.p.stdin.close()
        except OSError:
            pass
        try:
            self.p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.p.kill()
        err = self.p.stderr.read()
        sys.exit("FAILED: %s\nlast commands:\n  %s\ngame's errors:\n%s" % (what, "\n  ".join(self.log), err))

    def quit(self):
        self.send("quit")
        self.p.stdin.close()
        rc = self.p.wait(timeout=30)
        if rc != 0:
            sys.exit("FAILED: the game exited with %d:\n%s" % (rc, self.p.stderr.read()))


def level_table():
    with open(os.path.join(LEVELS, "levels.json"), encoding="utf-8") as f:
        return json.load(f)["levels"]


def needs(scene):
    with open(os.path.join(LEVELS, scene + ".txt"), encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words[:1] == ["needs"]:
                return int(words[1])
    return 0


def solution(scene):
    with open(os.path.join(LEVELS, scene + ".solution"), encoding="utf-8") as f:
        return f.read()


def play_level(game, scene):
    game.script(solution(scene))
    if game.ask("print shown PlayerUI/Finish") != "true":
        game.fail("%s: the solution did not reach the finish" % scene)
    game.send("tap PlayerUI/Finish/Background/NextLevel")
    game.await_scene("MenuShop", 5)


def shop(game, next_scene, next_level):
    """Buys what the next level needs (the workshop may come first: the shop is not on the way from
    there), and immortality once five special coins are held."""
    save = json.loads(game.ask("print save"))
    bought = []
    if save["extracoins"] == 5:
        game.send("tap Canvas/Page1/Immortality/Buy")
        game.send("frames 2")
        game.send("tap Canvas/Page1/Popup/Back")
        bought.append("immortality")
    if next_level and save["mana"] < needs(next_level):
        if save["money"] < 10:
            game.fail("%d coins cannot buy the %d mana %s needs (%d held)" % (save["money"], needs(next_level),
                                                                           next_level, save["mana"]))
        game.send("tap Canvas/Page1/Mana/Buy")
        game.send("frames 2")
        game.send("tap Canvas/Page1/Popup/Back")
        bought.append("mana")
    game.send("frames 2")
    game.send("tap Canvas/Page1/Continue")
    game.await_scene(next_scene, 5)
    return bought


def brew(game, length):
    """One attempt in the workshop: start, continue, watch, repeat the lights, take the potion."""
    game.send("tap Screen/Start")
    game.send("frames 2")
    game.send("tap Popup/Continue")
    game.send("frames 1")
    memory = json.loads(game.ask("print field MenuPotion.memory"))
    if len(memory) != length:
        game.fail("the sequence has %d values, not %d" % (len(memory), length))
    # The last light starts 0.5 + 2n seconds after continue; taps count from then on.
    game.send("wait %g" % (0.5 + 2 * length + 0.3))
    for value in memory:
        game.send("tap Screen/Ingredients/Ingredient%d" % (value + 1))
        game.send("frames 4")
    game.send("wait 3")
    game.send("tap Screen/Result")
    game.send("frames 2")


def main():
    server = gamerun.StatsServer()
    env = dict(os.environ)
    for k in ("LC_ALL", "LC_MESSAGES", "MOSSBREW_ADS_FAIL", "MOSSBREW_GAMES_SIGNIN_FAIL"):
        env.pop(k, None)
    env.update({"LANG": "en_GB.UTF-8", "MOSSBREW_STATS_BASE_URL": server.base,
                "MOSSBREW_STATS_TOKEN": TOKEN})
    rows = level_table()
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="mossbrew-whole-game-") as data:
        game = Game(data, env)
        game.await_scene("Menu", 10)
        game.send("frames 20")
        if game.ask("print shown Question") != "true":
            game.fail("a first-time player is asked to sign in")
        game.send("tap Question/Now")
        game.send("frames 2")
        game.send("tap Screen/Main/Play")
        game.await_scene("Video", 3)
        game.await_scene("MenuPlay", 180)  # the intro plays to its end
        game.send("frames 20")
        game.send("tap Canvas/Page1/Slot1")
        purchases = []
        for i, row in enumerate(rows):
            scene = row["scene"]
            game.await_scene(scene, 5)
            play_level(game, scene)
            last_of_page = i + 1 == len(rows) or rows[i + 1]["page"] != row["page"]
            next_scene = "MenuPotion" if last_of_page else rows[i + 1]["scene"]
            next_level = rows[i + 1]["scene"] if i + 1 < len(rows) else None
            purchases += ["%s: %s" % (scene, b) for b in shop(game, next_scene, next_level)]
            if last_of_page:
                potion = row["page"]
                brew(game, 4 + potion)
                if potion < 5:
                    game.send("tap Screen/Start")  # now "next level": level selection on the next page
                    game.await_scene("MenuPlay", 5)
                    game.send("wait 0.6")
                    game.send("tap Canvas/Page%d/Slot1" % (potion + 1))
        # All five potions brewed: the start control puts them into the slots, then brews the sixth.
        game.send("tap Screen/Start")
        game.send("frames 2")
        brew(game, 10)
        game.await_scene("EndVideo", 5)
        game.await_scene("Menu", 240)  # the ending plays to its end
        game.send("frames 10")
        save = json.loads(game.ask("print save"))
        achievements = json.loads(game.ask("print achievements"))
        frames = json.loads(game.ask("print stats"))["frames"]
        game.quit()
    wall = time.monotonic() - started
    server.shutdown()

    failures = []
    flags = [row["flag"] for row in rows] + ["item%d" % k for k in range(1, 7)]
    missing = [f for f in flags if save.get(f) is not True]
    if missing:
        failures.append("flags not set at the end: %s" % missing)
    if save.get("firstPlay") is not False:
        failures.append("firstPlay still set")
    types = [p.split("&type=", 1)[1] if "&type=" in p else p for p in server.received]
    want = ["Application_Startup"] + ["Potion_%d" % k for k in range(1, 7)]
    if types != want:
        failures.append("usage reports %s, expected %s" % (types, want))
    if not achievements.get("signedIn"):
        failures.append("not signed in at the end")
    keys = [r.get("key") for r in achievements["reports"] if r["kind"] == "unlock"]
    increments = {}
    for r in achievements["reports"]:
        if r["kind"] == "increment":
            increments.setdefault(r["id"], []).append(r["steps"])
    expected = {"ACH_LEAF", "ACH_SPECIAL_COIN_MARKED", "ACH_POTION_SPECIAL_3", "ACH_POTION_SPECIAL_4",
                "ACH_POTION_SPECIAL_5", "ACH_POTION_SPECIAL_6", "ACH_END_VIDEO"}
    if save["numOfShoots"] >= 20:
        expected.add("ACH_SHOOT_20")
    if any("immortality" in p for p in purchases):
        expected |= {"ACH_IMMORTALITY", "ACH_SPECIAL_COINS_5"}
    for key in sorted(expected - set(keys)):
        failures.append("%s was never reported" % key)
    # A stored solution may take a hit it cannot avoid, but never dies, and the player never
    # taps a wrong ingredient.
    for key in ("ACH_FIRST_DEATH", "ACH_COMBINATION_FAIL"):
        if key in keys:
            failures.append("%s reported, but the play never failed" % key)
    if keys.count("ACH_POTION_SPECIAL_6") != 1 or keys.count("ACH_END_VIDEO") != 1:
        failures.append("the ending was reported more than once: %s" % keys)
    jumps = [n for n in (10, 30, 50, 100, 200) if n <= save["numOfJumps"]]
    mana = [n for n in (10, 30, 50, 100, 200, 300) if n <= save["numOfMana"]]
    steps = sorted(sum(increments.values(), []))
    if steps != sorted(jumps + mana):
        failures.append("increments %s, expected jumps %s and mana %s" % (increments, jumps, mana))

    game_seconds = frames / FPS
    print("whole game: %d levels, %d potions; game time %d min %02d s, wall time %.1f s" %
          (len(rows), 6, game_seconds // 60, game_seconds % 60, wall))
    print("bought: %s" % (", ".join(purchases) or "nothing"))
    print("end: %d coins, %d mana, %d hearts, %d jumps, %d shots, %d mana bought" % (
        save["money"], save["mana"], save["hearths"], save["numOfJumps"], save["numOfShoots"], save["numOfMana"]))
    if failures:
        sys.exit("FAILED:\n  " + "\n  ".join(failures))


if __name__ == "__main__":
    main()
