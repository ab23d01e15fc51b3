/*
 * Pins down the byte form of display settings and colour tables, and how both are loaded from and
 * saved to the settings store. The stream tests compare a memory stream with literal bytes, or
 * feed it literal bytes and look at the fields read. The store tests add a fake store to the
 * display fixture: they plant a raw record or leave it missing, call load or save, then examine
 * the record and the log of store calls. Records found missing or short are expected to be written
 * back in full.
 */
#include "graphics/display_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display_fixture.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "support/fake_settings_store.h"

using namespace graphics;

namespace {

std::vector<uint8_t> Bytes(const tMemoryStream& s) {
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition());
}

// Fills the caller's stream and returns that same stream, so the call can stand inside a read call
// while the test keeps the stream. The write position marks the end of the data, which is what
// makes a short record run out.
tMemoryStream& StreamOf(tMemoryStream& s, const std::vector<uint8_t>& bytes) {
  s.Grow(static_cast<int32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), s.Buffer());
  s.SetWritePosition(static_cast<int32_t>(bytes.size()));
  s.SetReadPosition(0);
  return s;
}

// Gives the float's bits lowest byte first by shifting, whatever the byte order of the machine:
// 1.0f is 0x3F800000 and gives 00 00 80 3F.
std::vector<uint8_t> FloatBytes(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, 4);
  return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
          static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
}

// ---- stream forms -----------------------------------------------------------

TEST(DisplaySettingsStream, DefaultsWriteFourteenBytesInRecordOrder) {
  tMemoryStream s;
  WriteDisplaySettings(s, tDisplaySettings());
  // Version, brightness, third level and scheme take two bytes each, low byte first. The contrast
  // float and a two-byte timeout follow, so 8 + 4 + 2 = 14.
  std::vector<uint8_t> expected = {5, 0, 6, 0, 10, 0, 1, 0};
  for (uint8_t b : FloatBytes(0.0f)) expected.push_back(b);
  expected.push_back(30);
  expected.push_back(0);
  EXPECT_EQ(Bytes(s), expected);
}

TEST(DisplaySettingsStream, ContrastTravelsAsTenthsAroundTen) {
  struct tCase {
    int16_t contrast;
    float stored;
  };
  // The stored value is (contrast - 10) / 10, so 7 gives -0.3 and -5 gives -1.5.
  const tCase cases[] = {{7, -0.3f}, {10, 0.0f},  {0, -1.0f}, {15, 0.5f},
                         {20, 1.0f}, {-5, -1.5f}, {1, -0.9f}, {13, 0.3f}};
  for (const tCase& c : cases) {
    tDisplaySettings in;
    in.contrast = c.contrast;
    tMemoryStream s;
    WriteDisplaySettings(s, in);
    const std::vector<uint8_t> bytes = Bytes(s);
    // Bytes 8 to 11 hold the float. They are compared bit for bit, so a result that is merely
    // close to the literal fails.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12), FloatBytes(c.stored))
        << "contrast " << c.contrast;
    tDisplaySettings out;
    // No case uses 99, so a read that left the contrast alone would show.
    out.contrast = 99;
    ReadDisplaySettings(s, out);
    EXPECT_EQ(out.contrast, c.contrast);
  }
}

TEST(DisplaySettingsStream, ReadingRoundsTheContrastHalvesAwayFromZero) {
  struct tCase {
    float stored;
    int16_t contrast;
  };
  // Contrast is 10 + 10 * stored, then rounded: 0.25 gives 12.5 and so 13, while -1.25 gives -2.5
  // and so -3. The neighbours 12.4 and -2.4 round to 12 and -2.
  const tCase cases[] = {{0.25f, 13}, {0.24f, 12}, {-1.25f, -3}, {-1.24f, -2}};
  for (const tCase& c : cases) {
    std::vector<uint8_t> bytes = {5, 0, 6, 0, 10, 0, 1, 0};
    for (uint8_t b : FloatBytes(c.stored)) bytes.push_back(b);
    bytes.push_back(30);
    bytes.push_back(0);
    tMemoryStream s;
    tDisplaySettings out;
    ReadDisplaySettings(StreamOf(s, bytes), out);
    EXPECT_EQ(out.contrast, c.contrast) << "stored " << c.stored;
  }
}

