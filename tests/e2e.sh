#!/usr/bin/env bash
# Runs the real program on a virtual X server and drives it as a person would: the main window and
# the start file appear, a double click on the document's system menu closes the document, F3 ends
# the program with exit code 0; a click marks a word, a double click collapses and reopens a block, a
# drag greys rows.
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
# The mouse in a document: the window is maximised in the main window (18 rows become 25), a click on
# a word marks it in red, a double click on a brace collapses its block into one red marker row and a
# second one reopens it, a drag greys the rows it went over.
"$zorva" PARSER.C &
pid=$!
timeout 20 xdotool search --sync --limit 1 --name '^Zorva$' >/dev/null || fail "no main window for the mouse"
sleep 1
xdotool mousemove 515 "$title_y" click 1
sleep 0.5
client_top=$((title_y + 5))
row_y() { echo $((client_top + $1 * 14 + 7)); }
# Pixels of a colour in the text of a row (the first 75 columns).
count_in_row() { import -window root -crop "600x14+4+$((client_top + $1 * 14))" -depth 8 txt:- 2>/dev/null | grep -c "$2"; }
[ "$(count_in_row 17 '#FF0000')" -eq 0 ] || fail "red in record 18 before any click"
xdotool mousemove 208 "$(row_y 17)" click 1
sleep 0.5
[ "$(count_in_row 17 '#FF0000')" -gt 20 ] || fail "the clicked word error_text is not marked"
braces=$(count_in_row 23 '#FF0000')
xdotool mousemove 8 "$(row_y 23)" click --repeat 2 --delay 80 1
sleep 0.5
marker=$(count_in_row 23 '#FF0000')
[ "$marker" -gt $((braces + 100)) ] || fail "no marker row for the collapsed block ($braces, then $marker red pixels)"
xdotool mousemove 8 "$(row_y 23)" click --repeat 2 --delay 80 1
sleep 0.5
[ "$(count_in_row 23 '#FF0000')" -lt 100 ] || fail "the collapsed block did not reopen"
xdotool mousemove 100 "$(row_y 2)" mousedown 1 mousemove 100 "$(row_y 3)" mousemove 100 "$(row_y 5)" mouseup 1
sleep 0.5
for row in 2 3 4; do [ "$(pixel 590 "$(row_y $row)")" = "#CCCCCC" ] || fail "row $row of the band is not grey"; done
for row in 1 5; do [ "$(pixel 590 "$(row_y $row)")" != "#CCCCCC" ] || fail "row $row outside the band is grey"; done
xdotool key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program after the mouse"; }
wait "$pid" || fail "exit code $? after the mouse"
echo "e2e: main window, document, closing by the system menu, F3, the start-up error boxes and the mouse all behaved"
