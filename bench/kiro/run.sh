#!/usr/bin/env bash
# Whole-process time and peak memory of kiro on a directory of 800 entries,
# next to ls -l --color=always on the same directory.
# Usage: bench/kiro/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:?build directory}"
runs="${2:-50}"
kiro="$(cd "$build" && pwd)/kiro"
dir="$(mktemp -d /tmp/kiro_bench_XXXXXX)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
for i in $(seq 1 790); do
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
export DOS_DRIVES="C=$dir" TZ=UTC
unset DDEFS

measure() {
    local label="$1"; shift
    local start end rss
    "$@" >/dev/null  # warm the cache
    start=$(date +%s%N)
    for _ in $(seq 1 "$runs"); do "$@" >/dev/null; done
    end=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$dir/.rss" "$@" >/dev/null
    rss=$(cat "$dir/.rss")
    awk -v l="$label" -v ns="$((end - start))" -v n="$runs" -v p="$rss" \
        'BEGIN { printf "%-28s %8.2f ms  %6d KiB\n", l, ns / 1e6 / n, p }'
}

echo "800 entries, $runs runs each: mean wall time, peak RSS"
measure "kiro /p" "$kiro" /p
measure "kiro /p /2" "$kiro" /p /2
measure "kiro /p /t (colours)" "$kiro" /p /t
measure "ls -l --color=always" ls -l --color=always
