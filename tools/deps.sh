#!/usr/bin/env bash
# Installs the Debian 12 packages the launcher needs to build, run and test.
# Uses apt-get directly as root, sudo otherwise; does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev
  librsvg2-common
  clang clang-format clang-tidy libclang-rt-14-dev llvm
  libgtest-dev googletest
  xvfb xauth xdotool imagemagick x11-utils
  openbox trayer dbus-daemon libx11-dev
  weston xwayland libweston-10-dev
  iproute2
  fonts-noto-cjk
  dpkg-dev lintian appstream desktop-file-utils debootstrap x11-apps
  g++-mingw-w64-x86-64-posix wine wine64
  python3
  nsis
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
