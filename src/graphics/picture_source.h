#pragma once
// The tools the built-in pictures are written with. A picture is either a
// text pixel map (one character per pixel, spaces ignored, a legend turning
// characters into pixel bytes) or drawn by a few lines of shape code; both run
// at compile time, so every picture's bytes are constant data in the program
// image, outside the heap. A mistake in a map (a row of the wrong length, a
// character missing from the legend) stops the build.
//
// Coordinates of the shape code: pixel (x, y) covers the square [x, x + 1) x
// [y, y + 1), y downwards, so its centre is (x + 0.5, y + 0.5). A shape
// paints the pixels whose centres it holds.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "graphics/layer.h"

namespace graphics {

namespace pictures {

// --- Pixel values -----------------------------------------------------------

// Colour values (pictures stored through the grey table alone). Only values
// that reach a visible grey level are used: the grey table shows black,
// light grey (11) and dark grey (4) of its 16-colour part, white, and every
// level 4..15 directly as 16 + level. Levels 1..3 are the transparent level
// and the two placeholders of image drawing, so pictures never ask for them.
inline constexpr uint8_t kClear = 255;  // transparent
inline constexpr uint8_t kBlack = 0;
inline constexpr uint8_t kWhite = 15;
inline constexpr uint8_t kLightGrey = 7;  // grey level 11
inline constexpr uint8_t kDarkGrey = 8;   // grey level 4
constexpr uint8_t Grey(int level) {
  if (level != 0 && (level < 4 || level > 15)) throw "grey level outside 0 and 4..15";
  return static_cast<uint8_t>(16 + level);
}

// Logical colours (pictures stored through the colour scheme). The pictures
// of the controls use the colours the controls draw with, so they follow
// the night scheme along with the rest of the screen.
inline constexpr uint8_t kSchemeClear = 0;    // transparent in every scheme
inline constexpr uint8_t kInk = 7;            // text: black by day, white by night
inline constexpr uint8_t kPaper = 5;          // text background: the opposite of ink
inline constexpr uint8_t kFace = 6;           // filled control faces
inline constexpr uint8_t kSelectedInk = 9;    // text of a selected menu row
inline constexpr uint8_t kInactiveInk = 13;   // text of a row under a sub-menu
inline constexpr uint8_t kFixedGrey = 3;      // grey in every scheme
inline constexpr uint8_t kFixedDarkGrey = 4;  // dark grey in every scheme

// --- Legends ----------------------------------------------------------------

struct tLegendEntry {
  char symbol;
  uint8_t value;
};

// Characters of a pixel map and the bytes they stand for.
class tLegend {
 public:
  constexpr tLegend(std::initializer_list<tLegendEntry> entries) {
    if (entries.size() > kMaxEntries) throw "legend too long";
    for (const tLegendEntry& e : entries) entries_[count_++] = e;
  }
  constexpr uint8_t operator()(char symbol) const {
    for (size_t i = 0; i < count_; ++i) {
      if (entries_[i].symbol == symbol) return entries_[i].value;
    }
    throw "character not in the legend";
  }

 private:
  static constexpr size_t kMaxEntries = 32;
  std::array<tLegendEntry, kMaxEntries> entries_{};
  size_t count_ = 0;
};

// Colour-value pictures: '.' transparent, '#' black, 'o' white, '+' light
// grey, '=' dark grey; the hex digits 4..e give grey levels 4..14 directly.
inline constexpr tLegend kGreys{
    {'.', kClear},    {'#', kBlack},   {'o', kWhite},   {'+', kLightGrey},
    {'=', kDarkGrey}, {'4', Grey(4)},  {'5', Grey(5)},  {'6', Grey(6)},
    {'7', Grey(7)},   {'8', Grey(8)},  {'9', Grey(9)},  {'a', Grey(10)},
    {'b', Grey(11)},  {'c', Grey(12)}, {'d', Grey(13)}, {'e', Grey(14)}};

// Scheme pictures: '.' transparent, '#' ink, 'o' paper, '+' control face,
// '-' fixed grey, '=' fixed dark grey, 'x' selected-row ink, '*' the ink of a
// row under a sub-menu.
inline constexpr tLegend kScheme{{'.', kSchemeClear}, {'#', kInk},        {'o', kPaper},
                                 {'+', kFace},        {'-', kFixedGrey},  {'=', kFixedDarkGrey},
                                 {'x', kSelectedInk}, {'*', kInactiveInk}};

// --- Pictures ---------------------------------------------------------------

struct tPoint2 {
  double x;
  double y;
};

constexpr double kPi = 3.14159265358979323846;

// Sine and cosine for compile-time drawing (the library's are not constexpr).
constexpr double Sin(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a < -kPi) a += 2 * kPi;
  double term = a;
  double sum = a;
  for (int n = 1; n < 12; ++n) {
    term *= -a * a / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}
constexpr double Cos(double a) {
  return Sin(a + kPi / 2);
}
constexpr double Radians(double degrees) {
  return degrees * kPi / 180.0;
}

constexpr double Sqrt(double v) {
  if (v <= 0) return 0;
  double r = v > 1 ? v : 1;
  for (int i = 0; i < 40; ++i) r = 0.5 * (r + v / r);
  return r;
}

// Even-odd test of a point against a polygon of n corners.
constexpr bool InPolygon(const tPoint2* c, size_t n, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((c[i].y > y) != (c[j].y > y) &&
        x < (c[j].x - c[i].x) * (y - c[i].y) / (c[j].y - c[i].y) + c[i].x) {
      in = !in;
    }
  }
  return in;
}

template <int W, int H>
struct tPicture {
  static_assert(W > 0 && H > 0 && W <= 64 && H <= 64);
  static constexpr int kWidth = W;
  static constexpr int kHeight = H;

