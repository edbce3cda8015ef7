# shellcheck shell=bash disable=SC2154
# Shared by the tmux end-to-end scripts: a private tmux server and work
# folder, polling with time-outs for a text to show and for it to go away
# (no fixed sleeps), and a failure report that shows the pane.
# Source it after setting tag (a short name for the server and the folder).
# It sets work and pane (the pane the helpers act on; new_pane sets it).
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "lib_tmux.sh is sourced by the end-to-end scripts; alone it has nothing to run"
  exit 0
fi
set -u

work="$(mktemp -d "/tmp/${tag}_XXXXXX")"
sock="${tag}_$$"
pane=""

tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  # A program still running past a failure must not outlive the test: the
  # scripts note their programs' numbers in pid-* files; a number taken
  # over by another process since is left alone (ours run in the work
  # folder).
  local p pid
  for p in "$work"/pid-*; do
    [ -s "$p" ] || continue
    pid="$(cat "$p")"
    [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$work" ] && kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

screen_text() { tm capture-pane -p -t "$pane" 2>/dev/null; }
fail() {
  echo "FAIL ($pane${run:+, run $run}): $*"
  echo "--- pane:"
  screen_text || true
  exit 1
}
keys() { tm send-keys -t "$pane" "$@"; }

# Every wait polls up to about 10 s (or TENTHS / 10 s) and fails the test
# when the time is up.
wait_for() {  # TEXT [TENTHS]: the pane shows the fixed text
  local i
  for ((i = 0; i < ${2:-100} * 2; i++)); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "never showed: $1"
}
wait_gone() {  # TEXT [TENTHS]: the pane no longer shows the fixed text
  # Gone in two captures in a row, and a capture that failed says nothing: a
  # loaded server can miss one, which must not pass for the text gone.
  local i shot absent=0
  for ((i = 0; i < ${2:-100} * 2; i++)); do
    if shot="$(tm capture-pane -p -t "$pane" 2>/dev/null)"; then
      if grep -qF -- "$1" <<<"$shot"; then absent=0; else ((++absent >= 2)) && return 0; fi
    fi
    sleep 0.05
  done
  fail "still shows: $1"
}
wait_format() {  # FORMAT VALUE: a tmux format of the pane has the value
  local i
  for ((i = 0; i < 200; i++)); do
    [ "$(tm display -p -t "$pane" "$1")" = "$2" ] && return 0
    sleep 0.05
  done
  fail "$1 never became $2"
}
wait_file() {  # FILE: exists and is not empty
  local i
  for ((i = 0; i < 200; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  fail "no file $1"
}
wait_exited() {  # PID
  local i
  for ((i = 0; i < 200; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "process $1 did not end"
}

# Opens a bar title of foldrex's menu with Alt and its letter and waits for
# its drop-down.
menu() {  # letter, an item text of its drop-down
  keys "M-$1"
  wait_for "$2"
}

# The built programs the test runs; a missing one fails it at once.
need_programs() {  # BUILD_DIR PROGRAM...
  local dir="$1" p
  shift
  for p in "$@"; do
    [ -x "$dir/$p" ] || { echo "FAIL: $dir/$p is not built"; exit 1; }
  done
}

# A pane with a plain shell in the work folder, prompt "$ ".
new_pane() {  # NAME COLS ROWS [TERM]
  pane="$1"
  tm new-session -d -s "$1" -x "$2" -y "$3" -c "$work" \
    "env TERM=${4:-tmux-256color} PS1='$ ' bash --norc --noprofile"
  wait_for '$'
}

# Resizes the window and waits until the terminal itself has the new size
# (tmux applies it a little later).
resize_to() {  # COLS ROWS
  tm resize-window -t "$pane" -x "$1" -y "$2"
  local tty i
  tty="$(tm display -p -t "$pane" '#{pane_tty}')"
  for ((i = 0; i < 200; i++)); do
    [ "$(stty -F "$tty" size 2>/dev/null)" = "$2 $1" ] && return 0
    sleep 0.05
  done
  fail "the terminal never became $1 x $2"
}
