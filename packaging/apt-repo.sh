#!/usr/bin/env bash
# Builds (or adds to) a signed apt repository of launcher packages, the kind each channel's
# package names in its sources file (see docs/operators.md, "A signed apt repository").
#
#   packaging/apt-repo.sh --key KEY [--valid-days N] [--origin TEXT] REPO_DIR [PACKAGE.deb...]
#
#   --key KEY        the operator's signing key, as gpg names it (fingerprint, key id or e-mail);
#                    its secret half stays in the operator's keyring ($GNUPGHOME or ~/.gnupg)
#   --valid-days N   how long apt accepts the Release after it was made (default 14); publish
#                    again before then, or players' apt refuses the repository as expired
#   --origin TEXT    the Origin and Label fields (default "Tarvessa launcher")
#
# The packages are copied into REPO_DIR/pool/main (packages already there stay, so a repository
# keeps its earlier versions); then the package index (dists/stable/main/binary-ARCH/Packages)
# is written with dpkg-scanpackages, the Release with its checksums and Valid-Until with
# apt-ftparchive, and the Release is signed twice with the key: InRelease (clear-signed) and
# Release.gpg (detached). Publish REPO_DIR as it is, at the address the channel's build names
# (TARVESSA_APT_REPOSITORY). SOURCE_DATE_EPOCH, when set, is the Release's date.
set -euo pipefail

usage() {
  sed -n '4,12p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

key=""
valid_days=14
origin="Tarvessa launcher"
while [ $# -gt 0 ]; do
  case "$1" in
  --key) [ $# -ge 2 ] || usage; key=$2; shift 2 ;;
  --valid-days) [ $# -ge 2 ] || usage; valid_days=$2; shift 2 ;;
  --origin) [ $# -ge 2 ] || usage; origin=$2; shift 2 ;;
  --) shift; break ;;
  -*) usage ;;
  *) break ;;
  esac
done
[ $# -ge 1 ] || usage
[ -n "$key" ] || { echo "apt-repo.sh: --key names the key that signs the repository" >&2; exit 2; }
[[ "$valid_days" =~ ^[1-9][0-9]{0,3}$ ]] || { echo "apt-repo.sh: --valid-days takes a number of days" >&2; exit 2; }
# A line break in a field would start a field of its own in the Release.
case "$origin" in *$'\n'* | *$'\r'*) echo "apt-repo.sh: --origin takes one line" >&2; exit 2 ;; esac
repo=$1
shift
for tool in dpkg-scanpackages apt-ftparchive gpg gzip; do
  command -v "$tool" >/dev/null ||
    { echo "apt-repo.sh: $tool is not installed (tools/deps.sh package installs it)" >&2; exit 2; }
done
# The key must be there, with its secret half, before anything is changed.
gpg --batch --list-secret-keys "$key" >/dev/null 2>&1 ||
  { echo "apt-repo.sh: no secret key \"$key\" in gpg's keyring" >&2; exit 2; }

suite=stable
component=main
pool="$repo/pool/$component"
mkdir -p "$pool"
for deb in "$@"; do
  name=$(dpkg-deb -f "$deb" Package) && version=$(dpkg-deb -f "$deb" Version) &&
    arch=$(dpkg-deb -f "$deb" Architecture) ||
    { echo "apt-repo.sh: $deb is not a Debian package" >&2; exit 1; }
  # Package names and versions become file names: only what Debian allows in them.
  [[ "$name" =~ ^[a-z0-9][a-z0-9.+-]+$ && "$version" =~ ^[A-Za-z0-9.+~:-]+$ && "$arch" =~ ^[a-z0-9-]+$ ]] ||
    { echo "apt-repo.sh: $deb has an unusable name, version or architecture" >&2; exit 1; }
  target="$pool/${name}_${version//:/%3a}_${arch}.deb"
  if [ -e "$target" ] && ! cmp -s "$deb" "$target"; then
    # apt would see two different files under one version and refuse the second download.
    echo "apt-repo.sh: $name $version ($arch) is already published with other contents;" \
      "give the new build a new version" >&2
    exit 1
  fi
  cp "$deb" "$target"
done

cd "$repo"
archs=$(for deb in pool/"$component"/*.deb; do [ -e "$deb" ] && dpkg-deb -f "$deb" Architecture; done | sort -u)
[ -n "$archs" ] || { echo "apt-repo.sh: no packages in $repo/pool" >&2; exit 1; }
binary_archs=$(grep -vx all <<<"$archs" || true)
[ -n "$binary_archs" ] || binary_archs=amd64
rm -rf "dists/$suite"
for arch in $binary_archs; do
  dir="dists/$suite/$component/binary-$arch"
  mkdir -p "$dir"
  # Every version in the pool, so apt can tell N from N+1 and an older one stays installable.
  dpkg-scanpackages --multiversion --arch "$arch" "pool/$component" >"$dir/Packages" 2>/dev/null
  gzip -9nkf "$dir/Packages"
done
# Both dates are written here, in UTC, so that SOURCE_DATE_EPOCH sets them as it does elsewhere.
made=${SOURCE_DATE_EPOCH:-$(date +%s)}
[[ "$made" =~ ^[0-9]+$ ]] || { echo "apt-repo.sh: SOURCE_DATE_EPOCH is not a time" >&2; exit 2; }
rfc_date() { LC_ALL=C date -u -d "@$1" '+%a, %d %b %Y %H:%M:%S UTC'; }
apt-ftparchive \
  -o "APT::FTPArchive::Release::Date=$(rfc_date "$made")" \
  -o "APT::FTPArchive::Release::ValidTime=$((valid_days * 86400))" \
  -o "APT::FTPArchive::Release::Valid-Until=$(rfc_date $((made + valid_days * 86400)))" \
  -o "APT::FTPArchive::Release::Origin=$origin" \
  -o "APT::FTPArchive::Release::Label=$origin" \
  -o "APT::FTPArchive::Release::Suite=$suite" \
  -o "APT::FTPArchive::Release::Codename=$suite" \
  -o "APT::FTPArchive::Release::Architectures=$(echo $binary_archs)" \
  -o "APT::FTPArchive::Release::Components=$component" \
  release "dists/$suite" >"dists/$suite/Release.new"
mv "dists/$suite/Release.new" "dists/$suite/Release"
gpg --batch --yes --local-user "$key" --digest-algo SHA512 --clearsign \
  -o "dists/$suite/InRelease" "dists/$suite/Release"
gpg --batch --yes --local-user "$key" --digest-algo SHA512 --armor --detach-sign \
  -o "dists/$suite/Release.gpg" "dists/$suite/Release"
echo "apt-repo.sh: $(cd "pool/$component" && ls -- *.deb | wc -l) packages in $repo, signed by $key," \
  "valid until $(sed -n 's/^Valid-Until: //p' "dists/$suite/Release")"
