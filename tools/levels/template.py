"""The level template, assets/templates/Level.json: everything every level shares.

The heroine with her body, capsule, ground probe and two models; the camera and its follower;
the main light; the endless backdrop band; the "PlayerUI" canvas with the health and mana bars,
the two control groups and the pause, death and finish screens; the scene loader and the coin
manager. A level scene instantiates it and adds its own layout.
"""
from models import colour, heroine_flying, heroine_running, mesh, obj, star

START = [0.0, 1.95, 0.0]
CAMERA_OFFSET = [2.5, 0.1, -3.1]
DEFAULT_SPEED = 3.5
# The camera sits where the player controller keeps it (3.1 back, 2.5 ahead of her); its lens and
# its turn are ours. Opened to 88 degrees and turned 2 ahead, at 16:9 it shows 8.1 units of track
# ahead of her on the ground line (5.9 before, at 78 degrees turned 8 back): every hazard is in
# full view 1.3 s before she reaches it at 4 units a second, and she stands at about a third of
# the window's height. Tipped 7 degrees up, her head stays in the window at the top band and below
# the banner of levels 1 and 2. A slab's depth sweeps no wider across the screen at either edge
# than before (0.91 of the window's height at the edge, as it was).
CAMERA_FOV = 88
CAMERA_ROTATION = [-7, 2, 0]
# The ground probe's ball (radius 0.5) sits inside her, reaching 0.08 below her feet (the capsule
# ends 1.0 below her centre): she stands on ground while touching it, and leaves it within the
# first physics step of a jump, so a quick second press is a flight rather than another jump.
GROUND_PROBE_Y = -1.0 + 0.5 - 0.08


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "UIRect", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "anchoredPosition": pos, "sizeDelta": size}


def stretch():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def label(name, text, pos, size, font=48, col="cream", anchor=(0.5, 0.5), bold=True, outline=True):
    return obj(name, components=[rect(list(anchor), list(anchor), [0.5, 0.5], pos, size),
                                 {"type": "Text", "text": text, "fontSize": font, "color": colour(col),
                                  "bold": bold, "outline": outline}])


def button(name, path, call, pos, size=(420, 130), arg=None, shortcut=None, caption="", anchor=(0.5, 0.5), font=46,
           focus=False):
    click = {"call": call}
    if arg is not None:
        click["arg"] = arg
    b = {"type": "Button", "onClick": click, "targetGraphic": path}
    if shortcut:
        b["shortcut"] = shortcut
    if focus:
        # Where Enter, Space or the pad's A goes when a card opens and nothing was focused yet.
        b["autoFocus"] = True
    return obj(name, components=[rect(list(anchor), list(anchor), [0.5, 0.5], list(pos), list(size)),
                                 {"type": "Image", "sprite": "Button"}, b],
               children=[obj("Text", components=[label_face(size), {"type": "Text", "text": caption, "fontSize": font,
                                                                    "color": colour("ink"), "bold": True}])])


def label_face(size):
    """A button's label, kept a quarter of the button's height (16 to 28 units) off its side rims,
    so a long caption ("Livello successivo") shrinks inside the face instead of touching its edge."""
    margin = max(16, min(28, size[1] // 4))
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-2 * margin, 0])


# The advertising banner takes the top centre in levels 1 and 2: 960 x 150 canvas units, and on a
# 4:3 window (1663 units wide) it starts 351 units from each side edge. The HUD at the top left and
# the pause control at the top right stay inside that margin, or below the banner.
BAR_WIDTH = 220


def bar(name, pos, icon, fill_colour, value):
    path = "PlayerUI/" + name
    return obj(name, components=[
        rect([0, 1], [0, 1], [0, 1], pos, [BAR_WIDTH, 52]),
        {"type": "Image", "color": colour("bark_dark") + "cc"},
        {"type": "Slider", "maxValue": value, "value": value, "fillRect": path + "/Fill"},
    ], children=[
        obj("Fill", components=[rect([0, 0], [1, 1], [0, 0.5], [0, 0], [-10, -12]),
                                {"type": "Image", "color": colour(fill_colour)}]),
        obj("Icon", components=[rect([0, 0.5], [0, 0.5], [0.5, 0.5], [-6, 0], [88, 88]),
                                {"type": "Image", "sprite": icon, "preserveAspect": True}]),
        # The number itself, read at a glance over any world's sky: bold, outlined, beside the bar.
        obj("Count", components=[rect([1, 0.5], [1, 0.5], [0, 0.5], [14, 0], [110, 70]),
                                 {"type": "Text", "text": str(value), "fontSize": 54, "color": colour("cream"),
                                  "bold": True, "outline": True, "alignment": "MiddleLeft"}]),
    ])


