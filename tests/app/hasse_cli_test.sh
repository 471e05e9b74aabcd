#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hasse_cli_test.sh PATH-TO-hasse VERSION: --help and --version answer without
# a display, and without one the program says so in one line and exits with 1
# (no display named, or one named that nobody serves).
set -uo pipefail
program=${1:?usage: hasse_cli_test.sh PATH-TO-hasse VERSION}
version=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { echo "FAIL: $*"; fail=1; }
no_display="hasse: needs a graphical display, and none was found; hasse-render draws the diagrams into files"

# run EXPECTED-STATUS EXPECTED-OUT EXPECTED-ERR ENV-ASSIGNMENTS... -- ARGS...
run() {
  local status=$1 out=$2 err=$3 got=0
  shift 3
  local assignments=()
  while [ "$1" != -- ]; do assignments+=("$1"); shift; done
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "${assignments[@]}" \
    timeout 20 "$program" "$@" >"$work/out" 2>"$work/err" || got=$?
  local what="${assignments[*]} hasse $*"
  [ "$got" = "$status" ] || check "$what: status $got, not $status"
  [ "$(cat "$work/out")" = "$out" ] || check "$what: standard output: $(cat "$work/out")"
  [ "$(cat "$work/err")" = "$err" ] || check "$what: standard error: $(cat "$work/err")"
}

help=$(cat <<'TEXT'
usage: hasse [Qt options]
       hasse --help|--version
Opens a window that draws the Hasse diagram of the positive divisors of an
integer N. It needs a graphical display; hasse-render draws the same displays
into files.
  --help     print this help and exit
  --version  print the version and exit
Qt's options, such as -platform NAME and -display DISPLAY, are understood.
TEXT
)
run 0 "$help" "" -- --help
run 0 "hasse $version" "" -- --version
run 0 "hasse $version" "" DISPLAY=:1 -- -platform xcb --version
run 1 "" "$no_display" --
run 1 "" "$no_display" QT_QPA_PLATFORM=xcb --
run 1 "" "$no_display" QT_QPA_PLATFORM=wayland DISPLAY=:1 --
run 1 "" "$no_display" -- -platform xcb
# A display is named, but no X server answers there.
run 1 "" "$no_display" DISPLAY=:213 --
run 1 "" "$no_display" -- -display :213

[ "$fail" = 0 ] && echo "hasse command-line test passed"
exit "$fail"
