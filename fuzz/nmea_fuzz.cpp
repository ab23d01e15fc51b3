// Fuzz target: bytes from a serial line, cut into lines, taken as the GPS
// service takes NMEA input: each line is classified, stored in the slot of
// its kind, and an RMC assembles a fix from every slot; WPL, DSC and DSE go
// to their waypoint parsers. Since random bytes seldom carry a right
// checksum, each line is also taken with the checksum completed, so that
// every parser sees arbitrary fields. The field cutter and the field readers
// also run over every line as it is.
//
// Checked: a fix's position is a latitude and longitude within their
// ranges, and the output sentences built from the fix are classified as
// their own kinds again; received and distress waypoints stay inside the
// world.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "nmea_lines.h"
#include "positioning/nmea_codec.h"
#include "positioning/nmea_dsc.h"
#include "positioning/nmea_fix.h"
#include "positioning/nmea_output.h"
#include "positioning/nmea_waypoints.h"

namespace {

using namespace positioning;

constexpr size_t kMaxInputBytes = 1 << 16;
// Longer than any line the serial framing hands over.
constexpr size_t kMaxLineBytes = 1024;

using fuzz::LineUnits;
using fuzz::WithChecksum;

void ReadEveryField(const tString& line) {
  tString copy = line;
  for (int i = 0; i <= line.Length(); ++i) {
    const int before = copy.Length();
    NmeaNextField(copy);
    if (copy.Length() == before) break;
  }
  tString fields = line;
  tDateTime time;
  tGeoPos geo;
  double value = 0;
  ParseNmeaTime(fields, time);
  ParseNmeaDate(fields, time);
  ParseNmeaLatLon(fields, geo);
  ParseNmeaSpeed(fields, value);
  ParseNmeaCourse(fields, value);
}

void CheckInsideTheWorld(const tMercatorPos& position) {
  FUZZ_CHECK(position.easting >= -kMaxEasting && position.easting <= kMaxEasting);
  FUZZ_CHECK(std::abs(MercatorToGeo(position).latitude) <= kHalfPi);
}

void CheckOutputOf(const tNmeaFixData& f) {
  const tGeoPos& p = f.fix.position;
  FUZZ_CHECK(std::abs(p.latitude) <= kHalfPi && std::abs(p.longitude) <= kPi);
  (void)f.time.ToSeconds();

  tNmeaOutputData d;
  d.fixValid = f.fix.positionValid;
  d.altitudeValid = f.fix.altitudeValid;
  d.differential = f.fix.differential;
  d.position = p;
  d.altitude = f.fix.altitude;
  d.speed = f.fix.speed;
  d.track = f.fix.course;
  d.time = f.time;
  d.satellitesInView = f.satellitesInView;
  for (int i = 0; i < kGpsChannelCount; ++i) {
    d.channels[i] = f.channels[i];
    d.satellites[i] = f.satellites[i];
  }
  d.precision = f.precision;
  d.dgpsAge = f.dgpsAge;
  d.dgpsStation = f.dgpsStation;

  tString text;
  BuildNmeaRmc(d, text);
  FinishNmeaSentence(text);
  FUZZ_CHECK(DispatchNmeaSentence(text) == kNmeaRmc);
  BuildNmeaGga(d, text);
  FinishNmeaSentence(text);
  FUZZ_CHECK(DispatchNmeaSentence(text) == kNmeaGga);
  BuildNmeaGsa(d, text);
  FinishNmeaSentence(text);
  FUZZ_CHECK(DispatchNmeaSentence(text) == kNmeaGsa);
  tString gsv[kNmeaGsvTexts];
  BuildNmeaGsv(d, gsv);
  for (int k = 0; k < kNmeaGsvTexts && !gsv[k].IsEmpty(); ++k) {
    FinishNmeaSentence(gsv[k]);
    FUZZ_CHECK(DispatchNmeaSentence(gsv[k]) == kNmeaGsv1 + k);
  }
}

struct tIntake {
  tString slots[kNmeaSlotCount];
  tNmeaFixMemory memory;
  tNmeaFixData fix;
  tWaypoint pending;

