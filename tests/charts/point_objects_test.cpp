// The drawing of chart point layers: the symbol rules of every point class
// as a table of decoded objects (both symbol sets, both scales, both
// palettes), aid groups with their lights (floating symbols, the 31st
// light, the tables emptied at a group's end), the light sectors drawn at a
// group's end, soundings (the depth in the display unit, the digits),
// text placement, the point switches, and one golden cell drawn by the
// test-side layer walker.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "chart_files.h"
#include "chart_layer_walker.h"
#include "charts/chart_context.h"
#include "charts/chart_text_writer.h"
#include "charts/glue/chart_digits.h"
#include "charts/kernel/chart_draw_state.h"
#include "charts/kernel/chart_labels.h"
#include "charts/kernel/map_conversions.h"
#include "charts/kernel/object_catalogue.h"
#include "charts/kernel/point_drawing.h"
#include "charts/kernel/point_objects.h"
#include "object_fixture.h"
#include "pick_fixture.h"
#include "surface_fixture.h"
#include "test_font.h"

namespace point_objects_test {
using namespace charts::kernel;
using namespace chart_fixture;
using chart_files::InstalledCharts;
using chart_layer_walker::LayerObjects;
using chart_surface_fixture::Rows;
using chart_surface_fixture::TestSurface;
using chart_test_font::GlyphRows;
using chart_test_font::TestFont;

// Display scales on either side of the point where the symbols change size: the rows below expect
// image sets 20 and 25 at 1.5 and sets 27 and 23 at 3.0. The smaller number is the larger scale.
constexpr double kLarge = 1.5, kSmall = 3.0;
constexpr int kLight = 1, kDark = 2;

// Object class codes.
constexpr uint8_t BCNLAT = 7, BOYLAT = 14, BUISGL = 19, CGUSTA = 27, CTRPNT = 35, FORSTC = 57,
                  LIGHTS = 71, LNDMRK = 76, MARCUL = 92, MORFAC = 94, PILBOP = 100, PRDARE = 107,
                  PYLONS = 108, RDOCAL = 117, RSCSTA = 123, SBDARE = 126, SILTNK = 128,
                  SISTAT = 129, SISTAW = 130, SLCONS = 131, UWTROC = 154, WEDKLP = 158,
                  WRECKS = 159, ANNOTA = 201, POIWRK = 213;
// A class code no special rule names.
constexpr uint8_t kBridge = 17;

// ---- the kernel's tables as the tests register them ----

// Colour of every pixel of a set's images but the centre, which is the
// transparent colour 7.
int SetColour(int set) {
  // The values are chosen so that ink tells its origin: none is 0 or 15 (the backgrounds the tests
  // draw on), 7 (transparent) or 8 (the colour the sector tests expect of arcs and legs). Set 27
  // takes the default, 5, so a set added to PointWorld needs a case here to differ from it.
  switch (set) {
    case 20:
      return 9;
    case 22:
      return 10;
    case 23:
      return 11;
    case 24:
      return 12;
    case 25:
      return 13;
    case 26:
      return 14;
    default:
      return 5;
  }
}

// The anchor every set carries for its glyph g: the set in dx, g mod 5 in
// dy, so that an anchor from the wrong set or glyph shows.
ChartImageAnchor AnchorOf(int set, int glyph) {
  // Glyph 7 of set 25, for example, carries {5, 2}. Glyphs five apart in one set share an anchor,
  // which is why CheckRows compares the glyph number as well.
  return {set - 20, glyph % 5};
}

// The number must exceed the highest glyph the tables expect, 74 for the cairn.
constexpr int kImages = 128;
constexpr int kImageBytes = 6;  // 3 x 3 pixels, 2 bytes a row

// Digits drawn 3 x 5; every other character of the font a pattern of its
// own code.
GlyphRows GlyphOf(char c) {
  // Three columns of ink and a blank fourth, since the fonts are built with cells four pixels
  // wide. The sounding goldens below spell out the digits 1, 2 and 3 of this table, so a change
  // here changes them too.
  static const char* const kDigits[10][5] = {
      {"###.", "#.#.", "#.#.", "#.#.", "###."}, {".#..", "##..", ".#..", ".#..", "###."},
      {"###.", "..#.", "###.", "#...", "###."}, {"###.", "..#.", ".##.", "..#.", "###."},
      {"#.#.", "#.#.", "###.", "..#.", "..#."}, {"###.", "#...", "###.", "..#.", "###."},
      {"###.", "#...", "###.", "#.#.", "###."}, {"###.", "..#.", "..#.", ".#..", ".#.."},
      {"###.", "#.#.", "###.", "#.#.", "###."}, {"###.", "#.#.", "###.", "..#.", "###."}};
  // The two pointers are a range over the digit's five rows, not two strings.
  if (c >= '0' && c <= '9') return {kDigits[c - '0'], kDigits[c - '0'] + 5};
  if (c == '_') return {"....", "....", "....", "....", "###."};
  GlyphRows rows;
  for (int r = 0; r < 5; ++r) {
    std::string row;
    // The remainder depends on c and i alone, so a glyph is one upright stroke: 'B' (code 66) has
    // its ink in column 0, 'a' (97) in column 2. Of three consecutive numbers exactly one divides
    // by 3, so no glyph is blank and a drawn text leaves ink for the tests to find.
    for (int i = 0; i < 3; ++i) row += ((c * 7 + r * 3 + i) % 3 == 0) ? '#' : '.';
    rows.push_back(row + ".");
  }
  return rows;
}

// The glyphs stand in code order from '0', the first character that PointWorld gives its fonts.
// The range ends at 'z', which covers the texts of TextChart; a text with a space or another
// character below '0' would need a longer range.
std::vector<GlyphRows> FontGlyphs() {
  std::vector<GlyphRows> glyphs;
  for (char c = '0'; c <= 'z'; ++c) glyphs.push_back(GlyphOf(c));
  return glyphs;
}

// Fonts in slots 0, 1 and 3 (the tenths, the texts, the large names), the
// image sets 20 and 22..27 and dash pattern 0, with a kernel context whose
// map holds chart 0's cell and whose texts are chart 1's.
class PointWorld {
 public:
  PointWorld() {
    // PlaceText's expected origins use this spacing: the constant s = 2 in its test has to change
    // along with it.
    font.font.spacing = 2;
    for (int32_t slot : {0, 1, 3}) EXPECT_EQ(ChartRegisterFont(&font.font, slot), kChartOk);
    for (int set : {20, 22, 23, 24, 25, 26, 27}) {
      // The arrays are indexed by set number less 20, so eight places reach set 27. Set 21 keeps
      // its zeros and is not registered.
      auto& data = images[set - 20];
      auto& anchors = anchorTables[set - 20];
      const uint8_t c = static_cast<uint8_t>(SetColour(set));
      for (int g = 0; g < kImages; ++g) {
        uint8_t* image = data.data() + g * kImageBytes;
        // Rows of three pixels, the first of a byte in its upper nibble.
        const uint8_t pair = static_cast<uint8_t>(c << 4 | c);
        // Four bits a pixel, so a row of three takes two bytes with the last nibble unused. For
        // set 22, colour 10, the image is AA A0, A7 A0, AA A0 in hexadecimal: only the middle
        // pixel of the middle row is the transparent 7.
        image[0] = pair, image[1] = static_cast<uint8_t>(c << 4);
        image[2] = static_cast<uint8_t>(c << 4 | 7), image[3] = static_cast<uint8_t>(c << 4);
        image[4] = pair, image[5] = static_cast<uint8_t>(c << 4);
        anchors[g] = AnchorOf(set, g);
      }
      EXPECT_EQ(ChartRegisterMarkerSet(registrar.get(), data.data(), kImages * kImageBytes, set, 3,
                                       3, kImageBytes, anchors.data(), kImages),
                kChartOk);
    }
    chart_surface_fixture::RegisterDashZero();
    // Fonts, image sets and labels are registered without a kernel context, so they are shared by
    // the whole process. A world starts with an empty label list and its destructor clears the
    // draw tables, so one test does not draw with the tables of the one before.
    ResetChartLabelList();
  }
  ~PointWorld() { ClearChartDrawTables(); }

  // The kernel context once the charts are installed.
  charts::ChartKernelContext* Context(double scale = kLarge) {
    // Call this with the test's InstalledCharts alive, because the texts are opened from chart 1.
    // That number is the place in the installed list, so the tests put the chart with the objects
    // first and TextChart second.
    chart->map2 = chart_files::MapOnCell(0, 1000000, 1000000, 1100000, 1100000);
    chart->map2.window.displayScale = scale;
    EXPECT_EQ(OpenChartTexts(1, &chart->text), kChartOk);
    return chart.get();
  }

