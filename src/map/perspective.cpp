// The perspective picture: the flat map tilted into a trapezoid under a
// horizon. Flat row y is seen at perspective row H - f - 1 with
// f = r H / (r + d), r = H - y - 70 and d = round(0.28 H); a column's offset
// from the middle shrinks by (H - f) / d on the way to the horizon.

#include <algorithm>

#include "kernel/numeric.h"
#include "map/map_view.h"
#include "map/view_arithmetic.h"

namespace map {

using namespace view_arithmetic;

namespace {

// Flat rows r of the band that can be projected: -20 < r < 250.
constexpr int32_t kNearestRow = -20;
constexpr int32_t kFarthestRow = 250;
// How far past the picture's sides a projected point may still land.
constexpr int32_t kProjectionSlack = 100;
constexpr int32_t kProjectableLimit = 1999;
constexpr int32_t kFlatPointUnknown = -1000;

constexpr uint8_t kSkyLevel = 15;
constexpr uint8_t kBeyondMapLevel = 0;

// The warp works in 10-bit fixed point.
constexpr int kFractionBits = 10;
constexpr int64_t kOne = int64_t{1} << kFractionBits;
constexpr int kMaxAveragedRows = 16;

tPoint ScreenPoint(int64_t x, int64_t y) {
  return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// A surface's pixels addressed in canvas coordinates. Canvas point (x, y)
// is surface pixel (W - 1 - y, x), so one canvas row is one surface column:
// its pixels are one nibble each, stride bytes apart.
class tCanvasPixels {
 public:
  explicit tCanvasPixels(const tRaster& r)
      : bytes_(r.Bytes()),
        stride_(r.stride),
        columns_(r.width),
        width_(r.height),
        height_(r.width) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  class tRow {
   public:
    tRow() = default;
    tRow(uint8_t* first, int shift, int32_t stride)
        : first_(first), shift_(shift), stride_(stride) {}
    uint8_t Get(int32_t x) const { return (first_[x * stride_] >> shift_) & 15; }
    void Put(int32_t x, uint8_t level) const {
      uint8_t& b = first_[x * stride_];
      b = static_cast<uint8_t>((b & ~(15 << shift_)) | ((level & 15) << shift_));
    }

   private:
    uint8_t* first_ = nullptr;
    int shift_ = 0;
    int32_t stride_ = 0;
  };

  // y must lie in 0 .. Height() - 1.
  tRow Row(int32_t y) const {
    const int32_t column = columns_ - 1 - y;
    return tRow(bytes_ + (column >> 1), (column & 1) ? 0 : 4, stride_);
  }

  // Fills canvas columns x1 .. x2 of rows y1 .. y2, cut to the surface.
  void Fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t level) const {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width_ - 1);
    y2 = std::min(y2, height_ - 1);
    if (x1 > x2 || y1 > y2) return;
    // Surface rows x1 .. x2, nibbles lo .. hi of each: the odd nibble at the
    // start and the even one at the end alone, whole bytes between.
    int32_t lo = columns_ - 1 - y2, hi = columns_ - 1 - y1;
    if (lo & 1) {
      for (int32_t x = x1; x <= x2; ++x) Row(columns_ - 1 - lo).Put(x, level);
      ++lo;
    }
    if (hi >= lo && !(hi & 1)) {
      for (int32_t x = x1; x <= x2; ++x) Row(columns_ - 1 - hi).Put(x, level);
      --hi;
    }
    if (hi > lo) {
      FillRows(bytes_ + x1 * stride_ + (lo >> 1), static_cast<uint8_t>(level * 0x11),
               (hi - lo + 1) >> 1, x2 - x1 + 1, stride_);
    }
  }

 private:
  uint8_t* bytes_;
  int32_t stride_;
  int32_t columns_;  // the surface's width
  int32_t width_;    // canvas width: the surface's rows
  int32_t height_;   // canvas height: the surface's columns
};

// The smooth warp splits a pixel byte into its top three bits and its
// bottom five and interpolates each on its own. A surface level (0 .. 15)
// lives wholly in the bottom part.
struct tParts {
  int32_t high = 0;
  int32_t low = 0;
  void Add(uint8_t pixel, int32_t weight) {
    high += (pixel >> 5) * weight;
    low += (pixel & 31) * weight;
  }
  uint8_t Divided(int32_t n) const { return static_cast<uint8_t>(((high / n) << 5) | (low / n)); }
};

int32_t FloorLog2(int32_t s) {
  int32_t k = 0;
  while ((s >> (k + 1)) != 0) ++k;
  return k;
}

}  // namespace

