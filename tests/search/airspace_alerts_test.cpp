// The airspace alerts: the segment crossing against exact integer
// orientation tests, the sorted hit lists, the alarm rules (limits, keys,
// enables) with a recording alarm service, the steps that sort the hits out
// after a pass (snap, carry-over, split, trim, de-duplication), the texts of
// an airspace, and whole passes over writer-made aviation maps loaded by the
// unit's map database: the inside, ahead and near lists, the start cell's
// parity against an even-odd point-in-polygon test, the near radius at high
// latitude, the rows and what a reload does to them.
#include "search/airspace_alerts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "map/aviation_fixture.h"
#include "map/map_database.h"
#include "navigation/nav_leg.h"
#include "search/airspace_texts.h"
#include "search/data_search_client.h"
#include "search_card.h"
#include "search_maps.h"

namespace search {
namespace airspace_alerts_test {
namespace {

using search_test::tBuiltCard;
using search_test::tSearchCard;

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

// ---- IntersectSegments ---------------------------------------------------------------------

int64_t Cross(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& c) {
  // Twice the signed area of the triangle a, b, c: its sign tells on which side of the line a-b
  // the point c lies, and 0 means on the line. The operands are widened before subtracting,
  // because with coordinates up to 200,000 a product can reach 1.6e11, which 32 bits cannot hold.
  return (int64_t{b.northing} - a.northing) * (int64_t{c.easting} - a.easting) -
         (int64_t{b.easting} - a.easting) * (int64_t{c.northing} - a.northing);
}

TEST(AirspaceSegments, CrossingsAgreeWithExactOrientationTests) {
  // The fixed seed gives the same segments on every run, so the index printed on a failure
  // identifies the case.
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> coordinate(-200000, 200000);
  auto point = [&] { return tMercatorPos{coordinate(random), coordinate(random)}; };
  int crossings = 0, misses = 0;
  for (int i = 0; i < 20000; ++i) {
    const tMercatorPos a = point(), b = point(), c = point(), d = point();
    const int64_t abc = Cross(a, b, c), abd = Cross(a, b, d), cda = Cross(c, d, a),
                  cdb = Cross(c, d, b);
    // Away from the degenerate cases, where single precision may go either way.
    const double scale = std::hypot(double(b.northing) - a.northing, double(b.easting) - a.easting) *
                         std::hypot(double(d.northing) - c.northing, double(d.easting) - c.easting);
    // Each product is a segment's length times the distance of a point from its line. The bound
    // below therefore skips a case when an end lies closer to the other line than a thousandth of
    // its own segment's length: within 200 units for a segment of 200,000.
    const double least = std::min({std::fabs(double(abc)), std::fabs(double(abd)),
                                   std::fabs(double(cda)), std::fabs(double(cdb))});
    if (least < 1e-3 * scale) continue;
    // Two segments cross when each has its ends on opposite sides of the other's line; one of the
    // two conditions alone would also accept a crossing on the extension of a segment.
    const bool exact = ((abc > 0) != (abd > 0)) && ((cda > 0) != (cdb > 0));
    tMercatorPos x;
    const bool got = IntersectSegments(a, b, c, d, x);
    ASSERT_EQ(got, exact) << i;
    if (!exact) {
      ++misses;
      continue;
    }
    ++crossings;
    // The exact crossing along a-b.
    const double t = double(Cross(c, d, a)) / (double(Cross(c, d, a)) - double(Cross(c, d, b)));
    // The product against c-d changes linearly from a to b and is zero at the crossing, which
    // gives the share t: with 30 at a and -10 at b, t is 30 / 40 = 0.75. Two units are left for
    // rounding and single precision.
    EXPECT_NEAR(x.northing, a.northing + t * (double(b.northing) - a.northing), 2.0) << i;
    EXPECT_NEAR(x.easting, a.easting + t * (double(b.easting) - a.easting), 2.0) << i;
  }
  // Both outcomes must occur often, or the loop could pass after skipping nearly all cases or
  // after seeing only one kind of answer.
  EXPECT_GT(crossings, 1000);
  EXPECT_GT(misses, 1000);
}

TEST(AirspaceSegments, CollinearSegmentsAndBoxesAsTheRulesSay) {
  struct tCase {
    const char* what;
    tMercatorPos a, b, c, d;
    bool meets;
    tMercatorPos at;
  };
  // Overlapping collinear segments have no single crossing, so the table fixes which point is
  // given: a when it lies within c-d, as 8 does in 5 to 20, and b when a lies before it, as 0
  // does. Touching at an end counts as meeting.
  const tCase cases[] = {
      {"overlapping, a below both: b", {0, 0}, {10, 0}, {5, 0}, {20, 0}, true, {10, 0}},
      {"overlapping, a inside: a", {8, 0}, {30, 0}, {5, 0}, {20, 0}, true, {8, 0}},
      {"boxes apart in the first coordinate", {0, 0}, {4, 0}, {5, 0}, {20, 0}, false, {}},
      {"boxes apart in the second coordinate", {0, 0}, {10, 10}, {0, 20}, {10, 30}, false, {}},
      {"parallel, not collinear", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},
      {"a cross at the middle", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
      {"touching at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, {10, 0}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The point is compared only for segments that meet; for the others the table makes no
    // statement about the output.
    tMercatorPos x{-1, -1};
    EXPECT_EQ(IntersectSegments(c.a, c.b, c.c, c.d, x), c.meets);
    if (c.meets) {
      EXPECT_EQ(x, c.at);
    }
  }
}

// ---- AddAirspaceHit ------------------------------------------------------------------------

TEST(AirspaceHitLists, StaySortedMergeTheSameAirspaceAndDropTheFarthest) {
  struct tAdd {
    int16_t library;
    int32_t record;
    float d;
  };
  struct tCase {
    const char* what;
    std::vector<tAdd> adds;
    // record, nearest, farthest, hit count, in list order
    std::vector<std::tuple<int32_t, float, float, int32_t>> list;
  };
  // An entry is one airspace, identified by library and id, with its nearest and farthest crossing
  // and their number. In the case of 40, 35 and 3, record 2 first goes ahead of record 1; the 3
  // then lowers record 1's nearest distance and moves it back to the front, while its farthest
  // stays 40.
  const tCase cases[] = {
      {"ascending order", {{0, 1, 5}, {0, 2, 3}, {0, 3, 4}}, {{2, 3, 3, 1}, {3, 4, 4, 1}, {1, 5, 5, 1}}},
      {"a new hit goes before equal ones", {{0, 1, 4}, {0, 2, 4}}, {{2, 4, 4, 1}, {1, 4, 4, 1}}},
      {"the same airspace widens",
       {{0, 1, 4}, {0, 1, 2}, {0, 1, 9}, {0, 1, 5}},
       {{1, 2, 9, 4}}},
      {"another library is another airspace", {{0, 1, 4}, {1, 1, 3}}, {{1, 3, 3, 1}, {1, 4, 4, 1}}},
      {"a lowered distance moves the airspace up",
       {{0, 1, 40}, {0, 2, 35}, {0, 1, 3}},
       {{1, 3, 40, 2}, {2, 35, 35, 1}}},
      {"a lowered distance goes before equal ones",
       {{0, 1, 9}, {0, 2, 4}, {0, 3, 5}, {0, 3, 4}},
       {{3, 4, 5, 2}, {2, 4, 4, 1}, {1, 9, 9, 1}}},
      {"a full list drops its last",
       {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 2.5f}},
       {{1, 1, 1, 1}, {2, 2, 2, 1}, {4, 2.5f, 2.5f, 1}}},
      {"a full list refuses one not nearer than its last",
       {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 3}},
       {{1, 1, 1, 1}, {2, 2, 2, 1}, {3, 3, 3, 1}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Room for three entries only, so that the fourth airspace of the last two cases meets a full
    // list.
    tAirspaceHit list[3];
    int32_t count = 0;
    for (const tAdd& add : c.adds) {
      // The position is made from the distance, 2.5 giving a northing of 25, so the checks below
      // can tell whether each stored position still belongs to the stored distance after merging
      // and moving.
      AddAirspaceHit(list, count, 3, add.library, {add.record, 0}, add.d,
                     {static_cast<int32_t>(add.d * 10), 0});
    }
    ASSERT_EQ(count, static_cast<int32_t>(c.list.size()));
    for (int32_t i = 0; i < count; ++i) {
      const auto& [record, nearest, farthest, hits] = c.list[i];
      EXPECT_EQ(list[i].id.record, record) << i;
      EXPECT_EQ(list[i].nearest, nearest) << i;
      EXPECT_EQ(list[i].farthest, farthest) << i;
      EXPECT_EQ(list[i].hitCount, hits) << i;
      EXPECT_EQ(list[i].nearestPos.northing, static_cast<int32_t>(nearest * 10)) << i;
      EXPECT_EQ(list[i].farthestPos.northing, static_cast<int32_t>(farthest * 10)) << i;
    }
  }
}

// ---- texts ---------------------------------------------------------------------------------

TEST(AirspaceTexts, TypeAndLimitsInWords) {
  struct tCase {
    uint8_t type;
    uint8_t flags;
    int32_t upper, lower;
    const char* typeText;
    const char* upperText;
    const char* lowerText;
  };
  // The low half of the flags describes the lower limit and the high half the upper one. In each
  // half 1 stands for ground or unlimited, 2 for NOTAM and 3 for unknown, and these replace the
  // number; otherwise 8 selects AGL in place of MSL. In 0x19 the lower half holds both 1 and 8,
  // and the word "Ground" wins.
  const tCase cases[] = {
      {11, 0x00, 5300, 2500, "Class 'C'", "5300 MSL", "2500 MSL"},
      {0, 0x80, 4500, 0, "Unknown", "4500 AGL", "0 MSL"},
      {1, 0x11, 4500, 300, "Restricted Area", "Unlimited", "Ground"},
      {1, 0x19, 4500, 300, "Restricted Area", "Unlimited", "Ground"},
      {3, 0x22, 0, 0, "MOA", "NOTAM", "NOTAM"},
      {4, 0x33, 0, 0, "Danger Area", "Unknown", "Unknown"},
      {9, 0x08, 4000, 1000, "Class 'D'", "4000 MSL", "1000 AGL"},
      {12, 0x00, 0, 0, "Class 'D'", "0 MSL", "0 MSL"},
      {16, 0x00, 1, 2, "Unknown", "1 MSL", "2 MSL"},
      {200, 0x00, -100, -200, "Unknown", "-100 MSL", "-200 MSL"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.typeText);
    tAirspacePart part;
    part.type = c.type;
    part.limitFlags = c.flags;
    part.upper = c.upper;
    part.lower = c.lower;
    const tAirspaceDescription d = DescribeAirspacePart(part, 0);
    EXPECT_EQ(Utf8(d.type), c.typeText);
    EXPECT_EQ(Utf8(d.upper), c.upperText);
    EXPECT_EQ(Utf8(d.lower), c.lowerText);
  }
  // The empty part.
  const tAirspaceDescription empty = DescribeAirspacePart(tAirspacePart(), 0);
  // A default part still gives complete texts, which matters because an id that is not found
  // yields such a part.
  EXPECT_EQ(Utf8(empty.type), "Unknown");
  EXPECT_EQ(Utf8(empty.upper), "0 MSL");
  EXPECT_EQ(Utf8(empty.lower), "0 MSL");
}

// Appends one frequency. The record's array has a fixed size once allocated, so a longer one is
// filled and moved in. A failed allocation ends only this helper, before the record is touched;
// the calling test goes on.
void AddFrequency(map::tKy5AirportRecord& record, uint8_t kind, const char* text, uint16_t a,
                  uint16_t b, const char* second) {
  map::tKy5Frequency f;
  f.kind = kind;
  f.text = tString::FromText(text);
  f.first = a;
  f.second = b;
  f.secondText = tString::FromText(second);
  const int32_t n = record.frequencies.Count();
  map::tKy5Array<map::tKy5Frequency> grown;
  ASSERT_TRUE(grown.Allocate(n + 1));
  for (int32_t i = 0; i < n; ++i) grown[i] = record.frequencies[i];
  grown[n] = f;
  record.frequencies = std::move(grown);
}

// Only entries of kind 5 give the line. Among them the first one with a nonzero number or a second
// text is preferred, and without such an entry the first of the kind is taken.
TEST(AirspaceTexts, TheAtisLineTakesTheFirstDetailedEntryElseTheFirst) {
  map::tKy5AirportRecord none;
  AddFrequency(none, 30, "118.2", 90, 270, "");
  EXPECT_EQ(Utf8(AirspaceFrequencyLine(none, 0)), "");

  map::tKy5AirportRecord second;
  AddFrequency(second, 5, "125.15", 0, 0, "");
  // This entry has all its details but is of another kind, so it must not be chosen over the 126.0
  // that follows.
  AddFrequency(second, 30, "118.2", 1, 2, "x");
  AddFrequency(second, 5, "126.0", 3, 0, "");
  EXPECT_EQ(Utf8(AirspaceFrequencyLine(second, 0)), "\nATIS: 126.0");

  map::tKy5AirportRecord first;
  AddFrequency(first, 5, "127.5", 0, 0, "");
  AddFrequency(first, 5, "128.5", 0, 0, "");
  EXPECT_EQ(Utf8(AirspaceFrequencyLine(first, 0)), "\nATIS: 127.5");

  map::tKy5AirportRecord text2;
  AddFrequency(text2, 5, "127.5", 0, 0, "");
  // Both numbers are zero here: the second text alone is enough to make the entry a detailed one.
  AddFrequency(text2, 5, "128.5", 0, 0, "Arrival");
  EXPECT_EQ(Utf8(AirspaceFrequencyLine(text2, 0)), "\nATIS: 128.5");
}

// ---- the alarm rules -----------------------------------------------------------------------

// Parts by (library, record, part); alarms recorded. Fixed arrays: the card
// tests call it from a kernel task.
class tRecordingNeighbours : public tAirspaceNeighbours {
 public:
  // Most alarms kept of each sort. The counters go on counting beyond it while further alarms are
  // not stored, so every reader limits its loop to this number.
  static constexpr int kMost = 32;
  // live: the parts and names from the map database (the card tests).
  explicit tRecordingNeighbours(bool live = false) : live_(live) {}

  // In the rule tests an id without an entry gives an empty part instead of a failure; some tests
  // use this to list airspaces that were not described.
  void GetPart(int16_t library, const tAirspaceId& id, tAirspacePart& out) override {
    if (live_) return tAirspaceNeighbours::GetPart(library, id, out);
    const auto found = parts.find({library, id.record, id.part});
    out = found == parts.end() ? tAirspacePart() : found->second;
  }
  // A made-up name that shows the id, so name 7 reads "N7". The alarm text puts a space before it,
  // which is why the tests expect " N7".
  tString Name(int16_t library, const tAirspacePart& part) override {
    if (live_) return tAirspaceNeighbours::Name(library, part);
    return tString::FromText(("N" + std::to_string(part.nameId)).c_str());
  }
  void RaiseAlarm(int32_t kind, const tString& text) override {
    if (raised < kMost) {
      raisedKinds[raised] = kind;
      raisedTexts[raised] = text;
    }
    ++raised;
  }
  void ClearAlarm(int32_t kind) override {
    if (cleared < kMost) clearedKinds[cleared] = kind;
    ++cleared;
  }
  // Setting the counters back is enough: older entries stay in the arrays, but the readers stop at
  // the counters.
  void Forget() {
    raised = 0;
    cleared = 0;
  }
  // The texts of one kind in the order they were raised, so a comparison also checks order and
  // repetition.
  std::vector<std::string> Raised(int32_t kind) const {
    std::vector<std::string> out;
    for (int i = 0; i < std::min(raised, kMost); ++i) {
      if (raisedKinds[i] == kind) out.push_back(Utf8(raisedTexts[i]));
    }
    return out;
  }
  bool Cleared(int32_t kind) const {
    return std::find(clearedKinds, clearedKinds + std::min(cleared, kMost), kind) !=
           clearedKinds + std::min(cleared, kMost);
  }

  std::map<std::tuple<int16_t, int32_t, int32_t>, tAirspacePart> parts;
  int raised = 0;
  int32_t raisedKinds[kMost] = {};
  tString raisedTexts[kMost];
  int cleared = 0;
  int32_t clearedKinds[kMost] = {};

 private:
  // Set once at construction: false for the described parts of the rule tests, true for parts read
  // from the loaded maps.
  bool live_;
};

// The defaults fix the type at 1 and the third value at 0, so a part named 7 has the key "7 1 0",
// the form that the alert lists store.
tAirspacePart Part(int32_t name, uint8_t flags, int32_t upper, int32_t lower, uint8_t type = 1,
                   int32_t third = 0) {
  tAirspacePart p;
  p.nameId = name;
  p.type = type;
  p.third = third;
  p.limitFlags = flags;
  p.upper = upper;
  p.lower = lower;
  return p;
}

// Hits with nothing but a library and an id, as the alarm rules need no distances here. The list
// is filled without a bounds check, so the ids must fit its capacity.
tAirspaceHitList Hits(std::vector<std::pair<int32_t, int32_t>> ids) {
  tAirspaceHitList list;
  for (const auto& [record, part] : ids) {
    tAirspaceHit& h = list.hits[list.count++];
    h.library = 0;
    h.id = {record, part};
  }
  return list;
}

// The default settings have the near, inside and approaching alarms switched on; the tests below
// rely on that.
userdata::tAviationAlarmSettings AllOn() {
  return userdata::tAviationAlarmSettings();
}

// Runs the alarm rules and the sorting out of hits on a search of its own, without any map. Lists
// are filled by hand through the Mutable accessors, and the alarms end up in the recorder.
class AirspaceAlarms : public ::testing::Test {
 protected:
  void SetUp() override {
    search_ = std::make_unique<tAirspaceSearch>();
    search_->SetNeighbours(&neighbours_);
    search_->SetAlarmSettings(AllOn());
  }
  // Declared before the search that holds a pointer to it, so it is destroyed after the search.
  tRecordingNeighbours neighbours_;
  std::unique_ptr<tAirspaceSearch> search_;
};

TEST_F(AirspaceAlarms, LimitsHoldTheAltitudeWithAMarginOrNotAtAll) {
  struct tCase {
    const char* what;
    uint8_t flags;
    int32_t altitude;
    bool alarm;
  };
  // With limits of 2500 and 5300 and a margin of 500 ft, the alarm holds from 2000 to 5800, both
  // included. A ground, NOTAM, unknown or above-ground limit removes the bound on its own side
  // only: 0x08 lets -100000 through, yet 5801 is still too high.
  const tCase cases[] = {
      {"lower - 500", 0x00, 2000, true},
      {"a foot below it", 0x00, 1999, false},
      {"upper + 500", 0x00, 5800, true},
      {"a foot above it", 0x00, 5801, false},
      {"lower ground", 0x01, -100000, true},
      {"lower NOTAM", 0x02, -100000, true},
      {"lower unknown", 0x03, -100000, true},
      {"lower above ground", 0x08, -100000, true},
      {"lower above ground, upper still bounds", 0x08, 5801, false},
      {"upper unlimited", 0x10, 1000000, true},
      {"upper NOTAM", 0x20, 1000000, true},
      {"upper unknown", 0x30, 1000000, true},
      {"upper above ground", 0x80, 1000000, true},
      {"upper above ground, lower still bounds", 0x80, 1999, false},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    neighbours_.parts[{0, 1, 0}] = Part(7, c.flags, 5300, 2500);
    // A new list for each case, as an airspace already announced in an earlier one would stay
    // silent.
    tAirspaceAlertList list;
    neighbours_.Forget();
    search_->UpdateAlarms(list, Hits({{1, 0}}), kInsideAirspaceAlarm, c.altitude);
    EXPECT_EQ(neighbours_.Raised(kInsideAirspaceAlarm),
              c.alarm ? std::vector<std::string>{" N7"} : std::vector<std::string>{});
    // The airspace is listed in either case; the mark beside it tells whether it was announced.
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.alerted[0], c.alarm ? 1 : 0);
  }
}

TEST_F(AirspaceAlarms, AnAirspaceIsAnnouncedOnceWhileItStaysAndAgainWhenItComesBack) {
  neighbours_.parts[{0, 1, 0}] = Part(7, 0x11, 0, 0);
  tAirspaceAlertList list;
  search_->UpdateAlarms(list, Hits({{1, 0}}), kNearAirspaceAlarm, 0);
  search_->UpdateAlarms(list, Hits({{1, 0}}), kNearAirspaceAlarm, 0);
  EXPECT_EQ(neighbours_.Raised(kNearAirspaceAlarm), std::vector<std::string>{" N7"});
  // The alarm of a kind is cleared when its list becomes empty, not on a pass that merely raises
  // nothing new.
  EXPECT_FALSE(neighbours_.Cleared(kNearAirspaceAlarm));
  search_->UpdateAlarms(list, Hits({}), kNearAirspaceAlarm, 0);
  EXPECT_TRUE(neighbours_.Cleared(kNearAirspaceAlarm));
  EXPECT_EQ(list.count, 0);
  // The empty pass has dropped the entry along with its mark, so the airspace counts as new.
  search_->UpdateAlarms(list, Hits({{1, 0}}), kNearAirspaceAlarm, 0);
  EXPECT_EQ(neighbours_.Raised(kNearAirspaceAlarm), (std::vector<std::string>{" N7", " N7"}));
}

TEST_F(AirspaceAlarms, TheSameKeyUnderAnotherRecordCountsAsAnnounced) {
  // Records 1 and 2 describe the same airspace (name, type, third value).
  neighbours_.parts[{0, 1, 0}] = Part(7, 0x11, 0, 0, 3, 9);
  neighbours_.parts[{0, 2, 0}] = Part(7, 0x11, 0, 0, 3, 9);
  neighbours_.parts[{0, 3, 0}] = Part(8, 0x11, 0, 0, 3, 9);
  neighbours_.parts[{0, 4, 0}] = Part(8, 0x11, 0, 0, 3, 9);
  tAirspaceAlertList list;
  search_->UpdateAlarms(list, Hits({{1, 0}}), kApproachingAirspaceAlarm, 0);
  EXPECT_EQ(Utf8(list.keys[0]), "7 3 9");
  // The record changes from 1 to 2 but the key "7 3 9" is the same. The mark is handed on to the
  // new entry without a second alarm, so numbering alone does not cause a repeat.
  search_->UpdateAlarms(list, Hits({{2, 0}}), kApproachingAirspaceAlarm, 0);
  EXPECT_EQ(neighbours_.Raised(kApproachingAirspaceAlarm), std::vector<std::string>{" N7"});
  EXPECT_EQ(list.alerted[0], 1);
  // Two of one key first seen together are both announced: the keys are
  // compared with the list as the last pass left it.
  search_->UpdateAlarms(list, Hits({{3, 0}, {4, 0}}), kApproachingAirspaceAlarm, 0);
  EXPECT_EQ(neighbours_.Raised(kApproachingAirspaceAlarm),
            (std::vector<std::string>{" N7", " N8", " N8"}));
}

TEST_F(AirspaceAlarms, ADisabledKindRaisesNothingButItsListFollowsAndIsCleared) {
  neighbours_.parts[{0, 1, 0}] = Part(7, 0x11, 0, 0);
  userdata::tAviationAlarmSettings off;
  off.nearOn = false;
  off.insideOn = false;
  off.firstOn = false;
  off.timeOn = false;
  // The stored time must be zero too: a time above zero keeps the approaching alarm on although
  // both switches are off.
  off.timeHours = 0.0;
  search_->SetAlarmSettings(off);
  for (int32_t kind : {kNearAirspaceAlarm, kInsideAirspaceAlarm, kApproachingAirspaceAlarm}) {
    SCOPED_TRACE(kind);
    tAirspaceAlertList list;
    // The list starts as if airspace 1 had been announced while the kind was still on.
    list.count = 1;
    list.ids[0] = {1, 0};
    list.alerted[0] = 1;
    list.keys[0] = tString::FromText("7 1 0");
    search_->UpdateAlarms(list, Hits({{1, 0}, {5, 5}}), kind, 0);
    EXPECT_TRUE(neighbours_.Raised(kind).empty());
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.ids[1], (tAirspaceId{5, 5}));
    // Switched off, the entry loses both its mark and its key, while the list still takes in the
    // new hits.
    EXPECT_EQ(list.alerted[0], 0);
    EXPECT_TRUE(list.keys[0].IsEmpty());
    EXPECT_FALSE(neighbours_.Cleared(kind));
    // An empty list clears the alarm even for a disabled kind, so one raised before switching off
    // does not stay up.
    search_->UpdateAlarms(list, Hits({}), kind, 0);
    EXPECT_TRUE(neighbours_.Cleared(kind));
  }
}

TEST_F(AirspaceAlarms, TheApproachingAlarmIsAlsoOnWithAStoredLookAheadTime) {
  neighbours_.parts[{0, 1, 0}] = Part(7, 0x11, 0, 0);
  struct tCase {
    bool firstOn, timeOn;
    double hours;
    bool enabled;
  };
  // The alarm depends on firstOn or a time above zero. timeOn makes no difference: with 0.1 hours
  // the alarm is on without it, and with 0 hours it is off in spite of it.
  for (const tCase& c : {tCase{false, false, 0.1, true}, tCase{false, true, 0.1, true},
                         tCase{true, false, 0.0, true}, tCase{false, true, 0.0, false}}) {
    userdata::tAviationAlarmSettings s;
    s.firstOn = c.firstOn;
    s.timeOn = c.timeOn;
    s.timeHours = c.hours;
    search_->SetAlarmSettings(s);
    tAirspaceAlertList list;
    neighbours_.Forget();
    search_->UpdateAlarms(list, Hits({{1, 0}}), kApproachingAirspaceAlarm, 0);
    EXPECT_EQ(neighbours_.Raised(kApproachingAirspaceAlarm).size(), c.enabled ? 1u : 0u)
        << c.firstOn << c.timeOn << c.hours;
  }
}

// ---- sorting the hits out ------------------------------------------------------------------

// A position at 40 degrees north and points at a distance east of it.
const tGeoPos kHere{40 * kDegree, -97 * kDegree};

// ProjectGeo changes the position it is given, hence the copy. The bearing of a quarter turn
// points east.
tMercatorPos East(double nm) {
  tGeoPos p = kHere;
  ProjectGeo(p, nm, kHalfPi);
  return GeoToMercator(p);
}

// Only the positions are set: SortOutHits works out the distances of near hits in nautical miles
// from them and from the present position.
tAirspaceHit NearHit(int32_t record, double nm) {
  tAirspaceHit h;
  h.id = {record, 0};
  h.nearestPos = h.farthestPos = East(nm);
  return h;
}

// Ahead hits carry their distance in nautical miles from the start, so no position is needed. The
// inside flag marks an airspace that the pass found to hold the position.
tAirspaceHit AheadHit(int32_t record, float nm, uint8_t inside = 0) {
  tAirspaceHit h;
  h.id = {record, 0};
  h.nearest = h.farthest = nm;
  h.inside = inside;
  return h;
}

// Adds an entry that counts as announced but has no key, so a key found later must have been made
// from the airspace itself.
void Announce(tAirspaceAlertList& list, int32_t record) {
  const int32_t n = list.count++;
  list.ids[n] = {record, 0};
  list.alerted[n] = 1;
}

TEST_F(AirspaceAlarms, ANearBoundaryOfAnApproachingAirspaceMovesItInside) {
  tAirspaceHitList& near = search_->MutableNearHits();
  near.hits[near.count++] = NearHit(1, 0.05);  // approaching: snapped
  near.hits[near.count++] = NearHit(2, 0.05);  // not approaching: stays
  near.hits[near.count++] = NearHit(3, 0.2);   // approaching but 0.2 nm off
  Announce(search_->MutableApproachingAlerts(), 1);
  Announce(search_->MutableApproachingAlerts(), 3);
  search_->SortOutHits(kHere, 10.0);
  // A boundary 0.05 nm away on an approaching airspace is taken as being at it, so that airspace
  // moves from the near list to the inside list. The distance and the approach are both required:
  // airspace 2 lacks the second, airspace 3 the first.
  ASSERT_EQ(search_->InsideHits().count, 1);
  EXPECT_EQ(search_->InsideHits().hits[0].id.record, 1);
  EXPECT_EQ(search_->AheadHits().count, 0);
  ASSERT_EQ(search_->NearHits().count, 2);
  // Near distances are nautical miles now.
  for (int32_t i = 0; i < 2; ++i) {
    const tAirspaceHit& h = search_->NearHits().hits[i];
    EXPECT_NEAR(h.nearest, h.id.record == 2 ? 0.05 : 0.2, 1e-3);
  }
}

TEST_F(AirspaceAlarms, SplitTrimAndDeDuplication) {
  tAirspaceHitList& ahead = search_->MutableAheadHits();
  ahead.hits[ahead.count++] = AheadHit(1, 1.0, 1);
  ahead.hits[ahead.count++] = AheadHit(2, 2.0);
  ahead.hits[ahead.count++] = AheadHit(3, 3.0, 1);
  ahead.hits[ahead.count++] = AheadHit(4, 4.0);
  ahead.hits[ahead.count++] = AheadHit(5, 6.0);
  tAirspaceHitList& near = search_->MutableNearHits();
  near.hits[near.count++] = NearHit(2, 1.0);
  near.hits[near.count++] = NearHit(3, 1.0);
  near.hits[near.count++] = NearHit(5, 1.0);  // trimmed from ahead: stays near
  near.hits[near.count++] = NearHit(6, 1.0);
  // The look-ahead of 5 nm decides the result. Airspaces 1 and 3 carry the inside flag and move to
  // the inside list, and 5 at 6 nm is cut from the ahead list. Near hits already listed elsewhere
  // are then dropped, which removes 2 and 3. Airspace 5 stays near because the cut comes before
  // this step; the other order would lose it from both lists.
  search_->SortOutHits(kHere, 5.0);
  std::vector<int32_t> inside, aheadLeft, nearLeft;
  for (int32_t i = 0; i < search_->InsideHits().count; ++i) inside.push_back(search_->InsideHits().hits[i].id.record);
  for (int32_t i = 0; i < search_->AheadHits().count; ++i) aheadLeft.push_back(search_->AheadHits().hits[i].id.record);
  for (int32_t i = 0; i < search_->NearHits().count; ++i) nearLeft.push_back(search_->NearHits().hits[i].id.record);
  EXPECT_EQ(inside, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(aheadLeft, (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(nearLeft, (std::vector<int32_t>{5, 6}));
}

TEST_F(AirspaceAlarms, AnAirspaceWhoseCrossingCameNearerLaterIsTheOneApproached) {
  // X's far crossing is met first, as blocks read from the south-west give
  // them when flying south or west; Y lies beyond the look-ahead.
  neighbours_.parts[{0, 1, 0}] = Part(11, 0x11, 0, 0);
  neighbours_.parts[{0, 2, 0}] = Part(22, 0x11, 0, 0);
  tAirspaceHitList& ahead = search_->MutableAheadHits();
  AddAirspaceHit(ahead.hits, ahead.count, kAirspaceListCapacity, 0, {1, 0}, 40.0f, East(40));
  AddAirspaceHit(ahead.hits, ahead.count, kAirspaceListCapacity, 0, {2, 0}, 35.0f, East(35));
  // This third crossing lowers airspace 1 from 40 to 3 nm and must bring it in front of airspace 2
  // at 35. The cut at 30 nm then leaves airspace 1 alone.
  AddAirspaceHit(ahead.hits, ahead.count, kAirspaceListCapacity, 0, {1, 0}, 3.0f, East(3));
  search_->SortOutHits(kHere, 30.0);
  ASSERT_EQ(search_->AheadHits().count, 1);
  EXPECT_EQ(search_->AheadHits().hits[0].id.record, 1);
  EXPECT_EQ(search_->AheadHits().hits[0].nearest, 3.0f);
  search_->UpdateAlarms(search_->MutableApproachingAlerts(), search_->AheadHits(),
                        kApproachingAirspaceAlarm, 0);
  EXPECT_EQ(neighbours_.Raised(kApproachingAirspaceAlarm), std::vector<std::string>{" N11"});
}

TEST_F(AirspaceAlarms, ACarriedOverEntryTakesItsOwnKeyNotTheSlotsOldOne) {
  // Airspace 1 was announced as approaching; airspace 2 is another airspace
  // whose key a larger list of an earlier pass left in the near list's slot 0.
  neighbours_.parts[{0, 1, 0}] = Part(11, 0x11, 0, 0);
  neighbours_.parts[{0, 2, 0}] = Part(22, 0x11, 0, 0);
  Announce(search_->MutableApproachingAlerts(), 1);
  tAirspaceAlertList& nearAlerts = search_->MutableNearAlerts();
  // The slot lies beyond the end of the list, since the count is 0, but still holds a key from
  // before.
  nearAlerts.keys[0] = AirspaceKey(neighbours_.parts[{0, 2, 0}]);
  nearAlerts.count = 0;
  tAirspaceHitList& near = search_->MutableNearHits();
  near.hits[near.count++] = NearHit(1, 0.5);
  near.hits[near.count++] = NearHit(2, 0.6);
  search_->SortOutHits(kHere, 10.0);
  // The announced mark of airspace 1 goes along from the approaching list to the near list, so
  // changing lists does not announce it again. At 0.5 nm it is too far off to be moved inside.
  ASSERT_EQ(nearAlerts.count, 1);
  EXPECT_EQ(nearAlerts.alerted[0], 1);
  EXPECT_EQ(Utf8(nearAlerts.keys[0]), "11 1 0");
  search_->UpdateAlarms(search_->MutableNearAlerts(), search_->NearHits(), kNearAirspaceAlarm, 0);
  // Airspace 2 is announced because its key is not in the list. Had slot 0 kept the old key "22 1
  // 0", airspace 2 would have passed for announced and stayed silent.
  EXPECT_EQ(neighbours_.Raised(kNearAirspaceAlarm), std::vector<std::string>{" N22"});
}

// ---- whole passes over loaded maps ---------------------------------------------------------

constexpr double kKnots = 120.0;

// Takes the track in degrees and stores it in radians, the unit of the search. The alarm settings
// keep their defaults unless a test changes them.
tAirspaceInputs Inputs(const tMercatorPos& at, double trackDegrees, double speed,
                       int32_t altitude) {
  tAirspaceInputs in;
  in.fix = true;
  in.position = MercatorToGeo(at);
  in.track = trackDegrees * kDegree;
  in.speed = speed;
  in.altitude = altitude;
  return in;
}

// What identifies a hit, without its distances, so that whole lists can be compared at once.
struct tListed {
  int16_t library;
  int32_t record;
  int32_t part;
  bool operator<(const tListed& o) const {
    return std::tie(library, record, part) < std::tie(o.library, o.record, o.part);
  }
  bool operator==(const tListed&) const = default;
};

// GoogleTest finds this function by its name and argument type and uses it to print an entry when
// a comparison fails.
void PrintTo(const tListed& l, std::ostream* out) {
  *out << "{" << l.library << "," << l.record << "," << l.part << "}";
}

std::vector<tListed> Listed(const tAirspaceHitList& list) {
  std::vector<tListed> out;
  for (int32_t i = 0; i < list.count; ++i) {
    out.push_back({list.hits[i].library, list.hits[i].id.record, list.hits[i].id.part});
  }
  return out;
}

// Runs whole passes on a card built from a specification. Load writes the card, opens it and
// builds the global search with the recorder attached; Pass then runs one pass, and the lists,
// alarms and rows are read afterwards.
class AirspacePass : public map_test::tLibraryTest {
 protected:
  // A failed ASSERT in here only leaves this function, so the tests call it inside
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void Load(const search_test::tCardSpec& spec) {
    built_ = search_test::Build(spec);
    ASSERT_TRUE(built_.Ok()) << built_.error;
    card_ = std::make_unique<tSearchCard>(built_);
    gAirspaceSearch.Build();
    search_ = gAirspaceSearch.Get();
    search_->SetNeighbours(&neighbours_);
  }
  void TearDown() override {
    // Taken down in the reverse order of Load: the search goes first, then the card whose maps it
    // read, then the base fixture.
    gAirspaceSearch.Destroy();
    card_.reset();
    map_test::tLibraryTest::TearDown();
  }
  void Pass(const tAirspaceInputs& in) {
    // Alarms are forgotten before each pass, so the recorder describes the latest pass only. The
    // alert lists inside the search live on, and an airspace announced in one pass stays silent in
    // the next.
    neighbours_.Forget();
    card_->OnTask([&] { search_->Pass(in, *map::gMapDatabase); });
  }
  // The record number an area of the library names for its airport.
  int32_t Record(const std::string& file, int32_t airport) const {
    const search_test::tBuiltLibrary* l = built_.Find(file);
    // This order gives for each record the airport stored there, and the search below inverts it:
    // with the order 2, 0, 1, airport 0 is record 1. An airport that is not listed gives the
    // length of the order, which is no valid record.
    const std::vector<int32_t>& order = l->extraOrder[0][0];
    return static_cast<int32_t>(std::find(order.begin(), order.end(), airport) - order.begin());
  }
  tListed Airspace(const std::string& file, int32_t airport, int32_t part) const {
    return {card_->LibraryNumber(file), Record(file, airport), part};
  }
  // The rows as a screen asks for them.
  tAirspaceAlertRowList Rows(float speed) {
    tAirspaceAlertRowList rows;
    // The rows are requested through the client on the card's task, the same way a pass is run.
    card_->OnTask([&] { tDataSearchClient::GetAirspaceAlerts(speed, rows); });
    return rows;
  }

  tBuiltCard built_;
  std::unique_ptr<tSearchCard> card_;
  // Live, so that parts and names come from the loaded maps and the alarm texts show what the maps
  // hold.
  tRecordingNeighbours neighbours_{true};
  tAirspaceSearch* search_ = nullptr;
};

tMercatorPos Reference(int32_t north, int32_t east) {
  return {search_test::kAviationReference.northing + north,
          search_test::kAviationReference.easting + east};
}

// The aviation scenario's first library alone: the others, and the backup
// copy, would give the same airspaces again under other library numbers.
search_test::tCardSpec AviationCard() {
  search_test::tCardSpec card = search_test::AviationScenario();
  card.libraries.resize(2);
  return card;
}

TEST_F(AirspacePass, StandingStillInsideTheClassC) {
  ASSERT_NO_FATAL_FAILURE(Load(AviationCard()));
  // The altitude of 3000 ft lies between 2500 - 500 and 5300 + 500, so the inside alarm is due.
  Pass(Inputs(Reference(0, 0), 90, 0, 3000));
  // The 200 nm course line still finds the boundary, so the parity marks
  // the class C; with no look-ahead nothing is ahead.
  EXPECT_EQ(Listed(search_->InsideHits()),
            std::vector<tListed>{Airspace("aviation_a.ky5", 0, 0)});
  EXPECT_EQ(search_->AheadHits().count, 0);
  EXPECT_EQ(search_->NearHits().count, 0);
  EXPECT_EQ(neighbours_.Raised(kInsideAirspaceAlarm), std::vector<std::string>{" WICHITA CLASS C"});
  EXPECT_TRUE(neighbours_.Raised(kApproachingAirspaceAlarm).empty());
  // Nothing is ahead or near, and an empty list clears its alarm even on the first pass.
  EXPECT_TRUE(neighbours_.Cleared(kApproachingAirspaceAlarm));
  EXPECT_TRUE(neighbours_.Cleared(kNearAirspaceAlarm));
  EXPECT_FALSE(neighbours_.Cleared(kInsideAirspaceAlarm));

  // Rows at speed 0: never reached.
  const tAirspaceAlertRowList rows = Rows(0.0f);
  ASSERT_EQ(rows.count, 1);
  EXPECT_EQ(rows.At(0)->seconds, kAirspaceNeverReached);
  EXPECT_EQ(rows.At(0)->kind, kInsideAirspaceRow);
  EXPECT_EQ(Utf8(rows.At(0)->text1), "WICHITA CLASS C\nATIS: 126.0");
  EXPECT_EQ(Utf8(rows.At(0)->text2), "Class 'C'");
  EXPECT_EQ(Utf8(rows.At(0)->text3), "5300 MSL");
  EXPECT_EQ(Utf8(rows.At(0)->text4), "2500 MSL");
}

TEST_F(AirspacePass, FlyingEastTheRestrictedAreaIsAhead) {
  ASSERT_NO_FATAL_FAILURE(Load(AviationCard()));
  tAirspaceInputs in = Inputs(Reference(0, 0), 90, kKnots, 6000);
  // The speed gives a look-ahead distance, so the restricted area can stay on the ahead list,
  // unlike in the test at speed 0.
  Pass(in);
  EXPECT_EQ(Listed(search_->InsideHits()),
            std::vector<tListed>{Airspace("aviation_a.ky5", 0, 0)});
  ASSERT_EQ(Listed(search_->AheadHits()),
            std::vector<tListed>{Airspace("aviation_a.ky5", 0, 1)});
  // The boundary 8000 units east: the crossing's great-circle distance.
  const tGeoPos here = in.position;
  const tGeoPos boundary = MercatorToGeo(Reference(0, 8000));
  const double nm = navigation::GreatCircleDistanceNm(here.latitude, here.longitude,
                                                      boundary.latitude, boundary.longitude);
  EXPECT_NEAR(search_->AheadHits().hits[0].nearest, nm, 1e-3);
  // Its far side is crossed too: two crossings in the start cell, even.
  EXPECT_EQ(search_->AheadHits().hits[0].hitCount, 2);
  // At 6000 ft the class C (up to 5300 + 500) gives no inside alarm; the
  // restricted area is unbounded.
  EXPECT_TRUE(neighbours_.Raised(kInsideAirspaceAlarm).empty());
  EXPECT_EQ(neighbours_.Raised(kApproachingAirspaceAlarm), std::vector<std::string>{" R-1234"});

  const tAirspaceAlertRowList rows = Rows(static_cast<float>(kKnots));
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(rows.At(0)->kind, kInsideAirspaceRow);
  EXPECT_EQ(rows.At(1)->kind, kAheadAirspaceRow);
  // Time is distance over speed in whole seconds, the fraction dropped: 4 nm at 120 knots would be
  // 120 s. The stored distance is used, in double precision, so that both sides round alike.
  EXPECT_EQ(rows.At(1)->seconds,
            static_cast<int32_t>(static_cast<double>(search_->AheadHits().hits[0].nearest) /
                                 kKnots * 3600.0));
  EXPECT_EQ(Utf8(rows.At(1)->text3), "Unlimited");
  EXPECT_EQ(Utf8(rows.At(1)->text4), "Ground");
}

TEST_F(AirspacePass, RowsAtACrawlAndAfterAReload) {
  ASSERT_NO_FATAL_FAILURE(Load(AviationCard()));
  const tAirspaceInputs in = Inputs(Reference(0, 0), 90, kKnots, 6000);
  const int32_t reload = map::gMapDatabase->ReloadNumber();
  // Asking also records the inputs and the reload number: the first question finds a pass due, and
  // the same question after it does not.
  EXPECT_TRUE(search_->PassDue(in, reload));
  Pass(in);
  EXPECT_FALSE(search_->PassDue(in, reload));
  // At a crawl the time would leave 32 bits: never reached.
  tAirspaceAlertRowList rows = Rows(1e-9f);
  ASSERT_EQ(rows.count, 2);
  EXPECT_EQ(rows.At(1)->seconds, kAirspaceNeverReached);
  // A reload renumbers the libraries: the old hits give no rows, and the
  // same inputs make a pass due.
  card_->Reload();
  const int32_t after = map::gMapDatabase->ReloadNumber();
  ASSERT_NE(after, reload);
  EXPECT_EQ(Rows(static_cast<float>(kKnots)).count, 0);
  EXPECT_TRUE(search_->PassDue(in, after));
  Pass(in);
  EXPECT_EQ(Rows(static_cast<float>(kKnots)).count, 2);
}

TEST_F(AirspacePass, NoPassWithoutAFixOrOnTheZeroLines) {
  // A search of its own and no card: PassDue decides from the inputs and the reload number alone.
  tAirspaceSearch search;
  tAirspaceInputs in = Inputs(Reference(0, 0), 90, kKnots, 6000);
  in.fix = false;
  EXPECT_FALSE(search.PassDue(in, 1));
  in.fix = true;
  // A latitude or longitude of exactly 0 counts as no position, even with a fix.
  in.position.latitude = 0;
  EXPECT_FALSE(search.PassDue(in, 1));
  in = Inputs(Reference(0, 0), 90, kKnots, 6000);
  in.position.longitude = 0;
  EXPECT_FALSE(search.PassDue(in, 1));
  in = Inputs(Reference(0, 0), 90, kKnots, 6000);
  EXPECT_TRUE(search.PassDue(in, 1));
  EXPECT_FALSE(search.PassDue(in, 1));
  // Each input that counts makes the next pass due; the enables do not.
  auto changed = [&](auto change) {
    // Asks with one value changed, then asks again with the original inputs. The second question
    // puts the stored state back, so that each change is measured from the same starting point.
    tAirspaceInputs next = in;
    change(next);
    const bool due = search.PassDue(next, 1);
    search.PassDue(in, 1);
    return due;
  };
  // Inputs are compared without a tolerance: 1e-9 radians is about 6 mm on the ground and still
  // makes a pass due.
  EXPECT_TRUE(changed([](tAirspaceInputs& i) { i.position.latitude += 1e-9; }));
  EXPECT_TRUE(changed([](tAirspaceInputs& i) { i.track += 1e-9; }));
  EXPECT_TRUE(changed([](tAirspaceInputs& i) { i.speed += 1; }));
  EXPECT_TRUE(changed([](tAirspaceInputs& i) { i.altitude += 1; }));
  EXPECT_TRUE(changed([](tAirspaceInputs& i) { i.alarms.nearDistance += 1; }));
  EXPECT_TRUE(changed([](tAirspaceInputs& i) { i.alarms.timeOn = false; }));
  EXPECT_FALSE(changed([](tAirspaceInputs& i) { i.alarms.nearOn = false; }));
}

TEST_F(AirspacePass, NearBoundariesAndTheMapsThatHoldThePosition) {
  ASSERT_NO_FATAL_FAILURE(Load(AviationCard()));
  // Inside library b's class D (stored in coordinate units of 4), which
  // library a's map also covers; only maps that hold the position are read.
  tAirspaceInputs in = Inputs(Reference(36000, -16000), 300, 0, 3000);
  // Widens the near search to 30 nm so that all three airspaces around the position fall within
  // it; at speed 0 nothing is ahead.
  in.alarms.nearDistance = 30;
  Pass(in);
  EXPECT_EQ(Listed(search_->InsideHits()),
            std::vector<tListed>{Airspace("aviation_b.ky5", 0, 0)});
  // The Jabara MOA's corner, the class C's north side and the restricted
  // area's corner.
  const std::vector<tListed> expected = {Airspace("aviation_a.ky5", 1, 0),
                                         Airspace("aviation_a.ky5", 0, 0),
                                         Airspace("aviation_a.ky5", 0, 1)};
  ASSERT_EQ(Listed(search_->NearHits()), expected);
  // The points where each airspace comes closest, nearest first. From (36000, -16000) they are
  // about 7,200, 16,000 and 35,400 units away, the order the near list must have. The second lies
  // due south on a side, the others are corners.
  const tMercatorPos nearest[] = {Reference(40000, -10000), Reference(20000, -16000),
                                  Reference(10000, 8000)};
  for (int32_t i = 0; i < 3; ++i) {
    const tGeoPos at = MercatorToGeo(nearest[i]);
    EXPECT_NEAR(search_->NearHits().hits[i].nearest,
                navigation::GreatCircleDistanceNm(in.position.latitude, in.position.longitude,
                                                  at.latitude, at.longitude),
                1e-3)
        << i;
  }
  // The MOA's floor (8000 - 500) is above 3000 ft.
  EXPECT_EQ(neighbours_.Raised(kNearAirspaceAlarm),
            (std::vector<std::string>{" WICHITA CLASS C", " R-1234"}));
  EXPECT_EQ(neighbours_.Raised(kInsideAirspaceAlarm), std::vector<std::string>{" NEWTON CLASS D"});
}

// The map writer and the search have separate position types with the same two coordinates; this
// function and the next convert between them.
ky5::tPos KyPos(const tMercatorPos& p) {
  return {p.northing, p.easting};
}

tMercatorPos Merc(const ky5::tPos& p) {
  return {p.northing, p.easting};
}

// A ring through the corners, with points added so that no step is longer
// than a feature's 16-bit delta.
std::vector<ky5::tPos> Ring(std::vector<ky5::tPos> corners) {
  // Repeating the first corner closes the ring, so the last side is stored like the others.
  corners.push_back(corners.front());
  std::vector<ky5::tPos> ring = {corners.front()};
  for (size_t i = 1; i < corners.size(); ++i) {
    const ky5::tPos a = corners[i - 1], b = corners[i];
    const int64_t longest = std::max(std::llabs(int64_t{b.northing} - a.northing),
                                     std::llabs(int64_t{b.easting} - a.easting));
    // A side of 100,000 units gets 100000 / 30000 + 1 = 4 steps of 25,000. The added 1 keeps every
    // step below 30,000, within the 32,767 a signed 16-bit delta can hold.
    const int64_t steps = longest / 30000 + 1;
    for (int64_t k = 1; k <= steps; ++k) {
      // Each point is reckoned from the start of the side, not from the point before, so rounding
      // does not build up and the last step lands exactly on b. The product is formed in 64 bits,
      // as a side times k may exceed 32.
      ring.push_back({static_cast<int32_t>(a.northing + (int64_t{b.northing} - a.northing) * k / steps),
                      static_cast<int32_t>(a.easting + (int64_t{b.easting} - a.easting) * k / steps)});
    }
  }
  return ring;
}

// One library at `at` holding one airport with a part per ring (airspace
// names "A0", "A1", ...; unbounded limits).
search_test::tCardSpec RingsCard(const ky5::tPos& at, const std::vector<std::vector<ky5::tPos>>& rings) {
  // Ring i becomes part i of the one airport, so the part number of a hit leads straight back to
  // its ring.
  search_test::tLibrarySpec l;
  l.file = "rings.ky5";
  l.version = 8;
  l.number = 900;
  search_test::tAirport airport;
  airport.identifiers = {"KXYZ"};
  airport.name = "RINGS";
  airport.position = at;
  for (size_t i = 0; i < rings.size(); ++i) {
    airport.airspaces.push_back(
        {1, "A" + std::to_string(i), static_cast<int32_t>(i), 0, 0x11, 0, 0});
    l.airspaceAreas.push_back({0, static_cast<int32_t>(i), 7, rings[i]});
  }
  l.airports = {airport};
  search_test::tCardSpec card;
  card.title = "rings";
  card.libraries = {l};
  return card;
}

TEST_F(AirspacePass, TheNearRadiusWidensWithTheLatitude) {
  const ky5::tPos at = KyPos(GeoToMercator({70 * kDegree, -97 * kDegree}));
  auto east = [&](int32_t from, int32_t to) {
    return Ring({{at.northing - 50000, at.easting + from},
                 {at.northing - 50000, at.easting + to},
                 {at.northing + 50000, at.easting + to},
                 {at.northing + 50000, at.easting + from}});
  };
  // 30 nm at 70 degrees: R = 30 x 1852 / cos 70 = about 162,400 units.
  ASSERT_NO_FATAL_FAILURE(Load(RingsCard(at, {east(150000, 170000), east(175000, 190000)})));
  tAirspaceInputs in;
  in.fix = true;
  in.position = MercatorToGeo(Merc(at));
  in.alarms.nearDistance = 30;
  // The first ring begins 150,000 units east, inside the radius of about 162,400, the second at
  // 175,000, outside it. Without the division by the cosine the radius would be 55,560 units and
  // neither would be found.
  Pass(in);
  ASSERT_EQ(search_->NearHits().count, 1);
  EXPECT_EQ(search_->NearHits().hits[0].id.part, 0);
  EXPECT_EQ(neighbours_.Raised(kNearAirspaceAlarm), std::vector<std::string>{" A0"});
}

// An independent answer to compare with: it counts the sides that a line due north from p crosses,
// whereas the search follows the track. An odd count means inside.
bool InsideByCrossings(const std::vector<ky5::tPos>& ring, const tMercatorPos& p) {
  bool inside = false;
  for (size_t i = 1; i < ring.size(); ++i) {
    const ky5::tPos a = ring[i - 1], b = ring[i];
    // Skips sides whose ends lie on the same side of p's easting. Because one comparison is
    // strict, a corner exactly on the line counts for one of two continuing sides, not both. Sides
    // running due north are skipped as well, so the division below has no zero divisor.
    if ((a.easting > p.easting) == (b.easting > p.easting)) continue;
    const double n = a.northing + (double(p.easting) - a.easting) * (double(b.northing) - a.northing) /
                                      (double(b.easting) - a.easting);
    // Only crossings north of p count; those behind it belong to the opposite direction.
    if (n > p.northing) inside = !inside;
  }
  return inside;
}

TEST_F(AirspacePass, ThreeCrossingsInTheStartCellMeanInside) {
  // A comb: P in the western tooth, the course line east leaves it, enters
  // the eastern tooth and leaves again.
  const ky5::tPos o = KyPos(GeoToMercator({37 * kDegree, -97 * kDegree}));
  auto at = [&](int32_t n, int32_t e) { return ky5::tPos{o.northing + n, o.easting + e}; };
  // Below 5,000 north the comb has two teeth, from -10,000 to 10,000 and from 20,000 to 30,000
  // east, with a gap between them.
  const std::vector<ky5::tPos> comb = Ring({at(-10000, -10000), at(-10000, 10000), at(5000, 10000),
                                            at(5000, 20000), at(-10000, 20000), at(-10000, 30000),
                                            at(10000, 30000), at(10000, -10000)});
  ASSERT_NO_FATAL_FAILURE(Load(RingsCard(at(0, 0), {comb})));
  struct tCase {
    int32_t north, east;
    int32_t hits;
    bool inside;
  };
  // Going east at northing 0, the boundary lies at 10,000, 20,000 and 30,000. Starting from 0 all
  // three are met, from 15,000 two and from 25,000 one; odd counts mean inside.
  for (const tCase& c : {tCase{0, 0, 3, true}, tCase{0, 15000, 2, false}, tCase{0, 25000, 1, true}}) {
    SCOPED_TRACE(c.east);
    Pass(Inputs(Merc(at(c.north, c.east)), 90, 0, 0));
    const bool inside = search_->InsideHits().count == 1;
    EXPECT_EQ(inside, c.inside);
    EXPECT_EQ(InsideByCrossings(comb, Merc(at(c.north, c.east))), c.inside);
    if (inside) {
      // The number of crossings can be read only from a listed airspace, so the position in the
      // gap is judged by its absence from the list.
      EXPECT_EQ(search_->InsideHits().hits[0].hitCount, c.hits);
    }
  }
}

TEST_F(AirspacePass, InsideAgreesWithAnEvenOddTestAtRandomPositions) {
  const ky5::tPos o = KyPos(GeoToMercator({45 * kDegree, 10 * kDegree}));
  std::mt19937 random(77);
  // Three star-shaped rings of 11 vertices around centres 60 km apart.
  std::vector<std::vector<ky5::tPos>> rings;
  for (int r = 0; r < 3; ++r) {
    // Neighbouring centres are about 61,800 units apart and no corner is more than 25,000 from its
    // centre, so the rings cannot overlap and a position is inside one of them at most.
    const ky5::tPos centre{o.northing + (r - 1) * 15000, o.easting + (r - 1) * 60000};
    std::vector<ky5::tPos> corners;
    std::uniform_real_distribution<double> radius(8000, 25000);
    for (int k = 0; k < 11; ++k) {
      // The corners go round the centre in steady steps with a random distance each, so a ring may
      // have deep notches but does not cross itself.
      const double angle = k * kTwoPi / 11;
      const double d = radius(random);
      corners.push_back({centre.northing + static_cast<int32_t>(d * std::cos(angle)),
                         centre.easting + static_cast<int32_t>(d * std::sin(angle))});
    }
    rings.push_back(Ring(corners));
  }
  ASSERT_NO_FATAL_FAILURE(Load(RingsCard(o, rings)));

  // Positions and tracks; boundary points, and course lines that pass close
  // to a vertex (which two segments share), are left out.
  std::uniform_int_distribution<int32_t> dn(-30000, 30000), de(-90000, 90000);
  std::uniform_real_distribution<double> track(0, 360);
  std::vector<tAirspaceInputs> inputs;
  std::vector<std::vector<bool>> expected;
  // Tells whether a position can be judged without doubt: the course line must pass every ring
  // point at 100 units or more, the points added by Ring included, and the position must be as far
  // from every side.
  auto clear = [&](const tAirspaceInputs& in) {
    const tMercatorPos p = GeoToMercator(in.position);
    tGeoPos end = in.position;
    // At speed 0 the search still follows a course line of this length, so the check has to cover
    // the same stretch.
    ProjectGeo(end, kShortestCourseLineNm, in.track);
    const tMercatorPos e = GeoToMercator(end);
    auto distance = [](const tMercatorPos& a, const tMercatorPos& b, const ky5::tPos& q) {
      const double ex = double(b.northing) - a.northing, ey = double(b.easting) - a.easting;
      const double px = double(q.northing) - a.northing, py = double(q.easting) - a.easting;
      // The share is held between 0 and 1, so the distance is measured to the segment itself and
      // not to its extension.
      const double t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      return std::hypot(px - t * ex, py - t * ey);
    };
    for (const auto& ring : rings) {
      for (size_t i = 1; i < ring.size(); ++i) {
        if (distance(p, e, ring[i]) < 100) return false;
        const tMercatorPos a{ring[i - 1].northing, ring[i - 1].easting};
        const tMercatorPos b{ring[i].northing, ring[i].easting};
        const ky5::tPos q{p.northing, p.easting};
        if (distance(a, b, q) < 100) return false;
      }
    }
    return true;
  };
  // Draws until 60 usable cases are found; rejected ones are replaced, so the number of cases does
  // not depend on the random values.
  while (inputs.size() < 60) {
    tAirspaceInputs in = Inputs({o.northing + dn(random), o.easting + de(random)}, track(random), 0, 0);
    if (!clear(in)) continue;
    std::vector<bool> inside;
    // The expected answer uses the position after its trip through latitude and longitude, the
    // form in which the search receives it.
    for (const auto& ring : rings) inside.push_back(InsideByCrossings(ring, GeoToMercator(in.position)));
    inputs.push_back(in);
    expected.push_back(inside);
  }
  int insideSeen = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    Pass(inputs[i]);
    std::vector<bool> got(rings.size(), false);
    for (int32_t k = 0; k < search_->InsideHits().count; ++k) {
      got[search_->InsideHits().hits[k].id.part] = true;
      ++insideSeen;
    }
    // Compares all rings at once, so a ring wrongly reported as inside fails as surely as one that
    // was missed.
    EXPECT_EQ(got, expected[i]) << i;
  }
  // Makes sure that enough positions were inside; with every point outside, a search that found
  // nothing would pass.
  EXPECT_GT(insideSeen, 5);
}

}  // namespace
}  // namespace airspace_alerts_test
}  // namespace search
