#!/usr/bin/env bash
# Runs the real program on a virtual X server and drives it as a person would: the main window and
# the start file appear, the arrow keys, Page Down, End and Home move its text, a double click on the
# document's system menu closes the document, F3 ends the program with exit code 0; a click marks a
# word, a double click collapses and reopens a block, a drag greys rows; a double click on a called
# function opens a window at its definition, a click marks a word in it and in the document, a drag
# and Ctrl+Delete hide rows and Shift+Delete shows them again; a command typed in the
# Command dialog finds its text, the Colour dialog repaints the document in the new text colour.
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
# Keys move the text. The client area starts under the title bar; rows are 14 pels high and the
# window holds 18 whole rows. Text hangs below its baseline into the next row, so pictures are compared
# from a row whose neighbour above shows the same record, or without the top 4 pels of a row.
client_y=$title_y
while [ "$(pixel 200 "$client_y")" = "#204090" ]; do client_y=$((client_y + 1)); done
shot() { import -window root "$work/$1.png"; }
# region NAME SHOT FIRST_ROW ROWS [TOP_PELS_SKIPPED [COLUMNS_SKIPPED]]: rows of the client area, 480 pels wide.
region() {
  local skip=${5:-0} left=$((4 + 8 * ${6:-0}))
  convert "$work/$2.png" -crop "480x$(($4 * 14 - skip))+$left+$((client_y + $3 * 14 + skip))" +repage "$work/$1.png"
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]; }
colours() { convert "$work/$1.png" -format %k info:; }
key() { xdotool key "$1"; sleep 0.4; }
shot start
region start_all start 0 18
[ "$(colours start_all)" -gt 1 ] || fail "no text in the document window"
key Down
shot down
region a start 2 15; region b down 1 15
same a b || fail "Down did not move the text up by one row"
region b down 0 18
same start_all b && fail "Down left the picture as it was"
key Up
shot up
region b up 0 18
same start_all b || fail "Up did not bring the first page back"
key Right
shot right
region a start 0 18 0 1; region b right 0 18
convert "$work/b.png" -crop 472x+0+0 +repage "$work/b.png"
convert "$work/a.png" -crop 472x+0+0 +repage "$work/a.png"
same a b || fail "Right did not move the text left by one column"
key Left
shot left
region b left 0 18
same start_all b || fail "Left did not bring the first column back"
key Next
shot next
region a start 17 1 4; region b next 0 1 4
same a b || fail "Page Down did not put the last row of the page on the first row"
key End
shot end
region a end 0 1 4; region b end 1 17 4
[ "$(colours a)" -gt 1 ] || fail "End left the first row empty"
[ "$(colours b)" -eq 1 ] || fail "End left text below the last record"
key Home
shot home
region b home 0 18
same start_all b || fail "Home did not bring the first page back"
# The vertical scroll bar's lower arrow (the client area is 505 x 256) moves by a line, and the keys
# stay with the document.
xdotool mousemove 517 $((client_y + 256 - 8)) click 1
sleep 0.4
shot arrow
region b arrow 0 18; region a down 0 18
same a b || fail "the scroll bar's arrow did not move the text by one row"
key Home
shot home
region b home 0 18
same start_all b || fail "Home after a click on the scroll bar did not bring the first page back"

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
xdotool key Return
sleep 0.5
[ "$(boxes)" -eq 1 ] || fail "expected the second error box, saw $(boxes)"
xdotool key Escape
sleep 0.5
[ "$(boxes)" -eq 0 ] || fail "error boxes left: $(boxes)"
# The main window has the focus back: F3 works without a click.
xdotool key F3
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
echo "e2e: the mouse in a document behaved"