  std::array<uint8_t, static_cast<size_t>(W) * H> pixels{};

  constexpr uint8_t Get(int x, int y) const { return pixels[static_cast<size_t>(y) * W + x]; }
  // Pixels outside the picture are ignored, so shapes may run over the edge.
  constexpr void Set(int x, int y, uint8_t value) {
    if (x >= 0 && x < W && y >= 0 && y < H) pixels[static_cast<size_t>(y) * W + x] = value;
  }
  constexpr void Fill(uint8_t value) {
    for (uint8_t& p : pixels) p = value;
  }
  constexpr void Rect(int x1, int y1, int x2, int y2, uint8_t value) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) Set(x, y, value);
    }
  }

  // Paints every pixel whose centre the region `inside(x, y)` holds; only
  // pixels that meet the box (x1, y1)-(x2, y2) are looked at.
  template <class Inside>
  constexpr void Paint(const Inside& inside, uint8_t value, double x1 = 0, double y1 = 0,
                       double x2 = W, double y2 = H) {
    const int left = Clamp(static_cast<int>(x1) - 1, 0, W - 1);
    const int top = Clamp(static_cast<int>(y1) - 1, 0, H - 1);
    const int right = Clamp(static_cast<int>(x2) + 1, 0, W - 1);
    const int bottom = Clamp(static_cast<int>(y2) + 1, 0, H - 1);
    for (int py = top; py <= bottom; ++py) {
      for (int px = left; px <= right; ++px) {
        if (inside(px + 0.5, py + 0.5)) Set(px, py, value);
      }
    }
  }

  constexpr void Disc(double cx, double cy, double r, uint8_t value) {
    Paint([=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
          value, cx - r, cy - r, cx + r, cy + r);
  }
  // The band between radius inner and radius outer.
  constexpr void Ring(double cx, double cy, double inner, double outer, uint8_t value) {
    Paint(
        [=](double x, double y) {
          const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          return d <= outer * outer && d >= inner * inner;
        },
        value, cx - outer, cy - outer, cx + outer, cy + outer);
  }
  // A polygon, either winding; even-odd rule.
  constexpr void Polygon(const tPoint2* c, size_t n, uint8_t value) {
    double x1 = W, y1 = H, x2 = 0, y2 = 0;
    for (size_t i = 0; i < n; ++i) {
      x1 = c[i].x < x1 ? c[i].x : x1;
      y1 = c[i].y < y1 ? c[i].y : y1;
      x2 = c[i].x > x2 ? c[i].x : x2;
      y2 = c[i].y > y2 ? c[i].y : y2;
    }
    Paint([&](double x, double y) { return InPolygon(c, n, x, y); }, value, x1, y1, x2, y2);
  }
  constexpr void Polygon(std::initializer_list<tPoint2> corners, uint8_t value) {
    Polygon(corners.begin(), corners.size(), value);
  }
  template <size_t N>
  constexpr void Polygon(const std::array<tPoint2, N>& corners, uint8_t value) {
    Polygon(corners.data(), N, value);
  }
  // A straight stroke of the given width between two points, square ends
  // that reach half the width beyond each point.
  constexpr void Line(tPoint2 a, tPoint2 b, double width, uint8_t value) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = Sqrt(dx * dx + dy * dy);
    if (len == 0) throw "line of no length";
    const double h = width / 2;
    Paint(
        [=](double x, double y) {
          const double along = ((x - a.x) * dx + (y - a.y) * dy) / len;
          const double across = ((x - a.x) * dy - (y - a.y) * dx) / len;
          return along >= -h && along <= len + h && across <= h && across >= -h;
        },
        value, (a.x < b.x ? a.x : b.x) - width, (a.y < b.y ? a.y : b.y) - width,
        (a.x > b.x ? a.x : b.x) + width, (a.y > b.y ? a.y : b.y) + width);
  }

  // Copies the opaque pixels of another picture (pixels equal to `clear`
  // are skipped) with its top-left corner at (x, y).
  template <int W2, int H2>
  constexpr void Stamp(int x, int y, const tPicture<W2, H2>& other, uint8_t clear) {
    for (int sy = 0; sy < H2; ++sy) {
      for (int sx = 0; sx < W2; ++sx) {
        const uint8_t v = other.Get(sx, sy);
        if (v != clear) Set(x + sx, y + sy, v);
      }
    }
  }

  static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
};

