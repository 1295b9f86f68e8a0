#!/bin/bash
# Installs the package into a fresh Debian 12 root with apt-get, starts the installed program
# there under Xvfb, purges the package again and checks that nothing but the player's own data
# is left. The root is unpacked from a cached debootstrap archive for every run; the launcher's
# dependencies come in through apt from the package's own Depends.
#
#   deb-install-test.sh PACKAGE_DIR ARTIFACTS_DIR CACHE_DIR SOURCE_DIR
#
# Skipped, with the reason, where this machine cannot make or enter such a root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
pkgdir=$(realpath "$1")
artifacts=$2
cache=$3
mkdir -p "$artifacts"

# The close button's picture, as the window must show it.
close_px=$(pixel_of "$4/assets/png/close_normal.png" 18 18)
deb=$(ls "$pkgdir"/tarvessa-launcher_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package in $pkgdir (the package test makes it)"

set +e
base=$("$here/debian-root.sh" "$cache")
status=$?
set -e
[ $status -eq 0 ] || exit $status
mkdir -p "$cache/debs" "$cache/lists/partial"
# The package caches are shared with other runs on this machine (other build folders): one
# run at a time, or their apt-get calls would trip over each other's locks.
exec 8>"$cache/.run.lock"
flock 8

work=$(mktemp -d /var/tmp/tarvessa-deb-test.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
root="$work/root"
unpack_debian_root "$root" "$base"
# The player's home. The program runs as root there: inside a chroot the kernel refuses the
# user namespace that the web engine's sandbox needs for an ordinary user, and root's sandbox
# needs none. Its XDG folders point into the player's home, as a desktop session's would.
mkdir -p "$root/home/player"
mkdir -m 700 "$root/tmp/player-runtime" "$root/tmp/out"
cp "$deb" "$root/tmp/"
cp "$here/look.sh" "$root/tmp/look.sh"
# The player's desktop folder, so that the program writes its desktop shortcut there.
mkdir -p "$root/home/player/Desktop"
# Once the program has made its shortcuts (the desktop's comes first), the menu as it stands.
cat >"$root/tmp/menu.sh" <<'EOF'
for _ in $(seq 60); do
  [ -e /home/player/Desktop/tarvessa-launcher.desktop ] && break
  sleep 0.25
done
sleep 1
ls -A /home/player/.local/share/applications >/tmp/out/user-menu 2>/dev/null || true
# The entry a menu finds first by the desktop-entry lookup: the user's data folder, then the
# system's (/usr/local/share, /usr/share).
for dir in /home/player/.local/share /usr/local/share /usr/share; do
  if [ -e "$dir/applications/tarvessa-launcher.desktop" ]; then
    echo "$dir/applications/tarvessa-launcher.desktop" >/tmp/out/menu-shown
    cp "$dir/applications/tarvessa-launcher.desktop" /tmp/out/menu-entry
    break
  fi
done
EOF
pkg_in_root="/tmp/$(basename "$deb")"

# Everything below runs in a private mount namespace: the mounts into the root vanish with it,
# whatever happens.
cat >"$work/inside.sh" <<EOF
set -euo pipefail
root="$root"
mount --make-rprivate /
# The root must be a mount point of its own: the web engine's sandbox (bubblewrap) remounts "/"
# inside it, as it does on a real machine.
mount --bind "\$root" "\$root"
mount -t proc proc "\$root/proc"
mount --rbind /dev "\$root/dev"
mount -t tmpfs tmpfs "\$root/dev/shm"
mount -t sysfs sysfs "\$root/sys"
mount -t tmpfs tmpfs "\$root/run"
mount --bind "$cache/debs" "\$root/var/cache/apt/archives"
mount --bind "$cache/lists" "\$root/var/lib/apt/lists"
in_root() { chroot "\$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "\$@"; }
# Every file of the root, less what the system keeps for itself.
snapshot() {
  in_root find / -xdev \\( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \\
    -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \\) -prune \\
    -o -print | sort
}

in_root apt-get -q update >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log"; exit 3; }
echo "== apt-get install $pkg_in_root (with its dependencies, into a fresh root)"
in_root apt-get install -y -q --no-install-recommends "$pkg_in_root" >"$work/apt-install.log" 2>&1 ||
  { tail -30 "$work/apt-install.log"; exit 4; }
grep -c "^Setting up" "$work/apt-install.log" | sed 's/^/packages set up: /'
# The dependencies' own set-up leaves files of theirs (users, machine id, caches), so what the
# launcher's package leaves is measured from a root that has the dependencies but never had
# the package: remove it, take stock, and install it again.
in_root apt-get purge -y -q tarvessa-launcher >"$work/apt-purge-first.log" 2>&1 ||
  { tail -30 "$work/apt-purge-first.log"; exit 6; }
snapshot >"$work/before"
in_root apt-get install -y -q --no-install-recommends "$pkg_in_root" >"$work/apt-reinstall.log" 2>&1 ||
  { tail -30 "$work/apt-reinstall.log"; exit 4; }
in_root dpkg -L tarvessa-launcher >"$work/owned"
# Installed without recommends, the toolkit still needs its SVG loader: the theme draws a check
# box's tick from an SVG picture, and the cache cleaner's boxes would show none without it.
in_root sh -c 'grep -qs image/svg /usr/lib/*/gdk-pixbuf-2.0/2.10.0/loaders.cache' ||
  { echo "FAIL: no SVG picture loader installed: check boxes would show no tick"; exit 7; }
in_root dpkg-query -W -f='\${Status} \${Version}\n' tarvessa-launcher

echo "== starting /usr/games/tarvessa-launcher in the root, network: loopback only"
unshare -n chroot "\$root" env -i PATH=/usr/bin:/bin:/usr/games LANG=C.UTF-8 HOME=/home/player \\
  XDG_CONFIG_HOME=/home/player/.config XDG_DATA_HOME=/home/player/.local/share \\
  XDG_CACHE_HOME=/home/player/.cache XDG_RUNTIME_DIR=/tmp/player-runtime \\
  xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp -noreset" \\
  bash /tmp/look.sh /usr/games/tarvessa-launcher /tmp/out /tmp/menu.sh || exit 5

echo "== apt-get purge tarvessa-launcher"
in_root apt-get purge -y -q tarvessa-launcher >"$work/apt-purge.log" 2>&1 ||
  { tail -30 "$work/apt-purge.log"; exit 6; }
snapshot >"$work/after"
if in_root dpkg-query -W -f='\${Status}' tarvessa-launcher >"$work/status-after" 2>/dev/null; then :; fi
# And the dependencies it pulled in go again with it.
in_root apt-get autoremove --purge -y -q >"$work/apt-autoremove.log" 2>&1 ||
  { tail -30 "$work/apt-autoremove.log"; exit 6; }
grep -c "^Removing" "$work/apt-autoremove.log" | sed 's/^/dependencies removed again: /'
EOF

if ! unshare -m true 2>/dev/null; then
  skip "this machine does not allow private mount namespaces (unshare -m)"
fi
set +e
unshare -m bash "$work/inside.sh"
status=$?
set -e
cp "$root/tmp/out/stderr" "$artifacts/deb-installed-stderr.txt" 2>/dev/null || true
case $status in
0) ;;
3) skip "apt-get update in the Debian root could not reach the Debian archive" ;;
4) fail "apt-get could not install the package into a fresh Debian 12 root" ;;
5) fail "the installed program did not come up in the Debian root" ;;
6) fail "apt-get could not remove the package" ;;
*) fail "the Debian root could not be prepared (status $status)" ;;
esac

