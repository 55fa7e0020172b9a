"""The evaluation from Python, against Bragg's law and the tabulated lines and edges."""
import math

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
    assert k_alpha.centre == pytest.approx(arm_angle(CU_K_ALPHA_PM), abs=0.1)
    assert k_alpha.line is not None and k_alpha.line.order == 1
    assert k_alpha.wavelength == pytest.approx(CU_K_ALPHA_PM, abs=1.0)
    with pytest.raises(ValueError, match="crystal Salt"):
        kavro.evaluate(scan, crystal="Salt")


def test_transmission_finds_the_nickel_k_edge(settings):
    edge_angle = arm_angle(1239.842 / NI_K_EDGE_KEV)
    with kavro.Apparatus(simulate=True, settings=settings) as xray:
        region = dict(start=round(edge_angle - 1.5), end=round(edge_angle + 1.5), dwell=0.4)
        xray.scalar(0.1, filter="none")
        open_beam = xray.scan(**region)
        xray.scalar(0.1, filter="Ni", thickness=0.02)
        filtered = xray.scan(**region)
    result = kavro.transmission(open_beam, filtered)
    assert len(result.angle) == len(result.transmission) > 0
    assert result.edge is not None and result.edge.element == "Ni"
    assert result.edge.energy == pytest.approx(NI_K_EDGE_KEV, abs=0.3)
