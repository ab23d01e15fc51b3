/*
 * Predicts currents by summing harmonic terms for a minute and shaping the sums into event
 * records. The single-moment and series functions check that the table is loaded, prepare the
 * terms once, convert the moment to a table minute and hand the component values to
 * ReversingRecord or RotaryRecord. Those two leave the time at 0, so their callers fill it in. The
 * table minute only selects the tidal angles; the record's time is counted from the moment's own
 * seconds.
 */
#include "tides/current_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tides {

namespace {

tHarmonicTerms ComponentTerms(const tTideConstituentTable& table,
                              const tShared<tHarmonicPair>& pairs, int32_t count) {
  // Never more pairs than the array holds.
  return tHarmonicTerms(table, pairs.Get(), std::min(count, pairs.Count()));
}

// Times beyond 2068 wrap as the 32-bit second counts do.
int32_t Time32(int64_t seconds) {
  // The unsigned step keeps the low 32 bits: 2147483647 + 60 comes out as -2147483589.
  return static_cast<int32_t>(static_cast<uint32_t>(seconds));
}

tCurrentEventRef NewRecord(const tCurrentEvent& record) {
  tCurrentEvent* e = HeapNew<tCurrentEvent>(record);
  return e ? tCurrentEventRef(e) : tCurrentEventRef();
}

tCurrentEvent RotaryAt(const tCurrentHarmonics& h, const tCurrentTerms& terms, int64_t minute) {
  return RotaryRecord(h, ComponentValue(h.mean1, terms.Terms1(), minute),
                      ComponentValue(h.mean2, terms.Terms2(), minute));
}

tCurrentEventRef EvaluateReversing(const tTideConstituentTable& table,
                                   const tCurrentHarmonics& h, const tDateTime& moment,
                                   bool signedSpeed) {
  if (!table.loaded) return {};
  const tHarmonicTerms terms = ComponentTerms(table, h.pairs1, h.count1);
  const int32_t seconds = moment.ToSeconds();
  tCurrentEvent e =
      ReversingRecord(h, ComponentValue(h.mean1, terms, TideMinute(table, seconds)), signedSpeed);
  e.time = seconds;
  return NewRecord(e);
}

// The series' block of zeroed records (kind 0); empty when the interval
// holds no whole minute or the block cannot be had.
tCurrentSeries NewSeries(const tDateTime& from, const tDateTime& to) {
  tCurrentSeries series;
  // Subtracted in 64 bits so that distant dates cannot overflow. The division drops a part minute
  // and the end is excluded: 150 seconds give 2 records, at 0 and 60 seconds, and a day of 86400
  // seconds gives 1440, the last at 23:59.
  const int64_t count = (int64_t{to.ToSeconds()} - from.ToSeconds()) / 60;
  if (count <= 0 || count > std::numeric_limits<int32_t>::max()) return series;
  tCurrentEvent* records = HeapNewArray<tCurrentEvent>(static_cast<int32_t>(count));
  if (!records) return series;
  series.buffer = tShared<tCurrentEvent>(records);
  series.count = static_cast<int32_t>(count);
  return series;
}

int32_t SampleTime(const tDateTime& from, int32_t k) {
  return Time32(from.ToSeconds() + int64_t{60} * k);
}

}  // namespace

// A reversing station's second component gets a count of 0 whatever count2 holds.
tCurrentTerms::tCurrentTerms(const tTideConstituentTable& table, const tCurrentHarmonics& h)
    : terms1_(ComponentTerms(table, h.pairs1, h.count1)),
      terms2_(ComponentTerms(table, h.pairs2, h.Reversing() ? 0 : h.count2)) {}

float CurrentDirection(double x, double y) {
  // Handled first because the division below needs a nonzero x.
  if (x == 0) return y < 0 ? 270.0f : y > 0 ? 90.0f : 0.0f;
  // atan only yields -90 to 90, so the signs of x and y choose the half circle: x = -1, y = 1
  // gives -45 + 180 = 135, and x = 1, y = -1 gives -45 + 360 = 315. With x = 1, y = 0 the result
  // is 360, not 0, which leaves 0 to mean no current.
  double d = std::atan(y / x) * kDegreesPerRadian;
  if (x < 0) {
    d += 180.0;
  } else if (y <= 0) {
    d += 360.0;
  }
  return static_cast<float>(d);
}

