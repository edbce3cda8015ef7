#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (see scripts/sanitize.sh) for a while,
# as many at once as there are cores, each on its seed corpus in
# tests/fuzz/corpus plus the inputs it found in earlier runs.
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS] [PROCESSES_PER_TARGET]
# Defaults: build-asan, 60 seconds, 1 process. Found inputs are kept in
# BUILD_DIR/fuzz/corpus, findings in BUILD_DIR/fuzz/artifacts, logs in
# BUILD_DIR/fuzz/*.log. Exits non-zero when any target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-asan}" && pwd)"
seconds="${2:-60}"
processes="${3:-1}"
work="$build/fuzz"
mkdir -p "$work/artifacts"

shopt -s nullglob
targets=("$build"/*_fuzz)
if ((${#targets[@]} == 0)); then
  echo "fuzz.sh: no fuzz targets in $build (configure it with SUITE_FUZZ=ON)" >&2
  exit 1
fi

# Extra options of a target.
options_of() {
  case "$1" in
    settings) echo "-max_len=600" ;;
    lister) echo "-max_len=256" ;;
    *) echo "" ;;
  esac
}

# Paths must be absolute: some targets change their working directory.
run_one() {
  local name="$1" n="$2"
  mkdir -p "$work/corpus/$name"
  # shellcheck disable=SC2046
  "$build/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" $(options_of "$name") \
    "$work/corpus/$name" "$root/tests/fuzz/corpus/$name" \
    >"$work/$name.$n.log" 2>&1 </dev/null
}

slots="$(nproc)"
declare -A pid_name
running=0
failed_names=()
interrupted_names=()
# libFuzzer ends with 72 when it is interrupted (Ctrl+C), which is no finding.
reap() {
  local pid status=0
  wait -n -p pid || status=$?
  if ((status == 72)); then
    interrupted_names+=("${pid_name[$pid]}")
  elif ((status != 0)); then
    failed_names+=("${pid_name[$pid]}")
  fi
  running=$((running - 1))
}
for t in "${targets[@]}"; do
  name="$(basename "$t" _fuzz)"
  rm -f "$work/$name".*.log
  for ((n = 1; n <= processes; n++)); do
    while ((running >= slots)); do reap; done
    run_one "$name" "$n" &
    pid_name[$!]="$name"
    running=$((running + 1))
  done
done
while ((running > 0)); do reap; done

passed=0
failed=0
for t in "${targets[@]}"; do
  name="$(basename "$t" _fuzz)"
  execs=$(cat "$work/$name".*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
          awk '{s += $1} END {print s + 0}')
  if printf '%s\n' "${failed_names[@]}" | grep -qx "$name"; then
    failed=$((failed + 1))
    echo "$name: FINDING after $execs executions; see $work/$name.*.log and $work/artifacts/"
    grep -h -m1 -E "ERROR|invariant|runtime error" "$work/$name".*.log || true
  else
    passed=$((passed + 1))
    stopped=""
    if printf '%s\n' "${interrupted_names[@]}" | grep -qx "$name"; then stopped=" (interrupted)"; fi
    echo "$name: $execs executions in $processes process(es), no finding$stopped"
  fi
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
