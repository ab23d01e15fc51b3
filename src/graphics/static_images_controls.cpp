// Control parts and small marks: fill patterns, scroll and menu arrows, radio
// buttons and check boxes, slider parts, the navigation page's direction
// marks (all scheme pictures), and the tree list's boxes and the small discs
// and triangles (colour values).

#include "graphics/static_images_internal.h"

namespace graphics {

namespace static_images {
namespace {

using namespace pictures;

// --- Scheme pictures --------------------------------------------------------

// The scroll bar's track, tiled.
constexpr auto kTrackPattern = FromMap<2, 2>(kScheme, R"(
  # o
  o #
)");

// A dialog background, tiled: sparse dots of the face colour on paper.
constexpr auto kBackgroundPattern = FromMap<4, 4>(kScheme, R"(
  + o o o
  o o o o
  o o + o
  o o o o
)");

// The rows are 1, 3, 5 and 7 pixels wide; the odd width gives the tip a single centre column, 3.
constexpr auto kArrowUp = FromMap<7, 4>(kScheme, R"(
  . . . # . . .
  . . # # # . .
  . # # # # # .
  # # # # # # #
)");
// Derived from the up arrow, so an edit to that map changes both and they keep the same size.
constexpr auto kArrowDown = Flipped(kArrowUp);

// The up arrow with rows and columns exchanged: its columns are 7, 5, 3 and 1 pixels high, with
// the tip in row 3.
constexpr auto kArrowRight = FromMap<4, 7>(kScheme, R"(
  # . . .
  # # . .
  # # # .
  # # # #
  # # # .
  # # . .
  # . . .
)");
constexpr auto kArrowLeft = Mirrored(kArrowRight);

// The sub-menu mark of a selected row, and of a row under an open sub-menu.
constexpr auto kArrowRightSelected = FromMap<4, 7>(kScheme, R"(
  x . . .
  x x . .
  x x x .
  x x x x
  x x x .
  x x . .
  x . . .
)");
// Has the same 4 x 7 shape as the normal and the selected mark and differs only in its map
// character, so a row that changes state does not shift its arrow.
constexpr auto kArrowRightInactive = FromMap<4, 7>(kScheme, R"(
  * . . .
  * * . .
  * * * .
  * * * *
  * * * .
  * * . .
  * . . .
)");

// The inside is paper ('o') rather than '.', so that drawing this picture over kRadioOn covers the
// dot.
constexpr auto kRadioOff = FromMap<11, 11>(kScheme, R"(
  . . . # # # # # . . .
  . # # o o o o o # # .
  . # o o o o o o o # .
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  . # o o o o o o o # .
  . # # o o o o o # # .
  . . . # # # # # . . .
)");
// The ring is that of kRadioOff, pixel for pixel; the dot alone is added, in rows and columns
// 3..7. Change both rings together, or the button will seem to jump when it is switched.
constexpr auto kRadioOn = FromMap<11, 11>(kScheme, R"(
  . . . # # # # # . . .
  . # # o o o o o # # .
  . # o o o o o o o # .
  # o o o # # # o o o #
  # o o # # # # # o o #
  # o o # # # # # o o #
  # o o # # # # # o o #
  # o o o # # # o o o #
  . # o o o o o o o # .
  . # # o o o o o # # .
  . . . # # # # # . . .
)");

// Filled with paper for the same reason as kRadioOff: it has to cover the tick of kCheckBoxOn.
constexpr auto kCheckBoxOff = FromMap<11, 11>(kScheme, R"(
  # # # # # # # # # # #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # o o o o o o o o o #
  # # # # # # # # # # #
)");
// The tick lies in rows and columns 2..8, which leaves one line of paper between it and the frame
// on each side.
constexpr auto kCheckBoxOn = FromMap<11, 11>(kScheme, R"(
  # # # # # # # # # # #
  # o o o o o o o o o #
  # o o o o o o o # o #
  # o o o o o o # # o #
  # o # o o o # # # o #
  # o # # o # # # o o #
  # o # # # # # o o o #
  # o o # # # o o o o #
  # o o o # o o o o o #
  # o o o o o o o o o #
  # # # # # # # # # # #
)");

// The slider's knob, and the knob while its value is being edited.
constexpr auto kSliderKnob = FromMap<7, 12>(kScheme, R"(
  # # # # # # #
  # + + + + + #
  # + = = = + #
  # + + + + + #
  # + = = = + #
  # + + + + + #
  # + = = = + #
  # + + + + + #
  # + + + + + #
  . # + + + # .
  . . # + # . .
  . . . # . . .
)");
// Keeps the outline of kSliderKnob and its three grip lines in rows 2, 4 and 6, with a dark body
// and paper grips. The tip stays in column 3, so the knob points at the same place when editing
// starts.
constexpr auto kSliderKnobEditing = FromMap<7, 12>(kScheme, R"(
  # # # # # # #
  # # # # # # #
  # # o o o # #
  # # # # # # #
  # # o o o # #
  # # # # # # #
  # # o o o # #
  # # # # # # #
  # # # # # # #
  . # # # # # .
  . . # # # . .
  . . . # . . .
)");
// The peak is in column 1 and the knob's tip in column 3, so a tick lines up with the tip when it
// is placed two columns to the right of the knob's left edge.
constexpr auto kSliderTick = FromMap<3, 2>(kScheme, R"(
  . # .
  # # #
)");

// The north mark of the sky view.
constexpr auto kSmallArrowUp = FromMap<7, 8>(kScheme, R"(
  . . . # . . .
  . . # # # . .
  . # # # # # .
  # # # # # # #
  . . # # # . .
  . . # # # . .
  . . # # # . .
  . . # # # . .
)");

// Shown while the backlight is on: a lamp with its rays.
constexpr auto kLampSymbol = FromMap<15, 15>(kScheme, R"(
  . . . . . . . # . . . . . . .
  . . . . . . . # . . . . . . .
  . . # . . . . # . . . . # . .
  . . . # . . . . . . . # . . .
  . . . . . # # # # # . . . . .
  . . . . # o o o o o # . . . .
  . . . . # o o o o o # . . . .
  # # # . # o o o o o # . # # #
  . . . . # o o o o o # . . . .
  . . . . # o o o o o # . . . .
  . . . . . # # # # # . . . . .
  . . . # . . . . . . . # . . .
  . . # . . . . # . . . . # . .
  . . . . . . . # . . . . . . .
  . . . . . . . # . . . . . . .
)");

// The eight marks round the navigation page's compass card, each pointing
// at the card's centre: top, bottom, the sides and the diagonals.
constexpr auto kMarkTop = FromMap<17, 10>(kScheme, R"(
  # # # # # # # # # # # # # # # # #
  # # # # # # # # # # # # # # # # #
  . # # # # # # # # # # # # # # # .
  . . # # # # # # # # # # # # # . .
  . . . # # # # # # # # # # # . . .
  . . . . # # # # # # # # # . . . .
  . . . . . # # # # # # # . . . . .
  . . . . . . # # # # # . . . . . .
  . . . . . . . # # # . . . . . . .
  . . . . . . . . # . . . . . . . .
)");
// Drawn as a map of its own: at 11 x 7 it is smaller than the 17 x 10 top mark and cannot be a
// flipped copy of it.
constexpr auto kMarkBottom = FromMap<11, 7>(kScheme, R"(
  . . . . . # . . . . .
  . . . . # # # . . . .
  . . . # # # # # . . .
  . . # # # # # # # . .
  . # # # # # # # # # .
  # # # # # # # # # # #
  # # # # # # # # # # #
)");
// The bottom mark with rows and columns exchanged, but not derived from it in code; a change to
// one has to be made in the other by hand. The tip is in column 0, since this mark stands to the
// right of the card.
constexpr auto kMarkRight = FromMap<7, 11>(kScheme, R"(
  . . . . . # #
  . . . . # # #
  . . . # # # #
  . . # # # # #
  . # # # # # #
  # # # # # # #
  . # # # # # #
  . . # # # # #
  . . . # # # #
  . . . . # # #
  . . . . . # #
)");
constexpr auto kMarkLeft = Mirrored(kMarkRight);
// On the lower right, pointing up and left.
constexpr auto kMarkLowerRight = FromMap<9, 9>(kScheme, R"(
  # # # # # # # # #
  # # # # # # # # .
  # # # # # # # . .
  # # # # # # . . .
  # # # # # . . . .
  # # # # . . . . .
  # # # . . . . . .
  # # . . . . . . .
  # . . . . . . . .
)");
// The three other diagonal marks come from kMarkLowerRight, so an edit to its map reaches them
// too. Mirroring moves its square corner from the top left to the top right, towards the card's
// centre.
constexpr auto kMarkLowerLeft = Mirrored(kMarkLowerRight);
constexpr auto kMarkUpperRight = Flipped(kMarkLowerRight);
// Flipping the mirrored mark puts the square corner at the bottom right, so it is kMarkLowerRight
// turned by half a turn.
constexpr auto kMarkUpperLeft = Flipped(kMarkLowerLeft);

// A bar whose four corner pixels are left out to round its ends.
constexpr auto kLineMarker = FromMap<7, 3>(kScheme, R"(
  . # # # # # .
  # # # # # # #
  . # # # # # .
)");

// --- Colour-value pictures --------------------------------------------------

// The tree list's boxes of a closed and an open branch.
constexpr auto kPlusBox = FromMap<11, 11>(kGreys, R"(
  = = = = = = = = = = =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = o o o o # o o o o =
  = o o o o # o o o o =
  = o o # # # # # o o =
  = o o o o # o o o o =
  = o o o o # o o o o =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = = = = = = = = = = =
)");
// The box of kPlusBox without the upright stroke in column 5; the bar in row 5 is the same, so
// opening a branch removes only four pixels.
constexpr auto kMinusBox = FromMap<11, 11>(kGreys, R"(
  = = = = = = = = = = =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = o o # # # # # o o =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = o o o o o o o o o =
  = = = = = = = = = = =
)");

// Used twice: as picture 53 by itself and as the tick stamped into kCheckedBox.
constexpr auto kCheckMark = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . # . .
  . . . . . . . . . . . # # . .
  . . . . . . . . . . # # # . .
  . . . . . . . . . # # # . . .
  . . # . . . . . # # # . . . .
  . . # # . . . # # # . . . . .
  . . # # # . # # # . . . . . .
  . . . # # # # # . . . . . . .
  . . . . # # # . . . . . . . .
  . . . . . # . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
  . . . . . . . . . . . . . . .
)");
// The frame runs along rows and columns 1 and 13 and leaves 2..12 free, which holds the whole of
// kCheckMark (columns 2..12, rows 2..11).
constexpr auto kEmptyBox = FromMap<15, 15>(kGreys, R"(
  . . . . . . . . . . . . . . .
  . # # # # # # # # # # # # # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # o o o o o o o o o o o # .
  . # # # # # # # # # # # # # .
  . . . . . . . . . . . . . . .
)");
constexpr auto kCheckedBox = [] {
  // Works on a copy, since kEmptyBox is a constant and is also a picture of its own.
  auto p = kEmptyBox;
  // Both maps are 15 x 15, so the mark needs no offset. Moving either drawing inside its map moves
  // the tick against the frame.
  p.Stamp(0, 0, kCheckMark, kClear);
  return p;
}();

constexpr auto kDisc = FromMap<8, 8>(kGreys, R"(
  . . # # # # . .
  . # # # # # # .
  # # # # # # # #
  # # # # # # # #
  # # # # # # # #
  # # # # # # # #
  . # # # # # # .
  . . # # # # . .
)");
// Its outer edge matches kDisc, so the filled and the hollow disc can stand for each other at the
// same position.
constexpr auto kDiscOutline = FromMap<8, 8>(kGreys, R"(
  . . # # # # . .
  . # # . . # # .
  # # . . . . # #
  # . . . . . . #
  # . . . . . . #
  # # . . . . # #
  . # # . . # # .
  . . # # # # . .
)");
// The height is even, so the tip is two rows high (rows 3 and 4) and the shape stays symmetrical
// about the middle.
constexpr auto kTriangleRight = FromMap<8, 8>(kGreys, R"(
  # # . . . . . .
  # # # # . . . .
  # # # # # # . .
  # # # # # # # #
  # # # # # # # #
  # # # # # # . .
  # # # # . . . .
  # # . . . . . .
)");
// Follows the edge of kTriangleRight; a change to that silhouette has to be repeated here, while
// the left-hand pair below follows by mirroring.
constexpr auto kTriangleRightOutline = FromMap<8, 8>(kGreys, R"(
  # # . . . . . .
  # . # # . . . .
  # . . . # # . .
  # . . . . . # #
  # . . . . . # #
  # . . . # # . .
  # . # # . . . .
  # # . . . . . .
)");
constexpr auto kTriangleLeft = Mirrored(kTriangleRight);
constexpr auto kTriangleLeftOutline = Mirrored(kTriangleRightOutline);

// Marks a satellite of the augmentation system and a differential fix.
constexpr auto kDiamondMarker = FromMap<13, 13>(kGreys, R"(
  . . . . . . # . . . . . .
  . . . . . # # # . . . . .
  . . . . # # o # # . . . .
  . . . # # o o o # # . . .
  . . # # o o o o o # # . .
  . # # o o o # o o o # # .
  # # o o o # # # o o o # #
  . # # o o o # o o o # # .
  . . # # o o o o o # # . .
  . . . # # o o o # # . . .
  . . . . # # o # # . . . .
  . . . . . # # # . . . . .
  . . . . . . # . . . . . .
)");

// Built with the others but placed in no image list.
constexpr auto kWideArrowRight = FromMap<15, 8>(kGreys, R"(
  . . . . . . . . . # . . . . .
  . . . . . . . . . # # . . . .
  # # # # # # # # # # o # . . .
  # o o o o o o o o o o o # . .
  # o o o o o o o o o o o # . .
  # # # # # # # # # # o # . . .
  . . . . . . . . . # # . . . .
  . . . . . . . . . # . . . . .
)");
constexpr auto kWideArrowLeft = Mirrored(kWideArrowRight);

// Scheme goes with maps read through kScheme, Values with those read through kGreys; a mismatch
// would have logical colours taken for colour values or the reverse. The order of rows is free, as
// BuildTable sorts by list and index, but an index must be unique within its list, since
// FindStaticImage returns the first match. A new picture also needs a higher kStaticImageCount:
// BuildTable ignores whatever exceeds it. The last two entries can be reached through
// StaticImages() only, because FindStaticImage answers null for kNoImageList.
tStaticImage gImages[] = {
    Scheme(0, kTrackPattern),
    Scheme(1, kBackgroundPattern),
    Scheme(8, kArrowUp),
    Scheme(9, kArrowDown),
    Scheme(10, kArrowRight),
    Scheme(11, kArrowLeft),
    Scheme(12, kArrowRightSelected),
    Scheme(13, kArrowRightInactive),
    Scheme(30, kRadioOff),
    Scheme(31, kRadioOn),
    Scheme(32, kCheckBoxOff),
    Scheme(33, kCheckBoxOn),
    Values(44, kPlusBox),
    Values(45, kMinusBox),
    Values(53, kCheckMark),
    Values(54, kEmptyBox),
    Values(55, kCheckedBox),
    Scheme(63, kSliderKnob),
    Scheme(64, kSliderKnobEditing),
    Scheme(65, kSliderTick),
    Scheme(189, kSmallArrowUp),
    Scheme(190, kLampSymbol),
    Scheme(192, kMarkBottom),
    Scheme(193, kMarkLowerRight),
    Scheme(194, kMarkLowerLeft),
    Scheme(195, kMarkUpperRight),
    Scheme(196, kMarkUpperLeft),
    Scheme(197, kMarkRight),
    Scheme(198, kMarkLeft),
    Scheme(199, kMarkTop),
    Values(216, kDiamondMarker),
    Scheme(235, kLineMarker),
    Values(237, kDisc),
    Values(238, kDiscOutline),
    Values(243, kTriangleRight),
    Values(244, kTriangleRightOutline),
    Values(249, kTriangleLeft),
    Values(250, kTriangleLeftOutline),
    Entry(kNoImageList, 0, tImageKind::kColourValue, kWideArrowRight),
    Entry(kNoImageList, 1, tImageKind::kColourValue, kWideArrowLeft),
};

}  // namespace

// Hands out a view, not a copy. BuildTable keeps the addresses of these elements for the rest of
// the run, so the array has to remain a global, and it must be set up before the first call of
// StaticImages(), which sorts by its fields just once.
std::span<const tStaticImage> Controls() {
  return gImages;
}

}  // namespace static_images

}  // namespace graphics
