// The trail recorder inside an EventGenerator, over the unit's own store in
// a file of the test's own: which fixes become points under each rule, how
// segments start and close, batching while the picture is rebuilt, the
// calls it draws with, and the start-up housekeeping of trails.
#include "navigation/trail_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "navigation/event_generator.h"
#include "userdata/data_storage_client.h"
#include "userdata/data_storage_task.h"
#include "userdata/temp_folder.h"

namespace navigation {
namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kFootNm = 1.0 / 6076.115485564304;

std::string gStoreFile;
const char* StoreFile() { return gStoreFile.c_str(); }
uint32_t gNow = 0;
uint32_t Now() { return gNow; }

// A fix at a distance north and east of the origin, in nautical miles.
tGpsFix Fix(double northNm, double eastNm, double courseDegrees, bool valid = true) {
  tGpsFix fix;
  fix.positionValid = valid ? 1 : 0;
  fix.position = {northNm * kRadiansPerNm, eastNm * kRadiansPerNm};
  fix.course = std::fmod(courseDegrees + 360, 360) * kDegree;
  return fix;
}
tMercatorPos At(double northNm, double eastNm) { return GeoToMercator(Fix(northNm, eastNm, 0).position); }

// One pixel per 100 units; the screen is 180 x 240 with a margin of half
// its size around it.
class tFakeView : public tMapViewPort {
 public:
  static graphics::tPoint Pixel(const tMercatorPos& p) {
    return {static_cast<int16_t>(p.easting / 100), static_cast<int16_t>(p.northing / 100)};
  }
  static bool OnScreen(graphics::tPoint p) { return p.x >= 0 && p.x < 180 && p.y >= 0 && p.y < 240; }
  bool WorldToScreenClipped(const tMercatorPos& p, graphics::tPoint& out) const override {
    const graphics::tPoint q = Pixel(p);
    if (q.x < -90 || q.x >= 270 || q.y < -120 || q.y >= 360) return false;
    out = q;
    return true;
  }
  bool LineToScreen(const tMercatorPos& a, const tMercatorPos& b, graphics::tPoint& outA,
                    graphics::tPoint& outB) const override {
    outA = Pixel(a);
    outB = Pixel(b);
    return OnScreen(outA) || OnScreen(outB);
  }
};

class tRecordingPen : public tTrailPen {
 public:
  void SetColor(int slot, int logical) override { Log("colour", slot, logical); }
  void SetColorValue(int slot, int value) override { Log("value", slot, value); }
  void SetLinePattern(uint32_t bits, int length) override { Log("pattern", bits, length); }
  void DrawLine(int x1, int y1, int x2, int y2, int style) override { Log("line", x1, y1, x2, y2, style); }
  void DrawCircle(int x, int y, int radius, int style) override { Log("circle", x, y, radius, style); }
  std::vector<std::string> calls;

 private:
  template <class... Values>
  void Log(const char* what, Values... values) {
    std::string s = what;
    ((s += " " + std::to_string(values)), ...);
    calls.push_back(s);
  }
};

struct tStoredPoint {
  tMercatorPos position;
  bool joined;
  bool operator==(const tStoredPoint&) const = default;
};

class TrailRecorderTest : public ::testing::Test {
 protected:
  TrailRecorderTest() {
    gStoreFile = folder_.File("unit.dat");
    gNow = 100000;
    SetUserDataFileQuery(&StoreFile);
    Start();
  }
  ~TrailRecorderTest() override {
    Stop();
    SetUserDataFileQuery(nullptr);
  }
  void Start() {
    gUserData.Build();
    EXPECT_EQ(StartDataStorage(), 0);
    events_ = std::make_unique<tEventGenerator>();
    Recorder().SetClock(&Now);
  }
  void Stop() {
    events_.reset();
    gUserData.Destroy();
  }
  // The unit powered off (the pending points stored, everything
  // committed) and on again.
  void Restart() {
    Recorder().FlushPending();
    tDataStorageClient().CommitAll();
    Stop();
    Start();
  }

