#!/usr/bin/env bash
# Runs tickfill and divodiru in a real terminal on small data files: a form is
# drawn and stored (a refused name asked again, a character code page 437
# lacks left out), dozedad shows it through a relative LOTTO_DIR, the counts
# are listed, and each program ends with status 0 and the terminal settings
# as they were. Then each lottery program in a terminal one row short of
# 80 x 25: it ends at once with status 8, saying what it needs.
# Usage: lottery_more.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
tag=lm
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }
# A failing command ends the test under set -e; say where.
trap 'echo "FAIL: command failed at line $LINENO"' ERR
mkdir -p "$work/LOTTO/666" "$work/LOTTO/888"

# The terminal settings before the program and after it are the same.
check_stty() {  # WHAT
  [ "$(cat "$work/stty.before")" = "$(cat "$work/stty.after")" ] ||
    fail "$1: stty settings changed: $(cat "$work/stty.before") -> $(cat "$work/stty.after")"
}

# Waits until the program has ended; checks its status, that the terminal
# settings are back as they were, and that no frame of it remains.
wait_end() {
  wait_file "$work/status"
  [ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
  check_stty "$pane"
  wait_gone "═"
}

# The program in an 80 x 25 terminal with $work as its working directory; its
# exit status lands in $work/status once the settings after it are saved.
# Each run has a session of its own and none is ended before the test's end:
# a server left without sessions quits, and a new session could race that.
runs=0
start() {
  rm -f "$work/status" "$work/stty.before" "$work/stty.after"
  runs=$((runs + 1))
  pane="lm$runs"
  tm new-session -d -s "$pane" -x 80 -y "${rows:-25}" -c "$work" \
    "stty -g > '$work/stty.before'; env TERM=tmux-256color LOTTO_DIR='${lotto_dir:-$work/LOTTO}' '$build/$1'; \
s=\$?; stty -g > '$work/stty.after'; echo \$s > '$work/status'; sleep 30"
}

typed() { keys -l -- "$1"; }
line() { typed "$1"; keys Enter; }

# tickfill: a pool of ten numbers, one Lotto8 form drawn from it and stored.
printf '10\r\n3\r\n7\r\n11\r\n18\r\n22\r\n30\r\n36\r\n42\r\n5\r\n9\r\n' > "$work/VEERTIG2"
start tickfill
wait_for "Invullen van formulieren"
wait_for "GETALLEN : 10 "
typed x
wait_for "INVULLEN VAN LOTTO-FORMULIEREN"
typed 2
wait_for "Geef het Joker-nummer:"
k=1
for d in 1 2 3 4 5 6 7; do
  wait_for "${k}e Getal:"
  line "$d"
  k=$((k + 1))
done
wait_for "Het joker-nummer is :  1  2  3  4  5  6  7"
typed J
wait_for "DE IN TE VULLEN GETALLEN ZIJN :"
wait_for "DUW OP EEN TOETS"
keys Enter
wait_for "GEEF DE NAAM VAN JE 8-fORMULIER"
line "c:d"
wait_for "FOUTIEVE FILE-NAAM"
wait_for "GEEF DE NAAM VAN JE 8-fORMULIER"
line "draøwn"
wait_for "INVULLEN VAN LOTTO-FORMULIEREN"
typed 3
wait_end
[ -f "$work/LOTTO/888/drawn.888" ] || fail "form not stored"
[ "$(wc -l < "$work/LOTTO/888/drawn.888")" = 9 ] || fail "form file is not 9 lines"
[ "$(ls "$work/LOTTO/888")" = drawn.888 ] || fail "other files beside the form: $(ls "$work/LOTTO/888")"

# dozedad: the form read back through a LOTTO_DIR relative to the start.
lotto_dir=LOTTO start dozedad
wait_for "BEKIJKEN VAN FORMULIEREN"
typed 2
wait_for "DE 8 - LOTTO FORMULIEREN ZIJN"
wait_for "drawn"
line drawn
wait_for "Formulier : drawn.888"
typed N
wait_end

# divodiru: first without FREKW.DAT (its error screen, left with 100), then
# with counts 101 to 142 listed and the program left from its menu.
start divodiru
wait_for "FOUTIEVE FILE-NAAM"
line 100
wait_end
for k in $(seq 1 42); do printf '%d\r\n' $((100 + k)); done > "$work/FREKW.DAT"
start divodiru
wait_for "LOTTO -DIVODIRUIE    v2.01"
typed 1
wait_for "DIVODIRUIE DER GETALLEN"
wait_for " 1- 101"
wait_for "42- 142"
typed x
wait_for "<E>INDE VAN PROGRAMMA"
typed 2
wait_end

# 80 x 24: refused with the size that is needed and the size there is.
for program in rezo tickfill dozedad divodiru; do
  rows=24 start "$program"
  wait_for "$program: needs a terminal of at least 80 x 25; this one is 80 x 24"
  wait_file "$work/status"
  [ "$(cat "$work/status")" = 8 ] || fail "$program in 80 x 24: exit status $(cat "$work/status")"
  check_stty "$program in 80 x 24"
done
echo "1 passed, 0 failed"
