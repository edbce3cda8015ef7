#!/usr/bin/env bash
# Builds the suite with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan (or the folder given as $1) and runs the whole test suite there.
# The build uses clang so that the same object files also make the fuzz
# targets (scripts/fuzz.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-asan}"
SUITE_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DSUITE_SANITIZE=ON -DSUITE_FUZZ=ON ${SUITE_CMAKE_ARGS:-}" \
  "$root/scripts/build.sh" "$build"
# Leak checking stays on everywhere: a program or death test that ends
# through exit() still reaches its memory through globals, which is not a
# leak; only memory nothing points to any more is reported.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan_suppressions.txt"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
