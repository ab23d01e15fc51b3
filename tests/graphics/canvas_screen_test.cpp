// A small screen composed through the canvas alone, compared with a golden
// picture: first on the surface, then as the emulator window shows it after
// the display has presented it. The test also leaves the screen as a BMP
// file and as text in its temporary folder for a person to look at.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "canvas_screen_golden.h"
#include "graphics/text_box.h"
#include "host/bmp_writer.h"
#include "host/emulator_window.h"
#include "host/headless_backend.h"
#include "host/screen_image.h"
#include "text_fixture.h"

using namespace graphics;

namespace {

// Golden pictures: '#' black (level 0), '.' white (level 15), other levels
// as hex digits.
char ScreenChar(int level) {
  return level == 0 ? '#' : level == 15 ? '.' : "0123456789abcdef"[level & 15];
}

std::vector<std::string> ScreenRows(const tSurface& s) {
  std::vector<std::string> rows;
  const int sw = s.Raster().width;
  for (int y = 0; y < kScreenHeight; ++y) {
    std::string row;
    for (int x = 0; x < kScreenWidth; ++x) row += ScreenChar(s.GetPixel(sw - 1 - y, x));
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Golden() {
  return std::vector<std::string>(std::begin(kCanvasScreenGolden), std::end(kCanvasScreenGolden));
}

class CanvasScreenTest : public CanvasTest {
 protected:
  static constexpr int kFlagSymbol = 10003;

  void SetUp() override {
    CanvasTest::SetUp();
    // A flag on a pole, its anchor at the foot of the pole.
    static const char* const kFlag[] = {
        "##.......", "#####....", "#######..", "#####....", "#........",
        "#........", "#........", "#........", "###......",
    };
    tPixelBuffer flag(PackSize(9, 9));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 9; ++x) flag.Pixels()[y * 9 + x] = kFlag[y][x] == '#' ? 0 : 255;
    tDisplay& d = TheDisplay();
    ASSERT_EQ(d.SetImageListSize(kTestList, 4, 8), 0);
    ASSERT_EQ(d.SetImage(kTestList, 2, flag, PackPoint(1, 8)), 0);
    ASSERT_EQ(d.SetSymbolImage(kTestList, 2, kFlagSymbol), 0);
  }

  // Logical colours of scheme 0: 12 black, 11 white, 6 light grey (level
  // 11), 14 dark grey (level 4).
  void Compose(tCanvas& c) {
    c.SetColor(kSlotColor, 12);
    c.SetColor(kSlotFill, 11);
    c.DrawRect(0, 0, 179, 239, 21);
    // Title bar.
    c.SetColor(kSlotFill11, 14);
    c.DrawRect(1, 1, 178, 22, 2);
    c.SelectFont(11);
    c.SetColor(kSlotText, 11);
    c.DrawText(90, 3, Text("Canvas"), 1, 0);
    // Shapes.
    c.SetColor(kSlotText, 12);
    c.SetColor(kSlotFill, 6);
    c.DrawCircle(35, 60, 20, 3);
    c.DrawEllipse(115, 60, 45, 16, 0);
    const tPoint triangle[3] = {{20, 95}, {70, 95}, {45, 125}};
    c.DrawPolygon(triangle, 3, 0, tPoint{}, 0, 0);
    c.DrawLine(85, 92, 172, 112, 0, false, 0);
    // An icon with its halo on a grey patch.
    c.SetColor(kSlotFill11, 6);
    c.DrawRect(110, 122, 170, 160, 2);
    c.SetColor(kSlotImage, 11);
    c.SelectImageList(kTestList);
    c.DrawImage(140, 150, kFlagSymbol, tImagePlace::kAnchor, tImageHalo::kRing);
    // A raised button and its help text beside it.
    c.SetColor(kSlotFrame9, 11);
    c.SetColor(kSlotFrame7, 6);
    c.SetColor(kSlotFrame6, 12);
    c.SetColor(kSlotFrame8, 14);
    c.DrawRect(10, 190, 60, 212, 4);
    c.SelectFont(10);
    c.DrawText(35, 201, Text("OK"), 1 | 2, 0);
    // Text up the right side and a line in the smallest font.
    c.DrawText(160, 232, Text("Side"), 0, 90);
    c.SelectFont(1);
    c.DrawText(6, 226, Text("180 x 240"), 0, 0);
    ASSERT_TRUE(DrawTextBox(c, Text("Press to go on"), {10, 190, 60, 212}, 10));
  }

  // The screen as a BMP and as text, for a person to look at.
  void Keep(const std::vector<std::string>& rows) {
    const std::string dir = ::testing::TempDir();
    std::vector<uint8_t> pixels;
    for (const std::string& row : rows)
      for (char ch : row)
        pixels.push_back(ch == '#' ? 0
                         : ch == '.'
                             ? 15
                             : static_cast<uint8_t>(std::stoi(std::string(1, ch), nullptr, 16)));
    uint8_t palette[16 * 4];
    for (int i = 0; i < 16; ++i) {
      const uint32_t c = ScreenBaseColour(i);
      palette[4 * i + 0] = c & 0xFF;
      palette[4 * i + 1] = (c >> 8) & 0xFF;
      palette[4 * i + 2] = (c >> 16) & 0xFF;
      palette[4 * i + 3] = 0;
    }
    const std::string bmp = dir + "canvas_screen.bmp";
    EXPECT_TRUE(
        WriteBmpFile(bmp.c_str(), pixels.data(), kScreenHeight, kScreenWidth, 8, palette, 16));
    std::ofstream text(dir + "canvas_screen.txt");
    for (const std::string& row : rows) text << row << "\n";
    std::cout << "composed screen: " << bmp << "\n";
  }
};

TEST_F(CanvasScreenTest, ComposedScreenMatchesTheGolden) {
  tSurface& s = Attach(180, 240);
  Compose(canvas);
  const std::vector<std::string> rows = ScreenRows(s);
  Keep(rows);
  EXPECT_TRUE(RastersEqual(Golden(), rows));
}

// The same screen shown through the display, the host's screen image and
// the emulator window, read back from what the window presented.
class CanvasWindowTest : public CanvasScreenTest {
 protected:
  void SetUp() override {
    CanvasScreenTest::SetUp();
    dir_ = std::string(::testing::TempDir()) + "canvas_" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
    config_.settingsPath = dir_ + "/Unit.ini";
    config_.screenCopyPath = dir_ + "/Unit-screen.bmp";
    config_.programFileName = "Trail250";
    config_.family = 0;
    config_.modelName = "Trail250";
  }
  void TearDown() override {
    window_.Finish();
    TheDisplay().SetBacklight(0);
    unlink(config_.settingsPath.c_str());
    unlink(config_.screenCopyPath.c_str());
    rmdir(dir_.c_str());
    CanvasScreenTest::TearDown();
  }

  std::string dir_;
  tEmulatorWindowConfig config_;
  tHeadlessBackend backend_;
  tEmulatorWindow window_{backend_, TheScreenImage(), nullptr, nullptr};
};

TEST_F(CanvasWindowTest, ShownScreenReadBackFromTheWindowMatchesTheGolden) {
  ASSERT_TRUE(window_.Open(config_));
  // A lit panel at neutral contrast and brightness (set by the fixture).
  TheDisplay().SetBacklight(1);
  // The program's display object presents to the host's screen image.
  TheDisplay().SetFrameSink(&TheScreenImageLink());

  Attach(180, 240);
  Compose(canvas);
  canvas.Show();
  window_.Step(0);

  // Each grey level has a colour of its own on the panel; the window's
  // pixels are turned back into levels through them.
  tScreenSnapshot shot;
  ASSERT_TRUE(TheScreenImage().Snapshot(shot));
  std::map<uint32_t, int> levelOf;
  for (int level = 0; level < 16; ++level) {
    const uint8_t* p = shot.palette + 4 * level;
    levelOf[(uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]] = level;
  }
  ASSERT_EQ(levelOf.size(), 16u);

  const tRgbImage& shown = backend_.Shown();
  const tFaceGeometry& g = window_.Geometry();
  std::vector<std::string> rows;
  for (int y = 0; y < kScreenHeight; ++y) {
    std::string row;
    for (int x = 0; x < kScreenWidth; ++x) {
      const auto it = levelOf.find(shown.At(g.screenLeft + x, g.screenTop + y));
      row += it == levelOf.end() ? '?' : ScreenChar(it->second);
    }
    rows.push_back(row);
  }
  EXPECT_TRUE(RastersEqual(Golden(), rows));
}

}  // namespace
