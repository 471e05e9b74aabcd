# SPDX-License-Identifier: MIT
"""hasse.Diagram against hasse-render: the same operations, the same files,
the window's rules for N, and the notebook representations.

Run by CTest with PYTHONPATH at the built package and HASSE_RENDER naming
the renderer."""
import base64
import errno
import html
import io
import math
import multiprocessing
import operator
import os
import pickle
import pydoc
import re
import resource
import shutil
import subprocess
import sys
import tempfile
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


RANGE = "n must be from -2147483648 to 2147483647, the 32-bit integers the displays draw"


# Text keeps the input box's message; an integer is an integer, only too large.
@pytest.mark.parametrize("n, kind, text", [
    ("abc", ValueError, "'abc' is not a valid integer value"),
    ("", ValueError, "'' is not a valid integer value"),
    ("12 ", ValueError, "'12 ' is not a valid integer value"),
    ("3.5", ValueError, "'3.5' is not a valid integer value"),
    ("2147483648", ValueError, "'2147483648' is not a valid integer value"),
    ("9" * 100, ValueError, "'" + "9" * 30 + "…" + "9" * 29 + "' is not a valid integer value"),
    (2**31, OverflowError, RANGE),
    (-(2**31) - 1, OverflowError, RANGE),
    (Index(10**12), OverflowError, RANGE),
    (Index(10**5000), OverflowError, RANGE),
])
def test_n_that_is_no_32_bit_integer(n, kind, text):
    with pytest.raises(kind) as error:
        hasse.Diagram(n)
    assert type(error.value) is kind and str(error.value) == text


@pytest.mark.parametrize("keywords, kind, text", [
    ({"n": 3.0}, TypeError, "n must be an integer or its text, not float"),
    ({"n": None}, TypeError, "n must be an integer or its text, not NoneType"),
    ({"n": 12, "display": 0}, ValueError, "display must be a whole number from 1 to 6"),
    ({"n": 12, "display": 7}, ValueError, "display must be a whole number from 1 to 6"),
    ({"n": 12, "display": "2"}, TypeError, "display must be an integer, not str"),
    ({"n": 12, "size": (0, 10)}, ValueError, "the width must be a whole number from 1 to 16384"),
    ({"n": 12, "size": (10, 16385)}, ValueError, "the height must be a whole number from 1 to 16384"),
    ({"n": 12, "size": 617}, TypeError, "size must be a pair (width, height)"),
    ({"n": 12, "display": 10**5000}, ValueError, "display must be a whole number from 1 to 6"),
    ({"n": 12, "color": "red"}, ValueError, "color takes six hex digits, RRGGBB, or none"),
    ({"n": 12, "color": 0xFF0000}, TypeError, "color must be text, RRGGBB, or None, not int"),
    ({"n": 360, "highlight": 7}, ValueError, "highlight: 7 does not divide N = 360"),
    ({"n": 360, "highlight": (12, 7)}, ValueError, "highlight: 7 does not divide N = 360"),
    ({"n": -5, "highlight": 5}, ValueError, "highlight: only 1 is drawn for N = -5"),
    ({"n": 360, "highlight": 0}, ValueError, "highlight takes D or D,E: whole numbers from 1 to 2147483647"),
    ({"n": 360, "highlight": -12}, ValueError, "highlight takes D or D,E: whole numbers from 1 to 2147483647"),
    ({"n": 360, "highlight": 2**40}, ValueError, "highlight takes D or D,E: whole numbers from 1 to 2147483647"),
    ({"n": 360, "highlight": ()}, ValueError, "highlight takes D or D,E: whole numbers from 1 to 2147483647"),
    ({"n": 360, "highlight": (1, 2, 3)}, ValueError, "highlight takes D or D,E: whole numbers from 1 to 2147483647"),
    ({"n": 360, "highlight": "12"}, TypeError, "highlight must be an integer, not str"),
])
def test_bad_arguments(keywords, kind, text):
    with pytest.raises(kind) as error:
        hasse.Diagram(**keywords)
    assert str(error.value) == text


