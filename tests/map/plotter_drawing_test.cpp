// The Plotter's own layers, its markers and legs, and the map settings
// records, over a recording user data fake and an in-memory settings store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/surface.h"
#include "map/map_settings.h"
#include "map/plotter_drawing.h"
#include "positioning/coord_settings.h"
#include "support/fake_settings_store.h"
#include "support/geo_oracle.h"
#include "ui/framework/page_manager.h"

namespace map {
namespace {

// Runs single drawing layers straight through DrawJobLayer, without tasks or messages, and judges
// them by what they read and what they ink. The fixture plugs fake user data into the plotter's
// ports and gives a job a small surface; a test then picks the layer number and its show option,
// draws, and reads the pixels back as rows of hex digits. Settings that a layer consults have to
// be stored before the draw, because the layer loads them while drawing. The later tests call the
// grid, label, unit and leg helpers directly, and check the settings records down to their stored
// bytes.
constexpr double kDeg = std::numbers::pi / 180.0;

// Stored user data, and the reads the layers make of it.
class tFakeData : public tPlotterData {
 public:
  struct tTrail {
    int16_t slot;
    std::vector<tMercatorPos> points;
    // Tells for the point at the same index whether a line joins it to the point before, so it
    // must be as long as points.
    std::vector<bool> connected;
    uint8_t shown = 1;
  };
  std::vector<tWaypoint> waypoints;
  std::vector<tTrail> trails;
  int16_t active = -1;
  // Holds the asserted reads in call order. A trail read is written as slot, start and count, so
  // "trail 5 0+1" is one point of trail 5 from its beginning.
  std::vector<std::string> log;

  int32_t GetIconCount(int16_t& count) override {
    count = 0;
    return 0;
  }
  int32_t GetIcon(int16_t, tIcon&) override { return 1; }
  int32_t GetWaypointCount(int16_t& count) override {
    log.push_back("waypoints");
    count = static_cast<int16_t>(waypoints.size());
    return 0;
  }
  // Waypoint slots are plain indexes into the vector here, so the n-th waypoint has slot n. Trails
  // differ: they carry a slot of their own.
  int32_t GetWaypointSlot(int16_t n, int16_t& slot) override {
    slot = n;
    return 0;
  }
  // Zero means success in these calls, and a slot outside the vector gives 1 and leaves w
  // untouched.
  int32_t GetWaypoint(int16_t slot, tWaypoint& w) override {
    if (slot < 0 || slot >= static_cast<int16_t>(waypoints.size())) return 1;
    w = waypoints[slot];
    return 0;
  }
  int32_t FindHomeWaypoint(int32_t, tWaypoint& w) override {
    log.push_back("home");
    for (auto& x : waypoints) {
      if (x.name == tString::FromText("Home")) {
        w = x;
        return 0;
      }
    }
    return 1;
  }
  std::vector<int16_t> route;  // route 0's waypoint slots
  // Only route 0 exists; another number reports no points and fails.
  int32_t GetRoutePointCount(int16_t r, int16_t& count) override {
    count = r == 0 ? static_cast<int16_t>(route.size()) : 0;
    return r == 0 ? 0 : 1;
  }
  int32_t IsRouteTemporary(int16_t, uint8_t& t) override {
    t = 0;
    return 0;
  }
  int32_t GetRoutePoint(int16_t r, int16_t n, int16_t& slot) override {
    if (r != 0 || n < 0 || n >= static_cast<int16_t>(route.size())) return 1;
    slot = route[n];
    return 0;
  }
  int32_t GetTrailCount(int16_t& count) override {
    count = static_cast<int16_t>(trails.size());
    return 0;
  }
  int32_t GetTrailSlot(int16_t n, int16_t& slot) override {
    slot = trails[n].slot;
    return 0;
  }
  // Trails are looked up by their stored slot and not by position, so {3, ...}, {5, ...} makes
  // slot 5 the second element.
  const tTrail* Find(int16_t slot) const {
    for (auto& t : trails) {
      if (t.slot == slot) return &t;
    }
    return nullptr;
  }
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown) override {
    const tTrail* t = Find(slot);
    shown = t ? t->shown : 0;
    return t ? 0 : 1;
  }
  int32_t GetTrailPointCount(int16_t slot, int16_t& count) override {
    count = static_cast<int16_t>(Find(slot)->points.size());
    return 0;
  }
  // Copies the connected flags along with the positions, so the first point of a later chunk still
  // says whether it joins the last point of the chunk before.
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& out) override {
    log.push_back("trail " + std::to_string(slot) + " " + std::to_string(start) + "+" +
                  std::to_string(count));
    const tTrail* t = Find(slot);
    if (!out.SetCount(count)) return 1;
    for (int i = 0; i < count; ++i) {
      out.SetAt(i, t->points[start + i]);
      out.SetConnected(i, t->connected[start + i]);
    }
    return 0;
  }
  int32_t GetTrailStyle(int16_t, uint16_t& pattern, uint8_t& colour) override {
    pattern = 0xFFFF;
    colour = 0;
    return 0;
  }
  void LoadActiveTrail(int16_t& slot) override { slot = active; }
  void LoadLastPosition(tGeoPos& p) override { p = {}; }
};

