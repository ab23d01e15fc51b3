#!/usr/bin/env bash
# Runs the whole text-fit sweep (tests/ui/screens/text_fit_sweep_test.cpp):
# every kind of model walked in every UI language, one process per case,
# several at a time. CI runs only a few of its cases (the ui/screens/text_fit
# tests); run this after changing fonts, layouts or UI texts.
#
#   scripts/text-fit-sweep.sh [build folder] [jobs]
#
# The build folder (build/test unless given) must hold test_ui_screens, as
# scripts/test.sh builds it. A case takes about a minute of one core under the
# sanitizers. Each failing case lists the texts that do not fit; the summary
# names the failing cases.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/test}" && pwd)" || exit 2
jobs="${2:-$(nproc)}"
binary="$build/test_ui_screens"
if [[ ! -x "$binary" ]]; then
  echo "no $binary: build the tests first (scripts/test.sh)" >&2
  exit 2
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
suite='DISABLED_Models/TextFitSweep'
cases="$("$binary" --gtest_also_run_disabled_tests --gtest_filter="$suite.*" --gtest_list_tests |
         sed -n 's|^  EveryTextOfEveryScreenFitsItsBox/\([A-Za-z]*_[0-9]*\).*|\1|p')"
if [[ -z "$cases" ]]; then
  echo "the sweep has no cases in $binary" >&2
  exit 2
fi
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
run_case() {
  if (cd "$build" && "$binary" --gtest_brief=1 --gtest_also_run_disabled_tests \
        --gtest_filter="$suite.EveryTextOfEveryScreenFitsItsBox/$1") >"$logs/$1.log" 2>&1; then
    echo "pass $1"
  else
    echo "FAIL $1"
    cat "$logs/$1.log"
  fi
}
export -f run_case
export binary build suite logs
results="$(printf '%s\n' $cases | xargs -P "$jobs" -I{} bash -c 'run_case {}')"
echo "$results"
failed="$(grep -c '^FAIL ' <<<"$results")"
echo "$(grep -c '^pass ' <<<"$results") cases pass, $failed fail"
((failed == 0))
