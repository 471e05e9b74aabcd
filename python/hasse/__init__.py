# SPDX-License-Identifier: MIT
"""Hasse diagrams of the divisors of an integer, for Python and notebooks.

    >>> import hasse
    >>> d = hasse.Diagram(360, display=4)
    >>> d.save("hasse-360.png")

A Diagram draws exactly what the window's display button and ``hasse-render``
draw, through the same layouts, and checks what it is asked by the same rules.
In Jupyter or Sage's notebook it shows itself as the interactive page (hover
text, a click lights divisors and multiples, zoom, keyboard), with PNG and PDF
for front ends and converters that show only pictures.

It is also the poset it draws: its divisors (``len``, ``in``, iteration),
their cover relations, and a graph for networkx.
"""
import base64
import hashlib
import html as _html
import operator
import os
import sys
from typing import Iterator, List, Optional, Sequence, Tuple, Union

from . import _hasse

__all__ = ["Diagram", "DISPLAYS", "EXTENSIONS", "MAX_SIDE"]

#: The displays, as the window's buttons 表示 to 表示６ number them.
DISPLAYS = range(1, _hasse.DISPLAY_COUNT + 1)
#: The file name extensions :meth:`Diagram.save` writes, one per format.
EXTENSIONS: Tuple[str, ...] = tuple(_hasse.extensions())
#: The largest width or height of a drawing area, in pixels, as hasse-render allows.
MAX_SIDE: int = _hasse.MAX_SIDE

# In Sage (loaded before any user code imports this), a diagram is a
# SageObject: Sage's show() and its rich output ask only those for theirs.
_sage = sys.modules.get("sage.structure.sage_object")
_Base = _sage.SageObject if _sage is not None else object


def _sage_value(element) -> int:
    # An element of a Sage poset that is not a facade wraps its value.
    return operator.index(getattr(element, "element", element))


def _index(value, what: str) -> int:
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}") from None


def _text(number: int, high: int) -> str:
    """A whole number as hasse-render's readers take it, kept short: every
    value past the range is refused alike, so one past it stands for them."""
    return str(min(max(number, -1), high + 1))


def _whole(value, what: str, low: int, high: int) -> int:
    return _hasse.read_whole(_text(_index(value, what), high), low, high, what)


def _number(n) -> int:
    """N as the window's input box reads it: text by its rules; an integer
    as it is, within the 32 bits the displays draw."""
    if isinstance(n, (str, bytes)):
        return _hasse.str_to_int(n.decode() if isinstance(n, bytes) else n)
    try:
        number = operator.index(n)
    except TypeError:
        raise TypeError(f"n must be an integer or its text, not {type(n).__name__}") from None
    if not _hasse.N_MIN <= number <= _hasse.N_MAX:
        raise OverflowError(f"n must be from {_hasse.N_MIN} to {_hasse.N_MAX}, the 32-bit integers the displays draw")
    return number


