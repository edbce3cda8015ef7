#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# the sanitizer build and a bounded run of each fuzz target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)"
# The whole suite again under the sanitizers, then a bounded run of every
# fuzz target from the same build (FUZZ_SECONDS each, 60 by default).
"$root/scripts/sanitize.sh" "$root/build-asan"
"$root/scripts/fuzz.sh" "$root/build-asan" "${FUZZ_SECONDS:-60}"
