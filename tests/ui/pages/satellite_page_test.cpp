// The satellite status page drawn on a canvas of its own from a satellite
// view the test gives: satellites where the polar formula puts them, bars of
// the reported signals, WAAS PRNs as their image, the simulating and
// GPS-off states; and the pure parts: slots, bar heights, plot points and
// the position error in the user's unit.
#include "ui/pages/satellite_page.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kernel/numeric.h"
#include "support/fake_settings_store.h"
#include "ui/controls/control_image_fixture.h"

namespace ui::pages {
namespace {

// The tests give angles in degrees, while the report's slots and SkyPlotPoint work in radians.
constexpr double kDegree = M_PI / 180;

// The page asks for its view through a plain function that takes no argument, so the view has to
// travel through a global: Paint stores a copy here and View hands it out.
tSatelliteView gView;
tSatelliteView View() {
  return gView;
}

// Fills entry i of both arrays, because a slot is put together from the satellite and the channel
// at one index. Both used flags are set alike, so tests built on this don't tell them apart.
void SetSlot(tSatelliteView& view, int i, int16_t prn, double azimuthDeg, double elevationDeg,
             int16_t snr, bool used) {
  view.report.satellites[i].prn = prn;
  view.report.satellites[i].azimuth = azimuthDeg * kDegree;
  view.report.satellites[i].elevation = elevationDeg * kDegree;
  view.report.channels[i].prn = prn;
  view.report.channels[i].snr = snr;
  view.report.channels[i].usedA = used ? 1 : 0;
  view.report.channels[i].usedB = used ? 1 : 0;
}

TEST(SatellitePageParts, BarsFollowTheSignalAndStopAtThirtyNinePixels) {
  const struct {
    int snr;
    int height;
  } cases[] = {{0, -16}, {14, -1}, {15, 0}, {16, 1}, {41, 28}, {29, 15}, {50, 39}, {99, 39}};
  for (const auto& c : cases) EXPECT_EQ(SatelliteBarHeight(c.snr), c.height) << c.snr;
}

TEST(SatellitePageParts, ThePolarPlotPutsTheHorizonAtFortyEightPixels) {
  const struct {
    double azimuth, elevation;
    int x, y;
  } cases[] = {{0, 90, 56, 65},  {0, 0, 56, 17},   {90, 0, 104, 65}, {180, 0, 56, 113},
               {270, 0, 8, 65},  {45, 45, 73, 48}, {149, 31, 72, 92}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.azimuth << "/" << c.elevation);
    // The factor is 48 / (pi / 2), pixels per radian of distance from the zenith. Elevation 90
    // gives 0, the centre (56, 65); elevation 45 gives 24, which at azimuth 45 is about 17 pixels
    // right and 17 up: (73, 48).
    const double rho = (M_PI / 2 - c.elevation * kDegree) * 30.557749073643905;
    // The formula, computed here.
    EXPECT_EQ(c.x, RoundToInt(56 + std::sin(c.azimuth * kDegree) * rho));
    EXPECT_EQ(c.y, RoundToInt(65 - std::cos(c.azimuth * kDegree) * rho));
    const tPoint p = SkyPlotPoint(c.azimuth * kDegree, c.elevation * kDegree);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  // Below the horizon the point is held inside the plot's box.
  const tPoint below = SkyPlotPoint(0, -30 * kDegree);
  // Unclamped, 120 degrees from the zenith would be 64 pixels and y would be 1. The box ends at
  // 12, five pixels above the horizon's 17.
  EXPECT_EQ(below.y, 12);
}

TEST(SatellitePageParts, SlotsTakeSatelliteAndChannelOfTheSameIndex) {
  tSatelliteView view;
  SetSlot(view, 3, 122, 10, 20, 40, true);
  // Only the channel of index 4 is filled, so the 33 read back below can't come from the satellite
  // array.
  view.report.channels[4].snr = 33;
  const tSatelliteSlot slot = SatelliteSlot(view.report, 3);
  EXPECT_EQ(slot.prn, 122);
  EXPECT_DOUBLE_EQ(slot.azimuth, 10 * kDegree);
  EXPECT_EQ(slot.snr, 40);
  EXPECT_TRUE(slot.used);
  EXPECT_EQ(SatelliteSlot(view.report, 4).snr, 33);
  // Index 12 is one past the last slot. An index outside the slots reads as PRN 0, just like an
  // empty slot.
  EXPECT_EQ(SatelliteSlot(view.report, 12).prn, 0);
  EXPECT_EQ(SatelliteSlot(view.report, -1).prn, 0);
}

TEST(SatellitePageParts, ThePositionErrorIsInFeetOrMetres) {
  tUnitsSettings units;
  units.distance = 0;
  EXPECT_NEAR(GetEpeInUserUnits(16, units), 16, 1e-9);
  units.distance = 1;
  EXPECT_NEAR(GetEpeInUserUnits(16, units), 16, 1e-9);
  units.distance = 2;
  // The error comes in feet: settings 0 and 1 leave it as it is, 2 multiplies by 0.3048.
  EXPECT_NEAR(GetEpeInUserUnits(100, units), 30.48, 1e-6);
}

// ---- painted ----------------------------------------------------------------------------

class SatellitePageImage : public ui::controls::ControlImageTest {
 protected:
  SatellitePageImage() { SetSatelliteViewQuery(&View); }
  // The query is not tied to a page, so it is taken back here; otherwise it would stay bound after
  // the test.
  ~SatellitePageImage() override { SetSatelliteViewQuery(nullptr); }