class Diagram(_Base):
    """The Hasse diagram of the positive divisors of ``n``, as one display draws it.

    Parameters
    ----------
    n:
        Any integer (``int``, Sage's ``Integer``, a NumPy integer: anything
        with ``__index__``), Sage's ``posets.DivisorLattice(N)``, or its text, read by the window's rules: decimal,
        or hex after ``$``, ``x`` or ``0x``, within 32 bits. N <= 1 draws 1.
        Text that is no such integer raises
        ``ValueError("'abc' is not a valid integer value")``, an integer past
        32 bits ``OverflowError``.
    display:
        1 to 6, the window's buttons: 1 and 2 the levels in rows, 3 and 4 the
        oblique lattice, 5 and 6 the 45-degree one; even displays box the numbers.
    size:
        The drawing area ``(width, height)`` in pixels, each 1 to 16384.
    color:
        The screen colour as ``"RRGGBB"`` (a leading ``#`` allowed), or
        ``None`` (or ``"none"``) for no background at all (a transparent PNG).
    highlight:
        A divisor D, lit with its divisors and multiples as a click lights
        them, or ``(D, E)`` with their gcd and lcm marked.

    The picture is drawn on demand: :meth:`svg`, :meth:`png`, :meth:`html`,
    :meth:`tikz`, :meth:`trace` and :meth:`save` each draw it through the
    program's layouts.

    A diagram is also the divisor poset it draws: ``len(d)`` divisors,
    ``12 in d``, ``for x in d`` in increasing order, :attr:`divisors`,
    :attr:`covers` and :meth:`to_networkx`. Two diagrams are equal, and hash
    alike, when they draw the same picture (``Diagram(0) == Diagram(1)``:
    both draw 1); a diagram pickles as its arguments.
    """

    __slots__ = ("_n", "_display", "_size", "_color", "_highlight", "_picture", "_drawn")

    # Each value is read by hasse-render's own readers, named as the keyword
    # is, so the rules and their words are the renderer's.
    def __init__(self, n, display: int = 1, size: Sequence[int] = (617, 639),
                 color: Optional[str] = "ff0000", highlight: Union[int, Tuple[int, int], None] = None) -> None:
        poset = None
        if not isinstance(n, (str, bytes)) and not hasattr(n, "__index__") and \
                callable(getattr(n, "cover_relations", None)) and callable(getattr(n, "top", None)):
            poset, n = n, n.top()
            if n is None:
                raise TypeError("a poset without a top is no divisor lattice")
            n = _sage_value(n)
        self._n = _number(n)
        self._display = _whole(display, "display", DISPLAYS.start, DISPLAYS.stop - 1)
        try:
            width, height = size
        except (TypeError, ValueError):
            raise TypeError("size must be a pair (width, height)") from None
        self._size = (_whole(width, "the width", 1, MAX_SIDE), _whole(height, "the height", 1, MAX_SIDE))
        if color is not None and not isinstance(color, str):
            raise TypeError(f"color must be text, RRGGBB, or None, not {type(color).__name__}")
        self._color = None if color is None else _hasse.read_color(color, "color")
        d = e = 0
        if highlight is not None:
            chosen = tuple(highlight) if isinstance(highlight, (tuple, list)) else (highlight,)
            d, e = _hasse.read_highlight(",".join(_text(_index(value, "highlight"), _hasse.N_MAX) for value in chosen),
                                         "highlight")
            problem = _hasse.highlight_problem(self._n, d, e, "highlight")
            if problem:
                raise ValueError(problem)
        self._highlight = None if d == 0 else (d,) if e == 0 else (d, e)
        self._picture = _hasse.Picture(self._display, self._n, *self._size,
                                       None if self._color is None else int(self._color, 16), d, e)
        self._drawn: Optional[bytes] = None
        if poset is not None and (sorted(_sage_value(x) for x in poset) != self.divisors or sorted(
                (_sage_value(a), _sage_value(b)) for a, b in poset.cover_relations()) != self.covers):
            raise ValueError(f"the poset is not the divisor lattice of its top, {self._n}")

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

    @property
    def divisors(self) -> List[int]:
        """The divisors drawn, in increasing order (just 1 for N <= 1)."""
        return sorted(d for level in self._picture.levels for d in level)

    @property
    def divisor_count(self) -> int:
        """How many divisors the diagram draws: ``len(d)``."""
        return sum(len(level) for level in self._picture.levels)

    @property
    def covers(self) -> List[Tuple[int, int]]:
        """The cover relations, sorted: each pair (lower, upper) where upper is
        lower times a prime, the lines of a Hasse diagram."""
        return [tuple(pair) for pair in self._picture.covers]

    def to_networkx(self):
        """The poset as a ``networkx.DiGraph``: an edge lower -> upper per cover
        relation, each node with its ``level`` (its index in :attr:`levels`)
        and its ``place``, the centre (x, y) of its label in the picture, in
        pixels from the top left corner. Needs networkx (Debian: python3-networkx)."""
        try:
            import networkx
        except ImportError:
            raise ImportError("to_networkx needs networkx (Debian: python3-networkx; pip install networkx)") from None
        graph = networkx.DiGraph(n=self._n, display=self._display)
        places = self._picture.places()
        for height, level in enumerate(self._picture.levels):
            for d in level:
                graph.add_node(d, level=height, place=places.get(d))
        graph.add_edges_from(self.covers)
        return graph

    def __len__(self) -> int:
        return self.divisor_count

    def __iter__(self) -> Iterator[int]:
        return iter(self.divisors)

    def __contains__(self, value) -> bool:
        try:
            number = operator.index(value)
        except TypeError:
            return False
        return 1 <= number <= _hasse.N_MAX and _hasse.is_drawn_divisor(self._n, number)

    def _drawing(self) -> bytes:
        # What is drawn, as the digest of its canvas operations.
        if self._drawn is None:
            self._drawn = hashlib.sha256(self._picture.trace().encode()).digest()
        return self._drawn

    def __eq__(self, other) -> bool:
        if not isinstance(other, Diagram):
            return NotImplemented
        return self is other or self._drawing() == other._drawing()

    def __hash__(self) -> int:
        return hash(self._drawing())

    def __reduce__(self):
        highlight = self._highlight[0] if self._highlight and len(self._highlight) == 1 else self._highlight
        return (Diagram, (self._n, self._display, self._size, self._color, highlight))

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

    def tikz(self) -> str:
        """The picture as a ``tikzpicture`` alone, to ``\\input`` into a LaTeX
        document that loads ``tikz`` (and ``fix-cm`` for the labels' exact
        sizes); ``save("x.tex")`` writes the whole document that compiles on
        its own."""
        return self._picture.tikz()

    def html(self) -> str:
        """The self-contained interactive web page, as hasse-render writes it:
        it loads nothing from anywhere."""
        return self._picture.bytes(".html").decode()

    def save(self, path: Union[str, os.PathLike]) -> None:
        """Writes the picture to ``path`` in the format its extension names
        (any case): .png, .svg, .pdf, .tex (TikZ), .dot (Graphviz) or .html.
        The file is written whole or not at all; OSError says why not, as
        open() does (FileNotFoundError, PermissionError ..., with errno and
        filename)."""
        self._picture.save(os.fsencode(path))

    def _repr_html_(self) -> str:
        # The page runs in a sandboxed frame of its own (scripts, but no
        # origin): its policy holds inside, and it neither needs nor touches
        # the notebook's scripts. A front end that sanitises the HTML of a
        # notebook it does not trust drops the frame and keeps what it holds,
        # the PNG, which a browser showing the frame never shows.
        # Room for the picture, the page's margins, its two lines of text and
        # its zoom buttons below, the caption wrapped once at most.
        width, height = self._size
        title = _html.escape(f"Hasse diagram of {self._n}")
        picture = base64.b64encode(self.png()).decode("ascii")
        return (f'<iframe class="hasse-diagram" title="{title}" sandbox="allow-scripts" '
                f'width="{max(width, 600) + 20}" height="{height + 160}" style="border: 0; max-width: 100%" '
                f'srcdoc="{_html.escape(self.html(), quote=True)}">'
                f'<img alt="{title}" width="{width}" height="{height}" src="data:image/png;base64,{picture}">'
                '</iframe>')

    # No SVG beside them: nbconvert turns every SVG of a notebook into PDF
    # through Inkscape, which few have; LaTeX takes the PDF, a browser the page.
    def _repr_png_(self) -> bytes:
        return self.png()

    def _repr_pdf_(self) -> bytes:
        return self._picture.bytes(".pdf")

    def _rich_repr_(self, display_manager, **kwds):
        # Sage's show() and %display latex ask for a rich output: the page,
        # or the PNG where the front end shows no HTML. Sage's default
        # display of a value (no text preference) is left to IPython's
        # representations, which carry the PNG and PDF beside the page.
        if display_manager.preferences.text is None:
            return None
        types, supported = display_manager.types, display_manager.supported_output()
        if types.OutputHtml in supported:
            return types.OutputHtml(self._repr_html_())
        if types.OutputImagePng in supported:
            return types.OutputImagePng(self.png())
        return None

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