int32_t tMapView::PerspectiveDepth() const {
  if (!perspective) return 0;
  return RoundSaturated(static_cast<float>(perspectiveSize.y) * 0.28f);
}

bool tMapView::PerspectiveProject(tPoint& p, int32_t& angle) const {
  if (!perspective) return true;
  const int32_t d = PerspectiveDepth();
  const int32_t w = perspectiveSize.x, h = perspectiveSize.y;
  const int32_t halfW = w / 2;
  const int32_t r = h - p.y - kPerspectiveEyeRows;
  if (r >= kFarthestRow || r <= kNearestRow) return false;
  // A picture only a few rows high can put a flat row at the eye itself.
  if (r + d == 0) return false;
  const int64_t f = static_cast<int64_t>(r) * h / (r + d);
  const int64_t g = (static_cast<int64_t>(p.x) - halfW) * (h - f) / d;
  if (angle != 0) {
    if (h - f == 0) return false;
    const int64_t along = static_cast<int64_t>(r + d) * IntSinDeg(angle) / h;
    const int64_t across = static_cast<int64_t>(IntCosDeg(angle)) * d / (h - f);
    angle = IntAtan2Deg(SaturateInt(along), SaturateInt(across));
  }
  if (f < -kProjectionSlack || f > h + kProjectionSlack || g < -kProjectionSlack - halfW ||
      g > halfW + kProjectionSlack) {
    return false;
  }
  p = ScreenPoint(halfW + g, h - f - 1);
  return true;
}

bool tMapView::ProjectScreenPoint(tPoint& p) const {
  int32_t noAngle = 0;
  return PerspectiveProject(p, noAngle);
}

bool tMapView::ProjectPoint(tPoint32& p) const {
  if (!perspective) return true;
  if (p.x < -kProjectableLimit || p.x > kProjectableLimit || p.y < -kProjectableLimit ||
      p.y > kProjectableLimit) {
    return false;
  }
  tPoint q = ScreenPoint(p.x, p.y);
  if (!ProjectScreenPoint(q)) return false;
  p = {q.x, q.y};
  return true;
}

bool tMapView::PerspectiveToFlat(tPoint& p) const {
  if (!perspective) return true;
  if (p.y == -1) {
    p = ScreenPoint(kFlatPointUnknown, kFlatPointUnknown);
    return false;
  }
  const int32_t d = PerspectiveDepth();
  const int32_t halfW = perspectiveSize.x / 2, h = perspectiveSize.y;
  const int64_t k = p.y + 1;
  const int64_t f = h - p.y - 1;
  p = ScreenPoint(halfW + (static_cast<int64_t>(p.x) - halfW) * d / k,
                  h - f * d / k - kPerspectiveEyeRows);
  return true;
}

bool tMapView::ScreenDistanceSquared(const tMercatorPos& p, tPoint offset, tPoint screen,
                                     int32_t& out) const {
  tPoint s;
  if (!WorldToScreenClipped(p, s)) return false;
  s = ScreenPoint(s.x + offset.x, s.y + offset.y);
  if (!ProjectScreenPoint(s)) return false;
  const int64_t dx = s.x - screen.x, dy = s.y - screen.y;
  out = SaturateInt(dx * dx + dy * dy);
  return true;
}

void FillRows(uint8_t* raster, uint8_t value, int32_t width, int32_t rows, int32_t stride) {
  if (width <= 0 || rows <= 0) return;
  if (width == stride) {
    std::fill(raster, raster + static_cast<int64_t>(width) * rows, value);
    return;
  }
  for (int32_t y = 0; y < rows; ++y)
    std::fill(raster + y * stride, raster + y * stride + width, value);
}

