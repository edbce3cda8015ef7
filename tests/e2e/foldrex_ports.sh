#!/usr/bin/env bash
# What stands behind a port, from foldrex's menus: LPT1 is a file, and
# LPT1_FORMAT and LPT1_DUPLEX take each of their values. foldrex, run in a
# real terminal, prints the booklet with the prompts its port asks for (the
# stack turned by hand, or no turn for a printer that turns the sheets
# itself), and the port gets the same bytes as foldrex-print's -d LPT1 with
# the same variables. A value the port does not know is said in an error
# box and nothing is sent.
# Usage: foldrex_ports.sh BUILD_DIR SOURCE_DIR
build="$(cd "$1" && pwd)"
tag=fxports
# shellcheck source=tests/e2e/lib_tmux.sh
source "$(dirname "$0")/lib_tmux.sh" || { echo "FAIL: no lib_tmux.sh"; exit 1; }
need_programs "$build" foldrex foldrex-print

# The programs' own copies, with the defaults: no settings file anywhere.
cp "$build/foldrex" "$build/foldrex-print" "$work/"
export XDG_CONFIG_HOME="$work/config"
for p in $(seq 1 10); do printf 'page %s\f' "$p"; done > "$work/doc.txt"  # 3 sheets

new_pane ports 80 25
keys "cd $work && export XDG_CONFIG_HOME=$XDG_CONFIG_HOME" Enter

turn="Please take the paper from the output tray"
# Runs foldrex with the port's variables and prints from the menus.
# FORMAT DUPLEX PORT_FILE TURNS: TURNS is yes when the stack is turned by
# hand between the sides.
foldrex_prints() {
    : > "$work/$3"
    rm -f "$work/rc"
    keys "clear; LPT1=$work/$3 LPT1_FORMAT=$1 LPT1_DUPLEX=$2 sh -c 'echo \$\$ > pid-foldrex; exec ./foldrex doc.txt'; echo \$? > rc" Enter
    wait_for "File = doc.txt"
    keys M-f
    wait_for "Enter filename"
    keys P
    wait_for "Please ready the printer"
    keys Enter
    if [ "$4" = yes ]; then
        wait_for "$turn"
        keys Enter
    fi
    # A turn prompt where none belongs would keep the print window open.
    wait_gone " Printing "
    keys Q
    wait_file "$work/rc"
}

# foldrex-print sends the same booklet to its own copy of the port.
print_prints() {  # FORMAT DUPLEX PORT_FILE TURNS
    : > "$work/$3"
    keys "clear; LPT1=$work/$3 LPT1_FORMAT=$1 LPT1_DUPLEX=$2 ./foldrex-print -q -d LPT1 doc.txt; echo rc=\$?" Enter
    if [ "$4" = yes ]; then
        wait_for "Press Enter when ready"
        keys Enter
    fi
    wait_for "rc=0"
}

n=0
for format in printer pdf; do
    for duplex in no short-edge; do
        run="$format $duplex"
        n=$((n + 1))
        turns=yes
        [ "$duplex" = short-edge ] && turns=no
        foldrex_prints "$format" "$duplex" "lpt.$n" "$turns"
        print_prints "$format" "$duplex" "print.$n" "$turns"
        [ -s "$work/lpt.$n" ] || fail "foldrex sent nothing"
        cmp "$work/lpt.$n" "$work/print.$n" || fail "differs from foldrex-print's"
        magic="$(head -c 4 "$work/lpt.$n")"
        if [ "$format" = pdf ]; then
            [ "$magic" = "%PDF" ] || fail "the port got no PDF"
            # One file a job: both sides in one, or one for each side.
            files="$(grep -ac '%%EOF' "$work/lpt.$n")"
            [ "$files" = "$([ $turns = yes ] && echo 2 || echo 1)" ] || fail "$files PDF files on the port"
        else
            [ "$magic" != "%PDF" ] || fail "the port got a PDF"
            if [ $turns = no ]; then
                grep -qaF $'\e&l2S' "$work/lpt.$n" || fail "no short-edge duplex command"
            elif grep -qaF $'\e&l2S' "$work/lpt.$n"; then
                fail "a duplex command for a printer turned by hand"
            fi
        fi
    done
done

# A value the port does not know: said when the print starts; nothing sent.
run="bad value"
: > "$work/lpt.bad"
rm -f "$work/rc"
keys "clear; LPT1=$work/lpt.bad LPT1_FORMAT=postscript sh -c 'echo \$\$ > pid-foldrex; exec ./foldrex doc.txt'; echo \$? > rc" Enter
wait_for "File = doc.txt"
keys M-f
wait_for "Enter filename"
keys P
wait_for "LPT1_FORMAT=postscript: printer or pdf"
screen_text | grep -qF "Please ready the printer" && fail "asked for the printer all the same"
keys Enter
wait_gone "LPT1_FORMAT=postscript"
wait_gone " Printing "
keys Q
wait_file "$work/rc"
[ -s "$work/lpt.bad" ] && fail "bytes were sent"
echo "PASS"
