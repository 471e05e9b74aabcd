#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The SVG files hasse-render writes, opened in headless Chromium with Tahoma
as fonts-wine has it: no console error, and the picture where the PNG of the
same picture has it, every line and box in each of its pens' colours.

  svg_test.py HASSE_RENDER TAHOMA_FILE
"""
import os
import subprocess
import sys
import tempfile
import unittest

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

RENDER = None
TAHOMA = None
WORK = None

# Plain and boxed displays, a highlight whose lattice lines are lit in parts,
# the gcd and lcm, no background, and many labels; with the share of pixels
# that must be as the PNG has them (where slanted lines cover most of the
# picture, their smoothed edges are most of it).
CASES = [
    ("plain rows", ["--display", "1", "360"], 0.97),
    ("boxed lattice", ["--display", "4", "210"], 0.97),
    ("lit parts of lines", ["--display", "4", "--highlight", "4", "360"], 0.97),
    ("gcd and lcm", ["--display", "6", "--highlight", "6,70", "420"], 0.97),
    ("no background", ["--display", "2", "--color", "none", "--highlight", "6", "72"], 0.97),
    ("1536 labels", ["--display", "2", "1745944200"], 0.85),
]


def render(name, args):
    base = os.path.join(WORK, name.replace(" ", "-"))
    subprocess.run([RENDER, *args, "--out", base + ".svg"], check=True)
    trace = subprocess.run([RENDER, *args, "--out", base + ".png", "--trace", "-"], check=True,
                           capture_output=True, text=True).stdout
    pens = {line.split()[1] for line in trace.splitlines() if line.startswith("Pen.Color ")}
    return base, sorted(pens - {"000000", "none"})


def pixels(path):
    """RGB over white, as a page shows a picture without a background."""
    from PIL import Image

    image = Image.open(path).convert("RGBA")
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    return numpy.asarray(Image.alpha_composite(white, image).convert("RGB"), dtype=numpy.int16)


def near(image, color, tolerance):
    return numpy.abs(image - numpy.array(color, dtype=numpy.int16)).max(axis=2) <= tolerance


def around(mask):
    """The mask grown by a pixel each way."""
    grown = mask.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            grown |= numpy.roll(numpy.roll(mask, dy, axis=0), dx, axis=1)
    return grown


class SvgTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Chromium reads the faces it may use from this configuration alone.
        conf = os.path.join(WORK, "fonts.conf")
        with open(conf, "w") as out:
            out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                      "  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n"
                      % (os.path.dirname(TAHOMA), os.path.join(WORK, "font-cache")))
        os.environ["FONTCONFIG_FILE"] = conf
        cls.driver = browser.start(800, 800)

    @classmethod
    def tearDownClass(cls):
        browser.stop(cls.driver)

    def test_drawn_where_the_png_draws(self):
        for name, args, share in CASES:
            with self.subTest(name):
                base, pens = render(name, args)
                self.driver.get("file://" + base + ".svg")
                self.assertEqual(browser.console_errors(self.driver), [])
                self.driver.save_screenshot(base + "-shot.png")
                png = pixels(base + ".png")
                shot = pixels(base + "-shot.png")[:png.shape[0], :png.shape[1]]
                # Only the smoothed edges of text and slanted lines may differ.
                same = (numpy.abs(shot - png).max(axis=2) <= 48).mean()
                self.assertGreater(same, share)
                # Each pen's pixels in the PNG have a pixel near that colour
                # within a pixel in the browser's: a lit part of a line is lit
                # there, and only that part.
                for pen in ["0000ff", *pens]:
                    color = [int(pen[k:k + 2], 16) for k in (0, 2, 4)]
                    drawn = near(png, color, 0)
                    missing = (drawn & ~around(near(shot, color, 100))).sum()
                    self.assertLess(missing, 0.01 * drawn.sum() + 1, "pen %s" % pen)


if __name__ == "__main__":
    RENDER = os.path.abspath(sys.argv.pop(1))
    TAHOMA = os.path.abspath(sys.argv.pop(1))
    with tempfile.TemporaryDirectory(prefix="hasse-svg-") as WORK:
        result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
