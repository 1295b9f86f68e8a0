#!/usr/bin/env bash
# Prints the path of a cached Debian 12 root (a tar archive) for package tests, making it with
# debootstrap on first use. The root holds Debian's minimal base plus what the tests use to
# look at a program (an X server and a few X tools), nothing of the launcher's own
# dependencies: those must come in through the package.
#
#   debian-root.sh CACHE_DIR      -> prints CACHE_DIR/bookworm-base.tar
#
# Exits 77 with the reason on standard error when this machine cannot make such a root.
set -euo pipefail

cache=${1:?cache folder}
mirror=${TARVESSA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
base="$cache/bookworm-base.tar"
# Bump when the list below changes, so an old cache is not reused.
recipe="v2 minbase xvfb xauth x11-utils x11-apps"

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (tools/deps.sh installs it)"
unshare -m true 2>/dev/null || skip "this machine does not allow private mount namespaces (unshare -m)"

mkdir -p "$cache/debs"
exec 9>"$cache/.lock"
flock 9

if [ -s "$base" ] && [ "$(cat "$cache/bookworm-base.recipe" 2>/dev/null)" = "$recipe" ]; then
  echo "$base"
  exit 0
fi

work=$(mktemp -d "$cache/make.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Making a Debian 12 root in $cache (once; later runs reuse it)" >&2
if ! debootstrap --variant=minbase --include=xvfb,xauth,x11-utils,x11-apps \
    --cache-dir="$cache/debs" bookworm "$work/root" "$mirror" >"$work/log" 2>&1; then
  tail -20 "$work/log" >&2
  if grep -qiE "couldn't download|failed to download|resolv|network|connection" "$work/log"; then
    skip "debootstrap could not download Debian packages from $mirror"
  fi
  skip "debootstrap failed on this machine (see above)"
fi
# Package lists are refreshed by each test run; keep the archive small.
rm -rf "$work/root/var/cache/apt/archives/"*.deb "$work/root/var/lib/apt/lists/"*_Packages
tar -C "$work/root" --numeric-owner -cf "$work/base.tar" .
mv "$work/base.tar" "$base"
echo "$recipe" >"$cache/bookworm-base.recipe"
echo "$base"
