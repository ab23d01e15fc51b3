#!/usr/bin/env bash
# Builds everything (tests and benchmarks) under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test. Extra arguments go to ctest
# (for example -L kernel to run one folder's tests).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/test"
# Line tables are enough for sanitizer reports and cost far less to build
# than full debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DUNIT_SANITIZE=ON -DUNIT_TESTS=ON -DUNIT_BENCHMARKS=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allow_user_segv_handler=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
cd "$build"
# Tests take CTest slots by how busy they keep a core (UNIT_TEST_SLOTS per
# core, cmake/Unit.cmake).
slots="$(sed -n 's/^UNIT_TEST_SLOTS:STRING=//p' CMakeCache.txt)"
ctest --output-on-failure -j "$(( $(nproc) * ${slots:-1} ))" "$@"
