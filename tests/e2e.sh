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
echo "e2e: main window, document, closing by the system menu, F3 and the start-up error boxes all behaved"

# ---- Main window: a resize keeps the document inside, the Keyword option by mouse, F1 --------------
"$zorva" PARSER.C &
pid=$!
timeout 20 xdotool search --sync --limit 1 --name '^Zorva$' >/dev/null || fail "no main window for the shell checks"
main=$(xdotool search --onlyvisible --pid "$pid" --name '^Zorva$' | head -1)
sleep 1
# Lower and narrower: the document is laid out again with its title bar at the client's top.
xdotool windowsize "$main" 400 260
sleep 1
[ "$(pixel 150 $title_y)" = "#204090" ] || fail "the resized main window lost the document's title bar: $(pixel 150 $title_y)"
xdotool windowsize "$main" 635 420
sleep 1
[ "$(pixel 200 $title_y)" = "#204090" ] || fail "no document title bar after the size came back"

# Options on the menu bar, then its third entry, Keyword. Dark pixels in the check-mark column of that
# entry tell whether it is checked.
visible() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }
# The pull-down is the window that appears when Options is clicked.
open_options() {
  local before popup=""
  before=$(visible)
  xdotool mousemove 172 330 click 1
  for _ in $(seq 30); do
    popup=$(comm -13 <(echo "$before") <(visible) | head -1)
    [ -n "$popup" ] && break
    sleep 0.1
  done
  [ -n "$popup" ] || fail "the Options pull-down did not open"
  eval "$(xdotool getwindowgeometry --shell "$popup")"
  keyword_x=$((X + 40)) keyword_y=$((Y + HEIGHT * 5 / 8))
}
check_mark() {
  import -window root -crop "20x16+$((X + 4))+$((keyword_y - 8))" "$work/mark.png" 2>/dev/null
  convert "$work/mark.png" -colorspace gray -threshold 50% -negate -format '%[fx:round(mean*w*h)]' info:
}
open_options
[ "$(check_mark)" -gt 10 ] || fail "Keyword is not checked at start-up"
xdotool mousemove "$keyword_x" "$keyword_y" click 1
sleep 0.5
open_options
[ "$(check_mark)" -lt 3 ] || fail "choosing Keyword left its check mark"
xdotool mousemove "$keyword_x" "$keyword_y" click 1
sleep 0.5
open_options
[ "$(check_mark)" -gt 10 ] || fail "choosing Keyword again did not check it"
xdotool key Escape
sleep 0.3

# F1: the help window opens one cascade step below the document and takes the activation; F1 again
# leaves it where it is.
xdotool key F1
sleep 1
help_y=$((title_y + 24))
[ "$(pixel 200 $help_y)" = "#204090" ] || fail "F1 showed no active help window: $(pixel 200 $help_y)"
[ "$(pixel 200 $title_y)" != "#204090" ] || fail "the document stayed active under the help window"
xdotool key F1
sleep 0.5
[ "$(pixel 200 $help_y)" = "#204090" ] || fail "a second F1 moved the help window"
xdotool key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program after the shell checks"; }
wait "$pid" || fail "exit code $? after the shell checks"
echo "e2e: resize, the Keyword option on the menu bar and the help window behaved"
