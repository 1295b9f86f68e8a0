#!/bin/bash
# The channels' packages as players get them from their operators' signed apt repositories, in
# a fresh Debian 12 root: packaging/apt-repo.sh builds a repository of channel 83 at versions N
# and N+1 and of channel 17 at a version above both, signed with a key made here, served on
# 127.0.0.1 at one address per channel (each channel's package names its own). A player who
# installed channel 83 at N and channel 17 from the repository gets N+1 of channel 83 from
# `apt-get update && apt-get upgrade`, and nothing of channel 17 in its place; the two channels'
# launchers then run at the same time, each with its own cookies, channel 83 still with the
# login it had at N. A repository whose Release has expired is refused by apt.
#
#   apt-repo-test.sh SOURCE_DIR ARTIFACTS_DIR CACHE_DIR
#
# Skipped, with the reason, where this machine cannot make or enter such a root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
src=$(realpath "$1")
artifacts=$2
cache=$3
mkdir -p "$artifacts"

for tool in gpg apt-ftparchive dpkg-scanpackages python3 cpack; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (tools/deps.sh package installs it)"
done
unshare -m -n true 2>/dev/null || skip "this machine does not allow private mount and network namespaces"
set +e
base=$("$here/debian-root.sh" "$cache")
status=$?
set -e
[ $status -eq 0 ] || exit $status

work=$(mktemp -d /var/tmp/tarvessa-apt-test.XXXXXX)
server=""
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  gpgconf --kill gpg-agent 2>/dev/null || true
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# The operator's key, made for this run; only its public half goes into the packages.
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "Test operator <operator@tarvessa.example>" \
  ed25519 sign 1d 2>/dev/null
gpg --batch --armor --export operator@tarvessa.example >"$work/operator.asc"

# The repositories' web server, on loopback, started first: the packages name its address.
mkdir -p "$work/www"
python3 -u -m http.server --bind 127.0.0.1 --directory "$work/www" 0 >"$work/http.log" 2>&1 &
server=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/http.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the repository server did not start: $(cat "$work/http.log")"