  void Take(const tString& sentence) {
    const int32_t kind = DispatchNmeaSentence(sentence);
    FUZZ_CHECK(kind == kNmeaRejected || (kind >= 0 && kind < kNmeaSlotCount - 1));
    if (kind == kNmeaRejected) return;
    slots[kind] = sentence;
    if (kind == kNmeaRmc) {
      ParseNmeaFix(slots, memory, fix);
      CheckOutputOf(fix);
    } else if (kind == kNmeaWpl) {
      tWaypoint waypoint;
      if (!ParseNmeaWaypoint(waypoint, sentence, fix.time)) CheckInsideTheWorld(waypoint.position);
    } else if (kind == kNmeaDsc) {
      tDscCall call;
      const int32_t decoded = DecodeDscCall(sentence, call);
      FUZZ_CHECK(!call.hasTime ||
                 (call.hour >= 0 && call.hour < 24 && call.minute >= 0 && call.minute < 60));
      const int32_t result = ParseDscDistress(pending, sentence, fix.time);
      FUZZ_CHECK(result == decoded && result >= kDscRejected && result <= kDscComplete);
      CheckInsideTheWorld(pending.position);
    } else if (kind == kNmeaDse) {
      const int32_t result = ParseDscExpansion(pending, sentence);
      FUZZ_CHECK(result >= 0 && result <= kDseLast);
      CheckInsideTheWorld(pending.position);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInputBytes) return 0;
  tIntake intake;
  size_t start = 0;
  while (start < size) {
    size_t end = start;
    while (end < size && data[end] != '\n') ++end;
    if (end < size) ++end;  // the line keeps its LF
    const size_t count = end - start < kMaxLineBytes ? end - start : kMaxLineBytes;
    const tString line = LineUnits(data + start, count);
    ReadEveryField(line);
    intake.Take(line);
    intake.Take(WithChecksum(line));
    start = end;
  }
  return 0;
}

// Seeds written by our own sentence builders: three seconds of output, with
// and without a destination.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  tNmeaOutputData d;
  d.fixValid = d.altitudeValid = d.differential = true;
  d.position = {-0.5847, 2.6398};
  d.altitude = 120;
  d.speed = 6.5;
  d.track = 4.1;
  d.time.year = 2024;
  d.time.month = 3;
  d.time.day = 23;
  d.time.hours = 23;
  d.time.minutes = 59;
  d.magneticVariation = 0.21;
  d.destinationName = tString::FromText("REEF");
  d.destination = {-0.5850, 2.6401};
  d.distance = 1.2;
  d.crossTrack = -0.05;
  d.satellitesInView = 9;
  for (int i = 0; i < 9; ++i) {
    d.satellites[i] = {int16_t(2 * i + 1), 0.15 * i, 0.7 * i};
    const uint8_t used = i % 3 != 0;
    d.channels[i] = {used, used, used, int16_t(2 * i + 1), int16_t(28 + i)};
  }
  d.precision = {0, 1.9f, 1.1f, 1.5f, 0};
  d.dgpsAge = 6;
  d.dgpsStation = 402;
  for (const bool navigating : {true, false}) {
    d.navigating = navigating;
    std::string text;
    auto add = [&](tString sentence) {
      FinishNmeaSentence(sentence);
      for (int i = 0; i < sentence.Length(); ++i)
        text += static_cast<char>(UnitChar(sentence.At(i)));
    };
    for (int16_t second = 57; second < 60; ++second) {
      d.time.seconds = second;
      void (*const builders[])(const tNmeaOutputData&, tString&) = {
          BuildNmeaGga, BuildNmeaGsa, BuildNmeaApb, BuildNmeaRmb, BuildNmeaGll, BuildNmeaRmc};
      for (auto build : builders) {
        tString sentence;
        build(d, sentence);
        add(sentence);
      }
      tString gsv[kNmeaGsvTexts];
      BuildNmeaGsv(d, gsv);
      for (const tString& sentence : gsv) {
        if (!sentence.IsEmpty()) add(sentence);
      }
    }
    seeds.emplace_back(navigating ? "our_output_navigating" : "our_output",
                       fuzz::tBytes(text.begin(), text.end()));
  }
}
