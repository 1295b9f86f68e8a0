#!/usr/bin/env bash
# Runs a command with a sound server of its own: PulseAudio with one null sink, on a socket in a
# fresh folder, named to the command by PULSE_SERVER (Wine's audio driver finds it so), ended
# with the command. Nothing of the session's own sound server is used.
#   with-sound-server.sh COMMAND [ARGS...]
set -euo pipefail
runtime=$(mktemp -d /tmp/tarvessa-sound-XXXXXX)
mkdir -p "$runtime/pulse"
HOME=$runtime pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --disable-shm=yes -L "module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native" \
  -L "module-null-sink sink_name=speakers" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$runtime"' EXIT
export PULSE_SERVER=unix:$runtime/pulse/native
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
"$@"
