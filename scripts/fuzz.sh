#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on, the program heap poisoned) and runs one
# target, or every target in turn, for some seconds each.
#
#   scripts/fuzz.sh                 every target, 60 seconds each
#   scripts/fuzz.sh stream 300      one target (fuzz/stream_fuzz.cpp), 5 minutes
#
# Each run starts from the committed corpus (fuzz/corpus/<target>/) and keeps
# what it finds in build/fuzz/corpus/<target>/; an input that fails is
# written to build/fuzz/findings/. Mend it, then commit the input into the
# target's corpus folder so that the tests replay it from then on.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"

# Debian's clang and its libFuzzer runtime.
fuzz_packages=(clang libclang-rt-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

target="${1:-}"
seconds="${2:-60}"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DUNIT_FUZZ=ON -DUNIT_TESTS=OFF -DUNIT_BENCHMARKS=OFF >/dev/null

if [[ -n "$target" ]]; then
  targets=("$target")
else
  targets=()
  for f in "$root"/fuzz/*_fuzz.cpp; do
    name="$(basename "$f" .cpp)"
    targets+=("${name%_fuzz}")
  done
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allow_user_segv_handler=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$build/findings"
failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  echo "== fuzz_$t for $seconds s"
  # A whole chart file that stalls a drawing pass takes tens of kilobytes.
  max_len=4096
  case "$t" in chart_whole | chart_passes) max_len=32768 ;; esac
  # The working corpus first, so that new finds go there, not into the tree.
  if ! "$build/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" -max_total_time="$seconds" \
      -timeout=30 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" 2>"$build/fuzz_$t.log"; then
    failed+=("$t")
    tail -n 40 "$build/fuzz_$t.log"
  else
    grep -E "^stat::number_of_executed_units|^stat::new_units_added" "$build/fuzz_$t.log" || true
  fi
done
if ((${#failed[@]})); then
  echo "findings in: ${failed[*]} (inputs in $build/findings/)"
  exit 1
fi
echo "no findings"
