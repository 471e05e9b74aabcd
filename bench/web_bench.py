#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web pages in headless Chromium: the weight of the pages of 360 and
1745944200 (display 2), the time from navigation to a page that answers
clicks, the time a click takes to light, and the frames of zooming and
panning the page of 1745944200: the script's work with the style and layout
it forces, and the paint of that frame (from the frame's animation callback
to the task after it). With --lighthouse, Lighthouse's desktop scores of
that page and of the site (node and lighthouse from npm, see docs/web.md).

  bench/web_bench.py HASSE_RENDER [--site SITE_DIR] [--lighthouse LIGHTHOUSE_BIN]
"""
import argparse
import functools
import http.server
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

# One frame: the action and the render it causes, the style and layout
# forced, then the paint measured from the next animation frame. A new zoom
# step is built a part a frame: each of those frames is timed too, from its
# first animation callback (the viewer's part among them) to the task after
# its paint, and the longest frame of the action is kept.
FRAMES = """
const [actions, done] = [arguments[0], arguments[arguments.length - 1]];
const v = window.hasseViewer;
if (!window.hasseBenchRaf) {
  const raf = window.requestAnimationFrame.bind(window);
  window.hasseBenchRaf = { start: 0 };
  window.requestAnimationFrame = (f) => raf((t) => {
    if (!window.hasseBenchRaf.start) window.hasseBenchRaf.start = performance.now();
    f(t);
  });
}
const clock = window.hasseBenchRaf;
const out = [];
const next = () => new Promise((r) => requestAnimationFrame(() => {
  const t = clock.start;
  const c = new MessageChannel();
  c.port1.onmessage = () => { clock.start = 0; r(performance.now() - t); };
  c.port2.postMessage(0);
}));
(async () => {
  for (const a of actions) {
    await next();
    const t0 = performance.now();
    if (a[0] === 'zoom') v.setStep(a[1], 308, 319);
    else { v.sx += a[1]; v.sy += a[2]; v.clamp(); v.render(false); }
    document.body.getBoundingClientRect();
    v.svg.getBoundingClientRect();
    const work = performance.now() - t0;
    const paint = await next();
    let longest = 0, frames = 1;
    while (v.building) longest = Math.max(longest, await next()), ++frames;
    out.push([a[0], work, paint, longest, frames]);
  }
  done(out);
})();
"""

LIGHTHOUSE_VERSION = "12.2.3"

CLICK = """
const v = window.hasseViewer;
const t0 = performance.now();
v.choose(arguments[0], false);
document.body.getBoundingClientRect();
const t1 = performance.now();
v.choose(0, false);
return t1 - t0;
"""


def wait_ready(driver):
    while not driver.execute_script("return window.hasseViewer && window.hasseViewer.readyAt"):
        time.sleep(0.02)
    # Every zoom step unpacked (the page does it while idle once the pointer comes near).
    driver.execute_script("const v = window.hasseViewer; if (v.wanted) v.wanted(), (v.wanted = null)")
    while not driver.execute_script("return window.hasseViewer.cache.every(Boolean)"):
        time.sleep(0.05)
    return driver.execute_script("return window.hasseViewer.readyAt")


def summary(values):
    values = sorted(values)
    return "median %.1f ms, 95th percentile %.1f ms, largest %.1f ms" % (
        statistics.median(values), values[int(0.95 * (len(values) - 1))], values[-1])


def lighthouse(binary, url):
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report.json")
        subprocess.run([binary, url, "--preset=desktop", "--output=json", "--output-path=" + report, "--quiet",
                        "--chrome-flags=--headless --no-sandbox --disable-gpu",
                        "--only-categories=performance,accessibility,best-practices"],
                       check=True, env=dict(os.environ, CHROME_PATH="/usr/bin/chromium"))
        with open(report, encoding="utf-8") as f:
            result = json.load(f)
    scores = {k: round(100 * c["score"]) for k, c in result["categories"].items()}
    audits = result["audits"]
    for key in ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift",
                "speed-index"):
        scores[key] = audits[key]["displayValue"].replace("\u00a0", " ")
    return scores


def serve(folder):
    """A folder on a local web server, as a static host serves it (Lighthouse wants http)."""
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
    handler.func.log_message = lambda *args: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/" % server.server_address[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("render")
    parser.add_argument("--site")
    parser.add_argument("--lighthouse")
    args = parser.parse_args()
    print("load average at the start: %.1f on %d cores" % (os.getloadavg()[0], os.cpu_count()))
    with tempfile.TemporaryDirectory() as work:
        pages = {}
        for N in ("360", "1745944200"):
            pages[N] = os.path.join(work, "hasse-%s.html" % N)
            subprocess.run([args.render, "--display", "2", "--out", pages[N], N], check=True)
            print("page of %s, display 2: %d bytes (%.2f MB)" % (N, os.path.getsize(pages[N]),
                                                                  os.path.getsize(pages[N]) / 1e6))
        page = pages["1745944200"]
        driver = browser.start(900, 900)
        try:
            ready = []
            for _ in range(5):
                driver.get("file://" + page)
                ready.append(wait_ready(driver))
            print("page of 1745944200: navigation to interactive %.0f ms (least of 5)" % min(ready))
            for v in (1, 1745944200, 18480):
                times = [driver.execute_script(CLICK, v) for _ in range(5)]
                print("click on %d at 1x: %.1f ms least, %.1f ms largest of 5" % (v, min(times), max(times)))
            driver.set_script_timeout(120)
            zoom = [["zoom", k] for k in range(1, 11)] + [["zoom", k] for k in range(9, -1, -1)]
            frames = driver.execute_async_script(FRAMES, zoom * 3)
            print("zoom frames, 1x to 32x and back, three times: work %s; paint %s" % (
                summary([f[1] for f in frames]), summary([f[2] for f in frames])))
            # A step's frame costs what its view holds: the low steps show most of the labels.
            by_step = {}
            for (_, step), f in zip(zoom * 3, frames):
                by_step.setdefault(step, []).append(f)
            steps = sorted(by_step.items())
            name = lambda k: "%gx" % [1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32][k]  # noqa: E731
            print("zoom frames by the step reached, the step's first frame (work and paint), median: " + ", ".join(
                "%s %.1f ms" % (name(k), statistics.median(f[1] + f[2] for f in v)) for k, v in steps))
            print("the longest frame until the step is drawn whole, median (largest): " + ", ".join(
                "%s %.1f (%.1f) ms" % (name(k), statistics.median(max(f[1] + f[2], f[3]) for f in v),
                                       max(max(f[1] + f[2], f[3]) for f in v)) for k, v in steps))
            print("frames until the step is drawn whole, median: " + ", ".join(
                "%s %d" % (name(k), statistics.median(f[4] for f in v)) for k, v in steps))
            for step, name in ((10, "32x"), (5, "6x"), (1, "1.5x")):
                driver.execute_async_script(FRAMES, [["zoom", step]])
                pan = [["pan", 40, 0]] * 30 + [["pan", 0, 40]] * 30 + [["pan", -40, -40]] * 30
                frames = driver.execute_async_script(FRAMES, pan)
                print("pan frames at %s, 40 px each: work %s; paint %s" % (
                    name, summary([f[1] for f in frames]), summary([f[2] for f in frames])))
                # A pan near the edge of what is drawn builds the region round the view a part a frame.
                built = [f for f in frames if f[4] > 1]
                if built:
                    print("pan frames at %s, %d pans that built the region round the view: the longest frame "
                          "until it is whole %s, frames %d to %d" % (
                              name, len(built), summary([f[3] for f in built]), min(f[4] for f in built),
                              max(f[4] for f in built)))
        finally:
            browser.stop(driver)
        if args.lighthouse:
            targets = [("page of 1745944200", serve(work) + os.path.basename(page))]
            if args.site:
                targets.append(("site", serve(os.path.abspath(args.site)) + "index.html"))
            for name, url in targets:
                print("Lighthouse %s, desktop, %s: %s" % (LIGHTHOUSE_VERSION, name, lighthouse(args.lighthouse, url)))


main()
