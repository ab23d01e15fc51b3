#pragma once
// The screen opener's Select Point entry bound to a recorder for a test's
// life: the last request a screen asked Select Point to carry, which the test
// then acts on as a finder screen would (RunCustomAction), on a task of the
// unit.

#include <gtest/gtest.h>

#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/kit/screen_kit.h"

namespace select_point_recorder {

struct tRecorded {
  ui::framework::tDialogRequest request;
  int calls = 0;
  int value = -1;
};

inline tRecorded& Recorded() {
  static tRecorded recorded;
  return recorded;
}

inline bool RecordSelectPoint(const ui::framework::tDialogRef&,
                              const ui::framework::tDialogRequest& request, uint8_t value) {
  Recorded().request = request;
  Recorded().value = value;
  ++Recorded().calls;
  return true;
}

class tRecordedSelectPoint {
 public:
  tRecordedSelectPoint() : kept_(ui::screens::common::BoundScreenOpener()) {
    ui::screens::common::tScreenOpener opener = kept_;
    opener.selectPoint = &RecordSelectPoint;
    ui::screens::common::BindScreenOpener(opener);
    Recorded() = {};
  }
  ~tRecordedSelectPoint() {
    Recorded() = {};
    ui::screens::common::BindScreenOpener(kept_);
  }
  tRecordedSelectPoint(const tRecordedSelectPoint&) = delete;
  tRecordedSelectPoint& operator=(const tRecordedSelectPoint&) = delete;

  static int Calls() { return Recorded().calls; }
  static const ui::framework::tDialogRequest& Request() { return Recorded().request; }

  // The recorded request's action on a point that is no stored waypoint.
  static bool Choose(app::testing::tUnitRun& unit, const kernel::tGeoPos& point) {
    bool run = false;
    screens_kit::RunOnUnitTask(unit, [&] {
      ui::framework::tChosenPoint chosen;
      chosen.position = kernel::GeoToMercator(point);
      chosen.name = kernel::tString::FromText("CHOSEN");
      run = Recorded().request.RunCustomAction(chosen,
                                               [](const auto&, uint16_t&) { return false; });
    });
    return run;
  }

 private:
  ui::screens::common::tScreenOpener kept_;
};

}  // namespace select_point_recorder
