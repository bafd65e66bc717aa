"""The two music loops: a gentle waltz for the menus and a running jig for the levels.

Scores are written one token per beat (waltz) or per eighth (jig): a note name
starts a note, "-" holds the previous one, "." is a rest. Both loops are a
whole number of bars long, so the last bar leads straight back into the first.
"""

import numpy as np

import synth

_QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 10), "m7": (0, 3, 10)}


def chord_tones(name):
    """Pitch classes of a chord symbol such as "G", "Em", "D7"."""
    root_len = 2 if len(name) > 1 and name[1] in "#b" else 1
    root = synth.midi(name[:root_len] + "4") % 12
    return [(root + i) % 12 for i in _QUALITIES[name[root_len:]]]


def voice(pcs, low):
    """Each pitch class placed in the octave starting at MIDI note `low`."""
    return sorted(low + (pc - low) % 12 for pc in pcs)


def bass_note(name, low=40):
    return voice(chord_tones(name)[:1], low)[0]


def parse_line(bars, units_per_bar):
    """(start unit, length in units, note) for every note of a list of bar strings."""
    tokens = []
    for i, bar in enumerate(bars):
        cells = bar.split()
        if len(cells) != units_per_bar:
            raise ValueError("bar %d has %d cells, expected %d" % (i + 1, len(cells), units_per_bar))
        tokens.extend(cells)
    notes = []
    for pos, tok in enumerate(tokens):
        if tok == "-":
            if notes and notes[-1][0] + notes[-1][1] == pos:
                notes[-1][1] += 1
        elif tok != ".":
            notes.append([pos, 1, tok])
    return [tuple(n) for n in notes]


def octave_up(note, octaves=1):
    return synth.midi(note) + 12 * octaves


class Humaniser:
    """Small, reproducible timing and loudness variations, as a player would make."""

    def __init__(self, rng):
        self.rng = rng

    def shift(self, spread_ms):
        return int(np.clip(self.rng.normal(0.0, spread_ms), -2.5 * spread_ms, 2.5 * spread_ms) * synth.SR / 1000.0)

    def vel(self, base, spread=0.08):
        return base * (1.0 + self.rng.uniform(-spread, spread))


# --- menu waltz, 3/4, G major, 24 bars -------------------------------------

WALTZ_BPM = 100
WALTZ_CHORDS = ["G", "D", "Em", "C", "G", "Am", "D", "D7",
                "G", "D", "Em", "C", "G", "D", "G", "G",
                "C", "D", "Bm", "Em", "Am", "D", "G", "D7"]
WALTZ_TUNE = ["B4 - D5", "A4 - D5", "G4 - B4", "E5 - D5", "D5 B4 G4", "C5 - E5", "D5 C5 A4", "F#4 - A4",
              "B4 - D5", "A4 - D5", "G5 - E5", "E5 D5 C5", "B4 - D5", "A4 B4 C5", "B4 - -", "G4 - D5",
              "E5 - G5", "F#5 - D5", "D5 - B4", "G5 - E5", "C5 E5 A5", "F#5 - E5", "D5 B4 G4", "A4 - F#4"]


