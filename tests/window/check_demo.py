#!/usr/bin/python3
"""Runs the game's Demo scene in a real window (Xvfb, Mesa's software renderer) and checks the
pixels of its screenshots: something is drawn, the Czech label is there with all its letters'
ink in its rectangle, a pressed button looks pressed, the sun's shadows darken the ground when
soft or hard (soft ones with wider edges) and are gone when off, the lantern warms what stands
near it, and the video shows a picture.

usage: check_demo.py GAME_EXECUTABLE SCRIPT WIDTH HEIGHT

GAME_EXECUTABLE is the demonstration build (mossbrew-demo); the scene comes from tests/demo and
every other asset from the game's folder (MOSSBREW_ASSETS).
"""
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

REFERENCE = (1920.0, 1080.0)


def canvas_scale(w, h):
    # The canvas matches width and height half and half (as Canvas::SetScreenSize does).
    return 2 ** (0.5 * np.log2(w / REFERENCE[0]) + 0.5 * np.log2(h / REFERENCE[1]))


def to_pixels(rect, w, h):
    """Canvas rect (x0, y0, x1, y1), y up from the bottom, to pixel slices (rows, cols)."""
    s = canvas_scale(w, h)
    cw = w / s
    x0, y0, x1, y1 = rect
    # Rects here are anchored to the top or bottom centre, so shift x by the canvas centre.
    x0 += cw / 2
    x1 += cw / 2
    return slice(int(h - y1 * s), int(h - y0 * s)), slice(int(x0 * s), int(x1 * s))


def luminance(img):
    return img[..., 0] * 0.299 + img[..., 1] * 0.587 + img[..., 2] * 0.114


