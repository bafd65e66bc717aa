#!/usr/bin/python3
"""Runs a scene full of missing and broken assets in a real window and checks that the game
carries on: it exits normally, logs each bad asset once, draws a neutral grey placeholder (no
magenta) for a missing picture and a box for a mesh that cannot be read; a first scene nested too
deep is refused.

usage: check_broken_assets.py GAME_EXECUTABLE ASSET_DIR
"""
import json
import os
import subprocess
import sys
import struct
import tempfile
import zlib

import numpy as np
from PIL import Image


def huge_png(width, height):
    """A valid grey PNG of the given size whose pixels are all zero: tiny on disk, huge decoded."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)
    row = b"\0" * (width + 1)
    z = zlib.compressobj(9)
    data = b"".join(z.compress(row) for _ in range(height)) + z.flush()
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def scene():
    ui = lambda name, comps: {"name": name, "components": comps}
    return {"objects": [
        {"name": "Cam", "transform": {"position": [0, 0, -6]},
         "components": [{"type": "Camera", "clearColor": "#000000"}]},
        {"name": "Sun", "transform": {"rotation": [30, 20, 0]},
         "components": [{"type": "Light", "shadows": "Soft"}]},
        # Left of centre: a mesh file that is not JSON; right: one that does not exist.
        {"name": "Broken", "transform": {"position": [-1.5, 0, 0]},
         "components": [{"type": "MeshRenderer", "mesh": "Broken", "color": "#ffffff"}]},
        {"name": "Gone", "transform": {"position": [1.5, 0, 0]},
         "components": [{"type": "MeshRenderer", "mesh": "NoSuchMesh", "color": "#ffffff"}]},
        {"name": "Back", "transform": {"position": [0, 0, 5]},
         "components": [{"type": "SpriteRenderer", "sprite": "NoSuchBackdrop"}]},
        {"name": "Sound", "components": [{"type": "AudioSource", "clip": "NoSuchSound"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            ui("Picture", [{"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                            "anchoredPosition": [60, -60], "sizeDelta": [300, 300]},
                           {"type": "Image", "sprite": "NoSuchPicture"}]),
            ui("Film", [{"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                         "anchoredPosition": [-60, -60], "sizeDelta": [300, 200]},
                        {"type": "VideoPlayer", "clip": "NoSuchFilm.mp4"}]),
            # A small file that claims 30000 x 30000 pixels (3.6 GB decoded), and a FIFO that a
            # plain open would wait on for ever: both refused before anything is read or decoded.
            ui("Huge", [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                         "anchoredPosition": [60, 60], "sizeDelta": [200, 200]},
                        {"type": "Image", "sprite": "HugePicture"}]),
            ui("Pipe", [{"type": "UIRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                         "anchoredPosition": [-60, 60], "sizeDelta": [200, 200]},
                        {"type": "Image", "sprite": "PipePicture"}]),
        ]},
    ]}


def main():
    game, assets = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="mossbrew-broken-") as tmp:
        root = os.path.join(tmp, "assets")
        os.makedirs(os.path.join(root, "scenes"))
        os.makedirs(os.path.join(root, "models"))
        for entry in os.listdir(assets):
            if entry not in ("scenes", "models", "textures"):
                os.symlink(os.path.join(assets, entry), os.path.join(root, entry))
        os.makedirs(os.path.join(root, "textures"))
        for entry in os.listdir(os.path.join(assets, "textures")):
            os.symlink(os.path.join(assets, "textures", entry), os.path.join(root, "textures", entry))
        with open(os.path.join(root, "textures", "HugePicture.png"), "wb") as f:
            f.write(huge_png(30000, 30000))
        os.mkfifo(os.path.join(root, "textures", "PipePicture.png"))
        with open(os.path.join(root, "scenes", "Broken.json"), "w") as f:
            json.dump(scene(), f)
        with open(os.path.join(root, "scenes", "build.json"), "w") as f:
            json.dump({"scenes": ["Broken"]}, f)
        with open(os.path.join(root, "models", "Broken.json"), "w") as f:
            f.write('{"mossbrewMesh": 1, "positions": [0, 0')
        with open(os.path.join(tmp, "script.txt"), "w") as f:
            f.write("frames 20\nscreenshot shot.png\nquit\n")
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy", MOSSBREW_ASSETS=root)
        run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--scene", "Broken",
                              "--script", "script.txt", "--data-dir", os.path.join(tmp, "data")],
                             cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        sys.stdout.write(run.stdout)
        log = run.stderr
        sys.stderr.write(log)
        check(run.returncode == 0, "the game ran the scene and exited normally (%d)" % run.returncode)
        for name in ("NoSuchPicture", "NoSuchBackdrop", "NoSuchMesh", "models/Broken.json", "NoSuchSound",
                     "NoSuchFilm.mp4", "HugePicture", "PipePicture"):
            n = sum(1 for line in log.splitlines() if name in line)
            check(n == 1, "%s is reported once (%d messages)" % (name, n))
        check("30000 x 30000 is larger than 8192 on a side" in log, "the huge picture is refused by its size")
        check("PipePicture.png is a FIFO, not a file" in log, "the FIFO is refused as one")
        # A first scene nested 30,000 deep (60 KB): the window's scan of its pictures on a worker
        # and the scene's own reading share one depth limit; the file is refused, not followed down.
        with open(os.path.join(root, "scenes", "Deep.json"), "w") as f:
            f.write('{"objects": [' + "[" * 30000 + "]" * 30000 + "]}")
        with open(os.path.join(tmp, "deep.txt"), "w") as f:
            f.write("frames 5\nquit\n")
        deep = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--scene", "Deep",
                               "--script", "deep.txt", "--data-dir", os.path.join(tmp, "data")],
                              cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        check(deep.returncode == 0 and "scenes/Deep.json: nested more than 64 levels deep" in deep.stderr,
              "a deeply nested first scene is refused with its reason (exit %d)" % deep.returncode)
        if run.returncode != 0:
            return 1
        img = np.asarray(Image.open(os.path.join(tmp, "shot.png")).convert("RGB")).astype(np.int32)
        h, w = img.shape[:2]
        s = 2 ** (0.5 * np.log2(w / 1920) + 0.5 * np.log2(h / 1080))
        pic = img[int(70 * s):int(350 * s), int(70 * s):int(350 * s)].reshape(-1, 3)
        grey = (np.abs(pic[:, 0] - pic[:, 1]) < 4) & (np.abs(pic[:, 1] - pic[:, 2]) < 4)
        levels = np.unique(pic[:, 1] // 8)
        check(grey.all(), "the missing picture shows as grey")
        check(len(levels) >= 2 and pic[:, 1].min() > 60 and pic[:, 1].max() < 200,
              "a visible checker of mid greys (%s)" % sorted(set(pic[:, 1].tolist()))[:6])
        magenta = (img[..., 0] > 180) & (img[..., 1] < 90) & (img[..., 2] > 180)
        check(not magenta.any(), "no magenta anywhere")
        # Both unreadable meshes stand in as lit boxes left and right of the centre.
        for side, x in (("broken mesh file", 0.32), ("missing mesh", 0.68)):
            patch = img[int(h * 0.45):int(h * 0.55), int(w * (x - 0.03)):int(w * (x + 0.03))]
            check(patch.mean() > 60, "a box is drawn for the %s (mean %.0f)" % (side, patch.mean()))

    # The window's data folder without --data-dir: a relative XDG_DATA_HOME is ignored for HOME's
    # folder, and without HOME the game names the folder it uses.
    with tempfile.TemporaryDirectory(prefix="mossbrew-prefs-") as tmp:
        home, cwd = os.path.join(tmp, "home"), os.path.join(tmp, "cwd")
        os.makedirs(home)
        os.makedirs(cwd)
        with open(os.path.join(tmp, "s.txt"), "w") as f:
            f.write("frames 2\n")
        base = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME")}
        base.update(LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy", MOSSBREW_ASSETS=assets)
        for what, extra, where in [("relative XDG_DATA_HOME", {"HOME": home, "XDG_DATA_HOME": "rel"},
                                    os.path.join(home, ".local", "share", "Mossbrew")),
                                   ("no HOME", {}, os.path.join(cwd, "Mossbrew"))]:
            run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--script",
                                  os.path.join(tmp, "s.txt")], cwd=cwd, env=dict(base, **extra),
                                 capture_output=True, text=True, timeout=120)
            check(run.returncode == 0, "%s: the game runs (%d)" % (what, run.returncode))
            check(os.path.isdir(where), "%s: its data is under %s" % (what, where))
            check(not os.path.exists(os.path.join(cwd, "rel")), "%s: nothing under the relative name" % what)
            if not extra:
                check(("keeps its data in " + where) in run.stderr, "no HOME: the game says where its data is")
    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
