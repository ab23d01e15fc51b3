// The EventGenerator's sun and moon request holder: one request of each kind
// out at a time, bursts collapsed onto the latest parameters, replies routed
// by the EventGenerator's dispatch, event 21 after an accepted reply, and a
// failed post that does not leave the kind waiting for a reply that never
// comes. Driven from the test thread with no kernel running; the SunMoon
// service's mailbox is forwarded to a shared one the test reads.
#include "navigation/sun_moon_requests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "event_support.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/mailbox.h"
#include "navigation/event_generator.h"
#include "navigation/sun_moon_service.h"
#include "service_support.h"

namespace navigation {
namespace {

tDateTime Date(int year, int month, int day) {
  tDateTime d;
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  return d;
}

tDateTime Clock(int hours, int minutes) {
  tDateTime d = Date(2024, 5, 1);
  d.hours = static_cast<int16_t>(hours);
  d.minutes = static_cast<int16_t>(minutes);
  return d;
}

// What the service was asked.
struct tAsked {
  int16_t code;
  int32_t value;
  int32_t northing;
  int16_t day;
  int32_t zone;
  bool operator==(const tAsked&) const = default;
};

std::ostream& operator<<(std::ostream& out, const tAsked& a) {
  return out << "{code " << a.code << ", value " << a.value << ", northing " << a.northing
             << ", day " << a.day << ", zone " << a.zone << "}";
}

class SunMoonRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events_ = std::make_unique<tEventGenerator>();
    events_->SetOwnAddress(own_->Address());
    events_->SetWindowUpdatePort(&updates_);
    events_->SunMoon().SetOwnAddress(own_->Address());
    screen_ = NewWindow("screen", {kSystemEventSunMoon}, 5, &log_);
    events_->AddEventWindow(screen_.Get());
  }
  void TearDown() override {
    events_->RemoveEventWindow(screen_.Get());
    events_.reset();
    screen_.Reset();
  }

  tSunMoonRequests& Holder() { return events_->SunMoon(); }

  static tMercatorPos At(int32_t northing) { return tMercatorPos{northing, 1000}; }

  // Takes what reached the service.
  std::vector<tAsked> Asked() {
    std::vector<tAsked> out;
    tMessageRef m;
    while (shared_->Take(m) == kMailOk) {
      const auto* r = dynamic_cast<tSunMoonRequest*>(m.Get());
      if (r == nullptr) continue;
      EXPECT_TRUE(r->replyAddress.IsEqual(own_->Address()));
      out.push_back({r->code, r->value, r->position.northing, r->date.day, r->zoneSeconds});
    }
    return out;
  }

  // A reply arriving at the EventGenerator task.
  void SunReply(int32_t value, int hours) {
    tSunTimesReply reply;
    reply.value = value;
    reply.sunrise = Clock(hours, 0);
    reply.sunset = Clock(hours + 12, 0);
    reply.flags = 0;
    events_->Dispatch(reply);
  }
  void MoonReply(int32_t value, double fraction) {
    tMoonTimesReply reply;
    reply.value = value;
    reply.moonrise = Clock(3, 0);
    reply.flags = kNoSetFlag;
    reply.fraction = fraction;
    reply.waxing = 1;
    events_->Dispatch(reply);
  }

  // Fills the service's mailbox so that the next post fails.
  void FillServiceMailbox() {
    while (PostMail(shared_->Address(), tMessageRef(new tMessage(kTestsId, 0)), 0) == kMailOk) {
    }
  }
  void EmptyServiceMailbox() {
    tMessageRef m;
    while (shared_->Take(m) == kMailOk) {
    }
  }

  tStartedService service_{&SunMoonTask, &ReleaseSunMoonMailbox};
  tMailboxRef& shared_ = service_.shared;
  std::unique_ptr<tMailbox> own_ = std::make_unique<tMailbox>();
  std::unique_ptr<tEventGenerator> events_;
  tRecordingUpdates updates_;
  std::vector<std::string> log_;
  tWindowRef screen_;
};

