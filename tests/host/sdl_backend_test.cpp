#include "host/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

// SDL's dummy video driver stands for a window system that cannot shape
// windows and has no clipboard: the window falls back to a plain frame.
TEST(SdlBackend, DummyDriverFallsBackToAPlainFrame) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver == nullptr || std::strcmp(driver, "dummy") != 0) {
    GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
  }
  ClearHostExit();
  tSdlBackend backend;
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
  EXPECT_TRUE(window.Step(1));
  RequestHostExit();
  EXPECT_FALSE(window.Step(0));
  window.Finish();
  ClearHostExit();
  int x = 0, y = 0;
  EXPECT_TRUE(ReadWindowPosition(config.settingsPath, x, y));
  std::remove(config.settingsPath.c_str());
}

}  // namespace
