#pragma once
// Canvas tests draw through the program's display object, as the rest of the
// system does, in colour scheme 0: frames go to a recorder, and the
// test's image list is emptied again afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/display_settings.h"
#include "graphics/fonts.h"
#include "graphics/screen_link.h"
#include "graphics_fixture.h"

namespace graphics {

// Colour value of grey level n (values 16..31 address the levels directly).
inline int GreyValue(int level) {
  return 16 + level;
}

class CanvasTest : public ::testing::Test {
 protected:
  static constexpr int kTestList = 57;

  void SetUp() override {
    TheDisplay().SetFrameSink(&sink);
    // Colours are those of scheme 0, whatever an earlier test chose.
    tDisplaySettings settings;
    settings.colorScheme = 0;
    settings.brightness = 10;
    settings.backlightTimeout = 0;
    TheDisplay().ApplySettings(settings);
  }
  void TearDown() override {
    canvas.Attach(tHandle());
    handles.clear();
    TheDisplay().ClearImageList(kTestList);
    TheDisplay().SetFrameSink(&TheScreenImageLink());
  }

  // A surface of canvas size w x h, kept until the end of the test, with
  // distinct levels in the slots that shapes use.
  tHandle MakeSurface(int w, int h, bool mask = false) {
    tHandle out;
    EXPECT_EQ(
        TheDisplay().CreateSurface(static_cast<int16_t>(w), static_cast<int16_t>(h), mask, 0, out),
        0);
    handles.push_back(out);
    tCanvas c(out);
    c.SetColorValue(kSlotColor, GreyValue(15));
    c.SetColorValue(kSlotText, GreyValue(9));
    c.SetColorValue(kSlotFill, GreyValue(5));
    c.SetColorValue(kSlotImage, GreyValue(6));
    return out;
  }
  // The canvas attached to a fresh surface of canvas size w x h.
  tSurface& Attach(int w, int h, bool mask = false) {
    canvas.Attach(MakeSurface(w, h, mask));
    return Surface(canvas.GetHandle());
  }
  static tSurface& Surface(const tHandle& h) { return *static_cast<tSurface*>(h.Get()); }

  tRecordingSink sink;
  std::vector<tHandle> handles;
  tCanvas canvas;
};

// The box around the pixels of a canvas that are not level 0, in canvas
// coordinates; x1 > x2 when there are none.
struct tCanvasBox {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  bool operator==(const tCanvasBox&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const tCanvasBox& b) {
  return os << "x " << b.x1 << ".." << b.x2 << ", y " << b.y1 << ".." << b.y2;
}
inline tCanvasBox InkBox(const tSurface& s) {
  int16_t w, h;
  s.GetCanvasSize(&w, &h);
  const int sw = s.Raster().width;
  tCanvasBox b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (s.GetPixel(sw - 1 - y, x) != 0) {
        b.x1 = std::min(b.x1, x);
        b.x2 = std::max(b.x2, x);
        b.y1 = std::min(b.y1, y);
        b.y2 = std::max(b.y2, y);
      }
  return b;
}

}  // namespace graphics
