// Pictures drawn with shape code: the message icons, the memory card
// pictures, the circular map markers, the navigation page's split disc, the
// compass rose, the moon phases and the sun symbols. All colour values.

#include "graphics/static_images_internal.h"

namespace graphics {

namespace static_images {
namespace {

using namespace pictures;

// --- Message icons (31 x 31) ------------------------------------------------

constexpr auto kExclamation = FromMap<5, 17>(kGreys, R"(
  . # # # .
  # # # # #
  # # # # #
  # # # # #
  # # # # #
  . # # # .
  . # # # .
  . # # # .
  . # # # .
  . . # . .
  . . # . .
  . . . . .
  . . . . .
  . # # # .
  # # # # #
  # # # # #
  . # # # .
)");

constexpr auto kLetterI = FromMap<7, 17>(kGreys, R"(
  . . # # # . .
  . . # # # . .
  . . # # # . .
  . . . . . . .
  . . . . . . .
  # # # # # . .
  # # # # # . .
  . . # # # . .
  . . # # # . .
  . . # # # . .
  . . # # # . .
  . . # # # . .
  . . # # # . .
  . . # # # . .
  # # # # # # #
  # # # # # # #
  . . . . . . .
)");

constexpr auto kQuestion = FromMap<11, 17>(kGreys, R"(
  . . . # # # # # . . .
  . . # # # # # # # . .
  . # # # . . . # # # .
  . # # . . . . . # # #
  . . . . . . . . # # #
  . . . . . . . . # # #
  . . . . . . . # # # .
  . . . . . . # # # . .
  . . . . . # # # . . .
  . . . . # # # . . . .
  . . . . # # # . . . .
  . . . . # # # . . . .
  . . . . . . . . . . .
  . . . . . . . . . . .
  . . . . # # # . . . .
  . . . . # # # . . . .
  . . . . # # # . . . .
)");

// An exclamation sign in a diamond: the alarm.
constexpr auto kAlarmIcon = [] {
  tPicture<31, 31> p = Blank<31, 31>(kClear);
  p.Polygon({{15.5, 0}, {31, 15.5}, {15.5, 31}, {0, 15.5}}, kBlack);
  p.Polygon({{15.5, 2.8}, {28.2, 15.5}, {15.5, 28.2}, {2.8, 15.5}}, kLightGrey);
  p.Stamp(13, 7, kExclamation, kClear);
  return p;
}();

// A letter i in a circle: a notice.
constexpr auto kNoticeIcon = [] {
  tPicture<31, 31> p = Blank<31, 31>(kClear);
  p.Disc(15.5, 15.5, 15.2, kBlack);
  p.Disc(15.5, 15.5, 13.2, kWhite);
  p.Stamp(13, 7, kLetterI, kClear);
  return p;
}();

// A white cross on a black disc: an error.
constexpr auto kErrorIcon = [] {
  tPicture<31, 31> p = Blank<31, 31>(kClear);
  p.Disc(15.5, 15.5, 15.2, kBlack);
  p.Ring(15.5, 15.5, 12.6, 13.6, Grey(8));
  p.Line({10, 10}, {21, 21}, 3.2, kWhite);
  p.Line({21, 10}, {10, 21}, 3.2, kWhite);
  return p;
}();

// A question mark in a circle: a question.
constexpr auto kQuestionIcon = [] {
  tPicture<31, 31> p = Blank<31, 31>(kClear);
  p.Disc(15.5, 15.5, 15.2, kBlack);
  p.Disc(15.5, 15.5, 13.2, kLightGrey);
  p.Stamp(10, 7, kQuestion, kClear);
  return p;
}();

// --- Memory card pictures (24 x 32) -----------------------------------------

// A card with a cut corner, its contacts at the top and a label.
constexpr tPicture<24, 32> Card() {
  tPicture<24, 32> p = Blank<24, 32>(kClear);
  p.Polygon({{2, 1}, {16, 1}, {22, 7}, {22, 31}, {2, 31}}, kBlack);
  p.Polygon({{3, 2}, {15.6, 2}, {21, 7.4}, {21, 30}, {3, 30}}, kLightGrey);
  for (int x = 5; x <= 15; x += 2) p.Rect(x, 3, x, 7, kDarkGrey);
  p.Rect(5, 12, 19, 27, kWhite);
  p.Rect(5, 12, 19, 12, kDarkGrey);
  return p;
}

// Shown while the card is being read or written: arrows in and out.
constexpr auto kCardBusy = [] {
  tPicture<24, 32> p = Card();
  p.Stamp(7, 14, FromMap<11, 12>(kGreys, R"(
    . . # . . . . . . . .
    . # # # . . . . . . .
    # # # # # . . . . . .
    . . # . . . . . . . .
    . . # . . . . . . . .
    . . # . . . . # . . .
    . . # . . . . # . . .
    . . . . . . . # . . .
    . . . . . . . # . . .
    . . . . . . # # # # #
    . . . . . . . # # # .
    . . . . . . . . # . .
  )"),
          kClear);
  return p;
}();

// A card in its slot: lines of writing on the label.
constexpr auto kCardPresent = [] {
  tPicture<24, 32> p = Card();
  for (int y = 16; y <= 24; y += 4) p.Rect(7, y, 17, y, kDarkGrey);
  return p;
}();

// A card that cannot be used: crossed out.
constexpr auto kCardUnusable = [] {
  tPicture<24, 32> p = Card();
  p.Line({3, 9}, {21, 30}, 2.4, kBlack);
  p.Line({21, 9}, {3, 30}, 2.4, kBlack);
  return p;
}();

// --- Circular map markers (18 x 18) -----------------------------------------

// A ring with a dot: where a route leg starts.
constexpr auto kMarkerRing = [] {
  tPicture<18, 18> p = Blank<18, 18>(kClear);
  p.Disc(9, 9, 8.6, kBlack);
  p.Disc(9, 9, 6.6, kWhite);
  p.Disc(9, 9, 2.6, kBlack);
  return p;
}();

// A black disc with a white cross.
constexpr auto kMarkerCross = [] {
  tPicture<18, 18> p = Blank<18, 18>(kClear);
  p.Disc(9, 9, 8.6, kWhite);
  p.Disc(9, 9, 7.6, kBlack);
  p.Rect(8, 3, 9, 14, kWhite);
  p.Rect(3, 8, 14, 9, kWhite);
  return p;
}();

// Two rings round a grey centre: a target.
constexpr auto kMarkerTarget = [] {
  tPicture<18, 18> p = Blank<18, 18>(kClear);
  p.Disc(9, 9, 8.6, kBlack);
  p.Disc(9, 9, 7.2, kWhite);
  p.Disc(9, 9, 5.4, kBlack);
  p.Disc(9, 9, 4.0, kLightGrey);
  return p;
}();

// --- Navigation page and compass -------------------------------------------

// A disc in black and white quarters: where the destination lies ahead.
constexpr auto kSplitDisc = [] {
  tPicture<27, 27> p = Blank<27, 27>(kClear);
  p.Disc(13.5, 13.5, 13.4, kBlack);
  p.Disc(13.5, 13.5, 11.8, kWhite);
  p.Paint(
      [](double x, double y) {
        const double dx = x - 13.5, dy = y - 13.5;
        return dx * dx + dy * dy <= 11.8 * 11.8 && (dx < 0) != (dy < 0);
      },
      kBlack);
  return p;
}();

// A compass rose: four long points, each half black and half white, four
// short grey points between them and a ring.
constexpr auto kCompassRose = [] {
  constexpr double c = 23.5;
  tPicture<47, 47> p = Blank<47, 47>(kClear);
  // A point of the rose as it would lie pointing up, turned to `degrees`.
  auto at = [&](double degrees, double along, double across) {
    const double s = Sin(Radians(degrees)), co = Cos(Radians(degrees));
    return tPoint2{c + along * s + across * co, c - along * co + across * s};
  };
  p.Ring(c, c, 12.2, 13.6, kBlack);
  p.Ring(c, c, 13.6, 14.8, kWhite);
  for (int k = 0; k < 4; ++k) {
    const double d = 45 + 90 * k;
    const std::array<tPoint2, 3> point = {at(d, 17.0, 0), at(d, 0, 4.6), at(d, 0, -4.6)};
    p.Polygon(point, kBlack);
    p.Polygon(Inset(point, 1.1), kDarkGrey);
  }
  for (int k = 0; k < 4; ++k) {
    const double d = 90 * k;
    p.Polygon({at(d, 23.4, 0), at(d, 0, 7.0), at(d, 0, -7.0)}, kBlack);
    // The white half keeps a black edge of one pixel on its outer side.
    p.Polygon({at(d, 19.9, 0), at(d, 0, 5.96), at(d, 0, 0)}, kWhite);
  }
  p.Disc(c, c, 2.6, kBlack);
  p.Disc(c, c, 1.4, kWhite);
  return p;
}();

// --- Moon phases (31 x 31) --------------------------------------------------

// The moon `eighth` eighths of the way from new to full and on to new;
// the lit part is white, the dark part dark grey.
constexpr tPicture<31, 31> Moon(int eighth) {
  constexpr double c = 15.5, r = 13.5;
  tPicture<31, 31> p = Blank<31, 31>(kClear);
  p.Disc(c, c, 14.9, kBlack);
  p.Disc(c, c, r, kDarkGrey);
  // The terminator is half an ellipse of half-width |cos(phase)| x r; up to
  // full moon the lit side is on the right.
  const double k = Cos(Radians(45.0 * eighth));
  const bool waxing = eighth <= 4;
  p.Paint(
      [=](double x, double y) {
        const double dx = (waxing ? x - c : c - x), dy = y - c;
        const double h2 = r * r - dy * dy;
        if (h2 <= 0 || dx * dx + dy * dy > r * r) return false;
        return dx > k * Sqrt(h2);
      },
      kWhite, c - r, c - r, c + r, c + r);
  return p;
}

constexpr std::array<tPicture<31, 31>, 8> kMoons = {Moon(0), Moon(1), Moon(2), Moon(3),
                                                    Moon(4), Moon(5), Moon(6), Moon(7)};

// --- Sun symbols (22 x 22) --------------------------------------------------

// Eight rays round (cx, cy) from radius r1 to r2; only those above the
// horizon line y < limit.
constexpr void Rays(tPicture<22, 22>& p, double cx, double cy, double r1, double r2, double limit,
                    uint8_t value) {
  for (int k = 0; k < 8; ++k) {
    const double a = Radians(45.0 * k);
    const tPoint2 from{cx + r1 * Sin(a), cy - r1 * Cos(a)};
    const tPoint2 to{cx + r2 * Sin(a), cy - r2 * Cos(a)};
    if (from.y < limit && to.y < limit) p.Line(from, to, 1.6, value);
  }
}

constexpr auto kSun = [] {
  tPicture<22, 22> p = Blank<22, 22>(kClear);
  Rays(p, 11, 11, 7.4, 10.6, 99, kBlack);
  p.Disc(11, 11, 5.8, kBlack);
  p.Disc(11, 11, 4.4, kWhite);
  return p;
}();

// Half a sun on the horizon with an arrow below it, up or down.
constexpr tPicture<22, 22> SunOnHorizon(bool rising) {
  tPicture<22, 22> p = Blank<22, 22>(kClear);
  Rays(p, 11, 13, 7.2, 10.2, 12, kBlack);
  p.Disc(11, 13, 5.8, kBlack);
  p.Disc(11, 13, 4.4, kWhite);
  p.Rect(0, 13, 21, 21, kClear);
  p.Rect(0, 13, 21, 14, kBlack);
  if (rising) {
    p.Polygon({{11, 15.6}, {15.6, 20.2}, {6.4, 20.2}}, kBlack);
  } else {
    p.Polygon({{11, 21.6}, {15.6, 17}, {6.4, 17}}, kBlack);
  }
  return p;
}

constexpr auto kSunrise = SunOnHorizon(true);
constexpr auto kSunset = SunOnHorizon(false);

// The sun half hidden by a cloud.
constexpr auto kSunAndCloud = [] {
  tPicture<22, 22> p = Blank<22, 22>(kClear);
  Rays(p, 13, 8, 6.4, 9, 99, kBlack);
  p.Disc(13, 8, 5.0, kBlack);
  p.Disc(13, 8, 3.6, kWhite);
  // The cloud: three bumps on a flat base, outlined in black.
  p.Disc(6.5, 15, 4.6, kBlack);
  p.Disc(11.5, 12.5, 5.6, kBlack);
  p.Disc(16.5, 15.5, 4.1, kBlack);
  p.Rect(3, 15, 19, 20, kBlack);
  p.Disc(6.5, 15, 3.4, kLightGrey);
  p.Disc(11.5, 12.5, 4.4, kLightGrey);
  p.Disc(16.5, 15.5, 2.9, kLightGrey);
  p.Rect(4, 15, 18, 19, kLightGrey);
  return p;
}();

// A pale sun with grey rays: twilight.
constexpr auto kPaleSun = [] {
  tPicture<22, 22> p = Blank<22, 22>(kClear);
  Rays(p, 11, 11, 7.4, 10.6, 99, kDarkGrey);
  p.Disc(11, 11, 5.8, kDarkGrey);
  p.Disc(11, 11, 4.4, kLightGrey);
  return p;
}();

tStaticImage gImages[] = {
    Values(69, kAlarmIcon),     Values(70, kNoticeIcon),  Values(71, kErrorIcon),
    Values(72, kQuestionIcon),  Values(73, kCardBusy),    Values(74, kCardPresent),
    Values(75, kCardUnusable),  Values(120, kMarkerRing), Values(121, kMarkerCross),
    Values(122, kMarkerTarget), Values(191, kSplitDisc),  Values(217, kCompassRose),
    Values(218, kMoons[0]),     Values(219, kMoons[1]),   Values(220, kMoons[2]),
    Values(221, kMoons[3]),     Values(222, kMoons[4]),   Values(223, kMoons[5]),
    Values(224, kMoons[6]),     Values(225, kMoons[7]),   Values(255, kSun),
    Values(256, kSunrise),      Values(257, kSunset),     Values(258, kSunAndCloud),
    Values(259, kPaleSun),
};

}  // namespace

std::span<const tStaticImage> Icons() {
  return gImages;
}

}  // namespace static_images

}  // namespace graphics
