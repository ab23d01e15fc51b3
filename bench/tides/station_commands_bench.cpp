// The tide and current station commands end to end: command 69 for a
// reference tide station and command 72 for a reference current station of
// a library on a card the unit's map database loaded, each posted through
// the DataSearch client from a requester task and timed until its reply
// (the tide page's 98 and the current page's 87 samples) has come back.
// Reported as round trips per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "kernel/heap.h"
#include "kernel/mailbox.h"
#include "map/map_items.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "search/data_search_running.h"
#include "search/search_cancel.h"
#include "search_card.h"
#include "station_library.h"
#include "tides/station_commands.h"

namespace station_commands_bench {
namespace {

using namespace tides;

const tDateTime kDay = tide_test::Moment(2007, 6, 12);

struct tRunningCard {
  tRunningCard() {
    search_test::tBuiltLibrary library;
    library.spec.file = "tides.ky5";
    library.written.bytes = tide_test::WriteTideLibrary(tide_test::StationTides({2007}));
    built.libraries.push_back(library);
    run.emplace(built);
    number = run->LibraryNumber("tides.ky5");
    search::SearchCancel().Clear();
    search::tDataSearchLinks links;
    links.tides = &commands;
    search::BindDataSearchLinks(links);
    started = number >= 0 && search_test::StartDataSearchTask();
  }
  search_test::tBuiltCard built;
  std::optional<search_test::tSearchCard> run;
  tStationCommands commands;
  int16_t number = -1;
  bool started = false;
};

tRunningCard& Card() {
  static tRunningCard* card = new tRunningCard();
  return *card;
}

// Station 0 of the command's table.
tHandle StationHandle(int16_t command, int16_t library) {
  tHandle handle;
  if (command == search::kFindTideStations) {
    auto* item = HeapNew<map::tStationItem>();
    item->origin = 1;
    item->source[0] = library;
    handle.Reset(item);
  } else {
    auto* item = HeapNew<map::tChartPointItem>(uint8_t{1});
    item->chartValue = library;
    handle.Reset(item);
  }
  return handle;
}

void BM_StationCommandRoundTrip(benchmark::State& state) {
  tRunningCard& card = Card();
  if (!card.started) {
    state.SkipWithError("the card or the DataSearch task did not start");
    return;
  }
  const auto command = static_cast<int16_t>(state.range(0));
  const int16_t samples = command == search::kFindTideStations ? 98 : 87;
  const tHandle station = StationHandle(command, card.number);
  int64_t trips = 0;
  int failures = 0;
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    bool answered = false;
    card.run->OnTask([&] {
      tMailboxRef box(new tMailbox());
      search::tDataSearchClient client;
      const auto start = std::chrono::steady_clock::now();
      if (command == search::kFindTideStations) {
        client.FindTideStations(station, kDay.ToSeconds(), samples, 1, box->Address());
      } else {
        client.FindCurrentStations(station, kDay.ToSeconds(), samples, 1, box->Address());
      }
      tMessageRef m;
      for (int waits = 0; waits < 100 && !answered; ++waits) {
        if (box->Wait(100) == kMailOk && box->Take(m) == kMailOk) {
          answered = m->code == command + 1;
        }
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    if (!answered) ++failures;
    state.SetIterationTime(seconds);
    total += seconds;
    ++trips;
  }
  state.counters["round_trips_per_s"] = total > 0 ? static_cast<double>(trips) / total : 0;
  if (failures != 0) state.SkipWithError("a request was not answered");
}
BENCHMARK(BM_StationCommandRoundTrip)
    ->Arg(search::kFindTideStations)
    ->Arg(search::kFindCurrentStations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace station_commands_bench
