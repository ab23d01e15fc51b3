// The sun and moon computations and the SunMoon service's answers: local
// date-times rounded to the minute and their flags, checked against PyEphem
// over a year at places from 52 degrees south to 60 degrees north, and the
// service's start-up, messages and handler.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "kernel/date_time.h"
#include "kernel/mailbox.h"
#include "navigation/sun_moon_math.h"
#include "navigation/sun_moon_service.h"
#include "service_support.h"
#include "support/geo_oracle.h"

namespace navigation {
namespace sun_moon_test {
namespace {

constexpr double kDeg = kPi / 180.0;
const std::string kEphem =
    "/usr/bin/python3 " + std::string(UNIT_SOURCE_DIR) + "/tests/navigation/oracles/ephem_sun_moon.py";

tDateTime Date(int year, int month, int day) {
  tDateTime d;
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  return d;
}

tDateTime Time(int year, int month, int day, int hours, int minutes) {
  tDateTime d = Date(year, month, day);
  d.hours = static_cast<int16_t>(hours);
  d.minutes = static_cast<int16_t>(minutes);
  return d;
}

std::string Text(const tDateTime& d) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day,
                d.hours, d.minutes, d.seconds);
  return text;
}

// What a reply carries, copied out of the message.
struct tSunAnswer {
  uint8_t flags;
  tDateTime sunrise, sunset;
};
struct tMoonAnswer {
  uint8_t flags;
  tDateTime moonrise, moonset;
  double fraction;
  uint8_t waxing;
};

tMessageRef Request(int16_t code, double latDeg, double lonDeg, const tDateTime& date,
                    int32_t zone) {
  return tMessageRef(new tSunMoonRequest(code, 77,
                                         GeoToMercator(tGeoPos{latDeg * kDeg, lonDeg * kDeg}),
                                         date, zone, kEmptyMailAddress));
}

tSunAnswer Sun(double latDeg, double lonDeg, const tDateTime& date, int32_t zone) {
  tMessageRef request = Request(kSunTimesRequestCode, latDeg, lonDeg, date, zone);
  tMessageRef m = AnswerSunTimes(*static_cast<tSunMoonRequest*>(request.Get()));
  const auto& r = *dynamic_cast<tSunTimesReply*>(m.Get());
  return {r.flags, r.sunrise, r.sunset};
}

tMoonAnswer Moon(double latDeg, double lonDeg, const tDateTime& date, int32_t zone) {
  tMessageRef request = Request(kMoonTimesRequestCode, latDeg, lonDeg, date, zone);
  tMessageRef m = AnswerMoonTimes(*static_cast<tSunMoonRequest*>(request.Get()));
  const auto& r = *dynamic_cast<tMoonTimesReply*>(m.Get());
  return {r.flags, r.moonrise, r.moonset, r.fraction, r.waxing};
}

// ---- Against PyEphem ----------------------------------------------------------------

struct tPlace {
  double lat, lon;
  int32_t zone;
};

// One line of PyEphem's answers.
struct tEphemDay {
  tPlace place;
  tDateTime date;
  double sunrise, sunset, moonrise, moonset;  // UT seconds since 2000, NaN: none
  int32_t phase;
  double marginHours;
};

std::vector<tEphemDay> AskEphem(const std::vector<tPlace>& places, int dayStep) {
  std::vector<tEphemDay> days;
  std::vector<std::string> input;
  for (const tPlace& p : places) {
    for (int32_t d = DaysFromDate(2024, 1, 1); d < DaysFromDate(2025, 1, 1); d += dayStep) {
      const tDateTime date(d * kSecondsPerDay);
      std::ostringstream line;
      line << p.lat << ' ' << p.lon << ' ' << p.zone << ' ' << date.year << ' ' << date.month
           << ' ' << date.day;
      input.push_back(line.str());
      days.push_back({p, date, 0, 0, 0, 0, 0, 0});
    }
  }
  const auto rows = geo_oracle::RunNumbers(kEphem, input, 6);
  for (size_t i = 0; i < days.size() && i < rows.size(); ++i) {
    days[i].sunrise = rows[i][0];
    days[i].sunset = rows[i][1];
    days[i].moonrise = rows[i][2];
    days[i].moonset = rows[i][3];
    days[i].phase = static_cast<int32_t>(rows[i][4]);
    days[i].marginHours = rows[i][5];
  }
  return days;
}

TEST(SunMoonAgainstEphem, SunTimesAreWithinTwoMinutesUpToSixtyDegrees) {
  const std::vector<tPlace> places = {{40, -105, -25200}, {0, 0, 0},        {52.5, 13.4, 3600},
                                      {-33.9, 151.2, 36000}, {60.2, 24.9, 7200}, {-52, -70, -14400},
                                      {20, 77, 19800},    {35.7, 139.7, 32400}};
  int compared = 0;
  for (const tEphemDay& day : AskEphem(places, 2)) {
    SCOPED_TRACE(std::to_string(day.place.lat) + " " + Text(day.date));
    const tSunAnswer reply = Sun(day.place.lat, day.place.lon, day.date, day.place.zone);
    ASSERT_EQ(reply.flags, 0);
    ASSERT_FALSE(std::isnan(day.sunrise));
    ASSERT_FALSE(std::isnan(day.sunset));
    EXPECT_EQ(reply.sunrise.seconds, 0);
    EXPECT_NEAR(reply.sunrise.ToSeconds(), day.sunrise + day.place.zone, 120.0);
    EXPECT_NEAR(reply.sunset.ToSeconds(), day.sunset + day.place.zone, 120.0);
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}

TEST(SunMoonAgainstEphem, MoonTimesAreWithinFourMinutesUpToFiftyTwoDegrees) {
  // The search covers the local date in the zone's whole hours; an event
  // within half an hour of either end may be found on the neighbouring day.
  const std::vector<tPlace> places = {{40, -105, -25200}, {0, 0, 0},          {52.5, 13.4, 3600},
                                      {-33.9, 151.2, 36000}, {-52, -70, -14400}, {20, 77, 19800},
                                      {35.7, 139.7, 32400}};
  constexpr double kEdge = 1800;
  int compared = 0;
  int days = 0;
  for (const tEphemDay& day : AskEphem(places, 2)) {
    SCOPED_TRACE(std::to_string(day.place.lat) + " " + Text(day.date));
    ++days;
    const tMoonAnswer reply = Moon(day.place.lat, day.place.lon, day.date, day.place.zone);
    const double start = day.date.ToSeconds() - (day.place.zone / 3600) * 3600.0;
    auto nearEdge = [&](double ut) { return ut - start < kEdge || start + 86400 - ut < kEdge; };
    struct {
      const char* what;
      bool found;
      const tDateTime& ours;
      double expected;
    } const events[] = {{"rise", !(reply.flags & kNoRiseFlag), reply.moonrise, day.moonrise},
                        {"set", !(reply.flags & kNoSetFlag), reply.moonset, day.moonset}};
    for (const auto& e : events) {
      SCOPED_TRACE(e.what);
      const double ours = e.ours.ToSeconds() - static_cast<double>(day.place.zone);
      const bool expected = !std::isnan(e.expected);
      if (e.found && expected) {
        if (nearEdge(ours) || nearEdge(e.expected)) continue;
        EXPECT_NEAR(ours, e.expected, 240.0);
        ++compared;
      } else if (expected) {
        EXPECT_TRUE(nearEdge(e.expected)) << "not found";
      } else if (e.found) {
        EXPECT_TRUE(nearEdge(ours)) << "found, but there is none: " << Text(e.ours);
      }
    }
  }
  EXPECT_GT(compared, days * 3 / 2);
}

TEST(SunMoonAgainstEphem, TheNextPrincipalPhaseIsTheFirstFromTheLocalDate) {
  // Zones on both sides of Greenwich; dates with a phase within twelve hours
  // of their start are left out, where the mean-phase estimate may pick the
  // neighbouring phase.
  const std::vector<tPlace> places = {{0, 0, 0},         {40, -105, -25200}, {-33.9, 151.2, 36000},
                                      {20, 77, 19800},   {-41.3, 174.8, 43200}, {21.3, -157.8, -36000}};
  int compared = 0;
  for (const tEphemDay& day : AskEphem(places, 1)) {
    if (day.marginHours < 12.0) continue;
    SCOPED_TRACE(std::to_string(day.place.zone) + " " + Text(day.date));
    const tMoonTimes moon =
        ComputeMoonTimes(day.place.zone, day.date.year, day.date.month, day.date.day,
                         day.place.lat * kDeg, day.place.lon * kDeg);
    EXPECT_EQ(moon.nextPhase % 4, day.phase);
    const bool waxing = day.phase == kFirstQuarter || day.phase == kFullMoon;
    EXPECT_EQ(Moon(day.place.lat, day.place.lon, day.date, day.place.zone).waxing, waxing ? 1 : 0);
    ++compared;
  }
  EXPECT_GT(compared, 1500);
}

// The local day (as a Julian day at its 0 h) of the principal phase of
// lunation number k (quarters in steps of 0.25), from the same phase series
// the unit uses, and how far that instant lies from the day's ends.
struct tPhaseDay {
  double day;
  double edgeDays;
};
tPhaseDay PhaseDay(double k, double dz) {
  const int quarter = static_cast<int>(std::lround((k - std::floor(k)) * 4));
  const double ms = 0.507984294 * k + 6.2696444;
  const double mp = 6.73377553 * k + 5.3413366;
  const double f = 6.818486628 * k + 0.3716634;
  double w = 29.53058868 * k + 2415020.75911;
  if (quarter % 2 == 0) {
    w += 0.1734 * std::sin(ms) + 0.0021 * std::sin(2 * ms) - 0.4068 * std::sin(mp) +
         0.0161 * std::sin(2 * mp) + 0.0104 * std::sin(2 * f) - 0.0051 * std::sin(ms + mp) -
         0.0074 * std::sin(ms - mp);
  } else {
    const double a = 0.00317 - 0.0004 * std::cos(ms) + 0.0003 * std::cos(mp);
    w += (quarter == 1 ? a : -a) + 0.1717 * std::sin(ms) + 0.0021 * std::sin(2 * ms) -
         0.628 * std::sin(mp) + 0.0089 * std::sin(2 * mp) + 0.0079 * std::sin(2 * f) -
         0.0119 * std::sin(ms + mp) - 0.0047 * std::sin(ms - mp);
  }
  const double local = w - 0.5 - dz;
  const double day = std::floor(local);
  return {day + 0.5, std::min(local - day, day + 1 - local)};
}

TEST(MoonTimes, TheNextPhaseIsNeverOneThatFollowsAPhaseOnTheDate) {
  // Every date of 2000 to 2049 in zones from UTC-12 to UTC+14: the index is
  // that of the first phase of the series on or after the local date, so a
  // phase early on the date is never stepped over, in any zone.
  const int32_t zones[] = {-43200, -18000, 0, 19800, 43200, 50400};
  int failures = 0;
  for (int32_t days = DaysFromDate(2000, 1, 1); days < DaysFromDate(2050, 1, 1); days += 1) {
    const tDateTime date(days * kSecondsPerDay);
    const double julianDay = 2451544.5 + days;
    for (int32_t zone : zones) {
      const double dz = -(zone / 3600) / 24.0;
      // Lunations since 1900 a week before the date, then quarter by quarter.
      double k = std::floor(((julianDay - 7) - 2415020.75911) / 29.53058868 * 4) / 4;
      tPhaseDay phase = PhaseDay(k, dz);
      while (phase.day < julianDay) phase = PhaseDay(k += 0.25, dz);
      if (phase.edgeDays < 0.001) continue;  // the cached sine may move it across
      const int expected = static_cast<int>(std::lround((k - std::floor(k)) * 4)) % 4;
      const tMoonTimes moon =
          ComputeMoonTimes(zone, date.year, date.month, date.day, 0.5, 0.5);
      if (moon.nextPhase % 4 != expected) {
        ADD_FAILURE() << Text(date) << " zone " << zone << ": " << moon.nextPhase << ", not "
                      << expected;
        if (++failures > 20) return;  // enough to see the pattern
      }
    }
  }
}

// ---- Sun --------------------------------------------------------------------------------

TEST(SunTimes, PolarDayAndPolarNightGiveFlagsAndLeaveTheDateTimes) {
  const tDateTime unset;
  const tSunAnswer june = Sun(80, 15, Date(2024, 6, 25), 3600);
  EXPECT_EQ(june.flags, 0x13);
  EXPECT_EQ(Text(june.sunrise), Text(unset));
  EXPECT_EQ(Text(june.sunset), Text(unset));
  const tSunAnswer december = Sun(80, 15, Date(2024, 12, 24), 3600);
  EXPECT_EQ(december.flags, 0x23);
  EXPECT_EQ(Text(december.sunrise), Text(unset));
  EXPECT_EQ(Text(december.sunset), Text(unset));
  // South of the circle the same dates have both events.
  EXPECT_EQ(Sun(60, 15, Date(2024, 6, 25), 3600).flags, 0);
  EXPECT_EQ(Sun(-80, 15, Date(2024, 6, 25), 3600).flags, 0x23);
}

TEST(SunTimes, AtTheEquatorOnAnEquinoxRiseAndSetAreAboutTwelveHoursApart) {
  const tSunTimes sun = ComputeSunTimes(2024, 3, 20, 0.0, 0.0, kSunRiseAltitudeDeg, true);
  EXPECT_EQ(sun.flags, 0);
  // Refraction and the upper limb lengthen the day by a few minutes.
  EXPECT_NEAR(sun.set - sun.rise, 12.0, 0.15);
  EXPECT_GT(sun.set - sun.rise, 12.0);
  // Noon at Greenwich within the equation of time (about 7 minutes late then).
  EXPECT_NEAR((sun.rise + sun.set) / 2, 12.12, 0.03);
  // The sun's centre at the true horizon: a shorter day than the limb's.
  const tSunTimes centre = ComputeSunTimes(2024, 3, 20, 0.0, 0.0, 0.0, false);
  EXPECT_LT(centre.set - centre.rise, sun.set - sun.rise);
  EXPECT_NEAR(centre.set - centre.rise, 12.0, 0.02);
}

TEST(SunMoonService, HoursBecomeLocalDateTimesRoundedToTheMinute) {
  struct {
    double hours;
    tDateTime date;
    int32_t zone;
    tDateTime expected;
  } const cases[] = {
      {12.5, Date(2024, 3, 5), -18000, Time(2024, 3, 5, 7, 30)},
      {23.999, Date(2024, 3, 5), 0, Time(2024, 3, 6, 0, 0)},
      {23.99, Date(2024, 12, 31), 0, Time(2024, 12, 31, 23, 59)},  // 23:59:24 rounds down
      {6.0 + 29.4 / 3600, Date(2024, 3, 5), 3600, Time(2024, 3, 5, 7, 0)},
      {6.0 + 29.5 / 3600, Date(2024, 3, 5), 3600, Time(2024, 3, 5, 7, 1)},
      {-1.25, Date(2024, 3, 1), 0, Time(2024, 2, 29, 22, 45)},
      {26.0, Date(2024, 2, 28), 19800, Time(2024, 2, 29, 7, 30)},
      // Only the date of the request counts, not its time of day.
      {8.0, Time(2024, 7, 4, 17, 45), 0, Time(2024, 7, 4, 8, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + " h " + Text(c.date));
    EXPECT_EQ(Text(LocalDateTimeOf(c.hours, c.date, c.zone)), Text(c.expected));
  }
}

// ---- Moon ---------------------------------------------------------------------------------

TEST(MoonTimes, OnlyTheZonesWholeHoursMoveTheSearch) {
  // UTC+5:30 searches the day as UTC+5 does; UTC+6 searches another one.
  const double lat = 20 * kDeg;
  const double lon = 77 * kDeg;
  const tMoonTimes half = ComputeMoonTimes(19800, 2024, 5, 10, lat, lon);
  const tMoonTimes five = ComputeMoonTimes(18000, 2024, 5, 10, lat, lon);
  const tMoonTimes six = ComputeMoonTimes(21600, 2024, 5, 10, lat, lon);
  EXPECT_EQ(half.rise, five.rise);
  EXPECT_EQ(half.set, five.set);
  EXPECT_EQ(half.fraction, five.fraction);
  EXPECT_EQ(half.nextPhase, five.nextPhase);
  EXPECT_NE(half.rise, six.rise);
  // The service then shows the same instant half an hour later on the clock.
  const tMoonAnswer a = Moon(20, 77, Date(2024, 5, 10), 19800);
  const tMoonAnswer b = Moon(20, 77, Date(2024, 5, 10), 18000);
  EXPECT_EQ(a.moonrise.ToSeconds() - b.moonrise.ToSeconds(), 1800);
}

TEST(MoonTimes, OnTheDateOfAFullMoonItIsWaxingAndNearlyFull) {
  // Full moon 2024-06-22 01:08 UT.
  const tMoonAnswer full = Moon(52.5, 13.4, Date(2024, 6, 22), 0);
  EXPECT_EQ(full.waxing, 1);
  EXPECT_GT(full.fraction, 0.98);
  EXPECT_EQ(ComputeMoonTimes(0, 2024, 6, 22, 0.9, 0.2).nextPhase, kFullMoon);
  // The day after, the next phase is the last quarter.
  EXPECT_EQ(Moon(52.5, 13.4, Date(2024, 6, 23), 0).waxing, 0);
  // East of Greenwich the full moon of 2024-03-25 07:00 UT falls on the
  // local 25th too.
  EXPECT_EQ(Moon(-33.9, 151.2, Date(2024, 3, 25), 36000).waxing, 1);
}

TEST(MoonTimes, OnTheDateOfANewMoonTheIndexIsANewMoonAndItIsNotWaxing) {
  // New moon 2024-01-11 11:57 UT, and 2024-04-08 18:21 UT.
  for (const tDateTime& date : {Date(2024, 1, 11), Date(2024, 4, 8)}) {
    SCOPED_TRACE(Text(date));
    const tMoonTimes moon = ComputeMoonTimes(0, date.year, date.month, date.day, 0.5, 0.1);
    EXPECT_TRUE(moon.nextPhase == kNewMoon || moon.nextPhase == kNextNewMoon) << moon.nextPhase;
    EXPECT_LT(moon.fraction, 0.02);
    const tMoonAnswer reply = Moon(28.6, 5.7, date, 0);
    EXPECT_EQ(reply.waxing, 0);
  }
}

TEST(MoonTimes, AMoonThatNeverRisesGivesMinusOneAndBothFlags) {
  // 80 N at the full moon of June 2024: the moon stays some 28 degrees south
  // of the equator, below the horizon all day.
  const tMoonTimes moon = ComputeMoonTimes(0, 2024, 6, 21, 80 * kDeg, 0.0);
  EXPECT_EQ(moon.rise, kNoMoonEvent);
  EXPECT_EQ(moon.set, kNoMoonEvent);
  const tMoonAnswer reply = Moon(80, 0, Date(2024, 6, 21), 0);
  EXPECT_EQ(reply.flags, kNoRiseFlag | kNoSetFlag);
  EXPECT_EQ(Text(reply.moonrise), Text(tDateTime()));
  EXPECT_EQ(Text(reply.moonset), Text(tDateTime()));
  EXPECT_GT(reply.fraction, 0.98);
}

// ---- The service --------------------------------------------------------------------------

class SunMoonServiceTest : public ::testing::Test {
 protected:

  // Posts to the service's address and serves the shared mailbox as the
  // Initialization task does.
  void Serve(tMessage* message) {
    tMessageRef held(message);
    ASSERT_EQ(PostMail(gSunMoonMailbox->Address(), held, kSunMoonPostTimeoutMs), kMailOk);
    tMessageRef taken;
    while (shared_->Take(taken) == kMailOk) {
      ASSERT_EQ(taken->mailboxIndex, init_.mailboxIndex);
      init_.handler(taken);
    }
  }

  tStartedService service_{&SunMoonTask, &ReleaseSunMoonMailbox};
  tMailboxRef& shared_ = service_.shared;
  tServiceInit& init_ = service_.init;
  std::unique_ptr<tMailbox> replies_ = std::make_unique<tMailbox>();
};

TEST_F(SunMoonServiceTest, StartUpRegistersComponentTwentyOneAtItsOwnForwardedMailbox) {
  ASSERT_TRUE(gSunMoonMailbox);
  EXPECT_EQ(init_.handler, &SunMoonHandler);
  EXPECT_EQ(init_.mailboxIndex, gSunMoonMailbox->Address().index);
  EXPECT_TRUE(gComponentRegistry->ServerAddress(kSunMoonId).IsEqual(gSunMoonMailbox->Address()));
  EXPECT_TRUE(tSunMoonClient().GetServerAddress().IsEqual(gSunMoonMailbox->Address()));
}

TEST_F(SunMoonServiceTest, EachRequestIsAnsweredOnceAtItsReplyAddressWithItsValue) {
  tSunMoonClient client;
  const tMercatorPos denver = GeoToMercator(tGeoPos{40 * kDeg, -105 * kDeg});
  EXPECT_EQ(client.RequestSunTimes(12345, denver, Date(2024, 6, 21), -21600, replies_->Address()),
            kMailOk);
  EXPECT_EQ(client.RequestMoonTimes(-7, denver, Date(2024, 6, 21), -21600, replies_->Address()),
            kMailOk);
  tMessageRef taken;
  while (shared_->Take(taken) == kMailOk) init_.handler(taken);

  tMessageRef reply;
  ASSERT_EQ(replies_->Take(reply), kMailOk);
  const auto* sun = dynamic_cast<tSunTimesReply*>(reply.Get());
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->componentId, kSunMoonId);
  EXPECT_EQ(sun->code, kSunTimesReplyCode);
  EXPECT_EQ(sun->value, 12345);
  EXPECT_EQ(sun->flags, 0);
  // Denver's longest day: up at 5:31:31 and down at 20:32:25 daylight time
  // (PyEphem), here to the minute.
  EXPECT_EQ(sun->sunrise.seconds, 0);
  EXPECT_NEAR(sun->sunrise.ToSeconds(), Time(2024, 6, 21, 5, 31).ToSeconds() + 31, 60);
  EXPECT_NEAR(sun->sunset.ToSeconds(), Time(2024, 6, 21, 20, 32).ToSeconds() + 25, 60);

  ASSERT_EQ(replies_->Take(reply), kMailOk);
  const auto* moon = dynamic_cast<tMoonTimesReply*>(reply.Get());
  ASSERT_NE(moon, nullptr);
  EXPECT_EQ(moon->code, kMoonTimesReplyCode);
  EXPECT_EQ(moon->value, -7);
  EXPECT_EQ(moon->waxing, 1);
  EXPECT_GT(moon->fraction, 0.99);
  EXPECT_EQ(replies_->Take(reply), kMailNoMessage);
}

TEST_F(SunMoonServiceTest, RepliesOtherCodesAndOtherComponentsAreIgnored) {
  const tMercatorPos p = GeoToMercator(tGeoPos{0.5, 0.5});
  Serve(new tSunMoonRequest(kSunTimesReplyCode, 1, p, Date(2024, 1, 1), 0, replies_->Address()));
  Serve(new tSunMoonRequest(kMoonTimesReplyCode, 1, p, Date(2024, 1, 1), 0, replies_->Address()));
  Serve(new tSunMoonRequest(4, 1, p, Date(2024, 1, 1), 0, replies_->Address()));
  Serve(new tMessage(kSunMoonId, kSunTimesRequestCode));  // no payload
  auto* foreign = new tSunMoonRequest(kSunTimesRequestCode, 1, p, Date(2024, 1, 1), 0,
                                      replies_->Address());
  foreign->componentId = kE6BId;
  Serve(foreign);
  EXPECT_EQ(replies_->QueueCount(), 0);
  // A reply address that has gone drops the reply.
  Serve(new tSunMoonRequest(kSunTimesRequestCode, 1, p, Date(2024, 1, 1), 0,
                            tMailAddress{replies_->Address().index, 999}));
  EXPECT_EQ(replies_->QueueCount(), 0);
}

}  // namespace
}  // namespace sun_moon_test
}  // namespace navigation
