# Shared by the Windows GUI tests (sourced, not run): a desktop of the test's own inside the
# X server that xvfb-run gave it (openbox for focus, optionally trayer for the tray), a
# recording HTTP server on loopback, the program under Wine, and window look-ups, keys and
# screenshots through xdotool and ImageMagick.
#
# Before sourcing, the test sets: root (the Wine root), artifacts (where screenshots go).
# Afterwards: $work is a temporary folder, $port the server's port, $pid the program's.
#
# Sourced first thing, it starts the test again in an X server of its own (a sourced file
# shares its caller's arguments), unless the test has already made one. The server does not
# reset when its last client leaves: the test polls it while openbox and the program connect.
if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  export TARVESSA_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" "$0" "$@"
fi

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
mkdir -p "$artifacts"
wineserver=$(dirname "$(command -v wine64 || command -v wine)")/wineserver
desktop_pids=()
pid=

cleanup() {
  # Only the test's own shell cleans up, not the subshells of its command substitutions.
  [ "$BASHPID" = "$$" ] || return 0
  WINEPREFIX=$root/prefix "$wineserver" -k 2>/dev/null || true
  for p in "${desktop_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  shot "failure-$(basename "$0" .sh)" || true
  if [ -f "$work/requests" ]; then
    echo "requests seen:" >&2
    cat "$work/requests" >&2
  fi
  exit 1
}

# openbox gives the windows focus as a desktop would: Wine programs take keys only then.
start_window_manager() {
  HOME=$work openbox --sm-disable >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && return 0
    sleep 0.1
  done
  fail "openbox did not start"
}

# An XEmbed tray along the top of the screen.
start_tray() {
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 \
    --transparent false --tint 0xffffff >/dev/null 2>&1 &
  desktop_pids+=($!)
  for _ in $(seq 1 200); do
    tray_window >/dev/null && return 0
    sleep 0.1
  done
  fail "trayer did not start"
}
tray_window() { xdotool search --classname '^panel$' 2>/dev/null | head -1 | grep .; }

# The recording server: every request's method, path (the whole address when it comes as a
# proxy's request), body length and body, one line each ("POST /game?x=1 len=7 body=a=1&b=2",
# bytes outside printable ASCII as "."), answered with a small page. Loopback only.
start_server() {
  python3 - "$work" <<'PY' &
import http.server, socketserver, sys, os
work = sys.argv[1]
class Recorder(http.server.BaseHTTPRequestHandler):
    def handle_one(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        body = "".join(chr(b) if 32 <= b < 127 else "." for b in raw)
        with open(work + "/requests", "a") as f:
            f.write("%s %s len=%d body=%s\n" % (self.command, self.path, len(raw), body))
        page = b"<html><head><title>game</title></head><body>game</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(page)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(page)
    do_GET = do_POST = handle_one
    def log_message(self, *args):
        pass
class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
server = Server(("127.0.0.1", 0), Recorder)
with open(work + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(work + "/port.tmp", work + "/port")
server.serve_forever()
PY
  desktop_pids+=($!)
  for _ in $(seq 1 200); do [ -f "$work/port" ] && break; sleep 0.1; done
  port=$(cat "$work/port")
}

# Starts PROGRAM ARGS under Wine on this display; $pid is its wine-run.sh.
start_program() {
  TARVESSA_WINE_DISPLAY=$DISPLAY "$here/wine-run.sh" "$root" "$@" >"$work/program.log" 2>&1 &
  pid=$!
}

running() { kill -0 "$pid" 2>/dev/null; }

# Runs a helper program in the same prefix while the program under test may still run.
beside() { WINE_RUN_NO_WAIT=1 "$here/wine-run.sh" "$root" "$@"; }

# The id of the visible window whose title is exactly NAME, waiting up to SECONDS (30).
wait_window() {
  local name=$1 seconds=${2:-30} w
  for _ in $(seq 1 $((seconds * 5))); do
    w=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  return 1
}

# Waits until no visible window is titled NAME.
wait_window_gone() {
  local name=$1 seconds=${2:-15}
  for _ in $(seq 1 $((seconds * 5))); do
    xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1 || return 0
    sleep 0.2
  done
  return 1
}

# Waits for a line of the server's record matching the extended regex; COUNT lines (1).
wait_request() {
  local pattern=$1 count=${2:-1} seconds=${3:-30}
  for _ in $(seq 1 $((seconds * 5))); do
    [ "$(requests_matching "$pattern")" -ge "$count" ] && return 0
    sleep 0.2
  done
  return 1
}
requests_matching() {
  local n
  n=$(grep -Ec "$1" "$work/requests" 2>/dev/null || true)
  echo "${n:-0}"
}

# Window geometry into X, Y, WIDTH, HEIGHT: the window's own area on the screen. (xdotool
# counts a window manager's frame twice for framed windows.)
geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  WIDTH=$(echo "$info" | sed -n 's/.*Width: *//p')
  HEIGHT=$(echo "$info" | sed -n 's/.*Height: *//p')
}

# Keys to a window of the program: focused first, since Wine takes keys only then.
keys_to() {
  local w=$1
  shift
  xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
  sleep 0.3
  xdotool key --delay 100 "$@"
}

# Waits for the program's end; its status in $status.
wait_exit() {
  local seconds=${1:-20}
  for _ in $(seq 1 $((seconds * 5))); do
    running || break
    sleep 0.2
  done
  running && return 1
  status=0
  wait "$pid" || status=$?
  return 0
}

shot() { import -window root "$artifacts/$1.png"; }
