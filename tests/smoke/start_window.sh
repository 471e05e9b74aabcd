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

# Xvfb picks a free display itself and writes its number, a whole line, to
# fd 3; the display is taken only once a client gets an answer from it. One
# that fails to start (another server won the same number) is started again.
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>>"$work/xvfb.log" &
  local xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || return 1
    if [ "$(tail -c1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]; then
      export DISPLAY=":$(head -n1 "$work/display")"
      for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        kill -0 "$xvfb" 2>/dev/null || return 1
        sleep 0.1
      done
      return 1
    fi
    sleep 0.1
  done
  return 1
}
started=""
for _ in 1 2 3; do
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
Wd=$WIDTH Ht=$HEIGHT
