#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "positioning/gps_service.h"

namespace {

using namespace positioning;

uint32_t gNow = 0;
uint32_t BenchTick() {
  return gNow;
}

class tQuietLink : public tGpsReceiverLink {
 public:
  bool SendReceiverCommand(const tString&) override { return true; }
  bool SendReceiverText(const tString&) override { return true; }
  bool SendReceiverMessage(const tReceiverMessage&) override { return true; }
  bool OutputSentence(const tString&) override { return true; }
  bool SendVersion(const tString&) override { return true; }
  bool ReceiverNmeaMode() override { return true; }
  bool LastSourceWasOne() override { return true; }
  tCommSettings CommSettings() override { return tCommSettings(); }
};

tString Finished(const char* body) {
  tString s = tString::FromText(body);
  FinishNmeaSentence(s);
  return s;
}

// One second of a receiver's output through the service: the sentences
// stored, the fix assembled at the RMC, filtered, and told to a fix and a
// satellite subscriber (whose notices are taken each pass). The system lock
// is on, as in the running unit.
void BM_OneSecondOfSentences(benchmark::State& state) {
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  const std::vector<tString> second = {
      Finished("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      Finished("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
      Finished("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"),
      Finished("$GPGSV,2,2,08,04,10,010,30,05,20,020,35,09,30,030,40,24,40,040,42"),
      Finished("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W"),
  };
  tQuietLink link;
  {
    tMailbox box;
    tGps gps(&BenchTick);
    gps.SetReceiverLink(&link);
    gps.Subscribe(tGps::kFixList, 1, box.Address());
    gps.Subscribe(tGps::kSatelliteList, 1, box.Address());
    for (auto _ : state) {
      for (const tString& s : second) gps.OnSentence(s, 0);
      gNow += 1000;
      tMessageRef m;
      while (box.Take(m) == kMailOk) benchmark::DoNotOptimize(m.Get());
    }
  }
  gMailboxRegistry.Clear();
  EnableSystemLock(false);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneSecondOfSentences);

}  // namespace
