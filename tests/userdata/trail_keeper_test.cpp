/*
 * Drives a trail keeper with known points and checks what it reads back, what its records hold
 * byte for byte, and what it costs in the store's budget. Small helpers turn plain points into
 * point lists and back, so a test can compare whole vectors. Points gather in blocks of 200: a
 * block is written when it fills, if the store has room, while the header and a partly filled last
 * block wait for a commit. Many tests therefore end in Restart(), which replays the store file and
 * shows which points had really reached it. A few lay out that file themselves before restarting.
 */
#include "userdata/trail_keeper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_builder.h"
#include "point_data_fixture.h"

namespace userdata_test {
namespace {

// Takes one byte per character, so "Sp\xE5r" is four characters, while the expected names read
// back through ToUtf8() are UTF-8. The text ends at the first zero byte.
tString Text(const std::string& escaped) { return tString::FromText(escaped.c_str()); }

// A point as the tests write it. The default of connected lets most lists leave it out; false
// means the point starts a new line instead of being joined to the one before.
struct tPoint {
  tMercatorPos position;
  bool connected = true;
  bool operator==(const tPoint&) const = default;
};

// GoogleTest finds this by its name and argument type when a comparison fails; without it a
// differing point would be printed as raw bytes.
void PrintTo(const tPoint& p, std::ostream* os) {
  *os << "(" << p.position.northing << ", " << p.position.easting << (p.connected ? ")" : ") new line");
}

// An empty vector gives an untouched list, without a call to SetCount. Otherwise the points must
// fit in one tPointList, so longer runs have to be appended in parts. EXPECT is used because an
// ASSERT cannot stand in a function that returns a value.
tPointList ListOf(const std::vector<tPoint>& points) {
  tPointList list;
  if (points.empty()) return list;
  EXPECT_TRUE(list.SetCount(static_cast<int32_t>(points.size())));
  for (size_t i = 0; i < points.size(); ++i) {
    list.SetAt(static_cast<int32_t>(i), points[i].position);
    list.SetConnected(static_cast<int32_t>(i), points[i].connected);
  }
  return list;
}

// n points from first, each step further, joined.
std::vector<tPoint> Line(int32_t n, tMercatorPos first = {5000000, 100000}, tMercatorPos step = {3, 7}) {
  // Line(3) gives (5000000, 100000), (5000003, 100007) and (5000006, 100014). Eastings are not
  // wrapped here, so a line that crosses the date line has to call WrapEasting itself.
  std::vector<tPoint> points;
  for (int32_t i = 0; i < n; ++i) points.push_back({{first.northing + i * step.northing, first.easting + i * step.easting}});
  return points;
}

std::vector<tPoint> Concat(std::vector<tPoint> a, const std::vector<tPoint>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every point of the trail, read as the map reads them.
std::vector<tPoint> PointsOf(tTrailKeeper& trails, int16_t slot) {
  std::vector<tPoint> points;
  int16_t count = 0;
  EXPECT_EQ(trails.GetTrailPointCount(slot, count), kStoreDone);
  // One read gives at most tPointList::kMaxPoints points, so a long trail is read in several
  // pieces, each starting where the last ended. A piece is never empty while start is below count,
  // which is what ends the loop.
  for (int16_t start = 0; start < count;) {
    const int16_t n = static_cast<int16_t>(std::min<int32_t>(count - start, tPointList::kMaxPoints));
    tPointList list;
    EXPECT_EQ(trails.GetTrailPoints(slot, start, n, list), kStoreDone);
    EXPECT_EQ(list.Count(), n);
    for (int32_t i = 0; i < n; ++i) points.push_back({list.At(i), list.IsConnected(i)});
    start = static_cast<int16_t>(start + n);
  }
  return points;
}

// Puts all header fields in one string, so one comparison covers them and a failure shows each.
// The odd starting values would show up in the string if a getter left its output alone. A slot
// whose name cannot be read gives "none".
std::string HeaderOf(tTrailKeeper& trails, int16_t slot) {
  tString name;
  uint8_t shown = 9;
  uint16_t colour = 9;
  uint8_t style = 9;
  int16_t maximum = -1;
  if (trails.GetTrailName(slot, name) != kStoreDone) return "none";
  trails.GetTrailVisible(slot, shown);
  trails.GetTrailStyle(slot, colour, style);
  trails.GetTrailMaxPoints(slot, maximum);
  return name.ToUtf8() + (shown ? " shown" : " hidden") + " colour " + std::to_string(colour) + " style " +
         std::to_string(style) + " max " + std::to_string(maximum);
}

// The maximum has to be set before points are appended, since a new trail starts with maximum 0
// and keeps none. Nothing is committed here, so the trail exists in memory only.
int16_t AddTrail(tTrailKeeper& trails, const std::string& name, int16_t maximum) {
  int16_t slot = -1;
  EXPECT_EQ(trails.AddTrail(slot), kStoreDone);
  EXPECT_EQ(trails.SetTrailName(slot, Text(name)), kStoreDone);
  EXPECT_EQ(trails.SetTrailMaxPoints(slot, maximum), kStoreDone);
  return slot;
}

// Pass kStoreRefused when the store or the budget is expected to stop the run; part of the points
// may have been taken even then.
void Append(tTrailKeeper& trails, int16_t slot, const std::vector<tPoint>& points, int32_t expected = kStoreDone) {
  EXPECT_EQ(trails.AppendTrailPoints(slot, ListOf(points)), expected);
}

// Works because a trail's records are never without data: each begins with its slot.
bool HasRecord(tPointData& unit, const tRecordKey& key) { return !RecordData(unit, key).empty(); }

using Trails = tPointDataTest;

// The 510 points cover each way a step can be stored: 180 short steps, 40 over the date line, 30
// too long, 200 at the largest delta and 60 with the one value a delta cannot have. They fill two
// blocks and 110 places of a third, hence three block costs below.
TEST_F(Trails, ACommittedTrailSurvivesARestartExactly) {
  std::vector<tPoint> points = Line(180);
  points[60].connected = false;                                                 // a new line
  // The easting passes the date line between i = 16 (19970320) and i = 17 (19970340, which wraps
  // to the negative side), so the crossing lies in the middle of joined points.
  for (int32_t i = 0; i < 40; ++i) points.push_back({{-7000000 - 1000 * i, WrapEasting(19970000 + 20 * i)}});  // over the date line
  points = Concat(points, Line(30, {20000000, -30}, {40000, 0}));                // steps too long for deltas
  points = Concat(points, Line(200, {0, 0}, {-32767, 32767}));                   // the longest deltas
  points = Concat(points, Line(60, {0, 0}, {-32768, 1}));                        // -32768 is never a delta
  {
    // The inner scope ends the use of this reference before the next Restart() puts another unit
    // in its place.
    tPointData& unit = Restart();
    const int16_t slot = AddTrail(unit.trails, "Sp\xE5r", kMaxTrailPoints);
    ASSERT_EQ(unit.trails.SetTrailStyle(slot, 0x1234, 3), kStoreDone);
    ASSERT_EQ(unit.trails.SetTrailVisible(slot, 0), kStoreDone);
    Append(unit.trails, slot, points);
    ASSERT_EQ(unit.trails.CommitTrail(slot), kStoreDone);
    EXPECT_EQ(PointsOf(unit.trails, slot), points);
  }
  tPointData& unit = Restart();
  EXPECT_EQ(HeaderOf(unit.trails, 0), "Spår hidden colour 4660 style 3 max 10000");
  const std::vector<tPoint> back = PointsOf(unit.trails, 0);
  ASSERT_EQ(back.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) ASSERT_EQ(back[i], points[i]) << "point " << i;
  // The 4 is the name, counted by characters: "Spår" has four, though its UTF-8 form has five
  // bytes.
  EXPECT_EQ(unit.store.BytesInUse(), kTrailCost + 4 + 3 * kTrailBlockCost);
  ExpectItemsReferToTheirRecords(unit);
}

TEST_F(Trails, ABlockRecordHoldsDeltasWhereTheyFitAndEscapesElsewhere) {
  // Each point is chosen by its step from the one before. Point five moves by only one each way
  // and would fit a delta, but a delta has no place for the flag of a new line, so it is escaped
  // as well.
  const std::vector<tPoint> points = {
      {{100, 19970300}},          // the first point: always an escape
      {{90, -19970300}},          // over the date line: a small delta
      {{-32678, -19970290}},      // -32768 northward: an escape
      {{-32678, -19930290}},      // 40000 eastward: an escape
      {{-32677, -19930289}, false},  // a new line: an escape
      {{90, -19897522}},          // 32767 both ways: a delta
  };
  tPointData& unit = Restart();
  const int16_t slot = AddTrail(unit.trails, "T", 100);
  Append(unit.trails, slot, points);
  EXPECT_FALSE(HasRecord(unit, tRecordKey::TrailBlock(slot, 0)));  // partly filled: waits for the commit
  ASSERT_EQ(unit.trails.CommitTrail(slot), kStoreDone);
  // The data begins with slot, block id and point count, 8 bytes in all. An escape takes 12 bytes:
  // -32768, the joined flag, then northing and easting in full. A delta takes 4 bytes with the
  // easting first, the other way round from an escape. The second point shows the wrap: from
  // 19970300 to -19970300 is a step of 50 eastward, with -10 northward.
  EXPECT_EQ(RecordData(unit, tRecordKey::TrailBlock(slot, 0)),
            tBytes(tByteBuilder()
                       .I16(slot).I32(0).I16(6)
                       .I16(-32768).I16(1).I32(100).I32(19970300)
                       .I16(50).I16(-10)
                       .I16(-32768).I16(1).I32(-32678).I32(-19970290)
                       .I16(-32768).I16(1).I32(-32678).I32(-19930290)
                       .I16(-32768).I16(0).I32(-32677).I32(-19930289)
                       .I16(32767).I16(32767)));
  // The name is preceded by its length. The flag byte is 3 here, where colour and style follow it;
  // the shorter header of a later test has 1 there and ends after it.
  EXPECT_EQ(RecordData(unit, tRecordKey::TrailHeader(slot)),
            tBytes(tByteBuilder().I16(slot).I32(1).Text("T").I16(100).U8(3).I16(0xFFFF).U8(0)));
  EXPECT_EQ(PointsOf(Restart().trails, slot), points);
}

// 450 points fill blocks 0 and 1 and leave 50 in block 2, which so far exists in memory only. The
// header waits too, although blocks of the trail are already in the store. The budget counts all
// three blocks, written or not.
TEST_F(Trails, FullBlocksAreWrittenAtOnceAndTheLastWaitsForTheCommit) {
  tPointData& unit = Restart();
  const int16_t slot = AddTrail(unit.trails, "T", kMaxTrailPoints);
  const std::vector<tPoint> points = Line(610);
  Append(unit.trails, slot, std::vector<tPoint>(points.begin(), points.begin() + 450));
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailBlock(slot, 0)));
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailBlock(slot, 1)));
  EXPECT_FALSE(HasRecord(unit, tRecordKey::TrailBlock(slot, 2)));
  EXPECT_FALSE(HasRecord(unit, tRecordKey::TrailHeader(slot)));
  EXPECT_EQ(unit.store.BytesInUse(), kTrailCost + 1 + 3 * kTrailBlockCost);
  unit.store.CommitAll();
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailBlock(slot, 2)));
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailHeader(slot)));
  // The next points fill the last block first.
  Append(unit.trails, slot, std::vector<tPoint>(points.begin() + 450, points.end()));
  // The 150 points that fill block 2 cause it to be written again without a commit, now with 200
  // points: 8 bytes, one escape of 12 and 199 deltas of 4. The other ten go to block 3 and are
  // lost at the restart.
  EXPECT_EQ(RecordData(unit, tRecordKey::TrailBlock(slot, 2)).size(), 8u + 12 + 199 * 4);
  // The last ten points were never committed.
  EXPECT_EQ(PointsOf(Restart().trails, slot), std::vector<tPoint>(points.begin(), points.begin() + 600));
}

