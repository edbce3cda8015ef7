#!/usr/bin/env bash
# Types a whole Lotto8 form into rezo in a real terminal (a character code
# page 437 lacks rings the bell and stays out of the name), stores it, and
# shows it in dozedad. Usage: lottery.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
tag=lotto
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }
mkdir -p "$work/LOTTO/666" "$work/LOTTO/888"

# Waits until the program has ended and checks it ended well and gave the
# terminal back: nothing of its frames remains.
wait_end() {
  wait_file "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
  wait_gone "═"
}

# The program in an 80 x 25 terminal; its exit status lands in $work/status.
# Each run has a session of its own and none is ended before the test's end:
# a server left without sessions quits, and a new session could race that.
runs=0
start() {
  rm -f "$work/status"
  runs=$((runs + 1))
  pane="lotto$runs"
  tm new-session -d -s "$pane" -x 80 -y 25 -c "$work" \
    "env TERM=tmux-256color LOTTO_DIR='$work/LOTTO' '$build/$1'; echo \$? > '$work/status'; sleep 30"
}

typed() { keys -l -- "$1"; }
line() { typed "$1"; keys Enter; }

start rezo
tm set-option -g monitor-bell on
wait_for "LOTTO-FORMULIEREN REZO INVULLEN"
typed 1
wait_for "INVULLEN VAN LOTTO - 8"
typed 2
wait_for "Geef het Joker-nummer:"
k=1
for d in 3 0 7 1 9 9 2; do
  wait_for " ${k}e Getal:"
  line "$d"
  k=$((k + 1))
done
wait_for "Het joker-nummer is :  3  0  7  1  9  9  2"
typed J
wait_for "LOTTO-8-FORMULIEREN INVULLEN"
n=1
for v in 3 7 11 18 22 30 36 42; do
  wait_for " $n -GETAL :"
  line "$v"
  n=$((n + 1))
done
wait_for "DE IN TE VULLEN GETALLEN ZIJN :"
wait_for " 3  7  11  18  22  30  36  42"
typed J
wait_for "GEEF DE NAAM VAN JE 8-fORMULIER"
[ "$(tm display -p -t "$pane" '#{window_bell_flag}')" = 0 ] || fail "a bell before the name"
typed "e2eø"
wait_format '#{window_bell_flag}' 1
line form
wait_for "NAAM : e2eform.888"
typed j
wait_for "<I>NVULLEN VAN FORMULIER"
typed 3
wait_end

[ -f "$work/LOTTO/888/e2eform.888" ] || fail "form not stored"
[ "$(wc -l < "$work/LOTTO/888/e2eform.888")" = 9 ] || fail "form file is not 9 lines"

start dozedad
wait_for "BEKIJKEN VAN FORMULIEREN"
typed 2
wait_for "WELK FORMULIER WIL JE DOZEDAD ?"
wait_for "e2eform"
line e2eform
wait_for "Formulier : e2eform.888"
wait_for "Joker: 3  0  7  1  9  9  2"
wait_for "[ 3 ] [ 7 ] [ 11 ] [ 18 ] [ 22 ] [ 30 ] [ 36 ] [ 42 ]"
typed N
wait_end
echo "1 passed, 0 failed"
