#!/usr/bin/env python3
"""make-site.py SOURCE SITE VERSION: puts the page beside the game's .js/.wasm/.data in SITE.

The service worker's cache is named after a hash of everything the site serves, so a new build
replaces the cache of the one before, and lists those files so the first visit caches them all.
"""
import hashlib
import json
import os
import shutil
import sys

source, site, version = sys.argv[1], sys.argv[2], sys.argv[3]
web = os.path.join(source, "web")
shutil.copyfile(os.path.join(source, "assets", "textures", "Logo.png"), os.path.join(site, "logo.png"))
for name in ("index.html", "page.css"):
    shutil.copyfile(os.path.join(web, name), os.path.join(site, name))
sizes = {n: os.path.getsize(os.path.join(site, n)) for n in ("mossbrew.wasm", "mossbrew.data")}
with open(os.path.join(web, "page.js"), encoding="utf-8") as f:
    page = f.read().replace("/*@SIZES@*/ {}", json.dumps(sizes))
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
files = ",\n  ".join('"./%s"' % n for n in [""] + served)
worker = worker.replace("@BUILD@", build).replace("@FILES@", files)
with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
    f.write(worker)
with open(os.path.join(site, "version.txt"), "w", encoding="utf-8") as f:
    f.write(build + "\n")