out="$root/tmp/out"
convert "$out/screen.xwd" "$artifacts/deb-installed-launcher.png"
win_x=$(awk '/Absolute upper-left X/ {print $4}' "$out/window")
win_y=$(awk '/Absolute upper-left Y/ {print $4}' "$out/window")
# The close button's picture where the window shows it.
got=$(pixel_of "$artifacts/deb-installed-launcher.png" $((win_x + 1050 + 18)) $((win_y + 60 + 18)))
same_colour "$got" "$close_px" || fail "the close button shows $got where its picture has $close_px"
grep -q '"tarvessa-launcher"' "$out/wm_class" || fail "window class: $(cat "$out/wm_class")"
grep -q "not found" "$out/wm_icon" && fail "the window has no icon from the installed theme"

# The menu while the program ran: it wrote no entry of its own over the package's, so the
# entry a menu shows is the package's, with its name and keywords. The desktop shortcut was
# written.
[ -e "$root/home/player/Desktop/tarvessa-launcher.desktop" ] || fail "no desktop shortcut was written"
[ ! -s "$out/user-menu" ] || fail "the program wrote menu entries of its own: $(cat "$out/user-menu")"
shown=$(cat "$out/menu-shown" 2>/dev/null || true)
[ "$shown" = /usr/share/applications/tarvessa-launcher.desktop ] || fail "the menu shows ${shown:-no entry}"
grep -qx "Name=Tarvessa" "$out/menu-entry" && grep -q "^Keywords=" "$out/menu-entry" ||
  fail "the menu's entry is not the package's: $(cat "$out/menu-entry")"

# After the purge: the package is gone from dpkg's books, none of its files remain, and the
# only new files anywhere are the player's own.
if [ -s "$work/status-after" ] && ! grep -q "not-installed" "$work/status-after"; then
  fail "dpkg still knows the package: $(cat "$work/status-after")"
fi
while read -r path; do
  [ -e "$root$path" ] && [ ! -d "$root$path" ] && fail "left behind after purge: $path"
done <"$work/owned"
comm -13 "$work/before" "$work/after" | grep -v "^/home/player\(/\|$\)" >"$work/left" || true
if [ -s "$work/left" ]; then
  fail "files left in the root after purge that are not the player's: $(head -20 "$work/left")"
fi
# After the purge no entry of the program shows anywhere: what the program wrote names the
# program in TryExec, which is gone, so menus and desktops skip it.
find "$root/home/player" "$root/usr/share/applications" "$root/usr/local/share/applications" \
  -name '*.desktop' 2>/dev/null >"$work/entries" || true
visible=""
while read -r entry; do
  grep -q "tarvessa" "$entry" || continue
  try=$(sed -n 's/^TryExec=//p' "$entry" | head -1)
  if [ -z "$try" ] || [ -x "$root$try" ]; then visible="$visible ${entry#"$root"}"; fi
done <"$work/entries"
[ -z "$visible" ] || fail "entries that still show after the purge:$visible"
grep -q "^TryExec=/usr/games/tarvessa-launcher$" "$root/home/player/Desktop/tarvessa-launcher.desktop" ||
  fail "the desktop shortcut does not name the program in TryExec"
echo "the player's data that stays:"
comm -13 "$work/before" "$work/after" | grep "^/home/player/" | grep -v "^/home/player/\.\(cache\|local/share\)/[^/]*/." || true
echo "package installed, started and purged cleanly in a fresh Debian 12 root"
