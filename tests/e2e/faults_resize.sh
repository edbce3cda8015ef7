#!/usr/bin/env bash
# Resizing the terminal under foldrex and rezo: a resize while a window is
# open repaints the whole screen, window included; a terminal shrunk below
# 80 x 25 and grown back leaves the program running, answering keys, and
# showing all of its screen again.
# Usage: faults_resize.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxresize
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

new_pane fx 80 25
start_foldrex

# Each open window: the keys that open it, a text of it, a text elsewhere on
# the screen, the keys that close it. The screen is wiped behind the program's back, then the window grows:
# only the program's repaint can put the text back.
windows=(
  "Escape|Are you sure you want to quit? y or n| Status |n"
  "e|Path = C:| Status |Escape"
  "M-h h|Page 1|Page Down = next, Esc = menu|Escape"
)
size=90
for entry in "${windows[@]}"; do
  IFS='|' read -r open text other close <<<"$entry"
  # shellcheck disable=SC2086  # the key list is split on purpose
  tm send-keys -t "$pane" $open
  wait_for "$text"
  wipe_terminal "$text"
  resize_to "$size" 30
  wait_for "$text"
  wait_for "Foldrex v3.30, 12/04/92"
  wait_for "$other"
  wipe_terminal "$text"
  resize_to 80 25
  wait_for "$text"
  wait_for "$other"
  # shellcheck disable=SC2086
  tm send-keys -t "$pane" $close
  wait_gone "$text"
  size=$((size + 2))
done

# Shrunk below 80 x 25 with the help window open: the program keeps running
# and keeps taking keys (the next help page, read after the resize); grown
# back, the parts that were cut off are drawn again.
tm send-keys -t "$pane" M-h h
wait_for "Page 1"
for small in "60 20" "79 25" "80 24" "20 5"; do
  read -r cols rows <<<"$small"
  resize_to "$cols" "$rows"
  tm send-keys -t "$pane" PageDown
  resize_to 80 25
  wait_for "Page 2"
  is_running || fail "foldrex ended in a $cols x $rows terminal"
  wait_for "Page Down = next, Page Up = previous, Esc = menu"
  tm send-keys -t "$pane" PageUp
  wait_gone "Page 2"
  wait_for "Page 1"
  wait_for "Page Down = next, Esc = menu"
done
resize_to 60 20
tm send-keys -t "$pane" PageDown
resize_to 80 25
wait_for "Page 2"
is_running || fail "foldrex ended on a key in a small terminal"
wait_for "Foldrex v3.30, 12/04/92"
screen_text | sed -n 25p | grep -qF "╚" || fail "bottom row not drawn again"
tm send-keys -t "$pane" Escape
wait_gone "Page 2"
tm send-keys -t "$pane" Escape
wait_for "Are you sure you want to quit? y or n"
tm send-keys -t "$pane" y
check_given_back 0

# rezo, the same way: its main menu repainted after a resize, and alive
# after a spell below 80 x 25.
mkdir -p "$work/LOTTO/666" "$work/LOTTO/888"
start_program env LOTTO_DIR="$work/LOTTO" "$build/rezo"
wait_for "LOTTO-FORMULIEREN REZO INVULLEN"
wait_for "<E>INDE VAN PROGRAMMA"
wipe_terminal "<E>INDE VAN PROGRAMMA"
resize_to 100 30
wait_for "LOTTO-FORMULIEREN REZO INVULLEN"
wait_for "<E>INDE VAN PROGRAMMA"
# A key read while it is small: the frequency list (or, without FREKW.DAT,
# the error screen), both ended by any key.
resize_to 50 12
tm send-keys -t "$pane" 2
resize_to 80 25
wait_for "DUW OP EEN TOETS"
is_running || fail "rezo ended in a 50 x 12 terminal"
tm send-keys -t "$pane" Space
wait_gone "DUW OP EEN TOETS"
wait_for "<E>INDE VAN PROGRAMMA"
tm send-keys -t "$pane" 3
wait_file "$work/rc-$run"
[ "$(cat "$work/rc-$run")" = 0 ] || fail "rezo exit code $(cat "$work/rc-$run")"
wait_format '#{alternate_on}' 0
cmp -s "$work/before-$run" "$work/after-$run" || fail "stty modes not restored after rezo"

echo "faults_resize: all passed"
