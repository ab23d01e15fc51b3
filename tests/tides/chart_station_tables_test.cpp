// The chart station tables: the readers of the data sections and the
// constituent table, the loaded years, the weights, and every table form
// decoded from what the station writer wrote (and refused where the data
// are shorter or emptier than the form reads).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "station_charts.h"
#include "tides/chart/port_directory.h"
#include "tides/chart/station_decoders.h"
#include "tides/chart/tide_status.h"

namespace station_tables_test {

using namespace tides::chart;
using namespace chart_fixture;
using station_charts::kCurrentService;
using station_charts::kTideService;
using station_charts::StationChart;

using station_charts::F;
using station_charts::kRad;
using station_charts::kSpeedUnit;

// The query's set-up and the decoder of the station's table form.
struct Decoded {
  // Holds the header reader's status when that read fails, otherwise the status of the decoder
  // that was chosen.
  ChartStatus status = 0;
  StationHeader header{};
  StationCalcState state{};
  GlobalTideStruct port{};
  CurrentStruct streams{};
};

// Reads the station header, then hands its fields to the decoder that the data class and form call
// for. If the header is refused, the years in the context are left as they were and no decoder
// runs, so a check would see the initial structures.
std::unique_ptr<Decoded> Decode(ChartPortContext& context, uint16_t dataClass, uint32_t at,
                                int32_t year = 2006) {
  auto d = std::make_unique<Decoded>();
  const uint32_t service = dataClass == 13 ? kTideService : kCurrentService;
  d->status = ChartReadStationHeader(&context, service, at, &d->header);
  if (d->status != kChartOk) return d;
  // All three structures share one context: the constituent decoders fill the state, the group
  // decoder the port, and the hourly stream decoder the streams and, with a tide reference, the
  // port as well.
  d->state.context = &context;
  d->port.context = &context;
  d->streams.context = &context;
  // With both years equal the weights are taken from the loaded year's own factors (factor1). The
  // default 2006 lies inside the fixture's table, which starts in 2005, and leaves a following
  // year for factor2.
  context.station.loadedYear = year;
  context.station.evaluatedYear = year;
  const StationHeader& h = d->header;
  // The mask has to drop the unit bit, so that source 0x81 picks the same decoder as 0x80.
  const uint32_t form = h.source & kFormBits;
  if (dataClass == 13) {
    // Form 0x20 goes to the group decoder here, although in class 14 the same bits mean hourly
    // streams. The monthly case with source 0x20 relies on this.
    d->status = form == 0x80 || form == 0x90 || form == 0x20
                    ? DecodeTideGroups(&d->port, service, at, h.mainPort, h.dataLength, h.source)
                    : DecodeTideConstituents(&d->state, service, at, h.mainPort, h.dataLength,
                                             h.source);
  } else {
    // The table code goes along because a current's main port may be a tide or a current station,
    // and the decoder needs to know in which class to look for it.
    d->status = form == 0x20 ? DecodeHourlyStreams(&d->port, &d->streams, service, at,
                                                   h.tableCode, h.mainPort, h.dataLength, h.source)
                             : DecodeCurrentConstituents(&d->state, service, at, h.tableCode,
                                                         h.mainPort, h.dataLength, h.source);
  }
  return d;
}

// ---- station data of every form ----------------------------------------------------

TideConstituents TwoTerms() {
  // Encodes to 52 bytes: a fixed part of 36 with the mean at byte 32, then two pairs of 8 bytes,
  // amplitude before phase. The cases below cut and damage the data at offsets counted from this
  // layout, so a changed term count or field order would move them.
  TideConstituents s;
  s.zoneMinutes = -300;
  s.datums[0] = 9;
  s.mean = 1.5;
  s.pairs = {{1.0, 90}, {0.5, 180}};
  return s;
}

// Meant for sizes below the current length; a larger size would append zero bytes instead of
// cutting.
tBytes Cut(tBytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

tBytes WithMissingAt(tBytes bytes, size_t at) {
  // Four bytes of 0xFF are what the decoders take for a missing value. The checked at() throws
  // when the offset lies past the data, so a miscounted offset cannot pass unnoticed.
  for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = 0xFF;
  return bytes;
}

CurrentConstituents OneAxis() {
  // The fixed part is 44 bytes, with the directions at bytes 20 and 36 and the mean at byte 40;
  // the pairs follow from byte 44. The three amplitudes and phases all differ, so a swapped index
  // shows.
  CurrentConstituents s;
  s.zoneMinutes = 60;
  s.floodDirection = 25;
  s.ebbDirection = 190;
  s.mean1 = 0.25;
  s.pairs1 = {{2.0, 45}, {0.5, 270}, {0.25, 10}};
  return s;
}

CurrentConstituents TwoAxes() {
  // Axis 1 stays as in the one-axis station, so both can share expectations. Axis 2 gets the same
  // number of pairs, and its mean and pairs follow the 24 bytes of axis-1 pairs.
  CurrentConstituents s = OneAxis();
  s.mean2 = -0.5;
  s.pairs2 = {{1.0, 30}, {0.75, 60}, {0.5, 90}};
  return s;
}

SecondaryTide Corrections() {
  // Times are minutes and decode to seconds, so 30 becomes 1800. The C and D values differ in each
  // field, which exposes a decoder that mixes the two sets, and the missing timeD has to survive
  // the conversion as a mark.
  SecondaryTide s;
  s.zoneMinutes = -240;
  s.timeC = 30;
  s.factorC = 1.25;
  s.addC = 0.5;
  s.timeD = kMissingValue;
  s.factorD = 0.75;
  s.addD = -0.25;
  return s;
}

SecondaryCurrent CurrentCorrections(bool directions) {
  // The directions are optional. Left out, both decode to -1; written with a missing ebb
  // direction, the flood decodes to 100 and the ebb still to -1.
  SecondaryCurrent s;
  s.zoneMinutes = 120;
  s.timeA = -10;
  s.timeC = 20;
  s.timeB = kMissingValue;
  s.timeD = 40;
  s.factorC = 0.5;
  s.factorD = 0.75;
  if (directions) {
    s.floodDirection = 100;
    s.ebbDirection = kMissingValue;
  }
  return s;
}

GroupTable Groups(bool seasonal) {
  // The nine group values run 10 to 18 in storage order: the first is the level, then phase and
  // amplitude alternate. Index 1 is thus phase[0][0] = 11, index 2 amplitude[0][0] = 12, and index
  // 8 amplitude[0][3] = 18.
  GroupTable s;
  s.zoneMinutes = 0;
  s.standardHeights[0] = 4.5;
  s.standardHeights[1] = 3.5;
  s.standardHeights[2] = kMissingValue;
  s.standardHeights[3] = 0.5;
  for (int i = 0; i < 9; ++i) s.groups[i] = 10 + i;
  s.shallowWater[0] = 45;
  // A missing shallow-water value is expected to decode to 0, unlike a missing standard height,
  // which keeps its mark.
  s.shallowWater[1] = kMissingValue;
  s.shallowWater[2] = 90;
  s.shallowWater[3] = 0.125;
  if (seasonal) {
    // The optional needs a vector before anything is pushed, since reaching through an empty
    // optional is undefined.
    s.seasonalLevel = std::vector<double>{};
    // Eighths are exact in binary, so storing them in a shorter floating type does not round them
    // and the checks can compare against m / 8.0.
    for (int m = 0; m < 12; ++m) s.seasonalLevel->push_back(m / 8.0);
  }
  return s;
}

std::vector<double> Run(double from, int n) {
  // Consecutive values make a shifted month visible: Run(-6, 12) gives -6 for the first month and
  // 5 for the last.
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// Fourteen groups: each holds one value except M2's phase (12 months),
// f4 (3 months) and the seasonal level (12 months); F4 is missing.
std::vector<MonthlyGroup> MonthlyGroups() {
  std::vector<MonthlyGroup> g(14);
  // A value of 20 + k tells which group it came from: amplitude[0][0] must read 22 from group 2,
  // and amplitude[0][3] must read 28 from group 8.
  for (uint8_t k = 0; k < 14; ++k) g[k] = {1, {20.0 + k}};
  g[1] = {12, Run(101, 12)};
  // Expected to decode as a phase of 0, not as a missing mark.
  g[9] = {1, {kMissingValue}};
  // Three values cover months 0 to 2. A count above one also sets bit 10 of the group flags, just
  // as group 1 sets bit 1, while groups of one value set no bit.
  g[10] = {3, {0.5, 0.25, 0.125}};
  g[13] = {12, Run(-6, 12)};
  return g;
}

// Wraps the groups in an otherwise valid table, so a refusal comes from the groups themselves. The
// zone of -60 minutes decodes to -3600 seconds.
tBytes Monthly(std::vector<MonthlyGroup> groups, int16_t zone = -60) {
  MonthlyGroupTable s;
  s.zoneMinutes = zone;
  s.standardHeights[0] = 5;
  s.standardHeights[1] = 4;
  s.standardHeights[2] = 2;
  s.standardHeights[3] = 1;
  s.groups = std::move(groups);
  return MonthlyGroupTableData(s);
}

// Replaces one group and leaves the other thirteen valid, which ties the outcome of a case to that
// group.
std::vector<MonthlyGroup> WithGroup(size_t k, MonthlyGroup g) {
  std::vector<MonthlyGroup> groups = MonthlyGroups();
  groups[k] = std::move(g);
  return groups;
}

SecondaryGroup GroupDifferences(bool seasonal) {
  SecondaryGroup s;
  s.zoneMinutes = -60;
  // Even places hold whole hours and odd places small negative minutes, so the two kinds cannot be
  // confused once decoded. Place 0 is 60 minutes and becomes 3600 s, place 1 is -2 minutes and
  // becomes -120 s, and place 6 is 420 minutes, or 7 hours.
  for (int i = 0; i < 8; ++i) s.times[i] = i % 2 == 0 ? 60 * (i + 1) : -(i + 1);
  // Set after the loop, because the loop has already given this place the value -8.
  s.times[7] = kMissingValue;
  s.heightDifferences[0] = 0.5;
  s.heightDifferences[1] = 0.25;
  s.heightDifferences[2] = kMissingValue;
  s.heightDifferences[3] = -0.5;
  if (seasonal) s.seasonalLevel = Run(1, 12);
  return s;
}

HourlyStreams Streams() {
  HourlyStreams s;
  s.zoneMinutes = -120;
  for (int i = 0; i < 13; ++i) {
    // Row i belongs to hour i - 6, and its four other values depend on i in different ways. Row 3,
    // for example, holds direction 60 at rate 1.5 and direction 203 at rate 0.75.
    s.rows[i] = {static_cast<int8_t>(i - 6), static_cast<int16_t>(20 * i), 0.5 * i,
                 static_cast<int16_t>(200 + i), 0.25 * i};
  }
  return s;
}

// Changes one row of the good table, keeping its hour and second direction, so that a single bad
// field in the middle has to refuse the whole table.
tBytes StreamsWith(int row, int16_t direction1, double rate1, double rate2) {
  HourlyStreams s = Streams();
  s.rows[row].direction1 = direction1;
  s.rows[row].rate1 = rate1;
  s.rows[row].rate2 = rate2;
  return HourlyStreamData(s);
}

// ---- checks --------------------------------------------------------------------------

using Check = std::function<void(const Decoded&, const ChartPortContext&)>;

// Shared by the plain and secondary tide cases. The unit, 1.0 or 0.3048, scales the mean and
// amplitudes but must leave phases and zone alone; for a secondary port it is the unit of its
// reference.
void ExpectTwoTerms(const Decoded& d, const ChartPortContext& c, double unit) {
  EXPECT_EQ(c.station.stationConstituents, 2);
  EXPECT_DOUBLE_EQ(d.state.mean1, 1.5 * unit);
  EXPECT_DOUBLE_EQ(c.station.amplitude[0], 1.0 * unit);
  EXPECT_DOUBLE_EQ(c.station.amplitude[1], 0.5 * unit);
  EXPECT_DOUBLE_EQ(c.station.phase[0], 90 * kRad);
  EXPECT_DOUBLE_EQ(c.station.phase[1], 180 * kRad);
  EXPECT_EQ(d.state.referenceZoneOffset, -18000);
  EXPECT_FALSE(d.state.squaredSpeed);
  // The normaliser is the larger sum (year 2's factors are the larger).
  const double norm = unit * (1.0 * c.station.factor2[0] + 0.5 * c.station.factor2[1]);
  EXPECT_DOUBLE_EQ(d.state.normaliser1, norm);
  // The unit cancels, so feet and metres give equal weights. With the default factors 1.011 and
  // 1.021 for 2006, and 1.012 and 1.022 for 2007, the metre normaliser is 1.012 + 0.511 = 1.523
  // and the weights are about 0.664 and 0.335. They sum to slightly less than 1 because 2007 sets
  // the normaliser.
  EXPECT_DOUBLE_EQ(d.state.weights1[0], unit * c.station.factor1[0] / norm);
  EXPECT_DOUBLE_EQ(d.state.weights1[1], unit * 0.5 * c.station.factor1[1] / norm);
}

// For tables refused at group 1. The phase must still be missing in all months, so no value was
// stored before the count was checked, and the amplitude too, so decoding did not go on to group
// 2.
void ExpectNoGroupWritten(const Decoded& d, const ChartPortContext&) {
  for (uint32_t m = 0; m < kMonths; ++m) {
    EXPECT_TRUE(IsMissingValue(d.port.phase[m][0])) << m;
    EXPECT_TRUE(IsMissingValue(d.port.amplitude[m][0])) << m;
  }
}

// The station a secondary port refers to. It is added to the chart first, and its header position
// becomes the main port of the tested station.
struct Reference {
  uint16_t dataClass;
  uint16_t source;
  tBytes data;
};

struct Case {
  const char* name;
  uint16_t dataClass;
  uint16_t source;
  tBytes data;
  ChartStatus status;
  // Left null, the case compares the status alone.
  Check check = nullptr;
  // Without a reference the station is written with main port 0 and has to be decoded from its own
  // data.
  std::optional<Reference> reference = std::nullopt;
  // The data class in which a current's main port is looked up: 14 for a current reference, 13 for
  // a tide reference.
  uint16_t tableCode = 13;
};

std::vector<Case> Cases() {
  // The encoded stations are shared among the cases. Cut and WithMissingAt take their bytes by
  // value, so damaging one case leaves the others whole.
  const tBytes twoTerms = TideConstituentData(TwoTerms());
  const tBytes oneAxis = CurrentConstituentData(OneAxis());
  const tBytes twoAxes = CurrentConstituentData(TwoAxes());
  const tBytes groups84 = GroupTableData(Groups(false));
  const tBytes groups132 = GroupTableData(Groups(true));
  const Reference tideReference{13, 0x00, twoTerms};
  // The same bytes as the metre reference; just the unit bit in the source differs, so a
  // difference in scaling can come from nothing else.
  const Reference feetReference{13, 0x01, twoTerms};
  const Reference groupReference{13, 0x80, groups84};
  const Reference currentReference{14, 0x00, oneAxis};
  TideConstituents tooMany = TwoTerms();
  tooMany.pairs.assign(151, {0.5, 10});
  TideConstituents none = TwoTerms();
  none.pairs.clear();
  return {
      {"tide in metres", 13, 0x00, twoTerms, kChartOk,
       [](const Decoded& d, const ChartPortContext& c) {
         ExpectTwoTerms(d, c, 1.0);
         EXPECT_EQ(d.state.ownZoneOffset, -18000);
         // The shift is the local offset, which the test sets to 0, minus the station's own zone:
         // 0 - (-18000) = 18000.
         EXPECT_EQ(d.state.timeShift, 18000);
       }},
      {"tide in feet", 13, 0x01, twoTerms, kChartOk,
       [](const Decoded& d, const ChartPortContext& c) { ExpectTwoTerms(d, c, 0.3048); }},
      {"tide of form 0x40", 13, 0x40, twoTerms, kChartOk,
       [](const Decoded& d, const ChartPortContext& c) { ExpectTwoTerms(d, c, 1.0); }},
      {"tide shorter than its fixed part", 13, 0x00, Cut(twoTerms, 35), kTideUnusableData},
      {"tide whose last pair is cut", 13, 0x00, Cut(twoTerms, 51), kChartOk,
       [](const Decoded&, const ChartPortContext& c) {
         // Of 51 bytes, 15 follow the fixed part. That holds one whole pair of 8, and the
         // incomplete rest is dropped without an error.
         EXPECT_EQ(c.station.stationConstituents, 1);
       }},
      {"tide without constituents", 13, 0x00, TideConstituentData(none), kTideBadConstituents},
      {"tide of 151 constituents", 13, 0x00, TideConstituentData(tooMany),
       kTideTooManyConstituents},
      {"tide with a missing mean", 13, 0x00, WithMissingAt(twoTerms, 32), kTideUnusableData},
      {"tide with a missing amplitude", 13, 0x00, WithMissingAt(twoTerms, 44),
       kTideUnusableData},
      {"tide with a missing phase", 13, 0x00, WithMissingAt(twoTerms, 40), kTideUnusableData},
      {"secondary tide", 13, 0x00, SecondaryTideData(Corrections()), kChartOk,
       [](const Decoded& d, const ChartPortContext& c) {
         // The secondary port's own source says metres, yet the feet factor applies, because the
         // constituents come from the reference.
         ExpectTwoTerms(d, c, 0.3048);
         const SecondaryCorrections& s = d.state.secondary;
         EXPECT_EQ(d.state.ownZoneOffset, -14400);
         EXPECT_EQ(d.state.referenceZoneOffset, -18000);
         // The shift follows the secondary port's own zone of -240 minutes, not the reference's
         // -300.
         EXPECT_EQ(d.state.timeShift, 14400);
         EXPECT_DOUBLE_EQ(s.timeC, 1800);
         EXPECT_DOUBLE_EQ(s.factorC, 1.25);
         // Adds take the reference's unit; factors and marks stay.
         EXPECT_DOUBLE_EQ(s.addC, 0.5 * 0.3048);
         EXPECT_TRUE(IsMissingValue(s.timeD));
         EXPECT_DOUBLE_EQ(s.factorD, 0.75);
         EXPECT_DOUBLE_EQ(s.addD, -0.25 * 0.3048);
       },
       feetReference},
      {"secondary tide shorter than 28", 13, 0x00, Cut(SecondaryTideData(Corrections()), 27),
       kTideUnusableData, nullptr, tideReference},
      {"secondary tide of a group-table reference", 13, 0x00, SecondaryTideData(Corrections()),
       kTideOtherReferenceForm, nullptr, groupReference},
      {"one-axis current", 14, 0x00, oneAxis, kChartOk,
       [](const Decoded& d, const ChartPortContext& c) {
         EXPECT_EQ(c.station.stationConstituents, 3);
         EXPECT_DOUBLE_EQ(d.state.mean1, 0.25);
         EXPECT_DOUBLE_EQ(d.state.referenceFloodDirection, 25);
         EXPECT_DOUBLE_EQ(d.state.referenceEbbDirection, 190);
         // A direction of -1 says that the station brought no secondary direction of its own.
         EXPECT_DOUBLE_EQ(d.state.secondaryFloodDirection, -1);
         EXPECT_DOUBLE_EQ(c.station.amplitude[2], 0.25);
         EXPECT_DOUBLE_EQ(c.station.phase[1], 270 * kRad);
         EXPECT_EQ(d.state.ownZoneOffset, 3600);
         EXPECT_FALSE(d.state.squaredSpeed);
       }},
      {"squared-speed current", 14, 0x02, oneAxis, kChartOk,
       [](const Decoded& d, const ChartPortContext&) { EXPECT_TRUE(d.state.squaredSpeed); }},
      {"current without directions", 14, 0x00, WithMissingAt(WithMissingAt(oneAxis, 20), 36),
       kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         // Missing directions of a reference become 0, whereas missing ones of a secondary station
         // become -1. Code reading the two fields must not test them alike.
         EXPECT_DOUBLE_EQ(d.state.referenceFloodDirection, 0);
         EXPECT_DOUBLE_EQ(d.state.referenceEbbDirection, 0);
       }},
      {"current shorter than its fixed part", 14, 0x00, Cut(oneAxis, 43), kTideUnusableData},
      {"current with a missing mean", 14, 0x00, WithMissingAt(oneAxis, 40), kTideUnusableData},
      {"two-axis current", 14, 0x08, twoAxes, kChartOk,
       [](const Decoded& d, const ChartPortContext& c) {
         EXPECT_EQ(c.station.stationConstituents, 3);
         EXPECT_DOUBLE_EQ(d.state.mean1, 0.25);
         EXPECT_DOUBLE_EQ(d.state.mean2, -0.5);
         // Axis 1 weighed by its own amplitudes, axis 2 by its own; the
         // amplitude array then holds the axis-2 phases.
         const double norm2 =
             std::max(1.0 * c.station.factor1[0] + 0.75 * c.station.factor1[1] +
                          0.5 * c.station.factor1[2],
                      1.0 * c.station.factor2[0] + 0.75 * c.station.factor2[1] +
                          0.5 * c.station.factor2[2]);
         EXPECT_DOUBLE_EQ(d.state.normaliser2, norm2);
         EXPECT_DOUBLE_EQ(d.state.weights2[1], 0.75 * c.station.factor1[1] / norm2);
         EXPECT_DOUBLE_EQ(d.state.weights1[0], 2.0 * c.station.factor1[0] / d.state.normaliser1);
         // The phase array keeps axis 1 while the amplitude array is reused for the phases of axis
         // 2. Both sets of weights therefore have to be computed before this reuse, as the
         // amplitudes are gone afterwards.
         EXPECT_DOUBLE_EQ(c.station.phase[0], 45 * kRad);
         EXPECT_DOUBLE_EQ(c.station.amplitude[0], 30 * kRad);
         EXPECT_DOUBLE_EQ(c.station.amplitude[2], 90 * kRad);
       }},
      {"two-axis current shorter than its fixed part", 14, 0x0C, Cut(twoAxes, 47),
       kTideUnusableData},
      {"two-axis current with a missing axis-2 phase", 14, 0x08,
       WithMissingAt(twoAxes, 44 + 24 + 4 + 4), kTideUnusableData},
      {"secondary current", 14, 0x00, SecondaryCurrentData(CurrentCorrections(false)), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         const SecondaryCorrections& s = d.state.secondary;
         EXPECT_DOUBLE_EQ(s.timeA, -600);
         EXPECT_DOUBLE_EQ(s.timeC, 1200);
         EXPECT_TRUE(IsMissingValue(s.timeB));
         EXPECT_DOUBLE_EQ(s.timeD, 2400);
         EXPECT_DOUBLE_EQ(s.factorC, 0.5);
         EXPECT_DOUBLE_EQ(s.factorD, 0.75);
         // The current corrections written here carry no adds, so the field is expected to be
         // neutral instead of missing.
         EXPECT_DOUBLE_EQ(s.addC, 0);
         EXPECT_DOUBLE_EQ(d.state.secondaryFloodDirection, -1);
         EXPECT_DOUBLE_EQ(d.state.secondaryEbbDirection, -1);
         EXPECT_EQ(d.state.ownZoneOffset, 7200);
         EXPECT_EQ(d.state.referenceZoneOffset, 3600);
         EXPECT_DOUBLE_EQ(d.state.mean1, 0.25);
       },
       currentReference, 14},
      {"secondary current with its directions", 14, 0x00,
       SecondaryCurrentData(CurrentCorrections(true)), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_DOUBLE_EQ(d.state.secondaryFloodDirection, 100);
         EXPECT_DOUBLE_EQ(d.state.secondaryEbbDirection, -1);
       },
       currentReference, 14},
      {"secondary current cut inside its directions", 14, 0x00,
       Cut(SecondaryCurrentData(CurrentCorrections(true)), 48), kTideUnusableData, nullptr,
       currentReference, 14},
      {"secondary current of a group-table reference", 14, 0x00,
       SecondaryCurrentData(CurrentCorrections(false)), kTideOtherReferenceForm, nullptr,
       groupReference, 13},
      {"group table of 84 bytes", 13, 0x80, groups84, kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         const GlobalTideStruct& p = d.port;
         EXPECT_EQ(p.groupFlags, 0);
         EXPECT_DOUBLE_EQ(p.levelBlock[0], 10);
         EXPECT_DOUBLE_EQ(p.phase[0][0], 11);
         EXPECT_DOUBLE_EQ(p.amplitude[0][0], 12);
         EXPECT_DOUBLE_EQ(p.phase[0][3], 17);
         EXPECT_DOUBLE_EQ(p.amplitude[0][3], 18);
         EXPECT_DOUBLE_EQ(p.phase4[0], 45);
         EXPECT_DOUBLE_EQ(p.factor4[0], 0);
         EXPECT_DOUBLE_EQ(p.phase6[0], 90);
         EXPECT_DOUBLE_EQ(p.factor6[0], 0.125);
         EXPECT_DOUBLE_EQ(p.standardHeights[0], 4.5);
         EXPECT_TRUE(IsMissingValue(p.standardHeights[2]));
         for (double level : p.seasonalLevel) EXPECT_EQ(level, 0);
         EXPECT_EQ(p.zoneOffset, 0);
       }},
      {"group table of 88 bytes", 13, 0x80, [&] {
         tBytes b = groups84;
         // Four filler bytes must be ignored: seasonal levels need 12 values of 4 bytes, which
         // makes 84 + 48 = 132. Being nonzero, filler taken for a level would show.
         b.resize(88, 0xAA);
         return b;
       }(),
       kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_EQ(d.port.groupFlags, 0);
         EXPECT_EQ(d.port.seasonalLevel[11], 0);
       }},
      {"group table of 132 bytes", 13, 0x80, groups132, kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_EQ(d.port.groupFlags, kSeasonalLevelFlag);
         for (uint32_t m = 0; m < kMonths; ++m) EXPECT_DOUBLE_EQ(d.port.seasonalLevel[m], m / 8.0);
       }},
      {"group table of 100 bytes", 13, 0x80, Cut(groups132, 100), kTideUnusableData},
      {"group table of 83 bytes", 13, 0x80, Cut(groups84, 83), kTideUnusableData},
      {"group table in feet", 13, 0x81, groups84, kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_DOUBLE_EQ(d.port.standardHeights[0], 4.5 * 0.3048);
         EXPECT_TRUE(IsMissingValue(d.port.standardHeights[2]));
         // Feet apply to the standard heights alone; group values keep their stored numbers.
         EXPECT_DOUBLE_EQ(d.port.amplitude[0][0], 12);
         EXPECT_DOUBLE_EQ(d.port.levelBlock[0], 10);
       }},
      {"monthly groups", 13, 0x90, Monthly(MonthlyGroups()), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         const GlobalTideStruct& p = d.port;
         EXPECT_EQ(p.groupFlags, (1u << 1) | (1u << 10) | kSeasonalLevelFlag);
         EXPECT_EQ(p.zoneOffset, -3600);
         EXPECT_DOUBLE_EQ(p.levelBlock[0], 20);
         // A group of one value fills month 0 and leaves the others missing. A reader has to look
         // at the group flag to know whether to index by month.
         EXPECT_TRUE(IsMissingValue(p.levelBlock[1]));
         for (uint32_t m = 0; m < kMonths; ++m) EXPECT_DOUBLE_EQ(p.phase[m][0], 101 + m);
         EXPECT_DOUBLE_EQ(p.amplitude[0][0], 22);
         EXPECT_TRUE(IsMissingValue(p.amplitude[1][0]));
         EXPECT_DOUBLE_EQ(p.amplitude[0][3], 28);
         EXPECT_DOUBLE_EQ(p.phase4[0], 0);
         EXPECT_DOUBLE_EQ(p.factor4[2], 0.125);
         // Months past a monthly group's count stay missing.
         EXPECT_TRUE(IsMissingValue(p.factor4[4]));
         EXPECT_DOUBLE_EQ(p.seasonalLevel[0], -6);
         EXPECT_DOUBLE_EQ(p.seasonalLevel[11], 5);
       }},
      {"monthly group of 13 values", 13, 0x90, Monthly(WithGroup(1, {13, Run(1, 13)})),
       kTideUnusableData, ExpectNoGroupWritten},
      {"monthly group counting 255", 13, 0x90, Monthly(WithGroup(1, {255, Run(1, 13)})),
       kTideUnusableData, ExpectNoGroupWritten},
      {"level block of 11 values", 13, 0x90, Monthly(WithGroup(0, {11, Run(1, 11)})),
       kTideUnusableData,
       [](const Decoded& d, const ChartPortContext&) {
         // The refused block must leave no partial values behind, even though 11 of them were
         // present in the data.
         for (double v : d.port.levelBlock) EXPECT_TRUE(IsMissingValue(v));
       }},
      {"monthly group running past the data", 13, 0x90,
       Cut(Monthly(MonthlyGroups()), 32 + 5 + 1 + 48 + 1 + 2), kTideUnusableData},
      {"monthly groups without a seasonal level", 13, 0x90,
       Monthly([] {
         std::vector<MonthlyGroup> groups = MonthlyGroups();
         // The data then end after the thirteenth group. An absent seasonal group means levels of
         // 0, while a present one with count 0, in the next case, leaves them missing.
         groups.resize(13);
         return groups;
       }()),
       kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_EQ(d.port.groupFlags & kSeasonalLevelFlag, 0);
         for (double level : d.port.seasonalLevel) EXPECT_EQ(level, 0);
       }},
      {"monthly group of count 0", 13, 0x90, Monthly(WithGroup(13, {0, {}})), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         for (double level : d.port.seasonalLevel) EXPECT_TRUE(IsMissingValue(level));
       }},
      {"stream table in tide data, read as monthly groups", 13, 0x20, Monthly(MonthlyGroups()),
       kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         // December's phase is 101 + 11 = 112, which proves that the monthly layout was read in
         // spite of the form bits.
         EXPECT_DOUBLE_EQ(d.port.phase[11][0], 112);
       }},
      {"secondary group port", 13, 0x80, SecondaryGroupData(GroupDifferences(false)), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         const GlobalTideStruct& p = d.port;
         // The two sources are kept apart: the port's own form is 0x80 even though its reference
         // is a monthly table in feet.
         EXPECT_EQ(p.ownSource, 0x80);
         EXPECT_EQ(p.referenceSource, 0x91);
         // The eight stored times go in pairs to a time and a difference, high water first: places
         // 0 to 3 are high water and 4 to 7 low water.
         EXPECT_DOUBLE_EQ(p.highWaterTimes[0], 3600);
         EXPECT_DOUBLE_EQ(p.highWaterDifferences[0], -120);
         EXPECT_DOUBLE_EQ(p.highWaterTimes[1], 3 * 3600);
         EXPECT_DOUBLE_EQ(p.lowWaterTimes[1], 7 * 3600);
         EXPECT_TRUE(IsMissingValue(p.lowWaterDifferences[1]));
         // Height differences take the reference's unit, group values not.
         EXPECT_DOUBLE_EQ(p.heightDifferences[0], 0.5 * 0.3048);
         EXPECT_TRUE(IsMissingValue(p.heightDifferences[2]));
         EXPECT_DOUBLE_EQ(p.standardHeights[0], 5 * 0.3048);
         EXPECT_DOUBLE_EQ(p.phase[5][0], 106);
         for (double level : p.secondarySeasonalLevel) EXPECT_EQ(level, 0);
         // The reference's zone.
         EXPECT_EQ(p.zoneOffset, -3600);
       },
       Reference{13, 0x91, Monthly(MonthlyGroups())}},
      {"secondary group port with seasonal levels", 13, 0x90,
       SecondaryGroupData(GroupDifferences(true)), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_DOUBLE_EQ(d.port.secondarySeasonalLevel[11], 12);
       },
       groupReference},
      {"secondary group port of 80 bytes", 13, 0x80,
       Cut(SecondaryGroupData(GroupDifferences(true)), 80), kTideUnusableData, nullptr,
       groupReference},
      {"secondary group port of a constituent reference", 13, 0x80,
       SecondaryGroupData(GroupDifferences(false)), kTideOtherReferenceForm, nullptr,
       tideReference},
      {"hourly streams", 14, 0x20, HourlyStreamData(Streams()), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         const CurrentStruct& s = d.streams;
         EXPECT_EQ(s.zoneOffset, -7200);
         EXPECT_DOUBLE_EQ(s.rows[0].hour, -6);
         EXPECT_DOUBLE_EQ(s.rows[12].hour, 6);
         EXPECT_DOUBLE_EQ(s.rows[3].direction1, 60);
         EXPECT_DOUBLE_EQ(s.rows[3].rate1, 1.5);
         EXPECT_DOUBLE_EQ(s.rows[3].direction2, 203);
         EXPECT_DOUBLE_EQ(s.rows[3].rate2, 0.75);
       }},
      {"hourly streams of 176 bytes", 14, 0x20, Cut(HourlyStreamData(Streams()), 176),
       kTideUnusableData},
      {"a stream row with a negative direction", 14, 0x20, StreamsWith(4, -1, 1, 1),
       kTideUnusableData},
      {"a stream row with a missing rate", 14, 0x20, StreamsWith(7, 10, 1, kMissingValue),
       kTideUnusableData},
      {"hourly streams of a tide station", 14, 0x20, HourlyStreamData(Streams()), kChartOk,
       [](const Decoded& d, const ChartPortContext&) {
         EXPECT_DOUBLE_EQ(d.streams.rows[12].rate1, 6);
         // The port comes from the tide reference, the streams from the station itself, so one
         // decode has to fill both.
         EXPECT_DOUBLE_EQ(d.port.amplitude[0][0], 12);
         EXPECT_DOUBLE_EQ(d.port.standardHeights[0], 4.5);
       },
       groupReference, 13},
      {"hourly streams of a constituent tide station", 14, 0x20, HourlyStreamData(Streams()),
       kTideOtherReferenceForm, nullptr, tideReference, 13},
  };
}

