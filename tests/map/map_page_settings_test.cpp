// Settings records 29 and 30 of the map windows against byte images written
// out by hand: the stored field order (not the memory order), the 16-bit
// fields read back with their sign, records that end early or carry more
// than this layout knows, the defaults per entry and model family, the
// write-backs (29 stored only, 30 also committed) and the save that keeps
// the stored range while the cursor is down.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernel/stream.h"
#include "map/map_settings.h"
#include "support/fake_settings_store.h"

namespace map {
namespace {

using Bytes = std::vector<uint8_t>;
using kernel::tFakeSettingsStore;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Record 29 as the unit stores it, field by field.
const Bytes kLead = {0x00, 0x00};
const Bytes kCursor = {0x01,                                             // cursorUp
                       0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05,  // cursorPos
                       0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}; // centrePos
const Bytes kMode = {0x03, 0x00,                                        // mode
                     0x01,                                              // itemChosen
                     0xF0, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x00};   // chosenPos
const Bytes kRoute = {0x07, 0x00,   // routeIndex
                      0x02, 0x00,   // routeInsertIndex
                      0xFF, 0xFF,   // returnWindow group, -1
                      0x04, 0x00};  // returnWindow layout
const Bytes kGap = {0x00, 0x00};
const Bytes kSaved = {0x01,                                            // savedCursorUp
                      0x0A, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00,  // savedCursorPos
                      0x0C, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00,  // savedCentrePos
                      0x00};                                           // popupInfo
const Bytes kRanges = {0, 0, 0, 0, 0, 0, 0x00, 0x40,   // range 2.0
                       0, 0, 0, 0, 0, 0, 0xE0, 0x3F};  // savedRange 0.5
const Bytes kKept = {0x05, 0x00, 0xFE, 0xFF, 0x02, 0x80};

Bytes Record29() {
  return Cat({kLead, kCursor, kMode, kRoute, kGap, kSaved, kRanges, kKept});
}

tMapPageSettings Expected29() {
  tMapPageSettings m;
  m.range = 2.0;
  m.cursorUp = true;
  m.cursorPos = {0x01020304, 0x05060708};
  m.centrePos = {0x44332211, static_cast<int32_t>(0x88776655u)};
  m.mode = 3;
  m.itemChosen = true;
  m.chosenPos = {-16, 16};
  m.routeIndex = 7;
  m.routeInsertIndex = 2;
  m.returnWindow[0] = -1;
  m.returnWindow[1] = 4;
  m.savedRange = 0.5;
  m.savedCursorUp = true;
  m.savedCursorPos = {10, 11};
  m.savedCentrePos = {12, 13};
  m.popupInfo = false;
  m.spare1 = 5;
  m.spare2 = -2;
  m.spare3 = -32766;
  return m;
}

// Record 30, entry 1's defaults changed in every field.
const Bytes kRecord30 = {0x02, 0x00,                 // orientation: course up
                         0x01, 0x00, 0x01, 0x01, 0x01,  // rings, auto zoom, view dest., kept, compass
                         0x00, 0x01,                 // heading line marks, times
                         0x00, 0x00, 0x20, 0x40};    // heading line 2.5

Bytes Written(const tMapPageSettings& m) {
  kernel::tMemoryStream s;
  WriteMapPageSettings(s, m);
  return Bytes(s.Buffer(), s.Buffer() + s.WritePosition());
}

Bytes Written(const tMapPageOptions& o) {
  kernel::tMemoryStream s;
  WriteMapPageOptions(s, o);
  return Bytes(s.Buffer(), s.Buffer() + s.WritePosition());
}

template <class T, class Read>
bool ReadImage(const Bytes& image, T& out, Read read) {
  kernel::tMemoryStream s;
  tFakeSettingsStore::PutPayload(s, image);
  return read(s, out);
}

// The loads go through the settings store; the model family is the host's
// default (no program name): 4.
constexpr int32_t kTestFamily = 4;

TEST(MapPageSettingsRecord, StoresItsFieldsInTheStoredOrderNotTheMemoryOrder) {
  EXPECT_EQ(Written(Expected29()), Record29());
  tMapPageSettings read;
  EXPECT_TRUE(ReadImage(Record29(), read, ReadMapPageSettings));
  EXPECT_EQ(read, Expected29());
}

TEST(MapPageSettingsRecord, SixteenBitFieldsReadBackWithTheirSign) {
  Bytes image = Record29();
  image[kLead.size() + kCursor.size()] = 0xFF;  // mode 0xFFFF
  image[kLead.size() + kCursor.size() + 1] = 0xFF;
  tMapPageSettings read;
  ASSERT_TRUE(ReadImage(image, read, ReadMapPageSettings));
  EXPECT_EQ(read.mode, -1);
  EXPECT_EQ(read.returnWindow[0], -1);
  EXPECT_EQ(read.spare3, -32766);
  // Written back as their low 16 bits.
  tMapPageSettings wide = Expected29();
  wide.mode = 0x12340003;
  wide.returnWindow[1] = 0x7FFF0004;
  EXPECT_EQ(Written(wide), Record29());
}

// A stored mode indexes the page's label and key tables: one the table does
// not hold reads as 0, in the record handed out and in what a load stores.
TEST(MapPageSettingsRecord, ALoadReadsAModeOutsideTheTableAsNone) {
  struct tCase {
    uint16_t stored;
    int32_t loaded;
  };
  const tCase cases[] = {{0xFFFF, 0}, {9, 0}, {0x7FFF, 0}, {0x8000, 0}, {8, 8}, {0, 0}, {4, 4}};
  for (const tCase& c : cases) {
    tFakeSettingsStore store;
    Bytes image = Record29();
    image[kLead.size() + kCursor.size()] = static_cast<uint8_t>(c.stored & 0xFF);
    image[kLead.size() + kCursor.size() + 1] = static_cast<uint8_t>(c.stored >> 8);
    store.records[{kMapPageSettingsRecord, 1}] = image;
    tMapPageSettings loaded;
    LoadMapPageSettings(1, loaded);
    EXPECT_EQ(loaded.mode, c.loaded) << c.stored;
    EXPECT_EQ(loaded.routeIndex, 7) << c.stored;
  }
}

TEST(MapPageSettingsRecord, ARecordEndingAfterTheInsertionPointKeepsDefaultsAndIsWrittenBack) {
  tFakeSettingsStore store;
  const Bytes shortImage = Cat({kLead, kCursor, kMode, Bytes(kRoute.begin(), kRoute.begin() + 4)});
  store.records[{kMapPageSettingsRecord, 0}] = shortImage;
  tMapPageSettings loaded;
  LoadMapPageSettings(0, loaded);

  tMapPageSettings expected = DefaultMapPageSettings(0, kTestFamily);
  const tMapPageSettings full = Expected29();
  expected.cursorUp = full.cursorUp;
  expected.cursorPos = full.cursorPos;
  expected.centrePos = full.centrePos;
  expected.mode = full.mode;
  expected.itemChosen = full.itemChosen;
  expected.chosenPos = full.chosenPos;
  expected.routeIndex = full.routeIndex;
  expected.routeInsertIndex = full.routeInsertIndex;
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(loaded.returnWindow[0], 0);
  EXPECT_DOUBLE_EQ(loaded.savedRange, 6437376.0);
  EXPECT_TRUE(loaded.popupInfo);

  // Stored as it now stands, and not committed.
  EXPECT_EQ(store.records[(tFakeSettingsStore::tKey{kMapPageSettingsRecord, 0})],
            Written(expected));
  EXPECT_TRUE(store.committed.empty());
  EXPECT_EQ(store.Ops(), (std::vector<tFakeSettingsStore::tOp>{tFakeSettingsStore::tOp::kLoad,
                                                               tFakeSettingsStore::tOp::kSave}));
}

// A byte short of a field leaves that field and every later one alone.
TEST(MapPageSettingsRecord, AFieldCutInTheMiddleIsNotRead) {
  tMapPageSettings read = Expected29();
  read.range = 99;
  read.savedRange = 77;
  const Bytes image = Record29();
  // The image without the kept fields and half of the saved range.
  const Bytes cut(image.begin(), image.end() - static_cast<long>(kKept.size() + 4));
  EXPECT_FALSE(ReadImage(cut, read, ReadMapPageSettings));
  EXPECT_DOUBLE_EQ(read.range, 2.0);
  EXPECT_DOUBLE_EQ(read.savedRange, 77);
  // A position needs both halves.
  tMapPageSettings half;
  const Bytes fourOfCursor(image.begin(), image.begin() + 7);
  EXPECT_FALSE(ReadImage(fourOfCursor, half, ReadMapPageSettings));
  EXPECT_TRUE(half.cursorUp);
  EXPECT_EQ(half.cursorPos, tMercatorPos());
}

TEST(MapPageSettingsRecord, ALongerNewerRecordIsReadAndItsTailIgnored) {
  tFakeSettingsStore store;
  store.records[{kMapPageSettingsRecord, 2}] = Cat({Record29(), Bytes{0xAA, 0xBB, 0xCC, 0xDD}});
  tMapPageSettings loaded;
  LoadMapPageSettings(2, loaded);
  EXPECT_EQ(loaded, Expected29());
  EXPECT_EQ(store.Ops(), std::vector<tFakeSettingsStore::tOp>{tFakeSettingsStore::tOp::kLoad});
}

TEST(MapPageSettingsRecord, AMissingRecordGivesTheDefaultsAndStoresThemUncommitted) {
  tFakeSettingsStore store;
  tMapPageSettings loaded;
  LoadMapPageSettings(3, loaded);
  EXPECT_EQ(loaded, DefaultMapPageSettings(3, kTestFamily));
  EXPECT_EQ(store.records[(tFakeSettingsStore::tKey{kMapPageSettingsRecord, 3})], Written(loaded));
  EXPECT_TRUE(store.committed.empty());
}

TEST(MapPageSettingsRecord, DefaultRangeByEntryAndModelFamily) {
  struct tCase {
    int16_t entry;
    int32_t family;
    double range;
  };
  const tCase cases[] = {{0, 4, 6437376.0}, {1, 2, 6437376.0}, {2, 0, 6437376.0},
                         {3, 4, 80467.2},   {4, 1, 80467.2},   {0, 3, 3218688.0},
                         {3, 3, 3218688.0}, {4, 3, 3218688.0}};
  for (const tCase& c : cases) {
    const tMapPageSettings d = DefaultMapPageSettings(c.entry, c.family);
    EXPECT_DOUBLE_EQ(d.range, c.range) << c.entry << " " << c.family;
    EXPECT_DOUBLE_EQ(d.savedRange, 6437376.0);
    EXPECT_TRUE(d.popupInfo);
    EXPECT_EQ(d.spare3, 1);
    EXPECT_EQ(d.mode, 0);
  }
}

// keep-stored-range: the automatic zoom's ranges are not kept while the
// cursor is down; with the cursor up, or without the flag, the page's range
// is stored.
TEST(MapPageSettingsRecord, KeepStoredRangeKeepsTheStoredRangeOnlyWithTheCursorDown) {
  struct tCase {
    bool cursorUp;
    bool keep;
    double stored;
  };
  const tCase cases[] = {{false, true, 1000.0}, {true, true, 5000.0},
                         {false, false, 5000.0}, {true, false, 5000.0}};
  for (const tCase& c : cases) {
    tFakeSettingsStore store;
    tMapPageSettings before = Expected29();
    before.range = 1000.0;
    store.records[{kMapPageSettingsRecord, 0}] = Written(before);
    tMapPageSettings now = before;
    now.range = 5000.0;
    now.cursorUp = c.cursorUp;
    SaveMapPageSettings(0, now, c.keep);
    tMapPageSettings after;
    ASSERT_TRUE(ReadImage(store.records[(tFakeSettingsStore::tKey{kMapPageSettingsRecord, 0})],
                          after, ReadMapPageSettings));
    EXPECT_DOUBLE_EQ(after.range, c.stored) << c.cursorUp << c.keep;
    EXPECT_EQ(after.cursorUp, c.cursorUp);
    EXPECT_TRUE(store.committed.empty());
  }
}

TEST(MapPageOptionsRecord, StoresItsFieldsInTheStoredOrderWithoutAVersion) {
  tMapPageOptions o;
  o.orientation = kCourseUp;
  o.rangeRings = true;
  o.autoZoom = false;
  o.viewDestination = true;
  o.spare = true;
  o.compassOverlay = true;
  o.headingLineMarks = false;
  o.headingLineTimes = true;
  o.headingLineLength = 2.5f;
  EXPECT_EQ(Written(o), kRecord30);
  tMapPageOptions read = DefaultMapPageOptions(1);
  EXPECT_TRUE(ReadImage(kRecord30, read, ReadMapPageOptions));
  EXPECT_EQ(read, o);
  Bytes negative = kRecord30;
  negative[0] = 0xFE;
  negative[1] = 0xFF;
  ASSERT_TRUE(ReadImage(negative, read, ReadMapPageOptions));
  EXPECT_EQ(read.orientation, -2);
}

TEST(MapPageOptionsRecord, EntryOneIsTrackUpWithAutoZoomAndTheDestinationView) {
  struct tCase {
    int16_t entry;
    Bytes stored;
  };
  // Orientation, rings, auto zoom, view dest., kept, compass, marks, times,
  // length 0.
  const tCase cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
      {1, {1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0}},
      {2, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
      {4, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
  };
  for (const tCase& c : cases) {
    tFakeSettingsStore store;
    tMapPageOptions loaded;
    LoadMapPageOptions(c.entry, loaded);
    EXPECT_EQ(loaded, DefaultMapPageOptions(c.entry));
    const tFakeSettingsStore::tKey key{kMapPageOptionsRecord, c.entry};
    // Written back and, unlike record 29, committed.
    EXPECT_EQ(store.records[key], c.stored) << c.entry;
    EXPECT_EQ(store.committed[key], c.stored) << c.entry;
  }
}

TEST(MapPageOptionsRecord, ASaveStoresAndCommits) {
  tFakeSettingsStore store;
  tMapPageOptions o = DefaultMapPageOptions(0);
  o.rangeRings = true;
  SaveMapPageOptions(0, o);
  const tFakeSettingsStore::tKey key{kMapPageOptionsRecord, 0};
  EXPECT_EQ(store.committed[key], Written(o));
  tMapPageOptions loaded;
  LoadMapPageOptions(0, loaded);
  EXPECT_EQ(loaded, o);
}

TEST(MapPageOptionsRecord, AShortRecordKeepsDefaultsFromTheCutAndIsCommittedBack) {
  tFakeSettingsStore store;
  const tFakeSettingsStore::tKey key{kMapPageOptionsRecord, 1};
  store.records[key] = Bytes(kRecord30.begin(), kRecord30.begin() + 4);
  tMapPageOptions loaded;
  LoadMapPageOptions(1, loaded);
  tMapPageOptions expected = DefaultMapPageOptions(1);
  expected.orientation = kCourseUp;
  expected.rangeRings = true;
  expected.autoZoom = false;
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(store.committed[key], Written(expected));
}

}  // namespace
}  // namespace map
