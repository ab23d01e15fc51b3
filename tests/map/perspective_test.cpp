#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/display.h"
#include "graphics/surface.h"
#include "map/map_view.h"

namespace map {
namespace {

tPoint Screen(int x, int y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// A surface of canvas size w x h, read and written here in canvas
// coordinates without the product's pixel addressing.
class tTestSurface {
 public:
  tTestSurface(int w, int h) {
    EXPECT_EQ(TheDisplay().CreateSurface(static_cast<int16_t>(w), static_cast<int16_t>(h), false,
                                         0, handle),
              0);
  }
  const tRaster& Raster() const { return static_cast<tSurface*>(handle.Get())->Raster(); }
  int Width() const { return Raster().height; }
  int Height() const { return Raster().width; }
  uint8_t Get(int x, int y) const { return Raster().Get(Raster().width - 1 - y, x); }
  void Put(int x, int y, uint8_t level) {
    tRaster& r = const_cast<tRaster&>(Raster());
    r.Put(r.width - 1 - y, x, level);
  }
  void Fill(uint8_t level) {
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x) Put(x, y, level);
  }
  // Rows of hex digits.
  std::vector<std::string> Picture(int x0, int y0, int w, int h) const {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
      std::string row;
      for (int x = x0; x < x0 + w; ++x) row += "0123456789abcdef"[Get(x, y)];
      rows.push_back(row);
    }
    return rows;
  }

  tHandle handle;
};

tMapView PerspectiveView(int w, int h) {
  tMapView v;
  v.Setup({0, 0}, {100000, 100000}, Screen(180, 240), 0, {}, 1.0f, true, Screen(w, h));
  return v;
}

// Vertical stripes two pixels wide (levels 2 and 10) brightened by 0, 1, 2
// row by row.
void Stripe(tTestSurface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      s.Put(x, y, static_cast<uint8_t>(((x / 2) % 2 == 0 ? 2 : 10) + y % 3));
}

// A picture 16 x 24 (depth 7) from a source 20 x 40 whose rows it reaches
// from below the bottom (0) to above the top (15); the columns it reaches
// near the horizon pass the source's left edge, which repeats.
class WarpGolden : public ::testing::Test {
 protected:
  std::vector<std::string> Warp(bool smooth) {
    tTestSurface source(20, 40);
    Stripe(source);
    tTestSurface target(16, 24);
    tCanvas canvas(target.handle);
    PerspectiveView(16, 24).WarpPerspective(canvas, Screen(0, 0), Screen(16, 24), Screen(2, 86),
                                            source.handle, smooth);
    return target.Picture(0, 0, 16, 24);
  }
};

TEST_F(WarpGolden, Plain) {
  const std::vector<std::string> golden = {
      "ffffffffffffffff", "ffffffffffffffff", "ffffffffffffffff", "4444c4c4cc4c4ccc",
      "444c44c4cc4cc4cc", "44c44cc4cc44cc4c", "cc44cc44cc44cc44", "cc44cc44ccc44cc4",
      "c44ccc44ccc444cc", "333bbb33bbb333bb", "44ccc444cccc444c", "33bbb333bbbb333b",
      "4cccc444cccc4444", "cccc4444cccc4444", "aaaa2222aaaaa222", "bbbb3333bbbbb333",
      "cccc4444ccccc444", "ccc44444cccccc44", "aaa22222aaaaaa22", "aaa22222aaaaaa22",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
  };
  EXPECT_EQ(Warp(false), golden);
}

// Rows 3 to 7 each cover three or more source rows and average 2, 4 or 8
// of them; the rows below interpolate in quarter pixels.
TEST_F(WarpGolden, Smooth) {
  const std::vector<std::string> golden = {
      "ffffffffffffffff", "ffffffffffffffff", "ffffffffffffffff", "3333b3b3bb3b3bbb",
      "333b33b3bb3bb3bb", "33b33bb3bb33bb3b", "bb33bb33bb33bb33", "bb33bb33bbb33bb3",
      "535bb733bb7339b9", "228aa424aa8224aa", "37bb9335bb95339b", "48aa6224aaa6224a",
      "7bb95335bbb73339", "ccc84448ccc84448", "aaa62226aaa84224", "aa842226aaa84222",
      "bb753337bbbb7333", "b9733337bbbb7533", "b9533357bbbb9533", "a6422246aaaa8622",
      "0000000000000000", "0000000000000000", "0000000000000000", "0000000000000000",
  };
  EXPECT_EQ(Warp(true), golden);
}

// The screen's picture from a flat picture too short for it: the rows
// below its bottom are 0, those above its top 15, and every row between
// comes from the source.
TEST(WarpPerspective, AShortSourceGivesZeroBelowAndSkyAbove) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    tTestSurface source(180, 100);
    source.Fill(7);
    tTestSurface target(180, 240);
    target.Fill(3);
    tCanvas canvas(target.handle);
    // The picture's bottom row looks at flat row 240 - 70 = 170 below the
    // source origin: 70 rows past the source's 100.
    PerspectiveView(180, 240).WarpPerspective(canvas, Screen(0, 0), Screen(180, 240),
                                              Screen(0, 0), source.handle, smooth);
    int firstSource = -1, lastSource = -1;
    for (int y = 0; y < 240; ++y) {
      const uint8_t level = target.Get(0, y);
      for (int x = 1; x < 180; ++x) ASSERT_EQ(target.Get(x, y), level) << x << "," << y;
      if (level == 7 && firstSource < 0) firstSource = y;
      if (level == 7) lastSource = y;
    }
    ASSERT_GT(firstSource, 0);
    for (int y = 0; y < firstSource; ++y) EXPECT_EQ(target.Get(0, y), 15) << y;
    for (int y = firstSource; y <= lastSource; ++y) EXPECT_EQ(target.Get(0, y), 7) << y;
    for (int y = lastSource + 1; y < 240; ++y) EXPECT_EQ(target.Get(0, y), 0) << y;
    EXPECT_LT(lastSource, 239);
  }
}

