#include "tides/tide_stations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tides {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// A moment moved by seconds; counts wrap as the 32-bit second counts do.
tDateTime Moved(const tDateTime& moment, int32_t seconds) {
  return tDateTime(static_cast<int32_t>(static_cast<uint32_t>(moment.ToSeconds()) +
                                        static_cast<uint32_t>(seconds)));
}

// True when moment a lies after b; second counts compared as the 32-bit
// counts wrap, so that events either side of the wrap keep their order.
bool Later(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)) > 0;
}

// The corrected events of a reference list in time order. Time differences
// far apart move a high water past the low water after it (or before the
// one before it); the list is kept in time order so that a day's selection
// and the framing of a moment see the events as they fall. Events of one
// moment keep the reference's order.
tTideEventList Corrected(const tTideStation& station, const tTideEventList& list) {
  tTideEventList out;
  out.Reserve(list.Count());
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tTideEvent* e = list.Event(i);
    if (!e) continue;
    const tTideEventRef c = CorrectTideEvent(station, *e);
    if (!c || !out.Append(c)) break;
    for (int32_t j = out.Count() - 1; j > 0 && Later(out.Event(j - 1)->time, c->time); --j) {
      std::swap(*out.At(j - 1), *out.At(j));
    }
  }
  return out;
}

// The state between the framing events: the half cosine from p's height
// to n's. Two events at one moment (time differences can bring a high and
// a low water together) have no curve between them: the moment takes n's
// height.
void HalfCosine(const tTideEvent& p, const tTideEvent& n, int64_t seconds, tTideEvent& out) {
  double height = n.height;
  if (n.time != p.time) {
    const double ratio =
        static_cast<double>(seconds - p.time) / static_cast<double>(int64_t{n.time} - p.time);
    height = p.height + (std::sin(kPi * ratio - kHalfPi) + 1.0) * 0.5 * (n.height - p.height);
  }
  out.kind = p.kind == kHighWater ? kFallingTide : kRisingTide;
  out.height = static_cast<float>(height);
  out.time = static_cast<int32_t>(seconds);
}

// A subordinate station's event framing the moment: n (next) or p; a list
// of one event answers with it either way.
tTideEventRef SubordinateFrame(const tTideConstituentTable& table, const tTideStation& station,
                               const tTideHarmonics& harmonics, const tDateTime& moment,
                               bool next) {
  const tTideEventList list =
      ListStationTideEventsWithNeighbours(table, station, harmonics, moment, moment);
  if (list.Count() < 2) return list.Ref(0);
  const int32_t n = FrameTideMoment(list, moment.ToSeconds());
  if (n < 0) return {};
  return list.Ref(next ? n : n - 1);
}

}  // namespace

tTideEventRef NewTideEvent(int32_t kind, float height, int32_t time) {
  tTideEvent* e = HeapNew<tTideEvent>();
  if (!e) return {};
  e->kind = kind;
  e->height = height;
  e->time = time;
  return tTideEventRef(e);
}

int32_t tTideStation::MaxShift() const {
  return std::max(std::abs(HighShift()), std::abs(LowShift()));
}

bool LoadTideStation(tTideStation& station, const map::tTideStationRecord& record) {
  station.isReference = record.kind == 1;
  station.highWaterHours = record.small[0];
  station.highWaterMinutes = record.small[1];
  station.lowWaterHours = record.small[2];
  station.lowWaterMinutes = record.small[3];
  station.highWaterRatio = record.fixed[0];
  station.highWaterOffset = record.fixed[1];
  station.lowWaterRatio = record.fixed[2];
  station.lowWaterOffset = record.fixed[3];
  return true;
}

tTideEventRef CorrectTideEvent(const tTideStation& station, const tTideEvent& event) {
  const bool high = event.kind == kHighWater;
  const float ratio = high ? station.highWaterRatio : station.lowWaterRatio;
  const float offset = high ? station.highWaterOffset : station.lowWaterOffset;
  const int32_t shift = high ? station.HighShift() : station.LowShift();
  return NewTideEvent(
      high ? kHighWater : kLowWater, event.height * ratio + offset,
      static_cast<int32_t>(static_cast<uint32_t>(event.time) + static_cast<uint32_t>(shift)));
}

tTideEventList ListStationTideEventsWithNeighbours(const tTideConstituentTable& table,
                                                   const tTideStation& station,
                                                   const tTideHarmonics& harmonics,
                                                   const tDateTime& from, const tDateTime& to) {
  const int32_t widen = station.MaxShift();
  tTideEventList list =
      ListTideEventsWithNeighbours(table, harmonics, Moved(from, -widen), Moved(to, widen));
  if (station.isReference) return list;
  return Corrected(station, list);
}

