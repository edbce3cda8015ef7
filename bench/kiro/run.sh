#!/usr/bin/env bash
# kiro on a directory of 800 entries next to ls -la --color=always on the
# same directory: median whole-process wall time of each, their ratio next
# to the goal, kiro's stat calls per entry (when strace is there) and the
# peak memory of one run. Then the same 800 entries four levels below the
# drive root, and a folder of 12 entries under a parent of 20,000, each
# against ls -la --color=always in that folder.
# Usage: bench/kiro/run.sh BUILD_DIR [ROUNDS] [--ratio-only | --paths-only]
#   --ratio-only prints only the line
#   "kiro 800 entries / ls -la --color=always: R (goal at most 0.7)";
#   --paths-only only the two lines of the folders below the root.
set -euo pipefail
build="${1:?build directory}"
rounds="${2:-15}"
mode="${3:-}"
kiro="$(cd "$build" && pwd)/kiro"
goal=0.7
deep_goal=0.6
wide_goal=1.5
batch=20  # runs per timed batch; the median is taken over the batches
dir="$(mktemp -d /tmp/kiro_bench_XXXXXX)"
trap 'rm -rf "$dir"' EXIT
export TZ=UTC
unset DDEFS

# FILES files (790 by default) and 10 folders, in the working directory.
make_entries() {
    local i name
    for i in $(seq 1 "${1:-790}"); do
        case $((i % 5)) in
            0) name="file$i.exe" ;;
            1) name="doc$i.txt" ;;
            2) name="src$i.c" ;;
            3) name="old$i.bak" ;;
            *) name="data$i" ;;
        esac
        head -c $((i * 37 % 5000)) /dev/zero >"$name"
    done
    for i in $(seq 1 10); do mkdir "dir$i"; done
}

# Mean milliseconds of one run over a batch.
batch_ms() {
    local start end
    start=$(date +%s%N)
    for _ in $(seq 1 "$batch"); do "$@" >/dev/null; done
    end=$(date +%s%N)
    awk -v ns="$((end - start))" -v n="$batch" 'BEGIN { printf "%.3f\n", ns / 1e6 / n }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# kiro /p and ls -la --color=always in FOLDER with drive C: at ROOT,
# interleaved; prints the two medians.
medians_in() {  # FOLDER ROOT
    local k=() l=()
    (
        cd "$1"
        export DOS_DRIVES="C=$2"
        "$kiro" /p >/dev/null  # warm the cache
        ls -la --color=always >/dev/null
        for _ in $(seq 1 "$rounds"); do
            k+=("$(batch_ms "$kiro" /p)")
            l+=("$(batch_ms ls -la --color=always)")
        done
        echo "$(printf '%s\n' "${k[@]}" | median) $(printf '%s\n' "${l[@]}" | median)"
    )
}

if [ "$mode" = "--paths-only" ]; then
    mkdir -p "$dir/deep/one/two/three/four" "$dir/wide/small"
    # Below the root . and .. are listed too: 800 entries in all.
    (cd "$dir/deep/one/two/three/four" && make_entries 788)
    (cd "$dir/wide" && seq 1 20000 | sed 's/^/entry/' | xargs touch)
    for i in $(seq 1 12); do : >"$dir/wide/small/file$i.txt"; done
    sync  # the new files' writing done before anything is timed
    read -r deep_kiro deep_ls < <(medians_in "$dir/deep/one/two/three/four" "$dir/deep")
    read -r wide_kiro wide_ls < <(medians_in "$dir/wide/small" "$dir")
    echo "kiro four levels below the root / ls -la --color=always: $(ratio "$deep_kiro" "$deep_ls") (goal at most $deep_goal; $deep_kiro ms, $deep_ls ms)"
    echo "kiro 12 entries under 20,000 / ls -la --color=always: $(ratio "$wide_kiro" "$wide_ls") (goal at most $wide_goal; $wide_kiro ms, $wide_ls ms)"
    exit 0
fi

cd "$dir"
make_entries
export DOS_DRIVES="C=$dir"

"$kiro" /p >/dev/null  # warm the cache
ls -la --color=always >/dev/null
: >"$dir/.kiro" && : >"$dir/.ls" && : >"$dir/.kiro2" && : >"$dir/.kirot"
# Interleaved, so that a busy moment of a shared machine weighs on both.
for _ in $(seq 1 "$rounds"); do
    batch_ms "$kiro" /p >>"$dir/.kiro"
    batch_ms ls -la --color=always >>"$dir/.ls"
    if [ "$mode" != "--ratio-only" ]; then
        batch_ms "$kiro" /p /2 >>"$dir/.kiro2"
        batch_ms "$kiro" /p /t >>"$dir/.kirot"
    fi
done
kiro_ms=$(median <"$dir/.kiro")
ls_ms=$(median <"$dir/.ls")
ratio=$(awk -v a="$kiro_ms" -v b="$ls_ms" 'BEGIN { printf "%.2f", a / b }')
line="kiro 800 entries / ls -la --color=always: $ratio (goal at most $goal)"
if [ "$mode" = "--ratio-only" ]; then
    echo "$line"
    exit 0
fi

rss() {
    /usr/bin/time -f "%M" -o "$dir/.rss" "$@" >/dev/null
    cat "$dir/.rss"
}
echo "800 entries, median of $rounds batches of $batch runs: wall time of one run, peak RSS"
printf '%-28s %8.2f ms  %6d KiB\n' "kiro /p" "$kiro_ms" "$(rss "$kiro" /p)"
printf '%-28s %8.2f ms  %6d KiB\n' "kiro /p /2" "$(median <"$dir/.kiro2")" "$(rss "$kiro" /p /2)"
printf '%-28s %8.2f ms  %6d KiB\n' "kiro /p /t (colours)" "$(median <"$dir/.kirot")" "$(rss "$kiro" /p /t)"
printf '%-28s %8.2f ms  %6d KiB\n' "ls -la --color=always" "$ls_ms" "$(rss ls -la --color=always)"
if command -v strace >/dev/null; then
    stats=$(strace -f -c -e trace=stat,lstat,newfstatat,statx,fstatat64 "$kiro" /p 2>&1 >/dev/null |
        awk '$NF ~ /stat/ && $4 ~ /^[0-9]+$/ { n += $4 } END { print n + 0 }')
    echo "kiro /p stat calls: $stats for 800 entries"
fi
echo "$line"
