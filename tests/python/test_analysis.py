"""The evaluation from Python, against Bragg's law and the tabulated lines and edges."""
import math

import numpy as np
import pytest

import kavro

pytestmark = pytest.mark.skipif(not hasattr(kavro, "evaluate"),
                                reason="kavro was built without the evaluation (analysis/)")

NACL_D_PM = 282.01  # NaCl (200)
CU_K_ALPHA_PM = 154.18  # Cu K-alpha, weighted mean of K-alpha1 and K-alpha2
NI_K_EDGE_KEV = 8.333


def arm_angle(wavelength_pm):
    return 2 * math.degrees(math.asin(wavelength_pm / (2 * NACL_D_PM)))


def test_evaluate_identifies_the_copper_k_alpha_peak(settings):
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        scan = xray.scan(30.5, 33, step=0.1, dwell=0.2)
    peaks = kavro.evaluate(scan, crystal="NaCl", anode="Cu")
    k_alpha = max(peaks, key=lambda p: p.height)
    assert repr(k_alpha).startswith(f"<kavro.Peak {k_alpha.centre:.3f} ± ")
    assert k_alpha.line.line == "Kα" and str(k_alpha.line) == "Cu Kα, n = 1"
    assert repr(k_alpha.line) == "<kavro.Line Cu Kα, n = 1, 154.1838 pm>"
    assert k_alpha.centre == pytest.approx(arm_angle(CU_K_ALPHA_PM), abs=0.1)
    assert k_alpha.line is not None and k_alpha.line.order == 1
    assert k_alpha.wavelength == pytest.approx(CU_K_ALPHA_PM, abs=1.0)
    with pytest.raises(ValueError, match="crystal Salt"):
        kavro.evaluate(scan, crystal="Salt")


def test_evaluate_returns_spacing_zero_covariance_and_notices(settings):
    # The README's first scan on an arm 0.4 degrees off: both lines named, d and the zero
    # fitted from them with their covariance, the zero's notice; iterating gives the peaks.
    with kavro.Apparatus(simulate=True, settings=settings, sim_zero=0.4) as xray:
        scan = xray.scan(27, 34, step=0.1, dwell=0.2)
    result = kavro.evaluate(scan, crystal="NaCl")
    assert [str(p.line) for p in result] == ["Cu Kβ1, n = 1", "Cu Kα, n = 1"]
    assert len(result) == 2 and result[1] is not None and result.peaks[1].line.line == "Kα"
    assert result.spacing == pytest.approx(NACL_D_PM, abs=4 * result.spacing_uncertainty)
    assert result.zero == pytest.approx(0.4, abs=4 * result.zero_uncertainty)
    cov = result.covariance
    assert cov.shape == (2, 2) and cov[0, 1] == cov[1, 0]
    assert cov[0, 0] == pytest.approx(result.spacing_uncertainty ** 2)
    assert cov[1, 1] == pytest.approx(result.zero_uncertainty ** 2)
    assert any(n.startswith("the arm's zero stands ") for n in result.notices)
    assert result.other_reading is None and result.dead_time_model is None
    assert repr(result).startswith("<kavro.Evaluation 2 peaks, d = ")

    # Two lines fit any spacing: an unknown crystal's needs a third.
    assert kavro.evaluate(scan, unknown_crystal=True).spacing is None
    # The counter's model is the caller's, and said.
    paralysable = kavro.evaluate(scan, dead_time=100, dead_time_model="paralysable")
    assert paralysable.dead_time_model == "paralysable"
    assert paralysable.largest_dead_time_correction > kavro.evaluate(
        scan, dead_time=100).largest_dead_time_correction
    assert any("paralysable counter, m = n e^(−nτ)" in n for n in paralysable.notices)
    with pytest.raises(ValueError, match="dead_time_model dead: expected non-paralysable"):
        kavro.evaluate(scan, dead_time=100, dead_time_model="dead")
    with pytest.raises(ValueError, match="dead_time must be 0"):
        kavro.evaluate(scan, dead_time=-1)


def test_evaluate_says_where_the_zero_was_assumed(settings):
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        scan = xray.scan(30.5, 33, step=0.1, dwell=0.2)
    result = kavro.evaluate(scan)
    assert result.spacing is not None and result.zero is None and result.covariance is None
    assert result.spacing_zero_part > 0
    assert any(n.startswith("the arm's zero is taken as 0 ± 0.10°") for n in result.notices)


