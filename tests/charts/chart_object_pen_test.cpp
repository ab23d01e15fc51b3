// The drawing aids of decoded objects: the stroke of a coordinate buffer
// with its colour filters and dashed pen, the pen set-up, the rectangle fill
// with y up, and the rotation of object points.

#include <gtest/gtest.h>

#include "charts/kernel/chart_object_pen.h"
#include "surface_fixture.h"

using namespace charts::kernel;
using chart_surface_fixture::RegisterDashZero;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;

namespace chart_object_pen_test {

// The tests draw on a small in-memory surface and compare its picture as text, one character per
// pixel with the colour as its digit. A buffer is a flat run of x, y pairs with a count of values,
// and a pen must be set on the surface before the buffer is stroked. Chart y runs up while picture
// rows run down, so on these 32-row surfaces y lies in row 31 - y. The pen, fill and rotation
// tests check state, return codes and coordinates, missing surfaces included.
MapData Buffer(std::initializer_list<int32_t> values) {
  MapData data{};
  for (int32_t v : values) data.values[data.count++] = v;
  return data;
}

TEST(StrokeMapData, SolidPolylineSegmentBySegment) {
  TestSurface s(32, 32);
  SetObjectPen(s.get(), kRasterCopy, 1, 5, 0, 0);
  // Three points make two segments, and each leaves out its last pixel. The corner (10, 2) is
  // drawn as the start of the second segment, while the end (10, 6), in row 25, stays blank.
  const MapData data = Buffer({2, 2, 10, 2, 10, 6});
  const ChartDrawSettings settings{};
  EXPECT_EQ(StrokeMapData(s.get(), &data, &settings), kChartOk);
  EXPECT_EQ(s.Picture(0, 24, 11, 30), Rows({
                                          "............",
                                          "............",
                                          "..........5.",
                                          "..........5.",
                                          "..........5.",
                                          "..555555555.",
                                          "............",
                                      }));
}

TEST(StrokeMapData, FilteredColoursAreOmitted) {
  // A member pointer names the filter that governs each colour; colours 9 and 13 share one.
  struct Case {
    uint8_t colour;
    int32_t ChartDrawSettings::*filter;
  } const cases[] = {
      {8, &ChartDrawSettings::lineFilterColour8},
      {0, &ChartDrawSettings::lineFilterColour0},
      {9, &ChartDrawSettings::lineFilterColours9And13},
      {13, &ChartDrawSettings::lineFilterColours9And13},
  };
  const MapData data = Buffer({1, 1, 20, 9, 30, 30});
  for (const Case& c : cases) {
    for (const int32_t value : {0, 1, 2}) {
      // The surface starts out filled with something other than 0, so that a stroke in colour 0
      // can be seen against it.
      TestSurface s(32, 32, 0x33333333u);
      const std::string blank = s.Picture();
      SetObjectPen(s.get(), kRasterCopy, 1, c.colour, 0, 0);
      ChartDrawSettings settings{};
      settings.*(c.filter) = value;
      StrokeMapData(s.get(), &data, &settings);
      // Checks both ways: the picture stays blank for the omit value and must change for the other
      // two.
      EXPECT_EQ(s.Picture() == blank, value == kLineFilterOmit)
          << int{c.colour} << " filter " << value;
    }
  }
  // Another colour is never filtered.
  TestSurface s(32, 32);
  SetObjectPen(s.get(), kRasterCopy, 1, 7, 0, 0);
  ChartDrawSettings all{};
  all.lineFilterColour8 = all.lineFilterColour0 = all.lineFilterColours9And13 = 1;
  StrokeMapData(s.get(), &data, &all);
  // The segments run 19 pixels across and 21 up, about 40 in all, so a count above 30 needs both
  // of them drawn.
  EXPECT_GT(s.CountSet(), 30);
}

TEST(StrokeMapData, DashedPenPathAndDashingOffAfterwards) {
  // The dash pattern has to be registered before a pen that uses it can stroke.
  RegisterDashZero();
  TestSurface s(32, 32);
  SetObjectPen(s.get(), kRasterCopy, 1, 7, 0, 1);
  EXPECT_EQ(s->dashEnabled, 1);
  const MapData data = Buffer({0, 2, 23, 2, 23, 6});
  const ChartDrawSettings settings{};
  EXPECT_EQ(StrokeMapData(s.get(), &data, &settings), kChartOk);
  // The stroke turns dashing off on the surface, so a caller who wants another dashed line must
  // set the pen again.
  EXPECT_EQ(s->dashEnabled, 0);
  // Sub-pattern 1 (0x99) from its second bit, running on round the corner.
  EXPECT_EQ(s.Picture(0, 24, 25, 30), Rows({
                                          "..........................",
                                          "..........................",
                                          ".......................7..",
                                          "..........................",
                                          "..........................",
                                          "..77..77..77..77..77..77..",
                                          "..........................",
                                      }));
}

TEST(SetObjectPen, DashingAndWideLines) {
  // Sub-pattern 99 means no dashes whatever the pattern, and so does pattern 0 with sub-pattern 0;
  // the other pairs here turn dashing on. A width above 1 sets the wide-line flag, independently
  // of the dashes.
  struct Case {
    int32_t width, pattern, subPattern;
    int32_t dash, wide;
  } const cases[] = {
      {1, 0, 99, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 1, 1, 0},
      {3, 1, 0, 1, 1},  {2, 2, 99, 0, 1},
  };
  RegisterDashZero();
  for (const Case& c : cases) {
    TestSurface s(32, 32);
    EXPECT_EQ(SetObjectPen(s.get(), kRasterOr, c.width, 9, c.pattern, c.subPattern), kChartOk);
    EXPECT_EQ(s->dashEnabled, c.dash) << c.pattern << "/" << c.subPattern;
    EXPECT_EQ(s->wideLines, c.wide) << c.width;
    EXPECT_EQ(s->lineWidth, c.width);
    EXPECT_EQ(s->colour, 9);
    EXPECT_EQ(s->rasterOp, kRasterOr);
    EXPECT_EQ(s->dashPattern, c.pattern);
    EXPECT_EQ(s->dashSubPattern, c.subPattern);
  }
  TestSurface s(32, 32);
  // This pen differs from the reset state in raster operation, width, wide lines and dashing, so
  // each of the four checks below can fail.
  SetObjectPen(s.get(), kRasterCopy, 3, 9, 0, 1);
  EXPECT_EQ(ResetObjectPen(s.get()), kChartOk);
  EXPECT_EQ(s->rasterOp, kRasterXor);
  EXPECT_EQ(s->wideLines, 0);
  EXPECT_EQ(s->lineWidth, 1);
  EXPECT_EQ(s->dashEnabled, 0);
  EXPECT_EQ(SetObjectPen(nullptr, 0, 1, 1, 0, 0), kDrawMissingArgument);
  EXPECT_EQ(ResetObjectPen(nullptr), kDrawMissingArgument);
}

TEST(FillChartRect, RowsFromTheTopClippedOrWhollyOutside) {
  TestSurface s(32, 32);
  ChartSetColor(s.get(), 6);
  // The corner given is the lower left: y = 3 and 4 fill rows 28 and 27, across x = 2 to 5.
  EXPECT_EQ(FillChartRect(s.get(), 2, 3, 4, 2), kChartOk);
  // Partly off the surface: of x = -2 to 1 and y = -1 to 1 only the 2 by 2 pixels from (0, 0)
  // remain, and the call still succeeds.
  EXPECT_EQ(FillChartRect(s.get(), -2, -1, 4, 3), kChartOk);
  EXPECT_EQ(s.Picture(0, 26, 7, 31), Rows({
                                         "........",
                                         "..6666..",
                                         "..6666..",
                                         "........",
                                         "66......",
                                         "66......",
                                     }));
  const std::string before = s.Picture();
  EXPECT_EQ(FillChartRect(s.get(), 40, 0, 5, 5), kDrawOutsideClip);
  // Very large and very small coordinates must be refused as outside, not wrapped round by
  // overflow onto the surface.
  EXPECT_EQ(FillChartRect(s.get(), 0, 2000000000, 5, 5), kDrawOutsideClip);
  EXPECT_EQ(FillChartRect(s.get(), -2147483647, 0, 5, 5), kDrawOutsideClip);
  EXPECT_EQ(s.Picture(), before);
  EXPECT_EQ(FillChartRect(nullptr, 0, 0, 1, 1), kDrawMissingArgument);
  // Comes last, since from here on the surface refuses drawing, even for a rectangle that lies
  // inside it.
  ChartMarkReadOnly(s.get());
  EXPECT_EQ(FillChartRect(s.get(), 0, 0, 1, 1), kDrawClosed);
}

TEST(RotateMapData, ByTheViewOnlyWhenItTurns) {
  ChartViewTransform view{};
  ChartInitViewTransform(&view);
  ChartSetViewOrigin(&view, 16, 16);
  int32_t values[] = {20, 16, 16, 30};
  // The 2 counts points, not values, and the last argument asks for rotation. The view is not
  // turned yet, so the values stay as they are.
  RotateMapData(&view, values, 2, 1);
  EXPECT_EQ(values[0], 20);
  EXPECT_EQ(values[3], 30);

  ChartSetViewRotation(&view, 90);
  // Now the view is turned but rotation is not asked for, so nothing moves either.
  RotateMapData(&view, values, 2, 0);
  EXPECT_EQ(values[0], 20);
  int32_t expected[4];
  ChartRotateViewPoint(&view, 20, 16, &expected[0], &expected[1]);
  ChartRotateViewPoint(&view, 16, 30, &expected[2], &expected[3]);
  RotateMapData(&view, values, 2, 1);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), std::vector<int32_t>(expected, expected + 4));
  // Guards the comparison above, which would also hold if neither call rotated anything.
  EXPECT_NE(values[0], 20);

  ChartPoint p{3, 4}, out{};
  // Without the flag the point is still copied to out, so a caller can read out in both cases.
  RotateObjectPoint(&view, &p, 0, &out);
  EXPECT_EQ(out.x, 3);
  RotateObjectPoint(&view, &p, 1, &out);
  int32_t rx = 0, ry = 0;
  ChartRotateViewPoint(&view, 3, 4, &rx, &ry);
  EXPECT_EQ(out.x, rx);
  EXPECT_EQ(out.y, ry);
}

}  // namespace chart_object_pen_test
