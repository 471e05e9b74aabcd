#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# hasse-render as a process the system stops or starves: a signal, a file
# size limit, too little memory, no threads, no standard input or output, a
# full or closed standard output leaves no file behind (no staged file, no
# runtime folder) and says what happened in one line; the largest pictures
# stay within their memory; the standard streams are written as the shell
# writes them.
import atexit
import grp
import os
import pwd
import resource
import random
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

render = sys.argv[1]
# AddressSanitizer reserves terabytes of shadow memory, so a sanitized build
# cannot start under an address-space limit at all.
sanitized = "--sanitized" in sys.argv[2:]
failures = []


def leftovers(*folders):
    return [os.path.join(f, name) for f in folders for name in os.listdir(f)
            if name.startswith(".") or name.startswith("hasse-render-")]


def unused_id():
    # A user and group of the test's own, so that a process limit counts its
    # processes only: below 65536, which a user namespace maps, and drawn at
    # random so that two runs at once rarely share one.
    running = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/status") as status:
                for line in status:
                    if line.startswith(("Uid:", "Gid:")):
                        running.update(int(n) for n in line.split()[1:])
        except OSError:
            pass
    for n in random.sample(range(60000, 65000), 5000):
        if n in running:
            continue
        try:
            pwd.getpwuid(n)
            continue
        except KeyError:
            pass
        try:
            grp.getgrgid(n)
            continue
        except KeyError:
            return n
    sys.exit("no unused user id from 60000 to 64999")


def open_folder():
    # A fresh folder every user can reach: the build tree may sit in one only
    # its owner may enter (sbuild's /build is 02770).
    for base in (tempfile.gettempdir(), "/tmp", "/var/tmp", "/dev/shm"):
        path, reachable = os.path.realpath(base), True
        while reachable and path != "/":
            reachable = os.path.isdir(path) and bool(os.stat(path).st_mode & stat.S_IXOTH)
            path = os.path.dirname(path)
        if reachable:
            folder = tempfile.mkdtemp(dir=base)
            os.chmod(folder, 0o755)
            return folder
    sys.exit("no folder other users can reach for the process-limit runs")


def env_for(tmp):
    env = dict(os.environ, TMPDIR=tmp, QT_QPA_PLATFORM="offscreen")
    env.pop("XDG_RUNTIME_DIR", None)  # the renderer then makes its own, in TMPDIR
    return env


