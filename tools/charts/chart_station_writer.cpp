/*
 * Builds the tide and current sections as byte images that a port directory can carry as extra
 * sections. The station data functions each turn one plain struct into a byte block that starts
 * with the zone minutes. StationDataWriter gathers such blocks, and ConstituentTableWriter gathers
 * speeds and yearly values. Their Section methods then lay out the records first and the blocks
 * behind them. Offsets count from the section's start, so the 12-byte header is added although the
 * body leaves it out.
 */
#include "charts/chart_station_writer.h"

#include <bit>
#include <cmath>
#include <stdexcept>

namespace chart_fixture {

namespace {

constexpr uint16_t kConstituentSectionType = 12;
constexpr uint32_t kSectionHeader = 12;
constexpr uint16_t kBlockRecord = 8;
constexpr uint16_t kDataHeaderRecord = 6;
constexpr uint32_t kDataBlockHead = 8;

// NaN is mapped by hand because a plain cast would keep some other NaN pattern, not the all-ones
// word that marks a missing value.
void F32(ChartFixtureWriter& w, double v) {
  w.U32(std::isnan(v) ? 0xFFFFFFFFu : std::bit_cast<uint32_t>(static_cast<float>(v)));
}

// Negative values keep their two's complement bits: -60 is written as 0xFFC4.
void I16(ChartFixtureWriter& w, int32_t v) {
  w.U16(static_cast<uint16_t>(v));
}

// Throws rather than wrapping, since a shortened count or length would still look valid in the
// output.
uint16_t Count16(size_t n) {
  if (n > 0xFFFF) throw std::length_error("chart station writer: more than 65535");
  return static_cast<uint16_t>(n);
}

// A station's first four bytes: two not read, the zone minutes.
ChartFixtureWriter Begin(int16_t zoneMinutes) {
  ChartFixtureWriter w;
  w.U16(0);
  I16(w, zoneMinutes);
  return w;
}

void Pairs(ChartFixtureWriter& w, const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) {
    F32(w, p.amplitude);
    F32(w, p.phase);
  }
}

}  // namespace

RawSection ConstituentTableWriter::Section() const {
  const uint32_t blocks = static_cast<uint32_t>(constituents_.size()) + 1;
  ChartFixtureWriter records;
  ChartFixtureWriter data;
  // The blocks start behind all the records, so their number must be known first: two constituents
  // make three blocks, and the first lies at 12 + 8 * 3 = 36.
  uint32_t at = kSectionHeader + kBlockRecord * blocks;
  auto place = [&](uint16_t id, const tBytes& block) {
    records.U16(id);
    records.U16(Count16(block.size()));
    // Must run before the append, while data.At() is still the start of this block. Block 0 takes
    // 12 bytes, so with two constituents block 1 lies at 48.
    records.U32(at + data.At());
    data.Append(block);
  };
  ChartFixtureWriter head;
  head.I32(firstYear_);
  head.I32(yearSpan_);
  // An overriding count changes this field alone; the records and blocks still follow the
  // constituents added.
  head.I32(count_.value_or(static_cast<int32_t>(constituents_.size())));
  place(0, head.Bytes());
  for (size_t k = 0; k < constituents_.size(); ++k) {
    ChartFixtureWriter block;
    F32(block, constituents_[k].speed);
    // The number of years written is not compared with yearSpan_; the caller keeps the two in
    // step.
    for (const ConstituentYear& y : constituents_[k].years) {
      F32(block, y.argument);
      F32(block, y.factor);
    }
    place(Count16(k + 1), block.Bytes());
  }
  records.Append(data.Bytes());
  return RawSection{kConstituentSectionType, 0, kBlockRecord, Count16(blocks), records.Bytes()};
}

uint32_t StationDataWriter::Add(uint16_t source, uint16_t tableCode, uint32_t mainPort,
                                const tBytes& data) {
  stations_.push_back({source, tableCode, mainPort, data});
  // Headers stand in order of adding, so the position stays right when more stations follow: 12
  // for the first, 18 for the second. It is never 0, which leaves 0 free to mean no main port.
  return kSectionHeader + kDataHeaderRecord * static_cast<uint32_t>(stations_.size() - 1);
}

