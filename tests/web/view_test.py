#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page hasse-render writes, zoomed, panned and walked in headless
Chromium: each zoom step is the display laid out anew as hasse-render lays it
out at that size, only what is near the view is in the document, the whole
drawing and the pan reach every label, the view follows the focus, the zoom
keys and the wheel, a transparent page, the lit interval, and axe-core.

  view_test.py HASSE_RENDER AXE_JS
"""
import os
import re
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
AXE = None
WORK = None
ZOOMS = [1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32]

# Where each label shown is on the screen, in the stage's pixels.
SHOWN = """
const s = document.querySelector('.hasse-stage').getBoundingClientRect();
return Array.from(window.hasseViewer.svg.querySelectorAll('g.n')).map(g => {
  const r = g.querySelector('rect').getBoundingClientRect();
  return [Number(g.dataset.v), r.left - s.left, r.top - s.top, r.right - s.left, r.bottom - s.top];
});
"""

STATE = "const v = window.hasseViewer; return [v.step, v.sx, v.sy, v.whole, v.focused];"


def render(name, *args):
    path = os.path.join(WORK, name)
    if not os.path.exists(path):
        subprocess.run([RENDER, *args, "--out", path], check=True)
    return path


def trace_text_cells(size, display, N):
    """The label cells hasse-render draws at a size: {text: (x, y)} of each TextOut."""
    out = subprocess.run([RENDER, "--display", str(display), "--size", size, "--trace", "-", "--", str(N)],
                         check=True, capture_output=True, text=True).stdout
    cells = {}
    for line in out.splitlines():
        m = re.match(r"TextOut (-?\d+) (-?\d+) \d+ \d+ (\d+)$", line)
        if m:
            cells[m.group(3)] = (int(m.group(1)), int(m.group(2)))
    return cells


class ViewTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = browser.start(800, 900)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)

    def open(self, page):
        browser.open_page(self.driver, page)

    def state(self):
        return self.driver.execute_script(STATE)

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def settle(self):
        browser.settle(self.driver)

    def zoom_to(self, step):
        self.driver.execute_script("window.hasseViewer.setStep(arguments[0])", step)
        for _ in range(200):
            if self.state()[0] == step:
                break
            self.settle()
        self.assertEqual(self.state()[0], step)

    def active(self):
        return self.driver.execute_script(
            "const g = document.activeElement; return g && g.dataset && g.dataset.v ? Number(g.dataset.v) : 0")

    def test_zoom_steps_are_the_display_laid_out_anew(self):
        # Each label's text where hasse-render draws it on an area that
        # many times larger (at most 16384 pixels a side: up to 24x), and at
        # 32x no two labels in view overlap.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        for step in (3, 9, 10):
            size = "%dx%d" % (max(617, int(617 * ZOOMS[step])), max(639, int(639 * ZOOMS[step])))
            cells = trace_text_cells(size, 2, 1745944200) if step < 10 else None
            self.zoom_to(step)
            # The view on the widest level, the middle of the picture.
            self.driver.execute_script(
                "const v = window.hasseViewer, L = v.layout; v.focusLabel(v.nearestLabel(L, L.w >> 1, L.h >> 1))")
            self.settle()
            texts = self.driver.execute_script(
                "return Array.from(window.hasseViewer.svg.querySelectorAll('g.n text')).map(t =>"
                " [t.textContent, Number(t.getAttribute('x')), Number(t.getAttribute('textLength')),"
                " Number(t.getAttribute('y'))])")
            self.assertGreater(len(texts), 3)
            for text, x, w, _ in texts if cells else ():
                self.assertEqual(x * 2 - w, 2 * cells[text][0], "label %s at %s" % (text, size))
            in_view = [r for r in self.driver.execute_script(SHOWN)
                       if r[3] > 0 and r[1] < 617 and r[4] > 0 and r[2] < 639]
            if step == 10:
                # Only what is near the view is in the document.
                self.assertLess(len(texts), 100)
                for i, a in enumerate(in_view):
                    for b in in_view[i + 1:]:
                        overlap = min(a[3], b[3]) - max(a[1], b[1]) > 0.5 and min(a[4], b[4]) - max(a[2], b[2]) > 0.5
                        self.assertFalse(overlap, "%d and %d overlap at 32x" % (a[0], b[0]))
        self.assertEqual(browser.console_errors(self.driver), [])

    def test_a_click_while_a_step_is_built_lights_the_label_shown(self):
        # A new step's picture is built under the one shown, a part a frame;
        # meanwhile the labels shown still answer the pointer.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.driver.execute_async_script("window.hasseViewer.withLayout(1, () => arguments[0]())")
        lit = self.driver.execute_script("""
            const v = window.hasseViewer;
            v.setStep(1);
            if (!v.building) return 'not building';
            const r = v.building.old.querySelector('g.n[data-v="2520"] rect').getBoundingClientRect();
            const at = {clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true, pointerId: 1,
                        button: 0, isPrimary: true, pointerType: 'mouse'};
            const hit = document.elementFromPoint(at.clientX, at.clientY);
            // The labels overlap at 1x: the one on top there is the one clicked.
            const under = hit.closest('g.n');
            if (!under || !v.building.old.contains(under)) return 'no label shown there';
            hit.dispatchEvent(new PointerEvent('pointerdown', at));
            hit.dispatchEvent(new PointerEvent('pointerup', at));
            return [under.dataset.v, document.querySelector('.hasse-view').dataset.lit];""")
        self.assertEqual(lit[1], lit[0])
        self.settle()
        self.assertEqual(self.state()[0], 1)
        self.assertEqual(self.driver.execute_script(
            "return window.hasseViewer.svg.querySelector('g.n[data-v=\"' + arguments[0] + '\"]').getAttribute('class')",
            lit[0]), "n lit-b")

    def test_a_picture_built_in_parts_answers_and_lights_in_every_part(self):
        # A zoomed step's picture is a stack of SVGs, one a frame of its
        # build: a label in the last answers a click and the keys, lighting
        # reaches the labels and lines of every part, and the ring is on top.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.zoom_to(1)
        self.settle()
        parts = self.driver.execute_script("return window.hasseViewer.svg.querySelectorAll('svg').length")
        self.assertGreater(parts, 3)
        # A label of the last part that is on top at its centre, away from
        # the edges (the view moves to a label focused there).
        rect = self.driver.execute_script("""
            const last = window.hasseViewer.svg.lastElementChild;
            for (const r of last.querySelectorAll('g.n > rect')) {
              const b = r.getBoundingClientRect(), s = document.querySelector('.hasse-stage').getBoundingClientRect();
              const x = b.left + b.width / 2, y = b.top + b.height / 2;
              const inside = b.left > s.left + 30 && b.top > s.top + 30 && b.right < s.right - 30 &&
                b.bottom < s.bottom - 30;
              if (inside && document.elementFromPoint(x, y) === r)
                return r;
            }
            return null;""")
        self.assertIsNotNone(rect)
        v = int(rect.find_element(By.XPATH, "..").get_attribute("data-v"))
        ActionChains(self.driver).move_to_element(rect).click().perform()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), str(v))
        self.assertEqual(self.active(), v)
        self.settle()
        roles = self.driver.execute_script("""
            return Array.from(window.hasseViewer.svg.children).map(part => [
              Array.from(part.querySelectorAll('g.n')).map(g => [Number(g.dataset.v), g.getAttribute('class')]),
              part.querySelectorAll('path.hasse-lit').length, part.tagName]);""")
        self.assertGreater(len(roles), 3)
        for labels, _, tag in roles:
            self.assertEqual(tag, "svg")
            for u, cls in labels:
                want = "n lit-b" if u == v else "n lit-d" if v % u == 0 else "n lit-m" if u % v == 0 else "n"
                self.assertEqual(cls, want, "label %d with %d lit" % (u, v))
        self.assertGreater(sum(1 for _, lit, _ in roles if lit), 1)
        self.assertTrue(self.driver.execute_script(
            "const top = window.hasseViewer.svg.lastElementChild;"
            "return top.lastElementChild.classList.contains('hasse-ring')"))
        # The keys go on from there, the ring with them.
        self.keys(Keys.ARROW_UP)
        moved = self.active()
        self.assertNotIn(moved, (0, v))
        self.settle()
        self.assertTrue(self.driver.execute_script(
            "const top = window.hasseViewer.svg.lastElementChild, ring = top.lastElementChild;"
            "const g = document.activeElement.querySelector('rect').getBoundingClientRect();"
            "const r = ring.querySelector('rect').getBoundingClientRect();"
            "return ring.classList.contains('hasse-ring') && r.left < g.left && r.right > g.right"))

    def test_a_picture_built_in_parts_shows_what_it_shows_painted_at_once(self):
        # 360 on display 4 at 1.5x, 2x and 8x (there with the region round
        # the view built after it) lies off the pixel grid by a fraction:
        # built a part a frame, its lines must still be rastered where its
        # layer made afresh has them.
        from PIL import Image, ImageChops

        page = render("p360-4.html", "--display", "4", "360")
        self.open(page)
        stage = self.driver.find_element(By.CSS_SELECTOR, ".hasse-stage")
        for step in (1, 2, 6):
            self.zoom_to(step)
            self.settle()
            self.assertTrue(self.driver.execute_script("return window.hasseViewer.svg.matches('.hasse-parts')"))
            built = os.path.join(WORK, "built-%d.png" % step)
            stage.screenshot(built)
            # The layer dropped for a frame and made again, rastered whole.
            self.driver.execute_script("window.hasseViewer.svg.style.willChange = 'auto'")
            self.settle()
            self.driver.execute_script("window.hasseViewer.svg.style.removeProperty('will-change')")
            self.settle()
            afresh = os.path.join(WORK, "afresh-%d.png" % step)
            stage.screenshot(afresh)
            a, b = Image.open(built).convert("RGB"), Image.open(afresh).convert("RGB")
            self.assertIsNone(ImageChops.difference(a, b).getbbox(), "%gx" % ZOOMS[step])

    def test_zoom_keys_pressed_while_a_layout_is_unpacked_all_count(self):
        # Opened afresh, the page has only the plain layout unpacked.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        self.keys("+++")
        self.settle()
        self.assertEqual(self.state()[0], 3)
        self.keys("+-")
        self.settle()
        self.assertEqual(self.state()[0], 3)

    def test_a_click_on_a_label_at_the_edge_of_a_zoomed_view_lights_it(self):
        # Pressed, the label takes the focus; the view stays, and the label
        # pressed is the one clicked.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.zoom_to(1)
        self.settle()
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
        v = rect.find_element(By.XPATH, "..").get_attribute("data-v")
        ActionChains(self.driver).move_to_element(rect).click().perform()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), v)

    def test_plus_keeps_the_label_in_the_middle_or_the_one_focused(self):
        page = render("p360.html", "--display", "2", "360")
        self.open(page)

        def centre(v):
            r = {r[0]: r for r in self.driver.execute_script(SHOWN)}[v]
            return ((r[1] + r[3]) / 2, (r[2] + r[4]) / 2)

        # Nothing focused: the zoom button keeps the label nearest the view's middle where it is.
        middle = self.driver.execute_script("return window.hasseViewer.centreLabel()")
        before = centre(middle)
        self.driver.find_element(By.CSS_SELECTOR, ".hasse-zoom button[aria-label='Zoom in']").click()
        self.settle()
        self.assertEqual(self.state()[0], 1)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-factor").text, "1.5×")
        after = centre(middle)
        self.assertLessEqual(max(abs(after[0] - before[0]), abs(after[1] - before[1])), 1, (middle, before, after))
        self.keys("0")
        self.settle()
        self.assertEqual(self.state()[:3], [0, 0, 0])
        # Label 12 clicked, the pointer elsewhere: + keeps 12 where it is, not the point under the pointer.
        before = centre(12)
        ActionChains(self.driver).click(self.driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="12"] rect')).perform()
        stage = self.driver.find_element(By.CSS_SELECTOR, ".hasse-stage")
        ActionChains(self.driver).move_to_element_with_offset(stage, 200, -200).perform()
        self.keys("+")
        self.settle()
        self.assertEqual(self.state()[0], 1)
        after = centre(12)
        self.assertLessEqual(max(abs(after[0] - before[0]), abs(after[1] - before[1])), 1, (before, after))

    def test_whole_drawing_and_pan_reach_what_lies_beyond_the_area(self):
        # 360 on display 4 draws 40 and 8 left of the drawing area.
        page = render("p360-4.html", "--display", "4", "360")
        self.open(page)
        shown = {r[0]: r for r in self.driver.execute_script(SHOWN)}
        self.assertLess(shown[40][1], 0)
        self.driver.find_element(By.XPATH, "//button[normalize-space()='Whole drawing']").click()
        self.settle()
        shown = self.driver.execute_script(SHOWN)
        self.assertEqual(len(shown), 24)
        for v, x1, y1, x2, y2 in shown:
            self.assertTrue(x1 >= 0 and y1 >= 0 and x2 <= 617 and y2 <= 639, "label %d in the whole drawing" % v)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-factor").text, "Whole drawing")
        # Out and Whole drawing do nothing there; in and 1:1 give the plain picture back.
        disabled = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('.hasse-zoom button')).map(b => b.getAttribute('aria-disabled'))")
        self.assertEqual(disabled, ["true", "false", "true", "false"])
        # A label can be lit in it, and + gives the plain picture back.
        self.driver.execute_script(
            "return window.hasseViewer.svg.querySelector('g.n[data-v=\"40\"] rect')").click()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), "40")
        self.keys("+")
        self.settle()
        self.assertEqual(self.state()[:4], [0, 0, 0, False])
        # The plain picture shown again is lit as the highlight is now, and alone.
        self.assertEqual(self.driver.execute_script(
            "return [document.querySelectorAll('.hasse-stage svg').length,"
            " window.hasseViewer.svg.querySelector('g.n[data-v=\"40\"]').getAttribute('class'),"
            " window.hasseViewer.svg.querySelector('g.n[data-v=\"8\"]').getAttribute('class')]"),
            [1, "n lit-b", "n lit-d"])
        # Zoomed, the view pans as far as the labels left of the area.
        self.zoom_to(2)
        self.driver.execute_script("window.hasseViewer.panBy(-100000, 0)")
        self.settle()
        shown = {r[0]: r for r in self.driver.execute_script(SHOWN)}
        self.assertGreaterEqual(shown[40][1], 0)
        self.assertLess(shown[40][1], 24)
        self.keys("9")
        self.settle()
        self.assertTrue(self.state()[3])
        # Nothing is smaller than the whole drawing; in from it is the plain picture.
        self.keys("-")
        self.settle()
        self.assertTrue(self.state()[3])
        self.keys("+")
        self.settle()
        self.assertEqual(self.state()[:2], [0, 0])
        self.assertFalse(self.state()[3])
        # 9261000 on display 5 draws past the right of the area at 2x: the pan reaches that too.
        self.open(render("p9261000-5.html", "--display", "5", "9261000"))
        self.zoom_to(2)
        self.driver.execute_script("window.hasseViewer.panBy(100000, 0)")
        self.settle()
        right = max(r[3] for r in self.driver.execute_script(SHOWN))
        self.assertTrue(593 < right <= 617, right)

    def test_the_view_follows_the_focus(self):
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        self.assertEqual(self.active(), 1745944200)
        for _ in range(12):
            self.keys("+")
        self.settle()
        self.assertEqual(self.state()[0], 10)
        # At 32x only the zoom in does nothing, and says so.
        disabled = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('.hasse-zoom button')).map(b => b.getAttribute('aria-disabled'))")
        self.assertEqual(disabled, ["false", "true", "false", "false"])
        for _ in range(6):
            self.keys(Keys.ARROW_DOWN)
        self.settle()
        v = self.active()
        self.assertNotIn(v, (0, 1745944200))
        box = {r[0]: r for r in self.driver.execute_script(SHOWN)}[v]
        self.assertTrue(box[1] >= 0 and box[2] >= 0 and box[3] <= 617 and box[4] <= 639, box)
        # Up a level, far above the view at 32x: the view keeps its room (24 pixels) above the label.
        self.keys(Keys.ARROW_UP)
        self.settle()
        up = self.active()
        box = {r[0]: r for r in self.driver.execute_script(SHOWN)}[up]
        self.assertTrue(22 <= box[2] < 26, box)
        self.keys(Keys.ARROW_DOWN)
        self.settle()
        self.assertEqual(self.active(), v)
        info = self.driver.find_element(By.CSS_SELECTOR, ".hasse-info")
        self.assertTrue(info.text.startswith("%d = " % v), info.text)
        # A move is read once: from the label the focus moved to, not again from the line.
        self.assertIsNone(info.get_attribute("aria-live"))
        self.assertIsNone(self.driver.execute_script(
            "return document.querySelector('.hasse-info').closest('[aria-live],[role=status],[role=log]')"))
        name = self.driver.execute_script("return document.activeElement.getAttribute('aria-label')")
        self.assertTrue(name.startswith("%d = " % v), name)
        # The ring: white outside, black inside.
        strokes = self.driver.execute_script(
            "return Array.from(window.hasseViewer.svg.querySelectorAll('.hasse-ring rect'))"
            ".map(r => getComputedStyle(r).stroke)")
        self.assertEqual(strokes, ["rgb(255, 255, 255)", "rgb(0, 0, 0)"])
        # N with its fifth: gcd and lcm in whole numbers, past the doubles' exact products.
        status = self.driver.execute_script(
            "const v = window.hasseViewer; v.choose(1745944200, false); v.choose(349188840, true);"
            "return document.querySelector('.hasse-status').textContent")
        self.assertEqual(status, "gcd(1745944200, 349188840) = 349188840, lcm(1745944200, 349188840) = 1745944200;"
                                 " the interval between them lit.")

    def test_arrow_right_moves_right_along_the_level(self):
        page = render("p360.html", "--display", "2", "360")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        self.keys(Keys.ARROW_DOWN)
        first = self.active()
        shown = {r[0]: r for r in self.driver.execute_script(SHOWN)}
        row = [v for _, v in sorted((r[1], v) for v, r in shown.items() if abs(r[2] - shown[first][2]) < 1)]
        self.assertGreater(len(row), 2)
        at = row.index(first)
        if at == len(row) - 1:
            self.keys(Keys.ARROW_LEFT)
            at -= 1
            self.assertEqual(self.active(), row[at])
        self.keys(Keys.ARROW_RIGHT)
        self.assertEqual(self.active(), row[at + 1], "right of %d along %s" % (row[at], row))
        self.keys(Keys.ARROW_LEFT)
        self.assertEqual(self.active(), row[at])

    def test_zoom_keys_with_the_pointer_and_the_wheel(self):
        page = render("big.html", "--display", "2", "1745944200")
        self.driver.set_window_size(800, 600)
        try:
            self.open(page)
            stage = self.driver.find_element(By.CSS_SELECTOR, ".hasse-stage")
            # The pointer over the picture, the focus nowhere in it: + zooms.
            ActionChains(self.driver).move_to_element(stage).perform()
            self.keys("+")
            self.settle()
            self.assertEqual(self.state()[0], 1)
            self.keys("-")
            self.settle()
            self.assertEqual(self.state()[0], 0)
            # At 1x the wheel scrolls the page.
            ActionChains(self.driver).scroll_from_origin(
                __import__("selenium.webdriver.common.actions.wheel_input", fromlist=["ScrollOrigin"])
                .ScrollOrigin.from_element(stage), 0, 200).perform()
            self.settle()
            self.assertGreater(self.driver.execute_script("return window.scrollY"), 0)
            self.assertEqual(self.state()[0], 0)
            # Ctrl+wheel zooms, a step a notch, and is not the page's.
            prevented = self.driver.execute_script(
                "const s = document.querySelector('.hasse-stage'), r = s.getBoundingClientRect();"
                "const e = new WheelEvent('wheel', {deltaY: -200, ctrlKey: true, clientX: r.left + 100,"
                " clientY: r.top + 100, cancelable: true, bubbles: true});"
                "return !s.dispatchEvent(e);")
            self.assertTrue(prevented)
            self.settle()
            self.assertEqual(self.state()[0], 2)
            # Zoomed, the plain wheel pans the view instead.
            before = self.state()[2]
            self.driver.execute_script(
                "document.querySelector('.hasse-stage').dispatchEvent(new WheelEvent('wheel',"
                " {deltaY: 100, cancelable: true, bubbles: true}))")
            self.settle()
            self.assertEqual(self.state()[2], before + 100)
            # At the view's edge the wheel is the page's again.
            prevented = self.driver.execute_script(
                "const v = window.hasseViewer; v.sy = 1e9; v.clamp(); v.render(false);"
                "return !document.querySelector('.hasse-stage').dispatchEvent(new WheelEvent('wheel',"
                " {deltaY: 100, cancelable: true, bubbles: true}))")
            self.assertFalse(prevented)
        finally:
            self.driver.set_window_size(800, 900)

    def test_focus_ring_and_factor_hold_when_a_build_is_dropped(self):
        # Keys pressed while a picture is built drop that build: the focus
        # stays with its label and the keys go on; the factor says the step shown.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        self.keys("+")
        self.settle()
        self.keys(Keys.ARROW_DOWN)  # the view moves, and builds what lies round it
        self.assertTrue(self.driver.execute_script("return !!window.hasseViewer.building"))
        self.keys("+")
        self.assertTrue(self.driver.execute_script("return window.hasseViewer.root.contains(document.activeElement)"))
        self.keys(Keys.ARROW_DOWN)
        self.settle()
        self.assertEqual(self.active(), self.state()[4])
        self.assertNotEqual(self.active(), 1745944200)
        self.keys("+", "-")
        self.settle()
        step, factor, zoom = self.driver.execute_script(
            "const v = window.hasseViewer; return [v.step, v.factor.textContent, v.root.dataset.zoom]")
        self.assertEqual((factor, zoom), ("%g×" % ZOOMS[step], "%g" % ZOOMS[step]))
        self.assert_focus_marked("a zoom undone while it is built")
        # At 1x, the focus moved while the whole drawing is built, and that
        # build dropped: the plain picture comes back with the focus marked.
        self.keys("0")
        self.settle()
        moved = self.driver.execute_script(
            "const v = window.hasseViewer; v.showWhole(); if (!v.building) return 0;"
            "const w = v.neighbour(v.focused, 'ArrowDown'); v.focusLabel(w); v.resetZoom(); return w")
        self.assertTrue(moved)
        self.settle()
        self.assert_focus_marked("the whole drawing dropped")

    def assert_focus_marked(self, case):
        """The label with the focus is the one focused, has the ring, and is the one Tab reaches."""
        v = self.active()
        self.assertEqual(v, self.state()[4], case)
        ring, stops = self.driver.execute_script(
            "const v = window.hasseViewer, r = v.svg.querySelector('.hasse-ring rect').getBoundingClientRect();"
            "return [[r.left + r.width / 2, r.top + r.height / 2],"
            " Array.from(v.svg.querySelectorAll('g.n[tabindex=\"0\"]')).map(g => Number(g.dataset.v))]")
        label = self.driver.execute_script(
            "const r = document.activeElement.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]")
        self.assertLess(max(abs(ring[0] - label[0]), abs(ring[1] - label[1])), 1, case)
        self.assertEqual(stops, [v], case)

    def test_one_tab_stop_when_the_focus_moves_while_a_picture_is_built(self):
        # The parts still to come were made naming the label focused when the
        # build began: 1, drawn last; the focus moves to N, drawn first.
        page = render("big.html", "--display", "2", "1745944200")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        moved = self.driver.execute_script(
            "const v = window.hasseViewer; v.focusLabel(1); v.showWhole(); if (!v.building) return 0;"
            "v.focusLabel(1745944200); return v.building ? 1 : 0")
        self.assertTrue(moved)
        self.settle()
        self.assertTrue(self.state()[3])
        self.assert_focus_marked("the whole drawing built")

    def test_back_at_1x_the_ring_and_tab_stop_are_the_focused_label(self):
        page = render("p360.html", "--display", "2", "360")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        for keys in (("9",), ("+", "+")):
            self.keys(*keys)
            self.settle()
            self.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN)
            self.settle()
            self.keys("0")
            self.settle()
            self.assertNotEqual(self.active(), 360)
            self.assert_focus_marked(keys)

    def test_a_click_on_empty_space_leaves_the_keys_to_the_picture(self):
        # The click clears the highlight; the arrows go on from the label focused.
        page = render("p360.html", "--display", "2", "360")
        self.open(page)
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        self.keys(Keys.ARROW_DOWN, Keys.ENTER)
        focused = self.active()
        stage = self.driver.find_element(By.CSS_SELECTOR, ".hasse-stage")
        ActionChains(self.driver).move_to_element_with_offset(stage, -300, 300).click().perform()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), "")
        self.keys(Keys.ARROW_DOWN)
        self.assertNotIn(self.active(), (0, focused))
        self.assertEqual(self.active(), self.state()[4])

    def test_the_page_scrolls_to_a_label_the_keys_focus(self):
        page = render("p360.html", "--display", "2", "360")
        self.driver.set_window_size(800, 400)
        try:
            self.open(page)
            self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
            for _ in range(6):
                self.keys(Keys.ARROW_DOWN)
            self.assertEqual(self.active(), 1)
            top, bottom, height = self.driver.execute_script(
                "const r = document.activeElement.getBoundingClientRect(); return [r.top, r.bottom, innerHeight]")
            self.assertTrue(top >= 0 and bottom <= height, (top, bottom, height))
        finally:
            self.driver.set_window_size(800, 900)

    def test_a_transparent_page_answers_hover_clicks_and_keys(self):
        # Plain labels on no background: their cells have no fill, but are
        # there to hover and click, and the keys walk them.
        page = render("clear.html", "--display", "1", "--color", "none", "360")
        self.open(page)
        self.assertEqual(browser.console_errors(self.driver), [])
        view = self.driver.find_element(By.CSS_SELECTOR, ".hasse-view")
        target = self.driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="12"] rect')
        ActionChains(self.driver).move_to_element(target).perform()
        tip = self.driver.find_element(By.CSS_SELECTOR, ".hasse-tip")
        self.assertTrue(tip.is_displayed())
        self.assertEqual(tip.text.split("\n")[0], "12 = 2² · 3")
        ActionChains(self.driver).click(target).perform()
        self.assertEqual(view.get_attribute("data-lit"), "12")
        # The click left the focus on 12: Esc, Up to a multiple, Enter lights it.
        self.assertEqual(self.active(), 12)
        self.keys(Keys.ESCAPE)
        self.assertEqual(view.get_attribute("data-lit"), "")
        self.keys(Keys.ARROW_UP)
        up = self.active()
        self.assertIn(up // 12, (2, 3, 5))
        self.assertEqual(up % 12, 0)
        self.keys(Keys.ENTER)
        self.assertEqual(view.get_attribute("data-lit"), str(up))
        # Opened afresh, Tab reaches N, Down a divisor on a line, Enter lights it.
        self.open(page)
        view = self.driver.find_element(By.CSS_SELECTOR, ".hasse-view")
        self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)
        self.assertEqual(self.active(), 360)
        self.keys(Keys.ARROW_DOWN)
        down = self.active()
        self.assertIn(360 // down, (2, 3, 5))
        self.assertEqual(360 % down, 0)
        self.keys(Keys.ENTER)
        self.assertEqual(view.get_attribute("data-lit"), str(down))
        # Space lights it as Enter does.
        self.keys(Keys.ESCAPE, Keys.SPACE)
        self.assertEqual(view.get_attribute("data-lit"), str(down))
        self.assertEqual(browser.console_errors(self.driver), [])

    def test_two_labels_light_exactly_the_interval(self):
        # 360 with 12 and 30: the steps between 6 and 60 and no others.
        page = render("p360.html", "--display", "2", "360")
        self.open(page)
        # 12 alone: the lines below it in the divisors' colour, as its divisors' boxes; above, the multiples'.
        lit = self.driver.execute_script("""
            const v = window.hasseViewer;
            v.choose(12, false);
            const fill = (cls) => getComputedStyle(document.querySelector('g.n.' + cls + ' > rect')).fill;
            return [fill('lit-d'), fill('lit-m'), Array.from(document.querySelectorAll('path.hasse-lit')).map(p =>
              [getComputedStyle(p).stroke, p.getAttribute('d')])];""")
        steps = {tuple(line[:4]): line[4] for line in self.driver.execute_script(
            "return window.hasseViewer.cache[0].items.filter(i => i[0] === 1)"
            ".map(i => [String(i[3]), String(i[4]), String(i[5]), String(i[6]), i[7]])")}
        self.assertNotEqual(lit[0], lit[1])
        for stroke, d in lit[2]:
            for segment in re.findall(r"M(-?[\d.]+) (-?[\d.]+)L(-?[\d.]+) (-?[\d.]+)", d):
                upper, lower = steps[segment]
                self.assertEqual(stroke, lit[0] if 12 % upper == 0 else lit[1], (upper, lower))
                self.assertTrue(12 % upper == 0 or lower % 12 == 0, (upper, lower))
        self.assertEqual({stroke for stroke, _ in lit[2]}, {lit[0], lit[1]})
        self.driver.execute_script("window.hasseViewer.choose(30, true)")
        lit = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('path.hasse-lit')).map(p => p.getAttribute('d')).join('')")
        segments = set(re.findall(r"M(-?[\d.]+) (-?[\d.]+)L(-?[\d.]+) (-?[\d.]+)", lit))
        lines = self.driver.execute_script(
            "return window.hasseViewer.cache[0].items.filter(i => i[0] === 1)"
            ".map(i => [String(i[3]), String(i[4]), String(i[5]), String(i[6]), i[7]])")
        expected = {tuple(line[:4]) for line in lines if line[4][1] % 6 == 0 and 60 % line[4][0] == 0}
        self.assertEqual(segments, expected)
        self.assertEqual(len(expected), 4)  # 6-12, 6-30, 12-60, 30-60
        names = self.driver.execute_script(
            "return ['6', '60', '12', '2'].map(v => document.querySelector('g.n[data-v=\"' + v + '\"]')"
            ".getAttribute('aria-label'))")
        self.assertTrue(names[0].endswith(", lit as a divisor"), names[0])
        self.assertTrue(names[1].endswith(", lit as a multiple"), names[1])
        self.assertTrue(names[2].endswith(", lit as a divisor and a multiple"), names[2])
        self.assertNotIn("lit", names[3])

    def test_axe_finds_no_violation(self):
        with open(AXE, encoding="utf-8") as f:
            axe = f.read()
        for page in (render("p360.html", "--display", "2", "360"),
                     render("big.html", "--display", "2", "1745944200"),
                     render("p360-4.html", "--display", "4", "360")):
            self.open(page)
            # The checker goes in through the browser's debugger, past the page's policy.
            self.driver.execute_cdp_cmd("Runtime.evaluate", {"expression": axe})
            self.driver.set_script_timeout(120)
            violations = self.driver.execute_async_script(
                "const done = arguments[0]; axe.run(document).then(r => done(r.violations.map(v =>"
                " v.id + ': ' + v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', '))))")
            self.assertEqual(violations, [], page)


if __name__ == "__main__":
    RENDER = os.path.abspath(sys.argv.pop(1))
    AXE = os.path.abspath(sys.argv.pop(1))
    with tempfile.TemporaryDirectory(prefix="hasse-view-") as WORK:
        result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
