#!/usr/bin/env bash
# Signatures through foldrex and foldrex-print: foldrex, run in a real
# terminal with FOLDREX_SIGNATURE=3, tells the signatures in its status
# window and the preview's title, and prints to files; foldrex-print with
# --signature=3 must write the same two files, byte for byte, and differ
# from one booklet. A bad FOLDREX_SIGNATURE is shown at start, and one
# booklet printed.
# Usage: foldrex_signature.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxsig
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }
need_programs "$build" foldrex foldrex-print

cp "$build/foldrex" "$build/foldrex-print" "$work/"
export XDG_CONFIG_HOME="$work/config"
# 30 pages of a line each: 8 sheets, in signatures of 3, 3 and 2.
for i in $(seq 1 30); do printf 'Text of page %s\r\n\f' "$i"; done > "$work/doc.txt"

start() {  # FOLDREX_SIGNATURE's value: foldrex on doc.txt
    keys "cd $work && rm -f rc && export XDG_CONFIG_HOME=$XDG_CONFIG_HOME && FOLDREX_SIGNATURE='$1' sh -c 'echo \$\$ > pid-foldrex; exec ./foldrex doc.txt'; echo \$? > rc" Enter
}

new_pane sig 80 25
start 3
wait_for "File = doc.txt"
wait_for "HP Laserjet A4 LPT1, signatures of 3 sheets"
menu r "Epson 24 pin"
keys F
wait_for " Output filename "
keys booklet Enter
# The name gives way to the signatures, which are told whole.
wait_for "HP Laserjet A4 to file boo, signatures of 3 sheets"
menu f "Enter filename"
keys P
wait_file "$work/booklet.two"
wait_gone " Printing to file "
# Page 7 lies on the inner sheet of the first signature, page 13 on the
# outer sheet of the second.
menu p "Set page"
keys S
wait_for " Set preview page "
keys 7 Enter
wait_for " Preview page 7, sheet 3, sig. 1, lines 1-23,"
keys Escape
wait_gone " Preview page"
menu p "Set page"
keys S
wait_for " Set preview page "
keys 13 Enter
wait_for " Preview page 13, sheet 4, sig. 2, lines 1-23,"
keys Escape
wait_gone " Preview page"
menu f "Enter filename"
keys Q
wait_file "$work/rc"

cd "$work" || fail "no work folder"
./foldrex-print -q --signature=3 -o print doc.txt 2> err || fail "foldrex-print failed: $(cat err)"
[ -s err ] && fail "foldrex-print said: $(cat err)"
./foldrex-print -q -o plain doc.txt 2> err || fail "foldrex-print failed: $(cat err)"
for type in one two; do
    cmp "booklet.$type" "print.$type" || fail ".$type differs from foldrex's"
    cmp -s "booklet.$type" "plain.$type" && fail ".$type is that of one booklet"
done

# A bad value: shown at start, then one booklet.
start eight
wait_for "FOLDREX_SIGNATURE=eight is not 0 to 125 sheets; one booklet is printed"
keys Space
wait_gone "FOLDREX_SIGNATURE=eight"
wait_for "HP Laserjet A4 LPT1, no page pause"
screen_text | grep -qF "signatures of" && fail "a bad value folds in signatures"
menu f "Enter filename"
keys Q
wait_file "$work/rc"
echo "PASS"