// A convex polygon moved inwards by d on every edge (corners in either
// winding): the inside of a shape whose outline is d wide.
template <size_t N>
constexpr std::array<tPoint2, N> Inset(const std::array<tPoint2, N>& c, double d) {
  double area = 0;
  for (size_t i = 0; i < N; ++i) {
    area += c[i].x * c[(i + 1) % N].y - c[(i + 1) % N].x * c[i].y;
  }
  // Each edge as a point moved inwards and a direction.
  std::array<tPoint2, N> from{}, dir{};
  for (size_t i = 0; i < N; ++i) {
    const tPoint2 a = c[i], b = c[(i + 1) % N];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = Sqrt(dx * dx + dy * dy);
    const double nx = (area > 0 ? -dy : dy) / len, ny = (area > 0 ? dx : -dx) / len;
    from[i] = {a.x + nx * d, a.y + ny * d};
    dir[i] = {dx, dy};
  }
  // Each corner where the moved edges before and after it meet.
  std::array<tPoint2, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const size_t j = (i + N - 1) % N;
    const tPoint2 p = from[j], r = dir[j], q = from[i], s = dir[i];
    const double den = r.x * s.y - r.y * s.x;
    if (den == 0) throw "inset of a polygon with a straight corner";
    const double t = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / den;
    out[i] = {p.x + t * r.x, p.y + t * r.y};
  }
  return out;
}

// A picture from a text pixel map. The map holds exactly H rows of W
// characters, each row on its own line; spaces between the characters are
// ignored, so maps may be written with a space between pixels for a squarer
// look. Empty lines are skipped.
template <int W, int H>
constexpr tPicture<W, H> FromMap(const tLegend& legend, std::string_view map) {
  tPicture<W, H> picture{};
  int row = 0;
  int column = 0;
  for (char c : map) {
    if (c == ' ') continue;
    if (c == '\n') {
      if (column == 0) continue;
      if (column != W) throw "pixel map row of the wrong width";
      ++row;
      column = 0;
      continue;
    }
    if (row >= H) throw "pixel map has too many rows";
    if (column >= W) throw "pixel map row of the wrong width";
    picture.pixels[static_cast<size_t>(row) * W + column] = legend(c);
    ++column;
  }
  if (column != 0) {
    if (column != W) throw "pixel map row of the wrong width";
    ++row;
  }
  if (row != H) throw "pixel map has too few rows";
  return picture;
}

// The same map turned: mirrored left to right, or upside down.
template <int W, int H>
constexpr tPicture<W, H> Mirrored(const tPicture<W, H>& p) {
  tPicture<W, H> out{};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) out.Set(W - 1 - x, y, p.Get(x, y));
  }
  return out;
}
template <int W, int H>
constexpr tPicture<W, H> Flipped(const tPicture<W, H>& p) {
  tPicture<W, H> out{};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) out.Set(x, H - 1 - y, p.Get(x, y));
  }
  return out;
}
// A picture filled with one value.
template <int W, int H>
constexpr tPicture<W, H> Blank(uint8_t value) {
  tPicture<W, H> p{};
  p.Fill(value);
  return p;
}

}  // namespace pictures

}  // namespace graphics