tCurrentEvent ReversingRecord(const tCurrentHarmonics& h, double v, bool signedSpeed) {
  tCurrentEvent e;
  // A value of exactly 0 counts as flood, so every reversing sample is kind 1 or 2 and a turn
  // shows as a change of kind between neighbours.
  if (v < 0) {
    e.kind = kEbbSample;
    e.direction = static_cast<float>(h.ebbDirection);
    e.speed = static_cast<float>(signedSpeed ? v : -v);
  } else {
    e.kind = kFloodSample;
    e.direction = static_cast<float>(h.floodDirection);
    e.speed = static_cast<float>(v);
  }
  return e;
}

tCurrentEvent RotaryRecord(const tCurrentHarmonics& h, double x, double y) {
  if (h.layout == kAxisComponents) {
    const double a = h.floodDirection * kRadiansPerDegree;
    // Turns the axis components by the flood direction. With a flood direction of 90, x = 1, y = 0
    // becomes north 0, east 1, and x = 0, y = 1 becomes north -1, east 0. Both results need the
    // original x and y, so neither is overwritten until both are known.
    const double north = x * std::cos(a) - y * std::sin(a);
    const double east = y * std::cos(a) + x * std::sin(a);
    x = north;
    y = east;
  }
  tCurrentEvent e;
  e.kind = kCurrentSample;
  e.direction = CurrentDirection(x, y);
  e.speed = static_cast<float>(std::sqrt(x * x + y * y));
  return e;
}

tCurrentEventRef EvaluateRotaryCurrent(const tTideConstituentTable& table,
                                       const tCurrentHarmonics& harmonics,
                                       const tDateTime& moment) {
  if (!table.loaded) return {};
  const tCurrentTerms terms(table, harmonics);
  const int32_t seconds = moment.ToSeconds();
  tCurrentEvent e = RotaryAt(harmonics, terms, TideMinute(table, seconds));
  e.time = seconds;
  return NewRecord(e);
}

tCurrentEventRef EvaluateReversingCurrent(const tTideConstituentTable& table,
                                          const tCurrentHarmonics& harmonics,
                                          const tDateTime& moment) {
  return EvaluateReversing(table, harmonics, moment, false);
}

tCurrentEventRef EvaluateReversingCurrentSigned(const tTideConstituentTable& table,
                                                const tCurrentHarmonics& harmonics,
                                                const tDateTime& moment) {
  return EvaluateReversing(table, harmonics, moment, true);
}

tCurrentEvent EvaluateRotaryCurrentAt(const tDateTime& moment, int64_t base, int64_t offset,
                                      const tCurrentHarmonics& harmonics,
                                      const tCurrentTerms& terms) {
  // base has to be the table minute of moment, or the value and its time drift apart; offset moves
  // both, by minutes here and by 60 seconds each below.
  tCurrentEvent e = RotaryAt(harmonics, terms, base + offset);
  e.time = Time32(moment.ToSeconds() + 60 * offset);
  return e;
}

tCurrentSeries SampleRotaryCurrent(const tTideConstituentTable& table,
                                   const tCurrentHarmonics& harmonics, const tDateTime& from,
                                   const tDateTime& to) {
  if (!table.loaded) return {};
  tCurrentSeries series = NewSeries(from, to);
  if (series.count == 0) return series;
  const tCurrentTerms terms(table, harmonics);
  const int64_t t0 = TideMinute(table, from.ToSeconds());
  for (int32_t k = 0; k < series.count; ++k) {
    series[k] = RotaryAt(harmonics, terms, t0 + k);
    // The assignment above replaces the whole record, its time included, so the time is written
    // after it.
    series[k].time = SampleTime(from, k);
  }
  return series;
}

tCurrentSeries SampleReversingCurrent(const tTideConstituentTable& table,
                                      const tCurrentHarmonics& harmonics, const tDateTime& from,
                                      const tDateTime& to) {
  if (!table.loaded) return {};
  tCurrentSeries series = NewSeries(from, to);
  if (series.count == 0) return series;
  const tHarmonicTerms terms = ComponentTerms(table, harmonics.pairs1, harmonics.count1);
  const int64_t t0 = TideMinute(table, from.ToSeconds());
  for (int32_t k = 0; k < series.count; ++k) {
    // Ebb speeds stay positive here; the kind keeps the sense, which lets NegateEbbSpeeds sign
    // them later.
    series[k] = ReversingRecord(harmonics, ComponentValue(harmonics.mean1, terms, t0 + k), false);
    series[k].time = SampleTime(from, k);
  }
  return series;
}

}  // namespace tides
