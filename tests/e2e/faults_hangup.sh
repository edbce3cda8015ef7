#!/usr/bin/env bash
# The terminal closed (its tmux session killed, so foldrex gets SIGHUP from a
# terminal that is gone) as a print to files gets under way, sooner and
# later: foldrex ends, no process holds the output files open, it leaves
# through its own exit path (code 129, no crash on the vanished terminal),
# the side files are the old ones or the whole run's, both together, and
# foldrex.cfg is untouched.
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
for delay in 0.02 0.1; do
  new_pane "hangup-${delay#0.}" 80 25
  old_output_files
  start_foldrex doc.txt
  wait_for "Epson 9 pin A4 to file out"
  tm send-keys -t "$pane" p
  sleep "$delay"
  pid="$(program_pid)"
  tm kill-session -t "$pane"
  wait_exited "$pid"
  # Its own way out, not a crash on the vanished terminal.
  wait_file "$work/rc-$run"
  [ "$(cat "$work/rc-$run")" = 129 ] || fail "exit code $(cat "$work/rc-$run") after the hang-up, expected 129"
  check_output_set
  check_config_intact "$files"
  echo "terminal closed $delay s into the print run: passed"
done
echo "faults_hangup: all passed"
