#!/usr/bin/env bash
# The update check's cryptography under Wine (CNG's bcrypt, crypt32): a key pair and signatures
# made here with the openssl command line, then checked by the Windows program.
#   update-crypto.sh WINE_ROOT TEST_PROGRAM
set -euo pipefail
root=$1 program=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "$root/update-crypto.XXXXXX")
trap 'rm -rf "$work"' EXIT

cd "$work"
openssl ecparam -name prime256v1 -genkey -noout -out operator.key 2>/dev/null
openssl pkey -in operator.key -pubout -out operator.pub 2>/dev/null
openssl ecparam -name prime256v1 -genkey -noout -out stranger.key 2>/dev/null
openssl pkey -in stranger.key -pubout -out stranger.pub 2>/dev/null
# A key of another curve, which the program must not take.
openssl ecparam -name secp384r1 -genkey -noout -out p384.key 2>/dev/null
openssl pkey -in p384.key -pubout -out p384.pub 2>/dev/null
printf 'channel=83\nversion=1.1.5.06\nurl=https://updates.lanternfall.example/setup.exe\nsize=1\nsha256=%064d\nexpires=2099-01-01T00:00:00Z\n' 0 >description.txt
openssl dgst -sha256 -sign operator.key -out description.sig description.txt
openssl dgst -sha256 -sign stranger.key -out stranger.sig description.txt
openssl dgst -sha384 -sign p384.key -out p384.sig description.txt
sed 's/channel=83/channel=84/' description.txt >tampered.txt
head -c 300000 /dev/urandom >payload.bin
sha256sum payload.bin | cut -c1-64 >payload.sha256
# Twenty signatures, so that short r or s values (a leading zero byte dropped) come up too.
for i in $(seq 1 20); do
  printf 'round %d\n' "$i" >"round$i.txt"
  openssl dgst -sha256 -sign operator.key -out "round$i.sig" "round$i.txt"
done

TARVESSA_UPDATE_FIXTURES="Z:${work//\//\\}" "$here/wine-run.sh" "$root" "$program"
