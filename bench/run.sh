#!/usr/bin/env bash
# Each speed goal of the suite measured side by side with its yardstick on
# this machine, the ratio printed next to the goal:
#   - the 500-page booklet printed to files by foldrex in a real terminal
#     (tmux), from the Print key to the last byte of .two, on the LaserJet,
#     against enscript | psbook | psnup making the same booklet;
#   - the same on the Epson 24 pin, against cat writing the same two files;
#   - the analysis of the 500-page document (engine_bench) against wc -l;
#   - kiro on 800 entries against ls -la --color=always (bench/kiro/run.sh);
#   - the same four levels below the drive root, and kiro in a folder of 12
#     entries under a parent of 20,000, each against ls -la --color=always
#     in that folder (bench/kiro/run.sh --paths-only);
#   - the analysis of the 500 pages as UTF-8 with LF against the same text
#     as code page 437 with CR LF, and their laser print next to the ASCII
#     booklet's (engine_bench);
#   - foldrex-print making the 500-page booklet a PDF for a duplex printer
#     against enscript | psbook | psnup | ps2pdf making the same;
#   - the same PDF with the PNG proofs of all 250 sides against the PDF alone.
# Usage: bench/run.sh BUILD_DIR BENCH_BUILD_DIR [ROUNDS]
#   BUILD_DIR holds foldrex and kiro; BENCH_BUILD_DIR engine_bench
#   (-DSUITE_BENCH=ON). enscript and psutils are installed when missing.
set -euo pipefail
build="$(cd "${1:?build directory}" && pwd)"
bench_build="$(cd "${2:?benchmark build directory}" && pwd)"
rounds="${3:-11}"
here="$(cd "$(dirname "$0")" && pwd)"

if ! command -v enscript >/dev/null || ! command -v psbook >/dev/null || ! command -v ps2pdf >/dev/null; then
    apt-get install -y -q enscript psutils ghostscript >/dev/null
fi

work="$(mktemp -d /tmp/print_bench_XXXXXX)"
sock="print_bench_$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
now_ns() { date +%s%N; }
# Milliseconds of one run of a command line.
run_ms() {
    local start end
    start=$(now_ns)
    sh -c "$1" >/dev/null
    end=$(now_ns)
    awk -v ns="$((end - start))" 'BEGIN { printf "%.2f\n", ns / 1e6 }'
}

# The 500-page booklet: 27,449 lines of 70 characters with CR LF.
doc="$work/booklet.txt"
awk 'BEGIN { for (i = 0; i < 27449; i++) { s = sprintf("%c", 97 + i % 26); l = ""; for (k = 0; k < 70; k++) l = l s; printf "%s\r\n", l } }' >"$doc"

# foldrex keeps its configuration next to itself: a private copy.
cp "$build/foldrex" "$work/foldrex"
screen() { tm capture-pane -p -t bench; }
wait_for() {
    local i
    for ((i = 0; i < 400; i++)); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.025
    done
    echo "bench: foldrex never showed: $1" >&2
    screen >&2
    exit 1
}
tm new-session -d -s bench -x 80 -y 25 "cd $work && TERM=xterm-256color ./foldrex booklet.txt"
wait_for "File = booklet.txt"

# Chooses the printer (its hot key in the Printer menu) and output to the
# files out.one and out.two; leaves the File menu open on Print.
use_printer() {  # HOT_KEY STATUS_TEXT
    tm send-keys -t bench M-r
    wait_for "Epson 24 pin"
    tm send-keys -t bench "$1"
    wait_for "$2"
    rm -f "$work/out.one" "$work/out.two"
    tm send-keys -t bench f
    wait_for " Output filename "
    tm send-keys -t bench -l out
    tm send-keys -t bench Enter
    wait_for "to file out"
    tm send-keys -t bench M-f
    wait_for "Enter filename"
}

# One print from the Print key: milliseconds from just before the key is
# sent to the modification time of .two once it is whole (size $2 bytes).
print_ms() {  # EXPECTED_SIZE_OF_TWO (0: any, waits for the window to close)
    rm -f "$work/out.one" "$work/out.two"
    local start size last i
    start=$(now_ns)
    tm send-keys -t bench p
    for ((i = 0; i < 2000; i++)); do
        if [ -e "$work/out.two" ]; then
            size=$(stat -c %s "$work/out.two")
            if [ "$1" != 0 ] && [ "$size" = "$1" ]; then break; fi
            if [ "$1" = 0 ] && ! screen | grep -qF " Printing to file "; then break; fi
        fi
        sleep 0.01
    done
    last=$(stat -c %.9Y "$work/out.two" | tr -d .)
    awk -v ns="$((last - start))" 'BEGIN { printf "%.2f\n", ns / 1e6 }'
}

