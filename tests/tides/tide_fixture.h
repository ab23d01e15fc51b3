#pragma once
// Small helpers of the tide predictor's tests: moments, a table loaded with
// chosen factors, a station from (slot, amplitude, phase lag) terms, and the
// reference files that tools/tides/tcd_reference.py writes for CTest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/date_time.h"
#include "kernel/heap.h"
#include "kernel/shared_ptr.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "map/ky5_fixture.h"
#include "map/ky5_library.h"
#include "positioning/date_time_at.h"
#include "tides/constituent_table.h"
#include "tides/tide_heights.h"
#include "tides/tide_stations.h"

namespace tides {
namespace tide_test {

inline tDateTime Moment(int year, int month, int day, int hours = 0, int minutes = 0,
                        int seconds = 0) {
  return test_dates::At(year, month, day, hours, minutes, seconds);
}

inline tDateTime AtSeconds(int64_t seconds) {
  return tDateTime(static_cast<int32_t>(seconds));
}

// "hh:mm" of a second count in its day.
inline std::string ClockText(int32_t seconds) {
  const int32_t inDay = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", inDay / 3600, inDay / 60 % 60);
  return text;
}

// A year record's pairs: every slot's node factor 1 and argument 0, unless
// given.
struct tYearPairs {
  map::tTidePair pairs[kTideSlots];
  tYearPairs() {
    for (map::tTidePair& p : pairs) p = {1.0f, 0.0f};
  }
};

// A table of the year, loaded with the pairs.
inline tTideConstituentTable LoadedTable(int32_t year, const tYearPairs& pairs = {}) {
  tTideConstituentTable table;
  EXPECT_TRUE(LoadTideYearFactors(table, year, static_cast<uint32_t>(year), pairs.pairs,
                                  kTideSlots));
  return table;
}

struct tTerm {
  int32_t slot;
  float amplitude;
  float phaseLag = 0;
};

// A station of the terms (slots not named have amplitude 0) and mean level.
inline tTideHarmonics Station(float mean, const std::vector<tTerm>& terms) {
  int32_t count = 0;
  for (const tTerm& t : terms) count = std::max(count, t.slot + 1);
  tTideHarmonics h;
  h.meanLevel = mean;
  h.count = count;
  tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(count);
  for (const tTerm& t : terms) pairs[t.slot] = {t.amplitude, t.phaseLag};
  h.pairs = tShared<tHarmonicPair>(pairs);
  return h;
}

// The worked example: M2 (slot 0) of 2 ft, phase lag 0, mean level 10 ft.
inline tTideHarmonics WorkedExample() {
  return Station(10.0f, {{0, 2.0f}});
}

// The TCD data's names of the NOAA standard set in slot order (0 .. 36):
// LAM2 is LDA2 there, RHO is RHO1.
inline const std::vector<std::string>& StandardSlotNames() {
  static const std::vector<std::string> names = {
      "M2",  "S2",  "N2",  "K1",  "M4",   "O1",  "M6",  "MK3", "S4",  "MN4", "NU2", "S6", "MU2",
      "2N2", "OO1", "LDA2", "S1", "M1",   "J1",  "MM",  "SSA", "SA",  "MSF", "MF",  "RHO1",
      "Q1",  "T2",  "R2",  "2Q1", "P1",   "2SM2", "M3", "L2",  "2MK3", "K2", "M8",  "MS4"};
  return names;
}

// A station predicted from its own constants.
inline tTideStation ReferenceStation() {
  tTideStation s;
  s.isReference = true;
  return s;
}

// What an event list holds, as "HW 12:25" texts.
inline std::vector<std::string> EventTexts(const tTideEventList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tTideEvent* e = list.Event(i);
    if (!e) {
      out.push_back("empty");
      continue;
    }
    const char* kind = e->kind == navigation::kHighWater  ? "HW "
                       : e->kind == navigation::kLowWater ? "LW "
                                                          : "?? ";
    out.push_back(kind + ClockText(e->time));
  }
  return out;
}

// ---- libraries -------------------------------------------------------------------------

// A version-7 library with one station point definition, one map and the
// tide section (none without withSection), written by our own Ky5 writer.
inline ky5::tBytes WriteTideLibrary(const ky5::tTides& tides, bool withSection = true,
                                    const std::string& name = "TIDES") {
  ky5::tLibrary spec;
  spec.version = 7;
  spec.name = name;
  ky5::features::tDefinition d;
  d.type = 1;
  d.major = "Tides";
  d.minor = "Stations";
  ky5::features::tPoint p;
  p.masks = {0x2000, 0x2000};
  d.prototype = p;
  const ky5::features::tEncoded e = ky5::features::EncodeDefinition(d, 7);
  EXPECT_TRUE(e.Ok()) << e.error;
  spec.definitions = {{"T", {e.bytes}}};
  ky5::tMap m;
  m.corner1 = {0, 0};
  m.corner2 = {1000, 1000};
  m.outline = {{1, 2}, {3, 4}};
  m.grid.blocks = {ky5::tBlock{}};
  spec.maps = {m};
  if (withSection) spec.tides = {tides};
  const ky5::tWritten w = ky5::WriteLibrary(spec);
  EXPECT_TRUE(w.Ok()) << w.error;
  return w.bytes;
}

// The absolute offset of the library's tide section, as the library object
// reads it (0: none).
inline int64_t TideSectionOffset(const ky5::tBytes& bytes) {
  map::tKy5LibraryRef lib(HeapNew<map::tKY5Library>());
  map_test::tFileBytes f(bytes);
  lib->OpenStream(*f, false, false, 0, {});
  const int64_t offset = lib->description.tideSectionOffset;
  lib.Reset();
  map::ResetKy5SharedSymbols();
  return offset;
}

// The 16.16 value stored for x.
inline int32_t Fixed1616(double x) {
  return static_cast<int32_t>(std::floor(x * 65536.0 + 0.5));
}

// ---- the reference files --------------------------------------------------------------

inline std::string ReferenceFolder() {
  return std::string(UNIT_BINARY_DIR) + "/tides_reference";
}

// A CSV file with a header line, as rows of named fields.
class tCsv {
 public:
  explicit tCsv(const std::string& name) {
    std::ifstream in(ReferenceFolder() + "/" + name);
    ok_ = in.good();
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      std::vector<std::string> fields = Split(line);
      if (header) {
        names_ = fields;
        header = false;
        continue;
      }
      std::map<std::string, std::string> row;
      for (size_t i = 0; i < names_.size() && i < fields.size(); ++i) row[names_[i]] = fields[i];
      rows_.push_back(row);
    }
  }
  // False when the file is missing: the reference is made by the CTest
  // fixture tides/reference (ctest -L tides).
  bool Ok() const { return ok_; }
  const std::vector<std::map<std::string, std::string>>& Rows() const { return rows_; }

 private:
  // Fields split at commas; a field in double quotes keeps its commas.
  static std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        out.push_back(field);
        field.clear();
      } else if (c != '\r') {
        field += c;
      }
    }
    out.push_back(field);
    return out;
  }

  bool ok_ = false;
  std::vector<std::string> names_;
  std::vector<std::map<std::string, std::string>> rows_;
};

#define ASSERT_REFERENCE(csv)                                                               \
  ASSERT_TRUE((csv).Ok()) << "no reference in " << ReferenceFolder()                        \
                          << ": run the tests through CTest (ctest -L tides), whose fixture " \
                             "tides/reference writes it"

}  // namespace tide_test
}  // namespace tides
