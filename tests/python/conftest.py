"""Shared fixtures: the build's programs and test data, and a private settings folder."""
import os
import subprocess
import time
from pathlib import Path

import pytest

SOURCE_DIR = Path(os.environ.get("KAVRO_SOURCE_DIR", Path(__file__).resolve().parents[2]))
DATA_DIR = SOURCE_DIR / "tests" / "data"
BUILD_DIR = Path(os.environ.get("KAVRO_BUILD_DIR", SOURCE_DIR / "build"))
KAVRO_CLI = os.environ.get("KAVRO_CLI", str(BUILD_DIR / "kavro-cli"))
KAVRO_SIM = os.environ.get("KAVRO_SIM", str(BUILD_DIR / "kavro-sim"))


@pytest.fixture(autouse=True)
def private_folders(tmp_path, monkeypatch):
    """rtg.ini and the safety copy go to the test's own folder, never the user's."""
    monkeypatch.setenv("XDG_CONFIG_HOME", str(tmp_path / "config"))
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path / "data"))


@pytest.fixture
def settings(tmp_path):
    return tmp_path / "rtg.ini"


def cli(*args, check=True):
    """Runs kavro-cli; returns the finished process with text output."""
    run = subprocess.run([KAVRO_CLI, *map(str, args)], capture_output=True, text=True,
                         timeout=120)
    if check:
        assert run.returncode == 0, run.stderr
    return run


class SimulatorOnPty:
    """kavro-sim on a pseudo-terminal: an apparatus reached through the serial path."""

    def __init__(self, *args):
        self.process = subprocess.Popen([KAVRO_SIM, *args], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        self.tty = self.process.stdout.readline().strip()
        assert self.tty.startswith("/dev/"), self.tty

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


@pytest.fixture
def simulator_on_pty():
    """Starts kavro-sim with the given options; stopped after the test."""
    started = []

    def start(*args):
        sim = SimulatorOnPty(*args)
        started.append(sim)
        return sim

    yield start
    for sim in started:
        sim.close()


def open_fds_to(path):
    """The process's open file descriptors that refer to path."""
    fds = []
    for fd in os.listdir("/proc/self/fd"):
        try:
            if os.readlink(f"/proc/self/fd/{fd}") == path:
                fds.append(fd)
        except OSError:
            pass
    return fds