// The position is given north first, then east, in Mercator units.
tWaypoint Waypoint(const char* name, tMercatorPos p, int32_t flags = 0) {
  tWaypoint w;
  w.name = tString::FromText(name);
  w.position = p;
  w.symbol = 10000;
  w.flags = flags;
  return w;
}

class PlotterLayers : public ::testing::Test {
 protected:
  // Builds a blank picture and points the job at it. One test calls this a second time to get a
  // clean surface, which works because the options and the layer number already set in the job are
  // left alone.
  void SetUp() override {
    SetPlotterPorts({&data});
    EXPECT_EQ(TheDisplay().CreateSurface(kW, kH, false, 0, surface), 0);
    // The view spans 2000 units north and 3200 east over 20 by 32 pixels, so a pixel is about 100
    // units. East 200 lands on column 2, and north 1000 on row 9 counted from the top.
    job.view.Setup({0, 0}, {kH * 100, kW * 100}, tPoint{kW, kH}, 0, {}, 1.0f);
    job.work = surface;
    job.canvas.Attach(surface);
    tCanvas clear(surface);
    // Level 15 is the background: Picture shows it as 'f', and Inked counts whatever differs from
    // it.
    clear.SetColorValue(kSlotFill, 15);
    clear.DrawRect(0, 0, kW - 1, kH - 1, 0, 0);
  }
  // The ports hold a pointer to this fixture's data, which is destroyed with the fixture, so they
  // are emptied first.
  void TearDown() override { SetPlotterPorts({}); }

  // Gives one string per row, top row first, one hex digit per pixel. The raster is stored turned
  // by a quarter, so picture row y is raster column width - 1 - y and picture column x is the
  // raster's second index.
  std::vector<std::string> Picture() const {
    const tRaster& r = static_cast<tSurface*>(surface.Get())->Raster();
    std::vector<std::string> rows;
    for (int y = 0; y < kH; ++y) {
      std::string row;
      for (int x = 0; x < kW; ++x) row += "0123456789abcdef"[r.Get(r.width - 1 - y, x)];
      rows.push_back(row);
    }
    return rows;
  }
  int Inked() const {
    int n = 0;
    for (auto& row : Picture()) {
      for (char c : row) n += c != 'f';
    }
    return n;
  }

  static constexpr int kW = 32;
  static constexpr int kH = 20;
  tFakeSettingsStore settings;
  tFakeData data;
  tHandle surface;
  tPlotJob job;
  tPlotter plotter;
};

