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

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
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
Wd=$WIDTH Ht=$HEIGHT
