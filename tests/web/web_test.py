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
"""
import json
import os
import subprocess
import sys
import tempfile
import time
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