def menu_waltz(rng):
    beat = round(60.0 / WALTZ_BPM * synth.SR)
    bar = 3 * beat
    bus = synth.LoopBus(bar * len(WALTZ_CHORDS))
    human = Humaniser(rng)
    sec = beat / synth.SR

    for start, length, note in parse_line(WALTZ_TUNE, 3):
        at = start * beat
        b = start // 3
        dur = length * sec
        if b < 8:
            bus.add(synth.pluck(note, dur, human.vel(0.95), ring=2.2), at + human.shift(4), pan=-0.15)
            if start % 3 == 0:
                bus.add(synth.bell(octave_up(note), human.vel(0.22)), at + human.shift(3), pan=0.45)
        else:
            bus.add(synth.flute(note, dur * 0.96, human.vel(1.0), rng), at + human.shift(5), pan=0.1)
            if b >= 16:
                bus.add(synth.bell(octave_up(note), human.vel(0.3)), at + human.shift(3), pan=-0.4)

    for b, name in enumerate(WALTZ_CHORDS):
        at = b * bar
        pcs = chord_tones(name)
        bus.add(synth.bass(bass_note(name), 1.6 * sec, human.vel(1.0)), at + human.shift(2), pan=-0.05)
        for k in (1, 2):
            for s, note in enumerate(voice(pcs, 55)):
                strum = int(0.009 * synth.SR) * s
                bus.add(synth.pluck(note, 0.7 * sec, human.vel(0.3), ring=0.9, bright=0.7),
                        at + k * beat + strum + human.shift(2), pan=0.35)
        for i, note in enumerate(voice(pcs, 50)):
            bus.add(synth.pad(note, 3 * sec, 1.0), at, pan=-0.6 + 0.6 * i)
        if b % 4 == 3:
            for i, note in enumerate(voice(pcs, 79)):
                bus.add(synth.bell(note, human.vel(0.16), ring=2.0), at + 2 * beat + i * beat // 6, pan=0.55)

    room = synth.room_response(rng, 2.6, 2.2)
    return synth.circular_reverb(bus.data, room, 0.32)


# --- level jig, 6/8, D major, 32 bars --------------------------------------

JIG_EIGHTH = 0.18  # seconds
JIG_CHORDS = ["D", "G", "D", "A", "D", "G", "A", "D",
              "D", "G", "D", "A", "D", "G", "A", "D",
              "Bm", "G", "D", "A", "Bm", "G", "A", "A7",
              "Bm", "G", "D", "A", "G", "A", "D", "A7"]
JIG_TUNE = ["F#5 E5 D5 A4 D5 F#5", "G5 - E5 D5 B4 D5", "A5 - F#5 D5 - F#5", "E5 F#5 E5 C#5 A4 C#5",
            "F#5 E5 D5 A4 D5 F#5", "G5 B5 G5 F#5 E5 D5", "E5 - C#5 A4 B4 C#5", "D5 - - D5 - A4",
            "F#5 E5 D5 A4 D5 F#5", "G5 - E5 D5 B4 D5", "A5 - F#5 D5 - F#5", "E5 - C#5 A4 - A4",
            "F#5 E5 D5 A4 D5 F#5", "G5 F#5 G5 A5 G5 F#5", "E5 A5 G5 F#5 E5 C#5", "D5 - - - C#5 E5",
            "F#5 - D5 B4 - D5", "G5 - D5 B4 - D5", "A5 - F#5 D5 E5 F#5", "E5 - C#5 A4 - C#5",
            "D5 - F#5 B5 - A5", "G5 - F#5 E5 - D5", "C#5 - E5 A5 - E5", "G5 - E5 C#5 - A4",
            "B4 D5 F#5 B5 A5 F#5", "G5 F#5 E5 D5 E5 G5", "F#5 A5 F#5 D5 E5 F#5", "E5 - - C#5 - A4",
            "B4 D5 G5 B5 A5 G5", "A5 G5 F#5 E5 F#5 G5", "F#5 - D5 A4 - D5", "C#5 - E5 A4 B4 C#5"]
_SHAKER_ACCENTS = (1.0, 0.45, 0.65, 0.85, 0.45, 0.65)


def level_jig(rng):
    eighth = round(JIG_EIGHTH * synth.SR)
    bar = 6 * eighth
    bus = synth.LoopBus(bar * len(JIG_CHORDS))
    human = Humaniser(rng)
    sec = eighth / synth.SR

    for start, length, note in parse_line(JIG_TUNE, 6):
        at = start * eighth
        b = start // 6
        dur = length * sec
        bus.add(synth.pluck(note, dur, human.vel(0.85), ring=1.1, bright=1.15), at + human.shift(3), pan=-0.12)
        if 8 <= b < 16 and start % 3 == 0:
            bus.add(synth.bell(octave_up(note), human.vel(0.14), ring=1.6), at + human.shift(2), pan=0.5)
        if b >= 16:
            bus.add(synth.flute(note, dur * 0.92, human.vel(0.75), rng, vibrato=0.003), at + human.shift(4), pan=0.2)

    for b, name in enumerate(JIG_CHORDS):
        at = b * bar
        pcs = chord_tones(name)
        root = bass_note(name)
        fifth = root + 7 if root + 7 <= 52 else root - 5
        bus.add(synth.bass(root, 2.4 * sec, human.vel(1.0)), at + human.shift(2), pan=-0.05)
        bus.add(synth.bass(fifth, 2.4 * sec, human.vel(0.8)), at + 3 * eighth + human.shift(2), pan=-0.05)
        for k in (1, 2, 4, 5):
            for s, note in enumerate(voice(pcs, 57)):
                strum = int(0.006 * synth.SR) * s
                bus.add(synth.pluck(note, 0.8 * sec, human.vel(0.2), ring=0.35, bright=0.8),
                        at + k * eighth + strum + human.shift(2), pan=0.4)
        for i, note in enumerate(voice(pcs, 50)):
            bus.add(synth.pad(note, 6 * sec, 0.55), at, pan=-0.5 + 0.5 * i)
        bus.add(synth.frame_drum(human.vel(1.0, 0.05)), at, pan=0.0)
        bus.add(synth.frame_drum(human.vel(0.55, 0.05)), at + 3 * eighth, pan=0.0)
        if b % 8 == 7:
            bus.add(synth.frame_drum(0.4), at + 5 * eighth, pan=0.0)
        for k, accent in enumerate(_SHAKER_ACCENTS):
            bus.add(synth.shaker(rng, human.vel(accent, 0.15)), at + k * eighth + human.shift(3), pan=0.3)

    room = synth.room_response(rng, 1.8, 1.4)
    return synth.circular_reverb(bus.data, room, 0.24)