def coin_counter(pos):
    """The coins she holds, under the mana bar: the coin picture and the number beside it."""
    return obj("Coins", components=[
        rect([0, 1], [0, 1], [0, 1], pos, [BAR_WIDTH, 60]),
        {"type": "CoinCounter", "label": "PlayerUI/Coins/Text"},
    ], children=[
        obj("Icon", components=[rect([0, 0.5], [0, 0.5], [0.5, 0.5], [-6, 0], [76, 76]),
                                {"type": "Image", "sprite": "Coin", "preserveAspect": True}]),
        obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [24, 0], [-48, 0]),
                                {"type": "Text", "text": "0", "fontSize": 46, "color": colour("cream"),
                                 "bold": True, "outline": True, "alignment": "MiddleLeft"}]),
        # The coins taken in this run, in honey beside the wallet ("+12"); empty until the first.
        obj("Run", components=[rect([1, 0.5], [1, 0.5], [0, 0.5], [-60, 0], [170, 60]),
                               {"type": "Text", "text": "", "fontSize": 44, "color": colour("honey_light"),
                                "bold": True, "outline": True, "alignment": "MiddleLeft"}]),
    ])


def plate(name, pos, size, anchor, shade, font, col):
    """A hidden strip of words on a dark band: the start notices and the teaching hints."""
    return obj(name, shown=False, components=[rect(list(anchor), list(anchor), [0.5, 0.5], pos, size),
                                              {"type": "Image", "color": shade}], children=[
        obj("Text", components=[rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-40, -16]),
                                {"type": "Text", "text": "", "fontSize": font, "color": colour(col),
                                 "bold": True, "outline": False}])])


def control(name, group, sprite, call, shortcut, pos, size, caption=None, hints=None):
    path = "PlayerUI/%s/%s" % (group, name)
    kids = []
    if caption is not None:
        kids.append(obj("Text", components=[rect([0.5, 0], [0.5, 0], [0.5, 1], [0, 6], [360, 70]),
                                            {"type": "Text", "text": caption, "fontSize": 46,
                                             "color": colour("cream"), "bold": True, "outline": True}]))
    b = {"type": "Button", "onClick": {"call": call}, "shortcut": shortcut, "targetGraphic": path}
    if hints:
        # The key's and the pad button's names, shown on the control while they are in use.
        b["keyHint"], b["padHint"] = hints
    return obj(name, components=[rect([0.5, 0], [0.5, 0], [0.5, 0], list(pos), list(size)),
                                 {"type": "Image", "sprite": sprite, "preserveAspect": True}, b], children=kids)


def screen(name, children, shade="#1f2340b0"):
    return obj(name, shown=False, components=[stretch(), {"type": "Image", "color": shade}], children=children)


def panel(name, children, size=(1040, 720)):
    return obj(name, components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, 0], list(size)),
                                 {"type": "Image", "sprite": "Panel"}], children=children)


