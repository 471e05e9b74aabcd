# SPDX-License-Identifier: MIT
"""Hasse diagrams of the divisors of an integer, for Python and notebooks.

    >>> import hasse
    >>> d = hasse.Diagram(360, display=4)
    >>> d.save("hasse-360.png")

A Diagram draws exactly what the window's display button and ``hasse-render``
draw, through the same layouts. In Jupyter or Sage's notebook it shows itself
as the interactive page (hover text, a click lights divisors and multiples,
zoom, keyboard), with SVG and PNG for front ends that show only pictures.
"""
import base64
import html as _html
import operator
import os
from typing import List, Optional, Sequence, Tuple, Union

from . import _hasse

__all__ = ["Diagram", "DISPLAYS", "EXTENSIONS", "MAX_SIDE"]

#: The displays, as the window's buttons 表示 to 表示６ number them.
DISPLAYS = range(1, _hasse.DISPLAY_COUNT + 1)
#: The file name extensions :meth:`Diagram.save` writes, one per format.
EXTENSIONS: Tuple[str, ...] = tuple(_hasse.extensions())
#: The largest width or height of a drawing area, in pixels, as hasse-render allows.
MAX_SIDE: int = _hasse.MAX_SIDE

def _whole(value, what: str, low: int, high: int) -> int:
    try:
        number = operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None
    if not low <= number <= high:
        raise ValueError(f"{what} must be a whole number from {low} to {high}")
    return number


def _number(n) -> int:
    """N as the window's input box reads it: text by its rules, an integer
    through its decimal digits, so that both give the box's message."""
    if isinstance(n, (str, bytes)):
        text = n.decode() if isinstance(n, bytes) else n
    else:
        try:
            text = str(operator.index(n))
        except TypeError:
            raise TypeError(f"n must be an integer or its text, not {type(n).__name__}") from None
    return _hasse.str_to_int(text)


def _color(color: Optional[str]) -> Optional[int]:
    if color is None or (isinstance(color, str) and color.lower() == "none"):
        return None
    if isinstance(color, str):
        digits = color[1:] if color.startswith("#") else color
        if len(digits) == 6 and all(c in "0123456789abcdefABCDEF" for c in digits):
            return int(digits, 16)
    raise ValueError("color takes six hex digits, RRGGBB, or None")


def _divisor(value) -> int:
    try:
        return _whole(value, "highlight", 1, 2**31 - 1)
    except ValueError:
        raise ValueError("highlight takes D or (D, E): whole numbers from 1 to 2147483647") from None


