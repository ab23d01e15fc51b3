// The first-generation object drawing: soundings read from chart texts (a
// table checked against the exact unit definitions), nav-aid classes and
// symbols, land filled inside its coastline (also on a turned view),
// names and soundings on the chart surface, and the nav aids of a window
// collected into its label table and drawn on its canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chart1_drawing.h"
#include "charts/glue/chart_names.h"
#include "charts/glue/chart_nav_aids.h"
#include "charts/glue/chart_strokes.h"
#include "charts/kernel/chart_draw_state.h"

namespace chart_object_drawing_test {

using namespace chart_fixture;
using namespace charts::glue;
using chart1_drawing::Stage;
using charts::kernel::ChartStatus;
using charts::kernel::kChartOk;

// ---- soundings ---------------------------------------------------------------------

struct SoundingCase {
  // The text exactly as ParseSounding gets it. When ok is false, the three numbers at the end are
  // not compared.
  std::string text;
  int32_t unit;
  bool ok;
  int32_t whole, tenth, flags;
};

// Reads rows of six fields parted by bars: text, unit, ok, whole, tenth, flags. A file that cannot
// be opened gives an empty table, which the test catches by its size.
std::vector<SoundingCase> SoundingTable() {
  std::ifstream in(std::string(UNIT_SOURCE_DIR) + "/tests/charts/golden/soundings.txt");
  std::vector<SoundingCase> out;
  std::string row;
  while (std::getline(in, row)) {
    // A row beginning with a hash is skipped, so a sounding text in the table cannot start with
    // one.
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream fields(row);
    for (std::string field; std::getline(fields, field, '|');) f.push_back(field);
    // A malformed row fails the test but the reading goes on, so one run reports all bad rows. A
    // row with an empty last field also lands here, since getline yields no field after a final
    // bar.
    if (f.size() != 6) {
      ADD_FAILURE() << "bad row " << row;
      continue;
    }
    // Anything other than "ft" and "fm" is read as metres, a mistyped unit included.
    const int32_t unit = f[1] == "ft" ? kDepthFeet : f[1] == "fm" ? kDepthFathoms : kDepthMetres;
    // std::stoi throws on a field without a number, so refused rows need numbers in their last
    // three fields as well.
    out.push_back({f[0], unit, f[2] == "ok", std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5])});
  }
  return out;
}

TEST(ParseSounding, TheTableOfCases) {
  const std::vector<SoundingCase> cases = SoundingTable();
  // Without this a missing or nearly empty table would let the loop pass with little or nothing
  // tested.
  ASSERT_GT(cases.size(), 20u);
  for (const SoundingCase& c : cases) {
    // Starting at -1 shows an output that an accepted text left unwritten, as 0 is a plausible
    // result.
    int32_t whole = -1, tenth = -1, flags = -1;
    const ChartStatus s = ParseSounding(c.text.c_str(), c.unit, &whole, &tenth, &flags);
    if (!c.ok) {
      EXPECT_EQ(s, kNotASounding) << c.text;
      continue;
    }
    ASSERT_EQ(s, kChartOk) << c.text;
    EXPECT_EQ(whole, c.whole) << c.text;
    EXPECT_EQ(tenth, c.tenth) << c.text;
    EXPECT_EQ(flags, c.flags) << c.text;
  }
}

TEST(ParseSounding, AnotherWantedUnitWritesTheTextAsItIs) {
  int32_t whole, tenth, flags;
  // The text is a proper number, so the refusal comes from the wanted unit, 3.
  EXPECT_EQ(ParseSounding("12.5", 3, &whole, &tenth, &flags), kNotASounding);
}

// ---- nav-aid classes ---------------------------------------------------------------

