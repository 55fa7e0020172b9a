#!/usr/bin/python3
"""Bragg reflection of a copper tube's lines by a NaCl crystal, on the simulated apparatus.

Runs an angle scan, plots the counting rate against the arm angle and against the
wavelength, and prints the peaks. From the build folder:

    PYTHONPATH=build/python /usr/bin/python3 examples/bragg.py --out bragg.png

It draws with matplotlib: Debian's python3-matplotlib, which scripts/setup installs.
"""
import argparse
import math

import matplotlib
import numpy as np

import kavro

NACL_SPACING_PM = 282.01  # NaCl (200) plane spacing


def wavelength_pm(arm_angle_deg, order=1):
    """Bragg's law, the arm at 2-theta: lambda = 2 d sin(theta) / n."""
    return 2 * NACL_SPACING_PM * math.sin(math.radians(arm_angle_deg / 2)) / order


def peaks_of(scan):
    """(angle, rate) of each peak: kavro's evaluation where it is built, else local maxima
    standing well above the scan's median."""
    if hasattr(kavro, "evaluate"):
        return [(p.centre, p.height) for p in kavro.evaluate(scan, crystal="NaCl")]
    rate = scan.rate.filled(0)
    floor = 3 * np.ma.median(scan.rate)
    width = max(1, round(0.3 / scan.step))  # a peak is the highest within 0.3 degree
    return [(float(scan.angle[i]), float(rate[i])) for i in range(len(rate))
            if rate[i] > floor and rate[i] == rate[max(0, i - width):i + width + 1].max()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--start", type=float, default=20.0, help="arm angle, degrees")
    parser.add_argument("--end", type=float, default=45.0, help="arm angle, degrees")
    parser.add_argument("--dwell", type=float, default=0.5, help="seconds per step")
    parser.add_argument("--out", help="save the plot here instead of showing it")
    args = parser.parse_args()
    if args.out:
        matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    with kavro.Apparatus(simulate=True) as xray:
        scan = xray.scan(args.start, args.end, step=0.1, dwell=args.dwell, progress=True)
    print()

    fig, (by_angle, by_wavelength) = plt.subplots(2, 1, figsize=(8, 7))
    by_angle.plot(scan.angle, scan.rate, color="green")
    by_angle.set_xlabel("arm angle 2θ [deg]")
    by_angle.set_ylabel("counting rate [1/s]")
    by_angle.set_title("NaCl, Cu tube (simulated)")
    by_wavelength.plot([wavelength_pm(a) for a in scan.angle], scan.rate, color="green")
    by_wavelength.set_xlabel("wavelength λ (n = 1) [pm]")
    by_wavelength.set_ylabel("counting rate [1/s]")
    fig.tight_layout()

    print("peak  arm angle [deg]  wavelength n=1 [pm]  rate [1/s]")
    for number, (angle, rate) in enumerate(peaks_of(scan), 1):
        print(f"{number:4}  {angle:15.2f}  {wavelength_pm(angle):19.1f}  {rate:10.1f}")

    if args.out:
        fig.savefig(args.out)
    else:
        plt.show()


if __name__ == "__main__":
    main()