  TestFont font{'0', FontGlyphs(), 4, 5};
  // These arrays, the anchors and the font are members rather than locals of the constructor, so
  // what was registered by pointer lasts until the destructor has cleared the tables.
  std::array<std::array<uint8_t, kImages * kImageBytes>, 8> images{};
  std::array<std::array<ChartImageAnchor, kImages>, 8> anchorTables{};
  TestSurface registrar{8, 8};
  std::unique_ptr<charts::ChartKernelContext> chart =
      std::make_unique<charts::ChartKernelContext>();
};

// Chart 1: the texts the objects name.
tBytes TextChart() {
  LanguageTexts english;
  english.entry.id[0] = 'e';
  english.entry.id[1] = 'n';
  // Attribute values name these texts by number: OBJNAM 12 gives "Ness", COMCHA 13 gives "VHF16"
  // and OBJNAM 14 gives "Bay". A row that expects a text needs its number listed here.
  english.blocks = {{9, 40, {Text8(12, "Ness"), Text8(13, "VHF16"), Text8(14, "Bay")}}};
  return WriteTextChart({english});
}

// The settings keep the view's address, not a copy, so the view has to outlive them. What is not
// set here stays zero; a test that walks whole charts adds the area mask itself, as DrawnCell
// does.
ChartDrawSettings Settings(int32_t symbolSet, int32_t palette, const ChartViewTransform* view) {
  ChartDrawSettings s{};
  s.unitCode = 1;
  s.view = view;
  s.aidSwitch = kPointSwitchOn;
  s.symbolSetSwitch = symbolSet == 2 ? kPointSwitchOn : 1;
  s.nameSwitch = kPointSwitchOn;
  s.soundingSwitch = kPointSwitchOn;
  s.palette = palette;
  return s;
}

// ---- the symbol rules ----

struct Row {
  const char* what;
  // The class index sits in the upper six bits: byte 64 is index 16 and byte 172 is index 43.
  // Where no special rule applies, the expected glyph is the one the point class table holds for
  // that index, for instance 21 for byte 64.
  uint8_t classByte;
  uint8_t code;
  std::vector<AttributeValue> values;
  int symbolSet;
  double scale;
  int palette;
  // Expected.
  uint8_t set;
  // With kNoGlyph here the set is not compared, so the 22 or 26 in such rows is only a filler.
  uint8_t glyph;
  std::string text = "";
};

// Decodes the one object of a chart whose layer has the row's class byte
// and chooses its symbol.
PointLayerData ChooseFor(const Row& r, uint16_t roadCode = 0) {
  // One pass through the real path: the object is encoded into a chart, installed, decoded again
  // and only then given its symbol. An attribute lost by the writer or the decoder therefore shows
  // up as a wrong glyph too.
  InstalledCharts charts({object_fixture::ChartWithPoint(
                              r.code, 0x0F, EncodeAttributes(r.code, r.values), r.classByte),
                          TextChart()});
  PointWorld world;
  charts::ChartKernelContext* chart = world.Context(r.scale);
  object_fixture::DecodedObject d = object_fixture::DecodeTheObject();
  // Set before BeginPointLayer receives the layer, so that the layer word is already in place when
  // the drawing context is prepared. It is 0 except for the annotation tested in a road layer.
  d.view.layer->layerWord = roadCode;
  ChartViewTransform view{};
  ChartInitViewTransform(&view);
  const ChartDrawSettings settings = Settings(r.symbolSet, r.palette, &view);
  auto context = std::make_unique<PointDrawContext>();
  BeginPointLayer(context.get(), chart, world.registrar.get(), settings, *d.view.layer);
  auto out = std::make_unique<PointLayerData>();
  EXPECT_EQ(ChoosePointSymbol(context.get(), &d.view.map, &d.feature, r.classByte, out.get()),
            kChartOk)
      << r.what;
  return *out;
}

void CheckRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    const PointLayerData d = ChooseFor(r);
    EXPECT_EQ(int{d.head.glyph}, int{r.glyph}) << r.what;
    EXPECT_EQ(d.text, r.text) << r.what;
    // Without a glyph there is no image and so no set or anchor to check; the text has been
    // compared already, since seabed and annotation rows expect a text and no image.
    if (r.glyph == kNoGlyph) continue;
    EXPECT_EQ(int{d.head.imageSet}, int{r.set}) << r.what;
    // Each registered anchor is derived from its set and glyph, so this catches a right glyph
    // number whose anchor was looked up in another set's table.
    const ChartImageAnchor a = AnchorOf(r.set, r.glyph);
    EXPECT_EQ(d.anchor.dx, a.dx) << r.what;
    EXPECT_EQ(d.anchor.dy, a.dy) << r.what;
  }
}

constexpr uint8_t N = kNoGlyph;

// The other tables in this file rest on the class constants above, so they are first tied to the
// catalogue's acronyms. A wrong constant fails here by name instead of as a puzzling glyph further
// down.
TEST(ChoosePointSymbol, TheClassCodesAreTheCataloguesAndThePointClassTableIsThePartsList) {
  const std::pair<uint8_t, const char*> codes[] = {
      {BCNLAT, "BCNLAT"}, {BOYLAT, "BOYLAT"},  {BUISGL, "BUISGL"}, {CGUSTA, "CGUSTA"},
      {CTRPNT, "CTRPNT"}, {FORSTC, "FORSTC"},  {LIGHTS, "LIGHTS"}, {LNDMRK, "LNDMRK"},
      {MARCUL, "MARCUL"}, {MORFAC, "MORFAC"},  {PILBOP, "PILBOP"}, {PRDARE, "PRDARE"},
      {PYLONS, "PYLONS"}, {RDOCAL, "RDOCAL"},  {RSCSTA, "RSCSTA"}, {SBDARE, "SBDARE"},
      {SILTNK, "SILTNK"}, {SISTAT, "SISTAT"},  {SISTAW, "SISTAW"}, {SLCONS, "SLCONS"},
      {UWTROC, "UWTROC"}, {WEDKLP, "WEDKLP"},  {WRECKS, "WRECKS"}, {ANNOTA, "annota"},
      {POIWRK, "poiwrk"}, {kBridge, "BRIDGE"}, {136, "SOUNDG"}};
  for (const auto& [code, acronym] : codes)
    EXPECT_STREQ(GetClassRecord(code)->acronym, acronym) << int{code};
  // Class index: glyph of set 22 for the classes of kind 1.
  const std::pair<int, int> fixed[] = {{3, 0},   {4, 10},  {5, 2},   {7, 8},   {8, 9},   {12, 16},
                                       {13, 10}, {15, 20}, {16, 21}, {17, 22}, {18, 10}, {20, 18},
                                       {21, 37}, {22, 17}, {23, 0},  {24, 32}, {26, 10}, {28, 10},
                                       {31, 1},  {32, 38}, {33, 10}, {34, 27}, {36, 49}, {37, 25},
                                       {38, 10}, {40, 8},  {41, 10}, {42, 19}, {43, 12}};
  int kindOne = 0;
  // An index shifted left by two gives the class byte, so 64 indices run through the whole table.
  for (int index = 0; index < 64; ++index) {
    const PointClassEntry& e = PointClassEntryOf(static_cast<uint8_t>(index << 2));
    kindOne += e.kind == 1;
    for (const auto& [i, glyph] : fixed)
      if (i == index) {
        EXPECT_EQ(e.kind, 1) << index;
        EXPECT_EQ(e.glyph, glyph) << index;
      }
  }
  // The list above has 29 entries. Together with the check of each entry, the count shows that no
  // other index is of kind 1: an added one would pass the loop but fail here.
  EXPECT_EQ(kindOne, 29);
}