tTideEventList ListStationTideEvents(const tTideConstituentTable& table,
                                     const tTideStation& station, const tTideHarmonics& harmonics,
                                     const tDateTime& from, const tDateTime& to) {
  tTideEventList list = ListTideEvents(table, harmonics, from, to);
  if (station.isReference) return list;
  return SelectTideEvents(Corrected(station, list), from, to);
}

tTideEventList SelectTideEvents(const tTideEventList& list, const tDateTime& from,
                                const tDateTime& to) {
  const int64_t start = from.ToSeconds(), end = to.ToSeconds();
  int32_t first = list.Count();
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tTideEvent* e = list.Event(i);
    if (e && e->time >= start) {
      first = i;
      break;
    }
  }
  const int64_t n = std::min<int64_t>((end - start) / 60, list.Count() - first);
  tTideEventList out;
  for (int32_t i = first; i < first + n; ++i) {
    const tTideEvent* e = list.Event(i);
    if (e && e->time >= start && e->time < end && !out.Append(list.Ref(i))) break;
  }
  return out;
}

int32_t FrameTideMoment(const tTideEventList& list, int64_t seconds) {
  const int32_t count = list.Count();
  if (count < 2) return -1;
  int32_t i = count - 1;
  for (int32_t k = 1; k <= count - 2; ++k) {
    const tTideEvent* e = list.Event(k);
    if (e && e->time >= seconds) {
      i = k;
      break;
    }
  }
  return list.Event(i - 1) && list.Event(i) ? i : -1;
}

bool InterpolateTideState(const tTideEventList& list, const tDateTime& moment, tTideEvent& out) {
  const int64_t seconds = moment.ToSeconds();
  const int32_t n = FrameTideMoment(list, seconds);
  if (n < 0) return false;
  HalfCosine(*list.Event(n - 1), *list.Event(n), seconds, out);
  return true;
}

tTideEventRef InterpolateTideState(const tTideEventList& list, const tDateTime& moment) {
  tTideEvent state;
  if (!InterpolateTideState(list, moment, state)) return {};
  return NewTideEvent(state.kind, state.height, state.time);
}

tTideEventRef FindPreviousStationTideEvent(const tTideConstituentTable& table,
                                           const tTideStation& station,
                                           const tTideHarmonics& harmonics,
                                           const tDateTime& moment) {
  if (station.isReference) return FindPreviousTideEvent(table, harmonics, moment);
  return SubordinateFrame(table, station, harmonics, moment, false);
}

tTideEventRef FindNextStationTideEvent(const tTideConstituentTable& table,
                                       const tTideStation& station, const tTideHarmonics& harmonics,
                                       const tDateTime& moment) {
  if (station.isReference) return FindNextTideEvent(table, harmonics, moment);
  return SubordinateFrame(table, station, harmonics, moment, true);
}

bool GetStationTideState(const tTideConstituentTable& table, const tTideStation& station,
                         const tTideHarmonics& harmonics, const tDateTime& moment,
                         tTideEvent& state) {
  if (station.isReference) return GetTideState(table, harmonics, moment, state);
  const tTideEventList list =
      ListStationTideEventsWithNeighbours(table, station, harmonics, moment, moment);
  return InterpolateTideState(list, moment, state);
}

bool GetStationTideStateWithHighLow(const tTideConstituentTable& table, const tTideStation& station,
                                    const tTideHarmonics& harmonics, const tDateTime& moment,
                                    tTideEvent& state, tTideEvent& high, tTideEvent& low) {
  if (station.isReference) {
    return GetTideStateWithHighLow(table, harmonics, moment, state, high, low);
  }
  const tTideEventList list =
      ListStationTideEventsWithNeighbours(table, station, harmonics, moment, moment);
  const int64_t seconds = moment.ToSeconds();
  const int32_t i = FrameTideMoment(list, seconds);
  if (i < 0) return false;
  const tTideEvent& p = *list.Event(i - 1);
  const tTideEvent& n = *list.Event(i);
  // The frame must be a high and a low water: two of one kind (a stand the
  // search read as two turns the same way, or time differences that
  // reorder highs and lows) give no high and low to show.
  if (p.kind != kHighWater && p.kind != kLowWater) return false;
  if (n.kind == p.kind) return false;
  HalfCosine(p, n, seconds, state);
  high = p.kind == kHighWater ? p : n;
  low = p.kind == kHighWater ? n : p;
  return true;
}

}  // namespace tides
