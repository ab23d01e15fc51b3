// Fuzz target: what the serial lines bring in, through the SerialServer's
// receive paths, and the ports' settings records (19, 20) read from stored
// bytes.
//
// Input: a choice byte. A multiple of 4: a record, as RunRecord takes it
// (code even: record 20, odd: record 19); what is read writes back the same.
// Otherwise: a set-up byte (bit 0: a Starlink beacon on the communication
// port, else a Magnavox one; bit 1: start the receiver port in binary mode),
// then chunks, each a kind byte, a length byte and that many bytes:
//   kind % 4 == 0: the receiver port (NMEA lines or binary frames);
//   1: the communication port's NMEA lines;
//   2: the beacon's stream (RTCM bytes, status blocks, reply lines);
//   3: the one-second timer with kind / 4 * 250 ms gone, the clock moved on
//      by the length byte in ms and no bytes.
//
// Checked after every chunk: each buffer holds no more than its size; every
// sentence posted to the GPS service starts with "$", ends with CR LF and
// has no CR before it; every frame posted carries fewer than 250 words; a
// beacon status carries a frequency of at most 409.5 kHz.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "host/serial_ports.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/mailbox.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_messages.h"
#include "positioning/receiver_frames.h"
#include "positioning/serial_server.h"

using namespace positioning;

namespace {

uint32_t gNow = 0;
uint32_t FuzzClock() {
  return gNow;
}

void ReadRecord(int code, tStream& in) {
  if (code % 2 == 0) {
    fuzz::CheckRecord<tCommSettings>(
        in, [](tStream& s, tCommSettings& v) { v.ReadFrom(s); },
        [](tStream& s, const tCommSettings& v) { v.WriteTo(s); });
  } else {
    fuzz::CheckRecord<tNmeaDgpsSettings>(
        in, [](tStream& s, tNmeaDgpsSettings& v) { v.ReadFrom(s); },
        [](tStream& s, const tNmeaDgpsSettings& v) { v.WriteTo(s); });
  }
}

void CheckPost(const tMessage& m) {
  if (const auto* s = dynamic_cast<const tGpsSentence*>(&m)) {
    const tString& t = s->sentence;
    FUZZ_CHECK(t.Length() >= 3 && t.Length() <= kNmeaLineBufferBytes + 2);
    FUZZ_CHECK(UnitChar(t.At(0)) == '$');
    FUZZ_CHECK(UnitChar(t.At(t.Length() - 2)) == '\r' && UnitChar(t.At(t.Length() - 1)) == '\n');
    for (int i = 0; i < t.Length() - 2; ++i) FUZZ_CHECK(UnitChar(t.At(i)) != '\r');
  } else if (const auto* f = dynamic_cast<const tGpsReceiverMessage*>(&m)) {
    FUZZ_CHECK(f->count >= 0 && f->count < kReceiverWordLimit);
    FUZZ_CHECK(f->count == 0 || f->words);
  } else if (const auto* b = dynamic_cast<const tGpsBeaconStatus*>(&m)) {
    FUZZ_CHECK(b->frequency >= 0.0f && b->frequency <= 409.5f);
  }
}

void CheckServer(tSerialServer& server, tMailbox& gps) {
  FUZZ_CHECK(server.LineBufferFill(kReceiverPort) >= 0 &&
             server.LineBufferFill(kReceiverPort) <= kNmeaLineBufferBytes);
  FUZZ_CHECK(server.LineBufferFill(kCommPort) >= 0 &&
             server.LineBufferFill(kCommPort) <= kNmeaLineBufferBytes);
  FUZZ_CHECK(server.ReceiverBufferFill() >= 0 &&
             server.ReceiverBufferFill() <= kReceiverBufferBytes);
  FUZZ_CHECK(server.RtcmBufferFill() >= 0 && server.RtcmBufferFill() <= kRtcmBufferBytes);
  tMessageRef m;
  while (gps.Take(m) == kMailOk) CheckPost(*m);
}

void RunStream(fuzz::tInput& in) {
  const uint8_t setUp = in.Byte();
  gNow = 0;
  ResetDebugTrace();
  gMailboxRegistry.Clear();
  gComponentRegistry.Build();
  {
    tMailbox gps;
    gComponentRegistry->Register(kGpsId, kDefaultComponentOrder, gps.Address(), tComponentInfo());
    // No port ever opens: what the server writes is refused at once, without
    // a host thread.
    host::tSerialPorts ports;
    ports.CloseAll();
    tSerialServer server(ports, &FuzzClock);
    server.OnComponentNotice(kGpsId);
    tCommSettings settings;
    if (setUp & 1) settings.starlinkDgps = 1;
    else settings.magnavoxDgps = 1;
    server.ApplyCommSettings(settings);
    if (setUp & 2) {
      static const uint8_t kSync[2] = {kReceiverSync0, kReceiverSync1};
      server.OnGpsPortData(kSync, 2);
    }
    std::vector<uint8_t> chunk;
    while (in.RestSize() > 0) {
      const uint8_t kind = in.Byte();
      const uint8_t length = in.Byte();
      if (kind % 4 == 3) {
        gNow += length;
        server.OnTimer(kind / 4 * 250);
        CheckServer(server, gps);
        continue;
      }
      chunk.clear();
      for (int i = 0; i < length && in.RestSize() > 0; ++i) chunk.push_back(in.Byte());
      if (chunk.empty()) continue;
      const auto n = static_cast<int32_t>(chunk.size());
      switch (kind % 4) {
        case 0:
          server.OnGpsPortData(chunk.data(), n);
          break;
        case 1:
          server.OnNmeaData(chunk.data(), n, kCommPort);
          break;
        default:
          server.OnBeaconData(chunk.data(), n);
          break;
      }
      CheckServer(server, gps);
    }
  }
  gComponentRegistry.Destroy();
  gMailboxRegistry.Clear();
  ResetDebugTrace();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 4 == 0) {
    fuzz::RunRecord(data + 1, size - 1, ReadRecord);
    return 0;
  }
  fuzz::tInput in(data + 1, size - 1);
  RunStream(in);
  return 0;
}

