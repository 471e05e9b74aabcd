#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web site (the program built for the browser) in headless Chromium,
opened from its folder: nothing fetched from outside it and no console
error, a press draws and lights as the window does, a bad entry shows the
window's message and leaves the picture alone, and the canvas operations of
a table of N and displays against hasse-render --trace; on a phone a tap
keeps the label's text and a pinch zooms a step in and out again.

  site_test.py SITE_DIR HASSE_RENDER AXE_JS
"""
import contextlib
import functools
import http.server
import os
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

SITE = None
RENDER = None
AXE = None


def serve(folder):
    """The site on a local web server, as a static host serves it."""
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    handler.func.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server

# N and the displays compared, on red unless a screen colour is given (black
# is a colour, not none); the lattices need two to four primes.
TRACE_TABLE = [("210", range(1, 7)), ("360", range(1, 7)), ("1", (1, 3)), ("-12", (2,)), ("12", range(1, 7)),
               ("27000", range(1, 7)), ("9261000", range(1, 7)), ("1745944200", (1, 2, 4)),
               ("2147483647", (1, 2)), ("$FF", (2,)), ("720720", (2, 6)), ("360", (2, 4), "000000")]


def ints(line):
    return [int(v) for v in line.split()[1:5]]


def only_cell_heights_differ(web, desk):
    """True when two traces differ only in the label cells' vertical extent,
    by at most a pixel: the font's rounded ascent at one size."""
    if len(web) != len(desk):
        return False
    for a, b in zip(web, desk):
        if a == b:
            continue
        ka, kb = a.split()[0], b.split()[0]
        if ka != kb or ka not in ("TextOut", "Rectangle") or a.split()[5:] != b.split()[5:]:
            return False
        p, q = ints(a), ints(b)
        if ka == "TextOut" and (p[0] != q[0] or p[2] != q[2] or abs(p[1] - q[1]) > 1 or abs(p[3] - q[3]) > 1):
            return False
        if ka == "Rectangle" and (p[0] != q[0] or p[2] != q[2] or abs(p[1] - q[1]) > 1 or abs(p[3] - q[3]) > 1):
            return False
    return True


class SiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = browser.start(900, 800)
        cls.url = "file://" + os.path.join(SITE, "index.html")

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)

    def setUp(self):
        self.driver.get_log("performance")
        self.driver.get(self.url)
        for _ in range(100):
            if self.driver.execute_script("return document.body.dataset.ready"):
                break
            time.sleep(0.1)
        self.assertEqual(self.driver.execute_script("return document.body.dataset.ready"), "1")

    def button(self, caption):
        return self.driver.find_element(By.XPATH, "//button[span[@lang='ja' and normalize-space()='%s']]" % caption)

    def test_1_loads_only_its_own_files(self):
        urls = browser.requested_urls(self.driver, "file://" + SITE)
        outside = [u for u in urls if not u.startswith("file://" + SITE + "/") and not u.startswith("data:")]
        self.assertEqual(outside, [])
        self.assertEqual(browser.console_errors(self.driver), [])
        self.assertEqual(self.driver.find_element(By.ID, "number").get_attribute("value"), "210")
        captions = [b.text for b in self.driver.find_elements(By.CSS_SELECTOR, ".hasse-controls button span[lang=ja]")]
        self.assertEqual(captions, ["表示", "表示２", "表示３", "表示４", "表示５", "表示６", "画面色設定"])

    def frame_pen(self):
        return self.driver.execute_script("return document.querySelector('.hasse-stage svg > rect').getAttribute('stroke')")

    def test_2_a_press_draws_and_a_click_lights(self):
        self.button("表示２").click()
        # The frame in a fresh canvas's black pen, as the window's first press draws it.
        self.assertEqual(self.frame_pen(), "#000000")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-caption").text,
                         "N = 210 = 2 · 3 · 5 · 7: 16 divisors on 5 levels")
        labels = self.driver.find_elements(By.CSS_SELECTOR, "g.n")
        self.assertEqual(sorted(int(g.get_attribute("data-v")) for g in labels),
                         sorted(d for d in range(1, 211) if 210 % d == 0))
        target = self.driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="30"] rect')
        ActionChains(self.driver).move_to_element(target).perform()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-tip").text,
                         "30 = 2 · 3 · 5\n8 divisors\ncofactor 210 / 30 = 7")
        ActionChains(self.driver).click(target).perform()
        fills = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('g.n')).map(g =>"
            " [Number(g.dataset.v), getComputedStyle(g.querySelector('rect')).fill])")
        lit = {v for v, f in fills if f != "rgb(255, 0, 0)"}
        self.assertEqual(lit, {d for d in (1, 2, 3, 5, 6, 10, 15, 30, 210)})
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        fills = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('g.n rect')).map(r => getComputedStyle(r).fill)")
        self.assertEqual(set(fills), {"rgb(255, 0, 0)"})
        # Every press after, in the blue the lines left the pen in.
        self.button("表示２").click()
        self.assertEqual(self.frame_pen(), "#0000ff")
        self.assertEqual(browser.console_errors(self.driver), [])

    def test_3_a_bad_entry_shows_the_message_and_changes_nothing(self):
        self.button("表示").click()
        before = self.driver.execute_script("return document.querySelector('.hasse-stage').innerHTML")
        for entry, message in (("abc", "'abc' is not a valid integer value"),
                               ("4294967296", "'4294967296' is not a valid integer value")):
            box = self.driver.find_element(By.ID, "number")
            box.clear()
            box.send_keys(entry)
            self.button("表示２").click()
            dialog = self.driver.find_element(By.ID, "message")
            self.assertTrue(dialog.is_displayed())
            self.assertEqual(self.driver.find_element(By.ID, "message-text").text, message)
            self.assertEqual(self.driver.execute_script("return document.querySelector('.hasse-stage').innerHTML"),
                             before)
            self.driver.find_element(By.ID, "message-ok").click()
            self.assertFalse(dialog.is_displayed())
        # Enter in the box presses the display last pressed, bad entry or not.
        box = self.driver.find_element(By.ID, "number")
        box.clear()
        box.send_keys("12", Keys.ENTER)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "g.n rect[stroke]")), 6)

    def test_4_operations_as_hasse_render_traces_them(self):
        exact = 0
        for N, displays, *colour in TRACE_TABLE:
            colour = colour[0] if colour else "ff0000"
            for k in displays:
                web = self.driver.execute_script(
                    "return hasseSite.trace(arguments[0], arguments[1], arguments[2], 0)", N, k,
                    int(colour, 16)).splitlines()
                desk = subprocess.run([RENDER, "--display", str(k), "--color", colour, "--trace", "-", "--", N],
                                      check=True, capture_output=True, text=True).stdout.splitlines()
                if web == desk:
                    exact += 1
                    continue
                # The one difference left: at 18 points Chromium rounds
                # Tahoma's ascent to 18 pixels where Qt takes 19.
                self.assertIn("Font.Size 18", desk, "N = %s, display %d" % (N, k))
                self.assertTrue(only_cell_heights_differ(web, desk), "N = %s, display %d" % (N, k))
        self.assertGreater(exact, 20)


    def wait_ready(self):
        for _ in range(100):
            if self.driver.execute_script("return document.body.dataset.ready"):
                return
            time.sleep(0.1)
        self.fail("the site did not start")

    def test_5_the_message_is_modal(self):
        self.button("表示２").click()
        self.driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="30"] rect').click()
        view = self.driver.find_element(By.CSS_SELECTOR, ".hasse-view")
        self.assertEqual(view.get_attribute("data-lit"), "30")
        box = self.driver.find_element(By.ID, "number")
        box.clear()
        box.send_keys("abc", Keys.ENTER)
        self.assertTrue(self.driver.execute_script("return document.getElementById('message').matches(':modal')"))
        inside = "return document.getElementById('message').contains(document.activeElement)"
        for _ in range(3):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            self.assertTrue(self.driver.execute_script(inside) or
                            self.driver.execute_script("return document.activeElement === document.body"))
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), "30")
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertFalse(self.driver.find_element(By.ID, "message").is_displayed())
        # Esc closed the message only; the highlight behind it stays.
        self.assertEqual(view.get_attribute("data-lit"), "30")
        self.assertEqual(self.driver.execute_script("return document.activeElement.id"), "number")

    def test_6_names_languages_and_axe(self):
        # Each button: its caption in Japanese, then in English what it does.
        for b in self.driver.find_elements(By.CSS_SELECTOR, ".hasse-controls button"):
            spans = b.find_elements(By.TAG_NAME, "span")
            self.assertEqual(spans[0].get_attribute("lang"), "ja")
            self.assertRegex(spans[1].get_attribute("textContent"), r"^: [a-z][ -~]+$")
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"), "en")
        self.assertTrue(self.driver.execute_script("return !!document.querySelector('h1')"))
        self.assertTrue(self.driver.execute_script("return !!document.querySelector('link[rel=icon]')"))
        self.button("表示３").click()
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("aria-label"),
                         "Hasse diagram of 210")
        # The colour picker's input lies under its button, where the picker opens.
        button, picker = self.driver.execute_script(
            "return ['color-button', 'color'].map(id => { const r = document.getElementById(id)"
            ".getBoundingClientRect(); return [r.left, r.bottom]; })")
        self.assertLess(abs(button[0] - picker[0]) + abs(button[1] - picker[1]), 2)
        with open(AXE, encoding="utf-8") as f:
            self.driver.execute_cdp_cmd("Runtime.evaluate", {"expression": f.read()})
        self.driver.set_script_timeout(120)
        violations = self.driver.execute_async_script(
            "const done = arguments[0]; axe.run(document).then(r => done(r.violations.map(v =>"
            " v.id + ': ' + v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(', '))))")
        self.assertEqual(violations, [])

    def test_7_installs_and_works_offline(self):
        server = serve(SITE)
        try:
            url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
            self.driver.get(url)
            self.wait_ready()
            self.driver.set_script_timeout(30)
            self.assertTrue(self.driver.execute_async_script(
                "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done(true))"))
            errors = self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})
            self.assertEqual(errors.get("installabilityErrors"), [])
            icon = self.driver.execute_cdp_cmd("Page.getAppManifest", {})
            self.assertEqual(icon.get("errors"), [])
            self.driver.execute_cdp_cmd("Network.enable", {})
            self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": 0, "uploadThroughput": 0})
            try:
                self.driver.get(url)
                self.wait_ready()
                self.button("表示２").click()
                self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "g.n")), 16)
            finally:
                self.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                    "offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        finally:
            server.shutdown()

    @contextlib.contextmanager
    def phone(self):
        """The site on a 390 x 844 touch screen, display 2 of 210 pressed."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        try:
            self.driver.get(self.url)
            self.wait_ready()
            self.button("表示２").click()
            yield
        finally:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_8_a_tap_keeps_the_label_text_on_a_phone(self):
        with self.phone():
            r = self.driver.execute_script(
                "const r = document.querySelector('g.n[data-v=\"30\"] rect').getBoundingClientRect();"
                "return [r.left + r.width / 2, r.top + r.height / 2]")
            point = [{"x": r[0], "y": r[1], "id": 1}]
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
            time.sleep(0.2)
            self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-view").get_attribute("data-lit"), "30")
            self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".hasse-info").text,
                             "30 = 2 · 3 · 5, 8 divisors, cofactor 210 / 30 = 7")
            if os.environ.get("HASSE_SHOT"):
                self.driver.save_screenshot(os.environ["HASSE_SHOT"])

    def test_9_a_pinch_zooms_in_and_out_on_a_phone(self):
        with self.phone():
            cx, cy = self.driver.execute_script(
                "const r = document.querySelector('.hasse-stage').getBoundingClientRect();"
                "return [r.left + r.width / 2, r.top + r.height / 2]")
            zoom = "return document.querySelector('.hasse-view').dataset.zoom"

            def pinch(start, end):
                # Two fingers either side of the middle, moved apart or together in a few steps.
                def points(spread):
                    return [{"x": cx - spread, "y": cy, "id": 1}, {"x": cx + spread, "y": cy, "id": 2}]
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                            {"type": "touchStart", "touchPoints": points(start)})
                for k in range(1, 6):
                    self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                        "type": "touchMove", "touchPoints": points(start + (end - start) * k / 5)})
                self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
                time.sleep(0.3)

            self.assertEqual(self.driver.execute_script(zoom), "1")
            pinch(40, 56)  # apart by 1.4: a step in
            self.assertEqual(self.driver.execute_script(zoom), "1.5")
            pinch(56, 40)  # together again: back to 1x
            self.assertEqual(self.driver.execute_script(zoom), "1")

    def test_10_a_press_keeps_the_zoom_on_the_label_in_the_middle(self):
        # The label nearest the middle of the stage, and how far its centre is from it.
        middle = """
