#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page of 1745944200, display 2 (1536 labels, 7168 lines), in
headless Chromium: its size, the time from navigation to a page that answers
clicks, and the time a click takes to light (the handler and the style and
layout it forces). The least of five loads; clicks on 1 (everything lit), on
N and on a middle divisor, the least and the largest of five each.

  bench/web_bench.py HASSE_RENDER [N] [DISPLAY]
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

CLICK = """
const v = window.hasseViewer, g = v.labels.get(arguments[0]);
const t0 = performance.now();
v.choose(arguments[0], false);
getComputedStyle(g.querySelector('rect')).fill;
document.body.getBoundingClientRect();
const t1 = performance.now();
v.choose(0, false);
return t1 - t0;
"""


def main():
    render = sys.argv[1]
    N = sys.argv[2] if len(sys.argv) > 2 else "1745944200"
    display = sys.argv[3] if len(sys.argv) > 3 else "2"
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "page.html")
        subprocess.run([render, "--display", display, "--out", page, N], check=True)
        size = os.path.getsize(page)
        driver = browser.start(900, 900)
        try:
            ready = []
            for _ in range(5):
                driver.get("file://" + page)
                while not driver.execute_script("return window.hasseViewer && window.hasseViewer.readyAt"):
                    time.sleep(0.02)
                ready.append(driver.execute_script("return window.hasseViewer.readyAt"))
            labels = driver.execute_script("return Array.from(window.hasseViewer.labels.keys())")
            middle = sorted(labels)[len(labels) // 2]
            clicks = {}
            for v in (1, int(N), middle):
                times = [driver.execute_script(CLICK, v) for _ in range(5)]
                clicks[v] = (min(times), max(times))
        finally:
            browser.stop(driver)
    print("page of %s, display %s: %d bytes (%.2f MB)" % (N, display, size, size / 1e6))
    print("navigation to interactive: %.0f ms (least of 5)" % min(ready))
    for v, (low, high) in clicks.items():
        print("click on %d: %.1f ms least, %.1f ms largest of 5" % (v, low, high))


main()