TEST(ChartStationTables, EveryFormDecodesOrIsRefused) {
  // Each case gets a fresh chart, so years, weights or cached bytes of one case cannot leak into
  // the next.
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    StationChart chart;
    uint32_t mainPort = 0;
    if (c.reference) {
      // The reference must be added before the station, whose header stores the position returned
      // here.
      mainPort = chart.Add(c.reference->dataClass, c.reference->source, c.reference->data);
    }
    const uint32_t at = chart.Add(c.dataClass, c.source, c.data, mainPort, c.tableCode);
    // Opened after both records are added, so that the context covers them.
    ChartPortContext& context = chart.Open();
    // Set to 0 before decoding, so the expected time shifts are simply the negated zones.
    context.station.localTimeOffset = 0;
    const std::unique_ptr<Decoded> d = Decode(context, c.dataClass, at);
    // A mismatch does not stop the case, and the check also runs after an expected refusal, where
    // it looks at what the decoder left behind.
    EXPECT_EQ(d->status, c.status);
    if (c.check) c.check(*d, context);
  }
}

// ---- the readers -------------------------------------------------------------------

TEST(ChartStationTables, PortsListTheirStationsHeaderPositions) {
  StationChart chart;
  const tBytes first = TideConstituentData(TwoTerms());
  const tBytes second = HourlyStreamData(Streams());
  const uint32_t a = chart.Add(13, 0x01, first);
  const uint32_t b = chart.Add(14, 0x20, second, a, 13);
  ChartPortContext& context = chart.Open();
  // A port kind is selected before the service queries below. Ports are then numbered from 1 in
  // the order in which the stations were added.
  ASSERT_EQ(ChartSelectPortKind(&context, 7), kChartOk);
  uint32_t value = 0;
  ASSERT_EQ(ChartGetPortServiceData(&context, 1, kTideService, &value), kChartOk);
  EXPECT_EQ(value, a);
  ASSERT_EQ(ChartGetPortServiceData(&context, 2, kCurrentService, &value), kChartOk);
  EXPECT_EQ(value, b);
  StationHeader h{};
  ASSERT_EQ(ChartReadStationHeader(&context, kCurrentService, b, &h), kChartOk);
  EXPECT_EQ(h.source, 0x20u);
  EXPECT_EQ(h.tableCode, 13u);
  EXPECT_EQ(h.mainPort, a);
  EXPECT_EQ(h.dataLength, second.size());

  // The data from its first byte, limited by the capacity, and from a
  // later byte to the end.
  uint32_t length = 0;
  ASSERT_EQ(ChartReadStationData(&context, kTideService, a, &length, &context.station.cache, 10),
            kChartOk);
  // The returned length is the full length of the data even when the capacity of 10 limits what is
  // copied; the cache count tells how much arrived.
  EXPECT_EQ(length, first.size());
  ASSERT_EQ(context.station.cache.count, 10u);
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + 10, context.station.cache.bytes));
  // For this reader the length is also an input: the byte to start from. It comes back as the full
  // length, so it has to be set again before another call.
  length = 40;
  ASSERT_EQ(ChartReadStationDataFrom(&context, kTideService, a, &length, &context.station.cache,
                                     1000),
            kChartOk);
  EXPECT_EQ(length, first.size());
  ASSERT_EQ(context.station.cache.count, first.size() - 40);
  EXPECT_TRUE(std::equal(first.begin() + 40, first.end(), context.station.cache.bytes));
  EXPECT_EQ(ChartReadStationData(&context, kTideService, a, &length, &context.station.cache, 0),
            kPortBadCapacity);
}

