// The map page's update from the position fix.
#include <cmath>

#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"

namespace ui::pages {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Knots to metres per second: the kilometre factor of the distance units,
// then hours to seconds.
constexpr double kKilometresPerNm = 1.8519999999942989;
constexpr double kHoursPerSecond = 0.2777777777777778;

int16_t WholeDegrees(double radians) {
  const double d = radians * kDegreesPerRadian;
  return static_cast<int16_t>(d < 0 ? d - 0.5 : d + 0.5);
}

}  // namespace

void tMapPage::UpdateFromFix() {
  tMapPageNeighbours& unit = MapPageNeighbours();
  const tMapPageFix fix = unit.ReadFix();
  presentPos = GeoToMercator(fix.position);
  headingRadians = fix.heading;
  headingFloat = static_cast<float>(headingRadians);
  headingDegrees = WholeDegrees(headingRadians);
  fixValid = fix.valid ? 1 : 0;
  speedKnots = static_cast<float>(fix.speed);
  double speed = fix.speed * kKilometresPerNm * kHoursPerSecond;
  courseDegrees = fix.courseValid ? WholeDegrees(fix.course) : int16_t{0};
  requestView.viewTrail = fix.activeTrail;
  // Mercator metres grow with the latitude's secant.
  speed /= std::cos(MercatorToGeo(presentPos).latitude);
  speedMercator = static_cast<float>(speed);
  const uint8_t simulating = fix.simulating ? 1 : 0;
  if (simulating != lastSimulating) {
    lastSimulating = simulating;
    UpdateTitle();
  }
  requestView.viewPos = presentPos;
  if (requestView.viewTrail >= 0) {
    requestView.viewTrailVisible = unit.TrailVisible(requestView.viewTrail) ? 1 : 0;
  }
  // Under the compass overlay the views keep the heading they were made with.
  if (!options.compassOverlay) {
    requestView.viewHeadingDegrees = headingDegrees;
    requestView.viewHeadingRadians = headingRadians;
    shownView.viewHeadingDegrees = headingDegrees;
    shownView.viewHeadingRadians = headingRadians;
  }
  shownView.viewPos = presentPos;
  if (cursor.Up()) {
    PostCalculation();
    return;
  }
  FollowPresentPosition();
  viewState.tooFarNorth = BeyondLatitudeLimit(settings.centrePos) ? 1 : 0;
  ChooseMapRotation();
  if (itemIsAirport) PostCalculation();
}

}  // namespace ui::pages
