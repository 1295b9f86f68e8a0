#!/bin/bash
# A build is configured for one channel; an unknown channel number stops the configuration
# with a message naming the valid ones.
#
#   channel-test.sh SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$here/lib.sh"
src=$(realpath "$1")
valid="Valid channels: 0 (manual mode: the player types the login address), 1-73, 75-83, 974."

# name|channel|accepted
rows=(
  "manual mode|0|yes"
  "first channel|1|yes"
  "last before the gap|73|yes"
  "first after the gap|75|yes"
  "default channel|83|yes"
  "the three-digit channel|974|yes"
  "never issued|74|no"
  "one past the last|84|no"
  "next to 974|975|no"
  "negative|-1|no"
  "leading zero, which the compiler would read as octal|010|no"
  "not a number|abc|no"
  "empty||no"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name channel accepted <<<"$row"
  if out=$(cmake -DPROJECT_SOURCE_DIR="$src" -DCHANNEL_ID="$channel" -P "$here/check-channel.cmake" 2>&1); then
    [ "$accepted" = yes ] || fail "[$name] channel '$channel' was accepted"
  else
    [ "$accepted" = no ] || fail "[$name] channel '$channel' was refused: $out"
    flat=$(echo "$out" | tr -s ' \n' '  ')
    case "$flat" in *"$valid"*) ;; *) fail "[$name] the message does not name the valid channels: $out" ;; esac
  fi
done

# And a real configure stops there, before anything is generated.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if cmake -S "$src" -B "$tmp" -DCHANNEL_ID=74 >"$tmp/log" 2>&1; then
  fail "configuring for channel 74 succeeded"
fi
flat=$(tr -s ' \n' '  ' <"$tmp/log")
case "$flat" in *"CHANNEL_ID 74 is not a channel of this launcher. $valid"*) ;; *) fail "configure output: $(cat "$tmp/log")" ;; esac
[ ! -e "$tmp/build.ninja" ] && [ ! -e "$tmp/Makefile" ] || fail "a build was generated for channel 74"
echo "channel numbers checked"