TEST(ChartStationTables, HeaderPositionsOutsideTheSectionsRecords) {
  StationChart chart;
  chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
  chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
  ChartPortContext& context = chart.Open();
  StationHeader h{};
  // Two records of 6 bytes: 12 .. 23.
  const std::pair<uint32_t, ChartStatus> cases[] = {
      {11, kPortOutsideSection}, {12, kChartOk},           {23, kChartOk},
      {24, kPortOutsideSection}, {0, kPortOutsideSection}, {0xFFFFFFFFu, kPortOutsideSection}};
  // A position inside a record is accepted as well as its first byte: 23 is the last byte of the
  // second record, and 24 is already outside.
  for (const auto& [at, status] : cases) {
    EXPECT_EQ(ChartReadStationHeader(&context, kTideService, at, &h), status) << at;
  }
  EXPECT_EQ(ChartReadStationHeader(&context, 9, 12, &h), kTideNotListed);
  uint32_t start = 0;
  EXPECT_EQ(ChartFindDataSection(&context, kTideService, &start), kChartOk);
  EXPECT_EQ(start, context.sections[13].start);
  EXPECT_EQ(ChartFindDataSection(&context, kCurrentService, &start), kChartOk);
  EXPECT_EQ(start, context.sections[14].start);
  // Done last, because both services need this section for their lookup and would fail from here
  // on.
  context.sections[11].start = 0;
  EXPECT_EQ(ChartFindDataSection(&context, kTideService, &start), kPortNoDataClassTable);
  // The start still held the current section's position from the call before, so 0 shows that a
  // failed lookup clears it.
  EXPECT_EQ(start, 0u);
}

