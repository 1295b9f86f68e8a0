#!/usr/bin/env bash
# A page's script dialogs and download questions under Wine, answered with real keys:
# page-dialog-probe.exe shows a prompt, two confirms, an alert and two download questions for a
# channel above 900 (Traditional Chinese), as a page would ask for them; this script finds each
# box by its title, answers it with xdotool and checks what the box showed and what reached the
# caller.
#   page-dialogs.sh WINE_ROOT PROBE ARTIFACTS
set -euo pipefail
root=$1 probe=$2 artifacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"

if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  export TARVESSA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
out=$work/probe.out
pid= wm=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  import -window root "$artifacts/page-dialogs-failure.png" 2>/dev/null || true
  echo "--- the probe printed:" >&2
  cat "$out" >&2 || true
  exit 1
}

# A window manager gives the boxes focus, as a desktop would.
HOME=$work openbox --sm-disable >/dev/null 2>&1 &
wm=$!

TARVESSA_WINE_DISPLAY=$DISPLAY "$here/wine-run.sh" "$root" "$probe" 901 \
  "http://Games.Example.com:8080/play?x=1" prompt confirm alert confirm download download progress >"$out" 2>&1 &
pid=$!

# Waits for a box of this title and gives it the keyboard.
box() {
  local title=$1 window=
  for _ in $(seq 1 120); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the probe ended before the box \"$title\""
    sleep 0.25
  done
  [ -n "$window" ] || fail "no box titled \"$title\" appeared"
  sleep 0.5
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
  echo "$window"
}

# The first dialog, a prompt: the player's text goes back to the page.
box "網頁輸入" >/dev/null
import -window root "$artifacts/page-dialog-prompt.png"
xdotool type --delay 60 "hero42"
xdotool key Return

# The second, a confirm: it offers to stop the page's dialogs; Escape cancels.
box "網頁確認" >/dev/null
import -window root "$artifacts/page-dialog-confirm.png"
xdotool key Escape

# The third, an alert: the player stops the page's dialogs (Alt+N) and closes it.
box "網頁訊息" >/dev/null
xdotool key alt+n
sleep 0.3
import -window root "$artifacts/page-dialog-alert.png"
xdotool key Return

# A download question: Enter cancels (a stray key never saves a file); then Alt+S saves.
box "下載檔案" >/dev/null
import -window root "$artifacts/download-question.png"
xdotool key Return
sleep 0.5
box "下載檔案" >/dev/null
xdotool key alt+s

# A download's progress window: closing it stops the download.
progress=$(box "下载文件")
import -window root "$artifacts/download-progress.png"
xdotool key alt+F4

for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$pid" 2>/dev/null && fail "the probe still waits: a box was left on screen"
wait "$pid" || fail "the probe failed"
pid=
cat "$out"

expect() { grep -qF -- "$1" "$out" || fail "expected: $1"; }
expect_not() { ! grep -qF -- "$1" "$out" || fail "not expected: $1"; }
# What the boxes showed: the site's host, the page's text as written, the channel's script.
expect "box: 網頁輸入"
expect "games.example.com 顯示：  请输入角色名 & 服务器"
expect "control Edit: default name"
expect "control Button: 確定"
expect "control Button: 取消"
expect "owner: page window"
expect "page window takes input: no"
# The answers that reached the page.
expect 'prompt -> "hero42"'
expect "box: 網頁確認"
expect "control Button: 禁止此網頁再顯示對話方塊(&N)"
expect "confirm -> cancel"
expect "box: 網頁訊息"
expect "alert -> ok"
# After the player's choice, the page's last question is answered "cancel" without a box.
expect "confirm -> cancel (no box)"
[ "$(grep -c '^box: 網頁' "$out")" = 3 ] || fail "the page got more than three dialogs"
expect "box: 下載檔案"
expect "games.example.com"
expect "control Button: 儲存(&S)"
grep -A8 "box: 下載檔案" "$out" | grep -qF "1.5 KB" || fail "the question does not give the size"
expect "download -> cancel"
expect "download -> save"
expect "box: 下载文件"
expect "control Static: 正在下載 游戏客户端.zip：768 B / 1.5 KB"
expect "control msctls_progress32"
expect "progress -> stopped by the player"
echo "PASS"