def test_transmission_finds_the_nickel_k_edge(settings):
    edge_angle = arm_angle(1239.842 / NI_K_EDGE_KEV)
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        region = dict(start=round(edge_angle - 1.5), end=round(edge_angle + 1.5), dwell=0.4)
        xray.scalar(0.1, filter="none")
        open_beam = xray.scan(**region)
        xray.scalar(0.1, filter="Ni", thickness=0.02)
        filtered = xray.scan(**region)
    result = kavro.transmission(open_beam, filtered)
    assert len(result.angle) == len(result.transmission) == len(result.transmission_uncertainty)
    assert (result.transmission_uncertainty > 0).all()
    assert not result.transmission.flags.writeable
    assert not result.above_one and kavro.transmission(filtered, open_beam).above_one
    edge = result.edge
    assert edge is not None and edge.element == "Ni"
    assert 0 < edge.energy_uncertainty < 0.2
    assert edge.energy == pytest.approx(NI_K_EDGE_KEV, abs=3 * edge.energy_uncertainty + 0.02)
    assert repr(edge).startswith(f"<kavro.Edge {edge.energy:.3f} ± ")
    assert repr(result).startswith(f"<kavro.Transmission at {len(result.angle)} angles, edge ")

    # One filter is one point of Moseley's law, and no line through it yet.
    law = kavro.moseley(open_beam, [filtered])
    assert [(p.element, p.z) for p in law.points] == [("Ni", 28)]
    assert law.points[0].energy == edge.energy
    assert law.slope is None and law.rydberg is None
    assert repr(law) == "<kavro.Moseley without a fit>"

    # The set as the window and kavro-cli take it: the same pair whatever the order given.
    whole = kavro.evaluate_scans([filtered, open_beam])
    assert (whole.open, whole.filtered) == (1, 0)
    assert whole.filters == ["Ni", ""] and whole.warnings == []
    assert whole.transmission.edge.energy == edge.energy
    assert len(whole.peaks) == 2
    assert repr(whole) == "<kavro.ScanSet of 2 scans, open 1, filtered 0>"
    # A file given twice is one filtered scan: no line of Moseley's law from it.
    assert kavro.evaluate_scans([open_beam, filtered, filtered]).moseley is None
    both = kavro.evaluate_scans([filtered, filtered])
    assert both.transmission is None and both.open is None
    assert both.warnings == [
        "every scan records a filter: there is no scan without filter to divide by"]


def test_tables_hold_the_public_values_read_only():
    # CRC Handbook (NaCl a = 564.02 pm), Bearden 1967 (Cu Kα1), X-ray Data Booklet (K edges).
    assert kavro.crystals["NaCl"] == pytest.approx(564.02 / 2)
    assert kavro.lines["Cu"]["Kα1"] == pytest.approx(154.0562)
    assert kavro.lines["Mo"]["Kβ1"] == pytest.approx(63.2288)
    assert kavro.k_edges["Ni"] == pytest.approx(8.333)
    assert kavro.k_edges["Zn"] == pytest.approx(9.659)
    with pytest.raises(TypeError):
        kavro.k_edges["Ni"] = 1.0
    with pytest.raises(TypeError):
        kavro.lines["Cu"]["Kα"] = 1.0


def test_bragg_conversions_take_numbers_and_arrays():
    # Cu Kα1 on NaCl: 2θ = 2 asin(λ / 2d); E = hc / λ = 8.04778 keV (X-ray Data Booklet).
    angle = arm_angle(154.0562)
    assert kavro.wavelength(angle, crystal="NaCl") == pytest.approx(154.0562)
    assert kavro.arm_angle(154.0562, spacing=NACL_D_PM) == pytest.approx(angle)
    # Bearden's wavelength and the booklet's energy differ by 26 ppm (the Å* scale).
    assert kavro.energy(154.0562) == pytest.approx(8.04778, rel=5e-5)
    assert kavro.wavelength_of_energy(8.04778) == pytest.approx(154.0562, rel=5e-5)
    assert kavro.energy(kavro.wavelength_of_energy(8.04778)) == pytest.approx(8.04778)
    third = kavro.arm_angle(np.array([[154.0562, 400.0]]), crystal="NaCl", order=3)
    assert third.shape == (1, 2)
    assert third[0, 0] == pytest.approx(2 * math.degrees(math.asin(3 * 154.0562 / (2 * NACL_D_PM))))
    assert math.isnan(third[0, 1])  # no reflection of 3 × 400 pm on NaCl
    with pytest.raises(ValueError, match="order must be 1, 2 or 3"):
        kavro.wavelength(30, order=4)
    with pytest.raises(ValueError, match="crystal Salt"):
        kavro.wavelength(30, crystal="Salt")