RawSection StationDataWriter::Section() const {
  ChartFixtureWriter headers;
  ChartFixtureWriter blocks;
  const uint32_t first =
      kSectionHeader + kDataHeaderRecord * static_cast<uint32_t>(stations_.size());
  for (const Station& s : stations_) {
    headers.U16(s.source);
    // Taken before the block is written. With two stations the first block is at 24; if it holds
    // 28 data bytes, the second is at 24 + 8 + 28 = 60.
    headers.U32(first + blocks.At());
    blocks.U16(s.tableCode);
    blocks.U32(s.mainPort);
    blocks.U16(Count16(s.data.size()));
    blocks.Append(s.data);
  }
  headers.Append(blocks.Bytes());
  return RawSection{dataClass_, 0, kDataHeaderRecord, Count16(stations_.size()), headers.Bytes()};
}

// The datums start at byte 16, the mean is at 32 and the pairs run from 36 to the end, with no
// count of their own.
tBytes TideConstituentData(const TideConstituents& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  w.Zeros(12);
  for (double d : s.datums) F32(w, d);
  F32(w, s.mean);
  Pairs(w, s.pairs);
  return w.Bytes();
}

tBytes SecondaryTideData(const SecondaryTide& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  for (double v : {s.timeC, s.factorC, s.addC, s.timeD, s.factorD, s.addD}) F32(w, v);
  return w.Bytes();
}

tBytes CurrentConstituentData(const CurrentConstituents& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  // These gaps put the flood direction at byte 20 and the ebb direction at 36.
  w.Zeros(16);
  F32(w, s.floodDirection);
  w.Zeros(12);
  F32(w, s.ebbDirection);
  F32(w, s.mean1);
  Pairs(w, s.pairs1);
  // The second axis follows the last pair of the first directly, at 44 + 8 * pairs1.size().
  // Without mean2, pairs2 is ignored.
  if (s.mean2) {
    F32(w, *s.mean2);
    Pairs(w, s.pairs2);
  }
  return w.Bytes();
}

tBytes SecondaryCurrentData(const SecondaryCurrent& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  // The stored order interleaves the times as A, C, B, D; sorting them by name would swap two
  // fields.
  for (double v : {s.timeA, s.timeC, s.timeB, s.timeD, s.factorC, s.factorD}) F32(w, v);
  // One direction is enough to select the 64-byte form; the other is then written as missing.
  if (s.floodDirection || s.ebbDirection) {
    w.PadTo(44);
    F32(w, s.floodDirection.value_or(kMissingValue));
    w.PadTo(60);
    F32(w, s.ebbDirection.value_or(kMissingValue));
  }
  return w.Bytes();
}

tBytes GroupTableData(const GroupTable& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  w.Zeros(12);
  for (double h : s.standardHeights) F32(w, h);
  for (double g : s.groups) F32(w, g);
  for (double v : s.shallowWater) F32(w, v);
  if (s.seasonalLevel) {
    // Checked because a different number would give a length that is neither 84 nor 132 bytes.
    if (s.seasonalLevel->size() != 12) throw std::invalid_argument("twelve seasonal levels");
    for (double v : *s.seasonalLevel) F32(w, v);
  }
  return w.Bytes();
}

tBytes MonthlyGroupTableData(const MonthlyGroupTable& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  w.Zeros(12);
  for (double h : s.standardHeights) F32(w, h);
  // Groups are packed without padding, so each one's position depends on the number of values
  // before it. The count byte is not checked against the values.
  for (const MonthlyGroup& g : s.groups) {
    w.U8(g.count);
    for (double v : g.values) F32(w, v);
  }
  return w.Bytes();
}

tBytes SecondaryGroupData(const SecondaryGroup& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  w.Zeros(12);
  for (double t : s.times) F32(w, t);
  for (double d : s.heightDifferences) F32(w, d);
  if (s.seasonalLevel) {
    if (s.seasonalLevel->size() != 12) throw std::invalid_argument("twelve seasonal levels");
    for (double v : *s.seasonalLevel) F32(w, v);
  }
  return w.Bytes();
}

tBytes HourlyStreamData(const HourlyStreams& s) {
  ChartFixtureWriter w = Begin(s.zoneMinutes);
  F32(w, s.unused);
  // A row takes 13 bytes, so the 13 rows after the 8 leading bytes end at 177.
  for (const StreamRow& r : s.rows) {
    w.U8(static_cast<uint8_t>(r.hour));
    I16(w, r.direction1);
    F32(w, r.rate1);
    I16(w, r.direction2);
    F32(w, r.rate2);
  }
  return w.Bytes();
}

}  // namespace chart_fixture
