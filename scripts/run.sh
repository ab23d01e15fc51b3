#!/usr/bin/env bash
# Builds the emulator (optimised, no sanitizers) and starts it.
# Arguments are passed to the emulator (for example TEST or LCDTEST).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DUNIT_SANITIZE=OFF -DUNIT_TESTS=OFF -DUNIT_BENCHMARKS=OFF >/dev/null
cmake --build "$root/build/run" --target unitemu
exec "$root/build/run/unitemu" "$@"