TEST(ChartStationTables, ConstituentBlocks) {
  StationChart chart;
  chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
  ChartPortContext& context = chart.Open();
  uint8_t buffer[64];
  uint32_t count = 0;
  // Block 0: 2005, span 5, 4 constituents.
  ASSERT_EQ(ChartReadConstituentBlock(&context, 0, buffer, 64, &count), kChartOk);
  ASSERT_EQ(count, 12u);
  // The first year is a two-byte number with its low byte first.
  EXPECT_EQ(buffer[0] | buffer[1] << 8, 2005);
  EXPECT_EQ(buffer[8], 4);
  // Block 2: its speed and six years, 52 bytes; a part ends with it.
  ASSERT_EQ(ChartReadConstituentBlock(&context, 2, buffer, 64, &count), kChartOk);
  // A speed of 4 bytes and six years of 8 bytes each give 4 + 48 = 52. A span of 5 therefore means
  // six years, 2005 to 2010.
  EXPECT_EQ(count, 52u);
  ASSERT_EQ(ChartReadConstituentBlockPart(&context, 2, 44, 16, buffer, &count), kChartOk);
  // From byte 44 there are 52 - 44 = 8 bytes left, so a request for 16 is shortened.
  EXPECT_EQ(count, 8u);
  ASSERT_EQ(ChartReadConstituentBlockPart(&context, 2, 60, 16, buffer, &count), kChartOk);
  // Starting past the end of a block is no error; it yields no bytes, which a caller reading in
  // parts can take as the end.
  EXPECT_EQ(count, 0u);
  // Ids run to the record count (here 5, one past the last block).
  EXPECT_EQ(ChartReadConstituentBlock(&context, 5, buffer, 64, &count), kTideNotListed);
  EXPECT_EQ(ChartReadConstituentBlock(&context, 6, buffer, 64, &count), kTideBadBlockId);
  EXPECT_EQ(ChartReadConstituentBlock(&context, 1, buffer, 0, &count), kPortBadCapacity);
}

