#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# hasse-render where no thread can be made past the ones the run starts
# itself, by a process limit or an address-space limit: a transparent picture,
# whose pixels are unpremultiplied, is drawn whole or refused in one line,
# never waited for. (Qt's image conversion hands a large image to its own
# threads and waits for them.)
import os
import resource
import struct
import subprocess
import sys
import tempfile

render = sys.argv[1]
# AddressSanitizer reserves terabytes of shadow memory, so a sanitized build
# cannot start under an address-space limit at all.
sanitized = "--sanitized" in sys.argv[2:]
# A user of this test alone, so that its process count is the run's.
UID = 43737
failures = []


def png_header(path):
    """(width, height, colour type) of a PNG file, or None."""
    try:
        with open(path, "rb") as f:
            head = f.read(26)
    except OSError:
        return None
    if len(head) < 26 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    width, height = struct.unpack(">II", head[16:24])
    return width, height, head[25]


with tempfile.TemporaryDirectory() as root:
    os.chmod(root, 0o777)
    env = dict(os.environ, TMPDIR=root, HOME=root, QT_QPA_PLATFORM="offscreen")
    env.pop("XDG_RUNTIME_DIR", None)

    # Root is held by no process limit, so as root the run is made by a user
    # of its own. Four processes give the run itself, its signal thread and
    # one worker, and nothing for anyone else's pool.
    def few_processes():
        if os.getuid() == 0:
            os.setgroups([])
            os.setgid(UID)
            os.setuid(UID)
        resource.setrlimit(resource.RLIMIT_NPROC, (4, 4))

    def small_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (200000 * 1024, resource.RLIM_INFINITY))

    # (what, the limit, the size, whether the run has all it needs to draw)
    cases = [("4 processes", few_processes, size, True) for size in ("617x639", "4200x4200")]
    if not sanitized:
        cases.append(("ulimit -v 200000", small_address_space, "5000x5000", False))
    for name, limit, size, drawn in cases:
        picture = os.path.join(root, f"{name}-{size}.png".replace(" ", "-"))
        what = f"{name}, {size}"
        try:
            run = subprocess.run([render, "--color", "none", "--size", size, "--out", picture, "12"], env=env,
                                 preexec_fn=limit, capture_output=True, text=True, timeout=60)
        except subprocess.TimeoutExpired:
            failures.append(f"{what}: still running after a minute")
            continue
        header = png_header(picture)
        width, height = (int(side) for side in size.split("x"))
        if run.returncode == 0:
            if run.stderr or header is None or header[:2] != (width, height) or header[2] not in (3, 6):
                failures.append(f"{what}: {run.stderr[:300]!r}, header {header}")
        elif drawn or run.returncode != 1 or run.stderr.count("\n") != 1 or os.path.exists(picture):
            failures.append(f"{what}: exit {run.returncode}, {run.stderr[:300]!r}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
