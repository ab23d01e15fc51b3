/*
 * Exercises the display object through its public calls and checks what reaches the recording host
 * and frame sink. The first tests cover grey levels, scheme colours and settings, the next ones
 * surfaces, their byte budget and the host hook. The backlight tests move the fixture's clock by
 * hand and then show a surface, because the timeout takes effect when a frame is shown and not by
 * the passing of time alone. They keep apart what was requested, whether the panel has timed out,
 * and what the host was last told.
 */
#include "graphics/display.h"

#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "graphics/display_settings.h"
#include "graphics/surface.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"

using namespace graphics;

namespace {

// ---- colours and grey table -------------------------------------------------

TEST_F(DisplayTest, GreyTableStartsWithTheFourPaletteGreysAndTheDirectLevels) {
  struct tCase {
    int value, level;
  };
  // Values 16 to 31 map directly to levels 0 to 15, so 17 gives 1 and 30 gives 14. At the top end
  // 253, 254 and 255 give 3, 2 and 1.
  const tCase cases[] = {{0, 0},   {6, 0},   {7, 11},  {8, 4},   {9, 0},   {14, 0},
                         {15, 15}, {16, 0},  {17, 1},  {30, 14}, {31, 15}, {32, 0},
                         {128, 0}, {252, 0}, {253, 3}, {254, 2}, {255, 1}};
  for (const tCase& c : cases) {
    EXPECT_EQ(display.GreyLevel(static_cast<uint8_t>(c.value)), c.level) << "value " << c.value;
  }
}

TEST_F(DisplayTest, SchemeColorsOfEachSchemeAndOutOfRangeColors) {
  struct tCase {
    int scheme, logical, value;
  };
  // A row of each scheme's table, the user scheme's own rows, and logical
  // colour 0, which is transparent everywhere.
  const tCase cases[] = {
      {0, 0, 255}, {1, 0, 255}, {2, 0, 255},  {3, 0, 255},  {0, 1, 15},  {1, 1, 7},
      {2, 5, 0},   {0, 5, 15},  {1, 16, 255}, {2, 16, 255}, {0, 16, 15}, {2, 89, 15},
      {0, 89, 0},  {3, 72, 0},  {0, 72, 15},  {3, 79, 15},  {3, 80, 0},  {0, 80, 15},
      {1, 37, 15}, {0, 37, 7},  {0, 99, 0},   {0, 100, 0},  {2, -1, 0},  {2, 1000, 0},
  };
  for (const tCase& c : cases) {
    tDisplaySettings s;
    s.colorScheme = c.scheme;
    display.ApplySettings(s);
    // No case expects 77, so a call that failed to write its result would show. Colours outside 0
    // to 99 still return 0 and give the value 0.
    uint8_t value = 77;
    EXPECT_EQ(display.GetSchemeColor(c.logical, &value), 0);
    EXPECT_EQ(value, c.value) << "scheme " << c.scheme << " colour " << c.logical;
  }
  // Whatever the scheme, logical colour 0 draws in the transparent level.
  uint8_t value = 0;
  display.GetSchemeColor(0, &value);
  EXPECT_EQ(display.GreyLevel(value), kTransparentLevel);
}

TEST_F(DisplayTest, PaletteEntriesChangeTheGreyTableInSixteenSteps) {
  // The level comes from the first component alone: 0xA7 / 16 is 10, and the very different second
  // and third components do not matter. Reading back gives 10 * 16 = 0xA0 in all three, so the low
  // four bits are lost.
  EXPECT_EQ(display.SetPaletteEntry(40, 0xA7, 0xFF, 0x00), 0);
  EXPECT_EQ(display.GreyLevel(40), 10);
  uint8_t r = 0, g = 0, b = 0;
  EXPECT_EQ(display.GetPaletteEntry(40, &r, &g, &b), 0);
  EXPECT_EQ(r, 0xA0);
  EXPECT_EQ(g, 0xA0);
  EXPECT_EQ(b, 0xA0);
  display.GetPaletteEntry(255, &r, &g, &b);
  // Entry 255 has level 1, which reads back as 1 * 16.
  EXPECT_EQ(r, 0x10);
}

TEST_F(DisplayTest, OnlyGreyTableZeroExists) {
  EXPECT_EQ(display.SelectGreyTable(1), 1);
  EXPECT_EQ(display.SelectGreyTable(0), 0);
  // The argument carries a number in and another out: 0 stays 0, 3 comes back as 2, and a negative
  // number comes back as 0.
  int n = 0;
  display.GetGreyTable(&n);
  EXPECT_EQ(n, 0);
  n = 3;
  display.GetGreyTable(&n);
  EXPECT_EQ(n, 2);
  n = -4;
  display.GetGreyTable(&n);
  EXPECT_EQ(n, 0);
}

TEST_F(DisplayTest, ApplySettingsIgnoresAnUnknownScheme) {
  tDisplaySettings s;
  s.colorScheme = 2;
  display.ApplySettings(s);
  // Schemes run from 0 to 3, so 4 and -1 are the nearest values outside. Both leave the scheme
  // chosen before in force.
  s.colorScheme = 4;
  display.ApplySettings(s);
  EXPECT_EQ(display.ColorScheme(), 2);
  s.colorScheme = -1;
  display.ApplySettings(s);
  EXPECT_EQ(display.ColorScheme(), 2);
}

TEST_F(DisplayTest, ApplySettingsSendsContrastAndBrightnessAndSetsTheTimeout) {
  tDisplaySettings s;
  s.contrast = 7;
  s.brightness = 4;
  s.backlightTimeout = 15;
  display.ApplySettings(s);
  EXPECT_EQ(host.contrast, 7);
  EXPECT_EQ(host.brightness, 4);
  // Seconds in the settings become milliseconds in the display, and 0 stays 0.
  EXPECT_EQ(display.BacklightTimeout(), 15000u);
  s.backlightTimeout = 0;
  display.ApplySettings(s);
  EXPECT_EQ(display.BacklightTimeout(), 0u);
}

TEST_F(DisplayTest, UserColorsChangeOnlySchemeThree) {
  const uint8_t values[] = {255, 8, 8};
  // Three values replace colours 0 to 2 of the user scheme, even though another scheme may be
  // selected at the time.
  display.SetUserColors(values, 3);
  tDisplaySettings s;
  s.colorScheme = 3;
  display.ApplySettings(s);
  uint8_t v = 0;
  display.GetSchemeColor(1, &v);
  EXPECT_EQ(v, 8);
  display.GetSchemeColor(3, &v);
  EXPECT_EQ(v, 7);  // beyond the table given: as it was
  s.colorScheme = 0;
  display.ApplySettings(s);
  display.GetSchemeColor(1, &v);
  EXPECT_EQ(v, 15);
}

// ---- surfaces ---------------------------------------------------------------

TEST_F(DisplayTest, SurfacesCountTheirBytesWhileTheyLive) {
  {
    tHandle plain, masked;
    ASSERT_EQ(display.CreateSurface(180, 240, false, 0, plain), 0);
    // Two pixels share a byte, so 180 * 240 / 2 = 21600. The masked surface below takes 1582 bytes
    // on top of that.
    EXPECT_EQ(display.SurfaceBytes(), 21600);
    ASSERT_EQ(display.CreateSurface(180, 240, true, 0, masked), 0);
    EXPECT_EQ(display.SurfaceBytes(), 21600 + 21600 + 1582);
    int16_t w = 0, h = 0;
    EXPECT_EQ(display.GetSurfaceSize(plain, &w, &h), 0);
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 240);
  }
  // Both handles went out of scope with the block, which gives their bytes back.
  EXPECT_EQ(display.SurfaceBytes(), 0);
}

