# Shared by the packaging tests (sourced, not run).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# RGB of one pixel of a picture, as "r,g,b".
pixel_of() { # file x y
  convert "$1" -crop "1x1+$2+$3" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

# True when two "r,g,b" colours differ by at most 6 in every channel.
same_colour() {
  local IFS=,
  # shellcheck disable=SC2206 # splitting on commas is the point
  local a=($1) b=($2)
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le 6 ] || return 1
  done
}

# A Debian root of the test's own at ROOT, unpacked from the cached BASE tarball, with the same
# suites as this machine (so the versions the package was linked against exist) and its name
# resolution.
unpack_debian_root() { # root base
  mkdir "$1"
  tar -C "$1" --numeric-owner -xf "$2"
  cat >"$1/etc/apt/sources.list" <<SOURCES
deb http://deb.debian.org/debian bookworm main
deb http://deb.debian.org/debian bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}