  ui::controls::tTextRaster Paint(const tSatelliteView& view, bool gpsOff = false) {
    // Set before the page is built, so the page finds this view whether it asks in its constructor
    // or while painting.
    gView = view;
    ui::framework::tWindowParams params{};
    ui::framework::tWindowArgs args;
    args.id = tWindowId{kPageWindowKind, kSatellitePageWindow};
    args.width = 180;
    args.height = 195;
    args.params = &params;
    args.canvas = NewCanvas(180, 195);
    tSatellitePage page(args);
    // GPS-off is a field of the page, not part of the view, and must be set between construction
    // and Paint.
    page.gpsOff = gpsOff ? 1 : 0;
    page.Paint();
    return Read();
  }

  // The pixels that differ between two pictures, inside a box.
  struct tBox {
    // The start values form an empty box: left > right means that no pixel differed, which the
    // tests check for. 1000 lies beyond the 180 x 195 canvas.
    int left = 1000, top = 1000, right = -1, bottom = -1;
  };
  // The bounds are inclusive, and rasters are indexed row first.
  static tBox Diff(const ui::controls::tTextRaster& a, const ui::controls::tTextRaster& b, int x0,
                   int y0, int x1, int y1) {
    tBox box;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        if (a[y][x] == b[y][x]) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    return box;
  }

