// The symbols of aids to navigation and of lights: every rule of both symbol
// sets as rows of (class, colours, shapes, categories, symbol set, display
// scale) -> (image set, glyph, anchor), the lateral marks' colour lists
// against every shape, and the anchors read from the image sets registered
// with their anchor tables. The display scale is the map's of a kernel
// context that holds a cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart_files.h"
#include "charts/chart_context.h"
#include "charts/kernel/aid_symbols.h"
#include "charts/kernel/object_catalogue.h"
#include "surface_fixture.h"

namespace aid_symbols_test {
using namespace charts::kernel;
using chart_files::InstalledCharts;
using chart_surface_fixture::TestSurface;

// COLOUR values.
constexpr uint8_t W = 1, B = 2, R = 3, G = 4, Bu = 5, Y = 6;
// Stands for an attribute the object does not have. InitAidEntry fills a new entry's attributes
// with this same value, so a table row that gives N leads to the same lookup as an entry whose
// field was left alone.
constexpr uint8_t N = kNoPointValue;

// Object class codes.
constexpr uint8_t BCNCAR = 5, BCNISD = 6, BCNLAT = 7, BCNSAW = 8, BCNSPP = 9, BOYCAR = 11,
                  BOYINB = 12, BOYISD = 13, BOYLAT = 14, BOYSAW = 15, BOYSPP = 16, DAYMAR = 40,
                  FOGSIG = 56, LIGHTS = 71, LITFLT = 72, LITVES = 73, RADLNE = 109,
                  RADRFL = 110, RADSTA = 112, RDOSTA = 118, RETRFL = 121, RTPBCN = 124,
                  TOPMAR = 143;
// A class without an aid rule.
constexpr uint8_t kBerth = 10;

// The two values lie on either side of the limit near 2.0 that the rows with 2.0004 and 2.0006 pin
// down. At kLarge a symbol drawn in two sizes comes from image set 20, at kSmall from set 27. A
// symbol without a small version, such as the coast radar station, stays in set 20 at both.
constexpr double kLarge = 1.5, kSmall = 3.0;

// ---- image sets ----

// Every row the rules do not name reads (1000 + set, glyph), so that a row
// taken from the wrong set or glyph shows.
ChartImageAnchor Filler(int set, int glyph) {
  // Glyph 30 of set 20 reads (1020, 30): the first number gives the table and the second the row.
  // No filler can be mistaken for the small anchors set by hand in SetUp or for the negative
  // kUntouched.
  return {1000 + set, glyph};
}

// The anchor tables as the image data carries them: the rows given for
// orientation, the rest filler.
template <size_t n>
std::array<ChartImageAnchor, n> AnchorTable(int set) {
  std::array<ChartImageAnchor, n> t{};
  // The index is the glyph number, so n is also the first glyph without an anchor. With 101 rows,
  // glyph 100 is the last one covered.
  for (size_t g = 0; g < n; ++g) t[g] = Filler(set, static_cast<int>(g));
  return t;
}

// A kernel context whose map holds a cell, and the aid and light image sets
// registered with their anchor tables.
class AidSymbols : public ::testing::Test {
 protected:
  // Fills in the hand-set anchors before registering the tables, then gives the context a map on a
  // cell and proves that the map yields a scale. The tests rely on all of this: a lookup without a
  // scale gives no symbol at all, and one without a table row gives no anchor.
  void SetUp() override {
    // These rows replace the filler, and a test row that ends on one of these glyphs spells out
    // its anchor as a literal. Changing a pair here means changing those literals too: {7, 12} for
    // glyph 37 of set 20, {5, 11} for glyph 1, {7, 2} for glyph 33 of set 27.
    set20[37] = {7, 12};
    set20[1] = {5, 11};
    set27[33] = {7, 2};
    set22[17] = {4, 28};
    set22[10] = {3, 30};
    // All eight rows are given, since the light tests compare literal anchors. Glyphs 1 and 2
    // share an anchor, as do 3 and 4, and 6 and 7, so the anchor alone cannot tell such a pair
    // apart and the tests check the glyph number as well.
    set24 = {{{5, 11}, {2, 16}, {2, 16}, {4, 13}, {4, 13}, {8, 12}, {6, 13}, {6, 13}}};
    Register(20, set20.data(), static_cast<int32_t>(set20.size()));
    Register(27, set27.data(), static_cast<int32_t>(set27.size()));
    Register(22, set22.data(), static_cast<int32_t>(set22.size()));
    Register(24, set24.data(), static_cast<int32_t>(set24.size()));
    InstalledCharts charts({chart_files::OneCellChart({})});
    context->map2 = chart_files::MapOnCell(0, 1000000, 1000000, 1100000, 1100000);
    double scale = 0;
    // Tests that do not call SetScale run at this value, which counts as large scale.
    context->map2.window.displayScale = 1.0;
    // Checks the precondition of the lookups. When this fails, gtest skips the test body, so a
    // broken map shows here once and not as a wrong symbol in row after row.
    ASSERT_EQ(charts::glue::GetMapScale(context.get(), &scale), kChartOk);
  }
  // gtest runs this before it destroys the fixture's members, so the call comes while the anchor
  // arrays handed to Register still exist.
  void TearDown() override { ClearChartDrawTables(); }

  // Puts an anchor table of count rows into a slot. A slot may be registered again: two tests call
  // this after SetUp to shorten or drop a table, and the later call is the one that counts. A
  // failed assertion leaves this helper but not its caller.
  void Register(int32_t slot, const ChartImageAnchor* anchors, int32_t count) {
    ASSERT_EQ(ChartRegisterMarkerSet(surface.get(), kImages, sizeof kImages, slot, 2, 2, 2,
                                     anchors, count),
              kChartOk);
  }
  // Lookups take the scale from the map at the time of the call, so a test can change it between
  // two rows without registering the image sets again.
  void SetScale(double scale) { context->map2.window.displayScale = scale; }

