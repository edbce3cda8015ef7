#!/usr/bin/env bash
# Builds the suite into build/ (or the folder given as $1).
# SUITE_BUILD_TYPE picks the build type (RelWithDebInfo by default);
# SUITE_CMAKE_ARGS adds configure options, e.g. "-DSUITE_WERROR=ON".
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
# shellcheck disable=SC2086  # SUITE_CMAKE_ARGS is a list of options
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${SUITE_BUILD_TYPE:-RelWithDebInfo}" \
  ${SUITE_CMAKE_ARGS:-} >/dev/null
cmake --build "$build"
