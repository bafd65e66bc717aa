"""The eleven sound effects. Each returns a dry mono clip; generate.py adds a
little room, trims and levels them."""

import math

import numpy as np

import synth
from synth import SR, seconds, ramp


def _place(total, parts):
    out = np.zeros(int(total * SR))
    for at, sig in parts:
        i = int(at * SR)
        n = min(len(sig), len(out) - i)
        out[i:i + n] += sig[:n]
    return out


def _chirp(f_from, f_to, length, curve=1.0):
    n = int(length * SR)
    x = np.linspace(0.0, 1.0, n) ** curve
    freq = f_from * (f_to / f_from) ** x
    return 2 * math.pi * np.cumsum(freq) / SR


def click(rng):
    """Ingredient button: a wooden marimba tap with a tiny glassy top."""
    n = int(0.16 * SR)
    t = seconds(n)
    f = synth.hz("E5")
    tone = np.sin(2 * math.pi * f * t) * np.exp(-t * 28) + 0.35 * np.sin(2 * math.pi * f * 3.93 * t) * np.exp(-t * 70)
    knock = synth.band(rng.standard_normal(n), 1500, 5000) * np.exp(-t * 300) * 0.15
    return (tone + knock) * ramp(n, 0.001, 0.03)


def hit(rng):
    """Heroine is hit: a soft body thump with a dull falling 'oof'."""
    n = int(0.42 * SR)
    t = seconds(n)
    thump = np.sin(_chirp(190, 55, 0.42, 0.5)) * np.exp(-t * 9)
    oof = (np.sin(_chirp(420, 260, 0.42)) + 0.4 * np.sin(2 * _chirp(420, 260, 0.42))) * np.exp(-t * 14) * 0.35
    noise = synth.band(rng.standard_normal(n), 100, 1400) * np.exp(-t * 40) * 0.25
    return (thump + oof + noise) * ramp(n, 0.002, 0.06)


def jump(rng):
    """A springy rising 'boing'."""
    n = int(0.3 * SR)
    t = seconds(n)
    phase = _chirp(260, 720, 0.3, 0.6) + 0.15 * np.sin(2 * math.pi * 28 * t)
    tone = np.sin(phase) + 0.25 * np.sin(2 * phase)
    return tone * np.exp(-t * 6) * ramp(n, 0.004, 0.08)


def coin(rng):
    """Coin taken: the two-note chime every player knows, in bells."""
    def chime(note, length):
        n = int(length * SR)
        t = seconds(n)
        f = synth.hz(note)
        s = np.sin(2 * math.pi * f * t) + 0.3 * np.sin(2 * math.pi * 3 * f * t) * np.exp(-t * 12)
        return s * np.exp(-t * 7) * ramp(n, 0.002, 0.05)
    return _place(0.5, [(0.0, chime("B5", 0.09)), (0.07, chime("E6", 0.43))])


def attack(rng):
    """Jump, shot, brewed potion: a magic swish with a rising sparkle."""
    length = 0.45
    n = int(length * SR)
    t = seconds(n)
    noise = rng.standard_normal(n)
    swish = np.zeros(n)
    edges = np.linspace(0, n, 9).astype(int)
    for i in range(8):  # the swish's band climbs as it goes
        lo = 600 * 1.35 ** i
        seg = synth.band(noise, lo, lo * 3)
        win = np.zeros(n)
        a, b = edges[max(0, i - 1)], edges[min(8, i + 2)]
        win[a:b] = np.hanning(b - a)
        swish += seg * win
    swish *= np.sin(math.pi * np.clip(t / length, 0, 1)) ** 1.5 * 0.5
    sparkle = np.sin(_chirp(700, 2100, length, 0.8)) * np.exp(-((t - 0.18) / 0.12) ** 2) * 0.35
    bells = [(0.12 + 0.06 * i, synth.bell(72 + 7 * i, 0.35, ring=0.35)) for i in range(3)]
    return (swish + sparkle + _place(length, bells)) * ramp(n, 0.005, 0.06)