  tTrailRecorder& Recorder() { return events_->Trails(); }
  int16_t Active() { return static_cast<int16_t>(Recorder().GetActiveTrail()); }
  void SetMode(int32_t mode, int32_t seconds = 3, double distance = 0.0868976241903323) {
    tTrailOptions options;
    options.updateMode = mode;
    options.timeInterval = seconds;
    options.distanceInterval = distance;
    Recorder().SetOptions(options);
  }
  std::vector<tStoredPoint> Stored(int16_t slot) {
    tDataStorageClient store;
    int16_t count = 0;
    store.GetTrailPointCount(slot, count);
    tPointList points;
    std::vector<tStoredPoint> out;
    if (count == 0 || store.GetTrailPoints(slot, 0, count, points) != 0) return out;
    for (int16_t i = 0; i < points.Count(); ++i) out.push_back({points.At(i), points.IsConnected(i)});
    return out;
  }
  std::vector<tStoredPoint> Stored() { return Stored(Active()); }
  int16_t AddTrail(const char* name, int points) {
    tDataStorageClient store;
    int16_t slot = -1;
    EXPECT_EQ(store.AddTrail(slot), 0);
    store.SetTrailName(slot, tString::FromText(name));
    store.SetTrailMaxPoints(slot, 100);
    tPointList list;
    if (points > 0) {
      list.SetCount(points);
      for (int i = 0; i < points; ++i) list.SetAt(i, At(i, 0));
      store.AppendTrailPoints(slot, list);
    }
    store.CommitTrail(slot);
    return slot;
  }
  // Records into a new trail of its own from now on.
  void NewTrail() { Recorder().SetActiveTrail(AddTrail("Test", 0)); }
  std::string TrailName(int16_t slot) {
    tString name;
    if (tDataStorageClient().GetTrailName(slot, name) != 0) return "(none)";
    return name.ToText().AtChar(0);
  }