// The warp on plain byte rasters, one byte a pixel, as a model to hold the
// product to on large pictures: written from the algorithm's description
// in the plainest form, with source columns cut to the source.
std::vector<uint8_t> ModelWarp(const std::vector<uint8_t>& src, int sw, int sh, tPoint srcOrigin,
                               int w, int h, bool smooth) {
  const int d = static_cast<int>(std::lround(h * 0.28));
  std::vector<uint8_t> dst(static_cast<size_t>(w) * h, 0xEE);
  auto at = [&](int64_t x, int64_t row) {
    x = std::clamp<int64_t>(x, 0, sw - 1);
    EXPECT_TRUE(row >= 0 && row < sh);
    return src[static_cast<size_t>(row * sw + x)];
  };
  const int half = w / 2;
  int64_t previous = 0;
  for (int i = 0; i < h; ++i) {
    const int64_t step = int64_t{d} * 1024 / (h - i);
    const int64_t x0 = (i * step) >> 10;
    const int64_t r = h - x0 - 70;
    if (i == 0) previous = r;
    const int outRow = h - 1 - i;
    if (srcOrigin.y + r <= 1) {
      std::fill(dst.begin(), dst.begin() + static_cast<int64_t>(outRow + 1) * w, 15);
      break;
    }
    if (srcOrigin.y + r >= sh) {
      std::fill(dst.begin() + outRow * w, dst.begin() + (outRow + 1) * w, 0);
      previous = sh - srcOrigin.y;
      continue;
    }
    const int64_t row = srcOrigin.y + r;
    for (int j = -half; j < half; ++j) {
      const int64_t position = j * step;
      const int64_t column = srcOrigin.x + half + (position >> 10);
      uint8_t out;
      if (!smooth) {
        out = at(column, row);
      } else if (previous - r >= 3) {
        int64_t s = previous - r, sampleStep = 1;
        while (s > 16) {
          s /= 2;
          sampleStep *= 2;
        }
        const int n = s >= 16 ? 16 : s >= 8 ? 8 : s >= 4 ? 4 : 2;
        int high = 0, low = 0;
        for (int m = 0; m < n; ++m) {
          const uint8_t p = at(column, row + m * sampleStep);
          high += p >> 5;
          low += p & 31;
        }
        out = static_cast<uint8_t>(((high / n) << 5) | (low / n));
      } else {
        const int v = static_cast<int>(((4 * i * step) >> 10) - 4 * x0);
        const int hq = static_cast<int>((position & 1023) / 256);
        const uint8_t p0 = at(column, row), p1 = hq ? at(column + 1, row) : p0;
        const uint8_t q0 = v ? at(column, row - 1) : p0;
        const uint8_t q1 = v ? (hq ? at(column + 1, row - 1) : q0) : p0;
        out = 0;
        for (int shift : {5, 0}) {
          const int mask = shift ? 7 : 31;
          auto part = [&](uint8_t b) { return (b >> shift) & mask; };
          const int a = part(p0) * (4 - hq) + part(p1) * hq;
          const int b = part(q0) * (4 - hq) + part(q1) * hq;
          out = static_cast<uint8_t>(out | (((a * (4 - v) + b * v) / 16) << shift));
        }
      }
      dst[static_cast<size_t>(outRow * w + half + j)] = out;
    }
    if (smooth) previous = r;
  }
  return dst;
}

