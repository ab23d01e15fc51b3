/*
 * Checks the drawing of tide gauges and current arrows and the evaluation of the stations behind
 * them. The renderer draws into a recorder that turns calls into text, and predictions come from a
 * fake with preset answers, so a test compares strings and the questions asked. The gauge and
 * arrow tests pass their values in directly. The evaluation tests first call OpenTides, which
 * writes a small library and opens it, and then read its records through a byte stream.
 * DrawStationPoint joins both halves, from the clock through the library and the prediction to the
 * symbol. The recorder keeps adding up, so tests empty it between cases.
 */
#include "map/station_symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/heap.h"
#include "ky5/ky5_features.h"
#include "ky5/ky5_writer.h"
#include "ky5_fixture.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"

namespace map {
namespace station_symbols_test {

namespace kf = ky5::features;

// Records the symbol calls as text.
class tSymbolRecorder : public tMapDrawTarget {
 public:
  std::vector<std::string> calls;
  // The corners of the filled triangles, three for each DrawPolygon call, kept as numbers because
  // the text in calls holds just the mode.
  std::vector<tPoint> triangles;
  void Add(const std::string& c) { calls.push_back(c); }
  void SetColor(int slot, int logical) override {
    Add("color " + std::to_string(slot) + " " + std::to_string(logical));
  }
  void SelectImageList(int list) override { Add("list " + std::to_string(list)); }
  void DrawLine(int x1, int y1, int x2, int y2, int style, bool clip, int extra) override {
    Add("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
        std::to_string(y2) + " k" + std::to_string(style) + (clip ? " clip" : "") +
        (extra ? " extra" : ""));
  }
  // Path calls leave no trace, so a comparison with the full list of calls says nothing about
  // them.
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override {}
  void ClosePath() override {}
  void FillPath() override {}
  void SetColorValue(int slot, int value) override {
    Add("value " + std::to_string(slot) + " " + std::to_string(value));
  }
  void SelectFont(int font) override { Add("font " + std::to_string(font)); }
  void SetLineEndSize(int size) override { Add("end " + std::to_string(size)); }
  void SaveState() override { Add("save"); }
  void RestoreState() override { Add("restore"); }
  void DrawImage(int x, int y, int index, tImageHalo halo) override {
    // Only kRing adds a word; any other halo reads the same as none.
    Add("image " + std::to_string(index) + " at " + std::to_string(x) + "," + std::to_string(y) +
        (halo == tImageHalo::kRing ? " ring" : ""));
  }
  void DrawRect(int x1, int y1, int x2, int y2, int style) override {
    Add("rect " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
        std::to_string(y2) + " s" + std::to_string(style));
  }
  void DrawPolygon(const tPoint points[3], int mode) override {
    Add("triangle " + std::to_string(mode));
    triangles.insert(triangles.end(), points, points + 3);
  }
  void DrawText(int x, int y, const tString& text, int flags, int angle) override {
    Add("text '" + map_test::Utf8(text) + "' at " + std::to_string(x) + "," + std::to_string(y) +
        " f" + std::to_string(flags) + " a" + std::to_string(angle));
  }

  // The whole text of a call must match, so coordinates, flags and angle are compared along with
  // the words.
  bool Has(const std::string& c) const {
    for (const std::string& x : calls) {
      if (x == c) return true;
    }
    return false;
  }
  // The calls that begin with prefix.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& x : calls) {
      // Searching backwards from position 0 can match only at the start, which makes this a test
      // for a prefix.
      if (x.rfind(prefix, 0) == 0) out.push_back(x);
    }
    return out;
  }
};

using tCalls = std::vector<std::string>;