TEST(DisplaySettingsStream, ReadingIgnoresTheVersionAndSignExtendsTheScheme) {
  tMemoryStream s;
  // Version 9 is accepted like 5. The pair F6 FF is 0xFFF6, or -10 as a signed 16-bit value, and
  // FF FF is -1. The timeout bytes 2C 01 make 0x012C, or 300.
  std::vector<uint8_t> bytes = {9, 0, 3, 0, 0xF6, 0xFF, 0xFF, 0xFF};
  for (uint8_t b : FloatBytes(-0.5f)) bytes.push_back(b);
  bytes.push_back(0x2C);
  bytes.push_back(0x01);
  tDisplaySettings out;
  ReadDisplaySettings(StreamOf(s, bytes), out);
  EXPECT_EQ(out.brightness, 3);
  EXPECT_EQ(out.thirdLevel, -10);
  EXPECT_EQ(out.colorScheme, -1);
  EXPECT_EQ(out.contrast, 5);
  EXPECT_EQ(out.backlightTimeout, 300);
}

TEST(DisplaySettingsStream, ShortRecordKeepsWhatItCannotRead) {
  // Version, brightness and third level only.
  tMemoryStream s;
  tDisplaySettings out;
  // These three start away from their defaults, to tell a field that is kept from one that is
  // replaced.
  out.contrast = 3;
  out.colorScheme = 2;
  out.backlightTimeout = 0;
  ReadDisplaySettings(StreamOf(s, {5, 0, 8, 0, 12, 0}), out);
  EXPECT_EQ(out.brightness, 8);
  EXPECT_EQ(out.thirdLevel, 12);
  EXPECT_EQ(out.colorScheme, 2);
  EXPECT_EQ(out.contrast, 10);  // a float it cannot read counts as 0
  // Unlike the scheme, an unreadable timeout does not keep the caller's 0 but becomes 30.
  EXPECT_EQ(out.backlightTimeout, 30);
  EXPECT_TRUE(s.ReadPastEnd());
}

TEST(ColorTableStream, CountThenBytes) {
  tColorTable t;
  t.count = 3;
  t.values.Assign(AllocArrayBlock(3, 1));
  *t.values.AtByte(0) = 255;
  *t.values.AtByte(1) = 7;
  *t.values.AtByte(2) = 8;
  tMemoryStream s;
  WriteColorTable(s, t);
  // The count takes two bytes, low byte first, and each colour one byte.
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{3, 0, 255, 7, 8}));
  tColorTable back;
  ReadColorTable(s, back);
  ASSERT_EQ(back.count, 3);
  ASSERT_TRUE(back.values);
  EXPECT_EQ(*back.values.AtByte(2), 8);
  EXPECT_FALSE(s.ReadPastEnd());
}

TEST(ColorTableStream, EmptyTableHasNoBlock) {
  tMemoryStream s;
  WriteColorTable(s, tColorTable());
  EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{0, 0}));
  tColorTable back;
  ReadColorTable(s, back);
  EXPECT_EQ(back.count, 0);
  // A count of 0 leaves the handle empty, so callers must check it before touching the values.
  EXPECT_FALSE(back.values);
}

// ---- loading and saving -----------------------------------------------------

class DisplaySettingsStoreTest : public DisplayTest {
 protected:
  using tOp = tFakeSettingsStore::tOp;
  // Returns a reference, so a test can plant bytes before a load as well as read what a save left.
  std::vector<uint8_t>& Record(int32_t record) { return store.records[{record, 0}]; }
  // The records saved, in order.
  std::vector<int32_t> Saved() const {
    std::vector<int32_t> out;
    for (const auto& c : store.calls) {
      if (c.op == tOp::kSave) out.push_back(c.record);
    }
    return out;
  }
  // Lets a test show that a load or save leaves the commit to its caller.
  bool Committed() const {
    for (const auto& c : store.calls) {
      if (c.op == tOp::kCommit) return true;
    }
    return false;
  }
  tFakeSettingsStore store;
};

TEST_F(DisplaySettingsStoreTest, MissingRecordGivesTheDefaultsAndIsStoredBack) {
  tDisplaySettings s;
  // A value other than the default, so the comparison below proves that the load resets the
  // caller's settings.
  s.contrast = 1;
  LoadDisplaySettings(s);
  EXPECT_EQ(s, tDisplaySettings());
  EXPECT_EQ(Saved(), std::vector<int32_t>{kDisplaySettingsRecord});
  tMemoryStream expected;
  WriteDisplaySettings(expected, tDisplaySettings());
  EXPECT_EQ(Record(kDisplaySettingsRecord), Bytes(expected));
  EXPECT_FALSE(Committed());
}

