/*
 * Keeps the sun and moon times a screen asks for and decides whether an incoming reply still
 * answers the latest question. Both request methods meet in Request, which either posts through
 * PostLocked or, with a request out, only updates the stored parameters. Replies enter at OnReply;
 * a matching one fills the results and leads to the broadcast, a stale one to another PostLocked.
 * The sequence ties the two sides together: it is nonzero from posting until acceptance or a
 * failed post. SetOwnAddress has to run before the first request, since the reply address travels
 * in the message.
 */
#include "navigation/sun_moon_requests.h"

#include "kernel/component_ids.h"
#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "navigation/sun_moon_service.h"

namespace navigation {

namespace {

// The next sequence of a kind with a request out; it never comes back to 0,
// which means none is out.
int16_t NextSequence(int16_t sequence) {
  // Counting runs on through the negative numbers: 32767 is followed by -32768, and -1 by 1,
  // because the 0 between them is skipped.
  const auto next = static_cast<int16_t>(static_cast<uint16_t>(sequence) + 1u);
  return next == 0 ? 1 : next;
}

}  // namespace

tSunMoonRequests::tSunMoonRequests(tEventGenerator& owner) : owner_(owner) {}

void tSunMoonRequests::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(owner_.Lock());
  ownAddress_ = address;
}

void tSunMoonRequests::RequestSunTimes(const tMercatorPos& position, const tDateTime& date,
                                       int32_t zoneSeconds) {
  Request(tKind::kSun, position, date, zoneSeconds);
}

void tSunMoonRequests::RequestMoonTimes(const tMercatorPos& position, const tDateTime& date,
                                        int32_t zoneSeconds) {
  Request(tKind::kMoon, position, date, zoneSeconds);
}

void tSunMoonRequests::Request(tKind kind, const tMercatorPos& position, const tDateTime& date,
                               int32_t zoneSeconds) {
  tMutexGuard guard(owner_.Lock());
  if (kind == tKind::kSun) {
    // Only the valid byte is cleared; the old times stay in place until an accepted reply
    // overwrites them.
    sun_.valid = false;
  } else {
    moon_.valid = false;
  }
  tPending& pending = PendingOf(kind);
  if (pending.sequence != 0) {
    // One is out: its reply will be discarded and these parameters posted.
    pending.position = position;
    pending.date = date;
    pending.zoneSeconds = zoneSeconds;
    // Example: A goes out as 1, then B and C raise the sequence to 3. Reply 1 does not match, so C
    // is posted as 3, and reply 3 is accepted.
    pending.sequence = NextSequence(pending.sequence);
    return;
  }
  // These parameters need no copy in pending: a repost happens only after a later request has
  // changed the sequence, and that request has stored its own.
  pending.sequence = 1;
  PostLocked(kind, position, date, zoneSeconds);
}

void tSunMoonRequests::PostLocked(tKind kind, const tMercatorPos& position, const tDateTime& date,
                                  int32_t zoneSeconds) {
  tPending& pending = PendingOf(kind);
  tSunMoonClient client;
  // The lock is still held here, so a quick reply is not compared until the result of the post has
  // been dealt with.
  const int32_t result =
      kind == tKind::kSun
          ? client.RequestSunTimes(pending.sequence, position, date, zoneSeconds, ownAddress_)
          : client.RequestMoonTimes(pending.sequence, position, date, zoneSeconds, ownAddress_);
  // No reply will come: the next request must post rather than wait for it.
  if (result != kMailOk) pending.sequence = 0;
}

void tSunMoonRequests::OnSunTimesReply(int32_t value, const tDateTime& sunrise,
                                       const tDateTime& sunset, int16_t flags) {
  {
    tMutexGuard guard(owner_.Lock());
    // With none out the reply answers nothing the screen still asks.
    if (sunPending_.sequence == 0) return;
    if (static_cast<int16_t>(value) != sunPending_.sequence) {
      PostLocked(tKind::kSun, sunPending_.position, sunPending_.date, sunPending_.zoneSeconds);
      return;
    }
    sun_.valid = true;
    sun_.sunrise = sunrise;
    sun_.sunset = sunset;
    sun_.flags = flags;
    sunPending_.sequence = 0;
  }
  // Reached only after an acceptance, as both early returns leave the method from inside the
  // block.
  owner_.BroadcastEvent(kSystemEventSunMoon);
}

void tSunMoonRequests::OnMoonTimesReply(int32_t value, const tDateTime& moonrise,
                                        const tDateTime& moonset, int16_t flags, double fraction,
                                        uint8_t waxing) {
  {
    tMutexGuard guard(owner_.Lock());
    // The moon's sequence runs apart from the sun's, so equal numbers in the two kinds do not
    // clash.
    if (moonPending_.sequence == 0) return;
    if (static_cast<int16_t>(value) != moonPending_.sequence) {
      PostLocked(tKind::kMoon, moonPending_.position, moonPending_.date,
                 moonPending_.zoneSeconds);
      return;
    }
    moon_.valid = true;
    moon_.moonrise = moonrise;
    moon_.moonset = moonset;
    moon_.flags = flags;
    moon_.fraction = fraction;
    moon_.waxing = waxing;
    moonPending_.sequence = 0;
  }
  owner_.BroadcastEvent(kSystemEventSunMoon);
}

void tSunMoonRequests::OnReply(const tMessage& message) {
  if (message.componentId != kSunMoonId) return;
  if (message.code == kSunTimesReplyCode) {
    // The cast checks the real type as well as the code; a message of another type is dropped and
    // leaves the pending request as it was.
    if (const auto* sun = dynamic_cast<const tSunTimesReply*>(&message)) {
      OnSunTimesReply(sun->value, sun->sunrise, sun->sunset, sun->flags);
    }
  } else if (message.code == kMoonTimesReplyCode) {
    if (const auto* moon = dynamic_cast<const tMoonTimesReply*>(&message)) {
      OnMoonTimesReply(moon->value, moon->moonrise, moon->moonset, moon->flags, moon->fraction,
                       moon->waxing);
    }
  }
}

tSunResults tSunMoonRequests::SunResults() const {
  tMutexGuard guard(owner_.Lock());
  // The copy is made before the guard lets go, so times and flags come from the same reply.
  return sun_;
}

tMoonResults tSunMoonRequests::MoonResults() const {
  tMutexGuard guard(owner_.Lock());
  return moon_;
}

int16_t tSunMoonRequests::SunSequence() const {
  tMutexGuard guard(owner_.Lock());
  return sunPending_.sequence;
}

int16_t tSunMoonRequests::MoonSequence() const {
  tMutexGuard guard(owner_.Lock());
  return moonPending_.sequence;
}

}  // namespace navigation
