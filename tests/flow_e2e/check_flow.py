#!/usr/bin/python3
"""Start-up end to end: runs build/bin/mossbrew --headless on a script and checks what it prints,
the save file it leaves and the usage report a loopback server receives."""
import json
import os
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

TOKEN = "e2eToken123456"
game = gamerun.Game(*sys.argv[1:3])
check = gamerun.Checks(fail_fast=True)


def run(data_dir, script, env_extra, expect_rc=0, extra_args=()):
    p = game.run(data_dir, script, env=env_extra, args=extra_args, expect_rc=expect_rc)
    if TOKEN in p.stdout or TOKEN in p.stderr:
        sys.exit("the access token appeared in the game's output")
    return p.stdout.splitlines(), p.stderr


server = gamerun.StatsServer()
received = server.received
base = server.base

with tempfile.TemporaryDirectory() as data:
    out, err = run(data, """\
print scene
print save
print banner
print audio
print achievements
wait 4.5
print scene
await Menu 1
print scene
print audio
print banner
""", {"LANG": "cs_CZ.UTF-8", "MOSSBREW_STATS_BASE_URL": base, "MOSSBREW_STATS_TOKEN": TOKEN,
      "MOSSBREW_DEVICE_NAME": 'E2E "Tab" & co'})
    check(out[0] == "Intro", "starts in the start-up scene: %r" % out[0])
    save = json.loads(out[1])
    check(save["lang"] == "cz" and save["firstPlay"] is True, "first run on Czech: lang cz in memory")
    check(out[2] == "shown", "banner shown after start-up: %r" % out[2])
    check(json.loads(out[3]) == {"music": None, "effects": []}, "silent during start-up: %r" % out[3])
    ach = json.loads(out[4])
    check(ach == {"signedIn": False, "reports": []}, "not signed in at start-up: %r" % out[4])
    check(out[5] == "Intro", "the main menu is not active before 4.6 s: %r" % out[5])
    check(out[6] == "Menu", "the main menu follows the logo")
    check(json.loads(out[7])["music"] == "MainMenuMusic", "menu music in the main menu: %r" % out[7])
    check(out[8] == "shown", "the main menu leaves the banner as it was")
    check(os.path.exists(os.path.join(data, "data.save")), "start-up wrote the save file")

    check(len(received) == 1, "one start-up report, got %d" % len(received))
    path = received[0]
    check(path.startswith("/api/player_log?token=" + TOKEN + "&body="), "report address: " + path[:40])
    query = urllib.parse.parse_qsl(urllib.parse.urlsplit(path).query, keep_blank_values=True)
    check([k for k, _ in query] == ["token", "body", "game", "type"], "query keys in order")
    values = dict(query)
    body = json.loads(values["body"])
    check(list(body) == ["DeviceName", "DeviceType", "ProcessorType", "Language"], "body members in order")
    check(body["DeviceName"] == 'E2E "Tab" & co' and body["Language"] == "Czech", "device text round-trips")
    check(values["game"] == "Mossbrew" and values["type"] == "Application_Startup", "game and type")

    # A development run sends nothing; the loader command refuses scenes the build lacks.
    out, err = run(data, "wait 1\nload Menu\nframes 2\nprint scene\nload Nowhere\n",
                   {"MOSSBREW_STATS_BASE_URL": base, "MOSSBREW_STATS_TOKEN": TOKEN}, expect_rc=1,
                   extra_args=["--dev"])
    check(out == ["Menu"], "load Menu from the start-up scene activates the main menu: %r" % out)
    check("Nowhere" in err, "unknown scene named in the error")
    check(len(received) == 1, "a development run sends no report")

with tempfile.TemporaryDirectory() as data:
    os.makedirs(data, exist_ok=True)
    env = {"MOSSBREW_STATS_BASE_URL": base, "MOSSBREW_STATS_TOKEN": TOKEN, "MOSSBREW_ADS_FAIL": "1",
           "LANG": "de_DE.UTF-8"}
    with open(os.path.join(data, "data.save"), "wb") as f:
        f.write(b"damaged beyond repair")
    out, _ = run(data, "print banner\nprint save\n", env)
    check(out[0] != "shown", "failing advertising shows no banner: %r" % out[0])
    check(json.loads(out[1])["lang"] == "en", "German device: en")
    with open(os.path.join(data, "data.save.unreadable"), "rb") as f:
        check(f.read() == b"damaged beyond repair", "damaged save kept aside")
    check(len(received) == 1, "failing advertising skips the report")

server.shutdown()
check.finish("flow_e2e")
