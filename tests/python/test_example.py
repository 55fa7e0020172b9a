"""The example runs as a reader would run it, and the notebook holds the same code."""
import json
import os
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR

EXAMPLES = SOURCE_DIR / "examples"


def test_bragg_example_plots_and_prints_the_peaks(tmp_path):
    pytest.importorskip("matplotlib", reason="matplotlib (python3-matplotlib) is not installed")
    plot = tmp_path / "bragg.png"
    run = subprocess.run(
        [sys.executable, EXAMPLES / "bragg.py", "--start", "30", "--end", "33", "--dwell",
         "0.1", "--out", plot],
        capture_output=True, text=True, timeout=300, env=os.environ)
    assert run.returncode == 0, run.stderr
    assert plot.read_bytes().startswith(b"\x89PNG")
    rows = run.stdout.split("peak  arm angle")[1].strip().splitlines()[1:]
    angles = [float(row.split()[1]) for row in rows]
    assert any(abs(a - 31.7) <= 0.2 for a in angles), run.stdout


def test_notebook_holds_the_example_code():
    notebook = json.loads((EXAMPLES / "bragg.ipynb").read_text())
    assert notebook["nbformat"] == 4
    code = "\n".join("".join(c["source"]) for c in notebook["cells"] if c["cell_type"] == "code")
    compile(code, "bragg.ipynb", "exec")
    for needed in ("kavro.Apparatus(simulate=True)", "xray.scan(", "wavelength_pm(",
                   "peaks_of(scan)"):
        assert needed in code
