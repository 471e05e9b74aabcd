#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A notebook that shows a Diagram, executed headless by nbclient on the
python3 kernel: its output holds the page, the PNG and the PDF. Then the
notebook exported by `jupyter nbconvert --to html`, opened in headless
Chromium: inside the output's frame a click on 12 lights its divisors and
multiples, and the notebook's own page is untouched by the frame's script.
Then the classic Jupyter Notebook, which does not trust it: the PNG shows
where the frame was sanitised away; run again, the frame is back and lights 12.
Last, docs/python.ipynb in a virtual environment's kernel registered as
docs/python.md says, and that notebook through nbconvert to LaTeX and PDF.

  notebook_test.py        (PYTHONPATH at the built package)
"""
import base64
import glob
import json
import os
import re
import secrets
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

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
        # No SVG: nbconvert would hand it to Inkscape for LaTeX, and it is the largest.
        self.assertEqual(set(data), {"text/plain", "text/html", "image/png", "application/pdf"})
        self.assertEqual(data["text/plain"], "Diagram(360, display=2)")
        self.assertEqual(base64.b64decode(data["image/png"]), diagram.png())
        self.assertEqual(base64.b64decode(data["application/pdf"]), diagram._repr_pdf_())
        self.assertEqual(data["text/html"], diagram._repr_html_())

    def test_1_largest_output_is_at_most_2_mb(self):
        notebook = nbformat.v4.new_notebook()
        notebook.cells = [nbformat.v4.new_code_cell("import hasse\nhasse.Diagram(1745944200, display=2)")]
        NotebookClient(notebook, timeout=120, kernel_name="python3", resources={"metadata": {"path": self.work}}).execute()
        output = notebook.cells[0].outputs[0]
        self.assertEqual(output.data["text/plain"], "Diagram(1745944200, display=2)")
        self.assertLessEqual(len(json.dumps(output)), 2_000_000)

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

    def test_3_classic_notebook_untrusted_then_run(self):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        token = secrets.token_hex(16)
        home = os.path.join(self.work, "jupyter")
        env = dict(os.environ, JUPYTER_DATA_DIR=os.path.join(home, "data"),
                   JUPYTER_RUNTIME_DIR=os.path.join(home, "runtime"), JUPYTER_CONFIG_DIR=os.path.join(home, "config"))
        server = subprocess.Popen(
            [sys.executable, "-m", "notebook", "--no-browser", "--ip=127.0.0.1", "--port=%d" % port,
             "--port-retries=0", "--NotebookApp.token=" + token, "--notebook-dir=" + self.work, "--allow-root"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        driver = browser.start(1000, 900)
        try:
            base = "http://127.0.0.1:%d/" % port
            for _ in range(120):
                try:
                    urllib.request.urlopen(base + "api/status?token=" + token, timeout=5).close()
                    break
                except OSError:
                    time.sleep(0.5)
            driver.get(base + "notebooks/diagram.ipynb?token=" + token)
            WebDriverWait(driver, 60).until(lambda d: d.execute_script(
                "return !!(window.Jupyter && Jupyter.notebook && Jupyter.notebook._fully_loaded)"))
            self.assertFalse(driver.execute_script("return Jupyter.notebook.trusted"))
            shown = driver.find_elements(By.CSS_SELECTOR, ".output_html img")
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, ".output_html iframe"), [])
            self.assertEqual(len(shown), 1)
            self.assertEqual(shown[0].get_attribute("alt"), "Hasse diagram of 360")
            self.assertEqual(driver.execute_script("return arguments[0].naturalWidth", shown[0]), 617)
            driver.execute_script("Jupyter.notebook.kernel ? Jupyter.notebook.execute_all_cells() : "
                                  "Jupyter.notebook.events.one('kernel_ready.Kernel', "
                                  "() => Jupyter.notebook.execute_all_cells())")
            frame = WebDriverWait(driver, 60).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, ".output_html iframe.hasse-diagram"))[0]
            self.assertEqual(driver.find_elements(By.CSS_SELECTOR, ".output_html img"), [])
            driver.execute_script("arguments[0].scrollIntoView()", frame)
            driver.switch_to.frame(frame)
            WebDriverWait(driver, 30).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, '.hasse-view[data-ready="1"]'))
            ActionChains(driver).move_to_element(
                driver.find_element(By.CSS_SELECTOR, 'g.n[data-v="12"] rect')).click().perform()
            self.assertEqual(driver.find_element(By.CSS_SELECTOR, ".hasse-status").text,
                             "Lit: the divisors and multiples of 12.")
        finally:
            browser.stop(driver)
            server.terminate()
            server.wait(timeout=30)


class VirtualEnvironmentKernelTest(unittest.TestCase):
    """The package in a virtual environment, as pip puts it there, and the
    environment's kernel registered by docs/python.md's one command: a
    notebook on that kernel imports it, with nothing on PYTHONPATH."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="hasse-venv-kernel-")
        venv = os.path.join(cls.work, "hasse-env")
        python = os.path.join(venv, "bin", "python")
        subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", venv], check=True)
        site = subprocess.run([python, "-c", "import sysconfig; print(sysconfig.get_path('platlib'))"],
                              check=True, capture_output=True, text=True).stdout.strip()
        built = os.path.dirname(hasse.__file__)
        shutil.copytree(built, os.path.join(site, "hasse"), ignore=shutil.ignore_patterns("__pycache__"))
        cls.env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
        cls.env["JUPYTER_DATA_DIR"] = os.path.join(cls.work, "jupyter")
        subprocess.run([python, "-m", "ipykernel", "install", "--user", "--name", "hasse"], env=cls.env, check=True,
                       capture_output=True)
        cls.venv, cls.python = venv, python
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "python.ipynb")
        notebook = nbformat.read(source, as_version=4)
        notebook.cells.append(nbformat.v4.new_code_cell("import sys\nprint(sys.executable)\nprint(hasse.__file__)"))
        saved = os.environ.get("JUPYTER_DATA_DIR")
        os.environ["JUPYTER_DATA_DIR"] = cls.env["JUPYTER_DATA_DIR"]  # where the client finds the kernel
        try:
            NotebookClient(notebook, timeout=120, kernel_name="hasse",
                           resources={"metadata": {"path": cls.work}}).execute(env=cls.env)
        finally:
            if saved is None:
                del os.environ["JUPYTER_DATA_DIR"]
            else:
                os.environ["JUPYTER_DATA_DIR"] = saved
        cls.path = os.path.join(cls.work, "python.ipynb")
        nbformat.write(notebook, cls.path)
        cls.notebook = notebook

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def test_1_the_kernel_is_the_environments(self):
        printed = self.notebook.cells[-1].outputs[0].text.split()
        self.assertEqual(printed[0], self.python)
        self.assertTrue(printed[1].startswith(self.venv + "/"), printed[1])
        for cell in self.notebook.cells:
            self.assertFalse([o for o in cell.get("outputs", []) if o.output_type == "error"], cell.source)
        shown = [o for c in self.notebook.cells if c.cell_type == "code" for o in c.outputs
                 if "image/png" in o.get("data", {})]
        self.assertGreaterEqual(len(shown), 2)

    def test_2_latex_and_pdf_without_inkscape(self):
        # No SVG, which nbconvert 6.5 would hand to Inkscape, absent here.
        outputs = [o for c in self.notebook.cells for o in c.get("outputs", [])]
        self.assertFalse([o for o in outputs if "image/svg+xml" in o.get("data", {})])
        for to in ("latex", "pdf"):
            subprocess.run(["jupyter", "nbconvert", "--to", to, "--log-level", "ERROR", self.path], check=True,
                           capture_output=True, env=self.env)
        with open(os.path.join(self.work, "python.tex"), encoding="utf-8") as tex:
            figures = re.findall(r"\\adjustimage\{.*\}\{(python_files/[^}]+)\}", tex.read())
        # LaTeX takes each diagram as its PDF, a vector figure.
        self.assertGreaterEqual(len(figures), 2)
        self.assertTrue(all(f.endswith(".pdf") for f in figures), figures)
        self.assertTrue(glob.glob(os.path.join(self.work, "python_files", "*.pdf")))
        text = subprocess.run(["pdftotext", os.path.join(self.work, "python.pdf"), "-"], check=True,
                              capture_output=True, text=True).stdout
        # The labels of 360's diagram are text in the document.
        self.assertIn("Divisor diagrams in a notebook", text)
        for label in ("360", "180", "120", "72"):
            self.assertIn(label, text.split())


if __name__ == "__main__":
    unittest.main(verbosity=2)