TEST_F(DisplayTest, SurfaceBudgetIsTwoMegabytesInAll) {
  // 1024 x 4094 canvas pixels take 2,096,128 bytes; 1024 bytes are left.
  tHandle big, fits, over;
  ASSERT_EQ(display.CreateSurface(1024, 4094, false, 0, big), 0);
  ASSERT_EQ(display.SurfaceBytes(), 2096128);
  // 32 * 64 / 2 = 1024 bytes, exactly what is left: reaching the budget is allowed, exceeding it
  // is not.
  EXPECT_EQ(display.CreateSurface(32, 64, false, 0, fits), 0);
  EXPECT_EQ(display.SurfaceBytes(), kSurfaceBudgetBytes);
  over = big;  // the refusal empties the handle it is given
  EXPECT_EQ(display.CreateSurface(2, 1, false, 0, over), 1);
  EXPECT_FALSE(over);
  // The total is unchanged because "big" still holds the surface that "over" let go.
  EXPECT_EQ(display.SurfaceBytes(), kSurfaceBudgetBytes);
  // Room comes back when a surface goes.
  fits = tHandle();
  EXPECT_EQ(display.CreateSurface(2, 1, false, 0, over), 0);
}

TEST_F(DisplayTest, SurfaceOfNoSizeIsRefused) {
  tHandle h;
  // A zero or negative side is refused with 1, leaving the handle empty and nothing counted.
  EXPECT_EQ(display.CreateSurface(0, 240, false, 0, h), 1);
  EXPECT_EQ(display.CreateSurface(180, -1, false, 0, h), 1);
  EXPECT_FALSE(h);
  EXPECT_EQ(display.SurfaceBytes(), 0);
}

