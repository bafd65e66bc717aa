#!/usr/bin/python3
"""The shop and its rewarded advertisement in a real window (Xvfb, Mesa's software renderer): the
shop is drawn with the banner across the top, and the advertisement, once loaded, covers the whole
screen, banner included, with its countdown and close control visible.

usage: check_shop_window.py MOSSBREW MOSSBREW_SAVE
"""
import os
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

game = gamerun.Game(*sys.argv[1:3])
W, H = 1280, 720
BANNER = np.array([0.16, 0.30, 0.18]) * 255  # the house banner's colour
check = gamerun.Checks(echo=True)


def near(img, colour, tol=24):
    return float((np.abs(img[..., :3].astype(float) - colour).max(axis=-1) < tol).mean())


def lum(img):
    return float((img[..., 0] * 0.299 + img[..., 1] * 0.587 + img[..., 2] * 0.114).mean())


with tempfile.TemporaryDirectory(prefix="mossbrew-shop-window-") as tmp:
    data = os.path.join(tmp, "data")
    os.makedirs(data)
    game.new_save(data, "money=135", "firstPlay=false", "leaf=true", "autoLogIn=false")
    game.windowed(tmp, data, """await Menu 10
wait 1
tap Screen/Main/Shop
await MenuShop 5
wait 1
screenshot %s/shop.png
tap Canvas/Page1/Money/Money
wait 1.4
screenshot %s/ad.png
""" % (tmp, tmp), W, H)
    shop = np.asarray(Image.open(os.path.join(tmp, "shop.png")).convert("RGB"))
    ad = np.asarray(Image.open(os.path.join(tmp, "ad.png")).convert("RGB"))

# The banner is 960x150 of the 1920x1080 canvas, centred at the top: 640x100 pixels here.
banner_rows, banner_cols = slice(5, 95), slice(330, 950)
check(lum(shop) > 40, "the shop is drawn, not black (mean luminance %.0f)" % lum(shop))
check(near(shop[banner_rows, banner_cols], BANNER) > 0.5, "the shop shows the banner across the top (%.2f)"
      % near(shop[banner_rows, banner_cols], BANNER))
check(near(ad[banner_rows, banner_cols], BANNER) < 0.05, "the advertisement covers the banner (%.2f left)"
      % near(ad[banner_rows, banner_cols], BANNER))
check(lum(ad) > 20 and np.abs(ad.astype(int) - shop.astype(int)).mean() > 20,
      "the advertisement fills the screen with a picture of its own")
close = ad[25:100, 1175:1250]
check(lum(close) > 120, "its close control is drawn in the top right corner (luminance %.0f)" % lum(close))

check.finish()
