#!/usr/bin/python3
"""kavro.evaluate of a full scan against an independent scipy pipeline doing the same job
(find_peaks, a Gaussian on a straight background per peak, the lines named by their angles,
d and the arm's zero fitted), side by side in one process on the same readings.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_evaluate_scipy.py

The scan: 2,600 positions from 10 to 140 degrees at 0.05 degrees, 1 s each, copper's K lines
(Bearden's wavelengths, the X-ray Data Booklet's intensities) on NaCl in orders 1 to 3 on a
smooth continuum, Poisson-counted. The figure printed last is what bench_analysis divides by.
"""
import math
import struct
import sys
import tempfile
import timeit
from pathlib import Path

import numpy as np
from scipy import ndimage, optimize, signal

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "data"))
from make_scan_fixtures import real6, sample  # noqa: E402 (the fixtures' byte writers)

import kavro  # noqa: E402

NACL_PM = 282.01
# Bearden (1967) wavelengths in pm and the X-ray Data Booklet's relative intensities.
CU_LINES = {"Kα1": (154.0562, 1.0), "Kα2": (154.4398, 0.51), "Kβ1": (139.2218, 0.17)}
ORDER_SHARES = (1.0, 0.35, 0.12)
FWHM_DEG = 0.3


def arm_angle(wavelength_pm, order, spacing_pm=NACL_PM):
    s = order * wavelength_pm / (2 * spacing_pm)
    return 2 * math.degrees(math.asin(s)) if s < 1 else None


def full_scan_rates(seed=1):
    angle = 10 + 0.05 * np.arange(2600)
    mean = 60 * (0.4 + np.exp(-(((angle - 25) / 25) ** 2)))
    for wavelength, relative in CU_LINES.values():
        for n, share in enumerate(ORDER_SHARES, start=1):
            at = arm_angle(wavelength, n)
            if at is not None:
                mean += 2000 * relative * share * np.exp(-4 * math.log(2) * ((angle - at) / FWHM_DEG) ** 2)
    return np.random.default_rng(seed).poisson(mean).astype(float)


def scan_file(rates):
    samples = b"".join(sample(float(r), 1) for r in rates)
    comment = b"Cu on NaCl"
    body = bytes([0]) + struct.pack("<5i", 200, 2799, 1, 10, 0) + real6(380.0) + real6(80.0)
    body += bytes([0]) + struct.pack("<i", -1) + samples + bytes([0, 7, 0, 0]) + real6(0.0)
    body += struct.pack("<i", len(comment) + 1) + comment + b"\0" + bytes([1])
    return b"KVRO" + body


def gaussian_on_line(x, height, centre, fwhm, level, slope):
    return height * np.exp(-4 * math.log(2) * ((x - centre) / fwhm) ** 2) + level + slope * (x - centre)


def scipy_evaluate(angle, rate):
    sigma = np.sqrt(np.maximum(rate, 1.0))
    background = ndimage.median_filter(rate, 61)
    smooth = ndimage.uniform_filter1d(rate, 3)
    tops, _ = signal.find_peaks(smooth - background, height=5 * np.sqrt(background + 1),
                                prominence=5 * np.sqrt(background + 1), width=2)
    centres = []
    for top in tops:
        window = slice(max(top - 15, 0), min(top + 16, len(rate)))
        x, y, s = angle[window], rate[window], sigma[window]
        start = [rate[top] - background[top], angle[top], FWHM_DEG, background[top], 0.0]
        try:
            best, covariance = optimize.curve_fit(gaussian_on_line, x, y, p0=start, sigma=s,
                                                  absolute_sigma=True)
        except RuntimeError:
            continue
        centres.append((best[1], math.sqrt(covariance[1, 1])))
    # Each centre named as the nearest line of orders 1 to 3 (Kα as the doublet's mean).
    k_alpha = (2 * CU_LINES["Kα1"][0] + CU_LINES["Kα2"][0]) / 3
    candidates = [(n * lam, arm_angle(lam, n)) for lam in (k_alpha, CU_LINES["Kβ1"][0])
                  for n in (1, 2, 3) if arm_angle(lam, n) is not None]
    named = []
    for centre, uncertainty in centres:
        n_lambda, at = min(candidates, key=lambda c: abs(c[1] - centre))
        if abs(at - centre) < 0.5:
            named.append((n_lambda, centre, uncertainty))
    n_lambda, measured, uncertainty = (np.array(v) for v in zip(*named))

    def bragg(nl, spacing, zero):
        return 2 * np.degrees(np.arcsin(nl / (2 * spacing))) + zero

    (spacing, zero), covariance = optimize.curve_fit(bragg, n_lambda, measured, p0=[NACL_PM, 0.0],
                                                     sigma=uncertainty, absolute_sigma=True)
    return spacing, zero, len(centres)


def best_of(function, runs):
    return min(timeit.repeat(function, number=runs, repeat=7)) / runs


def main():
    rates = full_scan_rates()
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "full.rtg"
        path.write_bytes(scan_file(rates))
        scan = kavro.read_scan(path)
    angle = np.asarray(scan.angle, dtype=float)
    rate = np.asarray(scan.rate, dtype=float)
    assert len(angle) == 2600

    spacing, zero, found = scipy_evaluate(angle, rate)
    evaluation = kavro.evaluate(scan)
    print(f"scipy: {found} peaks, d = {spacing:.3f} pm, zero {zero:+.4f}°; "
          f"kavro: {len(evaluation.peaks)} peaks, d = {evaluation.spacing:.3f} pm")
    runs = 20
    # Alternated, so both see the same state of a busy machine.
    kavro_s, scipy_s = [], []
    for _ in range(3):
        kavro_s.append(best_of(lambda: kavro.evaluate(scan), runs))
        scipy_s.append(best_of(lambda: scipy_evaluate(angle, rate), runs))
    k, s = min(kavro_s), min(scipy_s)
    print(f"kavro.evaluate: {k * 1e3:.2f} ms, scipy pipeline: {s * 1e3:.2f} ms, "
          f"kavro / scipy = {k / s:.2f} (goal: at most 0.5)")
    print(f"scipy pipeline of a full scan: {s * 1e3:.2f} ms")


if __name__ == "__main__":
    main()
