#!/usr/bin/python3
"""web_report.py SITE [OUT]: the web build's budgets, measured in headless Chromium on this machine.

Prints the site's sizes (raw and gzipped, as a static host serves them), the time from navigation
to the first drawn frame and to the running main menu (median of three fresh profiles), with the
start-up's phases from the page's marks, once navigating the moment the browser has started (its
GPU process still starting, as when a link opens a closed browser) and once into a browser that
has been open for two seconds (a player typing the address into a browser already running); for
levels 1 and 12 played by their stored presses at 1280x720: the frame rate from the intervals
between the game's frames (median, p99, late = longer than 1.5 frames of the 30 a second the
game asks for), the game's own frame statistics, and the tab's memory (wasm heap, JS heap, the
renderer process's resident memory). Screenshots of each level go to OUT (default /tmp).
"""
import gzip
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import webrun  # noqa: E402

site_dir = sys.argv[1]
out = sys.argv[2] if len(sys.argv) > 2 else "/tmp"
# What the page fetches before its first frame: everything but the service worker's copy and the
# later package (mossbrew-later.data and its script), which it fetches once that frame is drawn.
FIRST = ["index.html", "page.js", "page.css", "logo.png", "mossbrew-data.js", "mossbrew.js",
         "mossbrew.worker.js", "mossbrew.wasm", "mossbrew.data"]
LATER = ["mossbrew-later.data", "mossbrew-later-data.js"]


def desktop(page):
    page.send("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1, mobile=False)


def renderer_rss_mb(profile):
    """The resident memory of the game tab's process: the largest renderer of this profile."""
    most = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmd = f.read().decode(errors="replace")
            if "--type=renderer" not in cmd or profile not in cmd:
                continue
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        most = max(most, int(line.split()[1]))
        except OSError:
            continue
    return most / 1024


print("== sizes (bytes: raw, gzip -6)")
raw_all = gz_all = gz_first = gz_later = 0
for name in sorted(os.listdir(site_dir)):
    path = os.path.join(site_dir, name)
    with open(path, "rb") as f:
        data = f.read()
    gz = len(gzip.compress(data, 6))
    raw_all += len(data)
    gz_all += gz
    if name in FIRST:
        gz_first += gz
    if name in LATER:
        gz_later += gz
    print("  %-22s %10d %10d" % (name, len(data), gz))
print("  whole site: %.1f MB raw, %.1f MB gzipped; before the first frame %.1f MB gzipped (budgets 20 and 8)"
      % (raw_all / 1e6, gz_all / 1e6, gz_first / 1e6))
print("  after the first frame (the later package): %.1f MB gzipped" % (gz_later / 1e6))

site = webrun.Site(site_dir)
try:
    # The page's marks in the order the start-up passes them (see web/page.js, WebPlatform.cpp).
    PHASES = ["mossbrew-data", "mossbrew-compiled", "mossbrew-prerun", "mossbrew-main", "mossbrew-platform",
              "mossbrew-platform-ready"]
    for label, settle in (("browser just started", 0), ("browser open 2 s", 2)):
        firsts, menus, phases = [], [], {m: [] for m in PHASES}
        for _ in range(3):
            with webrun.Chromium() as b:
                time.sleep(settle)
                p = b.open(site.url("?script=" + site.script("menu.txt", "await Menu 30\nprint scene\n")), desktop)
                p.driver_end(120)
                firsts.append(p.evaluate("mossbrewFirstFrameMs()"))
                menus.append(p.evaluate("(mossbrewPrinted.find(x => x[1] === 'Menu') || [0])[0]"))
                marks = dict(p.evaluate("performance.getEntriesByType('mark').map(m => [m.name, m.startTime])"))
                for m in PHASES:
                    if m in marks:
                        phases[m].append(marks[m])
        print("== start-up, %s (ms from navigation, median of 3): first frame %.0f (budget 3000), main menu %.0f "
              "(budget 5000)" % (label, statistics.median(firsts), statistics.median(menus)))
        print("   runs: first frames %s, menus %s" % ([round(x) for x in firsts], [round(x) for x in menus]))
        print("   phases (median ms): " + ", ".join("%s %.0f" % (m[len("mossbrew-"):], statistics.median(v))
                                                 for m, v in phases.items() if v)
              + ", first frame %.0f; the logo sequence then takes the menu %.0f ms more"
              % (statistics.median(firsts), statistics.median(m - f for m, f in zip(menus, firsts))))

    for level in ("Level1", "Level12"):
        with open(os.path.join(webrun.SOURCE, "assets", "levels", level + ".solution"), encoding="utf-8") as f:
            lines = f.read().splitlines()
        cut = len(lines) // 2
        script = ("await %s\n%s\nprint scene\n%s\nprint shown PlayerUI/Finish\nprint stats\n"
                  % (level, "\n".join(lines[:cut]), "\n".join(lines[cut:])))
        with webrun.Chromium() as b:
            p = b.open(site.url("?scene=%s&script=%s" % (level, site.script(level + ".txt", script))), desktop)
            t0 = time.monotonic()
            rss = 0
            while True:
                line = p.lines.get(timeout=600)
                if line == level:
                    p.screenshot(os.path.join(out, "web-%s.png" % level))
                    rss = renderer_rss_mb(b.profile)
                if line.startswith("end "):
                    break
                last = line
            ends = p.evaluate("Module.mossbrewFrameEnds || []")
            heap = p.evaluate("Module.HEAP8 ? Module.HEAP8.length : 0")
            js = p.evaluate("performance.memory ? performance.memory.usedJSHeapSize : 0")
            stats = json.loads(last)
        gaps = sorted(b2 - a for a, b2 in zip(ends, ends[1:])) or [0]
        late = sum(1 for g in gaps if g > 1.5 * 1000 / 30)
        med = statistics.median(gaps)
        p99 = gaps[min(len(gaps) - 1, int(len(gaps) * 0.99))]
        print("== %s at 1280x720: %d frames in %.0f s; frame interval median %.1f ms (%.1f a second), p99 %.1f ms, "
              "late %d; game: frame_ms median %s p99 %s, frames_late %s; memory: wasm heap %.0f MB, JS heap %.0f MB, "
              "renderer RSS %.0f MB" % (level, len(ends), time.monotonic() - t0, med, 1000 / med if med else 0, p99,
                                       late, stats.get("frame_ms_median"), stats.get("frame_ms_p99"),
                                       stats.get("frames_late"), heap / 1048576, js / 1048576, rss))
finally:
    site.close()
