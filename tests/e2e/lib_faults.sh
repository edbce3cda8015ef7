# shellcheck shell=bash disable=SC2154
# Shared by the foldrex scripts (faults_*.sh, foldrex_start.sh): on top of
# lib_tmux.sh, a private copy of foldrex (its foldrex.cfg lives next to the
# executable), programs started from the pane's shell with their exit code
# and terminal modes noted, and the checks that the terminal was given back.
# Source it after setting: build (absolute build folder) and tag (a short name).
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  echo "lib_faults.sh is sourced by the foldrex scripts; alone it has nothing to run"
  exit 0
fi
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }

run=0

is_running() { kill -0 "$(cat "$work/pid-$run")" 2>/dev/null; }
program_pid() { cat "$work/pid-$run"; }

# Runs a program from the pane's shell with the stty modes noted before and
# after it and its exit code noted when it ends; waits until it is running.
# With outlive_terminal=1 the exit code is noted even when the terminal is
# closed: a shell that ignores SIGHUP waits for the program, which sets its
# own handler and so still gets the signal.
outlive_terminal=0
start_program() {  # COMMAND [ARGUMENTS...] (relative to the work folder)
  run=$((run + 1))
  local line="clear; stty -g > $work/before-$run; echo before-run-$run"
  local launch="sh -c 'echo \$\$ > $work/pid-$run; exec $*'; echo \$? > $work/rc-$run"
  if [ "$outlive_terminal" = 1 ]; then
    printf '%s\n' "trap '' HUP" "$launch" > "$work/launch-$run"
    launch="sh $work/launch-$run"
  fi
  line+="; $launch"
  line+="; stty -g > $work/after-$run; echo after-run-$run"
  tm send-keys -t "$pane" "$line" Enter
  wait_file "$work/pid-$run"
  wait_format '#{alternate_on}' 1
}
start_foldrex() {  # [ARGUMENTS...]
  start_program ./foldrex "$@"
  wait_for "Foldrex v3.30, 12/04/92"
  wait_for "File = "
}

# After the program ends: its exit code, the user's screen back, the terminal
# modes as they were before it.
check_given_back() {  # EXIT_CODE
  wait_file "$work/rc-$run"
  [ "$(cat "$work/rc-$run")" = "$1" ] || fail "exit code $(cat "$work/rc-$run"), expected $1"
  wait_for "after-run-$run"
  wait_format '#{alternate_on}' 0
  screen_text | grep -qF "before-run-$run" || fail "normal screen not back"
  if screen_text | grep -qF "Foldrex v3.30"; then fail "program screen still shown"; fi
  cmp -s "$work/before-$run" "$work/after-$run" || fail "stty modes not restored"
}

# Wipes what the terminal shows behind the program's back, so that only a
# repaint by the program can bring its text back.
wipe_terminal() {  # TEXT that must be gone afterwards
  printf '\033[H\033[2J' > "$(tm display -p -t "$pane" '#{pane_tty}')"
  wait_gone "$1"
}

# Signal number of a name, for the 128 + n exit code.
signal_number() { kill -l "$1"; }

