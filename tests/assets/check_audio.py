#!/usr/bin/python3
"""Checks the audio clips the audio manager asks for by name.

    check_audio.py AUDIO_DIR     check the game's clips
    check_audio.py --self-test   show that each kind of broken clip is caught

Each clip must exist as Ogg Vorbis, decode with sox, be 44.1 kHz and not clip.
Effects must be short; the two music tracks must be long and loop: no silent
gap or fade at the end, and no jump in the waveform where the end meets the start.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

MUSIC = ("MainMenuMusic", "LevelMusic", "LevelMusic2", "LevelMusic3", "LevelMusic4", "LevelMusic5")
EFFECTS = ("SoundClick", "SoundHit", "SoundJump", "SoundCoin", "SoundAttack", "SoundWin", "SoundFail",
           "SoundPickUp", "SoundExtraCoin", "SoundTurn") + tuple("SoundChime%d" % k for k in range(1, 11))
RATE = 44100
EFFECT_SECONDS = (0.05, 3.0)
MUSIC_MIN_SECONDS = 20.0
PEAK_LIMIT_DB = -0.1
# a loop's last 100 ms must not be near silence (a gap) nor far quieter than its first (a fade)
LOOP_END_FLOOR_DB = -45.0
LOOP_LEVEL_MATCH_DB = 12.0
# the encoder smears the file's edges a little, so the seam may step somewhat more
# than the steepest ordinary steps; a real cut steps many times more
SEAM_STEP_ALLOWANCE = 2.0


def soxi(flag, path):
    out = subprocess.run(["soxi", flag, path], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.strip() or "soxi failed")
    return out.stdout.strip()


def decode(path, channels):
    out = subprocess.run(["sox", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-"], capture_output=True)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.decode(errors="replace").strip() or "sox could not decode it")
    return np.frombuffer(out.stdout, dtype="<f4").reshape(-1, channels).T.astype(np.float64)


def rms_db(x):
    return 20.0 * np.log10(max(np.sqrt(np.mean(x ** 2)), 1e-12))


def loop_problems(samples):
    problems = []
    edge = RATE // 10
    end, start = rms_db(samples[:, -edge:]), rms_db(samples[:, :edge])
    if end < LOOP_END_FLOOR_DB:
        problems.append("ends in near silence (%.1f dBFS), so the loop has a gap" % end)
    elif start - end > LOOP_LEVEL_MATCH_DB:
        problems.append("fades out: its end is %.1f dB quieter than its start" % (start - end))
    # the step from the last sample to the first must look like any other step of the track
    steps = np.abs(np.diff(samples, axis=1)).max(axis=0)
    seam = np.abs(samples[:, 0] - samples[:, -1]).max()
    typical = np.percentile(steps, 99.9)
    if seam > SEAM_STEP_ALLOWANCE * typical:
        problems.append("clicks at the loop seam (step %.4f, 99.9%% of steps inside are below %.4f)" % (seam, typical))
    return problems


def check_clip(folder, name, music):
    path = os.path.join(folder, name + ".ogg")
    if not os.path.isfile(path):
        return ["missing"]
    try:
        if soxi("-t", path) != "vorbis":
            return ["is not Ogg Vorbis"]
        rate = int(soxi("-r", path))
        channels = int(soxi("-c", path))
        samples = decode(path, channels)
    except RuntimeError as e:
        return ["does not decode: %s" % e]
    problems = []
    if rate != RATE:
        problems.append("is %d Hz, not %d Hz" % (rate, RATE))
    seconds = samples.shape[1] / rate
    if music and seconds <= MUSIC_MIN_SECONDS:
        problems.append("lasts %.2f s; a music loop must last more than %.0f s" % (seconds, MUSIC_MIN_SECONDS))
    if not music and not EFFECT_SECONDS[0] <= seconds < EFFECT_SECONDS[1]:
        problems.append("lasts %.2f s; an effect must last %.2f to %.1f s" % ((seconds,) + EFFECT_SECONDS))
    peak = 20.0 * np.log10(max(np.abs(samples).max(), 1e-12)) if samples.size else -240.0
    if peak > PEAK_LIMIT_DB:
        problems.append("clips (peak %.2f dBFS)" % peak)
    if peak < -30.0:
        problems.append("is nearly silent (peak %.1f dBFS)" % peak)
    if music and samples.shape[1] > RATE:
        problems += loop_problems(samples)
    return problems


def check(folder):
    problems = []
    for name in MUSIC + EFFECTS:
        problems += ["%s.ogg: %s" % (name, p) for p in check_clip(folder, name, name in MUSIC)]
    return problems


# --- self-test: small synthetic clips, one of them broken per case -----------


def _encode(folder, name, samples):
    wav = os.path.join(folder, name + ".wav")
    pcm = np.clip(np.round(np.atleast_2d(samples).T * 32767), -32768, 32767).astype("<i2")
    with wave.open(wav, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    subprocess.run(["sox", "-R", wav, "-C", "3", os.path.join(folder, name + ".ogg")], check=True)
    os.remove(wav)


def _tone(seconds, hz=440.0, level=0.5, phase=0.0):
    t = np.arange(int(round(seconds * RATE))) / RATE
    return level * np.sin(2 * np.pi * hz * t + phase)


def _blip(seconds):
    sig = _tone(seconds, 660.0)
    return sig * np.hanning(len(sig))


def _loop():
    # 440 Hz fits 11000 whole cycles into 25 s, so the end meets the start
    return _tone(25.0)


def _faded():
    sig = _loop()
    sig[-3 * RATE:] *= np.linspace(1.0, 0.04, 3 * RATE)
    return sig


BROKEN = [
    ("music cut mid-cycle", "LevelMusic", lambda f: _encode(f, "LevelMusic", _tone(25.0 + 1.0 / 1760)), "clicks at the loop seam"),
    ("music with silence at its end", "MainMenuMusic",
     lambda f: _encode(f, "MainMenuMusic", np.concatenate([_loop(), np.zeros(RATE // 2)])), "gap"),
    ("music that fades out", "LevelMusic", lambda f: _encode(f, "LevelMusic", _faded()), "fades out"),
    ("music too short", "MainMenuMusic", lambda f: _encode(f, "MainMenuMusic", _tone(10.0)), "must last more than"),
    ("effect too long", "SoundWin", lambda f: _encode(f, "SoundWin", _blip(4.0)), "an effect must last"),
    ("clipping effect", "SoundHit", lambda f: _encode(f, "SoundHit", np.clip(3 * _tone(0.5), -1, 1)), "clips"),
    ("silent effect", "SoundJump", lambda f: _encode(f, "SoundJump", 0.001 * _blip(0.3)), "nearly silent"),
    ("effect that is not audio", "SoundCoin",
     lambda f: open(os.path.join(f, "SoundCoin.ogg"), "wb").write(b"OggS" + bytes(range(256)) * 8), "does not decode"),
    ("effect missing", "SoundPickUp", lambda f: os.remove(os.path.join(f, "SoundPickUp.ogg")), "missing"),
]


def self_test():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        good = os.path.join(tmp, "good")
        os.mkdir(good)
        for name in MUSIC:
            _encode(good, name, _loop())
        for name in EFFECTS:
            _encode(good, name, _blip(0.3))
        found = check(good)
        if found:
            return ["the sound fixture is not clean, so the broken cases prove nothing: %r" % found]
        for i, (label, name, damage, expected) in enumerate(BROKEN):
            folder = os.path.join(tmp, "case%d" % i)
            shutil.copytree(good, folder)
            damage(folder)
            found = check(folder)
            if not any(p.startswith(name + ".ogg:") and expected in p for p in found):
                failures.append("%s: not reported (expected %r on %s, got %r)" % (label, expected, name, found))
            others = [p for p in found if not p.startswith(name + ".ogg:")]
            if others:
                failures.append("%s: healthy clips reported too: %r" % (label, others))
    return failures


def main(argv):
    for tool in ("sox", "soxi"):
        if shutil.which(tool) is None:
            print("%s is not installed (scripts/setup-deps installs sox and libsox-fmt-all)" % tool)
            return 1
    if argv[1:2] == ["--self-test"]:
        failures = self_test()
        for f in failures:
            print("FAIL:", f)
        if not failures:
            print("every kind of broken clip is reported")
        return 1 if failures else 0
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "assets", "audio")
    problems = check(folder)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("all audio clips decode and fit their use")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