// The log shows which items were fetched, which the pixels could not tell. With homeOnly set, the
// waypoint list is not even counted and trail 3 is not read, although both show options are on.
TEST_F(PlotterLayers, HomeOnlyDrawsTheHomeWaypointAndTheActiveTrailAlone) {
  data.waypoints = {Waypoint("A", {1000, 1000}), Waypoint("Home", {500, 500})};
  data.trails = {{3, {{100, 100}, {200, 200}}, {false, true}}, {5, {{900, 900}}, {false}}};
  data.active = 5;
  job.options[kShowWaypoints] = 1;
  job.options[kShowTrails] = 1;
  job.homeOnly = 1;
  job.layerNumber = kWaypointLayer;
  DrawJobLayer(job, plotter);
  job.layerNumber = kTrailLayer;
  DrawJobLayer(job, plotter);
  EXPECT_EQ(data.log, (std::vector<std::string>{"home", "trail 5 0+1"}));
  // Without it every waypoint of kind 0 and every shown trail, the active
  // one last; pane 2 keeps to the active trail.
  data.log.clear();
  // The same job is drawn three times from here. The last draw changes only the pane, so it
  // repeats the trail layer and adds the final "trail 5 0+1".
  job.homeOnly = 0;
  job.layerNumber = kWaypointLayer;
  DrawJobLayer(job, plotter);
  job.layerNumber = kTrailLayer;
  DrawJobLayer(job, plotter);
  job.pane = 2;
  DrawJobLayer(job, plotter);
  EXPECT_EQ(data.log,
            (std::vector<std::string>{"waypoints", "trail 3 0+2", "trail 5 0+1", "trail 5 0+1"}));
}

// 2500 points are fetched as 1000, 1000 and 500, each read starting where the last one stopped.
TEST_F(PlotterLayers, ALongTrailIsReadInChunksAndDrawnAsOneLine) {
  tFakeData::tTrail trail{7, {}, {}};
  // Across the picture at row 10, 2500 points, every one connected to the
  // one before; the chunk ends fall at pixels 10 and 20.
  for (int i = 0; i < 2500; ++i) {
    // The division is on integers: the last point, i = 2499, gets east 100 + 2998 = 3098, which
    // falls on column 30, the last column checked below.
    trail.points.push_back({1000, 100 + (i * 3000) / 2500});
    trail.connected.push_back(i > 0);
  }
  data.trails = {trail};
  data.active = 7;
  job.options[kShowTrails] = 1;
  job.layerNumber = kTrailLayer;
  DrawJobLayer(job, plotter);
  EXPECT_EQ(data.log,
            (std::vector<std::string>{"trail 7 0+1000", "trail 7 1000+1000", "trail 7 2000+500"}));
  // One unbroken line from the first point's circle to the end.
  const std::string row = Picture()[kH - 1 - 10];
  // Covers columns 4 to 30, 27 pixels, all at level 0.
  EXPECT_EQ(row.substr(4, 27), std::string(27, '0')) << row;
}

// The second marker is the control: it lies inside the view and must leave ink, so the empty
// picture after the first call comes from the position and not from the options or colours.
TEST_F(PlotterLayers, APointOutsideTheMarginGetsNothing) {
  tMarkerOptions all{1, 1, 1};
  tUnitsSettings units;
  // Text and its box are set to level 0, so a label would stand out against the background of 15
  // and be counted.
  job.canvas.SetColorValue(kSlotText, 0);
  job.canvas.SetColorValue(kSlotTextBox, 0);
  DrawPointMarker(job.view, all, 0, job.canvas, {}, Waypoint("Far", {100000, 100000}), 0, {},
                  units);
  EXPECT_EQ(Inked(), 0);
  DrawPointMarker(job.view, all, 0, job.canvas, {}, Waypoint("N", {1900, 1600}), 0, {}, units);
  EXPECT_GT(Inked(), 0);
}

// The mode of the picture's map window (record 29), with its route and
// the route's insertion point.
void StorePageMode(int32_t mode, int16_t route, int16_t leg) {
  // Loads the record before changing it, so the page settings that are not named here keep their
  // values.
  tMapPageSettings page;
  LoadMapPageSettings(0, page);
  page.mode = mode;
  page.routeIndex = route;
  page.routeInsertIndex = leg;
  SaveMapPageSettings(0, page, false);
}

// Puts the target in the store as the serialized record the navigation layer loads, since the
// layer takes no target as an argument.
void StoreTarget(const navigation::tNavTarget& target) {
  tMemoryStream s;
  navigation::WriteNavTarget(s, target);
  SaveSettingsRecord(navigation::kNavTargetRecord, 0, s);
}

// Row 9 of the picture, columns 0..31, '.' unchanged and '#' drawn.
std::string Row9(const std::vector<std::string>& picture) {
  std::string out;
  for (char c : picture[9]) out += c == 'f' ? '.' : '#';
  return out;
}

