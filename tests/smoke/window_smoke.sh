#!/usr/bin/env bash
# Starts the real program in an X window under Xvfb, clicks Display 2 and
# reads the window's pixels back: screen colour in the drawing area, blue lines.
set -euo pipefail
program=${1:?usage: window_smoke.sh PATH-TO-hasse}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool convert import; do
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
L=$(( Wd * 6 / 7 + Wd / 7 / 6 ))
CW=$(( Wd * 4 / 7 / 6 ))
top=$(( (4 * Ht - 320) / 15 + 40 ))
HS=$(( (Ht - 80) / 15 ))
echo "window $wid ${Wd}x${Ht}; clicking Display 2 at $((L + CW / 2)),$((top + HS / 2))"
xdotool mousemove --window "$wid" $((L + CW / 2)) $((top + HS / 2)) click 1
sleep 1

import -window "$wid" "$work/shot.png"
W=$(( Wd * 6 / 7 ))
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info:- | cut -c1-6; }
count() { convert "$work/shot.png" -crop "${W}x${Ht}+0+0" +repage -format %c histogram:info:- \
            | awk -v c="#$1" 'toupper($0) ~ toupper(c) { sum += $1 } END { print sum + 0 }'; }

fail=0
corner=$(pixel 5 5)
[ "$corner" = "FF0000" ] || { echo "drawing area is $corner, not the red screen colour"; fail=1; }
blue=$(count 0000FF)
echo "blue pixels in the drawing area: $blue"
[ "$blue" -gt 1000 ] || { echo "too few blue lines and boxes"; fail=1; }
right=$(pixel $((W + 3)) 5)
[ "$right" != "FF0000" ] || { echo "the control column is painted in the screen colour"; fail=1; }
[ -n "${SMOKE_SCREENSHOT:-}" ] && cp "$work/shot.png" "$SMOKE_SCREENSHOT"
[ "$fail" = 0 ] && echo "window smoke test passed"
exit "$fail"
