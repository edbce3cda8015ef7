#!/usr/bin/env bash
# One foldrex session in a real terminal, through the menus: output to
# files, a print checked in the .one and .two files, the preview paged
# through, the DOS shell (COMSPEC /bin/sh) with a change of directory inside
# it, a second print after it, and Quit. The working directory of foldrex
# and the terminal's modes must be what they were.
# Usage: foldrex_session.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
[ -x "$build/foldrex" ] || { echo "FAIL: $build/foldrex is not built"; exit 1; }
tag=fxsession
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }

# The program keeps its configuration next to itself: run a private copy.
cp "$build/foldrex" "$work/foldrex"
# 250 numbered lines: five pages of 55 lines, two sheets.
for i in $(seq -w 1 250); do printf 'Line %s of the booklet\r\n' "$i"; done > "$work/doc.txt"

new_pane session 80 25
keys "cd $work && stty -g > modes_before && echo before-foldrex && " \
    "COMSPEC=/bin/sh sh -c 'echo \$\$ > pid-session; exec ./foldrex doc.txt'; " \
    "echo \$? > rc; stty -g > modes_after; pwd > pwd_after" Enter
wait_for "File = doc.txt"

# --- output to files and a print -----------------------------------------
menu r "Epson 24 pin"
keys F
wait_for " Output filename "
keys booklet Enter
wait_for "HP Laserjet A4 to file booklet"
menu f "Enter filename"
keys P
wait_for "5 pages, 2 sheets"
wait_file "$work/booklet.two"
wait_gone " Printing to file "
one="$work/booklet.one"
two="$work/booklet.two"
[ "$(head -c 2 "$one" | od -An -c | tr -d ' ')" = '033E' ] || fail ".one does not start with a reset"
# Sheet 1 front: page 8 (blank) and page 1; sheet 2 front: page 6 and page 3.
for line in 001 055 111 165; do grep -aqF "Line $line " "$one" || fail ".one lacks line $line"; done
for line in 056 110 166 250; do grep -aqF "Line $line " "$two" || fail ".two lacks line $line"; done
grep -aqF "Line 056 " "$one" && fail ".one holds a back page"
grep -aqF "Line 001 " "$two" && fail ".two holds a front page"
cp "$one" "$work/first.one"
cp "$two" "$work/first.two"

# --- the preview -----------------------------------------------------------
menu p "First page"
keys F
wait_for " Preview page 1, sheet 1, lines 1-23,"
wait_for "Line 001 of the booklet"
keys NPage
wait_for " Preview page 2, sheet 1, lines 1-23,"
wait_for "Line 056 of the booklet"
keys NPage NPage NPage
wait_for " Preview page 5, sheet 2,"
wait_for "Line 221 of the booklet"
# Page Down on the last page stays there: a page past it would make the
# Page Up after it show page 5 again, not the foot of page 4.
keys NPage PPage
wait_for " Preview page 4, sheet 2, lines 35-57,"
keys Escape
wait_gone " Preview page"
wait_for "First page"

# --- the DOS shell ---------------------------------------------------------
menu u "DOS shell"
keys D
wait_for "before-foldrex"
wait_gone "Foldrex v3.30"
keys "cd / && stty -g > $work/modes_child && echo inner-\$((6*7))" Enter
wait_for "inner-42"
# Ctrl+C belongs to the shell now and must not end foldrex.
keys C-c
keys "echo still-\$((2+3))" Enter
wait_for "still-5"
keys exit Enter
wait_for "Foldrex v3.30, 12/04/92"
wait_for "File = doc.txt"
cmp -s "$work/modes_before" "$work/modes_child" || fail "the shell did not get the terminal's own modes"
pid="$(cat "$work/pid-session")"
[ "$(readlink "/proc/$pid/cwd")" = "$work" ] || fail "directory after the shell: $(readlink "/proc/$pid/cwd")"

# The relative document name still reads the same document.
rm -f "$one" "$two"
menu f "Enter filename"
keys P
wait_file "$two"
wait_gone " Printing to file "
cmp -s "$one" "$work/first.one" || fail ".one differs after the shell"
cmp -s "$two" "$work/first.two" || fail ".two differs after the shell"

# --- Quit: no question, code 0, the terminal as it was ----------------------
keys Q
wait_file "$work/pwd_after"
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"), expected 0"
cmp -s "$work/modes_before" "$work/modes_after" || fail "terminal modes not given back"
[ "$(cat "$work/pwd_after")" = "$work" ] || fail "working directory changed"
wait_for "before-foldrex"
screen_text | grep -qF "Foldrex v3.30" && fail "the program's screen is still shown"

echo "PASS"
