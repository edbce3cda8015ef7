#!/usr/bin/env bash
# Installs what the suite needs to build and test on Debian 12, skipping
# what is there already.
set -euo pipefail
packages=(g++ clang cmake ninja-build pkg-config libncurses-dev googletest libgtest-dev
          libbenchmark-dev tmux ncurses-term libclang-rt-14-dev
          llvm  # the symbolizer that puts file and line into sanitizer reports
          dpkg-dev file  # dpkg-shlibdeps names the Debian package's dependencies
          lintian  # looks over the Debian package in its test
          # foldrex-print: PDF and PNG drawing, the proofs' packing, its font, and
          # the PDF tools its tests read with
          libcairo2-dev zlib1g-dev fonts-dejavu-core poppler-utils
          # the booklet filter's tests run a private print server
          cups-daemon cups-client)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
