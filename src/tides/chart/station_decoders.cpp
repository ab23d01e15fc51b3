/*
 * Turns the packed bytes of one chart station into the numbers the predictors work on: constituent
 * arrays with weights, group tables or stream rows. The decoders share the context's single
 * station cache, which is filled with a secondary station's own data first and with its
 * reference's data afterwards. Whatever is needed from the first fill must therefore be copied out
 * before the second. From then on a StationAt names the station in force, so standard and
 * secondary stations run through the same code. The constituent decoders end in ComputeWeights,
 * which depends on the amplitudes, the constituent count and the loaded years being in place.
 */
#include "tides/chart/station_decoders.h"

#include <algorithm>

#include "charts/kernel/port_status.h"
#include "tides/chart/port_directory.h"
#include "tides/chart/tide_status.h"

namespace tides::chart {

using namespace charts::glue;

namespace {

constexpr uint32_t kZoneAt = 2;
constexpr int32_t kSecondsPerMinute = 60;
// Pi / 180 to 14 decimals: 180 degrees become 3.1415926535892.
constexpr double kRadiansPerDegree = 0.01745329251994;
constexpr uint32_t kTableHeadBytes = 12;
// Counts the values in group 0, not groups. It must not exceed kLevelBlockValues, the size of the
// array GroupSlot indexes with it.
constexpr uint32_t kLevelBlockGroups = 10;
constexpr uint32_t kGroupValues = 12;
constexpr uint32_t kGroups = 14;
// The last group, and the only one the data may leave out. Its number is also the bit position of
// kSeasonalLevelFlag.
constexpr uint32_t kSeasonalGroup = 13;
constexpr uint32_t kFloatBytes = 4;

// Only the status counts: the bytes and the count are dropped. A failed read stops a decoder
// before it has changed any record.
ChartStatus ReadTableHead(const ChartPortContext& context) {
  uint8_t head[kTableHeadBytes];
  uint32_t count = 0;
  return ChartReadConstituentBlock(&context, 0, head, kTableHeadBytes, &count);
}

// The station's data, at most `capacity` bytes, into the context's cache.
ChartStatus ReadStation(ChartPortContext& context, uint32_t serviceId, uint32_t headerPos,
                        uint32_t capacity) {
  // The length handed back is not passed on. Callers bound their offsets by the data length from
  // the station's header.
  uint32_t length = 0;
  return ChartReadStationData(&context, serviceId, headerPos, &length, &context.station.cache,
                              capacity);
}

// Cursors go by value, so reading through one does not move another. Take a new one after each
// ReadStation, because the bytes then belong to a different read.
PackedCursor CacheAt(const ChartPortContext& context, uint32_t at) {
  return PackedCursor{context.station.cache.bytes, context.station.cache.count, at};
}

double FloatAt(const ChartPortContext& context, uint32_t at) {
  PackedCursor cursor = CacheAt(context, at);
  return DecodePackedFloat(cursor);
}

// The word is signed, so zones west of Greenwich work: -300 minutes give -18000 seconds. Even the
// extreme 16-bit values times 60 fit in an int32.
int32_t ZoneSeconds(const ChartPortContext& context) {
  PackedCursor cursor = CacheAt(context, kZoneAt);
  return ChartReadPackedWord(cursor) * kSecondsPerMinute;
}

// Minutes to seconds, a missing mark kept.
double Seconds(double minutes) {
  return IsMissingValue(minutes) ? minutes : minutes * kSecondsPerMinute;
}

// The missing mark is an exact bit pattern, so it is returned untouched rather than sent through a
// multiplication that need not keep its bits.
double Scaled(double value, double factor) {
  return IsMissingValue(value) ? value : value * factor;
}

// Every unit other than feet passes unchanged. A height of 10 feet becomes 3.048. For a secondary
// station the callers pass the reference's source, not its own.
double UnitFactor(uint32_t source) {
  return (source & kUnitBits) == kUnitFeet ? kMetresPerFoot : 1.0;
}

bool IsGroupForm(uint32_t source) {
  const uint32_t form = source & kFormBits;
  return form == kGroupForm || form == kMonthlyGroupForm;
}

bool IsConstituentForm(uint32_t source) {
  return (source & kFormBits) == kConstituentForm;
}

// The station a decoder reads: a secondary's own data first, then its
// reference's.
struct StationAt {
  uint32_t serviceId;
  uint32_t headerPos;
  uint32_t dataLength;
  // Form, unit and axis bits. After MoveToReference these are the reference's, and they then
  // govern how the secondary's own corrections are scaled too.
  uint32_t source;
};

// Moves on to a secondary station's reference: its header at the main
// port under the reference's service id, of a form `accepts` takes.
template <class Accepts>
ChartStatus MoveToReference(const ChartPortContext& context, uint32_t referenceService,
                            uint32_t mainPort, Accepts accepts, StationAt& station) {
  StationHeader reference{};
  const ChartStatus read = ChartReadStationHeader(&context, referenceService, mainPort, &reference);
  if (read != kChartOk) return read;
  if (!accepts(reference.source)) return kTideOtherReferenceForm;
  // Written only once the header is read and its form accepted, so on an error the caller's
  // station is unchanged. All four fields change together; a mix of both stations would read one
  // station with the other's length.
  station = {referenceService, mainPort, reference.dataLength, reference.source};
  return kChartOk;
}

// N pairs {amplitude, phase in degrees} from `at`, each a value; false
// when one is marked missing.
bool ReadPairs(const ChartPortContext& context, uint32_t at, uint32_t n, double unit,
               double* amplitudes, double* phases) {
  // The pairs take 8 * n bytes from `at`. The caller has to make sure that the cache holds them
  // and that n fits both arrays.
  PackedCursor cursor = CacheAt(context, at);
  for (uint32_t i = 0; i < n; ++i) {
    const double amplitude = DecodePackedFloat(cursor);
    const double phase = DecodePackedFloat(cursor);
    // Tested before the scaling, while the mark is still intact. Pairs before the missing one are
    // already stored, so after false the arrays hold a partial station.
    if (IsMissingValue(amplitude) || IsMissingValue(phase)) return false;
    // The unit applies to the amplitude alone: with feet, a pair {2.0, 90} is stored as 0.6096 and
    // 1.5708.
    amplitudes[i] = amplitude * unit;
    phases[i] = phase * kRadiansPerDegree;
  }
  return true;
}

ChartStatus LoadAndWeigh(StationCalcState& state, uint32_t constituents) {
  // Set first because ComputeWeights takes its loop bound from this field; an old count would
  // weigh the wrong number of constituents.
  state.context->station.stationConstituents = static_cast<int32_t>(constituents);
  const ChartStatus loaded = LoadConstituentYears(&state);
  if (loaded != kChartOk) return loaded;
  // Zero makes ComputeWeights derive a new normaliser. A value left from an earlier station would
  // be kept and would scale these weights wrongly.
  state.normaliser1 = 0;
  return ComputeWeights(&state, 1);
}

// Where value j of group k lives.
double* GroupSlot(GlobalTideStruct& port, uint32_t k, uint32_t j) {
  if (k == 0) return &port.levelBlock[j];
  // Groups 1..8 alternate phase and amplitude for each constituent. Groups 5 and 6 both give (k -
  // 1) / 2 = 2, which is K1: odd 5 is its phase, even 6 its amplitude.
  if (k <= 8) {
    const uint32_t constituent = (k - 1) / 2;
    return k % 2 == 1 ? &port.phase[j][constituent] : &port.amplitude[j][constituent];
  }
  switch (k) {
    case 9:
      return &port.phase4[j];
    case 10:
      return &port.factor4[j];
    case 11:
      return &port.phase6[j];
    case 12:
      return &port.factor6[j];
    // Takes group 13, and would take any higher number as well. Neither k nor j is checked here,
    // so callers keep k below kGroups and j within the group's room.
    default:
      return &port.seasonalLevel[j];
  }
}

// In these groups the readers store 0 for a missing mark; the other groups keep the mark.
bool IsShallowWaterGroup(uint32_t k) {
  return k >= 9 && k <= 12;
}

// Without this, a group with fewer values than its room would show the previous station's numbers
// in the remaining slots. The flags need clearing too, as the readers only ever add bits.
void ClearGroups(GlobalTideStruct& port) {
  const double missing = ChartMissingValue();
  for (uint32_t k = 0; k < kGroups; ++k) {
    const uint32_t values = k == 0 ? kLevelBlockGroups : kGroupValues;
    for (uint32_t j = 0; j < values; ++j) *GroupSlot(port, k, j) = missing;
  }
  port.groupFlags = 0;
}

// Replaces the missing marks with zeros, so that a port without seasonal levels counts as having
// no seasonal change rather than an unknown one.
void ZeroSeasonalLevel(double* levels) {
  std::fill(levels, levels + kMonths, 0.0);
}

// Form 0x80: one value per group.
ChartStatus ReadSingleGroups(GlobalTideStruct& port, uint32_t length) {
  const ChartPortContext& context = *port.context;
  // Twelve seasonal levels follow F4 .. f6 only in full; a length between
  // the two layouts is no station of this form.
  if (length < kGroupTableBytes ||
      (length > kGroupTableBytes + kFloatBytes && length < kGroupTableSeasonalBytes)) {
    return kTideUnusableData;
  }
  PackedCursor cursor = CacheAt(context, 32);
  // Thirteen floats from byte 32 end at byte 84, exactly where the seasonal levels begin, so the
  // same cursor runs on into them below.
  for (uint32_t k = 0; k <= 12; ++k) {
    double v = DecodePackedFloat(cursor);
    if (IsShallowWaterGroup(k) && IsMissingValue(v)) v = 0;
    *GroupSlot(port, k, 0) = v;
  }
  if (length < kGroupTableSeasonalBytes) {
    ZeroSeasonalLevel(port.seasonalLevel);
    return kChartOk;
  }
  for (uint32_t j = 0; j < kMonths; ++j) port.seasonalLevel[j] = DecodePackedFloat(cursor);
  // The only flag this form sets. Every other group has a single value, which GroupSlot put at
  // index 0.
  port.groupFlags |= kSeasonalLevelFlag;
  return kChartOk;
}

// Form 0x90: fourteen counted groups from byte 32. A count above the
// group's room, or floats past the data's end, refuse the station before
// the group is written; a missing count byte of the seasonal group means
// no seasonal levels.
ChartStatus ReadCountedGroups(GlobalTideStruct& port, uint32_t length) {
  const ChartPortContext& context = *port.context;
  const uint8_t* data = context.station.cache.bytes;
  uint32_t at = 32;
  for (uint32_t k = 0; k < kGroups; ++k) {
    // Checked before the count byte is read, which keeps data[at] inside the station. Leaving the
    // loop is possible because the seasonal group is the last.
    if (at >= length) {
      if (k != kSeasonalGroup) return kTideUnusableData;
      ZeroSeasonalLevel(port.seasonalLevel);
      break;
    }
    const uint32_t count = data[at];
    at += 1;
    const uint32_t room = k == 0 ? kLevelBlockGroups : kGroupValues;
    // The room check comes first, so the product is at most 48. With length 60 and at 33, six
    // floats end at 57 and pass, while seven would end at 61 and are refused.
    if (count > room || at + kFloatBytes * count > length) return kTideUnusableData;
    PackedCursor cursor = CacheAt(context, at);
    for (uint32_t j = 0; j < count; ++j) {
      double v = DecodePackedFloat(cursor);
      if (IsShallowWaterGroup(k) && IsMissingValue(v)) v = 0;
      *GroupSlot(port, k, j) = v;
    }
    // The cursor moved through the floats on its own, so `at` has to be moved by the same amount
    // to reach the next count byte.
    at += kFloatBytes * count;
    // One value leaves the bit clear and is the group's value for all months; twelve values in
    // group 3 set bit 3, which is 8. A count of 0 leaves the slots as ClearGroups set them.
    if (count > 1) port.groupFlags |= static_cast<uint16_t>(1u << k);
  }
  return kChartOk;
}

// A secondary group port's own data: time and height differences and its
// seasonal levels.
ChartStatus ReadSecondaryGroups(GlobalTideStruct& port, uint32_t length) {
  // Exactly 64 bytes, or at least 112: a length of 80 would hold only part of the seasonal levels.
  // Unlike the single-value form, no extra float is tolerated.
  if (length < kSecondaryGroupBytes ||
      (length > kSecondaryGroupBytes && length < kSecondaryGroupSeasonalBytes)) {
    return kTideUnusableData;
  }
  PackedCursor cursor = CacheAt(*port.context, 16);
  // The data interleaves times and differences while the record keeps them in separate arrays. The
  // order of this list is the byte order, so it must not be rearranged.
  double* times[8] = {&port.highWaterTimes[0], &port.highWaterDifferences[0],
                      &port.highWaterTimes[1], &port.highWaterDifferences[1],
                      &port.lowWaterTimes[0],  &port.lowWaterDifferences[0],
                      &port.lowWaterTimes[1],  &port.lowWaterDifferences[1]};
  for (double* t : times) *t = Seconds(DecodePackedFloat(cursor));
  // Still in the data's unit. DecodeTideGroups scales them once the reference's source is known.
  for (double& d : port.heightDifferences) d = DecodePackedFloat(cursor);
  if (length < kSecondaryGroupSeasonalBytes) {
    ZeroSeasonalLevel(port.secondarySeasonalLevel);
  } else {
    for (double& level : port.secondarySeasonalLevel) level = DecodePackedFloat(cursor);
  }
  return kChartOk;
}

}  // namespace

ChartStatus DecodeTideConstituents(StationCalcState* state, uint32_t serviceId,
                                   uint32_t headerPos, uint32_t mainPort, uint32_t dataLength,
                                   uint32_t source) {
  if (!state || !state->context) return kPortNoContext;
  ChartPortContext& context = *state->context;
  const ChartStatus head = ReadTableHead(context);
  if (head != kChartOk) return head;
  SecondaryCorrections& c = state->secondary;
  StationAt at{serviceId, headerPos, dataLength, source};
  const bool secondary = mainPort != 0;
  if (secondary) {
    if (dataLength < kSecondaryTideBytes) return kTideUnusableData;
    const ChartStatus own = ReadStation(context, serviceId, headerPos, dataLength);
    if (own != kChartOk) return own;
    // Must be taken now: the next ReadStation puts the reference's bytes, and its zone, in the
    // cache.
    state->ownZoneOffset = ZoneSeconds(context);
    c.timeC = Seconds(FloatAt(context, 4));
    c.factorC = FloatAt(context, 8);
    c.addC = FloatAt(context, 12);
    c.timeD = Seconds(FloatAt(context, 16));
    c.factorD = FloatAt(context, 20);
    c.addD = FloatAt(context, 24);
    const ChartStatus found = MoveToReference(context, serviceId, mainPort, IsConstituentForm, at);
    if (found != kChartOk) return found;
  }
  const double unit = UnitFactor(at.source);
  if (secondary) {
    // The addends wait until here because their unit comes from the reference's source. The
    // factors are plain ratios and need no unit.
    c.addC = Scaled(c.addC, unit);
    c.addD = Scaled(c.addD, unit);
  }
  state->squaredSpeed = false;
  // Has to precede the subtraction, which is unsigned and would wrap to a huge count. A length of
  // 332 gives (332 - 36) / 8 = 37 pairs; bytes short of a full pair are ignored.
  if (at.dataLength < kTideConstituentsBytes) return kTideUnusableData;
  const uint32_t n = (at.dataLength - kTideConstituentsBytes) / 8;
  if (n > kChartConstituents) return kTideTooManyConstituents;
  const ChartStatus data = ReadStation(context, at.serviceId, at.headerPos, at.dataLength);
  if (data != kChartOk) return data;
  state->referenceZoneOffset = ZoneSeconds(context);
  if (!secondary) state->ownZoneOffset = state->referenceZoneOffset;
  // Uses the station's own zone, not the reference's: a local offset of 7200 and an own zone of
  // 3600 give 3600. Widened first so that the subtraction is done in 64 bits.
  state->timeShift = int64_t{context.station.localTimeOffset} - state->ownZoneOffset;
  const double mean = FloatAt(context, 32);
  if (IsMissingValue(mean) || !ReadPairs(context, kTideConstituentsBytes, n, unit,
                                         context.station.amplitude, context.station.phase)) {
    return kTideUnusableData;
  }
  state->mean1 = mean * unit;
  return LoadAndWeigh(*state, n);
}

ChartStatus DecodeCurrentConstituents(StationCalcState* state, uint32_t serviceId,
                                      uint32_t headerPos, uint32_t tableCode, uint32_t mainPort,
                                      uint32_t dataLength, uint32_t source) {
  if (!state || !state->context) return kPortNoContext;
  ChartPortContext& context = *state->context;
  const ChartStatus head = ReadTableHead(context);
  if (head != kChartOk) return head;
  StationAt at{serviceId, headerPos, dataLength, source};
  const bool secondary = mainPort != 0;
  // Reset for every station, so one without directions does not keep those of the station decoded
  // before it.
  state->secondaryFloodDirection = -1;
  state->secondaryEbbDirection = -1;
  if (secondary) {
    const bool directions = dataLength > kSecondaryCurrentBytes;
    // Either exactly 28 bytes or at least 64, since the ebb direction at 60 ends at byte 64.
    // Lengths from 29 to 63 are refused.
    if (dataLength < kSecondaryCurrentBytes ||
        (directions && dataLength < kSecondaryCurrentDirectionsBytes)) {
      return kTideUnusableData;
    }
    const ChartStatus own =
        ReadStation(context, serviceId, headerPos, kSecondaryCurrentDirectionsBytes);
    if (own != kChartOk) return own;
    SecondaryCorrections& c = state->secondary;
    state->ownZoneOffset = ZoneSeconds(context);
    c.timeA = Seconds(FloatAt(context, 4));
    c.timeC = Seconds(FloatAt(context, 8));
    c.timeB = Seconds(FloatAt(context, 12));
    c.timeD = Seconds(FloatAt(context, 16));
    c.factorC = FloatAt(context, 20);
    c.factorD = FloatAt(context, 24);
    c.addC = 0;
    c.addD = 0;
    if (directions) {
      const double flood = FloatAt(context, 44);
      const double ebb = FloatAt(context, 60);
      state->secondaryFloodDirection = IsMissingValue(flood) ? -1 : flood;
      state->secondaryEbbDirection = IsMissingValue(ebb) ? -1 : ebb;
    }
    // Unlike a tide station's reference, which shares its service id, a current station's
    // reference is looked up by table code.
    uint32_t referenceService = 0;
    const ChartStatus id = ChartGetDataServiceId(&context, tableCode, &referenceService);
    if (id != kChartOk) return id;
    const ChartStatus found =
        MoveToReference(context, referenceService, mainPort, IsConstituentForm, at);
    if (found != kChartOk) return found;
  }
  state->squaredSpeed = (at.source & kUnitBits) == kUnitSquaredSpeed;
  const bool twoAxes = (at.source & kAxisBits) != 0;
  if (at.dataLength < (twoAxes ? kTwoAxisCurrentBytes : kCurrentConstituentsBytes)) {
    return kTideUnusableData;
  }
  // Each constituent costs 8 bytes per axis. A two-axis length of 208 gives (208 - 48) / 16 = 10,
  // so axis 1 ends at 44 + 80 = 124 and axis 2 fills the other 4 + 80 bytes.
  const uint32_t n = twoAxes ? (at.dataLength - kTwoAxisCurrentBytes) / 16
                             : (at.dataLength - kCurrentConstituentsBytes) / 8;
  if (n > kChartConstituents) return kTideTooManyConstituents;
  const uint32_t axis1Bytes = kCurrentConstituentsBytes + 8 * n;
  const ChartStatus data = ReadStation(context, at.serviceId, at.headerPos, axis1Bytes);
  if (data != kChartOk) return data;
  state->referenceZoneOffset = ZoneSeconds(context);
  if (!secondary) state->ownZoneOffset = state->referenceZoneOffset;
  state->timeShift = int64_t{context.station.localTimeOffset} - state->ownZoneOffset;
  const double flood = FloatAt(context, 20);
  const double ebb = FloatAt(context, 36);
  state->referenceFloodDirection = IsMissingValue(flood) ? 0 : flood;
  state->referenceEbbDirection = IsMissingValue(ebb) ? 0 : ebb;
  const double mean = FloatAt(context, 40);
  if (IsMissingValue(mean) || !ReadPairs(context, kCurrentConstituentsBytes, n, 1.0,
                                         context.station.amplitude, context.station.phase)) {
    return kTideUnusableData;
  }
  state->mean1 = mean;
  // Axis 1 has to be weighed before axis 2 is read, because the axis-2 amplitudes overwrite the
  // same amplitude array.
  const ChartStatus weighed = LoadAndWeigh(*state, n);
  if (weighed != kChartOk || !twoAxes) return weighed;

  uint32_t from = axis1Bytes;
  // The cache now starts at the axis-2 block, so the offsets below count from 0: the mean at 0,
  // the pairs from 4.
  const ChartStatus axis2 = ChartReadStationDataFrom(&context, at.serviceId, at.headerPos, &from,
                                                     &context.station.cache, 4 + 8 * n);
  if (axis2 != kChartOk) return axis2;
  const double mean2 = FloatAt(context, 0);
  // A local array, because the context's phase array still holds the axis-1 phases, which must
  // survive.
  double phases[kChartConstituents];
  if (IsMissingValue(mean2) ||
      !ReadPairs(context, 4, n, 1.0, context.station.amplitude, phases)) {
    return kTideUnusableData;
  }
  state->mean2 = mean2;
  state->normaliser2 = 0;
  const ChartStatus weights2 = ComputeWeights(state, 0);
  if (weights2 != kChartOk) return weights2;
  // From here the amplitude array serves as the axis-2 phases.
  std::copy(phases, phases + n, context.station.amplitude);
  return kChartOk;
}

ChartStatus DecodeTideGroups(GlobalTideStruct* port, uint32_t serviceId, uint32_t headerPos,
                             uint32_t mainPort, uint32_t dataLength, uint32_t source) {
  if (!port || !port->context) return kPortNoContext;
  ChartPortContext& context = *port->context;
  const ChartStatus head = ReadTableHead(context);
  if (head != kChartOk) return head;
  // Runs before any station data is read, so a station refused further down leaves missing marks
  // in its groups, not the last port's values.
  ClearGroups(*port);
  port->ownSource = static_cast<int32_t>(source);
  port->referenceSource = static_cast<int32_t>(source);
  StationAt at{serviceId, headerPos, dataLength, source};
  const bool secondary = mainPort != 0;
  if (secondary) {
    if (dataLength < kSecondaryGroupBytes) return kTideUnusableData;
    const ChartStatus own = ReadStation(context, serviceId, headerPos, dataLength);
    if (own != kChartOk) return own;
    const ChartStatus differences = ReadSecondaryGroups(*port, dataLength);
    if (differences != kChartOk) return differences;
    const ChartStatus found = MoveToReference(context, serviceId, mainPort, IsGroupForm, at);
    if (found != kChartOk) return found;
    port->referenceSource = static_cast<int32_t>(at.source);
  }
  const double unit = UnitFactor(at.source);
  if (secondary) {
    // Both the differences and the standard heights end up in metres; missing ones keep their
    // mark.
    for (double& d : port->heightDifferences) d = Scaled(d, unit);
  }
  // Both forms read the standard heights before their groups.
  if (at.dataLength < 32) return kTideUnusableData;
  const ChartStatus data = ReadStation(context, at.serviceId, at.headerPos, at.dataLength);
  if (data != kChartOk) return data;
  port->zoneOffset = ZoneSeconds(context);
  PackedCursor heights = CacheAt(context, 16);
  for (double& h : port->standardHeights) h = Scaled(DecodePackedFloat(heights), unit);
  return (at.source & kFormBits) == kGroupForm ? ReadSingleGroups(*port, at.dataLength)
                                               : ReadCountedGroups(*port, at.dataLength);
}

ChartStatus DecodeHourlyStreams(GlobalTideStruct* port, CurrentStruct* streams,
                                uint32_t serviceId, uint32_t headerPos, uint32_t tableCode,
                                uint32_t mainPort, uint32_t dataLength, uint32_t source) {
  if (!port || !port->context || !streams || !streams->context) return kPortNoContext;
  ChartPortContext& context = *streams->context;
  const ChartStatus head = ReadTableHead(context);
  if (head != kChartOk) return head;
  // Thirteen rows of 1 + 2 + 4 + 2 + 4 = 13 bytes from byte 8 end at 8 + 169 = 177.
  if (dataLength < kHourlyStreamBytes) return kTideUnusableData;
  const ChartStatus data = ReadStation(context, serviceId, headerPos, dataLength);
  if (data != kChartOk) return data;
  streams->zoneOffset = ZoneSeconds(context);
  PackedCursor cursor = CacheAt(context, 8);
  for (StreamRow& row : streams->rows) {
    row.hour = ChartPackedReadByte(cursor);
    row.direction1 = ChartReadPackedWord(cursor);
    row.rate1 = DecodePackedFloat(cursor);
    row.direction2 = ChartReadPackedWord(cursor);
    row.rate2 = DecodePackedFloat(cursor);
    // A negative second direction is let through; only the first direction and the two rates can
    // refuse the table. Rows up to and including the refused one are already stored.
    if (row.direction1 < 0 || IsMissingValue(row.rate1) || IsMissingValue(row.rate2)) {
      return kTideUnusableData;
    }
  }
  if (mainPort == 0) return kChartOk;
  uint32_t referenceService = 0;
  const ChartStatus id = ChartGetDataServiceId(&context, tableCode, &referenceService);
  if (id != kChartOk) return id;
  StationAt reference{};
  const ChartStatus found =
      MoveToReference(context, referenceService, mainPort, IsGroupForm, reference);
  if (found != kChartOk) return found;
  // Main port 0 makes the reference decode as a standard port, with no further reference. The read
  // goes through the port's context, and the stream rows are already out of the cache by now.
  return DecodeTideGroups(port, reference.serviceId, reference.headerPos, 0, reference.dataLength,
                          reference.source);
}

ChartStatus ComputeWeights(StationCalcState* state, int32_t axis) {
  if (!state || !state->context) return kPortNoContext;
  const ChartStationTables& tables = state->context->station;
  const int64_t first = tables.firstYear;
  const int64_t year = tables.evaluatedYear;
  // The last year is exclusive: first year 1990 with a span of 3 allows 1990 to 1992. The sum is
  // formed in 64 bits.
  if (year < first || year >= first + tables.yearSpan) return kTideYearOutsideTable;
  const bool axis1 = axis == 1;
  double& normaliser = axis1 ? state->normaliser1 : state->normaliser2;
  double* weights = axis1 ? state->weights1 : state->weights2;
  // Clamped because the count indexes fixed arrays; a negative one would turn into a huge unsigned
  // bound.
  const uint32_t n = static_cast<uint32_t>(
      std::clamp(tables.stationConstituents, 0, static_cast<int32_t>(kChartConstituents)));
  const double* amplitude = tables.amplitude;
  // A normaliser already set is kept, so weights computed later for another year stay on the same
  // scale.
  if (normaliser == 0) {
    double sum1 = 0, sum2 = 0;
    for (uint32_t i = 0; i < n; ++i) {
      if (amplitude[i] == 0) continue;
      sum1 += amplitude[i] * tables.factor1[i];
      sum2 += amplitude[i] * tables.factor2[i];
    }
    // Taking the larger sum covers both years. Amplitudes 2 and 1 with factors 1.0, 0.9 and then
    // 1.1, 0.8 give sums 2.9 and 3.0; divided by 3.0, the loaded year's weights are 0.667 and 0.3.
    normaliser = std::max(sum1, sum2);
  }
  // Written as a negation so that NaN is refused as well. No constituents, or amplitudes that are
  // all zero, leave the sum at 0 and end here.
  if (!(normaliser > 0)) return kTideBadConstituents;
  const double* factor = year == tables.loadedYear ? tables.factor1 : tables.factor2;
  state->weightsYear = static_cast<int32_t>(year);
  for (uint32_t i = 0; i < n; ++i) {
    weights[i] = amplitude[i] == 0 ? 0 : amplitude[i] * factor[i] / normaliser;
  }
  return kChartOk;
}

}  // namespace tides::chart
