#pragma once
// A display object of its own for each test, with a recording host, a
// recording screen image and a clock the test moves.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "graphics/colour_scheme.h"
#include "graphics/display.h"
#include "graphics/graphics_fixture.h"

namespace graphics {

// Records what the display tells the host, in order.
class tRecordingHost : public tDisplayHost {
 public:
  void SetLcdContrast(int16_t level) override {
    contrast = level;
    calls.push_back("contrast " + std::to_string(level));
  }
  void SetLcdBrightness(int16_t level) override {
    brightness = level;
    calls.push_back("brightness " + std::to_string(level));
  }
  void SetLcdBacklight(bool on) override {
    backlight = on;
    calls.push_back(on ? "backlight on" : "backlight off");
  }
  void BacklightChanged(bool on) override { calls.push_back(on ? "changed on" : "changed off"); }
  void DisplayHook() override {
    calls.push_back("hook");
    if (onHook) onHook();
  }

  int16_t contrast = -99;
  int16_t brightness = -99;
  bool backlight = false;
  std::vector<std::string> calls;
  std::function<void()> onHook;
};

// The clock the display reads, and the power the unit runs on.
inline uint32_t gTestNow = 0;
inline uint32_t TestClock() {
  return gTestNow;
}
inline bool gTestExternalPower = false;
inline bool TestExternalPower() {
  return gTestExternalPower;
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gTestNow = 1000;
    gTestExternalPower = false;
    display.SetHost(&host);
    display.SetFrameSink(&sink);
    display.SetClock(&TestClock);
    display.SetExternalPowerQuery(&TestExternalPower);
  }
  void TearDown() override {
    handles.clear();
    ResetUserColorScheme();
  }

  // A surface of canvas size w x h, kept until the end of the test.
  tHandle& Surface(int w = 180, int h = 240) {
    handles.emplace_back();
    EXPECT_EQ(display.CreateSurface(static_cast<int16_t>(w), static_cast<int16_t>(h), false, 0,
                                    handles.back()),
              0);
    return handles.back();
  }

  tRecordingHost host;
  tRecordingSink sink;
  tDisplay display;
  std::deque<tHandle> handles;
};

}  // namespace graphics
