#!/usr/bin/env bash
# foldrex-print between the tools of a shell: the text from a pipe and from
# a FIFO on standard input, the one-file outputs into a pipe (the same bytes
# as into a file), no copy of the input left behind, a shell loop that a
# Ctrl+C stops (in a real terminal, where the key reaches the whole job), and
# the bash completion the build made.
# Usage: foldrex_print_pipes.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
[ -x "$build/foldrex-print" ] || { echo "FAIL: $build/foldrex-print is not built"; exit 1; }
tag=fxpipes
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }

cd "$work" || fail "no work folder"
cp "$build/foldrex-print" .  # no settings file beside it: the defaults
export XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
for i in $(seq 1 700); do printf 'Line %d of the text\n' "$i"; done > doc.txt
# The title's /f would name the file, which standard input has not.
fx() { ./foldrex-print -q --title=Notes "$@"; }
no_copy_left() { [ -z "$(ls -A "$TMPDIR")" ] || fail "left in TMPDIR after $1: $(ls -A "$TMPDIR")"; }

# Standard input from a pipe and from a FIFO prints as the file does.
fx -o file doc.txt || fail "the file did not print"
cat doc.txt | fx -o pipe - || fail "standard input from a pipe did not print"
mkfifo fifo
cat doc.txt > fifo &
fx -o fifo - < fifo || fail "standard input from a FIFO did not print"
wait
for b in pipe fifo; do
    cmp file.one "$b.one" && cmp file.two "$b.two" || fail "$b differs from the file's print"
done
no_copy_left "the prints from standard input"
[ "$(printf 'a\fb\fc\f' | ./foldrex-print --count -)" = "pages=3 sheets=1" ] || fail "count from a pipe"
printf '' | ./foldrex-print --count - 2> err; [ $? = 3 ] || fail "an empty standard input is not exit 3"
grep -qF "standard input: File is 0 bytes long" err || fail "the empty input's message: $(cat err)"
no_copy_left "a failed print from standard input"

# One file into a pipe: the bytes of the file.
for printer in pdf laserjet; do
    fx -P "$printer" --duplex -o out doc.txt || fail "$printer to a file"
    fx -P "$printer" --duplex -o - doc.txt | cat > stream || fail "$printer into a pipe"
    out=out.pdf; [ "$printer" = pdf ] || out=out.pcl
    cmp "$out" stream || fail "$printer into a pipe differs from its file"
done
fx --side=first -o - doc.txt | cmp - file.one || fail "one side into a pipe"
fx -o - doc.txt 2> err | cat > /dev/null; [ "${PIPESTATUS[0]}" = 2 ] || fail "two files into a pipe not refused"
grep -qF "standard output takes one file" err || fail "the two-file refusal: $(cat err)"
# A reader that goes away early is a failed output, nothing worse.
for i in $(seq 1 20000); do printf 'Line %d of the long text\n' "$i"; done > long.txt
fx -P laserjet --duplex -o - long.txt 2> err | head -c 10 > /dev/null
[ "${PIPESTATUS[0]}" = 4 ] || fail "a pipe closed early is not exit 4"
grep -qF "standard output: Broken pipe" err || fail "the closed pipe's message: $(cat err)"

# The completion made from the option table.
. "$build/completions/foldrex-print" || fail "the completion does not load"
complete_words() {  # WORDS...: what the completion offers for the last word
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
    _foldrex_print
    echo "${COMPREPLY[*]}"
}
[ "$(complete_words foldrex-print --print)" = "--printer=" ] || fail "completes --print: $(complete_words foldrex-print --print)"
[ "$(complete_words foldrex-print --eof-ff=s)" = "--eof-ff=space" ] || fail "completes --eof-ff=s"
[ "$(complete_words foldrex-print --header = f)" = "footer" ] || fail "completes --header = f"
[ "$(complete_words foldrex-print -P e)" = "epson9 epson24" ] || fail "completes -P e"
[ "$(complete_words foldrex-print --form-feeds i)" = "ignore" ] || fail "completes --form-feeds i"
[ "$(complete_words foldrex-print doc.t)" = "doc.txt" ] || fail "completes a file"

# Ctrl+C in a loop over foldrex-print ends the loop, not one turn of it:
# the spooler never reads, so the print waits on the port when the key
# comes; the copy of standard input is gone afterwards.
new_pane loop 100 25
keys "export TMPDIR=$TMPDIR; for i in 1 2 3; do ./foldrex-print -q --side=first -d '|touch spooling; sleep 60' - < doc.txt; echo turn \$i over; done; echo loop over" Enter
wait_file_made() { local i; for ((i = 0; i < 200; i++)); do [ -e "$1" ] && return 0; sleep 0.05; done; fail "no file $1"; }
wait_file_made spooling
keys C-c
keys "echo rc=\$?" Enter
wait_for "rc=130"
screen_text | grep -qxE "turn 1 over|loop over" && fail "the loop went on after Ctrl+C"
no_copy_left "Ctrl+C"
echo "PASS"
