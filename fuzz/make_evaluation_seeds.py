#!/usr/bin/env python3
"""Writes the seed corpus of the evaluation fuzzer: scan files (layout as in
tests/data/make_scan_fixtures.py) of copper's lines on NaCl, and the short, empty and
damaged scans the evaluation must survive or refuse."""
import math
import random
import struct
from pathlib import Path

LINES_PM = ((154.0562, 1400), (154.4390, 700), (139.2218, 400))  # Cu Kα1, Kα2, Kβ1
NACL_PM = 282.01


def real6(v):
    """The 6-byte real, rounded to its 39-bit fraction."""
    if v == 0:
        return bytes(6)
    sign, v = (0x80, -v) if v < 0 else (0, v)
    e = 0
    while v >= 2:
        v, e = v / 2, e + 1
    while v < 1:
        v, e = v * 2, e - 1
    field = min(round((v - 1) * 2**39), 2**39 - 1).to_bytes(5, "little")
    return bytes([e + 129]) + field[:4] + bytes([field[4] | sign])


def scan(start, end, step, dwell_tenths, rate_at):
    """Readings at every step-th position of start..end (positions of 0.05 degree)."""
    samples = [bytes(8)] * 2600
    for pos in range(start, end + 1, step):
        samples[pos - start] = real6(rate_at(pos / 20.0)) + bytes([1, 0])
    body = bytes([0]) + struct.pack("<5i", start, end, step, dwell_tenths, 0)
    body += real6(380.0) + real6(1.0) + bytes([0]) + struct.pack("<i", -1)
    body += b"".join(samples) + bytes([0, 7, 0, 0]) + real6(0.0)
    return b"KVRO" + body + struct.pack("<i", 1) + b"\0" + bytes([1])


def copper(two_theta, rng):
    mean = 40 + 200 * math.exp(-((two_theta - 25) / 20) ** 2)
    for order in (1, 2, 3):
        for wavelength, height in LINES_PM:
            s = order * wavelength / (2 * NACL_PM)
            if s < 1:
                centre = 2 * math.degrees(math.asin(s))
                mean += height / order**2 * math.exp(-4 * math.log(2) * ((two_theta - centre) / 0.3) ** 2)
    return float(round(rng.gauss(mean, math.sqrt(mean))))


def seeds():
    rng = random.Random(1)
    yield "copper_nacl", scan(200, 2799, 1, 10, lambda a: max(0.0, copper(a, rng)))
    yield "three_readings", scan(600, 602, 1, 10, lambda a: 50.0)
    yield "short_peak", scan(600, 620, 1, 10, lambda a: 20 + 500 * math.exp(-((a - 30.5) / 0.2) ** 2))
    yield "coarse_steps", scan(200, 2798, 6, 5, lambda a: max(0.0, copper(a, rng)))
    yield "no_dwell", scan(600, 700, 1, 0, lambda a: 50.0)
    yield "negative_rate", scan(600, 700, 1, 10, lambda a: -1e6 if a == 32.0 else 80.0)


def main():
    root = Path(__file__).parent / "corpus" / "evaluation"
    root.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (root / f"{name}.rtg").write_bytes(data)


main()