namespace {

// "$<body>*hh" CR LF.
void AddSentence(fuzz::tBytes& out, const char* body) {
  uint8_t sum = 0;
  for (const char* c = body; *c; ++c) sum = static_cast<uint8_t>(sum ^ static_cast<uint8_t>(*c));
  static const char kHex[] = "0123456789ABCDEF";
  out.push_back('$');
  for (const char* c = body; *c; ++c) out.push_back(static_cast<uint8_t>(*c));
  for (uint8_t c : {static_cast<uint8_t>('*'), static_cast<uint8_t>(kHex[sum >> 4]),
                    static_cast<uint8_t>(kHex[sum & 15]), uint8_t{13}, uint8_t{10}}) {
    out.push_back(c);
  }
}

// One chunk of the stream form, cut into pieces of at most 255 bytes.
void AddChunks(fuzz::tBytes& seed, uint8_t kind, const fuzz::tBytes& bytes) {
  for (size_t at = 0; at < bytes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, bytes.size() - at);
    seed.push_back(kind);
    seed.push_back(static_cast<uint8_t>(n));
    seed.insert(seed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
}

void AddTimer(fuzz::tBytes& seed, int quarters, uint8_t ms) {
  seed.push_back(static_cast<uint8_t>(quarters * 4 + 3));
  seed.push_back(ms);
}

fuzz::tBytes Frame(int16_t id, const std::vector<uint16_t>& words) {
  fuzz::tBytes frame(static_cast<size_t>(ReceiverFrameBytes(static_cast<int16_t>(words.size()))));
  EncodeReceiverFrame(id, static_cast<int16_t>(words.size()), 0, words.data(), frame.data());
  return frame;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  fuzz::tSeeds records;
  tMemoryStream comm;
  tCommSettings c;
  c.baudIndex = 7;
  c.nmeaOutput = 1;
  c.secondMagnavoxDgps = 1;
  c.WriteTo(comm);
  fuzz::AddRecordSeed(records, "record20", 0, comm);
  tMemoryStream dgps;
  tNmeaDgpsSettings d;
  d.frequency = 305.5f;
  d.bitRateIndex = 1;
  d.WriteTo(dgps);
  fuzz::AddRecordSeed(records, "record19", 1, dgps);
  for (auto& [name, bytes] : records) {
    bytes.insert(bytes.begin(), 0);
    seeds.emplace_back(name, bytes);
  }

  fuzz::tBytes sentences;
  AddSentence(sentences, "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  AddSentence(sentences, "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  AddSentence(sentences, "GPWPL,4807.038,N,01131.000,E,WPTNME");
  fuzz::tBytes nmea{1, 0};
  AddChunks(nmea, 0, sentences);
  AddChunks(nmea, 1, sentences);
  seeds.emplace_back("sentences", nmea);

  // A whole second written at once after 77 bytes of a sentence's start:
  // more than the line buffer has room for in one chunk.
  fuzz::tBytes second;
  for (const char* body :
       {"GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
        "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
        "GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00",
        "GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00",
        "GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,",
        "GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"}) {
    AddSentence(second, body);
  }
  fuzz::tBytes epoch{1, 0};
  fuzz::tBytes start{'$', 'G', 'P', 'X', 'T', 'E', ','};
  start.resize(77, '7');
  AddChunks(epoch, 1, start);
  AddChunks(epoch, 1, second);
  seeds.emplace_back("epoch", epoch);

  // The receiver port: sentences, then frames among noise, then a sentence
  // once the frames have been quiet long enough.
  fuzz::tBytes frames{1, 2};
  fuzz::tBytes mixed = Frame(1000, {1, 2, 3, 4});
  const fuzz::tBytes empty = Frame(1002, {});
  mixed.insert(mixed.end(), {0x12, 0x34, 0xFF});
  mixed.insert(mixed.end(), empty.begin(), empty.end());
  std::vector<uint16_t> many(249);
  for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint16_t>(i * 257);
  const fuzz::tBytes big = Frame(1003, many);
  mixed.insert(mixed.end(), big.begin(), big.end());
  AddChunks(frames, 0, mixed);
  for (int i = 0; i < 4; ++i) AddTimer(frames, 4, 100);
  AddChunks(frames, 0, sentences);
  seeds.emplace_back("frames", frames);

  // A Magnavox beacon: RTCM bytes, a signal block, a frequency block, a
  // block cut by RTCM bytes; the timer flushes and tunes.
  fuzz::tBytes magnavox{1, 0};
  AddChunks(magnavox, 2, {0x10, 0x20, 0xC5, 0xC3, 0xC2, 0xC7, 0x66, 0x59, 0x7A, 0x45});
  AddTimer(magnavox, 4, 150);
  AddChunks(magnavox, 2, {0xC1, 0xEE, 0xEE, 0xD7, 0xC0, 0xC0, 0xC0, 0xC5, 0xC3, 0x55, 0x41});
  AddTimer(magnavox, 4, 150);
  seeds.emplace_back("magnavox", magnavox);

  // A Starlink beacon: corrections around a reply line.
  fuzz::tBytes starlink{1, 1};
  fuzz::tBytes replies{0x59, 0x66, 0x7F};
  AddSentence(replies, "PSLIB,299.0,200");
  replies.insert(replies.end(), {0x4A, 0x55, 0x60, 0x61});
  AddChunks(starlink, 2, replies);
  AddTimer(starlink, 4, 200);
  seeds.emplace_back("starlink", starlink);
  // The same in binary mode: message 1351.
  fuzz::tBytes binary = starlink;
  binary[1] = 3;
  seeds.emplace_back("starlink_binary", binary);
}
