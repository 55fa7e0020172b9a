"""The module as Python sees it: importable twice, documented."""
import importlib
import importlib.util
import os
import pydoc
import subprocess
import sys
from collections.abc import Mapping
from pathlib import Path

import pytest

import kavro
from conftest import DATA_DIR


def test_a_second_load_in_the_same_process_works():
    spec = importlib.util.spec_from_file_location("again.kavro", kavro.__file__)
    again = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(again)
    assert again is not kavro and again.__name__ == "again.kavro"
    assert again.read_scan(DATA_DIR / "three_regions.rtg").rate.max() == 123.5
    # One set of classes: what one copy raises, the other's except clause catches.
    assert again.ScanFileError is kavro.ScanFileError and again.Scan is kavro.Scan

    reloaded = importlib.reload(kavro)
    assert reloaded.read_scan(DATA_DIR / "no_offset_byte.rtg").dwell == 0.5


def described(name, item):
    """The docstring beyond the signature pybind11 puts first."""
    doc = item.__doc__ or ""
    if doc.startswith(name + "("):
        doc = doc.partition("\n\n")[2]
    return doc.strip()


def test_every_public_name_has_a_docstring():
    for name in dir(kavro):
        if name.startswith("_"):
            continue
        item = getattr(kavro, name)
        if isinstance(item, Mapping):  # the tables, described in the module's docstring
            assert name in kavro.__doc__, name
            continue
        assert described(name, item), name
        if isinstance(item, type) and not issubclass(item, BaseException):
            for member, value in vars(item).items():
                if not member.startswith("_") or member in ("__enter__", "__exit__"):
                    assert described(member, value), f"{name}.{member}"
    assert "read_scan" in pydoc.render_doc(kavro)


def test_type_hints_match_the_module():
    pytest.importorskip("mypy", reason="mypy (python3-mypy) is not installed")
    stub_dir = Path(kavro.__file__).parent
    assert (stub_dir / "kavro.pyi").exists()
    env = dict(os.environ, MYPYPATH=str(stub_dir))
    allowlist = Path(__file__).with_name("stubtest-allowlist.txt")
    run = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--concise", "--allowlist",
                          str(allowlist), "kavro"],
                         capture_output=True, text=True, env=env, timeout=300,
                         cwd=stub_dir)
    assert run.returncode == 0, run.stdout + run.stderr


def test_results_are_read_only_and_a_scan_comes_only_from_a_file_or_a_measurement():
    with pytest.raises(TypeError):
        kavro.Scan()
    for cls in ("Peak", "Line", "Edge", "MoseleyPoint", "ScalarRow", "PlateauFit", "AttenuationFit",
                "DeadTimeFit", "DuaneHunt", "DuaneHuntLimit"):
        if hasattr(kavro, cls):
            for name, value in vars(getattr(kavro, cls)).items():
                if isinstance(value, property):
                    assert value.fset is None, f"{cls}.{name}"
    assert kavro.__version__.count(".") >= 1