constexpr tAsked Sun(int32_t value, int32_t northing, int16_t day, int32_t zone) {
  return {kSunTimesRequestCode, value, northing, day, zone};
}
constexpr tAsked Moon(int32_t value, int32_t northing, int16_t day, int32_t zone) {
  return {kMoonTimesRequestCode, value, northing, day, zone};
}

TEST_F(SunMoonRequestsTest, ABurstCostsTwoComputationsAndOnlyTheLatestIsAnswered) {
  Holder().RequestSunTimes(At(10), Date(2024, 5, 1), 3600);
  Holder().RequestSunTimes(At(20), Date(2024, 5, 2), 7200);
  Holder().RequestSunTimes(At(30), Date(2024, 5, 3), -18000);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Sun(1, 10, 1, 3600)}));
  EXPECT_EQ(Holder().SunSequence(), 3);

  // The first request's answer is overtaken: the third one's parameters go
  // out with the current sequence instead.
  SunReply(1, 5);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Sun(3, 30, 3, -18000)}));
  EXPECT_FALSE(Holder().SunResults().valid);
  EXPECT_TRUE(log_.empty());

  SunReply(3, 6);
  const tSunResults sun = Holder().SunResults();
  EXPECT_TRUE(sun.valid);
  EXPECT_EQ(sun.sunrise.hours, 6);
  EXPECT_EQ(sun.sunset.hours, 18);
  EXPECT_EQ(Holder().SunSequence(), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"screen:21"}));
  // Event 21 is broadcast outside the lock: the update request went out too.
  EXPECT_EQ(updates_.log.size(), 1u);
  EXPECT_TRUE(Asked().empty());

  // A stray repeat of the reply asks for nothing and announces nothing.
  SunReply(3, 7);
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(Holder().SunResults().sunrise.hours, 6);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(SunMoonRequestsTest, SunAndMoonAreIndependent) {
  Holder().RequestMoonTimes(At(40), Date(2024, 6, 21), 0);
  Holder().RequestSunTimes(At(50), Date(2024, 6, 22), 0);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Moon(1, 40, 21, 0), Sun(1, 50, 22, 0)}));

  // A moon reply settles only the moon.
  MoonReply(1, 0.75);
  EXPECT_EQ(Holder().MoonSequence(), 0);
  EXPECT_EQ(Holder().SunSequence(), 1);
  const tMoonResults moon = Holder().MoonResults();
  EXPECT_TRUE(moon.valid);
  EXPECT_EQ(moon.fraction, 0.75);
  EXPECT_EQ(moon.waxing, 1);
  EXPECT_EQ(moon.flags, kNoSetFlag);
  EXPECT_EQ(moon.moonrise.hours, 3);
  EXPECT_FALSE(Holder().SunResults().valid);

  // A second moon request while the sun's is out is posted at once.
  Holder().RequestMoonTimes(At(41), Date(2024, 6, 23), 0);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Moon(1, 41, 23, 0)}));
  SunReply(1, 4);
  MoonReply(1, 0.8);
  EXPECT_TRUE(Holder().SunResults().valid);
  EXPECT_EQ(Holder().MoonResults().fraction, 0.8);
  EXPECT_EQ(log_, (std::vector<std::string>{"screen:21", "screen:21", "screen:21"}));
}

TEST_F(SunMoonRequestsTest, ANewRequestClearsTheValidByteAtOnce) {
  Holder().RequestSunTimes(At(10), Date(2024, 5, 1), 0);
  Holder().RequestMoonTimes(At(10), Date(2024, 5, 1), 0);
  SunReply(1, 5);
  MoonReply(1, 0.5);
  ASSERT_TRUE(Holder().SunResults().valid);
  ASSERT_TRUE(Holder().MoonResults().valid);

  Holder().RequestSunTimes(At(11), Date(2024, 5, 2), 0);
  EXPECT_FALSE(Holder().SunResults().valid);
  EXPECT_TRUE(Holder().MoonResults().valid);
  // The old results stay until the new reply replaces them.
  EXPECT_EQ(Holder().SunResults().sunrise.hours, 5);
  Holder().RequestMoonTimes(At(11), Date(2024, 5, 2), 0);
  EXPECT_FALSE(Holder().MoonResults().valid);
}