// With symbol set 2 the category picks the symbol and the function refines it: a tower (17) is
// glyph 4 with church function 21, 46 with temple function 31 and 47 with none. In set 1 the
// category is ignored, so even a cairn gets 21, the class table's glyph for byte 64.
TEST(ChoosePointSymbol, LandmarksBuildingsProductionAreasAndSilos) {
  const auto lm = [](const char* what, std::vector<AttributeValue> v, uint8_t set, uint8_t glyph) {
    return Row{what, 64, LNDMRK, std::move(v), 2, kLarge, kLight, set, glyph};
  };
  CheckRows({
      lm("cairn", {{"CATLMK", tBytes{1}}}, 20, 74),
      lm("chimney", {{"CATLMK", tBytes{3}}}, 22, 5),
      lm("cross", {{"CATLMK", tBytes{7}}, {"FUNCTN", tBytes{30}}}, 22, 29),
      lm("cross of no temple", {{"CATLMK", tBytes{7}}, {"FUNCTN", tBytes{20}}}, 22, 30),
      lm("monument", {{"CATLMK", tBytes{12}}}, 22, 25),
      lm("tower of a church", {{"CATLMK", tBytes{17}}, {"FUNCTN", tBytes{21}}}, 22, 4),
      lm("tower of a temple", {{"CATLMK", tBytes{17}}, {"FUNCTN", tBytes{31}}}, 22, 46),
      lm("plain tower", {{"CATLMK", tBytes{17}}}, 22, 47),
      lm("spire of a church", {{"CATLMK", tBytes{15}}, {"FUNCTN", tBytes{20}}}, 22, 4),
      lm("windmotor", {{"CATLMK", tBytes{19}}}, 22, 50),
      lm("minaret of a mosque", {{"CATLMK", tBytes{20}}, {"FUNCTN", tBytes{27}}}, 22, 28),
      lm("minaret", {{"CATLMK", tBytes{20}}}, 22, 21),
      lm("other landmark", {{"CATLMK", tBytes{8}}}, 22, 21),
      lm("no category", {}, 22, 21),
      {"landmark in set 1", 64, LNDMRK, {{"CATLMK", tBytes{1}}}, 1, kLarge, kLight, 22, 21},
      {"church", 64, BUISGL, {{"FUNCTN", tBytes{21}}}, 2, kLarge, kLight, 22, 4},
      {"office", 64, BUISGL, {{"FUNCTN", tBytes{23}}}, 2, kLarge, kLight, 22, 42},
      {"mosque", 64, BUISGL, {{"FUNCTN", tBytes{26}}}, 2, kLarge, kLight, 22, 28},
      {"building of function 35", 64, BUISGL, {{"FUNCTN", tBytes{35}}}, 2, kLarge, kLight, 22, 43},
      {"house", 64, BUISGL, {{"FUNCTN", tBytes{1}}}, 2, kLarge, kLight, 22, 2},
      {"fort", 64, FORSTC, {}, 2, kLarge, kLight, 22, 15},
      {"quarry", 64, PRDARE, {{"CATPRA", 1}}, 2, kLarge, kLight, 22, 24},
      {"production 5", 64, PRDARE, {{"CATPRA", 5}}, 2, kLarge, kLight, 22, 13},
      {"production 8", 64, PRDARE, {{"CATPRA", 8}}, 2, kLarge, kLight, 22, 43},
      {"production 9", 64, PRDARE, {{"CATPRA", 9}}, 2, kLarge, kLight, 22, 50},
      {"other production", 64, PRDARE, {{"CATPRA", 3}}, 2, kLarge, kLight, 22, 41},
      {"tank", 64, SILTNK, {{"CATSIL", 2}}, 2, kLarge, kLight, 22, 44},
      {"silo 3", 64, SILTNK, {{"CATSIL", 3}}, 2, kLarge, kLight, 22, 47},
      {"silo 4", 64, SILTNK, {{"CATSIL", 4}}, 2, kLarge, kLight, 22, 48},
      {"silo", 64, SILTNK, {{"CATSIL", 1}}, 2, kLarge, kLight, 22, 43},
      {"other landmark class", 64, kBridge, {}, 2, kLarge, kLight, 22, 21},
  });
}

// Shape and colour count only for mooring category 7. The dolphin rows carry the same shape 2 and
// colour 3 as the red can, yet expect 65 instead of 27, the symbol that an unlisted shape or
// colour also falls back to. At the small scale that fallback is glyph 61 of set 27.
TEST(ChoosePointSymbol, MooringBuoysByShapeAndColourAtBothScales) {
  const auto buoy = [](const char* what, uint8_t shape, uint8_t colour, double scale, uint8_t set,
                       uint8_t glyph) {
    return Row{what, 104,   MORFAC, {{"CATMOR", 7}, {"BOYSHP", shape}, {"COLOUR", tBytes{colour}}},
               2,    scale, kLight, set,
               glyph};
  };
  CheckRows({
      buoy("can, black", 2, 2, kLarge, 20, 21),
      buoy("can, black, small", 2, 2, kSmall, 27, 17),
      buoy("can, red", 2, 3, kLarge, 20, 27),
      buoy("can, brown, small", 2, 8, kSmall, 27, 24),
      buoy("barrel, green", 6, 4, kLarge, 20, 18),
      buoy("barrel, yellow, small", 6, 6, kSmall, 27, 13),
      buoy("super-buoy, red", 7, 3, kLarge, 20, 64),
      buoy("super-buoy, grey, small", 7, 7, kSmall, 27, 61),
      buoy("can, white: other colour", 2, 1, kLarge, 20, 65),
      buoy("spherical: other shape", 3, 3, kSmall, 27, 61),
      {"dolphin",
       104,
       MORFAC,
       {{"CATMOR", 1}, {"BOYSHP", 2}, {"COLOUR", tBytes{3}}},
       2,
       kLarge,
       kLight,
       20,
       65},
      {"dolphin, small",
       104,
       MORFAC,
       {{"CATMOR", 1}, {"BOYSHP", 2}, {"COLOUR", tBytes{3}}},
       2,
       kSmall,
       kLight,
       27,
       61},
      {"mooring facility in set 1", 104, MORFAC, {{"CATMOR", 7}}, 1, kLarge, kLight, 22, 26},
      {"other class in set 1", 104, kBridge, {}, 1, kLarge, kLight, 22, 10},
      {"other class in set 2", 104, kBridge, {}, 2, kSmall, kLight, 22, 10},
  });
}

// Rocks and wrecks use set 23 at the small scale and set 25 at the large one, where their glyph
// number is one higher. The dark palette swaps only some glyphs: a small rock of water level 3
// goes from 2 to 9, level 4 stays 3.
TEST(ChoosePointSymbol, RocksWrecksAndScaleMarksByScaleAndPalette) {
  std::vector<Row> rows;
  struct Rock {
    uint8_t level;
    int palette;
    uint8_t small;
  };
  for (const Rock& k :
       {Rock{3, kLight, 2}, Rock{3, kDark, 9}, Rock{4, kLight, 3}, Rock{4, kDark, 3},
        Rock{5, kLight, 4}, Rock{5, kDark, 10}, Rock{1, kDark, 1}}) {
    rows.push_back({"rock", 124, UWTROC, {{"WATLEV", k.level}}, 2, kSmall, k.palette, 23, k.small});
    // The large rows ask for symbol set 1 and the small ones for set 2 while one rule gives both
    // glyphs, which shows that the symbol set does not matter for rocks.
    rows.push_back({"rock, large",
                    124,
                    UWTROC,
                    {{"WATLEV", k.level}},
                    1,
                    kLarge,
                    k.palette,
                    25,
                    static_cast<uint8_t>(k.small + 1)});
  }
  // A missing water level is treated like level 1: that rock is glyph 1 when small, so 2 here.
  rows.push_back({"rock without WATLEV", 124, UWTROC, {}, 2, kLarge, kLight, 25, 2});
  struct Wreck {
    uint8_t category;
    int palette;
    uint8_t large;
  };
  for (const Wreck& k : {Wreck{2, kLight, 7}, Wreck{2, kDark, 12}, Wreck{5, kLight, 8},
                         Wreck{5, kDark, 8}, Wreck{1, kLight, 6}}) {
    rows.push_back(
        {"wreck", 176, WRECKS, {{"CATWRK", k.category}}, 2, kLarge, k.palette, 25, k.large});
    // The table lists the large glyph, so the small one is one less: category 2 on the light
    // palette is 7 in set 25 and 6 in set 23.
    rows.push_back({"wreck, small",
                    176,
                    WRECKS,
                    {{"CATWRK", k.category}},
                    2,
                    kSmall,
                    k.palette,
                    23,
                    static_cast<uint8_t>(k.large - 1)});
  }
  // This class does not follow the scale: it keeps set 25 even at the small scale, where a wreck
  // in the same layer would use set 23.
  rows.push_back({"point of work", 176, POIWRK, {}, 2, kSmall, kLight, 25, 1});
  rows.push_back({"other wreck class", 176, kBridge, {}, 2, kLarge, kLight, 22, N});
  rows.push_back({"scale mark", 92, kBridge, {}, 2, kLarge, kLight, 25, 0});
  rows.push_back({"scale mark, dark", 92, kBridge, {}, 2, kLarge, kDark, 25, 9});
  rows.push_back({"scale mark, small", 92, kBridge, {}, 2, kSmall, kLight, 23, 0});
  rows.push_back({"scale mark, small, dark", 92, kBridge, {}, 1, kSmall, kDark, 23, 8});
  CheckRows(rows);
}

