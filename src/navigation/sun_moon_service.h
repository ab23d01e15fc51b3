#pragma once
// The SunMoon service, component 21: sunrise and sunset, and moonrise,
// moonset, the moon's illuminated fraction and whether it is waxing, for one
// date at one position, as local date-times rounded to the minute.
//
// It has no task and keeps no state: SunMoonTask runs once from the task
// table (its row has no stack), and the Initialization task hands every
// message to SunMoonHandler. Each request is computed when it is handled and
// answered with one reply posted to the address the request names; nothing
// else is ever sent.
//
// Messages of component 21:
//   2  sun times request   tSunMoonRequest   client -> service
//   3  moon times request  tSunMoonRequest   client -> service
//   0  sun times reply     tSunTimesReply    service -> reply address
//   1  moon times reply    tMoonTimesReply   service -> reply address
// Other codes, and messages of other components, are ignored.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "kernel/service_init.h"
#include "navigation/layer.h"
#include "navigation/sun_moon_math.h"

namespace navigation {

// Its row's place in the task table (a row without a task).
inline constexpr int32_t kSunMoonServicePriority = 60;
// Every post of the service and its client.
inline constexpr int32_t kSunMoonPostTimeoutMs = 12000;

enum : int16_t {
  kSunTimesReplyCode = 0,
  kMoonTimesReplyCode = 1,
  kSunTimesRequestCode = 2,
  kMoonTimesRequestCode = 3,
};

// Codes 2 and 3. Only the day, month and year of the date count.
class tSunMoonRequest : public tMessage {
 public:
  tSunMoonRequest(int16_t code, int32_t value, const tMercatorPos& position,
                  const tDateTime& date, int32_t zoneSeconds, tMailAddress replyAddress);
  int32_t value = 0;  // the client's tag, returned in the reply
  tMercatorPos position;
  tDateTime date;
  int32_t zoneSeconds = 0;  // east of UT
  tMailAddress replyAddress;
};

// Code 0. A date-time whose flag is set keeps its constructed value.
class tSunTimesReply : public tMessage {
 public:
  tSunTimesReply();
  int32_t value = 0;
  tDateTime sunrise;
  tDateTime sunset;
  uint8_t flags = 0;  // kNoSetFlag, kNoRiseFlag, kSunAlwaysUpFlag, kSunAlwaysDownFlag
};

// Code 1.
class tMoonTimesReply : public tMessage {
 public:
  tMoonTimesReply();
  int32_t value = 0;
  tDateTime moonrise;
  tDateTime moonset;
  uint8_t flags = 0;  // kNoSetFlag, kNoRiseFlag
  double fraction = 0;
  uint8_t waxing = 0;  // 1 when the next principal phase is the first quarter or the full moon
};

// The local date-time of h hours UT on a date in a zone (seconds east of
// UT), rounded to the minute; hours outside 0 .. 24 land on the day before
// or after.
tDateTime LocalDateTimeOf(double hours, const tDateTime& date, int32_t zoneSeconds);

// The reply to a request (a tSunTimesReply or a tMoonTimesReply), as the
// service posts it; empty when no message could be had.
tMessageRef AnswerSunTimes(const tSunMoonRequest& request);
tMessageRef AnswerMoonTimes(const tSunMoonRequest& request);

// The client. The requests are posted (12000 ms time-out) and the reply
// comes later to the reply address; each returns the post's result
// (kMailOk, kMailBadAddress when the service is not there or no message
// could be had, kMailboxFull).
class tSunMoonClient : public tComponentClient {
 public:
  tSunMoonClient();
  int32_t RequestSunTimes(int32_t value, const tMercatorPos& position, const tDateTime& date,
                          int32_t zoneSeconds, tMailAddress replyAddress);
  int32_t RequestMoonTimes(int32_t value, const tMercatorPos& position, const tDateTime& date,
                           int32_t zoneSeconds, tMailAddress replyAddress);

 private:
  int32_t Post(int16_t code, int32_t value, const tMercatorPos& position, const tDateTime& date,
               int32_t zoneSeconds, tMailAddress replyAddress);
};

// The service's own mailbox, forwarded to the Initialization task's shared
// one; released by the program's tear-down once no task runs.
extern tMailboxRef gSunMoonMailbox;
void ReleaseSunMoonMailbox();

// Start-up routine of the task table's row "SunMoon": makes the mailbox,
// forwards it, registers component 21 and hands back SunMoonHandler.
void SunMoonTask(tServiceInit& init);
// Serves codes 2 and 3 of component 21 and ignores everything else.
void SunMoonHandler(tMessageRef& message);

}  // namespace navigation
