#pragma once
// Test fixtures of the graphics folder: a recording display object, a
// recording screen image, and golden rasters written as text.

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/display_port.h"
#include "graphics/surface.h"

namespace graphics {

// A display with an identity grey table (colour value v gives level v & 15),
// a font table with entries 0..19, image lists that tests fill, and a
// surface-memory total.
class tFakeDisplay : public tDisplayPort {
 public:
  struct tList {
    std::vector<tRasterArray> images;
    std::vector<int> symbols;          // image index of symbol k
    std::vector<tImageEntry> entries;  // anchor and level of image i, when given
  };

  void Lock() override {
    mutex_.lock();
    ++lockDepth;
  }
  void Unlock() override {
    --lockDepth;
    mutex_.unlock();
  }
  uint8_t GreyLevel(uint8_t value) override { return static_cast<uint8_t>(value & 15); }
  const tFont* Font(int index) override {
    return index < 20 ? reinterpret_cast<const tFont*>(&fonts_[index]) : nullptr;
  }
  tImageList* ImageList(int index) override { return reinterpret_cast<tImageList*>(&lists[index]); }
  int ImageCount(const tImageList* list) override {
    EXPECT_GT(lockDepth, 0);
    return static_cast<int>(reinterpret_cast<const tList*>(list)->images.size());
  }
  tRasterArray ImagePlanes(const tImageList* list, int index) override {
    EXPECT_GT(lockDepth, 0);
    return reinterpret_cast<const tList*>(list)->images[index];
  }
  int SymbolCount(const tImageList* list) override {
    EXPECT_GT(lockDepth, 0);
    return static_cast<int>(reinterpret_cast<const tList*>(list)->symbols.size());
  }
  int SymbolImage(const tImageList* list, int symbol) override {
    EXPECT_GT(lockDepth, 0);
    return reinterpret_cast<const tList*>(list)->symbols[symbol];
  }
  bool GetImageEntry(const tImageList* list, int index, tImageEntry* out) override {
    EXPECT_GT(lockDepth, 0);
    const tList& l = *reinterpret_cast<const tList*>(list);
    if (!l.images[index]) return false;
    if (index < static_cast<int>(l.entries.size())) *out = l.entries[index];
    out->planes = l.images[index];
    return true;
  }
  int32_t SurfaceBytes() override { return surfaceBytes; }
  void AddSurfaceBytes(int32_t delta) override {
    EXPECT_GT(lockDepth, 0);
    surfaceBytes += delta;
  }
  uint8_t* ScreenImageBits(int32_t* bytes) override {
    *bytes = static_cast<int32_t>(screen.size());
    return screen.empty() ? nullptr : screen.data();
  }

  tList lists[100];
  int32_t surfaceBytes = 0;
  int lockDepth = 0;
  std::vector<uint8_t> screen;

 private:
  std::recursive_mutex mutex_;
  int fonts_[20] = {};
};

// Keeps a copy of every frame presented to it.
class tRecordingSink : public tFrameSink {
 public:
  struct tFrame {
    int width, height, stride;
    std::vector<uint8_t> bytes;
  };
  void PresentFrame(const tRaster& frame) override {
    frames.push_back(
        {frame.width, frame.height, frame.stride,
         std::vector<uint8_t>(frame.Bytes(), frame.Bytes() + frame.stride * frame.height)});
  }
  std::vector<tFrame> frames;
};

// A single-plane pattern raster from rows of hex digits.
inline tRasterArray MakePattern(const std::vector<std::string>& rows) {
  tRaster* planes = HeapNewArray<tRaster>(1);
  tRasterArray out(planes);
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  planes[0].SetSize(static_cast<uint32_t>(w) | (static_cast<uint32_t>(h) << 16), false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      planes[0].Put(x, y, static_cast<uint8_t>(std::stoi(rows[y].substr(x, 1), nullptr, 16)));
  return out;
}

// Golden rasters: one character per pixel, '.' for level 0, else the level
// as a hex digit. Rows are surface rows (landscape) unless made with
// CanvasRows.
inline char LevelChar(int level) {
  return level == 0 ? '.' : "0123456789abcdef"[level & 15];
}

inline std::vector<std::string> SurfaceRows(const tSurface& s, int x0, int y0, int w, int h) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) row += LevelChar(s.GetPixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

// Canvas orientation: canvas (x, y) is surface (W - 1 - y, x).
inline std::vector<std::string> CanvasRows(const tSurface& s, int x0, int y0, int w, int h) {
  const int sw = s.Raster().width;
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) row += LevelChar(s.GetPixel(sw - 1 - y, x));
    rows.push_back(row);
  }
  return rows;
}

// Pixel-for-pixel comparison; on a mismatch prints expected and actual side
// by side with the differing rows marked.
inline ::testing::AssertionResult RastersEqual(const std::vector<std::string>& expected,
                                               const std::vector<std::string>& actual) {
  bool same = expected == actual;
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out << "raster differs (expected | actual):\n";
  size_t n = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string e = i < expected.size() ? expected[i] : "";
    const std::string a = i < actual.size() ? actual[i] : "";
    std::string marks;
    for (size_t k = 0; k < std::max(e.size(), a.size()); ++k)
      marks += (k < e.size() && k < a.size() && e[k] == a[k]) ? ' ' : '^';
    out << (e == a ? "   " : "-> ") << e << " | " << a << "\n";
    if (e != a) out << "   " << std::string(e.size(), ' ') << "   " << marks << "\n";
  }
  return ::testing::AssertionFailure() << out.str();
}

// A surface on a fake display, cleared to level 0, with distinct levels in
// the colour slots that shapes use.
class GraphicsTest : public ::testing::Test {
 protected:
  // Canvas size w x h: the raster is h wide and w high.
  tSurface* Make(int canvasW, int canvasH, bool mask = false, int kind = 0) {
    tHandle h;
    EXPECT_EQ(CreateSurface(display, static_cast<int16_t>(canvasW), static_cast<int16_t>(canvasH),
                            mask, kind, h),
              0);
    handles.push_back(h);
    tSurface* s = static_cast<tSurface*>(h.Get());
    if (s) {
      s->SetColorValue(kSlotColor, 15);
      s->SetColorValue(kSlotFill, 5);
    }
    return s;
  }
  tFakeDisplay display;
  std::vector<tHandle> handles;
  void TearDown() override { handles.clear(); }
};

}  // namespace graphics
