#!/usr/bin/python3
"""The classroom page's costs, printed as ratios (run by hand: bench/bench_share.py BUILD_DIR).

1. A simulated scan's time with 100 pages open against the same scan without sharing.
2. The page's redraw of a full scan (2,600 points) in headless Chromium, timed in the page
   with performance.now(): a frame is 16 ms.
"""
import http.client
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path
from urllib.parse import urlsplit

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "share"))
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
os.environ.setdefault("KAVRO_CLI", str(BUILD / "kavro-cli"))
from conftest import SharedRun, chromium  # noqa: E402

SCAN = ["scan", "--roi", "30:35", "--res", "0.5", "--dwell", "0.3"]


def plain_scan_seconds(folder):
    start = time.monotonic()
    subprocess.run([os.environ["KAVRO_CLI"], *SCAN, "--simulate", "--out", folder / "plain.rtg"],
                   check=True, capture_output=True, timeout=120,
                   env=dict(os.environ, XDG_CONFIG_HOME=str(folder / "c"),
                            XDG_DATA_HOME=str(folder / "d")))
    return time.monotonic() - start


def hold_stream(url, stop, failures):
    """One student's page: reads the event stream until told to stop."""
    try:
        connection = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
        connection.request("GET", url.path + "events")
        reply = connection.getresponse()
        if reply.status != 200:
            failures.append(reply.status)
        while not stop.is_set():
            if not reply.read1(65536):
                break
        connection.close()
    except (OSError, http.client.HTTPException) as e:
        if not stop.is_set():  # the server's end after the scan is no failure
            failures.append(repr(e))


def shared_scan_seconds(folder, clients):
    start = time.monotonic()
    run = SharedRun(folder, *SCAN, "--out", folder / "shared.rtg")
    url = urlsplit(run.url)
    stop, failures = threading.Event(), []
    threads = [threading.Thread(target=hold_stream, args=(url, stop, failures))
               for _ in range(clients)]
    for t in threads:
        t.start()
    run.wait_for(rb"(stays up)", seconds=120)
    seconds = time.monotonic() - start
    stop.set()
    run.stop()
    for t in threads:
        t.join(timeout=30)
    return seconds, failures, run


def redraw_millis(run):
    driver = chromium()
    try:
        driver.get(run.url)
        return driver.execute_script("""
            const angles = [], rates = [];
            for (let i = 0; i < 2600; ++i) { angles.push(i / 20); rates.push(500 + 400 * Math.sin(i / 30)); }
            kavroShare.show({version: 1e9, mode: 'scan', state: '', running: false, conditions: null,
                             angles, rates, peaks: [], scalar: [], downloads: []});
            const times = [];
            for (let i = 0; i < 30; ++i) times.push(kavroShare.redrawMillis());
            times.sort((a, b) => a - b);
            return times;""")
    finally:
        driver.quit()


def main():
    with tempfile.TemporaryDirectory() as folder:
        folder = Path(folder)
        plain = plain_scan_seconds(folder)
        shared, failures, run = shared_scan_seconds(folder, 100)
        print(f"scan without sharing        {plain:7.2f} s")
        print(f"scan with 100 pages open    {shared:7.2f} s  (ratio {shared / plain:.3f}; "
              f"failed streams: {len(failures)})")
        run = SharedRun(folder, *SCAN, "--out", folder / "redraw.rtg")
        try:
            times = redraw_millis(run)
        finally:
            run.stop()
        print(f"page redraw of 2600 points  median {statistics.median(times):.2f} ms, "
              f"worst {times[-1]:.2f} ms  (ratio to a 16 ms frame "
              f"{statistics.median(times) / 16:.3f})")


if __name__ == "__main__":
    main()
