#!/usr/bin/python3
"""Checks the generated art in assets/: every picture the scenes name is there with its size and
kind of alpha, the backdrops wrap without a seam, and the two story videos are what the video
scenes can play (H.264, 1280x720, 20-40 s).

    check_assets.py ASSETS_DIR

Prints one line per fault and exits 1 if there was any.
"""

import hashlib
import json
import os
import subprocess
import sys

import numpy as np
from PIL import Image

# kinds: "sticker" = transparent corners and a visible, not-fully-covering picture,
#        "card" = a rounded card: transparent corners, face covering most of it,
#        "clear" = fully transparent, "opaque" = alpha 255 everywhere, "layer" = some transparency
PICTURES = (
    [("Item%02d.png" % i, (256, 256), "sticker") for i in range(1, 26)]
    + [("SpecialItem%d.png" % i, (256, 256), "sticker") for i in range(1, 7)]
    + [
        ("Transparent.png", (256, 256), "clear"),
        ("Logo.png", (1024, 512), "sticker"),
        ("Title.png", (1024, 256), "sticker"),
        ("MenuBackground.png", (1920, 1080), "opaque"),
        ("Button.png", (512, 160), "card"),
        ("Panel.png", (1024, 768), "card"),
        ("SlotLocked.png", (256, 256), "sticker"),
        ("SlotDone.png", (256, 256), "sticker"),
        ("ArrowLeft.png", (256, 256), "sticker"),
        ("ArrowRight.png", (256, 256), "sticker"),
        ("JumpSprite.png", (256, 256), "sticker"),
        ("FlySprite.png", (256, 256), "sticker"),
        ("ShootSprite.png", (256, 256), "sticker"),
        ("PauseSprite.png", (256, 256), "sticker"),
        ("Heart.png", (256, 256), "sticker"),
        ("Mana.png", (256, 256), "sticker"),
        ("Coin.png", (256, 256), "sticker"),
        ("StarCoin.png", (256, 256), "sticker"),
        ("Fade.png", (64, 64), "opaque"),
        ("White.png", (64, 64), "opaque"),
        ("StepMark.png", (256, 256), "sticker"),
        ("ButtonDanger.png", (512, 160), "card"),
        ("Warning.png", (256, 256), "sticker"),
        ("MenuHeroine.png", (198, 330), "sticker"),
        ("MenuHeroineBlink.png", (198, 330), "sticker"),
        ("Firefly.png", (64, 64), "sticker"),
        ("Smoke.png", (128, 128), "sticker"),
    ]
    + [("Badge_%s%s.png" % (k, v), (128, 128), "sticker")
       for k in ("LEAF", "FLY", "OBSTACLE_HIT", "ENEMY_HIT", "FIRST_DEATH", "JUMPS", "SHOOT_20",
                 "SPECIAL_COIN_MARKED", "SPECIAL_COINS_5", "BUY_MANA", "IMMORTALITY", "INTRO_VIDEO", "OPEN_WEB",
                 "FRAMERATE_60", "COMBINATION_FAIL", "POTION_SPECIAL_3", "POTION_SPECIAL_4", "POTION_SPECIAL_5",
                 "POTION_SPECIAL_6", "END_VIDEO") for v in ("", "_Locked")]
    + [("ScrollUp.png", (256, 256), "sticker"), ("ScrollDown.png", (256, 256), "sticker")]
    + [("Backdrop%d_Far.png" % b, (2048, 1024), "opaque") for b in range(1, 6)]
    + [("Backdrop%d_Near.png" % b, (2048, 1024), "layer") for b in range(1, 6)]
)

SOLID_COLOURS = {"Fade.png": (0, 0, 0), "White.png": (255, 255, 255)}
VIDEOS = ("Intro.mp4", "Ending.mp4")
SUBTITLE_LANGUAGES = ("en", "cz", "it")


def load_rgba(path):
    img = Image.open(path)
    if img.mode != "RGBA":
        return img, None
    return img, np.asarray(img).astype(np.float32)


