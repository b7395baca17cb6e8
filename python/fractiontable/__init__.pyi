from fractions import Fraction
from os import PathLike
from typing import Iterator, Sequence, final, overload

__version__: str

# A number: an int (rounded once to the nearest double where it has none of
# its own), a float, or a str as the command line reads its NUMBER.
_Number = int | float | str
# A set: a code 1 to 6, or a str: a code, "17-limit", "17-smooth", "2.3.7".
_Set = int | str
# A measure: 0 or "linear"; 1, "logarithmic" or "cents".
_Measure = int | str

@final
class Row:
    def __init__(
        self, numerator: int | None, denominator: int | None, value: float, error_value: float, step: int
    ) -> None: ...
    @property
    def numerator(self) -> int | None: ...
    @property
    def denominator(self) -> int | None: ...
    @property
    def number(self) -> str: ...
    @property
    def error(self) -> str: ...
    @property
    def value(self) -> float: ...
    @property
    def error_value(self) -> float: ...
    @property
    def step(self) -> int: ...
    @property
    def fraction(self) -> Fraction | None: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

@final
class Search(Iterator[Row]):
    def __iter__(self) -> Search: ...
    def __next__(self) -> Row: ...

def search(
    number: _Number,
    set: _Set = 1,
    measure: _Measure = 0,
    *,
    rows: int | None = None,
    max_denominator: int | None = None,
    within: float | None = None,
) -> Search: ...
def best(
    number: _Number,
    set: _Set = 1,
    measure: _Measure = 0,
    *,
    rows: int | None = None,
    max_denominator: int | None = None,
    within: float | None = None,
) -> Row | None: ...
@final
class Degree:
    @property
    def degree(self) -> int: ...
    @property
    def pitch(self) -> str: ...
    @property
    def number(self) -> float: ...
    def search(
        self,
        set: _Set = 1,
        measure: _Measure = 0,
        *,
        rows: int | None = None,
        max_denominator: int | None = None,
        within: float | None = None,
    ) -> Search: ...
    def best(
        self,
        set: _Set = 1,
        measure: _Measure = 0,
        *,
        rows: int | None = None,
        max_denominator: int | None = None,
        within: float | None = None,
    ) -> Row | None: ...

@final
class Scale(Sequence[Degree]):
    @property
    def description(self) -> str: ...
    def __len__(self) -> int: ...
    @overload
    def __getitem__(self, index: int) -> Degree: ...
    @overload
    def __getitem__(self, index: slice) -> list[Degree]: ...
    def __iter__(self) -> Iterator[Degree]: ...

def scale(
    path: str | bytes | PathLike[str] | PathLike[bytes] | None = None,
    *,
    text: str | None = None,
    edo: str | int | None = None,
) -> Scale: ...
