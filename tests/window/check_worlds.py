#!/usr/bin/python3
"""One level of every world in a real window (Xvfb, Mesa's software renderer), read by its pixels:

- the world's backdrop is drawn behind the track, not the camera's clear colour or black;
- the heroine stands out against her world: the level is played a second time with her model
  moved out of sight, and the pixels she covers must differ plainly from what is behind her and
  must not be a dark silhouette (a dusk or night world lit too dimly fails here);
- the HUD's coin number and the jump control's caption are readable over the world's colours:
  their cream letters against the pixels right round them (the outline) in contrast of at least
  3 to 1;
- a gap reads as it enters at the screen's right edge: the level is played on its stored presses
  to the frame at which its first unseen gap comes into view, and again with the meshes of the
  ground before the gap hidden, which tells its pixels. Along the ground's end, the strip of its
  top next to the edge and the strip just past the edge (the far side's cut face, the pit) differ
  in contrast of at least 3 to 1 (EDGE_CONTRAST): there the gap is still only a sliver of pixels, and
  it reads only as a line that stands out from the ground round it.

The levels are the first of each world in assets/levels/levels.json, skipping the two that carry
the advertising banner, so a new world is checked as soon as it has a level. Shadows are off in the
save record: the renderer picks its shadow quality from the frame times, and the two plays of a
level must draw the same pixels wherever the heroine is not.

usage: check_worlds.py GAME SAVE_TOOL ASSET_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

W, H = 1280, 720
SCALE = 2 ** (0.5 * np.log2(W / 1920.0) + 0.5 * np.log2(H / 1080.0))
FRAMES = 15                      # after await: she has run a little way in from the start
BANNER_LEVELS = ("Level1", "Level2")
HIDDEN = "%s_NoHeroine"
FACE = "Player/Character1/Body/Head/Face"
CREAM = np.array([0xf6, 0xea, 0xd0], np.float32)   # the HUD's letters (palette "cream")
EDGE = "%s_Edge"
NO_NEAR = "%s_NoNear"
# Where a gap enters: the columns at the right edge, clear of the Shoot control and the pause
# control, and the rows round the ground line; EDGE_ROWS rows on either side of the ground's end.
EDGE_COLUMNS = slice(int(W * 0.88), W - 4)
EDGE_BAND = slice(int(H * 0.5), int(H * 0.72))
EDGE_ROWS = 4
EDGE_CONTRAST = 3.0


def luminance(img):
    """Relative luminance (0 to 1) of sRGB pixels, for contrast ratios."""
    c = img / 255.0
    lin = np.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)
    return lin[..., 0] * 0.2126 + lin[..., 1] * 0.7152 + lin[..., 2] * 0.0722


def contrast(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def dilate(mask, r):
    out = mask.copy()
    for dy in range(-r, r + 1):
        for dx in range(-r, r + 1):
            out |= np.roll(np.roll(mask, dy, axis=0), dx, axis=1)
    return out


def world_levels(assets):
    """(world, scene, clear colour) for the first level of each world."""
    with open(os.path.join(assets, "levels", "levels.json"), encoding="utf-8") as f:
        rows = json.load(f)["levels"]
    seen, out = set(), []
    for row in rows:
        scene = row["scene"]
        if scene in BANNER_LEVELS:
            continue
        with open(os.path.join(assets, "levels", scene + ".txt"), encoding="utf-8") as f:
            m = re.search(r"^backdrop\s+(\d+)", f.read(), re.M)
        world = int(m.group(1)) if m else 1
        if world in seen:
            continue
        seen.add(world)
        out.append((world, scene))
    return out


def clear_colour(doc, assets):
    """The camera's clear colour in the scene (its override, or the template's)."""
    for o in doc["objects"]:
        cam = o.get("overrides", {}).get("Main Camera", {}).get("Camera", {})
        if "clearColor" in cam:
            return cam["clearColor"]
    with open(os.path.join(assets, "templates", "Level.json"), encoding="utf-8") as f:
        for o in json.load(f)["objects"]:
            if o.get("name") == "Main Camera":
                return next(c["clearColor"] for c in o["components"] if c["type"] == "Camera")
    raise ValueError("no camera")


def rgb(text):
    text = text.lstrip("#")
    return np.array([int(text[i:i + 2], 16) for i in (0, 2, 4)], np.float32)


def ground_pieces(assets, scene):
    with open(os.path.join(assets, "levels", scene + ".txt"), encoding="utf-8") as f:
        return [tuple(float(v) for v in line.split()[1:3]) for line in f if line.split()[:1] == ["ground"]]


def presses(assets, scene):
    """The stored solution's presses as (frame, key), frames counted from 'await SCENE'."""
    out, frame = [], 0
    with open(os.path.join(assets, "levels", scene + ".solution"), encoding="utf-8") as f:
        for line in f:
            words = line.split("#")[0].split()
            if words[:1] == ["frames"]:
                frame += int(words[1])
            elif words[:1] == ["key"]:
                out.append((frame, words[1]))
    return out