def player_ui():
    # The control groups are half-screen panels hanging 75 units below the top edge, the left one
    # from the top-left corner and the right one from the top-right corner. Swapping the sides
    # moves each panel's corner point across the screen ((955, -75) and (-955, -75)), so the
    # controls, centred in their panels, land mirrored on the other side.
    # The panels reach from there down to the bottom edge whatever the window's shape, so the
    # controls and their captions stay on screen from 4:3 to 21:9. The pause control is no part
    # of either panel: it stays in the top right corner, where the swap does not take it, below
    # the banner's reach on 4:3.
    left = obj("Jump", components=[rect([0, 0], [0, 1], [0, 1], [0, -75], [965, -75])], children=[
        control("JumpButton", "Jump", "JumpSprite", "Player.Jump", "jump", [0, 120], [250, 250], "Jump",
                hints=("Space", "A")),
    ])
    pause_button = control("PauseButton", "Shoot", "PauseSprite", "Player.PauseMenu", "pause", [0, 0], [120, 120])
    pause_button["components"][0] = rect([1, 1], [1, 1], [1, 1], [-30, -170], [120, 120])
    pause_button["components"][2]["targetGraphic"] = "PlayerUI/PauseButton"
    right = obj("Shoot", components=[rect([1, 0], [1, 1], [1, 1], [0, -75], [965, -75])], children=[
        control("ShootButton", "Shoot", "ShootSprite", "Player.Shoot", "shoot", [0, 120], [250, 250], "Shoot",
                hints=("X", "X")),
    ])
    # The three screens share the menus' parchment look: a Panel card with ink letters and
    # parchment buttons. The pause card is a sibling drawn first, because the player addresses
    # "PlayerUI/Pause/Text" and the buttons directly under "Pause".
    pause = screen("Pause", [
        # Below the banner's 150 units even on a 21:9 window (935 units high).
        obj("Card", components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [0, -30], [700, 620]),
                                {"type": "Image", "sprite": "Panel"}]),
        label("Text", "Paused", [0, 185], [600, 110], font=76, col="ink", outline=False),
        button("Continue", "PlayerUI/Pause/Continue", "Player.PauseMenu", [0, 45], size=(440, 120),
               shortcut="pause", focus=True),
        button("Restart", "PlayerUI/Pause/Restart", "LoadingSceneScript.ReloadCurrentScene", [0, -95],
               size=(440, 120)),
        button("Menu", "PlayerUI/Pause/Menu", "Player.LoadScene", [0, -235], size=(440, 120), arg="MenuPlay"),
    ])
    # A card just big enough for its message and its two controls.
    # The heading, then why she died; the shop control shows only when mana would have saved her.
    shop = button("Shop", "PlayerUI/Death/Background/Shop", "Player.LoadScene", [-360, -150], size=(340, 130),
                  arg="MenuShop", caption="Shop")
    shop["shown"] = False
    death_card = panel("Background", [
        label("Text", "You fell!", [0, 160], [1000, 110], font=60, col="berry_dark", outline=False),
        label("Reason", "", [0, 40], [1040, 120], font=40, col="ink", bold=False, outline=False),
        button("Retry", "PlayerUI/Death/Background/Retry", "LoadingSceneScript.ReloadCurrentScene", [-225, -150],
               size=(340, 130), focus=True),
        button("Menu", "PlayerUI/Death/Background/Menu", "Player.LoadScene", [225, -150], size=(340, 130),
               arg="MenuPlay"),
        shop,
    ], size=(1160, 540))
    death_card["components"][0]["anchoredPosition"] = [0, -30]
    death = screen("Death", [death_card], shade="#2b1b17a0")
    # A low card along the bottom edge, so that the heroine and the ingredient she has just
    # reached stay in sight above it, and nothing reaches up to the banner.
    finish_card = panel("Background", [
        label("Text", "Well done!", [90, 115], [860, 90], font=56, col="moss_dark", outline=False),
        label("Coins", "", [90, 42], [860, 56], font=38, col="ink", bold=False, outline=False),
        obj("Ingredient", components=[rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [-470, 95], [130, 130]),
                                      {"type": "Image", "sprite": "Item01", "preserveAspect": True}]),
        button("Retry", "PlayerUI/Finish/Background/Retry", "LoadingSceneScript.ReloadCurrentScene",
               [-380, -70], size=(340, 120), font=40),
        button("Menu", "PlayerUI/Finish/Background/Menu", "Player.LoadScene", [0, -70], size=(340, 120),
               arg="MenuPlay", font=40),
        button("NextLevel", "PlayerUI/Finish/Background/NextLevel", "Player.LoadScene", [380, -70],
               size=(340, 120), arg="MenuShop", font=40, focus=True),
    ], size=(1240, 340))
    finish_card["components"][0].update({"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                         "anchoredPosition": [0, 24]})
    finish = screen("Finish", [finish_card], shade="#1f234030")
    ui = "PlayerUI/"
    hud = {"type": "LevelHud", "heartsCount": ui + "Health/Count", "manaCount": ui + "Mana/Count",
           "heartsIcon": ui + "Health/Icon", "manaIcon": ui + "Mana/Icon", "coinsIcon": ui + "Coins/Icon",
           "runCoins": ui + "Coins/Run", "notice": ui + "Notice/Text", "hint": ui + "Hint/Text",
           "deathReason": ui + "Death/Background/Reason", "retryButton": ui + "Death/Background/Retry",
           "deathMenuButton": ui + "Death/Background/Menu", "shopButton": ui + "Death/Background/Shop",
           "finishScreen": ui + "Finish", "finishCoins": ui + "Finish/Background/Coins",
           "jumpButton": ui + "Jump/JumpButton", "shootButton": ui + "Shoot/ShootButton"}
    effects = {"type": "LevelEffects", "coin": "CoinSparkle", "specialCoin": "SpecialSparkle",
               "impact": "ShotImpact", "vanish": "HazardPuff"}
    # The notices and the hint hang over the run ahead of her, where the danger they speak of is
    # coming from: right of her head, and below the banner's 150 units in levels 1 and 2.
    notice = plate("Notice", [300, -230], [980, 120], (0.5, 1), colour("ink") + "d8", 40, "cream")
    hint = plate("Hint", [300, 230], [980, 120], (0.5, 0.5), colour("moss_deep") + "e0", 42, "honey_light")
    return obj("PlayerUI", components=[{"type": "Canvas", "sortOrder": 1}, hud, effects], children=[
        bar("Health", [96, -30], "Heart", "berry", 3),
        bar("Mana", [96, -100], "Mana", "water", 4),
        coin_counter([96, -166]),
        notice, hint,
        left, right, pause_button, pause, death, finish,
    ])


def backdrop(name, sprite, pos, scale, effect, order):
    sr = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    width = 20.48  # 2048 picture pixels at 100 per unit
    return obj(name, pos=pos, scale=[scale, scale, 1], components=[
        sr, {"type": "Parallax", "cam": "Main Camera", "parallaxEffect": effect}], children=[
        obj("Left", pos=[-width, 0, 0], components=[dict(sr)]),
        obj("Right", pos=[width, 0, 0], components=[dict(sr)]),
    ])


def level_template():
    player = obj("Player", pos=START, rot=[0, 180, 0], components=[
        {"type": "Rigidbody", "mass": 1, "constraints": ["FreezePositionZ", "FreezeRotation"]},
        # Frictionless: pressed against a ledge's side or a gap's corner she slides down and
        # falls instead of hanging there running in place, and on the ground she keeps `speed`.
        {"type": "CapsuleCollider", "radius": 0.35, "height": 2, "layer": "Player", "friction": 0},
        {"type": "Animator", "strideRate": 1.8, "strideAngle": 38},
        {"type": "Player", "rb": "Player", "coll": "Player", "Ground": "Player/Ground",
         "whatIsGround": ["Ground"], "CameraCenter": "CameraCenter", "Bullet": "Bullet",
         "animator": "Player", "Character1": "Player/Character1", "Character2": "Player/Character2",
         "speed": DEFAULT_SPEED, "health": "PlayerUI/Health", "mana": "PlayerUI/Mana",
         "death": "PlayerUI/Death", "pause": "PlayerUI/Pause", "flySprite": "FlySprite",
         "jumpSprite": "JumpSprite", "jumpButtonText": "PlayerUI/Jump/JumpButton/Text",
         "jumpButtonImage": "PlayerUI/Jump/JumpButton", "toPage": 1,
         "buttonLeft": "PlayerUI/Jump", "buttonRight": "PlayerUI/Shoot", "pauseButton": "PlayerUI/PauseButton"},
        # The level scene names the ingredient she raises at the finish ("prize", "finishPrize").
        {"type": "HeroinePose", "animator": "Player", "hand": "Player/Character1/Body/ArmL/Hand"},
    ], children=[obj("Ground", pos=[0, GROUND_PROBE_Y, 0]), heroine_running(), heroine_flying()])
    camera_pos = [START[0] + CAMERA_OFFSET[0], 1.4 + CAMERA_OFFSET[1], CAMERA_OFFSET[2]]
    camera = obj("Main Camera", pos=camera_pos, rot=CAMERA_ROTATION, components=[
        {"type": "Camera", "fieldOfView": CAMERA_FOV, "far": 200, "clearColor": colour("sky")},
        {"type": "CameraFollow", "target": "CameraCenter", "smoothSpeed": 0.125, "offset": CAMERA_OFFSET},
    ])
    light = obj("Main Light", pos=[0, 10, 0], rot=[50, 35, 0], components=[
        {"type": "Light", "lightType": "Directional", "color": "#fff4dc", "intensity": 1, "shadows": "Soft"},
        {"type": "MainLight", "mainLight": "Main Light"},
    ])
    return {"objects": [
        player,
        obj("CameraCenter", pos=[START[0], 1.4, 0]),
        camera,
        light,
        backdrop("BackdropFar", "Backdrop1_Far", [0, 7.5, 24], 2.9, 0.9, -2),
        backdrop("BackdropNear", "Backdrop1_Near", [0, 3.4, 10], 1.35, 0.6, -1),
        player_ui(),
        obj("LoadingScene", components=[{"type": "LoadingSceneScript"}]),
        obj("CoinsManager", components=[{"type": "CoinsManager", "coins": []}]),
    ]}


def bullet_template():
    return {"objects": [obj("Bullet", components=[
        {"type": "Rigidbody", "mass": 0.1, "useGravity": False,
         "constraints": ["FreezePositionY", "FreezePositionZ", "FreezeRotation"]},
        {"type": "SphereCollider", "radius": 0.25, "isTrigger": True, "layer": "Projectile"},
        {"type": "Bullet"},
    ], children=[
        # Meshes are drawn opaque, so a see-through halo would hide the spark: a bright heart
        # with a four-point sparkle in front of it, and a small light for the glow.
        obj("Glow", components=[{"type": "MeshRenderer", "mesh": "sphere", "color": colour("honey_light"),
                                 "castShadows": False}], scale=[0.3, 0.3, 0.3]),
        obj("Halo", pos=[0, 0, -0.12], components=[], children=star("Spark", "white", 0, 0.1, 0.09, 0.02,
                                                                    points=4, turn=45)),
        obj("Light", components=[{"type": "Light", "lightType": "Point", "color": colour("honey_light"),
                                  "intensity": 1.2, "range": 2.2}]),
    ])]}


def _burst(name, duration, start, end, spin, rise, children):
    return {"objects": [obj(name, components=[{"type": "Burst", "duration": duration, "startScale": start,
                                               "endScale": end, "spin": spin, "rise": rise}],
                            children=children)]}


def effect_templates():
    """The level's flourishes (LevelEffects): meshes only, no colliders, gone within a second."""
    front = -0.35  # towards the camera, so a flourish is not hidden inside what made it
    puff = [mesh("Puff%d" % (i + 1), "sphere", ("cream", "white", "parchment")[i % 3],
                 pos=[0.32 * dx, 0.32 * dy, front], scale=[0.34, 0.34, 0.34], shadows=False)
            for i, (dx, dy) in enumerate([(1, 0), (0.5, 0.87), (-0.5, 0.87), (-1, 0), (-0.5, -0.87), (0.5, -0.87)])]
    return {
        "CoinSparkle": _burst("CoinSparkle", 0.45, 0.4, 1.5, 240, 0.9,
                              star("Gold", "honey_light", front, 0.22, 0.08, 0.02, points=4)
                              + star("Glint", "white", front - 0.02, 0.12, 0.05, 0.02, points=4, turn=45)),
        "SpecialSparkle": _burst("SpecialSparkle", 0.8, 0.4, 2.2, 160, 0.7,
                                 star("Violet", "lavender", front, 0.3, 0.1, 0.02, points=8)
                                 + star("Gold", "honey_light", front - 0.02, 0.2, 0.07, 0.02, points=5)
                                 + [mesh("Heart", "sphere", "white", pos=[0, 0, front - 0.04],
                                         scale=[0.14, 0.14, 0.05], shadows=False)]),
        "ShotImpact": _burst("ShotImpact", 0.35, 0.5, 1.9, 0, 0,
                             star("Flash", "honey_light", front, 0.26, 0.09, 0.02, points=6)
                             + star("Core", "white", front - 0.02, 0.14, 0.06, 0.02, points=6, turn=30)),
        "HazardPuff": _burst("HazardPuff", 0.5, 0.5, 1.5, 40, 0.5, puff),
    }
