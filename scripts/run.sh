#!/usr/bin/env bash
# Builds Pipalu, lays out or updates its program folder and starts it.
#   scripts/run.sh [PROGRAM_FOLDER] [--menu]
# PROGRAM_FOLDER defaults to $PIPALU_HOME or ~/Pipalu. --menu also adds Pipalu to the
# desktop's application menu. The build folder is not the program folder: rebuilding or
# cleaning the build never touches the database or the pictures.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${PIPALU_HOME:-$HOME/Pipalu}"
menu=()
for arg in "$@"; do
  case "$arg" in
    --menu) menu=(--menu) ;;
    *) folder="$arg" ;;
  esac
done

bash "$here/scripts/install-deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" pipalu pipalu-layout pipalu_assets

"$build/tools/layout/pipalu-layout" "$folder" "$build/assets-out" "${menu[@]}" \
  "$build/app/pipalu" "$build/assets-out/pipalu.png"
cd "$folder"
exec "$folder/pipalu"