# No process left has the file open.
check_not_held() {  # FILE...
  local f link fd
  for f in "$@"; do
    for fd in /proc/[0-9]*/fd/*; do
      link="$(readlink "$fd" 2>/dev/null)" || continue
      [ "$link" = "$f" ] && fail "$f still open as $fd"
    done
  done
  return 0
}

# The file is what a complete run wrote, cut short (or whole).
check_prefix() {  # FILE REFERENCE
  local size
  size="$(stat -c %s "$1")"
  [ "$size" -le "$(stat -c %s "$2")" ] || fail "$1 is longer than a whole run's output"
  cmp -s -n "$size" "$1" "$2" || fail "$1 is not a prefix of a whole run's output"
}

# A plain text document of N lines, each ending in CR LF.
make_document() {  # FILE LINES
  local i
  for ((i = 1; i <= $2; i++)); do
    printf 'Line %06d of the test document, with words enough to fill a row.\r\n' "$i"
  done > "$1"
}

# Files of the work folder that are neither the runs' notes nor print output:
# a configuration file written half-way would show up here.
other_files() {
  find "$work" -mindepth 1 -maxdepth 1 ! -name 'before-*' ! -name 'after-*' ! -name 'pid-*' \
    ! -name 'rc-*' ! -name 'launch-*' ! -name 'out.one' ! -name 'out.two' ! -name 'got.*' \
    -printf '%f\n' | sort
}

# The side files before a print run that a signal or a hang-up ends: older
# ones that the run may replace only as a whole set.
old_output_files() {
  printf 'old first side\r\n' > "$work/out.one"
  printf 'old second side\r\n' > "$work/out.two"
}
# After such a run: nobody holds them, and they are both still the old ones
# or both the whole run's (a run quicker than the signal), never a part or a
# mix; a temporary file left beside them shows in other_files.
check_output_set() {
  check_not_held "$work/out.one" "$work/out.two"
  if cmp -s "$work/out.one" "$work/ref.one"; then
    cmp -s "$work/out.two" "$work/ref.two" || fail "a new first side beside an old or partial second one"
    echo "note: the print run ended before the signal"
  else
    [ "$(cat "$work/out.one")" = "$(printf 'old first side\r\n')" ] || fail "out.one is neither the old file nor a whole side"
    [ "$(cat "$work/out.two")" = "$(printf 'old second side\r\n')" ] || fail "out.two replaced while out.one was not"
  fi
}
trap cleanup EXIT

# The configuration the print tests start from, saved by foldrex itself:
# Epson 9 pin (its dot graphics make a print run take a moment) printing to
# the files out.one and out.two. A whole print run of doc.txt gives the
# reference output ref.one and ref.two; foldrex.cfg is kept as cfg.saved.
prepare_print_to_files() {
  # Close to the most pages a booklet has, so that a run takes a moment.
  make_document "$work/doc.txt" 27000
  start_foldrex doc.txt
  tm send-keys -t "$pane" M-r
  wait_for "Epson 24 pin"
  tm send-keys -t "$pane" 9
  wait_for "Epson 9 pin A4"
  tm send-keys -t "$pane" f
  wait_for "Enter the file name."
  tm send-keys -t "$pane" -l out
  tm send-keys -t "$pane" Enter
  wait_for "Epson 9 pin A4 to file out"
  tm send-keys -t "$pane" M-c
  wait_for "Save configuration"
  tm send-keys -t "$pane" s
  wait_file "$work/foldrex.cfg"
  tm send-keys -t "$pane" M-f
  wait_for "Enter filename"
  tm send-keys -t "$pane" p
  # Too quick to be sure of seeing the print window: the second file shows
  # the run under way.
  wait_file "$work/out.two"
  wait_gone " Printing to file " 600
  tm send-keys -t "$pane" Escape
  wait_for "Are you sure you want to quit? y or n"
  tm send-keys -t "$pane" y
  check_given_back 0
  [ -s "$work/out.one" ] && [ -s "$work/out.two" ] || fail "a whole print run left no output"
  mv "$work/out.one" "$work/ref.one"
  mv "$work/out.two" "$work/ref.two"
  cp "$work/foldrex.cfg" "$work/cfg.saved"
}

# foldrex.cfg is the saved one, byte for byte, and nothing was left beside it.
check_config_intact() {  # FILES_BEFORE
  cmp -s "$work/foldrex.cfg" "$work/cfg.saved" || fail "foldrex.cfg changed"
  [ "$(other_files)" = "$1" ] || fail "files left behind: $(comm -13 <(echo "$1") <(other_files))"
}

cp "$build/foldrex" "$work/foldrex" 2>/dev/null || { echo "FAIL: $build/foldrex is not built"; exit 1; }
