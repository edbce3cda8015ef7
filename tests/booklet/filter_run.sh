#!/usr/bin/env bash
# foldrex-booklet run as the print server runs a filter, without one: the
# arguments job-id user title copies options [file], the queue's PPD file in
# $PPD, the document as a file or on standard input, the booklet on
# standard output; a refusal is an ERROR line, a non-zero exit and no byte
# of the job. Nothing is left in the temporary folder.
# Usage: filter_run.sh BUILD_DIR SOURCE_DIR
# shellcheck source=tests/booklet/lib_booklet.sh
source "$(dirname "$0")/lib_booklet.sh" || { echo "FAIL: no lib_booklet.sh"; exit 1; }
mkdir -p "$work/tmp" "$work/out"
export TMPDIR="$work/tmp"

# filter QUEUE NAME COPIES OPTIONS [FILE]: the output into out/NAME, standard
# error into out/NAME.err; the exit code.
filter() {
    local queue="$1" name="$2"
    shift 2
    PPD="$build/ppd/foldrex-booklet-$queue.ppd" "$build/foldrex-booklet" 12 ann notes.txt "$@" \
        > "$work/out/$name" 2> "$work/out/$name.err"
}

# The duplex booklet, from the file and from standard input.
ref_pdf=$(reference duplex-pdf -P pdf --duplex)
ref_pcl=$(reference duplex-pcl -P laserjet --duplex)
filter pdf pdf 1 "" "$work/notes.txt" || fail "pdf: $(cat "$work/out/pdf.err")"
same_pdf "$work/out/pdf" "$ref_pdf" || fail "the PDF booklet differs from foldrex-print's"
filter pdf pdf-stdin 1 "job-uuid=urn:uuid:1 finishings=3 number-up=1" < "$work/notes.txt" ||
    fail "pdf from standard input: $(cat "$work/out/pdf-stdin.err")"
same_pdf "$work/out/pdf-stdin" "$ref_pdf" || fail "the PDF booklet of standard input differs"
filter pcl pcl 1 "sides=two-sided-short-edge" < "$work/notes.txt" || fail "pcl: $(cat "$work/out/pcl.err")"
cmp "$work/out/pcl" "$ref_pcl" || fail "the PCL booklet differs from foldrex-print's laser duplex job"
[ ! -s "$work/out/pcl.err" ] || fail "a good job said: $(cat "$work/out/pcl.err")"

# Options against foldrex-print's own: queue, options, foldrex-print's.
while IFS='|' read -r queue options args; do
    # shellcheck disable=SC2086  # args is a list of options
    ref=$(reference case $args)
    filter "$queue" case 1 "$options" "$work/notes.txt" || fail "$options: $(cat "$work/out/case.err")"
    same_booklet "$queue" "$work/out/case" "$ref" || fail "$queue $options differs from foldrex-print $args"
    rm -f "$work/ref/case".*
done <<'CASES'
pdf|sides=one-sided|-P pdf --side=first
pdf|sides=one-sided FoldrexSide=Second|-P pdf --side=second
pcl|sides=one-sided|-P laserjet --side=first
pcl|Duplex=None FoldrexSide=second|-P laserjet --side=second
pcl|sides=two-sided-long-edge|-P laserjet --duplex
pdf|media=na_letter_8.5x11in|-P pdf --duplex --paper=letter
pcl|PageSize=Letter FoldrexSpacing=Close FoldrexLines=66|-P laserjet --duplex --paper=letter --spacing=close --lines=66
pdf|FoldrexColumns=60 FoldrexTabs=4 FoldrexWrap=Wrap FoldrexHeader=Footer|-P pdf --duplex --columns=60 --tabs=4 --wrap --header=footer
pcl|FoldrexHeader=None FoldrexLines=50|-P laserjet --duplex --header=none --lines=50
pdf|FoldrexSignature=1|-P pdf --duplex --signature=1
pcl|FoldrexSignature=8 FoldrexCreep=0.2|-P laserjet --duplex --signature=8 --creep=0.2
pdf|FoldrexCreep=0.1|-P pdf --duplex --creep=0.1
CASES

# Long edge: the fronts as on the short edge, each back turned half round.
filter pdf long 1 "sides=two-sided-long-edge" "$work/notes.txt" || fail "long edge: $(cat "$work/out/long.err")"
[ "$(pages "$work/out/long")" = 4 ] || fail "the long-edge booklet has $(pages "$work/out/long") pages"
# Lines 20 and 120 stand on the fronts of the two sheets, 60, 340 and 200 on
# their backs.
for front in "20 1" "120 3"; do
    read -r line page <<< "$front"
    box=$(word_box "$ref_pdf" "$line" "$page")
    if [ -z "$box" ] || [ "$box" != "$(word_box "$work/out/long" "$line" "$page")" ]; then
        fail "line $line: the front of a sheet moved on the long edge"
    fi
done
for back in "60 2" "340 2" "200 4"; do
    read -r line page <<< "$back"
    turned_back "$ref_pdf" "$work/out/long" "$line" "$page" 841.89 595.276 ||
        fail "line $line: the back of a sheet is not turned on the long edge"
done