TEST(ChartStationTables, ConstituentTableErrors) {
  {
    StationChart chart;
    chart.OmitTable();
    // The station itself is valid, so its header reads well and the decoder fails later, when it
    // needs the constituent table.
    const uint32_t at = chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
    ChartPortContext& context = chart.Open();
    uint8_t buffer[4];
    uint32_t count = 0;
    EXPECT_EQ(ChartReadConstituentBlock(&context, 0, buffer, 4, &count), kPortSectionMissing);
    EXPECT_EQ(Decode(context, 13, at)->status, kPortSectionMissing);
  }
  {
    // A record whose id is not the one its place suggests: block 3 missing.
    StationChart chart;
    chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
    ChartPortContext& context = chart.Open();
    tBytes bytes = chart.Chart().Bytes();
    // Index records are 8 bytes each and follow 12 bytes at the head of the section, so record 3
    // begins at 12 + 24 = 36.
    const uint32_t record = context.sections[12].start + 12 + 8 * 3;
    port_charts::PatchU16(bytes, record, 0);
    port_charts::PortChart damaged(bytes, 1, chart.Chart().Layout().base);
    uint8_t buffer[4];
    uint32_t count = 0;
    EXPECT_EQ(ChartReadConstituentBlock(&context, 3, buffer, 4, &count), kTideNotListed);
  }
}

