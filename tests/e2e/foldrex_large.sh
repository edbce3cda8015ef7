#!/usr/bin/env bash
# foldrex on a large document (4 GiB, sparse): the analysis shows how much of
# the file it has read on the status window while it runs, and the browse
# shows its "Analysing file" window while it indexes; Esc asks, and a second
# Esc ends either pass. With the charset left to foldrex, the first open reads
# the whole file to choose it: that look counts as "Checking characters" on
# the status window (or in browse's window), and Esc ends it the same way.
# Usage: foldrex_large.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxlarge
# shellcheck source=tests/e2e/lib_faults.sh
source "$(dirname "$0")/lib_faults.sh" || { echo "FAIL: no lib_faults.sh"; exit 1; }

printf 'first line\r\nsecond line\r\n' > "$work/big.txt"
truncate -s 4G "$work/big.txt"

new_pane large 80 25
# The charset is set, so that no look at the whole file comes first.
start_program env FOLDREX_CHARSET=cp437 ./foldrex big.txt
wait_for "File = big.txt"

# The analysis: its count of the file read, then Esc twice.
keys M-f
wait_for "Analyse"
keys a
wait_for "% read"
keys Escape
wait_for "Operator pressed Esc"
keys Escape
wait_gone "Operator pressed Esc"
wait_for "Not analysed"
wait_gone "% read"

# The browse: its window while the index pass runs, then Esc twice.
keys M-u
wait_for "Browse file"
keys b
wait_for "big.txt"
keys Enter
wait_for "Analysing file"
keys Escape
wait_for "Operator pressed Esc"
keys Escape
wait_gone "Analysing file"
screen_text | grep -qF "Browse lines" && fail "the stopped index pass still browses"

# Each stopped pass has closed its menu.
keys Escape
wait_for "Are you sure you want to quit? y or n"
keys y
check_given_back 0

# The charset is chosen by reading the whole file: the analysis has not begun
# while the look counts.
start_program env -u FOLDREX_CHARSET ./foldrex big.txt
wait_for "File = big.txt"
keys M-f
wait_for "Analyse"
keys a
wait_for "Checking characters"
screen_text | grep -qF "Not analysed" || fail "no count of the look before the analysis"
keys Escape
wait_for "Operator pressed Esc"
keys Escape
wait_gone "Operator pressed Esc"
wait_gone "Checking characters"
wait_for "Not analysed"

# Under browse the look counts in its own window.
keys M-u
wait_for "Browse file"
keys b
wait_for "big.txt"
keys Enter
wait_for "Analysing file"
wait_for "Characters "
keys Escape
wait_for "Operator pressed Esc"
keys Escape
wait_gone "Analysing file"
screen_text | grep -qF "Browse lines" && fail "the stopped look still browses"

keys Escape
wait_for "Are you sure you want to quit? y or n"
keys y
check_given_back 0
echo "PASS"
