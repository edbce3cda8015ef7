#!/usr/bin/env bash
# foldrex and foldrex-print make the same booklet: foldrex, run in a real
# terminal, is set to the Epson 24-pin printer, US Letter paper and wrapped
# lines, saves its settings and prints to files; foldrex-print, beside it,
# reads the same settings file and must write the same two files, byte for
# byte. A third print, to PDF, must hold the sheets in printing order.
# Usage: foldrex_print.sh BUILD_DIR SOURCE_DIR
set -u
build="$(cd "$1" && pwd)"
for p in foldrex foldrex-print; do
    [ -x "$build/$p" ] || { echo "FAIL: $build/$p is not built"; exit 1; }
done
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed"; exit 1; }

work="$(mktemp -d /tmp/fxprint_e2e_XXXXXX)"
sock="fxprint_e2e_$$"
pane=print
tm() { tmux -L "$sock" "$@"; }
cleanup() { tm kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

screen() { tm capture-pane -p -t "$pane"; }
fail() { echo "FAIL: $*"; echo "--- screen:"; screen 2>/dev/null; exit 1; }
# Polls the pane for a fixed text, about 10 s at most.
wait_for() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
wait_gone() {
    for _ in $(seq 1 100); do
        screen | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    return 1
}
wait_file() {
    for _ in $(seq 1 100); do [ -s "$1" ] && return 0; sleep 0.1; done
    return 1
}
keys() { tm send-keys -t "$pane" "$@"; }
menu() {  # hot letter of the bar title, an item text of its drop-down
    keys "M-$1"
    wait_for "$2" || fail "menu $1 did not open"
}

# Both programs read foldrex.cfg beside themselves: private copies.
cp "$build/foldrex" "$build/foldrex-print" "$work/"
# Nine pages of numbered lines, some longer than a line, with a tab.
for i in $(seq -w 1 400); do
    if [ $((10#$i % 9)) = 0 ]; then
        printf 'Line %s\tof the booklet, long enough to be wrapped at the print width of this page, and on\r\n' "$i"
    else
        printf 'Line %s of the booklet\r\n' "$i"
    fi
done > "$work/doc.txt"

tm -f /dev/null new-session -d -s "$pane" -x 80 -y 25 "env TERM=tmux-256color PS1='$ ' sh"
tm set-option -t "$pane" remain-on-exit on >/dev/null
keys "cd $work && ./foldrex doc.txt; echo \$? > rc" Enter
wait_for "File = doc.txt" || fail "foldrex did not start on the document"

menu r "Epson 24 pin"
keys 4
wait_for "Epson 24 pin A4" || fail "the printer did not change"
menu a "US Letter paper"
keys U
wait_for "Epson 24 pin US Letter" || fail "the paper did not change"
menu o "Wrap long lines"
keys W
menu c "Save configuration"
keys S
wait_file "$work/foldrex.cfg" || fail "no settings file saved"
menu r "Epson 24 pin"
keys F
wait_for " Output filename " || fail "no output file dialog"
keys booklet Enter
wait_for "Epson 24 pin US Letter to file booklet" || fail "output to files not shown"
menu f "Enter filename"
keys P
wait_file "$work/booklet.two" || fail "foldrex wrote no second side"
wait_gone " Printing to file " || fail "the print did not end"
keys Q
wait_file "$work/rc" || fail "foldrex did not end on Quit"

cd "$work" || fail "no work folder"
./foldrex-print -q -o print doc.txt 2> err || fail "foldrex-print failed: $(cat err)"
[ -s err ] && fail "foldrex-print said: $(cat err)"
[ "$(head -c 2 print.one | od -An -c | tr -d ' ')" = '033@' ] || fail "not the Epson printer of the settings"
cmp booklet.one print.one || fail ".one differs from foldrex's"
cmp booklet.two print.two || fail ".two differs from foldrex's"

# The same booklet as a PDF for a duplex printer: sheet by sheet, front
# then back, the pages where the imposition puts them.
./foldrex-print -q -P pdf --duplex -o book doc.txt 2> err || fail "PDF print failed: $(cat err)"
pages="$(pdfinfo book.pdf | sed -n 's/^Pages: *//p')"
[ "$pages" = 6 ] || fail "book.pdf has $pages pages, expected 6 (3 sheets)"
pdftotext -f 1 -l 1 book.pdf - | grep -qF "Page 1" || fail "the first PDF page lacks page 1"
pdftotext -f 2 -l 2 book.pdf - | grep -qF "Page 2" || fail "the second PDF page lacks page 2"
echo "PASS"
