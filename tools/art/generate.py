#!/usr/bin/python3
"""Regenerates Mossbrew's pictures and story videos into assets/.

    /usr/bin/python3 tools/art/generate.py [textures] [backdrops] [videos] [subtitles] [icons]

With no arguments everything is rebuilt. Every random choice comes from fixed seeds, so a rerun
gives byte-identical PNGs (and, with the same ffmpeg build, identical videos).
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
TEXTURES = os.path.join(ASSETS, "textures")
VIDEO = os.path.join(ASSETS, "video")

import palette  # noqa: E402


def save(img, name):
    path = os.path.join(TEXTURES, name)
    img.convert("RGBA").save(path, optimize=True)
    print("  wrote", os.path.relpath(path, ROOT), img.size)


def build_textures():
    import icons
    import ui
    palette.write_json(os.path.join(ASSETS, "palette.json"))
    for i in range(25):
        save(icons.render_ingredient(i), "Item%02d.png" % (i + 1))
    for i in range(6):
        save(icons.render_potion(i), "SpecialItem%d.png" % (i + 1))
    from PIL import Image
    save(Image.new("RGBA", (256, 256), (0, 0, 0, 0)), "Transparent.png")
    save(ui.logo(), "Logo.png")
    save(ui.logo(1024, 256, text_size=136, straight=True), "Title.png")
    save(ui.button(), "Button.png")
    save(ui.panel(), "Panel.png")
    save(ui.slot_locked(), "SlotLocked.png")
    save(ui.slot_done(), "SlotDone.png")
    save(ui.arrow("left"), "ArrowLeft.png")
    save(ui.arrow("right"), "ArrowRight.png")
    save(ui.jump_sprite(), "JumpSprite.png")
    save(ui.fly_sprite(), "FlySprite.png")
    save(ui.shoot_sprite(), "ShootSprite.png")
    save(ui.pause_sprite(), "PauseSprite.png")
    save(ui.heart(), "Heart.png")
    save(ui.mana(), "Mana.png")
    save(ui.coin(), "Coin.png")
    save(ui.coin(special=True), "StarCoin.png")
    import shop
    save(shop.shop_counter(), "ShopCounter.png")
    save(shop.immortality(), "Immortality.png")
    save(shop.coin_pile(), "CoinPile.png")
    save(shop.watch_ad(), "WatchAd.png")
    save(shop.ad_glow(), "AdGlow.png")
    save(Image.new("RGBA", (64, 64), (0, 0, 0, 255)), "Fade.png")
    save(Image.new("RGBA", (64, 64), (255, 255, 255, 255)), "White.png")
    import settings
    save(settings.step_mark(), "StepMark.png")
    save(settings.danger_button(), "ButtonDanger.png")
    save(settings.warning_sign(), "Warning.png")


def build_workshop():
    import workshop
    workshop.render(save)


def build_achievements():
    import achievements
    achievements.render(save)


def build_backdrops():
    import scenery
    save(scenery.menu_background(living=True), "MenuBackground.png")
    for name, img in scenery.menu_sprites().items():
        save(img, name + ".png")
    for block in range(1, 6):
        far, near = scenery.backdrop(block)
        save(far, "Backdrop%d_Far.png" % block)
        save(near, "Backdrop%d_Near.png" % block)


def build_subtitles():
    import video
    os.makedirs(VIDEO, exist_ok=True)
    video.write_subtitles("intro", VIDEO, "Intro")
    video.write_subtitles("ending", VIDEO, "Ending")


def build_videos():
    import video
    os.makedirs(VIDEO, exist_ok=True)
    video.render("intro", os.path.join(VIDEO, "Intro.mp4"))
    video.render("ending", os.path.join(VIDEO, "Ending.mp4"))
    build_subtitles()


def build_app_icons():
    import appicon
    folder = os.path.join(ROOT, "packaging", "icons")
    os.makedirs(folder, exist_ok=True)
    for size, img in appicon.icons().items():
        path = os.path.join(folder, "mossbrew-%d.png" % size)
        img.convert("RGBA").save(path, optimize=True)
        print("  wrote", os.path.relpath(path, ROOT), img.size)


STEPS = {"textures": build_textures, "workshop": build_workshop, "achievements": build_achievements,
         "backdrops": build_backdrops,
         "videos": build_videos, "subtitles": build_subtitles, "icons": build_app_icons}


def main(argv):
    wanted = argv or list(STEPS)
    unknown = [w for w in wanted if w not in STEPS]
    if unknown:
        print("unknown step(s): %s; choose from %s" % (", ".join(unknown), ", ".join(STEPS)), file=sys.stderr)
        return 2
    os.makedirs(TEXTURES, exist_ok=True)
    for name in wanted:
        t0 = time.time()
        print("%s:" % name)
        STEPS[name]()
        print("  %s done in %.1f s" % (name, time.time() - t0))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
