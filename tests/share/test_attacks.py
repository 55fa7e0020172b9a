"""The shared page stays up for the class while hostile clients try to take it away."""
import time

import pytest

from attacks import HeldConnections, allow_sockets, range_bomb, resident_mb, student_seconds
from conftest import SharedRun

SCAN = ["scan", "--roi", "30:34", "--res", "0.5", "--dwell", "0.3"]
# Generous: a held server used not to answer at all; an unloaded one answers in milliseconds.
ANSWER_SECONDS = 10


@pytest.fixture
def run(tmp_path):
    started = SharedRun(tmp_path, *SCAN, "--out", tmp_path / "scan.rtg")
    yield started
    assert started.stop() == 0


def test_many_byte_ranges_do_not_blow_the_memory_up(run):
    before = resident_mb(run.process.pid, "VmHWM")
    got = range_bomb(run.url)
    # Each got chart.js once (about 200 kB), not a copy per range.
    assert all(0 < size < 1_000_000 for size in got), got
    assert resident_mb(run.process.pid, "VmHWM") - before < 100


def test_slow_and_silent_clients_do_not_lock_the_class_out(run):
    allow_sockets(2600)
    origin = (run.url.split("/")[2].split(":")[0], int(run.url.split("/")[2].split(":")[1]))
    with HeldConnections(origin, 300, group=10, byte_every=2), \
         HeldConnections(origin, 2000, group=20, per_address=20):
        time.sleep(3)  # all connected and holding
        seconds = student_seconds(run.url)
        assert seconds is not None and seconds < ANSWER_SECONDS
        # A laptop that opens too many is bounded, not the class.
        assert student_seconds(run.url, source="127.0.0.2") is not None
    run.wait_for(rb"(stays up)", seconds=120)  # the scan ran on to its end and was saved
