#!/usr/bin/python3
"""The classroom page's costs, printed as ratios (run by hand: bench/bench_share.py BUILD_DIR).

1. A simulated scan's time with 100 pages open against the same scan without sharing, and
   the processor time the sharing program took meanwhile.
2. The page's redraw of a full scan (2,600 points) in headless Chromium, timed in the page
   with performance.now(): a frame is 16 ms.
3. The bytes one page receives over a 400-reading scan (its event stream from the start to
   the scan's end), per reading: the classroom's Wi-Fi carries this times the pages open.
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
# 400 readings: 30° to 50° in steps of 0.05°.
LONG_SCAN = ["scan", "--roi", "30:50", "--res", "0.05", "--dwell", "0.1"]


def plain_scan_seconds(folder):
    start = time.monotonic()
    subprocess.run([os.environ["KAVRO_CLI"], *SCAN, "--simulate", "--out", folder / "plain.rtg"],
                   check=True, capture_output=True, timeout=120,
                   env=dict(os.environ, XDG_CONFIG_HOME=str(folder / "c"),
                            XDG_DATA_HOME=str(folder / "d")))
    return time.monotonic() - start


def hold_stream(url, stop, failures, source):
    """One student's page: reads the event stream until told to stop."""
    try:
        connection = http.client.HTTPConnection(url.hostname, url.port, timeout=30,
                                                source_address=(source, 0))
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
    # Each from a laptop of its own (127.0.0.0/8 is all loopback).
    threads = [threading.Thread(target=hold_stream, args=(url, stop, failures, f"127.0.1.{i + 1}"))
               for i in range(clients)]
    for t in threads:
        t.start()
    run.wait_for(rb"(stays up)", seconds=120)
    seconds = time.monotonic() - start
    cpu = cpu_seconds(run.process.pid)
    stop.set()
    run.stop()
    for t in threads:
        t.join(timeout=30)
    return seconds, failures, cpu


def cpu_seconds(pid):
    """The processor time a process has used so far (user and system)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def page_bytes(folder):
    """(bytes, readings) one page's event stream carries over LONG_SCAN."""
    run = SharedRun(folder, *LONG_SCAN, "--out", folder / "long.rtg")
    url = urlsplit(run.url)
    connection = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
    connection.request("GET", url.path + "events")
    reply = connection.getresponse()
    received = [0]

    def read():
        try:
            while chunk := reply.read1(65536):
                received[0] += len(chunk)
        # Closed under it once counted (AttributeError: http.client's closed stream).
        except (OSError, http.client.HTTPException, AttributeError):
            pass

    reader = threading.Thread(target=read)
    reader.start()
    run.wait_for(rb"(stays up)", seconds=300)
    time.sleep(1)  # the last event
    total = received[0]
    connection.close()
    status, document = run.get(url.path + "scan.json")
    run.stop()
    reader.join(timeout=30)
    import json
    return total, len(json.loads(document)["angles"])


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
        shared, failures, cpu = shared_scan_seconds(folder, 100)
        print(f"scan without sharing        {plain:7.2f} s")
        print(f"scan with 100 pages open    {shared:7.2f} s  (ratio {shared / plain:.3f}; "
              f"failed streams: {len(failures)}; kavro-cli's processor time {cpu:.2f} s)")
        run = SharedRun(folder, *SCAN, "--out", folder / "redraw.rtg")
        try:
            times = redraw_millis(run)
        finally:
            run.stop()
        total, readings = page_bytes(folder)
        print(f"one page over {readings} readings  {total:,} bytes  "
              f"({total / readings:.0f} bytes a reading)")
        print(f"page redraw of 2600 points  median {statistics.median(times):.2f} ms, "
              f"worst {times[-1]:.2f} ms  (ratio to a 16 ms frame "
              f"{statistics.median(times) / 16:.3f})")


if __name__ == "__main__":
    main()
