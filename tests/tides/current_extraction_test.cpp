// Events read off a minute series and the flood and ebb labels of rotary
// samples, on hand-made series.

#include "tides/current_extraction.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "current_fixture.h"

namespace tides {
namespace current_extraction_test {
namespace {

using namespace current_test;

// The base is not zero, so a time that lost it would show up as a wrong minute; minute 3 is stored
// as 3600180.
constexpr int32_t kT = 3600000;  // the first sample's time

// Records of one kind a minute apart from kT, speeds and directions given.
std::vector<tCurrentEvent> Samples(const std::vector<int32_t>& kinds,
                                   const std::vector<float>& speeds,
                                   const std::vector<float>& directions) {
  // The speeds set the length. A single kind or direction is repeated for every sample; a longer
  // list is indexed in step with the speeds, so it must have at least as many entries.
  std::vector<tCurrentEvent> out;
  for (size_t i = 0; i < speeds.size(); ++i) {
    out.push_back({kinds.size() == 1 ? kinds[0] : kinds[i], speeds[i],
                   directions.size() == 1 ? directions[0] : directions[i],
                   kT + 60 * static_cast<int32_t>(i)});
  }
  return out;
}

// "kind@minute speed direction" texts of a list.
std::vector<std::string> Texts(const tCurrentEventList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const tCurrentEvent& e = *list.Event(i);
    char text[80];
    // Whole-minute division turns 3600180 back into 3 and drops odd seconds. Rounding speeds to
    // two decimals lets float results be compared as exact text.
    std::snprintf(text, sizeof text, "%s@%d %.2f %.0f", KindName(e.kind), (e.time - kT) / 60,
                  e.speed, e.direction);
    out.push_back(text);
  }
  return out;
}

// The change of kind marks the slack, and the last sample of the old kind is reported even if the
// next one is slower: the first row expects 0.10 at minute 1, not 0.05 at minute 2. The station
// has no terms, so the speeds come from the rows alone.
TEST(CurrentExtraction, AReversingSeriesGivesItsSlacksAtTheLastSampleBeforeTheChange) {
  const tCurrentHarmonics h = Reversing(0.0f, {});
  struct tCase {
    const char* what;
    std::vector<int32_t> kinds;
    // Ebb speeds are given as positive magnitudes here; the kind alone tells ebb from flood.
    std::vector<float> speeds;
    std::vector<std::string> events;
  };
  const tCase cases[] = {
      {"a weakening flood turns to ebb",
       {kFloodSample, kFloodSample, kEbbSample, kEbbSample},
       {0.3f, 0.1f, 0.05f, 0.2f},
       {"SlackBeforeEbb@1 0.10 25"}},
      {"a strengthening flood peaks, turns, and the ebb peaks",
       {kFloodSample, kFloodSample, kFloodSample, kEbbSample, kEbbSample, kEbbSample, kEbbSample},
       {0.1f, 0.4f, 0.2f, 0.1f, 0.3f, 0.5f, 0.4f},
       {"MaxFlood@1 0.40 25", "SlackBeforeEbb@2 0.20 25", "MaxEbb@5 0.50 190"}},
      {"a weakening ebb turns to flood",
       {kEbbSample, kEbbSample, kFloodSample, kFloodSample, kFloodSample},
       {0.3f, 0.02f, 0.1f, 0.3f, 0.2f},
       {"SlackBeforeFlood@1 0.02 190", "MaxFlood@3 0.30 25"}},
      {"one sample", {kFloodSample}, {0.3f}, {}},
  };
  for (const tCase& c : cases) {
    std::vector<float> directions;
    // Each sample gets its station direction by kind, so an event's expected direction also shows
    // which side of the turn it was taken from.
    for (int32_t k : c.kinds) directions.push_back(k == kFloodSample ? 25.0f : 190.0f);
    EXPECT_EQ(Texts(ExtractCurrentEvents(h, Series(Samples(c.kinds, c.speeds, directions)))),
              c.events)
        << c.what;
  }
}

// These samples carry no flood or ebb kind, so a speed minimum has to be judged a slack or a mere
// weakening by its speed and direction. A weakening yields no event, and of the two peaks around
// it only the higher stays.
TEST(CurrentExtraction, ARotaryFloodWithAWeakeningHasOneMaximumTheHigherPeak) {
  const tCurrentHarmonics h = Rotary(1, 0.0f, {}, 0.0f, {}, 0);  // flood 0, ebb 190
  struct tCase {
    const char* what;
    std::vector<float> speeds;
    std::vector<float> directions;
    std::vector<std::string> events;
  };
  // In the first row 0.70 at minute 2 still runs at 2 degrees, so it is a weakening and the 1.00
  // peak replaces 0.90. At 0.50 the same direction no longer helps: the minimum is a slack, and
  // the next peak becomes an ebb although it also runs at 2 degrees, because the kinds alternate
  // from the last event.
  const tCase cases[] = {
      {"a higher second peak replaces the first",
       {0.6f, 0.9f, 0.7f, 1.0f, 0.8f, 0.2f, 0.1f, 0.3f},
       {2, 2, 2, 2, 2, 2, 90, 180},
       {"MaxFlood@3 1.00 2", "SlackBeforeEbb@6 0.10 90"}},
      {"a lower second peak is dropped",
       {0.6f, 0.9f, 0.7f, 0.8f, 0.6f, 0.2f, 0.1f, 0.3f},
       {2, 2, 2, 2, 2, 2, 90, 180},
       {"MaxFlood@1 0.90 2", "SlackBeforeEbb@6 0.10 90"}},
      {"a minimum of 0.5 is a slack",
       {0.6f, 0.9f, 0.5f, 1.0f, 0.8f},
       {2},
       {"MaxFlood@1 0.90 2", "SlackBeforeEbb@2 0.50 2", "MaxEbb@3 1.00 2"}},
      {"the slack is tested against the last event's direction: 35 deg from it",
       {0.6f, 0.9f, 0.8f, 1.0f},
       {40, 40, 5, 5},
       {"MaxFlood@1 0.90 40", "SlackBeforeEbb@2 0.80 5"}},
      {"before any event, against the flood direction: a weakening",
       {0.9f, 0.8f, 1.0f, 0.7f},
       {5},
       {"MaxFlood@2 1.00 5"}},
      {"and the ebb direction for a slack before flood",
       {0.9f, 0.8f, 1.0f, 0.7f},
       {185},
       {"MaxEbb@2 1.00 185"}},
      {"far from the ebb a slack before flood",
       {0.9f, 0.8f, 1.0f, 0.7f},
       {150},
       {"SlackBeforeFlood@1 0.80 150", "MaxFlood@2 1.00 150"}},
  };
  for (const tCase& c : cases) {
    tCurrentHarmonics station = h;
    // The ebb is moved on a copy to 185, which puts the last row's 150 degrees exactly 35 from it,
    // the same distance as from 40 to 5 in the row tested against the last event.
    station.ebbDirection = 185;
    EXPECT_EQ(Texts(ExtractCurrentEvents(
                  station, Series(Samples({kCurrentSample}, c.speeds, c.directions)))),
              c.events)
        << c.what;
  }
}

// One slack is found, at the first sample, so the capacity checked is the list's initial room and
// not a result of its count.
TEST(CurrentExtraction, TheListStartsWithRoomForElevenEvents) {
  const tCurrentHarmonics h = Reversing(0.0f, {});
  const tCurrentEventList list = ExtractCurrentEvents(
      h, Series(Samples({kFloodSample, kEbbSample}, {0.1f, 0.1f}, {25.0f, 190.0f})));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Capacity(), 11);
}

// A sample takes its label from the first event strictly later than itself. In the second row
// minute 1 coincides with the slack before ebb, so it already looks ahead to the maximum ebb and
// becomes ebb; minute 3 has no later event and follows the last one.
TEST(CurrentLabels, EachSampleIsLabelledByTheNextEventOrAfterTheLast) {
  struct tCase {
    const char* what;
    std::vector<tCurrentEvent> events;
    std::vector<int32_t> kinds;  // of samples 0 .. 3 (minutes 0 .. 3)
  };
  const tCase cases[] = {
      {"towards a maximum flood, then after it",
       {{kMaxFlood, 1, 0, kT + 60}},
       {kFloodSample, kFloodSample, kFloodSample, kFloodSample}},
      {"a sample at the event's time is labelled by the next one",
       {{kSlackBeforeEbb, 0.1f, 0, kT + 60}, {kMaxEbb, 1, 0, kT + 180}},
       {kFloodSample, kEbbSample, kEbbSample, kEbbSample}},
      {"after a last slack before flood: flood",
       {{kSlackBeforeFlood, 0.1f, 0, kT + 60}},
       {kEbbSample, kFloodSample, kFloodSample, kFloodSample}},
      {"after a last slack before ebb: ebb",
       {{kSlackBeforeEbb, 0.1f, 0, kT + 60}},
       {kFloodSample, kEbbSample, kEbbSample, kEbbSample}},
      {"towards a slack before flood: ebb",
       {{kSlackBeforeFlood, 0.1f, 0, kT + 120}, {kMaxFlood, 1, 0, kT + 240}},
       {kEbbSample, kEbbSample, kFloodSample, kFloodSample}},
      {"other kinds tell nothing",
       {{kFloodSample, 1, 0, kT + 120}},
       {kCurrentSample, kCurrentSample, kCurrentSample, kCurrentSample}},
      {"no events: a current without flood or ebb", {}, {0, 0, 0, 0}},
  };
  for (const tCase& c : cases) {
    const tCurrentSeries series =
        Series(Samples({kCurrentSample}, {0.5f, 0.6f, 0.7f, 0.8f}, {33.0f}));
    // The labels are written into the series' own records, so the checks below read the same
    // series after this call.
    LabelRotarySamples(List(c.events), series);
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(::testing::Message() << c.what << ", sample " << i);
      EXPECT_EQ(series[i].kind, c.kinds[i]);
      // Rebuilds the input speed of sample i, for example 0.7 for i = 2. An ebb label also flips
      // the sign, to -0.7, while direction and time must stay as they were.
      const float speed = 0.5f + 0.1f * i;
      EXPECT_FLOAT_EQ(series[i].speed, c.kinds[i] == kEbbSample ? -speed : speed);
      EXPECT_EQ(series[i].direction, 33.0f);
      EXPECT_EQ(series[i].time, kT + 60 * i);
    }
  }
}

}  // namespace
}  // namespace current_extraction_test
}  // namespace tides
