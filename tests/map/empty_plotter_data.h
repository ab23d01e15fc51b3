/*
 * Stubs the plotter's data port for tests: count queries write 0 through their reference and
 * return that same 0, while item queries return 1 and leave the output argument as the caller
 * passed it.
 */
#pragma once
// The Plotter's user data with nothing stored: every count 0, so the
// Plotter's own layers draw nothing and allocate nothing in the tasks.

#include "map/plotter_ports.h"

namespace map {

class tEmptyPlotterData : public tPlotterData {
 public:
  int32_t GetIconCount(int16_t& c) override { return c = 0; }
  int32_t GetIcon(int16_t, tIcon&) override { return 1; }
  int32_t GetWaypointCount(int16_t& c) override { return c = 0; }
  int32_t GetWaypointSlot(int16_t, int16_t&) override { return 1; }
  int32_t GetWaypoint(int16_t, tWaypoint&) override { return 1; }
  int32_t FindHomeWaypoint(int32_t, tWaypoint&) override { return 1; }
  int32_t GetRoutePointCount(int16_t, int16_t& c) override { return c = 0; }
  // A flag query that answers like a count: 0 is both the flag, not temporary, and the returned
  // value.
  int32_t IsRouteTemporary(int16_t, uint8_t& t) override { return t = 0; }
  int32_t GetRoutePoint(int16_t, int16_t, int16_t&) override { return 1; }
  int32_t GetTrailCount(int16_t& c) override { return c = 0; }
  int32_t GetTrailSlot(int16_t, int16_t&) override { return 1; }
  int32_t GetTrailVisible(int16_t, uint8_t&) override { return 1; }
  int32_t GetTrailPointCount(int16_t, int16_t& c) override { return c = 0; }
  int32_t GetTrailPoints(int16_t, int16_t, int16_t, tPointList&) override { return 1; }
  int32_t GetTrailStyle(int16_t, uint16_t&, uint8_t&) override { return 1; }
  // There is no status to return here, so the absence of an active trail has to show in the slot
  // itself, as -1.
  void LoadActiveTrail(int16_t& slot) override { slot = -1; }
  void LoadLastPosition(tGeoPos& p) override { p = {}; }
};

}  // namespace map
