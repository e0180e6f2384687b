#!/usr/bin/env bash
# Installs the Debian 12 packages Pipalu needs to build, run and test.
# Only missing packages are installed; nothing is removed or upgraded.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ ccache pkg-config
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-multimedia-dev
  qt6-svg-dev qt6-5compat-dev libqt6opengl6-dev libxkbcommon-dev libvulkan-dev
  qt6-qpa-plugins
  # Qt's own dialogs, menus and buttons in Simplified Chinese
  qt6-translations-l10n
  # WebP and TIFF pictures in the viewers
  qt6-image-formats-plugins
  # encrypted storage; backup archives (written with OpenSSL and zlib, other programs'
  # ZIPs read through libarchive)
  libsqlcipher-dev libarchive-dev libssl-dev zlib1g-dev
  # fonts for the Chinese interface
  fonts-noto-cjk
  # benchmarks and test helpers: independent .xls and PDF readers, a headless X server
  libbenchmark-dev python3-xlrd poppler-utils xvfb xauth
  # independent readers of the backup archives
  p7zip-full libarchive-tools
  # incremental encrypted backups: restic, and rclone for cloud drives (WebDAV, SFTP, S3)
  restic rclone
  # LibreOffice, headless: reads the diary's RTF pages and writes RTF for the peer tests
  libreoffice-writer-nogui
  # the Debian package (scripts/package.sh) and its checks: icons drawn from the SVG,
  # shared-library dependencies, lintian, the AppStream and desktop entry validators
  librsvg2-bin dpkg-dev lintian appstream desktop-file-utils
  # photo import: Exif/XMP dates (Exiv2), iPhone HEIC pictures (libheif); the tools
  # write the test pictures' dates and encode test HEIC files
  libexiv2-dev libheif-dev exiv2 libheif-examples
  # the growth film: FFmpeg's libraries encode it (H.264 through libx264), and the ffmpeg
  # and ffprobe programs check it in the tests and the benchmark
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
