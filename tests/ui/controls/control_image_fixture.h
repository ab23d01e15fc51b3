#pragma once
// Drawing controls onto small surfaces of the program's display and reading
// them back as text rasters: one character per pixel, '#' for level 0 (ink),
// '.' for level 15 (the background) and the hex digit of any other level.
// A failed comparison prints both rasters side by side with the differing
// rows marked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/fonts.h"
#include "graphics/surface.h"
#include "graphics/system_image_list.h"
#include "ui/controls/control.h"

namespace ui::controls {

// Control texts in tests are plain 8-bit text.
inline kernel::tString Text(const char* s) {
  return kernel::tString::FromText(s);
}

using tTextRaster = std::vector<std::string>;

class ControlImageTest : public ::testing::Test {
 protected:
  void SetUp() override { FillSystemImageList(TheDisplay()); }
  void TearDown() override {
    canvas_ = tCanvasRef();
    surface_ = tHandle();
  }

  // A fresh w x h canvas on the background, with the colour slots a dialog
  // would set up and the system image list selected.
  const tCanvasRef& NewCanvas(int w, int h) {
    canvas_ = tCanvasRef();
    surface_ = tHandle();
    EXPECT_EQ(TheDisplay().CreateSurface(static_cast<int16_t>(w), static_cast<int16_t>(h), false, 0,
                                         surface_),
              0);
    canvas_ = MakeSharedCanvas(surface_);
    tCanvas& c = *canvas_;
    c.SelectImageList(0);
    c.SetColorValue(kSlotColor, Grey(15));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) c.SetPixel(x, y);
    const struct {
      int slot, level;
    } slots[] = {{kSlotColor, 0},   {kSlotText, 0},   {kSlotTextBox, 6}, {kSlotShadowText, 7},
                 {kSlotShadow, 9},  {kSlotFill, 14},  {kSlotFrame6, 4},  {kSlotFrame7, 8},
                 {kSlotFrame8, 11}, {kSlotFrame9, 2}, {kSlotFill11, 12}, {kSlotFill13, 10},
                 {kSlotImage, 0},   {kSlotGap, 15}};
    for (const auto& s : slots) c.SetColorValue(s.slot, Grey(s.level));
    return canvas_;
  }

  tTextRaster Read() const {
    const tSurface& s = *static_cast<const tSurface*>(surface_.Get());
    int16_t w = 0, h = 0;
    s.GetCanvasSize(&w, &h);
    const int sw = s.Raster().width;
    tTextRaster out;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) {
        const int level = s.GetPixel(sw - 1 - y, x);
        row += level == 0 ? '#' : level == 15 ? '.' : "0123456789abcdef"[level];
      }
      out.push_back(row);
    }
    return out;
  }

  // Draws the control with the clip set to its rectangle, as a dialog does.
  static void DrawClipped(tControl& control, bool active) {
    tRect r = control.GetRect();
    control.Canvas()->SetClipRect(r.x1, r.y1, r.x2, r.y2);
    control.Draw(active);
  }

  static int Grey(int level) { return 16 + level; }

  tHandle surface_;
  tCanvasRef canvas_;
};

inline ::testing::AssertionResult SameRaster(const char* actualExpr, const char* expectedExpr,
                                             const tTextRaster& actual,
                                             const tTextRaster& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os << actualExpr << " differs from " << expectedExpr << " (actual | expected, * = differs)\n";
  const size_t rows = std::max(actual.size(), expected.size());
  size_t width = 0;
  for (const auto& r : actual) width = std::max(width, r.size());
  for (size_t i = 0; i < rows; ++i) {
    const std::string a = i < actual.size() ? actual[i] : "";
    const std::string e = i < expected.size() ? expected[i] : "";
    os << (a == e ? ' ' : '*') << ' ' << a << std::string(width - a.size(), ' ') << " | " << e
       << '\n';
  }
  // The actual raster as source text, ready to paste after review.
  os << "actual as source:\n";
  for (const auto& r : actual) os << "      \"" << r << "\",\n";
  return ::testing::AssertionFailure() << os.str();
}

#define EXPECT_RASTER(actual, expected) EXPECT_PRED_FORMAT2(SameRaster, actual, expected)

}  // namespace ui::controls
