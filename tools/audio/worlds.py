"""The level music of worlds 2 to 5, one loop for each block of five levels.

    LevelMusic2  the toadstool grove at dusk: a slow E-minor jig of bells and flute
    LevelMusic3  the stream valley: a bright G-major reel, lute and flute over a running bass
    LevelMusic4  the orchard by the marsh: a warm F-major hornpipe with a bouncing bass
    LevelMusic5  the crystal cave: an A-minor march of bells and pads, hollow drums far off

Each tune is a chord progression and two melodic figures. A figure is a rhythm (cells of one
bar, as in scores.py: a number starts a note, "-" holds it, "." rests) whose numbers pick tones of
the bar's chord, counted upwards from the chord's lowest tone in the melody's octave, so the line
follows the harmony. The first half of the loop plays figure A three times and B once per four
bars; the second half answers with B first. The loops are whole bars, so they repeat seamlessly.
"""

import numpy as np

import synth
from scores import Humaniser, bass_note, chord_tones, voice


def _tones(chord, low, count=8):
    """The chord's tones upwards from MIDI note `low`, `count` of them."""
    pcs = voice(chord_tones(chord), low)
    out = []
    octave = 0
    while len(out) < count:
        out.extend(n + 12 * octave for n in pcs)
        octave += 1
    return out[:count]


def _figure_notes(figure, chord, low):
    """(start cell, length in cells, MIDI note) of one bar of a figure over a chord."""
    cells = figure.split()
    tones = _tones(chord, low)
    notes = []
    for pos, tok in enumerate(cells):
        if tok == "-":
            if notes:
                notes[-1][1] += 1
        elif tok != ".":
            notes.append([pos, 1, tones[int(tok)]])
    return [tuple(n) for n in notes], len(cells)


def _tune(rng, chords, fig_a, fig_b, cell_seconds, melody_low, lead, accomp, drums, reverb):
    cells = len(fig_a.split())
    cell = round(cell_seconds * synth.SR)
    bar = cells * cell
    bus = synth.LoopBus(bar * len(chords))
    human = Humaniser(rng)
    sec = cell / synth.SR
    half = len(chords) // 2
    for b, name in enumerate(chords):
        at = b * bar
        first_half = b < half
        fig = fig_b if (b % 4 == 3) == first_half else fig_a
        notes, _ = _figure_notes(fig, name, melody_low)
        for start, length, note in notes:
            t = at + start * cell + human.shift(3)
            dur = length * sec
            if lead == "flute" or (lead == "mixed" and not first_half):
                bus.add(synth.flute(note, dur * 0.92, human.vel(0.8), rng, vibrato=0.003), t, pan=0.15)
            elif lead == "bells":
                bus.add(synth.bell(note, human.vel(0.5), ring=2.2), t, pan=0.2)
                if start == 0:
                    bus.add(synth.bell(note + 12, human.vel(0.16), ring=1.6), t + human.shift(2), pan=-0.4)
            else:
                bus.add(synth.pluck(note, dur, human.vel(0.85), ring=1.1, bright=1.1), t, pan=-0.12)
        pcs = chord_tones(name)
        root = bass_note(name)
        bus.add(synth.bass(root, (cells // 2) * sec, human.vel(1.0)), at + human.shift(2), pan=-0.05)
        fifth = root + 7 if root + 7 <= 52 else root - 5
        bus.add(synth.bass(fifth, (cells // 2) * sec, human.vel(0.75)), at + (cells // 2) * cell + human.shift(2),
                pan=-0.05)
        if accomp == "strum":
            for k in range(1, cells):
                if k == cells // 2:
                    continue
                for s, note in enumerate(voice(pcs, 57)):
                    bus.add(synth.pluck(note, 0.8 * sec, human.vel(0.18), ring=0.35, bright=0.8),
                            at + k * cell + int(0.006 * synth.SR) * s + human.shift(2), pan=0.4)
        elif accomp == "arpeggio":
            tones = _tones(name, 62, cells)
            for k in range(cells):
                bus.add(synth.bell(tones[k], human.vel(0.12), ring=1.2), at + k * cell + human.shift(2), pan=0.45)
        for i, note in enumerate(voice(pcs, 50)):
            bus.add(synth.pad(note, cells * sec, 0.5 if accomp != "pads" else 0.9), at, pan=-0.5 + 0.5 * i)
        if drums:
            bus.add(synth.frame_drum(human.vel(1.0 if drums == "full" else 0.6, 0.05)), at, pan=0.0)
            bus.add(synth.frame_drum(human.vel(0.5, 0.05)), at + (cells // 2) * cell, pan=0.0)
            if drums == "full":
                for k in range(cells):
                    bus.add(synth.shaker(rng, human.vel(0.8 if k % 2 == 0 else 0.45, 0.15)),
                            at + k * cell + human.shift(3), pan=0.3)
    room = synth.room_response(rng, reverb[0], reverb[1])
    return synth.circular_reverb(bus.data, room, reverb[2])


def grove_jig(rng):
    chords = ["Em", "C", "D", "Em", "Em", "Am", "B7", "Em",
              "C", "G", "D", "Em", "Am", "Em", "B7", "Em"] * 2
    return _tune(rng, chords, "3 - 2 1 - 2", "4 3 2 1 . 0", 0.22, 64, "mixed", "arpeggio", "soft", (2.4, 2.0, 0.32))


def valley_reel(rng):
    chords = ["G", "G", "C", "D", "G", "Em", "Am", "D",
              "G", "G", "C", "D", "Em", "C", "D", "G"] * 2
    return _tune(rng, chords, "2 1 0 1 2 3 4 3", "4 - 3 2 1 2 3 -", 0.15, 67, "pluck", "strum", "full",
                 (1.6, 1.2, 0.22))


def orchard_hornpipe(rng):
    chords = ["F", "C", "F", "Bb", "F", "Dm", "G7", "C",
              "F", "C", "Dm", "Bb", "F", "C7", "F", "F"] * 2
    return _tune(rng, chords, "2 . 1 2 3 - 2 .", "3 2 1 0 1 - 2 .", 0.17, 65, "flute", "strum", "full",
                 (1.8, 1.4, 0.24))


def cave_march(rng):
    chords = ["Am", "F", "G", "Am", "Am", "Dm", "E7", "Am",
              "F", "G", "Am", "Em", "F", "Dm", "E7", "Am"] * 2
    return _tune(rng, chords, "0 - 2 - 1 3 - .", "4 - 3 - 2 1 0 -", 0.2, 69, "bells", "pads", "soft",
                 (3.0, 2.8, 0.38))


MUSIC = {"LevelMusic2": grove_jig, "LevelMusic3": valley_reel, "LevelMusic4": orchard_hornpipe,
         "LevelMusic5": cave_march}