# The module reads each value with hasse-render's own readers: the same rule
# gives the same words, the keyword named where the renderer names its option.
@pytest.mark.parametrize("keywords, args", [
    ({"display": 7}, ["--display", "7"]),
    ({"display": 0}, ["--display", "0"]),
    ({"size": (0, 10)}, ["--size", "0x10"]),
    ({"size": (10, 16385)}, ["--size", "10x16385"]),
    ({"color": "#12345g"}, ["--color", "#12345g"]),
    ({"color": "1234567"}, ["--color", "1234567"]),
    ({"highlight": 0}, ["--highlight", "0"]),
    ({"highlight": (12, 0)}, ["--highlight", "12,0"]),
    ({"highlight": 7}, ["--highlight", "7"]),
    ({"highlight": (12, 7)}, ["--highlight", "12,7"]),
])
def test_refusals_are_the_renderers(keywords, args):
    run = subprocess.run([RENDER, *args, "--trace", "-", "--", "360"], capture_output=True, text=True)
    assert run.returncode == 2
    with pytest.raises(ValueError) as error:
        hasse.Diagram(360, **keywords)
    said = re.sub(r"^(display|color|highlight)\b", r"--\1", str(error.value))
    assert run.stderr.splitlines()[0] == "hasse-render: " + said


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
    # An existing file is replaced whole.
    target = tmp_path / "old.png"
    target.write_bytes(b"old")
    diagram.save(target)
    assert target.read_bytes() == diagram.png()


def path_for(tmp_path, case):
    if case == "missing folder":
        return tmp_path / "missing" / "x.png"
    if case == "a folder":
        (tmp_path / "taken.svg").mkdir()
        return tmp_path / "taken.svg"
    if case == "a file as folder":
        (tmp_path / "file").write_bytes(b"")
        return tmp_path / "file" / "x.png"
    if os.geteuid() == 0:
        return "/sys/hasse-test.png"  # refused even to root
    (tmp_path / "closed").mkdir(mode=0o500)
    return tmp_path / "closed" / "x.png"


# What open() raises for the same path, errno and file name set; nothing of
# the picture left behind.
@pytest.mark.parametrize("case, kind, code", [
    ("missing folder", FileNotFoundError, errno.ENOENT),
    ("a folder", IsADirectoryError, errno.EISDIR),
    ("a file as folder", NotADirectoryError, errno.ENOTDIR),
    ("a folder not ours to write", PermissionError, errno.EACCES),
])
def test_save_raises_what_open_raises(tmp_path, case, kind, code):
    path = path_for(tmp_path, case)
    before = sorted(tmp_path.rglob("*"))
    with pytest.raises(kind) as error:
        hasse.Diagram(360).save(path)
    with pytest.raises(kind):
        open(path, "wb")
    assert (error.value.errno, error.value.strerror, error.value.filename) == (code, os.strerror(code), str(path))
    assert sorted(tmp_path.rglob("*")) == before


def test_notebook_representations(tmp_path):
    diagram = hasse.Diagram(360, display=2, highlight=12)
    assert diagram._repr_png_() == diagram.png() and diagram._repr_png_().startswith(b"\x89PNG")
    diagram.save(tmp_path / "d.pdf")
    assert diagram._repr_pdf_() == (tmp_path / "d.pdf").read_bytes()
    # No SVG, which nbconvert would send to Inkscape.
    assert not hasattr(diagram, "_repr_svg_")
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
    # The colour in six digits, its leading zeros kept, as the constructor takes it back.
    teal = hasse.Diagram(12, color="#00807F")
    assert teal.color == "00807f" and repr(teal) == "Diagram(12, color='00807f')"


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


