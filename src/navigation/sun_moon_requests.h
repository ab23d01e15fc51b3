#pragma once
// tSunMoonRequests: the EventGenerator's holder of the sun and moon screen's
// requests to the SunMoon service. It posts them, receives the replies on the
// EventGenerator task, keeps the last accepted results and announces them
// with system event 21 (kSystemEventSunMoon).
//
// At most one request of each kind (sun, moon) is out at a time. A request
// made while one is out only stores its parameters and counts the sequence
// up; the reply to the request out then no longer matches the sequence, is
// discarded, and the stored parameters are posted with the current sequence.
// So a burst of requests costs two computations, and only the latest
// parameters are ever answered. A new request clears its kind's valid byte
// at once, so that results older than the screen's last request never show
// as current.
//
// A post that fails (the service not there, its mailbox full) sets the
// kind's sequence back to 0: no reply will come, and the next request posts
// afresh instead of waiting for one.
//
// Lock: the EventGenerator's lock guards every field; requests run on the
// screen's task, replies on the EventGenerator task, and the broadcast of
// event 21 is made after the lock is released.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "navigation/layer.h"

namespace navigation {

class tEventGenerator;

struct tSunResults {
  bool valid = false;  // a reply to the latest request has been accepted
  tDateTime sunrise;
  tDateTime sunset;
  int16_t flags = 0;
};

struct tMoonResults {
  bool valid = false;
  tDateTime moonrise;
  tDateTime moonset;
  double fraction = 0;  // illuminated, 0 .. 1
  uint8_t waxing = 0;
  int16_t flags = 0;
};

class tSunMoonRequests {
 public:
  explicit tSunMoonRequests(tEventGenerator& owner);
  tSunMoonRequests(const tSunMoonRequests&) = delete;
  tSunMoonRequests& operator=(const tSunMoonRequests&) = delete;

  // Where the replies go: the EventGenerator task's mailbox, set once when
  // the task starts.
  void SetOwnAddress(tMailAddress address);

  // The sun and moon screen, on its own task: asks for the date's times at a
  // position in a zone (seconds east of UT).
  void RequestSunTimes(const tMercatorPos& position, const tDateTime& date, int32_t zoneSeconds);
  void RequestMoonTimes(const tMercatorPos& position, const tDateTime& date,
                        int32_t zoneSeconds);

  // The EventGenerator task: component 21's replies, codes 0 and 1.
  void OnSunTimesReply(int32_t value, const tDateTime& sunrise, const tDateTime& sunset,
                       int16_t flags);
  void OnMoonTimesReply(int32_t value, const tDateTime& moonrise, const tDateTime& moonset,
                        int16_t flags, double fraction, uint8_t waxing);
  // Routes a message of component 21 to the two above; other codes are
  // ignored.
  void OnReply(const tMessage& message);

  // Copies of the results, read under the lock (the screen reads them after
  // event 21).
  tSunResults SunResults() const;
  tMoonResults MoonResults() const;
  // 0 while no request of the kind is out, else the number its reply must
  // carry.
  int16_t SunSequence() const;
  int16_t MoonSequence() const;

 private:
  // One kind's parameters and sequence.
  struct tPending {
    int16_t sequence = 0;
    tMercatorPos position;
    tDateTime date;
    int32_t zoneSeconds = 0;
  };
  enum class tKind { kSun, kMoon };

  void Request(tKind kind, const tMercatorPos& position, const tDateTime& date,
               int32_t zoneSeconds);
  // Posts the kind's request with its current sequence and the given
  // parameters; on failure the sequence goes back to 0. Under the lock.
  void PostLocked(tKind kind, const tMercatorPos& position, const tDateTime& date,
                  int32_t zoneSeconds);
  tPending& PendingOf(tKind kind) { return kind == tKind::kSun ? sunPending_ : moonPending_; }

  tEventGenerator& owner_;
  tSunResults sun_;
  tMoonResults moon_;
  // The stored request of each kind: the latest made while one was out.
  tPending sunPending_;
  tPending moonPending_;
  tMailAddress ownAddress_ = kEmptyMailAddress;
};

}  // namespace navigation
