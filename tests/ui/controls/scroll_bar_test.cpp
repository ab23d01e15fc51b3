// The scroll bar's range handling and thumb arithmetic.

#include "ui/controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>

using namespace ui::controls;

namespace {

struct tThumbCase {
  const char* name;
  int length;  // along the bar; the track is length - 23
  bool vertical;
  int32_t minimum, maximum;
  int16_t minThumb;
  int32_t first, last;
  int16_t start, end;
  bool noRoom;
};

class ScrollBarThumbTest : public ::testing::TestWithParam<tThumbCase> {};

TEST_P(ScrollBarThumbTest, ThumbPlacement) {
  const tThumbCase& k = GetParam();
  const uint32_t size = k.vertical ? PackPoint(11, k.length) : PackPoint(k.length, 11);
  tScrollBar bar(PackPoint(3, 4), size, tCanvasRef(), k.vertical);
  bar.SetRange(k.minimum, k.maximum);
  bar.SetMinThumb(k.minThumb);
  bar.SetVisibleRange(k.first, k.last);
  EXPECT_EQ(bar.ThumbStart(), k.start);
  EXPECT_EQ(bar.ThumbEnd(), k.end);
  EXPECT_EQ(bar.NoRoom(), k.noRoom);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScrollBarThumbTest,
    ::testing::Values(
        // Track 100 from here on unless said otherwise.
        tThumbCase{"TenOfHundred", 123, true, 0, 99, 8, 50, 59, 50, 60, false},
        tThumbCase{"WholeRangeFillsTrack", 123, true, 0, 100, 8, 0, 100, 0, 100, false},
        // One value: the minimum thumb at the start of the track.
        tThumbCase{"SingleValueRange", 123, true, 5, 5, 8, 5, 5, 0, 8, false},
        // A short thumb grows around its middle...
        tThumbCase{"ShortThumbGrows", 123, true, 0, 999, 8, 500, 509, 46, 54, false},
        // ...and is pushed back inside at either end.
        tThumbCase{"GrownPastStart", 123, true, 0, 99, 8, 0, 2, 0, 8, false},
        tThumbCase{"GrownPastEnd", 123, true, 0, 99, 8, 95, 99, 92, 100, false},
        tThumbCase{"MinThumbOfZeroIsOne", 123, true, 0, 999, 0, 500, 500, 49, 50, false},
        // A visible range longer than the whole range: no room.
        tThumbCase{"VisibleLongerThanRange", 123, true, 0, 9, 8, 0, 20, -110, 100, true},
        // The track must be longer than the minimum thumb.
        tThumbCase{"TwentyPixelsHasNoRoom", 20, true, 0, 100, 8, 0, 10, 0, 0, true},
        tThumbCase{"TrackEqualToMinThumb", 31, true, 0, 100, 8, 0, 10, 0, 0, true},
        tThumbCase{"TrackOneLonger", 32, true, 0, 100, 8, 0, 10, 0, 8, false},
        // Horizontal bars measure along their width.
        tThumbCase{"Horizontal", 73, false, 0, 9, 8, 2, 6, 10, 35, false},
        // Products beyond 32 bits keep their true quotient.
        tThumbCase{"LongRange", 123, true, 0, 100000000, 8, 50000000, 50000000, 45, 53, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollBarTest, DefaultsAndWidth) {
  tScrollBar bar(0, PackPoint(11, 123), tCanvasRef(), true);
  EXPECT_EQ(tScrollBar::ScrollBarWidth(), 11);
  EXPECT_EQ(bar.GetKind(), kKindScrollBar);
  EXPECT_EQ(bar.Minimum(), 0);
  EXPECT_EQ(bar.Maximum(), 100);
  EXPECT_FALSE(bar.IsFocusable());
  // Visible 0..0 of 0..100 is below the minimum thumb.
  EXPECT_EQ(bar.ThumbStart(), 0);
  EXPECT_EQ(bar.ThumbEnd(), 8);
}

TEST(ScrollBarTest, RangeIsOrdered) {
  tScrollBar bar(0, PackPoint(11, 123), tCanvasRef(), true);
  bar.SetRange(40, -10);
  EXPECT_EQ(bar.Minimum(), -10);
  EXPECT_EQ(bar.Maximum(), 40);
}

struct tVisibleCase {
  const char* name;
  int32_t first, last;
  int32_t newFirst, newLast;
};

class ScrollBarVisibleTest : public ::testing::TestWithParam<tVisibleCase> {};

TEST_P(ScrollBarVisibleTest, RangeIsShiftedInside) {
  const tVisibleCase& k = GetParam();
  tScrollBar bar(0, PackPoint(11, 123), tCanvasRef(), true);
  bar.SetRange(0, 99);
  bar.SetVisibleRange(k.first, k.last);
  EXPECT_EQ(bar.FirstVisible(), k.newFirst);
  EXPECT_EQ(bar.LastVisible(), k.newLast);
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollBarVisibleTest,
                         ::testing::Values(tVisibleCase{"Inside", 10, 19, 10, 19},
                                           tVisibleCase{"BeforeMinimum", -5, 4, 0, 9},
                                           tVisibleCase{"PastMaximum", 95, 104, 90, 99},
                                           tVisibleCase{"Reversed", 7, 3, 7, 7},
                                           // Too long for the range: first ends up below the
                                           // minimum and stays there.
                                           tVisibleCase{"LongerThanRange", -10, 120, -31, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScrollBarTest, SetRectThenSetterRecomputes) {
  tScrollBar bar(0, PackPoint(11, 20), tCanvasRef(), true);
  EXPECT_TRUE(bar.NoRoom());
  bar.SetRect(PackPoint(0, 0), PackPoint(10, 122));
  bar.SetRange(0, 99);
  bar.SetVisibleRange(50, 59);
  EXPECT_FALSE(bar.NoRoom());
  EXPECT_EQ(bar.ThumbStart(), 50);
  EXPECT_EQ(bar.ThumbEnd(), 60);
}

}  // namespace