# Alternates the program and its yardstick, so that a busy moment of a
# shared machine weighs on both; prints the two medians.
print_row() {  # YARDSTICK_COMMAND
    local two fx=() yard=()
    print_ms 0 >/dev/null  # warm: the analysis and the page cache
    sleep 0.2
    two=$(stat -c %s "$work/out.two")
    for ((r = 0; r < rounds; r++)); do
        fx+=("$(print_ms "$two")")
        sleep 0.1
        yard+=("$(run_ms "$1")")
    done
    echo "$(printf '%s\n' "${fx[@]}" | median) $(printf '%s\n' "${yard[@]}" | median)"
}

use_printer h "HP Laserjet A4"
read -r laser_ms enscript_ms < <(print_row "enscript -q -M A5 -L 55 -p - '$doc' | psbook -q | psnup -q -2 > '$work/booklet.ps'")
laser_bytes=$(($(stat -c %s "$work/out.one") + $(stat -c %s "$work/out.two")))

use_printer 4 "Epson 24 pin A4"
print_ms 0 >/dev/null
sleep 0.2
cp "$work/out.one" "$work/ref.one"
cp "$work/out.two" "$work/ref.two"
read -r epson_ms cat_ms < <(print_row "cat '$work/ref.one' > '$work/cat.one'; cat '$work/ref.two' > '$work/cat.two'")
epson_bytes=$(($(stat -c %s "$work/out.one") + $(stat -c %s "$work/out.two")))
tm kill-server 2>/dev/null || true