// In symbol set 1 these classes mostly fall back to the class table's glyph: 38 for byte 128, 8
// for 28, 9 for 32, 16 for 48. The pilot station is the exception, with 33 in both sets.
TEST(ChoosePointSymbol, StationsShorelinesControlPointsPylonsAndFarms) {
  std::vector<Row> rows;
  struct Station {
    uint8_t code;
    uint8_t set2, set1;
  };
  for (const Station& k :
       {Station{CGUSTA, 3, 38}, Station{PILBOP, 33, 33}, Station{RSCSTA, 36, 38},
        Station{SISTAT, 38, 38}, Station{SISTAW, 38, 38}, Station{kBridge, 17, 38}}) {
    rows.push_back({"station", 128, k.code, {}, 2, kLarge, kLight, 22, k.set2});
    rows.push_back({"station in set 1", 128, k.code, {}, 1, kLarge, kLight, 22, k.set1});
  }
  rows.push_back(
      {"shoreline construction 12", 136, SLCONS, {{"CATSLC", 12}}, 2, kLarge, kLight, 22, 34});
  rows.push_back(
      {"shoreline construction 1", 136, SLCONS, {{"CATSLC", 1}}, 2, kLarge, kLight, 22, N});
  rows.push_back({"other shoreline class", 136, kBridge, {}, 1, kLarge, kLight, 22, 27});
  // Indexed by category, so place 0 is a filler. The loop goes on to category 5, one past the end
  // of the array, which is why the row tests the category before reading it and expects no glyph
  // there.
  const uint8_t kControl[5] = {N, 45, 31, 17, 1};
  for (uint8_t category = 1; category <= 5; ++category) {
    rows.push_back({"control point",
                    28,
                    CTRPNT,
                    {{"CATCTR", category}},
                    2,
                    kLarge,
                    kLight,
                    22,
                    category <= 4 ? kControl[category] : N});
    rows.push_back(
        {"control point in set 1", 28, CTRPNT, {{"CATCTR", category}}, 1, kLarge, kLight, 22, 8});
  }
  rows.push_back({"other control class", 28, kBridge, {}, 2, kLarge, kLight, 22, 8});
  rows.push_back({"pylon", 32, PYLONS, {}, 2, kLarge, kLight, 22, 17});
  rows.push_back({"pylon in set 1", 32, PYLONS, {}, 1, kLarge, kLight, 22, 9});
  rows.push_back({"other pylon class", 32, kBridge, {}, 2, kLarge, kLight, 22, 9});
  rows.push_back({"marine farm", 48, MARCUL, {}, 2, kLarge, kLight, 22, 23});
  rows.push_back({"marine farm in set 1", 48, MARCUL, {}, 1, kLarge, kLight, 22, 16});
  rows.push_back({"other farm class", 48, kBridge, {}, 2, kLarge, kLight, 22, 16});
  CheckRows(rows);
}

// Seabed objects are written as a text with no image, and the first surface in the list decides:
// {4, 1} gives "S". Another class in the same layer, such as the rock, takes the class table's
// glyph 37 instead.
TEST(ChoosePointSymbol, SeabedTrafficNamesAndTheDefault) {
  // Directions are in hundredths of a degree and fall into steps of 22.5. One-way arrows are
  // glyphs 1 to 16: 95 degrees is step 4, so glyph 5. Two-way arrows fold opposite directions onto
  // 17 to 24: 200 degrees is step 8, folded to 0, so 17, and 337.5 is step 15, folded to 7, so 24.
  // A value of 360 gets no arrow, while a missing direction counts as 0.
  CheckRows({
      {"sand", 84, SBDARE, {{"NATSUR", tBytes{4, 1}}}, 2, kLarge, kLight, 22, N, "S"},
      {"rock bottom", 84, SBDARE, {{"NATSUR", tBytes{18}}}, 2, kLarge, kLight, 22, N, "R"},
      {"shells", 84, SBDARE, {{"NATSUR", tBytes{17}}}, 1, kLarge, kLight, 22, N, "Sh"},
      {"a surface without abbreviation",
       84,
       SBDARE,
       {{"NATSUR", tBytes{10}}},
       2,
       kLarge,
       kLight,
       22,
       N,
       ""},
      {"seabed without NATSUR", 84, SBDARE, {}, 2, kLarge, kLight, 22, N, ""},
      {"weed", 84, WEDKLP, {}, 2, kLarge, kLight, 22, N, "Wd"},
      {"rock with NATSUR", 84, UWTROC, {{"NATSUR", tBytes{9}}}, 2, kLarge, kLight, 22, 37},
      {"one-way, 95", 148, RDOCAL, {{"TRAFIC", 3}, {"ORIENT", 9500}}, 2, kLarge, kLight, 26, 5},
      {"one-way, 0", 148, RDOCAL, {{"TRAFIC", 3}, {"ORIENT", 0}}, 2, kLarge, kLight, 26, 1},
      {"one-way, 359.99",
       148,
       RDOCAL,
       {{"TRAFIC", 3}, {"ORIENT", 35999}},
       2,
       kLarge,
       kLight,
       26,
       16},
      {"one-way, 360", 148, RDOCAL, {{"TRAFIC", 3}, {"ORIENT", 36000}}, 2, kLarge, kLight, 26, N},
      {"two-way, 200", 148, RDOCAL, {{"TRAFIC", 4}, {"ORIENT", 20000}}, 2, kLarge, kLight, 26, 17},
      {"two-way, 170", 148, RDOCAL, {{"TRAFIC", 4}, {"ORIENT", 17000}}, 2, kLarge, kLight, 26, 24},
      {"two-way, 337.5",
       148,
       RDOCAL,
       {{"TRAFIC", 4}, {"ORIENT", 33750}},
       2,
       kLarge,
       kLight,
       26,
       24},
      {"one-way without ORIENT", 148, RDOCAL, {{"TRAFIC", 3}}, 2, kLarge, kLight, 26, 1},
      {"other traffic", 148, RDOCAL, {{"TRAFIC", 1}, {"ORIENT", 9500}}, 2, kLarge, kLight, 26, 0},
      {"calling-in point with its channel",
       148,
       RDOCAL,
       {{"TRAFIC", 1}, {"COMCHA", 13}},
       2,
       kLarge,
       kLight,
       26,
       0,
       "VHF16"},
      {"other traffic class", 148, kBridge, {}, 2, kLarge, kLight, 26, 25},
      {"a name", 16, kBridge, {{"OBJNAM", 12}}, 2, kLarge, kLight, 22, 10, "Ness"},
      {"an annotation outside a road layer",
       16,
       ANNOTA,
       {{"OBJNAM", 14}},
       2,
       kLarge,
       kLight,
       22,
       N,
       "Bay"},
      {"a fixed symbol", 12, kBridge, {}, 2, kLarge, kLight, 22, 0},
      {"class index 43", 172, kBridge, {}, 1, kSmall, kLight, 22, 12},
      {"no fixed symbol", 8, kBridge, {}, 2, kLarge, kLight, 22, N},
  });
  // An annotation in a road layer without a road category has no symbol
  // either.
  const PointLayerData road =
      ChooseFor({"annotation", 16, ANNOTA, {}, 2, kLarge, kLight, 22, N}, 208);
  EXPECT_EQ(int{road.head.glyph}, int{kNoGlyph});
}

// ---- aid groups ----

// A point object of a group chart: more = another object of its group
// follows.
struct GroupObject {
  uint8_t code;
  std::vector<AttributeValue> values;
  int32_t x, y;
  bool more;
  uint8_t scale = 0x0F;
};

ObjectRecordSpec PointRecord(const GroupObject& o, const EncodedAttributes& encoded) {
  ObjectRecordSpec r;
  r.tag = 40;
  // The extra flag says that the group goes on. A record without it closes its group, which is
  // when the kernel draws the light sectors and empties the aid and light tables.
  r.flags = o.more ? kPrimary | kObjectFlag : kPrimary;
  ObjectSpec spec;
  spec.objectClass = o.code;
  spec.attributes = encoded.block;
  spec.scale = o.scale;
  spec.x = o.x;
  spec.y = o.y;
  r.objects = {spec};
  return r;
}

// A layer of the class byte with the objects; the objects of one class
// carry the same attributes (their layer gives the class one presence
// word).
LayerObjects PointLayer(uint8_t classByte, const std::vector<GroupObject>& objects) {
  LayerObjects layer;
  layer.layer.layerClass = classByte;
  for (const GroupObject& o : objects) {
    const EncodedAttributes encoded = EncodeAttributes(o.code, o.values);
    bool listed = false;
    // The first object of a class settles the presence word for the whole layer. Later ones may
    // differ in value but not in which attributes they carry: two lights with colours 1 and 3 are
    // fine, a light without sector limits after one with them is not.
    for (const ClassPair& p : layer.layer.pairs) listed = listed || p.objectClass == o.code;
    if (!listed) layer.layer.pairs.push_back({o.code, encoded.presence, 0});
    layer.objects.push_back(PointRecord(o, encoded));
  }
  return layer;
}

