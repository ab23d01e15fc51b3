// The data layouts of settings record 66 and the data box strip: the
// defaults of every entry, the stored form and its limits, the entry of a
// window layout, the reset of an entry at the strip's first Init, the
// strip's rows, pitches and arrow places, and the value texts made short
// enough for a box.
#include "ui/pages/data_strip.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/stream.h"
#include "support/fake_settings_store.h"

namespace ui::pages {
namespace {

using Bytes = std::vector<uint8_t>;
using kernel::tFakeSettingsStore;

// The expected bytes come from WriteDataLayout itself, so tests using this show that the store
// holds the same form; the exact bytes are pinned down once, by the literal list further down. The
// buffer is cut at the write position, since what lies behind it is not part of the entry.
Bytes Written(const tDataLayout& layout) {
  kernel::tMemoryStream stream;
  WriteDataLayout(stream, layout);
  return Bytes(stream.Buffer(), stream.Buffer() + stream.WritePosition());
}

// Builds a layout with the kinds in the given order, under source and index 0. The list may hold
// at most twelve kinds, because the count is not checked against the places in refs. The reset
// flag keeps its default.
tDataLayout LayoutOf(std::initializer_list<int32_t> kinds) {
  tDataLayout layout;
  for (int32_t kind : kinds) layout.refs[layout.count++] = tDataFieldRef{0, 0, kind};
  return layout;
}

// A field reference as it reads back: the index is not stored.
tDataFieldRef Stored(int32_t source, int32_t kind) {
  return tDataFieldRef{source, 0, kind};
}

// ---- record 66 ---------------------------------------------------------------------

TEST(DataLayoutRecord, EveryEntryBelowTwelveHasItsDefaultAndTheOthersKeepTheCallers) {
  const std::vector<int32_t> steering = {kOffCourseField, kCourseField, kTrackField, kSpeedField};
  const std::vector<int32_t> navigation = {kOffCourseField, kDistanceField, kSpeedField,
                                           kTravelTimeField};
  const std::vector<int32_t> travel = {kBearingField,    kTrackField,    kDistanceField,
                                       kTravelTimeField, kAltitudeField, kSpeedField};
  // Indexed by entry number: 0 to 5 and 10 to 11 share the steering set, 6 has the navigation set,
  // and 7 to 9 have the travel set. A changed default has to be changed here at the same position.
  const std::vector<int32_t>* expected[] = {&steering,   &steering, &steering, &steering,
                                            &steering,   &steering, &navigation, &travel,
                                            &travel,     &travel,   &steering, &steering};
  for (int32_t entry = 0; entry < 12; ++entry) {
    SCOPED_TRACE(entry);
    // A new empty store for each entry makes the load take the path of a missing record.
    // LoadDataLayout is not handed a store, so the fake has to exist before the call.
    tFakeSettingsStore store;
    tDataLayout layout;
    LoadDataLayout(entry, layout);
    const std::vector<int32_t>& kinds = *expected[entry];
    ASSERT_EQ(layout.count, static_cast<int16_t>(kinds.size()));
    EXPECT_EQ(layout.resetPending, 0);
    for (size_t i = 0; i < kinds.size(); ++i) {
      EXPECT_EQ(layout.refs[i], (tDataFieldRef{0, 0, kinds[i]}));
    }
    // Places behind the count must hold the empty reference, or comparing whole layouts would fail
    // on leftovers.
    for (size_t i = kinds.size(); i < 12; ++i) EXPECT_EQ(layout.refs[i], tDataFieldRef());
    // The missing entry is written and committed.
    EXPECT_EQ(store.committed[(tFakeSettingsStore::tKey{kDataLayoutRecord, entry})],
              Written(layout));
  }

  tFakeSettingsStore store;
  // Entry 12 has no default, so what the caller passes in decides the result: the layout comes
  // back unchanged and is also what gets stored.
  const tDataLayout mine = LayoutOf({kDateField});
  tDataLayout layout = mine;
  LoadDataLayout(12, layout);
  EXPECT_EQ(layout, mine);
  EXPECT_EQ(store.committed[(tFakeSettingsStore::tKey{kDataLayoutRecord, 12})], Written(mine));
}

TEST(DataLayoutRecord, TheStoredFormIsFlagCountAndTheReferences) {
  tDataLayout layout = LayoutOf({kSpeedField, kEmptyField});
  layout.resetPending = 1;
  layout.refs[0].source = -2;
  // Fifteen bytes: one for the flag, two for the count with the low byte first, then six for each
  // reference. The source -2 becomes FE FF FF FF, and the kind follows in two bytes, 35 being the
  // empty field.
  EXPECT_EQ(Written(layout), (Bytes{1, 2, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 35, 0}));

  kernel::tMemoryStream stream;
  WriteDataLayout(stream, layout);
  tDataLayout read;
  ASSERT_TRUE(ReadDataLayout(stream, read));
  EXPECT_EQ(read.resetPending, 1);
  EXPECT_EQ(read.count, 2);
  EXPECT_EQ(read.refs[0], Stored(-2, kSpeedField));
  EXPECT_EQ(read.refs[1], Stored(0, kEmptyField));
  EXPECT_EQ(read.refs[2], tDataFieldRef());
}

// The count in a stored entry is not to be relied on. Above 12 it is cut to 12, below 0 it is
// taken as 0, and both still count as readable; a count of 3 with two references behind it runs
// into the end and makes the entry unreadable.
TEST(DataLayoutRecord, CountsBeyondTheTwelvePlacesOrBelowZeroAreHeldToThem) {
  struct tCase {
    int16_t storedCount;
    int16_t refsStored;
    int16_t readCount;
    bool readable;
  };
  const tCase cases[] = {
      {13, 13, 12, true},   // the thirteenth left unread
      {300, 13, 12, true},  // the places end at 12, whatever the count says
      {-1, 0, 0, true},
      {-32768, 2, 0, true},
      {3, 2, 0, false},  // ends inside the entry: unreadable
      {12, 12, 12, true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.storedCount);
    kernel::tMemoryStream written;
    written.WriteBool(false);
    written.WriteShort(c.storedCount);
    // The index serves as the kind, so a reference read into the wrong place is noticed below.
    for (int16_t i = 0; i < c.refsStored; ++i) {
      WriteDataFieldRef(written, tDataFieldRef{0, 0, static_cast<int32_t>(i)});
    }
    // As the store hands an entry over: readable exactly to its end.
    kernel::tMemoryStream stream;
    tFakeSettingsStore::PutPayload(
        stream, Bytes(written.Buffer(), written.Buffer() + written.WritePosition()));
    // The target starts with one reference of its own. A failed read must leave it untouched,
    // while a read with a count of 0 must clear it, which the loop at the end checks at place 0.
    tDataLayout read = LayoutOf({kDateField});
    const tDataLayout before = read;
    EXPECT_EQ(ReadDataLayout(stream, read), c.readable);
    if (!c.readable) {
      EXPECT_EQ(read, before);
      continue;
    }
    EXPECT_EQ(read.count, c.readCount);
    for (int16_t i = 0; i < 12; ++i) {
      EXPECT_EQ(read.refs[i], i < c.readCount ? Stored(0, i) : tDataFieldRef()) << i;
    }
  }
}

TEST(DataLayoutRecord, AStoredEntryIsReadAndAnUnreadableOneReplacedByItsDefault) {
  tFakeSettingsStore store;
  const tDataLayout mine = LayoutOf({kDateField, kHoursUsedField});
  store.records[{kDataLayoutRecord, 6}] = Written(mine);
  tDataLayout layout;
  LoadDataLayout(6, layout);
  EXPECT_EQ(layout.count, 2);
  EXPECT_EQ(layout.refs[1], Stored(0, kHoursUsedField));
  // Loading a good entry must not write it back, unlike the missing entry in the first test and
  // the cut one below.
  EXPECT_TRUE(store.committed.empty());

  Bytes cut = Written(mine);
  // The count still says two references, which need 12 bytes, but only 11 are left, so the read
  // fails inside the second one.
  cut.resize(cut.size() - 1);
  store.records[{kDataLayoutRecord, 7}] = cut;
  LoadDataLayout(7, layout);
  tDataLayout expected;
  // The default is compared as a whole layout, so the reference left in the caller's layout by the
  // load of entry 6 must be gone as well.
  ASSERT_TRUE(DefaultDataLayout(7, expected));
  EXPECT_EQ(layout, expected);
  EXPECT_EQ(store.committed[(tFakeSettingsStore::tKey{kDataLayoutRecord, 7})], Written(expected));
}

TEST(DataLayoutRecord, SaveWritesAndCommits) {
  tFakeSettingsStore store;
  const tDataLayout mine = LayoutOf({kUtcTimeField});
  SaveDataLayout(9, mine);
  EXPECT_EQ(store.committed[(tFakeSettingsStore::tKey{kDataLayoutRecord, 9})], Written(mine));
}

TEST(DataLayoutRecord, WindowLayoutsMapToTheirEntriesAndCapacities) {
  struct tCase {
    int32_t layout;
    int32_t landEntry;
    int32_t otherEntry;
    int32_t boxes;
  };
  // A window layout with boxes owns a pair of entries, the even one for land mode and the odd one
  // for both aviation modes. Layout 4 in land mode gives entry 2, for example, and otherwise 3.
  // Other numbers, -1 included, go to entry 12, the one without a default, and allow no boxes.
  const tCase cases[] = {{0, 0, 1, 8}, {4, 2, 3, 4}, {2, 6, 7, 8},
                         {1, 12, 12, 0}, {3, 12, 12, 0}, {5, 12, 12, 0}, {-1, 12, 12, 0}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.layout);
    EXPECT_EQ(DataLayoutEntry(c.layout, ui::framework::kLandMode), c.landEntry);
    EXPECT_EQ(DataLayoutEntry(c.layout, ui::framework::kAviationMode), c.otherEntry);
    EXPECT_EQ(DataLayoutEntry(c.layout, ui::framework::kAviationMode3), c.otherEntry);
    EXPECT_EQ(MaxDataBoxes(c.layout), c.boxes);
  }
  EXPECT_TRUE(IsPositionBoxKind(3));
  EXPECT_FALSE(IsPositionBoxKind(2));
  EXPECT_TRUE(IsArrowKind(14));
  EXPECT_FALSE(IsArrowKind(8));
}

// ---- the strip window ----------------------------------------------------------------

std::unique_ptr<tDataStrip> MakeStrip(int32_t entry, int32_t placement, int16_t width = 180,
                                      int16_t height = 240) {
  // The window is given the whole home area, 180 by 240 unless the test says otherwise. Its real
  // top, bottom and width follow from the placement and the box count once the strip has been laid
  // out.
  return std::make_unique<tDataStrip>(tWindowId{kPageWindowKind, 3002}, 0, 0, width, height,
                                      tMailAddress(), nullptr, tCanvasRef(), nullptr, 0, entry,
                                      placement);
}

// The flag is a request left in the stored entry. Init has to save the entry with the flag
// cleared, otherwise each later start would find the same request again.
TEST(DataStripWindow, AnEntryAwaitingItsResetIsStoredWithoutTheFlagAtTheFirstInit) {
  tFakeSettingsStore store;
  tDataLayout waiting = LayoutOf({kSpeedField});
  waiting.resetPending = 1;
  store.records[{kDataLayoutRecord, 2}] = Written(waiting);
  // The committed copy starts out with the flag as well, so the check after Init cannot pass
  // unless a new version has really been committed.
  store.committed[{kDataLayoutRecord, 2}] = Written(waiting);

  auto strip = MakeStrip(2, kStripBottom);
  strip->Init();
  tDataLayout cleared = waiting;
  cleared.resetPending = 0;
  EXPECT_EQ(strip->Layout().resetPending, 0);
  EXPECT_EQ(store.committed[(tFakeSettingsStore::tKey{kDataLayoutRecord, 2})], Written(cleared));

  // A second Init finds nothing to reset: no write.
  const size_t calls = store.calls.size();
  strip->Init();
  for (size_t i = calls; i < store.calls.size(); ++i) {
    // Loading the entry again is allowed; any other call to the store after the first Init fails
    // the test.
    EXPECT_EQ(store.calls[i].op, tFakeSettingsStore::tOp::kLoad);
  }
}

TEST(DataStripWindow, TheRefreshCountsTheBoxesAndLaysTheStripOut) {
  tFakeSettingsStore store;
  store.records[{kDataLayoutRecord, 0}] =
      Written(LayoutOf({kSpeedField, kDestArrowField, kTrackField, kAltitudeField,
                        kBearingField, kDistanceField}));
  auto strip = MakeStrip(0, kStripBottom);
  // The update reads the record again, which is why the changed entry further down takes effect on
  // the same strip object.
  strip->OnUpdate();
  EXPECT_TRUE(strip->HasArrow());
  EXPECT_FALSE(strip->HasPositionBox());
  EXPECT_TRUE(strip->IsBar());
  // Five units: two rows at the page's foot.
  EXPECT_EQ(strip->Y(), 240 - 56);
  EXPECT_EQ(strip->Bottom(), 239);
  EXPECT_EQ(strip->Width(), 180);

  // The three bytes are a clear flag and a count of 0, so this is a readable entry without boxes
  // and not a damaged one that would be replaced by its default.
  store.records[{kDataLayoutRecord, 0}] = Bytes{0, 0, 0};  // no references at all
  strip->OnUpdate();
  // No boxes: its top is its bottom, so its owner leaves no room for it.
  EXPECT_EQ(strip->Y(), strip->Bottom());
  EXPECT_FALSE(MakeStrip(0, kStripColumn)->IsBar());
}

// ---- geometry ------------------------------------------------------------------------

tStripShape ShapeOf(const tDataLayout& layout, int32_t placement, tHomeRect home) {
  // The order matters: placement and box count are inputs of the layout step, which derives the
  // strip's height from the units. PlanDataBoxes then works on the finished shape.
  tStripShape shape;
  shape.placement = placement;
  CountDataBoxes(layout, shape);
  LayOutDataStrip(home, shape);
  return shape;
}

struct tXY {
  int x;
  int y;
  bool operator==(const tXY&) const = default;
};

// Keeps the order of the plan, so the comparisons check which box comes first as well as where the
// boxes lie.
std::vector<tXY> Places(const tDataBoxPlan& plan) {
  std::vector<tXY> places;
  for (int16_t i = 0; i < plan.count; ++i) places.push_back({plan.boxes[i].x, plan.boxes[i].y});
  return places;
}

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// tXY; a failed comparison then prints coordinates.
void PrintTo(const tXY& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}

// Left, top, width and height. Edges are inclusive, so an area starting at 0 with height 240 ends
// at 239.
constexpr tHomeRect kPage{0, 0, 180, 240};

TEST(DataStripGeometry, FiveSmallBoxesAtTheFootOfTheScreenMakeTwoRowsOfFour) {
  const tDataLayout five = LayoutOf({1, 6, 7, 13, 0});
  const tStripShape shape = ShapeOf(five, kStripBottom, kPage);
  EXPECT_EQ(shape.units, 5);
  EXPECT_EQ(shape.top, 184);
  EXPECT_EQ(shape.bottom, 239);
  EXPECT_EQ(shape.height, 56);
  const tDataBoxPlan plan = PlanDataBoxes(shape, five);
  // Pitch 36 is too narrow: four a row at 45.
  EXPECT_EQ(plan.pitch, 45);
  // One row is 28 high. The first starts at 240 - 56 = 184, four boxes of 180 / 4 = 45 fill it,
  // and the fifth opens the next row at 184 + 28 = 212.
  EXPECT_EQ(Places(plan), (std::vector<tXY>{{0, 184}, {45, 184}, {90, 184}, {135, 184},
                                            {0, 212}}));
}

TEST(DataStripGeometry, WithADestinationArrowTheFourthBoxStartsTheSecondRow) {
  // Six references but five units, since the arrow (kind 14) takes none. The place at x 135 in the
  // upper row stays free, and the arrow's own x is 134, as the test of its height shows.
  const tDataLayout layout = LayoutOf({1, 14, 6, 7, 13, 0});
  const tStripShape shape = ShapeOf(layout, kStripBottom, kPage);
  EXPECT_EQ(shape.units, 5);
  EXPECT_TRUE(shape.arrowShown);
  const tDataBoxPlan plan = PlanDataBoxes(shape, layout);
  EXPECT_EQ(plan.pitch, 45);
  EXPECT_EQ(Places(plan), (std::vector<tXY>{{0, 184}, {45, 184}, {90, 184}, {0, 212},
                                            {45, 212}}));
  // The arrow itself is no box.
  for (int16_t i = 0; i < plan.count; ++i) EXPECT_NE(plan.boxes[i].field.kind, kDestArrowField);
}

TEST(DataStripGeometry, APositionBoxCountsFourUnitsAndGoesFirst) {
  const tDataLayout layout = LayoutOf({kSpeedField, kPositionField});
  const tStripShape shape = ShapeOf(layout, kStripBottom, kPage);
  // One unit for the speed and four for the position make five, hence two rows, though there are
  // only two boxes.
  EXPECT_EQ(shape.units, 5);
  EXPECT_TRUE(shape.hasPositionBox);
  EXPECT_EQ(shape.height, 56);
  const tDataBoxPlan plan = PlanDataBoxes(shape, layout);
  ASSERT_EQ(plan.count, 2);
  EXPECT_TRUE(plan.boxes[0].positionBox);
  // The position comes second in the layout but first in the plan, so plan order must not be taken
  // for layout order.
  EXPECT_EQ(plan.boxes[0].field.kind, kPositionField);
  EXPECT_EQ(plan.boxes[0].y, 239 - 27);
  // The small box goes to the row above, right of the position box's width.
  EXPECT_FALSE(plan.boxes[1].positionBox);
  EXPECT_EQ(plan.boxes[1].field.kind, kSpeedField);
  EXPECT_EQ(Places(plan)[1], (tXY{0, 184}));
}

TEST(DataStripGeometry, TheArrowRisesWithTheRowsOfBoxes) {
  // The units include the four of a position box. The arrow moves up in steps of 28: at width 180
  // four units put it at 173 and seven at 145, while at width 150 seven units still give 173. Five
  // small boxes leave it at 201, but five units with a position box raise it to 173.
  struct tCase {
    int units;
    bool position;
    int16_t width;
    int arrowY;
  };
  // The strip's bottom is 239; without raising the arrow sits at 201.
  const tCase cases[] = {
      {4, false, 180, 201 - 28}, {7, false, 180, 201 - 56}, {7, false, 150, 201 - 28},
      {8, false, 180, 201 - 56}, {8, false, 150, 201 - 56}, {5, false, 180, 201},
      {5, true, 180, 201 - 28},  {7, true, 180, 201 - 56},  {7, true, 150, 201 - 28},
      {8, true, 150, 201 - 56},  {6, true, 180, 201 - 28},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << (c.position ? " with position" : "") << " at "
                                    << c.width);
    tDataLayout layout = LayoutOf({kDestArrowField});
    int units = c.units;
    if (c.position) {
      layout.refs[layout.count++] = tDataFieldRef{0, 0, kPositionField};
      // The position box already accounts for four units, so a case of five with position adds
      // just one small box.
      units -= 4;
    }
    for (int i = 0; i < units; ++i) layout.refs[layout.count++] = tDataFieldRef{0, 0, kSpeedField};
    const tStripShape shape = ShapeOf(layout, kStripBottom, tHomeRect{0, 0, c.width, 240});
    ASSERT_EQ(shape.units, c.units);
    EXPECT_TRUE(shape.arrowShown);
    // The arrow's x is the same for widths 180 and 150; the width affects its height alone.
    EXPECT_EQ(shape.arrowX, 134);
    EXPECT_EQ(DataStripArrow(shape).y, c.arrowY);
  }
  // Fewer than four small boxes: the arrow is not shown and stays.
  const tStripShape few = ShapeOf(LayoutOf({14, 1, 6}), kStripBottom, kPage);
  // Two small boxes are too few for the arrow. A place is still computed for it, so callers have
  // to look at arrowShown before using it.
  EXPECT_FALSE(few.arrowShown);
  EXPECT_EQ(DataStripArrow(few).y, 239 - 38);
}

