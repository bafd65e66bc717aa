#!/usr/bin/python3
"""The UI's caches (the kept menu picture and the layer caches over a level) show what drawing
every layer straight shows. The game is played twice through the same steps at the same seed:
once as it runs, once with MOSSBREW_RENDER=plain, which draws every UI layer straight each frame.
After each step the window's pixels (read from Xvfb's own framebuffer, what the player sees) of
the two runs must be the same: while the main menu moves, on a settings screen standing still,
as the keyboard focus moves and after it stood, a setting's value changing, every label turning
to another language, a screen fading out, the shop's coin count after a purchase, the HUD over a
running level, the mana bar moving in a flight, the pause card opening and open over the paused
level with the focus moving on it, and the level played on. A colour may differ by one level
where a cache rounds (a layer cache holds 8-bit premultiplied colours, the kept picture is drawn
upside down, which snaps a fractional edge the other way), never by more: a stale cache or a
layer drawn twice shows tens of levels.

usage: check_ui_caches.py GAME MOSSBREW_SAVE
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np

W, H = 1280, 720
ROUNDING = 1

STEPS = [
    ("the main menu while its fireflies and smoke move", "await Menu\nframes 40\n"),
    ("the main menu a moment later", "frames 7\n"),
    ("a settings screen standing still", "tap Screen/Main/Settings\nawait MenuSettings\nframes 60\n"),
    ("the keyboard focus shown", "input keyboard\nnav next\nframes 1\n"),
    ("the focus moved down", "nav down\nframes 2\n"),
    ("the focus moved on, then nothing new for a while", "nav down\nframes 30\n"),
    ("a setting's value changed", "nav press\nframes 3\n"),
    ("the second page", "input touch\ntap Canvas/ButtonRight\nframes 25\n"),
    ("every label in another language", "tap Canvas/Page2/LanguageStep\nframes 2\n"),
    ("the other language after a while", "frames 30\n"),
    ("the screen fading out", "tap Canvas/Back\nframes 6\n"),
    ("the shop", "await Menu\ntap Screen/Main/Shop\nawait MenuShop\nframes 30\n"),
    ("the coin count after a purchase", "tap Canvas/Page1/Mana/Buy\nframes 3\n"),
    ("a level's HUD over its running scene", "load Level1\nawait Level1\nframes 40\n"),
    ("the mana bar moving in a flight", "key jump\nframes 8\nkey jump\nframes 4\n"),
    ("the pause card opening", "frames 20\nkey pause\nframes 3\n"),
    ("the pause card over the paused level", "frames 30\n"),
    ("the focus on the pause card", "input keyboard\nnav next\nframes 2\n"),
    ("the focus on the pause card after a while", "nav next\nframes 30\n"),
    ("the level played on", "input touch\nkey pause\nframes 10\n"),
]


def window_pixels(fb_file):
    """The screen as Xvfb holds it (an XWD file, 32 bits a pixel, blue first)."""
    with open(fb_file, "rb") as f:
        b = f.read()
    header, = struct.unpack(">I", b[0:4])
    w, h = struct.unpack(">II", b[16:24])
    bits, = struct.unpack(">I", b[44:48])
    line, = struct.unpack(">I", b[48:52])
    colours, = struct.unpack(">I", b[76:80])
    if bits != 32:
        raise RuntimeError("Xvfb's screen has %d bits a pixel" % bits)
    start = header + colours * 12
    px = np.frombuffer(b[start:start + line * h], np.uint8).reshape(h, line)[:, :w * 4].reshape(h, w, 4)
    return px[..., [2, 1, 0]].astype(np.int32)[:H, :W]


def play(game, save_tool, tmp, plain):
    """The window after each step, and the stats the game printed at the end."""
    name = "plain" if plain else "fast"
    data, fb = os.path.join(tmp, name, "data"), os.path.join(tmp, name, "fb")
    os.makedirs(data)
    os.makedirs(fb)
    # A player who has been here before (no first-start question) with coins to spend; the 3D
    # scene drawn at its full size from the start, as both runs must draw it alike.
    save = os.path.join(data, "data.save")
    subprocess.run([save_tool, "new", save], check=True, capture_output=True)
    subprocess.run([save_tool, "set", save, "firstPlay=false", "money=100"], check=True, capture_output=True)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"quality": {"30": {"renderScale": 0, "shadows": 0}}}, f)
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
    env.pop("MOSSBREW_RENDER", None)
    if plain:
        env["MOSSBREW_RENDER"] = "plain"
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24 -fbdir %s" % (W, H, fb), game, "--width", str(W),
           "--height", str(H), "--data-dir", data, "--seed", "7", "--script", "-"]
    run = subprocess.Popen(cmd, cwd=tmp, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)

    def say(commands):
        # Each step ends with a print, so the game has run it all when its line comes back.
        run.stdin.write(commands + "print scene\n")
        run.stdin.flush()
        line = run.stdout.readline()
        if not line:
            raise RuntimeError("the %s run ended: %s" % (name, run.stderr.read()[-600:]))
        return line.strip()

    pictures = []
    try:
        for _, commands in STEPS:
            say(commands)
            # Xvfb has taken the last presented frame once the game answered; give its
            # framebuffer file a moment all the same.
            time.sleep(0.2)
            pictures.append(window_pixels(os.path.join(fb, "Xvfb_screen0")))
        run.stdin.write("print stats\n")
        run.stdin.flush()
        stats = json.loads(run.stdout.readline())
        run.stdin.write("quit\n")
        run.stdin.flush()
        run.wait(timeout=60)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    return pictures, stats


def main():
    game, save_tool = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what, detail=""):
        print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n  " + str(detail)[:600]))
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="mossbrew-ui-caches-") as tmp:
        fast, fast_stats = play(game, save_tool, tmp, False)
        plain, plain_stats = play(game, save_tool, tmp, True)
    # The level's 3D picture is the same in both only at the same size: a run whose quality
    # ladder stepped down would differ there for reasons of its own.
    same_scene = all(fast_stats[k] == plain_stats[k] for k in ("render_scale", "shadow_step"))
    check(same_scene, "both runs drew the 3D scene at the same size and shadows",
          "fast %s, plain %s" % ({k: fast_stats[k] for k in ("render_scale", "shadow_step")},
                                 {k: plain_stats[k] for k in ("render_scale", "shadow_step")}))
    for (what, _), a, b in zip(STEPS, fast, plain):
        d = np.abs(a - b).max(axis=2)
        bad = d > ROUNDING
        if bad.any():
            ys, xs = np.nonzero(bad)
            detail = "%d pixels differ by more than %d (most by %d) within x %d-%d, y %d-%d" % (
                bad.sum(), ROUNDING, d.max(), xs.min(), xs.max(), ys.min(), ys.max())
        else:
            detail = ""
        check(not bad.any(), "%s: the cached picture is the one drawn straight" % what, detail)
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
