#!/usr/bin/env python3
"""make-site.py SOURCE SITE VERSION: puts the page beside the game's .js/.wasm/.data in SITE.

The service worker's cache is named after a hash of everything the site serves, so a new build
replaces the cache of the one before, and lists those files so the first visit caches them all.
"""
import hashlib
import json
import os
import re
import shutil
import sys

source, site, version = sys.argv[1], sys.argv[2], sys.argv[3]
web = os.path.join(source, "web")
shutil.copyfile(os.path.join(source, "assets", "textures", "Logo.png"), os.path.join(site, "logo.png"))
for name in ("index.html", "page.css"):
    shutil.copyfile(os.path.join(web, name), os.path.join(site, name))
sizes = {n: os.path.getsize(os.path.join(site, n)) for n in ("mossbrew.wasm", "mossbrew.data", "mossbrew-later.data")}

# The scenes that must not open before the later package is in: those that name one of its files
# (a sprite, a music clip or a video by its name, with or without the extension).
with open(os.path.join(site, "mossbrew-later-data.js"), encoding="utf-8") as f:
    later_files = re.findall(r'"filename": *"([^"]+)"', f.read())
# Videos go by their file's name, pictures and music by their own. The first scene of the build
# is left out: it opens before the first frame, and the clips it names are for the levels.
names = set()
for path in later_files:
    base = os.path.basename(path)
    names.add('"%s"' % base)
    if not path.startswith("/assets/video/"):
        names.add('"%s"' % os.path.splitext(base)[0])
scenes_dir = os.path.join(source, "assets", "scenes")
with open(os.path.join(scenes_dir, "build.json"), encoding="utf-8") as f:
    first = json.load(f)
first = first["scenes"][0]
held = []
for n in sorted(os.listdir(scenes_dir)):
    if not n.endswith(".json") or n in ("build.json", first + ".json"):
        continue
    with open(os.path.join(scenes_dir, n), encoding="utf-8") as f:
        text = f.read()
    if any(name in text for name in names):
        held.append(n[:-len(".json")])
with open(os.path.join(web, "page.js"), encoding="utf-8") as f:
    page = f.read().replace("/*@SIZES@*/ {}", json.dumps(sizes)).replace("/*@LATER@*/ []", json.dumps(held))
with open(os.path.join(site, "page.js"), "w", encoding="utf-8") as f:
    f.write(page)

served = sorted(
    n for n in os.listdir(site)
    if os.path.isfile(os.path.join(site, n)) and n not in ("sw.js", "version.txt") and not n.startswith(".")
)
digest = hashlib.sha256()
for n in served:
    digest.update(n.encode())
    with open(os.path.join(site, n), "rb") as f:
        digest.update(hashlib.sha256(f.read()).digest())
build = version + "-" + digest.hexdigest()[:12]
with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
    worker = f.read()
# The later package is cached when the page fetches it, after its first frame, so that the first
# visit's download before that frame is the start-up's alone.
LATER = ("mossbrew-later.data", "mossbrew-later-data.js")
files = ",\n  ".join('"./%s"' % n for n in [""] + served if n not in LATER)
later = ",\n  ".join('"./%s"' % n for n in LATER)
worker = worker.replace("@BUILD@", build).replace("@FILES@", files).replace("@LATER@", later)
with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
    f.write(worker)
with open(os.path.join(site, "version.txt"), "w", encoding="utf-8") as f:
    f.write(build + "\n")