# ---- A label window beside its document: a double click on a called function opens a window at its
# definition, a click marks a word in both windows, a drag and Ctrl+Delete hide rows, Shift+Delete
# brings them back.
"$zorva" PARSER.C &
pid=$!
timeout 20 xdotool search --sync --limit 1 --name '^Zorva$' >/dev/null || fail "no main window for the label window"
sleep 1
# Five pages down the first row holds record 86: record 87 calls parse_factor, defined on record 38.
xdotool key --delay 100 Next Next Next Next Next
sleep 0.5
# Red pixels in one row of a window whose text starts at x (280 pels of it).
red_at() { import -window root -crop "280x14+$1+$((client_y + $2 * 14))" -depth 8 txt:- 2>/dev/null | grep -c '#FF0000'; }
xdotool mousemove 200 $((client_y + 14 + 7)) click --repeat 2 --delay 80 1
sleep 1
# The label window opens one cascade step below and right of the document, active, its title bar
# holding white text well past where "PARSER.C" alone would end.
label_bar() { import -window root -crop "200x20+140+$((title_y + 7))" -depth 8 txt:- 2>/dev/null | grep -c "$1"; }
[ "$(label_bar '#204090')" -gt 2000 ] || fail "no active label window title bar below the document"
[ "$(label_bar '#FFFFFF')" -gt 100 ] || fail "the label window's title does not go on after the file name"
[ "$(pixel 200 $title_y)" != "#204090" ] || fail "the document stayed active under the label window"
# Window, Tile: the document on the left, the label window on the right with its text from x 321.
before=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)
[ "$(red_at 321 0)" -eq 0 ] || fail "red on the right of the first row before the tiling"
xdotool mousemove 410 330 click 1
for _ in $(seq 30); do
  popup=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort) | head -1)
  [ -n "$popup" ] && break
  sleep 0.1
done
[ -n "$popup" ] || fail "the Window pull-down did not open"
eval "$(xdotool getwindowgeometry --shell "$popup")"
xdotool mousemove $((X + 30)) $((Y + HEIGHT * 3 / 8)) click 1
sleep 0.7
[ "$(red_at 321 0)" -gt 20 ] || fail "the label window does not start at the definition of parse_factor"
[ "$(red_at 4 1)" -gt 20 ] || fail "parse_factor is not marked in the document"
# lex_next stands on the document's row 7 and on the label window's row 9. The clicked window
# repaints at once, the other one at its own next paint: a click right of a blank record's end
# leaves the word as it is and repaints.
[ "$(red_at 4 7)" -eq 0 ] && [ "$(red_at 321 9)" -eq 0 ] || fail "lex_next is red before any click on it"
xdotool mousemove 40 $((client_y + 7 * 14 + 7)) click 1
sleep 0.5
[ "$(red_at 4 7)" -gt 20 ] || fail "the clicked word lex_next is not marked in the document"
[ "$(red_at 4 1)" -eq 0 ] || fail "parse_factor is still marked in the document after the click on lex_next"
xdotool mousemove 450 $((client_y + 3 * 14 + 7)) click 1
sleep 0.5
[ "$(red_at 321 9)" -gt 20 ] || fail "lex_next is not marked in the label window"
[ "$(red_at 321 0)" -eq 0 ] || fail "parse_factor is still marked in the label window"
# A drag over the document's rows 2 to 4 (records 88 to 90), then Ctrl+Delete: the marker row takes
# row 2 and record 91 moves up from row 5 to row 3. Shift+Delete shows the page as it was.
# left NAME SHOT FIRST_ROW ROWS [TOP_PELS_SKIPPED]: rows of the document's text, 290 pels wide.
left() {
  local skip=${5:-0}
  convert "$work/$2.png" -crop "290x$(($4 * 14 - skip))+4+$((client_y + $3 * 14 + skip))" +repage "$work/$1.png"
}
shot tiled
xdotool mousemove 100 $((client_y + 2 * 14 + 7)) mousedown 1 mousemove 100 $((client_y + 3 * 14 + 7)) \
    mousemove 100 $((client_y + 5 * 14 + 7)) mouseup 1