  kernel::tFakeSettingsStore store_;
};

TEST_F(SatellitePageImage, EachSatelliteIsDrawnWhereTheFormulaPutsIt) {
  struct tCase {
    int16_t prn;
    double azimuth, elevation;
  };
  const tCase cases[] = {{5, 149, 31}, {17, 13, 47}, {29, 300, 10}, {122, 200, 60}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.prn);
    tSatelliteView shown;
    SetSlot(shown, 2, c.prn, c.azimuth, c.elevation, 40, true);
    tSatelliteView hidden = shown;
    // Label and bar stay the same in both pictures, so the difference inside the plot is the
    // satellite's mark alone.
    hidden.report.satellites[2].elevation = 0;  // not plotted
    const auto a = Paint(shown), b = Paint(hidden);
    const tBox box = Diff(a, b, 0, 12, 115, 120);
    ASSERT_LE(box.left, box.right) << "nothing plotted";
    const int x = RoundToInt(56 + std::sin(c.azimuth * kDegree) * (M_PI / 2 - c.elevation * kDegree) *
                                      30.557749073643905);
    const int y = RoundToInt(65 - std::cos(c.azimuth * kDegree) * (M_PI / 2 - c.elevation * kDegree) *
                                      30.557749073643905);
    // The mark covers several pixels, so the computed point must lie within the box of changes;
    // the width limit below catches changes elsewhere in the plot.
    EXPECT_LE(box.left, x);
    EXPECT_GE(box.right, x);
    EXPECT_LE(box.top, y);
    EXPECT_GE(box.bottom, y);
    EXPECT_LE(box.right - box.left, 16);
  }
}

TEST_F(SatellitePageImage, BarsHaveTheReportedHeightsAndTheUsedColour) {
  tSatelliteView view;
  view.fix = true;
  const int16_t snrs[12] = {41, 38, 24, 29, 50, 15, 0, 30, 45, 34, 36, 20};
  for (int i = 0; i < 12; ++i) SetSlot(view, i, static_cast<int16_t>(i + 1), 0, 0, snrs[i], i % 2 == 0);
  const auto image = Paint(view);
  char usedLevel = 0, unusedLevel = 0;
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    // Slots are 14 pixels apart; this column runs through the bar of slot i, from 11 to 165.
    const int x = 14 * i + 11;
    const int h = SatelliteBarHeight(snrs[i]);
    const char fill = image[170][x];
    int run = 0;
    // Counts upwards from the bottom row while the colour holds. Rows 170 to 131 are 40, just
    // enough for the tallest bar.
    for (int y = 170; y >= 131 && image[y][x] == fill; --y) ++run;
    if (h < 0) {
      // No bar: the column inside the frame is one colour up to its top.
      EXPECT_GE(run, 39);
      continue;
    }
    // Height h fills h + 1 rows: SNR 15 has height 0 and still shows one row, SNR 50 fills 40.
    EXPECT_EQ(run, h + 1);
    (i % 2 == 0 ? usedLevel : unusedLevel) = fill;
  }
  EXPECT_NE(usedLevel, 0);
  EXPECT_NE(unusedLevel, 0);
  EXPECT_NE(usedLevel, unusedLevel);
}

TEST_F(SatellitePageImage, AWaasPrnIsDrawnAsItsImageAndAnEmptySlotOnlyAsItsFrame) {
  tSatelliteView view;
  SetSlot(view, 0, 122, 0, 0, 40, false);
  SetSlot(view, 1, 22, 0, 0, 40, false);
  const auto image = Paint(view);
  tSatelliteView empty;
  const auto frames = Paint(empty);
  // The labels of PRN 122 and 22 differ; the empty slots' columns are the
  // same as with no report at all.
  const tBox waas = Diff(image, frames, 0, 172, 13 + 6, 194);
  const tBox digits = Diff(image, frames, 14, 172, 27 + 6, 194);
  ASSERT_LE(waas.left, waas.right);
  ASSERT_LE(digits.left, digits.right);
  bool same = true;
  // Compares the two label cells column by column, slot 0's from x = 6 and slot 1's from x = 20.
  for (int y = 172; y < 195; ++y)
    for (int dx = 0; dx < 14; ++dx) same = same && image[y][dx + 6] == image[y][14 + dx + 6];
  EXPECT_FALSE(same);
  // Starts at x = 34, the first column of slot 2, and takes in bars as well as labels.
  const tBox rest = Diff(image, frames, 14 * 2 + 6, 125, 179, 194);
  EXPECT_GT(rest.left, rest.right) << "slots 2..11 hold PRN 0";
}

TEST_F(SatellitePageImage, SimulatingAndGpsOffShowOnlyTheirState) {
  tSatelliteView view;
  SetSlot(view, 0, 5, 0, 45, 45, true);
  const auto normal = Paint(view);
  view.simulating = true;
  const auto simulating = Paint(view);
  // Cleared again so that the last picture differs from the normal one by gpsOff alone.
  view.simulating = false;
  const auto off = Paint(view, true);
  // The state texts differ; below them neither has a bar or a label,
  // which the normal page has.
  EXPECT_NE(simulating, off);
  const tBox below = Diff(simulating, off, 0, 172, 179, 194);
  EXPECT_GT(below.left, below.right);
  // Without this check the previous one would also pass if both states drew the same labels.
  const tBox labels = Diff(simulating, normal, 0, 172, 179, 194);
  EXPECT_LE(labels.left, labels.right);
}

}  // namespace
}  // namespace ui::pages