TEST_F(DisplayTest, HandleWithoutSurface) {
  tHandle none;
  // Preset to 5 to show that a failed query sets both sizes to 0.
  int16_t w = 5, h = 5;
  EXPECT_EQ(display.GetSurfaceSize(none, &w, &h), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  display.ShowSurface(none);
  display.UseScreenImage(none);
  EXPECT_TRUE(sink.frames.empty());
}

TEST_F(DisplayTest, ShowSurfacePresentsTheFrame) {
  tHandle& h = Surface();
  // The canvas is 180 wide and 240 high, but the frame is stored turned, 240 by 180. PutPixel
  // takes the stored coordinates, and the first pixel of a byte sits in its high half, hence 0x90
  // below.
  static_cast<tSurface*>(h.Get())->PutPixel(0, 0, 9);
  display.ShowSurface(h);
  ASSERT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(sink.frames[0].width, 240);
  EXPECT_EQ(sink.frames[0].height, 180);
  EXPECT_EQ(sink.frames[0].bytes[0], 0x90);
  display.UseScreenImage(h);
  // UseScreenImage presents a frame too, so the count goes up by one.
  EXPECT_EQ(sink.frames.size(), 2u);
}

TEST_F(DisplayTest, SyncHostRunsTheHostHookUnderTheDisplayLock) {
  // The display is guarded by the system lock, so that a task inside it is
  // never switched away.
  EnableSystemLock(true);
  bool held = false;
  host.onHook = [&] { held = SystemLockHeldByMe(); };
  display.SyncHost();
  // This check does not end the test when it fails, so the next line is still reached and the lock
  // is switched off again for later tests.
  EXPECT_FALSE(SystemLockHeldByMe());
  EnableSystemLock(false);
  EXPECT_EQ(host.calls, std::vector<std::string>{"hook"});
  EXPECT_TRUE(held);
}

TEST_F(DisplayTest, DisplayInfoAndItsStreamForm) {
  tDisplayInfo info;
  // A leftover value: the two leading zero bytes of the stream form show that the call overwrote
  // it.
  info.values[0] = 9;
  EXPECT_EQ(display.GetDisplayInfo(&info), 0);
  EXPECT_EQ(info.values[2], 180);
  EXPECT_EQ(info.values[3], 240);
  tMemoryStream s;
  WriteDisplayInfo(s, info);
  // Twelve bytes of head and an eight-byte double.
  ASSERT_EQ(s.WritePosition(), 20);
  const uint8_t head[12] = {0, 0, 0, 1, 180, 0, 240, 0, 20, 0, 10, 0};
  EXPECT_EQ(std::vector<uint8_t>(s.Buffer(), s.Buffer() + 12),
            std::vector<uint8_t>(head, head + 12));
  double scale = 0;
  s.SetReadPosition(12);
  s.ReadDouble(scale);
  EXPECT_EQ(scale, 1.0);
}

// ---- backlight --------------------------------------------------------------

class BacklightTest : public DisplayTest {
 protected:
  // The base SetUp must come first, since it connects the host and sets the clock to 1000. The
  // backlight goes on at that moment, so the tests count their 30 seconds from 1000. Clearing the
  // log last leaves each test only the calls it causes itself.
  void SetUp() override {
    DisplayTest::SetUp();
    tDisplaySettings s;
    s.backlightTimeout = 30;
    display.ApplySettings(s);
    display.SetBacklight(1);
    host.calls.clear();
  }
  // Moves the clock before showing the frame, since the display compares the time at that point.
  void ShowAt(uint32_t ms) {
    gTestNow = ms;
    display.ShowSurface(screen_);
  }
  uint8_t Requested() {
    // Neither 0 nor 1, so an answer that was never written cannot pass for a real one.
    uint8_t v = 9;
    display.GetBacklight(&v);
    return v;
  }
  uint8_t TimedOut() {
    uint8_t v = 9;
    display.IsBacklightTimedOut(&v);
    return v;
  }
  // Runs during construction, before SetUp has connected the host and sink. The reference stays
  // valid when a test asks for more surfaces, because a deque does not move its elements when it
  // grows at the end. It ends when TearDown clears the handles.
  tHandle& screen_ = Surface();
};

TEST_F(BacklightTest, SwitchesOffAtTheFirstFrameAfterTheTimeout) {
  ShowAt(1000 + 29000);
  EXPECT_TRUE(host.backlight);
  // The limit is exclusive: at exactly 30000 ms the panel is still lit, and one millisecond later
  // it goes dark.
  ShowAt(1000 + 30000);
  EXPECT_TRUE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
  ShowAt(1000 + 30001);
  EXPECT_FALSE(host.backlight);
  EXPECT_EQ(TimedOut(), 1);
  // Timing out does not alter the request, which is how a key can later bring the light back.
  EXPECT_EQ(Requested(), 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"backlight off", "changed off"}));
  // Nothing more happens while it stays timed out.
  ShowAt(1000 + 90000);
  EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(BacklightTest, IdleUnitWithoutFramesKeepsItsBacklight) {
  // An hour goes by, but no frame is shown, so nothing looks at the clock.
  gTestNow = 1000 + 3600000;
  EXPECT_TRUE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
}

