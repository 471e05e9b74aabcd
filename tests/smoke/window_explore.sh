#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks and their helpers run through settle's "$2", which shellcheck does not follow.
# shellcheck disable=SC2317
# Explores a picture in the real window under Xvfb: a tooltip on a label, a
# click that lights the divisors and multiples (read at the label cells the
# renderer's trace gives), Esc, Ctrl+click for gcd and lcm, Ctrl+= zoom.
set -euo pipefail
program=${1:?usage: window_explore.sh PATH-TO-hasse PATH-TO-hasse-render}
render=${2:?usage: window_explore.sh PATH-TO-hasse PATH-TO-hasse-render}
# shellcheck source=tests/smoke/start_window.sh
source "$(dirname "$0")/start_window.sh" "$program" convert import compare
W=$(( Wd * 6 / 7 ))
L=$(( Wd * 6 / 7 + Wd / 7 / 6 ))
CW=$(( Wd * 4 / 7 / 6 ))
HT=$(( (Ht - 80) / 13 ))
# The label cells of the picture about to be drawn, from the renderer: "TextOut x y w h text".
QT_QPA_PLATFORM=offscreen "$render" --display 1 --size "${W}x${Ht}" --trace "$work/trace" 210 2>/dev/null
cell() { awk -v t="$1" '$1 == "TextOut" && $6 == t { print $2, $3, $4, $5 }' "$work/trace"; }
shot() { import -window "$wid" "$work/$1.png"; }
pixel() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info:- | cut -c1-6; }

fail=0
# Divisors cyan and multiples green on the red screen colour: the colours
# chosen to stand apart from red and from the blue lines.
DIV=00FFFF MUL=00AA00 RED=FF0000
# Two colours within a few steps of each other per channel: the text's
# antialiased edge may reach into a cell's corner.
near() {
  local a=$1 b=$2 i d
  for i in 0 2 4; do
    d=$(( 16#${a:$i:2} - 16#${b:$i:2} ))
    [ "${d#-}" -le 24 ] || return 1
  done
}
# The colour most pixels of an area of a shot have: SHOT W H X Y.
mode() {
  convert "$work/$1.png" -crop "$2x$3+$4+$5" +repage -format %c histogram:info:- \
    | sort -rn | head -n1 | sed -E 's/.*#([0-9A-Fa-f]{6}).*/\1/' | tr a-f A-F
}
expect() {  # expect SHOT LABEL LEFT-COLOUR RIGHT-COLOUR: what the left and right halves of its cell show
  read -r x y w h <<<"$(cell "$2")"
  local left right
  left=$(mode "$1" $((w / 2)) "$h" "$x" "$y")
  right=$(mode "$1" $((w / 2)) "$h" $((x + w - w / 2)) "$y")
  if ! near "$left" "$3" || ! near "$right" "$4"; then
    [ -n "$quiet" ] || echo "$1: label $2 at $x,$y shows $left/$right, not $3/$4"
    fail=1
  fi
}
# settle SHOT CHECK: takes the shot again until CHECK finds nothing wrong in
# it, for up to ten seconds, since a window on a loaded machine may take a
# while to repaint; then CHECK reports on the last shot.
quiet=""
settle() {
  local before=$fail i
  for i in $(seq 20); do
    shot "$1"
    quiet=1 fail=0
    "$2"
    quiet=""
    [ "$fail" = 0 ] && break
    sleep 0.5
  done
  fail=$before
  "$2"
}

# Display 1 (表示), the box holding 210; then wait until the window shows
# the picture, however long a loaded machine takes to paint it.
xdotool mousemove --window "$wid" $((L + CW / 2)) $(( (2 * Ht - 160) / 15 + 40 + HT / 2 )) click 1
check_drawn() { for v in 1 42 210 5; do expect drawn "$v" "$RED" "$RED"; done; }
settle drawn check_drawn

# Hover: a tooltip window appears beside the pointer.
import -window root "$work/before.png"
read -r x y w h <<<"$(cell 42)"
xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2))
for i in $(seq 20); do
  sleep 0.5
  import -window root "$work/hover.png"
  changed=$(compare -metric AE "$work/before.png" "$work/hover.png" null: 2>&1 || true)
  [ "${changed%% *}" -gt 200 ] && break
