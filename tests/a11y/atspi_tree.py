#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads the window's accessibility tree through AT-SPI, as a screen reader
does, and drives it as a user would: the input box is named "N"; after a
press of Display 1 for 360 the drawing area is a named element whose children
are the labels, named like their tooltips; Tab and an arrow move the focused
child, and Space lights a label, each label then saying how it is lit; in the
whole drawing (Ctrl+9) every label is told to lie inside the drawing area. Keys go to the X window through
xdotool.
Usage: atspi_tree.py WINDOW-ID (DISPLAY and the session bus set)."""

import subprocess
import sys
import time

import pyatspi

WINDOW = sys.argv[1]
CAPTION = "Hasse diagram for the positive divisors"
TIMEOUT = 20.0  # seconds for anything to appear on the bus
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def wait_for(find, what):
    """What `find` returns once it is not None, asked again until TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        try:
            found = find()
        except Exception as error:  # the tree changes under us while a picture is drawn
            found, last = None, error
        else:
            last = None
        if found is not None:
            return found
        if time.monotonic() > deadline:
            print(f"FAIL: {what} did not appear within {TIMEOUT:.0f} s" + (f" ({last})" if last else ""))
            sys.exit(1)
        time.sleep(0.2)


def until(test, what):
    """Waits until `test()` holds, as wait_for does."""
    wait_for(lambda: True if test() else None, what)


def children(node):
    try:
        node.clear_cache()
    except Exception:
        pass
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def search(node, keep, depth=0):
    if node is None or depth > 12:
        return None
    if keep(node):
        return node
    for child in children(node):
        found = search(child, keep, depth + 1)
        if found is not None:
            return found
    return None


def states(node):
    node.clear_cache()
    return node.getState()


def window():
    for app in children(pyatspi.Registry.getDesktop(0)):
        if app is None:
            continue
        frame = search(app, lambda n: n.name.startswith(CAPTION), 1)
        if frame is not None:
            return frame
    return None


def drawing(frame):
    return search(frame, lambda n: n.name.startswith("Hasse diagram of "))


def key(*keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", WINDOW], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)
    time.sleep(0.3)


def focused_label(area):
    for child in children(area):
        if child is not None and states(child).contains(pyatspi.STATE_FOCUSED):
            return child.name
    return None


def label(area, value):
    for child in children(area):
        if child is not None and child.name.split(" ")[0].rstrip(",") == str(value):
            return child
    return None


def selected(node):
    return node is not None and states(node).contains(pyatspi.STATE_SELECTED)


frame = wait_for(window, "the window on the accessibility bus")
print(f"found the window: {frame.name!r}")

box = wait_for(lambda: search(frame, lambda n: n.name == "N" and "EditableText" in pyatspi.listInterfaces(n)),
               'an editable text box named "N"')
check(True, 'the input box is named "N"')
box.queryEditableText().setTextContents("360")
check(box.queryText().getText(0, -1) == "360", "the box reads 360 after it was set through AT-SPI")

button = wait_for(lambda: search(frame, lambda n: n.name == "表示" and n.getRoleName() == "push button"),
                  "the button 表示")
button.queryAction().doAction(0)

name = "Hasse diagram of 360: 24 divisors on 7 levels"
area = wait_for(lambda: search(frame, lambda n: n.name == name), f"an element named {name!r}")
check(True, f"the drawing area is named {name!r}")
until(lambda: area.childCount == 24, "the 24 labels as children of the drawing area")
names = [child.name for child in children(area)]
check(len(names) == 24, f"the drawing area has 24 children ({len(names)})")
print("their names:", "; ".join(names))
expected = "360 = 2³ · 3² · 5, 24 divisors, cofactor 360 / 360 = 1"
check(expected in names, f"a label is named {expected!r}")
check("1, 1 divisor, cofactor 360 / 1 = 360" in names, "the label of 1 is named like its tooltip")
check(all(n for n in names), "every label has a name")

# Tab until the drawing has the keyboard's focus; the focus starts on N.
for _ in range(12):
    key("Tab")
    if states(area).contains(pyatspi.STATE_FOCUSED):
        break
check(states(area).contains(pyatspi.STATE_FOCUSED), "Tab reaches the drawing")
start = wait_for(lambda: focused_label(area), "a focused label")
check(start.startswith("360 = "), f"the focus starts on 360 ({start!r})")
key("Down")
until(lambda: focused_label(area) not in (None, start), "the focus moving")
moved = focused_label(area)
check(moved.startswith("120 = "), f"Down moves the focus to 120 ({moved!r})")

key("space")
until(lambda: selected(label(area, 120)), "120 shown as lit")
check(True, "the lit label is selected")
# Each label says how it is lit, as the web page does.
for value, said in ((120, "lit as a divisor and a multiple"), (60, "lit as a divisor"), (360, "lit as a multiple"),
                    (45, "")):
    node = label(area, value)
    node.clear_cache()
    check(node.description == said, f"{value}'s description is {said!r} ({node.description!r})")
    check(selected(node) == bool(said), f"{value} is {'' if said else 'not '}selected")

# 表示３ puts 40 and 8 left of the drawing area; in the whole drawing (Ctrl+9)
# every label is told where it shows, inside the area.
wait_for(lambda: search(frame, lambda n: n.name == "表示３" and n.getRoleName() == "push button"),
         "the button 表示３").queryAction().doAction(0)
area = wait_for(lambda: search(frame, lambda n: n.name == name), "the drawing of 表示３")


def outside(area):
    box = area.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    left = []
    for child in children(area):
        r = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if r.x < box.x or r.y < box.y or r.x + r.width > box.x + box.width or r.y + r.height > box.y + box.height:
            left.append(child.name.split(",")[0])
    return left


until(lambda: area.childCount == 24 and outside(area), "labels of 表示３ outside the drawing area at 1x")
at_1x = outside(area)
check(sorted(at_1x) == ["40 = 2³ · 5", "8 = 2³"], f"at 1x 40 and 8 lie outside the drawing area ({at_1x})")
key("ctrl+9")
until(lambda: area.childCount == 24 and not outside(area), "every label inside the drawing area in the whole drawing")
check(True, "in the whole drawing every label lies inside the drawing area")

if failures:
    print(f"{len(failures)} check(s) failed")
    sys.exit(1)
print("the accessibility tree is as a screen reader needs it")