// Answers from fixed values and keeps what it was asked.
class tFakeTides : public tStationServices {
 public:
  int32_t local = 0;
  int32_t dst = 0;
  bool answer = true;
  tTidePrediction tide;
  tCurrentValue current;
  std::vector<int32_t> askedSeconds;
  std::vector<int32_t> askedYears;
  std::vector<int32_t> askedConstants;
  int32_t LocalSeconds() override { return local; }
  int32_t DaylightSavingOffset() override { return dst; }
  bool PredictTide(const tTideStationRecord& station, const tTideConstants&,
                   const tTideYearFactors& year, const tDateTime& when,
                   tTidePrediction& out) override {
    // The questions are kept before the answer is given, so a refused prediction is recorded as
    // well.
    askedSeconds.push_back(when.ToSeconds());
    askedYears.push_back(year.year);
    askedConstants.push_back(station.constants);
    // The result is filled in even when answer is false, so the caller has to go by the return
    // value and not by the contents.
    out = tide;
    return answer;
  }
  bool PredictCurrent(const tCurrentStationRecord& station, const tCurrentConstants&,
                      const tTideYearFactors& year, const tDateTime& when,
                      tCurrentValue& out) override {
    askedSeconds.push_back(when.ToSeconds());
    askedYears.push_back(year.year);
    // The third word of a current station stands in the same place as a tide station's constants
    // index.
    askedConstants.push_back(station.words[2]);
    out = current;
    return answer;
  }
};

tDateTime Date(int year, int month, int day, int hours) {
  tDateTime d;
  d.year = static_cast<int16_t>(year);
  d.month = static_cast<int16_t>(month);
  d.day = static_cast<int16_t>(day);
  d.hours = static_cast<int16_t>(hours);
  return d;
}

class StationSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    // A north-up view on a screen of 100 by 100 pixels, so the point 50,50 used throughout is its
    // middle.
    view.Setup({0, 0}, {100000, 100000}, {100, 100}, 0, {50000, 50000});
    r = std::make_unique<tMapRenderer>(db, 0, view, rec);
    r->EditUnits().distance = 1;  // knots
    r->EditUnits().depth = 0;    // heights in feet
    // The binding found (the program's predictors, in a binary that sets
    // them up) is put back afterwards.
    found = &StationServices();
    BindStationServices(&fake);
  }
  void TearDown() override {
    // The earlier binding returns before the fixture, and the fake inside it, is destroyed;
    // otherwise the services would point at a dead object.
    BindStationServices(found);
    ResetKy5SharedSymbols();
  }

  tStationServices* found = nullptr;

  // Heights are in metres whatever unit is shown. A flag of 5 draws the rising gauge and 6 the
  // falling one, while a flag of 0 marks a value that is missing.
  tTideValue Valid(float metres, int32_t flag = 5) { return {flag, metres}; }

  // A library with two tide stations (the second's constants index beyond
  // its table), one current station and the years 2023 and 2024.
  void OpenTides() {
    ky5::tLibrary spec;
    kf::tDefinition d;
    d.type = 1;
    d.major = "Tides";
    d.minor = "Stations";
    kf::tPoint p;
    p.masks = {0x2000, 0x2000};
    d.prototype = p;
    const kf::tEncoded e = kf::EncodeDefinition(d, 8);
    ASSERT_TRUE(e.Ok()) << e.error;
    spec.definitions = {{"T", {e.bytes}}};
    ky5::tMap m;
    m.corner1 = {0, 0};
    m.corner2 = {1000, 1000};
    m.outline = {{1, 2}, {3, 4}};
    m.grid.blocks = {ky5::tBlock{}};
    spec.maps = {m};
    ky5::tTides tides;
    tides.stations.resize(2);
    tides.stations[0].kind = 5;
    tides.stations[0].constants = 0;
    // The table of constants gets one entry, so index 7 makes station 1 a record that exists but
    // cannot be evaluated.
    tides.stations[1].constants = 7;
    tides.constants.resize(1);
    tides.currentStations.resize(1);
    tides.currentStations[0].words = {0, 0, 0};
    tides.currentConstants.resize(1);
    tides.years.resize(2);
    tides.years[0].year = 2023;
    tides.years[1].year = 2024;
    spec.tides = {tides};
    const ky5::tWritten w = ky5::WriteLibrary(spec);
    ASSERT_TRUE(w.Ok()) << w.error;
    bytes = w.bytes;
    lib = tKy5LibraryRef(HeapNew<tKY5Library>());
    map_test::tFileBytes f(bytes);
    lib->OpenStream(*f, false, false, 0, {});
    ASSERT_TRUE(lib->IsUsable());
    ASSERT_GT(lib->description.tideSectionOffset, 0);
    // The station point is read back from its encoded bytes, so the drawing tests get it in the
    // form the reader produces.
    tFeatureDefinition def;
    map_test::tFileBytes df(e.bytes, 8);
    ASSERT_TRUE(ReadFeatureDefinitionItem(*df, def, static_cast<int64_t>(e.bytes.size())));
    station = *def.Point();
  }

  tMapDatabase db;
  tMapView view;
  tSymbolRecorder rec;
  tFakeTides fake;
  // Declared after db, view and rec, from which it is built, so it is destroyed before them.
  std::unique_ptr<tMapRenderer> r;
  ky5::tBytes bytes;
  tKy5LibraryRef lib;
  tPointFeature station;
};

