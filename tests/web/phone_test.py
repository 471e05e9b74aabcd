#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page and the site on a phone (390 x 844 CSS pixels, device pixel
ratio 3, touch) in headless Chromium: at a zoom step every label's text is
at least 12 CSS pixels high and a finger's tap anywhere in the 24 x 24 CSS
pixel square round its middle lights it; a tap beside a small label lights
it, where a mouse's click there still clears; a pinch keeps the label under
the fingers where it was.

  phone_test.py HASSE_RENDER SITE_DIR
"""
import base64
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

RENDER = None
SITE = None
TEXT_PX = 12
TARGET_PX = 24

# Label `label` brought into the view at `step` (centred, as far as the
# view may go, then drawn): its text's height on the screen, and the nine
# points of the square of side `side` round its middle (corners, edges'
# middles, the middle) with whether each is on the stage.
BRING = """
const [step, label, side, done] = arguments, v = window.hasseViewer;
const wait = (then) => (v.layout && !v.building && v.pending === null ? requestAnimationFrame(() =>
  requestAnimationFrame(then)) : setTimeout(() => wait(then), 10));
const measure = () => {
  // The label a tap focused would draw the view back to it.
  document.activeElement.blur();
  v.centreOn(label);
  v.render(false);
  wait(() => {
    const g = v.labelElement(label), s = v.stage.getBoundingClientRect();
    const r = g.querySelector('rect').getBoundingClientRect(), t = g.querySelector('text').getBoundingClientRect();
    const cx = r.left + r.width / 2, cy = r.top + r.height / 2, h = side / 2 - 0.5, points = [];
    for (const dx of [-h, 0, h])
      for (const dy of [-h, 0, h])
        points.push([cx + dx, cy + dy, cx + dx >= s.left && cx + dx < s.right && cy + dy >= s.top && cy + dy < s.bottom]);
    done([t.height, points]);
  });
};
if (v.step !== step) v.setStep(step);
wait(measure);
"""
# The label the line under the picture tells of (a tap writes it), 0 for none.
TOLD = "const t = document.querySelector('.hasse-info').textContent; return t ? parseInt(t, 10) : 0"


def tap(driver, x, y):
    """A finger's tap; the page has handled it when the command returns."""
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


