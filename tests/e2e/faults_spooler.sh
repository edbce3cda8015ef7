#!/usr/bin/env bash
# A spooler command slow to end after the last byte of a print: the printer
# time-out box asks, and once it is answered with Enter the box is gone from
# the terminal while the wait goes on, and Esc is taken then (its question
# shows at once, a second Esc ends the print).
# Usage: faults_spooler.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxspooler
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

make_document "$work/doc.txt" 20
new_pane spool 80 25
keys "export LPT1='|cat > /dev/null; sleep 15'" Enter
start_foldrex doc.txt
keys M-u
wait_for "Print file unformatted"
keys p
wait_for "File = doc.txt"
keys Enter
# The wait for the command runs to the port time-out (a few seconds).
wait_for "Printer timeout" 150
keys Enter
wait_gone "Printer timeout" 10
keys Escape
wait_for "Operator pressed Esc" 10
keys Escape
wait_gone "Operator pressed Esc" 10
wait_gone " Printing " 10

keys Escape
wait_for "Are you sure you want to quit? y or n"
keys y
check_given_back 0
echo "faults_spooler: passed"
