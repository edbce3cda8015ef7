#!/usr/bin/env bash
# One foldrex session in a real terminal, through the menus: output to
# files, a print checked in the .one and .two files, the preview paged
# through, the DOS shell (COMSPEC /bin/sh) with a change of directory inside
# it, a second print after it, and Quit. The working directory of foldrex
# and the terminal's modes must be what they were.
# Usage: foldrex_session.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
[ -x "$build/foldrex" ] || { echo "FAIL: $build/foldrex is not built"; exit 1; }
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

work="$(mktemp -d /tmp/fxsession_e2e_XXXXXX)"
sock="fxsession_e2e_$$"
pane=session
tm() { tmux -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

screen() { tm capture-pane -p -t "$pane"; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen 2>/dev/null; exit 1; }
# Polls the pane for a fixed text, about 10 s at most.
wait_for() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
wait_gone() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    return 1
}
wait_file() {
    for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}
keys() { tm send-keys -t "$pane" "$@"; }
# Opens a bar title with Alt and its letter and waits for its drop-down.
menu() {  # letter, an item text of its drop-down
    keys "M-$1"
    wait_for "$2" || fail "menu $1 did not open"
}

# The program keeps its configuration next to itself: run a private copy.
cp "$build/foldrex" "$work/foldrex"
# 250 numbered lines: five pages of 55 lines, two sheets.
for i in $(seq -w 1 250); do printf 'Line %s of the booklet\r\n' "$i"; done > "$work/doc.txt"

tm -f /dev/null new-session -d -s "$pane" -x 80 -y 25 "env TERM=tmux-256color PS1='$ ' sh"
tm set-option -t "$pane" remain-on-exit on >/dev/null
keys "cd $work && stty -g > modes_before && echo before-foldrex && " \
    "COMSPEC=/bin/sh sh -c 'echo \$\$ > pid; exec ./foldrex doc.txt'; " \
    "echo \$? > rc; stty -g > modes_after; pwd > pwd_after" Enter
wait_for "File = doc.txt" || fail "foldrex did not start on the document"

# --- output to files and a print -----------------------------------------
menu r "Epson 24 pin"
keys F
wait_for " Output filename " || fail "no output file dialog"
keys booklet Enter
wait_for "HP Laserjet A4 to file booklet" || fail "output to files not shown"
menu f "Enter filename"
keys P
wait_for "5 pages, 2 sheets" || fail "no page count"
wait_file "$work/booklet.two" || fail "no second side file"
wait_gone " Printing to file " || fail "the print did not end"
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
wait_for " Preview page 1, sheet 1, lines 1-23," || fail "no preview of page 1"
wait_for "Line 001 of the booklet" || fail "page 1 text not shown"
keys NPage
wait_for " Preview page 2, sheet 1, lines 1-23," || fail "Page Down did not go to page 2"
wait_for "Line 056 of the booklet" || fail "page 2 text not shown"
keys NPage NPage NPage
wait_for " Preview page 5, sheet 2," || fail "no page 5"
wait_for "Line 221 of the booklet" || fail "page 5 text not shown"
keys NPage
sleep 0.3
screen | grep -qF " Preview page 5, sheet 2," || fail "Page Down went past the last page"
keys PPage
wait_for " Preview page 4, sheet 2, lines 35-57," || fail "Page Up did not go to the foot of page 4"
keys Escape
wait_gone " Preview page" || fail "Esc did not leave the preview"
wait_for "First page" || fail "the menu did not come back after the preview"

# --- the DOS shell ---------------------------------------------------------
menu u "DOS shell"
keys D
wait_for "before-foldrex" || fail "the user's screen did not show for the shell"
wait_gone "Foldrex v3.30" || fail "the program's screen stayed for the shell"
keys "cd / && stty -g > $work/modes_child && echo inner-\$((6*7))" Enter
wait_for "inner-42" || fail "the command interpreter did not run"
# Ctrl+C belongs to the shell now and must not end foldrex.
keys C-c
keys "echo still-\$((2+3))" Enter
wait_for "still-5" || fail "the shell did not go on after Ctrl+C"
keys exit Enter
wait_for "Foldrex v3.30, 12/04/92" || fail "the program's screen did not come back"
wait_for "File = doc.txt" || fail "the status window did not come back"
cmp -s "$work/modes_before" "$work/modes_child" || fail "the shell did not get the terminal's own modes"
pid="$(cat "$work/pid")"
[ "$(readlink "/proc/$pid/cwd")" = "$work" ] || fail "directory after the shell: $(readlink "/proc/$pid/cwd")"

# The relative document name still reads the same document.
rm -f "$one" "$two"
menu f "Enter filename"
keys P
wait_file "$two" || fail "no second print after the shell"
wait_gone " Printing to file " || fail "the second print did not end"
cmp -s "$one" "$work/first.one" || fail ".one differs after the shell"
cmp -s "$two" "$work/first.two" || fail ".two differs after the shell"

# --- Quit: no question, code 0, the terminal as it was ----------------------
keys Q
wait_file "$work/pwd_after" || fail "foldrex did not end on Quit"
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"), expected 0"
cmp -s "$work/modes_before" "$work/modes_after" || fail "terminal modes not given back"
[ "$(cat "$work/pwd_after")" = "$work" ] || fail "working directory changed"
wait_for "before-foldrex" || fail "the user's screen did not come back"
screen | grep -qF "Foldrex v3.30" && fail "the program's screen is still shown"

echo "PASS"
