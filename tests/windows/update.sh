#!/usr/bin/env bash
# A real update under Wine, from the program's own notice to the new version's window:
#   update.sh WINE_ROOT DEVHOST SETUP ARTIFACTS
# The build's installer (version N) is installed silently for the user; the installed program
# is then replaced by the development host, which takes N-1 as its version and the test's own
# update server, key and CA on its command line. A loopback HTTPS server (a certificate of a
# CA made here) serves the signed description of N and the installer.
# 1. The notice shows "更新" / "以后再说"; "更新" ends the program, the installer runs silently
#    in the same scope and folder, and the new version (the build's own program) starts.
# 2. An installer changed by one byte (the same size) is refused: one line in the program's
#    log, no notice, nothing left in the downloads' folder, and the old program runs on.
# Uninstalls at the end, leaving the shared prefix as it found it.
set -euo pipefail
root=$1 devhost=$2 setup=$3 artifacts=$4
source "$(dirname "$0")/wine-desktop.sh"
start_window_manager

prefix=$root/prefix
user=$(ls "$prefix/drive_c/users" | grep -vx Public | head -1)
profile=$prefix/drive_c/users/$user
installed=$profile/AppData/Local/Programs/Tarvessa/ch83
data=$profile/AppData/Local/Tarvessa/ch83
winpath() { echo "Z:${1//\//\\}"; }
version=$(sed -n 's/^ *set(TARVESSA_VERSION \([0-9.]*\))$/\1/p' "$here/../../CMakeLists.txt" | head -1)
older=${version%.*}.$(printf '%02d' $((10#${version##*.} - 1)))

# The operator's key pair and a CA with a certificate for 127.0.0.1, made for this run.
keys=$work/keys
mkdir -p "$keys" "$work/www"
openssl ecparam -name prime256v1 -genkey -noout -out "$keys/operator.key" 2>/dev/null
openssl pkey -in "$keys/operator.key" -pubout -out "$keys/operator.pub" 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
  -subj /CN=tarvessa-test-ca -keyout "$keys/ca.key" -out "$keys/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 \
  -keyout "$keys/server.key" -out "$keys/server.csr" 2>/dev/null
# Wine 8 matches the host against the names of DNS entries only; Windows reads the IP entry.
printf 'subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\n' >"$keys/server.ext"
openssl x509 -req -days 2 -in "$keys/server.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" \
  -CAcreateserial -extfile "$keys/server.ext" -out "$keys/server.pem" 2>/dev/null

# The update server: the files of $work/www over HTTPS, each request's path on a line of
# $work/requests ("GET /name", as wine-desktop.sh's wait_request reads it).
python3 - "$work" "$keys" <<'PY' &
import http.server, socketserver, ssl, sys, os
work, keys = sys.argv[1], sys.argv[2]
class Files(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(work + "/requests", "a") as f:
            f.write("GET %s\n" % self.path)
        path = os.path.join(work, "www", os.path.basename(self.path))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        body = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
server = Server(("127.0.0.1", 0), Files)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(keys + "/server.pem", keys + "/server.key")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(work + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(work + "/port.tmp", work + "/port")
server.serve_forever()
PY
desktop_pids+=($!)
for _ in $(seq 1 200); do [ -f "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

# Serves INSTALLER as the update to version N, described and signed.
publish() {
  cp "$1" "$work/www/setup.exe"
  {
    echo "channel=83"
    echo "version=$version"
    echo "url=https://127.0.0.1:$port/setup.exe"
    echo "size=$(stat -c %s "$setup")"
    echo "sha256=$(sha256sum "$setup" | cut -c1-64)"
    echo "expires=$(date -u -d '+1 day' +%Y-%m-%dT%H:%M:%SZ)"
  } >"$work/www/ch83.txt"
  openssl dgst -sha256 -sign "$keys/operator.key" -out "$work/www/ch83.txt.sig" "$work/www/ch83.txt"
}

# Installs version N, then puts the "older" program in its place.
install_older() {
  "$here/wine-run.sh" "$root" "$setup" /S /CurrentUser || fail "the installer failed"
  [ -f "$installed/tarvessa-launcher.exe" ] || fail "nothing was installed in $installed"
  # Version N as its installer installs it (stripped), to know it again after the update.
  cp "$installed/tarvessa-launcher.exe" "$work/version-n.exe"
  cp "$devhost" "$installed/tarvessa-launcher.exe"
  rm -rf "$data/updates" "$data/tarvessa-launcher.log"
}

start_older() {
  start_program "$(winpath "$installed")\\tarvessa-launcher.exe" --channel 83 \
    --update-url "https://127.0.0.1:$port/ch83.txt" --update-key "$(winpath "$keys/operator.pub")" \
    --update-ca "$(winpath "$keys/ca.pem")" --update-version "$older"
}

# A pixel's colour of the screen, as "r,g,b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p' | head -1
}

# 1. The update, through the notice.
install_older
publish "$setup"
start_older
window=$(wait_window Tarvessa) || fail "the older launcher did not show its window"
geometry "$window"
wait_request '^GET /setup.exe$' 1 60 ||
  fail "the installer was never downloaded; log: $(cat "$data/tarvessa-launcher.log" 2>/dev/null) $(cat $work/program.log)"
sleep 3
shot update-notice-wine
[ -f "$data/updates/update-$version.exe" ] || fail "no verified installer in $data/updates"
cmp -s "$data/updates/update-$version.exe" "$setup" || fail "the kept installer is not the one served"
[ ! -s "$data/tarvessa-launcher.log" ] || fail "the log says: $(cat "$data/tarvessa-launcher.log")"
# "更新" is at 780,580 of the window, 70 x 24.
xdotool mousemove $((X + 815)) $((Y + 592)) click 1
# The older program ends (its Wine session lives on in the installer and the new version, so
# its runner does not return); the installer waits for the program's file, replaces it and
# starts the new version.
wait_window_gone Tarvessa 30 || fail "the older launcher did not end after 更新"
for _ in $(seq 1 300); do
  cmp -s "$installed/tarvessa-launcher.exe" "$work/version-n.exe" && break
  sleep 0.2
done
cmp -s "$installed/tarvessa-launcher.exe" "$work/version-n.exe" ||
  fail "the installed program was not replaced; log: $(cat "$data/tarvessa-launcher.log" 2>/dev/null); $(ls -la "$installed"); $(cat "$work/program.log" | tail -5)"
new=$(wait_window Tarvessa 60) || fail "the new version did not start after the installation"
shot update-new-version-wine
echo "updated from $older to $version; the new version shows window $new"
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true
sleep 1

# 2. A tampered installer: refused, nothing left, the older program runs on.
install_older
cp "$setup" "$work/tampered.exe"
printf 'X' | dd of="$work/tampered.exe" bs=1 seek=4096 conv=notrunc status=none
publish "$work/tampered.exe"
: >"$work/requests"
start_older
window=$(wait_window Tarvessa) || fail "the older launcher did not start"
wait_request '^GET /setup.exe$' 1 60 || fail "the tampered installer was never asked for"
for _ in $(seq 1 50); do [ -s "$data/tarvessa-launcher.log" ] && break; sleep 0.2; done
cat "$data/tarvessa-launcher.log"
[ "$(grep -c 'update refused' "$data/tarvessa-launcher.log")" = 1 ] ||
  fail "the refusal was not logged once"
grep -q "SHA-256 does not match" "$data/tarvessa-launcher.log" || fail "the refusal is not the hash's"
[ -z "$(ls -A "$data/updates" 2>/dev/null)" ] || fail "left in the downloads' folder: $(ls "$data/updates")"
sleep 2
running || fail "the older launcher did not run on"
cmp -s "$installed/tarvessa-launcher.exe" "$devhost" || fail "the installed program was touched"
shot update-refused-wine
WINEPREFIX=$prefix "$wineserver" -k 2>/dev/null || true

"$here/wine-run.sh" "$root" "$(winpath "$installed")\\uninstall.exe" /S /RemovePlayerData || true
echo "PASS"