TEST(NavAids, ClassesAndSymbols) {
  struct Case {
    const char* text;
    int32_t kind;
    int32_t symbol;
  };
  // Light symbols follow the colour: green 21, red 22, yellow 23, and 20 for white, none or an
  // unknown letter. "MO" is banded only with its "(A)". Lower case and round brackets change
  // nothing, while a light text inside square brackets leaves the mark a buoy, as in "2 [G FL G]".
  const Case cases[] = {
      {"FL(3)R 10s", kNavAidLight, 22},
      {"YBY", kNavAidBanded, 4},
      {"BW", kNavAidBanded, 9},
      {"RACON", kNavAidRacon, 18},
      {"TANK", kNavAidTank, 17},
      {"BRB", kNavAidBanded, 7},
      {"BYB", kNavAidBanded, 7},
      {"MO (A)", kNavAidBanded, 3},
      {"MO", kNavAidPlain, 17},
      {"!", kNavAidMarker, 15},
      {"MB", kNavAidMooring, 16},
      {"R", kNavAidBuoy, 14},
      {"G", kNavAidBuoy, 12},
      {"OR", kNavAidBuoy, 13},
      {"Y", kNavAidBuoy, 11},
      {"B", kNavAidBuoy, 10},
      {"LFL", kNavAidBanded, 3},
      {"RW", kNavAidBanded, 3},
      {"YB", kNavAidBanded, 5},
      {"YR", kNavAidBanded, 6},
      {"BY", kNavAidBanded, 8},
      {"R LTS", kNavAidLeadingLights, 19},
      {"R TR", kNavAidLeadingLights, 19},
      {"ROT", kNavAidLight, 20},
      {"LT MARKER", kNavAidLight, 20},
      {"Q G", kNavAidLight, 21},
      {"ISO Y 2s", kNavAidLight, 23},
      {"VQ W", kNavAidLight, 20},
      {"OC(2) X", kNavAidLight, 20},
      {"F", kNavAidLight, 20},
      {"2 [G FL G]", kNavAidBuoy, 12},
      {"yby", kNavAidBanded, 4},
      {"(RACON)", kNavAidRacon, 18},
      {"HUT", kNavAidPlain, 17},
  };
  // The fill word repeats one colour in its eight 4-bit pixels, here colour 1, which counts as
  // water, so the class depends on the text alone.
  chart_surface_fixture::TestSurface water(16, 16, 0x11111111u);
  for (const Case& c : cases) {
    const NavAidClass k = ClassifyNavAid(water.get(), c.text, 8, 8, false);
    EXPECT_FALSE(k.onLand) << c.text;
    EXPECT_EQ(k.kind, c.kind) << c.text;
    EXPECT_EQ(NavAidSymbol(k), c.symbol) << c.text;
  }
  // The symbol cannot tell a white light from one without a colour, as "VQ W" and "F" both give
  // 20, so the colour itself is checked.
  const NavAidClass white = ClassifyNavAid(water.get(), "FL W", 8, 8, false);
  EXPECT_EQ(white.light, kWhiteLight);
}

TEST(NavAids, AMarkOnLandIsALightWhenLitElsePlain) {
  for (bool grey : {false, true}) {
    // Colour 11 in all pixels when land is grey, 15 when it is white.
    const uint32_t land = grey ? 0xBBBBBBBBu : 0xFFFFFFFFu;
    chart_surface_fixture::TestSurface surface(16, 16, land);
    // The same green light symbol as on water. The unlit "G" below loses its buoy symbol 12 on
    // land and becomes the plain 17.
    const NavAidClass lit = ClassifyNavAid(surface.get(), "G FL G", 8, 8, grey);
    EXPECT_TRUE(lit.onLand);
    EXPECT_EQ(lit.kind, kNavAidLight);
    EXPECT_EQ(NavAidSymbol(lit), 21);
    const NavAidClass unlit = ClassifyNavAid(surface.get(), "G", 8, 8, grey);
    EXPECT_EQ(unlit.kind, kNavAidPlain);
    EXPECT_EQ(NavAidSymbol(unlit), 17);
    // Land of the other setting's colour is water here.
    EXPECT_FALSE(NavAidOnLand(!grey, 8, 8, surface.get()));
  }
}

TEST(NavAids, OnTheCoastlineTheNextPixelDecides) {
  // Filled with 0, the coastline's colour, so the point itself decides nothing and its neighbours
  // are asked.
  chart_surface_fixture::TestSurface surface(16, 16, 0);
  auto set = [&](int32_t x, int32_t y, int32_t colour) {
    charts::kernel::ChartSetColor(surface.get(), colour);
    charts::kernel::ChartPlot(surface.get(), x, y);
  };
  // With nothing but coastline around it, the point does not count as land.
  EXPECT_FALSE(NavAidOnLand(false, 8, 8, surface.get()));
  set(8, 7, 15);  // below
  EXPECT_TRUE(NavAidOnLand(false, 8, 8, surface.get()));
  set(7, 8, 1);  // left comes first: water
  EXPECT_FALSE(NavAidOnLand(false, 8, 8, surface.get()));
}

// ---- strokes --------------------------------------------------------------------------

