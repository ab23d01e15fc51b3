#pragma once
// chart_station_writer: writes a chart's tide and current data for the
// tide tests, benchmarks and fuzz seeds, as sections the port writer
// (chart_port_writer.h) places after the port directory: the constituent
// table (section 12) and the tide (13) or current (14) data. Written from
// the file format alone; nothing of the unit's readers is used.
//
// The format (little-endian; floats binary32, FF FF FF FF for a value
// that is missing, written for any NaN given here):
// - Section 12: 8-byte records {u16 block id, u16 block length, u32 block
//   offset from the section's start}, then the blocks. Block 0 {s32 first
//   year, s32 year span, s32 constituent count}; block k {float speed in
//   degrees per hour; per year y from the first, at 4 + 8 (y - first):
//   float V0 + u in degrees, float node factor}.
// - Sections 13 and 14: 6-byte data header records {u16 source code, u32
//   offset of the data block from the section's start}, then the data
//   blocks {u16 table code, u32 main port (the reference's header
//   position, 0 for none), u16 data length, the data}. A port lists the
//   header position (from the section's start) as the value of its data
//   service entry.
// - Station data: one function per form below; every one writes its s16
//   zone minutes at bytes 2..3.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "charts/chart_port_writer.h"

namespace chart_fixture {

// A float field left missing.
inline constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();

// Source code parts.
inline constexpr uint16_t kFeet = 0x01;
inline constexpr uint16_t kSquaredSpeed = 0x02;
inline constexpr uint16_t kTwoAxes = 0x08;
inline constexpr uint16_t kTwoAxesTurned = 0x0C;
inline constexpr uint16_t kConstituentTable = 0x00;
inline constexpr uint16_t kGroupTable = 0x80;
inline constexpr uint16_t kMonthlyGroupTable = 0x90;
inline constexpr uint16_t kHourlyStreamTable = 0x20;

struct ConstituentYear {
  double argument = 0;  // V0 + u, degrees
  double factor = 1;
};

struct Constituent {
  double speed = 0;  // degrees per hour
  // Years first, first + 1, ...
  std::vector<ConstituentYear> years;
};

class ConstituentTableWriter {
 public:
  ConstituentTableWriter(int32_t firstYear, int32_t yearSpan)
      : firstYear_(firstYear), yearSpan_(yearSpan) {}
  // Constituent k (from 1) is the k-th added.
  void Add(const Constituent& constituent) { constituents_.push_back(constituent); }
  // Block 0's count, when it is to differ from the constituents added.
  void SetCount(int32_t count) { count_ = count; }
  RawSection Section() const;

 private:
  int32_t firstYear_;
  int32_t yearSpan_;
  std::optional<int32_t> count_;
  std::vector<Constituent> constituents_;
};

class StationDataWriter {
 public:
  // 13 tide data, 14 current data.
  explicit StationDataWriter(uint16_t dataClass) : dataClass_(dataClass) {}
  // Adds a station; returns its header position from the section's start.
  uint32_t Add(uint16_t source, uint16_t tableCode, uint32_t mainPort, const tBytes& data);
  RawSection Section() const;

 private:
  struct Station {
    uint16_t source;
    uint16_t tableCode;
    uint32_t mainPort;
    tBytes data;
  };
  uint16_t dataClass_;
  std::vector<Station> stations_;
};

struct Pair {
  double amplitude = 0;
  double phase = 0;  // degrees
};

// Form 0x00 / 0x40 tide station.
struct TideConstituents {
  int16_t zoneMinutes = 0;
  double datums[4] = {};
  double mean = 0;
  std::vector<Pair> pairs;
};
tBytes TideConstituentData(const TideConstituents& s);

// A secondary tide station of a constituent-form reference (28 bytes).
struct SecondaryTide {
  int16_t zoneMinutes = 0;
  double timeC = 0, factorC = 1, addC = 0;  // minutes, ratio, height
  double timeD = 0, factorD = 1, addD = 0;
};
tBytes SecondaryTideData(const SecondaryTide& s);

// Form 0x00 / 0x40 current station; axis 2 written when given.
struct CurrentConstituents {
  int16_t zoneMinutes = 0;
  double floodDirection = 0, ebbDirection = 0;
  double mean1 = 0;
  std::vector<Pair> pairs1;
  std::optional<double> mean2;
  std::vector<Pair> pairs2;
};
tBytes CurrentConstituentData(const CurrentConstituents& s);

// A secondary current station: 28 bytes, or 64 with its directions.
struct SecondaryCurrent {
  int16_t zoneMinutes = 0;
  double timeA = 0, timeC = 0, timeB = 0, timeD = 0;  // minutes
  double factorC = 1, factorD = 1;
  std::optional<double> floodDirection, ebbDirection;
};
tBytes SecondaryCurrentData(const SecondaryCurrent& s);

// Form 0x80: 84 bytes, or 132 with seasonal levels.
struct GroupTable {
  int16_t zoneMinutes = 0;
  double standardHeights[4] = {};  // MHWS, MHWN, MLWN, MLWS
  // Level, then g and H of M2, S2, K1, O1.
  double groups[9] = {};
  double shallowWater[4] = {};  // F4, f4, F6, f6
  std::optional<std::vector<double>> seasonalLevel;
};
tBytes GroupTableData(const GroupTable& s);

// Form 0x90: fourteen groups, each a count byte and its floats. The count
// byte is written as given (a damaged table claims more than it holds).
struct MonthlyGroup {
  uint8_t count = 0;
  std::vector<double> values;
};
struct MonthlyGroupTable {
  int16_t zoneMinutes = 0;
  double standardHeights[4] = {};
  std::vector<MonthlyGroup> groups;  // fewer than 14: the data ends there
};
tBytes MonthlyGroupTableData(const MonthlyGroupTable& s);

// A secondary port of a group-table reference: 64 bytes, or 112 with its
// seasonal levels.
struct SecondaryGroup {
  int16_t zoneMinutes = 0;
  // High water T1, D1, T2, D2, then low water (minutes).
  double times[8] = {};
  double heightDifferences[4] = {};
  std::optional<std::vector<double>> seasonalLevel;
};
tBytes SecondaryGroupData(const SecondaryGroup& s);

// Form 0x20 (177 bytes).
struct StreamRow {
  int8_t hour = 0;
  int16_t direction1 = 0;
  double rate1 = 0;
  int16_t direction2 = 0;
  double rate2 = 0;
};
struct HourlyStreams {
  int16_t zoneMinutes = 0;
  double unused = 0;
  StreamRow rows[13];
};
tBytes HourlyStreamData(const HourlyStreams& s);

}  // namespace chart_fixture
