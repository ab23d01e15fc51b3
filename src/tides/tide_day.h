#pragma once
// A tide station's local day: its high and low waters and a curve of
// evenly spaced heights, and the tide station reply (DataSearch reply 70)
// that carries them to the tide screen.
//
// The day is a local day; the station data's time base is prediction time,
// local time = prediction time + offset (the unit's daylight-saving offset,
// 0 or 3600 s). The day is searched from its local 00:00:00 - offset to its
// 23:59:59 - offset and every time handed out is local again.
//
// Curve minutes: with N samples step = 1440 / N; the minutes advance by
// the truncated step and, every period-th sample, by one more, so that N
// samples spread over the day (98: every 15 minutes, 00:00 .. 24:15 of the
// day; 100: 15, 14, 15, ...; 180: every 8). A request asks for at most 180
// samples (the reply's curve holds no more): a larger N is cut to 180, and
// N = 0 gives no curve.
//
// Runs in the search service's task; reference counts change under the
// system lock. New records that cannot be allocated are left out.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/string.h"
#include "navigation/tide_prediction.h"
#include "tides/constituent_table.h"
#include "tides/layer.h"
#include "tides/tide_heights.h"
#include "tides/tide_stations.h"

namespace tides {

inline constexpr int32_t kMaxTideDaySamples = navigation::kTidePredictionSamples;

// The day's events (high and low waters) and its curve, times local.
struct tTideDay {
  tTideEventList events;
  tTideEventList samples;
};

// The minutes of the local day of the curve's samples; the count (N cut to
// 180, 0 for N = 0).
int32_t TideSampleMinutes(uint16_t n, int32_t (&minutes)[kMaxTideDaySamples]);
// The same over the minutes available (1440 for a whole day).
int32_t DaySampleMinutes(int32_t available, uint16_t n, int32_t (&minutes)[kMaxTideDaySamples]);

// The local day of date (its time of day ignored) of a reference station:
// the events its search finds, the curve from its minute series (heights
// past the series' end computed one by one, rising or falling).
tTideDay BuildReferenceTideDay(const tTideConstituentTable& table, const tTideHarmonics& harmonics,
                               const tDateTime& date, int32_t offset, uint16_t n);
// The same for any station: a subordinate station's day from its corrected
// events and the half-cosine curve between them; without two events in
// its window, an empty day.
tTideDay BuildStationTideDay(const tTideConstituentTable& table, const tTideStation& station,
                             const tTideHarmonics& harmonics, const tDateTime& date, int32_t offset,
                             uint16_t n);

// Fills the reply's prediction with the day: the name capitalised, the
// first 5 events, the first 180 samples as curve samples.
void FillTidePrediction(const tTideDay& day, const tString& name,
                        navigation::tTidePrediction& prediction);

// Computes the station's day and posts the tide station reply, carrying
// serial, to the address (whether the post arrives is not examined). False
// only when the reply cannot be allocated; nothing is posted then.
bool PostTideStationReply(const tTideConstituentTable& table, const tTideStation& station,
                          const tTideHarmonics& harmonics, const tString& name,
                          const tDateTime& date, int32_t offset, uint16_t n, uint16_t serial,
                          tMailAddress replyTo);

}  // namespace tides
