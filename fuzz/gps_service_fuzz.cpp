// Fuzz target: the GPS service's intake. The first byte sets the ports'
// flags, the receiver's mode, the test flag and the test rig; the next five
// are the stored hand-set time (record 22), read when the user data store
// comes up; the rest are serial lines, taken in turn from the receiver port
// and the communication port, each also with its checksum completed (random
// bytes seldom carry a right one). Between lines the tick and the clock move
// on, and the one-second work runs.
//
// Checked: every published fix has its position inside the world; received
// waypoints stay inside the world and never take more than the store's
// slots; the zone offset, once derived, is a whole quarter hour within 15
// hours.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "gps_link.h"
#include "nmea_lines.h"
#include "settings_records.h"
#include "kernel/mailbox.h"
#include "kernel/settings_store.h"
#include "kernel/system_lock.h"
#include "positioning/gps_service.h"
#include "positioning/nmea_codec.h"

namespace {

using namespace positioning;

constexpr size_t kMaxInputBytes = 1 << 15;
constexpr size_t kMaxLineBytes = 1024;
constexpr double kPi = 3.141592653589793;

uint32_t gNow = 0;
uint32_t FuzzTick() {
  return gNow;
}
tGps::tHostTime FuzzHostTime() {
  return {1711184400, 0};
}
void FuzzLastPosition(userdata::tLastPosition& out) {
  out = userdata::tLastPosition();
  out.fourth = 1.0;
}

class tNeighbours : public tGpsNeighbours {
 public:
  void PostSystemEvent(int32_t) override {}
  void RefreshScreen() override {}
  int32_t WindowTestMode() override { return testMode; }
  int32_t testMode = 0;
};

class tWaypoints : public tGpsWaypointStore {
 public:
  std::optional<tWaypoint> slots[8];
  int32_t Count(int16_t& count) override {
    count = 0;
    for (const auto& s : slots) count = static_cast<int16_t>(count + (s ? 1 : 0));
    return 0;
  }
  int32_t SlotAt(int16_t n, int16_t& slot) override {
    for (int16_t i = 0; i < 8; ++i) {
      if (slots[i] && n-- == 0) {
        slot = i;
        return 0;
      }
    }
    return 2;
  }
  int32_t Get(int16_t slot, tWaypoint& w) override {
    if (slot < 0 || slot >= 8 || !slots[slot]) return 2;
    w = *slots[slot];
    return 0;
  }
  int32_t Add(const tWaypoint& w, int16_t& slot) override {
    for (int16_t i = 0; i < 8; ++i) {
      if (!slots[i]) {
        slots[i] = w;
        slot = i;
        return 0;
      }
    }
    return 3;
  }
  int32_t Set(int16_t slot, const tWaypoint& w) override {
    if (slot < 0 || slot >= 8 || !slots[slot]) return 2;
    slots[slot] = w;
    return 0;
  }
};

bool InsideTheWorld(const tGeoPos& p) {
  return std::fabs(p.latitude) <= kPi / 2 && std::fabs(p.longitude) <= kPi;
}

using fuzz::LineUnits;
using fuzz::WithChecksum;

void CheckMail(tMailbox& box) {
  tMessageRef m;
  while (box.Take(m) == kMailOk) {
    if (auto* n = dynamic_cast<tGpsFixNotice*>(m.Get()))
      FUZZ_CHECK(InsideTheWorld(n->fix.position));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInputBytes) return 0;
  fuzz::tInput input(data, size);
  EnableSystemLock(true);
  gMailboxRegistry.Clear();
  const uint8_t flags = input.Byte();
  fuzz::tSettingsRecords records;
  fuzz::tBytes record22;
  for (int i = 0; i < 5; ++i) record22.push_back(input.Byte());
  records.records.emplace_back(kHandSetTimeRecord, record22);
  SetSettingsStore(&records);
  fuzz::tGpsLink link;
  link.comm.nmeaInput = flags & 1;
  link.comm.nmeaGpsInput = (flags >> 1) & 1;
  link.nmeaMode = (flags & 4) != 0;
  tNeighbours neighbours;
  neighbours.testMode = (flags >> 3) & 1;
  tWaypoints waypoints;
  gNow = static_cast<uint32_t>(input.Int());
  {
    tMailbox box;
    tGps gps(&FuzzTick, &FuzzHostTime);
    gps.SetReceiverLink(&link);
    gps.SetNeighbours(&neighbours);
    gps.SetWaypointStore(&waypoints);
    gps.SetLastPositionSource(&FuzzLastPosition);
    gps.MarkPositionInitialised();
    for (int32_t list = 0; list < tGps::kListCount; ++list) gps.Subscribe(list, 1, box.Address());
    gps.OnComponentNotice(kDataStorageId);

    const uint8_t* rest = input.RestData();
    const size_t restSize = input.RestSize();
    size_t start = 0;
    int32_t port = 0;
    while (start < restSize) {
      size_t end = start;
      while (end < restSize && rest[end] != '\n') ++end;
      if (end < restSize) ++end;
      const size_t count = end - start < kMaxLineBytes ? end - start : kMaxLineBytes;
      const tString line = LineUnits(rest + start, count);
      gps.OnSentence(line, port);
      gps.OnSentence(WithChecksum(line), port);
      port = 1 - port;
      gNow += 700;
      gps.AdvanceClock(700);
      gps.OnSecond(gps.ClockSeconds());
      CheckMail(box);
      start = end;
    }
    FUZZ_CHECK(InsideTheWorld(gps.CurrentFix().position));
    for (const auto& w : waypoints.slots) {
      if (w) FUZZ_CHECK(InsideTheWorld(MercatorToGeo(w->position)));
    }
  }
  // A derived zone offset is a whole quarter hour within 15 hours.
  for (const auto& [record, bytes] : records.records) {
    if (record != kHandSetTimeRecord || bytes.size() < 5 || bytes[4] != 0) continue;
    tMemoryStream s;
    fuzz::Load(s, bytes);
    int32_t zone = 0;
    s.ReadInt(zone);
    if (bytes != record22) FUZZ_CHECK(zone % 900 == 0 && zone >= -54000 && zone <= 54000);
  }
  SetSettingsStore(nullptr);
  gMailboxRegistry.Clear();
  EnableSystemLock(false);
  return 0;
}

// Seeds: a second of a receiver's sentences with a stored zone to derive,
// and waypoint and distress sentences on the communication port.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto finished = [](const char* body) {
    tString s = tString::FromText(body);
    FinishNmeaSentence(s);
    std::string out;
    for (int i = 0; i < s.Length(); ++i) out += static_cast<char>(UnitChar(s.At(i)));
    return out;
  };
  auto seed = [&](uint8_t flags, int32_t zone, bool derive, std::vector<const char*> bodies) {
    fuzz::tBytes b{flags};
    tMemoryStream s;
    s.WriteInt(zone);
    s.WriteBool(derive);
    b.insert(b.end(), s.Buffer(), s.Buffer() + s.WritePosition());
    for (int i = 0; i < 4; ++i) b.push_back(0);  // the tick
    for (const char* body : bodies) {
      const std::string line = finished(body);
      b.insert(b.end(), line.begin(), line.end());
    }
    return b;
  };
  seeds.push_back({"receiver_second.bin",
                   seed(4, 3960, true,
                        {"$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,1,0123",
                         "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
                         "$GPGSV,1,1,02,01,40,083,46,02,17,308,41",
                         "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230324,003.1,W",
                         "$PBVNE,Build: 1.2,1.0"})});
  seeds.push_back(
      {"waypoints.bin", seed(1, 0, false,
                             {"$GPWPL,4917.16,N,12310.64,W,003", "$GPWPL,4917.16,N,12310.64,W,003",
                              "$CDDSC,12,3380400790,12,06,00,1423108312,2019,,,S,E",
                              "$CDDSE,1,1,A,3380400790,00,45894494,06,0007", "$PRWIILOG,ZCH,V,,",
                              "$PSRF100,1,9600,8,1,0"})});
}
