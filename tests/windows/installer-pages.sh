#!/usr/bin/env bash
# The installer as a player sees it under Wine: its pages in Chinese, one notice that the
# WebView2 runtime is missing (Wine has none), and the launcher started from the last page;
# then the uninstaller with the box for the player's data ticked.
#   installer-pages.sh WINE_ROOT SETUP ARTIFACTS
# Runs inside its own X server with openbox, so that keys reach the installer's windows; the
# pages are kept as screenshots.
set -euo pipefail
root=$1 setup=$2 artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"

if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  export TARVESSA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$@"
fi

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/installer-failed.png" 2>/dev/null || true
  exit 1
}

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

# Windows whose title names the installer: "Tarvessa 启动器 (渠道 83) 安装" and its message box.
installer_windows() {
  xdotool search --onlyvisible --name 'Tarvessa .*[0-9]\)' 2>/dev/null || true
}
wait_for() { # what seconds command...
  local what=$1 seconds=$2
  shift 2
  for _ in $(seq 1 $((seconds * 2))); do
    "$@" && return 0
    sleep 0.5
  done
  fail "$what"
}
count_is() { [ "$(installer_windows | wc -l)" -eq "$1" ]; }
press() { # key: to the installer's frontmost window
  local w
  w=$(installer_windows | tail -1)
  xdotool windowactivate --sync "$w" 2>/dev/null || true
  sleep 0.5
  xdotool key "$1"
}

# Wine's prefix has no Chinese fonts of its own: the installer's dialog font (SimSun, or
# PMingLiU for Traditional Chinese) and Wine's message-box font are pointed at the CJK font of
# the machine for this test, so the screenshots show the texts. Taken out again at the end.
substitutes='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
links='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
saved_links=$root/fontlink.reg
fonts() { # add|delete
  local args=() name
  if [ "$1" = add ]; then
    args+=(regedit /E "Z:${saved_links//\//\\}" "${links/HKLM/HKEY_LOCAL_MACHINE}" '&')
    args+=(reg add "$links" /v Tahoma /t REG_MULTI_SZ /d "NotoSansCJK-Regular.ttc,Noto Sans CJK SC" /f)
  else
    # Wine's own links for the font come back as they were.
    args+=(regedit /S "Z:${saved_links//\//\\}")
  fi
  for name in 宋体 SimSun 新細明體 PMingLiU; do
    if [ "$1" = add ]; then
      args+=('&' reg add "$substitutes" /v "$name" /d "Noto Sans CJK SC" /f)
    else
      args+=('&' reg delete "$substitutes" /v "$name" /f)
    fi
  done
  "$here/wine-run.sh" "$root" cmd /c "${args[@]}" >/dev/null 2>&1 || true
}
fonts add

TARVESSA_WINE_DISPLAY=$DISPLAY "$here/wine-run.sh" "$root" "$setup" /CurrentUser &
installer=$!
pids+=($installer)

wait_for "the installer showed no window" 60 count_is 1
sleep 2
title=$(xdotool getwindowname "$(installer_windows | head -1)")
echo "installer window: $title"
# The caption's last word comes from the installer's language: Simplified Chinese here.
[[ "$title" == *" 安装" ]] || fail "the installer's caption \"$title\" is not Simplified Chinese"
import -window root "$artifacts/installer-welcome.png"

press Return # welcome -> folder
sleep 2
import -window root "$artifacts/installer-folder.png"
press Return # install

# Wine has no WebView2 runtime: one notice, over the installer's page.
wait_for "no notice about the missing WebView2 runtime" 60 count_is 2
sleep 1
import -window root "$artifacts/installer-webview2-notice.png"
press Return
sleep 3
count_is 1 || fail "the notice came again, or the installer's window went away"
import -window root "$artifacts/installer-finish.png"

# The last page's box to start the launcher is ticked; finishing starts it.
press Return
launcher=
for _ in $(seq 1 120); do
  launcher=$(xdotool search --onlyvisible --name '^Tarvessa$' 2>/dev/null | head -1 || true)
  [ -n "$launcher" ] && break
  sleep 0.5
done
[ -n "$launcher" ] || fail "finishing the installer did not start the launcher"
sleep 2
import -window root "$artifacts/installer-started-launcher.png"
echo "the launcher started from the last page"

# The launcher's close button (1050,60 in its design) ends it; then the prefix is left clean.
eval "$(xdotool getwindowgeometry --shell "$launcher")"
xdotool mousemove $((X + 1050 + 18)) $((Y + 60 + 18)) click 1
for _ in $(seq 1 40); do
  xdotool search --onlyvisible --name '^Tarvessa$' >/dev/null 2>&1 || break
  sleep 0.5
done
# The installer's session ends with the launcher's.
status=0
wait "$installer" || status=$?
[ "$status" -eq 0 ] || fail "the installer ended with status $status"
# The uninstaller, with the box for the player's data ticked by hand.
user=$(ls "$root/prefix/drive_c/users" | grep -vx Public | head -1)
channel=${setup##*+ch}
channel=${channel%-setup.exe}
data=$root/prefix/drive_c/users/$user/AppData/Local/Tarvessa/ch$channel
mkdir -p "$data/WebView2/Default"
echo cookie >"$data/WebView2/Default/Cookies"
TARVESSA_WINE_DISPLAY=$DISPLAY "$here/wine-run.sh" "$root" \
  "$root/prefix/drive_c/users/$user/AppData/Local/Programs/Tarvessa/ch$channel/uninstall.exe" &
uninstaller=$!
pids+=($uninstaller)
wait_for "the uninstaller showed no window" 60 count_is 1
sleep 2
press Return # confirm -> choices
sleep 2
press Down   # from the program (always removed) to the player's data
xdotool key space
sleep 1
import -window root "$artifacts/uninstaller-choices.png"
press Return # uninstall
sleep 5
import -window root "$artifacts/uninstaller-finish.png"
press Return
status=0
wait "$uninstaller" || status=$?
[ "$status" -eq 0 ] || fail "the uninstaller ended with status $status"
[ ! -e "$data" ] || fail "the ticked box did not remove the player's data"
[ ! -e "$root/prefix/drive_c/users/$user/AppData/Local/Programs/Tarvessa" ] ||
  fail "the program's folder is left"
fonts delete
echo "PASS"
