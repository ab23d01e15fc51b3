// The map's tide gauge and the tide station command agree on the time
// base: with the unit at zone -5 h and daylight saving in force, the
// present height the map draws for a station (the program's predictor
// binding) is the station page's curve sample for the same local minute,
// and the page's high and low waters stand one hour after their prediction
// times.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/tide_binding.h"
#include "kernel/mailbox.h"
#include "kernel/time_settings.h"
#include "map/map_database.h"
#include "map/station_symbols.h"
#include "positioning/gps_service.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "search/data_search_running.h"
#include "search/search_cancel.h"
#include "search_card.h"
#include "storage/file_handle.h"
#include "support/fake_settings_store.h"
#include "tides/station_commands.h"
#include "tides/station_library.h"

namespace app {
namespace tide_time_base_test {
namespace {

using namespace tides::tide_test;

constexpr int64_t kUnixOf2000 = 946684800;
// 13:00 UTC is 09:00 local at zone -5 h with daylight saving.
const tDateTime kUtc = Moment(2006, 7, 1, 13, 0);
const tDateTime kLocal = Moment(2006, 7, 1, 9, 0);
constexpr int32_t kZone = -5 * 3600;
constexpr int32_t kDst = 3600;
constexpr uint16_t kTidePageSamples = 98;
// 09:00 on the tide page's curve: every 15 minutes from 00:00.
constexpr int32_t kNineSample = 36;

uint32_t StillTick() {
  return 0;
}
positioning::tGps::tHostTime HostAtUtcOne() {
  return {kUtc.ToSeconds() + kUnixOf2000, kZone};
}

struct tSeen {
  int32_t localSeconds = 0;
  int32_t dst = -1;
  bool gauge = false;
  map::tTidePrediction now;
  int replies = 0;
  navigation::tTidePrediction day;
};

TEST(TideTimeBase, TheGaugeIsThePagesCurveAtTheSameLocalMinute) {
  const ky5::tBytes bytes = WriteTideLibrary(StationTides({2006}));
  search_test::tBuiltCard card;
  search_test::tBuiltLibrary library;
  library.spec.file = "tides.ky5";
  library.written.bytes = bytes;
  card.libraries.push_back(library);
  kernel::tFakeSettingsStore settings;
  std::optional<search_test::tSearchCard> run(std::in_place, card);
  const int16_t number = run->LibraryNumber("tides.ky5");
  ASSERT_GE(number, 0);
  tStationPredictors predictors;
  map::tStationServices& bound = map::StationServices();
  map::BindStationServices(&predictors);
  positioning::gGps.Build(&StillTick, &HostAtUtcOne);
  tides::tStationCommands commands;
  search::tDataSearchLinks links;
  links.tides = &commands;
  search::BindDataSearchLinks(links);
  search::SearchCancel().Clear();
  ASSERT_TRUE(search_test::StartDataSearchTask());

  for (const int32_t station : {0, 1}) {
    SCOPED_TRACE(station);
    auto* item = HeapNew<map::tStationItem>();
    item->name = tString::FromText("HARBOUR");
    item->origin = 1;
    item->source[0] = number;
    item->source[1] = station;
    tHandle handle;
    handle.Reset(item);
    tSeen seen;
    run->OnTask([&] {
      // Zone index 27: the user's own rule, here the whole year.
      kernel::SaveTimeZoneSettings(positioning::kDstOwnRuleIndex,
                                   {kernel::kRuleDay, 0, 1, 1, kernel::kRuleDay, 0, 31, 12, 0});
      positioning::gGps->ReloadTimeZone();
      positioning::gGps->OnSecond(positioning::gGps->ClockSeconds());
      seen.localSeconds = positioning::gGps->GetTimeSeconds();
      seen.dst = positioning::gGps->GetDaylightSavingOffset();
      // The map's gauge, as the map query evaluates the station.
      const map::tKy5LibraryRef lib = map::gMapDatabase->Library(number);
      storage::tFile file;
      if (lib && file.Open(lib->fileId, true)) {
        file.SetVersion(lib->header.version);
        seen.gauge = map::EvaluateTideStation(file, *lib, station, map::StationTime(), seen.now);
      }
      file.Close();
      // The station page's request for the local day.
      tMailboxRef box(new tMailbox());
      search::tDataSearchClient().FindTideStations(handle, seen.localSeconds, kTidePageSamples,
                                                   9, box->Address());
      for (int waits = 0; waits < 100 && seen.replies == 0; ++waits) {
        if (box->Wait(100) != kMailOk) continue;
        tMessageRef m;
        while (box->Take(m) == kMailOk) {
          if (const auto* r = dynamic_cast<const search::tTideStationsReply*>(m.Get())) {
            seen.day = r->answer.prediction;
          }
          ++seen.replies;
          m.Reset();
        }
      }
    });
    ASSERT_EQ(seen.dst, kDst);
    ASSERT_EQ(seen.localSeconds, kLocal.ToSeconds());
    ASSERT_TRUE(seen.gauge);
    ASSERT_EQ(seen.replies, 1);
    ASSERT_EQ(seen.day.sampleCount, kTidePageSamples);
    const navigation::tTideEvent& nine = seen.day.samples[kNineSample];
    EXPECT_EQ(nine.time, kLocal.ToSeconds());
    EXPECT_NEAR(nine.height, seen.now.now.height, 1e-4);

    // The page's events are the prediction's, an hour later.
    const tides::tTideStationSource source = tDirectStations(bytes).Tide(station, 2006);
    const int32_t midnight = Moment(2006, 7, 1).ToSeconds();
    const tides::tTideEventList events =
        tides::ListStationTideEvents(source.table, source.station, source.harmonics,
                                     AtSeconds(midnight - kDst), AtSeconds(midnight - kDst + 86399));
    ASSERT_GT(seen.day.eventCount, 0);
    ASSERT_GE(events.Count(), seen.day.eventCount);
    for (int32_t i = 0; i < seen.day.eventCount; ++i) {
      EXPECT_EQ(seen.day.events[i].time, events.Event(i)->time + kDst) << i;
      EXPECT_EQ(seen.day.events[i].height, events.Event(i)->height) << i;
    }
  }

  search::ReleaseDataSearchMailbox();
  run.reset();
  search::BindDataSearchLinks({});
  search::SearchCancel().Clear();
  positioning::gGps.Destroy();
  map::BindStationServices(&bound);
}

}  // namespace
}  // namespace tide_time_base_test
}  // namespace app
