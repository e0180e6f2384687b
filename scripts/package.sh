#!/usr/bin/env bash
# Builds the Debian package of Pipalu into build/packages/ (pipalu_VERSION_ARCH.deb) and
# the screenshots of its AppStream metainfo into build/packages/screenshots/.
#   scripts/package.sh [--no-setup] [OUT_FOLDER]
# Uses the build folder of scripts/run.sh and scripts/test.sh (or PIPALU_BUILD) and builds only what the
# package holds. --no-setup skips installing packages and configuring the build (the
# package tests use it on a configured build). OUT_FOLDER also receives a copy of the
# .deb. The package built before stays in build/packages/previous/ for the upgrade test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PIPALU_BUILD:-$here/build}"
setup=1
out=""
for arg in "$@"; do
  case "$arg" in
    --no-setup) setup=0 ;;
    *) out="$arg" ;;
  esac
done

if [ "$setup" -eq 1 ]; then
  bash "$here/scripts/install-deps.sh"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$build" pipalu_package_files pipalu-screenshots

packages="$build/packages"
mkdir -p "$packages/previous"
for old in "$packages"/pipalu_*.deb; do
  if [ -e "$old" ]; then mv -f "$old" "$packages/previous/"; fi
done
"$build/tools/screenshots/pipalu-screenshots" "$build/assets-out" "$packages/screenshots"
(cd "$build" && cpack -G DEB >/dev/null)

deb="$(ls "$packages"/pipalu_*.deb)"
if [ -n "$out" ]; then
  mkdir -p "$out"
  cp "$deb" "$out/"
fi
echo "$deb"