TEST(DataStripGeometry, ANarrowStripKeepsOneBoxARowAndNeverDividesByZero) {
  // The widths go down to 0, where dividing by a pitch or by a number of boxes per row taken from
  // the width would fail. The pitch falls back to the width itself and all three boxes are still
  // planned.
  for (int16_t width : {44, 42, 40, 1, 0}) {
    SCOPED_TRACE(width);
    const tDataLayout layout = LayoutOf({1, 6, 7});
    const tStripShape shape = ShapeOf(layout, kStripBottom, tHomeRect{0, 0, width, 100});
    const tDataBoxPlan plan = PlanDataBoxes(shape, layout);
    EXPECT_EQ(plan.pitch, width);
    EXPECT_EQ(plan.count, 3);
  }
}

TEST(DataStripGeometry, PlacementsSetTheStripsEdgesAndTheHeightIsHeldToTheHomeArea) {
  struct tCase {
    int32_t placement;
    int units;
    tHomeRect home;
    int16_t top, bottom, width, height;
  };
  // At the bottom, a home area from 10 with height 100 ends at 109, and one row of 28 starts at
  // 82. In an area only 40 high, two rows still put the top at 40 - 56 = -16, while the height is
  // held to 40. The column takes the full height at width 44. In the corners six units fit with
  // one bottom row, and the seventh needs a second one.
  const tCase cases[] = {
      {kStripTop, 3, {0, 10, 180, 100}, 10, 37, 180, 28},
      {kStripBottom, 4, {0, 10, 180, 100}, 82, 109, 180, 28},
      {kStripBottom, 5, {0, 0, 180, 40}, -16, 39, 180, 40},
      {kStripColumn, 3, {0, 0, 60, 200}, 0, 199, 44, 200},
      {kStripCorners, 6, {0, 0, 180, 240}, 212, 239, 180, 28},
      {kStripCorners, 7, {0, 0, 180, 240}, 184, 239, 180, 56},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.placement << "/" << c.units);
    tDataLayout layout;
    for (int i = 0; i < c.units; ++i) layout.refs[layout.count++] = tDataFieldRef{0, 0, 1};
    const tStripShape shape = ShapeOf(layout, c.placement, c.home);
    EXPECT_EQ(shape.top, c.top);
    EXPECT_EQ(shape.bottom, c.bottom);
    EXPECT_EQ(shape.width, c.width);
    EXPECT_EQ(shape.height, c.height);
  }
}

