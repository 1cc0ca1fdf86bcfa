#!/usr/bin/env python3
"""Writes the event sounds that ship with the program (data/sounds/*.wav): short tones
made from sine waves with soft edges, mono, 16-bit, 11025 Hz, so that the files stay
small. The results are committed; the build never runs this.
    tools/make_sounds.py [data/sounds]
"""
import math
import os
import struct
import sys
import wave

RATE = 11025


def tone(freqs, ms, volume=0.45, decay=0.0):
    """One note: the sum of the frequencies, with a 5 ms attack and release and an
    optional exponential decay (per second)."""
    n = int(RATE * ms / 1000)
    edge = max(1, int(RATE * 0.005))
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        env = min(1.0, i / edge, (n - 1 - i) / edge) * math.exp(-decay * t)
        out.append(v * env * volume)
    return out


def rest(ms):
    return [0.0] * int(RATE * ms / 1000)


def noise_click(ms, volume=0.35):
    """A short dry click (typing, dropping something): a seeded noise burst."""
    n = int(RATE * ms / 1000)
    seed = 12345
    out = []
    for i in range(n):
        seed = (1103515245 * seed + 12345) & 0x7FFFFFFF
        v = (seed / 0x7FFFFFFF) * 2 - 1
        out.append(v * volume * (1 - i / n) ** 3)
    return out


SOUNDS = {
    # number 0-4: the normal set
    "Normal_Startup.wav": tone([523], 120) + tone([659], 120) + tone([784], 220, decay=3),
    "Normal_CashReg.wav": noise_click(40) + rest(30) + tone([1319, 2637], 260, decay=8),
    "Normal_Reminder.wav": tone([880], 150) + rest(40) + tone([880], 150) + rest(40) + tone([1175], 220, decay=4),
    "Normal_WinSwitch.wav": noise_click(25) + rest(45) + noise_click(25) + rest(45) + noise_click(25),
    "Normal_ShutDown.wav": tone([784], 120) + tone([659], 120) + tone([523], 260, decay=3),
    # number 5-9: the cool set
    "Cool_Startup.wav": tone([392, 494], 160) + tone([440, 554], 160) + tone([494, 622], 260, decay=3),
    "Cool_CashReg.wav": noise_click(30, 0.5) + rest(60) + noise_click(60, 0.25),
    "Cool_Reminder.wav": tone([660], 110) + tone([990], 260, decay=5),
    "Cool_WinSwitch.wav": tone([1200], 60) + noise_click(120, 0.3),
    "Cool_ShutDown.wav": tone([523, 659, 784], 500, volume=0.5, decay=4),
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "sounds")
    os.makedirs(out, exist_ok=True)
    for name, samples in SOUNDS.items():
        write(os.path.join(out, name), samples)


if __name__ == "__main__":
    main()
