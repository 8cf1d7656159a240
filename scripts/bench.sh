#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them, in full (the
# figures in docs/PERFORMANCE.md) or with the arguments given: --short is CI's smoke run
# (small sizes, one iteration). Exits non-zero when a benchmark does not build,
# throws, or finds that it did not do the work its setup made.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# The benchmarks' own code builds with warnings as errors (bench/CMakeLists.txt);
# the libraries are held to that by the Debug build of scripts/test.sh, as
# GCC 12 gives false -Wrestrict warnings on std::string at -O3.
build=${BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVEL_BUILD_BENCH=ON \
      -DMORVEL_BUILD_TESTS=OFF -DMORVEL_SANITIZE=OFF -DMORVEL_WERROR=OFF
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

failed=()
for src in bench/*_bench.cpp; do
  name=$(basename "$src" .cpp)
  echo "== $name $*"
  "$build/bin/$name" "$@" < /dev/null || failed+=("$name")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: failed: ${failed[*]}" >&2
  exit 1
fi
