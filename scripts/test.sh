#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, with warnings as
# errors throughout: the normal build, Release builds with g++ and with
# clang++, the sanitizer build and a bounded run of each fuzz target
# (FUZZ_SECONDS each, 60 by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"

# Builds into a folder and runs the whole test suite there.
build_and_test() {  # FOLDER [CMAKE OPTIONS...]
  local folder="$1"
  shift
  SUITE_CMAKE_ARGS="-DSUITE_WERROR=ON $*" "$root/scripts/build.sh" "$folder"
  (cd "$folder" && ctest --output-on-failure -j "$jobs")
}

build_and_test "$root/build"
SUITE_BUILD_TYPE=Release build_and_test "$root/build-release-gcc" -DCMAKE_CXX_COMPILER=g++
SUITE_BUILD_TYPE=Release build_and_test "$root/build-release-clang" -DCMAKE_CXX_COMPILER=clang++
# The whole suite again under the sanitizers, then the fuzz targets from the
# same build.
SUITE_CMAKE_ARGS="-DSUITE_WERROR=ON" "$root/scripts/sanitize.sh" "$root/build-asan"
"$root/scripts/fuzz.sh" "$root/build-asan" "${FUZZ_SECONDS:-60}"
