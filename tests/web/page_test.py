#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page hasse-render writes, opened from a file in headless Chromium:
nothing fetched and no console error, the picture where the PNG has it,
hover text, lighting by click, Ctrl+click and keyboard, and Esc.

  page_test.py HASSE_RENDER
"""
import io
import math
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
WORK = None


def render(name, *args):
    path = os.path.join(WORK, name)
    subprocess.run([RENDER, *args, "--out", path], check=True)
    return path


def gcd(a, b):
    return math.gcd(a, b)


def lcm(a, b):
    return a // gcd(a, b) * b


def role(v, d, e=0):
    """The window's roles: 1 divisor, 2 multiple, 3 both, 0 none."""
    if not e:
        return 3 if v == d else 1 if d % v == 0 else 2 if v % d == 0 else 0
    g, l = gcd(d, e), lcm(d, e)
    if v == g and v == l:
        return 3
    return 1 if v == g else 2 if v == l else 3 if v in (d, e) else 0


def hex_of(css):
    """'rgb(0, 255, 255)' as '#00ffff'; anything else as it stands."""
    if css.startswith("rgb("):
        return "#" + "".join("%02x" % int(c) for c in css[4:-1].split(","))
    return css


FILLS = """
return Array.from(document.querySelectorAll('g.n')).map(g =>
  [Number(g.dataset.v), getComputedStyle(g.querySelector('rect')).fill]);
"""


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = render("page-360.html", "--display", "2", "360")
        cls.png = render("page-360.png", "--display", "2", "360")
        cls.driver = browser.start(800, 800)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)

    def setUp(self):
        self.driver.get_log("performance")  # what earlier pages asked for
        self.driver.get("file://" + self.page)
        browser.wait_ready(self.driver)
        self.data = self.driver.execute_script("return window.hasseViewer.data")
        self.colors = {1: self.data["colors"]["divisors"], 2: self.data["colors"]["multiples"]}

    def label(self, v):
        return self.driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="%d"]' % v)

    def click(self, v, modifier=None):
        actions = ActionChains(self.driver)
        if modifier:
            actions.key_down(modifier)
        actions.move_to_element(self.label(v).find_element(By.TAG_NAME, "rect")).click()
        if modifier:
            actions.key_up(modifier)
        actions.perform()

    def assert_lit(self, d, e=0):
        plain = dict(self.plain_fills)
        for v, fill in self.driver.execute_script(FILLS):
            r = role(v, d, e)
            expected = plain[v] if r == 0 else "url(\"#hasse-both\")" if r == 3 else self.colors[r]
            self.assertEqual(hex_of(fill), expected, "label %d with %d,%d lit" % (v, d, e))

    @property
    def plain_fills(self):
        return [(v, hex_of(f)) for v, f in PageTest.plain]

    def test_1_nothing_fetched_and_no_console_error(self):
        urls = [u for u in browser.requested_urls(self.driver, "file://" + WORK) if not u.startswith("data:")]
        self.assertEqual(urls, ["file://" + self.page])
        self.assertEqual(browser.console_errors(self.driver), [])
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content")
        self.assertTrue(policy.startswith("default-src 'none';"), policy)
        PageTest.plain = self.driver.execute_script(FILLS)

    def test_2_picture_where_the_png_has_it(self):
        # The screenshot of the SVG against the PNG's pixels: only the
        # antialiased edges of text and slanted lines may differ.
        from PIL import Image

        shot = os.path.join(WORK, "page-360-shot.png")
        self.driver.save_screenshot(shot)
        box = self.driver.execute_script(
            "const r = document.querySelector('.hasse-svg').getBoundingClientRect(); return [r.left, r.top]")
        page = Image.open(shot).convert("RGB")
        png = Image.open(self.png).convert("RGB")
        x0, y0 = int(box[0]), int(box[1])
        same = total = 0
        for y in range(png.height):
            for x in range(png.width):
                a, b = page.getpixel((x0 + x, y0 + y)), png.getpixel((x, y))
                total += 1
                same += max(abs(p - q) for p, q in zip(a, b)) <= 48
        self.assertGreater(same / total, 0.97)

    def test_3_hover_text(self):
        ActionChains(self.driver).move_to_element(self.label(360).find_element(By.TAG_NAME, "rect")).perform()
        tip = self.driver.find_element(By.CSS_SELECTOR, ".hasse-tip")
        self.assertTrue(tip.is_displayed())
        self.assertEqual(tip.text, "360 = 2³ · 3² · 5\n24 divisors\ncofactor 360 / 360 = 1")
        self.assertEqual(self.label(12).get_attribute("aria-label"), "12 = 2² · 3, 6 divisors")

    def test_4_click_ctrl_click_and_esc(self):
        if not hasattr(PageTest, "plain"):
            PageTest.plain = self.driver.execute_script(FILLS)
        self.click(12)
        self.assert_lit(12)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "path.hasse-lit")) > 0, True)
        self.click(30, Keys.CONTROL)
        self.assert_lit(12, 30)
        ActionChains(self.driver).move_to_element(self.label(30).find_element(By.TAG_NAME, "rect")).perform()
        self.assertIn("gcd(12, 30) = 6, lcm(12, 30) = 60", self.driver.find_element(By.CSS_SELECTOR, ".hasse-tip").text)
        # The screenshot shows the lit colour inside 6's box (the gcd: divisors' colour).
        from PIL import Image

        ActionChains(self.driver).move_to_element(self.driver.find_element(By.CSS_SELECTOR, ".hasse-caption")).perform()
        self.assertFalse(self.driver.find_element(By.CSS_SELECTOR, ".hasse-tip").is_displayed())
        shot = os.path.join(WORK, "page-360-lit.png")
        self.driver.save_screenshot(shot)
        corner = self.driver.execute_script(
            "const r = document.querySelector('g.n[data-v=\"6\"] rect').getBoundingClientRect();"
            "return [r.left + 2, r.top + 2]")
        pixel = Image.open(shot).convert("RGB").getpixel((int(corner[0]), int(corner[1])))
        self.assertEqual("#%02x%02x%02x" % pixel, self.colors[1])
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual([(v, hex_of(f)) for v, f in self.driver.execute_script(FILLS)], self.plain_fills)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "path.hasse-lit"), [])
        # A second click on the chosen label, and a click on empty space, clear too.
        self.click(12)
        self.click(12)
        self.assertEqual([(v, hex_of(f)) for v, f in self.driver.execute_script(FILLS)], self.plain_fills)
        self.click(45)
        ActionChains(self.driver).move_to_element_with_offset(
            self.driver.find_element(By.CSS_SELECTOR, ".hasse-svg"), -290, -300).click().perform()
        self.assertEqual([(v, hex_of(f)) for v, f in self.driver.execute_script(FILLS)], self.plain_fills)

    def test_5_keyboard_along_the_lines(self):
        if not hasattr(PageTest, "plain"):
            PageTest.plain = self.driver.execute_script(FILLS)
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.TAB)
        active = lambda: self.driver.execute_script(  # noqa: E731
            "const g = document.activeElement; return g && g.dataset ? Number(g.dataset.v) : 0")
        self.assertEqual(active(), 360)
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        below = active()
        self.assertIn(360 // below, (2, 3, 5), "down from 360 reaches a divisor joined by a line")
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        lower = active()
        self.assertIn(below // lower, (2, 3, 5))
        self.assertEqual(below % lower, 0)
        ActionChains(self.driver).send_keys(Keys.ARROW_UP).perform()
        self.assertEqual(active() % lower, 0)
        self.assertIn(active() // lower, (2, 3, 5))
        ActionChains(self.driver).send_keys(Keys.ARROW_RIGHT).perform()
        moved = active()
        ActionChains(self.driver).send_keys(Keys.ARROW_LEFT).perform()
        self.assertNotEqual(moved, 0)
        here = active()
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assert_lit(here)
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        other = active()
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ENTER).key_up(Keys.SHIFT).perform()
        self.assert_lit(here, other)
        ring = self.driver.execute_script("return document.querySelector('.hasse-ring').getAttribute('visibility')")
        self.assertEqual(ring, "visible")

    def test_6_starting_highlight_and_a_large_page(self):
        lit = render("page-lit.html", "--display", "2", "--highlight", "12,30", "360")
        self.driver.get("file://" + lit)
        browser.wait_ready(self.driver)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), "12,30")
        big = render("page-big.html", "--display", "2", "1745944200")
        self.assertLess(os.path.getsize(big), 1_500_000)
        self.driver.get("file://" + big)
        browser.wait_ready(self.driver)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "g.n")), 1536)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-caption").text,
                         "N = 1745944200 = 2³ · 3³ · 5² · 7 · 11 · 13 · 17 · 19: 1536 divisors on 14 levels")
        self.assertEqual(browser.console_errors(self.driver), [])

    def test_7_without_script_the_png_as_it_stands(self):
        from PIL import Image

        lit = render("still-lit.html", "--display", "2", "--highlight", "12", "360")
        png = render("still-lit.png", "--display", "2", "--highlight", "12", "360")
        self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
        try:
            self.driver.get("file://" + lit)
            stage = self.driver.find_element(By.CSS_SELECTOR, ".hasse-stage")
            shot = Image.open(io.BytesIO(stage.screenshot_as_png)).convert("RGBA")
            still = self.driver.find_element(By.CSS_SELECTOR, "img.hasse-still")
            self.assertEqual(still.get_attribute("alt"), "Hasse diagram of 360")
            # Its box the picture's size before the picture is decoded, and where images are off.
            box = (int(still.get_dom_attribute("width")), int(still.get_dom_attribute("height")))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
        self.assertEqual(box, Image.open(png).size)
        self.assertEqual(shot.tobytes(), Image.open(png).convert("RGBA").tobytes())


if __name__ == "__main__":
    RENDER = os.path.abspath(sys.argv.pop(1))
    with tempfile.TemporaryDirectory(prefix="hasse-page-") as WORK:
        result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