void tMapView::WarpPerspective(tCanvas& destination, tPoint destOrigin, tPoint /*destSize*/,
                               tPoint srcOrigin, const tHandle& source, bool smooth) const {
  const int32_t d = PerspectiveDepth();
  if (d < 1) return;
  const tHandle target = destination.GetHandle();
  if (!target.Get() || !source.Get()) return;
  // References of our own keep both surfaces alive while we read and write.
  const tSurfacePtr to(static_cast<tSurface*>(target.Get()));
  const tSurfacePtr from(static_cast<tSurface*>(source.Get()));
  if (!to->Raster().Bytes() || !from->Raster().Bytes()) return;
  const tCanvasPixels dst(to->Raster());
  const tCanvasPixels src(from->Raster());

  const int32_t w = perspectiveSize.x, h = perspectiveSize.y;
  const int32_t halfW = w / 2;
  const int32_t srcTop = srcOrigin.y;
  const int32_t srcCentre = srcOrigin.x + halfW;
  const int32_t lastSrcColumn = src.Width() - 1;
  auto column = [&](int64_t position) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(srcCentre + (position >> kFractionBits), 0, lastSrcColumn));
  };
  // The picture's pixels j = -W/2 .. W/2 - 1 that land on the destination.
  const int32_t destCentre = destOrigin.x + halfW;
  const int32_t jFirst = std::max(-halfW, -destCentre);
  const int32_t jLast = std::min(halfW - 1, dst.Width() - 1 - destCentre);

  int64_t previousR = 0;
  for (int32_t i = 0; i < h; ++i) {
    const int64_t step = static_cast<int64_t>(d) * kOne / (h - i);
    const int64_t x0 = (i * step) >> kFractionBits;
    const int64_t r = h - x0 - kPerspectiveEyeRows;
    const int32_t destRow = destOrigin.y + (h - 1 - i);
    if (i == 0) previousR = r;
    if (srcTop + r <= 1) {
      // Beyond the top of the flat picture: the sky, up to the top.
      dst.Fill(destOrigin.x, destOrigin.y, destOrigin.x + w - 1, destRow, kSkyLevel);
      return;
    }
    if (srcTop + r >= src.Height()) {
      dst.Fill(destOrigin.x, destRow, destOrigin.x + w - 1, destRow, kBeyondMapLevel);
      previousR = src.Height() - srcTop;
      continue;
    }
    const int32_t srcRow = static_cast<int32_t>(srcTop + r);
    const bool rowShown = destRow >= 0 && destRow < dst.Height() && jFirst <= jLast;
    if (!rowShown) {
      previousR = r;
      continue;
    }
    const auto out = dst.Row(destRow);
    const auto in = src.Row(srcRow);
    int64_t position = static_cast<int64_t>(jFirst) * step;

    if (!smooth) {
      for (int32_t j = jFirst; j <= jLast; ++j, position += step) {
        out.Put(destCentre + j, in.Get(column(position)));
      }
      continue;
    }

    int64_t span = previousR - r;
    if (span >= 3) {
      // Near the horizon one picture row covers several flat rows: average
      // up to 16 of them, evenly spaced, from row r downward.
      int64_t sampleStep = 1;
      while (span > kMaxAveragedRows) {
        span >>= 1;
        sampleStep <<= 1;
      }
      const int32_t n = 1 << FloorLog2(static_cast<int32_t>(span));
      tCanvasPixels::tRow rows[kMaxAveragedRows];
      rows[0] = in;
      for (int32_t m = 1; m < n; ++m) {
        rows[m] = src.Row(
            static_cast<int32_t>(std::min<int64_t>(srcRow + m * sampleStep, src.Height() - 1)));
      }
      for (int32_t j = jFirst; j <= jLast; ++j, position += step) {
        const int32_t c = column(position);
        tParts sum;
        for (int32_t m = 0; m < n; ++m) sum.Add(rows[m].Get(c), 1);
        out.Put(destCentre + j, sum.Divided(n));
      }
    } else {
      // Quarter-pixel interpolation between two columns and, when the
      // picture row falls between flat rows, the flat row above.
      const int32_t v = static_cast<int32_t>(((4 * i * step) >> kFractionBits) - 4 * x0);
      const auto above = src.Row(srcRow - 1);
      for (int32_t j = jFirst; j <= jLast; ++j, position += step) {
        const int32_t h4 = static_cast<int32_t>((position >> (kFractionBits - 2)) & 3);
        const int32_t c0 = column(position);
        const int32_t c1 = h4 != 0 ? column(position + kOne) : c0;
        const uint8_t p0 = in.Get(c0), p1 = in.Get(c1);
        const uint8_t q0 = v != 0 ? above.Get(c0) : p0;
        const uint8_t q1 = v != 0 ? above.Get(c1) : p0;
        uint8_t pixel = p0;
        if (p0 != p1 || p0 != q0 || p0 != q1) {
          tParts a, b, mixed;
          a.Add(p0, 4 - h4);
          a.Add(p1, h4);
          b.Add(q0, 4 - h4);
          b.Add(q1, h4);
          mixed.high = a.high * (4 - v) + b.high * v;
          mixed.low = a.low * (4 - v) + b.low * v;
          pixel = mixed.Divided(16);
        }
        out.Put(destCentre + j, pixel);
      }
    }
    previousR = r;
  }
}

}  // namespace map
