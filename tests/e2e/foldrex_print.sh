#!/usr/bin/env bash
# foldrex and foldrex-print make the same booklet: foldrex, run in a real
# terminal, is set to the Epson 24-pin printer, US Letter paper and wrapped
# lines, saves its settings and prints to files; foldrex-print, beside it,
# reads the same settings file and must write the same two files, byte for
# byte. A print of the same booklet as PDF for a duplex printer must hold the
# sheets front, back, front... and a run on a terminal shows its progress
# line and clears it.
# Usage: foldrex_print.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxprint
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }
need_programs "$build" foldrex foldrex-print

# Both programs read foldrex.cfg beside themselves (private copies), or
# the user's own one: that folder is kept inside the work folder.
cp "$build/foldrex" "$build/foldrex-print" "$work/"
export XDG_CONFIG_HOME="$work/config"
# Numbered lines, every ninth longer than a line and with a tab.
for i in $(seq -w 1 400); do
    if [ $((10#$i % 9)) = 0 ]; then
        printf 'Line %s\tof the booklet, long enough to be wrapped at the print width of this page, and on\r\n' "$i"
    else
        printf 'Line %s of the booklet\r\n' "$i"
    fi
done > "$work/doc.txt"

new_pane print 80 25
keys "cd $work && export XDG_CONFIG_HOME=$XDG_CONFIG_HOME && sh -c 'echo \$\$ > pid-foldrex; exec ./foldrex doc.txt'; echo \$? > rc" Enter
wait_for "File = doc.txt"

menu r "Epson 24 pin"
keys 4
wait_for "Epson 24 pin A4"
menu a "US Letter paper"
keys U
wait_for "Epson 24 pin US Letter"
menu o "Wrap long lines"
keys W
menu c "Save configuration"
keys S
wait_file "$work/foldrex.cfg"
menu r "Epson 24 pin"
keys F
wait_for " Output filename "
keys booklet Enter
wait_for "Epson 24 pin US Letter to file booklet"
menu f "Enter filename"
keys P
wait_file "$work/booklet.two"
wait_gone " Printing to file "
keys Q
wait_file "$work/rc"

cd "$work" || fail "no work folder"
./foldrex-print -q -o print doc.txt 2> err || fail "foldrex-print failed: $(cat err)"
[ -s err ] && fail "foldrex-print said: $(cat err)"
[ "$(head -c 2 print.one | od -An -c | tr -d ' ')" = '033@' ] || fail "not the Epson printer of the settings"
cmp booklet.one print.one || fail ".one differs from foldrex's"
cmp booklet.two print.two || fail ".two differs from foldrex's"

# On the terminal: the progress line shows while it works and is gone at
# the end; the PDF holds sheet 1 front, sheet 1 back, sheet 2 front...
keys "clear; ./foldrex-print -P pdf --duplex -o book doc.txt; echo rc=\$?" Enter
wait_for "rc=0"
screen_text | grep -qF "sheet" && fail "the progress line was not cleared"
pages="$(pdfinfo book.pdf | sed -n 's/^Pages: *//p')"
[ "$pages" = 6 ] || fail "book.pdf has $pages pages, expected 6 (3 sheets)"
# Nine pages of text on three sheets: PDF page n carries booklet page n.
for n in 1 2 3 4 5 6; do
    pdftotext -f "$n" -l "$n" book.pdf - | grep -qE "Page $n([^0-9]|\$)" ||
        fail "PDF page $n lacks booklet page $n"
done
echo "PASS"
