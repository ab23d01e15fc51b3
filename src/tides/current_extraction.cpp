#include "tides/current_extraction.h"

#include <cmath>

#include "tides/rotary_events.h"

namespace tides {

namespace {

constexpr int32_t kFirstEventRoom = 11;

tCurrentEventRef NewEvent(int32_t kind, const tCurrentEvent& sample) {
  tCurrentEvent* e = HeapNew<tCurrentEvent>(sample);
  if (!e) return {};
  e->kind = kind;
  return tCurrentEventRef(e);
}

// Flood (kind 2) towards and ebb (kind 1) towards the event's kind, or
// after it; 0 for a kind that tells neither.
int32_t LabelTowards(int32_t kind) {
  if (kind == kMaxFlood || kind == kSlackBeforeEbb) return kFloodSample;
  if (kind == kMaxEbb || kind == kSlackBeforeFlood) return kEbbSample;
  return kCurrentSample;
}
int32_t LabelAfter(int32_t kind) {
  if (kind == kMaxFlood || kind == kSlackBeforeFlood) return kFloodSample;
  if (kind == kMaxEbb || kind == kSlackBeforeEbb) return kEbbSample;
  return kCurrentSample;
}

}  // namespace

tCurrentEventList ExtractCurrentEvents(const tCurrentHarmonics& h, const tCurrentSeries& series) {
  tCurrentEventList list;
  const int32_t n = series.buffer ? series.count : 0;
  if (n < 2) return list;
  list.Reserve(kFirstEventRoom);
  const bool rotary = !h.Reversing();
  int32_t sought = NextRotaryKind(double{series[1].speed} - series[0].speed,
                                  AngularDistance(series[0].direction, h.ebbDirection),
                                  AngularDistance(series[0].direction, h.floodDirection));
  // A reversing current that turns between the first two samples starts
  // with the slack of that turn: sample 0's direction is the sense before
  // it, and the maximum after it is of the other sense.
  if (!rotary && series[0].kind != series[1].kind) {
    if (series[0].kind == kFloodSample && series[1].kind == kEbbSample) sought = kSlackBeforeEbb;
    if (series[0].kind == kEbbSample && series[1].kind == kFloodSample) sought = kSlackBeforeFlood;
  }
  for (int32_t g = 0; g + 1 < n; ++g) {
    const tCurrentEvent& here = series[g];
    const tCurrentEvent& next = series[g + 1];
    const double change = double{next.speed} - here.speed;
    int32_t record = 0;
    switch (sought) {
      case kMaxFlood:
      case kMaxEbb: {
        if (change > 0) break;
        const tCurrentEventRef last = list.Ref(list.Count() - 1);
        if (rotary && last && last->kind == sought) {
          // The second peak of one flood or ebb: the higher one stays.
          if (last->speed < here.speed) {
            last->speed = here.speed;
            last->direction = here.direction;
            last->time = here.time;
          }
        } else {
          record = sought;
        }
        sought = sought == kMaxFlood ? kSlackBeforeEbb : kSlackBeforeFlood;
        break;
      }
      case kSlackBeforeEbb:
      case kSlackBeforeFlood: {
        const bool ebb = sought == kSlackBeforeEbb;
        if (!rotary) {
          const int32_t from = ebb ? kFloodSample : kEbbSample;
          const int32_t to = ebb ? kEbbSample : kFloodSample;
          if (here.kind == from && next.kind == to) record = sought;
        } else if (change > 0) {
          const tCurrentEvent* last = list.Event(list.Count() - 1);
          const double reference = last ? last->direction : ebb ? h.floodDirection : h.ebbDirection;
          // A weakening: the current still sets the same way at speed.
          if (AngularDistance(here.direction, reference) < 10.0 && here.speed > 0.5) {
            sought = ebb ? kMaxFlood : kMaxEbb;
          } else {
            record = sought;
          }
        }
        if (record) sought = ebb ? kMaxEbb : kMaxFlood;
        break;
      }
      default:
        break;
    }
    if (record) {
      const tCurrentEventRef e = NewEvent(record, here);
      if (!e || !list.PushBack(e)) return list;
    }
  }
  return list;
}

int32_t RotarySampleKind(const tCurrentEventList& events, int32_t time) {
  for (int32_t j = 0; j < events.Count(); ++j) {
    const tCurrentEvent* e = events.Event(j);
    if (e && e->time > time) return LabelTowards(e->kind);
  }
  const tCurrentEvent* last = events.Event(events.Count() - 1);
  return last ? LabelAfter(last->kind) : kCurrentSample;
}

void LabelRotarySamples(const tCurrentEventList& events, const tCurrentSeries& series) {
  const int32_t n = series.buffer ? series.count : 0;
  for (int32_t i = 0; i < n; ++i) {
    tCurrentEvent& sample = series[i];
    sample.kind = RotarySampleKind(events, sample.time);
    if (sample.kind == kEbbSample) sample.speed = -std::fabs(sample.speed);
  }
}

}  // namespace tides
