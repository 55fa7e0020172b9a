"""Scan files into arrays and back, checked against what kavro-cli reads and writes."""
import json
import sys
import zipfile

import numpy as np
import pytest

import kavro
from conftest import DATA_DIR, cli

FIXTURES = sorted(DATA_DIR.glob("*.rtg"))
RADIATORS = ["N/A", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn"]
FILTERS = ["none"] + RADIATORS[1:]


def exported_rows(path, tmp_path):
    """kavro-cli's text export as (angle, rate) rows."""
    out = tmp_path / "export.txt"
    cli("export", "--decimal-separator", ".", path, out)
    lines = out.read_bytes().decode("cp1252").splitlines()[1:]
    return np.array([[float(v) for v in line.split("\t")] for line in lines]).reshape(-1, 2)


@pytest.mark.parametrize("path", FIXTURES, ids=lambda p: p.name)
def test_fixture_reads_as_kavro_cli_shows_it(path, tmp_path):
    scan = kavro.read_scan(path)
    shown = json.loads(cli("show", "--json", path).stdout)

    assert scan.dwell == shown["dwellTime"] / 10
    assert scan.step == shown["angularStep"] / 20
    assert scan.regions == [(s / 20, e / 20) for s, e in shown["rois"]]
    assert scan.detector_voltage == shown["detectorVoltage"]
    assert scan.tube_current == shown["tubeCurrent"]
    assert scan.filter_thickness == shown["filterThickness"]
    assert scan.comment == shown["comment"]
    assert scan.radiator == RADIATORS[shown["radiator"]]
    assert scan.filter == FILTERS[shown["filter"]]
    assert scan.detector_position == 13 + shown["detectorPos"]
    assert scan.angle_offset == shown["angleOffset"] / 20
    assert scan.file_name == str(path)

    # One value per position on the step from the first measured one to the last; the
    # measured ones are the rows kavro-cli exports, the rest masked.
    step = shown["angularStep"]
    rows = exported_rows(path, tmp_path)
    first, last = round(rows[0, 0] * 20), round(rows[-1, 0] * 20)
    assert (scan.start, scan.end) == (first / 20, last / 20)
    on_step = [p for p in range(first, last + 1) if p % step == 0]
    np.testing.assert_array_equal(scan.angle, np.array(on_step) / 20)
    measured = ~np.ma.getmaskarray(scan.rate)
    np.testing.assert_allclose(scan.angle[measured], rows[:, 0])
    np.testing.assert_allclose(scan.rate[measured], rows[:, 1], atol=0.005)
    assert np.isnan(np.asarray(scan.rate)[~measured]).all()
    np.testing.assert_allclose(scan.counts[measured], scan.rate[measured] * scan.dwell, atol=0.5)
    assert scan.counts.dtype == np.int64  # counts are whole numbers
    for name in ("angle", "rate", "counts"):
        array = getattr(scan, name)
        assert not np.asarray(array).flags.writeable, name
        with pytest.raises(ValueError):
            array[0] = 1  # a view of the scan, not a place to keep results
    assert repr(scan) == (f"<kavro.Scan {scan.start:.2f} to {scan.end:.2f} deg, {len(rows)} "
                          f"readings, {path}>")
    assert scan.rate.max() == pytest.approx(rows[:, 1].max(), abs=0.005)


def test_round_trip_keeps_every_field_and_reads_back_in_kavro_cli(tmp_path):
    source = DATA_DIR / "three_regions.rtg"
    scan = kavro.read_scan(source)
    scan.comment = "NaCl, 35 kV – Grüße"
    saved = tmp_path / "copy.rtg"
    scan.save(saved)
    again = kavro.read_scan(saved)

    assert again.comment == "NaCl, 35 kV – Grüße"
    for name in ("angle", "rate", "counts"):
        np.testing.assert_array_equal(np.asarray(getattr(again, name)),
                                      np.asarray(getattr(scan, name)))
    original = json.loads(cli("show", "--json", source).stdout)
    copied = json.loads(cli("show", "--json", saved).stdout)
    assert copied.pop("comment") == "NaCl, 35 kV – Grüße"
    original.pop("comment")
    assert copied == original  # every sample, the spare bytes included


def test_exports_match_kavro_cli(tmp_path):
    source = DATA_DIR / "three_regions.rtg"
    scan = kavro.read_scan(source)
    scan.export_text(tmp_path / "py.txt", decimal_separator=",")
    cli("export", "--decimal-separator", ",", source, tmp_path / "cli.txt")
    assert (tmp_path / "py.txt").read_bytes() == (tmp_path / "cli.txt").read_bytes()

    scan.export_xlsx(tmp_path / "py.xlsx")
    cli("export", source, tmp_path / "cli.xlsx")
    sheets = []
    for book in ("py.xlsx", "cli.xlsx"):
        with zipfile.ZipFile(tmp_path / book) as opened:
            sheets.append(opened.read("xl/worksheets/sheet1.xml"))
    assert sheets[0] == sheets[1]
    assert b"<v>20.2</v>" in sheets[0] and b"<v>123.5</v>" in sheets[0]  # a reading


def test_file_errors_raise_with_kavro_cli_messages(tmp_path):
    not_a_scan = tmp_path / "notes.rtg"
    not_a_scan.write_bytes(b"KVR")
    with pytest.raises(kavro.ScanFileError) as wrong:
        kavro.read_scan(not_a_scan)
    shown = cli("show", not_a_scan, check=False)
    assert shown.stderr.strip() == f"kavro-cli show: {wrong.value}"
    assert str(wrong.value) == f"{not_a_scan}: Wrong file format"

    assert isinstance(wrong.value, OSError) and not isinstance(wrong.value, FileNotFoundError)

    with pytest.raises(FileNotFoundError, match="missing.rtg") as missing:
        kavro.read_scan(tmp_path / "missing.rtg")
    assert isinstance(missing.value, kavro.ScanFileError)

    # A failed save leaves the scan under the name it had.
    scan = kavro.read_scan(DATA_DIR / "no_offset_byte.rtg")
    with pytest.raises(kavro.ScanFileError):
        scan.save(tmp_path / "no-such-folder" / "x.rtg")
    assert scan.file_name == str(DATA_DIR / "no_offset_byte.rtg")
    scan.save(tmp_path / "x.rtg")
    assert scan.file_name == str(tmp_path / "x.rtg")
    assert issubclass(kavro.ScanFileError, kavro.Error)


def test_a_comment_the_file_cannot_hold_is_refused(tmp_path):
    scan = kavro.read_scan(DATA_DIR / "no_offset_byte.rtg")
    before = scan.comment
    with pytest.raises(ValueError, match=r"character α \(U\+03B1\)"):
        scan.comment = "Cu Kα"
    assert scan.comment == before
    scan.comment = "Cu K-alpha, 35 kV – Grüße €"  # all in Windows-1252

    # Longer than the reader takes: refused on save, the old file kept.
    saved = tmp_path / "long.rtg"
    scan.save(saved)
    scan.comment = "x" * (17 << 20)
    with pytest.raises(kavro.ScanFileError, match="comment is too long"):
        scan.save(saved)
    assert kavro.read_scan(saved).comment == "Cu K-alpha, 35 kV – Grüße €"


def test_to_dataframe_holds_the_arrays(tmp_path):
    pandas = pytest.importorskip("pandas", reason="pandas (python3-pandas) is not installed")
    scan = kavro.read_scan(DATA_DIR / "three_regions.rtg")
    frame = scan.to_dataframe()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame.columns) == ["angle", "rate", "counts"]
    np.testing.assert_array_equal(frame["angle"], scan.angle)
    assert frame["rate"].isna().sum() == np.ma.getmaskarray(scan.rate).sum()


def test_to_dataframe_without_pandas_says_what_is_missing(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    scan = kavro.read_scan(DATA_DIR / "three_regions.rtg")
    with pytest.raises(ImportError, match="python3-pandas"):
        scan.to_dataframe()
