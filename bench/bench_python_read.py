#!/usr/bin/python3
"""Reading a full scan file (all 2600 samples measured) into numpy arrays, from Python.

    PYTHONPATH=build/python /usr/bin/python3 bench/bench_python_read.py
"""
import struct
import sys
import tempfile
import timeit
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "data"))
from make_scan_fixtures import real6, sample  # noqa: E402 (the fixtures' byte writers)

import kavro  # noqa: E402


def full_scan_file():
    """Step 0.05 degree over 200..2799, every sample measured, as the scan tests write one."""
    samples = b"".join(sample(float(100 + i % 97), 1) for i in range(2600))
    comment = b"full record"
    body = bytes([0]) + struct.pack("<5i", 200, 2799, 1, 10, 0) + real6(380.0) + real6(80.0)
    body += bytes([0]) + struct.pack("<i", -1) + samples + bytes([0, 7, 0, 0]) + real6(0.0)
    body += struct.pack("<i", len(comment) + 1) + comment + b"\0" + bytes([1])
    return b"KVRO" + body


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "full.rtg"
        path.write_bytes(full_scan_file())

        def read():
            scan = kavro.read_scan(path)
            return scan.angle, scan.rate, scan.counts

        angle, rate, _ = read()
        assert len(angle) == 2600 and rate.count() == 2600
        runs = 200
        best = min(timeit.repeat(read, number=runs, repeat=5)) / runs
    print(f"read_scan + angle, rate, counts of a full scan file: {best * 1e3:.3f} ms "
          f"(must stay under 2 ms)")


if __name__ == "__main__":
    main()