TEST_F(StationSymbols, TideGaugesShowTheHeightItsUnitAndTheBar) {
  struct tCase {
    const char* what;
    // The bar's foot stays at y 59 and its top rises with the height between the two extremes: 250
    // of 300 ft reaches y 43, 4.1 of 10 ft only y 51. Outside the extremes the top is held between
    // 41 and 59.
    float feet, highestFeet, lowestFeet;
    // Below ten the value has one decimal, and 20 has none. At 1200 the four digits do not fit and
    // the value is left out, though the unit and the bar remain.
    const char* text;  // "" none
    const char* bar;   // "" none
  } cases[] = {
      // 250 ft: three digits move the value a pixel right.
      {"250 ft", 250, 300, 0, "text '250' at 55,50 f513 a0", "rect 42,43-44,59 s0"},
      {"small", 3.2808f * 1.25f, 10, 0, "text '4.1' at 54,50 f513 a0", "rect 42,51-44,59 s0"},
      {"1200 ft", 1200, 1300, 0, "", "rect 42,41-44,59 s0"},
      // Above the day's highest: the whole bar (y - 10 held at y - 9).
      {"above", 20, 10, 0, "text '20' at 54,50 f513 a0", "rect 42,41-44,59 s0"},
      {"below", -20, 10, 0, "text '-20' at 54,50 f513 a0", "rect 42,59-44,59 s0"},
      // Equal extremes give the bar no scale: none.
      {"equal", 5, 5, 5, "text '5.0' at 54,50 f513 a0", ""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    rec = {};
    // Feet in a metre. The cases are written in feet, divided by this for the call, and turned
    // back into feet by the symbol.
    const float k = 3.2808f;
    EXPECT_TRUE(DrawTideSymbol(*r, {50, 50}, Valid(c.feet / k), Valid(c.highestFeet / k),
                               Valid(c.lowestFeet / k), tImageHalo::kNone));
    EXPECT_TRUE(rec.Has("image 1 at 50,50"));
    EXPECT_TRUE(rec.Has("color 16 70"));
    const tCalls texts = rec.Starting("text");
    ASSERT_FALSE(texts.empty());
    // The unit's name comes after the value, so it is the last text, and the sole one when the
    // value is left out.
    EXPECT_EQ(texts.back(), "text 'ft' at 54,56 f1 a0");
    EXPECT_EQ(texts.size(), std::string(c.text).empty() ? 1u : 2u);
    if (texts.size() == 2) {
      EXPECT_EQ(texts[0], c.text);
    }
    const tCalls rects = rec.Starting("rect");
    if (std::string(c.bar).empty()) {
      EXPECT_TRUE(rects.empty());
    } else {
      ASSERT_EQ(rects.size(), 1u);
      EXPECT_EQ(rects[0], c.bar);
      // The bar is followed by lines, which are therefore drawn over it.
      EXPECT_EQ(rec.calls.back().substr(0, 4), "line");
    }
  }
}

TEST_F(StationSymbols, AGaugeNeedsAHeightAndAnExtremeAndShowsAFallingTide) {
  // Without a present height nothing is drawn, even with both extremes known; without either
  // extreme nothing is drawn, even with a height.
  EXPECT_FALSE(DrawTideSymbol(*r, {50, 50}, {0, 1}, Valid(2), Valid(0), tImageHalo::kNone));
  EXPECT_FALSE(DrawTideSymbol(*r, {50, 50}, Valid(1), {0, 2}, {0, 0}, tImageHalo::kNone));
  EXPECT_TRUE(rec.calls.empty());
  r->EditUnits().depth = 2;  // metres
  r->language = 7;
  // One extreme is enough. Here the highest is missing and the lowest is known, and the flag of 6
  // picks the falling image.
  EXPECT_TRUE(DrawTideSymbol(*r, {50, 50}, Valid(1, 6), {0, 2}, Valid(0), tImageHalo::kRing));
  EXPECT_TRUE(rec.Has("image 2 at 50,50 ring"));
  EXPECT_TRUE(rec.Has("text '1.0' at 54,50 f513 a0"));
  EXPECT_TRUE(rec.Has("text 'м' at 54,56 f1 a0"));
  // Fathoms; a unit the record does not know shows 0 and no name.
  rec = {};
  r->EditUnits().depth = 1;
  r->language = 0;
  DrawTideSymbol(*r, {50, 50}, Valid(10), Valid(20), Valid(0), tImageHalo::kNone);
  // 10 m are 32.808 ft, and at six feet to the fathom that is 5.47, shown as 5.5.
  EXPECT_TRUE(rec.Has("text '5.5' at 54,50 f513 a0"));
  EXPECT_TRUE(rec.Has("text 'fa' at 54,56 f1 a0"));
  rec = {};
  r->EditUnits().depth = 9;
  DrawTideSymbol(*r, {50, 50}, Valid(10), Valid(20), Valid(0), tImageHalo::kNone);
  EXPECT_EQ(rec.Starting("text"), (tCalls{"text '0.0' at 54,50 f513 a0"}));
}

TEST_F(StationSymbols, CurrentSpeedsAreLabelledBelowAHundredInTheSpeedUnit) {
  struct tCase {
    int32_t unit;
    // The speed comes in knots and is converted first: 10 knots are 11.5 mph and show as 12, 5
    // knots are 9.27 km/h and show as 9.3. The sign is dropped, so -0.4 reads 0.4.
    float knots;
    const char* text;
  } cases[] = {
      {1, 12.3f, "text '12 kt' at 50,51 f1537 a90"},
      {1, -0.4f, "text '0.4 kt' at 50,51 f1537 a90"},
      {0, 10.0f, "text '12 mph' at 50,51 f1537 a90"},
      {2, 150.0f / 1.8532f, ""},  // 150 km/h
      {2, 5.0f, "text '9.3 km/h' at 50,51 f1537 a90"},
      {5, 1.0f, ""},  // no name for the unit: no text
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text);
    rec = {};
    r->EditUnits().distance = c.unit;
    // The arrow counts as drawn even when its label is left out, for a speed of a hundred or more
    // or a unit without a name.
    EXPECT_TRUE(DrawCurrentArrow(*r, {50, 50}, {1, c.knots, 0}, false));
    const tCalls texts = rec.Starting("text");
    if (std::string(c.text).empty()) {
      EXPECT_TRUE(texts.empty());
    } else {
      EXPECT_EQ(texts, tCalls{c.text});
    }
  }
}