def win(rng):
    """Level finished: a rising arpeggio into a ringing major chord."""
    parts = []
    for i, note in enumerate(["G4", "B4", "D5", "G5"]):
        at = 0.13 * i
        parts.append((at, synth.pluck(note, 0.2, 0.9, ring=0.9, bright=1.1)))
        parts.append((at, synth.bell(synth.midi(note) + 12, 0.35, ring=1.0)))
    chord_at = 0.55
    for note in ["G3", "D4", "G4", "B4", "D5"]:
        parts.append((chord_at, synth.pluck(note, 1.2, 0.55, ring=1.3)))
    parts.append((chord_at, synth.flute("G5", 1.3, 1.3, rng)))
    parts.append((chord_at, synth.bell("B6", 0.3, ring=1.6)))
    parts.append((chord_at, synth.bass("G2", 1.2, 0.8)))
    out = _place(2.3, parts)
    return out * ramp(len(out), 0.002, 0.5)


def fail(rng):
    """Death screen: a slow, sad sliding-down motif."""
    parts = []
    for i, note in enumerate(["D5", "C#5", "C5"]):
        at = 0.32 * i
        parts.append((at, synth.flute(note, 0.26, 1.2, rng)))
        parts.append((at, synth.pluck(synth.midi(note) - 12, 0.25, 0.45, ring=0.6, bright=0.7)))
    last = 0.96
    parts.append((last, synth.flute("B4", 1.05, 1.25, rng, vibrato=0.012)))
    for note in ["G3", "D4", "F4"]:
        parts.append((last, synth.pluck(note, 0.9, 0.4, ring=1.0, bright=0.7)))
    parts.append((last, synth.bass("G2", 1.0, 0.8)))
    out = _place(2.3, parts)
    return out * ramp(len(out), 0.002, 0.4)


def pick_up(rng):
    """Potion taken or moved: two liquid bloops and the clink of a glass bottle."""
    def bloop(f_from, f_to, length=0.07):
        n = int(length * SR)
        return np.sin(_chirp(f_from, f_to, length, 0.7)) * ramp(n, 0.004, 0.03)
    n = int(0.36 * SR)
    t = seconds(n)
    clink = (np.sin(2 * math.pi * 2350 * t) + 0.5 * np.sin(2 * math.pi * 3710 * t)) * np.exp(-t * 18) * 0.3
    return _place(0.36, [(0.0, bloop(380, 900)), (0.085, bloop(520, 1250)), (0.14, clink * ramp(n, 0.001, 0.05))])


def extra_coin(rng):
    """Special coin: a quick sparkling run up, brighter and longer than a coin."""
    parts = []
    for i, note in enumerate(["E6", "G#6", "B6", "E7"]):
        parts.append((0.055 * i, synth.bell(note, 0.8, ring=0.8)))
    n = int(0.9 * SR)
    t = seconds(n)
    shimmer = synth.band(rng.standard_normal(n), 6000, 11000) * (0.5 + 0.5 * np.sin(2 * math.pi * 22 * t))
    shimmer *= np.exp(-t * 4) * ramp(n, 0.05, 0.2) * 0.08
    parts.append((0.1, shimmer))
    parts.append((0.22, synth.bell("B7", 0.25, ring=0.7)))
    out = _place(1.0, parts)
    return out * ramp(len(out), 0.002, 0.25)


# The workshop's answer to a right tap: place k of the sequence rings the k-th note of a rising
# G major pentatonic, so a run of right taps climbs and the player hears how far it has come.
CHIME_NOTES = ["G5", "A5", "B5", "D6", "E6", "G6", "A6", "B6", "D7", "E7"]


def chime(place):
    def render(rng):
        return _place(0.6, [(0.0, synth.bell(CHIME_NOTES[place], 0.55, ring=0.6))])
    render.__doc__ = "Right tap number %d of a brewing sequence: one bell note of the rising scale." % (place + 1)
    return render


def turn(rng):
    """The lights have ended and the taps count: a soft low-high bell call, 'your turn'."""
    return _place(0.9, [(0.0, synth.bell("D5", 0.5, ring=0.7)), (0.16, synth.bell("A5", 0.7, ring=0.8))])


# file name (without extension) -> generator; the names are the clips the game asks for
EFFECTS = {
    "SoundClick": click,
    "SoundHit": hit,
    "SoundJump": jump,
    "SoundCoin": coin,
    "SoundAttack": attack,
    "SoundWin": win,
    "SoundFail": fail,
    "SoundPickUp": pick_up,
    "SoundExtraCoin": extra_coin,
    **{"SoundChime%d" % (k + 1): chime(k) for k in range(len(CHIME_NOTES))},
    "SoundTurn": turn,
}
