#pragma once
// What the Routes list and Edit Route tests share: the unit started with
// the real search (the route lengths come from the DataSearch task), places
// in degrees, the navigation target as the navigation state
// holds it, and the stored route data mode.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/time_settings.h"
#include "navigation/event_generator.h"
#include "navigation/nav_target.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/routes/route_data_mode.h"

namespace screens_kit::routes_kit {

using app::testing::tUnitRun;

inline constexpr int32_t kRoutesId = 2010;
inline constexpr int32_t kEditRouteId = 2006;
inline constexpr int32_t kRouteWaypointsId = 2009;
inline constexpr int32_t kMessageBoxId = 2;
inline constexpr double kDegree = 3.14159265358979323846 / 180.0;

inline tGeoPos Geo(double latDegrees, double lonDegrees) {
  return tGeoPos{latDegrees * kDegree, lonDegrees * kDegree};
}

inline tMercatorPos At(double latDegrees, double lonDegrees) {
  return GeoToMercator(Geo(latDegrees, lonDegrees));
}

// The unit up with fixes flowing; the search is the real one.
inline bool StartUnit(tUnitRun& unit) {
  return unit.Start() && app::testing::AwaitNavigationStart(unit) && unit.Settle();
}

// The alarms a fix may raise, acknowledged as a user would.
inline void AcknowledgeAlarms(tUnitRun& unit) {
  unit.Settle();
  for (int n = 0; n < 5 && unit.AlarmShown(); ++n) PressKeys(unit, {tUnitRun::kExit});
}

// "Route Planning": the Routes list through the page manager.
inline bool OpenRoutes(tUnitRun& unit) {
  return OpenById(unit, 1, kRoutesId) && ProbeFront(unit).id == kRoutesId;
}

// Waits (up to 10 s) until the front window satisfies done.
inline bool AwaitFront(tUnitRun& unit, const std::function<bool(const tWindowProbe&)>& done) {
  return unit.RunUntil(10, [&] { return done(ProbeFront(unit)); });
}

// A static text's text (the probe reads it as the control's label).
inline std::string ControlText(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c ? c->label : std::string("<none>");
}

// A static text's text while it is shown, else "".
inline std::string ShownText(const tWindowProbe& w, int index) {
  const tControlProbe* c = w.Control(index);
  return c && c->visible ? c->label : std::string();
}

// The first column's texts of a list control.
inline std::vector<std::string> Column(const tWindowProbe& w, int index, int column) {
  std::vector<std::string> out;
  if (const tControlProbe* c = w.Control(index)) {
    for (const auto& row : c->cells) out.push_back(column < static_cast<int>(row.size()) ? row[column] : "");
  }
  return out;
}

inline navigation::tNavTarget LiveTarget(tUnitRun& unit) {
  navigation::tNavTarget target;
  RunOnUnitTask(unit, [&target] {
    if (!navigation::gEventGenerator.Built()) return;
    kernel::tMutexGuard guard(navigation::gEventGenerator->Lock());
    target = navigation::gEventGenerator->Navigation().Route().Target();
  });
  return target;
}

inline bool StoreRouteDataMode(const tUnitRun& unit, int32_t mode) {
  return StoreSettings(unit, [mode] {
    ui::screens::routes::SaveRouteDataMode(mode);
    ui::screens::common::CommitSettings(ui::screens::routes::kRouteDataModeRecord);
  });
}

inline bool StoreUnits(const tUnitRun& unit, const std::function<void(kernel::tUnitsSettings&)>& change) {
  return StoreSettings(unit, [&] {
    kernel::tUnitsSettings units;
    kernel::LoadUnitsSettings(units);
    change(units);
    kernel::SaveUnitsSettings(units);
  });
}

}  // namespace screens_kit::routes_kit
