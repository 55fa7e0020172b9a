"""Measurements from Python through the control thread, on the simulator built in and on
kavro-sim's pseudo-terminal."""
import math
import os
import signal
import sys
import threading
import types

import numpy as np
import pytest

import kavro
from conftest import SOURCE_DIR, cli, open_fds_to

# NaCl (200), d = 282.0 pm, with the Cu K-alpha line (154.18 pm): 2-theta = 2 asin(lambda/2d).
NACL_D_PM = 282.01
CU_K_ALPHA_PM = 154.18
CU_K_ALPHA_ARM_DEG = 2 * math.degrees(math.asin(CU_K_ALPHA_PM / (2 * NACL_D_PM)))


def test_scan_over_the_nacl_peak_finds_it_where_bragg_puts_it(settings):
    calls = []
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        scan = xray.scan(30.5, 33, step=0.1, dwell=0.2, progress=lambda *a: calls.append(a),
                         comment="NaCl")
        assert xray.hv  # switched on for the scan
    assert CU_K_ALPHA_ARM_DEG == pytest.approx(31.7, abs=0.05)
    peak = scan.angle[np.ma.argmax(scan.rate)]
    assert abs(peak - 31.7) <= 0.2
    measured = scan.angle[~np.ma.getmaskarray(scan.rate)]
    assert measured.min() == pytest.approx(30.5) and measured.max() == pytest.approx(33)
    assert (scan.step, scan.dwell, scan.regions, scan.comment) == (0.1, 0.2, [(30.5, 33)],
                                                                     "NaCl")
    # Progress counts the readings up to the 26 planned, never back.
    done = [d for d, _ in calls]
    assert done == sorted(done) and calls[-1] == (26, 26)
    # The session ended with the block: nothing more reaches the apparatus.
    with pytest.raises(ValueError, match="not open"):
        xray.hv = True


# Mo K-alpha1 (70.93 pm, Bearden) on LiF (200), d = 201.4 pm (CRC), in second order.
MO_K_ALPHA1_ON_LIF_ARM_DEG = 2 * math.degrees(math.asin(2 * 70.93 / (2 * 201.4)))


def test_simulator_takes_the_simulated_units_options(settings):
    # Seeded, so the outcome is the same on every run; the arm's zero 0.15 degrees off.
    with kavro.Apparatus(simulate=True, settings=settings, seed=5, sim_anode="Mo",
                         sim_crystal="LiF", sim_zero=0.15, sim_dead_time=100) as xray:
        scan = xray.scan(41.1, 41.6, step=0.05, dwell=0.2)
    peak = scan.angle[np.ma.argmax(scan.rate)]
    assert abs(peak - (MO_K_ALPHA1_ON_LIF_ARM_DEG + 0.15)) <= 0.1
    assert np.ma.max(scan.rate) > 2 * np.ma.min(scan.rate)  # Cu on NaCl has no line here

    with pytest.raises(ValueError, match="sim_anode needs simulate=True"):
        kavro.Apparatus(sim_anode="Mo", settings=settings)
    with pytest.raises(ValueError, match="sim_crystal: unknown 'Quartz'"):
        kavro.Apparatus(simulate=True, sim_crystal="Quartz", settings=settings)
    with pytest.raises(ValueError, match="sim_zero: not a number from -5 to 5"):
        kavro.Apparatus(simulate=True, sim_zero=7.5, settings=settings)
    with pytest.raises(TypeError, match="unexpected keyword argument 'anode'"):
        kavro.Apparatus(simulate=True, anode="Mo", settings=settings)


def test_scalar_series_over_three_radiators(settings):
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        rates = {element: xray.scalar(0.5, radiator=element, hv=500)
                 for element in ("Fe", "Cu", "Zn")}
        assert xray.hv
    assert all(math.isfinite(r) and r > 0 for r in rates.values()), rates
    # Cu K-alpha lies above Fe's K edge and below Cu's and Zn's: it excites Fe alone (two
    # weak counts of Cu and Zn may well come out equal).
    assert rates["Fe"] > 3 * max(rates["Cu"], rates["Zn"]), rates


