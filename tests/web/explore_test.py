#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page hasse-render writes, explored in headless Chromium and held to the
window's answers: for every display, over a table of N, each arrow from each
label goes where the window's walk goes, and clicks light what the window's
roles light (both printed by explore_oracle from the window's own map and
roles, not read from the page); and zoom keeps what the person looks at:
the label under the pointer stays under it, a focused label stays where it
is on the screen.

  explore_test.py HASSE_RENDER EXPLORE_ORACLE
"""
import concurrent.futures
import functools
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

RENDER = None
ORACLE = None
WORK = None
ARROWS = ["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]
BIG = 1745944200  # 1,536 divisors
NS = [360, 210, 2310, 30030, 97, 1, BIG]
ZOOMS = [1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32]
SIZE = (617, 639)

# Each label of `labels` focused in turn, each arrow pressed on it through
# the page's own key handler: where the focus went.
WALK = """
const v = window.hasseViewer, out = [];
for (const from of arguments[0]) {
  const row = [];
  for (const key of arguments[1]) {
    v.focusLabel(from);
    document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
    row.push(v.focused);
  }
  out.push(row);
}
return out;
"""

# A click on label v where the page shows it on top, as a pointer gives it,
# with Shift or Ctrl held as asked: the label clicked (0 where another covers
# it), and every label's class after.
CLICK = """
const v = window.hasseViewer, g = v.svg.querySelector('g.n[data-v="' + arguments[0] + '"]');
const r = g.querySelector('rect').getBoundingClientRect();
const at = {clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, pointerId: 1, button: 0,
            isPrimary: true, pointerType: 'mouse', shiftKey: arguments[1], ctrlKey: !!arguments[2]};
const hit = document.elementFromPoint(at.clientX, at.clientY);
if (!hit || hit.closest('g.n') !== g) return [0, null];
hit.dispatchEvent(new PointerEvent('pointerdown', at));
hit.dispatchEvent(new PointerEvent('pointerup', at));
return [arguments[0], Array.from(v.svg.querySelectorAll('g.n')).map(g => [Number(g.dataset.v), g.getAttribute('class')])];
"""

# The labels on top at their middle, which a click there reaches.
TOPS = """
return Array.from(window.hasseViewer.svg.querySelectorAll('g.n')).filter(g => {
  const r = g.querySelector('rect').getBoundingClientRect();
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return hit && hit.closest('g.n') === g;
}).map(g => Number(g.dataset.v));
"""

# Label v's hit box on the screen, in the stage's pixels: its middle.
WHERE = """
const s = document.querySelector('.hasse-stage').getBoundingClientRect();
const g = window.hasseViewer.svg.querySelector('g.n[data-v="' + arguments[0] + '"]');
if (!g) return null;
const r = g.querySelector('rect').getBoundingClientRect();
return [(r.left + r.right) / 2 - s.left, (r.top + r.bottom) / 2 - s.top, r.left - s.left, r.top - s.top,
        r.right - s.left, r.bottom - s.top];
"""

CLASSES = {0: "n", 1: "n lit-d", 2: "n lit-m", 3: "n lit-b"}


def rendered(N, display):
    path = os.path.join(WORK, "p%d-%d.html" % (N, display))
    subprocess.run([RENDER, "--display", str(display), "--out", path, "--", str(N)], check=True)
    return path


def answers(N, display, step=0, lit=()):
    w, h = (max(s, int(s * ZOOMS[step])) for s in SIZE)
    out = subprocess.run([ORACLE, str(N), str(display), "%dx%d" % (w, h), *("%d,%d" % hl for hl in lit)],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


# The pages and the window's walks, made a few at a time while the browser works.
POOL = concurrent.futures.ThreadPoolExecutor(3)


@functools.lru_cache(maxsize=None)
def later(what, *args):
    return POOL.submit(what, *args)


def render(N, display):
    return later(rendered, N, display).result()


def oracle(N, display, step=0, lit=()):
    """The window's labels, walk and roles for the press at zoom step `step`."""
    return (later(answers, N, display, step) if not lit else POOL.submit(answers, N, display, step, lit)).result()


class ExploreTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for N in NS:
            for display in range(1, 7):
                later(rendered, N, display)
                later(answers, N, display, 0)
        cls.driver = browser.start(800, 900)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)

    def open(self, page):
        browser.open_page(self.driver, page)

    def settle(self):
        browser.settle(self.driver)

    def zoom_to(self, step):
        self.driver.execute_script("const v = window.hasseViewer; v.zoomBy(arguments[0] - v.step)", step)
        for _ in range(200):
            if self.driver.execute_script("return window.hasseViewer.step") == step:
                break
            self.settle()
        self.settle()

    def arrows_wrong(self, N, display, step=0, real_keys=False):
        """On the page open at zoom step `step`: each (from, arrow, page's, window's)
        where the page's arrow goes elsewhere than the window's."""
        want = oracle(N, display, step)
        labels = want["labels"]
        sample = range(0, len(labels), 16) if len(labels) > 300 else range(len(labels))
        froms = [labels[i] for i in sample]
        if real_keys:
            got = []
            for v in froms:
                row = []
                for key in (Keys.ARROW_UP, Keys.ARROW_DOWN, Keys.ARROW_LEFT, Keys.ARROW_RIGHT):
                    self.driver.execute_script("window.hasseViewer.focusLabel(arguments[0])", v)
                    ActionChains(self.driver).send_keys(key).perform()
                    row.append(self.driver.execute_script(
                        "const g = document.activeElement; return g && g.dataset.v ? Number(g.dataset.v) : 0"))
                got.append(row)
        else:
            self.driver.set_script_timeout(120)
            got = self.driver.execute_script(WALK, froms, ARROWS)
        return [(v, ARROWS[k], got[j][k], want["walk"][i][k])
                for j, (i, v) in enumerate(zip(sample, froms)) for k in range(4) if got[j][k] != want["walk"][i][k]]

    def clicks_wrong(self, N, display):
        """On the page open at 1x: a click lights d, Shift+click on another w the
        pair, Ctrl+click on w again d alone, Ctrl+click on w the pair again,
        Shift+click on d d alone; each (label, page's class, the window's)
        that differs, for each highlight."""
        tops = self.driver.execute_script(TOPS)
        self.assertTrue(tops, "no label of %d, display %d on top to click" % (N, display))
        d, w = tops[len(tops) // 3], tops[(2 * len(tops)) // 3]
        steps = [((d, 0), self.driver.execute_script(CLICK, d, False)[1])]
        if w != d:
            steps.append(((d, w), self.driver.execute_script(CLICK, w, True)[1]))
            steps.append(((d, 0), self.driver.execute_script(CLICK, w, False, True)[1]))
            steps.append(((d, w), self.driver.execute_script(CLICK, w, False, True)[1]))
            steps.append(((d, 0), self.driver.execute_script(CLICK, d, True)[1]))
        roles = oracle(N, display, 0, [lit for lit, _ in steps])
        wrong = {}
        for (lit, classes), row in zip(steps, roles["roles"]):
            self.assertIsNotNone(classes, lit)
            want = dict(zip(roles["labels"], (CLASSES[r] for r in row)))
            bad = [(u, c, want[u]) for u, c in classes if want[u] != c]
            if bad:
                wrong[lit] = bad[:3]
        return wrong

    def test_arrows_and_clicks_are_the_windows(self):
        wrong = {}
        for N in NS:
            for display in range(1, 7):
                self.open(render(N, display))
                bad = self.arrows_wrong(N, display)
                if bad:
                    wrong["%d, display %d" % (N, display)] = (len(bad), bad[:3])
                lit = self.clicks_wrong(N, display)
                if lit:
                    wrong["%d, display %d, lit" % (N, display)] = (len(lit), lit)
        # A zoom step is walked over its own layout.
        for N, display, step in ((2310, 4, 3), (210, 3, 1), (30030, 6, 2)):
            self.open(render(N, display))
            self.zoom_to(step)
            bad = self.arrows_wrong(N, display, step)
            if bad:
                wrong["%d, display %d at %gx" % (N, display, ZOOMS[step])] = (len(bad), bad[:3])
        for case, (count, first) in wrong.items():
            print("%s: %d go elsewhere or light otherwise, such as %s" % (case, count, first), file=sys.stderr)
        self.assertEqual(wrong, {})

    def test_real_arrow_keys_go_where_the_windows_walk_goes(self):
        self.open(render(210, 3))
        self.assertEqual(self.arrows_wrong(210, 3, real_keys=True), [])

    def test_a_click_focuses_the_label_and_leaves_the_view(self):
        self.open(render(735134400, 2))
        self.zoom_to(4)
        # A label near the view's edge, on top where it is.
        rect = self.driver.execute_script("""
            const s = document.querySelector('.hasse-stage').getBoundingClientRect();
            for (const r of window.hasseViewer.svg.querySelectorAll('g.n > rect')) {
              const b = r.getBoundingClientRect(), x = b.left + b.width / 2, y = b.top + b.height / 2;
              if (b.left > s.left && b.left < s.left + 12 && y > s.top + 30 && y < s.bottom - 30 &&
                  document.elementFromPoint(x, y) === r)
                return r;
            }
            return null;""")
        self.assertIsNotNone(rect)
        v = int(rect.find_element(By.XPATH, "..").get_attribute("data-v"))
        before = self.driver.execute_script("const v = window.hasseViewer; return [v.sx, v.sy]")
        ActionChains(self.driver).move_to_element(rect).click().perform()
        self.settle()
        self.assertEqual(self.driver.execute_script("const v = window.hasseViewer; return [v.sx, v.sy]"), before)
        self.assertEqual(self.driver.execute_script("return Number(document.activeElement.dataset.v)"), v)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), str(v))

    def wheel(self, x, y, notches):
        self.driver.execute_script(
            "const s = document.querySelector('.hasse-stage'), r = s.getBoundingClientRect();"
            "s.dispatchEvent(new WheelEvent('wheel', {deltaY: arguments[2] * 100, ctrlKey: true,"
            " clientX: r.left + arguments[0], clientY: r.top + arguments[1], cancelable: true, bubbles: true}));",
            x, y, notches)
        self.settle()

    def test_ctrl_wheel_keeps_the_label_under_the_pointer(self):
        self.open(render(735134400, 2))
        x, y = self.driver.execute_script(WHERE, 17)[:2]
        drift = []
        for notches, step in [(-1, s) for s in range(1, 11)] + [(1, s) for s in range(9, -1, -1)]:
            self.wheel(x, y, notches)
            self.assertEqual(self.driver.execute_script("return window.hasseViewer.step"), step)
            at = self.driver.execute_script(WHERE, 17)
            drift.append(None if at is None else round(max(abs(at[0] - x), abs(at[1] - y)), 1))
        print("label 17's drift from the pointer, 1.5x to 32x and back:", drift, file=sys.stderr)
        self.assertTrue(all(d is not None and d <= 3 for d in drift), drift)

    def test_zoom_keys_keep_the_focused_label_in_its_place(self):
        # 17 in the middle of the picture; the leftmost label at its edge, where the room kept round it moves it.
        for label in (17, 0):
            self.zoom_keys_sweep(label)

    def zoom_keys_sweep(self, label):
        self.open(render(735134400, 2))
        label = label or self.driver.execute_script(
            "const L = window.hasseViewer.layout;"
            "return L.labels.reduce((a, b) => L.boxes[L.labelAt.get(b)][0] < L.boxes[L.labelAt.get(a)][0] ? b : a)")
        self.driver.execute_script("window.hasseViewer.focusLabel(arguments[0])", label)
        moves = []
        for key, step in [("+", s) for s in range(1, 11)] + [("-", s) for s in range(9, -1, -1)]:
            before = self.driver.execute_script(WHERE, label)
            ActionChains(self.driver).send_keys(key).perform()
            self.settle()
            self.assertEqual(self.driver.execute_script("return window.hasseViewer.step"), step)
            at = self.driver.execute_script(WHERE, label)
            self.assertIsNotNone(at, "%d out of the document at %gx" % (label, ZOOMS[step]))
            moved = max(abs(at[0] - before[0]), abs(at[1] - before[1]))
            moves.append(round(moved, 1))
            if moved > 3 and step > 0:
                # Only as far as keeping it in view with its room round it
                # asks: at that room from an edge, or the view at its own.
                at_bounds = self.driver.execute_script(
                    "const v = window.hasseViewer, b = v.bounds();"
                    "return v.sx === b.x1 || v.sx === b.x2 || v.sy === b.y1 || v.sy === b.y2")
                near_edge = min(at[2], at[3], SIZE[0] - at[4], SIZE[1] - at[5])
                self.assertTrue(at_bounds or 22 <= near_edge < 26, (ZOOMS[step], before, at))
        print("the focused %d's moves on the screen, 1.5x to 32x and back:" % label, moves, file=sys.stderr)
        self.assertEqual(self.driver.execute_script("return Number(document.activeElement.dataset.v)"), label)


if __name__ == "__main__":
    RENDER = os.path.abspath(sys.argv.pop(1))
    ORACLE = os.path.abspath(sys.argv.pop(1))
    with tempfile.TemporaryDirectory(prefix="hasse-explore-") as WORK:
        result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