// Appending still answers kStoreDone: dropping points for the maximum is no failure. The cost is
// that of a bare trail, as it has neither name nor blocks.
TEST_F(Trails, ATrailWithMaximumZeroTakesNoPoints) {
  tPointData& unit = Restart();
  int16_t slot = -1;
  ASSERT_EQ(unit.trails.AddTrail(slot), kStoreDone);
  EXPECT_EQ(HeaderOf(unit.trails, slot), " shown colour 65535 style 0 max 0");
  Append(unit.trails, slot, Line(10));
  int16_t count = -1;
  EXPECT_EQ(unit.trails.GetTrailPointCount(slot, count), kStoreDone);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(unit.store.BytesInUse(), kTrailCost);
}

// After 400 points with maximum 300, the first 100 are dropped, but block 0 still holds points 100
// to 199 and so keeps its record. Points are appended one at a time, so the maximum is applied
// again after each.
TEST_F(Trails, TheOldestPointsBeyondTheMaximumAreDroppedWholeBlocksAtATime) {
  const std::vector<tPoint> points = Line(500);
  tPointData& unit = Restart();
  const int16_t slot = AddTrail(unit.trails, "T", 300);
  for (int32_t i = 0; i < 400; ++i) Append(unit.trails, slot, {points[static_cast<size_t>(i)]});
  EXPECT_EQ(PointsOf(unit.trails, slot), std::vector<tPoint>(points.begin() + 100, points.begin() + 400));
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailBlock(slot, 0)));
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailBlock(slot, 1)));
  // At 500 points the trail starts at point 200, the first of block 1, so nothing in block 0 is
  // needed any more. Its record and its share of the budget go together, leaving blocks 1 and 2.
  for (int32_t i = 400; i < 500; ++i) Append(unit.trails, slot, {points[static_cast<size_t>(i)]});
  EXPECT_FALSE(HasRecord(unit, tRecordKey::TrailBlock(slot, 0)));  // gone whole
  EXPECT_EQ(PointsOf(unit.trails, slot), std::vector<tPoint>(points.begin() + 200, points.end()));
  EXPECT_EQ(unit.store.BytesInUse(), kTrailCost + 1 + 2 * kTrailBlockCost);

  // A list longer than the maximum gives its last points.
  const std::vector<tPoint> more = Line(350, {9, 9});
  Append(unit.trails, slot, more);
  EXPECT_EQ(PointsOf(unit.trails, slot), std::vector<tPoint>(more.begin() + 50, more.end()));
  // A lower maximum drops at once; the first block's dropped points stay in
  // its record and are skipped again after a restart.
  ASSERT_EQ(unit.trails.SetTrailMaxPoints(slot, 120), kStoreDone);
  const std::vector<tPoint> kept = PointsOf(unit.trails, slot);
  ASSERT_EQ(kept.size(), 120u);
  // The commit is needed for the maximum as well as for the points: the header carries the 120 by
  // which the replay knows how many old points to skip.
  ASSERT_EQ(unit.trails.CommitTrail(slot), kStoreDone);
  EXPECT_EQ(PointsOf(Restart().trails, slot), kept);
}