def check_alpha(name, kind, px):
    a = px[..., 3]
    if kind == "clear":
        return [] if a.max() == 0 else ["%s: should be fully transparent, max alpha %d" % (name, a.max())]
    if kind == "opaque":
        return [] if a.min() == 255 else ["%s: should be opaque, min alpha %d" % (name, a.min())]
    covered = float((a > 128).mean())
    if kind == "layer":
        if a.min() == 255 or covered < 0.05:
            return ["%s: a parallax layer needs both see-through sky and scenery (%.0f%% covered)" % (name, covered * 100)]
        return []
    faults = []
    corners = [a[0, 0], a[0, -1], a[-1, 0], a[-1, -1]]
    if max(corners) > 0:
        faults.append("%s: corners are not transparent" % name)
    if kind == "card":
        if covered < 0.8:
            faults.append("%s: card face covers only %.0f%%" % (name, covered * 100))
        return faults
    if covered < 0.08:
        faults.append("%s: almost empty (%.1f%% covered)" % (name, covered * 100))
    if covered > 0.97:
        faults.append("%s: covers its whole square (%.1f%%)" % (name, covered * 100))
    return faults


def seam_faults(name, px):
    """The right edge must run on into the left edge about as smoothly as neighbouring columns do.

    A shape edge may fall right on the seam, so single rows may jump; a seam that does not wrap
    makes the whole height jump (a ridge at another height, a tree cut in half).
    """
    a = px[..., 3:4] / 255.0
    pm = np.concatenate([px[..., :3] * a, px[..., 3:4]], axis=2)
    seam = np.abs(pm[:, 0] - pm[:, -1]).max(axis=1)
    inner = np.abs(np.diff(pm, axis=1)).max(axis=2)
    inner_jumps = np.percentile((inner > 48).mean(axis=0), 99)
    faults = []
    if seam.mean() > max(6.0, 4.0 * inner.mean()):
        faults.append("%s: left and right edges differ (mean %.1f per row, neighbouring columns %.1f)"
                      % (name, seam.mean(), inner.mean()))
    jumps = float((seam > 48).mean())
    if jumps > max(0.04, inner_jumps):
        faults.append("%s: %.0f%% of rows break at the wrap edge" % (name, jumps * 100))
    return faults


def check_pictures(textures):
    faults = []
    for name, size, kind in PICTURES:
        path = os.path.join(textures, name)
        if not os.path.isfile(path):
            faults.append("%s: missing" % name)
            continue
        img, px = load_rgba(path)
        if px is None:
            faults.append("%s: mode %s, expected RGBA" % (name, img.mode))
            continue
        if img.size != size:
            faults.append("%s: size %dx%d, expected %dx%d" % (name, img.size[0], img.size[1], size[0], size[1]))
            continue
        faults += check_alpha(name, kind, px)
        if name in SOLID_COLOURS and (px[..., :3] != np.array(SOLID_COLOURS[name], np.float32)).any():
            faults.append("%s: should be plain %s" % (name, SOLID_COLOURS[name]))
        if name.startswith("Backdrop"):
            faults += seam_faults(name, px)
            if name == "Backdrop1_Far.png" and not seam_faults(name, px[:, :-300]):
                # the same picture with 300 columns cut off cannot wrap; if that passes, the check is blind
                faults.append("seam check: does not notice a backdrop cut short")
    # ingredient pictures must tell apart at a glance; an accidental copy would not
    seen = {}
    for name, _size, _kind in PICTURES:
        if name.startswith(("Item", "SpecialItem")) and os.path.isfile(os.path.join(textures, name)):
            with open(os.path.join(textures, name), "rb") as f:
                digest = hashlib.sha1(f.read()).hexdigest()
            if digest in seen:
                faults.append("%s: identical to %s" % (name, seen[digest]))
            seen[digest] = name
    return faults