// Random sources, tall enough that rows near the horizon average up to 16
// source rows spread over many more, and wide or narrow enough that the
// edges repeat.
TEST(WarpPerspective, FollowsTheByteRasterModel) {
  std::mt19937 rng(77);
  struct tCase {
    int sw, sh;
    tPoint srcOrigin;
  } cases[] = {
      {180, 1200, Screen(0, 1000)},
      {120, 1200, Screen(-40, 1010)},
      {180, 100, Screen(0, 0)},
      {200, 300, Screen(7, 120)},
  };
  for (const tCase& c : cases) {
    tTestSurface source(c.sw, c.sh);
    std::vector<uint8_t> bytes(static_cast<size_t>(c.sw) * c.sh);
    for (int y = 0; y < c.sh; ++y) {
      for (int x = 0; x < c.sw; ++x) {
        const uint8_t level = static_cast<uint8_t>(rng() % 16);
        bytes[static_cast<size_t>(y * c.sw + x)] = level;
        source.Put(x, y, level);
      }
    }
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " smooth " << smooth);
      tTestSurface target(180, 240);
      tCanvas canvas(target.handle);
      PerspectiveView(180, 240).WarpPerspective(canvas, Screen(0, 0), Screen(180, 240),
                                                c.srcOrigin, source.handle, smooth);
      const std::vector<uint8_t> model =
          ModelWarp(bytes, c.sw, c.sh, c.srcOrigin, 180, 240, smooth);
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 180; ++x)
          ASSERT_EQ(target.Get(x, y), model[static_cast<size_t>(y * 180 + x)]) << x << "," << y;
    }
  }
}

// The sky begins at the first picture row that would show the source's
// second row: its top two rows are never shown.
TEST(WarpPerspective, TheSkyBeginsAtTheSourcesSecondRow) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    tTestSurface source(180, 240);
    source.Fill(9);
    for (int x = 0; x < 180; ++x) {
      source.Put(x, 0, 3);
      source.Put(x, 1, 5);
    }
    tTestSurface target(180, 240);
    tCanvas canvas(target.handle);
    // With the source origin 30 rows above the source, picture row 78 shows
    // source row 4 and row 77 would show source row 1.
    PerspectiveView(180, 240).WarpPerspective(canvas, Screen(0, 0), Screen(180, 240),
                                              Screen(0, -30), source.handle, smooth);
    for (int x = 0; x < 180; ++x) {
      ASSERT_EQ(target.Get(x, 78), 9) << x;
      for (int y = 0; y <= 77; ++y) ASSERT_EQ(target.Get(x, y), 15) << x << "," << y;
    }
  }
}