// 10500 points with the first 500 dropped is where a trail needs the most blocks: 100 points left
// in block 2, 49 full blocks and 100 in block 52, which makes 51 blocks for 10000 points.
TEST_F(Trails, TheMaximumIsTenThousandPoints) {
  tPointData& unit = Restart();
  const int16_t slot = AddTrail(unit.trails, "T", 50);
  EXPECT_EQ(unit.trails.SetTrailMaxPoints(slot, kMaxTrailPoints + 1), kStoreBadIndex);
  EXPECT_EQ(unit.trails.SetTrailMaxPoints(slot, -1), kStoreBadIndex);
  EXPECT_EQ(unit.trails.SetTrailMaxPoints(7, 10), kStoreRefused);
  ASSERT_EQ(unit.trails.SetTrailMaxPoints(slot, kMaxTrailPoints), kStoreDone);
  const std::vector<tPoint> points = Line(10500, {0, 0}, {1, -1});
  // Given in two parts because a single tPointList cannot take all 10500; the second part of 501
  // points pushes the trail past its maximum.
  Append(unit.trails, slot, std::vector<tPoint>(points.begin(), points.begin() + 9999));
  Append(unit.trails, slot, std::vector<tPoint>(points.begin() + 9999, points.end()));
  int16_t count = 0;
  unit.trails.GetTrailPointCount(slot, count);
  EXPECT_EQ(count, kMaxTrailPoints);
  tPointList list;
  // Start 1 with 9999 points ends exactly at the trail's end. A refused read also empties the list
  // and gives back its memory, so earlier points cannot be mistaken for an answer.
  EXPECT_EQ(unit.trails.GetTrailPoints(slot, 1, 9999, list), kStoreDone);
  EXPECT_EQ(list.At(9998), points.back().position);
  EXPECT_EQ(unit.trails.GetTrailPoints(slot, 2, 9999, list), kStoreRefused);  // one past the end
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
  // This range lies within the trail, so it is the length of the list that is refused, not the
  // range. Zero points from the very end, as tried last, is a valid empty read.
  EXPECT_EQ(unit.trails.GetTrailPoints(slot, 0, 10000, list), kStoreRefused);
  EXPECT_EQ(unit.trails.GetTrailPoints(slot, -1, 1, list), kStoreRefused);
  EXPECT_EQ(unit.trails.GetTrailPoints(slot, 0, -1, list), kStoreRefused);
  EXPECT_EQ(unit.trails.GetTrailPoints(slot + 1, 0, 1, list), kStoreRefused);
  EXPECT_EQ(unit.trails.GetTrailPoints(slot, 10000, 0, list), kStoreDone);
  EXPECT_EQ(list.Count(), 0);
  unit.store.CommitAll();
  EXPECT_EQ(PointsOf(Restart().trails, slot), std::vector<tPoint>(points.begin() + 500, points.end()));
}

