// The 27 map icons of image list 2, in the order the map drawing stores
// them: harbour, tide frames, buoys, beacons and lights of the charts, tide
// and current stations. Colours stand for the marks' colours in grey: black,
// white, red dark grey, green mid grey, yellow light grey. The map drawing
// places each at its own anchor, given beside it.

#include "graphics/static_images_internal.h"

namespace graphics {

namespace static_images {
namespace {

using namespace pictures;

// A harbour: an anchor in a ring. Anchor at the centre.
constexpr auto kPort = FromMap<21, 21>(kGreys, R"(
  . . . . . . . . # # # # # . . . . . . . .
  . . . . . # # # # # o # # # # # . . . . .
  . . . . # # o o o o o o o o o # # . . . .
  . . . # # o o o o # # # o o o o # # . . .
  . . # # o o o o o # o # o o o o o # # . .
  . # # o o o o o o # # # o o o o o o # # .
  . # o o o o o o o # # # o o o o o o o # .
  . # o o o o o # # # # # # # o o o o o # .
  # # o o o o o o o o # o o o o o o o o # #
  # # o o o o o o o o # o o o o o o o o # #
  # o o o o o o o o o # o o o o o o o o o #
  # # o o o o o o o o # o o o o o o o o # #
  # # o o # # o o o o # o o o o # # o o # #
  . # o o o # # o o o # o o o # # o o o # .
  . # o o o o # # o o # o o # # o o o o # .
  . # # o o o o # # # # # # # o o o o # # .
  . . # # o o o o o # # # o o o o o # # . .
  . . . # # o o o o o o o o o o o # # . . .
  . . . . # # o o o o o o o o o # # . . . .
  . . . . . # # # # # o # # # # # . . . . .
  . . . . . . . . # # # # # . . . . . . . .
)");

// The frame of a tide station's height: a slot on the left for the tide bar, room on the right for
// the figures. Anchor at the centre.
constexpr auto kTideBox = FromMap<30, 27>(kGreys, R"(
  . # # # # # # # # # # # # # # # # # # # # # # # # # # # # .
  # o o o o o o o o o o o o o o o o o o o o o o o o o o o o #
  # o o o o o o o o o o o o o o o o o o o o o o o o o o o o #
  # o o o o o # # # # # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # o o o o o o o o o o o o o o o o o o #
  # o o o o o # o o o # # o o o o o o o o o o o o o o o o o #
  # o o o o o # # # # # o o o o o o o o o o o o o o o o o o #
  # o o o o o o o o o o o o o o o o o o o o o o o o o o o o #
  # o o o o o o o o o o o o o o o o o o o o o o o o o o o o #
  . # # # # # # # # # # # # # # # # # # # # # # # # # # # # .
)");

// The same frame on grey, for the other state of the height.
constexpr auto kTideBoxRising = FromMap<30, 27>(kGreys, R"(
  . # # # # # # # # # # # # # # # # # # # # # # # # # # # # .
  # + + + + + + + + + + + + + + + + + + + + + + + + + + + + #
  # + + + + + + + + + + + + + + + + + + + + + + + + + + + + #
  # + + + + + # # # # # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # + + + + + + + + + + + + + + + + + + #
  # + + + + + # o o o # # + + + + + + + + + + + + + + + + + #
  # + + + + + # # # # # + + + + + + + + + + + + + + + + + + #
  # + + + + + + + + + + + + + + + + + + + + + + + + + + + + #
  # + + + + + + + + + + + + + + + + + + + + + + + + + + + + #
  . # # # # # # # # # # # # # # # # # # # # # # # # # # # # .
)");

// Pillar buoys, their foot (8, 19) on the water line: red and white stripes with a ball.
constexpr auto kBuoyRedWhite = FromMap<17, 22>(kGreys, R"(
  . . . . . . . # # # . . . . . . .
  . . . . . . # # = # # . . . . . .
  . . . . . . # = = = # . . . . . .
  . . . . . . # # = # # . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # = = o # . . . . . .
  . . . . . # # = = o # # . . . . .
  . . . . . # o = = o o # . . . . .
  . . . . . # o = = o o # . . . . .
  . . . . . # o = = o o # . . . . .
  . . . . # o o = = o o = # . . . .
  . . . . # o o = = o o = # . . . .
  . . . . # o o = = o o = # . . . .
  . . . . # o o = = o o = # . . . .
  . . . # = o o = = o o = = # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Yellow, black, yellow, with two cones point to point.
constexpr auto kBuoyYellowBlackYellow = FromMap<17, 22>(kGreys, R"(
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # + + + # . . . . . .
  . . . . . # # + + + # # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . # # # # # # # # # . . . .
  . . . . # # # # # # # # # . . . .
  . . . . # + + + + + + + # . . . .
  . . . . # + + + + + + + # . . . .
  . . . # + + + + + + + + + # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Yellow over black, with two cones pointing down.
constexpr auto kBuoyYellowBlack = FromMap<17, 22>(kGreys, R"(
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # + + + # . . . . . .
  . . . . . # # + + + # # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . # # # # # # # # # . . . .
  . . . . # # # # # # # # # . . . .
  . . . . # # # # # # # # # . . . .
  . . . . # # # # # # # # # . . . .
  . . . # # # # # # # # # # # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Yellow over red, with a cone.
constexpr auto kBuoyYellowRed = FromMap<17, 22>(kGreys, R"(
  . . . . . . . . # . . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # + + + # . . . . . .
  . . . . . # # + + + # # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . # = = = = = = = # . . . .
  . . . . # = = = = = = = # . . . .
  . . . . # = = = = = = = # . . . .
  . . . . # = = = = = = = # . . . .
  . . . # = = = = = = = = = # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Black, yellow (or red), black, with two balls.
constexpr auto kBuoyBlackYellowBlack = FromMap<17, 22>(kGreys, R"(
  . . . . . . . # # # . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # + + + + + # . . . . .
  . . . . # + + + + + + + # . . . .
  . . . . # + + + + + + + # . . . .
  . . . . # # # # # # # # # . . . .
  . . . . # # # # # # # # # . . . .
  . . . # # # # # # # # # # # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Black over yellow, with two cones pointing up.
constexpr auto kBuoyBlackYellow = FromMap<17, 22>(kGreys, R"(
  . . . . . . . . # . . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . # + + + + + + + # . . . .
  . . . . # + + + + + + + # . . . .
  . . . . # + + + + + + + # . . . .
  . . . . # + + + + + + + # . . . .
  . . . # + + + + + + + + + # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Black over white, with a ball.
constexpr auto kBuoyBlackWhite = FromMap<17, 22>(kGreys, R"(
  . . . . . . . # # # . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . . . # . . . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . # # # # # # # . . . . .
  . . . . # o o o o o o o # . . . .
  . . . . # o o o o o o o # . . . .
  . . . . # o o o o o o o # . . . .
  . . . . # o o o o o o o # . . . .
  . . . # o o o o o o o o o # . . .
  . . . # # # # # # # # # # # . . .
  . . # # # # # # # # # # # # # . .
  . . # # # # # # # # # # # # # . .
  . . . . . . . . . . . . . . . . .
)");

// Buoys of one colour, their foot (5, 11) on the water line: black (any other colour).
constexpr auto kBuoyOther = FromMap<12, 17>(kGreys, R"(
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  . . # # # # # # # # . .
  # # # # # # # # # # # #
  . . . . . . . . . . . .
  = = . . = = . . = = . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
)");

// Yellow: a spar.
constexpr auto kBuoyYellow = FromMap<12, 17>(kGreys, R"(
  . . . . . . . . . . . .
  . . . . # # # # . . . .
  . . . . # d d # . . . .
  . . . . # d d # . . . .
  . . . # # d d # . . . .
  . . . # d d d d # . . .
  . . . # d d d d # . . .
  . . . # d d d d # . . .
  . . . # d d d d # . . .
  . . . # d d d d # . . .
  . . . # # # # # # . . .
  # # # # # # # # # # # #
  . . . . . . . . . . . .
  = = . . = = . . = = . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
)");

// Green: a can.
constexpr auto kBuoyGreen = FromMap<12, 17>(kGreys, R"(
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . # # # # # # # # . .
  . . # 7 7 7 7 7 7 # . .
  . . # 7 7 7 7 7 7 # . .
  . . # 7 7 7 7 7 7 # . .
  . . # 7 7 7 7 7 7 # . .
  . . # 7 7 7 7 7 7 # . .
  . . # 7 7 7 7 7 7 # . .
  . . # 7 7 7 7 7 7 # . .
  # # # # # # # # # # # #
  . . . . . . . . . . . .
  = = . . = = . . = = . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
)");

// Orange: a sphere.
constexpr auto kBuoyOrange = FromMap<12, 17>(kGreys, R"(
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . # # # # # # . . .
  . . # # a a a a # # . .
  . . # a a a a a a # . .
  . # # a a a a a a # # .
  . # a a a a a a a a # .
  . # # a a a a a a # # .
  . . # a a a a a a # . .
  . . # # a a a a # # . .
  # # # # # # # # # # # #
  . . . . . . . . . . . .
  = = . . = = . . = = . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
)");

// Red: a cone.
constexpr auto kBuoyRed = FromMap<12, 17>(kGreys, R"(
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . # # . . . . .
  . . . . . # # . . . . .
  . . . . # = = # . . . .
  . . . . # = = # . . . .
  . . . . # = = # . . . .
  . . . # = = = = # . . .
  . . . # = = = = # . . .
  . . # = = = = = = # . .
  . . # # # # # # # # . .
  # # # # # # # # # # # #
  . . . . . . . . . . . .
  = = . . = = . . = = . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
  . . . . . . . . . . . .
)");

// A beacon on a post, its foot at (3, 9).
constexpr auto kBeacon = FromMap<7, 11>(kGreys, R"(
  . . . # . . .
  . . # # # . .
  . # # # # # .
  # # # # # # #
  . . . # . . .
  . . . # . . .
  . . . # . . .
  . . . # . . .
  . . . # . . .
  . # # # # # .
  . # # # # # .
)");

// A mooring buoy with its ring, its foot at (7, 11).
constexpr auto kMooringBuoy = FromMap<16, 13>(kGreys, R"(
  . . . . . . . # . . . . . . . .
  . . . . . . # . # . . . . . . .
  . . . . . # . . . # . . . . . .
  . . . . . . # . # . . . . . . .
  . . . . . . . # . . . . . . . .
  . . . . . . . # . . . . . . . .
  . . # # # # o o o # # # # . . .
  . # o o o o o o o o o o o # . .
  # # o o o o o o o o o o o # # .
  # # o o o o o o o o o o o # # .
  . # # # o o o o o o o # # # . .
  . # # # # # # # # # # # # # # .
  . . . . . . . . . . . . . . . .
)");

// A small ring: a mark of no known kind, anchored at its centre.
constexpr auto kSmallMark = FromMap<7, 7>(kGreys, R"(
  . . # # # . .
  . # # o # # .
  # # o o o # #
  # o o # o o #
  # # o o o # #
  . # # o # # .
  . . # # # . .
)");

// A radar beacon: a dot in a broken ring, anchored at its centre.
constexpr auto kRacon = FromMap<15, 15>(kGreys, R"(
  . . . . . # # . . . . . . . .
  . . . . # # # . . . . # . . .
  . . . . . . . . . . . # # . .
  . . . . . . . . . . . . # # .
  . # . . . . . . . . . . . . .
  # # . . . . # # # . . . . . .
  # # . . . # # o # # . . . . .
  # # . . . # o o o # . . . # #
  . . . . . # # o # # . . . # #
  . . . . . . # # # . . . . # #
  . . . . . . . . . . . . . # .
  . # # . . . . . . . . . . . .
  . . # # . . . . . . . . . . .
  . . . # . . . . # # # . . . .
  . . . . . . . . # # . . . . .
)");

// Range lights: two lights one above the other on a stand, its foot at (5, 9).
constexpr auto kRangeLights = FromMap<11, 15>(kGreys, R"(
  . . . . . # . . . . .
  . . . . # # # . . . .
  . . . # # # # # . . .
  . . . . . # . . . . .
  . . . . . # . . . . .
  . . . . # # # . . . .
  . . . # # # # # . . .
  . . . # . # . # . . .
  . . # # . # . # # . .
  . . # . . # . . # . .
  . # # # # # # # # # .
  . . . . . . . . . . .
  . . . . . . . . . . .
  . . . . . . . . . . .
  . . . . . . . . . . .
)");

// Lights: a flare from the light at (2, 12), by the light's colour: white.
constexpr auto kLightWhite = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . # . .
  . . . . . . . . # # # # . . .
  . . . . . . . # # o o # . . .
  . . . . . . # # o o o # . . .
  . . . . . # # o o o # # . . .
  . . . . # # o o o # # . . . .
  . . . . # o o o # # . . . . .
  . . . . # o o # # . . . . . .
  . . . # o # # # . . . . . . .
  . # # # # . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)");

// Green.
constexpr auto kLightGreen = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . # . .
  . . . . . . . . # # # # . . .
  . . . . . . . # # 7 7 # . . .
  . . . . . . # # 7 7 7 # . . .
  . . . . . # # 7 7 7 # # . . .
  . . . . # # 7 7 7 # # . . . .
  . . . . # 7 7 7 # # . . . . .
  . . . . # 7 7 # # . . . . . .
  . . . # 7 # # # . . . . . . .
  . # # # # . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)");

// Red.
constexpr auto kLightRed = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . # . .
  . . . . . . . . # # # # . . .
  . . . . . . . # # = = # . . .
  . . . . . . # # = = = # . . .
  . . . . . # # = = = # # . . .
  . . . . # # = = = # # . . . .
  . . . . # = = = # # . . . . .
  . . . . # = = # # . . . . . .
  . . . # = # # # . . . . . . .
  . # # # # . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)");

// Yellow.
constexpr auto kLightYellow = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . # . .
  . . . . . . . . # # # # . . .
  . . . . . . . # # d d # . . .
  . . . . . . # # d d d # . . .
  . . . . . # # d d d # # . . .
  . . . . # # d d d # # . . . .
  . . . . # d d d # # . . . . .
  . . . . # d d # # . . . . . .
  . . . # d # # # . . . . . . .
  . # # # # . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)");

// Any other colour.
constexpr auto kLightOther = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . # . .
  . . . . . . . . # # # # . . .
  . . . . . . . # # a a # . . .
  . . . . . . # # a a a # . . .
  . . . . . # # a a a # # . . .
  . . . . # # a a a # # . . . .
  . . . . # a a a # # . . . . .
  . . . . # a a # # . . . . . .
  . . . # a # # # . . . . . . .
  . # # # # . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . # # # . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)");

// A tide station: a tide staff in the water. Anchor at the centre.
constexpr auto kTideStation = FromMap<13, 16>(kGreys, R"(
  . . . . . # # # . . . . .
  . . . . . # o o . . . . .
  . . . . . # # # . . . . .
  . . . . . # o o . . . . .
  . . . . . # # # . . . . .
  . . . . . # o o . . . . .
  . . . . . # # # . . . . .
  . . . . . # o o . . . . .
  . . . . . # # # . . . . .
  . . . . . # o o . . . . .
  . . . . . # # # . . . . .
  . . . . . # # # . . . . .
  # # . . # # . . # # . . #
  . . . . . . . . . . . . .
  . . # # . . # # . . # # .
  . . . . . . . . . . . . .
)");

// A current station: the stream's arrow between waves. Anchor at the centre.
constexpr auto kCurrentStation = FromMap<14, 16>(kGreys, R"(
  . . . . . . . . . . . . . .
  . . . . . . . . . . . . . .
  = . . = = . . = = . . . . .
  . . . . . . . . . # . . . .
  . . . . . . . . . # # . . .
  . . . . . . . . . # # # . .
  # # # # # # # # # # # # # .
  # # # # # # # # # # # # # #
  # # # # # # # # # # # # # .
  . . . . . . . . . # # # . .
  . . . . . . . . . # # . . .
  . . . . . . . . . # . . . .
  = = . . = = . . = = . . = =
  . . . . . . . . . . . . . .
  . . = = . . = = . . = = . .
  . . . . . . . . . . . . . .
)");

// The index passed to MapIcon is the number stored with the picture, and it runs from 0 to 26 in
// step with the entry's position. Users that know an icon by number depend on it, so a picture
// inserted in the middle would shift the meaning of every later number. MapIcon fills in list 2
// and the colour-value kind, and takes width and height from the picture's type: kPort gives
// PackSize(21, 21) and kTideBox PackSize(30, 27), so a size cannot disagree with its map. The five
// lights, 20 to 24, share one outline and differ only in their filling.
tStaticImage gImages[] = {
    MapIcon(0, kPort),
    MapIcon(1, kTideBox),
    MapIcon(2, kTideBoxRising),
    MapIcon(3, kBuoyRedWhite),
    MapIcon(4, kBuoyYellowBlackYellow),
    MapIcon(5, kBuoyYellowBlack),
    MapIcon(6, kBuoyYellowRed),
    MapIcon(7, kBuoyBlackYellowBlack),
    MapIcon(8, kBuoyBlackYellow),
    MapIcon(9, kBuoyBlackWhite),
    MapIcon(10, kBuoyOther),
    MapIcon(11, kBuoyYellow),
    MapIcon(12, kBuoyGreen),
    MapIcon(13, kBuoyOrange),
    MapIcon(14, kBuoyRed),
    MapIcon(15, kBeacon),
    MapIcon(16, kMooringBuoy),
    MapIcon(17, kSmallMark),
    MapIcon(18, kRacon),
    MapIcon(19, kRangeLights),
    MapIcon(20, kLightWhite),
    MapIcon(21, kLightGreen),
    MapIcon(22, kLightRed),
    MapIcon(23, kLightYellow),
    MapIcon(24, kLightOther),
    MapIcon(25, kTideStation),
    MapIcon(26, kCurrentStation),
};

}  // namespace

// Hands out a view of the table, not a copy. The array has static storage and its buffers point at
// the constexpr pictures above, so both the view and the pixels stay valid until the program's
// static objects are destroyed. MapIcon is not constexpr, so the array may be filled during
// start-up: an initialiser of a static object in another source file must not count on finding the
// entries there. The element type is const, so callers can read entries but not replace them
// through the span.
std::span<const tStaticImage> MapIcons() {
  // The conversion from array to span takes the length from the array's type, 27 entries here, so
  // a row added to or removed from the table needs no count changed in this function. It works
  // only while gImages is a real array; a plain pointer would carry no length.
  return gImages;
}

}  // namespace static_images

}  // namespace graphics