def test_an_abort_free_kernel_whatever_the_platform():
    """A kernel whose environment names a platform without its screen: the
    module draws offscreen all the same, where xcb would abort the process."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"
    script = "import hasse\nassert hasse.Diagram(6).png().startswith(b'\\x89PNG')\nprint('ok')"
    run = subprocess.run([sys.executable, "-c", script], env=env, capture_output=True, text=True)
    assert (run.returncode, run.stdout) == (0, "ok\n"), run.stderr


def brute_divisors(n):
    return [d for d in range(1, n + 1) if n % d == 0] if n >= 1 else [1]


def is_prime(p):
    return p > 1 and all(p % q for q in range(2, math.isqrt(p) + 1))


@pytest.mark.parametrize("n", [-7, 0, 1, 2, 12, 97, 360, 1024, 720720])
def test_the_divisor_poset(n):
    diagram = hasse.Diagram(n, display=4)
    divisors = sorted({d for d in brute_divisors(abs(n) if n > 1 else 1)})
    assert diagram.divisors == divisors
    assert len(diagram) == diagram.divisor_count == len(divisors)
    assert list(diagram) == divisors
    assert all(d in diagram for d in divisors)
    assert not any(x in diagram for x in (0, -1, -12, 2**40, "12", None) + ((n + 1,) if n > 1 else ()))
    assert diagram.covers == sorted((a, b) for a in divisors for b in divisors if b % a == 0 and is_prime(b // a))
    assert 12 in hasse.Diagram(360) and 7 not in hasse.Diagram(360) and 1 in hasse.Diagram(-5)


# Equal, and hashed alike, exactly when the pictures are the same.
@pytest.mark.parametrize("a, b, equal", [
    (hasse.Diagram(360), hasse.Diagram("360"), True),
    (hasse.Diagram(360, color="#FF0000"), hasse.Diagram(360, size=[617, 639]), True),
    (hasse.Diagram(0), hasse.Diagram(1), True),                      # both draw 1
    (hasse.Diagram(16, display=3), hasse.Diagram(16, display=1), True),  # one prime: the rows
    (hasse.Diagram(360, highlight=12), hasse.Diagram(360, highlight=(12,)), True),
    (hasse.Diagram(360), hasse.Diagram(360, display=2), False),
    (hasse.Diagram(360), hasse.Diagram(360, color="ff0001"), False),
    (hasse.Diagram(360), hasse.Diagram(360, size=(617, 640)), False),
    (hasse.Diagram(360), hasse.Diagram(360, highlight=12), False),
    (hasse.Diagram(360, highlight=12), hasse.Diagram(360, highlight=(12, 30)), False),
    (hasse.Diagram(360), hasse.Diagram(720), False),
])
def test_equal_by_what_is_drawn(a, b, equal):
    assert (a == b) == equal and (a != b) == (not equal)
    assert (a.png() == b.png()) == equal
    if equal:
        assert hash(a) == hash(b) and len({a, b}) == 1
    assert a != 360 and a == a


def test_pickled_and_through_a_pool():
    diagrams = [hasse.Diagram(360, display=5, highlight=(12, 30)), hasse.Diagram(-3, size=(10, 20), color=None),
                hasse.Diagram(1745944200, display=2, color="336699")]
    for diagram in diagrams:
        back = pickle.loads(pickle.dumps(diagram))
        assert back == diagram and repr(back) == repr(diagram) and back.png() == diagram.png()
    # Fresh processes, which start the module anew.
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        assert pool.map(operator.methodcaller("png"), diagrams) == [d.png() for d in diagrams]
        assert pool.map(hasse.Diagram, [360, 210]) == [hasse.Diagram(360), hasse.Diagram(210)]


def label_centres(trace):
    """Each label's centre from the renderer's trace: TextOut X Y W H TEXT."""
    centres = {}
    for line in trace.splitlines():
        parts = line.split(" ")
        if parts[0] == "TextOut":
            x, y, w, h = map(int, parts[1:5])
            centres[int(parts[5])] = (x + w // 2, y + h // 2)
    return centres


@pytest.mark.parametrize("n, display", [(360, 1), (360, 6), (2310, 3), (1745944200, 2)])
def test_to_networkx(n, display):
    diagram = hasse.Diagram(n, display=display)
    graph = diagram.to_networkx()
    assert graph.is_directed() and sorted(graph.nodes) == diagram.divisors
    assert sorted(graph.edges) == diagram.covers
    for height, level in enumerate(diagram.levels):
        assert all(graph.nodes[d]["level"] == height for d in level)
    assert {d: graph.nodes[d]["place"] for d in graph.nodes} == label_centres(
        render("--display", str(display), "--trace", "-", "--", str(n)).decode())


def test_tikz_alone_goes_into_a_document(tmp_path):
    diagram = hasse.Diagram(360, display=4, highlight=12)
    picture = diagram.tikz()
    assert picture.startswith("\\begin{tikzpicture}") and picture.endswith("\\end{tikzpicture}\n")
    diagram.save(tmp_path / "whole.tex")
    whole = (tmp_path / "whole.tex").read_text()
    assert "\\documentclass" in whole and picture in whole and "\\documentclass" not in picture
    (tmp_path / "hasse.tex").write_text(picture)
    (tmp_path / "paper.tex").write_text("\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n"
                                        "A diagram:\n\n\\input{hasse}\n\\end{document}\n")
    subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", "paper.tex"], cwd=tmp_path,
                   check=True, capture_output=True)
    info = subprocess.run(["pdfinfo", str(tmp_path / "paper.pdf")], check=True, capture_output=True, text=True)
    assert re.search(r"Pages:\s+1\b", info.stdout)


def documented_diagrams():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    for doc in ("README.md", "docs/python.md"):
        with open(os.path.join(root, doc), encoding="utf-8") as text:
            for block in re.findall(r"```python\n(.*?)```", text.read(), re.S):
                for call in re.findall(r"hasse\.Diagram\([^)]*\)", block):
                    yield doc, call


@pytest.mark.parametrize("doc, call", list(documented_diagrams()))
def test_the_documented_examples_show_every_divisor(doc, call):
    diagram = eval(call, {"hasse": hasse})  # noqa: S307 (the docs' own code)
    width, height = diagram.size
    labels = []
    for line in diagram.trace().splitlines():
        parts = line.split(" ")
        if parts[0] in ("TextOut", "Rectangle"):
            x1, y1, a, b = map(int, parts[1:5])
            x2, y2 = (x1 + a, y1 + b) if parts[0] == "TextOut" else (a, b)
            assert 0 <= x1 and x2 <= width and 0 <= y1 and y2 <= height, (doc, call, line)
            if parts[0] == "TextOut":
                labels.append(int(parts[5]))
    assert sorted(labels) == diagram.divisors


class Poset:
    """What Diagram asks of a poset, as Sage's posets.DivisorLattice(N) has it."""

    def __init__(self, elements, covers):
        self.elements, self.covers = elements, covers

    def __iter__(self):
        return iter(self.elements)

    def top(self):
        return max(self.elements, key=operator.index) if self.elements else None

    def cover_relations(self):
        return [list(pair) for pair in self.covers]