def test_arm_moves_and_switches_follow_the_apparatus(settings):
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        xray.move_arm(47.35)
        assert xray.position == 47.35
        for on in (True, False):
            xray.hv = on
            xray.speaker = on
            assert (xray.hv, xray.speaker) == (on, on)


def test_interrupt_stops_the_scan_and_keeps_the_readings(settings):
    enough = threading.Event()

    def send_interrupt():
        enough.wait(60)
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=send_interrupt)
    sender.start()
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        with pytest.raises(KeyboardInterrupt):
            xray.scan(44, 50, step=0.1, dwell=0.2,
                      progress=lambda done, total: done >= 3 and enough.set())
        sender.join()
        kept = (~np.ma.getmaskarray(xray.last_scan.rate)).sum()
        assert 3 <= kept < 61
        # Stopped cleanly: the next measurement runs.
        assert xray.scalar(0.2) >= 0


def test_refused_values_raise_before_anything_moves(settings):
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        for kwargs, message in [
            (dict(start=30, end=33, step=0.3), "step must be 0.05, 0.1, 0.2 or 0.5"),
            (dict(start=30, end=33, dwell=0), "dwell must lie between 0.1 and 300"),
            (dict(start=30.01, end=33), "not on the 0.05-degree grid"),
            (dict(start=5, end=33), "out of range"),
            (dict(regions=[(40, 41), (30, 31)]), "ascending order"),
            (dict(regions=[]), "at least one"),  # never the whole arm range
            (dict(start=30, end=33, comment="Cu Kα"), "character α"),
        ]:
            with pytest.raises(ValueError, match=message):
                xray.scan(**kwargs)
        with pytest.raises(ValueError, match="radiator: expected one of N/A, V, Cr"):
            xray.scalar(1, radiator="Au")
        with pytest.raises(ValueError, match="out of range"):
            xray.move_arm(200)
        assert xray.last_scan is None


def test_no_apparatus_raises_the_message_kavro_cli_prints(tmp_path, settings):
    port = str(tmp_path / "ttyUSB9")
    with pytest.raises(kavro.NoApparatusError) as raised:
        with kavro.Apparatus(port=port, settings=settings, timeout=0.3):
            pass
    printed = cli("scan", "--port", port, "--settings", settings, "--timeout", "0.3", "--out",
                  tmp_path / "x.rtg", check=False)
    assert printed.returncode == 4
    lines = [line.removeprefix("kavro-cli scan: ") for line in printed.stderr.splitlines()]
    assert str(raised.value).splitlines() == lines
    assert str(raised.value).startswith(f"no apparatus answered on {port} within 0.3 s")


@pytest.mark.skipif(os.geteuid() == 0, reason="root opens any tty: no permission to refuse")
def test_a_port_without_permission_says_so(tmp_path, settings):
    port = tmp_path / "ttyUSB0"
    port.touch(mode=0)
    with pytest.raises(kavro.NoApparatusError, match="(?i)permission"):
        with kavro.Apparatus(port=str(port), settings=settings, timeout=0.3):
            pass


@pytest.mark.parametrize("fault, error, message", [
    ("drop-link=800", kavro.LinkLostError, "the link to the apparatus was lost during the scan"),
    ("stop-after=30", kavro.ApparatusStoppedError, "the apparatus stopped the scan"),
])
def test_a_scan_the_apparatus_ends_raises_and_keeps_the_readings(simulator_on_pty, settings,
                                                                 fault, error, message):
    sim = simulator_on_pty("--fault", fault)
    with kavro.Apparatus(port=sim.tty, settings=settings) as xray:
        with pytest.raises(error, match=message):
            xray.scan(44, 60, step=0.1, dwell=0.1)
        assert (~np.ma.getmaskarray(xray.last_scan.rate)).sum() > 0