# Three builds of the launcher alone: channel 83 at N and N+1, and channel 17 at a version that
# ranks above both, as the old shared package name would have let apt "upgrade" to it.
build_package() { # channel version
  local dir="$work/build-$1-$2"
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DCHANNEL_ID="$1" -DTARVESSA_VERSION="$2" \
    -DTARVESSA_APT_REPOSITORY="http://127.0.0.1:$port/ch$1" -DTARVESSA_APT_KEY="$work/operator.asc" \
    >"$dir.log" 2>&1 &&
    cmake --build "$dir" -j4 --target tarvessa-launcher tarvessa_package_docs >>"$dir.log" 2>&1 &&
    cpack --config "$dir/CPackConfig.cmake" -B "$dir/packages" >>"$dir.log" 2>&1 ||
    { tail -30 "$dir.log" >&2; fail "building channel $1 at $2 failed"; }
  ls "$dir"/packages/*.deb
}
deb_n=$(build_package 83 1.1.5.05)
deb_n1=$(build_package 83 1.1.5.06)
deb_17=$(build_package 17 1.1.5.07)
[ "$(dpkg-deb -f "$deb_17" Package)" = tarvessa-launcher-ch17 ] || fail "channel 17's package is $(dpkg-deb -f "$deb_17" Package)"
# The two channels' packages share no file.
shared=$(comm -12 <(dpkg-deb -c "$deb_n" | awk '$1 !~ /^d/ {print $6}' | sort) \
  <(dpkg-deb -c "$deb_17" | awk '$1 !~ /^d/ {print $6}' | sort))
[ -z "$shared" ] || fail "channels 83 and 17 would install the same files: $shared"

"$src/packaging/apt-repo.sh" --key operator@tarvessa.example "$work/www/repo" "$deb_n" "$deb_n1" "$deb_17"
ln -s repo "$work/www/ch83"
ln -s repo "$work/www/ch17"
# The same packages, signed three days ago for one day.
SOURCE_DATE_EPOCH=$(($(date +%s) - 3 * 86400)) \
  "$src/packaging/apt-repo.sh" --key operator@tarvessa.example --valid-days 1 "$work/www/expired" "$deb_n1"

mkdir -p "$cache/debs"
exec 8>"$cache/.run.lock"
flock 8
root="$work/root"
unpack_debian_root "$root" "$base"
mkdir -p "$root/home/player" "$root/tmp/out"
mkdir -m 700 "$root/tmp/player-runtime"
cp "$deb_n" "$root/tmp/"
cp "$here/cookie-site.py" "$work/"

# Starts the named installed programs together under one X server, in a network of their own
# where the cookie site is their proxy (http_proxy, as outside GNOME), and waits until each has
# its window and has been answered.
cat >"$root/tmp/start.sh" <<'EOF'
set -u
pids=()
for prog in "$@"; do
  "/usr/games/$prog" 2>"/tmp/out/$prog.stderr" &
  pids+=($!)
done
ok=1
for prog in "$@"; do
  seen=""
  for _ in $(seq 240); do
    if xwininfo -root -tree 2>/dev/null | grep -q "(\"$prog\" "; then seen=1; break; fi
    sleep 0.25
  done
  [ -n "$seen" ] || { echo "no window of $prog: $(cat "/tmp/out/$prog.stderr")"; ok=0; }
done
# The pages have been answered and their cookies stored.
sleep 4
xwd -root -silent >"/tmp/out/screen-$#.xwd"
for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || { echo "a launcher ended by itself"; ok=0; }; done
kill "${pids[@]}" 2>/dev/null
wait
[ $ok = 1 ]
EOF

cat >"$work/inside.sh" <<EOF
set -euo pipefail
export root="$root"
mount --make-rprivate /
mount --bind "\$root" "\$root"
mount -t proc proc "\$root/proc"
mount --rbind /dev "\$root/dev"
mount -t tmpfs tmpfs "\$root/dev/shm"
mount -t sysfs sysfs "\$root/sys"
mount -t tmpfs tmpfs "\$root/run"
mount --bind "$cache/debs" "\$root/var/cache/apt/archives"
in_root() { chroot "\$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "\$@"; }
version() { in_root dpkg-query -W -f='\${Version}' "\$1" 2>/dev/null || echo none; }
# The launchers in a network of their own: loopback, with the cookie site on it.
start() {
  unshare -n bash -c '
    ip link set lo up
    rm -f "$work/site.port"
    python3 -u "$work/cookie-site.py" "\$root/tmp/out/site.log" >"$work/site.port" &
    site=\$!
    for _ in \$(seq 50); do grep -q listening "$work/site.port" && break; sleep 0.1; done
    proxy=http://127.0.0.1:\$(sed -n "s/^listening //p" "$work/site.port")
    chroot "\$root" env -i PATH=/usr/bin:/bin:/usr/games LANG=C.UTF-8 HOME=/home/player \\
      XDG_CONFIG_HOME=/home/player/.config XDG_DATA_HOME=/home/player/.local/share \\
      XDG_CACHE_HOME=/home/player/.cache XDG_RUNTIME_DIR=/tmp/player-runtime \\
      http_proxy=\$proxy HTTP_PROXY=\$proxy \\
      xvfb-run -a -s "-screen 0 2400x1000x24 -nolisten tcp -noreset" bash /tmp/start.sh "\$@"
    status=\$?
    kill \$site
    exit \$status' start "\$@"
}

in_root apt-get -q update >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log"; exit 3; }
echo "== channel 83 at N installed from its package file"
in_root apt-get install -y -q --no-install-recommends /tmp/$(basename "$deb_n") >"$work/apt-install.log" 2>&1 ||
  { tail -30 "$work/apt-install.log"; exit 4; }
in_root cat /etc/apt/sources.list.d/tarvessa-launcher.sources
echo "== apt-get update: the channel's signed repository"
in_root apt-get update >"$work/apt-update-repo.log" 2>&1 || { cat "$work/apt-update-repo.log"; exit 5; }
grep "127.0.0.1" "$work/apt-update-repo.log"
echo "== channel 17 installed from the repository"
in_root apt-get install -y -q --no-install-recommends tarvessa-launcher-ch17 >"$work/apt-install-17.log" 2>&1 ||
  { tail -30 "$work/apt-install-17.log"; exit 5; }
echo "== channel 83 at N started: the player logs in"
start tarvessa-launcher || exit 6
cp "\$root/tmp/out/site.log" "$work/site-first.log"
echo "== apt-get update && apt-get upgrade"
in_root apt-get update >"$work/apt-update-2.log" 2>&1 || { cat "$work/apt-update-2.log"; exit 5; }
in_root apt-get upgrade -y -q >"$work/apt-upgrade.log" 2>&1 || { tail -30 "$work/apt-upgrade.log"; exit 5; }
grep -E "^(Inst|Unpacking|Setting up) tarvessa" "$work/apt-upgrade.log" || true
echo "83: \$(version tarvessa-launcher)" >"$work/versions"
echo "17: \$(version tarvessa-launcher-ch17)" >>"$work/versions"
cat "$work/versions"
echo "== both channels started together"
: >"\$root/tmp/out/site.log"
start tarvessa-launcher tarvessa-launcher-ch17 || exit 6
echo "== a repository whose Release has expired"
cat >"\$root/etc/apt/sources.list.d/expired.sources" <<SOURCES
Types: deb
URIs: http://127.0.0.1:$port/expired
Suites: stable
Components: main
Signed-By: /usr/share/keyrings/tarvessa-launcher-archive-keyring.asc
SOURCES
set +e
in_root apt-get update >"$work/apt-update-expired.log" 2>&1
echo \$? >"$work/expired-status"
set -e
rm "\$root/etc/apt/sources.list.d/expired.sources"
EOF

set +e
unshare -m bash "$work/inside.sh"
status=$?
set -e
cp "$root"/tmp/out/*.stderr "$artifacts/" 2>/dev/null || true
for shot in "$root"/tmp/out/screen-*.xwd; do
  [ -e "$shot" ] && convert "$shot" "$artifacts/apt-repo-$(basename "$shot" .xwd).png"
done
case $status in
0) ;;
3) skip "apt-get update in the Debian root could not reach the Debian archive" ;;
4) fail "apt-get could not install channel 83's package into a fresh Debian 12 root" ;;
5) fail "apt could not use the signed repository" ;;
6) fail "the installed launchers did not come up" ;;
*) fail "the Debian root could not be prepared (status $status)" ;;
esac

# The upgrade: channel 83 from N to N+1, still channel 83; channel 17 where it was.
grep -qx "83: 1.1.5.06+ch83" "$work/versions" || fail "channel 83 after the upgrade: $(cat "$work/versions")"
grep -qx "17: 1.1.5.07+ch17" "$work/versions" || fail "channel 17 after the upgrade: $(cat "$work/versions")"
grep -qa "tarvessa-launcher 1.1.5.06+ch83, channel 83" "$root/usr/games/tarvessa-launcher" ||
  fail "the program at /usr/games/tarvessa-launcher is not channel 83's N+1"

# Each channel's cookies in its own data folder, channel 83's where it always was.
data="$root/home/player/.local/share"
jar83="$data/tarvessa-launcher/cookies.sqlite"
jar17="$data/tarvessa-launcher-ch17/cookies.sqlite"
[ -f "$jar83" ] && [ -f "$jar17" ] || fail "cookie stores: $(cd "$data" && find . -name cookies.sqlite)"
grep -qa lanternfall "$jar83" || fail "channel 83's cookie is not in its store"
grep -qa redwater "$jar17" || fail "channel 17's cookie is not in its store"
grep -qa redwater "$jar83" && fail "channel 17's cookie landed in channel 83's store"
grep -qa lanternfall "$jar17" && fail "channel 83's cookie landed in channel 17's store"
log="$root/tmp/out/site.log"
echo "requests of the two launchers:"
cat "$log"
grep -q "^login.lanternfall.example -" "$work/site-first.log" ||
  fail "channel 83 at N did not start logged out: $(cat "$work/site-first.log")"
# Channel 83 at N+1 still has the login it had at N; channel 17 starts with none of its own.
grep -q "^login.lanternfall.example .*login=lanternfall" "$log" ||
  fail "channel 83 lost its login over the upgrade"
grep -q "^login.redwater.example " "$log" || fail "channel 17 did not ask for its page"
grep -q "^login.redwater.example .*login=" "$log" && fail "channel 17 sent a cookie it never had"

# The expired repository.
[ "$(cat "$work/expired-status")" -ne 0 ] || fail "apt-get update took an expired repository"
grep -q "expired" "$work/apt-update-expired.log" ||
  fail "apt did not refuse the expired Release as expired: $(cat "$work/apt-update-expired.log")"
grep "expired" "$work/apt-update-expired.log" | head -2
echo "channel 83 upgraded from its signed repository within its channel; channels 83 and 17 ran side by side with their own logins"