done
echo "pixels changed by resting on 42: $changed"
[ "${changed%% *}" -gt 200 ] || { echo "no tooltip appeared"; fail=1; }

# Click on 42: its divisors and multiples lit, 42 itself as both.
xdotool click 1
check_lit() {
  for v in 1 2 3 6 7 14 21; do expect lit "$v" "$DIV" "$DIV"; done
  expect lit 42 "$DIV" "$MUL"
  expect lit 210 "$MUL" "$MUL"
  for v in 105 70 30 35 15 10 5; do expect lit "$v" "$RED" "$RED"; done
}
settle lit check_lit

# Esc: the plain picture again.
xdotool key Escape
check_plain() { for v in 1 42 210 5; do expect plain "$v" "$RED" "$RED"; done; }
settle plain check_plain

# Click 14, then Ctrl+click 10: gcd 2 and lcm 70 marked, 14 and 10 as both.
read -r x y w h <<<"$(cell 14)"
xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)) click 1
read -r x y w h <<<"$(cell 10)"
xdotool mousemove --window "$wid" $((x + w / 2)) $((y + h / 2)) keydown ctrl click 1 keyup ctrl
check_pair() {
  expect pair 2 "$DIV" "$DIV"
  expect pair 70 "$MUL" "$MUL"
  expect pair 14 "$DIV" "$MUL"
  expect pair 10 "$DIV" "$MUL"
  for v in 1 42 210 35; do expect pair "$v" "$RED" "$RED"; done
}
settle pair check_pair

# Ctrl+=: the picture is drawn anew at 1.5 times the size. Dragging with the
# middle button towards the bottom right pans back to the top-left corner, so
# that the window shows the zoomed trace's cells as they are.
xdotool key ctrl+equal
# The zoomed picture is in place once its scroll bar runs along the bottom.
for _ in $(seq 40); do
  shot zooming
  [ "$(pixel zooming $((W / 2)) $((Ht - 3)))" != "$RED" ] && break
  sleep 0.5
done
xdotool mousemove --window "$wid" 20 20 mousedown 2 mousemove --window "$wid" 500 500 mouseup 2
sleep 1
cp "$work/trace" "$work/trace1"
QT_QPA_PLATFORM=offscreen "$render" --display 1 --size "$((W * 3 / 2))x$((Ht * 3 / 2))" --trace "$work/trace" 210 2>/dev/null
read -r x14 _ w14 _ <<<"$(cell 14)"
read -r x10 _ w10 _ <<<"$(cell 10)"
zoomedApart=$(( (x10 + w10 / 2) - (x14 + w14 / 2) ))
read -r x14 _ w14 _ <<<"$(awk '$1 == "TextOut" && $6 == 14 { print $2, $3, $4, $5 }' "$work/trace1")"
read -r x10 _ w10 _ <<<"$(awk '$1 == "TextOut" && $6 == 10 { print $2, $3, $4, $5 }' "$work/trace1")"
apart=$(( (x10 + w10 / 2) - (x14 + w14 / 2) ))
echo "14 and 10 are $apart pixels apart, $zoomedApart zoomed"
[ "$zoomedApart" -gt $(( apart * 14 / 10 )) ] || { echo "zooming did not spread the labels"; fail=1; }
check_zoomed() {
  expect zoomed 14 "$DIV" "$MUL"
  expect zoomed 70 "$MUL" "$MUL"
  expect zoomed 35 "$RED" "$RED"
  # A horizontal scroll bar now runs along the bottom of the drawing area.
  local bar
  bar=$(pixel zoomed $((W / 2)) $((Ht - 3)))
  [ "$bar" != "$RED" ] || { [ -n "$quiet" ] || echo "no scroll bar at the bottom of the drawing area"; fail=1; }
}
settle zoomed check_zoomed

[ -n "${SMOKE_SCREENSHOTS:-}" ] && cp "$work"/{hover,lit,pair,zoomed}.png "$SMOKE_SCREENSHOTS"/
[ "$fail" = 0 ] && echo "window explore test passed"
exit "$fail"
