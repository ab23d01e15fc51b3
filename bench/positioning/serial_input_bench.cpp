// The serial receive paths' throughput: bytes per second through the NMEA
// line assembly (the communication port) and through the receiver port in
// binary mode (which seeks frames among the sentences), for a stream of one second's sentences and three frames, read
// in the ports' 1274-byte chunks. Each chunk is handled inside the system
// lock, as the reader thread's interrupt bracket holds it, and the GPS
// service's mailbox is emptied after it, as the service would.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/serial_ports.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "kernel/system_lock.h"
#include "positioning/receiver_frames.h"
#include "positioning/serial_server.h"

using namespace positioning;

namespace {

void AddSentence(std::vector<uint8_t>& out, const std::string& body) {
  uint8_t sum = 0;
  for (char c : body) sum = static_cast<uint8_t>(sum ^ static_cast<uint8_t>(c));
  static const char kHex[] = "0123456789ABCDEF";
  const std::string line = "$" + body + "*" + kHex[sum >> 4] + kHex[sum & 15] + "\r\n";
  out.insert(out.end(), line.begin(), line.end());
}

void AddFrame(std::vector<uint8_t>& out, int16_t id, int16_t count) {
  std::vector<uint16_t> words(static_cast<size_t>(count));
  for (int16_t i = 0; i < count; ++i) words[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 977);
  std::vector<uint8_t> frame(static_cast<size_t>(ReceiverFrameBytes(count)));
  EncodeReceiverFrame(id, count, 0, words.data(), frame.data());
  out.insert(out.end(), frame.begin(), frame.end());
}

// Whole chunks of the repeated second.
std::vector<uint8_t> MixedStream() {
  std::vector<uint8_t> second;
  AddSentence(second, "GPGGA,123519.00,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,3,0123");
  AddSentence(second, "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  AddFrame(second, 1000, 55);
  AddSentence(second, "GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
  AddSentence(second, "GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
  AddSentence(second, "GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00");
  AddFrame(second, 1002, 0);
  AddSentence(second, "GPRMC,123519.00,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W");
  AddFrame(second, 1003, 30);
  std::vector<uint8_t> stream;
  while (stream.size() < static_cast<size_t>(host::kSerialReadBytes) * 16) {
    stream.insert(stream.end(), second.begin(), second.end());
  }
  stream.resize(static_cast<size_t>(host::kSerialReadBytes) * 16);
  return stream;
}

// A server over ports that never open, the GPS service a mailbox.
class tServerBench {
 public:
  tServerBench() {
    EnableSystemLock(true);
    gMailboxRegistry.Clear();
    gComponentRegistry.Build();
    gps_ = new tMailbox();
    gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, gps_->Address(),
                                 tComponentInfo());
    ports_.CloseAll();
    server_ = new tSerialServer(ports_);
    server_->OnComponentNotice(kGpsId);
  }
  ~tServerBench() {
    delete server_;
    delete gps_;
    gComponentRegistry.Destroy();
    gMailboxRegistry.Clear();
    EnableSystemLock(false);
  }
  tSerialServer& Server() { return *server_; }
  // Empties the service's mailbox; the number of posts.
  int64_t TakePosts() {
    int64_t n = 0;
    tMessageRef m;
    while (gps_->Take(m) == kMailOk) ++n;
    return n;
  }

 private:
  host::tSerialPorts ports_;
  tMailbox* gps_ = nullptr;
  tSerialServer* server_ = nullptr;
};

template <class Feed>
void RunChunks(benchmark::State& state, tServerBench& bench, Feed feed) {
  const std::vector<uint8_t> stream = MixedStream();
  const size_t chunk = host::kSerialReadBytes;
  size_t at = 0;
  int64_t posts = 0;
  for (auto _ : state) {
    {
      tSystemLockGuard bracket;
      feed(stream.data() + at, static_cast<int32_t>(chunk));
    }
    posts += bench.TakePosts();
    at = (at + chunk) % stream.size();
  }
  if (posts == 0) state.SkipWithError("nothing was posted");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(chunk));
  state.counters["posts"] = benchmark::Counter(static_cast<double>(posts), benchmark::Counter::kIsRate);
}

void BM_NmeaLineAssembly(benchmark::State& state) {
  tServerBench bench;
  RunChunks(state, bench, [&](const uint8_t* bytes, int32_t n) {
    bench.Server().OnNmeaData(bytes, n, kCommPort);
  });
}
BENCHMARK(BM_NmeaLineAssembly);

void BM_ReceiverPortFraming(benchmark::State& state) {
  tServerBench bench;
  // A receiver that speaks binary says so first with a chunk of frames alone.
  static const uint8_t kSync[2] = {kReceiverSync0, kReceiverSync1};
  {
    tSystemLockGuard bracket;
    bench.Server().OnGpsPortData(kSync, 2);
  }
  RunChunks(state, bench, [&](const uint8_t* bytes, int32_t n) {
    bench.Server().OnGpsPortData(bytes, n);
  });
  if (bench.Server().ReceiverPortNmeaMode()) state.SkipWithError("the port never went binary");
}
BENCHMARK(BM_ReceiverPortFraming);

}  // namespace
