/*
 * Tests how coordinate settings travel between their stored record, the settings struct and the
 * context built from them. The load and save calls take no store argument but reach the local fake
 * store, so each test constructs it before calling them. The fake also logs its operations, which
 * lets the tests tell a plain load from one that writes a repaired record back.
 */
#include "positioning/coord_settings.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/time_settings.h"
#include "support/fake_settings_store.h"

namespace positioning {
namespace {

using tOp = tFakeSettingsStore::tOp;

// The record as a writer of its own lays it out, field by field.
std::vector<uint8_t> Bytes(int16_t system, int16_t second, int16_t datum, int32_t fixN, int32_t fixE,
                           int32_t scale, int16_t gri, uint8_t s1, uint8_t s2) {
  std::vector<uint8_t> b;
  // Appends the low n bytes of v, least significant first: 9610 is 0x258A and becomes 8A 25, and
  // -2 in two bytes becomes FE FF.
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le(static_cast<uint16_t>(system), 2);
  le(static_cast<uint16_t>(second), 2);
  le(static_cast<uint16_t>(datum), 2);
  le(static_cast<uint32_t>(fixN), 4);
  le(static_cast<uint32_t>(fixE), 4);
  le(static_cast<uint32_t>(scale), 4);
  le(static_cast<uint16_t>(gri), 2);
  b.push_back(s1);
  b.push_back(s2);
  return b;
}

const tFakeSettingsStore::tKey kRecord17{kCoordSettingsRecord, 0};

TEST(CoordSettings, AMissingRecordIsStoredWithTheDefaults) {
  tFakeSettingsStore store;
  tCoordSettings s;
  // A value that is not the default, so the comparison below shows that loading resets what the
  // caller had.
  s.system = 9;
  LoadCoordSettings(s);
  EXPECT_EQ(s, tCoordSettings{});
  EXPECT_EQ(s.system, 1);
  EXPECT_EQ(s.secondSystem, 3);
  EXPECT_EQ(s.loranGri, 9610);
  EXPECT_EQ(store.records[kRecord17], Bytes(1, 3, 0, 0, 0, 0, 9610, 'X', 'Y'));
  // Three 2-byte fields, three 4-byte fields, one more 2-byte field and two letters: 6 + 12 + 2 +
  // 2 = 22.
  EXPECT_EQ(store.records[kRecord17].size(), 22u);
  // Stored in memory, not committed.
  EXPECT_EQ(store.Ops(), (std::vector<tOp>{tOp::kLoad, tOp::kSave}));
}

TEST(CoordSettings, RoundTripsByteForByteWithNegativeFieldsSignExtended) {
  tFakeSettingsStore store;
  const std::vector<uint8_t> stored = Bytes(-2, 17, 191, -1073741823, 19970325, 250000, -5, 'W', 'Z');
  store.records[kRecord17] = stored;
  tCoordSettings s;
  LoadCoordSettings(s);
  EXPECT_EQ(s.system, -2);
  EXPECT_EQ(s.secondSystem, 17);
  EXPECT_EQ(s.datum, 191);
  EXPECT_EQ(s.mapFixPoint, (tMercatorPos{-1073741823, 19970325}));
  EXPECT_EQ(s.mapFixScale, 250000);
  EXPECT_EQ(s.loranGri, -5);
  EXPECT_EQ(s.loranSecondary1, 'W');
  EXPECT_EQ(s.loranSecondary2, 'Z');
  EXPECT_EQ(store.Ops(), (std::vector<tOp>{tOp::kLoad}));  // nothing stored back
  SaveCoordSettings(s);
  EXPECT_EQ(store.records[kRecord17], stored);
  EXPECT_EQ(store.Ops(), (std::vector<tOp>{tOp::kLoad, tOp::kSave}));
}

TEST(CoordSettings, AShortRecordKeepsTheDefaultsItLacksAndIsStoredWhole) {
  tFakeSettingsStore store;
  std::vector<uint8_t> stored = Bytes(2, 3, 44, 0, 0, 0, 0, 0, 0);
  // The zeros given for the later fields are cut off here, so the 9610, 'X' and 'Y' expected below
  // can only come from the defaults.
  stored.resize(6);  // the three systems only
  store.records[kRecord17] = stored;
  tCoordSettings s;
  LoadCoordSettings(s);
  EXPECT_EQ(s.system, 2);
  EXPECT_EQ(s.datum, 44);
  EXPECT_EQ(s.loranGri, 9610);
  EXPECT_EQ(store.records[kRecord17], Bytes(2, 3, 44, 0, 0, 0, 9610, 'X', 'Y'));
}

TEST(CoordContext, FilledFromTheSettingsTheUnitsAndTheLanguage) {
  tCoordSettings s;
  s.system = 13;
  s.datum = 158;
  s.mapFixPoint = {100, -200};
  s.mapFixScale = 25000;
  s.loranGri = 9960;
  s.loranSecondary1 = 'W';
  s.loranSecondary2 = 'Z';
  // kContextSystem picks the system held in the settings, here 13, while an explicit number such
  // as the 3 below overrides it. The last two arguments come out as the map fix unit and the
  // language.
  tCoordContext c = MakeCoordContext(s, kContextSystem, 1, 7);
  EXPECT_EQ(c.system, 13);
  EXPECT_EQ(c.gridRow, 5);
  EXPECT_EQ(c.datum, 158);
  EXPECT_EQ(c.mapFixNorthing, 100);
  EXPECT_EQ(c.mapFixEasting, -200);
  EXPECT_EQ(c.mapFixScale, 25000);
  EXPECT_EQ(c.mapFixUnit, 1);
  EXPECT_EQ(c.loranGri, 9960);
  EXPECT_EQ(c.loranSecondary1, 'W');
  EXPECT_EQ(c.loranSecondary2, 'Z');
  EXPECT_EQ(c.language, 7);
  // Another system shown with the same settings takes its own grid row.
  c = MakeCoordContext(s, 3, 0, 0);
  EXPECT_EQ(c.system, 3);
  EXPECT_EQ(c.gridRow, 0);

  tFakeSettingsStore store;
  SaveCoordSettings(s);
  tUnitsSettings units;
  units.distance2 = 1;
  SaveUnitsSettings(units);
  store.records[{kUiLanguageRecord, 0}] = {9, 0, 0, 0};
  // c still holds system 3, unit 0 and language 0 from above, so the values checked next must come
  // from the three stored records.
  LoadCoordContext(c);
  EXPECT_EQ(c.system, 13);
  EXPECT_EQ(c.mapFixUnit, 1);
  EXPECT_EQ(c.language, 9);
}

TEST(CoordContext, TheLanguageRecordIsOnlyRead) {
  tFakeSettingsStore store;
  EXPECT_EQ(LoadUiLanguage(), 0);
  store.records[{kUiLanguageRecord, 0}] = {11, 0, 0, 0};  // no such language
  EXPECT_EQ(LoadUiLanguage(), 0);
  // A short language record is rejected whole, although its first byte alone would be a valid 3; a
  // short coordinate record keeps the fields it has.
  store.records[{kUiLanguageRecord, 0}] = {3, 0};  // short
  EXPECT_EQ(LoadUiLanguage(), 0);
  store.records[{kUiLanguageRecord, 0}] = {10, 0, 0, 0};
  EXPECT_EQ(LoadUiLanguage(), 10);
  // Unlike the coordinate record, a missing or bad language record is not replaced with a default,
  // so no save may appear here.
  for (const auto& call : store.calls) EXPECT_EQ(call.op, tOp::kLoad);
}

}  // namespace
}  // namespace positioning
