#!/usr/bin/env python3
"""Synthesizes the four sound cues into res/sounds/<number>.wav.

Regenerate with:  python3 tools/assets/make_sounds.py [output-dir]   (default: res/sounds)

16-bit PCM mono at 22050 Hz. Noise comes from a fixed-seed generator, so every run writes the
same bytes. Each cue is normalised to -1.5 dBFS and faded in and out so it starts and ends
without a click.
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
PEAK = 10 ** (-1.5 / 20)


class Lcg:
    def __init__(self, seed):
        self.s = seed

    def white(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 2147483648.0 - 1.0


def one_pole(signal, cutoff):
    """Low-pass with a cutoff (Hz) that may change per sample."""
    out, y = [], 0.0
    for i, x in enumerate(signal):
        fc = cutoff(i / RATE) if callable(cutoff) else cutoff
        a = 1 - math.exp(-2 * math.pi * fc / RATE)
        y += a * (x - y)
        out.append(y)
    return out


def band_pass(signal, centre, q):
    """State-variable band-pass with a centre (Hz) that may change per sample."""
    low = band = 0.0
    out = []
    for i, x in enumerate(signal):
        fc = centre(i / RATE) if callable(centre) else centre
        f = 2 * math.sin(math.pi * min(fc, RATE / 6) / RATE)
        low += f * band
        high = x - low - band / q
        band += f * high
        out.append(band)
    return out


def blast(n):
    rnd = Lcg(119)
    noise = [rnd.white() for _ in range(n)]
    # the roar darkens as it dies away: two low-passes with a falling cutoff
    cutoff = lambda t: 1600 * math.exp(-t * 8) + 110  # noqa: E731
    rumble = one_pole(one_pole(noise, cutoff), cutoff)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (38 + 70 * math.exp(-t * 18)) / RATE
        thump = math.sin(phase) * math.exp(-t * 9)
        crack = noise[i] * math.exp(-t * 60) * 0.35
        out.append(0.9 * thump + rumble[i] * 4.0 * math.exp(-t * 5.0) + crack)
    return out


def drop(n):
    rnd = Lcg(140)
    noise = [rnd.white() for _ in range(n)]
    spray = band_pass(noise, lambda t: 3200 - 2200 * t / 0.3, 1.6)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        # a plop that falls in pitch, then the splash it throws up
        phase += 2 * math.pi * (900 * math.exp(-t * 30) + 180) / RATE
        plop = math.sin(phase) * math.exp(-t * 28)
        splash = spray[i] * (1 - math.exp(-t * 90)) * math.exp(-t * 13)
        out.append(0.8 * plop + 1.4 * splash)
    return out


def launch(n):
    rnd = Lcg(148)
    noise = [rnd.white() for _ in range(n)]
    dur = n / RATE
    whoosh = band_pass(noise, lambda t: 350 * (3400 / 350) ** (t / dur), 3.0)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        swell = math.sin(math.pi * min(1.0, t / dur) ** 0.6)
        phase += 2 * math.pi * (220 * (5.0 ** (t / dur))) / RATE
        out.append(whoosh[i] * 2.0 * swell + 0.12 * math.sin(phase) * swell)
    return out


def chime(n):
    notes = [(0.0, 1318.5), (0.11, 1975.5)]  # E6 then B6
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for start, f in notes:
            dt = t - start
            if dt >= 0:
                env = (1 - math.exp(-dt * 600)) * math.exp(-dt * 9)
                s += env * (math.sin(2 * math.pi * f * dt) + 0.3 * math.sin(2 * math.pi * 2 * f * dt)
                            + 0.12 * math.sin(2 * math.pi * 3.01 * f * dt))
        out.append(s)
    return out


CUES = {119: (blast, 0.55), 140: (drop, 0.30), 148: (launch, 0.45), 149: (chime, 0.40)}


def finish(samples, fade_in=0.003, fade_out=0.03):
    n = len(samples)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(a):
        samples[i] *= i / a
    for i in range(b):
        samples[n - 1 - i] *= i / b
    top = max(abs(s) for s in samples)
    return [int(round(s / top * PEAK * 32767)) for s in samples]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    dest = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "res", "sounds")
    os.makedirs(dest, exist_ok=True)
    for number, (synth, seconds) in CUES.items():
        pcm = finish(synth(int(seconds * RATE)))
        with wave.open(os.path.join(dest, "%d.wav" % number), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(struct.pack("<%dh" % len(pcm), *pcm))


if __name__ == "__main__":
    main()