TEST_F(DisplaySettingsStoreTest, StoredRecordIsReadOverTheDefaults) {
  tDisplaySettings stored;
  stored.contrast = 7;
  stored.brightness = 9;
  stored.colorScheme = 2;
  stored.backlightTimeout = 0;
  tMemoryStream s;
  WriteDisplaySettings(s, stored);
  Record(kDisplaySettingsRecord) = Bytes(s);
  tDisplaySettings loaded;
  LoadDisplaySettings(loaded);
  EXPECT_EQ(loaded, stored);
  // A complete record is not written back.
  EXPECT_TRUE(Saved().empty());
}

TEST_F(DisplaySettingsStoreTest, ShortRecordIsStoredBackAsItThenStands) {
  // Only the version and a brightness of 2 are present. The brightness must survive into the full
  // 14-byte record, where its low byte sits at index 2.
  Record(kDisplaySettingsRecord) = {5, 0, 2, 0};
  tDisplaySettings loaded;
  LoadDisplaySettings(loaded);
  EXPECT_EQ(loaded.brightness, 2);
  EXPECT_EQ(loaded.contrast, 10);
  ASSERT_EQ(Saved(), std::vector<int32_t>{kDisplaySettingsRecord});
  EXPECT_EQ(Record(kDisplaySettingsRecord).size(), 14u);
  EXPECT_EQ(Record(kDisplaySettingsRecord)[2], 2);
}

TEST_F(DisplaySettingsStoreTest, SaveStoresAndApplies) {
  tDisplaySettings s;
  s.contrast = 12;
  s.brightness = 8;
  s.colorScheme = 2;
  s.backlightTimeout = 60;
  SaveDisplaySettings(s, display);
  tMemoryStream expected;
  WriteDisplaySettings(expected, s);
  EXPECT_EQ(Record(kDisplaySettingsRecord), Bytes(expected));
  EXPECT_EQ(display.ColorScheme(), 2);
  EXPECT_EQ(host.contrast, 12);
  EXPECT_EQ(host.brightness, 8);
  // The setting is in seconds and the display keeps milliseconds.
  EXPECT_EQ(display.BacklightTimeout(), 60000u);
  EXPECT_FALSE(Committed());
}

TEST_F(DisplaySettingsStoreTest, MissingColorTableIsStoredBackEmpty) {
  tColorTable t;
  // A stale count, which the load has to clear.
  t.count = 5;
  LoadColorTable(t);
  EXPECT_EQ(t.count, 0);
  EXPECT_FALSE(t.values);
  EXPECT_EQ(Record(kColorTableRecord), (std::vector<uint8_t>{0, 0}));
}

TEST_F(DisplaySettingsStoreTest, ShortColorTableIsStoredBackWhole) {
  // Four values promised, two given: the missing ones read as 0.
  Record(kColorTableRecord) = {4, 0, 15, 8};
  tColorTable t;
  LoadColorTable(t);
  ASSERT_EQ(t.count, 4);
  // The promised count wins over the bytes present, so the new record is 2 + 4 = 6 bytes long.
  EXPECT_EQ(Record(kColorTableRecord), (std::vector<uint8_t>{4, 0, 15, 8, 0, 0}));
}

TEST_F(DisplaySettingsStoreTest, SavedColorTableBecomesTheUserSchemeUpToOneHundredColors) {
  tColorTable t;
  t.count = 120;
  t.values.Assign(AllocArrayBlock(120, 1));
  // Values cycle through 16 to 31, so colour 99 holds 16 + 3 = 19.
  for (int i = 0; i < 120; ++i) *t.values.AtByte(i) = static_cast<uint8_t>(16 + i % 16);
  SaveColorTable(t, display);
  // The record keeps all 120 values after its two-byte count, though the scheme has only a hundred
  // colours.
  EXPECT_EQ(Record(kColorTableRecord).size(), 122u);
  tDisplaySettings s;
  s.colorScheme = 3;
  display.ApplySettings(s);
  uint8_t v = 0;
  display.GetSchemeColor(99, &v);
  EXPECT_EQ(v, 16 + 99 % 16);
  display.GetSchemeColor(0, &v);
  EXPECT_EQ(v, 16);
  // The other schemes are untouched.
  s.colorScheme = 0;
  display.ApplySettings(s);
  display.GetSchemeColor(0, &v);
  EXPECT_EQ(v, 255);
}

}  // namespace