TEST_F(StationSymbols, TheArrowTurnsWithTheViewAndIsDrawnInThreeOutlines) {
  tMapView turned;
  turned.Setup({0, 0}, {100000, 100000}, {100, 100}, 30, {50000, 50000});
  tMapRenderer t(db, 0, turned, rec);
  t.EditUnits().distance = 1;
  // The view's turn is taken off the setting: 30 - 30 = 0 points straight up the screen. The last
  // argument asks for the halo.
  EXPECT_TRUE(DrawCurrentArrow(t, {50, 50}, {1, 2, 30}, true));
  // Setting 30 on a view turned by 30: straight up, the tip above the
  // middle of the shaft's end.
  ASSERT_EQ(rec.triangles.size(), 9u);
  // Corner 1 of the first triangle is the tip; corners 1 and 2 of the second are the two sides of
  // the shaft's end. A change in the order of corners or triangles must be followed here.
  const tPoint tip = rec.triangles[1];
  const tPoint shaftEndLeft = rec.triangles[4], shaftEndRight = rec.triangles[5];
  EXPECT_EQ(tip.x, 49);
  // The tip is 34 pixels above the station. The arrow's middle line runs at x 49, one pixel left
  // of the point given.
  EXPECT_EQ(tip.y, 16);
  EXPECT_EQ(shaftEndLeft.y, shaftEndRight.y);
  EXPECT_EQ((shaftEndLeft.x + shaftEndRight.x) / 2, 49);
  EXPECT_GT(shaftEndLeft.y, tip.y);
  EXPECT_TRUE(rec.Has("text '2.0 kt' at 50,51 f1537 a90"));
  // Halo, white, grey: seven segments each, in wide lines.
  const tCalls ends = rec.Starting("end");
  EXPECT_EQ(ends, (tCalls{"end 9", "end 5", "end 3"}));
  // Three outlines of seven segments make 21 lines.
  EXPECT_EQ(rec.Starting("line").size(), 21u);
  EXPECT_EQ(rec.Starting("line")[0].find(" k8 clip") != std::string::npos, true);
  EXPECT_EQ(rec.Starting("triangle"), (tCalls(3, "triangle 2")));
  // Setting east on a north-up view: the text runs along the arrow.
  rec = {};
  EXPECT_TRUE(DrawCurrentArrow(*r, {50, 50}, {1, 2, 90}, false));
  EXPECT_EQ(rec.triangles[1].x, 83);
  // Without the halo the widest outline, of size 9, drops out and two remain.
  EXPECT_EQ(rec.Starting("end"), (tCalls{"end 5", "end 3"}));
  // Label angles follow the arrow: 90 for the one pointing up, 0 for the one pointing east.
  EXPECT_TRUE(rec.Has("text '2.0 kt' at 50,51 f1537 a0"));
}

