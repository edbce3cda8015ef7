#!/usr/bin/env bash
# Installs what is missing, builds, and starts foldrex on its own user guide.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"
exec ./foldrex foldrex.doc