// ---- loaded years and weights ------------------------------------------------------

struct YearsRun {
  // Sets up a state for loading years and computing weights without decoding a station first. The
  // context pointer leads into the chart, so the chart has to live as long as the state is used.
  StationChart chart;
  ChartPortContext* context = nullptr;
  std::unique_ptr<StationCalcState> state = std::make_unique<StationCalcState>();

  // The constituent count normally comes from the decoded station; it is set by hand here so that
  // a test can ask for more than the table has.
  explicit YearsRun(int32_t constituents = 2) {
    chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
    context = &chart.Open();
    state->context = context;
    context->station.stationConstituents = constituents;
  }
  ChartStatus Load(int32_t y1) {
    context->station.loadedYear = y1;
    return LoadConstituentYears(state.get());
  }
};

TEST(ChartStationTables, LoadedYears) {
  YearsRun run;
  // A reference, so each later load shows through it.
  const ChartStationTables& t = run.context->station;
  ASSERT_EQ(run.Load(2007), kChartOk);
  EXPECT_EQ(t.firstYear, 2005);
  EXPECT_EQ(t.yearSpan, 5);
  EXPECT_EQ(t.tableConstituents, 4);
  EXPECT_DOUBLE_EQ(t.speed[1], 20 * kSpeedUnit);
  // Constituent 2 in the year at index 2 (2007 - 2005) is written with argument 2.2 degrees and
  // factor 1.022; the year after has index 3. Each number thus names its constituent and year, and
  // F narrows the expectation to the stored precision.
  EXPECT_DOUBLE_EQ(t.argument1[1], F(2 + 2 / 10.0) * kRad);
  EXPECT_DOUBLE_EQ(t.factor1[1], F(1 + 2 / 100.0 + 2 / 1000.0));
  EXPECT_DOUBLE_EQ(t.argument2[1], F(2 + 3 / 10.0) * kRad);
  EXPECT_DOUBLE_EQ(t.factor2[0], F(1 + 1 / 100.0 + 3 / 1000.0));

  // The table's last year loads one year of factors.
  ASSERT_EQ(run.Load(2010), kChartOk);
  EXPECT_DOUBLE_EQ(t.factor1[0], F(1 + 1 / 100.0 + 5 / 1000.0));
  EXPECT_DOUBLE_EQ(t.argument1[0], F(1 + 5 / 10.0) * kRad);
  // The load of 2007 left 1.013 here, so 0 shows that the values for the second year are cleared
  // and not carried over.
  EXPECT_EQ(t.factor2[0], 0);
  EXPECT_EQ(t.argument2[0], 0);

  EXPECT_EQ(run.Load(2011), kTideLoadedYearOutside);
  EXPECT_EQ(run.Load(2004), kTideLoadedYearOutside);
}