TEST_F(StationSymbols, SymbolsMayBeVisibleWithinTheirReach) {
  struct tCase {
    // Neighbouring points fix the limits to the pixel on the 100 by 100 screen. The arrow still
    // counts at x 127 and y 130 but not at 128 and 131; the gauge still counts at x -52 but not at
    // -53.
    tPoint32 at;
    bool tide, current;
  } cases[] = {
      {{50, 50}, true, true},   {{-52, 50}, true, false}, {{-53, 50}, false, false},
      {{127, 50}, true, true},  {{128, 50}, true, false}, {{50, 130}, true, true},
      {{50, 131}, true, false}, {{50, -30}, true, true},  {{50, -153}, false, false},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(TideSymbolMayBeVisible(*r, c.at), c.tide) << c.at.x << "," << c.at.y;
    EXPECT_EQ(CurrentArrowMayBeVisible(*r, c.at), c.current) << c.at.x << "," << c.at.y;
  }
}

TEST_F(StationSymbols, StationsAreEvaluatedAtLocalStandardTime) {
  OpenTides();
  // Zone -5 h with daylight saving: local time is UTC - 4 h; the station is
  // asked for UTC - 5 h.
  const int32_t utc = Date(2024, 7, 1, 12).ToSeconds();
  // The clock shows 08:00 for 12:00 UTC. Taking off the 3600 seconds of daylight saving gives the
  // 07:00 at which the station must be asked.
  fake.local = utc - 4 * 3600;
  fake.dst = 3600;
  map_test::tFileBytes f(bytes, lib->header.version);
  // The stream is put at a place of its own first, so that a lookup which does not return there is
  // noticed.
  ASSERT_TRUE(Ky5Seek(*f, 17));
  tTidePrediction p;
  fake.tide.now = {5, 1.5f};
  ASSERT_TRUE(EvaluateTideStation(*f, *lib, 0, StationTime(), p));
  EXPECT_EQ(fake.askedSeconds, (std::vector<int32_t>{utc - 5 * 3600}));
  // The library holds 2023 and 2024, and the factors handed over must be those of the date's own
  // year.
  EXPECT_EQ(fake.askedYears, (std::vector<int32_t>{2024}));
  EXPECT_FLOAT_EQ(p.now.height, 1.5f);
  EXPECT_EQ(Ky5Position(*f), 17);  // the block walk goes on where it was
  tCurrentValue c;
  fake.current = {1, 2.5f, 45};
  // The second date falls in the other year of the table, so an evaluation that kept the first
  // year's factors would fail.
  ASSERT_TRUE(EvaluateCurrentStation(*f, *lib, 0, Date(2023, 3, 1, 0), c));
  EXPECT_FLOAT_EQ(c.speed, 2.5f);
  EXPECT_EQ(fake.askedYears.back(), 2023);
  EXPECT_FALSE(Ky5Failed(*f));
}

