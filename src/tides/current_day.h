#pragma once
// A current station's local day: its slacks and maximum currents and a
// curve of evenly spaced values, and the current station reply (DataSearch
// reply 73) that carries them to the current screen.
//
// The day runs from its local 00:00:00 to the next day's; the station data's
// time base is prediction time, local time = prediction time + offset (the
// unit's daylight-saving offset). Every time handed out is local: events,
// and the curve's samples of reference and subordinate stations alike.
//
// A reference station's day is read off its minute series: the events
// found in it, the curve its samples, signed (negative while ebbing), a
// position past the series' end evaluated on its own. A subordinate
// station's day comes from its reference's events around the day, shifted
// and scaled, the curve interpolated between them; without two such events
// the day is empty.
//
// Curve positions spread N samples over the minutes available (see
// DaySampleMinutes); N is cut to the reply's 180 first, and N = 0 gives a
// day without curve.
//
// Runs in the search service's task; reference counts change under the
// system lock. Records that cannot be allocated are left out.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/string.h"
#include "navigation/current_prediction.h"
#include "tides/constituent_table.h"
#include "tides/current_station.h"
#include "tides/layer.h"

namespace tides {

// The local day of date (its time of day ignored).
tCurrentDay ComputeCurrentDay(const tTideConstituentTable& table, const tCurrentStation& station,
                              const tCurrentHarmonics& harmonics, const tDateTime& date,
                              int32_t offset, uint16_t n);
tCurrentDay ComputeReferenceCurrentDay(const tTideConstituentTable& table,
                                       const tCurrentHarmonics& harmonics, const tDateTime& date,
                                       int32_t offset, uint16_t n);

// Fills the reply's prediction with the day: the name capitalised, the
// first 11 events as they are, the first 180 curve records as samples of
// kind 2 with their signed speed, direction 0 and their time.
void FillCurrentPrediction(const tCurrentDay& day, const tString& name,
                           navigation::tCurrentPrediction& prediction);

// Computes the station's day and posts the current station reply, carrying
// serial, to the address (whether the post arrives is not examined). False
// only when the reply cannot be allocated; nothing is posted then.
bool PostCurrentPrediction(const tTideConstituentTable& table, const tCurrentStation& station,
                           const tCurrentHarmonics& harmonics, const tString& name,
                           const tDateTime& date, int32_t offset, uint16_t n, uint16_t serial,
                           tMailAddress replyTo);

}  // namespace tides
