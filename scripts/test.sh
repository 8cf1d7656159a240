#!/usr/bin/env bash
# Builds everything with warnings as errors and the address and undefined-behaviour
# sanitizers, then runs all tests. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# The folder layering of docs/ARCHITECTURE.md, before anything is built.
python3 scripts/check_layers.py

build=${BUILD_DIR:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DMORVEL_WERROR=ON -DMORVEL_SANITIZE=ON -DMORVEL_BUILD_TESTS=ON
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The leak checker's tracking of dynamic thread-local blocks crashes at exit
# after Qt loads and unloads a plugin with thread-local data ("Tracer caught
# signal 11"); leaks are still checked without it.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
# A test that fails once fails the run: a test that passes only when run again
# has shown a fault to find.
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
