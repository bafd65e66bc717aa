#!/usr/bin/python3
"""Renders the game's music loops and sound effects and encodes them as Ogg Vorbis.

    /usr/bin/python3 tools/audio/generate.py [--out assets/audio] [--wav-dir DIR] [--quality 3]

WAV renderings go to --wav-dir (a fresh temporary folder by default), never into
the repository. Every clip has its own fixed random seed, so a run reproduces
the committed files; sox runs in repeatable mode for the same reason.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np

import effects
import scores
import synth
import worlds

SEED = 6_2024
MUSIC = {"MainMenuMusic": scores.menu_waltz, "LevelMusic": scores.level_jig, **worlds.MUSIC}
MUSIC_PEAK_DB = -3.0
# effects are levelled by their loudest 50 ms, so short ticks and long jingles sit
# at the same loudness over the music; the peak cap keeps the spiky ones clean
EFFECT_LOUDNESS_DB = -13.0
EFFECT_PEAK_DB = -1.5


def rng_for(name):
    return np.random.default_rng([SEED, zlib.crc32(name.encode())])


def db(x):
    return 20.0 * np.log10(max(x, 1e-12))


def short_term_loudness(sig, window=0.05):
    n = int(window * synth.SR)
    energy = np.convolve(sig ** 2, np.ones(n) / n, mode="valid")
    return db(np.sqrt(energy.max()))


def write_wav(path, data):
    """16-bit PCM; `data` is (channels, samples) or mono, floats in -1..1."""
    data = np.atleast_2d(data)
    pcm = np.clip(np.round(data.T * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(data.shape[0])
        w.setsampwidth(2)
        w.setframerate(synth.SR)
        w.writeframes(pcm.tobytes())


def encode(wav, ogg, quality):
    subprocess.run(["sox", "-R", wav, "-C", str(quality), ogg], check=True)


def decode(ogg):
    """Decoded samples as (channels, samples) floats, read back through sox."""
    channels = int(subprocess.run(["soxi", "-c", ogg], check=True, capture_output=True, text=True).stdout)
    raw = subprocess.run(["sox", ogg, "-t", "raw", "-e", "floating-point", "-b", "32", "-"],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<f4").reshape(-1, channels).T.astype(np.float64)


def finish_effect(dry, rng):
    room = synth.room_response(rng, 0.45, 0.35, predelay=0.006)
    wet = synth.linear_reverb(dry, room[:1], 0.1)
    # drop the silent end of the room tail, then fade what is left to nothing
    level = np.abs(wet)
    keep = np.nonzero(level > level.max() * 10 ** (-60 / 20))[0][-1] + 1
    out = wet[:keep] * synth.ramp(keep, 0.001, min(0.03, keep / synth.SR / 4))
    out *= 10 ** ((EFFECT_LOUDNESS_DB - short_term_loudness(out)) / 20)
    peak = np.abs(out).max()
    cap = 10 ** (EFFECT_PEAK_DB / 20)
    if peak > cap:
        out *= cap / peak
    return out


def start_at_quiet_point(data, search=0.03):
    """Turn the loop so that the file begins where both channels are near silence.

    The encoder sees silence before the first and after the last sample, so a
    loud edge comes back slightly smeared; a quiet edge keeps the seam clean.
    The loop itself is unchanged: it only begins up to `search` seconds earlier.
    """
    n = data.shape[1]
    candidates = np.arange(n - int(search * synth.SR), n)
    cost = np.abs(data[:, candidates]).sum(axis=0) + np.abs(data[:, candidates] - data[:, candidates - 1]).sum(axis=0)
    return np.roll(data, n - candidates[np.argmin(cost)], axis=1)


def seam_report(data):
    """How far the sample step across the loop seam is from the typical step inside it."""
    steps = np.abs(np.diff(data, axis=1)).max(axis=0)
    seam = np.abs(data[:, 0] - data[:, -1]).max()
    edge = int(0.05 * synth.SR)
    rms_end = db(np.sqrt(np.mean(data[:, -edge:] ** 2)))
    rms_start = db(np.sqrt(np.mean(data[:, :edge] ** 2)))
    return seam, np.percentile(steps, 99.9), rms_end, rms_start


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "audio"))
    parser.add_argument("--wav-dir", default=None, help="where the WAV renderings go (default: a temporary folder)")
    parser.add_argument("--quality", type=int, default=3, help="Vorbis quality for sox -C")
    parser.add_argument("--only", nargs="*", help="render only these clips")
    args = parser.parse_args()

    out_dir = os.path.normpath(args.out)
    wav_dir = args.wav_dir or tempfile.mkdtemp(prefix="mossbrew-audio-")
    os.makedirs(out_dir, exist_ok=True)
    os.makedirs(wav_dir, exist_ok=True)
    wanted = set(args.only) if args.only else None

    jobs = [(name, "music", fn) for name, fn in MUSIC.items()] + [(name, "effect", fn) for name, fn in effects.EFFECTS.items()]
    failed = False
    for name, kind, fn in jobs:
        if wanted is not None and name not in wanted:
            continue
        rng = rng_for(name)
        if kind == "music":
            data = fn(rng)
            data = start_at_quiet_point(data * 10 ** (MUSIC_PEAK_DB / 20) / np.abs(data).max())
        else:
            data = finish_effect(fn(rng), rng)
        wav = os.path.join(wav_dir, name + ".wav")
        ogg = os.path.join(out_dir, name + ".ogg")
        write_wav(wav, data)
        encode(wav, ogg, args.quality)

        back = decode(ogg)
        peak = db(np.abs(back).max())
        line = "%-15s %6.2f s  peak %6.2f dBFS  loudest 50ms %6.2f dBFS  %5.0f kB" % (
            name, back.shape[1] / synth.SR, peak, short_term_loudness(back.mean(axis=0)), os.path.getsize(ogg) / 1024)
        if kind == "music":
            seam, step, rms_end, rms_start = seam_report(back)
            same_length = back.shape[1] == np.atleast_2d(data).shape[1]
            line += "\n%15s seam step %.4f (99.9%% of steps below %.4f), RMS last/first 50ms %.1f/%.1f dB, length kept: %s" % (
                "", seam, step, rms_end, rms_start, same_length)
            failed |= seam > step or not same_length
        failed |= peak > -0.5
        print(line)
    print("WAV renderings in", wav_dir)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
