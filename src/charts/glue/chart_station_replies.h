#pragma once
// The tide and current station replies of the chart ports: the search
// service's commands 69 and 72 hand a chart station here (a map item the
// chart engine made, origin 0), and the day's prediction goes back in
// reply 70 (search::tTideStationsReply) or 73 (search::tCurrentStationsReply)
// carrying the request's serial.
//
// The items: a tide station (map kind 10, map::tStationItem) holds the
// chart handle in source[0] and the port number in source[1]; a current
// station (kind 11, map::tChartPointItem) in chartValue and object.
//
// A day is the local calendar day of `day` (tDateTime seconds). Curve:
// n = the samples wanted, at most 179; the kernel's 25-hour curve is asked
// with step b, the smallest divisor of 500 above 1 with 500 / b <= n, at
// most 20 (the tidal-stream tables divide 20), giving M = 500 / b values.
// A tide reply's events are the kernel's high and low waters of the day
// (a kind the day lacks taken from the curve's value at the day's start
// or end, whichever lies beyond) and its n samples are interpolated along
// the curve; a current reply's events are the
// kernel's events of the day and sample k (k >= 1) is the value
// floor((k - 1) x M / n), so samples 0 and 1 are alike. A request for no
// sample has no curve step: its reply carries the port's name alone (no
// events, no samples) and the result is false.
//
// Every call posts exactly one reply (12000 ms time-out, the result not
// looked at), after the engine mutex is released: with no chart port
// tables, no item of the chart, an unbound port query or a failing
// predictor it carries what was filled so far (at least the serial). Only
// a reply the heap cannot hold is not posted. The result says whether the
// predictor answered.
//
// Context: the DataSearch task. Lock order: the GPS service's mutex is
// taken and released first; then the engine mutex, under which chart
// kernel context 1 and its stream slot serve the reply.

#include <cstdint>

#include "charts/glue/layer.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"

namespace charts::glue {

// The kernel's curve asked for n samples wanted: the samples given, the
// step (units of 3 minutes) and the values M. n below 1: no curve (all 0).
struct ChartCurvePlan {
  int32_t samples;
  uint16_t step;
  int32_t values;
};
ChartCurvePlan PlanChartCurve(int32_t wanted);

bool ChartTideStationReply(const tHandle& station, int32_t day, int32_t samples, uint16_t serial,
                           tMailAddress replyTo);
bool ChartCurrentStationReply(const tHandle& station, int32_t day, int32_t samples, uint16_t serial,
                              tMailAddress replyTo);

}  // namespace charts::glue
