#!/usr/bin/env bash
# Installs what is missing, builds, and starts foldrex on its own user guide.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"
if [ ! -x ./foldrex ]; then
  echo "Built the suite; foldrex itself is not part of this build yet."
  exit 0
fi
exec ./foldrex foldrex.doc
