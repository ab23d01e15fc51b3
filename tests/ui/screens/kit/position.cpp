/*
 * Puts a running unit at a chosen time and place by running short bodies on one of its tasks
 * through RunOnUnitTask. The bodies that change something first check that their service is built
 * and do nothing otherwise, so a true result from the fix, cursor, go-to and route calls says that
 * the body ended, not that a service took the value. The two time calls go further and run the
 * unit until its clock snapshot shows the result.
 */
#include "position.h"

#include "navigation/event_generator.h"
#include "positioning/gps_records.h"
#include "positioning/gps_service.h"
#include "ui/screens/common/snapshots.h"
#include "ui_task.h"

namespace screens_kit {

bool SetGpsTime(app::testing::tUnitRun& unit, const tDateTime& utc) {
  if (!RunOnUnitTask(unit, [utc] {
        if (positioning::gGps.Built()) positioning::gGps->DisciplineClock(utc, 1, 1);
      })) {
    return false;
  }
  // Minutes are left out of the comparison, so a clock that has moved on from 10:00 to 10:01 still
  // matches.
  return unit.RunUntil(10, [&] {
    tDateTime gps;
    RunOnUnitTask(unit, [&gps] { gps = ui::screens::common::ClockSnapshot().gps; });
    return gps.year == utc.year && gps.month == utc.month && gps.day == utc.day &&
           gps.hours == utc.hours;
  });
}

tDateTime Utc(int16_t year, int16_t month, int16_t day, int16_t hours, int16_t minutes) {
  tDateTime utc;
  utc.year = year;
  utc.month = month;
  utc.day = day;
  utc.hours = hours;
  utc.minutes = minutes;
  return utc;
}

bool PublishFix(app::testing::tUnitRun& unit, double latitude, double longitude, double altitudeFeet,
                bool positionValid, bool altitudeValid) {
  return PublishMovingFix(unit, latitude, longitude, altitudeFeet, 0.0, 0.0, positionValid,
                          altitudeValid);
}

bool PublishMovingFix(app::testing::tUnitRun& unit, double latitude, double longitude,
                      double altitudeFeet, double speedKnots, double course, bool positionValid,
                      bool altitudeValid) {
  return RunOnUnitTask(unit, [=] {
    if (!positioning::gGps.Built()) return;
    positioning::tGpsFix fix;
    fix.present = 1;
    fix.positionValid = positionValid ? 1 : 0;
    fix.altitudeValid = altitudeValid ? 1 : 0;
    fix.position.latitude = latitude;
    fix.position.longitude = longitude;
    fix.altitude = altitudeFeet;
    // A speed of zero or less leaves speedValid, speed and course as constructed, so course counts
    // only with a positive speed; PublishFix relies on this by passing 0.0 for both.
    if (speedKnots > 0.0) {
      fix.speedValid = 1;
      fix.speed = speedKnots;
      fix.course = course;
    }
    positioning::gGps->PublishFix(fix, 0);
  });
}

bool SetMapCursor(app::testing::tUnitRun& unit, bool active, const tMercatorPos& position, int16_t page) {
  return RunOnUnitTask(unit, [=] {
    if (!navigation::gEventGenerator.Built()) return;
    navigation::tStoredPosition stored;
    stored.position = position;
    stored.flag = active ? 1 : 0;
    stored.value = page;
    navigation::gEventGenerator->SetStoredPosition(stored);
  });
}

bool GoToWaypointSlot(app::testing::tUnitRun& unit, int16_t slot) {
  return RunOnUnitTask(unit, [=] {
    if (navigation::gEventGenerator.Built()) navigation::gEventGenerator->Navigation().GoToWaypoint(slot);
  });
}

bool FollowRouteSlot(app::testing::tUnitRun& unit, int16_t route) {
  return RunOnUnitTask(unit, [=] {
    if (navigation::gEventGenerator.Built()) {
      navigation::gEventGenerator->Navigation().FollowRoute(route, 0, 1, 1, 0);
    }
  });
}

bool AwaitPresentTime(app::testing::tUnitRun& unit) {
  return unit.RunUntil(20, [&unit] {
    // Starts false on each pass, so a pass whose body did not run counts as not yet valid.
    bool valid = false;
    RunOnUnitTask(unit, [&valid] { valid = ui::screens::common::ClockSnapshot().localValid; });
    return valid;
  });
}

}  // namespace screens_kit
