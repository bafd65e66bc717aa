#!/usr/bin/python3
"""Installs the game into a temporary prefix, moves the whole tree elsewhere and plays Level1 from
there headless with its stored winning presses; checks that the moved copy reads its own data, the
menu entry and AppStream file pass Debian's validators, the icons and manual pages are in place,
and that the Debian package CPack makes holds the same tree in Debian's layout for a game, passes
lintian without an error or warning, and plays too.

usage: check_install.py BUILD_DIR SOURCE_DIR VERSION CMAKE_BIN_DIR
"""
import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

failures = []


def check(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else "\n" + detail))
    if not ok:
        failures.append(what)


def play_level(prefix, source, tmp, tag, bindir="bin"):
    """Plays Level1 with the stored solution from an installed tree; (finished, save, run)."""
    with open(os.path.join(source, "assets", "levels", "Level1.solution"), encoding="utf-8") as f:
        body = f.read()
    script = os.path.join(tmp, tag + ".txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("await Level1\n%s\nprint shown PlayerUI/Finish\nprint save\n" % body)
    # Nothing may lead the game back to the source tree: no variable, and a working folder elsewhere.
    env = {k: v for k, v in os.environ.items() if k != "MOSSBREW_ASSETS"}
    env["MOSSBREW_ASSETS"] = os.path.join(tmp, "no-such-folder")
    run = subprocess.run([os.path.join(prefix, bindir, "mossbrew"), "--headless", "--scene", "Level1",
                          "--data-dir", os.path.join(tmp, tag + "-data"), "--script", script],
                         cwd=tmp, env=env, capture_output=True, text=True, timeout=240)
    lines = run.stdout.strip().splitlines()
    if run.returncode != 0 or len(lines) < 2:
        return False, {}, run
    return lines[-2] == "true", json.loads(lines[-1]), run


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def read_page(path):
    """A manual page's text, plain or compressed as Debian keeps them."""
    if os.path.isfile(path + ".gz"):
        with gzip.open(path + ".gz", "rt", encoding="utf-8") as f:
            return f.read()
    return open(path, encoding="utf-8").read() if os.path.isfile(path) else ""


def check_tree(prefix, version, what, bindir="bin"):
    share = os.path.join(prefix, "share")
    desktop = os.path.join(share, "applications", "org.mossbrew.Mossbrew.desktop")
    metainfo = os.path.join(share, "metainfo", "org.mossbrew.Mossbrew.metainfo.xml")
    for path in (desktop, metainfo):
        check(os.path.isfile(path), "%s: %s is installed" % (what, os.path.relpath(path, prefix)))
    v = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
    check(v.returncode == 0 and not v.stdout.strip(), "%s: desktop-file-validate passes" % what,
          v.stdout + v.stderr)
    v = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
    check(v.returncode == 0, "%s: appstreamcli validate passes" % what, v.stdout + v.stderr)
    for size in (16, 24, 32, 48, 64, 128, 256, 512):
        icon = os.path.join(share, "icons", "hicolor", "%dx%d" % (size, size), "apps", "mossbrew.png")
        check(os.path.isfile(icon) and png_size(icon) == (size, size), "%s: %dx%d icon" % (what, size, size))
    for page in ("mossbrew.6", "mossbrew-save.6"):
        text = read_page(os.path.join(share, "man", "man6", page))
        check(text.startswith(".TH ") and version in text and "@" not in text,
              "%s: manual page %s names version %s" % (what, page, version))
    for tool in ("mossbrew", "mossbrew-save"):
        check(os.access(os.path.join(prefix, bindir, tool), os.X_OK), "%s: %s/%s" % (what, bindir, tool))
    check(os.path.isfile(os.path.join(share, "doc", "mossbrew", "copyright")), "%s: its copyright file" % what)
    check(not os.path.exists(os.path.join(share, "mossbrew", "levels")),
          "%s: the level sources stay out of the installed data" % what)


def main():
    build, source, version, cmake_bin = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="mossbrew-install-") as tmp:
        staged = os.path.join(tmp, "staged")
        inst = subprocess.run([os.path.join(cmake_bin, "cmake"), "--install", build, "--prefix", staged],
                              capture_output=True, text=True)
        check(inst.returncode == 0, "cmake --install succeeds", inst.stdout + inst.stderr)
        if inst.returncode != 0:
            return 1
        moved = os.path.join(tmp, "elsewhere", "games")
        os.makedirs(os.path.dirname(moved))
        shutil.move(staged, moved)
        check_tree(moved, version, "moved install")

        ver = subprocess.run([os.path.join(moved, "bin", "mossbrew"), "--version"], capture_output=True, text=True)
        check(ver.returncode == 0 and ver.stdout.strip() == "mossbrew " + version,
              "--version prints 'mossbrew %s'" % version, ver.stdout + ver.stderr)

        # Videos come from the module installed beside the programs, loaded on the first one.
        script = os.path.join(tmp, "video.txt")
        with open(script, "w") as f:
            f.write("await Video\nframes 5\nprint scene\n")
        run = subprocess.run([os.path.join(moved, "bin", "mossbrew"), "--headless", "--scene", "Video", "--data-dir",
                              os.path.join(tmp, "video-data"), "--script", script], cwd=tmp, capture_output=True,
                             text=True, timeout=120)
        check(run.returncode == 0 and "VideoPlayer" not in run.stderr and run.stdout.strip() == "Video",
              "the moved install opens its videos", run.stdout + run.stderr)
        os.rename(os.path.join(moved, "lib", "mossbrew"), os.path.join(moved, "lib", "elsewhere"))
        run = subprocess.run([os.path.join(moved, "bin", "mossbrew"), "--headless", "--scene", "Video", "--data-dir",
                              os.path.join(tmp, "video-data"), "--script", script], cwd=tmp, capture_output=True,
                             text=True, timeout=120)
        check(run.returncode == 0 and "videos cannot play" in run.stderr,
              "without its video module the game says videos cannot play, and goes on", run.stdout + run.stderr)
        os.rename(os.path.join(moved, "lib", "elsewhere"), os.path.join(moved, "lib", "mossbrew"))

        finished, save, run = play_level(moved, source, tmp, "moved")
        check(finished and save.get("leaf") is True, "the moved install plays Level1 to its finish",
              run.stdout[-2000:] + run.stderr[-2000:])

        # It reads its own copy: a level taken out of the moved tree is missing for the game too.
        os.remove(os.path.join(moved, "share", "mossbrew", "scenes", "Level1.json"))
        finished, _, run = play_level(moved, source, tmp, "damaged")
        check(not finished and run.returncode != 0 and "Level1" in run.stderr,
              "the moved install reads the data beside it (a removed level is missed)", run.stderr[-2000:])

        # The Debian package: the same tree under /usr, unpacked here and played.
        pkgdir = os.path.join(tmp, "package")
        pack = subprocess.run([os.path.join(cmake_bin, "cpack"), "--config", os.path.join(build, "CPackConfig.cmake"),
                               "-B", pkgdir], capture_output=True, text=True, timeout=240)
        debs = [f for f in os.listdir(pkgdir) if f.endswith(".deb")] if os.path.isdir(pkgdir) else []
        check(pack.returncode == 0 and len(debs) == 1, "cpack makes one Debian package", pack.stdout + pack.stderr)
        if debs:
            deb = os.path.join(pkgdir, debs[0])
            info = subprocess.run(["dpkg-deb", "--field", deb, "Package", "Version", "Section", "Depends"],
                                  capture_output=True, text=True).stdout
            check("Package: mossbrew" in info and "Version: " + version in info and "Section: games" in info
                  and "libsdl2" in info and "fonts-dejavu-core" in info,
                  "the package names itself, its version, section, libraries and fonts", info)
            # Debian's own checks: any error or warning fails (an override would need its reason
            # written beside it; there is none).
            lint = subprocess.run(["lintian", "--fail-on", "error,warning", deb], capture_output=True, text=True,
                                  timeout=240)
            complaints = [line for line in lint.stdout.splitlines() if line[:3] in ("E: ", "W: ")]
            check(lint.returncode == 0 and not complaints, "lintian finds no error or warning in the package",
                  lint.stdout + lint.stderr)
            root = os.path.join(tmp, "unpacked")
            subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
            usr = os.path.join(root, "usr")
            check_tree(usr, version, "package", bindir="games")
            check(not os.path.exists(os.path.join(usr, "bin")) and os.path.isfile(
                  os.path.join(usr, "share", "doc", "mossbrew", "changelog.gz")),
                  "package: the programs are in /usr/games only, with a compressed changelog")
            check(not [f for f in os.listdir(os.path.join(usr, "share", "mossbrew")) if f == "fonts"],
                  "package: no second copy of Debian's DejaVu fonts")
            run = subprocess.run([os.path.join(usr, "games", "mossbrew"), "--headless", "--scene", "Video",
                                  "--data-dir", os.path.join(tmp, "package-video-data"), "--script", script],
                                 cwd=tmp, capture_output=True, text=True, timeout=120)
            check(run.returncode == 0 and "VideoPlayer" not in run.stderr and run.stdout.strip() == "Video",
                  "the unpacked package opens its videos from /usr/lib/games/mossbrew", run.stdout + run.stderr)
            # Its labels are drawn with Debian's fonts, in a window under Xvfb.
            shots = os.path.join(tmp, "fonts.txt")
            with open(shots, "w") as f:
                f.write("await Menu 20\nframes 3\nscreenshot %s\n" % os.path.join(tmp, "fonts.png"))
            env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy")
            env.pop("MOSSBREW_ASSETS", None)
            run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", os.path.join(usr, "games", "mossbrew"),
                                  "--data-dir", os.path.join(tmp, "package-window-data"), "--script", shots],
                                 cwd=tmp, env=env, capture_output=True, text=True, timeout=180)
            check(run.returncode == 0 and "labels are not drawn" not in run.stderr
                  and os.path.isfile(os.path.join(tmp, "fonts.png")),
                  "the unpacked package draws its labels with fonts-dejavu-core's fonts", run.stdout + run.stderr)
            finished, save, run = play_level(usr, source, tmp, "package", bindir="games")
            check(finished and save.get("leaf") is True, "the unpacked package plays Level1 to its finish",
                  run.stdout[-2000:] + run.stderr[-2000:])
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