TEST_F(PlotterLayers, TheNavigationLayerLeavesOutTheLegTheSettingsName) {
  // The three waypoints share north 1000, so both legs run along row 9 and the text of that one
  // row shows which of them was drawn.
  data.waypoints = {Waypoint("A", {1000, 200}), Waypoint("B", {1000, 1500}),
                    Waypoint("C", {1000, 2900})};
  data.route = {0, 1, 2};
  job.options[kShowNavigation] = 1;
  job.layerNumber = kNavigationLayer;
  // Insertion point 2 names the leg that ends at route point 2, here B to C. A falls on column 2
  // and B on column 15, hence the 14 marks after two dots.
  StorePageMode(kMapModeRoute, 0, 2);
  DrawJobLayer(job, plotter);
  // From A to B; the leg B to C is left out.
  EXPECT_EQ(Row9(Picture()), "..##############................");
  // The find mode hides the layer; so does a target that is not navigating.
  SetUp();
  // Both draws below go onto the same fresh surface, so a single check for no ink at the end
  // covers the two modes.
  StorePageMode(kMapModeFind, 0, -1);
  DrawJobLayer(job, plotter);
  StorePageMode(kMapModeNone, 0, 0);
  DrawJobLayer(job, plotter);
  EXPECT_EQ(Inked(), 0);
}

// Draws a go-to-point target, then an anchor target, on one surface that must stay blank. The
// third draw clears only the anchor flag and gets its line, which shows that the flags suppressed
// it and not the end points.
TEST_F(PlotterLayers, AManOverboardOrAnchorTargetHasNoLegLine) {
  job.options[kShowNavigation] = 1;
  job.layerNumber = kNavigationLayer;
  navigation::tNavTarget t;
  t.navigating = 1;
  t.goToPoint = 1;
  t.kind = 0;
  t.noSteering = 1;
  t.from = MercatorToGeo({1000, 200});
  t.to = MercatorToGeo({1000, 2900});
  StoreTarget(t);
  DrawJobLayer(job, plotter);
  t.goToPoint = 0;
  t.anchor = 1;
  t.symbol = -1;
  StoreTarget(t);
  DrawJobLayer(job, plotter);
  EXPECT_EQ(Inked(), 0);
  t.anchor = 0;
  StoreTarget(t);
  DrawJobLayer(job, plotter);
  // The ends lie about 26 columns apart, so more than 10 inked pixels means a line and not a stray
  // mark.
  EXPECT_GT(Inked(), 10);
}

// The result lists slot numbers and not positions in the result: with slot 1 out of reach, the
// second entry is 2. A waypoint exactly on the corner of the view, like Edge, still counts as
// shown.
TEST_F(PlotterLayers, ShownWaypointsAreThoseInTheMargin) {
  data.waypoints = {Waypoint("In", {1000, 1000}), Waypoint("Out", {90000, 90000}),
                    Waypoint("Edge", {0, 0})};
  tShared<int16_t> slots(HeapNewArray<int16_t>(3));
  for (int16_t i = 0; i < 3; ++i) slots[i] = i;
  tPlotterClient(plotter).SetShownItems(3, slots);
  job.layerNumber = kShownWaypointLayer;
  DrawJobLayer(job, plotter);
  ASSERT_EQ(job.shownCount, 2);
  EXPECT_EQ(job.shownSlots[0], 0);
  EXPECT_EQ(job.shownSlots[1], 2);
}

// A small view near 51.5 N, 0 E, every grid line of format 0 and the trail
// layer with a broken trail. Colour slots read through the scheme, so the
// levels are the display's.
class PlotterGoldens : public PlotterLayers {
 protected:
  // Takes degrees in the order south, west, north, east and turns them into the two Mercator
  // corners the view needs.
  void View(double south, double west, double north, double east) {
    job.view.Setup(GeoToMercator({south * kDeg, west * kDeg}),
                   GeoToMercator({north * kDeg, east * kDeg}), tPoint{kW, kH}, 0, {}, 1.0f);
  }
};