TEST_F(StationSymbols, AStationWithoutItsRecordsOrAnAnswerHasNoPrediction) {
  OpenTides();
  map_test::tFileBytes f(bytes, lib->header.version);
  tTidePrediction p;
  tCurrentValue c;
  const tDateTime in2024 = Date(2024, 1, 1, 0);
  // The library has two tide stations, so 2 is the first index past the end.
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, 2, in2024, p));  // beyond the stations
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, -1, in2024, p));
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, 1, in2024, p));  // constants beyond theirs
  EXPECT_FALSE(EvaluateCurrentStation(*f, *lib, 1, in2024, c));
  // The last hour before the first year and the first hour after the last one: there are no
  // factors for either, and the nearest year is not used instead.
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, 0, Date(2022, 12, 31, 23), p));  // before the years
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, 0, Date(2025, 1, 1, 0), p));     // after them
  // These refusals come before the predictor is reached, so it has not been asked anything.
  EXPECT_TRUE(fake.askedSeconds.empty());
  fake.answer = false;
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, 0, in2024, p));
  // Here the records are complete and the predictor is asked once; its refusal becomes the result.
  EXPECT_EQ(fake.askedSeconds.size(), 1u);
  // The built-in services have no predictor.
  BindStationServices(nullptr);
  EXPECT_FALSE(EvaluateTideStation(*f, *lib, 0, in2024, p));
  // A missing record or answer is not a read error, and the stream stays usable for what follows.
  EXPECT_FALSE(Ky5Failed(*f));
  // A library without a tide section.
  tKY5Library none;
  EXPECT_FALSE(EvaluateTideStation(*f, none, 0, in2024, p));
}

TEST_F(StationSymbols, StationPointsArePlainImagesFromTenMetresAPixel) {
  OpenTides();
  map_test::tFileBytes f(bytes, lib->header.version);
  // The renderer gets a plain pointer, while lib keeps the library alive for the test.
  r->featureLibrary = lib.Get();
  fake.local = Date(2024, 5, 5, 5).ToSeconds();
  fake.tide = {{5, 1}, {5, 2}, {5, 0}};
  // Exactly 10 metres a pixel already gives the plain image, and 9.9 gives the full gauge. The
  // plain image needs no prediction, so the predictor is not asked.
  r->view.groundPerPixel = 10.0f;
  EXPECT_TRUE(DrawStationPoint(*r, *f, station, {50, 50}));
  EXPECT_EQ(rec.calls, (tCalls{"save", "list 2", "image 25 at 50,50", "restore"}));
  EXPECT_TRUE(fake.askedSeconds.empty());
  rec = {};
  r->view.groundPerPixel = 9.9f;
  EXPECT_TRUE(DrawStationPoint(*r, *f, station, {50, 50}));
  // Fatal, because front and back must not be called on an empty list.
  ASSERT_FALSE(rec.calls.empty());
  EXPECT_EQ(rec.calls.front(), "save");
  EXPECT_EQ(rec.calls.back(), "restore");
  EXPECT_TRUE(rec.Has("image 1 at 50,50"));
  // No answer, or off the screen: nothing.
  rec = {};
  fake.answer = false;
  // True means that the point was a station and is dealt with, not that something was drawn. The
  // list stays empty, so not even the state is saved.
  EXPECT_TRUE(DrawStationPoint(*r, *f, station, {50, 50}));
  fake.answer = true;
  EXPECT_TRUE(DrawStationPoint(*r, *f, station, {200, 50}));
  EXPECT_TRUE(rec.calls.empty());
  // A point that is no station is left to the point drawing.
  tPointFeature plain;
  // A point made by default is no station. The false tells the caller to draw it as an ordinary
  // point.
  EXPECT_FALSE(DrawStationPoint(*r, *f, plain, {50, 50}));
}

}  // namespace station_symbols_test
}  // namespace map
