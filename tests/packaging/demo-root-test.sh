#!/bin/bash
# tools/run-demo.sh on a brand-new Debian 12 machine: in a fresh debootstrap root holding the
# project's files and nothing of what it needs, the demo installs its packages, builds, and shows
# the launcher (under Xvfb, the root having no display), without installing any of the test,
# Windows or packaging tools. Prints what it installed and how long it took.
#
#   demo-root-test.sh SOURCE_DIR ARTIFACTS_DIR CACHE_DIR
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

unshare -m true 2>/dev/null || skip "this machine does not allow private mount namespaces (unshare -m)"
set +e
base=$("$here/debian-root.sh" "$cache")
status=$?
set -e
[ $status -eq 0 ] || exit $status
close_px=$(pixel_of "$src/assets/png/close_normal.png" 18 18)

mkdir -p "$cache/debs"
exec 8>"$cache/.run.lock"
flock 8
work=$(mktemp -d /var/tmp/tarvessa-demo-test.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
root="$work/root"
unpack_debian_root "$root" "$base"
# The project as it stands (committed or not), without build folders.
mkdir -p "$root/srv/project"
if git -C "$src" rev-parse --show-toplevel >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -x -C "$root/srv/project"
else
  tar -C "$src" --exclude='./build*' -cf - . | tar -x -C "$root/srv/project"
fi

cat >"$work/inside.sh" <<EOF
set -euo pipefail
root="$root"
mount --make-rprivate /
# The web engine's sandbox wants the root to be a mount point, as on a real machine.
mount --bind "\$root" "\$root"
mount -t proc proc "\$root/proc"
mount --rbind /dev "\$root/dev"
mount -t tmpfs tmpfs "\$root/dev/shm"
mount -t sysfs sysfs "\$root/sys"
mount -t tmpfs tmpfs "\$root/run"
mount -t tmpfs tmpfs "\$root/tmp"
mount --bind "$cache/debs" "\$root/var/cache/apt/archives"
# The build shares the machine with other tests: four compilers at a time.
in_root() { chroot "\$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CMAKE_BUILD_PARALLEL_LEVEL=4 "\$@"; }
in_root dpkg-query -W -f='\${Package}\n' | sort >"$work/packages-before"
start=\$(date +%s)
in_root bash -c 'cd /srv/project && tools/run-demo.sh' >"$work/demo.log" 2>&1 || { tail -30 "$work/demo.log"; exit 4; }
echo "run-demo.sh took \$((\$(date +%s) - start)) s"
in_root dpkg-query -W -f='\${Package}\n' | sort >"$work/packages-after"
EOF

set +e
unshare -m bash "$work/inside.sh"
status=$?
set -e
cp "$work/demo.log" "$artifacts/demo-root.log" 2>/dev/null || true
case $status in
0) ;;
4) fail "tools/run-demo.sh failed in a fresh Debian 12 root" ;;
*) fail "the Debian root could not be prepared (status $status)" ;;
esac

added=$(comm -13 "$work/packages-before" "$work/packages-after")
echo "packages installed by run-demo.sh: $(wc -l <<<"$added")"
# None of the test, Windows or packaging tools.
unwanted=$(grep -E '^(wine|wine64|libwine|.*mingw-w64.*|nsis|weston|libweston-.*|lintian|libgtest-dev|googletest|xdotool|openbox|debootstrap)$' <<<"$added" || true)
[ -z "$unwanted" ] || fail "run-demo.sh installed what only the tests or other tiers need: $(echo $unwanted)"
for needed in libwebkit2gtk-4.1-dev fonts-noto-cjk; do
  grep -qx "$needed" <<<"$added" || fail "run-demo.sh did not install $needed"
done
# The tests were not configured (the loopback server and fixtures under tests/ are the demo's).
grep -qx "BUILD_TESTING:BOOL=OFF" "$root/srv/project/build/CMakeCache.txt" &&
  [ ! -e "$root/srv/project/build/tests/packaging" ] && [ ! -e "$root/srv/project/build/tests/unit" ] ||
  fail "run-demo.sh configured the tests"

# The launcher on the screenshot: centred on the 1920x1080 screen, its close button's picture.
shot="$root/srv/project/build/artifacts/demo-run.png"
[ -f "$shot" ] || fail "run-demo.sh saved no screenshot: $(tail -5 "$work/demo.log")"
cp "$shot" "$artifacts/demo-root-run.png"
x=$(((1920 - 1134) / 2 + 1050 + 18))
y=$(((1080 - 691) / 2 + 60 + 18))
got=$(pixel_of "$shot" $x $y)
same_colour "$got" "$close_px" || fail "the demo's screenshot shows $got where the close button has $close_px"
echo "run-demo.sh built and showed the launcher in a fresh root, with only the build and run tiers"
