#!/usr/bin/env bash
# Writes a sample card for the emulator: the card folder Maps0 in the unit
# folder (the program's folder; build/run, where scripts/run.sh builds it,
# unless another is given) with a map library round the place a new unit
# stands (sample.ky5) and a vector chart there (sample.nav): an island with
# a harbour, a tide station and a current station. Both are written by the
# project's own writers, the ones its tests use; nothing is downloaded.
#
#   scripts/sample-card.sh [unit folder]
#
# SAMPLE_CARD_TOOL names a sample_card program already built (the tests run
# the one of their build); otherwise it is built into build/sample.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
unit="${1:-$root/build/run}"
tool="${SAMPLE_CARD_TOOL:-}"
if [[ -z "$tool" ]]; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$root/build/sample" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DUNIT_SANITIZE=OFF -DUNIT_TESTS=OFF -DUNIT_BENCHMARKS=OFF -DUNIT_SAMPLE_CARD=ON >/dev/null
  cmake --build "$root/build/sample" --target sample_card
  tool="$root/build/sample/sample_card"
fi
mkdir -p "$unit"
"$tool" "$unit/Maps0"