class Phone(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.page = os.path.join(cls.folder.name, "p.html")
        subprocess.run([RENDER, "--display", "2", "--out", cls.page, "735134400"], check=True)
        cls.driver = browser.start(390, 844)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)
        cls.folder.cleanup()

    def setUp(self):
        self.phone(True)

    def phone(self, touch):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": touch})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})

    def open_page(self):
        self.driver.get("file://" + self.page)
        browser.wait_ready(self.driver, 60)

    def open_site(self, display):
        self.driver.get("file://" + os.path.join(SITE, "index.html"))
        for _ in range(100):
            if self.driver.execute_script("return document.body.dataset.ready"):
                break
            time.sleep(0.1)
        caption = "表示" + ("" if display == 1 else "１２３４５６"[display - 1])
        self.driver.find_element(By.XPATH, "//button[span[@lang='ja' and normalize-space()='%s']]" % caption).click()
        browser.wait_ready(self.driver)

    def bring(self, step, label):
        self.driver.set_script_timeout(60)
        return self.driver.execute_async_script(BRING, step, label, TARGET_PX)

    def measure(self, step, labels):
        """Each label's text height at `step`, and the points of its square
        where a tap tells of another label (or of none)."""
        rows = []
        for label in labels:
            height, points = self.bring(step, label)
            misses = []
            for x, y, on in points:
                got = 0
                if on:
                    tap(self.driver, x, y)
                    got = self.driver.execute_script(TOLD)
                if got != label:
                    misses.append((round(x), round(y), got))
            rows.append((label, height, misses))
        return rows

    def assert_read(self, rows):
        self.assertTrue(rows)
        small = [(v, round(h, 2)) for v, h, _ in rows if h < TEXT_PX]
        missed = [(v, m) for v, _, m in rows if m]
        self.assertEqual(small, [], "labels whose text is under %d CSS px" % TEXT_PX)
        self.assertEqual(missed, [], "labels whose %d px square a tap misses" % TARGET_PX)

    def test_1_the_page_reads_at_12x(self):
        self.open_page()
        labels = self.driver.execute_script("return window.hasseViewer.layout.labels")
        self.assertEqual(len(labels), 1344)
        # A sample across the picture: the first and the last drawn, every 24th between, and 17.
        sample = sorted(set(labels[::24] + [labels[-1], 17]))
        self.assert_read(self.measure(7, sample))
        # At 1x the picture is the one a wide screen has, scaled to the phone: too small to read.
        self.assertLess(self.bring(0, 17)[0], 7)
        if os.environ.get("HASSE_PHONE_SHOT"):
            # docs/page-phone-12x.png: the label nearest the picture's middle tapped, at 12x.
            self.bring(7, 17)
            middle = self.driver.execute_script(
                "const v = window.hasseViewer, L = v.layout; return v.nearestLabel(L, L.w / 2, L.h / 2)")
            self.bring(7, middle)
            x, y = self.driver.execute_script(
                "const r = window.hasseViewer.labelElement(arguments[0]).getBoundingClientRect();"
                "return [r.left + r.width / 2, r.top + r.height / 2]", middle)
            tap(self.driver, x, y)
            browser.settle(self.driver)
            view = self.driver.execute_script(
                "const r = document.querySelector('.hasse-view').getBoundingClientRect(); return r.bottom + 8")
            shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
                "clip": {"x": 0, "y": 0, "width": 390, "height": view, "scale": 1}})
            with open(os.environ["HASSE_PHONE_SHOT"], "wb") as out:
                out.write(base64.b64decode(shot["data"]))

    def test_2_the_site_reads_for_210_on_every_display(self):
        for display in range(1, 7):
            with self.subTest(display=display):
                self.open_site(display)
                labels = self.driver.execute_script("return window.hasseViewer.layout.labels")
                self.assert_read(self.measure(0, labels))

    def test_3_a_tap_beside_a_small_label_lights_it(self):
        self.open_page()
        lit = "return document.querySelector('.hasse-view').dataset.lit"
        box = ("const r = window.hasseViewer.labelElement(17).querySelector('rect').getBoundingClientRect();"
               "return [r.right, r.top + r.height / 2]")
        # 5 px right of the box at 1x, 2 px at 12x, where the box is 18 x 15 px.
        for step, beside in ((0, 5), (7, 2)):
            with self.subTest(step=step):
                self.bring(step, 17)
                right, middle = self.driver.execute_script(box)
                tap(self.driver, right + beside, middle)
                self.assertEqual(self.driver.execute_script(lit), "17")
                if step:
                    # Out of every label's target (17 is alone there), a tap clears.
                    tap(self.driver, right + 30, middle)
                    self.assertEqual(self.driver.execute_script(lit), "")
                self.driver.execute_script("window.hasseViewer.choose(0)")
        # A mouse keeps the boxes as they are: its click there finds empty space.
        self.phone(False)
        self.open_page()
        self.bring(7, 17)
        self.driver.execute_script("window.hasseViewer.choose(17)")
        right, middle = self.driver.execute_script(box)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": kind, "x": right + 5, "y": middle, "button": "left", "clickCount": 1})
        time.sleep(0.15)
        self.assertEqual(self.driver.execute_script(lit), "")

    def test_4_a_pinch_keeps_the_label_under_the_fingers(self):
        self.open_page()
        where = ("const r = window.hasseViewer.labelElement(17).querySelector('rect').getBoundingClientRect();"
                 "return [r.left + r.width / 2, r.top + r.height / 2]")
        x, y = self.driver.execute_script(where)
        for step in range(1, 4):
            spread = 20

            def points(s):
                return [{"x": x - s, "y": y, "id": 1}, {"x": x + s, "y": y, "id": 2}]
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points(spread)})
            for k in range(1, 5):
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                    "type": "touchMove", "touchPoints": points(spread * (1 + 0.4 * k / 4))})
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
            browser.settle(self.driver)
            self.assertEqual(self.driver.execute_script("return document.querySelector('.hasse-view').dataset.zoom"),
                             str(self.driver.execute_script("return window.hasseViewer.steps[%d]" % step)))
            nx, ny = self.driver.execute_script(where)
            # Whole pixels of the step's layout, shown larger: within two of them.
            self.assertLess(max(abs(nx - x), abs(ny - y)), 6, (step, x, y, nx, ny))


if __name__ == "__main__":
    RENDER, SITE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
