#!/usr/bin/python3
"""Menus keep their picture and draw again only what moved, and do not present a frame in which
nothing changed. This checks what the player sees: the window's pixels, read from Xvfb's own
framebuffer, against a screenshot of the same frame (a screenshot draws the whole screen afresh),
while the main menu's fireflies and smoke move, on a still settings screen after many frames with
nothing new, after the keyboard focus moved there, back in the main menu, in a level, in a paused
level (whose scene is kept while it stands still, and whose veil is laid over the scene as it is
stretched, against a screenshot that draws every layer the plain way), and in the level played on.

usage: check_kept_picture.py GAME MOSSBREW_SAVE
"""
import os
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

W, H = 1280, 720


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
    return px[..., [2, 1, 0]].astype(np.int32)


def main():
    game, save_tool = sys.argv[1], sys.argv[2]
    failures = []

    def check(ok, what, detail=""):
        print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n  " + str(detail)[:600]))
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="mossbrew-kept-") as tmp:
        data, fb = os.path.join(tmp, "data"), os.path.join(tmp, "fb")
        os.makedirs(data)
        os.makedirs(fb)
        # A player who has been here before: no first-start question over the menu.
        save = os.path.join(data, "data.save")
        subprocess.run([save_tool, "new", save], check=True, capture_output=True)
        subprocess.run([save_tool, "set", save, "firstPlay=false"], check=True, capture_output=True)
        env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24 -fbdir %s" % (W, H, fb), game, "--width", str(W),
               "--height", str(H), "--data-dir", data, "--script", "-"]
        game_run = subprocess.Popen(cmd, cwd=tmp, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)

        def say(commands):
            # Each step ends with a print, so the game has run it all when its line comes back.
            game_run.stdin.write(commands + "print scene\n")
            game_run.stdin.flush()
            line = game_run.stdout.readline()
            if not line:
                raise RuntimeError("the game ended: " + game_run.stderr.read()[-600:])
            return line.strip()

        try:
            steps = [
                ("the main menu while things move in it", "await Menu\nframes 40\n"),
                ("the main menu some frames later", "frames 13\n"),
                ("a still settings screen after many unchanged frames",
                 "tap Screen/Main/Settings\nawait MenuSettings\nframes 60\n"),
                ("the settings screen with the keyboard focus drawn", "input keyboard\nnav next\nframes 1\n"),
                ("the focus moved on, then nothing new", "nav down\nframes 40\n"),
                ("back in the main menu", "input touch\ntap Canvas/Back\nawait Menu\nframes 30\n"),
                ("a level, drawn the usual way", "load Level1\nawait Level1\nframes 20\n"),
                ("the level paused, its scene kept and the veil laid over it as it is stretched",
                 "key pause\nframes 30\n"),
                ("the level played on", "key pause\nframes 10\n"),
            ]
            for n, (what, commands) in enumerate(steps):
                say(commands)
                # Xvfb has taken the last presented frame once the game answered; give its
                # framebuffer file a moment all the same.
                time.sleep(0.2)
                seen = window_pixels(os.path.join(fb, "Xvfb_screen0"))[:H, :W]
                shot = os.path.join(tmp, "shot%d.png" % n)
                say("screenshot %s\n" % shot)
                drawn = np.asarray(Image.open(shot).convert("RGB")).astype(np.int32)
                d = np.abs(seen - drawn).max(axis=2)
                # A veil folded into the scene's stretch is mixed in once, not blended over an
                # 8-bit picture: it may round differently, by a level or two, never more.
                allowed = 2 if "veil" in what else 0
                check((d > allowed).sum() == 0, "%s: the window shows the whole frame" % what,
                      "%d pixels differ by more than %d (most by %d)" % ((d > allowed).sum(), allowed, d.max()))
            game_run.stdin.write("quit\n")
            game_run.stdin.flush()
            game_run.wait(timeout=60)
        finally:
            if game_run.poll() is None:
                game_run.kill()
                game_run.wait()
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