TEST_F(PlotterGoldens, Grid) {
  tCoordSettings coords;
  // Stored explicitly so that the golden picture rests on coordinate format 0 and not on whatever
  // default the settings have.
  coords.system = 0;
  tMemoryStream s;
  coords.WriteTo(s);
  SaveSettingsRecord(kCoordSettingsRecord, 0, s);
  // The view is 0.1 degrees wide and begins 0.03 west of Greenwich, which puts the meridian at
  // 0.03 / 0.1 of 31 columns, that is column 9.
  View(51.47, -0.03, 51.53, 0.07);
  job.options[kShowGrid] = 1;
  job.layerNumber = kGridLayer;
  DrawJobLayer(job, plotter);
  // The 0.0 meridian, dashed, and its label "000\xB0" turned upright along it.
  const std::vector<std::string> golden = {
      "fffffffff0ffffffffffffffffffffff", "fffffffff0ffffffffffffffffffffff",
      "fffffffff0ffffffffffffffffffffff", "fffffffff0ffffffffffffffffffffff",
      "ffffffffffffffffffffffffffffffff", "ffffffffffffffffffffffffffffffff",
      "ffffffffffffffffffffffffffffffff", "fffff000ffffffffffffffffffffffff",
      "fffff000ffffffffffffffffffffffff", "ffffffffffffffffffffffffffffffff",
      "fffffff0000fffffffffffffffffffff", "fffff00000000fffffffffffffffffff",
      "fffff0ffffff0fffffffffffffffffff", "fffff00000000fffffffffffffffffff",
      "fffffff0000fffffffffffffffffffff", "ffffffffffffffffffffffffffffffff",
      "ffffffffffffffffffffffffffffffff", "fffffffff0ffffffffffffffffffffff",
      "fffffffff0ffffffffffffffffffffff", "fffffffff0ffffffffffffffffffffff",
  };
  EXPECT_EQ(Picture(), golden);
}

TEST_F(PlotterGoldens, Trail) {
  data.trails = {
      {1, {{200, 200}, {800, 1500}, {1500, 2800}, {1200, 600}}, {false, true, true, false}}};
  // Slot 4 is not in the list, so trail 1 is drawn as an ordinary shown trail and not as the
  // active one.
  data.active = 4;
  job.options[kShowTrails] = 1;
  job.layerNumber = kTrailLayer;
  // The false flag on the fourth point makes the break between {1500, 2800} and {1200, 600}. The
  // latter is also the last point; its circle is seven pixels across and centred on column 6, row
  // 8.
  DrawJobLayer(job, plotter);
  // A circle at the start, the connected legs, circles at both ends of
  // the break and at the last point.
  const std::vector<std::string> golden = {
      "ffffffffffffffffffffffffffffffff", "ffffffffffffffffffffffffffffffff",
      "ffffffffffffffffffffffffff000fff", "fffffffffffffffffffffffff00000ff",
      "ffffffffffffffffffffffff0000000f", "fffff000ffffffffffffffff0000000f",
      "ffff00000fffffffffffff000000000f", "fff0000000ffffffffff0000000000ff",
      "fff0000000ffffffff000000ff000fff", "fff0000000ffffff000000ffffffffff",
      "ffff00000fffff000000ffffffffffff", "fffff000ffff000000ffffffffffffff",
      "ffffffffff000000ffffffffffffffff", "ffffffff000000ffffffffffffffffff",
      "f000ff000000ffffffffffffffffffff", "0000000000ffffffffffffffffffffff",
      "00000000ffffffffffffffffffffffff", "000000ffffffffffffffffffffffffff",
      "000000ffffffffffffffffffffffffff", "00000fffffffffffffffffffffffffff",
  };
  EXPECT_EQ(Picture(), golden);
}

TEST(PlotterGrid, NotDrawnForAViewWiderThanAnEighthOfTheWorld) {
  tFakeSettingsStore settings;
  tHandle surface;
  ASSERT_EQ(TheDisplay().CreateSurface(30, 20, false, 0, surface), 0);
  tPlotJob job;
  job.options[kShowGrid] = 1;
  job.canvas.Attach(surface);
  // 46 degrees of longitude is just over the limit of an eighth of the world, 45 degrees.
  job.view.Setup(GeoToMercator({0, 0}), GeoToMercator({10 * kDeg, 46 * kDeg}), tPoint{30, 20}, 0,
                 {});
  ASSERT_GT(job.view.extentEast, kGridMaxExtentEast);
  DrawGridLayer(job);
  // No settings call at all means the width is tested before the coordinate format is loaded.
  EXPECT_TRUE(settings.calls.empty());
}