  // The same zero bytes serve as image data for all four sets. The tests compare glyph numbers and
  // anchors and draw nothing, so the pixels do not matter.
  static constexpr uint8_t kImages[64] = {};
  TestSurface surface{8, 8};
  // The sizes must cover the glyphs the rows expect with an anchor: the highest are 100 in set 20
  // (the red sphere topmark), 78 in set 27 (the small red cone) and 7 in set 24. A glyph past the
  // end would come back without its anchor.
  std::array<ChartImageAnchor, 101> set20 = AnchorTable<101>(20);
  std::array<ChartImageAnchor, 81> set27 = AnchorTable<81>(27);
  std::array<ChartImageAnchor, 52> set22 = AnchorTable<52>(22);
  std::array<ChartImageAnchor, 8> set24{};
  std::unique_ptr<charts::ChartKernelContext> context =
      std::make_unique<charts::ChartKernelContext>();
};

// ---- aids ----

// The anchor a test starts with: a rule that writes none leaves it.
constexpr ChartImageAnchor kUntouched{-77, -77};

// One lookup with its expected result. The initialisers go by position, so a field added in the
// middle shifts the values of all rows; countOverride stands last with a default so that most rows
// can leave it out.
struct AidRow {
  const char* what;
  uint8_t classCode;
  std::vector<uint8_t> colours;
  uint8_t boyshp, bcnshp, catcam, topshp, marsys, catras;
  // The rule sets are 1 and 2. The rows with 0 and 3 show that another number gives neither image
  // set nor glyph.
  int32_t symbolSet;
  double scale;
  // Expected:
  uint8_t set, glyph;
  // nullopt: no anchor written.
  std::optional<ChartImageAnchor> anchor;
  // The colour count stored, when not the list's size; the colours given
  // are stored all the same.
  int countOverride = -1;
};

// Builds the entry a row describes, starting from InitAidEntry so that colours beyond the row's
// list hold N. List and count are written apart, which lets a row store a count that does not fit
// its colours.
AidEntry EntryOf(const AidRow& r) {
  AidEntry e;
  InitAidEntry(&e, r.classCode);
  // Keeps the copy inside the entry's fixed colour array, however long a row's list is.
  const size_t stored = std::min<size_t>(r.colours.size(), kPointListValues);
  std::copy_n(r.colours.begin(), stored, e.colours);
  // The test is for 0 or more because 0 is a real override: the row with {R} and a count of 0
  // expects the uncoloured cone, glyph 85, where a counted red gives 98. In the other direction,
  // {B, Y} with a count of 40 is stored as 40 and left to the lookup to limit.
  e.colourCount = static_cast<uint8_t>(r.countOverride >= 0 ? r.countOverride : r.colours.size());
  e.buoyShape = r.boyshp;
  e.beaconShape = r.bcnshp;
  e.cardinalCategory = r.catcam;
  e.topmarkShape = r.topshp;
  e.markingSystem = r.marsys;
  e.radarStationCategory = r.catras;
  return e;
}

// Turns an anchor into text so that one comparison covers both its presence and its two numbers,
// and a failure prints readable values. The word for no anchor cannot equal a bracketed pair.
std::string Show(const std::optional<ChartImageAnchor>& a) {
  if (!a) return "none";
  return "(" + std::to_string(a->dx) + ", " + std::to_string(a->dy) + ")";
}

// Ties the numbers written by hand at the top of the test to the catalogue. Without this, a
// mistyped class code would make the rule tests ask about another class and fail in a way that is
// hard to trace.
TEST(AidSymbolCodes, TheRulesClassAndAttributeCodesAreTheCataloguesOwn) {
  struct Code {
    int32_t code;
    const char* acronym;
  };
  for (const Code& c : {Code{BCNCAR, "BCNCAR"}, Code{BCNISD, "BCNISD"}, Code{BCNLAT, "BCNLAT"},
                        Code{BCNSAW, "BCNSAW"}, Code{BCNSPP, "BCNSPP"}, Code{BOYCAR, "BOYCAR"},
                        Code{BOYINB, "BOYINB"}, Code{BOYISD, "BOYISD"}, Code{BOYLAT, "BOYLAT"},
                        Code{BOYSAW, "BOYSAW"}, Code{BOYSPP, "BOYSPP"}, Code{DAYMAR, "DAYMAR"},
                        Code{FOGSIG, "FOGSIG"}, Code{LIGHTS, "LIGHTS"}, Code{LITFLT, "LITFLT"},
                        Code{LITVES, "LITVES"}, Code{RADLNE, "RADLNE"}, Code{RADRFL, "RADRFL"},
                        Code{RADSTA, "RADSTA"}, Code{RDOSTA, "RDOSTA"}, Code{RETRFL, "RETRFL"},
                        Code{RTPBCN, "RTPBCN"}, Code{TOPMAR, "TOPMAR"}})
    EXPECT_STREQ(GetClassRecord(c.code)->acronym, c.acronym);
  // Attributes are numbered apart from classes and need their own lookup: 72 is COLOUR here but
  // LITFLT among the classes, and 11 is CATCAM here but BOYCAR there.
  for (const Code& c : {Code{72, "COLOUR"}, Code{51, "CATRAS"}, Code{135, "TOPSHP"},
                        Code{103, "MARSYS"}, Code{2, "BOYSHP"}, Code{1, "BCNSHP"},
                        Code{11, "CATCAM"}, Code{35, "CATLIT"}, Code{102, "LITVIS"},
                        Code{152, "abrchr"}})
    EXPECT_STREQ(FindAttributeRecord(c.code)->acronym, c.acronym);
}

// Runs the rows one by one through LookUpObjectStyle. Each row gets its own scale, entry and
// anchor, so rows do not depend on their order, and failures are reported with the row's name
// while the loop goes on.
TEST_F(AidSymbols, EveryRuleOfBothSymbolSets) {
  const std::optional<ChartImageAnchor> none;
  // Many buoy glyphs are a base for the shape plus a step for the colours. The pillar's base is 37
  // and black over yellow adds 5, giving 42. Some shapes also test the colour count: with {B, Y,
  // W} the pillar still gives 42, while the conical buoy matches no rule and falls back to 37.
  // Small-scale numbers need care, as the distance between the sets varies: buoys lie 4 lower in
  // set 27 (42 and 38), the cairn 12 (74 and 62), the light float 16 (79 and 63), the red cone
  // topmark 20 (98 and 78).
  const std::vector<AidRow> rows = {
      // what, class, colours, BOYSHP, BCNSHP, CATCAM, TOPSHP, MARSYS, CATRAS, set, scale
      // -> image set, glyph, anchor
      // -- symbol set 2, buoys --
      {"red conical lateral", BOYLAT, {R}, 1, N, N, N, N, N, 2, kLarge, 20, 30, Filler(20, 30)},
      {"red conical lateral small", BOYLAT, {R}, 1, N, N, N, N, N, 2, kSmall, 27, 26, Filler(27, 26)},
      {"north cardinal pillar", BOYCAR, {B, Y}, 4, N, 1, N, N, N, 2, kLarge, 20, 42, Filler(20, 42)},
      {"north cardinal pillar small", BOYCAR, {B, Y}, 4, N, 1, N, N, N, 2, kSmall, 27, 38, Filler(27, 38)},
      {"pillar tests no count", BOYCAR, {B, Y, W}, 4, N, 1, N, N, N, 2, kLarge, 20, 42, Filler(20, 42)},
      {"conical tests the count", BOYCAR, {B, Y, W}, 1, N, 1, N, N, N, 2, kLarge, 20, 37, ChartImageAnchor{7, 12}},
      {"conical tests the count small", BOYCAR, {B, Y, W}, 1, N, 1, N, N, N, 2, kSmall, 27, 33, ChartImageAnchor{7, 2}},
      {"east cardinal spar", BOYCAR, {B, Y, B}, 5, N, 2, N, N, N, 2, kLarge, 20, 57, Filler(20, 57)},
      {"south cardinal can", BOYCAR, {Y, B}, 2, N, 3, N, N, N, 2, kLarge, 20, 25, Filler(20, 25)},
      {"west spherical tests no count", BOYCAR, {Y, B, Y, W}, 3, N, 4, N, N, N, 2, kLarge, 20, 48, Filler(20, 48)},
      {"west conical tests the count", BOYCAR, {Y, B, Y, W}, 1, N, 4, N, N, N, 2, kLarge, 20, 37, ChartImageAnchor{7, 12}},
      {"east spherical tests the count", BOYCAR, {B, Y, B, W}, 3, N, 2, N, N, N, 2, kLarge, 20, 37, ChartImageAnchor{7, 12}},
      {"uncoloured cardinal can", BOYCAR, {}, 2, N, N, N, N, N, 2, kLarge, 20, 19, Filler(20, 19)},
      {"cardinal colour step only", BOYCAR, {Y, B, Y}, 1, N, N, N, N, N, 2, kLarge, 20, 40, Filler(20, 40)},
      {"cardinal colour step (yellow, black)", BOYCAR, {Y, B}, 9, N, 3, N, N, N, 2, kLarge, 20, 43, Filler(20, 43)},
      {"cardinal barrel", BOYCAR, {}, 6, N, N, N, N, N, 2, kLarge, 20, 14, Filler(20, 14)},
      {"coloured cardinal barrel", BOYCAR, {B, Y}, 6, N, 1, N, N, N, 2, kLarge, 20, 42, Filler(20, 42)},
      {"installation can light", BOYINB, {R}, 2, N, N, N, N, N, 2, kLarge, 20, 27, Filler(20, 27)},
      {"installation can dark", BOYINB, {B}, 2, N, N, N, N, N, 2, kLarge, 20, 28, Filler(20, 28)},
      {"installation can light small", BOYINB, {R}, 2, N, N, N, N, N, 2, kSmall, 27, 23, Filler(27, 23)},
      {"installation barrel light", BOYINB, {Y}, 6, N, N, N, N, N, 2, kLarge, 20, 17, Filler(20, 17)},
      {"installation super-buoy light", BOYINB, {R}, 7, N, N, N, N, N, 2, kLarge, 20, 64, Filler(20, 64)},
      {"installation super-buoy dark", BOYINB, {G}, 7, N, N, N, N, N, 2, kLarge, 20, 65, Filler(20, 65)},
      {"installation can blue", BOYINB, {Bu}, 2, N, N, N, N, N, 2, kLarge, 20, 65, Filler(20, 65)},
      {"installation can uncoloured", BOYINB, {}, 2, N, N, N, N, N, 2, kLarge, 20, 19, Filler(20, 19)},
      {"installation pillar uncoloured", BOYINB, {}, 4, N, N, N, N, N, 2, kLarge, 20, 37, ChartImageAnchor{7, 12}},
      {"installation pillar light", BOYINB, {R}, 4, N, N, N, N, N, 2, kLarge, 20, 64, Filler(20, 64)},
      {"installation pillar white", BOYINB, {W}, 4, N, N, N, N, N, 2, kLarge, 20, 65, Filler(20, 65)},
      {"installation without a shape", BOYINB, {}, N, N, N, N, N, N, 2, kLarge, 20, 65, Filler(20, 65)},
      {"installation without a shape, yellow", BOYINB, {Y}, N, N, N, N, N, N, 2, kLarge, 20, 64, Filler(20, 64)},
      {"isolated danger conical", BOYISD, {B, R, B}, 1, N, N, N, N, N, 2, kLarge, 20, 33, Filler(20, 33)},
      {"isolated danger conical uncoloured", BOYISD, {}, 1, N, N, N, N, N, 2, kLarge, 20, 29, Filler(20, 29)},
      {"isolated danger two colours", BOYISD, {B, R}, 1, N, N, N, N, N, 2, kLarge, 20, 41, Filler(20, 41)},
      {"isolated danger super-buoy", BOYISD, {}, 7, N, N, N, N, N, 2, kLarge, 20, 61, Filler(20, 61)},
      {"isolated danger coloured super-buoy", BOYISD, {B, R, B}, 7, N, N, N, N, N, 2, kLarge, 20, 41, Filler(20, 41)},
      {"safe water conical", BOYSAW, {R, W}, 1, N, N, N, N, N, 2, kLarge, 20, 36, Filler(20, 36)},
      {"safe water spar", BOYSAW, {W, R, W}, 5, N, N, N, N, N, 2, kLarge, 20, 60, Filler(20, 60)},
      {"safe water spherical uncoloured", BOYSAW, {}, 3, N, N, N, N, N, 2, kLarge, 20, 45, Filler(20, 45)},
      {"safe water red", BOYSAW, {R}, 1, N, N, N, N, N, 2, kLarge, 20, 44, Filler(20, 44)},
      {"safe water barrel", BOYSAW, {}, 6, N, N, N, N, N, 2, kSmall, 27, 10, Filler(27, 10)},
      {"lateral without a shape rule", BOYLAT, {G, R}, 9, N, N, N, N, N, 2, kLarge, 20, 34, Filler(20, 34)},
      {"special purpose ice buoy blue", BOYSPP, {Bu}, 8, N, N, N, N, N, 2, kLarge, 20, 53, Filler(20, 53)},
      {"special purpose can", BOYSPP, {}, 2, N, N, N, N, N, 2, kLarge, 20, 19, Filler(20, 19)},
      {"special purpose can light", BOYSPP, {Y}, 2, N, N, N, N, N, 2, kLarge, 20, 20, Filler(20, 20)},
      {"special purpose can dark", BOYSPP, {B}, 2, N, N, N, N, N, 2, kLarge, 20, 21, Filler(20, 21)},
      {"special purpose can blue", BOYSPP, {Bu}, 2, N, N, N, N, N, 2, kLarge, 20, 45, Filler(20, 45)},
      {"special purpose can light small", BOYSPP, {Y}, 2, N, N, N, N, N, 2, kSmall, 27, 16, Filler(27, 16)},
      {"special purpose super-buoy", BOYSPP, {}, 7, N, N, N, N, N, 2, kLarge, 20, 61, Filler(20, 61)},
      {"special purpose ice buoy light", BOYSPP, {R}, 8, N, N, N, N, N, 2, kLarge, 20, 54, Filler(20, 54)},
      {"special purpose ice buoy dark", BOYSPP, {G}, 8, N, N, N, N, N, 2, kLarge, 20, 55, Filler(20, 55)},
      {"special purpose without a shape", BOYSPP, {}, N, N, N, N, N, N, 2, kLarge, 20, 53, Filler(20, 53)},
      // -- symbol set 2, beacons --
      {"beacon tower", BCNLAT, {}, N, 3, N, N, N, N, 2, kLarge, 20, 13, Filler(20, 13)},
      {"beacon tower small", BCNLAT, {}, N, 3, N, N, N, N, 2, kSmall, 27, 9, Filler(27, 9)},
      {"cairn", BCNSPP, {}, N, 6, N, N, N, N, 2, kLarge, 20, 74, Filler(20, 74)},
      {"cairn small", BCNSPP, {}, N, 6, N, N, N, N, 2, kSmall, 27, 62, Filler(27, 62)},
      {"stake", BCNSAW, {}, N, 1, N, N, N, N, 2, kLarge, 20, 8, Filler(20, 8)},
      {"lattice beacon", BCNISD, {}, N, 4, N, N, N, N, 2, kSmall, 27, 7, Filler(27, 7)},
      {"isolated danger beacon", BCNISD, {}, N, 2, N, N, N, N, 2, kLarge, 20, 3, Filler(20, 3)},
      {"coloured beacon tower", BCNISD, {B, R, B}, N, 3, N, N, N, N, 2, kLarge, 20, 3, Filler(20, 3)},
      {"safe water beacon", BCNSAW, {R, W}, N, 5, N, N, N, N, 2, kLarge, 20, 6, Filler(20, 6)},
      {"cardinal beacon colour step", BCNCAR, {B, Y}, N, 1, N, N, N, N, 2, kLarge, 20, 4, Filler(20, 4)},
      {"cardinal pile beacon", BCNCAR, {B, Y, W}, N, 5, 1, N, N, N, 2, kLarge, 20, 4, Filler(20, 4)},
      {"cardinal buoyant beacon west", BCNCAR, {Y, B, Y, B}, N, 7, 4, N, N, N, 2, kLarge, 20, 2, Filler(20, 2)},
      {"cardinal tower, three colours", BCNCAR, {B, Y, W}, N, 3, 1, N, N, N, 2, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"cardinal tower uncoloured", BCNCAR, {}, N, 3, N, N, N, N, 2, kLarge, 20, 13, Filler(20, 13)},
      {"cardinal pile uncoloured", BCNCAR, {}, N, 5, N, N, N, N, 2, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"cardinal beacon (yellow, black, yellow)", BCNCAR, {Y, B, Y}, N, N, N, N, N, N, 2, kSmall, 27, 2, Filler(27, 2)},
      {"special purpose beacon yellow", BCNSPP, {Y}, N, N, N, N, N, N, 2, kLarge, 20, 0, Filler(20, 0)},
      {"special purpose beacon yellow small", BCNSPP, {Y}, N, N, N, N, N, N, 2, kSmall, 27, 0, Filler(27, 0)},
      {"special purpose beacon red", BCNSPP, {R}, N, N, N, N, N, N, 2, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      // -- symbol set 2, other aids --
      {"daymark triangle up", DAYMAR, {}, N, N, N, 24, N, N, 2, kLarge, 20, 76, Filler(20, 76)},
      {"daymark triangle down", DAYMAR, {}, N, N, N, 25, N, N, 2, kLarge, 20, 77, Filler(20, 77)},
      {"daymark other, small", DAYMAR, {}, N, N, N, 1, N, N, 2, kSmall, 20, 75, Filler(20, 75)},
      {"fog signal small", FOGSIG, {}, N, N, N, N, N, N, 2, kSmall, 20, 78, Filler(20, 78)},
      {"light float", LITFLT, {}, N, N, N, N, N, N, 2, kLarge, 20, 79, Filler(20, 79)},
      {"light float small", LITFLT, {}, N, N, N, N, N, N, 2, kSmall, 27, 63, Filler(27, 63)},
      {"light vessel", LITVES, {}, N, N, N, N, N, N, 2, kLarge, 20, 80, Filler(20, 80)},
      {"light vessel small", LITVES, {}, N, N, N, N, N, N, 2, kSmall, 27, 64, Filler(27, 64)},
      {"radar line", RADLNE, {}, N, N, N, N, N, N, 2, kLarge, 20, 255, none},
      {"radar reflector", RADRFL, {}, N, N, N, N, N, N, 2, kLarge, 20, 81, Filler(20, 81)},
      {"radar surveillance station", RADSTA, {}, N, N, N, N, N, 1, 2, kSmall, 20, 73, Filler(20, 73)},
      {"coast radar station", RADSTA, {}, N, N, N, N, N, 2, 2, kLarge, 20, 82, Filler(20, 82)},
      {"coast radar station small", RADSTA, {}, N, N, N, N, N, 2, 2, kSmall, 20, 82, Filler(20, 82)},
      {"other radar station", RADSTA, {}, N, N, N, N, N, 3, 2, kLarge, 22, 10, ChartImageAnchor{3, 30}},
      {"radar station without category", RADSTA, {}, N, N, N, N, N, N, 2, kSmall, 22, 10, ChartImageAnchor{3, 30}},
      {"radio station", RDOSTA, {}, N, N, N, N, N, N, 2, kLarge, 20, 82, Filler(20, 82)},
      {"retro-reflector", RETRFL, {}, N, N, N, N, N, N, 2, kLarge, 20, 84, Filler(20, 84)},
      {"radar transponder", RTPBCN, {}, N, N, N, N, N, N, 2, kSmall, 20, 83, Filler(20, 83)},
      {"topmark cone up red", TOPMAR, {R}, N, N, N, 1, N, N, 2, kLarge, 20, 98, Filler(20, 98)},
      {"topmark cone up red small", TOPMAR, {R}, N, N, N, 1, N, N, 2, kSmall, 27, 78, Filler(27, 78)},
      {"topmark cone up green", TOPMAR, {G, R}, N, N, N, 1, N, N, 2, kLarge, 20, 99, Filler(20, 99)},
      {"topmark cone up uncoloured", TOPMAR, {}, N, N, N, 1, N, N, 2, kLarge, 20, 85, Filler(20, 85)},
      {"topmark cone down", TOPMAR, {R}, N, N, N, 2, N, N, 2, kSmall, 27, 66, Filler(27, 66)},
      {"topmark sphere red", TOPMAR, {R}, N, N, N, 3, N, N, 2, kLarge, 20, 100, Filler(20, 100)},
      {"topmark sphere green small", TOPMAR, {G}, N, N, N, 3, N, N, 2, kSmall, 27, 71, Filler(27, 71)},
      {"topmark two spheres", TOPMAR, {}, N, N, N, 4, N, N, 2, kLarge, 20, 92, Filler(20, 92)},
      {"topmark cylinder red", TOPMAR, {R}, N, N, N, 5, N, N, 2, kLarge, 20, 96, Filler(20, 96)},
      {"topmark cylinder green small", TOPMAR, {G}, N, N, N, 5, N, N, 2, kSmall, 27, 77, Filler(27, 77)},
      {"topmark cylinder other", TOPMAR, {W}, N, N, N, 5, N, N, 2, kLarge, 20, 93, Filler(20, 93)},
      {"topmark board", TOPMAR, {}, N, N, N, 6, N, N, 2, kSmall, 27, 74, Filler(27, 74)},
      {"topmark x-shape", TOPMAR, {}, N, N, N, 7, N, N, 2, kLarge, 20, 95, Filler(20, 95)},
      {"topmark cones point to point", TOPMAR, {}, N, N, N, 10, N, N, 2, kSmall, 27, 70, Filler(27, 70)},
      {"topmark cones base to base", TOPMAR, {}, N, N, N, 11, N, N, 2, kLarge, 20, 89, Filler(20, 89)},
      {"topmark cones up", TOPMAR, {}, N, N, N, 13, N, N, 2, kLarge, 20, 87, Filler(20, 87)},
      {"topmark cones down small", TOPMAR, {}, N, N, N, 14, N, N, 2, kSmall, 27, 68, Filler(27, 68)},
      {"topmark without an image", TOPMAR, {}, N, N, N, 8, N, N, 2, kLarge, 20, 255, none},
      {"topmark without an image small", TOPMAR, {}, N, N, N, 8, N, N, 2, kSmall, 27, 255, none},
      {"a class without a rule", kBerth, {}, N, N, N, N, N, N, 2, kLarge, 22, 17, ChartImageAnchor{4, 28}},
      {"a light through the aid rules", LIGHTS, {R}, N, N, N, N, N, N, 2, kSmall, 22, 17, ChartImageAnchor{4, 28}},
      // -- symbol set 1 --
      {"set 1 cardinal buoy", BOYCAR, {B, Y}, 4, N, 1, N, N, N, 1, kLarge, 20, 39, Filler(20, 39)},
      {"set 1 cardinal buoy small", BOYCAR, {B, Y}, 4, N, 1, N, N, N, 1, kSmall, 27, 35, Filler(27, 35)},
      {"set 1 installation red", BOYINB, {R}, 2, N, N, N, N, N, 1, kSmall, 20, 66, Filler(20, 66)},
      {"set 1 installation yellow", BOYINB, {Y}, 2, N, N, N, N, N, 1, kLarge, 20, 67, Filler(20, 67)},
      {"set 1 isolated danger buoy", BOYISD, {B, R, B}, 1, N, N, N, N, N, 1, kSmall, 20, 69, Filler(20, 69)},
      {"set 1 safe water buoy", BOYSAW, {R, W}, 1, N, N, N, N, N, 1, kLarge, 20, 70, Filler(20, 70)},
      {"set 1 special purpose yellow", BOYSPP, {Y}, 2, N, N, N, N, N, 1, kLarge, 20, 66, Filler(20, 66)},
      {"set 1 special purpose (red, green, white)", BOYSPP, {R, G, W}, 2, N, N, N, N, N, 1, kLarge, 20, 71, Filler(20, 71)},
      {"set 1 special purpose green", BOYSPP, {G}, 2, N, N, N, N, N, 1, kSmall, 20, 67, Filler(20, 67)},
      {"set 1 cardinal beacon", BCNCAR, {B, Y}, N, 3, 1, N, N, N, 1, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"set 1 cardinal beacon small", BCNCAR, {}, N, 3, N, N, N, N, 1, kSmall, 27, 1, Filler(27, 1)},
      {"set 1 isolated danger beacon", BCNISD, {B, R, B, W}, N, N, N, N, N, N, 1, kLarge, 20, 3, Filler(20, 3)},
      {"set 1 isolated danger beacon black", BCNISD, {B}, N, N, N, N, N, N, 1, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"set 1 safe water beacon", BCNSAW, {W, R}, N, N, N, N, N, N, 1, kSmall, 27, 6, Filler(27, 6)},
      {"set 1 safe water beacon (red, white, red)", BCNSAW, {R, W, R}, N, N, N, N, N, N, 1, kLarge, 20, 6, Filler(20, 6)},
      {"set 1 safe water beacon red", BCNSAW, {R}, N, N, N, N, N, N, 1, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"set 1 special purpose beacon yellow", BCNSPP, {Y}, N, N, N, N, N, N, 1, kLarge, 20, 0, Filler(20, 0)},
      {"set 1 special purpose beacon two colours", BCNSPP, {Y, B}, N, N, N, N, N, N, 1, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"set 1 lateral beacon yellow", BCNLAT, {Y}, N, N, N, N, 0, N, 1, kLarge, 20, 255, none},
      {"set 1 lateral beacon yellow small", BCNLAT, {Y}, N, N, N, N, 0, N, 1, kSmall, 27, 255, none},
      {"set 1 lateral beacon yellow IALA A", BCNLAT, {Y}, N, N, N, N, 1, N, 1, kSmall, 20, 255, none},
      {"set 1 lateral beacon red IALA A", BCNLAT, {R}, N, N, N, N, 1, N, 1, kSmall, 20, 9, Filler(20, 9)},
      {"set 1 lateral beacon (green, red) IALA A", BCNLAT, {G, R}, N, N, N, N, 1, N, 1, kLarge, 20, 12, Filler(20, 12)},
      {"set 1 lateral beacon (red, green, red) IALA B", BCNLAT, {R, G, R}, N, N, N, N, 2, N, 1, kSmall, 20, 11, Filler(20, 11)},
      {"set 1 lateral beacon green IALA B", BCNLAT, {G}, N, N, N, N, 2, N, 1, kLarge, 20, 10, Filler(20, 10)},
      {"set 1 lateral beacon uncoloured", BCNLAT, {}, N, N, N, N, 0, N, 1, kSmall, 27, 1, Filler(27, 1)},
      {"set 1 lateral beacon uncoloured IALA A", BCNLAT, {}, N, N, N, N, 1, N, 1, kSmall, 20, 1, ChartImageAnchor{5, 11}},
      {"set 1 lateral beacon of four colours", BCNLAT, {R, G, R, G}, N, N, N, N, N, N, 1, kLarge, 20, 1, ChartImageAnchor{5, 11}},
      {"set 1 lateral beacon red", BCNLAT, {R}, N, N, N, N, N, N, 1, kSmall, 27, 0, Filler(27, 0)},
      {"set 1 daymark", DAYMAR, {}, N, N, N, 25, N, N, 1, kSmall, 20, 77, Filler(20, 77)},
      {"set 1 fog signal", FOGSIG, {}, N, N, N, N, N, N, 1, kLarge, 20, 78, Filler(20, 78)},
      {"set 1 light float small", LITFLT, {}, N, N, N, N, N, N, 1, kSmall, 27, 63, Filler(27, 63)},
      {"set 1 light vessel", LITVES, {}, N, N, N, N, N, N, 1, kLarge, 20, 80, Filler(20, 80)},
      {"set 1 radar line", RADLNE, {}, N, N, N, N, N, N, 1, kLarge, 255, 255, none},
      {"set 1 radar reflector", RADRFL, {}, N, N, N, N, N, N, 1, kLarge, 20, 81, Filler(20, 81)},
      {"set 1 radar surveillance station", RADSTA, {}, N, N, N, N, N, 1, 1, kSmall, 20, 73, Filler(20, 73)},
      {"set 1 coast radar station", RADSTA, {}, N, N, N, N, N, 2, 1, kLarge, 20, 82, Filler(20, 82)},
      {"set 1 coast radar station small", RADSTA, {}, N, N, N, N, N, 2, 1, kSmall, 20, 82, Filler(20, 82)},
      {"set 1 other radar station", RADSTA, {}, N, N, N, N, N, 3, 1, kLarge, 22, 10, ChartImageAnchor{3, 30}},
      {"set 1 radio station", RDOSTA, {}, N, N, N, N, N, N, 1, kLarge, 20, 82, Filler(20, 82)},
      {"set 1 retro-reflector", RETRFL, {}, N, N, N, N, N, N, 1, kSmall, 20, 84, Filler(20, 84)},
      {"set 1 radar transponder", RTPBCN, {}, N, N, N, N, N, N, 1, kLarge, 20, 83, Filler(20, 83)},
      {"set 1 topmark two spheres", TOPMAR, {}, N, N, N, 4, N, N, 1, kLarge, 20, 92, Filler(20, 92)},
      {"set 1 topmark two spheres small", TOPMAR, {}, N, N, N, 4, N, N, 1, kSmall, 27, 72, Filler(27, 72)},
      {"set 1 topmark cones point to point", TOPMAR, {}, N, N, N, 10, N, N, 1, kLarge, 20, 90, Filler(20, 90)},
      {"set 1 topmark cones base to base small", TOPMAR, {}, N, N, N, 11, N, N, 1, kSmall, 27, 69, Filler(27, 69)},
      {"set 1 topmark cones up", TOPMAR, {}, N, N, N, 13, N, N, 1, kLarge, 20, 87, Filler(20, 87)},
      {"set 1 topmark cones down", TOPMAR, {}, N, N, N, 14, N, N, 1, kLarge, 20, 88, Filler(20, 88)},
      {"set 1 topmark cone up red", TOPMAR, {R}, N, N, N, 1, N, N, 1, kLarge, 20, 255, none},
      {"set 1 class without a rule", kBerth, {}, N, N, N, N, N, N, 1, kSmall, 22, 17, ChartImageAnchor{4, 28}},
      // -- the colour list --
      {"a colour past the count matches nothing", BOYLAT, {R, G}, 1, N, N, N, N, N, 2, kLarge, 20, 30, Filler(20, 30), 1},
      {"an empty list's first colour is 0", TOPMAR, {R}, N, N, N, 1, N, N, 2, kLarge, 20, 85, Filler(20, 85), 0},
      {"a count above 15 counts as 15", BOYCAR, {B, Y}, 4, N, 1, N, N, N, 2, kLarge, 20, 42, Filler(20, 42), 40},
      {"a count above 15 is not 2", BOYCAR, {B, Y}, 1, N, 1, N, N, N, 2, kLarge, 20, 37, ChartImageAnchor{7, 12}, 40},
      // -- the display scale, to three decimals --
      {"2.0004 is large scale", BOYLAT, {R}, 1, N, N, N, N, N, 2, 2.0004, 20, 30, Filler(20, 30)},
      {"2.0006 is small scale", BOYLAT, {R}, 1, N, N, N, N, N, 2, 2.0006, 27, 26, Filler(27, 26)},
      // -- no symbol set --
      {"symbol set 0", BOYLAT, {R}, 1, N, N, N, N, N, 0, kLarge, 255, 255, none},
      {"symbol set 3", BCNCAR, {}, N, N, N, N, N, N, 3, kLarge, 255, 255, none},
  };
  for (const AidRow& r : rows) {
    // Has to come before the lookup, which picks between sets 20 and 27 by the map's current
    // scale.
    SetScale(r.scale);
    const AidEntry entry = EntryOf(r);
    // Starts afresh for each row. An anchor left over from the row before would look like one
    // written by a rule that writes none.
    ChartImageAnchor anchor = kUntouched;
    const PointSymbol s = LookUpObjectStyle(context.get(), r.classCode, &entry, &anchor, r.symbolSet);
    // Image set and glyph are checked apart because a rule can settle the first without the
    // second: the radar line gives set 20 with glyph 255 under symbol set 2, but 255 for both
    // under symbol set 1.
    EXPECT_EQ(s.imageSet, r.set) << r.what;
    EXPECT_EQ(s.glyph, r.glyph) << r.what;
    // Both scale factors are 1 even where no symbol is found, so these two checks need no
    // exception for the rows with 255.
    EXPECT_EQ(s.xScale, 1) << r.what;
    EXPECT_EQ(s.yScale, 1) << r.what;
    // Works out from the marker value whether the lookup wrote anything. This holds as long as no
    // registered table contains (-77, -77), because such a row would read as no anchor.
    const std::optional<ChartImageAnchor> written =
        anchor.dx == kUntouched.dx && anchor.dy == kUntouched.dy
            ? std::nullopt
            : std::optional<ChartImageAnchor>(anchor);
    EXPECT_EQ(Show(written), Show(r.anchor)) << r.what;
  }
}

// The lateral marks' colour lists of one to three reds and greens, as the
// rules' text gives them, against every shape.
struct LateralRow {
  // The first entry of each row selects the rules. For {R} a conical buoy gives 29 + 1 = 30 under
  // symbol set 2, and the beacon gives glyph 0, or 9 and 11 under symbol set 1 with IALA A and B.
  std::vector<uint8_t> colours;
  // Symbol set 2: the lateral buoy's colour step and the offset from the
  // shape's base glyph that its shape step gives shapes 1..5 (0: the list
  // has none, the colour step stays); the lateral beacon's glyph.
  int buoyColourStep, buoyOffset, beacon;
  // Symbol set 1: the lateral buoy's glyph; the lateral beacon's (255 none),
  // and its glyph under IALA A and under IALA B.
  int buoySet1, beaconSet1, ialaA, ialaB;
};

// Tries each list with nine shapes at both scales and with both symbol sets. The expected buoy
// glyph is computed from the row and the base table, the others are read from the row directly.
TEST_F(AidSymbols, LateralColourListsAgainstEveryShape) {
  // These are all 2 + 4 + 8 = 14 sequences of one to three reds and greens. Six have rules of
  // their own: R, G, RG, GR, RGR and GRG. The other eight share the fallback 29, 0, 1, 67, 255,
  // 255, 255, so a rule that matches too loosely, for instance on the first colour alone, shows up
  // in them.
  const std::vector<LateralRow> lists = {
      {{R}, 30, 1, 0, 66, 0, 9, 11},
      {{G}, 31, 2, 1, 67, 1, 12, 10},
      {{R, R}, 29, 0, 1, 67, 255, 255, 255},
      {{R, G}, 35, 6, 5, 71, 0, 9, 11},
      {{G, R}, 34, 5, 4, 72, 1, 12, 10},
      {{G, G}, 29, 0, 1, 67, 255, 255, 255},
      {{R, R, R}, 29, 0, 1, 67, 255, 255, 255},
      {{R, R, G}, 29, 0, 1, 67, 255, 255, 255},
      {{R, G, R}, 32, 3, 2, 68, 0, 9, 11},
      {{R, G, G}, 29, 0, 1, 67, 255, 255, 255},
      {{G, R, R}, 29, 0, 1, 67, 255, 255, 255},
      {{G, R, G}, 33, 4, 3, 69, 1, 12, 10},
      {{G, G, R}, 29, 0, 1, 67, 255, 255, 255},
      {{G, G, G}, 29, 0, 1, 67, 255, 255, 255},
  };
  // BOYSHP 1..8 and their base glyphs.
  const int base[9] = {-1, 29, 19, 45, 37, 53, 14, 61, 53};
  int checked = 0;
  for (const LateralRow& list : lists) {
    // Shape 9 has no base glyph and stands for a shape the rules do not know; it must keep the
    // glyph of the colour step, as shapes 6 to 8 do.
    for (uint8_t shape = 1; shape <= 9; ++shape) {
      for (const bool large : {true, false}) {
        SetScale(large ? kLarge : kSmall);
        const uint8_t scaledSet = large ? 20 : 27;
        const std::string what = "colours " + std::to_string(list.colours.size()) + ":" +
                                 std::to_string(list.colours[0]) + " shape " +
                                 std::to_string(shape) + (large ? " large" : " small");
        AidEntry buoy;
        InitAidEntry(&buoy, BOYLAT);
        // Copies without a limit, which is fine for these lists of at most three colours; a longer
        // list would need the clamp used in EntryOf.
        std::copy(list.colours.begin(), list.colours.end(), buoy.colours);
        buoy.colourCount = static_cast<uint8_t>(list.colours.size());
        buoy.buoyShape = shape;
        // Taken after the colours and count are filled in, so both entries carry the same list.
        // The shape then moves from the buoy field to the beacon field, and the marking system is
        // still N.
        AidEntry beacon = buoy;
        beacon.classCode = BCNLAT;
        beacon.buoyShape = N;
        beacon.beaconShape = shape;

        int buoyGlyph = list.buoyColourStep;
        // Red and green on a spar (shape 5) give 53 + 6 = 59, while on shape 7 they stay at the
        // colour step's 35. An offset of 0 marks a list without a rule, which keeps 29 for a can
        // as well and does not take the can's base 19. The limit on the shape also keeps the index
        // inside base, whose last entry is 8.
        if (shape <= 5 && list.buoyOffset != 0) buoyGlyph = base[shape] + list.buoyOffset;
        // Buoy glyphs sit four places lower in set 27, so 59 becomes 55 and 30 becomes 26.
        if (!large) buoyGlyph -= 4;
        // Filled by the lookups below but not compared; this test is about image sets and glyphs.
        ChartImageAnchor a{};
        PointSymbol s = LookUpObjectStyle(context.get(), BOYLAT, &buoy, &a, 2);
        EXPECT_EQ(s.imageSet, scaledSet) << "set 2 buoy " << what;
        EXPECT_EQ(s.glyph, buoyGlyph) << "set 2 buoy " << what;
        s = LookUpObjectStyle(context.get(), BCNLAT, &beacon, &a, 2);
        EXPECT_EQ(s.imageSet, scaledSet) << "set 2 beacon " << what;
        // With a colour list the beacon's glyph does not depend on its shape or on the scale; a
        // small scale changes the image set alone. An uncoloured tower, by contrast, has a glyph
        // of its own, 13, in the rule table.
        EXPECT_EQ(s.glyph, list.beacon) << "set 2 beacon " << what;
        s = LookUpObjectStyle(context.get(), BOYLAT, &buoy, &a, 1);
        // Symbol set 1 takes its lateral buoys from set 20 at both scales and ignores the shape,
        // so the expected numbers need neither scaledSet nor base.
        EXPECT_EQ(s.imageSet, 20) << "set 1 buoy " << what;
        EXPECT_EQ(s.glyph, list.buoySet1) << "set 1 buoy " << what;
        // Must run before the marking system is set, since the calls after it change the same
        // entry. Without a marking system the beacon follows the scale; with IALA A or B it comes
        // from set 20 at either scale.
        s = LookUpObjectStyle(context.get(), BCNLAT, &beacon, &a, 1);
        EXPECT_EQ(s.imageSet, scaledSet) << "set 1 beacon " << what;
        EXPECT_EQ(s.glyph, list.beaconSet1) << "set 1 beacon " << what;
        beacon.markingSystem = 1;
        s = LookUpObjectStyle(context.get(), BCNLAT, &beacon, &a, 1);
        EXPECT_EQ(s.imageSet, 20) << "set 1 IALA A beacon " << what;
        // The two systems swap the meaning of the colours: red first gives 9 here and 11 under
        // IALA B, green first gives 12 here and 10 there. A list without a rule expects 255,
        // though the image set is still 20.
        EXPECT_EQ(s.glyph, list.ialaA) << "set 1 IALA A beacon " << what;
        beacon.markingSystem = 2;
        s = LookUpObjectStyle(context.get(), BCNLAT, &beacon, &a, 1);
        EXPECT_EQ(s.imageSet, 20) << "set 1 IALA B beacon " << what;
        EXPECT_EQ(s.glyph, list.ialaB) << "set 1 IALA B beacon " << what;
        ++checked;
      }
    }
  }
  // Counts the combinations, 14 * 9 * 2 = 252, so that a loop cut short by a later edit cannot
  // pass unnoticed.
  EXPECT_EQ(checked, 14 * 9 * 2);
}

// Uses the red conical buoy, which gives glyph 30 or 26 when a scale is known, so an empty result
// can only come from what each call takes away.
TEST_F(AidSymbols, WithoutADisplayScaleThereIsNoSymbolAndTheAnchorStays) {
  AidEntry entry;
  InitAidEntry(&entry, BOYLAT);
  entry.colours[0] = R;
  entry.colourCount = 1;
  entry.buoyShape = 1;
  ChartImageAnchor anchor = kUntouched;
  // Takes the cell from the map set up by the fixture, and with it the scale the lookup needs.
  context->map2.cell.cell = -1;
  PointSymbol s = LookUpObjectStyle(context.get(), BOYLAT, &entry, &anchor, 2);
  EXPECT_EQ(s.imageSet, kNoImageSet);
  EXPECT_EQ(s.glyph, kNoGlyph);
  s = LookUpObjectStyle(nullptr, BOYLAT, &entry, &anchor, 1);
  EXPECT_EQ(s.glyph, kNoGlyph);
  s = LookUpObjectStyle(context.get(), BOYLAT, nullptr, &anchor, 2);
  EXPECT_EQ(s.glyph, kNoGlyph);
  // One anchor goes through all three calls without a reset, so this pair of checks covers the
  // missing scale, the missing context and the missing entry together.
  EXPECT_EQ(anchor.dx, kUntouched.dx);
  EXPECT_EQ(anchor.dy, kUntouched.dy);
}

TEST_F(AidSymbols, AGlyphBeyondTheRegisteredAnchorTableWritesNoAnchor) {
  // Set 20 with rows for glyphs 0..30 only, set 27 without a table.
  Register(20, set20.data(), 31);
  // An empty registration is accepted, and glyph lookup goes on without it: set 27 still gives its
  // glyph below, just no anchor.
  Register(27, nullptr, 0);
  AidEntry entry;
  InitAidEntry(&entry, BOYLAT);
  entry.colours[0] = R;
  entry.colourCount = 1;
  entry.buoyShape = 1;
  ChartImageAnchor anchor = kUntouched;
  SetScale(kLarge);
  // Glyph 30: the table's last row.
  EXPECT_EQ(LookUpObjectStyle(context.get(), BOYLAT, &entry, &anchor, 2).glyph, 30);
  // The expected value is (1020, 30). With 31 rows the last valid index is 30, so this is the edge
  // at which a comparison off by one would lose the anchor.
  EXPECT_EQ(anchor.dx, Filler(20, 30).dx);
  EXPECT_EQ(anchor.dy, Filler(20, 30).dy);
  // Glyph 35 lies past it, glyph 26 of set 27 in no table.
  anchor = kUntouched;
  entry.colours[1] = G;
  // Red and green on a conical buoy give 29 + 6 = 35, past the 31 rows. The glyph is returned all
  // the same; a missing anchor does not cancel the symbol.
  entry.colourCount = 2;
  EXPECT_EQ(LookUpObjectStyle(context.get(), BOYLAT, &entry, &anchor, 2).glyph, 35);
  EXPECT_EQ(anchor.dx, kUntouched.dx);
  SetScale(kSmall);
  // Brings the list back to red alone. Green is still stored in the second place but lies outside
  // the count, so the result is 30 - 4 = 26 and not the small version of 35.
  entry.colourCount = 1;
  EXPECT_EQ(LookUpObjectStyle(context.get(), BOYLAT, &entry, &anchor, 2).glyph, 26);
  EXPECT_EQ(anchor.dx, kUntouched.dx);
  // No anchor asked for.
  EXPECT_EQ(LookUpObjectStyle(context.get(), BOYLAT, &entry, nullptr, 2).glyph, 26);
}

// Checks the form of the lookup that returns a status and stores the symbol through a pointer.
// Category 3 has no radar rule of its own and leads to glyph 10 of set 22, whose anchor SetUp
// fixed at (3, 30).
TEST_F(AidSymbols, GetAidSymbolStoresTheFourBytes) {
  AidEntry entry;
  InitAidEntry(&entry, RADSTA);
  entry.radarStationCategory = 3;
  // Starts at zero, which differs from all four expected values, so each check below proves a
  // write.
  PointSymbol head{0, 0, 0, 0};
  ChartImageAnchor anchor = kUntouched;
  EXPECT_EQ(GetAidSymbol(context.get(), &head, &anchor, RADSTA, &entry, 2), kChartOk);
  EXPECT_EQ(head.imageSet, 22);
  EXPECT_EQ(head.glyph, 10);
  EXPECT_EQ(head.xScale, 1);
  EXPECT_EQ(head.yScale, 1);
  EXPECT_EQ(anchor.dx, 3);
  EXPECT_EQ(anchor.dy, 30);
  // A failed scale is still a success, with no symbol.
  context->map2.cell.cell = -1;
  EXPECT_EQ(GetAidSymbol(context.get(), &head, &anchor, RADSTA, &entry, 2), kChartOk);
  // head still held 22 and 10 from the first call, so this shows that a lookup without a symbol
  // overwrites the old one and does not leave it standing.
  EXPECT_EQ(head.imageSet, kNoImageSet);
  EXPECT_EQ(head.glyph, kNoGlyph);
  // The cell is still missing here, a state that returned kChartOk just above. The error therefore
  // comes from the null argument alone.
  EXPECT_EQ(GetAidSymbol(context.get(), nullptr, &anchor, RADSTA, &entry, 2),
            kChart2MissingArgument);
  EXPECT_EQ(GetAidSymbol(context.get(), &head, &anchor, RADSTA, nullptr, 2),
            kChart2MissingArgument);
}

TEST(AidEntries, StartWithoutAttributes) {
  AidEntry aid;
  // Fills the entry with a non-zero pattern first, so that a field the initialiser skips keeps
  // 0x11 bytes and fails its check. A fresh local could hold the right value by chance.
  std::memset(&aid, 0x11, sizeof aid);
  InitAidEntry(&aid, BOYSPP);
  EXPECT_EQ(aid.classCode, BOYSPP);
  EXPECT_EQ(aid.colourCount, 0);
  // Walks the whole array, not just the counted part: the count is 0, and colours past it must
  // read N too.
  for (uint8_t c : aid.colours) EXPECT_EQ(c, N);
  for (uint8_t v : {aid.radarStationCategory, aid.topmarkShape, aid.markingSystem, aid.buoyShape,
                    aid.beaconShape, aid.cardinalCategory})
    EXPECT_EQ(v, N);
  LightEntry light;
  std::memset(&light, 0x11, sizeof light);
  InitLightEntry(&light);
  for (int i = 0; i < kPointListValues; ++i) {
    EXPECT_EQ(light.colours[i], N);
    EXPECT_EQ(light.categories[i], N);
    EXPECT_EQ(light.visibilities[i], N);
  }
  // -1.0 in both sector fields together with a flag of 0 is how a light without sectors starts
  // out.
  EXPECT_EQ(light.sector1, -1.0);
  EXPECT_EQ(light.sector2, -1.0);
  EXPECT_EQ(light.sectorFlag, 0);
}

// ---- lights ----

struct LightRow {
  const char* what;
  // Holds one of two values, kLightFloating or kLightsClass. The row for a light on a beacon
  // passes the same value as those on a buoy, so it separates lights on another structure from
  // lights standing alone.
  uint8_t floating;
  uint8_t colour, category;
  int32_t symbolSet;
  uint8_t glyph;
  // Not optional as in AidRow, because a light lookup writes an anchor in any case. The row also
  // has no scale and no image set: the lookup takes no context, and its symbols come from
  // kLightSet.
  ChartImageAnchor anchor;
};

TEST_F(AidSymbols, LightsByFirstColourCategoryAndStructure) {
  constexpr uint8_t kOnBuoy = kLightFloating, kAlone = kLightsClass;
  constexpr uint8_t kFlood = 8, kStrip = 9, kSpot = 11;
  // Under symbol set 2 the structure comes first. On a buoy the rows show colour alone deciding: a
  // white spotlight gives 2 and a yellow strip light 1, where a spotlight standing alone gives 0
  // and a strip light 5. Under symbol set 1 the category comes first and the structure makes no
  // difference: yellow gives 6 both on a buoy and alone. A light without colour standing alone
  // gets 4, the same as green.
  const std::vector<LightRow> rows = {
      {"green light on a buoy", kOnBuoy, G, N, 2, 2, {2, 16}},
      {"green light alone", kAlone, G, N, 2, 4, {4, 13}},
      {"white spotlight alone", kAlone, W, kSpot, 2, 0, {5, 11}},
      {"white spotlight on a buoy", kOnBuoy, W, kSpot, 2, 2, {2, 16}},
      {"red light on a buoy", kOnBuoy, R, N, 2, 1, {2, 16}},
      {"yellow strip light on a beacon", kOnBuoy, Y, kStrip, 2, 1, {2, 16}},
      {"red light alone", kAlone, R, N, 2, 3, {4, 13}},
      {"flood light alone", kAlone, R, kFlood, 2, 0, {5, 11}},
      {"strip light alone", kAlone, G, kStrip, 2, 5, {8, 12}},
      {"light without colour alone", kAlone, N, N, 2, 4, {4, 13}},
      {"set 1 strip light on a buoy", kOnBuoy, W, kStrip, 1, 5, {8, 12}},
      {"set 1 yellow light on a buoy", kOnBuoy, Y, N, 1, 6, {6, 13}},
      {"set 1 yellow light alone", kAlone, Y, N, 1, 6, {6, 13}},
      {"set 1 green light on a buoy", kOnBuoy, G, N, 1, 7, {6, 13}},
      {"set 1 spotlight", kOnBuoy, R, kSpot, 1, 0, {5, 11}},
      {"set 1 flood light", kAlone, G, kFlood, 1, 0, {5, 11}},
  };
  for (const LightRow& r : rows) {
    LightEntry light;
    InitLightEntry(&light);
    light.colours[0] = r.colour;
    light.categories[0] = r.category;
    // Only the first values count.
    light.colours[1] = R;
    // Decoys. If the second category counted, the green light alone would turn from glyph 4 into
    // the strip light's 5; if the second colour did, the light without colour would turn from 4
    // into red's 3.
    light.categories[1] = kStrip;
    ChartImageAnchor anchor = kUntouched;
    const PointSymbol s = LookUpLightStyle(r.floating, &light, &anchor, r.symbolSet);
    EXPECT_EQ(s.imageSet, kLightSet) << r.what;
    EXPECT_EQ(s.glyph, r.glyph) << r.what;
    EXPECT_EQ(s.xScale, 1) << r.what;
    EXPECT_EQ(s.yScale, 1) << r.what;
    EXPECT_EQ(anchor.dx, r.anchor.dx) << r.what;
    EXPECT_EQ(anchor.dy, r.anchor.dy) << r.what;
  }
}

// Shows how lights differ from aids: where an aid's lookup leaves the caller's anchor alone when
// the table has no row, a light's lookup sets it to zero.
TEST_F(AidSymbols, ALightsAnchorIsAlwaysWrittenAndZeroWithoutARow) {
  // Set 24 with rows for glyphs 0..2 only.
  Register(24, set24.data(), 3);
  LightEntry light;
  InitLightEntry(&light);
  light.colours[0] = G;
  PointSymbol head{};
  ChartImageAnchor anchor = kUntouched;
  EXPECT_EQ(GetLightSymbol(&head, &anchor, kLightFloating, &light, 2), kChartOk);
  EXPECT_EQ(head.imageSet, kLightSet);
  // Green on a buoy gives glyph 2, the last of the three rows, and so still finds its anchor (2,
  // 16).
  EXPECT_EQ(head.glyph, 2);
  EXPECT_EQ(anchor.dx, 2);
  EXPECT_EQ(anchor.dy, 16);
  // Reset so that the zeros checked below must come from the second call. Green standing alone
  // gives glyph 4, outside the shortened table.
  anchor = kUntouched;
  EXPECT_EQ(GetLightSymbol(&head, &anchor, kLightsClass, &light, 2), kChartOk);
  EXPECT_EQ(head.glyph, 4);
  EXPECT_EQ(anchor.dx, 0);
  EXPECT_EQ(anchor.dy, 0);
  EXPECT_EQ(GetLightSymbol(nullptr, &anchor, kLightsClass, &light, 2), kChart2MissingArgument);
  EXPECT_EQ(GetLightSymbol(&head, &anchor, kLightsClass, nullptr, 2), kChart2MissingArgument);
  // The anchor pointer may be null, as with the aids, and the glyph comes back regardless: green
  // under symbol set 1 is 7.
  EXPECT_EQ(LookUpLightStyle(kLightsClass, &light, nullptr, 1).glyph, 7);
}

}  // namespace aid_symbols_test