const s = document.querySelector('.hasse-stage').getBoundingClientRect();
const cx = s.left + s.width / 2, cy = s.top + s.height / 2;
let best = null;
for (const r of document.querySelectorAll('.hasse-stage g.n rect')) {
  const b = r.getBoundingClientRect(), x = b.left + b.width / 2, y = b.top + b.height / 2;
  if (x < s.left || x > s.right || y < s.top || y > s.bottom) continue;
  const d = Math.hypot(x - cx, y - cy);
  if (!best || d < best[1]) best = [Number(r.parentNode.dataset.v), d];
}
return best;"""
        zoom = "return document.querySelector('.hasse-view').dataset.zoom"
        box = self.driver.find_element(By.ID, "number")
        box.clear()
        box.send_keys("360")
        self.button("表示２").click()
        zoom_in = self.driver.find_element(By.CSS_SELECTOR, ".hasse-zoom button[aria-label='Zoom in']")
        for _ in range(3):
            zoom_in.click()
        time.sleep(0.3)
        self.assertEqual(self.driver.execute_script(zoom), "3")
        v, _ = self.driver.execute_script(middle)
        self.button("表示３").click()
        time.sleep(0.3)
        self.assertEqual(self.driver.execute_script(zoom), "3")
        after, distance = self.driver.execute_script(middle)
        self.assertEqual(after, v)
        self.assertLess(distance, 2)
        # The screen colour clears the picture; the zoom stays for the next press.
        self.driver.execute_script("const c = document.getElementById('color'); c.value = '#00ff00';"
                                   "c.dispatchEvent(new Event('change'))")
        # With no picture the zoom buttons do nothing, and say so.
        self.assertEqual(self.driver.execute_script(
            "return Array.from(document.querySelectorAll('.hasse-zoom button')).map(b => b.getAttribute('aria-disabled'))"),
            ["true"] * 4)
        self.button("表示２").click()
        time.sleep(0.3)
        self.assertEqual(self.driver.execute_script(zoom), "3")
        self.assertEqual(self.driver.execute_script(middle)[0], v)
        # From the whole drawing a press draws the plain picture, as the window does.
        self.driver.find_element(By.CSS_SELECTOR, ".hasse-zoom button[aria-label='Whole drawing']").click()
        self.button("表示３").click()
        time.sleep(0.3)
        self.assertEqual(self.driver.execute_script(zoom), "1")


if __name__ == "__main__":
    SITE = os.path.abspath(sys.argv.pop(1))
    RENDER = os.path.abspath(sys.argv.pop(1))
    AXE = os.path.abspath(sys.argv.pop(1))
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
