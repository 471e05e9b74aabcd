# SPDX-License-Identifier: MIT
"""hasse.Diagram against hasse-render: the same operations, the same files,
the window's rules for N, and the notebook representations.

Run by CTest with PYTHONPATH at the built package and HASSE_RENDER naming
the renderer."""
import base64
import html
import io
import math
import os
import pydoc
import re
import subprocess
import sys
import threading
import xml.etree.ElementTree as ElementTree

import pytest
from PIL import Image

import hasse

RENDER = os.environ["HASSE_RENDER"]

# (N as given, Diagram's keywords, hasse-render's arguments for the same picture)
CASES = [
    (360, {}, []),
    (360, {"display": 2}, ["--display", "2"]),
    (360, {"display": 3}, ["--display", "3"]),
    (360, {"display": 4, "highlight": 12}, ["--display", "4", "--highlight", "12"]),
    (360, {"display": 5, "highlight": (12, 30)}, ["--display", "5", "--highlight", "12,30"]),
    (360, {"display": 6, "color": None}, ["--display", "6", "--color", "none"]),
    (210, {"display": 3, "size": (300, 200)}, ["--display", "3", "--size", "300x200"]),
    (9261000, {"display": 6, "color": "#336699"}, ["--display", "6", "--color", "336699"]),
    (27000, {"display": 5}, ["--display", "5"]),
    (1745944200, {"display": 2}, ["--display", "2"]),
    (2147483647, {"display": 1}, []),
    (1, {"display": 4}, ["--display", "4"]),
    (0, {}, []),
    (-12, {"display": 2}, ["--display", "2"]),
    ("$168", {"display": 4}, ["--display", "4"]),
    (" 0x3C", {"display": 3}, ["--display", "3"]),
]


def render(*args):
    return subprocess.run([RENDER, *args], check=True, capture_output=True).stdout


def render_file(tmp_path, name, n, args):
    path = tmp_path / name
    render(*args, "--out", str(path), "--", str(n))
    return path.read_bytes()


@pytest.mark.parametrize("n, keywords, args", CASES)
def test_trace_is_the_renderers(n, keywords, args):
    assert hasse.Diagram(n, **keywords).trace() == render(*args, "--trace", "-", "--", str(n)).decode()


@pytest.mark.parametrize("n, keywords, args", [CASES[3], CASES[5], CASES[9], CASES[13]])
def test_png_is_the_renderers(tmp_path, n, keywords, args):
    assert hasse.Diagram(n, **keywords).png() == render_file(tmp_path, "r.png", n, args)


