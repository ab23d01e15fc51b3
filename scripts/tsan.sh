#!/usr/bin/env bash
# Builds the kernel, store, serial and whole-unit tests under ThreadSanitizer
# (build/tsan) and runs them: any race it reports in the program fails the
# test that met it. Extra arguments go to both ctest runs (for example
# -R Scheduler). Not part of CI: the build and the runs take long.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/tsan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DUNIT_TSAN=ON -DUNIT_TESTS=ON -DUNIT_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target test_platform test_kernel test_userdata test_host test_app \
      test_ui_screens unitemu
# Races safe by design are suppressed one by one in scripts/tsan.supp, each
# with its reason in docs/architecture.md ("Under ThreadSanitizer").
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cd "$build"
# The sanitizer's threads and shadow memory cost several times the normal
# build's: fewer tests at once than scripts/test.sh runs.
ctest --output-on-failure -j "$(nproc)" -L '^(platform|kernel|userdata|app|ui/screens)$' "$@"
ctest --output-on-failure -j "$(nproc)" -R '^Serial' "$@"
