#!/usr/bin/env bash
# The terminal backend in a real terminal: keyecho in a private tmux server,
# under both terminal types tmux offers. Checks the PC code of each key, the
# box characters, display modes, resize, and that the terminal is given back
# (normal screen, same stty modes) after a normal end, SIGTERM, SIGHUP and
# SIGQUIT.
# Usage: keys.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build="$(cd "$1" && pwd)"
keyecho="$build/keyecho"
[ -x "$keyecho" ] || { echo "FAIL: $keyecho is not built"; exit 1; }

tag=keys
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }
run=0

# Starts keyecho from the pane's shell, with the stty modes noted before and
# after it and its exit code printed when it ends.
start_keyecho() {  # ENVIRONMENT [ARGUMENT]
  local env="$1" arg="${2:-}"
  run=$((run + 1))
  local line="clear; stty -g > $work/before-$run; echo before-run-$run"
  line+="; $env sh -c 'echo \$\$ > $work/pid-$run; exec $keyecho $arg'; echo exit-$run=\$?."
  line+="; stty -g > $work/after-$run"
  tm send-keys -t "$pane" "$line" Enter
  wait_file "$work/pid-$run"
  wait_for "┌─ keys, mode"
  wait_format '#{alternate_on}' 1
}

# After keyecho ends: its exit code, the normal screen back, modes restored.
check_given_back() {
  local code="$1"
  wait_for "exit-$run=$code."
  wait_file "$work/after-$run"
  wait_format '#{alternate_on}' 0
  local text
  text="$(screen_text)"
  grep -qF "before-run-$run" <<<"$text" || fail "normal screen not back"
  if grep -qF "┌" <<<"$text"; then fail "program screen still shown"; fi
  cmp -s "$work/before-$run" "$work/after-$run" || fail "stty modes not restored"
}

count=0
press() {  # press TMUX_KEY EXPECTED_HEX
  count=$((count + 1))
  tm send-keys -t "$pane" "$1"
  wait_for "│#$count $2 "
}
press_text() {  # typed literally, e.g. a non-ASCII character
  count=$((count + 1))
  tm send-keys -t "$pane" -l "$1"
  wait_for "│#$count $2 "
}

# Resizes the window, then presses keys until keyecho, which redraws its
# title before each key, shows the new mode.
resize_to_mode() {  # COLS ROWS MODE
  resize_to "$1" "$2"
  local i
  for ((i = 0; i < 20; i++)); do
    press b 0062
    screen_text | grep -qF "keys, mode $3 " && return 0
    sleep 0.05
  done
  fail "mode never became $3"
}

keys_table=(
  Up 4800 Down 5000 Left 4B00 Right 4D00
  C-Up 8D00 C-Down 9100 C-Left 7300 C-Right 7400 C-DC 9300
  M-f 2100 M-z 2C00 M-A 1E00
  F1 3B00 F2 3C00 F4 3E00 F10 4400
  Escape 001B Home 4700 End 4F00 PPage 4900 NPage 5100 IC 5200 DC 5300
  Enter 000D BSpace 0008 Tab 0009 C-c 0003
  a 0061 Z 005A 7 0037
)

tm start-server \; set -g exit-empty off
for term in tmux-256color screen-256color; do
  new_pane "$term" 100 30 "$term"

  # Every key of the table, then a typed character outside ASCII, then a
  # resize below 80 x 25 and back, then Ctrl+X.
  start_keyecho ""
  screen_text | grep -qF "└─" || fail "no bottom border"
  grep -qF "│" <<<"$(screen_text)" || fail "no side border"
  count=0
  for ((i = 0; i < ${#keys_table[@]}; i += 2)); do
    press "${keys_table[i]}" "${keys_table[i + 1]}"
  done
  press_text "é" 0082
  tm capture-pane -e -p -t "$pane" | grep -qF $'\e[44m' || fail "frame not on blue"

  # F5: the user's screen (the normal one) while on, the program's repainted
  # after; F6: a child command; F7: cursor hidden and shown again.
  count=$((count + 1))
  tm send-keys -t "$pane" F5
  wait_format '#{alternate_on}' 0
  wait_for "before-run-$run"
  press F5 3F00
  wait_for "│#$((count - 1)) 3F00 "
  press F6 4000
  wait_format '#{alternate_on}' 1
  press F7 4100
  wait_format '#{cursor_flag}' 0
  press F7 4100
  wait_format '#{cursor_flag}' 1
  resize_to_mode 70 20 cols40
  resize_to_mode 100 30 colour80
  tm send-keys -t "$pane" C-x
  check_given_back 0
  screen_text | grep -qF "child ran" || fail "child output not on the normal screen"

  # Waiting for keys by polling.
  start_keyecho "" --poll
  count=0
  press Up 4800
  press M-f 2100
  press Escape 001B
  press C-Down 9100
  tm send-keys -t "$pane" C-x
  check_given_back 0

  # No colours asked for: monochrome.
  start_keyecho "NO_COLOR=1"
  wait_for "keys, mode mono80 "
  tm send-keys -t "$pane" C-x
  check_given_back 0

  # Signals: the handler makes the read return and the program exits.
  for sig in TERM:143 HUP:129 QUIT:131; do
    start_keyecho ""
    count=0
    press a 0061
    kill "-${sig%%:*}" "$(cat "$work/pid-$run")"
    check_given_back "${sig##*:}"
  done
  tm kill-session -t "$term"
done
echo "keys: all passed"