TEST(ChartStationTables, LoadedYearsRefuseWhatTheTableCannotGive) {
  {
    // The station asks for five constituents where the table holds four.
    YearsRun run(5);
    EXPECT_EQ(run.Load(2006), kTideBadConstituents);
  }
  {
    // Block 0 counts 151 constituents.
    StationChart chart;
    // The station asks for a single constituent, so the refusal has to come from the table's own
    // count.
    chart.Table().SetCount(151);
    chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
    ChartPortContext& context = chart.Open();
    auto state = std::make_unique<StationCalcState>();
    state->context = &context;
    context.station.loadedYear = 2006;
    context.station.stationConstituents = 1;
    EXPECT_EQ(LoadConstituentYears(state.get()), kTideTooManyConstituents);
  }
  // A block that ends before the loaded years, or holds a missing value
  // for them.
  struct Damage {
    const char* name;
    // One argument and factor for each year from 2005 on.
    std::vector<ConstituentYear> years;
    int32_t y1;
    ChartStatus status;
  };
  const Damage damages[] = {
      {"ends before Y1", {{1, 1}, {1, 1}}, 2007, kTideLoadedYearOutside},
      {"ends before Y1 + 1", {{1, 1}, {1, 1}}, 2006, kTideLoadedYearOutside},
      {"holds Y1 and Y1 + 1", {{1, 1}, {1, 1}}, 2005, kChartOk},
      {"a missing factor", {{1, 1}, {1, kMissingValue}}, 2005, kTideLoadedYearOutside},
      {"a missing argument", {{kMissingValue, 1}, {1, 1}}, 2005, kTideLoadedYearOutside},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    StationChart chart;
    // The table claims a span of 5 while its block holds two years, 2005 and 2006. Loading 2006 is
    // within the claimed span but needs 2007 as well, so the block's real length has to be
    // checked, not just the span.
    chart.Table() = ConstituentTableWriter(2005, 5);
    chart.Table().Add({15, d.years});
    chart.Add(13, 0x00, TideConstituentData(TwoTerms()));
    ChartPortContext& context = chart.Open();
    auto state = std::make_unique<StationCalcState>();
    state->context = &context;
    context.station.loadedYear = d.y1;
    context.station.stationConstituents = 1;
    EXPECT_EQ(LoadConstituentYears(state.get()), d.status);
  }
}

