/*
 * Paints the unit's panel and keys pixel by pixel into memory images and works out which pixels
 * belong to the window's outline. DrawFace starts from an image filled with the key colour and
 * layers shapes from back to front, so what stays unpainted is what MakeFaceRegion later leaves
 * out. DrawKeyBitmap needs the finished face, because it copies the background under a key before
 * drawing the cap. Screen position and size come from FaceGeometryForFamily, while the other panel
 * shapes use fixed coordinates that must agree with it.
 */
#include "host/face_art.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/pixel_font.h"
#include "host/screen_image.h"

namespace host {

namespace {

// Blends each 8-bit channel separately, so no carry runs into its neighbour. `num` must lie in
// 0..den: 0 gives `a`, `den` gives exactly `b`. From 61 to 42 at 1/2 the step is -19/2 = -9, which
// gives 52.
uint32_t Mix(uint32_t a, uint32_t b, int num, int den) {
  if (den <= 0) return a;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    int c = ca + (cb - ca) * num / den;
    out |= static_cast<uint32_t>(c) << shift;
  }
  return out;
}

bool InRoundRect(int px, int py, int x, int y, int w, int h, int r) {
  if (px < x || py < y || px >= x + w || py >= y + h) return false;
  // Limiting the radius to half the shorter side keeps opposite corner bands from overlapping.
  r = std::min(r, std::min(w, h) / 2);
  // Pixel centre against the corner circle's centre, both doubled.
  int dx = 0, dy = 0;
  if (px < x + r) dx = 2 * (x + r) - (2 * px + 1);
  if (px >= x + w - r) dx = (2 * px + 1) - 2 * (x + w - r);
  if (py < y + r) dy = 2 * (y + r) - (2 * py + 1);
  if (py >= y + h - r) dy = (2 * py + 1) - 2 * (y + h - r);
  // Only a pixel inside both a horizontal and a vertical corner band has both distances positive;
  // the rest need no circle test.
  if (dx <= 0 || dy <= 0) return true;
  // Doubled distances keep the test in integers, hence 4 * r * r. With r = 3 at the origin, pixel
  // (0,0) gives 25 + 25 > 36 and is cut, while (1,0) gives 9 + 25 <= 36 and stays.
  return dx * dx + dy * dy <= 4 * r * r;
}

// Vertical gradient from `top` to `bottom`.
void FillRoundRect(tRgbImage& img, int x, int y, int w, int h, int r, uint32_t top,
                   uint32_t bottom) {
  for (int py = std::max(0, y); py < std::min(img.height, y + h); ++py) {
    // The shade is taken from the unclipped `y`, so a shape cut by the image edge keeps its
    // gradient. The last row, h - 1, gets `bottom` exactly; a shape one row high gets `top`.
    uint32_t c = Mix(top, bottom, py - y, std::max(1, h - 1));
    for (int px = std::max(0, x); px < std::min(img.width, x + w); ++px) {
      if (InRoundRect(px, py, x, y, w, h, r)) img.Set(px, py, c);
    }
  }
}

void FillRoundRect(tRgbImage& img, int x, int y, int w, int h, int r, uint32_t c) {
  FillRoundRect(img, x, y, w, h, r, c, c);
}

// Outline of `thickness` pixels in `rim`, inside filled with a gradient.
void FramedRoundRect(tRgbImage& img, int x, int y, int w, int h, int r, int thickness, uint32_t rim,
                     uint32_t top, uint32_t bottom) {
  // The rim is a full shape that the inner one then covers, so this order matters. Taking
  // `thickness` off the radius too keeps both corner arcs on the same centre.
  FillRoundRect(img, x, y, w, h, r, rim);
  FillRoundRect(img, x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness,
                std::max(0, r - thickness), top, bottom);
}

void FillRect(tRgbImage& img, int x, int y, int w, int h, uint32_t c) {
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) img.Set(px, py, c);
  }
}

// Twice the signed area of the triangle a, b, p: its sign tells on which side of the line a-b the
// point lies, and zero means on the line.
long Edge(int ax, int ay, int bx, int by, int px, int py) {
  return static_cast<long>(bx - ax) * (py - ay) - static_cast<long>(by - ay) * (px - ax);
}

void FillTriangle(tRgbImage& img, int x0, int y0, int x1, int y1, int x2, int y2, uint32_t c) {
  int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  for (int py = minY; py <= maxY; ++py) {
    for (int px = minX; px <= maxX; ++px) {
      long a = Edge(x0, y0, x1, y1, px, py), b = Edge(x1, y1, x2, y2, px, py),
           d = Edge(x2, y2, x0, y0, px, py);
      // Accepting all signs positive or all negative lets callers give the corners in either
      // turning direction. Zero counts as inside, so the outline is painted too.
      if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) img.Set(px, py, c);
    }
  }
}

