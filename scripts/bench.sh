#!/usr/bin/env bash
# Builds the benchmarks optimised (RelWithDebInfo, no sanitizers) and runs
# them all; these are the numbers to compare. Extra arguments go to every
# benchmark binary (for example --benchmark_filter=MemAlloc).
#
#   scripts/bench.sh                  build and run
#   scripts/bench.sh --build-only     build only (CI, so that it keeps building)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DUNIT_SANITIZE=OFF -DUNIT_TESTS=OFF -DUNIT_BENCHMARKS=ON >/dev/null
# Every benchmark binary the build defines (bench_<folder>, and tools such as
# bench_start_stop).
mapfile -t benches < <(ninja -C "$build" -t targets all | grep -o '^bench_[A-Za-z0-9_]*:' | tr -d : | sort -u)
if (( ${#benches[@]} == 0 )); then
  echo "no benchmark targets found in $build" >&2
  exit 1
fi
cmake --build "$build" --target "${benches[@]}"
if [[ "${1:-}" == "--build-only" ]]; then
  echo "built: ${benches[*]}"
  exit 0
fi
for b in "${benches[@]}"; do
  # The start/stop stress is a tool of its own, not a Google Benchmark.
  [[ "$b" == bench_start_stop ]] && continue
  echo "== $b"
  "$build/$b" "$@"
done
