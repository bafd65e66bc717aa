#!/usr/bin/python3
"""The web build in headless Chromium (SwiftShader's WebGL 2), as a player's browser runs it.

    web_test.py SITE SAVETOOL CASE

startup      the start-up reaches the main menu
level1       level 1 played by its stored presses finishes, the save says so, and a reload of
             the same profile finds the progress in IndexedDB; the save exported from the page is
             one `mossbrew-save dump` reads, with the same progress; a save made by mossbrew-save
             and imported through the page is the one the next start plays
damaged      a damaged stored save is kept aside and a new record starts, as on the desktop
touch        on a phone-sized landscape viewport with touch emulation, taps on the Jump control
             jump in the first seconds of level 1
video        the intro video shows moving frames and its first subtitle
later        the intro video opened from the menu while the later package is still on its way
             waits, with the download's progress on the page, and plays once the package is in
sound        the sound stays suspended until the first tap, then runs
background   a hidden tab pauses the level and its sound and stores the save
second_tab   a second tab of the same profile says the game is open elsewhere and stores nothing
offline      after a first visit, the page reloads and plays with the server gone
report       the usage report goes out through the browser's fetch to a local server; a --dev
             run sends none; a server that refuses, stalls or answers without the cross-origin
             header leaves the start-up as it was (the menu comes, no error)
ads          the house banner shows and a rewarded advertisement plays to its reward in the shop;
             with the advertising stand-in failing there is no banner, the shop says the ad could
             not be loaded and credits nothing
pad          a standard gamepad (the Gamepad API, faked in the page) jumps with A in level 1,
             pauses with Start and resumes with B
achievements the main menu's achievements control, after the sign-in question, opens the screen:
             its title, the rows with their badges, a picture that is not black; Back closes it
"""
import http.server
import json
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webrun  # noqa: E402

with open(os.path.join(webrun.SOURCE, "assets", "levels", "levels.json"), encoding="utf-8") as _f:
    LEVEL1_FLAG = json.load(_f)["levels"][0]["flag"]


def fail(message, page=None):
    if page is not None:
        message += "\nconsole:\n" + "\n".join(page.console[-40:])
    sys.exit(message)


def desktop(page, width=1280, height=720):
    page.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)


def run_script(page, timeout=240):
    status, lines = page.driver_end(timeout)
    if status != 0:
        fail("the driver script ended with %d:\n%s" % (status, "\n".join(lines)), page)
    return [line for line in lines if not line.startswith("error: ")]


def level1_script():
    with open(os.path.join(webrun.SOURCE, "assets", "levels", "Level1.solution"), encoding="utf-8") as f:
        solution = f.read()
    return "await Level1\n%s\nprint shown PlayerUI/Finish\nprint shown PlayerUI/Death\nframes 30\nprint save\n" % solution