// A map on the plain cell at level 0, `pixels` square, as the pick tests
// set it up: 10 metres per cell unit, cell unit 2000 at pixel 0.
MapContext2 PlainMap(int32_t pixels) {
  using namespace pick_fixture;
  // The far corner is the last pixel, not one past it. For 128 pixels the map runs from 1020000 to
  // 1021270 on both axes, which is cell units 2000 to 2127.
  const ChartPoint low = ChartAt(0, 0), high = ChartAt(pixels - 1, pixels - 1);
  MapContext2 map = chart_files::MapOnCell(0, low.x, low.y, high.x, high.y);
  map.level.level = 0;
  map.level.xMetresPerUnit = kMetresPerUnit;
  map.level.yMetresPerUnit = kMetresPerUnit;
  map.window.originX = kOrigin;
  map.window.originY = kOrigin;
  map.view.levelDifference = 0;
  map.pixelWidth = map.pixelHeight = pixels;
  return map;
}
using pick_fixture::ChartAt;

// The layer's objects decoded one by one, each given its symbol.
struct GroupWalk {
  explicit GroupWalk(const std::vector<GroupObject>& objects, int32_t symbolSet = 2,
                     uint8_t classByte = 88, double rotation = 0)
      : charts({chart_layer_walker::ChartOfLayers(chart_files::PlainCell(),
                                                  {PointLayer(classByte, objects)}),
                TextChart()}),
        surface(320, 320),
        classByte(classByte) {
    chart = world.Context();
    ChartInitViewTransform(&view);
    // Turned about the middle of the surface.
    ChartSetViewOrigin(&view, 160, 160);
    ChartSetViewRotation(&view, rotation);
    // The settings now point at this object's own view, so a GroupWalk must stay where it was
    // built. DrawnGroup holds it through a pointer for that reason.
    settings = Settings(symbolSet, kLight, &view);
    // The layer is read before BeginPointLayer, which takes it to prepare the drawing context. A
    // test that changes the settings afterwards has to begin the layer again.
    EXPECT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk);
    BeginPointLayer(context.get(), chart, surface.get(), settings, *layer);
  }
  // The next object's choice; false at the end.
  bool Next(PointLayerData& out) {
    // Any status but kChartOk ends the walk, a decoding error as well as the end of the layer.
    // Where the number of objects matters, the test asserts on each call instead of looping until
    // false.
    if (DecodeChartObject(&map, layer.get(), &feature, 0) != kChartOk) return false;
    EXPECT_EQ(ChoosePointSymbol(context.get(), &map, &feature, classByte, &out), kChartOk);
    return true;
  }

  // Members are built in this order, so the charts are installed before the world opens their
  // texts. Destruction runs the other way and clears the draw tables while the charts are still
  // there.
  InstalledCharts charts;
  PointWorld world;
  TestSurface surface;
  uint8_t classByte;
  charts::ChartKernelContext* chart = nullptr;
  ChartViewTransform view{};
  ChartDrawSettings settings{};
  MapContext2 map = PlainMap(320);
  std::unique_ptr<LayerContext> layer = std::make_unique<LayerContext>();
  std::unique_ptr<PointDrawContext> context = std::make_unique<PointDrawContext>();
  FeatureContext feature{};
};

// Limits are in hundredths of a degree, so 1000 is 10 degrees. The default 0xFFFF writes the
// attribute without a usable limit, which is not the same as leaving it out: such a light draws a
// full circle, one lacking both attributes draws nothing.
std::vector<AttributeValue> Light(uint8_t colour, uint32_t sector1 = 0xFFFF,
                                  uint32_t sector2 = 0xFFFF) {
  return {{"COLOUR", tBytes{colour}}, {"SECTR1", sector1}, {"SECTR2", sector2}};
}

// A light gets the floating glyph (2 for green, 1 for red) only if a floating aid came earlier in
// the same group; otherwise green is 4. Clearing the buoy's more flag is enough to lose it. A
// beacon counts as floating in symbol set 2 but not in set 1, where the glyph is 7.
TEST(AidGroups, ALightOnAFloatingAidOfItsGroupTakesTheFloatingSymbol) {
  constexpr uint8_t kGreen = 4, kRed = 3;
  const std::vector<AttributeValue> buoy = {{"COLOUR", tBytes{kGreen}}, {"BOYSHP", 2}};
  struct Case {
    const char* what;
    std::vector<GroupObject> objects;
    int32_t symbolSet;
    // The light's glyph of set 24.
    uint8_t glyph;
  };
  const std::vector<Case> cases = {
      {"green light on a buoy",
       {{BOYLAT, buoy, 0, 0, true}, {LIGHTS, Light(kGreen), 0, 0, false}},
       2,
       2},
      {"red light on a buoy",
       {{BOYLAT, buoy, 0, 0, true}, {LIGHTS, Light(kRed), 0, 0, false}},
       2,
       1},
      {"green light alone", {{LIGHTS, Light(kGreen), 0, 0, false}}, 2, 4},
      {"a buoy of the group before ends its group",
       {{BOYLAT, buoy, 0, 0, false}, {LIGHTS, Light(kGreen), 0, 0, false}},
       2,
       4},
      {"green light on a beacon",
       {{BCNLAT, {}, 0, 0, true}, {LIGHTS, Light(kGreen), 0, 0, false}},
       2,
       2},
      {"a beacon does not float in set 1",
       {{BCNLAT, {}, 0, 0, true}, {LIGHTS, Light(kGreen), 0, 0, false}},
       1,
       7},
  };
  for (const Case& c : cases) {
    std::vector<GroupObject> objects = c.objects;
    for (GroupObject& o : objects) o.x = o.y = 1050000;
    GroupWalk walk(objects, c.symbolSet);
    // The light comes last: its choice stays in d.
    PointLayerData d{};
    while (walk.Next(d)) {
    }
    EXPECT_EQ(int{d.head.imageSet}, 24) << c.what;
    EXPECT_EQ(int{d.head.glyph}, int{c.glyph}) << c.what;
    EXPECT_EQ(d.anchor.dx, AnchorOf(24, c.glyph).dx) << c.what;
    EXPECT_EQ(d.anchor.dy, AnchorOf(24, c.glyph).dy) << c.what;
  }
}

TEST(AidGroups, ThirtyLightsAndThirtyAidsAGroupTheRestNoSymbolThenTheTablesEmpty) {
  std::vector<GroupObject> objects;
  // All 62 objects form one group, so neither table is emptied on the way. The light and aid
  // tables fill separately: the 31st light finds no place, yet the aid after it still goes into
  // place 0.
  for (int i = 0; i < 31; ++i) objects.push_back({LIGHTS, Light(1), 1050000, 1050000, true});
  for (int i = 0; i < 31; ++i) objects.push_back({BOYLAT, {{"BOYSHP", 2}}, 1050000, 1050000, true});
  objects.back().more = false;
  GroupWalk walk(objects);
  PointLayerData d{};
  for (int i = 0; i < 62; ++i) {
    ASSERT_TRUE(walk.Next(d)) << i;
    const bool beyond = i == 30 || i == 61;
    EXPECT_EQ(d.head.glyph == kNoGlyph, beyond) << i;
    EXPECT_EQ(d.text[0], '\0') << i;
    // The last object closes the group and resets both tables to -1, so the running values hold
    // only up to index 60. Until then the lights stop at 29, and the aids stay at -1 through index
    // 30, reach 0 at 31 and 29 at 60.
    if (i < 61) {
      EXPECT_EQ(walk.context->lights.last, std::min(i, 29)) << i;
      EXPECT_EQ(walk.context->aids.last, std::clamp(i - 31, -1, 29)) << i;
    }
  }
  // The last object ended the group.
  EXPECT_EQ(walk.context->lights.last, -1);
  EXPECT_EQ(walk.context->aids.last, -1);
}

// ---- light sectors ----

// The ink of a drawn surface, as points relative to a centre (y up).
struct Ink {
  double radius;
  double angle;  // degrees counter-clockwise from east, 0..360
  uint8_t colour;
};

std::vector<Ink> InkAround(const TestSurface& t, ChartPoint centre) {
  std::vector<Ink> ink;
  for (int32_t row = 0; row < t.s.height; ++row)
    for (int32_t x = 0; x < t.s.width; ++x) {
      const uint8_t v = t.At(x, row);
      if (v == 0) continue;
      // Surface rows count down from the top while the centre's y counts up from the bottom, so
      // the row is turned over before the angle is taken.
      const double dx = x - centre.x, dy = (t.s.height - 1 - row) - centre.y;
      double angle = std::atan2(dy, dx) * 180 / std::numbers::pi;
      if (angle < 0) angle += 360;
      ink.push_back({std::hypot(dx, dy), angle, v});
    }
  return ink;
}

