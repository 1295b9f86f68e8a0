#!/usr/bin/env bash
# Installs the Debian 12 packages one tier of work needs, or several tiers:
#   tools/deps.sh [run|build|test|windows|package|all]...     (all when none is named)
#   run      running the launcher and the demo (fonts, the SVG loader; Xvfb and a screenshot
#            tool for the demo on a machine without a display)
#   build    compiling the launcher and the demo site
#   test     the unit and GUI tests (GoogleTest, X tools, window managers, Wayland)
#   windows  the Windows cross-build, its installer and Wine
#   package  the Debian package, its checks, signed apt repositories and Debian roots
# Each tier lists everything its own commands run besides the build (the test tiers repeat the
# X tools they share), so additions go into the tier whose command needs them.
# Uses apt-get directly as root, sudo otherwise; does nothing when all are present.
set -euo pipefail

RUN=(
  librsvg2-common fonts-noto-cjk
  xvfb xauth imagemagick
)
BUILD=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libx11-dev
  publicsuffix libssl-dev
)
TEST=(
  libgtest-dev googletest
  clang clang-format clang-tidy libclang-rt-14-dev llvm
  xvfb xauth imagemagick xdotool x11-utils x11-apps
  openbox trayer dbus-daemon
  pulseaudio pulseaudio-utils gstreamer1.0-pulseaudio
  weston xwayland libweston-10-dev
  iproute2 openssl
  python3
)
WINDOWS=(
  g++-mingw-w64-x86-64-posix wine wine64
  nsis
  xvfb xauth imagemagick xdotool x11-utils openbox trayer iproute2
)
PACKAGE=(
  dpkg-dev lintian appstream desktop-file-utils debootstrap
  apt-utils gnupg python3
  xvfb xauth imagemagick xdotool x11-utils x11-apps
)

tiers=("$@")
[ ${#tiers[@]} -gt 0 ] || tiers=(all)
PACKAGES=()
for tier in "${tiers[@]}"; do
  case "$tier" in
  run) PACKAGES+=("${RUN[@]}") ;;
  build) PACKAGES+=("${BUILD[@]}") ;;
  test) PACKAGES+=("${TEST[@]}") ;;
  windows) PACKAGES+=("${WINDOWS[@]}") ;;
  package) PACKAGES+=("${PACKAGE[@]}") ;;
  all) PACKAGES+=("${RUN[@]}" "${BUILD[@]}" "${TEST[@]}" "${WINDOWS[@]}" "${PACKAGE[@]}") ;;
  *)
    echo "usage: tools/deps.sh [run|build|test|windows|package|all]..." >&2
    exit 2
    ;;
  esac
done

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
