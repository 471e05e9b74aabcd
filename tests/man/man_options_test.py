#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# man_options_test.py HASSE-RENDER MANUAL-PAGE: hasse-render --help and its
# manual page list the same options, option by option, each with the same
# value and the manual's text beginning with what --help says; and every
# example of the manual that shows its output prints that output.
import os
import re
import subprocess
import sys

render, page = sys.argv[1], sys.argv[2]
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C", MANWIDTH="1000")
failures = []


def normal(text):
    return " ".join(text.split())


def head_of(head):
    """'-h, --help' -> (('-h', '--help'), ''); '--out FILE' -> (('--out',), 'FILE')."""
    names, rest = [], head.split()
    while rest and rest[0].startswith("-"):
        names.append(rest.pop(0).rstrip(","))
    return tuple(names), " ".join(rest)


help_text = subprocess.run([render, "--help"], env=env, capture_output=True, text=True, check=True).stdout
help_options = {}
current = None
for line in help_text.splitlines():
    if line.startswith("  -"):
        head, _, text = line[2:].partition("  ")
        names, value = head_of(head)
        current = help_options[names] = [value, text]
    elif current and line.startswith(" " * 10):
        current[1] += " " + line
    else:
        current = None

manual = subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True, check=True).stdout
sections = re.split(r"^(?=[A-Z][A-Z ]+$)", manual, flags=re.M)
options_section = next(s for s in sections if s.startswith("OPTIONS"))
manual_options = {}
current = None
for line in options_section.splitlines()[1:]:
    indent = len(line) - len(line.lstrip(" "))
    if line.strip().startswith("-") and indent < 10:
        names, value = head_of(line.strip())
        current = manual_options[names] = [value, ""]
    elif current and line.strip():
        current[1] += " " + line

if not help_options:
    failures.append("--help lists no options")
for names in help_options.keys() | manual_options.keys():
    if names not in manual_options:
        failures.append(f"{', '.join(names)}: in --help, not in the manual page")
        continue
    if names not in help_options:
        failures.append(f"{', '.join(names)}: in the manual page, not in --help")
        continue
    (help_value, help_says), (manual_value, manual_says) = help_options[names], manual_options[names]
    if help_value != manual_value:
        failures.append(f"{names[-1]}: value {help_value!r} in --help, {manual_value!r} in the manual page")
    if not normal(manual_says).startswith(normal(help_says).rstrip(".")):
        failures.append(f"{names[-1]}: --help says {normal(help_says)!r}, the manual page {normal(manual_says)!r}")

# An example is a command line of hasse-render with a trace on standard
# output, and the lines below it before the next blank line are its output.
examples = next(s for s in sections if s.startswith("EXAMPLES")).splitlines()
checked = 0
for i, line in enumerate(examples):
    command = line.strip()
    if not command.startswith("hasse-render ") or "--trace -" not in command:
        continue
    shown = []
    for following in examples[i + 1:]:
        if not following.strip():
            break
        shown.append(following.strip())
    if not shown:
        continue
    run = subprocess.run(["sh", "-c", command.replace("hasse-render", '"$0"', 1), render], env=env,
                         capture_output=True, text=True)
    if run.stdout.splitlines() != shown:
        failures.append(f"example {command!r} shows {shown}, the program prints {run.stdout.splitlines()}")
    checked += 1
if not checked:
    failures.append("the manual page shows no example with its output")

for failure in failures:
    print("FAIL:", failure)
print(f"{len(help_options)} options in --help, {len(manual_options)} in the manual page, {checked} example(s) run")
sys.exit(1 if failures else 0)
