#pragma once
// The front panel of the emulated unit, drawn by our own code: two faces (the
// handheld of families 0 to 3 and the aviation unit of family 4) with the
// screen window at the family's position, and the key caps, up and pressed.
// Pixels outside the unit are the key colour, which the shaped window leaves
// out.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/key_tables.h"
#include "host/layer.h"

namespace host {

// 0x00RRGGBB pixels, top row first.
struct tRgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  tRgbImage() = default;
  tRgbImage(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
  }
};

constexpr uint32_t kFaceKeyColour = 0xFF00FF;
constexpr uint32_t kFaceKeyTolerance = 0x101010;
// Behind the face where the window is larger than it (frame mode).
constexpr uint32_t kWindowBackground = 0x404040;

struct tFaceGeometry {
  int faceWidth;
  int faceHeight;
  int screenLeft;
  int screenTop;
  int keySet;
};

// Family 4: 277 x 610, screen at 42, 160, key set 2. Others: 279 x 618,
// screen at 45, 169, key set 1 for family 0 and 2 for families 1 to 3.
tFaceGeometry FaceGeometryForFamily(int32_t family);

// The face of `family`, with `modelName` printed above the screen.
tRgbImage DrawFace(int32_t family, const char* modelName);

// The key's cap on the face, `Width` x `Height` pixels, up or pressed.
tRgbImage DrawKeyBitmap(const tRgbImage& face, const tKeyButton& key, bool pressed);

// True when `colour` lies within the key colour's tolerance in all three
// channels.
bool IsFaceKeyColour(uint32_t colour, uint32_t key = kFaceKeyColour,
                     uint32_t tolerance = kFaceKeyTolerance);

// One row piece of the window's outline: pixels x0 <= x < x1 of row y.
struct tFaceRun {
  int y;
  int x0;
  int x1;
};

// The outline of the face as runs of pixels that are not the key colour,
// row by row from the top and left to right; the screen rectangle (both ends
// included) always belongs to it.
std::vector<tFaceRun> MakeFaceRegion(const tRgbImage& face, int screenLeft, int screenTop,
                                     uint32_t key = kFaceKeyColour,
                                     uint32_t tolerance = kFaceKeyTolerance);

// Draws `text` in the panel font with its top-left corner at x, y.
void DrawPanelText(tRgbImage& image, int x, int y, const char* text, int scale, uint32_t colour);

}  // namespace host
