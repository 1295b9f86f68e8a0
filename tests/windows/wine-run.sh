#!/usr/bin/env bash
# Runs a Windows program under Wine in this build's own prefix and home folder:
#   wine-run.sh ROOT --prepare      makes a fresh prefix in ROOT (once per test run)
#   wine-run.sh ROOT PROGRAM ARGS   runs PROGRAM in it, with its exit status
# Nothing lands in the real home: HOME, the XDG folders and WINEPREFIX all lie under ROOT, the
# menu builder is off (it writes .desktop files into HOME), and Wine asks for no Mono or Gecko.
set -euo pipefail
root=$1
shift
export HOME=$root/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export WINEPREFIX=$root/prefix
export WINEDEBUG=-all
# A test of the WebBrowser control needs MSHTML and gives its own list without "mshtml=".
export WINEDLLOVERRIDES="${WINE_RUN_DLL_OVERRIDES:-mscoree=;mshtml=;winemenubuilder.exe=d}"
export WINEARCH=win64
# Wine keeps a file's name on the Linux side in the locale's charset: without a UTF-8 locale
# (a bare machine has none set) a Chinese link name cannot be stored at all.
export LC_ALL=C.UTF-8
# Tests reach nothing beyond loopback.
export no_proxy='*' http_proxy= https_proxy=
# A test may send the program's web requests to a proxy of its own, on loopback only.
if [[ "${TARVESSA_WINE_HTTP_PROXY:-}" == http://127.0.0.1:* ]]; then
  export http_proxy=$TARVESSA_WINE_HTTP_PROXY no_proxy=
fi
# Programs get no display unless their test runs them under xvfb-run and asks to keep it, or
# names the X server (its own Xvfb) that the program may show its windows on.
if [ -n "${TARVESSA_WINE_DISPLAY:-}" ]; then
  export DISPLAY=$TARVESSA_WINE_DISPLAY
  unset WAYLAND_DISPLAY
elif [ -z "${WINE_RUN_KEEP_DISPLAY:-}" ]; then
  unset DISPLAY WAYLAND_DISPLAY
fi
wine=$(command -v wine64 || command -v wine)

if [ "${1:-}" = --prepare ]; then
  # A prefix left by an earlier run may belong to another Wine or be half made: start afresh.
  if [ -d "$WINEPREFIX" ]; then
    "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    rm -rf "$root"
  fi
  mkdir -p "$HOME"
  "$wine" wineboot -i
  # wineboot returns before the prefix's registry is written; the server writes it on exit.
  "$(dirname "$wine")/wineserver" -w
  exit 0
fi

program=$1
shift
set +e
"$wine" "$program" "$@"
status=$?
# A helper run beside a program that keeps running must not wait for that program's end.
[ -n "${WINE_RUN_NO_WAIT:-}" ] || "$(dirname "$wine")/wineserver" -w
exit $status
