"""kavro: scan files and the X-ray apparatus from Python (type hints)."""

from os import PathLike
from types import TracebackType
from typing import Any, Callable, Literal, Optional, Sequence, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, PathLike[str]]
_Item = Union[int, str]

class Error(Exception): ...
class ScanFileError(Error): ...
class NoApparatusError(Error): ...
class LinkLostError(Error): ...
class ApparatusStoppedError(Error): ...

class Scan:
    """One angle scan: counting rate against arm angle, and its conditions."""

    @property
    def angle(self) -> npt.NDArray[np.float64]: ...
    @property
    def rate(self) -> np.ma.MaskedArray[Any, np.dtype[np.float64]]: ...
    @property
    def counts(self) -> np.ma.MaskedArray[Any, np.dtype[np.float64]]: ...
    @property
    def dwell(self) -> float: ...
    @property
    def step(self) -> float: ...
    @property
    def start(self) -> float: ...
    @property
    def end(self) -> float: ...
    @property
    def regions(self) -> list[tuple[float, float]]: ...
    @property
    def detector_voltage(self) -> float: ...
    @property
    def tube_current(self) -> float: ...
    @property
    def radiator(self) -> str: ...
    @property
    def filter(self) -> str: ...
    @property
    def detector_position(self) -> int: ...
    @property
    def filter_thickness(self) -> float: ...
    @property
    def angle_offset(self) -> float: ...
    @property
    def offset_enabled(self) -> bool: ...
    @property
    def file_name(self) -> str: ...
    comment: str
    def save(self, path: _Path) -> None: ...
    def export_text(self, path: _Path, decimal_separator: str = ".") -> None: ...
    def export_xlsx(self, path: _Path) -> None: ...

def read_scan(path: _Path) -> Scan: ...

class Apparatus:
    """The X-ray apparatus, driven by kavro's control thread; a context manager."""

    def __init__(
        self,
        port: Optional[str] = None,
        simulate: bool = False,
        settings: Optional[_Path] = None,
        timeout: float = 10.0,
        *,
        seed: Optional[int] = None,
        sim_anode: Optional[str] = None,
        sim_crystal: Optional[str] = None,
        sim_tube_kv: Optional[float] = None,
        sim_zero: Optional[float] = None,
        sim_dead_time: Optional[float] = None,
        sim_drift: Optional[float] = None,
    ) -> None: ...
    def __enter__(self) -> "Apparatus": ...
    def __exit__(
        self,
        exc_type: Optional[type[BaseException]],
        exc: Optional[BaseException],
        tb: Optional[TracebackType],
    ) -> Literal[False]: ...
    def scan(
        self,
        start: Optional[float] = None,
        end: Optional[float] = None,
        step: float = 0.1,
        dwell: float = 1.0,
        regions: Optional[Sequence[tuple[float, float]]] = None,
        progress: Union[None, bool, Callable[[int, int], object]] = None,
        hv: Optional[float] = None,
        comment: Optional[str] = None,
    ) -> Scan: ...
    def scalar(
        self,
        count_time: float,
        hv: Optional[float] = None,
        radiator: Optional[_Item] = None,
        filter: Optional[_Item] = None,
        thickness: Optional[float] = None,
        detector: Optional[int] = None,
        current: Optional[int] = None,
    ) -> float: ...
    def move_arm(self, angle: float) -> None: ...
    hv: bool
    speaker: bool
    @property
    def position(self) -> float: ...
    @property
    def tube_current(self) -> int: ...
    @property
    def last_scan(self) -> Optional[Scan]: ...

# The evaluation (present where kavro was built with it).
class Line:
    anode: str
    line: str
    order: int
    wavelength: float

class Peak:
    centre: float
    centre_uncertainty: float
    fwhm: float
    height: float
    net_area: float
    net_area_uncertainty: float
    profile: str
    reduced_chi_square: float
    cut: bool
    line: Optional[Line]
    wavelength: float
    wavelength_uncertainty: float
    energy: float
    energy_uncertainty: float
    spacing: Optional[float]
    spacing_uncertainty: Optional[float]

class Edge:
    angle: float
    wavelength: float
    energy: float
    element: Optional[str]

class Transmission:
    @property
    def angle(self) -> npt.NDArray[np.float64]: ...
    @property
    def transmission(self) -> npt.NDArray[np.float64]: ...
    edge: Optional[Edge]

def evaluate(
    scan: Scan,
    crystal: Optional[str] = None,
    spacing: Optional[float] = None,
    anode: Optional[str] = None,
    order: Optional[int] = None,
) -> list[Peak]: ...
def transmission(
    open: Scan,
    filtered: Scan,
    crystal: Optional[str] = None,
    spacing: Optional[float] = None,
    anode: Optional[str] = None,
    order: Optional[int] = None,
) -> Transmission: ...
