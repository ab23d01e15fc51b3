// The GPS service's clock and local time: the clock from the host, the
// second tick, hand-set time and the derived zone offset, slewing and
// stepping from fix times, daylight saving by region, and local time
// checked against Python's zoneinfo either side of every change from 2007
// to 2030.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "date_time_at.h"
#include "gps_fixture.h"
#include "kernel/time_settings.h"
#include "positioning/gps_client.h"

namespace positioning::testing {
namespace {

using test_dates::At;

// 2024-03-23 09:00:00 UTC as seconds since 2000.
const int32_t kNineUtc = static_cast<int32_t>(kHostUnixSeconds - 946684800);

std::vector<uint8_t> Record22(int32_t zone, bool derive) {
  tMemoryStream s;
  s.WriteInt(zone);
  s.WriteBool(derive);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition());
}

class GpsTimeTest : public GpsServiceTest {
 protected:
  std::vector<uint8_t>& StoredRecord22() {
    return store_.records[std::make_pair(kHandSetTimeRecord, 0)];
  }
  // The clock set from a first valid fix time.
  void SetFromGps(int32_t seconds) { gps_->DisciplineClock(tDateTime(seconds), 1, 0); }
  void SetZone(int32_t index, const tDstRule& rule = tDstRule()) {
    SaveTimeZoneSettings(index, rule);
    gps_->ReloadTimeZone();
  }
};

TEST_F(GpsTimeTest, TheClockStartsFromTheHostsLocalTimeAndOffset) {
  gGpsTestHost = {kHostUnixSeconds, 3600};
  Make();
  EXPECT_EQ(gps_->ClockSeconds(), kNineUtc);
  EXPECT_EQ(gps_->GetDateValue(), 3600);
  const tDateTime local = gps_->GetDateTime();
  EXPECT_EQ(local.hours, 10);
  EXPECT_EQ(local.minutes, 0);
  EXPECT_EQ(local.year, 2024);
  EXPECT_EQ(gps_->GetDaylightSavingOffset(), 0);
  // A host clock before 2000 starts at 2000.
  gGpsTestHost = {0, 0};
  Make();
  EXPECT_EQ(gps_->GetDateTime().year, 2000);
}

TEST_F(GpsTimeTest, TheClockTicksTheServiceAtEveryNewSecond) {
  gps_->SetOwnAddress(inbox_->Address());
  gps_->AdvanceClock(999);
  gps_->AdvanceClock(1);
  EXPECT_TRUE(Mail().empty());
  gps_->AdvanceClock(5);
  auto mail = Mail();
  ASSERT_EQ(mail.size(), 1u);
  auto* tick = dynamic_cast<const tGpsSecondTick*>(mail[0].Get());
  ASSERT_NE(tick, nullptr);
  EXPECT_EQ(tick->seconds, kNineUtc + 1);

  // The tick runs the second's work: local time and the time notices.
  gps_->SetOwnAddress(tMailAddress());
  gps_->Dispatch(*tick);
  mail = Mail();
  auto times = Notices<tGpsTimeNotice>(mail);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0]->utc.ToSeconds(), kNineUtc + 1);
  EXPECT_EQ(times[0]->local.ToSeconds(), kNineUtc + 1);
  EXPECT_EQ(gps_->GetTimeSeconds(), kNineUtc + 1);
}

TEST_F(GpsTimeTest, AHandSetTimeAgainstGpsTimeOnlyChoosesTheZoneInQuarterHours) {
  SetFromGps(kNineUtc);
  gps_->SetDateTime(At(2024, 3, 23, 10, 7));
  EXPECT_EQ(gps_->GetDateValue(), 3600);
  gps_->OnSecond(gps_->ClockSeconds());
  const tDateTime local = gps_->GetDateTime();
  EXPECT_EQ(local.hours, 10);
  EXPECT_EQ(local.minutes, 0);
  // Stored and committed, nothing left to derive.
  EXPECT_EQ(StoredRecord22(), Record22(3600, false));
  uint8_t set = 0;
  tGpsClient().IsTimeSet(set);
  EXPECT_EQ(set, 1);
}

TEST_F(GpsTimeTest, DerivedZoneOffsetsRoundHalvesAwayFromZeroAndFoldIntoFifteenHours) {
  struct tCase {
    int32_t handSet;  // local minus the clock, seconds
    int32_t zone;
  } const cases[] = {
      {449, 0},
      {450, 900},
      {-449, 0},
      {-450, -900},
      {3960, 3600},
      {16 * 3600, -8 * 3600},
      {-55800, 30600},
      {15 * 3600, 15 * 3600},
      {-15 * 3600, -15 * 3600},
      {23 * 3600 + 1000, -2700},
  };
  for (const tCase& c : cases) {
    Make();
    SetFromGps(kNineUtc);
    gps_->SetDateTime(tDateTime(kNineUtc + c.handSet));
    EXPECT_EQ(gps_->GetDateValue(), c.zone) << "hand-set " << c.handSet;
  }
}