def test_a_port_another_session_holds_is_refused_at_once_and_the_first_keeps_it(
        simulator_on_pty, settings):
    sim = simulator_on_pty()
    with kavro.Apparatus(port=sim.tty, settings=settings) as first:
        with pytest.raises(kavro.NoApparatusError) as raised:
            with kavro.Apparatus(port=sim.tty, settings=settings, timeout=60):
                pass
        with open("/proc/self/comm") as comm:
            holder = f"{comm.read().strip()} (pid {os.getpid()})"
        assert f"{sim.tty} is in use by {holder}" in str(raised.value)
        assert "no apparatus answered" not in str(raised.value)
        assert first.scalar(0.5, radiator="Cu", hv=500) > 0


def test_leaving_the_block_by_an_exception_closes_the_link(simulator_on_pty, settings):
    sim = simulator_on_pty()
    real_tty = os.path.realpath(sim.tty)
    with pytest.raises(RuntimeError, match="lab bench on fire"):
        with kavro.Apparatus(port=sim.tty, settings=settings) as xray:
            xray.hv = True
            assert open_fds_to(real_tty)
            raise RuntimeError("lab bench on fire")
    assert not open_fds_to(real_tty)


def test_a_second_caller_during_a_measurement_is_refused(settings):
    def progress(done, total):
        assert isinstance(xray.position, float)  # readings are open to the callback
        xray.scalar(0.1)  # a measurement is not

    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        with pytest.raises(kavro.Error, match="busy with another call"):
            xray.scan(45, 46, step=0.1, dwell=0.1, progress=progress)
        assert xray.scalar(0.1) >= 0  # the scan stopped; the apparatus serves again


def test_readme_example_runs_within_the_apparatus_hv_limit(settings):
    readme = (SOURCE_DIR / "README.md").read_text()
    line = next(l.strip() for l in readme.splitlines() if "xray.scalar(" in l and "rates" in l)
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        assert xray.hv_limit == 520
        namespace = {"xray": xray}
        exec(line.replace("2.0", "0.2"), namespace)  # the README's line, at a shorter count
        assert len(namespace["rates"]) == 3
        # Above the limit: the message names the value as Python knows it, no option.
        with pytest.raises(ValueError) as refused:
            xray.scalar(0.1, hv=800)
        assert str(refused.value) == "HV 800 V is above the apparatus's HV limit of 520 V"


def test_open_and_close_beside_with_and_progress_through_tqdm_auto(settings, monkeypatch):
    bars = []

    class FakeBar:  # tqdm.auto's interface as the progress uses it
        def __init__(self, total, unit):
            self.total, self.n, self.closed = total, 0, False
            self.created_with, self.clock_started_at = total, None
            bars.append(self)

        def reset(self, total):
            self.total, self.n, self.clock_started_at = total, 0, len(self.shown)

        shown = []

        def refresh(self):
            self.shown.append(self.n)

        def close(self):
            self.closed = True

    auto = types.ModuleType("tqdm.auto")
    auto.tqdm = FakeBar
    monkeypatch.setitem(sys.modules, "tqdm", types.ModuleType("tqdm"))
    monkeypatch.setitem(sys.modules, "tqdm.auto", auto)

    xray = kavro.Apparatus(simulate=True, settings=settings)
    assert repr(xray) == "<kavro.Apparatus closed, simulated>"
    assert xray.open() is xray
    assert repr(xray) == "<kavro.Apparatus open, simulated>"
    xray.scan(45, 45.5, step=0.1, dwell=0.1, progress=True)
    xray.close()
    xray.close()  # a second close does nothing
    assert [(b.n, b.total, b.closed) for b in bars] == [(6, 6, True)]
    # Its total from the start, and its clock from the first reading, not from connecting.
    bar = bars[0]
    assert bar.created_with == 6
    assert bar.clock_started_at is not None
    assert all(n == 0 for n in bar.shown[:bar.clock_started_at])
    assert bar.shown[bar.clock_started_at] > 0
    with pytest.raises(ValueError, match="not open"):
        xray.hv = True