def played(assets, scene, until, at=()):
    """Driver lines that play the stored presses up to frame `until`, with `at` ((frame, line)...)
    run on their frames."""
    lines, frame = [], 0
    for when, line in sorted([(f, "key " + k) for f, k in presses(assets, scene) if f < until] + list(at)):
        if when > frame:
            lines.append("frames %d" % (when - frame))
            frame = when
        lines.append(line)
    return lines


def gap_entering(game, assets, scene, data_dir, env):
    """(frame, piece): the frame at which the first gap not in view at the start reaches the window's
    right edge on the ground line, and the number of the ground piece it follows."""
    last = 1200
    script = ["await %s 20" % scene] + played(assets, scene, last, [(f, "print view") for f in range(0, last, 2)])
    path = os.path.join(data_dir, "view.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(script + ["quit"]) + "\n")
    p = subprocess.run([game, "--headless", "--scene", scene, "--script", path, "--data-dir", data_dir,
                        "--width", str(W), "--height", str(H)], env=env, capture_output=True, text=True, timeout=120)
    right = [float(line.split()[1]) for line in p.stdout.splitlines() if len(line.split()) == 4]
    if p.returncode != 0 or not right:
        return None
    ground = ground_pieces(assets, scene)
    for k in range(len(ground) - 1):
        edge = ground[k][1]
        if edge > right[0] + 1:
            seen = [i for i, x in enumerate(right) if x >= edge]
            return (seen[0] * 2, k + 1) if seen else None
    return None


def edge_contrast(shown, no_near):
    """Contrast between the ground's top next to a gap's near edge and what is seen just past it:
    in each column at the right edge, the EDGE_ROWS rows of the ground before the gap up to its
    end (its pixels: where hiding it changes the picture) and the EDGE_ROWS rows beyond."""
    near = np.sqrt(((shown - no_near) ** 2).sum(axis=2)) > 10
    lum = luminance(shown)
    top, past = [], []
    # The ground is a solid run of rows; the two plays may also part by a pixel along outlines
    # of the backdrop, lines one or two pixels thick, which are no ground.
    solid = 3 * EDGE_ROWS
    for c in range(EDGE_COLUMNS.start, EDGE_COLUMNS.stop):
        column = near[EDGE_BAND, c]
        runs = [r for r in range(EDGE_ROWS, len(column) - solid) if column[r:r + solid].all()]
        if not runs:
            continue
        end = EDGE_BAND.start + runs[0]
        top.extend(lum[end:end + EDGE_ROWS, c])
        past.extend(lum[end - EDGE_ROWS:end, c])
    if len(top) < 20 * EDGE_ROWS:
        return 0.0, 0.0, 0.0, len(top) // EDGE_ROWS
    a, b = float(np.mean(top)), float(np.mean(past))
    return contrast(a, b), a, b, len(top) // EDGE_ROWS


def asset_copy(assets, dst, scenes, edges=None):
    """The shipped assets, with each scene's twin in which the heroine's model stands far below the
    track (her body, colliders and the camera's target are untouched, so the play is the same)."""
    os.makedirs(os.path.join(dst, "scenes"))
    for entry in os.listdir(assets):
        if entry != "scenes":
            os.symlink(os.path.join(assets, entry), os.path.join(dst, entry))
    for entry in os.listdir(os.path.join(assets, "scenes")):
        if entry != "build.json":
            os.symlink(os.path.join(assets, "scenes", entry), os.path.join(dst, "scenes", entry))
    with open(os.path.join(assets, "scenes", "build.json"), encoding="utf-8") as f:
        build = json.load(f)
    docs = {}
    for scene in scenes:
        with open(os.path.join(assets, "scenes", scene + ".json"), encoding="utf-8") as f:
            doc = json.load(f)
        docs[scene] = json.loads(json.dumps(doc))
        for o in doc["objects"]:
            if "template" in o:
                o["overrides"]["Player/Character1"] = {"transform": {"position": [0, -100, 0]}}
        with open(os.path.join(dst, "scenes", HIDDEN % scene + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f)
        build["scenes"].append(HIDDEN % scene)
        if scene in (edges or {}):
            # The same level with the meshes of the ground before the gap hidden (its collider is
            # the piece's own, so she runs the same).
            twin = json.loads(json.dumps(docs[scene]))
            world = next(o for o in twin["objects"] if o.get("name") == "World")
            piece = next(o for o in world["children"] if o.get("name") == "Ground%d" % edges[scene])
            for child in piece.get("children", []):
                child["shown"] = False
            for name, body in ((EDGE % scene, docs[scene]), (NO_NEAR % scene, twin)):
                with open(os.path.join(dst, "scenes", name + ".json"), "w", encoding="utf-8") as f:
                    json.dump(body, f)
                build["scenes"].append(name)
    with open(os.path.join(dst, "scenes", "build.json"), "w", encoding="utf-8") as f:
        json.dump(build, f)
    return docs


def canvas_box(x0, y0, x1, y1, from_bottom=False):
    """Pixel rows and columns of a canvas box given in canvas units from the top-left corner
    (or from the bottom-left with from_bottom)."""
    ch = H / SCALE
    if from_bottom:
        y0, y1 = ch - y1, ch - y0
    return slice(int(y0 * SCALE), int(y1 * SCALE)), slice(int(x0 * SCALE), int(x1 * SCALE))


# The coin number sits right of its icon under the mana bar (96 + 24 .. 96 + 220 units across,
# 166 .. 226 down); the jump control's caption is centred under it, 56 .. 126 units above the
# bottom, 360 wide, in a left panel 965 wide.
LABELS = {"coin number": canvas_box(140, 166, 316, 226),
          "Jump caption": canvas_box(482 - 180, 56, 482 + 180, 126, from_bottom=True)}


def label_contrast(img, box):
    """Contrast of a label's cream letters against the darkest tenth of the pixels just round them
    (their outline, when they have one; pale scenery that passes for letters only adds bright
    pixels to the ring), and the number of letter pixels."""
    part = img[box]
    fill = (np.abs(part - CREAM) < 28).all(axis=2)
    ring = dilate(fill, 2) & ~fill
    if fill.sum() < 20 or ring.sum() < 20:
        return 0.0, int(fill.sum())
    lum = luminance(part)
    return contrast(float(np.median(lum[fill])), float(np.percentile(lum[ring], 10))), int(fill.sum())


def main():
    game, save_tool, assets = (os.path.abspath(a) for a in sys.argv[1:4])
    check = gamerun.Checks(echo=True)
    levels = world_levels(assets)
    check(len(levels) >= 5, "levels.json has a level in each of the five worlds: %s" % levels)
    with tempfile.TemporaryDirectory(prefix="mossbrew-worlds-") as tmp:
        view = os.path.join(tmp, "assets")
        record = os.path.join(tmp, "record")
        os.makedirs(record)
        gamerun.Game(game, save_tool).new_save(record, "firstPlay=false", "autoLogIn=false", "shadows=false")
        entering, edges = {}, {}
        for _, scene in levels:
            data = os.path.join(tmp, "data-view-" + scene)
            shutil.copytree(record, data)
            entering[scene] = gap_entering(game, assets, scene, data, gamerun.clean_env({"MOSSBREW_ASSETS": assets}))
            check(entering[scene] is not None, "%s: a gap comes into view at the right edge on its stored presses"
                  % scene)
            if entering[scene]:
                edges[scene] = entering[scene][1]
        docs = asset_copy(assets, view, [s for _, s in levels], edges)
        env = gamerun.clean_env({"LIBGL_ALWAYS_SOFTWARE": "1", "SDL_AUDIODRIVER": "dummy", "MOSSBREW_ASSETS": view})
        # Each play in a game of its own, opened with --scene: coins bob on the engine's clock, so
        # only plays that start alike draw them alike. Two at a time.
        runs = []
        for _, scene in levels:
            for name in (scene, HIDDEN % scene):
                script = os.path.join(tmp, name + ".txt")
                with open(script, "w", encoding="utf-8") as f:
                    f.write("await %s 20\nframes %d\nprint bounds %s\nscreenshot %s.png\nquit\n"
                            % (name, FRAMES, FACE, name))
                runs.append((name, ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H), game, "--scene", name,
                                    "--script", script, "--data-dir", os.path.join(tmp, "data-" + name), "--width", str(W),
                                    "--height", str(H)]))
            if scene in edges:
                frame = entering[scene][0]
                for name in (EDGE % scene, NO_NEAR % scene):
                    script = os.path.join(tmp, name + ".txt")
                    with open(script, "w", encoding="utf-8") as f:
                        # "print view" only marks the frame the screenshot is taken on.
                        f.write("\n".join(["await %s 20" % name] + played(assets, scene, frame, [(frame, "print view")])
                                          + ["screenshot %s.png" % name, "quit"]) + "\n")
                    runs.append((name, ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (W, H), game, "--scene",
                                        name, "--script", script, "--data-dir", os.path.join(tmp, "data-" + name),
                                        "--width", str(W), "--height", str(H)]))
        for name, _ in runs:
            shutil.copytree(record, os.path.join(tmp, "data-" + name))
        faces = {}
        for i in range(0, len(runs), 2):
            procs = [(name, subprocess.Popen(cmd, cwd=tmp, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                             text=True)) for name, cmd in runs[i:i + 2]]
            for name, p in procs:
                out, err = p.communicate(timeout=120)
                faces[name] = out.strip()
                if p.returncode != 0:
                    check(False, "%s: the game exited with %d:\n%s" % (name, p.returncode, err[-2000:]))
        if check.failures:
            check.finish()
        shots = {}
        for name, _ in runs:
            shots[name] = np.asarray(Image.open(os.path.join(tmp, name + ".png")).convert("RGB"), np.float32)
        keep = os.environ.get("MOSSBREW_KEEP_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for name in os.listdir(tmp):
                if name.endswith(".png"):
                    shutil.copy(os.path.join(tmp, name), keep)

    for world, scene in levels:
        shown, hidden = shots[scene], shots[HIDDEN % scene]
        where = "world %d (%s)" % (world, scene)
        # Between the HUD and the ground: the backdrop's hills, trees, arches.
        band = hidden[int(H * 0.25):int(H * 0.5), int(W * 0.25):int(W * 0.85)]
        clear = rgb(clear_colour(docs[scene], assets))
        bare = float((np.abs(band - clear) < 12).all(axis=2).mean())
        lum = luminance(band)
        check(bare < 0.4, "%s: the backdrop covers the sky behind the track (%.0f%% bare clear colour)"
              % (where, bare * 100))
        check(lum.mean() > 0.03 and lum.std() > 0.01, "%s: the backdrop is drawn, not black or flat "
              "(luminance %.3f, spread %.3f)" % (where, lum.mean(), lum.std()))
        # Her pixels: where the two plays differ at all; plainly: where they differ by much.
        dist = np.sqrt(((shown - hidden) ** 2).sum(axis=2))
        her = dist > 10
        plain = dist > 60
        share = her.mean()
        check(share > 0.004, "%s: the heroine is drawn (%.2f%% of the window)" % (where, share * 100))
        if her.any():
            stand_out = plain.sum() / her.sum()
            lit = float(np.percentile(luminance(shown)[her], 90))
            check(stand_out > 0.6, "%s: she stands out against the world behind her (%.0f%% of her pixels "
                  "differ plainly)" % (where, stand_out * 100))
            check(lit > 0.13, "%s: she is lit, not a dark silhouette (her brightest tenth: luminance %.3f)"
                  % (where, lit))
            # Her face: skin-toned and lit in every world, not a grey ball. Of the face's
            # rectangle (print bounds), the hood and hair take part; the face's own pixels are
            # warm (red over green over blue) and bright.
            face = faces[scene].split()
            check(len(face) == 4, "%s: her face is on screen (print bounds: %s)" % (where, faces[scene]))
            if len(face) == 4:
                x0, y0, x1, y1 = (int(float(v)) for v in face)
                part = shown[max(y0, 0):y1, max(x0, 0):x1]
                r, g, b = part[..., 0], part[..., 1], part[..., 2]
                skin = (r > g + 8) & (g > b + 8) & (r - b > 35) & (r - b < 150) & (luminance(part) > 0.3) & \
                    (r > 150)
                share = float(skin.mean()) if skin.size else 0.0
                check(share > 0.1, "%s: her face is skin-toned and lit (%.0f%% of its rectangle, need 10%%)"
                      % (where, share * 100))
        for label, box in LABELS.items():
            ratio, count = label_contrast(shown, box)
            check(ratio >= 3.0, "%s: the %s is readable: contrast %.1f:1 round %d letter pixels"
                  % (where, label, ratio, count))
        if scene in edges:
            ratio, top, past, columns = edge_contrast(shots[EDGE % scene], shots[NO_NEAR % scene])
            check(ratio >= EDGE_CONTRAST, "%s: the gap reads as it enters at the right edge (frame %d): the ground's "
                  "top at its end against the strip past it, contrast %.2f:1 (luminance %.3f and %.3f, %d columns)"
                  % (where, entering[scene][0], ratio, top, past, columns))
    check.finish("check_worlds")


if __name__ == "__main__":
    main()