// Angles are compared without wrapping: ink at 358 degrees does not count as near 0. A question
// about angle 0 is answered only by ink just counter-clockwise of east.
bool HasInk(const std::vector<Ink>& ink, double radius, double angle, double slack = 4) {
  for (const Ink& i : ink)
    if (std::fabs(i.radius - radius) <= 1.5 && std::fabs(i.angle - angle) <= slack) return true;
  return false;
}

// Draws the group's objects (a light layer) and answers the surface with the
// group's end position.
struct DrawnGroup {
  explicit DrawnGroup(std::vector<GroupObject> objects, double rotation = 0) {
    // Pixel (160, 160) is both the middle of the 320-pixel surface and the point the view turns
    // about, so a rotation leaves the light in place. The longest leg ends some 145 pixels out, so
    // a whole sector fits on the surface.
    const ChartPoint centre = ChartAt(160, 160);
    for (GroupObject& o : objects) o.x = centre.x, o.y = centre.y;
    walk = std::make_unique<GroupWalk>(objects, 2, 88, rotation);
    PointLayerData d{};
    // Choosing a symbol does not draw its image. The only ink on the surface comes from the
    // sectors drawn when the group ends, so the tests can account for all of it.
    while (walk->Next(d)) {
    }
    at = {walk->feature.pixelX, walk->feature.pixelY};
    ink = InkAround(walk->surface, at);
  }
  std::unique_ptr<GroupWalk> walk;
  ChartPoint at{};
  std::vector<Ink> ink;
};

