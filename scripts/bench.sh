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
benches=()
for folder in "$root"/bench/*/ "$root"/bench/*/*/; do
  [[ -n "$(ls "$folder"*.cpp 2>/dev/null)" ]] || continue
  rel="${folder#"$root"/bench/}"
  rel="${rel%/}"
  benches+=("bench_${rel//\//_}")
done
cmake --build "$build" --target "${benches[@]}"
if [[ "${1:-}" == "--build-only" ]]; then
  echo "built: ${benches[*]}"
  exit 0
fi
for b in "${benches[@]}"; do
  echo "== $b"
  "$build/$b" "$@"
done
