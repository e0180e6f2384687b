#!/usr/bin/env bash
# One check of the Debian package: package_test.sh build|lintian|appstream|desktop|start|upgrade
# Set by CTest: PIPALU_BUILD, PIPALU_SOURCE, PIPALU_LAYOUT (the layout tool of this build),
# PIPALU_VERSION.
set -euo pipefail
check="$1"
packages="$PIPALU_BUILD/packages"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

fail() { echo "FAIL: $*" >&2; exit 1; }
current_deb() { ls "$packages"/pipalu_*.deb; }

# Unpacks a package into a root of its own, as dpkg would lay it out.
unpack() { dpkg-deb -x "$1" "$2"; }

# A program folder as scripts/run.sh lays it out, from this build.
source_folder() {
  "$PIPALU_LAYOUT" "$1" "$PIPALU_BUILD/assets-out" "$PIPALU_BUILD/app/pipalu" >/dev/null
}

# Starts the windows offscreen until the data folder has its database, then ends them.
start_windows_until_database() {
  local program="$1" folder="$2"
  "$program" >"$work/windows.log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 300); do
    [ -s "$folder/bbfile50.dat" ] && break
    kill -0 "$pid" 2>/dev/null || { cat "$work/windows.log" >&2; fail "the program ended before making $folder"; }
    sleep 0.1
  done
  sleep 1
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -s "$folder/bbfile50.dat" ] || fail "no database in $folder"
}

# Every file below a folder with its checksum, the lock file aside.
checksums() { (cd "$1" && find . -type f ! -name pipalu.lock -print0 | sort -z | xargs -0 sha256sum); }

backup_with() { # PROGRAM ARCHIVE [ARGS...]
  local program="$1" archive="$2"; shift 2
  printf 'package test password\n' >"$work/pw"
  "$program" --backup "$archive" --password-file "$work/pw" "$@" || fail "backup to $archive: status $?"
  [ -s "$archive" ] || fail "no archive $archive"
}

case "$check" in
build)
  deb="$(bash "$PIPALU_SOURCE/scripts/package.sh" --no-setup | tail -n 1)"
  [ -f "$deb" ] || fail "no package"
  contents="$(dpkg-deb -c "$deb")"
  for path in ./usr/lib/pipalu/pipalu ./usr/lib/pipalu/installed.ini ./usr/bin/pipalu \
      ./usr/share/pipalu/pics/lc1.jpg ./usr/share/pipalu/Wave/Normal.wav ./usr/share/pipalu/images/default.jpg \
      ./usr/share/applications/org.example.pipalu.desktop ./usr/share/metainfo/org.example.pipalu.metainfo.xml \
      ./usr/share/icons/hicolor/scalable/apps/org.example.pipalu.svg ./usr/share/man/man1/pipalu.1.gz \
      ./usr/share/doc/pipalu/copyright; do
    grep -q " $path\( \|$\)" <<<"$contents" || fail "the package lacks $path"
  done
  for size in 16 22 24 32 48 64 128 256; do
    grep -q "hicolor/${size}x${size}/apps/org.example.pipalu.png" <<<"$contents" || fail "no ${size}px icon"
  done
  depends="$(dpkg-deb -f "$deb" Depends)"
  for lib in libqt6widgets6 libsqlcipher libarchive; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done
  recommends=$(dpkg-deb -f "$deb" Recommends)
  for tool in qt6-image-formats-plugins restic rclone; do
    grep -qw "$tool" <<<"$recommends" || fail "Recommends lacks $tool: $recommends"
  done
  ls "$packages/screenshots/main.png" >/dev/null || fail "no screenshots"
  ;;
lintian)
  lintian --fail-on error "$(current_deb)"
  ;;
appstream)
  unpack "$(current_deb)" "$work/root"
  appstreamcli validate --no-net --explain "$work/root/usr/share/metainfo/org.example.pipalu.metainfo.xml"
  ;;
