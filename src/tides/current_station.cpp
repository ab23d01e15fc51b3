/*
 * Turns the two map-library records of a current station into the predictor's own structures, and
 * signs the ebb speeds of a minute series. Plain values are copied field by field, while harmonic
 * pairs go into heap arrays of their own. The layout read from the constants decides whether a
 * second component is built, and a load ends with either every array that layout needs or none.
 */
#include "tides/current_station.h"

namespace tides {

bool SetUpCurrentStation(tCurrentStation& station, const map::tCurrentStationRecord& record) {
  station.reference = record.kind == 1;
  station.slackBeforeFloodHours = record.small[0];
  station.slackBeforeFloodMinutes = record.small[1];
  station.maxFloodHours = record.small[2];
  station.maxFloodMinutes = record.small[3];
  station.slackBeforeEbbHours = record.small[4];
  station.slackBeforeEbbMinutes = record.small[5];
  station.maxEbbHours = record.small[6];
  station.maxEbbMinutes = record.small[7];
  station.floodRatio = record.fixed[0];
  station.ebbRatio = record.fixed[1];
  station.floodDirection = record.words[0];
  station.ebbDirection = record.words[1];
  return true;
}

namespace {

// count pairs of the record from first on, as float32; null when they
// cannot be allocated.
tShared<tHarmonicPair> Pairs(const map::tCurrentConstants& record, int32_t first, int32_t count) {
  tHarmonicPair* pairs = HeapNewArray<tHarmonicPair>(count);
  if (!pairs) return {};
  for (int32_t i = 0; i < count; ++i) {
    pairs[i].amplitude = static_cast<float>(double{record.constituents[first + i].first});
    pairs[i].phaseLag = static_cast<float>(double{record.constituents[first + i].second});
  }
  return tShared<tHarmonicPair>(pairs);
}

}  // namespace

bool LoadCurrentHarmonics(tCurrentHarmonics& harmonics, const map::tCurrentConstants& record) {
  harmonics.number = record.first;
  harmonics.flag = record.second == 1;
  harmonics.layout = record.third;
  harmonics.floodDirection = record.fourth;
  harmonics.ebbDirection = record.fifth;
  harmonics.mean1 = static_cast<float>(double{record.fixed[0]});
  harmonics.mean2 = static_cast<float>(double{record.fixed[1]});
  harmonics.pairs1 = Pairs(record, 0, kCurrentComponentPairs);
  // Reversing() reads the layout assigned above, so this must come after it; a rotary station's
  // second component starts at pair 37.
  harmonics.pairs2 = harmonics.Reversing()
                         ? tShared<tHarmonicPair>()
                         : Pairs(record, kCurrentComponentPairs, kCurrentComponentPairs);
  // A rotary station that gets only one of its arrays gives up both, so no vector is built from
  // half its terms.
  const bool loaded = harmonics.pairs1 && (harmonics.Reversing() || harmonics.pairs2);
  if (!loaded) {
    harmonics.pairs1.Reset();
    harmonics.pairs2.Reset();
  }
  // A count never names more pairs than the record's arrays hold.
  harmonics.count1 = harmonics.pairs1 ? kCurrentComponentPairs : 0;
  harmonics.count2 = harmonics.pairs2 ? kCurrentComponentPairs : 0;
  return loaded;
}

// Flips signs in place, so a second call on the same array, or one on a series already signed,
// makes the ebbs positive again.
void NegateEbbSpeeds(const tCurrentSeries& series) {
  for (int32_t i = 0; i < series.count; ++i) {
    tCurrentEvent& e = series[i];
    if (e.kind == kEbbSample || e.kind == kMaxEbb) e.speed = -e.speed;
  }
}

}  // namespace tides
