"""The module as Python sees it: importable twice, documented."""
import importlib
import importlib.util
import pydoc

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
        assert described(name, item), name
        if isinstance(item, type) and not issubclass(item, BaseException):
            for member, value in vars(item).items():
                if not member.startswith("_") or member in ("__enter__", "__exit__"):
                    assert described(member, value), f"{name}.{member}"
    assert "read_scan" in pydoc.render_doc(kavro)