// Palette of the panel.
constexpr uint32_t kRim = 0x1C2027;
constexpr uint32_t kBodyTop = 0x3D4555;
constexpr uint32_t kBodyBottom = 0x2A2F3A;
constexpr uint32_t kAviationBodyTop = 0x43505F;
constexpr uint32_t kAviationBodyBottom = 0x2B333D;
constexpr uint32_t kBezel = 0x14171C;
constexpr uint32_t kGlassEdge = 0x08090B;
constexpr uint32_t kKeypad = 0x323846;
constexpr uint32_t kNameColour = 0xC9CED7;
constexpr uint32_t kAccent = 0xD08A2E;
constexpr uint32_t kCapTop = 0xE3E7ED;
constexpr uint32_t kCapBottom = 0xB4BCC7;
// The pressed gradient runs from dark to light, the reverse of the raised cap, which makes the key
// look sunk.
constexpr uint32_t kCapPressedTop = 0x9EA6B1;
constexpr uint32_t kCapPressedBottom = 0xC2C8D1;
constexpr uint32_t kCapEdge = 0x15181D;
constexpr uint32_t kLabel = 0x20262F;
constexpr uint32_t kPowerLabel = 0xB3261E;

void DrawScreenWindow(tRgbImage& img, const tFaceGeometry& g) {
  // One pixel larger on each side than the screen, so a thin edge remains once the black area is
  // painted over it.
  FillRect(img, g.screenLeft - 1, g.screenTop - 1, kScreenWidth + 2, kScreenHeight + 2, kGlassEdge);
  FillRect(img, g.screenLeft, g.screenTop, kScreenWidth, kScreenHeight, 0x000000);
}

void DrawName(tRgbImage& img, const char* name, int centreX, int y) {
  std::string text = name != nullptr ? name : "";
  // Cut before measuring, so that the shortened name is the one that gets centred.
  if (text.size() > 14) text.resize(14);
  int w = TextWidth(text.c_str(), 2);
  DrawPanelText(img, centreX - w / 2, y, text.c_str(), 2, kNameColour);
}

void DrawHandheld(tRgbImage& img, const tFaceGeometry& g, const char* name) {
  // Stub antenna at the top right.
  FramedRoundRect(img, 196, 0, 50, 90, 14, 2, kRim, 0x30353F, 0x262A32);
  FillRect(img, 210, 10, 22, 3, 0x454C59);
  // Painted after the antenna, so the body, from row 48 down, covers the antenna's lower part.
  FramedRoundRect(img, 4, 48, 271, 566, 34, 3, kRim, kBodyTop, kBodyBottom);
  // Display bezel with the model's name above the screen.
  FillRoundRect(img, 30, 128, 210, 296, 14, kBezel);
  DrawName(img, name, 135, 145);
  DrawScreenWindow(img, g);
  FillRoundRect(img, 16, 426, 247, 170, 16, kKeypad);
  // Speaker slots.
  for (int i = 0; i < 3; ++i) FillRoundRect(img, 104, 598 + 5 * i, 70, 3, 1, kRim);
}

void DrawAviation(tRgbImage& img, const tFaceGeometry& g, const char* name) {
  // Mounting ears at the top corners.
  FramedRoundRect(img, 18, 0, 44, 40, 10, 2, kRim, 0x353C48, 0x2C323C);
  FramedRoundRect(img, 215, 0, 44, 40, 10, 2, kRim, 0x353C48, 0x2C323C);
  FramedRoundRect(img, 2, 14, 273, 594, 22, 3, kRim, kAviationBodyTop, kAviationBodyBottom);
  FillRect(img, 5, 100, 267, 4, kAccent);
  FillRoundRect(img, 26, 118, 212, 298, 12, kBezel);
  DrawName(img, name, 132, 134);
  DrawScreenWindow(img, g);
  FillRoundRect(img, 14, 420, 249, 168, 14, kKeypad);
  for (int i = 0; i < 4; ++i) FillRoundRect(img, 60 + 40 * i, 594, 30, 4, 2, kRim);
}

}  // namespace

void DrawPanelText(tRgbImage& image, int x, int y, const char* text, int scale, uint32_t colour) {
  for (int i = 0; text[i] != 0; ++i) {
    const uint8_t* rows = GlyphRows(text[i]);
    int gx = x + i * kGlyphAdvance * scale;
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int col = 0; col < kGlyphWidth; ++col) {
        // Bit 0x10 is the leftmost column of a glyph row, and each further column tests the next
        // lower bit. A set bit becomes a block of `scale` x `scale` pixels; Set drops what falls
        // outside the image.
        if (!(rows[row] & (0x10 >> col))) continue;
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            image.Set(gx + col * scale + sx, y + row * scale + sy, colour);
          }
        }
      }
    }
  }
}

tFaceGeometry FaceGeometryForFamily(int32_t family) {
  if (family == 4) return {277, 610, 42, 160, 2};
  return {279, 618, 45, 169, KeyButtonSetForFamily(family)};
}

tRgbImage DrawFace(int32_t family, const char* modelName) {
  const tFaceGeometry g = FaceGeometryForFamily(family);
  // Panel colours must stay out of the key colour's range, or MakeFaceRegion would cut holes into
  // the unit.
  tRgbImage img(g.faceWidth, g.faceHeight, kFaceKeyColour);
  if (family == 4) {
    DrawAviation(img, g, modelName);
  } else {
    DrawHandheld(img, g, modelName);
  }
  return img;
}

