"""Instruments, mixing and room sound for the game's music and effects.

Everything is plain additive synthesis on numpy arrays at 44.1 kHz. Filters and
reverb work in the frequency domain: for the music loops that convolution is
circular, which is exactly what makes the reverb tail of the last bar ring on
into the first one.
"""

import math

import numpy as np

SR = 44100

_LETTERS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """MIDI number of a note name such as "F#4", "Bb3" or "C5"."""
    letter = name[0].upper()
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + _LETTERS[letter] + shift


def hz(note):
    """Frequency of a note name or a MIDI number."""
    m = midi(note) if isinstance(note, str) else note
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def seconds(n):
    return np.arange(n) / SR


def ramp(n, attack, release):
    """Raised-cosine fade in and out so that no sound starts or stops on a step."""
    env = np.ones(n)
    a = min(n, max(1, int(attack * SR)))
    r = min(n - a, max(1, int(release * SR)))
    env[:a] = 0.5 - 0.5 * np.cos(np.linspace(0.0, math.pi, a, endpoint=False))
    if r > 0:
        env[n - r:] *= 0.5 + 0.5 * np.cos(np.linspace(0.0, math.pi, r))
    return env


def band(x, lo=0.0, hi=None, soft=0.25):
    """Band-pass by FFT with smooth edges; the signal is treated as periodic."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / SR)
    gain = np.ones_like(f)
    if lo > 0:
        w = lo * soft
        gain *= np.clip((f - (lo - w)) / (2 * w), 0.0, 1.0)
    if hi is not None:
        w = hi * soft
        gain *= np.clip(((hi + w) - f) / (2 * w), 0.0, 1.0)
    gain = 0.5 - 0.5 * np.cos(math.pi * gain)
    return np.fft.irfft(spectrum * gain, n)


# --- instruments -----------------------------------------------------------
# Each returns a mono float array that starts and ends at silence. `vel` is a
# linear gain around 1.


def pluck(note, dur, vel=1.0, ring=1.8, bright=1.0):
    """Harp/lute-like plucked string: harmonics that die away faster the higher they are."""
    f0 = hz(note)
    n = int((dur + ring) * SR)
    t = seconds(n)
    out = np.zeros(n)
    for k in range(1, 14):
        fk = f0 * k * (1.0 + 0.0004 * k * k)  # a touch of string stiffness
        if fk > 12000:
            break
        amp = (1.0 / k ** 1.4) * bright ** (k - 1)
        if k == 1:
            amp *= 0.8
        decay = 2.2 + 1.1 * k + f0 / 500.0
        out += amp * np.sin(2 * math.pi * fk * t + 0.3 * k) * np.exp(-decay * t)
    # a finger on the string stops the ring a while after the note's length
    stop = np.exp(-np.clip(t - dur * 1.6, 0.0, None) * 6.0)
    return vel * 0.5 * out * stop * ramp(n, 0.003, 0.08)


def bell(note, vel=1.0, ring=2.6):
    """Celesta/glass bell: a few slightly inharmonic partials, long soft ring."""
    f0 = hz(note)
    n = int(ring * SR)
    t = seconds(n)
    partials = ((1.0, 1.0, 1.6), (2.0, 0.35, 3.0), (3.01, 0.12, 4.5), (4.17, 0.10, 6.0), (5.43, 0.06, 8.0))
    out = np.zeros(n)
    for ratio, amp, decay in partials:
        if f0 * ratio > 14000:
            continue
        out += amp * np.sin(2 * math.pi * f0 * ratio * t) * np.exp(-decay * t)
    return vel * 0.45 * out * ramp(n, 0.002, 0.3)


def flute(note, dur, vel=1.0, rng=None, vibrato=0.004):
    """Soft wooden flute: near-sine tone, delayed vibrato and a breathy attack."""
    f0 = hz(note)
    release = 0.12
    n = int((dur + release) * SR)
    t = seconds(n)
    depth = vibrato * np.clip((t - 0.18) / 0.3, 0.0, 1.0)
    freq = f0 * (1.0 + depth * np.sin(2 * math.pi * 5.2 * t))
    phase = 2 * math.pi * np.cumsum(freq) / SR
    tone = np.sin(phase) + 0.22 * np.sin(2 * phase + 0.4) + 0.06 * np.sin(3 * phase + 1.1)
    body = ramp(n, 0.06, release) * (1.0 + 0.05 * np.sin(2 * math.pi * 0.9 * t))
    out = tone * body
    if rng is not None:
        noise = band(rng.standard_normal(n), f0 * 0.9, f0 * 4.0)
        chiff = 0.6 * np.exp(-t / 0.05) + 0.12
        out += 0.08 * noise / (np.std(noise) + 1e-9) * chiff * body
    return vel * 0.32 * out


def pad(note, dur, vel=1.0):
    """Warm string-like pad: three detuned voices of a soft harmonic tone."""
    f0 = hz(note)
    release = 0.9
    n = int((dur + release) * SR)
    t = seconds(n)
    out = np.zeros(n)
    for cents, ph in ((-6.0, 0.0), (0.0, 1.7), (6.0, 3.1)):
        f = f0 * 2.0 ** (cents / 1200.0)
        for k in range(1, 6):
            out += (1.0 / k ** 2.2) * np.sin(2 * math.pi * f * k * t + ph * k)
    swell = ramp(n, min(0.45, dur * 0.5), release) * (1.0 + 0.08 * np.sin(2 * math.pi * 0.35 * t))
    return vel * 0.07 * out * swell


def bass(note, dur, vel=1.0):
    """Plucked upright bass: round fundamental, a little growl, quick bloom."""
    f0 = hz(note)
    release = 0.12
    n = int((dur + release) * SR)
    t = seconds(n)
    env = np.exp(-t * 2.4) * 0.8 + 0.2 * np.exp(-t * 0.6)
    tone = np.sin(2 * math.pi * f0 * t) + 0.35 * np.sin(4 * math.pi * f0 * t + 0.5) + 0.12 * np.sin(6 * math.pi * f0 * t)
    return vel * 0.55 * tone * env * ramp(n, 0.006, release)


def frame_drum(vel=1.0):
    """Soft hand drum: a falling low tone and a brush of noise."""
    n = int(0.35 * SR)
    t = seconds(n)
    freq = 60.0 + 55.0 * np.exp(-t * 30.0)
    phase = 2 * math.pi * np.cumsum(freq) / SR
    out = np.sin(phase) * np.exp(-t * 11.0)
    return vel * 0.6 * out * ramp(n, 0.002, 0.05)


def shaker(rng, vel=1.0, length=0.06):
    """Seed shaker: short high noise grain."""
    n = int(length * SR)
    t = seconds(n)
    noise = band(rng.standard_normal(n), 5000.0, 12000.0)
    env = (t / 0.008) * np.exp(1.0 - t / 0.008)
    return vel * 0.05 * noise / (np.std(noise) + 1e-9) * env * ramp(n, 0.001, 0.01)


# --- mixing -----------------------------------------------------------------


def pan_gains(pan):
    """Constant-power gains for pan in -1 (left) .. 1 (right)."""
    a = (pan + 1.0) * math.pi / 4.0
    return math.cos(a), math.sin(a)


class LoopBus:
    """A stereo buffer of exactly one loop; sound that runs past its end wraps to the start."""

    def __init__(self, length):
        self.length = length
        self.data = np.zeros((2, length))

    def add(self, sig, start, gain=1.0, pan=0.0):
        if len(sig) > self.length:
            raise ValueError("a sound longer than the whole loop")
        start %= self.length
        gl, gr = pan_gains(pan)
        first = min(len(sig), self.length - start)
        for ch, g in ((0, gl), (1, gr)):
            self.data[ch, start:start + first] += gain * g * sig[:first]
            self.data[ch, :len(sig) - first] += gain * g * sig[first:]


def room_response(rng, length, rt60, predelay=0.012, bright_rt=None):
    """A stereo impulse response of decaying noise; highs die faster than lows."""
    n = int(length * SR)
    t = seconds(n)
    bright_rt = bright_rt or rt60 * 0.45
    ir = np.zeros((2, n))
    for ch in range(2):
        noise = rng.standard_normal(n)
        low = band(noise, 0.0, 2500.0)
        high = noise - low
        ir[ch] = low * np.exp(-6.9 * t / rt60) + 0.6 * high * np.exp(-6.9 * t / bright_rt)
        ir[ch] *= ramp(n, 0.004, 0.05)
    start = int(predelay * SR)
    ir = np.concatenate([np.zeros((2, start)), ir], axis=1)
    return ir / np.sqrt(np.sum(ir ** 2) / 2.0)


def circular_reverb(data, ir, wet):
    """Add room sound to a loop; the tail of its end lands at its beginning."""
    n = data.shape[1]
    out = data.copy()
    mono = data.mean(axis=0)
    spectrum = np.fft.rfft(mono)
    for ch in range(2):
        padded = np.zeros(n)
        padded[:ir.shape[1]] = ir[ch]
        out[ch] += wet * np.fft.irfft(spectrum * np.fft.rfft(padded), n)
    return out


def linear_reverb(sig, ir, wet):
    """Room sound for a one-shot mono clip; the result is longer by the response's length."""
    n = len(sig) + ir.shape[1]
    size = 1 << (n - 1).bit_length()
    spectrum = np.fft.rfft(sig, size)
    tail = np.fft.irfft(spectrum * np.fft.rfft(ir[0], size), size)[:n]
    out = np.zeros(n)
    out[:len(sig)] = sig
    return out + wet * tail
