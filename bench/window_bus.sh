#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's actions as a screen-reader user meets them: hasse_bench's
# BM_WindowAction on X (Xvfb), on a session bus of its own with the
# accessibility bus it starts, where the accessible case starts a client
# process that asks what a screen reader asks (bench/atspi_reader.py).
# Usage: window_bus.sh HASSE_BENCH [BENCHMARK-ARGS...]
set -euo pipefail
bench=${1:?usage: window_bus.sh HASSE_BENCH [ARGS...]}
shift
if [ -z "${HASSE_BENCH_BUS:-}" ]; then
  export HASSE_BENCH_BUS=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 2000x1300x24 -nolisten tcp" "$0" "$bench" "$@"
fi
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing the accessibility bus (install at-spi2-core)" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
# Qt talks to the accessibility bus without waiting for a screen reader to ask.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$bench" --benchmark_filter='^BM_WindowAction/' "$@"