def main():
    game, script, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="mossbrew-window-") as tmp:
        # The game's assets with the demo scene beside its own scenes.
        game_assets = os.environ["MOSSBREW_ASSETS"]
        root = os.path.join(tmp, "assets")
        os.makedirs(os.path.join(root, "scenes"))
        for entry in os.listdir(game_assets):
            if entry != "scenes":
                os.symlink(os.path.join(game_assets, entry), os.path.join(root, entry))
        for entry in os.listdir(os.path.join(game_assets, "scenes")):
            os.symlink(os.path.join(game_assets, "scenes", entry), os.path.join(root, "scenes", entry))
        demo = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "assets", "scenes", "Demo.json")
        os.symlink(os.path.abspath(demo), os.path.join(root, "scenes", "Demo.json"))
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy", MOSSBREW_ASSETS=root)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", game, "--scene", "Demo", "--script",
               os.path.abspath(script), "--data-dir", os.path.join(tmp, "data"), "--width", str(width),
               "--height", str(height)]
        run = subprocess.run(cmd, cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        sys.stdout.write(run.stdout)
        sys.stderr.write(run.stderr)
        if run.returncode != 0:
            print("FAIL the game exited with", run.returncode)
            return 1
        shots = {}
        for name in ("soft", "pressed", "hard", "none"):
            img = np.asarray(Image.open(os.path.join(tmp, name + ".png")).convert("RGB")).astype(np.float32)
            shots[name] = img
        soft = shots["soft"]
        check(soft.shape[:2] == (height, width), "screenshot is %dx%d (got %s)" % (width, height, soft.shape[:2]))
        h, w = soft.shape[:2]

        # Not blank: many colours and real contrast.
        colours = len(np.unique(soft.reshape(-1, 3).astype(np.uint32) @ np.array([65536, 256, 1], np.uint32)))
        check(colours > 2000 and luminance(soft).std() > 20, "the frame is drawn (%d colours)" % colours)

        # The Czech label: yellow ink (#ffd21a) inside the banner (1560x120 canvas units, 30 below
        # the top), none of it anywhere else.
        s = canvas_scale(w, h)
        ch = h / s
        rows, cols = to_pixels((-780, ch - 150, 780, ch - 30), w, h)
        yellow = (np.abs(soft[..., 0] - 255) < 40) & (np.abs(soft[..., 1] - 210) < 40) & (soft[..., 2] < 90)
        inside = int(yellow[rows, cols].sum())
        outside = int(yellow.sum()) - inside
        # At 60 canvas units the 38 letters leave a good area of ink.
        check(inside > 6000 * s * s, "label ink inside its rectangle (%d px)" % inside)
        check(outside < 0.02 * inside, "no label ink outside it (%d px)" % outside)
        # The label spans most of the banner: ink in both its left and right fifths.
        cols_with_ink = np.nonzero(yellow[rows, cols].any(axis=0))[0]
        span = (cols_with_ink.max() - cols_with_ink.min()) / (cols.stop - cols.start) if len(cols_with_ink) else 0
        check(span > 0.75, "the label runs across the banner (%.2f of its width)" % span)

        # The pressed shadows button (420x130 at 260 right of the bottom centre, 40 up) is darker.
        rows, cols = to_pixels((260 - 210, 40, 260 + 210, 170), w, h)
        before, pressed = luminance(soft)[rows, cols].mean(), luminance(shots["pressed"])[rows, cols].mean()
        check(pressed < before - 15, "a pressed button looks pressed (%.0f -> %.0f)" % (before, pressed))

        # Shadows: the ground around the crate and the mushroom, clear of the UI, the heroine
        # (she runs) and the video.
        region = (slice(int(h * 0.42), int(h * 0.78)), slice(int(w * 0.40), int(w * 0.72)))
        none = luminance(shots["none"])[region]
        for mode in ("soft", "hard"):
            dark = none - luminance(shots[mode])[region]
            shadowed = int((dark > 12).sum())
            check(shadowed > 1500 * s * s, "%s shadows darken the ground (%d px)" % (mode, shadowed))
            check(int((dark < -12).sum()) < 0.05 * shadowed, "%s shadows only darken" % mode)
        # Soft shadows fade out over a wider edge: more pixels are part way dark.
        def partial(mode):
            dark = none - luminance(shots[mode])[region]
            full = np.percentile(dark[dark > 12], 90) if (dark > 12).any() else 0
            return int(((dark > 3) & (dark < 0.6 * full)).sum())
        check(partial("soft") > 1.3 * partial("hard"),
              "soft edges are wider than hard ones (%d vs %d px)" % (partial("soft"), partial("hard")))

        # The video (480x270, 40 in from the top right corner, 190 down) shows a picture.
        vs = canvas_scale(w, h)
        vid = shots["none"][int(190 * vs):int((190 + 270) * vs), w - int((40 + 480) * vs):w - int(40 * vs)]
        check(luminance(vid).std() > 10, "the video shows a picture (contrast %.1f)" % luminance(vid).std())

        # The same scene with its lantern and spot put out and no sun shadows: around the
        # lantern (the mushroom and the ground under it, clear of the heroine and the video) the
        # lit picture is brighter, and warmer, since the lantern is orange.
        with open(demo) as f:
            scene = json.load(f)
        for obj in scene["objects"]:
            for comp in obj.get("components", []):
                if comp.get("type") == "Light":
                    if obj["name"] in ("Lantern", "Spot"):
                        comp["intensity"] = 0
                    else:
                        comp["shadows"] = "None"
        os.remove(os.path.join(root, "scenes", "Demo.json"))
        with open(os.path.join(root, "scenes", "Demo.json"), "w") as f:
            json.dump(scene, f)
        dark_script = os.path.join(tmp, "dark.txt")
        with open(dark_script, "w") as f:
            f.write("frames 10\nscreenshot dark.png\nquit\n")
        cmd[cmd.index("--script") + 1] = dark_script
        run = subprocess.run(cmd, cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        check(run.returncode == 0, "the scene without lamps runs (exit %d)" % run.returncode)
        if run.returncode == 0:
            dark = np.asarray(Image.open(os.path.join(tmp, "dark.png")).convert("RGB")).astype(np.float32)
            near = (slice(int(h * 0.45), int(h * 0.80)), slice(int(w * 0.55), int(w * 0.85)))
            gain = shots["none"][near] - dark[near]
            brighter = luminance(shots["none"][near]) - luminance(dark[near]) > 8
            check(int(brighter.sum()) > 3000 * s * s, "the lantern lights what is near it (%d px)" % brighter.sum())
            if brighter.any():
                warm = gain[brighter][:, 0].mean() - gain[brighter][:, 2].mean()
                check(warm > 5, "its light is warm (red gains %.0f more than blue)" % warm)

    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