def test_a_divisor_lattice_is_drawn_as_its_top():
    twelve = Poset([Index(d) for d in (1, 2, 3, 4, 6, 12)], [(1, 2), (1, 3), (2, 4), (2, 6), (3, 6), (4, 12), (6, 12)])
    assert hasse.Diagram(twelve, display=2) == hasse.Diagram(12, display=2) and hasse.Diagram(twelve).n == 12
    with pytest.raises(ValueError, match="^the poset is not the divisor lattice of its top, 12$"):
        hasse.Diagram(Poset([1, 2, 3, 4, 6, 12], [(1, 2), (1, 3), (2, 4), (3, 6), (4, 12), (6, 12)]))
    with pytest.raises(ValueError, match="^the poset is not the divisor lattice of its top, 3$"):
        hasse.Diagram(Poset([0, 1, 2, 3], [(0, 1), (1, 2), (2, 3)]))
    with pytest.raises(TypeError, match="^a poset without a top is no divisor lattice$"):
        hasse.Diagram(Poset([], []))


def test_no_thread_to_start(tmp_path):
    """Under a process limit no thread can be made at all: a transparent
    picture, painted whole or in bands, is drawn on the caller's thread.
    Root is held by no such limit, so as root the interpreter is a user of
    this test alone."""
    home = tempfile.mkdtemp()
    os.chmod(home, 0o777)
    # The runtime folder is the user's own, as Qt asks: one of its own for the other user.
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    if os.getuid() == 0:
        runtime = os.path.join(home, "runtime")
        os.mkdir(runtime, 0o700)
        os.chown(runtime, 43737, 43737)

    def no_threads():
        if os.getuid() == 0:
            os.setgroups([])
            os.setgid(43737)
            os.setuid(43737)
        resource.setrlimit(resource.RLIMIT_NPROC, (1, 1))

    script = ("import hasse\nfor size in ((617, 639), (4200, 4200)):\n"
              "    print(len(hasse.Diagram(12, color=None, size=size).png()) > 0)")
    try:
        run = subprocess.run([sys.executable, "-c", script],
                             env=dict(os.environ, HOME=home, TMPDIR=home, XDG_RUNTIME_DIR=runtime),
                             preexec_fn=no_threads, capture_output=True, text=True, timeout=60)
    finally:
        shutil.rmtree(home)
    assert (run.returncode, run.stdout, run.stderr) == (0, "True\nTrue\n", "")


def test_daemon_threads_at_the_exit():
    """The main thread ends while daemon threads draw, some in the middle of a
    large picture, some starting one after another: the interpreter exits
    quietly, without an abort or a crash."""
    script = """if True:
        import threading, time, hasse
        started = threading.Barrier(7)
        def large():
            started.wait()
            hasse.Diagram(1745944200, display=2, size=(3000, 3000)).png()
        def many():
            started.wait()
            while True:
                hasse.Diagram(360, display=2).png()
        for work in (large, large, large, many, many, many):
            threading.Thread(target=work, daemon=True).start()
        started.wait()
        time.sleep(0.3)
    """
    for _ in range(2):
        run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
        assert (run.returncode, run.stderr) == (0, "")