// Distance of (x, y) from the segment (x0, y0)-(x1, y1).
double FromSegment(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  // Clamping keeps the nearest point within the segment, so ink beyond a leg's end is measured
  // from that end. The two ends must differ, since the squared length is the divisor.
  const double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// On a limit leg at `degrees` (screen, counter-clockwise from east): a gap
// of 5 then 140 pixels, each step truncated.
bool OnLeg(const Ink& i, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  // At 220 degrees the gap (-3.83, -3.21) becomes (-3, -3) and the leg (-107.2, -89.99) becomes
  // (-107, -89), ending at (-110, -92). That is 143 pixels from the light rather than 145, the
  // radius at which the tests look for the legs' ends.
  const double x0 = std::trunc(5 * std::cos(a)), y0 = std::trunc(5 * std::sin(a));
  const double x1 = x0 + std::trunc(140 * std::cos(a)), y1 = y0 + std::trunc(140 * std::sin(a));
  const double r = i.angle * std::numbers::pi / 180;
  return FromSegment(i.radius * std::cos(r), i.radius * std::sin(r), x0, y0, x1, y1) <= 1.0;
}

TEST(LightSectors, OneSectorIsADottedArcOfSixtyWithDashedLegs) {
  // A limit is the bearing seen from the sea towards the light, so on the screen,
  // counter-clockwise from east, it lies at 270 less the limit: 10 degrees becomes 260 and 50
  // becomes 220.
  DrawnGroup g({{LIGHTS, Light(1, 1000, 5000), 0, 0, false}});
  ASSERT_FALSE(g.ink.empty());
  int arc = 0, legs = 0;
  for (const Ink& i : g.ink) {
    EXPECT_EQ(i.colour, 8);
    const bool onArc = std::fabs(i.radius - 60) <= 1.5 && i.angle >= 219 && i.angle <= 261;
    // The legs run along 220 and 260 degrees (bearings 230 and 190 from the
    // light).
    const bool onLeg = OnLeg(i, 220) || OnLeg(i, 260);
    EXPECT_TRUE(onArc || onLeg) << i.radius << " " << i.angle;
    // Where a leg crosses the arc its pixels fit both tests. They are counted as leg only, so a
    // leg cannot stand in for missing dots of the arc.
    arc += onArc && !onLeg;
    legs += onLeg;
  }
  // Dotted and dashed: neither the arc (about 42 pixels) nor the legs (2 x
  // 140) are drawn whole; both reach their ends, and the gap stays clear.
  EXPECT_GT(arc, 8);
  EXPECT_LT(arc, 30);
  EXPECT_GT(legs, 80);
  EXPECT_LT(legs, 250);
  EXPECT_TRUE(HasInk(g.ink, 143, 220, 1.5));
  EXPECT_TRUE(HasInk(g.ink, 143, 260, 1.5));
  // Truncation shortens the gap of 5: the leg at 260 degrees starts at (0, -4), so the nearest ink
  // allowed is 4 pixels out.
  for (const Ink& i : g.ink) EXPECT_GE(i.radius, 4);

  // The picture itself, cut to the quarter the sector lies in.
  const std::string picture =
      g.walk->surface.Picture(g.at.x - 146, 319 - g.at.y, g.at.x, 319 - g.at.y + 146);
  // When a new golden is asked for, the picture of this run is written and nothing is compared, so
  // the test reports itself as skipped.
  if (chart_surface_fixture::WriteGoldenIfAsked("light_sector.txt", picture))
    GTEST_SKIP() << "golden written";
  EXPECT_EQ(picture, chart_surface_fixture::ReadGolden("light_sector.txt"));
}

TEST(LightSectors, EqualOrMissingLimitsDrawACircleOfThirty) {
  for (const auto& light : {Light(1, 4500, 4500), Light(1, 4500), Light(1)}) {
    DrawnGroup g({{LIGHTS, light, 0, 0, false}});
    ASSERT_FALSE(g.ink.empty());
    // The bound holds for all the ink, so it also rules out limit legs: a full circle has none.
    for (const Ink& i : g.ink) EXPECT_NEAR(i.radius, 30, 1.5);
    for (double angle : {0.0, 90.0, 180.0, 270.0})
      EXPECT_TRUE(HasInk(g.ink, 30, angle, 6)) << angle;
  }
  // A light without sector limits draws no sector at all.
  const std::vector<AttributeValue> plain = {{"COLOUR", tBytes{1}}};
  DrawnGroup none({{LIGHTS, plain, 0, 0, false}});
  EXPECT_TRUE(none.ink.empty());
}

TEST(LightSectors, TheNarrowerOfTwoOverlappingSectorsIsDrawnAtNinety) {
  // 10..50 (screen 220..260 degrees) within a group that holds 30..120
  // (screen 150..240).
  DrawnGroup g(
      {{LIGHTS, Light(1, 1000, 5000), 0, 0, true}, {LIGHTS, Light(3, 3000, 12000), 0, 0, false}});
  // The sectors overlap between 220 and 240 degrees, so 250 lies in the narrow one alone and 180
  // in the wide one alone. The slack of 3 in the checks for no ink stays off the legs at 240 and
  // 260, which cross both radii.
  EXPECT_TRUE(HasInk(g.ink, 90, 250));
  EXPECT_FALSE(HasInk(g.ink, 60, 250, 3));
  EXPECT_TRUE(HasInk(g.ink, 60, 180));
  EXPECT_FALSE(HasInk(g.ink, 90, 180, 3));
}

TEST(LightSectors, TheViewRotationTurnsTheSector) {
  // Turned by 90 degrees: screen 310..350 instead of 220..260.
  DrawnGroup g({{LIGHTS, Light(1, 1000, 5000), 0, 0, false}}, 90);
  ASSERT_EQ(g.at.x, 160);
  ASSERT_EQ(g.at.y, 160);
  EXPECT_TRUE(HasInk(g.ink, 60, 330));
  EXPECT_TRUE(HasInk(g.ink, 143, 310, 1.5));
  EXPECT_TRUE(HasInk(g.ink, 143, 350, 1.5));
  // The slack of 20 spans 220 to 260, the whole place of the unturned sector, so an arc drawn
  // there as well would be noticed.
  EXPECT_FALSE(HasInk(g.ink, 60, 240, 20));
}

TEST(LightSectors, TheSectorSwitchOffCollectsNoLimits) {
  // The object says that more follow, so its group does not end and the light table is not
  // emptied. That leaves entry 0 to be read at the end of the test, as the counterpart with the
  // aid switch on.
  DrawnGroup g({{LIGHTS, Light(1, 1000, 5000), 0, 0, true}});
  // Drawn with the aid switch off: the light table keeps no limits.
  auto walk = std::make_unique<GroupWalk>(
      std::vector<GroupObject>{{LIGHTS, Light(1, 1000, 5000), 1050000, 1050000, true}});
  walk->settings.aidSwitch = 1;
  // GroupWalk has already begun the layer with the aid switch on. Beginning it again hands the
  // changed settings to the context before the first object is decoded.
  BeginPointLayer(walk->context.get(), walk->chart, walk->surface.get(), walk->settings,
                  *walk->layer);
  PointLayerData d{};
  ASSERT_TRUE(walk->Next(d));
  const LightEntry& light = walk->context->lights.lights[0];
  EXPECT_EQ(light.sector1, -1.0);
  EXPECT_EQ(light.sector2, -1.0);
  EXPECT_EQ(light.sectorFlag, 0);
  EXPECT_EQ(g.walk->context->lights.lights[0].sector1, 10.0);
  EXPECT_EQ(g.walk->context->lights.lights[0].sector2, 50.0);
}

// ---- soundings ----

TEST(Soundings, DepthsInTheDisplayUnit) {
  // Tenths are cut off, not rounded (29.95 gives 29 and 9), and are still returned when the flag
  // says not to draw them. That flag is set for tenths of 0 and for depths beyond 30 m, whatever
  // the display unit. A drying height comes back as positive digits with its own flag.
  struct Case {
    double depth;
    int32_t valueUnit, displayUnit;
    int32_t whole, tenths, flags;
  };
  constexpr int32_t m = kSoundingMetres, ft = kSoundingFeet, fm = kSoundingFathoms;
  const Case cases[] = {
      {12.34, m, m, 12, 3, 0},
      {45.6, m, m, 45, 6, kSoundingNoTenths},
      {-1.2, m, m, 1, 2, kSoundingDrying},
      {10.04, m, m, 10, 0, kSoundingNoTenths},
      {29.95, m, m, 29, 9, 0},
      {30.05, m, m, 30, 0, kSoundingNoTenths},
      {10, m, ft, 32, 8, 0},
      // 98.4 ft is 16.4 fathoms, below the fathoms' 30 m; 98.5 ft above.
      {98.4, ft, fm, 16, 4, 0},
      {98.5, ft, fm, 16, 4, kSoundingNoTenths},
      {16.4, fm, ft, 98, 4, 0},
      {16.5, fm, ft, 99, 0, kSoundingNoTenths},
      {98.3, ft, ft, 98, 3, 0},
      {98.5, ft, ft, 98, 5, kSoundingNoTenths},
      // A fathom is six feet.
      {7, fm, ft, 42, 0, kSoundingNoTenths},
      {-7, fm, m, 12, 8, kSoundingDrying},
      {3, m, fm, 1, 6, 0},
  };
  for (const Case& c : cases) {
    // No case expects -9, so an output that the function leaves unset fails.
    int32_t whole = -9, tenths = -9, flags = -9;
    FormatSoundingDepth(c.depth, c.valueUnit, c.displayUnit, &whole, &tenths, &flags);
    SCOPED_TRACE(testing::Message() << c.depth << " " << c.valueUnit << " -> " << c.displayUnit);
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(tenths, c.tenths);
    EXPECT_EQ(flags, c.flags);
  }
  // A depth far beyond any chart's is held, not wrapped.
  int32_t whole = 0, tenths = 0, flags = 0;
  // This many feet, 6e12, cannot fit in 32 bits. Wrapping could give a small or negative depth, so
  // the test asks only for a large positive number and leaves the exact limit open.
  FormatSoundingDepth(1e12, fm, ft, &whole, &tenths, &flags);
  EXPECT_GT(whole, 2000000);
}

// Layers and display number their units differently: 3 means feet in a layer but fathoms on the
// display. Codes without a unit of their own come out as metres in both.
TEST(Soundings, UnitsOfTheLayerAndOfTheDisplay) {
  EXPECT_EQ(SoundingUnitOfLayer(3), kSoundingFeet);
  EXPECT_EQ(SoundingUnitOfLayer(4), kSoundingFathoms);
  EXPECT_EQ(SoundingUnitOfLayer(2), kSoundingMetres);
  EXPECT_EQ(SoundingUnitOfLayer(0), kSoundingMetres);
  EXPECT_EQ(SoundingUnitOfDisplay(2), kSoundingFeet);
  EXPECT_EQ(SoundingUnitOfDisplay(3), kSoundingFathoms);
  EXPECT_EQ(SoundingUnitOfDisplay(1), kSoundingMetres);
  EXPECT_EQ(SoundingUnitOfDisplay(4), kSoundingMetres);
}

TEST(Soundings, TheDigitsWithAndWithoutTheDryingMark) {
  PointWorld world;
  // In the goldens the whole part 12 fills columns 0 to 6 and the tenths start at column 12, two
  // rows lower. The drying mark is the single row of ink right under the first digit.
  struct Case {
    bool negative;
    int32_t tenths;
    std::string golden;
  };
  // clang-format off
  const Case cases[] = {
      {false, 3, Rows({".F..FFF..........",
                       "FF....F..........",
                       ".F..FFF.....FFF..",
                       ".F..F.........F..",
                       "FFF.FFF......FF..",
                       "..............F..",
                       "............FFF..",
                       ".................",
                       "................."})},
      {true, charts::glue::kNoTenths, Rows({".F..FFF..........",
                                    "FF....F..........",
                                    ".F..FFF..........",
                                    ".F..F............",
                                    "FFF.FFF..........",
                                    "FFF..............",
                                    ".................",
                                    ".................",
                                    "................."})},
  };
  // clang-format on
  for (const Case& c : cases) {
    TestSurface t(17, 9);
    ChartSetTextBackground(t.get(), 1, 7);
    // The whole part's first glyph has its bottom-left pixel at (0, 4).
    EXPECT_EQ(charts::glue::ChartDrawSounding(t.get(), 0, 4, c.negative, 12, c.tenths), kChartOk);
    EXPECT_EQ(t.Picture(), c.golden) << c.negative;
  }
  TestSurface closed(17, 9);
  ChartMarkReadOnly(closed.get());
  EXPECT_EQ(charts::glue::ChartDrawSounding(closed.get(), 0, 4, false, 12, 3), kDrawClosed);
}

// ---- text placement ----

TEST(PlaceText, OriginsOfEveryPlacementCode) {
  PointWorld world;
  // Four characters of the test font: cells of 4 x 5, spacing 2.
  constexpr int32_t w = 16, h = 5, s = 2;
  const ChartPoint at{100, 50};
  const ChartPoint expected[] = {
      {100, 50 - h},
      {100 - w / 2, 50 - h},
      {100 - w, 50 - h},
      {100, 50 - s - (h - s) / 2},
      {100 - w / 2, 50 - s - (h - s) / 2},
      {100 - w, 50 - s - (h - s) / 2},
      {100, 50},
      {100 - w / 2, 50},
      {100 - w, 50},
      {100, 50 - s},
      {100 - w / 2, 50 - s},
      {100 - w, 50 - s},
      {100, 50},
  };
  // Codes 0 to 11 go in threes: the text starts at the point, is centred on it or ends at it. The
  // four groups lower it by 5, 3, 0 and 2 pixels, and code 12 repeats code 6. The 3 comes from 2 +
  // (5 - 2) / 2 with whole-number division.
  for (int32_t code = 0; code <= 12; ++code) {
    const ChartPoint p = PlaceText(at, 4, 1, code);
    EXPECT_EQ(p.x, expected[code].x) << code;
    EXPECT_EQ(p.y, expected[code].y) << code;
  }
  // Hand-computed: code 4 centres the text across and lowers it by 3.
  EXPECT_EQ(PlaceText(at, 4, 1, 4).x, 92);
  EXPECT_EQ(PlaceText(at, 4, 1, 4).y, 47);
  // The large font's slot: the same font here, so the same origin.
  EXPECT_EQ(PlaceText(at, 4, 3, 2).x, 84);
}

// ---- the point switches and the golden cell ----

struct CellObject {
  uint8_t code;
  std::vector<AttributeValue> values;
  int32_t px, py;
  bool more = false;
  // Soundings: the coded value (tag 44).
  int32_t coded = -1;
  // Names: one level, so one display record.
  uint8_t scale = 0x0F;
};

LayerObjects CellLayer(uint8_t classByte, const std::vector<CellObject>& objects,
                       DepthUnit unit = DepthUnit::kMetres) {
  std::vector<GroupObject> group;
  for (const CellObject& o : objects) {
    const ChartPoint p = ChartAt(o.px, o.py);
    group.push_back({o.code, o.values, p.x, p.y, o.more, o.scale});
  }
  LayerObjects layer = PointLayer(classByte, group);
  layer.layer.unit = unit;
  // PointLayer writes one record per object in the given order, so the same index finds the record
  // to turn into a sounding. Objects with a negative coded value stay ordinary points.
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].coded >= 0) {
      layer.objects[i].tag = 44;
      layer.objects[i].objects[0].coded = static_cast<uint16_t>(objects[i].coded);
    }
  return layer;
}

