# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the window smoke tests: starts Xvfb and the program in it, and
# sets work (a scratch folder), wid (the window) and Wd x Ht (its client size).
# Usage: source start_window.sh PATH-TO-hasse TOOL...
program=$1
shift
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool "$@"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (install xvfb, xdotool, imagemagick)"; exit 1; }
done

# Each server takes a display number of its own choosing: Xvfb claims it with
# its lock file before it listens, so a second server on the same number
# stops at once and the next try takes another. (With -displayfd Xvfb writes
# no lock, and servers starting together can take each other's sockets.)
# -noreset: by default the server resets when its last client leaves, and
# drops a client that connects meanwhile; the check below is such a client.
start_xvfb() {
  local n=$(( 100 + RANDOM % 900 ))
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset 2>>"$work/xvfb.log" &
  local xvfb=$!
  pids+=("$xvfb")
  export DISPLAY=":$n"
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || return 1
    # The server answering must be this one, holding the number's lock.
    if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb" ] &&
      xdotool getdisplaygeometry >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  kill "$xvfb" 2>/dev/null
  return 1
}
started=""
for _ in 1 2 3 4 5; do
  start_xvfb && { started=1; break; }
done
[ -n "$started" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

"$program" >"$work/program.log" 2>&1 &
pids+=($!)
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name "Hasse diagram for the positive divisors" 2>/dev/null | head -n1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window appeared"; cat "$work/program.log"; exit 1; }
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$wid")"
# Without a window manager the outer size is the client size.
# shellcheck disable=SC2034  # read by the scripts that source this one
Wd=$WIDTH Ht=$HEIGHT