TEST(ChartStrokePolylinesRotated, TheCoastlineIsDrawnThickWithItsEndsClosed) {
  // A move to (3, 3) and one step (5, 0), kernel coordinates (y up).
  const int32_t buffer[] = {7, 0, 0, 0, 3, 3, 5, 0};
  struct Case {
    int32_t kind;
    std::string picture;
  };
  // The step runs from x 3 to 8 at y 3, which is the middle of the seven rows. The contour is just
  // those six pixels, while the coastline widens them to x 2 to 9 and spreads over y 2 to 4.
  const Case cases[] = {
      // On its path, one pixel aside in x and in y, the end's three pixels
      // towards the step and the start's three away from it.
      {kCoastlineKind, chart_surface_fixture::Rows({"..........",
                                                    "..........",
                                                    "...FFFFFFF",
                                                    "..FFFFFFFF",
                                                    "..FF......",
                                                    "..........",
                                                    ".........."})},
      {kContourKind, chart_surface_fixture::Rows({"..........",
                                                  "..........",
                                                  "..........",
                                                  "...FFFFFF.",
                                                  "..........",
                                                  "..........",
                                                  ".........."})},
  };
  for (const Case& c : cases) {
    chart_surface_fixture::TestSurface surface(10, 7);
    StrokePen pen;
    ASSERT_EQ(ChartStrokePolylinesRotated(surface.get(), buffer, c.kind, 0, 0, &pen), kChartOk);
    EXPECT_EQ(surface.Picture(), c.picture) << c.kind;
    // 3 + 5 = 8 for both kinds: the pen ends on the path's last point, not on the coastline's
    // extra pixel at x 9.
    EXPECT_EQ(pen.x, 8);
  }
}

// ---- land ----------------------------------------------------------------------------

// The coast pass's strokes and fill: the coastline in the land colour, the
// land filled, the coastline again in black.
void DrawCoast(Stage& stage) {
  // The checks in this helper return from the helper only, so after a failure the calling test
  // still goes on to its own pixel checks.
  charts::kernel::ChartSurface* s = stage.pass.surface;
  charts::kernel::ChartSetColor(s, stage.pass.LandColour());
  ASSERT_EQ(ChartStrokeLayer(stage.pass, kCoastlineKind), kChartOk);
  ASSERT_EQ(ChartFillLand(stage.pass), kChartOk);
  // The first stroke left the outline in the land colour, where it cannot be told from the fill,
  // so the last stroke has to come after both.
  charts::kernel::ChartSetColor(s, kCoastlineColour);
  ASSERT_EQ(ChartStrokeLayer(stage.pass, kCoastlineKind), kChartOk);
}

// IslandCell1's ring spans stored 1848 .. 2248; the window starts at 1664.
constexpr int32_t kRingLow = 184, kRingHigh = 584;

TEST(ChartFillLand, AnIslandFillsExactlyItsInside) {
  for (bool grey : {false, true}) {
    // Grey land uses 11, the usual water colour here, so the water takes 15 to keep the two apart.
    const uint32_t water = grey ? 15 : 11;
    Stage stage(IslandCell1(), 0, 1664, 1664, water);
    stage.FillLandWithGray(grey);
    DrawCoast(stage);
    const uint8_t land = grey ? 11 : 15;
    int wrong = 0;
    for (int32_t y = 0; y < 768; ++y) {
      for (int32_t x = 0; x < 768; ++x) {
        const bool inX = x > kRingLow && x<kRingHigh, inY = y> kRingLow && y < kRingHigh;
        const bool onX = x >= kRingLow && x <= kRingHigh, onY = y >= kRingLow && y <= kRingHigh;
        // On the square but not strictly inside it, which leaves an outline one pixel wide. Along
        // y 300, x 183 is water, x 184 is coastline and x 185 is land.
        const bool ring = onX && onY && !(inX && inY);
        const uint8_t want = ring ? 0 : inX && inY ? land : water;
        // Counted rather than checked one by one, so a broken fill gives one failure instead of up
        // to 589,824.
        wrong += stage.At(x, y) != want;
      }
    }
    EXPECT_EQ(wrong, 0) << (grey ? "grey" : "white");
  }
}

