#!/usr/bin/env bash
# foldrex in a real terminal: the title, the status window and the menu bar
# show; Esc asks before quitting; the exit code is 0 and the terminal is
# given back. A terminal below 80 x 25 is refused with code 8 and its size.
# Usage: foldrex_start.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxstart
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

new_pane big 80 25
start_foldrex
wait_for " Status "
for title in File Preview Select Page Printer Options EOF Config Util Help; do
  screen_text | sed -n 3p | grep -qF "$title" || fail "menu bar lacks $title"
done

keys Escape
wait_for "Are you sure you want to quit? y or n"
keys n
wait_gone "Are you sure"
keys Escape
wait_for "Are you sure you want to quit? y or n"
keys y
check_given_back 0
[ -e "$work/foldrex.cfg" ] && fail "quitting wrote a configuration file"

# Too small a terminal is a 40-column display.
new_pane small 60 20
keys "./foldrex; echo \$? > rc8" Enter
wait_file "$work/rc8"
[ "$(cat "$work/rc8")" = 8 ] || fail "exit code $(cat "$work/rc8"), expected 8"
wait_for "Incompatible display type or mode, refer to Quellmark"
wait_for "foldrex: needs a terminal of at least 80 x 25; this one is 6"  # wraps at 60

# One row short: the same refusal, naming the size there is.
new_pane short 80 24
keys "./foldrex; echo \$? > rc8short" Enter
wait_file "$work/rc8short"
[ "$(cat "$work/rc8short")" = 8 ] || fail "80 x 24: exit code $(cat "$work/rc8short"), expected 8"
wait_for "Incompatible display type or mode, refer to Quellmark"
wait_for "foldrex: needs a terminal of at least 80 x 25; this one is 80 x 24"

# A terminal type that cannot place the cursor is refused as an unknown
# one is, and so is a screen that would go into a file.
new_pane types 80 25
for term in dumb no-such-terminal; do
  keys "clear; TERM=$term ./foldrex; echo \$? > rc-$term" Enter
  wait_file "$work/rc-$term"
  [ "$(cat "$work/rc-$term")" = 1 ] || fail "TERM=$term: exit code $(cat "$work/rc-$term"), expected 1"
  wait_for "cannot use the terminal (TERM=$term)"
done
keys "clear; ./foldrex > screen.out; echo \$? > rc-file" Enter
wait_file "$work/rc-file"
[ "$(cat "$work/rc-file")" = 1 ] || fail "output to a file: exit code $(cat "$work/rc-file"), expected 1"
wait_for "standard output is not a terminal"
[ -s "$work/screen.out" ] && fail "escapes written into the file"

echo "PASS"
