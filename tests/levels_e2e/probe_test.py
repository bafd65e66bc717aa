#!/usr/bin/python3
"""Reading the game's state through the driver leaves the play alone.

    probe_test.py MOSSBREW LevelN...

Each level's stored solution is played twice headless from --scene: as stored, and with every
`frames N` cut into single frames with the driver's reads between them (every printable field of
the heroine's Player, her body and capsule, the camera follower, the coin list, the HUD's sliders
and labels, the controls and their bindings, the save record, the app's state, the statistics).
Both plays must end alike (finish or death, coins, hearts, mana, capsule, the whole save record),
and at a few moments along the way, down to the frame the finish screen opens, the stored play cut
short there must show what the read-through play showed at that frame.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import gamerun  # noqa: E402

# What the play has done by now: these change as she runs, collects and gets hurt.
LIVE = ["print shown PlayerUI/Finish", "print shown PlayerUI/Death", "print text PlayerUI/Coins/Text",
        "print field Slider.value PlayerUI/Health", "print field Slider.value PlayerUI/Mana",
        "print field CapsuleCollider.height Player", "print shown Player/Character2"]
END = LIVE + ["print save"]
READS = ["print field Player.%s" % f for f in (
    "speed", "rb", "toPage", "coll", "Ground", "CameraCenter", "Bullet", "animator", "Character1", "Character2",
    "health", "mana", "death", "pause", "flySprite", "jumpSprite", "jumpButtonText", "jumpButtonImage",
    "buttonLeft", "buttonRight", "levelMusic")] + [
    "print field Rigidbody.velocity Player", "print field Rigidbody.mass Player",
    "print field CapsuleCollider.radius Player", "print field Animator.strideRate Player",
    "print field CameraFollow.offset", "print field CameraFollow.target", "print field Camera.fieldOfView",
    "print field Light.intensity Main Light", "print field CoinsManager.coins", "print field Finish.item",
    "print picture PlayerUI/Jump/JumpButton", "print controls", "print bindings", "print save", "print app",
    "print stats"]


def solution(scene):
    steps = []
    with open(os.path.join("assets", "levels", scene + ".solution"), encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                steps.append(line)
    return steps


def stored(steps, upto=None):
    """The stored presses, cut short after frame `upto` (counted from await) when given."""
    out, t = [], 0
    for line in steps:
        if line.startswith("frames "):
            n = int(line.split()[1])
            if upto is not None:
                n = min(n, upto - t)
            if n > 0:
                out.append("frames %d" % n)
            t += n
            if upto is not None and t >= upto:
                return out
        else:
            out.append(line)
    if upto is not None and t < upto:
        out.append("frames %d" % (upto - t))
    return out


def read_through(steps):
    """The stored presses in single frames, each followed by the scene's name (which opens the
    frame's lines: no read prints a bare scene name), the live values and the reads."""
    out = []
    for line in steps:
        if line.startswith("frames "):
            for _ in range(int(line.split()[1])):
                out += ["frames 1", "print scene"] + LIVE + READS
        else:
            out.append(line)
    return out


def play(game, scene, body, tail):
    with tempfile.TemporaryDirectory(prefix="mossbrew-probe-") as tmp:
        out = game.play(tmp, "\n".join(["await " + scene] + body + tail) + "\n", args=["--scene", scene],
                        timeout=300)
    return out


def main():
    game = gamerun.Game(sys.argv[1])
    check = gamerun.Checks(echo=True)
    for scene in sys.argv[2:]:
        steps = solution(scene)
        plain = play(game, scene, stored(steps), END)[-len(END):]
        probed = play(game, scene, read_through(steps), END)
        check(probed[-len(END):] == plain, "%s: the play read through every frame ends as the stored one: %s"
              % (scene, plain[:len(LIVE)]))
        # The read-through play's live values, frame by frame.
        frames = []
        for line in probed[:-len(END)]:
            if line == scene:
                frames.append([])
            elif frames and len(frames[-1]) < len(LIVE):
                frames[-1].append(line)
        finish = next((i for i, f in enumerate(frames) if f[0] == "true"), None)
        check(finish is not None, "%s: the read-through play reaches the finish" % scene)
        if finish is None:
            continue
        moments = sorted({len(frames) // 4, len(frames) // 2, 3 * len(frames) // 4, finish, finish + 1})
        for k in moments:
            cut = play(game, scene, stored(steps, k), LIVE)[-len(LIVE):]
            check(cut == frames[k - 1], "%s: after frame %d the stored play shows %s, the read-through one %s"
                  % (scene, k, cut, frames[k - 1]))
    check.finish("reading leaves play alone")


if __name__ == "__main__":
    main()