TEST(ChartFillLand, OnATurnedViewNothingOutsideTheIslandChanges) {
  Stage stage(IslandCell1(), 0, 1664, 1664, 11);
  stage.Turn(30);
  DrawCoast(stage);
  // The turn's sense, from the kernel's own turn of a point.
  int32_t rx, ry;
  // Turning a point on the x axis gives the angle with the kernel's own sign, so the test need not
  // assume which way 30 turns. The length of 1000 keeps the rounding of the result small against
  // the angle.
  charts::kernel::ChartRotatePoint(stage.ViewTransform(), 1000, 0, rx, ry);
  const double angle = std::atan2(ry, rx);
  int changed = 0, outside = 0;
  for (int32_t y = 0; y < 768; ++y) {
    for (int32_t x = 0; x < 768; ++x) {
      // 11 is the water the window was filled with, so what remains is coastline or land.
      if (stage.At(x, y) == 11) continue;
      ++changed;
      // Back into the island's frame about the turn's origin (384, 384).
      const double u = std::cos(-angle) * (x - 384) - std::sin(-angle) * (y - 384);
      const double v = std::sin(-angle) * (x - 384) + std::cos(-angle) * (y - 384);
      // The ring reaches 200 from the centre (584 - 384). The 3 pixels beyond that allow for the
      // thick coastline and for rounding on the turned grid.
      outside += std::abs(u) > 203 || std::abs(v) > 203;
    }
  }
  EXPECT_EQ(outside, 0);
  // The upright island covers 401 x 401 pixels. The slightly lower bound leaves room for the
  // turned edges, yet a fill that stopped early would miss it.
  EXPECT_GT(changed, 390 * 390);
  EXPECT_EQ(stage.At(384, 384), 15);
}

TEST(ChartFillLand, TheStopFlagEndsTheWalks) {
  Stage stage(IslandCell1(), 0, 1664, 1664, 11);
  // Set before any drawing. The helper still expects kChartOk from each step, so a stopped walk is
  // not reported as an error.
  stage.renderer->cancel = true;
  DrawCoast(stage);
  // The window starts with colour 11 everywhere, so the full count shows that no pixel was drawn
  // in the coastline's 0.
  EXPECT_EQ(stage.surface.CountSet(), 768 * 768);
  // Land would have made the centre 15.
  EXPECT_EQ(stage.At(384, 384), 11);
}

// ---- names and soundings -------------------------------------------------------------

TEST(ChartDrawNames, SpotSoundingsOffLeavesOnlyTheSoundingsDots) {
  // SoundingsCell1: six texts 40 stored units apart at (2048 + 40 i, 2048);
  // the first four are soundings.
  auto draw = [](bool soundings) {
    // A fresh stage for each setting, returned on the heap so that both finished pictures can be
    // compared pixel by pixel.
    auto stage = std::make_unique<Stage>(SoundingsCell1(), 0, 1664, 1664, 15);
    stage->pass.switches.spotSoundings = soundings;
    // The colour and the marker set are the caller's to select; they are set before the names are
    // drawn.
    charts::kernel::ChartSetColor(stage->pass.surface, 0);
    charts::kernel::ChartSelectMarkerSet(stage->pass.surface, kSoundingMarkerSlot);
    // An ASSERT would not compile here, because it returns without a value and this lambda returns
    // the stage.
    EXPECT_EQ(ChartDrawNames(stage->pass, kNamesKind), kChartOk);
    return stage;
  };
  const auto on = draw(true);
  const auto off = draw(false);
  for (int32_t i = 0; i < 6; ++i) {
    // One strip for each text, from 2 pixels left of its point to 37 right of it. The first point
    // is at 2048 - 1664 = 384, so its strip is 382 to 421 and the next begins at 422, without
    // overlap.
    const int32_t x0 = 384 + 40 * i - 2, x1 = x0 + 40;
    int inkOn = 0, inkOff = 0, differ = 0, offDot = 0;
    for (int32_t y = 340; y < 440; ++y) {
      for (int32_t x = x0; x < x1; ++x) {
        // Ink is anything that differs from the background, 15.
        inkOn += on->At(x, y) != 15;
        inkOff += off->At(x, y) != 15;
        differ += on->At(x, y) != off->At(x, y);
        // The dot's 3 x 3 image lies beside its point.
        offDot +=
            off->At(x, y) != 15 && std::abs(x - (384 + 40 * i - 1)) <= 3 && std::abs(y - 384) <= 3;
      }
    }
    if (i < 4) {
      // Equal counts mean that all ink left in the strip lies beside the point: the dot stays and
      // the digits are gone.
      EXPECT_EQ(inkOff, offDot) << kSoundingTexts[i];
      // More than 5 extra pixels must come from the figures, so the switch has a visible effect.
      EXPECT_GT(inkOn, inkOff + 5) << kSoundingTexts[i];
    } else {
      // The last two texts are not soundings, so the switch must not change a pixel of them.
      EXPECT_EQ(differ, 0) << kSoundingTexts[i];
      EXPECT_GT(inkOn, 5) << kSoundingTexts[i];
    }
  }
}

