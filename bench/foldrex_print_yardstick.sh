#!/usr/bin/env bash
# foldrex-print against the pipeline people chain today for the same
# booklet: the 500-page document to a PDF for a duplex printer, and to PCL.
#   PDF: foldrex-print -P pdf --duplex   vs  enscript | psbook | psnup -2 | ps2pdf
#   PCL: foldrex-print -P laserjet --duplex  vs  enscript | psbook | psnup -2 | gs (ljet4)
# The pipeline's tools are a yardstick only: this script installs them when
# they are missing (enscript, psutils, ghostscript); no test needs them.
# Usage: bench/foldrex_print_yardstick.sh BUILD_DIR [RUNS]
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR [RUNS]}" && pwd)"
runs="${2:-5}"
[ -x "$build/foldrex-print" ] || { echo "no $build/foldrex-print: build it first" >&2; exit 1; }

missing=()
for tool in enscript:enscript psbook:psutils gs:ghostscript; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
done
if ((${#missing[@]})); then
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

work="$(mktemp -d /tmp/foldrex_print_bench_XXXXXX)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# The engine benchmark's document: 27,449 lines of 70 characters with CR LF
# (500 pages of 55 lines; 27,500 would pass the page limit), 1.98 MB.
awk 'BEGIN { for (i = 0; i < 27449; i++) printf "Line %05d %s\r\n", i, substr("abcdefghijklmnopqrstuvwxyz0123456789 abcdefghijklmnopqrstuvwxyz0123456789", 1, 59) }' > doc.txt
cp "$build/foldrex-print" .  # no settings file beside it: the defaults

# Best wall time of the runs, in milliseconds.
best_ms() {
    local best="" start end ms
    for _ in $(seq 1 "$runs"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

# 55 lines of 80 characters a page, each page with a header, two pages to a
# side of an A4 sheet in booklet order.
pipeline_ps() { enscript -q -M A4 --lines-per-page=55 -f Courier10 -p - doc.txt | psbook -q | psnup -q -2 -pa4; }
pipeline_pdf() { pipeline_ps | ps2pdf -sPAPERSIZE=a4 - pipe.pdf; }
pipeline_pcl() { pipeline_ps | gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=ljet4 -sPAPERSIZE=a4 -sOutputFile=pipe.pcl -; }
export -f pipeline_ps pipeline_pdf pipeline_pcl

ours_pdf=$(best_ms ./foldrex-print -q -P pdf --duplex -o ours doc.txt)
ours_pcl=$(best_ms ./foldrex-print -q -P laserjet --duplex -o ours doc.txt)
pipe_pdf=$(best_ms bash -c pipeline_pdf)
pipe_pcl=$(best_ms bash -c pipeline_pcl)

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }
size() { stat -c %s "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

echo "runs: $runs (best wall time of each)"
printf '%-44s %8s %10s %s\n' "job" "ms" "bytes" "notes"
printf '%-44s %8s %10s %s\n' "foldrex-print -P pdf --duplex" "$ours_pdf" "$(size ours.pdf)" "$(pages ours.pdf) pages"
printf '%-44s %8s %10s %s\n' "enscript | psbook | psnup -2 | ps2pdf" "$pipe_pdf" "$(size pipe.pdf)" "$(pages pipe.pdf) pages"
printf '%-44s %8s %10s %s\n' "foldrex-print -P laserjet --duplex" "$ours_pcl" "$(size ours.pcl)" "PCL text"
printf '%-44s %8s %10s %s\n' "enscript | psbook | psnup -2 | gs ljet4" "$pipe_pcl" "$(size pipe.pcl)" "PCL raster"
echo "PDF: the pipeline takes $(ratio "$pipe_pdf" "$ours_pdf") times as long as foldrex-print"
echo "PCL: the pipeline takes $(ratio "$pipe_pcl" "$ours_pcl") times as long as foldrex-print"