namespace ui::pages {
namespace {

std::vector<int32_t> gOpened;
// Records the window instead of opening it, so the tests can check what was asked for and in which
// order.
void Opened(const tWindowId& window) {
  EXPECT_EQ(window.kind, kDialogWindowKind);
  gOpened.push_back(window.id);
}

class SatellitePageKeys : public ::testing::Test {
 protected:
  SatellitePageKeys() {
    gOpened.clear();
    SetSatelliteDialogOpener(&Opened);
  }
  ~SatellitePageKeys() override { SetSatelliteDialogOpener(nullptr); }

  // No canvas is given, as these tests only send keys and read geometry. The params are a fixture
  // member because args_ keeps a pointer to them; they outlive a page held by the test body.
  std::unique_ptr<tSatellitePage> Make(int32_t kind, int32_t id) {
    args_.id = tWindowId{kind, id};
    args_.width = 180;
    args_.height = 195;
    args_.params = &params_;
    return std::make_unique<tSatellitePage>(args_);
  }
  // One full key stroke: true is the press, false the release.
  static void Tap(void (tSatellitePage::*key)(bool), tSatellitePage& page) {
    (page.*key)(true);
    (page.*key)(false);
  }

  ui::framework::tWindowParams params_{};
  ui::framework::tWindowArgs args_;
};

TEST_F(SatellitePageKeys, TheThirdDownOpensTheListAndARightPressAfterItTheSimulatorAtOnce) {
  auto page = Make(kPageWindowKind, kSatellitePageWindow);
  Tap(&tSatellitePage::OnDown, *page);
  Tap(&tSatellitePage::OnDown, *page);
  EXPECT_TRUE(gOpened.empty());
  // Counted on the release: a press alone opens nothing.
  page->OnDown(true);
  EXPECT_TRUE(gOpened.empty());
  page->OnDown(false);
  EXPECT_EQ(gOpened, (std::vector<int32_t>{kSatelliteListWindow}));
  // Opening the list doesn't use up the downs: one right stroke is enough here.
  Tap(&tSatellitePage::OnRight, *page);
  EXPECT_EQ(gOpened, (std::vector<int32_t>{kSatelliteListWindow, kSimulatorWindow}));
  // The up arrow counts apart, on the press.
  page->OnUp(true);
  page->OnUp(false);
  page->OnUp(true);
  EXPECT_EQ(gOpened.size(), 2u);
  page->OnUp(true);
  EXPECT_EQ(gOpened.back(), kInitializeGpsWindow);
  // Three presses leave the count at 2, not 3; three downs and a right leave the other at 2 too.
  EXPECT_EQ(page->upCount, 2);
  EXPECT_EQ(page->downRightCount, 2);
}

TEST_F(SatellitePageKeys, ThePopUpSitsBelowTheTitleBand) {
  auto popup = Make(kDialogWindowKind, kSatellitePopupWindow);
  EXPECT_EQ(popup->X(), 0);
  EXPECT_EQ(popup->Y(), 20);
  EXPECT_EQ(popup->Right(), 179);
  // The pop-up's height doesn't follow the 195 passed in, which would end at 214. The page's does:
  // its bottom is 194, as edges are inclusive.
  EXPECT_EQ(popup->Bottom(), 220);
  auto page = Make(kPageWindowKind, kSatellitePageWindow);
  EXPECT_EQ(page->Bottom(), 194);
  EXPECT_TRUE(page->IsFocusable());
}

}  // namespace
}  // namespace ui::pages

namespace ui::pages {
namespace {

TEST_F(SatellitePageKeys, ExitClosesThePopUpOnReleaseAndOnlyClicksOnThePage) {
  auto popup = Make(kDialogWindowKind, kSatellitePopupWindow);
  popup->OnExit(true);
  EXPECT_FALSE(popup->IsClosed());
  popup->OnExit(false);
  // Closing only marks the window; the test still owns the object and can ask it.
  EXPECT_TRUE(popup->IsClosed());
  auto page = Make(kPageWindowKind, kSatellitePageWindow);
  page->OnExit(true);
  page->OnExit(false);
  EXPECT_FALSE(page->IsClosed());
}

}  // namespace
}  // namespace ui::pages