TEST(DataStripGeometry, TheColumnStacksUpwardsAndTheCornersFillTheCornersFirst) {
  const tDataLayout three = LayoutOf({1, 6, 7});
  const tDataBoxPlan column =
      PlanDataBoxes(ShapeOf(three, kStripColumn, tHomeRect{0, 0, 60, 200}), three);
  // The first box starts 28 above the strip's bottom edge, at 199 - 28 = 171, and the following
  // ones go up by 30 each, not by the 28 of the rows.
  EXPECT_EQ(Places(column), (std::vector<tXY>{{0, 171}, {0, 141}, {0, 111}}));

  const tDataLayout four = LayoutOf({1, 6, 7, 13});
  const tStripShape corners = ShapeOf(four, kStripCorners, kPage);
  const tDataBoxPlan plan = PlanDataBoxes(corners, four);
  // The first two boxes take the upper corners, the second at 180 - 45 = 135. The rest fill the
  // bottom row from the left, so the fourth lies at 45 and not in the lower right corner.
  EXPECT_EQ(Places(plan), (std::vector<tXY>{{0, 0}, {135, 0}, {0, 212}, {45, 212}}));
}

// ---- value compaction ------------------------------------------------------------------

std::string Compacted(const char* value, const char* unit, int32_t kind, bool navigating = true,
                      double crossTrack = 0) {
  // CompactBoxValue changes the text in place, so it works on a copy made here.
  tString v = tString::FromText(value);
  CompactBoxValue(v, tString::FromText(unit), kind, navigating, crossTrack);
  std::string out;
  for (int i = 0; i < v.Length(); ++i) {
    const tUnit u = v.At(i);
    // Narrowing to char loses nothing for the plain characters and the gap code 0x1F that these
    // tests expect.
    out += static_cast<char>(kernel::UnitChar(u));
  }
  return out;
}