// Targets and results are in radians. In the first case 2 * 120 / 181 is about 1.33 degrees, so
// the spacing is 1 degree.
TEST(PlotterGrid, SpacingsAreTheFirstNotAboveTheTarget) {
  // 2 degrees of longitude over 180 pixels.
  EXPECT_DOUBLE_EQ(GridSpacing(0, 2 * kDeg * 120 / 181), 1 * kDeg);
  EXPECT_DOUBLE_EQ(GridSpacing(0, 100 * kDeg), 60 * kDeg);
  // A target below the finest spacing still gets the finest one, never zero: 0.001 degrees in
  // format 0 and 5 seconds in format 2.
  EXPECT_DOUBLE_EQ(GridSpacing(0, 1e-9), 0.001 * kDeg);
  // 0.6 degrees is 36 minutes, and the first step of format 1 not above it is 30 minutes.
  EXPECT_DOUBLE_EQ(GridSpacing(1, 0.6 * kDeg), 30 * kDeg / 60);
  EXPECT_DOUBLE_EQ(GridSpacing(2, 1e-9), 5 * kDeg / 3600);
  EXPECT_DOUBLE_EQ(GridSpacing(3, 13 * kDeg), 12 * kDeg);
}

// The hemisphere letter and the padding go, then trailing zeros, then minutes or seconds that are
// wholly zero. Leading zeros of the degrees stay, as in "001".
TEST(PlotterGrid, LabelsAreShortenedPerFormat) {
  struct tCase {
    int system;
    const char* text;
    const char* shortened;
  };
  // Literals are split after \xB0 wherever a digit follows, because a hex escape takes in every
  // hex digit after it and "\xB030" would be read as one character.
  const tCase cases[] = {
      {0, "N  51.50000\xB0", "51.5\xB0"},
      {0, "N  51.00000\xB0", "51\xB0"},
      {0, "N  51.25000\xB0", "51.25\xB0"},
      {0, "N  51.12340\xB0", "51.1234\xB0"},
      {0, "N  51.12345\xB0", "51.12345\xB0"},
      {0, "W 001.00000\xB0", "001\xB0"},
      {1,
       "N  51\xB0"
       "30.000'",
       "51\xB0"
       "30'"},
      {1,
       "N  51\xB0"
       "00.000'",
       "51\xB0"},
      {1,
       "N  51\xB0"
       "30.500'",
       "51\xB0"
       "30.5'"},
      {1,
       "N  51\xB0"
       "30.250'",
       "51\xB0"
       "30.25'"},
      {2,
       "N  51\xB0"
       "30'00.0\"",
       "51\xB0"
       "30'"},
      {2,
       "N  51\xB0"
       "00'00.0\"",
       "51\xB0"},
      {2,
       "N  51\xB0"
       "30'15.0\"",
       "51\xB0"
       "30'15\""},
      {2,
       "E 001\xB0"
       "30'15.5\"",
       "001\xB0"
       "30'15.5\""},
  };
  for (const tCase& c : cases) {
    tString t = tString::FromText(c.text);
    ShortenGridText(c.system, t);
    EXPECT_TRUE(t == tString::FromText(c.shortened)) << c.system << " " << c.text;
  }
}

// Angles from 91 to 270 are turned by 180 and those from 271 on by 360, so text is not upside
// down: 91 gives -89, 270 stays upright as 90, and 359 gives -1. A rotation that is already
// negative, -30, passes unchanged.
TEST(PlotterGrid, LabelAnglesReadUpright) {
  const int16_t rotations[] = {0, 45, 90, 91, 180, 270, 271, 359, -30};
  const int16_t angles[] = {0, 45, 90, -89, 0, 90, -89, -1, -30};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(GridLabelAngle(rotations[i]), angles[i]) << rotations[i];
}

// The first argument is the unit and the second the language. A unit without a name, such as 6,
// gives an empty string.
TEST(PlotterMarkers, DistanceUnitNamesFollowTheLanguage) {
  EXPECT_TRUE(DistanceUnitName(1, 0) == tString::FromText("nm"));
  EXPECT_TRUE(DistanceUnitName(1, 1) == tString::FromText("Nm"));
  EXPECT_TRUE(DistanceUnitName(1, 9) == tString::FromText("zm"));
  EXPECT_TRUE(DistanceUnitName(3, 5) == tString::FromText("fod"));
  EXPECT_EQ(DistanceUnitName(0, 7).ToUtf8(), "ми");
  EXPECT_TRUE(DistanceUnitName(2, 4) == tString::FromText("km"));
  EXPECT_TRUE(DistanceUnitName(6, 0).IsEmpty());
}