TEST_F(SunMoonRequestsTest, AFailedPostLetsTheNextRequestPostAfresh) {
  // The first post fails: nothing is out, and the next request posts.
  FillServiceMailbox();
  Holder().RequestSunTimes(At(10), Date(2024, 5, 1), 0);
  EXPECT_EQ(Holder().SunSequence(), 0);
  EmptyServiceMailbox();
  Holder().RequestSunTimes(At(11), Date(2024, 5, 2), 0);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Sun(1, 11, 2, 0)}));

  // The re-post of an overtaken request fails: the same.
  Holder().RequestSunTimes(At(12), Date(2024, 5, 3), 0);
  FillServiceMailbox();
  SunReply(1, 5);
  EXPECT_EQ(Holder().SunSequence(), 0);
  EXPECT_FALSE(Holder().SunResults().valid);
  EmptyServiceMailbox();
  Holder().RequestSunTimes(At(13), Date(2024, 5, 4), 0);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Sun(1, 13, 4, 0)}));
  SunReply(1, 8);
  EXPECT_TRUE(Holder().SunResults().valid);
  EXPECT_EQ(Holder().SunResults().sunrise.hours, 8);

  // The moon likewise; the sun is untouched by it.
  FillServiceMailbox();
  Holder().RequestMoonTimes(At(20), Date(2024, 5, 1), 0);
  EXPECT_EQ(Holder().MoonSequence(), 0);
  EmptyServiceMailbox();
  Holder().RequestMoonTimes(At(21), Date(2024, 5, 1), 0);
  EXPECT_EQ(Asked(), (std::vector<tAsked>{Moon(1, 21, 1, 0)}));
  EXPECT_TRUE(Holder().SunResults().valid);
}

TEST_F(SunMoonRequestsTest, WithoutTheServiceEveryRequestTriesAgain) {
  ReleaseSunMoonMailbox();
  for (int i = 0; i < 3; ++i) {
    Holder().RequestMoonTimes(At(i), Date(2024, 5, 1), 0);
    EXPECT_EQ(Holder().MoonSequence(), 0);
  }
  EXPECT_TRUE(Asked().empty());
}

TEST_F(SunMoonRequestsTest, TheDispatchRoutesOnlyComponentTwentyOnesReplies) {
  Holder().RequestSunTimes(At(10), Date(2024, 5, 1), 0);
  Asked();
  // A reply's code on another component, and a request code of 21, are not
  // replies.
  tSunTimesReply foreign;
  foreign.componentId = kE6BId;
  foreign.value = 1;
  events_->Dispatch(foreign);
  events_->Dispatch(tSunMoonRequest(kSunTimesRequestCode, 1, At(10), Date(2024, 5, 1), 0,
                                    own_->Address()));
  EXPECT_EQ(Holder().SunSequence(), 1);
  EXPECT_TRUE(Asked().empty());
  // A moon reply does not answer the sun.
  MoonReply(1, 0.5);
  EXPECT_EQ(Holder().SunSequence(), 1);
  SunReply(1, 5);
  EXPECT_EQ(Holder().SunSequence(), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"screen:21"}));
}

TEST_F(SunMoonRequestsTest, TheSequenceIsComparedAsSixteenBits) {
  Holder().RequestSunTimes(At(10), Date(2024, 5, 1), 0);
  Holder().RequestSunTimes(At(11), Date(2024, 5, 1), 0);
  Asked();
  // The reply's value carries the sequence in its low 16 bits.
  SunReply(0x10000 + 2, 9);
  EXPECT_TRUE(Holder().SunResults().valid);
}

}  // namespace
}  // namespace navigation
