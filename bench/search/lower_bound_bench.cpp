// The lower-bound search of a name index held in memory: the cost of the
// search itself (the collated comparisons and the entry copies), without
// the file reads a map's index adds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "search/lower_bound.h"

namespace {

using namespace search;

struct tMemoryIndex {
  std::vector<tFindEntry> entries;
};

void Fetch(void* context, int32_t i, tFindEntry& out) {
  out = static_cast<tMemoryIndex*>(context)->entries[static_cast<size_t>(i)];
}

// n street names "STREET 000000" .. in order, every one with a second text.
tMemoryIndex MakeIndex(int32_t n) {
  tMemoryIndex index;
  for (int32_t i = 0; i < n; ++i) {
    std::string name = std::to_string(i);
    name = "STREET " + std::string(6 - name.size(), '0') + name;
    index.entries.push_back(
        tFindEntry{tString::FromText(name.c_str()), tString::FromText("AVE"), 1, 0});
  }
  return index;
}

void BM_FindEntryLowerBound(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  tMemoryIndex index = MakeIndex(n);
  const tFindEntry key{tString::FromText("street 012345"), tString::FromText("ave"), 1, 0};
  int32_t lo = 0, hi = 0;
  tFindEntry lower, upper;
  for (auto _ : state) {
    FindEntryLowerBound(key, n, false, &index, &Fetch, lo, lower, hi, upper);
    benchmark::DoNotOptimize(lo);
  }
}
BENCHMARK(BM_FindEntryLowerBound)->Arg(1000)->Arg(20000);

}  // namespace
