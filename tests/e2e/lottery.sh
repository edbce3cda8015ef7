#!/usr/bin/env bash
# Types a whole Lotto8 form into rezo in a real terminal, stores it, and shows
# it in dozedad. Usage: lottery.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
sock="lotto$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/LOTTO/666" "$work/LOTTO/888"

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"
  tm capture-pane -p -t lotto 2>/dev/null || true
  exit 1
}

# Waits up to 10 s for the text to show on the screen.
wait_for() {
  for _ in $(seq 1 200); do
    if tm capture-pane -p -t lotto 2>/dev/null | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  fail "never showed: $1"
}

# Waits until the program has ended and checks it ended well.
wait_end() {
  for _ in $(seq 1 200); do
    if [ -s "$work/status" ]; then
      [ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status")"
      # Back on the normal screen, nothing of the program's frames remains.
      if tm capture-pane -p -t lotto | grep -q "═"; then fail "terminal not given back"; fi
      tm kill-session -t lotto
      return 0
    fi
    sleep 0.05
  done
  fail "did not end"
}

# The program in an 80 x 25 terminal; its exit status lands in $work/status.
start() {
  rm -f "$work/status"
  tm new-session -d -s lotto -x 80 -y 25 -c "$work" \
    "env TERM=tmux-256color LOTTO_DIR='$work/LOTTO' '$build/$1'; echo \$? > '$work/status'; sleep 30"
}

keys() { tm send-keys -t lotto -l -- "$1"; }
line() { keys "$1"; tm send-keys -t lotto Enter; }

start rezo
wait_for "LOTTO-FORMULIEREN REZO INVULLEN"
keys 1
wait_for "INVULLEN VAN LOTTO - 8"
keys 2
wait_for "Geef het Joker-nummer:"
k=1
for d in 3 0 7 1 9 9 2; do
  wait_for " ${k}e Getal:"
  line "$d"
  k=$((k + 1))
done
wait_for "Het joker-nummer is :  3  0  7  1  9  9  2"
keys J
wait_for "LOTTO-8-FORMULIEREN INVULLEN"
n=1
for v in 3 7 11 18 22 30 36 42; do
  wait_for " $n -GETAL :"
  line "$v"
  n=$((n + 1))
done
wait_for "DE IN TE VULLEN GETALLEN ZIJN :"
wait_for " 3  7  11  18  22  30  36  42"
keys J
wait_for "GEEF DE NAAM VAN JE 8-fORMULIER"
line e2eform
wait_for "NAAM : e2eform.888"
keys j
wait_for "<I>NVULLEN VAN FORMULIER"
keys 3
wait_end

[ -f "$work/LOTTO/888/e2eform.888" ] || fail "form not stored"
[ "$(wc -l < "$work/LOTTO/888/e2eform.888")" = 9 ] || fail "form file is not 9 lines"

start dozedad
wait_for "BEKIJKEN VAN FORMULIEREN"
keys 2
wait_for "WELK FORMULIER WIL JE DOZEDAD ?"
wait_for "e2eform"
line e2eform
wait_for "Formulier : e2eform.888"
wait_for "Joker: 3  0  7  1  9  9  2"
wait_for "[ 3 ] [ 7 ] [ 11 ] [ 18 ] [ 22 ] [ 30 ] [ 36 ] [ 42 ]"
keys N
wait_end
echo "1 passed, 0 failed"
