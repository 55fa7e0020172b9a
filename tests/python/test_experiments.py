"""The experiments from Python: scalar rows against physics made by hand (a GM plateau,
Beer-Lambert with NIST's mu/rho, a dead time), and the continuum's limit on the simulator."""
import math

import numpy as np
import pytest

import kavro

pytestmark = pytest.mark.skipif(not hasattr(kavro, "fit_plateau"),
                                reason="kavro was built without the evaluation (analysis/)")

COUNT_TIME = 10.0


def counted(rng, rate):
    return rng.poisson(rate * COUNT_TIME) / COUNT_TIME


def plateau_rate(hv):
    if hv <= 320:
        return 0.2
    if hv < 400:
        f = (hv - 320) / 80
        return 0.2 + 300 * f * f * (3 - 2 * f)
    on = 300 * (1 + 0.0003 * (min(hv, 640) - 400))
    return on if hv <= 640 else on * math.exp((hv - 640) / 40)


def test_plateau_from_rows():
    rng = np.random.default_rng(3)
    rows = [kavro.ScalarRow(hv=hv, rate=counted(rng, plateau_rate(hv)))
            for hv in range(280, 761, 20)]
    fit = kavro.fit_plateau(rows, count_time=COUNT_TIME)
    assert fit.plateau_start == pytest.approx(400, abs=20)
    assert fit.plateau_end == pytest.approx(640, abs=20)
    assert abs(fit.slope - 3.0) < 4 * fit.slope_uncertainty
    assert fit.working_voltage % 4 == 0
    assert repr(fit).startswith("<kavro.PlateauFit Plateau ")
    with pytest.raises(ValueError, match="5 different detector HVs"):
        kavro.fit_plateau(rows[:3])


def test_attenuation_against_nist_and_the_saved_table(tmp_path):
    mu = 48.83 * 8.902 / 10  # Ni at Cu K-alpha: NIST mu/rho 48.83 cm^2/g, density 8.902
    rng = np.random.default_rng(5)
    rows = [kavro.ScalarRow(hv=500, thickness=x, filter="Ni" if x else "none",
                            rate=counted(rng, 2000 * math.exp(-mu * x)))
            for x in (0, 0.02, 0.04, 0.06, 0.08, 0.1)]
    fit = kavro.fit_attenuation(rows, count_time=COUNT_TIME, arm_angle=31.73, crystal="NaCl")
    assert abs(fit.mu - mu) < 4 * fit.mu_uncertainty
    assert fit.half_value == pytest.approx(math.log(2) / fit.mu)
    assert fit.line == "Cu Kα" and fit.tabulated == pytest.approx(48.83, abs=0.05)
    with pytest.raises(ValueError, match="one series at a time|mix filters"):
        kavro.fit_attenuation(rows + [kavro.ScalarRow(thickness=0.02, filter="Cu", rate=10)])

    table = tmp_path / "att.txt"
    table.write_bytes(b"No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n" + b"".join(
        f"{i + 1}\t500\tN/A\t{r.filter}\tE. S. 13\t{r.thickness}\t80\t{r.rate:.2f}\r\n".encode()
        for i, r in enumerate(rows)))
    read = kavro.read_table(str(table))
    assert [r.rate for r in read] == pytest.approx([r.rate for r in rows], abs=0.005)
    assert kavro.fit_attenuation(read).mu == pytest.approx(fit.mu, rel=1e-3)
    with pytest.raises(FileNotFoundError):
        kavro.read_table(str(tmp_path / "missing.txt"))
    (tmp_path / "not.txt").write_text("angle\trate\n")
    with pytest.raises(RuntimeError, match="not a scalar table"):
        kavro.read_table(str(tmp_path / "not.txt"))


def test_dead_time_in_both_models():
    rng = np.random.default_rng(9)
    tau = 100e-6
    rows = [kavro.ScalarRow(current=i, rate=counted(rng, 60 * i / (1 + 60 * i * tau)))
            for i in range(10, 101, 10)]
    fit = kavro.fit_dead_time(rows, count_time=COUNT_TIME)
    assert abs(fit.dead_time - 100) < 4 * fit.dead_time_uncertainty
    assert fit.non_paralysable.model == "non-paralysable"
    assert fit.paralysable.model == "paralysable"
    assert fit.below_linear == pytest.approx(37.5, abs=3)
    assert "µs" in repr(fit)


def test_duane_hunt_on_the_simulators_tube_voltages(settings):
    scans = []
    with kavro.Apparatus(simulate=True, settings=settings, sim_tube_kv=12) as xray:
        scans.append((12.0, xray.scan(18, 28, step=0.1, dwell=0.2)))
    with kavro.Apparatus(simulate=True, settings=settings, sim_tube_kv=15) as xray:
        scans.append((15.0, xray.scan(15, 22, step=0.1, dwell=0.2)))
    result = kavro.duane_hunt(scans)
    for (kv, _), limit in zip(scans, result.limits):
        assert limit.expected_lambda_min == pytest.approx(1239.84198 / kv, abs=1e-3)
        assert limit.lambda_min == pytest.approx(limit.expected_lambda_min, rel=0.05)
    assert result.planck == pytest.approx(6.626e-34, rel=0.1)
    with pytest.raises(ValueError, match="gives no limit"):
        kavro.duane_hunt([(0.0, scans[0][1])])