// Slots are handed out from the lowest, so the n-th trail gets slot n. A refused call also has to
// set its output to zero, which is why the variables hold other values beforehand.
TEST_F(Trails, AHundredTrailsAtMostAndBadSlotsAreRefusedWithClearedOutputs) {
  tPointData& unit = Restart();
  int16_t slot = -1;
  for (int16_t n = 0; n < kMaxTrails; ++n) {
    ASSERT_EQ(unit.trails.AddTrail(slot), kStoreDone);
    ASSERT_EQ(slot, n);
  }
  EXPECT_EQ(unit.trails.AddTrail(slot), kStoreBadIndex);
  EXPECT_EQ(slot, 0);
  unit.trails.DeleteTrail(42);
  int16_t position = -1;
  // A position counts only the trails that exist, while a slot stays with its trail. With slot 42
  // gone, slot 43 moves up to position 42, and the 99 trails left have positions 0 to 98.
  EXPECT_EQ(unit.trails.GetTrailListPosition(43, position), kStoreDone);
  EXPECT_EQ(position, 42);
  EXPECT_EQ(unit.trails.GetTrailSlot(42, slot), kStoreDone);
  EXPECT_EQ(slot, 43);
  EXPECT_EQ(unit.trails.GetTrailSlot(99, slot), kStoreRefused);
  EXPECT_EQ(unit.trails.GetTrailListPosition(42, position), kStoreRefused);
  EXPECT_EQ(position, 0);

  uint16_t colour = 7;
  uint8_t value = 7;
  int16_t count = 7;
  tString name = Text("stale");
  // The answer for a slot without a trail differs from method to method: kStoreBadIndex,
  // kStoreRefused or kStoreNoSuchItem. Callers may tell these apart, so they are checked one by
  // one.
  EXPECT_EQ(unit.trails.SetTrailName(42, Text("x")), kStoreBadIndex);
  EXPECT_EQ(unit.trails.GetTrailName(42, name), kStoreRefused);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(unit.trails.SetTrailVisible(100, 1), kStoreRefused);
  EXPECT_EQ(unit.trails.GetTrailVisible(42, value), kStoreRefused);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(unit.trails.SetTrailStyle(42, 1, 1), kStoreNoSuchItem);
  value = 7;
  EXPECT_EQ(unit.trails.GetTrailStyle(-1, colour, value), kStoreNoSuchItem);
  EXPECT_EQ(colour, 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(unit.trails.GetTrailMaxPoints(42, count), kStoreRefused);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(unit.trails.AppendTrailPoints(42, ListOf(Line(1))), kStoreBadIndex);
  EXPECT_EQ(unit.trails.CommitTrail(42), kStoreBadIndex);
  unit.trails.DeleteAllTrails();
  EXPECT_EQ(unit.store.BytesInUse(), 0);
}

TEST_F(Trails, DeletingATrailDeletesEveryRecordOfIt) {
  {
    tPointData& unit = Restart();
    const int16_t kept = AddTrail(unit.trails, "kept", 1000);
    const int16_t gone = AddTrail(unit.trails, "gone", 1000);
    Append(unit.trails, kept, Line(10));
    // 410 points make two full blocks and a part of a third, so with its header the trail has four
    // records to delete.
    Append(unit.trails, gone, Line(410));
    unit.store.CommitAll();
    unit.trails.DeleteTrail(gone);
    EXPECT_EQ(unit.store.BytesInUse(), kTrailCost + 4 + kTrailBlockCost);
  }
  tPointData& unit = Restart();
  int16_t count = 0;
  // A count of one covers the block records too: a block left behind would come back from the
  // replay as a trail without a header.
  unit.trails.GetTrailCount(count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(PointsOf(unit.trails, 0), Line(10));
}

// Lays out the records by hand, in an order and with gaps that normal recording would not give.
// Each block holds two points, an escape and a delta of one eastward, and its northing tells which
// block a point came from.
TEST_F(Trails, AfterARestartBlocksComeInIdOrderAndAGapIsNotJoined) {
  auto block = [](int16_t slot, int32_t id, int32_t northing) {
    return tByteBuilder().I16(slot).I32(id).I16(2).I16(-32768).I16(1).I32(northing).I32(0).I16(1).I16(0);
  };
  tLogImage image;
  int32_t at = image.Put(0, kRecordTrailHeader,
                         tByteBuilder().I16(3).I32(2).Text("ab").I16(1000).U8(1));  // no colour or style
  // Block 5 is marked as joined in its record, but with block 4 missing its first point has to
  // come back as the start of a new line. Block 6 follows 5 directly and stays joined.
  at = image.Put(at, kRecordTrailBlock, block(3, 5, 500));
  at = image.Put(at, kRecordTrailBlock, block(3, 3, 300));
  at = image.Put(at, kRecordTrailBlock, block(3, 6, 600));
  at = image.Put(at, kRecordTrailBlock, block(8, 0, 800));  // a trail without a header
  at = image.Put(at, kRecordTrailBlock, block(8, 1, 810));
  image.Put(at, kRecordTrailBlock, block(100, 0, 0));      // no such slot
  image.Save(path_);
  tPointData& unit = Restart();
  EXPECT_EQ(HeaderOf(unit.trails, 3), "ab shown colour 65535 style 0 max 1000");
  EXPECT_EQ(PointsOf(unit.trails, 3), (std::vector<tPoint>{{{300, 0}}, {{300, 1}},
                                                           {{500, 0}, false}, {{500, 1}},
                                                           {{600, 0}}, {{600, 1}}}));
  // Blocks alone are enough to bring a trail back, with an empty name and default looks. The
  // maximum of 400 is what its two blocks would hold when full.
  EXPECT_EQ(HeaderOf(unit.trails, 8), " shown colour 65535 style 0 max 400");
  EXPECT_EQ(PointsOf(unit.trails, 8), (std::vector<tPoint>{{{800, 0}}, {{800, 1}}, {{810, 0}}, {{810, 1}}}));
  EXPECT_EQ(unit.store.BytesInUse(), 2 * kTrailCost + 2 + 5 * kTrailBlockCost);
  // New blocks go on from the last id.
  Append(unit.trails, 3, Line(400));
  // Block 6 has two points and takes 198 of the 400; block 7 takes the next 200 and is written
  // because it is full, and the last two go to block 8.
  EXPECT_TRUE(HasRecord(unit, tRecordKey::TrailBlock(3, 7)));
  // The header the trail lacked is written by the next commit.
  unit.store.CommitAll();
  EXPECT_EQ(HeaderOf(Restart().trails, 8), " shown colour 65535 style 0 max 400");
}

// No header is given, and each block has a single point, so the point count equals the number of
// blocks kept.
TEST_F(Trails, ABlockRecordBeyondFiftyOneIsDeletedByTheReplay) {
  tLogImage image;
  int32_t at = 0;
  for (int32_t id = 0; id < kMaxTrailBlocks + 1; ++id) {
    at = image.Put(at, kRecordTrailBlock, tByteBuilder().I16(0).I32(id).I16(1).I16(-32768).I16(1).I32(id).I32(0));
  }
  // Steps back over the last record to its offset: 6 bytes besides the data, 8 for slot, id and
  // count, and 12 for the one escaped point. Reading there must fail after the replay.
  const int32_t last = at - (6 + 8 + 12);
  image.Save(path_);
  tPointData& unit = Restart();
  int16_t count = 0;
  unit.trails.GetTrailPointCount(0, count);
  EXPECT_EQ(count, kMaxTrailBlocks);
  int32_t type = -1;
  uint16_t length = 0;
  EXPECT_NE(unit.records.Read(last, type, length), kRecordOk);
  // The 51 blocks hold 51 points: the last fills up, a 52nd is never made.
  ASSERT_EQ(unit.trails.SetTrailMaxPoints(0, kMaxTrailPoints), kStoreDone);
  // Block 50 has one point and room for 199. The 200th would need another block, so the call is
  // refused, yet the 199 that fit are kept.
  Append(unit.trails, 0, Line(200), kStoreRefused);
  unit.trails.GetTrailPointCount(0, count);
  EXPECT_EQ(count, kMaxTrailBlocks + 199);
}

// Each step of 40000 is too long for a delta, so a full block takes 8 + 200 * 12 = 2408 bytes and
// the 40000 bytes left free run out long before the 4000 points do.
TEST_F(Trails, AStoreThatFillsUpWhileATrailRecordsKeepsWhatItCountsAsStored) {
  const std::vector<tPoint> points = Line(4000, {0, 0}, {40000, 0});  // escapes only: big records
  std::vector<tPoint> held;
  {
    tPointData& unit = Restart();
    const int16_t slot = AddTrail(unit.trails, "T", kMaxTrailPoints);
    ASSERT_EQ(unit.trails.CommitTrail(slot), kStoreDone);
    unit.LeaveFree(40000);
    int32_t refusals = 0;
    for (size_t i = 0; i < points.size(); i += 50) {
      const std::vector<tPoint> run(points.begin() + static_cast<std::ptrdiff_t>(i),
                                    points.begin() + static_cast<std::ptrdiff_t>(i + 50));
      if (unit.trails.AppendTrailPoints(slot, ListOf(run)) != kStoreDone) ++refusals;
    }
    EXPECT_GT(refusals, 0);
    // What was taken is a run of the points, blocks the store refused to
    // write held in memory until a commit.
    held = PointsOf(unit.trails, slot);
    ASSERT_GE(held.size(), 1000u);
    EXPECT_EQ(unit.trails.CommitTrail(slot), kStoreRefused);
    // Read again because the refused commit reloads the trail from its records: points that were
    // held only in memory are gone, and what is left must be an unbroken run from the first point.
    held = PointsOf(unit.trails, slot);
    EXPECT_TRUE(std::equal(held.begin(), held.end(), points.begin()));
    ExpectItemsReferToTheirRecords(unit);
    unit.store.CommitAll();
  }
  EXPECT_EQ(PointsOf(Restart().trails, 0), held);
}

// The budget allows three blocks, so 600 of the 800 points are taken. Lowering the maximum to 400
// empties block 0 and gives back its cost, which pays for a new block. The 100 further points push
// out 100 older ones, and the trail ends with points 300 to 599 and the new run.
TEST_F(Trails, TheBudgetStopsARecordingTrailUntilPointsAreDropped) {
  tPointData& unit = Restart();
  unit.LeaveBudget(kTrailCost + 1 + 3 * kTrailBlockCost);
  const int16_t slot = AddTrail(unit.trails, "T", kMaxTrailPoints);
  Append(unit.trails, slot, Line(800), kStoreRefused);
  EXPECT_EQ(PointsOf(unit.trails, slot), Line(600));
  ASSERT_EQ(unit.trails.SetTrailMaxPoints(slot, 400), kStoreDone);
  Append(unit.trails, slot, Line(100, {1, 1}));
  const std::vector<tPoint> first = Line(600);
  EXPECT_EQ(PointsOf(unit.trails, slot),
            Concat(std::vector<tPoint>(first.begin() + 300, first.end()), Line(100, {1, 1})));
  EXPECT_EQ(unit.store.BytesInUse(), kPointDataCeiling);
}

// After a refused commit the keeper must not go on showing changes that were never stored. A trail
// with records returns to them; one without has nothing to return to and is removed.
TEST_F(Trails, ARefusedCommitDeletesANewTrailAndReloadsAStoredOne) {
  tPointData& unit = Restart();
  const int16_t stored = AddTrail(unit.trails, "stored", 1000);
  Append(unit.trails, stored, Line(50));
  ASSERT_EQ(unit.trails.CommitTrail(stored), kStoreDone);
  const int16_t fresh = AddTrail(unit.trails, "fresh", 1000);
  Append(unit.trails, fresh, Line(5));
  unit.LeaveFree(19000);  // a header record must leave 20480 bytes free
  // None of these three changes is written: the name and style wait for a commit, and the 30
  // points do not fill the block.
  ASSERT_EQ(unit.trails.SetTrailName(stored, Text("renamed")), kStoreDone);
  ASSERT_EQ(unit.trails.SetTrailStyle(stored, 5, 5), kStoreDone);
  Append(unit.trails, stored, Line(30, {7, 7}));
  EXPECT_EQ(unit.trails.CommitTrail(fresh), kStoreRefused);
  EXPECT_EQ(HeaderOf(unit.trails, fresh), "none");
  EXPECT_EQ(unit.trails.CommitTrail(stored), kStoreRefused);
  EXPECT_EQ(HeaderOf(unit.trails, stored), "stored shown colour 65535 style 0 max 1000");
  EXPECT_EQ(PointsOf(unit.trails, stored), Line(50));
  EXPECT_EQ(unit.store.BytesInUse(), kTrailCost + 6 + kTrailBlockCost);
  // Succeeds with the store as full as before, because the reloaded trail has no changes left to
  // write.
  EXPECT_EQ(unit.trails.CommitTrail(stored), kStoreDone);
}

// The header is written before the block. When only the header fits, the new name is already
// stored and stays, while the points return to the 20 of the last written block.
TEST_F(Trails, ARefusedBlockWriteReloadsTheTrailBehindAWrittenHeader) {
  tPointData& unit = Restart();
  const int16_t slot = AddTrail(unit.trails, "T", 1000);
  Append(unit.trails, slot, Line(20));
  ASSERT_EQ(unit.trails.CommitTrail(slot), kStoreDone);
  // The points go to the block that already holds 20. Its data grows to 704 bytes: 8, two escapes
  // of 12 and 168 deltas of 4, the second escape for the jump to (9, 9).
  Append(unit.trails, slot, Line(150, {9, 9}));
  ASSERT_EQ(unit.trails.SetTrailName(slot, Text("U")), kStoreDone);
  // Room for the header (about 20500 bytes) but not for the block (about
  // 21200).
  unit.LeaveFree(20800);
  EXPECT_EQ(unit.trails.CommitTrail(slot), kStoreRefused);
  EXPECT_EQ(HeaderOf(unit.trails, slot), "U shown colour 65535 style 0 max 1000");
  EXPECT_EQ(PointsOf(unit.trails, slot), Line(20));
  EXPECT_EQ(PointsOf(Restart().trails, slot), Line(20));
}

// Only names in the asked language take up a number: "Trail 1" and "Trail 2" make the next one 3,
// but leave the French, Finnish and Russian numbers alone.
TEST_F(Trails, ANewTrailIsNamedByTheLowestFreeNumberOfItsLanguage) {
  tPointData& unit = Restart();
  for (const char* name : {"Trail 2", "Trail 1", "Trail", "Trac\xE9 1", "J\xE4lki 3"}) AddTrail(unit.trails, name, 0);
  tString name;
  EXPECT_EQ(unit.trails.MakeTrailName(0, name), kStoreDone);
  EXPECT_EQ(name.ToUtf8(), "Trail 3");
  unit.trails.MakeTrailName(1, name);
  EXPECT_EQ(name.ToUtf8(), "Tracé 2");
  // Number 3 is taken here but 1 is not, so the answer is the lowest gap and not one more than the
  // highest number.
  unit.trails.MakeTrailName(10, name);
  EXPECT_EQ(name.ToUtf8(), "Jälki 1");
  unit.trails.MakeTrailName(7, name);
  EXPECT_EQ(name.ToUtf8(), "Трек 1");
}

}  // namespace
}  // namespace userdata_test
