// The point information screen's text rules and the airport runway
// diagram, on their own: the VOR frequency cut, the Morse line, the address
// text, the runways' box and the diagram drawn onto a surface.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/surface.h"
#include "map_page_fixture.h"
#include "ui/pages/point_info_dialog.h"
#include "ui/pages/runway_diagram.h"

namespace ui::pages {
namespace {

tString T(const char* text) {
  return tString::FromText(text);
}

std::string S(const tString& text) {
  return text.ToUtf8();
}

// ---- the frequency cut -------------------------------------------------------------------

TEST(PointInfoText, AVorsDescriptionLosesItsFrequencyOnlyWhenItEndsInMhz) {
  struct tCase {
    const char* description;
    const char* shown;
    const char* frequency;
  };
  const tCase cases[] = {
      {"PORTLAND 112.60 MHz", "PORTLAND", "112.60"},
      {"PORTLAND 112.60 kHz", "PORTLAND 112.60 kHz", ""},
      {"PORTLAND", "PORTLAND", ""},
      // Four units ending in the unit: too short to hold a frequency; the
      // walk would start before the text.
      {"xMHz", "xMHz", ""},
      {"MHz", "MHz", ""},
      {"", "", ""},
      // Digits up to the start: no character to cut at.
      {"112.60 MHz", "112.60 MHz", ""},
      {"A 1 MHz", "A", "1"},
  };
  for (const tCase& c : cases) {
    tString text = T(c.description);
    tString frequency = T("stale");
    CutFrequency(text, frequency);
    EXPECT_EQ(S(text), c.shown) << c.description;
    EXPECT_EQ(S(frequency), c.frequency) << c.description;
  }
}

// ---- the Morse line -----------------------------------------------------------------------

// The International Morse Code (ITU-R M.1677-1, part I, section 1.1.1 and
// 1.1.2), letters and figures, typed from the recommendation.
const std::map<char, std::string>& ItuMorse() {
  static const std::map<char, std::string> codes = {
      {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},
      {'F', "..-."},  {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},
      {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},    {'N', "-."},    {'O', "---"},
      {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},   {'T', "-"},
      {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},
      {'Z', "--.."},  {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"},
      {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."},
      {'0', "-----"}};
  return codes;
}

// The line the screen should show for the characters: each code and two
// blanks, "." as glyph 0x82 and "-" as glyph 0x81 of bank 0.
std::string ExpectedMorse(const std::string& characters) {
  tString line;
  for (char c : characters) {
    for (char mark : ItuMorse().at(c)) line.AppendUnit(MakeUnit(0, mark == '.' ? 0x82 : 0x81));
    line.Append(T("  "));
  }
  return S(line);
}

TEST(PointInfoText, TheMorseLineSpellsTheLeadingLettersAndDigitsOfTheName) {
  struct tCase {
    const char* name;
    const char* spelt;
  };
  const tCase cases[] = {
      {"AB1-C", "AB1"},  // the hyphen ends the walk
      {"SEA", "SEA"},
      {"0123456789", "0123456789"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"Ab", "A"},  // lower case is another character
      {"", ""},
      {" UBG", ""},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(S(MorseLine(T(c.name))), ExpectedMorse(c.spelt)) << c.name;
  }
}

// ---- the address --------------------------------------------------------------------------

TEST(PointInfoText, TheAddressNamesAUsaCountyOnlyWithoutLocality) {
  map::tMapItemInfo info;
  info.last = T("12 Main St");
  info.names[1] = T("Clark");
  info.names[2] = T("WA");
  info.names[3] = T("USA");
  info.fifth = T("98660");
  tString out;
  FormatItemAddress(out, info, false);
  EXPECT_EQ(S(out), "Clark County, WA, USA 98660");
  FormatItemAddress(out, info, true);
  EXPECT_EQ(S(out), "12 Main St\n, WA, USA 98660") << "the street line keeps the text from being empty";
  info.names[0] = T("Vancouver");
  FormatItemAddress(out, info, false);
  EXPECT_EQ(S(out), "Vancouver, WA, USA 98660");
  info.names[3] = T("Canada");
  info.names[0] = tString();
  FormatItemAddress(out, info, false);
  EXPECT_EQ(S(out), "WA, Canada 98660");
}

// ---- the runways ---------------------------------------------------------------------------

struct tRunwaySpec {
  tMercatorPos end1, end2;
  const char* name1;
  const char* name2;
};

map::tAirportDetails Airport(const std::vector<tRunwaySpec>& runways) {
  map::tAirportDetails airport;
  if (runways.empty()) return airport;
  EXPECT_TRUE(airport.runways.Allocate(static_cast<int32_t>(runways.size())));
  for (size_t i = 0; i < runways.size(); ++i) {
    map::tRunway& r = airport.runways[static_cast<int32_t>(i)];
    r.end1 = runways[i].end1;
    r.end2 = runways[i].end2;
    r.end1Name = T(runways[i].name1);
    r.end2Name = T(runways[i].name2);
  }
  return airport;
}

TEST(RunwayBounds, TheBoxTakesOnlyTheRunwaysWithPositions) {
  struct tCase {
    const char* what;
    std::vector<tRunwaySpec> runways;
    bool fillIn;
    tMercatorPos extent, minimum;
  };
  const tCase cases[] = {
      {"no runways", {}, true, {0, 0}, {0, 0}},
      {"one located", {{{100, 200}, {400, 250}, "18", "36"}}, false, {300, 50}, {100, 200}},
      {"mixed",
       {{{0, 0}, {0, 0}, "09", "27"}, {{-50, 70}, {150, 20}, "16", "34"}, {{0, 0}, {0, 0}, "04", "22"}},
       true,
       {200, 50},
       {-50, 20}},
      {"lone 09 filled in", {{{0, 0}, {0, 0}, "09", "27"}}, true, {0, 65536}, {0, 0}},
      {"lone 27 filled in", {{{0, 0}, {0, 0}, "27", "09"}}, true, {0, 65536}, {0, -65536}},
      {"lone 36 filled in", {{{0, 0}, {0, 0}, "36", "18"}}, true, {65536, 0}, {0, 0}},
      {"lone, no fill-in", {{{0, 0}, {0, 0}, "09", "27"}}, false, {0, 0}, {0, 0}},
      {"two without positions", {{{0, 0}, {0, 0}, "09", "27"}, {{0, 0}, {0, 0}, "18", "36"}}, true,
       {0, 0}, {0, 0}},
  };
  for (const tCase& c : cases) {
    const map::tAirportDetails airport = Airport(c.runways);
    tMercatorPos extent{-1, -1}, minimum{-1, -1};
    GetRunwayBounds(airport, extent, minimum, c.fillIn);
    EXPECT_EQ(extent, c.extent) << c.what;
    EXPECT_EQ(minimum, c.minimum) << c.what;
    // The record (shared with its map item) keeps its runways as they were.
    for (size_t i = 0; i < c.runways.size(); ++i) {
      EXPECT_EQ(airport.runways[static_cast<int32_t>(i)].end2, c.runways[i].end2) << c.what;
    }
  }
}

struct tBox {
  int x1 = 1000, y1 = 1000, x2 = -1, y2 = -1, count = 0;
};

class RunwayDiagram : public MapPageTest {
 protected:
  ~RunwayDiagram() override {
    if (canvas_) canvas_->Attach(tHandle());
  }

  // A fresh blank surface, the runways drawn in a grey that shows.
  tBox Draw(const map::tAirportDetails& airport, int32_t marked, tPoint origin = {10, 20},
            tPoint size = {48, 60}) {
    surface_ = tHandle();
    EXPECT_EQ(TheDisplay().CreateSurface(180, 240, false, 0, surface_), 0);
    canvas_.Assign(HeapNew<tCanvas>());
    canvas_->Attach(surface_);
    canvas_->SetColorValue(0, 16 + 10);
    canvas_->SetColorValue(1, 16 + 10);
    // Two pixels wide with round ends, as the point information screen
    // draws it: the ends reach one pixel beyond the line's own.
    canvas_->SetLineEndSize(2);
    canvas_->SetClipRect(0, 0, 179, 239);
    canvas_->SelectFont(10);
    DrawAirportDiagram(canvas_, origin, size, airport, marked, 0);
    return Ink();
  }

  tBox Ink() const {
    const tSurface& s = *static_cast<tSurface*>(surface_.Get());
    const int sw = s.Raster().width;
    tBox b;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 180; ++x) {
        if (s.GetPixel(sw - 1 - y, x) == 0) continue;
        ++b.count;
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x);
        b.y2 = std::max(b.y2, y);
      }
    return b;
  }

  tHandle surface_;
  tCanvasRef canvas_;
};

TEST_F(RunwayDiagram, ALoneRunway09WithoutPositionIsAHorizontalLineThroughTheCentre) {
  const tBox b = Draw(Airport({{{0, 0}, {0, 0}, "09", "27"}}), -1);
  EXPECT_EQ(b.y1, 49);
  EXPECT_EQ(b.y2, 51);
  EXPECT_EQ(b.x1, 9);
  EXPECT_EQ(b.x2, 59);
}

TEST_F(RunwayDiagram, OnlyTheLocatedRunwaySetsTheExtent) {
  // A north-south runway 1000 m long among two without positions: the
  // diagram is its vertical line over the box's height.
  const tBox b = Draw(Airport({{{0, 0}, {0, 0}, "09", "27"},
                               {{5000, 7000}, {6000, 7000}, "18", "36"},
                               {{0, 0}, {0, 0}, "04", "22"}}),
                      -1);
  EXPECT_EQ(b.x1, 33);
  EXPECT_EQ(b.x2, 35);
  EXPECT_EQ(b.y1, 19);
  EXPECT_EQ(b.y2, 81);
}

TEST_F(RunwayDiagram, RunwaysOnOnePointDrawNothing) {
  EXPECT_EQ(Draw(Airport({{{500, 500}, {500, 500}, "09", "27"}, {{500, 500}, {500, 500}, "18", "36"}}),
                 -1)
                .count,
            0);
  EXPECT_EQ(Draw(Airport({}), -1).count, 0);
}

TEST_F(RunwayDiagram, MarkingARunwayShrinksTheDrawingToThreeQuarters) {
  // The marked end's name is written at the end: ink above and below the
  // horizontal line of runway 09.
  const map::tAirportDetails airport = Airport({{{0, 0}, {0, 0}, "09", "27"}});
  tBox b = Draw(airport, 0);
  EXPECT_TRUE(b.y1 < 49 && b.y2 > 51) << b.y1 << " " << b.y2;
  // Names left empty: only the line shows. A runway without a number
  // points north.
  const map::tAirportDetails unnamed = Airport({{{0, 0}, {0, 0}, "", ""}});
  b = Draw(unnamed, 0);
  EXPECT_EQ(b.x1, 33);
  EXPECT_EQ(b.x2, 35);
  EXPECT_EQ(b.y1, 50 - 23 - 1);
  EXPECT_EQ(b.y2, 50 + 23 + 1);
  b = Draw(unnamed, -1);
  EXPECT_EQ(b.y1, 19);
  EXPECT_EQ(b.y2, 81);
}

}  // namespace
}  // namespace ui::pages