TEST(PlotterLegs, LegsAreSplitByLength) {
  const tGeoPos a{0.5, 0.1};
  struct tCase {
    double nm;
    int segments;
  };
  // The segments average 20 miles for the 60 mile leg but 50 miles for those of 250 and 1050, so
  // the step grows with the length of the leg.
  for (const tCase c : {tCase{24.9, 1}, tCase{60, 3}, tCase{250, 5}, tCase{1050, 21}}) {
    tGeoPos b = a;
    // Moves b in place from a by the wanted distance, so the planned distance should come back as
    // the same number.
    ProjectGeo(b, c.nm, 1.0);
    tGreatCirclePath path;
    PlanGreatCircle(a, b, path);
    EXPECT_NEAR(path.distance, c.nm, 1e-6);
    EXPECT_EQ(path.Segments(), c.segments) << c.nm;
  }
}

// Every intermediate point against GeodSolve on the sphere where one
// nautical mile is one arc minute.
TEST(PlotterLegs, IntermediatePointsAgreeWithGeodSolve) {
  // The last pair straddles the 180 degree meridian, which is why the longitudes further down are
  // compared modulo a full turn.
  const tGeoPos ends[][2] = {{{51.5 * kDeg, -0.1 * kDeg}, {40.7 * kDeg, -74.0 * kDeg}},
                             {{-33.9 * kDeg, 151.2 * kDeg}, {-41.3 * kDeg, 174.8 * kDeg}},
                             {{10 * kDeg, 170 * kDeg}, {12 * kDeg, -170 * kDeg}}};
  std::vector<std::string> input;
  std::vector<tGeoPos> ours;
  for (const auto& e : ends) {
    tGreatCirclePath path;
    PlanGreatCircle(e[0], e[1], path);
    ASSERT_GT(path.k, 1);
    // A path is planned from both ends: fromA[i] lies i + 1 steps from the first end along
    // bearingA, and fromB[i] likewise from the second. Each input line is pushed together with our
    // point, so both vectors keep the same index.
    for (int i = 0; i < path.k; ++i) {
      char line[160];
      const double m = (i + 1) * path.step * 1852.0;
      std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.6f", e[0].latitude / kDeg,
                    e[0].longitude / kDeg, path.bearingA / kDeg, m);
      input.push_back(line);
      ours.push_back(path.fromA[i]);
      std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.6f", e[1].latitude / kDeg,
                    e[1].longitude / kDeg, path.bearingB / kDeg, m);
      input.push_back(line);
      ours.push_back(path.fromB[i]);
    }
  }
  // The radius is 1852 * 10800 / pi metres, with zero flattening. GeodSolve then solves the direct
  // problem for latitude, longitude, azimuth and distance, and returns the end point.
  const auto out = geo_oracle::Run("GeodSolve -e 6366707.0195 0 -p 12", input);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto f = geo_oracle::Fields(out[i]);
    ASSERT_GE(f.size(), 2u) << out[i];
    const double lat = std::stod(f[0]) * kDeg;
    const double lon = std::stod(f[1]) * kDeg;
    // 1e-7 radians is about 0.64 metres on this sphere.
    EXPECT_NEAR(ours[i].latitude, lat, 1e-7) << input[i];
    EXPECT_NEAR(std::remainder(ours[i].longitude - lon, 2 * std::numbers::pi), 0, 1e-7) << input[i];
  }
}

// ---- the records ----------------------------------------------------------------------------

void StoreOperatingMode(int32_t mode) {
  // The default map options depend on the operating mode, so a test has to store the mode before
  // it loads or compares them.
  ui::framework::tPageSettings page;
  page.operatingMode = mode;
  tMemoryStream s;
  ui::framework::WritePageSettings(s, page);
  SaveSettingsRecord(ui::framework::kPageSettingsRecord, 0, s);
}

