// The merged street-name list over three libraries of 100,000 street names
// each, on a card of the search fixture kit loaded by the unit's map
// database: FindStreetName of a typed name, StepStreetName forward at the
// cursor on the first digit, and a page of 10 rows (GetStreetNames), each
// from random places. The card's drive reads every block from the file
// (no block cache), so reads_per_call counts the file reads of one call;
// opens_per_call the library files it opened. Calls run in batches on the
// fixture's runner task; the time is that of the calls alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "search/data_search_client.h"
#include "counting_drive.h"
#include "search_card.h"
#include "search_maps.h"

namespace merged_names_bench {
namespace {

using namespace search;
using search_test::tSearchCard;

constexpr int32_t kNamesPerLibrary = 100000;
constexpr int kLibraries = 3;
constexpr int kBatch = 64;

using search_test::CountingDrive;
using search_test::gBlockReads;
using search_test::gOpens;

// Library j holds the roads whose number is j modulo 3, so the three
// interleave in the merged list.
search_test::tCardSpec Roads() {
  search_test::tCardSpec card;
  card.title = "roads";
  for (int j = 0; j < kLibraries; ++j) {
    search_test::tLibrarySpec l;
    l.file = "roads_" + std::to_string(j) + ".ky5";
    l.number = 900 - j;
    for (int32_t i = 0; i < kNamesPerLibrary; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "ROAD %06d", i * kLibraries + j);
      l.streets.push_back({name, "", 0, 0, {}});
    }
    card.libraries.push_back(l);
  }
  return card;
}

struct tHeldCard {
  tHeldCard() : built(search_test::Build(Roads())), run(built, &CountingDrive) {
    for (int j = 0; j < kLibraries; ++j) {
      libraries[j] = run.LibraryNumber("roads_" + std::to_string(j) + ".ky5");
    }
  }
  search_test::tBuiltCard built;
  tSearchCard run;
  int16_t libraries[kLibraries] = {};
};

// Runs kBatch calls on the runner task per iteration, on a card of its own
// (built before the timing starts, gone when the benchmark ends).
template <class Call>
void RunBatches(benchmark::State& state, Call call) {
  tHeldCard card;
  int64_t calls = 0;
  double total = 0;
  const int64_t readsBefore = gBlockReads.load();
  const int64_t opensBefore = gOpens.load();
  int failures = 0;
  for (auto _ : state) {
    double seconds = 0;
    card.run.OnTask([&] {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kBatch; ++i) {
        if (call(card, i) != 0) ++failures;
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    state.SetIterationTime(seconds);
    total += seconds;
    calls += kBatch;
  }
  const double n = static_cast<double>(calls > 0 ? calls : 1);
  state.counters["us_per_call"] = total * 1e6 / n;
  state.counters["reads_per_call"] = static_cast<double>(gBlockReads.load() - readsBefore) / n;
  state.counters["opens_per_call"] = static_cast<double>(gOpens.load() - opensBefore) / n;
  if (failures != 0) state.SkipWithError("a call failed");
}

// The i-th of a fixed series of random positions of the card.
tNamePos RandomPosition(const tHeldCard& card, int i) {
  std::mt19937 random(static_cast<uint32_t>(7 + i));
  const int16_t library = card.libraries[random() % kLibraries];
  return tNamePos{library, static_cast<int32_t>(random() % kNamesPerLibrary)};
}

void BM_FindStreetName(benchmark::State& state) {
  std::mt19937 random(11);
  std::vector<tString> typed;
  for (int i = 0; i < kBatch; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "road %06d",
                  static_cast<int>(random() % (kNamesPerLibrary * kLibraries)));
    typed.push_back(tString::FromText(name));
  }
  RunBatches(state, [&](tHeldCard&, int i) {
    tNamePos found;
    return tDataSearchClient::FindStreetName(typed[static_cast<size_t>(i)], found);
  });
}
BENCHMARK(BM_FindStreetName)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StepStreetName(benchmark::State& state) {
  RunBatches(state, [&](tHeldCard& card, int i) {
    tNamePos to;
    // The cursor on the third digit: a step to the next thousand.
    return tDataSearchClient::StepStreetName(true, RandomPosition(card, i), 7, to);
  });
}
BENCHMARK(BM_StepStreetName)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GetStreetNames(benchmark::State& state) {
  RunBatches(state, [&](tHeldCard& card, int i) {
    tNameEntryList page;
    int16_t rows = 0, keyRow = 0;
    return tDataSearchClient::GetStreetNames(RandomPosition(card, i), 10, 4, page, rows, keyRow);
  });
}
BENCHMARK(BM_GetStreetNames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace merged_names_bench
