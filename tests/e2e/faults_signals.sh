#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT reaching foldrex at the main menu, in the file name
# dialog, at the overwrite question of Save configuration and in the middle
# of a print to files: the program leaves with 128 + the signal number, the
# terminal is given back (normal screen, the same stty modes), foldrex.cfg is
# the old file byte for byte with nothing left beside it, and the side files
# are the old ones or the whole run's, both together.
# Usage: faults_signals.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxsignals
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

new_pane fx 80 25
prepare_print_to_files
files="$(other_files)"

# Where the signal finds the program: the keys that take it there and what
# the screen shows once it is there.
places=(
  "menu||Enter filename"
  "dialog|e|Path = C:"
  "save question|M-c s|FOLDREX.CFG already exists"
  "print run|p|"
)
for sig in TERM HUP INT; do
  code=$((128 + $(signal_number "$sig")))
  for entry in "${places[@]}"; do
    IFS='|' read -r place keys text <<<"$entry"
    rm -f "$work/out.one" "$work/out.two"
    [ -z "$text" ] && old_output_files
    start_foldrex doc.txt
    wait_for "Epson 9 pin A4 to file out"
    # shellcheck disable=SC2086  # the key list is split on purpose
    [ -n "$keys" ] && tm send-keys -t "$pane" $keys
    if [ -n "$text" ]; then
      wait_for "$text"
    else
      # The run is quick: the signal comes as it gets under way.
      sleep 0.05
    fi
    pid="$(program_pid)"
    kill "-$sig" "$pid"
    check_given_back "$code"
    wait_exited "$pid"
    check_config_intact "$files"
    [ -z "$text" ] && check_output_set
    echo "SIG$sig at the $place: passed"
  done
done
echo "faults_signals: all passed"
