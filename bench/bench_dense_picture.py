#!/usr/bin/python3
"""The evaluation's picture of a dense scan as PNG: kavro-cli analyse --plot against
matplotlib drawing the same readings at the same size, side by side.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_dense_picture.py [build/kavro-cli]

The scan: 2,600 readings from 10 to 140 degrees alternating between none and 1e5 cps, far
more readings than the picture has columns. kavro's time includes starting the program,
reading the file and evaluating it; matplotlib's only the drawing and the PNG.
"""
import subprocess
import sys
import tempfile
import timeit
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bench_evaluate_scipy import scan_file  # noqa: E402

ROOT = Path(__file__).resolve().parents[1]


def main():
    cli = sys.argv[1] if len(sys.argv) > 1 else str(ROOT / "build" / "kavro-cli")
    angle = 10 + 0.05 * np.arange(2600)
    rates = np.where(np.arange(2600) % 2 == 1, 1e5, 0.0)
    with tempfile.TemporaryDirectory() as folder:
        scan = Path(folder) / "dense.rtg"
        scan.write_bytes(scan_file(rates))
        kavro_png, matplotlib_png = Path(folder) / "kavro.png", Path(folder) / "mpl.png"

        def kavro():
            subprocess.run([cli, "analyse", str(scan), "--plot", str(kavro_png)], check=True,
                           stdout=subprocess.DEVNULL)

        def mpl():
            # kavro's picture: 1,000 x 600 points at 1.5 pixels each.
            figure, axes = plt.subplots(figsize=(10, 6), dpi=150)
            axes.plot(angle, rates, linewidth=1.4)
            axes.set_xlabel("2θ [°]")
            axes.set_ylabel("Counting rate [cps]")
            figure.savefig(matplotlib_png)
            plt.close(figure)

        kavro_s = min(timeit.repeat(kavro, number=1, repeat=5))
        mpl_s = min(timeit.repeat(mpl, number=1, repeat=5))
    print(f"dense scan as PNG: kavro-cli {kavro_s * 1e3:.0f} ms, matplotlib {mpl_s * 1e3:.0f} ms, "
          f"kavro / matplotlib = {kavro_s / mpl_s:.2f} (goal: at most 0.5)")


if __name__ == "__main__":
    main()
