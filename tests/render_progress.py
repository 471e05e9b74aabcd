#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A batch shows its progress bar on standard error when that is a terminal,
# erases it at the end, and shows nothing of it in a pipe or with --quiet.
import fcntl
import os
import pty
import struct
import subprocess
import sys
import termios
import tempfile

render = sys.argv[1]
# Outside a session, as a user runs it: the renderer makes its own runtime directory.
os.environ.pop("XDG_RUNTIME_DIR", None)
os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")


def run_on_terminal(args, columns=80, term="xterm"):
    """Runs hasse-render with standard error on a pseudo-terminal; returns what it wrote there."""
    controller, terminal = pty.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 24, columns, 0, 0))
    env = dict(os.environ, TERM=term)
    env.pop("COLUMNS", None)
    process = subprocess.Popen([render] + args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=terminal,
                               env=env)
    os.close(terminal)
    shown = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:  # the terminal closes with the process
            break
        if not chunk:
            break
        shown += chunk
    os.close(controller)
    return process.wait(), shown.decode()


failures = []
with tempfile.TemporaryDirectory() as folder:
    pattern = os.path.join(folder, "h-{n}-{display}.svg")
    # Enough pictures to outlast a tenth of a second, so the bar is redrawn.
    many = ["--display", "all", "--jobs", "2", "--out", pattern, "1-150"]

    status, shown = run_on_terminal(many)
    if status != 0:
        failures.append(f"terminal run exited {status}: {shown!r}")
    if "/900 pictures" not in shown or "\r" not in shown or " left" not in shown or "/s" not in shown:
        failures.append(f"no progress bar on the terminal: {shown[:300]!r}")
    if not shown.endswith("\r\x1b[K"):
        failures.append(f"the bar is not erased at the end: {shown[-80:]!r}")
    redraws = shown.count("\r") - 1
    if redraws < 1:
        failures.append(f"the bar was drawn {redraws + 1} times")

    # However narrow the terminal, a bar never reaches its last column, so it never wraps.
    # Below the width of its count it shows nothing rather than a number cut short.
    for columns in (80, 40, 12, 6, 1):
        status, shown = run_on_terminal(many, columns=columns)
        bars = [bar for bar in shown.replace("\x1b[K", "").split("\r") if bar]
        if status != 0 or (columns >= 12 and not bars) or max(map(len, bars), default=0) > columns - 1:
            failures.append(f"{columns} columns: exit {status}, bars up to {max(map(len, bars), default=0)}: "
                            f"{bars[:2]!r}")

    # A terminal that cannot go back along a line gets plain lines, or nothing, never a control character.
    status, shown = run_on_terminal(["--size", "2000x2000", "--jobs", "1", "--out", pattern, "1-40"], term="dumb")
    if status != 0 or "\r" in shown.replace("\r\n", "\n") or "\x1b" in shown:
        failures.append(f"TERM=dumb: exit {status}, {shown[:200]!r}")
    if shown and not all(line.endswith("pictures") or " left" in line or "/s" in line
                         for line in shown.replace("\r\n", "\n").splitlines()):
        failures.append(f"TERM=dumb shows more than plain progress lines: {shown[:200]!r}")

    status, shown = run_on_terminal(["--quiet"] + many)
    if status != 0 or shown != "":
        failures.append(f"--quiet still shows {shown[:200]!r} (exit {status})")

    # A bad N on a terminal: the message stands on a line of its own, the bar erased before it.
    status, shown = run_on_terminal(["--out", pattern, "--", "1-100", "abc"])
    lines = [line for line in shown.replace("\r\n", "\n").replace("\r\x1b[K", "\n").split("\n") if line.startswith("hasse-render:")]
    if status != 1 or lines != ["hasse-render: item 2 of the list: 'abc' is not a valid integer value",
                                "hasse-render: 1 of 101 pictures failed"]:
        failures.append(f"bad N on a terminal: exit {status}, {shown[-300:]!r}")

    piped = subprocess.run([render] + many, stdin=subprocess.DEVNULL, capture_output=True)
    if piped.returncode != 0 or piped.stderr != b"":
        failures.append(f"in a pipe standard error holds {piped.stderr[:200]!r} (exit {piped.returncode})")

for failure in failures:
    print(failure)
print("progress bar on a terminal only" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
