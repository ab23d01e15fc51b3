/*
 * Answers requests for sun and moon times that arrive by mail, and provides the client that sends
 * them. SunMoonTask attaches the mailbox and registers its address; SunMoonHandler then picks the
 * calculation by message code. The answer functions turn the Mercator position into latitude and
 * longitude, run the astronomy and convert its UT results to local date and time. The request's
 * value goes back unchanged in the reply, so that the sender can match the two.
 */
#include "navigation/sun_moon_service.h"

#include <new>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/numeric.h"

namespace navigation {

tMailboxRef gSunMoonMailbox;

namespace {

// Hours per radian of a day (12 / pi).
constexpr double kHoursPerRadian = 3.819718634205488;

}  // namespace

tSunMoonRequest::tSunMoonRequest(int16_t code, int32_t value, const tMercatorPos& position,
                                 const tDateTime& date, int32_t zoneSeconds,
                                 tMailAddress replyAddress)
    : tMessage(kSunMoonId, code),
      value(value),
      position(position),
      date(date),
      zoneSeconds(zoneSeconds),
      replyAddress(replyAddress) {}

tSunTimesReply::tSunTimesReply() : tMessage(kSunMoonId, kSunTimesReplyCode) {}

tMoonTimesReply::tMoonTimesReply() : tMessage(kSunMoonId, kMoonTimesReplyCode) {}

// Takes hours from 0 h UT of the date, whatever time of day the date carries; negative hours or
// hours above 24 land on a neighbouring day. Example: 5.51 h in a zone of 3600 s gives 19836 +
// 3600 + 30 = 23466 s, which is 6:31:06 and becomes 6:31.
tDateTime LocalDateTimeOf(double hours, const tDateTime& date, int32_t zoneSeconds) {
  const int32_t s = date.ToSeconds();
  // Adding 30 s and dropping the seconds rounds to the nearest minute.
  tDateTime local(s - s % kSecondsPerDay + RoundToInt(hours * 3600.0) + zoneSeconds + 30);
  local.seconds = 0;
  return local;
}

tMessageRef AnswerSunTimes(const tSunMoonRequest& request) {
  auto* reply = new (std::nothrow) tSunTimesReply();
  tMessageRef held(reply);
  if (!reply) return held;
  const tGeoPos geo = MercatorToGeo(request.position);
  // With the upper limb chosen, the sun's radius is taken off the standard altitude: at a distance
  // of 1 that is -0.5667 - 0.2666, about -0.833 degrees.
  const tSunTimes sun = ComputeSunTimes(request.date.year, request.date.month, request.date.day,
                                        geo.latitude, geo.longitude, kSunRiseAltitudeDeg, true);
  reply->value = request.value;
  reply->flags = sun.flags;
  // When the sun stays up or down all day, both no-event flags are set, so neither time is filled
  // in and the reader must look at the flags first.
  if (!(sun.flags & kNoRiseFlag)) {
    reply->sunrise = LocalDateTimeOf(sun.rise, request.date, request.zoneSeconds);
  }
  if (!(sun.flags & kNoSetFlag)) {
    reply->sunset = LocalDateTimeOf(sun.set, request.date, request.zoneSeconds);
  }
  return held;
}

tMessageRef AnswerMoonTimes(const tSunMoonRequest& request) {
  auto* reply = new (std::nothrow) tMoonTimesReply();
  tMessageRef held(reply);
  if (!reply) return held;
  const tGeoPos geo = MercatorToGeo(request.position);
  // The search uses only the whole hours of the zone, 5 for 19800 s, while LocalDateTimeOf below
  // adds the full 19800 s.
  const tMoonTimes moon = ComputeMoonTimes(request.zoneSeconds, request.date.year,
                                           request.date.month, request.date.day, geo.latitude,
                                           geo.longitude);
  reply->value = request.value;
  // A failed search leaves the field at its initial constant, so the exact comparison finds it.
  if (moon.rise == kNoMoonEvent) {
    reply->flags |= kNoRiseFlag;
  } else {
    // The moon's times come in radians of a day, so pi becomes 12 h before the conversion.
    reply->moonrise =
        LocalDateTimeOf(moon.rise * kHoursPerRadian, request.date, request.zoneSeconds);
  }
  if (moon.set == kNoMoonEvent) {
    reply->flags |= kNoSetFlag;
  } else {
    reply->moonset = LocalDateTimeOf(moon.set * kHoursPerRadian, request.date, request.zoneSeconds);
  }
  reply->fraction = moon.fraction;
  // The moon grows while the next phase is the first quarter or the full moon. On the day of the
  // full moon itself the next phase is still kFullMoon, so the byte stays 1.
  reply->waxing = moon.nextPhase == kFirstQuarter || moon.nextPhase == kFullMoon ? 1 : 0;
  return held;
}

// ---- Client ----------------------------------------------------------------------

tSunMoonClient::tSunMoonClient() : tComponentClient(kSunMoonId) {}

int32_t tSunMoonClient::Post(int16_t code, int32_t value, const tMercatorPos& position,
                             const tDateTime& date, int32_t zoneSeconds,
                             tMailAddress replyAddress) {
  tMessageRef request(new (std::nothrow)
                          tSunMoonRequest(code, value, position, date, zoneSeconds, replyAddress));
  // A failed allocation is reported like a failed post, so the caller needs just one test against
  // kMailOk.
  if (!request) return kMailBadAddress;
  return PostMail(GetServerAddress(), request, kSunMoonPostTimeoutMs);
}

int32_t tSunMoonClient::RequestSunTimes(int32_t value, const tMercatorPos& position,
                                        const tDateTime& date, int32_t zoneSeconds,
                                        tMailAddress replyAddress) {
  return Post(kSunTimesRequestCode, value, position, date, zoneSeconds, replyAddress);
}

int32_t tSunMoonClient::RequestMoonTimes(int32_t value, const tMercatorPos& position,
                                         const tDateTime& date, int32_t zoneSeconds,
                                         tMailAddress replyAddress) {
  return Post(kMoonTimesRequestCode, value, position, date, zoneSeconds, replyAddress);
}

// ---- Service -----------------------------------------------------------------------

void ReleaseSunMoonMailbox() {
  gSunMoonMailbox.Reset();
}

void SunMoonTask(tServiceInit& init) {
  // The mailbox has to be attached before the registration below, which reads its address.
  if (!AttachServiceMailbox(init, gSunMoonMailbox, &SunMoonHandler)) return;
  if (!gComponentRegistry.Built()) return;
  tComponentInfo info;
  info.value[0] = 1;
  gComponentRegistry->Register(kSunMoonId, kDefaultComponentOrder, gSunMoonMailbox->Address(),
                               info);
}

void SunMoonHandler(tMessageRef& message) {
  if (!message || message->componentId != kSunMoonId) return;
  // Replies carry the same component id as requests, so the type is what tells them apart here. A
  // request with an unknown code leaves the reply empty, and nothing is posted.
  const auto* request = dynamic_cast<const tSunMoonRequest*>(message.Get());
  if (!request) return;
  tMessageRef reply;
  if (message->code == kSunTimesRequestCode) {
    reply = AnswerSunTimes(*request);
  } else if (message->code == kMoonTimesRequestCode) {
    reply = AnswerMoonTimes(*request);
  }
  // A reply address that has gone drops the reply.
  if (reply) PostMail(request->replyAddress, reply, kSunMoonPostTimeoutMs);
}

}  // namespace navigation
