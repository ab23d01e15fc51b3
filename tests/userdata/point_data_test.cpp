// Waypoints, icons, routes and trails together in one store: compaction
// moves their records, repair flags clear them, the budget counts them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "point_data_fixture.h"

namespace userdata_test {
namespace {

// Everything the four kinds hold, as text.
std::vector<std::string> Contents(tPointData& unit) {
  // Slots are part of the text, so a record that returns under another slot shows up as a
  // difference. Icons have no slot and are read by position.
  std::vector<std::string> lines;
  int16_t count = 0;
  unit.waypoints.GetWaypointCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    tWaypoint w;
    unit.waypoints.GetWaypointSlot(n, slot);
    unit.waypoints.GetWaypoint(slot, w);
    lines.push_back("waypoint " + std::to_string(slot) + " " + w.name.ToUtf8() + " " +
                    std::to_string(w.position.northing));
  }
  unit.icons.GetIconCount(count);
  for (int16_t n = 0; n < count; ++n) {
    tIcon icon;
    unit.icons.GetIcon(n, icon);
    lines.push_back("icon " + std::to_string(icon.symbol));
  }
  unit.routes.GetRouteCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    int16_t points = 0;
    tString name;
    unit.routes.GetRouteSlot(n, slot);
    unit.routes.GetRouteName(slot, name);
    unit.routes.GetRoutePointCount(slot, points);
    lines.push_back("route " + std::to_string(slot) + " " + name.ToUtf8() + " " + std::to_string(points));
  }
  unit.trails.GetTrailCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = 0;
    int16_t points = 0;
    tString name;
    unit.trails.GetTrailSlot(n, slot);
    unit.trails.GetTrailName(slot, name);
    unit.trails.GetTrailPointCount(slot, points);
    tPointList list;
    unit.trails.GetTrailPoints(slot, 0, points, list);
    // Easting is weighted by 3 so that swapped coordinates change the sum: (11, 13) gives 50, (13,
    // 11) gives 46. Eastings near 20 million, tripled, pass 32 bits within a few dozen points,
    // hence the 64-bit sum.
    int64_t sum = 0;
    for (int32_t i = 0; i < list.Count(); ++i) sum += list.At(i).northing + 3 * list.At(i).easting + list.IsConnected(i);
    lines.push_back("trail " + std::to_string(slot) + " " + name.ToUtf8() + " " + std::to_string(points) + " " +
                    std::to_string(sum));
  }
  return lines;
}

// Returns void because the ASSERT macros need it; a fatal failure leaves only this function, and
// the calling test carries on.
void Fill(tPointData& unit) {
  for (int32_t n = 0; n < 40; ++n) {
    tWaypoint w;
    w.name = tString::FromText(("W" + std::to_string(n)).c_str());
    w.position = {n, -n};
    int16_t slot = 0;
    ASSERT_EQ(unit.waypoints.AddWaypoint(w, slot), kStoreDone);
    int16_t index = 0;
    ASSERT_EQ(unit.icons.AddIcon({{n, n}, n}, index), kStoreDone);
  }
  for (int32_t n = 0; n < 5; ++n) {
    int16_t slot = 0;
    ASSERT_EQ(unit.routes.AddRoute(0, slot), kStoreDone);
    tString name;
    unit.routes.MakeRouteName(0, name);
    unit.routes.SetRouteName(slot, name);
    // The routes get 0, 10, 20, 30 and 40 points, so a route without points is covered too.
    for (int16_t p = 0; p < 10 * n; ++p) unit.routes.InsertRoutePoint(slot, 0, p);
    ASSERT_EQ(unit.trails.AddTrail(slot), kStoreDone);
    unit.trails.MakeTrailName(0, name);
    unit.trails.SetTrailName(slot, name);
    unit.trails.SetTrailMaxPoints(slot, 2000);
    tPointList points;
    // Lengths of 450, 900, 1350, 1800 and 2250 points: the last exceeds the 2000 given to
    // SetTrailMaxPoints, and the append must still succeed.
    points.SetCount(450 * (n + 1));
    for (int32_t i = 0; i < points.Count(); ++i) {
      points.SetAt(i, {i * 11, WrapEasting(19970000 + i * 13)});
      // Points 0, 77, 154 and so on are left unconnected, so breaks in the line have to survive
      // storage as well.
      points.SetConnected(i, i % 77 != 0);
    }
    ASSERT_EQ(unit.trails.AppendTrailPoints(slot, points), kStoreDone);
  }
  EXPECT_EQ(unit.store.CommitAll(), kStoreDone);
}

using PointData = tPointDataTest;

TEST_F(PointData, CompactionMovesEveryKindsRecordsAndARestartBringsBackTheSame) {
  std::vector<std::string> before;
  {
    tPointData& unit = Restart();
    Fill(unit);
    // Garbage enough for the compaction to copy sectors forward: waypoint
    // slot 0 rewritten again and again.
    tWaypoint w;
    unit.waypoints.GetWaypoint(0, w);
    for (int32_t i = 0; i < 1500; ++i) {
      w.position.northing = i;
      ASSERT_EQ(unit.waypoints.SetWaypoint(0, w), kStoreDone);
    }
    const int32_t start = unit.records.StartOffset();
    unit.store.CompactAll();
    // Shows that compaction really moved the start of the log; otherwise the checks after it would
    // prove little.
    EXPECT_NE(unit.records.StartOffset(), start);
    ExpectItemsReferToTheirRecords(unit);
    // Taken after the compaction, so the restart is compared with what the live unit held then,
    // slot 0 at northing 1499 included.
    before = Contents(unit);
    // Guards the comparison below against passing on two empty lists.
    EXPECT_EQ(before.size(), 40u + 40 + 5 + 5);
  }
  tPointData& unit = Restart();
  EXPECT_EQ(Contents(unit), before);
  ExpectItemsReferToTheirRecords(unit);
}

TEST_F(PointData, AfterARestartTheBudgetCountsWhatTheReplayRebuilt) {
  int32_t bytes = 0;
  {
    tPointData& unit = Restart();
    Fill(unit);
    bytes = unit.store.BytesInUse();
  }
  // The total has to be rebuilt from the replayed records alone, since the unit that counted it
  // first is destroyed by this Restart.
  EXPECT_EQ(Restart().store.BytesInUse(), bytes);
}

TEST_F(PointData, RepairFlagsClearEveryKindWithItsRecords) {
  {
    tPointData& unit = Restart();
    Fill(unit);
    unit.store.SetAllRepairFlags();
    // Setting the flags and applying them are separate steps; the contents and the budget are
    // checked after both.
    unit.store.ApplyRepairFlags();
    EXPECT_TRUE(Contents(unit).empty());
    EXPECT_EQ(unit.store.BytesInUse(), 0);
  }
  // A fresh replay finds nothing, so the records were cleared from the file and not just the items
  // from memory.
  EXPECT_TRUE(Contents(Restart()).empty());
}

}  // namespace
}  // namespace userdata_test
