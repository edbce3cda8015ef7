#!/usr/bin/env bash
# foldrex in a real terminal: the title, the status window and the menu bar
# show; Esc asks before quitting; the exit code is 0 and the terminal is
# given back. A terminal below 80 x 25 is refused with code 8.
set -u
build="$1"
work="$(mktemp -d /tmp/fxstart_e2e_XXXXXX)"
sock="fxstart_e2e_$$"
tm() { tmux -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- screen:"; tm capture-pane -p -t "$1" 2>/dev/null; exit 1; }

# The program keeps its configuration next to itself: run a private copy.
cp "$build/foldrex" "$work/foldrex"

screen() { tm capture-pane -p -t "$1"; }
wait_for() {  # session, text
    for _ in $(seq 1 100); do
        screen "$1" | grep -qF -- "$2" && return 0
        sleep 0.1
    done
    return 1
}
wait_file() {
    for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}

tm -f /dev/null new-session -d -s big -x 80 -y 25 "sh"
tm set-option -t big remain-on-exit on >/dev/null
tm send-keys -t big "cd $work && echo before-foldrex && ./foldrex; echo \$? > rc; stty -a > modes" Enter

wait_for big "Foldrex v3.30, 12/04/92" || fail big "no title"
wait_for big " Status " || fail big "no status window"
wait_for big "File = " || fail big "status window not drawn"
for title in File Preview Select Page Printer Options EOF Config Util Help; do
    screen big | sed -n 3p | grep -qF "$title" || fail big "menu bar lacks $title"
done

tm send-keys -t big Escape
wait_for big "Are you sure you want to quit? y or n" || fail big "no quit question"
tm send-keys -t big n
sleep 0.3
screen big | grep -qF "Are you sure" && fail big "N did not go back to the menu"
tm send-keys -t big Escape
wait_for big "Are you sure you want to quit? y or n" || fail big "no quit question the second time"
tm send-keys -t big y

wait_file "$work/rc" || fail big "foldrex did not end"
sleep 0.3
[ "$(cat "$work/rc")" = 0 ] || fail big "exit code $(cat "$work/rc"), expected 0"
wait_file "$work/modes" || fail big "no stty output"
grep -qw -- "-icanon" "$work/modes" && fail big "terminal left in raw mode"
grep -qw -- "-echo" "$work/modes" && fail big "terminal left without echo"
screen big | grep -qF "before-foldrex" || fail big "the user's screen did not come back"
screen big | grep -qF "Foldrex v3.30" && fail big "the program's screen is still shown"
[ -e "$work/foldrex.cfg" ] && fail big "quitting wrote a configuration file"

# Too small a terminal is a 40-column display.
tm -f /dev/null new-session -d -s small -x 60 -y 20 "sh"
tm send-keys -t small "cd $work && ./foldrex; echo \$? > rc8" Enter
wait_file "$work/rc8" || fail small "foldrex did not end in a small terminal"
[ "$(cat "$work/rc8")" = 8 ] || fail small "exit code $(cat "$work/rc8"), expected 8"
wait_for small "Incompatible display type or mode, refer to Quellmark" || fail small "no message"

echo "PASS"
