#!/usr/bin/env bash
# The Debian package made from this build folder: every program with its
# manual page, the documentation folder named after the package (the guide,
# the copyright file, the change log, the lottery's sample files), and no
# error from lintian. Skipped (77) where lintian is not installed.
set -euo pipefail
build=$1
for tool in lintian dpkg-deb cpack; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log") || { cat "$out/cpack.log"; exit 1; }
deb=$(echo "$out"/*.deb)
name=$(dpkg-deb -f "$deb" Package)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
has() { grep -qx "./$1" <<<"$contents" || { echo "not in the package: $1"; fail=1; }; }
for f in foldrex.doc copyright changelog.gz examples/VEERTIG2 examples/FREKW.DAT; do
  has "usr/share/doc/$name/$f"
done
has usr/bin/foldrex
for program in $(grep '^\./usr/bin/.' <<<"$contents" | sed 's|.*/||'); do
  has "usr/share/man/man1/$program.1.gz"
done
if ! lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1; then
  grep -v 'running with root privileges' "$out/lintian.log" || true
  echo "lintian reports an error"
  fail=1
fi
exit "$fail"