TEST_F(GpsTimeTest, WithoutGpsTimeAHandSetZoneStaysExactUntilTheFirstValidFix) {
  gps_->SetDateTime(tDateTime(kNineUtc + 3960));
  EXPECT_EQ(gps_->GetDateValue(), 3960);
  EXPECT_EQ(StoredRecord22(), Record22(3960, true));
  // A fix time that is not valid changes nothing.
  gps_->DisciplineClock(tDateTime(kNineUtc + 100), 0, 0);
  EXPECT_EQ(gps_->GetDateValue(), 3960);
  EXPECT_EQ(gps_->ClockSeconds(), kNineUtc);
  // A year of 2001 does not set the clock, but the zone is derived against it.
  gps_->DisciplineClock(At(2001, 6, 1, 0, 0), 1, 0);
  EXPECT_EQ(gps_->GetDateValue(), 3600);
  EXPECT_EQ(StoredRecord22(), Record22(3600, false));
  // It was out by more than 2 s, so the valid fix time stepped it.
  EXPECT_EQ(gps_->ClockSeconds(), At(2001, 6, 1, 0, 0).ToSeconds());
}

TEST_F(GpsTimeTest, AFixTimeOneSecondAheadSlewsFiftyMillisecondsAndThreeSecondsStep) {
  SetFromGps(kNineUtc);
  EXPECT_EQ(gps_->ClockMilliseconds(), 0);
  gps_->DisciplineClock(tDateTime(kNineUtc + 1), 1, 0);
  EXPECT_EQ(gps_->ClockSeconds(), kNineUtc);
  EXPECT_EQ(gps_->ClockMilliseconds(), 50);
  gps_->DisciplineClock(tDateTime(kNineUtc - 1), 1, 0);
  EXPECT_EQ(gps_->ClockMilliseconds(), 0);
  gps_->DisciplineClock(tDateTime(kNineUtc), 1, 0);
  EXPECT_EQ(gps_->ClockMilliseconds(), 0);
  gps_->DisciplineClock(tDateTime(kNineUtc + 2), 1, 1);  // no slew asked
  EXPECT_EQ(gps_->ClockMilliseconds(), 0);
  gps_->DisciplineClock(tDateTime(kNineUtc + 3), 1, 0);
  EXPECT_EQ(gps_->ClockSeconds(), kNineUtc + 3);
  EXPECT_EQ(gps_->ClockMilliseconds(), 0);
}

TEST_F(GpsTimeTest, AFixSetsTheClockFromItsTime) {
  const char* rmc = "GPRMC,123519,A,4807.038,N,01131.000,E,000.0,084.4,230324,003.1,W";
  Feed(rmc);
  EXPECT_EQ(gps_->ClockSeconds(), At(2024, 3, 23, 12, 35, 19).ToSeconds());
}

TEST_F(GpsTimeTest, DaylightSavingFollowsTheRegionIndex) {
  const tDateTime july = At(2024, 7, 1, 12, 0);
  gGpsTestHost = {july.ToSeconds() + 946684800LL, 0};
  const tDstRule all{kRuleDay, 0, 1, 1, kRuleDay, 0, 31, 12, 0};  // the whole year
  struct tCase {
    int32_t index;
    tDstRule rule;
    int32_t dst;
  } const cases[] = {
      {26, all, 0},           // off, whatever the rule says
      {1, tDstRule(), 3600},  // European Union, in July
      {5, all, 0},            // Australia, in July
      {27, all, 3600},        // the user's own rule
      {27, kDstRegions[5].rule, 0},
      {25, all, 0},  // no row: off
      {-1, all, 0},
      {28, all, 0},
  };
  for (const tCase& c : cases) {
    Make();
    SetZone(c.index, c.rule);
    gps_->OnSecond(gps_->ClockSeconds());
    EXPECT_EQ(gps_->GetDaylightSavingOffset(), c.dst) << "index " << c.index;
    EXPECT_EQ(gps_->GetTimeSeconds(), july.ToSeconds() + c.dst) << "index " << c.index;
  }
}