class Index:
    """An integer-like of no known type, as Sage's Integer is one."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def test_integer_likes_and_text_draw_n():
    import numpy
    for n in (360, numpy.int64(360), numpy.uint32(360), Index(360), "360", "  360", "$168", "x168", "0X168"):
        assert hasse.Diagram(n).n == 360, n
    assert hasse.Diagram(-(2**31)).n == -(2**31)
    assert hasse.Diagram("$FFFFFFFF").n == -1


@pytest.mark.parametrize("n, text", [
    ("abc", "'abc' is not a valid integer value"),
    ("", "'' is not a valid integer value"),
    ("12 ", "'12 ' is not a valid integer value"),
    ("3.5", "'3.5' is not a valid integer value"),
    (2**31, "'2147483648' is not a valid integer value"),
    (-(2**31) - 1, "'-2147483649' is not a valid integer value"),
    (Index(10**12), "'1000000000000' is not a valid integer value"),
    ("9" * 100, "'" + "9" * 30 + "…" + "9" * 29 + "' is not a valid integer value"),
])
def test_n_that_is_no_32_bit_integer(n, text):
    with pytest.raises(ValueError) as error:
        hasse.Diagram(n)
    assert str(error.value) == text


@pytest.mark.parametrize("keywords, kind, text", [
    ({"n": 3.0}, TypeError, "n must be an integer or its text, not float"),
    ({"n": None}, TypeError, "n must be an integer or its text, not NoneType"),
    ({"n": 12, "display": 0}, ValueError, "display must be a whole number from 1 to 6"),
    ({"n": 12, "display": 7}, ValueError, "display must be a whole number from 1 to 6"),
    ({"n": 12, "display": "2"}, TypeError, "display must be an integer, not str"),
    ({"n": 12, "size": (0, 10)}, ValueError, "the width must be a whole number from 1 to 16384"),
    ({"n": 12, "size": (10, 16385)}, ValueError, "the height must be a whole number from 1 to 16384"),
    ({"n": 12, "size": 617}, TypeError, "size must be a pair (width, height)"),
    ({"n": 12, "color": "red"}, ValueError, "color takes six hex digits, RRGGBB, or None"),
    ({"n": 12, "color": 0xFF0000}, ValueError, "color takes six hex digits, RRGGBB, or None"),
    ({"n": 360, "highlight": 7}, ValueError, "highlight: 7 does not divide N = 360"),
    ({"n": 360, "highlight": (12, 7)}, ValueError, "highlight: 7 does not divide N = 360"),
    ({"n": -5, "highlight": 5}, ValueError, "highlight: only 1 is drawn for N = -5"),
    ({"n": 360, "highlight": 0}, ValueError, "highlight takes D or (D, E): whole numbers from 1 to 2147483647"),
    ({"n": 360, "highlight": (1, 2, 3)}, ValueError,
     "highlight takes D or (D, E): whole numbers from 1 to 2147483647"),
])
def test_bad_arguments(keywords, kind, text):
    with pytest.raises(kind) as error:
        hasse.Diagram(**keywords)
    assert str(error.value) == text


def omega(n):
    count, p = 0, 2
    while p * p <= n:
        while n % p == 0:
            n, count = n // p, count + 1
        p += 1
    return count + (n > 1)


@pytest.mark.parametrize("n", [1, 2, 12, 360, 1024, 2095133040])
def test_levels_hold_the_divisors_by_cofactor(n):
    levels = hasse.Diagram(n).levels
    divisors = [d for d in range(1, math.isqrt(n) + 1) if n % d == 0]
    divisors = set(divisors) | {n // d for d in divisors}
    assert levels[0] == [n] and levels[-1] == [1]
    assert sorted(d for level in levels for d in level) == sorted(divisors)
    for height, level in enumerate(levels):
        assert all(omega(n // d) == height for d in level), (height, level)
    assert hasse.Diagram(-7).levels == [[1]]


def read_back(path, data):
    """What a reader of each format makes of the file."""
    extension = os.path.splitext(str(path))[1].lower()
    if extension == ".png":
        with Image.open(io.BytesIO(data)) as image:
            assert image.size == (400, 300) and image.format == "PNG"
    elif extension == ".svg":
        root = ElementTree.fromstring(data)
        assert root.tag.endswith("svg") and root.get("width").startswith("400")
        assert "12" in [t.text for t in root.iter() if t.tag.endswith("text")]
    elif extension == ".pdf":
        info = subprocess.run(["pdfinfo", str(path)], check=True, capture_output=True, text=True).stdout
        assert re.search(r"Page size:\s+300 x 225 pts", info), info
    elif extension == ".tex":
        assert b"\\begin{tikzpicture}" in data and b"\\end{document}" in data
    elif extension == ".dot":
        assert subprocess.run(["dot", "-Tplain", str(path)], capture_output=True).returncode == 0
        assert b'"12"' in data or b" 12 " in data or b"12 [" in data
    elif extension == ".html":
        # The labels are in the page's packed layouts; their hover texts are plain.
        assert b"Content-Security-Policy" in data and b'"12":"12 = ' in data and b'id="hasse-layouts"' in data
    else:
        raise AssertionError("no reader for " + extension)


@pytest.mark.parametrize("extension", hasse.EXTENSIONS)
def test_save_writes_what_the_renderer_writes(tmp_path, extension):
    assert set(hasse.EXTENSIONS) == {".png", ".svg", ".pdf", ".tex", ".dot", ".html"}
    diagram = hasse.Diagram(360, display=2, size=(400, 300), highlight=12)
    for name in ("p" + extension, "P" + extension.upper()):
        diagram.save(tmp_path / name)
        data = (tmp_path / name).read_bytes()
        assert data == render_file(tmp_path, "r" + extension, 360,
                                   ["--display", "2", "--size", "400x300", "--highlight", "12"])
        read_back(tmp_path / name, data)


def test_save_whole_or_not_at_all(tmp_path):
    diagram = hasse.Diagram(360)
    with pytest.raises(ValueError, match=r"must end in \.png, \.svg, \.pdf, \.tex, \.dot or \.html"):
        diagram.save(tmp_path / "x.jpg")
    assert list(tmp_path.iterdir()) == []
    with pytest.raises(OSError, match="cannot write .*missing/x.png"):
        diagram.save(str(tmp_path / "missing" / "x.png"))
    # A folder in the way is no file to replace; nothing of the picture is left beside it.
    (tmp_path / "taken.svg").mkdir()
    with pytest.raises(OSError, match="cannot write"):
        diagram.save(tmp_path / "taken.svg")
    assert [p.name for p in tmp_path.iterdir()] == ["taken.svg"]
    # An existing file is replaced whole.
    target = tmp_path / "old.png"
    target.write_bytes(b"old")
    diagram.save(target)
    assert target.read_bytes() == diagram.png()


def test_notebook_representations():
    diagram = hasse.Diagram(360, display=2, highlight=12)
    assert diagram._repr_png_() == diagram.png() and diagram._repr_png_().startswith(b"\x89PNG")
    assert diagram._repr_svg_() == diagram.svg()
    frame = diagram._repr_html_()
    match = re.fullmatch(r'<iframe ([^>]*) srcdoc="([^"]*)"><img ([^>]*)></iframe>', frame)
    assert match, frame[:300]
    assert 'sandbox="allow-scripts"' in match.group(1) and "allow-same-origin" not in frame
    assert 'title="Hasse diagram of 360"' in match.group(1)
    assert html.unescape(match.group(2)) == diagram.html()
    # What a sanitiser that drops the frame leaves: the PNG.
    picture = re.fullmatch(r'alt="Hasse diagram of 360" width="617" height="639" src="data:image/png;base64,(.*)"',
                           match.group(3))
    assert picture and base64.b64decode(picture.group(1)) == diagram.png()
    assert "Content-Security-Policy" in diagram.html()
    assert repr(diagram) == "Diagram(360, display=2, highlight=12)"
    assert repr(hasse.Diagram(-3, size=(10, 20), color=None)) == "Diagram(-3, size=(10, 20), color=None)"


def test_help_reads_well():
    # Read as words, whether pydoc keeps a signature on one line or (from
    # Python 3.13) puts one parameter on each behind the class's gutter.
    text = pydoc.render_doc(hasse.Diagram, renderer=pydoc.plaintext)
    text = re.sub(r"\(\s+", "(", " ".join(re.sub(r"^\s*\|", "", text, flags=re.M).split()))
    for words in ("Diagram(n, display: int = 1, size: Sequence[int] = (617, 639)",
                  "not a valid integer value", "levels", "hasse-render --trace", "written whole or not at all"):
        assert words in text, words


def test_help_names_every_format_and_display():
    # The prose spells out what the module's tables hold; it follows them.
    for extension in hasse.EXTENSIONS:
        assert extension in hasse.Diagram.save.__doc__, extension
    assert "1 to %d, the window's buttons" % len(hasse.DISPLAYS) in hasse.Diagram.__doc__


def test_threads_draw_the_same_picture():
    diagram = hasse.Diagram(1745944200, display=2)
    want = diagram.png()
    got = [None] * 4

    def draw(i):
        got[i] = diagram.png()

    threads = [threading.Thread(target=draw, args=(i,)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert got == [want] * 4


def test_quiet_outside_a_session_and_the_locale_kept():
    """A kernel started by a service: no runtime folder, no display. Nothing
    is said on standard error (a notebook would show it), and the process's
    locale stays the interpreter's."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LANG"] = "C.UTF-8"
    script = ("import locale, hasse\nbefore = locale.setlocale(locale.LC_ALL)\n"
              "hasse.Diagram(360, display=4).png()\nassert locale.setlocale(locale.LC_ALL) == before, "
              "(before, locale.setlocale(locale.LC_ALL))\nprint('ok')")
    run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True)
    assert (run.returncode, run.stdout, run.stderr) == (0, "ok\n", "")