class Diagram:
    """The Hasse diagram of the positive divisors of ``n``, as one display draws it.

    Parameters
    ----------
    n:
        Any integer (``int``, Sage's ``Integer``, a NumPy integer: anything
        with ``__index__``) or its text, read by the window's rules: decimal,
        or hex after ``$``, ``x`` or ``0x``, within 32 bits. N <= 1 draws 1.
        Anything else raises ``ValueError("'abc' is not a valid integer value")``.
    display:
        1 to 6, the window's buttons: 1 and 2 the levels in rows, 3 and 4 the
        oblique lattice, 5 and 6 the 45-degree one; even displays box the numbers.
    size:
        The drawing area ``(width, height)`` in pixels, each 1 to 16384.
    color:
        The screen colour as ``"RRGGBB"`` (a leading ``#`` allowed), or
        ``None`` for no background at all (a transparent PNG).
    highlight:
        A divisor D, lit with its divisors and multiples as a click lights
        them, or ``(D, E)`` with their gcd and lcm marked.

    The picture is drawn on demand: :meth:`svg`, :meth:`png`, :meth:`html`,
    :meth:`trace` and :meth:`save` each draw it through the program's layouts.
    """

    __slots__ = ("_n", "_display", "_size", "_color", "_highlight", "_picture")

    def __init__(self, n, display: int = 1, size: Sequence[int] = (617, 639),
                 color: Optional[str] = "ff0000", highlight: Union[int, Tuple[int, int], None] = None) -> None:
        self._n = _number(n)
        self._display = _whole(display, "display", DISPLAYS.start, DISPLAYS.stop - 1)
        try:
            width, height = size
        except (TypeError, ValueError):
            raise TypeError("size must be a pair (width, height)") from None
        self._size = (_whole(width, "the width", 1, MAX_SIDE), _whole(height, "the height", 1, MAX_SIDE))
        rgb = _color(color)
        self._color = None if rgb is None else "%06x" % rgb
        chosen: Tuple[int, ...] = ()
        if highlight is not None:
            chosen = (highlight,) if not isinstance(highlight, (tuple, list)) else tuple(highlight)
            if not 1 <= len(chosen) <= 2:
                raise ValueError("highlight takes D or (D, E): whole numbers from 1 to 2147483647")
            chosen = tuple(_divisor(value) for value in chosen)
            for value in chosen:
                if not _hasse.is_drawn_divisor(self._n, value):
                    if self._n < 1:
                        raise ValueError(f"highlight: only 1 is drawn for N = {self._n}")
                    raise ValueError(f"highlight: {value} does not divide N = {self._n}")
        self._highlight = chosen or None
        d, e = (chosen + (0, 0))[:2]
        self._picture = _hasse.Picture(self._display, self._n, *self._size, rgb, d, e)

    @property
    def n(self) -> int:
        """N as drawn, a 32-bit integer."""
        return self._n

    @property
    def display(self) -> int:
        """The display, 1 to 6."""
        return self._display

    @property
    def size(self) -> Tuple[int, int]:
        """The drawing area (width, height) in pixels."""
        return self._size

    @property
    def color(self) -> Optional[str]:
        """The screen colour as six lower-case hex digits, or None for none."""
        return self._color

    @property
    def highlight(self) -> Optional[Tuple[int, ...]]:
        """The lit divisor (D,) or pair (D, E), or None."""
        return self._highlight

    @property
    def levels(self) -> List[List[int]]:
        """The divisor levels: N first, 1 last; level L holds the divisors d
        whose cofactor N / d has L prime factors, counted with multiplicity."""
        return [list(level) for level in self._picture.levels]

    def trace(self) -> str:
        """The canvas operations the picture draws, one a line: exactly what
        ``hasse-render --trace`` prints for the same arguments."""
        return self._picture.trace()

    def svg(self) -> str:
        """The picture as an SVG document (labels as text)."""
        return self._picture.bytes(".svg").decode()

    def png(self) -> bytes:
        """The picture as a 96-dpi PNG file: the pixels hasse-render writes."""
        return self._picture.bytes(".png")

    def html(self) -> str:
        """The self-contained interactive web page, as hasse-render writes it:
        it loads nothing from anywhere."""
        return self._picture.bytes(".html").decode()

    def save(self, path: Union[str, os.PathLike]) -> None:
        """Writes the picture to ``path`` in the format its extension names
        (any case): .png, .svg, .pdf, .tex (TikZ), .dot (Graphviz) or .html.
        The file is written whole or not at all; OSError says why not."""
        self._picture.save(os.fsencode(path))

    def _repr_html_(self) -> str:
        # The page runs in a sandboxed frame of its own (scripts, but no
        # origin): its policy holds inside, and it neither needs nor touches
        # the notebook's scripts. A front end that sanitises the HTML of a
        # notebook it does not trust drops the frame and keeps what it holds,
        # the PNG, which a browser showing the frame never shows.
        # Room for the picture, the page's margins and its two lines of text
        # below, the caption wrapped once at most.
        width, height = self._size
        title = _html.escape(f"Hasse diagram of {self._n}")
        picture = base64.b64encode(self.png()).decode("ascii")
        return (f'<iframe class="hasse-diagram" title="{title}" sandbox="allow-scripts" '
                f'width="{max(width, 600) + 20}" height="{height + 100}" style="border: 0; max-width: 100%" '
                f'srcdoc="{_html.escape(self.html(), quote=True)}">'
                f'<img alt="{title}" width="{width}" height="{height}" src="data:image/png;base64,{picture}">'
                '</iframe>')

    def _repr_svg_(self) -> str:
        return self.svg()

    def _repr_png_(self) -> bytes:
        return self.png()

    def __repr__(self) -> str:
        parts = [str(self._n)]
        if self._display != 1:
            parts.append(f"display={self._display}")
        if self._size != (617, 639):
            parts.append(f"size={self._size!r}")
        if self._color != "ff0000":
            parts.append(f"color={self._color!r}")
        if self._highlight:
            parts.append(f"highlight={self._highlight[0] if len(self._highlight) == 1 else self._highlight!r}")
        return f"Diagram({', '.join(parts)})"