tRgbImage DrawKeyBitmap(const tRgbImage& face, const tKeyButton& key, bool pressed) {
  tRgbImage cap(key.Width, key.Height);
  for (int y = 0; y < key.Height; ++y) {
    for (int x = 0; x < key.Width; ++x) {
      int fx = key.X + x, fy = key.Y + y;
      bool inside = fx >= 0 && fy >= 0 && fx < face.width && fy < face.height;
      // The cap leaves a two-pixel margin and rounded corners, where this copy of the face shows
      // through. Places beyond the face get the keypad colour instead.
      cap.pixels[size_t(y) * key.Width + x] = inside ? face.At(fx, fy) : kKeypad;
    }
  }
  const int w = key.Width, h = key.Height;
  // A key of 40 x 24 gets min(9, 24 / 3) = 8.
  const int r = std::min(9, std::min(w, h) / 3);
  const uint32_t top = pressed ? kCapPressedTop : kCapTop;
  const uint32_t bottom = pressed ? kCapPressedBottom : kCapBottom;
  FramedRoundRect(cap, 2, 2, w - 4, h - 4, r, 1, kCapEdge, top, bottom);
  if (!pressed) {
    // A lit upper edge makes the cap stand up; a pressed cap loses it.
    for (int x = 2 + r; x < w - 2 - r; ++x) cap.Set(x, 3, 0xF6F8FA);
  }
  const int shift = pressed ? 1 : 0;
  if (key.Label != nullptr) {
    // Small bold capitals, as printed on a real keypad.
    const int tw = TextWidth(key.Label, 1) + 1;
    const int tx = (w - tw) / 2 + shift, ty = (h - kGlyphHeight) / 2 + shift;
    const uint32_t colour = key.UnitKey1 == kUnitKeyPower ? kPowerLabel : kLabel;
    DrawPanelText(cap, tx, ty, key.Label, 1, colour);
    DrawPanelText(cap, tx + 1, ty, key.Label, 1, colour);
  } else {
    // The arrows of the rocker.
    const int cx = w / 2 + shift, cy = h / 2 + shift;
    // For a 40 x 24 key s is 6: the up arrow's base spans cx - 6 to cx + 6 at cy + 3, and its tip
    // is at cy - 4.
    const int s = std::max(3, std::min(w, h) / 4);
    switch (key.UnitKey1) {
      case kUnitKeyUp:
        FillTriangle(cap, cx - s, cy + s / 2, cx + s, cy + s / 2, cx, cy - s / 2 - 1, kLabel);
        break;
      case kUnitKeyDown:
        FillTriangle(cap, cx - s, cy - s / 2, cx + s, cy - s / 2, cx, cy + s / 2 + 1, kLabel);
        break;
      case kUnitKeyLeft:
        FillTriangle(cap, cx + s / 2, cy - s, cx + s / 2, cy + s, cx - s / 2 - 1, cy, kLabel);
        break;
      case kUnitKeyRight:
        FillTriangle(cap, cx - s / 2, cy - s, cx - s / 2, cy + s, cx + s / 2 + 1, cy, kLabel);
        break;
      default:
        break;
    }
  }
  return cap;
}

// The range runs upward only, from the key value to key plus tolerance, capped at 255. With the
// defaults red and blue must be 255 and green 0 to 16: 0xFF10FF matches, 0xFE00FF does not.
bool IsFaceKeyColour(uint32_t colour, uint32_t key, uint32_t tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t v = (colour >> shift) & 0xFF;
    uint32_t k = (key >> shift) & 0xFF;
    uint32_t t = (tolerance >> shift) & 0xFF;
    uint32_t hi = std::min<uint32_t>(k + t, 255);
    if (v < k || v > hi) return false;
  }
  return true;
}

std::vector<tFaceRun> MakeFaceRegion(const tRgbImage& face, int screenLeft, int screenTop,
                                     uint32_t key, uint32_t tolerance) {
  std::vector<tFaceRun> runs;
  for (int y = 0; y < face.height; ++y) {
    int start = -1;
    // One step past the last column counts as not solid, which closes a run that reaches the right
    // edge without reading beyond the row.
    for (int x = 0; x <= face.width; ++x) {
      bool solid = false;
      if (x < face.width) {
        bool inScreen = x >= screenLeft && x <= screenLeft + kScreenWidth && y >= screenTop &&
                        y <= screenTop + kScreenHeight;
        // Screen pixels count as solid whatever their colour, so the screen stays in the outline
        // even where it matches the key.
        solid = inScreen || !IsFaceKeyColour(face.At(x, y), key, tolerance);
      }
      if (solid && start < 0) start = x;
      if (!solid && start >= 0) {
        // `x` is the first pixel after the run, so solid pixels 2 to 274 give {y, 2, 275}. A row
        // without solid pixels adds nothing.
        runs.push_back({y, start, x});
        start = -1;
      }
    }
  }
  return runs;
}

}  // namespace host