with tempfile.TemporaryDirectory() as root:
    # Each signal, sent while a batch writes its files: the process ends by
    # that signal, and neither a staged file nor the runtime folder stays.
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        out, tmp = os.path.join(root, f"out-{sig.name}"), os.path.join(root, f"tmp-{sig.name}")
        os.mkdir(out)
        os.mkdir(tmp)
        process = subprocess.Popen([render, "--jobs", "4", "--size", "1500x1500", "--display", "all", "--out",
                                    os.path.join(out, "{n}-{display}.png"), "1-100000"],
                                   env=env_for(tmp), stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # Wait for what the test needs: pictures being written.
        deadline = time.monotonic() + 60
        while len(os.listdir(out)) < 8 and time.monotonic() < deadline and process.poll() is None:
            time.sleep(0.01)
        process.send_signal(sig)
        _, err = process.communicate(timeout=60)
        if process.returncode != -sig:
            failures.append(f"{sig.name}: exit {process.returncode}, {err[-300:]!r}")
        if leftovers(out, tmp):
            failures.append(f"{sig.name} left {leftovers(out, tmp)[:5]}")

    # A file size limit: "File too large", exit 1, nothing left.
    out, tmp = os.path.join(root, "fsize"), os.path.join(root, "tmp-fsize")
    os.mkdir(out)
    os.mkdir(tmp)
    big = os.path.join(out, "big.png")

    def small_files():
        resource.setrlimit(resource.RLIMIT_FSIZE, (20 * 1024, resource.RLIM_INFINITY))

    run = subprocess.run([render, "--display", "2", "--size", "3000x3000", "--out", big, "1745944200"],
                         env=env_for(tmp), preexec_fn=small_files, capture_output=True, text=True)
    if run.returncode != 1 or run.stderr != f"hasse-render: cannot write {big}: File too large\n":
        failures.append(f"file size limit: exit {run.returncode}, {run.stderr!r}")
    if os.listdir(out) or leftovers(tmp):
        failures.append(f"file size limit left {os.listdir(out) + leftovers(tmp)}")

    # A 16384-pixel square is painted a band at a time, so 600 MB of address
    # space hold it. Just above what the program needs to start (about 100 MB
    # with Qt 6.4, more with 6.8) there is none for a band: one line, no abort,
    # no Qt warnings, nothing left. That room is the largest limit, to 5 MB,
    # under which the picture fails, found by halving from 600 MB and 100 MB:
    # below it the program may not even start, which the libraries it loads
    # do not all survive.
    def draw_within(limit):
        def little_memory():
            resource.setrlimit(resource.RLIMIT_AS, (limit * 1024, resource.RLIM_INFINITY))

        out, tmp_limit = os.path.join(root, f"v{limit}"), os.path.join(root, f"tmp-v{limit}")
        os.mkdir(out)
        os.mkdir(tmp_limit)
        picture = os.path.join(out, "v.png")
        run = subprocess.run([render, "--display", "1", "--size", "16384x16384", "--out", picture, "12"],
                             env=env_for(tmp_limit), preexec_fn=little_memory, capture_output=True, text=True)
        return run, out, tmp_limit

    for limit in () if sanitized else (1200000, 600000):
        run, out, tmp_limit = draw_within(limit)
        picture = os.path.join(out, "v.png")
        with open(picture, "rb") if os.path.exists(picture) else open(os.devnull, "rb") as f:
            head = f.read(24)
        square = head[12:16] == b"IHDR" and head[16:24] == bytes.fromhex("0000400000004000")
        if run.returncode != 0 or run.stderr or not square:
            failures.append(f"ulimit -v {limit}: exit {run.returncode}, {run.stderr[:300]!r}, header {head!r}")
        if leftovers(out, tmp_limit):
            failures.append(f"ulimit -v {limit} left {leftovers(out, tmp_limit)}")
    if not sanitized:
        fits, short = 600000, 100000
        tight = (short, *draw_within(short))
        if tight[1].returncode == 0:
            failures.append("the 16384x16384 picture was drawn under every address-space limit down to 100 MB")
        else:
            while fits - short > 5000:
                middle = (fits + short) // 2
                run, out, tmp_limit = draw_within(middle)
                if run.returncode == 0:
                    fits = middle
                else:
                    short, tight = middle, (middle, run, out, tmp_limit)
            limit, run, out, tmp_limit = tight
            if run.returncode != 1 or run.stderr.count("\n") != 1 or not run.stderr.startswith("hasse-render: "):
                failures.append(f"ulimit -v {limit}: exit {run.returncode}, {run.stderr[:300]!r}")
            if os.listdir(out) or leftovers(tmp_limit):
                failures.append(f"ulimit -v {limit} left {os.listdir(out) + leftovers(tmp_limit)}")

    # Short of address space for a large vector picture, whose painting and
    # text shaping run in libraries that do not survive a failed allocation:
    # the picture, or one line, never a signal.
    for fmt, limit in [] if sanitized else [(f, l) for f in ("pdf", "svg") for l in (110000, 120000, 130000, 150000)]:
        tmp_vector = os.path.join(root, f"tmp-{fmt}{limit}")
        os.mkdir(tmp_vector)
        run = subprocess.run([render, "--display", "2", "--size", "4000x4000", "--out",
                              os.path.join(tmp_vector, "x." + fmt), "1745944200"], env=env_for(tmp_vector),
                             preexec_fn=lambda limit=limit: resource.setrlimit(
                                 resource.RLIMIT_AS, (limit * 1024, resource.RLIM_INFINITY)),
                             capture_output=True, text=True)
        if run.returncode not in (0, 1) or (run.returncode == 1 and run.stderr.count("\n") != 1):
            failures.append(f"{fmt} under ulimit -v {limit}: exit {run.returncode}, {run.stderr[:300]!r}")

    # The largest pictures peak at 300 MB resident or less, opaque, transparent
    # and of more than 256 colours alike, as the kernel counts the process.
    for name, options in (("opaque", []), ("transparent", ["--color", "none"]),
                          ("many colours", ["--highlight", "2520"])):
        if sanitized:
            break
        picture = os.path.join(root, "large.png")
        process = subprocess.Popen([render, "--display", "2", "--size", "16384x16384", *options, "--out", picture,
                                    "1745944200"], env=env_for(tmp), stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        err = process.stderr.read()
        process.stderr.close()
        if process.returncode != 0 or err:
            failures.append(f"16384x16384 {name}: exit {process.returncode}, {err[-300:]!r}")
        if usage.ru_maxrss > 300 * 1024:
            failures.append(f"16384x16384 {name}: peak {usage.ru_maxrss} kB resident")
        if os.path.exists(picture):
            os.remove(picture)

    # A system that gives no threads, or fewer than the run asks for. Root is
    # held by no process limit, so as root the run is made as a user no other
    # process has, from a copy in a folder that user can reach. A limit of one
    # process gives none: one line, exit 1, nothing left. As that user, four
    # give the two the run needs past the signals' one and itself, and the
    # batch is whole on a single worker. (Not under
    # the sanitizers, whose leak check at the end starts a thread of its own.)
    as_root = os.getuid() == 0
    shared = open_folder() if as_root and not sanitized else None
    if shared:
        atexit.register(shutil.rmtree, shared, True)
        # The renderer too, where the unprivileged user can run it.
        shutil.copy(render, os.path.join(shared, "hasse-render"))
        os.chmod(os.path.join(shared, "hasse-render"), 0o755)
        user = unused_id()
    for limit in () if sanitized else (1, 4) if as_root else (1,):
        base = shared or root
        out, tmp_threads = os.path.join(base, f"nproc{limit}"), os.path.join(base, f"tmp-nproc{limit}")
        for folder in (out, tmp_threads):
            os.mkdir(folder)
            os.chmod(folder, 0o777)

        def few_processes(limit=limit):
            if as_root:
                os.setgroups([])
                os.setgid(user)
                os.setuid(user)
            resource.setrlimit(resource.RLIMIT_NPROC, (limit, limit))

        run = subprocess.run([os.path.join(shared, "hasse-render") if shared else render, "--display", "all",
                              "--out", os.path.join(out, "{n}-{display}.png"), "1-20"],
                             env=dict(env_for(tmp_threads), HOME=tmp_threads), preexec_fn=few_processes,
                             capture_output=True, text=True)
        if limit == 1:
            if (run.returncode != 1 or
                    run.stderr != "hasse-render: cannot start a thread: Resource temporarily unavailable\n"):
                failures.append(f"no threads: exit {run.returncode}, {run.stderr[:300]!r}")
            if os.listdir(out) or leftovers(tmp_threads):
                failures.append(f"no threads left {os.listdir(out) + leftovers(tmp_threads)}")
        elif run.returncode != 0 or run.stderr or len(os.listdir(out)) != 120:
            failures.append(f"{limit} processes: exit {run.returncode}, {len(os.listdir(out))} files, "
                            f"{run.stderr[:300]!r}")

    # No standard input to read N from: closed, or a folder.
    trace = os.path.join(root, "t{n}.txt")
    for name, stdin, reason in (("closed", None, "Bad file descriptor"), ("a folder", "/", "Is a directory")):
        fd = os.open(stdin, os.O_RDONLY) if stdin else None

        def set_input(fd=fd):
            if fd is None:
                os.close(0)
            else:
                os.dup2(fd, 0)

        run = subprocess.run([render, "--trace", trace, "-"], env=env_for(tmp), preexec_fn=set_input,
                             capture_output=True, text=True, close_fds=False)
        if fd is not None:
            os.close(fd)
        if run.returncode != 1 or run.stderr != f"hasse-render: cannot read standard input: {reason}\n":
            failures.append(f"standard input {name}: exit {run.returncode}, {run.stderr!r}")

    # No standard output to write the trace or the help to is an error, as a full one is.
    for args, message in ((["--trace", "-", "12"], "hasse-render: cannot write the trace to standard output\n"),
                          (["--help"], "hasse-render: cannot write to standard output\n")):
        run = subprocess.run([render, *args], env=env_for(tmp), preexec_fn=lambda: os.close(1),
                             stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 1 or run.stderr != message:
            failures.append(f"{' '.join(args)} >&-: exit {run.returncode}, {run.stderr!r}")

    # A trace to standard output that fails, on a full disk or to a reader
    # that has gone (no SIGPIPE death), takes its picture with it and leaves
    # nothing in TMPDIR: one line, exit 1.
    picture = os.path.join(root, "traced.png")
    trace_args = [render, "--display", "2", "--trace", "-", "--out", picture, "1745944200"]
    reader, writer = os.pipe()
    os.close(reader)
    for name, stdout in (("/dev/full", open("/dev/full", "wb")), ("a closed pipe", os.fdopen(writer, "wb"))):
        with stdout:
            run = subprocess.run(trace_args, env=env_for(tmp), stdout=stdout, stderr=subprocess.PIPE, text=True)
        if run.returncode != 1 or run.stderr != "hasse-render: cannot write the trace to standard output\n":
            failures.append(f"--trace - to {name}: exit {run.returncode}, {run.stderr[:300]!r}")
        if os.path.exists(picture) or leftovers(tmp):
            failures.append(f"--trace - to {name} left {[picture] if os.path.exists(picture) else []} "
                            f"{leftovers(tmp)}")

    # /dev/stdout, /dev/stderr and - write to the descriptor as the shell
    # does: >> appends to the same file, and a pipe is written into.
    log = os.path.join(root, "log.txt")
    expected = subprocess.run([render, "--trace", "-", "12"], env=env_for(tmp), capture_output=True).stdout
    for name, stream in (("/dev/stdout", "stdout"), ("/dev/stderr", "stderr"), ("-", "stdout")):
        with open(log, "w") as f:
            f.write("old\n")
        inode = os.stat(log).st_ino
        with open(log, "ab") as f:
            run = subprocess.run([render, "--trace", name, "12"], env=env_for(tmp), stdin=subprocess.DEVNULL,
                                 **{stream: f})
        with open(log, "rb") as f:
            appended = f.read()
        if run.returncode != 0 or appended != b"old\n" + expected or os.stat(log).st_ino != inode:
            failures.append(f"--trace {name} >> log: exit {run.returncode}, {appended[:60]!r}")
        piped = subprocess.run([render, "--trace", name, "12"], env=env_for(tmp), stdin=subprocess.DEVNULL,
                               capture_output=True)
        if piped.returncode != 0 or getattr(piped, stream) != expected:
            failures.append(f"--trace {name} into a pipe: exit {piped.returncode}, {piped.stderr[:200]!r}")

    # An image Qt cannot allocate is said once, in the renderer's words, not
    # after Qt's own warning; where the memory is there, it is drawn.
    for limit in () if sanitized else (300000,):
        def some_memory(limit=limit):
            resource.setrlimit(resource.RLIMIT_AS, (limit * 1024, resource.RLIM_INFINITY))

        picture = os.path.join(root, "transparent.png")
        try:
            run = subprocess.run([render, "--display", "2", "--size", "16384x16384", "--color", "none", "--out",
                                  picture, "1745944200"], env=env_for(tmp), preexec_fn=some_memory,
                                 capture_output=True, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            failures.append(f"ulimit -v {limit}, transparent: still drawing after two minutes")
            continue
        if (run.returncode, run.stderr) not in ((0, ""), (1, "hasse-render: not enough memory to draw the "
                                                            "16384x16384 picture\n")):
            failures.append(f"ulimit -v {limit}, transparent: exit {run.returncode}, {run.stderr[:300]!r}")
        if os.path.exists(picture):
            os.remove(picture)

for failure in failures:
    print(failure)
print("no leftovers, one message each" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures else 0)