// Source columns are cut to the source: a source one column wide gives
// rows of one level each, its row's.
TEST(WarpPerspective, SourceColumnsRepeatTheSourceEdges) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    tTestSurface source(1, 240);
    for (int y = 0; y < 240; ++y) source.Put(0, y, static_cast<uint8_t>(y % 8 == 0 ? 12 : 4));
    tTestSurface target(180, 240);
    tCanvas canvas(target.handle);
    PerspectiveView(180, 240).WarpPerspective(canvas, Screen(0, 0), Screen(180, 240),
                                              Screen(-90, 70), source.handle, smooth);
    for (int y = 0; y < 240; ++y)
      for (int x = 1; x < 180; ++x) ASSERT_EQ(target.Get(x, y), target.Get(0, y)) << x << "," << y;
  }
}

// A picture partly off the destination draws the part that is on it,
// pixel for pixel as a whole picture would, and nothing else.
TEST(WarpPerspective, APictureOffTheCanvasIsCut) {
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    tTestSurface source(100, 200);
    Stripe(source);
    tTestSurface whole(80, 120);
    tCanvas wholeCanvas(whole.handle);
    const tMapView v = PerspectiveView(80, 120);
    v.WarpPerspective(wholeCanvas, Screen(0, 0), Screen(80, 120), Screen(10, 150), source.handle,
                      smooth);
    for (tPoint origin : {Screen(-5, -3), Screen(7, 11), Screen(-85, 0), Screen(0, 130)}) {
      tTestSurface cut(80, 120);
      cut.Fill(1);
      tCanvas cutCanvas(cut.handle);
      v.WarpPerspective(cutCanvas, origin, Screen(80, 120), Screen(10, 150), source.handle,
                        smooth);
      for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 80; ++x) {
          const int wx = x - origin.x, wy = y - origin.y;
          const bool inside = wx >= 0 && wx < 80 && wy >= 0 && wy < 120;
          ASSERT_EQ(cut.Get(x, y), inside ? whole.Get(wx, wy) : 1)
              << "origin " << origin.x << "," << origin.y << " pixel " << x << "," << y;
        }
      }
    }
  }
}

TEST(WarpPerspective, DrawsNothingWithoutBothSurfacesOrWhenFlat) {
  tTestSurface source(180, 240);
  source.Fill(9);
  tTestSurface target(180, 240);
  target.Fill(2);
  tCanvas canvas(target.handle);
  const tMapView v = PerspectiveView(180, 240);
  v.WarpPerspective(canvas, Screen(0, 0), Screen(180, 240), Screen(0, 0), tHandle(), false);
  tCanvas detached;
  v.WarpPerspective(detached, Screen(0, 0), Screen(180, 240), Screen(0, 0), source.handle, true);
  tMapView flat;
  flat.Setup({0, 0}, {1000, 1000}, Screen(180, 240), 0, {});
  flat.WarpPerspective(canvas, Screen(0, 0), Screen(180, 240), Screen(0, 0), source.handle, false);
  for (int y = 0; y < 240; y += 7)
    for (int x = 0; x < 180; x += 5) ASSERT_EQ(target.Get(x, y), 2);
}

TEST(FillRows, FillsTheFirstWidthBytesOfEachRow) {
  std::vector<uint8_t> block(5 * 4, 0xEE);
  FillRows(block.data(), 7, 3, 4, 5);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(block[y * 5 + x], x < 3 ? 7 : 0xEE) << x << "," << y;
  std::vector<uint8_t> whole(6 * 3 + 1, 0xEE);
  FillRows(whole.data(), 1, 6, 3, 6);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(whole[i], 1);
  EXPECT_EQ(whole[18], 0xEE);
}

}  // namespace
}  // namespace map
