#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real window as a screen reader sees it: the program under Xvfb on a
# session bus of its own, with the accessibility bus that bus starts, read
# through AT-SPI by tests/a11y/atspi_tree.py.
set -euo pipefail
program=${1:?usage: window_atspi.sh PATH-TO-hasse}
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HASSE_ATSPI_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "missing dbus-run-session (install dbus)"; exit 1; }
  export HASSE_ATSPI_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "missing the accessibility bus (install at-spi2-core)"; exit 1; }
/usr/bin/python3 -c 'import pyatspi' || { echo "missing pyatspi (install python3-pyatspi)"; exit 1; }
# The names are checked in English.
export LC_ALL=C.UTF-8
unset LANGUAGE
# Qt talks to the accessibility bus without waiting for a screen reader to ask.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# shellcheck source=tests/smoke/start_window.sh
source "$here/../smoke/start_window.sh" "$program"
/usr/bin/python3 "$here/atspi_tree.py" "$wid"