// Loading is not read-only here: a record that is absent is filled with defaults and written back
// at once.
TEST(MapRecords, MissingRecordsAreStoredAndCommittedWithTheirDefaults) {
  tFakeSettingsStore store;
  StoreOperatingMode(ui::framework::kLandMode);
  tMapOptions options;
  LoadMapOptions(1, options);
  EXPECT_EQ(options, (tMapOptions{{1, 1, 1, 0, 1, 1, 1, 1, 0}}));
  EXPECT_EQ((store.committed[{kMapOptionsRecord, 1}]),
            (std::vector<uint8_t>{1, 1, 1, 0, 1, 1, 1, 1, 0}));
  // Starts at 9 so that the 0 afterwards must come from the load.
  uint8_t flag = 9;
  LoadMapFlag(flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ((store.committed[{kMapFlagRecord, 0}]), (std::vector<uint8_t>{0}));
  tMapSettings settings;
  settings.detailLevel = 0;
  LoadMapSettings(2, settings);
  EXPECT_EQ(settings, tMapSettings());
  EXPECT_EQ(store.committed.count({kMapSettingsRecord, 2}), 1u);
  // Found the next time: nothing stored again.
  store.calls.clear();
  LoadMapSettings(2, settings);
  // The single call is the read itself; a second one would mean the record was written again.
  ASSERT_EQ(store.calls.size(), 1u);
}

TEST(MapRecords, InTheAviationModeTrailsAreOffByDefault) {
  tFakeSettingsStore store;
  StoreOperatingMode(ui::framework::kAviationMode);
  // Differs from the land mode defaults only in the fifth option, which is 0 instead of 1.
  EXPECT_EQ(DefaultMapOptions(), (tMapOptions{{1, 1, 1, 0, 0, 1, 1, 1, 0}}));
}

// Also fixes the byte layout, which existing records depend on: 16-bit values are little-endian,
// so -2 is stored as FE FF and must be sign-extended when read.
TEST(MapRecords, RoundTripsInStreamOrder) {
  tFakeSettingsStore store;
  tMapSettings m;
  m.detailLevel = 3;
  m.outlines = 0;
  m.chartChoice = -2;
  m.landShading = 1;
  m.extraByte = 7;
  m.extraShort = -300;
  m.chartName = tString::FromText("Chart");
  m.guidanceAirport = tString::FromText("EGLL");
  m.guidanceRunwayEnd = tString::FromText("27R");
  SaveMapSettings(0, m);
  const std::vector<uint8_t> bytes =
      store.committed[tFakeSettingsStore::tKey{kMapSettingsRecord, 0}];
  ASSERT_GE(bytes.size(), 6u);
  // detail int16, outlines byte, chart choice int16 (negative, widened back).
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6)),
            (std::vector<uint8_t>{3, 0, 0, 0xFE, 0xFF, 1}));
  tMapSettings back;
  LoadMapSettings(0, back);
  EXPECT_EQ(back, m);
  EXPECT_EQ(back.chartChoice, -2);

  const tMapOptions options{{0, 1, 0, 1, 0, 1, 0, 1, 1}};
  SaveMapOptions(2, options);
  tMapOptions read;
  LoadMapOptions(2, read);
  EXPECT_EQ(read, options);
  SaveMapFlag(1);
  uint8_t flag = 0;
  LoadMapFlag(flag);
  EXPECT_EQ(flag, 1);
}

TEST(MapRecords, AShortRecordKeepsTheDefaultsOfWhatItLacksAndIsRewritten) {
  tFakeSettingsStore store;
  StoreOperatingMode(ui::framework::kLandMode);
  // Written straight into the stored records to imitate one with only two of the nine options.
  // Those two zeros survive, and the other seven come from the land mode defaults.
  store.records[{kMapOptionsRecord, 0}] = {0, 0};
  tMapOptions options;
  LoadMapOptions(0, options);
  EXPECT_EQ(options, (tMapOptions{{0, 0, 1, 0, 1, 1, 1, 1, 0}}));
  EXPECT_EQ((store.committed[{kMapOptionsRecord, 0}]),
            (std::vector<uint8_t>{0, 0, 1, 0, 1, 1, 1, 1, 0}));
}

}  // namespace
}  // namespace map