  userdata_test::tTempFolder folder_;
  std::unique_ptr<tEventGenerator> events_;
};

TEST_F(TrailRecorderTest, StartupCreatesTrailOneAndSavesItAsRecordThirtyThree) {
  Recorder().StartupHousekeeping();
  ASSERT_NE(Recorder().GetActiveTrail(), kNoTrail);
  EXPECT_EQ(TrailName(Active()), "Trail 1");
  int16_t maximum = 0;
  tDataStorageClient().GetTrailMaxPoints(Active(), maximum);
  EXPECT_EQ(maximum, kNewTrailMaxPoints);
  int16_t stored = -1;
  LoadActiveTrail(stored);
  EXPECT_EQ(stored, Active());
}

TEST_F(TrailRecorderTest, HousekeepingDeletesEmptyNumberedTrailsOnly) {
  const int16_t plain = AddTrail("Trail", 0);
  const int16_t two = AddTrail("Trail 2", 0);
  const int16_t five = AddTrail("Trail 5", 3);
  const int16_t seven = AddTrail("Trail 7", 0);
  const int16_t mine = AddTrail("Harbour", 0);
  const int16_t activeEmpty = AddTrail("Trail 9", 0);
  SaveActiveTrail(activeEmpty);

  Recorder().StartupHousekeeping();

  EXPECT_EQ(TrailName(plain), "Trail");
  EXPECT_EQ(TrailName(two), "(none)");
  EXPECT_EQ(TrailName(five), "Trail 5");
  EXPECT_EQ(TrailName(seven), "(none)");
  EXPECT_EQ(TrailName(mine), "Harbour");
  EXPECT_EQ(TrailName(activeEmpty), "Trail 9");
  EXPECT_EQ(Active(), activeEmpty);
}

TEST_F(TrailRecorderTest, AStoredSlotWithoutItsTrailGetsANewTrail) {
  SaveActiveTrail(42);
  Recorder().StartupHousekeeping();
  EXPECT_EQ(TrailName(Active()), "Trail 1");
  int16_t stored = -1;
  LoadActiveTrail(stored);
  EXPECT_EQ(stored, Active());
}

// Automatic mode: the course of each fix and where it is; the points stored.
TEST_F(TrailRecorderTest, AutomaticRuleByCourseAndDistance) {
  struct tCase {
    const char* name;
    std::vector<tGpsFix> fixes;
    std::vector<tMercatorPos> stored;
  };
  std::vector<tGpsFix> straight;
  for (int i = 0; i <= 40; ++i) straight.push_back(Fix(i, 0, 0));
  const double f = kFootNm;
  const tCase cases[] = {
      {"constant course stores every 20 statute miles", straight, {At(0, 0), At(18, 0), At(36, 0)}},
      {"6 degree turn after 25 ft stores the turning point",
       {Fix(0, 0, 0), Fix(25 * f, 0, 0), Fix(50 * f, 0, 6)},
       {At(0, 0), At(25 * f, 0)}},
      {"6 degree turn after 15 ft stores nothing",
       {Fix(0, 0, 0), Fix(15 * f, 0, 0), Fix(30 * f, 0, 6)},
       {At(0, 0)}},
      {"4 degree turn stores nothing", {Fix(0, 0, 0), Fix(25 * f, 0, 0), Fix(50 * f, 0, 4)}, {At(0, 0)}},
      // The course difference is not wrapped at a whole turn: 359 to 1 and
      // back are turns of 358 degrees, and each stores its turning point.
      {"crossing north either way is a turn",
       {Fix(0, 0, 359), Fix(25 * f, 0, 359), Fix(50 * f, 0, 1), Fix(75 * f, 0, 359)},
       {At(0, 0), At(25 * f, 0), At(50 * f, 0)}},
      {"crossing north after 15 ft stores nothing",
       {Fix(0, 0, 359), Fix(15 * f, 0, 359), Fix(30 * f, 0, 1)},
       {At(0, 0)}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    NewTrail();
    for (const tGpsFix& fix : c.fixes) Recorder().OnFix(true, fix);
    std::vector<tMercatorPos> got;
    for (const tStoredPoint& p : Stored()) got.push_back(p.position);
    EXPECT_EQ(got, c.stored);
  }
}

// Time mode with 3 s: the host tick of the first point, the milliseconds
// until the next fix, and whether that fix is stored.
TEST_F(TrailRecorderTest, TimeRuleWithTolerance) {
  struct tCase {
    uint32_t start;
    uint32_t after;
    bool stored;
  };
  const tCase cases[] = {
      {100000, 2600, true},
      {100000, 2400, false},
      {100000, 60000, true},
      // Across the wrap of the millisecond count.
      {0xFFFFF000u, 4000, true},
      {0xFFFFFE00u, 2600, true},
      {0xFFFFFE00u, 2400, false},
  };
  SetMode(1);
  for (const tCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.after);
    NewTrail();
    gNow = c.start;
    Recorder().OnFix(true, Fix(0, 0, 0));
    gNow = c.start + c.after;
    Recorder().OnFix(true, Fix(0.01, 0, 0));
    EXPECT_EQ(Stored().size(), c.stored ? 2u : 1u);
  }
}

TEST_F(TrailRecorderTest, DistanceRule) {
  SetMode(2, 3, 0.5);
  NewTrail();
  for (double north : {0.0, 0.3, 0.49, 0.6, 1.0, 1.2}) Recorder().OnFix(true, Fix(north, 0, 0));
  const std::vector<tStoredPoint> expected = {{At(0, 0), false}, {At(0.6, 0), true}, {At(1.2, 0), true}};
  EXPECT_EQ(Stored(), expected);
}

TEST_F(TrailRecorderTest, LossOfFixClosesTheSegmentAndTheNextStartsUnjoined) {
  SetMode(2, 3, 1.0);
  NewTrail();
  Recorder().OnFix(true, Fix(0, 0, 0));
  Recorder().OnFix(true, Fix(0.5, 0, 0));         // not far enough: not stored
  Recorder().OnFix(false, Fix(0, 0, 0, false));   // fix lost
  Recorder().OnFix(false, Fix(0, 0, 0, false));   // still lost: nothing more
  Recorder().OnFix(false, Fix(3, 3, 0));          // back, not moving
  Recorder().OnFix(true, Fix(4.5, 3, 0));
  const std::vector<tStoredPoint> expected = {
      {At(0, 0), false}, {At(0.5, 0), true}, {At(3, 3), false}, {At(4.5, 3), true}};
  EXPECT_EQ(Stored(), expected);
}

TEST_F(TrailRecorderTest, ChangingOptionsStoresTheLastPositionAndStartsANewSegment) {
  SetMode(2, 3, 1.0);
  NewTrail();
  Recorder().OnFix(true, Fix(0, 0, 0));
  Recorder().OnFix(true, Fix(0.5, 0, 0));
  SetMode(2, 3, 0.1);
  Recorder().OnFix(true, Fix(0.55, 0, 0));
  Recorder().OnFix(true, Fix(0.7, 0, 0));
  const std::vector<tStoredPoint> expected = {
      {At(0, 0), false}, {At(0.5, 0), true}, {At(0.55, 0), false}, {At(0.7, 0), true}};
  EXPECT_EQ(Stored(), expected);
}

TEST_F(TrailRecorderTest, RecordingOffIgnoresFixes) {
  NewTrail();
  tTrailOptions off;
  off.recording = false;
  Recorder().SetOptions(off);
  Recorder().OnFix(false, Fix(1, 1, 0));
  EXPECT_TRUE(Stored().empty());
}

TEST_F(TrailRecorderTest, APausedBatchIsStoredWhenItReachesFiftyPoints) {
  NewTrail();
  Recorder().PauseDrawing();
  // Each fix that does not continue starts a segment: one point each.
  for (int i = 0; i < 49; ++i) Recorder().OnFix(false, Fix(i * 0.1, 0, 0));
  EXPECT_EQ(Recorder().PendingCount(), 49);
  EXPECT_TRUE(Stored().empty());
  Recorder().OnFix(false, Fix(5, 0, 0));
  EXPECT_EQ(Recorder().PendingCount(), 0);
  EXPECT_EQ(Stored().size(), 50u);
}

TEST_F(TrailRecorderTest, PendingPointsAreDrawnOntoTheNewPicture) {
  NewTrail();
  tDataStorageClient().SetTrailStyle(Active(), 0x0F0F, 7);
  SetMode(2, 3, 0.001);
  Recorder().PauseDrawing();
  // In pixels (100 units each): (10,10) (10,40) (40,40), then a new
  // segment at (200,100) just off the screen, and (200,140).
  const double px = 100.0 / (kRadiansPerNm * kMercatorRadius);
  auto fixAt = [&](int x, int y) { return Fix((y + 0.3) * px, (x + 0.3) * px, 0); };
  Recorder().OnFix(true, fixAt(10, 10));
  Recorder().OnFix(true, fixAt(10, 40));
  Recorder().OnFix(true, fixAt(40, 40));
  Recorder().OnFix(false, fixAt(200, 100));
  Recorder().OnFix(true, fixAt(200, 140));
  tFakeView view;
  tRecordingPen pen;
  Recorder().DrawPendingOnto(view, pen);
  const std::vector<std::string> first = {
      "colour 0 42", "colour 5 42", "pattern 3855 16", "value 0 7", "value 5 7", "value 17 255",
      "line 10 10 10 40 6", "line 10 40 40 40 6",
      // (200,100) starts a segment: it and the point before are marked; the
      // segment after it is off the screen and not drawn.
      "circle 200 100 3 2", "circle 40 40 3 2",
  };
  EXPECT_EQ(pen.calls, first);
  EXPECT_EQ(Stored().size(), 5u);

  // Live again: the next batch joins the last point drawn.
  Recorder().PauseDrawing();
  Recorder().OnFix(true, fixAt(100, 140));
  tRecordingPen next;
  Recorder().DrawPendingOnto(view, next);
  ASSERT_FALSE(next.calls.empty());
  EXPECT_EQ(next.calls.back(), "line 200 140 100 140 6");
  tMercatorPos last;
  bool continuing = false, have = false;
  Recorder().GetLastDrawn(last, continuing, have);
  EXPECT_TRUE(have);
  EXPECT_TRUE(continuing);
  EXPECT_EQ(tFakeView::Pixel(last).x, 100);
}

TEST_F(TrailRecorderTest, TheTrailSurvivesARestart) {
  Recorder().StartupHousekeeping();
  const int16_t slot = Active();
  SetMode(2, 3, 0.1);
  for (double north : {0.0, 0.2, 0.4}) Recorder().OnFix(true, Fix(north, 0, 0));
  Recorder().OnFix(true, Fix(0.45, 0, 0));  // stored by the power-off flush
  Restart();
  Recorder().StartupHousekeeping();
  EXPECT_EQ(Active(), slot);
  EXPECT_EQ(Stored().size(), 4u);
  // Recording goes on in the same trail, in a new segment.
  Recorder().OnFix(true, Fix(1, 0, 0));
  ASSERT_EQ(Stored().size(), 5u);
  EXPECT_FALSE(Stored().back().joined);
}

}  // namespace
}  // namespace navigation
