// The category searches over three libraries of a card of the search
// fixture kit loaded by the unit's map database, 5000 records of one
// category in all: FindMapItemsNear (command 24's body) for the 50 nearest
// on the map query path (no name: the lists are long) and on the record
// scan path (the exact name of a chain of 900 branches per library), and
// SearchByName (command 64's body) for a page of 10 around a chain name of
// 1000 branches in one library. The card's drive reads every block from
// the file (no block cache), so reads_per_call counts the file reads of one
// call. FindMapItemsNear runs beside its reference: the same search with
// the host file opened anew for every block read (reopen 1) instead of
// through the descriptor an open file keeps. Calls run on the fixture's runner task; the time is that of the
// calls alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <time.h>

#include "search/category_names.h"
#include "search/map_item_searches.h"
#include "search/search_cancel.h"
#include "counting_drive.h"
#include "search_card.h"
#include "search_maps.h"

namespace {

using namespace search;
using search_test::tSearchCard;

constexpr int kLibraries = 3;
constexpr int32_t kRecords = 5000;
constexpr int32_t kChainPerLibrary = 900;
constexpr int32_t kLongChain = 1000;

using search_test::CountingDrive;
using search_test::gBlockReads;

// Places on a 1 km grid round the origin; in each library the first
// kChainPerLibrary are "CHAIN", the rest have names of their own; the first
// library also holds kLongChain branches of "LONG CHAIN".
search_test::tCardSpec Places() {
  search_test::tCardSpec card;
  card.title = "places";
  const search_test::tPos origin = search_test::kScenarioOrigin;
  for (int j = 0; j < kLibraries; ++j) {
    search_test::tLibrarySpec l;
    l.file = "places_" + std::to_string(j) + ".ky5";
    l.number = 900 - j;
    search_test::tCategory food{"Food", "Restaurants", {}};
    const int32_t count = kRecords / kLibraries + (j == 0 ? kRecords % kLibraries : 0);
    for (int32_t i = 0; i < count + (j == 0 ? kLongChain : 0); ++i) {
      search_test::tCategoryPoint p;
      char name[32];
      if (i >= count) {
        std::snprintf(name, sizeof name, "LONG CHAIN");
      } else if (i < kChainPerLibrary) {
        std::snprintf(name, sizeof name, "CHAIN");
      } else {
        std::snprintf(name, sizeof name, "PLACE %d %05d", j, i);
      }
      p.name = name;
      const int32_t k = i * kLibraries + j;
      p.position = {origin.northing + (k / 80 - 40) * 1000, origin.easting + (k % 80 - 40) * 1000};
      food.points.push_back(p);
    }
    l.categories = {food};
    card.libraries.push_back(l);
  }
  return card;
}

struct tHeldCard {
  tHeldCard() : built(search_test::Build(Places())), run(built, &CountingDrive) {}
  search_test::tBuiltCard built;
  tSearchCard run;
};

tHeldCard& Card() {
  static tHeldCard* card = new tHeldCard();
  return *card;
}

int gRows = 0;
uint8_t gFinal = 0;
uint32_t NoClock() { return 0; }
void Count(const tMapItemsAnswer& answer, tMailAddress) {
  gRows = answer.list.count;
  gFinal = answer.list.isFinal;
}

// The processor time of the calling thread: on a busy machine the calls wait
// for the processor, and the time alone tells little.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs search on the card's runner task once per iteration, after a
// cleared cancel, timing the call alone; search answers whether it answered
// as it should. Reports per call the time, the processor time, the file
// opens, the block reads and the time spent in them.
template <class Search>
void TimeCalls(benchmark::State& state, tHeldCard& card, Search search, const char* failure) {
  int failures = 0;
  double total = 0;
  double cpu = 0;
  int64_t calls = 0;
  const int64_t readsBefore = gBlockReads.load();
  const int64_t readNsBefore = search_test::gBlockReadNs.load();
  const int64_t opensBefore = search_test::gOpens.load();
  for (auto _ : state) {
    double seconds = 0;
    bool answered = false;
    card.run.OnTask([&] {
      SearchCancel().Clear();
      const double cpuStart = ThreadCpuSeconds();
      const auto start = std::chrono::steady_clock::now();
      answered = search();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      cpu += ThreadCpuSeconds() - cpuStart;
    });
    if (!answered) ++failures;
    state.SetIterationTime(seconds);
    total += seconds;
    ++calls;
  }
  const double n = static_cast<double>(calls > 0 ? calls : 1);
  state.counters["ms_per_call"] = total * 1e3 / n;
  state.counters["cpu_ms_per_call"] = cpu * 1e3 / n;
  state.counters["reads_per_call"] = static_cast<double>(gBlockReads.load() - readsBefore) / n;
  state.counters["opens_per_call"] =
      static_cast<double>(search_test::gOpens.load() - opensBefore) / n;
  state.counters["read_ms_per_call"] =
      static_cast<double>(search_test::gBlockReadNs.load() - readNsBefore) * 1e-6 / n;
  if (failures != 0) state.SkipWithError(failure);
}

void BM_FindMapItemsNear(benchmark::State& state) {
  tHeldCard& card = Card();
  if (!card.built.Ok()) {
    state.SkipWithError(card.built.error.c_str());
    return;
  }
  const bool scan = state.range(0) != 0;
  search_test::gReopenEveryBlock = state.range(1) != 0;
  tMapItemsNearArgs request;
  request.requestNumber = 0x7FFFFFFF;
  request.category = tString::FromText("Food");
  request.subcategory = tString::FromText("Restaurants");
  request.useSubcategory = 1;
  if (scan) {
    request.name = tString::FromText("CHAIN");
    request.useName = 1;
  }
  request.reference = MercatorToGeo({search_test::kScenarioOrigin.northing,
                                     search_test::kScenarioOrigin.easting});
  request.maxRows = 50;
  TimeCalls(
      state, card,
      [&] {
        FindMapItemsNear(request, {&NoClock, &Count});
        return gFinal == 1 && gRows == 50;
      },
      "a search did not end with 50 rows");
  search_test::gReopenEveryBlock = false;
}
BENCHMARK(BM_FindMapItemsNear)
    ->ArgNames({"scan", "reopen"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_SearchByName(benchmark::State& state) {
  tHeldCard& card = Card();
  if (!card.built.Ok()) {
    state.SkipWithError(card.built.error.c_str());
    return;
  }
  tSearchByNameArgs request;
  request.requestNumber = 0x7FFFFFFF;
  request.category = tString::FromText("Food");
  request.subcategory = tString::FromText("Restaurants");
  request.useSubcategory = 1;
  request.name = tString::FromText("LONG CHAIN");
  request.pageSize = 10;
  request.rowsBefore = 3;
  TimeCalls(
      state, card,
      [&] {
        tSearchByNameAnswer answer;
        SearchByName(request, answer);
        return answer.matchRow >= 0 && answer.matchRow < answer.list.count &&
               answer.list.At(answer.matchRow)->count == kLongChain;
      },
      "the chain was not counted whole");
}
BENCHMARK(BM_SearchByName)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
