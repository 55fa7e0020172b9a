#!/usr/bin/python3
"""A simulated scan from Python against the same scan from kavro-cli: the ratio of the times.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_python_scan.py [build/kavro-cli]

Both connect to the simulator built in, run 44 to 48 degrees in steps of 0.1 degree with
0.1 s per step, and end; each is timed from start to end (the simulator runs in real time,
so the figure is mostly the apparatus's own time, the overhead shows in the difference).
"""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import kavro

START, END, STEP, DWELL = 44, 48, 0.1, 0.1


def python_scan(settings):
    begun = time.perf_counter()
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        xray.scan(START, END, step=STEP, dwell=DWELL)
    return time.perf_counter() - begun


def cli_scan(cli, settings, out):
    begun = time.perf_counter()
    subprocess.run([cli, "scan", "--simulate", "--settings", settings, "--roi", f"{START}:{END}",
                    "--res", str(STEP), "--dwell", str(DWELL), "--out", out],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - begun


def main():
    build = Path(__file__).resolve().parents[1] / "build"
    cli = sys.argv[1] if len(sys.argv) > 1 else str(build / "kavro-cli")
    with tempfile.TemporaryDirectory() as folder:
        os.environ["XDG_DATA_HOME"] = folder  # the safety copy
        settings = str(Path(folder) / "rtg.ini")
        out = str(Path(folder) / "scan.rtg")
        from_python = min(python_scan(settings) for _ in range(2))
        from_cli = min(cli_scan(cli, settings, out) for _ in range(2))
    print(f"simulated scan: Python {from_python:.2f} s, kavro-cli {from_cli:.2f} s, "
          f"ratio {from_python / from_cli:.3f} (must stay at or below 1)")


if __name__ == "__main__":
    main()
