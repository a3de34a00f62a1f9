#!/usr/bin/env bash
# Runs the real program on a virtual X server and drives it as a person would: the main window and
# the start file appear, a double click on the document's system menu closes the document, F3 ends
# the program with exit code 0.
#   tests/e2e.sh ZORVA_BINARY
set -uo pipefail
zorva=$(realpath "$1")
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$work/config INCLUDE=$top/samples/include
fail() { echo "e2e: $*"; import -window root "$work/failed.png" 2>/dev/null && cp "$work/failed.png" /tmp/zorva-e2e-failed.png; exit 1; }
# The colour of the screen at x y, as rrggbb.
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-F]\{6\}' | head -1; }

cd "$top/samples"
"$zorva" PARSER.C &
pid=$!
timeout 20 xdotool search --sync --limit 1 --name '^Zorva$' >/dev/null || fail "no main window"
sleep 1
# Default place: (0, 60) from the bottom of an 800-pel screen, 635 x 420; the document's title bar
# is the first thing under the menu bar, dark blue while the document is active.
title_y=$((800 - 60 - 420 + 40))
[ "$(pixel 200 $title_y)" = "#204090" ] || fail "no active document title bar at y $title_y: $(pixel 200 $title_y)"
xdotool mousemove 10 "$title_y" click --repeat 2 --delay 80 1
sleep 1
[ "$(pixel 200 $title_y)" != "#204090" ] || fail "the document did not close"
xdotool mousemove 300 600 click 1 key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program"; }
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"

# Start-up errors: a bad profile file and a start file that cannot be opened give two boxes at the
# first paint, one after the other.
"$zorva" NOFILE.C /p missing.prf &
pid=$!
timeout 20 xdotool search --sync --limit 1 --name '^Zorva$' >/dev/null || fail "no main window the second time"
boxes() { xdotool search --onlyvisible --name '^Error Msg$' 2>/dev/null | wc -l; }
for _ in $(seq 30); do [ "$(boxes)" -ge 1 ] && break; sleep 0.1; done
[ "$(boxes)" -eq 1 ] || fail "expected one error box, saw $(boxes)"
xdotool key Escape
sleep 0.5
[ "$(boxes)" -eq 1 ] || fail "expected the second error box, saw $(boxes)"
xdotool key Escape
sleep 0.5
[ "$(boxes)" -eq 0 ] || fail "error boxes left: $(boxes)"
xdotool mousemove 300 600 click 1 key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program the second time"; }
wait "$pid" || fail "exit code $? the second time"
# Sizing the main window: a burst of size changes, as a drag gives, then the program killed once its
# loop has turned. The user profile holds the last size and the next start shows it.
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
"$zorva" &
pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --limit 1 --name '^Zorva$') || fail "no main window the third time"
sleep 0.5
for step in $(seq 0 29); do xdotool windowsize "$win" $((500 + 5 * step)) $((300 + 3 * step)); done
sleep 1
kill -9 "$pid"
wait "$pid" 2>/dev/null
profile=$XDG_CONFIG_HOME/zorva/user-profile.ini
grep -qx "Main_w=hex:$(le32 645)" "$profile" && grep -qx "Main_h=hex:$(le32 387)" "$profile" ||
    fail "the last size did not reach the user profile: $(grep Main_ "$profile" | tr '\n' ' ')"
"$zorva" &
pid=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --limit 1 --name '^Zorva$') || fail "no main window the fourth time"
sleep 0.5
size=$(xdotool getwindowgeometry "$win" | sed -n 's/ *Geometry: //p')
[ "$size" = "645x387" ] || fail "the next start is $size, not 645x387"
xdotool mousemove 300 600 click 1 key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program the fourth time"; }
wait "$pid" || fail "exit code $? the fourth time"
echo "e2e: main window, document, closing by the system menu, F3, the start-up error boxes and the kept size all behaved"
