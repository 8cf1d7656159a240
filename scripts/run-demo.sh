#!/usr/bin/env bash
# Builds the program and the share check folvist, and starts the program on
# the demo firm, written afresh into build/demo by the demo generator when that
# folder is missing (delete it to start over). Arguments are handed to the
# program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

build=${BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_BUILD_TESTS=OFF
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target morvel morvel_demo folvist

demo=${DEMO_DIR:-$PWD/build/demo}
if [ ! -d "$demo" ]; then
    "$build/bin/morvel_demo" "$demo/program" "$demo/data"
fi
mkdir -p "$demo/temp"

export MORVEL_PROGRAM_DIR="$demo/program"
export MORVEL_DATA_DIR="$demo/data"
export MORVEL_TEMP_DIR="$demo/temp"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: the program runs on Qt's offscreen platform (nothing is shown)." >&2
    export QT_QPA_PLATFORM=offscreen
fi
exec "$build/bin/morvel" "$@"
