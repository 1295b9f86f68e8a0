#!/usr/bin/env bash
# Builds the launcher and runs it against the bundled demo operator site on 127.0.0.1.
# The demo site answers for the channel's operator addresses, so nothing leaves the machine.
# Without a display the launcher runs under Xvfb and a screenshot is saved instead.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what building and running the demo takes: no test, Windows or packaging tools.
tools/deps.sh build run
# A new build folder is configured without the tests, which need packages of their own; one
# that tools/test.sh has configured keeps them.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
cmake --build build --target tarvessa-launcher tarvessa-devhost tarvessa-demo-site

port_file=$(mktemp)
./build/demo/tarvessa-demo-site >"$port_file" &
site=$!
trap 'kill $site 2>/dev/null || true; rm -f "$port_file"' EXIT
for _ in $(seq 50); do grep -q listening "$port_file" && break; sleep 0.1; done
proxy=$(sed -n 's/^listening //p' "$port_file")
echo "Demo operator site: $proxy (user name and password: anything)"

if [ -n "${DISPLAY:-}" ]; then
  ./build/tarvessa-devhost --channel 83 --proxy "$proxy"
else
  mkdir -p build/artifacts
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash -c "
    ./build/tarvessa-devhost --channel 83 --proxy '$proxy' & pid=\$!
    sleep 8; import -window root build/artifacts/demo-run.png; kill \$pid"
  echo "No display: the launcher ran under Xvfb; screenshot in build/artifacts/demo-run.png"
fi