sleep 0.5
[ "$(pixel 250 $((client_y + 3 * 14 + 7)))" = "#CCCCCC" ] || fail "the dragged rows of the document are not grey"
[ "$(red_at 4 2)" -eq 0 ] || fail "red on row 2 before Ctrl+Delete"
xdotool key ctrl+Delete
sleep 0.5
shot hidden
[ "$(red_at 4 2)" -gt 100 ] || fail "no red marker row where the hidden rows were"
left a tiled 5 1 4; left b hidden 3 1 4
same a b || fail "the row below the hidden ones did not move up to row 3"
xdotool key shift+Delete
sleep 0.5
shot shown
left a tiled 0 18; left b shown 0 18
same a b || fail "Shift+Delete did not bring the hidden rows back"
xdotool key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program after the label window"; }
wait "$pid" || fail "exit code $? after the label window"
echo "e2e: the label window, a word marked in two windows and hidden rows behaved"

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
# ---- Command and Colour dialogs: F6 and a search, Shift+F2 and the text colour -------------------
"$zorva" PARSER.C &
pid=$!
timeout 20 xdotool search --sync --limit 1 --name '^Zorva$' >/dev/null || fail "no main window for the dialogs"
sleep 1
[ "$(pixel 200 $title_y)" = "#204090" ] || fail "no active document for the dialogs: $(pixel 200 $title_y)"
# Pixels of a colour in the document's first row, and in its whole page of 18 rows.
in_first_row() { import -window root -crop "480x14+4+$client_y" -depth 8 txt:- 2>/dev/null | grep -c "$1"; }
in_page() { import -window root -crop "480x$((18 * 14))+4+$client_y" -depth 8 txt:- 2>/dev/null | grep -c "$1"; }
# Seen when it shows, gone when it ends.
dialog_shows() {
  for _ in $(seq 30); do xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
dialog_ends() {
  for _ in $(seq 30); do xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0; sleep 0.1; done
  return 1
}
# PE_DIVIDE stands in record 102 only: the search makes it the first row, DIVIDE in the locate colour.
[ "$(in_first_row '#00FF00')" -eq 0 ] || fail "the locate colour on the first row before any search"
xdotool key F6
dialog_shows Command || fail "F6 showed no Command dialog"
xdotool type --delay 40 '/divide'
xdotool key Return
dialog_ends Command || fail "Enter left the Command dialog open"
sleep 0.5
[ "$(in_first_row '#00FF00')" -gt 20 ] || fail "/divide did not bring PE_DIVIDE up marked in green"
# Text_colour stays selected; DARKPINK is the fifth colour; Tab to Enter and press it.
blue=$(in_page '#0000FF') pink=$(in_page '#800080')
[ "$blue" -gt 300 ] || fail "the page is not drawn in blue before the Colour dialog ($blue pixels)"
xdotool key shift+F2
dialog_shows Colour || fail "Shift+F2 showed no Colour dialog"
xdotool key Tab Down Down Down Down Tab Return
dialog_ends Colour || fail "Enter left the Colour dialog open"
sleep 0.5
[ "$(in_page '#0000FF')" -lt 20 ] && [ "$(in_page '#800080')" -gt $((pink + 300)) ] ||
    fail "the document was not repainted in dark pink ($blue blue, $pink pink before; $(in_page '#0000FF'), $(in_page '#800080') after)"
grep -qx 'Text_colour=hex:0b000000' "$XDG_CONFIG_HOME/zorva/user-profile.ini" || fail "Text_colour did not reach the user profile"
xdotool key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program after the dialogs"; }
wait "$pid" || fail "exit code $? after the dialogs"
echo "e2e: the Command and Colour dialogs behaved"

# ---- Allocate dialog (F4) ------------------------------------------------------------------------
# F4 opens the dialog titled with the current directory (no leading slash); Escape leaves it open;
# a name typed into the entry field (two Tabs from the file list, the first tab stop) and Enter end it
# and open a second document, active one cascade step lower. The name holds a directory, so only the
# typed name can open it, not the file list.
"$zorva" PARSER.C &
pid=$!
timeout 20 xdotool search --sync --onlyvisible --limit 1 --name '^Zorva$' >/dev/null || fail "no main window for Allocate"
sleep 1
here=$(pwd)
xdotool key F4
dialog=$(timeout 10 xdotool search --sync --onlyvisible --limit 1 --name "^${here#/}\$") ||
    fail "F4 showed no dialog titled ${here#/}"
sleep 0.5
import -window root "$work/allocate.png" && cp "$work/allocate.png" /tmp/zorva-e2e-allocate.png
xdotool key Escape
sleep 0.5
[ -n "$(xdotool search --onlyvisible --name "^${here#/}\$" 2>/dev/null)" ] || fail "Escape closed the Allocate dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool key Tab Tab
xdotool type --delay 50 include/parser.h
xdotool key Return
sleep 1.5
[ -z "$(xdotool search --onlyvisible --name "^${here#/}\$" 2>/dev/null)" ] || fail "Enter left the Allocate dialog open"
second_y=$((title_y + 24))
[ "$(pixel 200 $second_y)" = "#204090" ] || fail "Enter opened no active second document: $(pixel 200 $second_y)"
[ "$(pixel 200 $title_y)" != "#204090" ] || fail "the first document stayed active over the second"
xdotool key F3
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "F3 did not end the program after Allocate"; }
wait "$pid" || fail "exit code $? after Allocate"
echo "e2e: the Allocate dialog opened a typed name"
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
echo "e2e: the kept size behaved; all end-to-end checks passed"
