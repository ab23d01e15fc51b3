// The position arrow, and the same arrow in 16 headings. The headings are not
// drawn one by one: one arrow is given as two outlines (its white rim and its
// black body) and a small generator turns them about the picture's centre
// and paints each heading at compile time. Where a pixel lies partly in the
// body and partly in the rim it takes the grey between them, so the turned
// arrows keep their shape on the grey screen.

#include <utility>

#include "graphics/static_images_internal.h"

namespace graphics {

namespace static_images {
namespace {

using namespace pictures;

constexpr int kSize = 23;
constexpr double kCentre = kSize / 2.0;

// The arrow pointing up, in pixels from the picture's centre (y downwards):
// tip, right wing, notch, left wing.
constexpr tPoint2 kRim[] = {{0.0, -10.8}, {8.0, 7.6}, {0.0, 3.6}, {-8.0, 7.6}};
constexpr tPoint2 kBody[] = {{0.0, -8.6}, {5.6, 5.1}, {0.0, 2.3}, {-5.6, 5.1}};

// The corners of a shape turned clockwise about the picture's centre.
constexpr std::array<tPoint2, 4> Turned(const tPoint2 (&shape)[4], double s, double c) {
  std::array<tPoint2, 4> out{};
  for (int i = 0; i < 4; ++i) {
    out[i] = {kCentre + shape[i].x * c - shape[i].y * s, kCentre + shape[i].x * s + shape[i].y * c};
  }
  return out;
}

// The arrow turned clockwise by `degrees`.
constexpr tPicture<kSize, kSize> Arrow(double degrees) {
  const double turn = Radians(degrees);
  const auto rimCorners = Turned(kRim, Sin(turn), Cos(turn));
  const auto bodyCorners = Turned(kBody, Sin(turn), Cos(turn));
  tPicture<kSize, kSize> p = Blank<kSize, kSize>(kClear);
  double x1 = kSize, y1 = kSize, x2 = 0, y2 = 0;
  for (const tPoint2& corner : rimCorners) {
    x1 = corner.x < x1 ? corner.x : x1;
    y1 = corner.y < y1 ? corner.y : y1;
    x2 = corner.x > x2 ? corner.x : x2;
    y2 = corner.y > y2 ? corner.y : y2;
  }
  for (int py = 0; py < kSize; ++py) {
    for (int px = 0; px < kSize; ++px) {
      if (px + 1 < x1 || px > x2 || py + 1 < y1 || py > y2) continue;
      int rim = 0;
      int body = 0;
      for (int sy = 0; sy < 3; ++sy) {
        for (int sx = 0; sx < 3; ++sx) {
          const double x = px + (sx + 0.5) / 3, y = py + (sy + 0.5) / 3;
          if (InPolygon(rimCorners.data(), 4, x, y)) ++rim;
          if (InPolygon(bodyCorners.data(), 4, x, y)) ++body;
        }
      }
      if (rim < 5) continue;
      // The share of white among the arrow's samples, as a grey level;
      // levels 1..3 are not for pictures, so they go to black or to 4.
      const int level = ((rim - body) * 15 + rim / 2) / rim;
      uint8_t value = kBlack;
      if (level == 15) {
        value = kWhite;
      } else if (level >= 2) {
        value = Grey(level < 4 ? 4 : level);
      }
      p.Set(px, py, value);
    }
  }
  return p;
}

template <size_t... I>
constexpr std::array<tPicture<kSize, kSize>, sizeof...(I)> Headings(std::index_sequence<I...>) {
  return {Arrow(22.5 * I)...};
}
constexpr auto kHeadings = Headings(std::make_index_sequence<16>());

tStaticImage gImages[] = {
    Values(123, kHeadings[0]),  Values(155, kHeadings[0]),  Values(156, kHeadings[1]),
    Values(157, kHeadings[2]),  Values(158, kHeadings[3]),  Values(159, kHeadings[4]),
    Values(160, kHeadings[5]),  Values(161, kHeadings[6]),  Values(162, kHeadings[7]),
    Values(163, kHeadings[8]),  Values(164, kHeadings[9]),  Values(165, kHeadings[10]),
    Values(166, kHeadings[11]), Values(167, kHeadings[12]), Values(168, kHeadings[13]),
    Values(169, kHeadings[14]), Values(170, kHeadings[15]),
};

}  // namespace

std::span<const tStaticImage> Arrows() {
  return gImages;
}

}  // namespace static_images

}  // namespace graphics