def check_palette(path):
    try:
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        colours = doc["colours"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        return ["palette.json: unreadable (%s)" % e]
    faults = []
    for key, value in colours.items():
        if not (isinstance(value, str) and len(value) == 7 and value[0] == "#"
                and all(ch in "0123456789abcdefABCDEF" for ch in value[1:])):
            faults.append("palette.json: %s = %r is not #rrggbb" % (key, value))
    if len(colours) < 8:
        faults.append("palette.json: only %d colours" % len(colours))
    return faults


def check_video(path, ffprobe):
    name = os.path.basename(path)
    if not os.path.isfile(path):
        return ["%s: missing" % name]
    cmd = [ffprobe, "-v", "error", "-select_streams", "v:0", "-show_entries",
           "stream=codec_name,width,height,pix_fmt:format=duration", "-of", "json", path]
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as e:
        return ["%s: ffprobe did not run (%s)" % (name, e)]
    if out.returncode != 0:
        return ["%s: ffprobe failed: %s" % (name, out.stderr.strip())]
    info = json.loads(out.stdout)
    streams = info.get("streams", [])
    if not streams:
        return ["%s: no video stream" % name]
    s = streams[0]
    faults = []
    if s.get("codec_name") != "h264":
        faults.append("%s: codec %s, expected h264" % (name, s.get("codec_name")))
    if (s.get("width"), s.get("height")) != (1280, 720):
        faults.append("%s: %sx%s, expected 1280x720" % (name, s.get("width"), s.get("height")))
    if s.get("pix_fmt") != "yuv420p":
        faults.append("%s: pixel format %s, expected yuv420p" % (name, s.get("pix_fmt")))
    duration = float(info.get("format", {}).get("duration", 0.0))
    if not 20.0 <= duration <= 40.0:
        faults.append("%s: lasts %.1f s, expected 20-40 s" % (name, duration))
    return faults


def srt_cues(path):
    """(start, end, text) of each block of a SubRip file; raises ValueError on a bad block."""
    import re
    with open(path, encoding="utf-8") as f:
        text = f.read()
    stamp = r"(\d+):(\d\d):(\d\d),(\d\d\d)"
    cues = []
    for block in [b for b in text.replace("\r\n", "\n").split("\n\n") if b.strip()]:
        lines = block.strip("\n").split("\n")
        m = re.fullmatch(stamp + " --> " + stamp, lines[1] if len(lines) > 1 else "")
        if not m or not lines[0].isdigit() or len(lines) < 3:
            raise ValueError("block %r is not a SubRip block" % block[:40])
        g = [int(x) for x in m.groups()]
        start = g[0] * 3600 + g[1] * 60 + g[2] + g[3] / 1000.0
        end = g[4] * 3600 + g[5] * 60 + g[6] + g[7] / 1000.0
        cues.append((start, end, "\n".join(lines[2:])))
    return cues


def check_subtitles(video_dir, video, duration):
    """Each language has the story's lines for the video, in order, inside its length, and as
    many lines as the English file."""
    base = os.path.splitext(video)[0]
    faults, counts = [], {}
    for lang in SUBTITLE_LANGUAGES:
        name = "%s_%s.srt" % (base, lang)
        try:
            cues = srt_cues(os.path.join(video_dir, name))
        except (OSError, ValueError, UnicodeDecodeError) as e:
            faults.append("%s: %s" % (name, e))
            continue
        counts[lang] = len(cues)
        if not cues:
            faults.append("%s: no lines" % name)
        for (s0, e0, _t0), (s1, _e1, _t1) in zip(cues, cues[1:]):
            if s1 < e0:
                faults.append("%s: a line starts at %.1f s before the one before it ends" % (name, s1))
        for start, end, line in cues:
            if not 0 <= start < end <= duration + 0.01:
                faults.append("%s: %r at %.1f-%.1f s is outside the video's %.1f s" % (name, line, start, end, duration))
    if len(set(counts.values())) > 1:
        faults.append("%s: the languages have different numbers of lines %s" % (base, counts))
    return faults


def video_duration(path, ffprobe):
    out = subprocess.run([ffprobe, "-v", "error", "-show_entries", "format=duration", "-of", "json", path],
                         capture_output=True, text=True, timeout=60)
    return float(json.loads(out.stdout or "{}").get("format", {}).get("duration", 0.0))


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    assets = argv[1]
    faults = check_pictures(os.path.join(assets, "textures"))
    faults += check_palette(os.path.join(assets, "palette.json"))
    ffprobe = os.environ.get("FFPROBE", "ffprobe")
    for v in VIDEOS:
        faults += check_video(os.path.join(assets, "video", v), ffprobe)
        if os.path.isfile(os.path.join(assets, "video", v)):
            faults += check_subtitles(os.path.join(assets, "video"), v,
                                      video_duration(os.path.join(assets, "video", v), ffprobe))
    for f in faults:
        print("FAULT", f)
    print("%d pictures and %d videos checked, %d fault(s)" % (len(PICTURES), len(VIDEOS), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