TEST(ChartStationTables, Weights) {
  YearsRun run;
  ChartStationTables& t = run.context->station;
  ASSERT_EQ(run.Load(2006), kChartOk);
  // The amplitudes are overwritten by hand, so the expected weights follow from the factors alone;
  // the zero one must give a weight of exactly 0.
  t.amplitude[0] = 2;
  t.amplitude[1] = 0;
  StationCalcState& s = *run.state;
  // The year after Y1 weighs with factor 2.
  t.evaluatedYear = 2007;
  // Zero asks for the normaliser to be computed. Here 2007 gives the larger sum, 2 * 1.012 =
  // 2.024, and as it is also the evaluated year, the single term weighs exactly 1.
  s.normaliser1 = 0;
  ASSERT_EQ(ComputeWeights(&s, 1), kChartOk);
  EXPECT_DOUBLE_EQ(s.normaliser1, 2 * t.factor2[0]);
  EXPECT_DOUBLE_EQ(s.weights1[0], 1);
  EXPECT_EQ(s.weights1[1], 0);
  // A normaliser already set is kept; axis 0 fills the axis-2 weights.
  t.evaluatedYear = 2006;
  s.normaliser2 = 4;
  ASSERT_EQ(ComputeWeights(&s, 0), kChartOk);
  // With the preset normaliser of 4 and the 2006 factor of 1.011 the weight is 2.022 / 4 = 0.5055;
  // a recomputed normaliser would give almost 1.
  EXPECT_DOUBLE_EQ(s.weights2[0], 2 * t.factor1[0] / 4);
  // A zero normaliser, and years outside the table.
  t.amplitude[0] = 0;
  // Reset because the normaliser from the first run would otherwise be kept and hide the zero sum.
  s.normaliser1 = 0;
  EXPECT_EQ(ComputeWeights(&s, 1), kTideBadConstituents);
  t.amplitude[0] = -1;
  s.normaliser1 = 0;
  EXPECT_EQ(ComputeWeights(&s, 1), kTideBadConstituents);
  // 2010 can be loaded, as shown above, but not evaluated. The sum is still negative here, so the
  // year has to be checked before the normaliser for this status to come back.
  for (int32_t year : {2004, 2010}) {
    t.evaluatedYear = year;
    EXPECT_EQ(ComputeWeights(&s, 1), kTideYearOutsideTable) << year;
  }
}

}  // namespace station_tables_test
