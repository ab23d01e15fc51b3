/*
 * Drives a route keeper inside a started unit and checks the codes it answers, the bytes it
 * charges and what a restart brings back. AddRoute builds a route without committing it, while
 * Describe, Points and Slots turn the keeper's state into values that compare in one line. Routes
 * live in numbered slots in memory, and a commit puts one into the record log that Restart loads
 * from. To check what is kept, a test edits, commits, restarts and reads again, in that order.
 * WriteOffset shows whether a commit wrote anything.
 */
#include "userdata/route_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_builder.h"
#include "point_data_fixture.h"

namespace userdata_test {
namespace {

tString Text(const std::string& escaped) { return tString::FromText(escaped.c_str()); }

// Reads the points in the order the keeper holds them, which for a reversed route is already the
// turned order. The seed -2 cannot be taken for the -1 that a refused read leaves behind.
std::vector<int16_t> Points(tRouteKeeper& routes, int16_t slot) {
  std::vector<int16_t> points;
  int16_t count = 0;
  EXPECT_EQ(routes.GetRoutePointCount(slot, count), kStoreDone);
  for (int16_t n = 0; n < count; ++n) {
    int16_t waypoint = -2;
    EXPECT_EQ(routes.GetRoutePoint(slot, n, waypoint), kStoreDone);
    points.push_back(waypoint);
  }
  return points;
}

// A route's whole state as the screens can read it.
std::string Describe(tRouteKeeper& routes, int16_t slot) {
  tString name;
  bool flag = false;
  // The two bytes start non-zero, so a getter that left its output alone would show up as an extra
  // word in the text.
  uint8_t reversed = 9;
  uint8_t temporary = 9;
  if (routes.GetRouteName(slot, name) != kStoreDone) return "none";
  routes.GetRouteFlag(slot, flag);
  routes.GetRouteReversed(slot, reversed);
  routes.IsRouteTemporary(slot, temporary);
  std::string text = name.ToUtf8() + (flag ? " flag" : "") + (reversed ? " reversed" : "") +
                     (temporary ? " temporary" : "") + " [";
  for (int16_t w : Points(routes, slot)) text += " " + std::to_string(w);
  return text + " ]";
}

// Walks the route list by position and checks that slot and position lead back to each other.
// Positions are dense while slots may have gaps: with slots 0, 3 and 4 in use, position 1 is slot
// 3.
std::vector<int16_t> Slots(tRouteKeeper& routes) {
  std::vector<int16_t> slots;
  int16_t count = 0;
  routes.GetRouteCount(count);
  for (int16_t n = 0; n < count; ++n) {
    int16_t slot = -1;
    int16_t position = -1;
    EXPECT_EQ(routes.GetRouteSlot(n, slot), kStoreDone);
    EXPECT_EQ(routes.GetRouteListPosition(slot, position), kStoreDone);
    EXPECT_EQ(position, n);
    slots.push_back(slot);
  }
  return slots;
}

// Leaves the new route uncommitted, so a caller that needs it after a restart must call
// CommitRoute itself. The checks are EXPECT because the ASSERT macros return without a value and
// so fit only void functions.
int16_t AddRoute(tRouteKeeper& routes, const std::string& name, std::vector<int16_t> points, uint8_t temporary = 0) {
  int16_t slot = -1;
  EXPECT_EQ(routes.AddRoute(temporary, slot), kStoreDone);
  EXPECT_EQ(routes.SetRouteName(slot, Text(name)), kStoreDone);
  for (int16_t w : points) {
    int16_t count = 0;
    routes.GetRoutePointCount(slot, count);
    EXPECT_EQ(routes.InsertRoutePoint(slot, count, w), kStoreDone);
  }
  return slot;
}

using Routes = tPointDataTest;

TEST_F(Routes, CommittedRoutesSurviveARestartExactlyAndUncommittedEditsDoNot) {
  int16_t slot = -1;
  {
    tPointData& unit = Restart();
    slot = AddRoute(unit.routes, "Route 1", {3, 7, 9, 999});
    ASSERT_EQ(unit.routes.SetRouteFlag(slot, true), kStoreDone);
    // Setting the flag also turns the points round: 3 7 9 999 becomes 999 9 7 3. The later insert
    // at index 0 goes in front of the turned list, which gives 5 999 9 7 3.
    ASSERT_EQ(unit.routes.SetRouteReversed(slot, 1), kStoreDone);
    ASSERT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
    const int16_t uncommitted = AddRoute(unit.routes, "never", {1});
    EXPECT_EQ(uncommitted, 1);
    const int16_t empty = AddRoute(unit.routes, "|1|\xCC\xE0\xF0\xF8\xF0\xF3\xF2|0| 2", {});
    ASSERT_EQ(unit.routes.CommitRoute(empty), kStoreDone);
    // Edited after its commit: the edit is lost.
    ASSERT_EQ(unit.routes.InsertRoutePoint(slot, 0, 5), kStoreDone);
    EXPECT_EQ(Describe(unit.routes, slot), "Route 1 flag reversed [ 5 999 9 7 3 ]");
  }
  tPointData& unit = Restart();
  EXPECT_EQ(Slots(unit.routes), (std::vector<int16_t>{0, 2}));
  EXPECT_EQ(Describe(unit.routes, 0), "Route 1 flag reversed [ 999 9 7 3 ]");
  EXPECT_EQ(Describe(unit.routes, 2), "Маршрут 2 [ ]");
  // A route costs a fixed amount plus its name length in characters: 7 for "Route 1" and 9 for the
  // Cyrillic name, whose marks between bars are not charged. The four points of the first route
  // add nothing.
  EXPECT_EQ(unit.store.BytesInUse(), 2 * kRouteCost + 7 + 9);
  ExpectItemsReferToTheirRecords(unit);
}

TEST_F(Routes, TheRecordLaysOutEveryFieldAndKeepsTheFlagWordsOtherBits) {
  tLogImage image;
  image.Put(0, kRecordRoute,
            tByteBuilder().I16(42).I32(2).Text("Ab").U8(7).I16(3).I16(10).I16(-1).I16(998).I32(0x7FFF0000));
  image.Save(path_);
  {
    tPointData& unit = Restart();
    EXPECT_EQ(Describe(unit.routes, 42), "Ab reversed [ 10 -1 998 ]");  // any non-zero byte is reversed
    ASSERT_EQ(unit.routes.SetRouteFlag(42, true), kStoreDone);
    ASSERT_EQ(unit.routes.CommitRoute(42), kStoreDone);
    // The flag is bit 0 of the last word, so 0x7FFF0000 becomes 0x7FFF0001 and the upper bits come
    // through. The reversed byte 7 is written back as 1.
    EXPECT_EQ(RecordData(unit, tRecordKey::Route(42)),
              tBytes(tByteBuilder().I16(42).I32(2).Text("Ab").U8(1).I16(3).I16(10).I16(-1).I16(998).I32(0x7FFF0001)));
  }
  bool flag = false;
  EXPECT_EQ(Restart().routes.GetRouteFlag(42, flag), kStoreDone);
  EXPECT_TRUE(flag);
}

TEST_F(Routes, PointsAreInsertedAndRemovedWithinTheirLimits) {
  tPointData& unit = Restart();
  const int16_t slot = AddRoute(unit.routes, "R", {});
  EXPECT_EQ(unit.routes.InsertRoutePoint(slot, 1, 4), kStoreBadIndex);   // count + 1
  EXPECT_EQ(unit.routes.InsertRoutePoint(slot, -1, 4), kStoreBadIndex);
  EXPECT_EQ(unit.routes.InsertRoutePoint(7, 0, 4), kStoreRefused);       // no route
  EXPECT_EQ(unit.routes.InsertRoutePoint(100, 0, 4), kStoreRefused);
  for (int16_t n = 0; n < kMaxRoutePoints; ++n) ASSERT_EQ(unit.routes.InsertRoutePoint(slot, 0, n), kStoreDone);
  // The index is checked before the room. With 100 points in place, 50 and 100 are valid positions
  // and meet the full route, while 101 lies past the count and is a bad index.
  EXPECT_EQ(unit.routes.InsertRoutePoint(slot, 50, 4), kStoreBadSecondIndex);
  EXPECT_EQ(unit.routes.InsertRoutePoint(slot, 100, 4), kStoreBadSecondIndex);
  EXPECT_EQ(unit.routes.InsertRoutePoint(slot, 101, 4), kStoreBadIndex);
  unit.routes.RemoveRoutePoint(slot, 100);  // outside: nothing
  unit.routes.RemoveRoutePoint(slot, 0);
  // Removing index 0 dropped the value 99 and left 99 points, so index 98 is now the last one and
  // holds 0. What remains is 98 down to 1.
  unit.routes.RemoveRoutePoint(slot, 98);
  std::vector<int16_t> expected;
  for (int16_t n = 98; n >= 1; --n) expected.push_back(n);
  EXPECT_EQ(Points(unit.routes, slot), expected);
  int16_t waypoint = 0;
  EXPECT_EQ(unit.routes.GetRoutePoint(slot, 98, waypoint), kStoreRefused);
  EXPECT_EQ(waypoint, -1);
  ASSERT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
  EXPECT_EQ(Points(Restart().routes, slot), expected);
}

TEST_F(Routes, ReversingTurnsThePointsRoundOnlyWhenTheFlagChanges) {
  tPointData& unit = Restart();
  const int16_t slot = AddRoute(unit.routes, "R", {3, 7, 9});
  ASSERT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
  // An unmoved write offset is the evidence that a commit appended nothing. Setters given the
  // value already held leave the route marked as stored, so the commit after them has no work.
  const int32_t writeOffset = unit.records.WriteOffset();
  ASSERT_EQ(unit.routes.SetRouteReversed(slot, 0), kStoreDone);  // unchanged
  ASSERT_EQ(unit.routes.SetRouteFlag(slot, false), kStoreDone);  // unchanged
  ASSERT_EQ(unit.routes.SetRouteName(slot, Text("R")), kStoreDone);
  ASSERT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
  EXPECT_EQ(unit.records.WriteOffset(), writeOffset);  // still stored: nothing written
  ASSERT_EQ(unit.routes.SetRouteReversed(slot, 1), kStoreDone);
  EXPECT_EQ(Points(unit.routes, slot), (std::vector<int16_t>{9, 7, 3}));
  // 5 counts as reversed just as 1 does, so there is no change and no second turn. Comparing raw
  // bytes would put the points back to 3 7 9 while the flag stayed set.
  ASSERT_EQ(unit.routes.SetRouteReversed(slot, 5), kStoreDone);  // still reversed
  EXPECT_EQ(Points(unit.routes, slot), (std::vector<int16_t>{9, 7, 3}));
  ASSERT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
  EXPECT_NE(unit.records.WriteOffset(), writeOffset);
  EXPECT_EQ(Describe(Restart().routes, slot), "R reversed [ 9 7 3 ]");
}

TEST_F(Routes, AHundredRoutesAtMostAndBadSlotsAreRefusedWithClearedOutputs) {
  tPointData& unit = Restart();
  for (int16_t n = 0; n < kMaxRoutes; ++n) ASSERT_EQ(AddRoute(unit.routes, "R", {}), n);
  int16_t slot = -1;
  const int32_t bytes = unit.store.BytesInUse();
  EXPECT_EQ(unit.routes.AddRoute(0, slot), kStoreBadIndex);
  // A refusal clears the output to 0, which is also a valid slot, so a caller has to look at the
  // code and not at the slot.
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(unit.store.BytesInUse(), bytes);
  unit.routes.DeleteRoute(17);
  ASSERT_EQ(unit.routes.AddRoute(0, slot), kStoreDone);
  EXPECT_EQ(slot, 17);
  // Emptying slot 17 again gives the calls below a slot that is in range but holds no route.
  unit.routes.DeleteRoute(17);

  tString name = Text("stale");
  bool flag = true;
  uint8_t value = 1;
  int16_t count = 5;
  EXPECT_EQ(unit.routes.GetRouteName(17, name), kStoreRefused);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(unit.routes.SetRouteName(17, Text("x")), kStoreBadIndex);
  EXPECT_EQ(unit.routes.SetRouteName(100, Text("x")), kStoreBadIndex);
  EXPECT_EQ(unit.routes.GetRouteFlag(17, flag), kStoreRefused);
  EXPECT_FALSE(flag);
  EXPECT_EQ(unit.routes.SetRouteFlag(-1, true), kStoreRefused);
  EXPECT_EQ(unit.routes.GetRouteReversed(17, value), kStoreRefused);
  EXPECT_EQ(unit.routes.SetRouteReversed(17, 1), kStoreRefused);
  EXPECT_EQ(unit.routes.IsRouteTemporary(17, value), kStoreDone);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(unit.routes.GetRoutePointCount(17, count), kStoreRefused);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(unit.routes.CommitRoute(17), kStoreBadIndex);
  EXPECT_EQ(unit.routes.GetRouteListPosition(17, count), kStoreRefused);
  EXPECT_EQ(unit.routes.GetRouteSlot(99, count), kStoreRefused);

  unit.routes.DeleteAllRoutes();
  EXPECT_EQ(unit.store.BytesInUse(), 0);
  EXPECT_TRUE(Slots(unit.routes).empty());
}

TEST_F(Routes, TheBudgetRefusesANewRouteOrALongerNameAndChangesNothing) {
  tPointData& unit = Restart();
  // Room for one route with a three-letter name and not a byte more. Reaching the ceiling exactly
  // is allowed; a fourth letter would pass it and is refused, and cutting the name to one letter
  // gives 2 bytes back.
  unit.LeaveBudget(kRouteCost + 3);
  const int16_t slot = AddRoute(unit.routes, "abc", {});
  EXPECT_EQ(unit.store.BytesInUse(), kPointDataCeiling);
  int16_t other = -1;
  EXPECT_EQ(unit.routes.AddRoute(0, other), kStoreRefused);
  EXPECT_EQ(unit.routes.SetRouteName(slot, Text("abcd")), kStoreRefused);
  EXPECT_EQ(Describe(unit.routes, slot), "abc [ ]");
  EXPECT_EQ(unit.routes.SetRouteName(slot, Text("a")), kStoreDone);
  EXPECT_EQ(unit.store.BytesInUse(), kPointDataCeiling - 2);
}

TEST_F(Routes, TemporaryRoutesCountAsStoredButAreNeverWritten) {
  {
    tPointData& unit = Restart();
    for (int16_t n = 0; n < 5; ++n) AddRoute(unit.routes, "R" + std::to_string(n), {n}, n == 1 || n == 2);
    const int32_t writeOffset = unit.records.WriteOffset();
    // Committing a temporary route reports success without writing, so the code does not tell a
    // caller that the route will be gone after a restart.
    EXPECT_EQ(unit.routes.CommitRoute(1), kStoreDone);
    EXPECT_EQ(unit.records.WriteOffset(), writeOffset);
    EXPECT_EQ(unit.store.CommitAll(), kStoreDone);
    unit.routes.DeleteTemporaryRoutes();
    EXPECT_EQ(Slots(unit.routes), (std::vector<int16_t>{0, 3, 4}));
    EXPECT_EQ(unit.store.BytesInUse(), 3 * (kRouteCost + 2));
    AddRoute(unit.routes, "go to", {8}, 1);
    EXPECT_EQ(unit.routes.CommitRoute(1), kStoreDone);
  }
  EXPECT_EQ(Slots(Restart().routes), (std::vector<int16_t>{0, 3, 4}));
}

TEST_F(Routes, ARouteKeepsTheSlotOfAWaypointDeletedSince) {
  {
    tPointData& unit = Restart();
    int16_t a = -1;
    int16_t b = -1;
    tWaypoint w;
    w.name = Text("A");
    ASSERT_EQ(unit.waypoints.AddWaypoint(w, a), kStoreDone);
    w.name = Text("B");
    ASSERT_EQ(unit.waypoints.AddWaypoint(w, b), kStoreDone);
    const int16_t slot = AddRoute(unit.routes, "R", {a, b, a});
    ASSERT_EQ(unit.routes.CommitRoute(slot), kStoreDone);
    unit.waypoints.DeleteWaypoint(a);
    // A route holds waypoint slot numbers, not the waypoints, so deleting one does not touch the
    // list. A reader of the route has to expect a point whose waypoint lookup is refused, as slot
    // 0 is after the restart.
    EXPECT_EQ(Points(unit.routes, slot), (std::vector<int16_t>{a, b, a}));
    // Deleting the route leaves its waypoints.
    const int16_t other = AddRoute(unit.routes, "S", {b});
    unit.routes.DeleteRoute(other);
    int16_t count = 0;
    unit.waypoints.GetWaypointCount(count);
    EXPECT_EQ(count, 1);
  }
  tPointData& unit = Restart();
  EXPECT_EQ(Points(unit.routes, 0), (std::vector<int16_t>{0, 1, 0}));
  tWaypoint w;
  EXPECT_EQ(unit.waypoints.GetWaypoint(0, w), kStoreRefused);
}

TEST_F(Routes, ARefusedCommitDeletesANewRouteAndReloadsAStoredOne) {
  tPointData& unit = Restart();
  const int16_t stored = AddRoute(unit.routes, "stored", {1, 2});
  ASSERT_EQ(unit.routes.CommitRoute(stored), kStoreDone);
  const int16_t fresh = AddRoute(unit.routes, "fresh", {3});
  unit.LeaveFree(14000);  // a route record must leave 16384 bytes free
  ASSERT_EQ(unit.routes.SetRouteName(stored, Text("renamed longer")), kStoreDone);
  ASSERT_EQ(unit.routes.SetRouteFlag(stored, true), kStoreDone);
  ASSERT_EQ(unit.routes.SetRouteReversed(stored, 1), kStoreDone);
  ASSERT_EQ(unit.routes.InsertRoutePoint(stored, 0, 9), kStoreDone);
  // A route that has no record yet has nothing to fall back on, so the refusal removes it.
  EXPECT_EQ(unit.routes.CommitRoute(fresh), kStoreRefused);
  EXPECT_EQ(Describe(unit.routes, fresh), "none");
  EXPECT_EQ(unit.routes.CommitRoute(stored), kStoreRefused);
  // What a restart would bring back, flag word included.
  EXPECT_EQ(Describe(unit.routes, stored), "stored [ 1 2 ]");
  EXPECT_EQ(unit.routes.CommitRoute(stored), kStoreDone);  // stored again: nothing to write
  // Only the 6 letters of "stored" are charged: the 14 of the longer name and the whole cost of
  // the deleted route have been given back.
  EXPECT_EQ(unit.store.BytesInUse(), kRouteCost + 6);
  EXPECT_EQ(Describe(Restart().routes, stored), "stored [ 1 2 ]");
}

TEST_F(Routes, WithoutARecordStoreEveryCommitDeletesTheRoute) {
  tPointData& unit = StartWithoutFile();
  AddRoute(unit.routes, "R", {1});
  AddRoute(unit.routes, "T", {1}, 1);
  unit.store.CommitAll();
  EXPECT_EQ(Slots(unit.routes), (std::vector<int16_t>{1}));  // the temporary one is never written
  EXPECT_EQ(unit.store.BytesInUse(), kRouteCost + 1);
}

TEST_F(Routes, ANewRouteIsNamedByTheLowestFreeNumberOfItsLanguage) {
  tPointData& unit = Restart();
  // Only a name made of the word, a space and a plain number takes that number. 1 and 2 are
  // therefore in use, while "Route" and "Route 2x" block nothing, and the result is 3.
  for (const char* name : {"Route 1", "Route 2", "Route", "Route 2x"}) AddRoute(unit.routes, name, {});
  tString name;
  EXPECT_EQ(unit.routes.MakeRouteName(0, name), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Route 3");
  EXPECT_EQ(unit.routes.MakeRouteName(3, name), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Ruta 1");
  unit.routes.DeleteAllRoutes();
  // The lowest gap wins, not the number after the highest: 1, 4 and 5 are taken, so the answer is
  // 2. The lower-case name and the one without a space do not count.
  for (const char* name : {"Reitti 4", "Reitti 1", "Reitti 5", "reitti 2", "Reitti2"}) AddRoute(unit.routes, name, {});
  unit.routes.MakeRouteName(10, name);
  EXPECT_EQ(name.ToUtf8(), "Reitti 2");
  unit.routes.MakeRouteName(7, name);
  EXPECT_EQ(name.ToUtf8(), "Маршрут 1");
  unit.routes.MakeRouteName(11, name);  // no such language: English
  EXPECT_EQ(name.ToUtf8(), "Route 1");
}

}  // namespace
}  // namespace userdata_test