constexpr uint8_t kSoundingCode = 136;

// Names, soundings, a rock and a buoy with its light, on a 128-pixel view.
std::vector<LayerObjects> CellLayers() {
  // A record of zeros shows the name at placement code 0, below its point. The hidden case further
  // down differs only in its first byte, 0x80.
  const tBytes shown = DisplayRecordBytes(0, 0, 0, 0);
  return {
      CellLayer(16, {{ANNOTA, {{"OBJNAM", 14}, {"dspcnt", shown}}, 20, 100, false, -1, 0x00}}),
      CellLayer(140, {{kSoundingCode, {}, 30, 30, false, 123},
                      {kSoundingCode, {}, 70, 20, false, 0x2000 | (4096 - 12)}}),
      CellLayer(124, {{UWTROC, {{"WATLEV", 3}}, 100, 100}}),
      CellLayer(88, {{BOYLAT, {{"COLOUR", tBytes{4}}, {"BOYSHP", 2}}, 60, 70, true},
                     {LIGHTS, Light(4, 1000, 5000), 60, 70, false},
                     {BCNLAT, {{"COLOUR", tBytes{3}}, {"BCNSHP", 1}}, 100, 40, false}}),
  };
}

// Draws the cell's layers on a 128 x 128 surface through the layer walker.
struct DrawnCell {
  explicit DrawnCell(const std::function<void(ChartDrawSettings&)>& adjust = {})
      : charts({chart_layer_walker::ChartOfLayers(chart_files::PlainCell(), CellLayers()),
                TextChart()}),
        kit(128, 128) {
    charts::ChartKernelContext* chart = world.Context();
    kit.settings = Settings(2, kLight, &kit.view);
    kit.settings.areaMask = kit.mask.get();
    // The test's changes come after the defaults and before the walk, so they win over the
    // settings made here. An empty function leaves the defaults as they are.
    if (adjust) adjust(kit.settings);
    // Names are drawn in colour 0, the colour of a fresh surface, so the cell is first filled with
    // 15. InkNear takes anything else for ink.
    ChartSetColor(surface.get(), 15);
    FillChartRect(surface.get(), 0, 0, 128, 128);
    MapContext2 map = PlainMap(128);
    // The status is kept for the test to assert on, because a constructor cannot use the fatal
    // ASSERT macros.
    status = chart_layer_walker::WalkChartLayers(surface.get(), kit.settings, map, true, chart);
  }
  // Ink (anything but the background) within r of the pixel (x, y up).
  bool InkNear(int32_t x, int32_t y, int32_t r = 4) const {
    // A square of side 2r + 1, not a circle. Pixels off the surface are skipped, so a place near
    // the edge can be asked about.
    for (int32_t j = y - r; j <= y + r; ++j)
      for (int32_t i = x - r; i <= x + r; ++i)
        if (i >= 0 && i < 128 && j >= 0 && j < 128 && surface.At(i, 127 - j) != 15) return true;
    return false;
  }

  InstalledCharts charts;
  PointWorld world;
  chart_layer_walker::DrawKit kit;
  TestSurface surface{128, 128};
  ChartStatus status = kChartOk;
};

// The aid switch takes away the rock, the buoy and its light but leaves names and soundings, which
// have switches of their own. In the cases 2 is on and 1 is off.
TEST(DrawPointObjects, TheSwitchesChooseWhatIsDrawn) {
  struct Case {
    const char* what;
    int32_t aid, name, sounding;
    bool rock, name_, sounding_;
  };
  const Case cases[] = {
      {"all on", 2, 2, 2, true, true, true},
      {"aids off: names and soundings only", 1, 2, 2, false, true, true},
      {"aids and soundings off", 1, 2, 1, false, true, false},
      {"names off", 2, 1, 2, true, false, true},
  };
  for (const Case& c : cases) {
    DrawnCell cell([&](ChartDrawSettings& s) {
      s.aidSwitch = c.aid;
      s.nameSwitch = c.name;
      s.soundingSwitch = c.sounding;
    });
    ASSERT_EQ(cell.status, kChartOk) << c.what;
    EXPECT_EQ(cell.InkNear(100, 100), c.rock) << c.what;
    EXPECT_EQ(cell.InkNear(60, 70, 6), c.aid == 2) << c.what;
    // The name "Bay" below its point (placement code 0).
    EXPECT_EQ(cell.InkNear(22, 97), c.name_) << c.what;
    EXPECT_EQ(cell.InkNear(32, 30), c.sounding_) << c.what;
  }
}

TEST(DrawPointObjects, AHiddenPlacementOrALevelWithoutARecordDrawsNoName) {
  // Two records and two level differences give four drawings, and the name may appear in just one
  // of them: the shown record at level difference 0.
  for (const tBytes& display :
       {DisplayRecordBytes(0x80, 0, 0, 0), DisplayRecordBytes(0, 0, 0, 0)}) {
    InstalledCharts charts(
        {chart_layer_walker::ChartOfLayers(
             chart_files::PlainCell(),
             {CellLayer(
                 16, {{ANNOTA, {{"OBJNAM", 14}, {"dspcnt", display}}, 20, 30, false, -1, 0x00}})}),
         TextChart()});
    PointWorld world;
    charts::ChartKernelContext* chart = world.Context();
    ChartViewTransform view{};
    ChartInitViewTransform(&view);
    const ChartDrawSettings settings = Settings(2, kLight, &view);
    const bool hidden = display[0] == 0x80;
    // The object has one level, so one record: a negative level difference
    // asks for the record before it.
    for (int32_t levelDifference : {0, -1}) {
      // Names are drawn in colour 0: on a background of 15.
      TestSurface t(64, 64, 0xFFFFFFFF);
      // Map and layer are made anew for each drawing, since reading a layer and decoding its
      // objects moves on through them; a second pass over the same ones would find no object left.
      MapContext2 map = PlainMap(64);
      map.view.levelDifference = levelDifference;
      auto layer = std::make_unique<LayerContext>();
      ASSERT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk);
      ASSERT_EQ(DrawPointObjects(chart, t.get(), &settings, &map, layer.get()), kChartOk);
      // On a background of 15 a '.' in the picture is a pixel of colour 0, which is the name's own
      // ink.
      EXPECT_EQ(t.Picture().find('.') != std::string::npos, !hidden && levelDifference == 0)
          << hidden << " " << levelDifference;
    }
  }
}

TEST(DrawPointObjects, AClosedSurfaceOrAMissingArgumentEndsTheLayer) {
  InstalledCharts charts(
      {chart_layer_walker::ChartOfLayers(chart_files::PlainCell(),
                                         {CellLayer(124, {{UWTROC, {{"WATLEV", 3}}, 20, 30}})}),
       TextChart()});
  PointWorld world;
  charts::ChartKernelContext* chart = world.Context();
  ChartViewTransform view{};
  ChartInitViewTransform(&view);
  const ChartDrawSettings settings = Settings(2, kLight, &view);
  MapContext2 map = PlainMap(64);
  auto layer = std::make_unique<LayerContext>();
  ASSERT_EQ(ReadNextLayer(&map, layer.get(), true), kChartOk);
  TestSurface t(64, 64);
  EXPECT_EQ(DrawPointObjects(nullptr, t.get(), &settings, &map, layer.get()),
            kChart2MissingArgument);
  EXPECT_EQ(DrawPointObjects(chart, t.get(), nullptr, &map, layer.get()), kChart2MissingArgument);
  // The missing arguments are tried first, because the surface stays read-only from here on. With
  // all arguments present the answer is now kDrawClosed, the same status that drawing a sounding
  // on a closed surface gives.
  ChartMarkReadOnly(t.get());
  EXPECT_EQ(DrawPointObjects(chart, t.get(), &settings, &map, layer.get()), kDrawClosed);
}

TEST(ChartLayerWalker, GoldenPointCell) {
  DrawnCell cell;
  ASSERT_EQ(cell.status, kChartOk);
  // Checks that need no golden: the rock (set 25 at large scale), and the
  // light's sector around the buoy.
  EXPECT_TRUE(cell.InkNear(100, 100));
  EXPECT_TRUE(cell.InkNear(60, 70, 6));
  const std::string picture = cell.surface.Picture();
  if (chart_surface_fixture::WriteGoldenIfAsked("point_cell.txt", picture))
    GTEST_SKIP() << "golden written";
  EXPECT_EQ(picture, chart_surface_fixture::ReadGolden("point_cell.txt"));
}

}  // namespace point_objects_test
