#!/usr/bin/env bash
# The launcher's browser under Wine: tarvessa-launcher.exe, started with its web requests sent
# to a loopback proxy, asks for its channel's start page (channel 83's login page) through the
# WebBrowser control, so the page reaches the browser peer and its engine.
#   launcher-first-request.sh WINE_ROOT PROGRAM [--broken-webview2]
# With --broken-webview2 the registry names a WebView2 runtime whose engine library is no
# library at all: the runtime is chosen, fails to start, and the control must take over with
# nothing said; the start page is still asked for.
set -euo pipefail
root=$1 program=$2 mode=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${TARVESSA_IN_XVFB:-}" ]; then
  export TARVESSA_IN_XVFB=1
  exec xvfb-run -a "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The proxy records each request line and answers with a small page; it listens on loopback
# only, on a port of the system's choosing that it writes out first.
python3 - "$work" <<'PY' &
import http.server, socketserver, sys
work = sys.argv[1]
class Recorder(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(work + "/requests", "a") as f:
            f.write(self.requestline + "\n")
        body = b"<html><body>start</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    do_POST = do_GET
    def log_message(self, *args):
        pass
server = socketserver.TCPServer(("127.0.0.1", 0), Recorder)
with open(work + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.rename(work + "/port.tmp", work + "/port")
server.serve_forever()
PY
proxy_pid=$!
for _ in $(seq 1 50); do [ -f "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

client='HKCU\Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
stop() {
  WINEPREFIX=$root/prefix "$(dirname "$(command -v wine64 || command -v wine)")/wineserver" -k 2>/dev/null || true
  kill "$proxy_pid" 2>/dev/null || true
  # After the program is gone: a Wine run waits for every program of the prefix to end.
  if [ "$mode" = --broken-webview2 ]; then
    "$here/wine-run.sh" "$root" reg delete "$client" /f >/dev/null 2>&1 || true
    rm -rf "$root/prefix/drive_c/broken-webview2"
  fi
}
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/requests" ] && cat "$work/requests" >&2
  stop
  exit 1
}

if [ "$mode" = --broken-webview2 ]; then
  version=120.0.2210.91
  engine=$root/prefix/drive_c/broken-webview2/$version/EBWebView/x64
  mkdir -p "$engine"
  echo "not a library" >"$engine/EmbeddedBrowserWebView.dll"
  "$here/wine-run.sh" "$root" reg add "$client" /v pv /d "$version" /f >/dev/null
  "$here/wine-run.sh" "$root" reg add "$client" /v location /d 'C:\broken-webview2' /f >/dev/null
fi

# MSHTML is on for this run (the control needs it); Gecko is not asked for.
TARVESSA_WINE_DISPLAY=$DISPLAY TARVESSA_WINE_HTTP_PROXY=http://127.0.0.1:$port \
  WINE_RUN_DLL_OVERRIDES="mscoree=;winemenubuilder.exe=d" \
  "$here/wine-run.sh" "$root" "$program" &
pid=$!

# Wine's WinINet names the port in a proxied request's address.
want='^GET http://login\.lanternfall\.example(:80)?/tarvessa/login\.html '

for _ in $(seq 1 120); do
  grep -Eq "$want" "$work/requests" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before asking for its start page"
  sleep 0.5
done
grep -Eq "$want" "$work/requests" 2>/dev/null || fail "no request for the start page reached the proxy"
echo "first requests:"
cat "$work/requests"
stop
wait "$pid" 2>/dev/null || true
echo "PASS"
