/*
 * Checks that frames and panel settings given to a display arrive at the global screen image
 * through its link. Each test runs between the creation and the release of that image, binds its
 * own display to the link as frame sink or as host before using it, and then reads the result back
 * from TheScreenImage().
 */
#include "graphics/screen_link.h"

#include <gtest/gtest.h>

#include "graphics/display.h"
#include "graphics/display_settings.h"
#include "host/screen_image.h"

using namespace graphics;

namespace {

class ScreenLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateScreenImage(); }
  void TearDown() override { FreeScreenImage(); }
  tDisplay display;
};

TEST_F(ScreenLinkTest, ShownScreenSurfaceReachesTheScreenImage) {
  display.SetFrameSink(&TheScreenImageLink());
  tHandle h;
  ASSERT_EQ(display.CreateSurface(180, 240, false, 0, h), 0);
  // Canvas (0, 239), the bottom-left corner, is surface pixel (0, 0).
  static_cast<tSurface*>(h.Get())->PutPixel(0, 0, 15);
  display.ShowSurface(h);
  tScreenSnapshot shot;
  ASSERT_TRUE(TheScreenImage().Snapshot(shot));
  // The snapshot holds one byte per pixel in canvas order, so the last row starts at 239 *
  // kScreenWidth.
  EXPECT_EQ(shot.pixels[239 * kScreenWidth + 0], 15);
  EXPECT_EQ(shot.pixels[238 * kScreenWidth + 0], 0);
}

TEST_F(ScreenLinkTest, SurfaceOfAnotherSizeIsNotShown) {
  display.SetFrameSink(&TheScreenImageLink());
  tHandle h;
  ASSERT_EQ(display.CreateSurface(20, 30, false, 0, h), 0);
  // An unchanged generation shows that no frame was taken, whatever the pixels hold.
  const uint32_t before = TheScreenImage().Generation();
  display.ShowSurface(h);
  EXPECT_EQ(TheScreenImage().Generation(), before);
}

TEST_F(ScreenLinkTest, SettingsReachThePanel) {
  display.SetHost(&TheScreenImageLink());
  tDisplaySettings s;
  s.contrast = 14;
  s.brightness = 3;
  display.ApplySettings(s);
  EXPECT_EQ(TheScreenImage().Contrast(), 14);
  EXPECT_EQ(TheScreenImage().Brightness(), 3);
  display.SetBacklight(1);
  EXPECT_TRUE(TheScreenImage().Backlight());
  display.SetBacklight(0);
  EXPECT_FALSE(TheScreenImage().Backlight());
  // The program's display object is bound to the screen image.
  tDisplaySettings neutral;
  TheDisplay().ApplySettings(neutral);
  EXPECT_EQ(TheScreenImage().Contrast(), 10);
  EXPECT_EQ(TheScreenImage().Brightness(), 6);
}

}  // namespace
