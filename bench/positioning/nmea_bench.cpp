/*
 * Times one second of NMEA traffic in each direction. The input benchmark sorts finished sentences
 * into slots by kind and parses a fix from the slots when the RMC arrives. The output benchmark
 * fills one data record before the loop, then builds and finishes every sentence from it in each
 * pass. Both run with the system lock off and on.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "kernel/system_lock.h"
#include "positioning/nmea_codec.h"
#include "positioning/nmea_fix.h"
#include "positioning/nmea_output.h"

using namespace positioning;

namespace {

// Argument 1 runs with the system lock on, as in the running unit, where
// every string buffer's allocation and release takes it.
class tLockForBenchmark {
 public:
  // Reads argument 0 of the run, so a benchmark that uses this class must be registered with Arg.
  explicit tLockForBenchmark(const benchmark::State& state) {
    EnableSystemLock(state.range(0) != 0);
  }
  ~tLockForBenchmark() { EnableSystemLock(false); }
};

// The bodies passed in carry no checksum; finishing them here keeps that work outside the timed
// loop.
tString NmeaFinished(const char* body) {
  tString s = tString::FromText(body);
  FinishNmeaSentence(s);
  return s;
}

// One second of a receiver's output: what the GPS service classifies,
// stores and, at the RMC, assembles into a fix.
void BM_NmeaSentenceSet(benchmark::State& state) {
  // Declared first and so destroyed last: the strings below are built and released before the lock
  // is switched off.
  tLockForBenchmark lock(state);
  const tString set[] = {
      NmeaFinished("$GPGGA,123519.00,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3,0123"),
      NmeaFinished("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
      NmeaFinished("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"),
      NmeaFinished("$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00"),
      NmeaFinished("$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00"),
      NmeaFinished("$PBVNE,12.5,31,20,180,40,Build:1.0"),
      NmeaFinished("$GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W"),
  };
  // The slots and the memory live across passes, so from the second pass on each sentence replaces
  // one stored earlier.
  tString slots[kNmeaSlotCount];
  tNmeaFixMemory memory;
  tNmeaFixData out;
  for (auto _ : state) {
    for (const tString& sentence : set) {
      const int32_t kind = DispatchNmeaSentence(sentence);
      // This test must come before the store, since kNmeaRejected is not a slot to index.
      if (kind == kNmeaRejected) continue;
      slots[kind] = sentence;
      // The RMC stands last in the set, so the other sentences have been through the dispatch by
      // now and the parse runs at most once a pass.
      if (kind == kNmeaRmc) ParseNmeaFix(slots, memory, out);
    }
    benchmark::DoNotOptimize(out.fix.position);
  }
  if (out.satellitesInView != 12) state.SkipWithError("the set did not assemble");
  // One item is a whole second's set of seven sentences, not one sentence.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NmeaSentenceSet)->Arg(0)->Arg(1);

// The seven output sentences of one second, each finished for sending.
void BM_NmeaOutputSet(benchmark::State& state) {
  tLockForBenchmark lock(state);
  tNmeaOutputData d;
  d.fixValid = d.altitudeValid = d.differential = d.navigating = true;
  d.position = {0.8398, 0.2010};
  d.altitude = 1788;
  d.speed = 22.4;
  d.track = 1.473;
  d.distance = 12.5;
  d.bearing = 1.2;
  d.desiredCourse = 1.1;
  d.crossTrack = -0.2;
  d.velocityMadeGood = 20.1;
  d.destinationName = tString::FromText("HARBOUR");
  d.destination = {0.84, 0.21};
  d.legOrigin = 2;
  d.legDestination = 3;
  d.time.hours = 12;
  d.magneticVariation = -0.054;
  d.satellitesInView = 11;
  // Fills as many entries as satellitesInView states. Entry i carries number i + 1 in both arrays,
  // so they agree; the first eight channels have both flags set, and the last three (i = 8 to 10)
  // have them clear.
  for (int i = 0; i < 11; ++i) {
    d.satellites[i] = {int16_t(i + 1), 0.5 * i, 0.1 * i};
    d.channels[i] = {uint8_t(i < 8), uint8_t(i < 8), 0, int16_t(i + 1), int16_t(30 + i)};
  }
  d.precision.pdop = 2.5f;
  d.precision.hdop = 1.3f;
  d.precision.vdop = 2.1f;
  tString text;
  tString gsv[kNmeaGsvTexts];
  // These six share one signature and can run from a table; BuildNmeaGsv fills an array of texts
  // and is called apart.
  void (*const builders[])(const tNmeaOutputData&, tString&) = {
      BuildNmeaApb, BuildNmeaGll, BuildNmeaRmb, BuildNmeaRmc, BuildNmeaGga, BuildNmeaGsa};
  for (auto _ : state) {
    for (auto build : builders) {
      build(d, text);
      FinishNmeaSentence(text);
      benchmark::DoNotOptimize(text.Length());
    }
    BuildNmeaGsv(d, gsv);
    for (tString& t : gsv) {
      // The texts in use come first; the first empty one ends the set, so no unused text is
      // finished.
      if (t.IsEmpty()) break;
      FinishNmeaSentence(t);
    }
    benchmark::DoNotOptimize(gsv[0].Length());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NmeaOutputSet)->Arg(0)->Arg(1);

}  // namespace
