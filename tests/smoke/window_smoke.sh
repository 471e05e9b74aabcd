#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the real program in an X window under Xvfb, clicks Display 2 and
# reads the window's pixels back: screen colour in the drawing area, blue lines.
set -euo pipefail
program=${1:?usage: window_smoke.sh PATH-TO-hasse}
# shellcheck source=tests/smoke/start_window.sh
source "$(dirname "$0")/start_window.sh" "$program" convert import
L=$(( Wd * 6 / 7 + Wd / 7 / 6 ))
CW=$(( Wd * 4 / 7 / 6 ))
top=$(( (4 * Ht - 320) / 15 + 40 ))
HS=$(( (Ht - 80) / 15 ))
echo "window $wid ${Wd}x${Ht}; clicking Display 2 at $((L + CW / 2)),$((top + HS / 2))"
xdotool mousemove --window "$wid" $((L + CW / 2)) $((top + HS / 2)) click 1

W=$(( Wd * 6 / 7 ))
pixel() { convert "$work/shot.png" -format "%[hex:p{$1,$2}]" info:- | cut -c1-6; }
count() { convert "$work/shot.png" -crop "${W}x${Ht}+0+0" +repage -format %c histogram:info:- \
            | awk -v c="#$1" 'toupper($0) ~ toupper(c) { sum += $1 } END { print sum + 0 }'; }
# A loaded machine may take a while to repaint: shoot again, for up to ten
# seconds, until the drawing is there.
for _ in $(seq 20); do
  sleep 0.5
  import -window "$wid" "$work/shot.png"
  [ "$(pixel 5 5)" = "FF0000" ] && [ "$(count 0000FF)" -gt 1000 ] && break
done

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