TEST(DataBoxValue, TextsAreMadeShortEnoughForABox) {
  struct tCase {
    const char* value;
    const char* unit;
    int32_t kind;
    bool navigating;
    double crossTrack;
    std::string expected;
  };
  // A clock time loses its seconds, and AM or PM shrinks to one letter after the gap. A travel
  // time loses them only with a full hour: 1:05:09 becomes 1:05, but 0:05:09 stays. Off course
  // drops the minus and names the side, L below zero and R from zero up, followed by the unit's
  // first letter. Without navigation the dashes stay as they are, an empty value gets no unit, and
  // the speed shows none either.
  const tCase cases[] = {
      {"12:34:56 PM", "", kArrivalField, true, 0, std::string("12:34") + '\x1F' + "P"},
      {"1:05:09 AM", "", kArrivalField, true, 0, std::string("1:05") + '\x1F' + "A"},
      {"12:34:56", "", kArrivalField, true, 0, "12:34"},
      {"1:05:09", "", kTravelTimeField, true, 0, "1:05"},
      {"0:05:09", "", kTravelTimeField, true, 0, "0:05:09"},
      {"05:09", "", kTripTimeField, true, 0, "05:09"},
      {"-0.25", "nm", kOffCourseField, true, -0.25, "0.25 L n"},
      {"0.25", "nm", kOffCourseField, true, 0.25, "0.25 R n"},
      {"0.00", "mi", kOffCourseField, true, 0, "0.00 R m"},
      {"---", "", kOffCourseField, false, -1, "---"},
      {"3.25", "km", kDistanceField, true, 0, "3.25 k"},
      {"12:34:56", "", kLocalTimeField, true, 0, "12:34"},
      {"", "nm", kDistanceField, true, 0, ""},
      {"", "", kArrivalField, true, 0, ""},
      {"12", "kt", kSpeedField, true, 0, "12"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " kind " << c.kind);
    EXPECT_EQ(Compacted(c.value, c.unit, c.kind, c.navigating, c.crossTrack), c.expected);
  }
  // The clocks get their unit's first letter after the narrow gap.
  EXPECT_EQ(Compacted("12:34:56", "UTC", kUtcTimeField), std::string("12:34") + '\x1F' + "U");
  // Texts shorter than what a rule takes away end empty, never out of range.
  EXPECT_EQ(Compacted("1", "", kArrivalField), "");
  // A single character is shorter than the seconds part that would be cut off, so the length must
  // be held at zero before it is used.
  EXPECT_EQ(Compacted("9", "", kTravelTimeField), "");
}

}  // namespace
}  // namespace ui::pages