desktop)
  unpack "$(current_deb)" "$work/root"
  entry="$work/root/usr/share/applications/org.example.pipalu.desktop"
  desktop-file-validate "$entry"
  grep -qx 'Name\[zh_CN\]=Pipalu 宝宝成长记录' "$entry" || fail "no Chinese name"
  ;;
start)
  unpack "$(current_deb)" "$work/root"
  pipalu="$work/root/usr/bin/pipalu"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  mkdir -p "$HOME"
  unset PIPALU_HOME
  "$pipalu" --version >"$work/version" || fail "--version: status $?"
  head -n 1 "$work/version" | grep -qx "Pipalu $PIPALU_VERSION" || fail "--version says: $(cat "$work/version")"

  # A folder of the set-up, named three ways: the option, PIPALU_HOME, ~/Pipalu.
  source_folder "$work/fixture"
  backup_with "$pipalu" "$work/by-option.zip" --program-folder "$work/fixture"
  PIPALU_HOME="$work/fixture" backup_with "$pipalu" "$work/by-home.zip"
  mv "$work/fixture" "$HOME/Pipalu"
  backup_with "$pipalu" "$work/by-default.zip"

  # The windows lay out a new data folder without a copy of the program's assets.
  PIPALU_HOME="$work/new" start_windows_until_database "$pipalu" "$work/new"
  for asset in pipalu pics/lc1.jpg Wave/Normal.wav images/default.jpg; do
    [ ! -e "$work/new/$asset" ] || fail "the data folder holds a copy of $asset"
  done
  [ -f "$work/new/pipalu.ini" ] || fail "no pipalu.ini in the new data folder"
  ! grep -q "无法\|程序有误" "$work/windows.log" || fail "the start reported: $(cat "$work/windows.log")"
  ;;
upgrade)
  previous="$(ls -t "$packages"/previous/pipalu_*.deb 2>/dev/null | head -n 1 || true)"
  [ -n "$previous" ] || previous="$(current_deb)" # the first package of a build tree upgrades onto itself
  echo "upgrading from $(basename "$previous") to $(basename "$(current_deb)")"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  unset PIPALU_HOME
  mkdir -p "$HOME/.config/Pipalu"
  # The first start's answer: the default folder.
  printf '[data]\nfolder=%s\n' "$HOME/Pipalu" >"$HOME/.config/Pipalu/datafolder.ini"
  unpack "$previous" "$work/root"
  start_windows_until_database "$work/root/usr/bin/pipalu" "$HOME/Pipalu"
  # The family's data: photos, a diary page, a settings change.
  mkdir -p "$HOME/Pipalu/files/pics/20261217120000" "$HOME/Pipalu/files/diary"
  cp "$PIPALU_BUILD/assets-out/pics/lc2.jpg" "$HOME/Pipalu/files/pics/20261217120000/第一张.jpg"
  printf '{\\rtf1 diary}' >"$HOME/Pipalu/files/diary/20261217120000.rtf"
  printf '\n[family]\nnote=ours\n' >>"$HOME/Pipalu/pipalu.ini"
  # A backup by the old program also settles what the ended windows left in the
  # database's log.
  backup_with "$work/root/usr/bin/pipalu" "$work/before-upgrade.zip"
  before="$(checksums "$HOME")"

  unpack "$(current_deb)" "$work/root"
  "$work/root/usr/bin/pipalu" --version | head -n 1 | grep -qx "Pipalu $PIPALU_VERSION" || fail "not the new program"
  backup_with "$work/root/usr/bin/pipalu" "$work/after-upgrade.zip"
  after="$(checksums "$HOME")"
  [ "$before" = "$after" ] || { diff <(echo "$before") <(echo "$after") >&2; fail "the upgrade changed the user's data"; }
  7z l -p"package test password" "$work/after-upgrade.zip" | grep -q "第一张.jpg" || fail "the photo is not in the backup"
  ;;
*)
  fail "unknown check $check"
  ;;
esac
echo "package $check: passed"
