#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hasse_cli_test.sh PATH-TO-hasse VERSION [PATH-TO-hasse-render]: --help, -h
# and --version answer without a display, and fail with 1 when they cannot be
# written; anything but Qt's options is refused with the usage and 2 before Qt
# starts; without a display the program says so in one line and exits with 1
# (no display named, or one named that nobody serves), and a platform that
# cannot start is named with Qt's reason; the renderer draws offscreen
# whatever the platform and the display.
set -uo pipefail
program=${1:?usage: hasse_cli_test.sh PATH-TO-hasse VERSION [PATH-TO-hasse-render]}
version=${2:?}
render=${3:-}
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
       hasse -h|--help|--version
Opens a window that draws the Hasse diagram of the positive divisors of an
integer N. It needs a graphical display; hasse-render draws the same displays
into files.
  -h, --help  print this help and exit
  --version   print the version and exit
Qt's options, such as -platform NAME and -display DISPLAY, are understood.
TEXT
)
usage="usage: hasse [Qt options]
       hasse -h|--help|--version"
notice="Copyright (C) 2026 The Hasse developers
License MIT: <https://opensource.org/licenses/MIT>"
run 0 "$help" "" -- --help
run 0 "$help" "" -- -h
run 0 "hasse $version
$notice" "" -- --version
run 0 "hasse $version
$notice" "" DISPLAY=:1 -- -platform xcb --version
# Qt's options are let through, with their values, to the missing display.
run 1 "" "$no_display" -- -style Fusion -reverse --platform=xcb -qwindowtitle "a title"
# Anything else is refused before Qt starts, display or not.
run 2 "" "hasse: unknown option --frobnicate
$usage" DISPLAY=:1 -- --frobnicate
run 2 "" "hasse: unknown option -x
$usage" -- -platform xcb -x
run 2 "" "hasse: hasse takes no file or number: 360
$usage" -- 360
run 2 "" "hasse: -platform needs a value
$usage" -- -platform
# A platform that cannot start is named, with the platforms there are.
status=0
env DISPLAY=:1 QT_QPA_PLATFORM=bogus XDG_RUNTIME_DIR="$work" timeout 20 "$program" >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || check "QT_QPA_PLATFORM=bogus: status $status"
grep -qx 'hasse: cannot open the window: Could not find the Qt platform plugin "bogus" in ""; the platforms there are: .*xcb.*' \
  "$work/err" || check "QT_QPA_PLATFORM=bogus: $(cat "$work/err")"
# Help nobody can read fails.
for args in --help --version; do
  status=0
  "$program" "$args" >/dev/full 2>"$work/err" || status=$?
  [ "$status" = 1 ] || check "hasse $args >/dev/full: status $status"
  [ "$(cat "$work/err")" = "hasse: cannot write to standard output" ] || check "hasse $args >/dev/full: $(cat "$work/err")"
  if [ -n "$render" ]; then
    status=0
    "$render" "$args" >/dev/full 2>"$work/err" || status=$?
    [ "$status" = 1 ] || check "hasse-render $args >/dev/full: status $status"
  fi
done
if [ -n "$render" ]; then
  [ "$("$render" --version)" = "hasse-render $version
$notice
The web pages it writes carry a subset of Wine's Tahoma, under the LGPL 2.1 or later." ] ||
    check "hasse-render --version: $("$render" --version)"
fi
# The renderer draws offscreen whatever platform the session names, with a
# display there or not, and Qt reads none of its arguments: not --display 2
# as an X display, nor -platform after -- as Qt's option.
if [ -n "$render" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" \
    "$render" --display 2 --trace - 12 >"$work/expected" 2>&1 || check "hasse-render --display 2: status $?"
  for platform in xcb wayland bogus "xcb;wayland"; do
    for display in "" :213; do
      status=0
      env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$platform" ${display:+DISPLAY=$display} \
        XDG_RUNTIME_DIR="$work" timeout 20 "$render" --display 2 --trace - 12 >"$work/out" 2>&1 || status=$?
      if [ "$status" != 0 ] || ! cmp -s "$work/out" "$work/expected"; then
        check "QT_QPA_PLATFORM=$platform DISPLAY=$display hasse-render --display 2: status $status, $(head -c 300 "$work/out")"
      fi
    done
  done
  status=0
  env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" timeout 20 "$render" --trace "$work/t{n}" -- -platform bogus \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" = 1 ] || check "hasse-render -- -platform bogus: status $status"
  [ "$(cat "$work/err")" = "hasse-render: item 1 of the list: '-platform' is not a valid integer value
hasse-render: item 2 of the list: 'bogus' is not a valid integer value
hasse-render: 2 of 2 pictures failed" ] || check "hasse-render -- -platform bogus: $(cat "$work/err")"
fi
run 1 "" "$no_display" --
run 1 "" "$no_display" QT_QPA_PLATFORM=xcb --
run 1 "" "$no_display" QT_QPA_PLATFORM=wayland DISPLAY=:1 --
run 1 "" "$no_display" -- -platform xcb
# A display is named, but no X server answers there.
run 1 "" "$no_display" DISPLAY=:213 --
run 1 "" "$no_display" -- -display :213

[ "$fail" = 0 ] && echo "hasse command-line test passed"
exit "$fail"