TEST_F(GpsTimeTest, TheUserDataStoreBringsTheHandSetZoneAndTheTimeZone) {
  store_.records[std::make_pair(kHandSetTimeRecord, 0)] = Record22(-18000, true);
  gps_->OnComponentNotice(kDataStorageId);
  EXPECT_EQ(gps_->GetDateValue(), -18000);
  EXPECT_TRUE(gps_->IsTimeSet());
  store_.records.erase(std::make_pair(kHandSetTimeRecord, 0));
  EXPECT_FALSE(gps_->IsTimeSet());
  // The derive flag came along: the first valid fix derives the zone from
  // the local time, which the seconds since have kept.
  gps_->OnSecond(gps_->ClockSeconds());
  SetFromGps(kNineUtc);
  EXPECT_EQ(gps_->GetDateValue(), -18000);
}

// ---- Local time against zoneinfo ----------------------------------------------------------

// For each zone: every change of its UTC offset from 2007 to 2030, as
// "zone seconds-since-2000 offset-before offset-after".
const char* kZoneinfoScript = R"PY(
import datetime, zoneinfo
EPOCH = datetime.datetime(2000, 1, 1, tzinfo=datetime.timezone.utc)
def offset(zone, t):
    return int((EPOCH + datetime.timedelta(seconds=t)).astimezone(zone).utcoffset().total_seconds())
for name in ("Europe/London", "Europe/Berlin", "America/Chicago", "Australia/Sydney"):
    zone = zoneinfo.ZoneInfo(name)
    start = int((datetime.datetime(2007, 1, 1, tzinfo=datetime.timezone.utc) - EPOCH).total_seconds())
    end = int((datetime.datetime(2031, 1, 1, tzinfo=datetime.timezone.utc) - EPOCH).total_seconds())
    t = start
    while t < end:
        a, b = offset(zone, t), offset(zone, t + 86400)
        if a != b:
            lo, hi = t, t + 86400
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if offset(zone, mid) == a: lo = mid
                else: hi = mid
            print(name, hi, a, b)
        t += 86400
)PY";

std::string RunPython(const std::string& script) {
  char path[] = "/tmp/gps_zoneinfo_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return "";
  const bool written =
      write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
  close(fd);
  std::string out;
  if (written) {
    if (FILE* pipe = popen((std::string("python3 ") + path).c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      EXPECT_EQ(pclose(pipe), 0) << "python3 with zoneinfo and tzdata needed";
    }
  }
  unlink(path);
  return out;
}

TEST_F(GpsTimeTest, LocalTimeAgreesWithZoneinfoEitherSideOfEveryChange) {
  // London and Berlin by the region table's row; Chicago and Sydney by the
  // user's own rule, since the table's rows for them carry the rules that
  // held before 2007 and 2008 (Sydney's row still gives its changes of 2007). A
  // rule names one hour of local standard time for both changes, so the
  // instants are taken 2 hours either side, where that hour cannot matter.
  struct tZone {
    int32_t index;
    tDstRule rule;
    int32_t until = INT32_MAX;  // the rule holds for changes before this
  };
  const int32_t newSydneyRule = At(2008, 1, 1, 0, 0).ToSeconds();
  const std::multimap<std::string, tZone> zones = {
      {"Europe/London", {2, tDstRule()}},
      {"Europe/Berlin", {1, tDstRule()}},
      {"America/Chicago",
       {27, tDstRule{kRuleSecond, kSunday, 1, 3, kRuleFirst, kSunday, 1, 11, 2}}},
      {"Australia/Sydney", {5, tDstRule(), newSydneyRule}},
      {"Australia/Sydney",
       {27, tDstRule{kRuleFirst, kSunday, 1, 10, kRuleFirst, kSunday, 1, 4, 2}}},
  };
  auto ruleOf = [&](const std::string& name, int32_t t) {
    auto [first, last] = zones.equal_range(name);
    EXPECT_NE(first, last) << name;
    while (first != last && t >= first->second.until) ++first;
    return first->second;
  };
  std::istringstream lines(RunPython(kZoneinfoScript));
  std::string name;
  int32_t change, before, after;
  std::map<std::string, int> changes;
  while (lines >> name >> change >> before >> after) {
    const tZone zone = ruleOf(name, change);
    const int32_t standard = std::min(before, after);
    for (const auto& [t, expected] :
         {std::make_pair(change - 7200, before), std::make_pair(change + 7200, after)}) {
      gGpsTestHost = {t + 946684800LL, standard};
      Make();
      SetZone(zone.index, zone.rule);
      gps_->OnSecond(t);
      ASSERT_EQ(gps_->GetTimeSeconds() - t, expected)
          << name << " at " << tDateTime(t).year << "-" << tDateTime(t).month << "-"
          << tDateTime(t).day;
    }
    ++changes[name];
  }
  // Two changes a year, 24 years.
  for (const auto& [zone, count] : changes) EXPECT_EQ(count, 48) << zone;
  EXPECT_EQ(changes.size(), 4u);
}

}  // namespace
}  // namespace positioning::testing
