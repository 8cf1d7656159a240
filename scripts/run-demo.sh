#!/usr/bin/env bash
# Builds the program and starts it on the demo firm's data, laid out afresh in
# build/demo when missing (delete that folder to start over).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target morvel

demo=${DEMO_DIR:-$PWD/build/demo}
mkdir -p "$demo/program" "$demo/data" "$demo/temp"
cp -rn demo/program/. "$demo/program/" 2>/dev/null || true
cp -rn demo/data/. "$demo/data/" 2>/dev/null || true

export MORVEL_PROGRAM_DIR="$demo/program"
export MORVEL_DATA_DIR="$demo/data"
export MORVEL_TEMP_DIR="$demo/temp"
exec "$build/bin/morvel" "$@"
