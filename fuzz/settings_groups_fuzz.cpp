// The settings groups' blocks as stored in the user data store: the
// navigation alarms, last position, timers, alarm clock, trip calculator and
// data, trail options, alarm states, distance totals, aviation alarms and
// E6B inputs, each read over its defaults.
//
// Input: mode and window bytes (fuzz_support.h), a block code, then the
// block's stream form.

#include "fuzz_support.h"
#include "userdata/settings_groups.h"

using namespace userdata;

namespace {

template <class T>
void Block(tStream& in) {
  fuzz::CheckRecord<T>(
      in, [](tStream& s, T& v) { s >> v; }, [](tStream& s, const T& v) { s << v; });
}

constexpr int kBlocks = 11;

void Run(int code, tStream& in) {
  switch (code % kBlocks) {
    case 0: Block<tNavAlarmSettings>(in); break;
    case 1: Block<tLastPosition>(in); break;
    case 2: Block<tTimerSettings>(in); break;
    case 3: Block<tAlarmClockSettings>(in); break;
    case 4: Block<tTripCalculatorSettings>(in); break;
    case 5: Block<tTripData>(in); break;
    case 6: Block<tTrailOptions>(in); break;
    case 7: Block<tNavigationAlarmStates>(in); break;
    case 8: Block<tDistanceTotals>(in); break;
    case 9: Block<tAviationAlarmSettings>(in); break;
    default: Block<tE6BInputs>(in); break;
  }
}

template <class T>
void Seed(fuzz::tSeeds& seeds, const char* name, int code, const T& block) {
  tMemoryStream w;
  w << block;
  fuzz::AddRecordSeed(seeds, name, code, w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  Seed(seeds, "nav_alarms", 0, tNavAlarmSettings());
  Seed(seeds, "last_position", 1, DefaultLastPosition(3));
  Seed(seeds, "timer", 2, tTimerSettings{true, false, 300});
  Seed(seeds, "alarm_clock", 3, tAlarmClockSettings{true, 0, 30, 6});
  Seed(seeds, "trip_calculator", 4, tTripCalculatorSettings());
  Seed(seeds, "trip_data", 5, tTripData{60, 12.5, 2.5, 30.0, 4, 9.0});
  Seed(seeds, "trail_options", 6, tTrailOptions());
  Seed(seeds, "alarm_states", 7, tNavigationAlarmStates{true, false, true, false});
  Seed(seeds, "distance_totals", 8, tDistanceTotals{1234.5, 7});
  Seed(seeds, "aviation_alarms", 9, tAviationAlarmSettings());
  Seed(seeds, "e6b_inputs", 10, tE6BInputs{1, 2, 3, 4, 5, 6});
}
