# shellcheck shell=bash
# What the booklet filter's tests share: a work folder removed at the end,
# a document of several sheets, foldrex-print's own booklets of it, and the
# comparisons. Sourced with BUILD_DIR SOURCE_DIR as the script's arguments.
# KEEP_WORK=1 keeps the work folder (and the print server's log) to look at.
build="$(cd "$1" && pwd)"
for p in foldrex-booklet foldrex-print; do
    [ -x "$build/$p" ] || { echo "FAIL: $build/$p is not built"; exit 1; }
done
work="$(mktemp -d /tmp/booklet_test_XXXXXX)"
cleanups=()
cleanup() {
    local c
    for c in "${cleanups[@]}"; do eval "$c"; done
    if [ -n "${KEEP_WORK:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() { echo "FAIL: $*"; exit 1; }

# Numbered lines with a tab in every seventh, eight pages: two sheets.
for i in $(seq 1 420); do
    if [ $((i % 7)) = 0 ]; then printf 'Line %d\tof the notes\n' "$i"; else printf 'Line %d of the notes\n' "$i"; fi
done > "$work/notes.txt"
: > "$work/empty.txt"
mkdir -p "$work/ref"

# reference NAME OPTIONS...: foldrex-print's booklet of notes.txt, named as
# the job's title names it; prints the path of its one file.
reference() {
    local name="$1"
    shift
    (cd "$work" && "$build/foldrex-print" -q "$@" -o "ref/$name" notes.txt) >&2 ||
        fail "foldrex-print $* failed"
    local f
    for f in "$work/ref/$name".*; do echo "$f"; done
}

# The PDFs are the same apart from their creation date.
same_pdf() {
    [ -s "$1" ] && [ -s "$2" ] || return 1
    cmp -s <(LC_ALL=C sed 's|/CreationDate *([^)]*)||' "$1") \
           <(LC_ALL=C sed 's|/CreationDate *([^)]*)||' "$2")
}

# same_booklet QUEUE FILE REFERENCE: the queue's job is foldrex-print's.
same_booklet() {
    if [ "$1" = pdf ]; then same_pdf "$2" "$3"; else cmp -s "$2" "$3"; fi
}

# A PCL duplex job with its sides twice over: the set-up up to the duplex
# command, the sides, the sides again, the closing reset.
pcl_twice() {
    local job="$1" size head
    size=$(stat -c %s "$job")
    head=$(LC_ALL=C grep -boa $'\e&l2S' "$job" | head -n 1 | cut -d: -f1)
    [ -n "$head" ] || fail "$job: no duplex command"
    head=$((head + 5))
    head -c "$head" "$job"
    tail -c +$((head + 1)) "$job" | head -c $((size - head - 2))
    tail -c +$((head + 1)) "$job"
}

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

# The box of a word on a page of a PDF: xMin yMin xMax yMax.
word_box() {
    pdftotext -bbox -f "$3" -l "$3" "$1" - 2>/dev/null |
        sed -n "s|.*<word xMin=\"\([0-9.]*\)\" yMin=\"\([0-9.]*\)\" xMax=\"\([0-9.]*\)\" yMax=\"\([0-9.]*\)\">$2</word>.*|\1 \2 \3 \4|p" |
        head -n 1
}

# The back of a long-edge sheet is the short-edge back turned half round:
# the word's box mirrored through the middle of the landscape sheet.
turned_back() {  # short.pdf long.pdf word page width height
    local a b
    a=$(word_box "$1" "$3" "$4")
    b=$(word_box "$2" "$3" "$4")
    [ -n "$a" ] && [ -n "$b" ] || return 1
    awk -v a="$a" -v b="$b" -v w="$5" -v h="$6" 'BEGIN {
        split(a, p, " "); split(b, q, " ")
        d = q[1] - (w - p[3]); e = q[2] - (h - p[4])
        exit !(d < 0.5 && d > -0.5 && e < 0.5 && e > -0.5) }'
}
