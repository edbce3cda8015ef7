#!/usr/bin/env bash
# Each lottery program in a terminal of 80 x 24, one row short of its screen:
# it gives the terminal back at once, says what it needs and what there is,
# and ends with code 8. Usage: lottery_size.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
sock="lottosize$$"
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
  tm capture-pane -p -t small 2>/dev/null || true
  exit 1
}

for program in rezo tickfill dozedad divodiru; do
  rm -f "$work/status"
  tm new-session -d -s small -x 80 -y 24 -c "$work" \
    "env TERM=tmux-256color LOTTO_DIR='$work/LOTTO' '$build/$program'; echo \$? > '$work/status'; sleep 30"
  for _ in $(seq 1 200); do
    [ -s "$work/status" ] && break
    sleep 0.05
  done
  [ -s "$work/status" ] || fail "$program did not end"
  [ "$(cat "$work/status")" = 8 ] || fail "$program: exit status $(cat "$work/status")"
  tm capture-pane -p -t small | grep -qxF "$program: needs a terminal of at least 80 x 25; this one is 80 x 24" ||
    fail "$program: no line saying what it needs"
  tm kill-session -t small
done
echo "lottery_size: ok"
