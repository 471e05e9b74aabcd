#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A notebook that shows a Diagram, executed headless by nbclient on the
python3 kernel: its output holds the page, the SVG and the PNG. Then the
notebook exported by `jupyter nbconvert --to html`, opened in headless
Chromium: inside the output's frame a click on 12 lights its divisors and
multiples, and the notebook's own page is untouched by the frame's script.

  notebook_test.py        (PYTHONPATH at the built package)
"""
import base64
import html
import os
import subprocess
import sys
import tempfile
import unittest

import nbformat
from nbclient import NotebookClient

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import browser  # noqa: E402

from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

import hasse  # noqa: E402

FILLS = """
return Array.from(document.querySelectorAll('g.n')).map(g =>
  [Number(g.dataset.v), getComputedStyle(g.querySelector('rect')).fill]);
"""


def hex_of(css):
    if css.startswith("rgb("):
        return "#" + "".join("%02x" % int(c) for c in css[4:-1].split(","))
    return css


class NotebookTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="hasse-notebook-")
        notebook = nbformat.v4.new_notebook()
        notebook.cells = [nbformat.v4.new_code_cell("import hasse\nhasse.Diagram(360, display=2)")]
        # The kernel is Debian's python3 with this environment: it finds the built package.
        NotebookClient(notebook, timeout=120, kernel_name="python3", resources={"metadata": {"path": cls.work}}).execute()
        cls.path = os.path.join(cls.work, "diagram.ipynb")
        nbformat.write(notebook, cls.path)
        cls.notebook = notebook

    def test_1_output_holds_the_three_representations(self):
        outputs = self.notebook.cells[0].outputs
        self.assertEqual([o.output_type for o in outputs], ["execute_result"])
        data = outputs[0].data
        diagram = hasse.Diagram(360, display=2)
        self.assertEqual(set(data), {"text/plain", "text/html", "image/svg+xml", "image/png"})
        self.assertEqual(data["text/plain"], "Diagram(360, display=2)")
        self.assertEqual(base64.b64decode(data["image/png"]), diagram.png())
        self.assertEqual(data["image/svg+xml"], diagram.svg())
        self.assertEqual(data["text/html"], diagram._repr_html_())

    def test_2_exported_page_lights_in_chromium(self):
        subprocess.run(["jupyter", "nbconvert", "--to", "html", "--log-level", "WARN", self.path], check=True)
        page = os.path.join(self.work, "diagram.html")
        with open(page, encoding="utf-8") as exported:
            self.assertIn('<iframe class="hasse-diagram"', exported.read())
        driver = browser.start(1000, 900)
        try:
            driver.get("file://" + page)
            frame = driver.find_element(By.CSS_SELECTOR, "iframe.hasse-diagram")
            driver.execute_script("arguments[0].scrollIntoView()", frame)
            driver.switch_to.frame(frame)
            WebDriverWait(driver, 30).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, '.hasse-view[data-ready="1"]'))
            colors = driver.execute_script("return window.hasseViewer.data.colors")
            plain = dict(driver.execute_script(FILLS))
            label = driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="12"] rect')
            ActionChains(driver).move_to_element(label).click().perform()
            lit = {v: hex_of(f) for v, f in driver.execute_script(FILLS)}
            for v, fill in lit.items():
                if v == 12:
                    expected = 'url("#hasse-both")'
                elif 12 % v == 0:
                    expected = colors["divisors"]
                elif v % 12 == 0:
                    expected = colors["multiples"]
                else:
                    expected = hex_of(plain[v])
                self.assertEqual(fill, expected, "label %d with 12 lit" % v)
            self.assertEqual(sorted(v for v, f in lit.items() if f == colors["divisors"]), [1, 2, 3, 4, 6])
            self.assertEqual(sorted(v for v, f in lit.items() if f == colors["multiples"]),
                             [24, 36, 60, 72, 120, 180, 360])
            # The frame's script reaches nothing of the notebook's page: no origin of its own.
            self.assertEqual(driver.execute_script("try { return parent.document.title } catch (e) { return 'denied' }"),
                             "denied")
            driver.switch_to.default_content()
            self.assertEqual(driver.execute_script("return document.querySelectorAll('g.n').length"), 0)
            errors = [e for e in browser.console_errors(driver) if "hasse" in e["message"].lower()]
            self.assertEqual(errors, [])
        finally:
            browser.stop(driver)


if __name__ == "__main__":
    unittest.main(verbosity=2)
