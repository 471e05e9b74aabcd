#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A screen reader's questions, for the window benchmark: a client of its own
on the accessibility bus that, for each focus, state, property, selection and
children event, asks the event's source its name, role, states and
description, as a screen reader does before it speaks.

  atspi_reader.py READY-FILE

Writes READY-FILE once its listeners are registered; runs until killed.
"""
import sys

import pyatspi

EVENTS = ["focus:", "object:state-changed", "object:property-change", "object:children-changed",
          "object:selection-changed", "object:active-descendant-changed"]


def ask(event):
    source = event.source
    if source is None:
        return
    try:
        source.name, source.getRoleName(), source.getState().getStates(), source.description
    except Exception:  # the object may be gone by the time it is asked
        pass


def main():
    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(ask, kind)
    with open(sys.argv[1], "w", encoding="utf-8") as ready:
        ready.write("ready\n")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