// ---- nav aids of the window ----------------------------------------------------------

TEST(CollectNavAidLabels, TheHundredAndFirstIsNotCollected) {
  // One label more than the table has entries. Collection still returns kChartOk, so a full table
  // drops the surplus without an error.
  Stage stage(NavAidsCell1(101), 0, 1664, 1664, 11);
  ASSERT_EQ(CollectNavAidLabels(stage.pass), kChartOk);
  const map::tLabelTable* table = WindowLabelTable(stage.pass);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->count, map::kLabelTableEntries);
  for (int32_t i = 0; i < table->count; ++i) {
    // The cell repeats six texts in turn, so entry 99 must hold the text at 99 % 6 = 3. This also
    // shows that the first labels are the ones kept, in their order.
    EXPECT_EQ(table->entries[i].text, ::kernel::tString::FromText(kNavAidTexts[i % 6])) << i;
  }
  // The symbols of the six texts on water, in their order.
  const int32_t symbols[6] = {22, 4, 9, 18, 17, 12};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(table->entries[i].symbol, symbols[i]);
}

TEST(CollectNavAidLabels, TheWindowGrownBy32PixelsOnEverySide) {
  // Built just to learn where the view origin lies on the screen, which is needed to place the
  // labels before the real stage exists. Both stages use the same window, so the origin holds for
  // the second too.
  Stage probe(PlainCell1(), 0, 1664, 1664);
  const graphics::tPoint32 origin = ChartViewOriginOnScreen(probe.view);
  // Stored units of a screen point: the view origin is map pixel (384, 384),
  // the window starts at stored 1664.
  auto stored = [&](int32_t sx, int32_t sy) {
    return std::pair<uint16_t, uint16_t>(static_cast<uint16_t>(1664 + 384 + sx - origin.x),
                                         static_cast<uint16_t>(1664 + 384 - (sy - origin.y)));
  };
  // Pairs just beyond the right edge at 180, the lower edge at 240 and the left edge at 0. The
  // first of a pair is 20 pixels out, within the margin of 32, and the second is 40 out, beyond
  // it.
  const std::pair<int32_t, int32_t> screen[] = {{180 + 20, 120}, {180 + 40, 120}, {90, 240 + 20},
                                                {90, 240 + 40},  {-20, 120},      {-40, 120}};
  std::vector<Label> labels;
  for (const auto& [sx, sy] : screen) {
    Label l;
    l.flags = 0x80;
    std::tie(l.x, l.y) = stored(sx, sy);
    l.text = "G";
    labels.push_back(l);
  }
  Cell1 cell = PlainCell1();
  cell.blocks.push_back({kNavAidTextCode, LabelBlock(labels)});
  Stage stage(cell, 0, 1664, 1664, 11);
  ASSERT_EQ(CollectNavAidLabels(stage.pass), kChartOk);
  const map::tLabelTable* table = WindowLabelTable(stage.pass);
  // Labels 0, 2 and 4 remain and close up to entries 0, 1 and 2. Their positions are screen pixels
  // again, so the last one keeps its negative x.
  ASSERT_EQ(table->count, 3);
  EXPECT_EQ(table->entries[0].x, 200);
  EXPECT_EQ(table->entries[1].y, 260);
  EXPECT_EQ(table->entries[2].x, -20);
}

TEST(DrawNavAidLabels, EachEntryAsItsImageOfList2) {
  Stage stage(NavAidsCell1(3), 0, 1664, 1664, 11);
  ASSERT_EQ(CollectNavAidLabels(stage.pass), kChartOk);
  // Drops whatever was recorded up to here, so the comparison below sees the drawing's calls
  // alone.
  stage.canvas.calls.clear();
  DrawNavAidLabels(stage.pass);
  const map::tLabelTable* table = WindowLabelTable(stage.pass);
  ASSERT_EQ(table->count, 3);
  // The image list is selected once, ahead of the images, and not again for each entry.
  std::vector<std::string> want = {"list 2"};
  for (int32_t i = 0; i < 3; ++i) {
    const map::tLabelEntry& e = table->entries[i];
    // The image goes to the entry's own position with no offset added.
    want.push_back("image " + std::to_string(e.symbol) + " at " + std::to_string(e.x) + "," +
                   std::to_string(e.y));
  }
  // Comparing the whole list also catches an extra call or a changed order.
  EXPECT_EQ(stage.canvas.calls, want);
}

}  // namespace chart_object_drawing_test
