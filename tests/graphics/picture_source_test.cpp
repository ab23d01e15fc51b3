/*
 * Builds small pictures from text maps and shapes and compares them with what they should look
 * like. Text() turns a picture back into characters, so a mismatch prints as a readable drawing.
 * Map reading is checked by static_assert and so fails the build, while mirroring, legends,
 * shapes, insets and the maths helpers are checked at run time. The tests share only the constant
 * kMap, so their order does not matter.
 */
#include "graphics/picture_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

using namespace graphics;

namespace picture_source_test {
namespace {

using namespace pictures;

// The picture as text again, one row per line, through a reverse legend.
template <int W, int H>
std::string Text(const tPicture<W, H>& p) {
  std::string s;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      switch (p.Get(x, y)) {
        case kClear:
          s += '.';
          break;
        case kBlack:
          s += '#';
          break;
        case kWhite:
          s += 'o';
          break;
        // Any other value shows as '?', so a stray colour cannot pass for one of the three
        // expected ones.
        default:
          s += '?';
      }
    }
    s += '\n';
  }
  return s;
}

// Maps are read at compile time; spaces between pixels and blank lines do
// not count.
constexpr auto kMap = FromMap<3, 2>(kGreys, R"(

  # . o
  o o #
)");
static_assert(kMap.Get(0, 0) == kBlack && kMap.Get(1, 0) == kClear && kMap.Get(2, 1) == kBlack);
static_assert(FromMap<2, 1>(kGreys, "#o").Get(1, 0) == kWhite);
// The letter e gives 30, which is 16 plus its hexadecimal value 14.
static_assert(FromMap<2, 1>(kGreys, "4e").Get(1, 0) == 30);
static_assert(FromMap<1, 1>(kScheme, "#").Get(0, 0) == kInk);

TEST(PictureSource, MapsTurnAndMirror) {
  EXPECT_EQ(Text(kMap), "#.o\noo#\n");
  EXPECT_EQ(Text(Mirrored(kMap)), "o.#\n#oo\n");
  EXPECT_EQ(Text(Flipped(kMap)), "oo#\n#.o\n");
}

TEST(PictureSource, LegendsGiveOnlyVisibleGreysAndSchemeColours) {
  for (char c : std::string(".#o+=456789abcde")) {
    const uint8_t v = kGreys(c);
    const bool visible = v == 0 || v == 7 || v == 8 || v == 15 || v == 16 || (v >= 20 && v <= 31);
    EXPECT_TRUE(visible || v == kClear) << c;
  }
  for (char c : std::string(".#o+-=x*")) EXPECT_LE(kScheme(c), 99) << c;
  EXPECT_EQ(kScheme('.'), 0);
}

TEST(PictureSource, ShapesPaintThePixelsWhoseCentresTheyHold) {
  tPicture<7, 7> disc = Blank<7, 7>(kClear);
  // Pixel centres lie at halves: (1, 2) is about 2.24 from the disc's centre and is painted, (1,
  // 1) is about 2.83 away and is not.
  disc.Disc(3.5, 3.5, 2.6, kBlack);
  EXPECT_EQ(Text(disc),
            ".......\n"
            "..###..\n"
            ".#####.\n"
            ".#####.\n"
            ".#####.\n"
            "..###..\n"
            ".......\n");
  // A polygon reaching over the edge is cut there.
  tPicture<4, 3> cut = Blank<4, 3>(kClear);
  cut.Polygon({{-2, -2}, {2, -2}, {2, 9}, {-2, 9}}, kWhite);
  EXPECT_EQ(Text(cut), "oo..\noo..\noo..\n");
  tPicture<5, 5> line = Blank<5, 5>(kClear);
  // Half the width is 0.5, so only row 2, with its centres at y 2.5, is reached.
  line.Line({0.5, 2.5}, {4.5, 2.5}, 1.0, kBlack);
  EXPECT_EQ(Text(line), ".....\n.....\n#####\n.....\n.....\n");
}

TEST(PictureSource, InsetMovesEveryEdgeInwards) {
  const std::array<tPoint2, 4> square = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
  // The same square in both winding orders: inwards must not depend on the direction of the
  // corners.
  for (const auto& corners :
       {square, std::array<tPoint2, 4>{square[3], square[2], square[1], square[0]}}) {
    const auto in = Inset(corners, 2.0);
    for (const tPoint2& p : in) {
      EXPECT_TRUE(std::abs(p.x - 2) < 1e-9 || std::abs(p.x - 8) < 1e-9);
      EXPECT_TRUE(std::abs(p.y - 2) < 1e-9 || std::abs(p.y - 8) < 1e-9);
    }
  }
}

TEST(PictureSource, SineAndCosineForDrawing) {
  // Two full turns either way, so negative angles and those beyond one turn are covered too.
  for (int d = -720; d <= 720; d += 15) {
    EXPECT_NEAR(Sin(Radians(d)), std::sin(d * kPi / 180), 1e-9) << d;
    EXPECT_NEAR(Cos(Radians(d)), std::cos(d * kPi / 180), 1e-9) << d;
  }
  EXPECT_NEAR(Sqrt(2.0), std::sqrt(2.0), 1e-12);
}

}  // namespace

}  // namespace picture_source_test
