#pragma once
// What the position set-up screens' tests share: record 17 written and read
// byte by byte (its 22-byte stored form: three int16 systems and datum,
// the Map Fix northing, easting and scale as int32, the int16 GRI and the
// two secondary letters, little-endian), positions in degrees, fields
// edited, and the error box that offers "Change" and "Cancel".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/position.h"
#include "ui/screens/setup_screen_steps.h"

namespace position_setup_steps {

using namespace setup_steps;

inline constexpr int32_t kCoordRecord = 17;
inline constexpr int32_t kCoordSystemId = 2002;
inline constexpr int32_t kCoordSystem2Id = 2064;
inline constexpr int32_t kMapDatumId = 2005;
inline constexpr int32_t kLoranId = 2034;
inline constexpr int32_t kMapFixId = 2030;
inline constexpr int32_t kInitGpsId = 2032;

struct tCoordRecord {
  int16_t system = 1;
  int16_t secondSystem = 3;
  int16_t datum = 0;
  int32_t originNorthing = 0;
  int32_t originEasting = 0;
  int32_t scale = 0;
  int16_t gri = 9610;
  char secondary1 = 'X';
  char secondary2 = 'Y';

  bool operator==(const tCoordRecord&) const = default;

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    auto put = [&b](int64_t v, int n) {
      for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF));
    };
    put(system, 2);
    put(secondSystem, 2);
    put(datum, 2);
    put(originNorthing, 4);
    put(originEasting, 4);
    put(scale, 4);
    put(gri, 2);
    put(secondary1, 1);
    put(secondary2, 1);
    return b;
  }

  // false for a record of another length.
  bool Read(const std::vector<uint8_t>& b) {
    if (b.size() != 22) return false;
    size_t at = 0;
    auto get = [&b, &at](int n) {
      uint32_t v = 0;
      for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(b[at++]) << (8 * i);
      return v;
    };
    system = static_cast<int16_t>(get(2));
    secondSystem = static_cast<int16_t>(get(2));
    datum = static_cast<int16_t>(get(2));
    originNorthing = static_cast<int32_t>(get(4));
    originEasting = static_cast<int32_t>(get(4));
    scale = static_cast<int32_t>(get(4));
    gri = static_cast<int16_t>(get(2));
    secondary1 = static_cast<char>(get(1));
    secondary2 = static_cast<char>(get(1));
    return true;
  }
};

inline void PrintTo(const tCoordRecord& r, std::ostream* os) {
  *os << "{system " << r.system << " second " << r.secondSystem << " datum " << r.datum
      << " origin " << r.originNorthing << "," << r.originEasting << " scale " << r.scale
      << " GRI " << r.gri << " " << r.secondary1 << r.secondary2 << "}";
}

// Record 17 as the running unit's store holds it.
inline tCoordRecord CoordRecord(tUnitRun& unit) {
  tCoordRecord r;
  EXPECT_TRUE(r.Read(RecordBytes(unit, kCoordRecord)));
  return r;
}

// Record 17 as the unit's memory file holds it (the unit stopped).
inline tCoordRecord StoredCoordRecord(const tUnitRun& unit) {
  std::vector<uint8_t> bytes;
  tCoordRecord r;
  EXPECT_TRUE(screens_kit::ReadSettingsRecord(unit, kCoordRecord, 0, bytes));
  EXPECT_TRUE(r.Read(bytes));
  return r;
}

inline bool SeedCoordRecord(const tUnitRun& unit, const tCoordRecord& r) {
  return screens_kit::SeedSettingsRecord(unit, kCoordRecord, 0, r.Bytes());
}

inline constexpr double kDegree = 3.14159265358979323846 / 180.0;

inline kernel::tGeoPos Degrees(double latitude, double longitude) {
  return {latitude * kDegree, longitude * kDegree};
}

// A position in degrees as the unit keeps it, to the Mercator metre.
inline kernel::tMercatorPos MercatorOf(double latitude, double longitude) {
  return kernel::GeoToMercator(Degrees(latitude, longitude));
}

// A text as one line: a box flows its text over several.
inline std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// The error box of a refused entry: its shape and text. "Change" returns
// to the screen, whose close asks again; "Cancel" then leaves it.
inline void ChangeThenCancel(tUnitRun& unit, const std::string& text, int32_t screen) {
  tWindowProbe box = Front(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(box.picture, 71);
  EXPECT_EQ(box.timeoutMs, 0);
  EXPECT_EQ(OneLine(box.boxText), text);
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Change", "Cancel"}));
  EXPECT_EQ(box.focusedButton, 1);
  Key(unit, tUnitRun::kEnter);  // "Change"
  EXPECT_EQ(Front(unit).id, screen);
  Key(unit, tUnitRun::kExit);
  ASSERT_TRUE(Front(unit).messageBox);
  Key(unit, tUnitRun::kRight);
  ASSERT_EQ(Front(unit).focusedButton, 2);
  Key(unit, tUnitRun::kEnter);  // "Cancel"
  EXPECT_NE(Front(unit).id, screen);
  EXPECT_FALSE(Front(unit).messageBox);
}

// Writes text into the entry field in slot index as a user's edit: ENT,
// the text, ENT (which reports the change to the screen).
inline bool EditField(tUnitRun& unit, int index, const std::string& text) {
  return Enter(unit, index) && screens_kit::WriteField(unit, static_cast<int16_t>(index), text) &&
         (unit.Press(tUnitRun::kEnter), unit.Settle());
}

}  // namespace position_setup_steps
