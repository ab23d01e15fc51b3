#pragma once
// The decoders of a chart station's data, one per table form, into the
// records the predictors work on (tides/chart/station_records.h). Each
// first reads block 0 of the constituent table and returns its error; each
// stops at the first error and leaves what it stored so far.
//
// Station data layouts (byte offsets; floats are binary32, FF FF FF FF
// marks a missing value; every station has its s16 zone minutes at 2):
// - Tide constituents (0x00, 0x40): from 16 four datum heights (not used),
//   32 the mean, from 36 N pairs {amplitude, phase lag in degrees}.
// - Secondary tide (0x00 reference): 4 time offset C (minutes), 8 factor C,
//   12 add C, 16 time offset D, 20 factor D, 24 add D.
// - Current constituents (0x00, 0x40): 20 flood direction, 36 ebb
//   direction, 40 the axis-1 mean, from 44 N pairs; two axes (source bits
//   2..3 not 0): then the axis-2 mean and N pairs.
// - Secondary current: 4 A, 8 C, 12 B, 16 D (minutes), 20 factor C, 24
//   factor D; longer than 28 bytes: 44 flood and 60 ebb direction.
// - Group table (0x80): from 16 MHWS, MHWN, MLWN, MLWS; from 32 the level,
//   then g and H of M2, S2, K1, O1; from 68 F4, f4, F6, f6; with 132 bytes
//   or more, twelve seasonal levels from 84.
// - Monthly groups (0x90): standard heights as 0x80; from 32 fourteen
//   groups {u8 count, count floats}: level block, g and H of M2, S2, K1,
//   O1, F4, f4, F6, f6, seasonal level. A group holds at most 12 values
//   (the level block 10).
// - Secondary group port: from 16 eight minute values (high water T1, D1,
//   T2, D2, then low water), four height differences, optionally twelve
//   seasonal levels.
// - Hourly streams (0x20): from 8 thirteen rows {s8 hour, s16 direction 1,
//   float rate 1, s16 direction 2, float rate 2}.
//
// A station shorter than what its form reads is refused with 0x10010017,
// as is a constituent-form mean, amplitude or phase marked missing: each
// would otherwise bring bytes or NaN into every later sum. The group forms
// and the secondary corrections keep their missing marks for the
// predictors to check where they use them.
//
// Results besides those of the readers (tides/chart/station_data.h):
// 0x10001 without a state or context; 0x1001E for more than 150
// constituents; 0x10023 for a reference of another table form;
// 0x10010017 as above, or for an hourly stream row with a negative
// direction or a missing rate.

#include <cstdint>

#include "tides/chart/station_data.h"
#include "tides/chart/station_records.h"

namespace tides::chart {

// Heights in feet (source unit 1) are multiplied by this.
inline constexpr double kMetresPerFoot = 0.3048;

// The least data lengths of the forms.
inline constexpr uint32_t kTideConstituentsBytes = 36;
inline constexpr uint32_t kSecondaryTideBytes = 28;
inline constexpr uint32_t kCurrentConstituentsBytes = 44;
inline constexpr uint32_t kTwoAxisCurrentBytes = 48;
inline constexpr uint32_t kSecondaryCurrentBytes = 28;
inline constexpr uint32_t kSecondaryCurrentDirectionsBytes = 64;
inline constexpr uint32_t kGroupTableBytes = 84;
inline constexpr uint32_t kGroupTableSeasonalBytes = 132;
inline constexpr uint32_t kSecondaryGroupBytes = 64;
inline constexpr uint32_t kSecondaryGroupSeasonalBytes = 112;
inline constexpr uint32_t kHourlyStreamBytes = 177;

// A tide station of the constituent form (its reference's, for a secondary
// station: main port not 0) into the state and the context's arrays; the
// axis-1 weights are computed.
ChartStatus DecodeTideConstituents(StationCalcState* state, uint32_t serviceId,
                                   uint32_t headerPos, uint32_t mainPort, uint32_t dataLength,
                                   uint32_t source);

// A current station of the constituent form; a secondary's reference is
// found under the service id of its table code's data class. Two axes: the
// axis-2 weights are computed from the axis-2 amplitudes, whose place the
// axis-2 phases then take.
ChartStatus DecodeCurrentConstituents(StationCalcState* state, uint32_t serviceId,
                                      uint32_t headerPos, uint32_t tableCode, uint32_t mainPort,
                                      uint32_t dataLength, uint32_t source);

// A tide station of the group forms (0x80, anything else as 0x90).
ChartStatus DecodeTideGroups(GlobalTideStruct* port, uint32_t serviceId, uint32_t headerPos,
                             uint32_t mainPort, uint32_t dataLength, uint32_t source);

// A stream table, and with a main port its tide station's groups.
ChartStatus DecodeHourlyStreams(GlobalTideStruct* port, CurrentStruct* streams,
                                uint32_t serviceId, uint32_t headerPos, uint32_t tableCode,
                                uint32_t mainPort, uint32_t dataLength, uint32_t source);

// The weights of axis 1 (axis 1) or axis 2 (axis 0): amplitude x factor /
// normaliser, the factor of the loaded year when it is the year being
// evaluated, else of the year after; a normaliser of 0 is first set to
// the larger of the sums of amplitude x factor of either year. 0x10016 for
// an evaluated year outside first year .. first year + span - 1; 0x1001D
// for a normaliser <= 0.
ChartStatus ComputeWeights(StationCalcState* state, int32_t axis);

}  // namespace tides::chart