# Copies: the booklet twice in one job.
filter pcl copies 2 "" "$work/notes.txt" || fail "copies: $(cat "$work/out/copies.err")"
cmp -s "$work/out/copies" <(pcl_twice "$ref_pcl") || fail "two PCL copies are not the sides twice over"
filter pdf copies 2 "" "$work/notes.txt" || fail "copies: $(cat "$work/out/copies.err")"
[ "$(pages "$work/out/copies")" = 8 ] || fail "two PDF copies have $(pages "$work/out/copies") pages"
[ "$(pdftotext "$work/out/copies" -)" = "$(pdftotext "$ref_pdf" -; pdftotext "$ref_pdf" -)" ] ||
    fail "two PDF copies are not the booklet twice"

# The job's title names the document in the header and the PDF.
PPD="$build/ppd/foldrex-booklet-pdf.ppd" "$build/foldrex-booklet" 13 ann "Résumé of May" 1 "" \
    < "$work/notes.txt" > "$work/out/title" || fail "the titled job failed"
pdftotext -f 1 -l 1 "$work/out/title" - | grep -q "^Résumé of May, [0-9][0-9]/" ||
    fail "the header does not name the job's title"
[ "$(pdfinfo "$work/out/title" | sed -n 's/^Title: *//p')" = "Résumé of May" ] ||
    fail "the PDF's title is not the job's"

# Refusals: queue, options, copies, document, the ERROR line.
while IFS='|' read -r queue copies options document message; do
    status=0
    if [ "$document" = stdin ]; then
        filter "$queue" bad "$copies" "$options" < "$work/empty.txt" || status=$?
    else
        filter "$queue" bad "$copies" "$options" "$work/$document" || status=$?
    fi
    [ "$status" != 0 ] || fail "$options $document: exit 0"
    [ ! -s "$work/out/bad" ] || fail "$options $document: bytes reached the printer"
    [ "$(cat "$work/out/bad.err")" = "ERROR: $message" ] ||
        fail "$options $document: said '$(cat "$work/out/bad.err")', not 'ERROR: $message'"
done <<'CASES'
pdf|1|FoldrexLines=300|notes.txt|FoldrexLines=300: from 1 to 55 (HP Laserjet, A4, wide spacing, with a header or footer)
pcl|1|FoldrexColumns=10|notes.txt|FoldrexColumns=10: from 20 to 92 (HP Laserjet, A4)
pdf|1|sides=sideways|notes.txt|sides=sideways: one-sided, two-sided-short-edge or two-sided-long-edge
pcl|1|media=Legal|notes.txt|media=Legal: A4 or Letter (iso_a4_210x297mm or na_letter_8.5x11in)
pdf|0||notes.txt|copies=0: from 1 to 9999
pdf|1||empty.txt|notes.txt: File is 0 bytes long
pcl|1||stdin|notes.txt: File is 0 bytes long
pdf|1||missing.txt|notes.txt: No such file or directory
CASES
status=0
PPD="$build/ppd/foldrex-booklet-pdf.ppd" "$build/foldrex-booklet" 1 2 3 > "$work/out/bad" 2> "$work/out/bad.err" || status=$?
[ "$status" != 0 ] && [ ! -s "$work/out/bad" ] &&
    [ "$(cat "$work/out/bad.err")" = "ERROR: usage: foldrex-booklet job-id user title copies options [file]" ] ||
    fail "too few arguments: $(cat "$work/out/bad.err")"
status=0
PPD="$work/notes.txt" "$build/foldrex-booklet" 1 ann t 1 "" "$work/notes.txt" > "$work/out/bad" 2> "$work/out/bad.err" || status=$?
[ "$status" != 0 ] && [ ! -s "$work/out/bad" ] &&
    [ "$(cat "$work/out/bad.err")" = "ERROR: $work/notes.txt: not a foldrex-booklet PPD (no FoldrexFormat)" ] ||
    fail "a queue of another PPD: $(cat "$work/out/bad.err")"

# A cancelled job (SIGTERM) while the document still comes: no output,
# a non-zero exit, and its copy of the document gone.
mkfifo "$work/slow"
PPD="$build/ppd/foldrex-booklet-pdf.ppd" "$build/foldrex-booklet" 14 ann slow 1 "" \
    < "$work/slow" > "$work/out/cancel" 2>/dev/null &
filter_pid=$!
exec 4> "$work/slow"
head -c 5000 "$work/notes.txt" >&4
for _ in $(seq 1 50); do [ -n "$(ls -A "$work/tmp")" ] && break; sleep 0.1; done
sleep 0.3  # into the read of the rest
kill -TERM "$filter_pid"
for _ in $(seq 1 50); do kill -0 "$filter_pid" 2>/dev/null || break; sleep 0.1; done
stopped=yes
kill -0 "$filter_pid" 2>/dev/null && stopped=no
exec 4>&-
status=0
wait "$filter_pid" || status=$?
[ "$stopped" = yes ] || fail "the filter reading its document did not stop on SIGTERM"
[ "$status" != 0 ] || fail "the cancelled job ended with 0"
[ ! -s "$work/out/cancel" ] || fail "the cancelled job wrote bytes"

[ -z "$(ls -A "$work/tmp")" ] || fail "left in the temporary folder: $(ls -A "$work/tmp")"
echo "PASS"