# The analysis in process (engine_bench), wc -l as a whole process.
analysis_ms=$("$bench_build/engine_bench" --benchmark_filter='BM_AnalyseBooklet$' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /_median"?$/ { printf "%.2f\n", $3 }')
# The same 500 pages as UTF-8 with LF next to their code page 437 CR LF twin,
# interleaved in one run of engine_bench.
read -r utf8_ms cp437_ms < <("$bench_build/engine_bench" \
    --benchmark_filter='BM_AnalyseBookletCp437CrLf|BM_AnalyseBookletUtf8Lf' \
    --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /Utf8Lf_median/ { u = $3 } $1 ~ /Cp437CrLf_median/ { c = $3 } END { printf "%.2f %.2f\n", u, c }')
# The laser print of those UTF-8 pages next to the ASCII booklet's (engine_bench).
read -r utf8_print_ms ascii_print_ms < <("$bench_build/engine_bench" \
    --benchmark_filter='BM_PrintBooklet/0|BM_PrintBookletUtf8Lf/0' \
    --benchmark_repetitions="$rounds" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, '$1 ~ /Utf8Lf\/0_median/ { u = $3 } $1 ~ /Booklet\/0_median/ { c = $3 }
             END { printf "%.2f %.2f\n", u, c }')
wc_ms=$(for ((r = 0; r < rounds; r++)); do run_ms "wc -l '$doc'"; done | median)


# The cores the machine gives at the moment (a virtual one may give fewer
# than it has): a busy loop on every core against one alone.
busy="awk 'BEGIN { for (i = 0; i < 20000000; i++) s += i }'"
free_cores() {
    local one all
    one=$(run_ms "$busy")
    all=$(run_ms "for k in \$(seq $(nproc)); do $busy & done; wait")
    awk -v a="$one" -v b="$all" -v n="$(nproc)" 'BEGIN { printf "%.1f", n * a / b }'
}
cores_before=$(free_cores)
# The disk settles first: the rows before wrote and removed some hundred MB,
# whose writing back would stand in the way of the proofs' flushes.
sync

# foldrex-print, as a script runs it, next to the pipeline for the same PDF,
# and with its proofs next to itself; each pair alternated.
# A folder of its own: foldrex saved its settings beside itself above, and
# foldrex-print would read them; with none beside it, the defaults.
mkdir -p "$work/print"
cp "$build/foldrex-print" "$work/print/foldrex-print"
fxp="cd '$work/print' && ./foldrex-print -q -P pdf --duplex -o fxp '$doc'"
pipe="enscript -q -M A4 --lines-per-page=55 -f Courier10 -p - '$doc' | psbook -q | psnup -q -2 -pa4 | ps2pdf -sPAPERSIZE=a4 - '$work/pipe.pdf'"
proofs="$fxp --proof=proofs"
pdf=() yard=() with=() again=() alone=()
for ((r = 0; r < rounds; r++)); do
    pdf+=("$(run_ms "$fxp")")
    yard+=("$(run_ms "$pipe")")
    # Into a fresh folder (the earlier set removed beforehand, untimed), then
    # over the set just made.
    rm -rf "$work/print/proofs"
    with+=("$(run_ms "$proofs")")
    again+=("$(run_ms "$proofs")")
    alone+=("$(run_ms "$fxp")")
done
pdf_ms=$(printf '%s\n' "${pdf[@]}" | median)
pipe_ms=$(printf '%s\n' "${yard[@]}" | median)
proofs_ms=$(printf '%s\n' "${with[@]}" | median)
again_ms=$(printf '%s\n' "${again[@]}" | median)
cores="$cores_before to $(free_cores)"
alone_ms=$(printf '%s\n' "${alone[@]}" | median)

# kiro last: its folder of 20,000 entries, made and removed, leaves the file
# system slow to make new files for minutes (it passes over inodes freed a
# moment ago), which the proofs above would pay for.
kiro_line=$("$here/kiro/run.sh" "$build" 15 --ratio-only)
kiro_paths=$("$here/kiro/run.sh" "$build" 15 --paths-only)

echo "500-page booklet to files, from the Print key to the last byte of .two (tmux, median of $rounds)"
printf '  %-46s %8.2f ms  (%s bytes)\n' "foldrex, HP LaserJet" "$laser_ms" "$laser_bytes"
printf '  %-46s %8.2f ms\n' "enscript -M A5 -L 55 | psbook | psnup -2" "$enscript_ms"
printf '  %-46s %8.2f ms  (%s bytes)\n' "foldrex, Epson 24 pin" "$epson_ms" "$epson_bytes"
printf '  %-46s %8.2f ms\n' "cat writing the same two files" "$cat_ms"
printf '  %-46s %8.2f ms\n' "analysis of the document (engine_bench)" "$analysis_ms"
printf '  %-46s %8.2f ms\n' "wc -l on the same file" "$wc_ms"
echo "booklet to files, laser / enscript | psbook | psnup: $(ratio "$laser_ms" "$enscript_ms") (goal at most 0.15)"
echo "booklet to files, Epson 24 pin / cat: $(ratio "$epson_ms" "$cat_ms") (goal at most 3)"
echo "analysis of 500 pages / wc -l: $(ratio "$analysis_ms" "$wc_ms") (goal at most 3)"
printf '  %-46s %8.2f ms\n' "analysis as UTF-8 with LF (engine_bench)" "$utf8_ms"
printf '  %-46s %8.2f ms\n' "the same as code page 437 with CR LF" "$cp437_ms"
printf '  %-46s %8.2f ms\n' "laser print as UTF-8 with LF (engine_bench)" "$utf8_print_ms"
printf '  %-46s %8.2f ms\n' "laser print of the ASCII booklet" "$ascii_print_ms"
echo "$kiro_line"
echo "$kiro_paths"
echo "UTF-8 LF analysis / code page 437 CR LF: $(ratio "$utf8_ms" "$cp437_ms") (goal at most 1.5)"
echo "500-page booklet as a PDF for a duplex printer (median of $rounds)"
printf '  %-46s %8.2f ms\n' "foldrex-print -P pdf --duplex" "$pdf_ms"
printf '  %-46s %8.2f ms\n' "enscript | psbook | psnup -2 | ps2pdf" "$pipe_ms"
printf '  %-46s %8.2f ms\n' "foldrex-print -P pdf --duplex --proof (250)" "$proofs_ms"
printf '  %-46s %8.2f ms\n' "the same replacing the 250 it made before" "$again_ms"
echo "booklet to PDF, foldrex-print / enscript | psbook | psnup | ps2pdf: $(ratio "$pdf_ms" "$pipe_ms") (goal at most 0.1)"
echo "PDF with the 250 proofs / the PDF alone: $(ratio "$proofs_ms" "$alone_ms") (goal at most 2; $(ratio "$again_ms" "$alone_ms") replacing a set; the machine gave $cores of its $(nproc) cores)"