def png_pixels(path):
    """Width, height and RGB rows of an 8-bit RGB(A) PNG, as Chromium writes them."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            channels = {2: 3, 6: 4}[body[9]]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def region_mean_and_diff(a, b, box):
    """Mean brightness of picture a over box (fractions), and the mean difference from b there."""
    wa, ha, ca, ra = a
    _, _, cb, rb = b
    x0, y0, x1, y1 = int(box[0] * wa), int(box[1] * ha), int(box[2] * wa), int(box[3] * ha)
    total = diff = n = 0
    for y in range(y0, y1, 4):
        for x in range(x0, x1, 4):
            pa = ra[y][x * ca:x * ca + 3]
            pb = rb[y][x * cb:x * cb + 3]
            total += sum(pa)
            diff += sum(abs(p - q) for p, q in zip(pa, pb))
            n += 3
    return total / n, diff / n


def case_startup(site, browser, _tool):
    page = browser.open(site.url("?script=" + site.script("startup.txt", "await Menu 30\nprint scene\n")), desktop)
    lines = run_script(page, 120)
    if lines[-1:] != ["Menu"]:
        fail("the start-up did not reach the main menu: %s" % lines, page)
    first = page.evaluate("mossbrewFirstFrameMs()")
    menu = page.evaluate("(mossbrewPrinted.find(p => p[1] === 'Menu') || [0])[0]")
    print("first frame drawn %.0f ms after navigation; main menu running at %.0f ms" % (first, menu))


def case_level1(site, browser, tool):
    page = browser.open(site.url("?scene=Level1&script=" + site.script("level1.txt", level1_script())), desktop)
    lines = run_script(page)
    finished, dead, save = lines[-3] == "true", lines[-2] == "true", json.loads(lines[-1])
    if not finished or dead:
        fail("the stored presses did not finish level 1 alive (finish %s, death %s)" % (finished, dead), page)
    if save.get(LEVEL1_FLAG) is not True:
        fail("level 1 finished, but the save lacks %s: %s" % (LEVEL1_FLAG, save), page)
    if not page.wait_for("(window.mossbrewFlushes || 0) > 0", 10):
        fail("the data folder never reached IndexedDB", page)
    # The same profile, a new page: the save comes back from IndexedDB.
    page.navigate(site.url("?script=" + site.script("reload.txt", "await Menu 30\nprint save\n")))
    again = json.loads(run_script(page, 120)[-1])
    if again.get(LEVEL1_FLAG) is not True or again.get("money") != save.get("money"):
        fail("after a reload the save lost level 1's progress: %s" % again, page)
    # Exported from the page, the file is the desktop's.
    page.navigate(site.url("?script=" + site.script("idle.txt", "await Menu 30\nprint scene\nwait 30\n")))
    page.until("Menu")
    page.evaluate("document.getElementById('export').click()")
    path = os.path.join(browser.downloads, "mossbrew.save")
    deadline = time.monotonic() + 20
    while not os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.2)
    if not os.path.exists(path):
        fail("the export control gave no file", page)
    time.sleep(0.5)
    dump = subprocess.run([tool, "dump", path], capture_output=True, text=True)
    if dump.returncode != 0:
        fail("mossbrew-save cannot read the exported save: " + dump.stderr)
    records = json.loads(dump.stdout)["saves"]
    if not records or records[0].get(LEVEL1_FLAG) is not True or records[0].get("money") != save.get("money"):
        fail("the exported save does not have level 1's progress:\n%s" % dump.stdout)
    # A save made by the desktop's tool, imported through the page's file picker, is the one the
    # next start plays; the one it replaced is kept.
    imported = os.path.join(browser.profile, "imported.save")
    for args in (["new", imported], ["set", imported, "money=77", "daisy=true"]):
        subprocess.run([tool] + args, check=True, capture_output=True)
    picker = page.send("Runtime.evaluate", expression="document.getElementById('import-file')")["result"]
    page.send("DOM.enable")
    page.send("DOM.setFileInputFiles", files=[imported], objectId=picker["objectId"])
    page.until("Menu")  # the reload's: the import was taken before the game started
    page.navigate(site.url("?script=" + site.script("imported.txt", "await Menu 30\nprint save\n")))
    now = json.loads(run_script(page, 120)[-1])
    if now.get("money") != 77 or now.get("daisy") is not True:
        fail("the imported save is not the one played: %s" % now, page)
    kept = page.evaluate("Module.FS.readdir('/data').filter(n => n.startsWith('data.save.replaced-')).length")
    if kept != 1:
        fail("the save the import replaced was not kept (%s copies)" % kept, page)
    print("level 1 finished with %s coins; kept across a reload, exported and replaced by an import"
          % save.get("money"))


def case_damaged(site, browser, _tool):
    page = browser.open(site.url("?script=" + site.script("menu.txt", "await Menu 30\nprint scene\n")), desktop)
    run_script(page, 120)
    # The game has ended; its stored folder gets a damaged save.
    page.evaluate("Module.FS.writeFile('/data/data.save', new Uint8Array([0, 1, 2, 3, 200, 201]));"
                  "new Promise(r => Module.FS.syncfs(false, r))", await_promise=True)
    # The next start finds the damaged file: a new record, and the file kept at its first write
    # (the background event writes the save).
    script = "await Menu 30\napp background\nframes 5\napp foreground\nprint save\n"
    page.navigate(site.url("?script=" + site.script("damaged.txt", script)))
    save = json.loads(run_script(page, 120)[-1])
    names = page.evaluate("Module.FS.readdir('/data')")
    if save.get("money") != 0 or "data.save.unreadable" not in names or "data.save" not in names:
        fail("a damaged save was not kept aside for a new one: %s, %s" % (names, save), page)
    kept = page.evaluate("Array.from(Module.FS.readFile('/data/data.save.unreadable'))")
    if kept != [0, 1, 2, 3, 200, 201]:
        fail("the kept file is not the damaged one: %s" % kept, page)
    print("damaged save: kept as data.save.unreadable, a new record started")


def case_touch(site, browser, _tool):
    def phone(page):
        page.send("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True)
        page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    script = "await Level1\nprint save\nwait 4\nprint save\n"
    page = browser.open(site.url("?scene=Level1&script=" + site.script("touch.txt", script)), phone)
    first = page.lines.get(timeout=120)
    while first.startswith("error: "):
        first = page.lines.get(timeout=120)
    before = json.loads(first)["numOfJumps"]
    # The Jump button: 482 reference units from the left, 244 up, of a 1080-unit-high canvas
    # scaled to the screen's height. Two taps a second apart.
    scale = 390 / 1080
    for _ in range(2):
        point = [{"x": 482 * scale, "y": 390 - 244 * scale, "id": 1}]
        page.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.08)
        page.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        time.sleep(1.2)
    after = json.loads(run_script(page)[-1])["numOfJumps"]
    if after <= before:
        fail("taps on the Jump control did not jump (jumps %d before, %d after)" % (before, after), page)
    print("touch: %d jumps from taps" % (after - before))


def case_video(site, browser, _tool):
    script = "await Video\nwait 1.5\nprint text Canvas/Subtitle\nprint scene\nwait 1.5\nprint scene\nwait 1\n"
    page = browser.open(site.url("?scene=Video&script=" + site.script("video.txt", script)), desktop)
    shots, subtitle = [], None
    tmp = tempfile.mkdtemp(prefix="mossbrew-web-video-")
    while len(shots) < 2:
        line = page.lines.get(timeout=120)
        if line.startswith("error: "):
            continue
        if line == "Video":
            path = os.path.join(tmp, "%d.png" % len(shots))
            page.screenshot(path)
            shots.append(png_pixels(path))
        elif subtitle is None:
            subtitle = line
    run_script(page)
    with open(os.path.join(webrun.SOURCE, "assets", "video", "Intro_en.srt"), encoding="utf-8") as f:
        first = f.read().split("\n\n")[0].splitlines()[2]
    if subtitle != first:
        fail("the subtitle shows %r, not %r" % (subtitle, first), page)
    mean, diff = region_mean_and_diff(shots[0], shots[1], (0.1, 0.1, 0.9, 0.8))
    if mean < 8 or diff < 1:
        fail("the video does not play (brightness %.1f, change between frames %.2f)" % (mean, diff), page)
    print("video: brightness %.1f, change between frames 1.5 s apart %.1f" % (mean, diff))


def case_later(site, browser, _tool):
    # Without the service worker, so that the page's own request for the package is the one held.
    def held(page):
        desktop(page)
        page.send("Fetch.enable", patterns=[{"urlPattern": "*mossbrew-later.data*"}])
    script = ("await Menu 30\nframes 20\ntap Question/Now\nframes 2\nprint scene\ntap Screen/Main/Play\n"
              "await Video 30\nprint scene\nwait 1.5\nprint text Canvas/Subtitle\n")
    page = browser.open(site.url("?sw=0&script=" + site.script("later.txt", script)), held)
    request = page.paused.get(timeout=60)
    page.until("Menu")
    time.sleep(3)
    waiting = page.evaluate("[!!Module.mossbrewHold, getComputedStyle(document.getElementById('loader')).display,"
                            " document.getElementById('status').textContent]")
    if not waiting[0] or waiting[1] == "none":
        fail("the video did not wait for its package with the page's progress: %s" % waiting, page)
    page.send("Fetch.continueRequest", requestId=request["requestId"])
    lines = run_script(page, 120)
    with open(os.path.join(webrun.SOURCE, "assets", "video", "Intro_en.srt"), encoding="utf-8") as f:
        first = f.read().split("\n\n")[0].splitlines()[2]
    if lines[-2:] != ["Video", first]:
        fail("once the package came, the video did not play: %s" % lines, page)
    shown = page.evaluate("getComputedStyle(document.getElementById('loader')).display")
    if shown != "none":
        fail("the progress stayed over the game after the package came", page)
    print("later: the video waited (%r) and played with its subtitle" % waiting[2])


def case_sound(site, browser, _tool):
    script = "await Menu 30\nprint scene\nwait 6\nprint app\n"
    page = browser.open(site.url("?script=" + site.script("sound.txt", script)), desktop)
    page.until("Menu")
    time.sleep(0.5)
    before = page.evaluate("mossbrewAudioState()")
    if not before or any(s == "running" for s in before):
        fail("sound before any tap: %s (expected a suspended context)" % before, page)
    for kind in ("mousePressed", "mouseReleased"):
        page.send("Input.dispatchMouseEvent", type=kind, x=5, y=5, button="left", clickCount=1)
    page.wait_for("mossbrewAudioState().every(s => s === 'running')", 5)
    app = json.loads(run_script(page)[-1])
    if app.get("soundsPaused"):
        fail("the game has its sounds paused: %s" % app, page)
    # The music decodes (SDL_mixer's Ogg Vorbis is linked in) and plays on a real device.
    silent = [c for c in page.console if "plays silently" in c or "no sound device" in c]
    if silent:
        fail("the game plays without sound: %s" % silent, page)
    print("sound: %s before the first tap, running after" % before)


def case_background(site, browser, _tool):
    # Leaving the tab hides the page: the browser's visibility change, played here by the page's
    # own event with document.hidden made true.
    script = "await Level1\nprint scene\nwait 1.5\nprint app\nprint shown PlayerUI/Pause\n"
    page = browser.open(site.url("?scene=Level1&script=" + site.script("background.txt", script)), desktop)
    page.until("Level1")
    flushes = page.evaluate("window.mossbrewFlushes || 0")
    page.evaluate("Object.defineProperty(document, 'hidden', {get: () => true});"
                  "Object.defineProperty(document, 'visibilityState', {get: () => 'hidden'});"
                  "document.dispatchEvent(new Event('visibilitychange'))")
    lines = run_script(page, 120)
    app, paused = json.loads(lines[-2]), lines[-1]
    if not app.get("soundsPaused") or app.get("timeScale") != 0 or paused != "true":
        fail("a hidden tab did not pause the level and its sound: %s, pause shown %s" % (app, paused), page)
    if page.evaluate("window.mossbrewFlushes || 0") <= flushes:
        fail("a hidden tab did not write the save to IndexedDB", page)
    print("background: %s, pause screen shown, save stored" % app)


def case_second_tab(site, browser, _tool):
    first = browser.open(site.url("?script=" + site.script("first.txt", "await Menu 30\nprint scene\nwait 40\n")), desktop)
    first.until("Menu")
    probe = "frames 5\nprint text ErrorScreen/Panel/Title\nprint scene\n"
    second = browser.open(site.url("?script=" + site.script("second.txt", probe)), desktop)
    lines = run_script(second, 120)
    with open(os.path.join(webrun.SOURCE, "assets", "Languages", "Menu_en.txt"), encoding="utf-8") as f:
        text = f.read()
    said = text.split('msgid "errorDataInUse"\nmsgstr "', 1)[1].split('"', 1)[0]
    if said not in lines:
        fail("the second tab does not say the game is open elsewhere: %s" % lines, second)
    if second.evaluate("Module.FS.analyzePath('/data/data.save').exists"):
        fail("the second tab reached the first one's data", second)
    print("second tab: %r" % said)


def case_offline(site, browser, _tool):
    url = site.url("?script=" + site.script("online.txt", "await Menu 30\nprint scene\n"))
    page = browser.open(url, desktop)
    run_script(page, 120)
    page.wait_for("navigator.serviceWorker.ready.then(() => true)", 30)
    # The second visit runs under the worker, which keeps the driver script too.
    page.navigate(url)
    run_script(page, 120)
    page.wait_for("(async () => { const k = await caches.keys(); if (!k.length) return false;"
                  " const c = await caches.open(k[0]); return (await c.keys()).length >= 8; })()", 60)
    site.stop()
    page.send("Page.reload", ignoreCache=False)
    lines = run_script(page, 120)
    if lines[-1:] != ["Menu"]:
        fail("offline, the game did not reach its menu: %s" % lines, page)
    print("offline: the reload played from the service worker's copy")


def language_text(table, key):
    with open(os.path.join(webrun.SOURCE, "assets", "Languages", table + "_en.txt"), encoding="utf-8") as f:
        text = f.read()
    return text.split('msgid "%s"\nmsgstr "' % key, 1)[1].split('"', 1)[0]


def environment(variables):
    """A page setup that hands the game environment variables, as the shell does on the desktop."""
    def setup(page):
        desktop(page)
        page.send("Page.addScriptToEvaluateOnNewDocument",
                  source="window.mossbrewEnvironment = %s;" % json.dumps(variables))
    return setup


class ReportServer:
    """A usage-report server on the loopback: 'answer' replies 200 with the cross-origin header a
    page needs to read it, 'no-cors' replies 200 without it (the browser hides the answer), and
    'stall' never replies. Keeps the paths it was asked for."""

    def __init__(self, mode):
        received = self.received = []
        release = self.release = threading.Event()

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                received.append(self.path)
                if mode == "stall":
                    release.wait(60)
                    return
                self.send_response(200)
                if mode == "answer":
                    self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = "http://127.0.0.1:%d" % self.server.server_address[1]

    def close(self):
        self.release.set()
        self.server.shutdown()
        self.server.server_close()


def closed_port_base():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return "http://127.0.0.1:%d" % s.getsockname()[1]


def case_report(site, browser, _tool):
    token = "webToken12345"
    script = site.script("report.txt", "await Menu 30\nprint scene\nwait 1\n")
    # (server mode or None for a closed port, URL extra, reports the server should hold)
    cases = [("answer", "", 1), ("answer", "&dev=1", 0), (None, "", 0), ("no-cors", "", 1), ("stall", "", 1)]
    for mode, extra, expected in cases:
        server = ReportServer(mode) if mode else None
        base = server.base if server else closed_port_base()
        try:
            page = browser.open(site.url("?script=" + script + extra),
                                environment({"MOSSBREW_STATS_BASE_URL": base, "MOSSBREW_STATS_TOKEN": token}))
            status, lines = page.driver_end(120)
            errors = [line for line in lines if line.startswith("error: ")]
            if status != 0 or lines[-1:] != ["Menu"] or errors:
                fail("with a report server that %s, the start-up did not reach the menu cleanly (%d): %s"
                     % (mode or "is not there", status, lines), page)
            got = list(server.received) if server else []
            page.close()
        finally:
            if server:
                server.close()
        if len(got) != expected:
            fail("a report server in mode %s%s received %d reports, not %d: %s" % (mode, extra, len(got), expected, got))
        if got:
            query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(got[0]).query))
            body = json.loads(query.get("body", "{}"))
            if (not got[0].startswith("/api/player_log?") or query.get("token") != token
                    or query.get("type") != "Application_Startup" or query.get("game") != "Mossbrew"
                    or "Language" not in body):
                fail("the usage report is not the desktop's: %s" % got[0])
    print("report: sent through fetch when configured, none with dev, the start-up unharmed by a refused, "
          "stalled or cross-origin-blocked server")


def case_ads(site, browser, _tool):
    with open(os.path.join(webrun.SOURCE, "assets", "levels", "shop.json"), encoding="utf-8") as f:
        coins_for_ad = json.load(f)["coinsForAd"]
    counters = "print text Canvas/Page1/Counter/Coins/Value\nprint text Canvas/Page1/Counter/Hearts/Value\n"
    shop = "await Menu 30\nprint banner\nload MenuShop\nawait MenuShop 60\nwait 0.5\n" + counters
    watched = site.script("ad.txt", shop + "tap Canvas/Page1/Money/Money\nwait 1.5\nprint shown RewardedAd/Panel/Close\n"
                          "wait 5.2\ntap RewardedAd/Panel/Close\nwait 0.5\nprint text Canvas/Page1/Popup/Text\n" + counters)
    page = browser.open(site.url("?script=" + watched), desktop)
    lines = run_script(page)
    banner, coins, hearts, covered, said, coins_after = lines[0], int(lines[1]), lines[2], lines[3], lines[4], int(lines[5])
    if banner != "shown" or covered != "true":
        fail("the house banner (%s) or the rewarded advertisement (%s) did not show" % (banner, covered), page)
    if coins_after != coins + coins_for_ad or lines[6] != hearts or said != language_text("menuShop", "BuyCoins"):
        fail("the advertisement watched to its end did not give %d coins: %s" % (coins_for_ad, lines), page)
    page.close()
    failing = site.script("adfail.txt", shop + "tap Canvas/Page1/Hearts/Watch\nwait 1.5\nprint text Canvas/Page1/Popup/Text\n"
                          + counters + "print controls\n")
    page = browser.open(site.url("?script=" + failing), environment({"MOSSBREW_ADS_FAIL": "1"}))
    lines = run_script(page)
    if lines[0] == "shown":
        fail("a failing advertising network still shows a banner", page)
    if lines[3] != language_text("menuShop", "AddFail") or lines[4:6] != lines[1:3]:
        fail("a failed advertisement is not said, or credits something: %s" % lines, page)
    if any(line.startswith("RewardedAd") for line in lines[6:]):
        fail("an advertisement that could not load covers the shop", page)
    print("ads: banner %s, %d coins for a watched advertisement; failing: %r, nothing credited"
          % (banner, coins_for_ad, lines[3]))


# A standard-mapping pad behind navigator.getGamepads, as a browser gives a real one once a button
# is pressed: window.mossbrewPad.press(i) holds button i down for a tenth of a second.
FAKE_PAD = """
(() => {
  const buttons = Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}));
  const pad = {id: "Web test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
               timestamp: performance.now(), axes: [0, 0, 0, 0], buttons};
  function set(i, down) {
    buttons[i] = {pressed: down, touched: down, value: down ? 1 : 0};
    pad.timestamp = performance.now();
  }
  window.mossbrewPad = {press(i) { set(i, true); setTimeout(() => set(i, false), 100); }};
  Object.defineProperty(Navigator.prototype, "getGamepads", {value: () => [pad, null, null, null]});
})();
"""
PAD_A, PAD_B, PAD_START = 0, 1, 9


def case_pad(site, browser, _tool):
    def with_pad(page):
        desktop(page)
        page.send("Page.addScriptToEvaluateOnNewDocument", source=FAKE_PAD)
    script = ("await Level1\nwait 0.5\nprint save\nwait 3\nprint save\nwait 1\nprint shown PlayerUI/Pause\n"
              "print app\nwait 1\nprint shown PlayerUI/Pause\nprint app\n")
    page = browser.open(site.url("?scene=Level1&script=" + site.script("pad.txt", script)), with_pad)

    def line():
        while True:
            got = page.lines.get(timeout=120)
            if got.startswith("end "):
                fail("the script ended early: " + got, page)
            if not got.startswith("error: "):
                return got
    before = json.loads(line())["numOfJumps"]
    for _ in range(2):
        page.evaluate("mossbrewPad.press(%d)" % PAD_A)
        time.sleep(1.2)
    after = json.loads(line())["numOfJumps"]
    page.evaluate("mossbrewPad.press(%d)" % PAD_START)
    paused, paused_app = line(), json.loads(line())
    page.evaluate("mossbrewPad.press(%d)" % PAD_B)
    resumed, resumed_app = line(), json.loads(line())
    run_script(page, 60)
    if after <= before:
        fail("the pad's A did not jump (jumps %d before, %d after)" % (before, after), page)
    if paused != "true" or paused_app.get("timeScale") != 0:
        fail("the pad's Start did not pause the level: %s %s" % (paused, paused_app), page)
    if resumed != "false" or resumed_app.get("timeScale") == 0:
        fail("the pad's B did not resume the level: %s %s" % (resumed, resumed_app), page)
    print("pad: %d jumps from A, Start paused, B resumed" % (after - before))


def case_achievements(site, browser, _tool):
    script = ("await Menu 30\nframes 20\ntap Question/Later\nframes 2\ntap Screen/Main/Achivments\nframes 2\n"
              "tap Question/Now\nframes 10\nprint text AchievementsScreen/Panel/Title\n"
              "print shown AchievementsScreen/Panel/ACH_LEAF\nprint picture AchievementsScreen/Panel/ACH_LEAF/Badge\n"
              "print scene\nwait 2\nkey back\nframes 3\nprint shown Screen/QuitPopup\nkey back\nframes 3\n"
              "print shown Screen/QuitPopup\n")
    page = browser.open(site.url("?script=" + site.script("achievements.txt", script)), desktop)
    lines = []
    while not lines or lines[-1] != "Menu":
        got = page.lines.get(timeout=120)
        if got.startswith("end "):
            fail("the script ended before the screen opened: %s" % lines, page)
        if not got.startswith("error: "):
            lines.append(got)
    time.sleep(0.5)
    tmp = tempfile.mkdtemp(prefix="mossbrew-web-achievements-")
    page.screenshot(os.path.join(tmp, "screen.png"))
    shot = png_pixels(os.path.join(tmp, "screen.png"))
    print("screenshot: " + os.path.join(tmp, "screen.png"))
    status, rest = page.driver_end(60)
    rest = [line for line in rest if not line.startswith("error: ")]
    title, row, badge = lines[-4:-1]
    if title != language_text("Menu", "AchievementsTitle") or row != "true" or badge not in ("Badge_LEAF", "Badge_LEAF_Locked"):
        fail("the achievements screen did not open with its rows: %s" % lines, page)
    # The panel over the middle of the window: light card, dark ink, badges; not a black frame.
    w, h, c, rows = shot
    values = [sum(rows[y][x * c:x * c + 3]) / 3 for y in range(h // 4, 3 * h // 4, 6) for x in range(w // 4, 3 * w // 4, 6)]
    mean = sum(values) / len(values)
    spread = (sum((v - mean) ** 2 for v in values) / len(values)) ** 0.5
    if mean < 40 or spread < 10:
        fail("the achievements screen shows no picture (brightness %.1f, spread %.1f)" % (mean, spread), page)
    # The first back closes the screen and no more; the second reaches the menu's quit question.
    if status != 0 or rest[-2:] != ["false", "true"]:
        fail("the back key did not close the achievements screen: %s" % rest, page)
    print("achievements: %r with badge %s, brightness %.0f spread %.0f; back closes it" % (title, badge, mean, spread))


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    site_dir, tool, case = sys.argv[1:4]
    if case not in CASES:
        sys.exit("unknown case %s (one of %s)" % (case, ", ".join(CASES)))
    site = webrun.Site(site_dir)
    try:
        with webrun.Chromium() as browser:
            CASES[case](site, browser, tool)
    finally:
        site.close()


if __name__ == "__main__":
    main()