TEST_F(BacklightTest, KeyRelightsATimedOutPanelWithoutChangingTheRequest) {
  // 39 seconds after switching on, so this frame times the panel out.
  ShowAt(40000);
  ASSERT_FALSE(host.backlight);
  gTestNow = 50000;
  display.NoteActivity();
  EXPECT_TRUE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
  EXPECT_EQ(Requested(), 1);
  // The key restarted the time-out.
  ShowAt(50000 + 30000);
  EXPECT_TRUE(host.backlight);
  ShowAt(50000 + 30001);
  EXPECT_FALSE(host.backlight);
}

TEST_F(BacklightTest, KeysRestartTheTimeout) {
  gTestNow = 20000;
  display.NoteActivity();
  // Exactly 30 seconds after the key, but 49 after switching on: without the restart this frame
  // would put the light out.
  ShowAt(20000 + 30000);
  EXPECT_TRUE(host.backlight);
  // A key on a lit panel moves the timeout without telling the host anything.
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(BacklightTest, SwitchingOnWhileTimedOutKeepsThePanelDark) {
  ShowAt(40000);
  // The request is already 1 and the panel timed out, so asking again neither lights it nor ends
  // the timed-out state.
  display.SetBacklight(1);
  EXPECT_FALSE(host.backlight);
  EXPECT_EQ(TimedOut(), 1);
  // Switching off clears the time-out and stores the request.
  display.SetBacklight(0);
  EXPECT_FALSE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
  EXPECT_EQ(Requested(), 0);
  // With the backlight off a key does nothing.
  host.calls.clear();
  display.NoteActivity();
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(BacklightTest, ToggleFollowsTheRequest) {
  display.ToggleBacklight();
  EXPECT_EQ(Requested(), 0);
  EXPECT_FALSE(host.backlight);
  // Switching off left no timed-out state behind, so this second toggle lights the panel at once.
  display.ToggleBacklight();
  EXPECT_EQ(Requested(), 1);
  EXPECT_TRUE(host.backlight);
}

TEST_F(BacklightTest, NoTimeoutMeansNever) {
  tDisplaySettings s;
  s.backlightTimeout = 0;
  display.ApplySettings(s);
  // About 46 days of milliseconds, still within the 32-bit clock.
  ShowAt(4000000000u);
  EXPECT_TRUE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
}

TEST_F(BacklightTest, ExternalPowerKeepsThePanelLit) {
  gTestExternalPower = true;
  // 39 seconds after switching on, which would put the light out on batteries.
  ShowAt(40000);
  ShowAt(80000);
  EXPECT_TRUE(host.backlight);
  // Back on batteries the time-out counts from the last frame on external power.
  gTestExternalPower = false;
  ShowAt(80000 + 30000);
  EXPECT_TRUE(host.backlight);
  ShowAt(80000 + 30001);
  EXPECT_FALSE(host.backlight);
  // External power also lights a panel that had timed out.
  gTestExternalPower = true;
  ShowAt(200000);
  EXPECT_TRUE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
}

TEST_F(BacklightTest, ClockWrapAroundDoesNotCutTheTimeoutShort) {
  gTestNow = 0xFFFFF000u;  // 4096 ms before the clock wraps
  display.NoteActivity();
  // The end of the time-out lies beyond the wrap; the clock has not wrapped.
  ShowAt(0xFFFFF000u + 1000);
  // The start plus 30000 wraps round to 25904, far below the present clock value. Comparing the
  // clock with that end time would put the light out here, only one second in. The elapsed time,
  // taken as an unsigned 32-bit difference, stays right across the wrap.
  EXPECT_TRUE(host.backlight);
  ShowAt(0xFFFFF000u + 5000);  // wrapped: 904
  EXPECT_TRUE(host.backlight);
  ShowAt(0xFFFFF000u + 30000);
  EXPECT_TRUE(host.backlight);
  ShowAt(0xFFFFF000u + 30001);
  EXPECT_FALSE(host.backlight);
}

TEST_F(BacklightTest, BrightnessChangeCountsAsActivity) {
  // Starts with the same default brightness that SetUp applied.
  tDisplaySettings s;
  s.backlightTimeout = 30;
  ShowAt(40000);
  ASSERT_FALSE(host.backlight);
  // The same brightness as before: nothing.
  display.ApplySettings(s);
  // Applying settings is not activity in itself; only a changed brightness relights the panel.
  EXPECT_FALSE(host.backlight);
  s.brightness = 9;
  display.ApplySettings(s);
  EXPECT_TRUE(host.backlight);
  EXPECT_EQ(TimedOut(), 0);
}

}  // namespace
