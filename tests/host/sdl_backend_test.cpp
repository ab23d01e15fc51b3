#include "host/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/emulator_window.h"
#include "host/ini_file.h"
#include "host/key_tables.h"

using namespace host;

namespace {

TEST(SdlBackend, KeysMapToPcKeyCodes) {
  struct Case {
    int32_t sdl, pc;
  } cases[] = {
      {SDLK_RETURN, kPcKeyEnter},
      {SDLK_KP_ENTER, kPcKeyEnter},
      {SDLK_ESCAPE, kPcKeyEscape},
      {SDLK_F1, kPcKeyF1},
      {SDLK_F2, kPcKeyF2},
      {SDLK_F3, kPcKeyF3},
      {SDLK_KP_MINUS, kPcKeyNumpadMinus},
      {SDLK_KP_PLUS, kPcKeyNumpadPlus},
      {SDLK_END, kPcKeyEnd},
      {SDLK_UP, kPcKeyUp},
      {SDLK_LEFT, kPcKeyLeft},
      {SDLK_a, kPcKeyA},
      {SDLK_z, kPcKeyZ},
      {SDLK_c, kPcKeyC},
      {SDLK_MINUS, kPcKeyNone},
      {SDLK_F4, kPcKeyNone},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKeyFromSdl(c.sdl), c.pc) << c.sdl;
}

TEST(SdlBackend, OnlyDriversThatShowAWindowAreTried) {
  const std::vector<std::string> display = DisplayVideoDrivers();
  struct Case {
    const char* requested;
    const char* display;
    const char* wayland;
    std::vector<std::string> tried;
    const char* why;  // part of the reason when nothing is tried
  } cases[] = {
      {nullptr, ":0", nullptr, {"x11"}, ""},
      {nullptr, ":0", "wayland-0", {"x11", "wayland"}, ""},
      {"", nullptr, "wayland-0", {"wayland"}, ""},
      {nullptr, "", "", {}, "DISPLAY"},
      {"x11", nullptr, nullptr, {"x11"}, ""},  // SDL then says what is wrong
      {"wayland", ":0", nullptr, {"wayland"}, ""},
      {"offscreen", ":0", nullptr, {}, "SDL_VIDEODRIVER=offscreen"},
      {"dummy", ":0", "wayland-0", {}, "SDL_VIDEODRIVER=dummy"},
      {"KMSDRM", nullptr, nullptr, {}, "SDL_VIDEODRIVER=KMSDRM"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(VideoDriverCandidates(c.requested, c.display, c.wayland, display, why), c.tried)
        << (c.requested ? c.requested : "-");
    if (c.tried.empty()) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

// With SDL_VIDEODRIVER forced to a driver that shows nothing, no window is
// opened at all (the program then runs headless) and the reason is kept.
TEST(SdlBackend, ADriverThatShowsNothingGivesNoWindow) {
  for (const char* driver : {"offscreen", "dummy"}) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    tSdlBackend backend;
    tWindowSetup setup;
    setup.title = "unit";
    setup.width = 279;
    setup.height = 618;
    EXPECT_FALSE(backend.Open(setup)) << driver;
    EXPECT_TRUE(backend.VideoDriver().empty());
    EXPECT_NE(backend.NoWindowReason().find(driver), std::string::npos) << backend.NoWindowReason();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  unsetenv("SDL_VIDEODRIVER");
  setenv("DISPLAY", "", 1);
  unsetenv("WAYLAND_DISPLAY");
  tSdlBackend backend;
  EXPECT_EQ(backend.WorkArea().w, 0);
  EXPECT_NE(backend.NoWindowReason().find("no display"), std::string::npos);
}

// SDL's dummy video driver, accepted here on purpose, stands for a window
// system that cannot shape windows and has no clipboard: the window falls
// back to a plain frame.
TEST(SdlBackend, DummyDriverFallsBackToAPlainFrame) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ClearHostExit();
  tSdlBackend backend({"dummy"});
  tScreenImage screen;
  tEmulatorWindow window(backend, screen, nullptr, nullptr);
  tEmulatorWindowConfig config;
  config.settingsPath = std::string(::testing::TempDir()) + "/sdl_dummy.ini";
  config.screenCopyPath = std::string(::testing::TempDir()) + "/sdl_dummy.bmp";
  config.programFileName = "Demo100";
  config.family = 0;
  ASSERT_TRUE(window.Open(config));
  EXPECT_TRUE(window.FrameMode());
  EXPECT_FALSE(backend.CanShape());
  EXPECT_EQ(backend.Clipboard(), nullptr);
  int w = 0, h = 0;
  backend.ClientSize(w, h);
  EXPECT_EQ(w, 279);
  EXPECT_EQ(h, 618);
  EXPECT_EQ(backend.VideoDriver(), "dummy");
  EXPECT_TRUE(window.Step(1));
  // A wake from another thread ends a long wait at once (the wake itself is
  // no event).
  std::thread([&] { backend.Wake(); }).join();
  const auto start = std::chrono::steady_clock::now();
  tHostEvent event;
  EXPECT_FALSE(backend.NextEvent(event, 30000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // So does a frame that another thread presents.
  EXPECT_TRUE(window.Step(0));
  std::vector<uint8_t> frame(kFrameBytes, 0x42);
  std::thread([&] { screen.CopyLcdToDib(frame.data()); }).join();
  const auto again = std::chrono::steady_clock::now();
  EXPECT_FALSE(backend.NextEvent(event, 30000));
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(10));
  RequestHostExit();
  EXPECT_FALSE(window.Step(0));
  window.Finish();
  ClearHostExit();
  int x = 0, y = 0;
  EXPECT_TRUE(ReadWindowPosition(config.settingsPath, x, y));
  std::remove(config.settingsPath.c_str());
}

}  // namespace
