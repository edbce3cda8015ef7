#!/usr/bin/env bash
# The terminal closed (its tmux session killed, so foldrex gets SIGHUP from a
# terminal that is gone) in the middle of a print to files, once while the
# first side is written and once while the second is: foldrex ends, no
# process holds the output files open, it leaves through its own exit path
# (code 129, no crash on the vanished terminal), each file is a true prefix of what a
# whole run writes (a finished side whole), and foldrex.cfg is untouched.
# Usage: faults_hangup.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxhangup
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

# Keeps the tmux server up while the sessions under test are killed.
tm new-session -d -s holder -x 80 -y 25 "sleep 120"

new_pane setup 80 25
prepare_print_to_files
files="$(other_files)"

outlive_terminal=1
for side in one two; do
  new_pane "hangup-$side" 80 25
  slow_output_files
  start_foldrex doc.txt
  wait_for "Epson 9 pin A4 to file out"
  tm send-keys -t "$pane" p
  wait_for " Printing to file "
  wait_file "$work/got.$side"
  pid="$(program_pid)"
  tm kill-session -t "$pane"
  wait_exited "$pid"
  end_slow_readers
  # Its own way out, not a crash on the vanished terminal.
  wait_file "$work/rc-$run"
  [ "$(cat "$work/rc-$run")" = 129 ] || fail "exit code $(cat "$work/rc-$run") after the hang-up, expected 129"
  check_not_held "$work/out.one" "$work/out.two"
  check_prefix "$work/got.one" "$work/ref.one"
  # On a loaded machine the hang-up may land later than aimed; what was
  # written must still be whole sides and a prefix of the side under way.
  if [ -s "$work/got.two" ]; then
    cmp -s "$work/got.one" "$work/ref.one" || fail "the finished first side is not whole"
    check_prefix "$work/got.two" "$work/ref.two"
    [ "$side" = one ] && echo "note: the hang-up came during the second side"
    cmp -s "$work/got.two" "$work/ref.two" && echo "note: the print run ended before the hang-up"
  fi
  check_config_intact "$files"
  echo "terminal closed while side $side was printed: passed"
done
echo "faults_hangup: all passed"
