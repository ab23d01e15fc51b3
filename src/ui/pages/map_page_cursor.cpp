// The map page's cursor: its state (up or down, its pixel, its lines and
// the question about it still being up), and its information: the searches
// for what lies under the cursor (waypoint, then trail, then map item;
// icons only while deleting icons), run one after the other on the
// DataSearch task through the find runner, and the position, distance and
// bearing texts of the cursor target, computed on the WindowCalculation
// task.
#include <cmath>

#include "navigation/magnetic_model.h"
#include "navigation/nav_leg.h"
#include "platform/clock.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_services.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {

namespace {

// The question about the cursor still being up comes five minutes after
// the cursor was raised.
constexpr uint32_t kCursorQuestionMs = 300000;
// Pick radii in pixels.
constexpr int16_t kWaypointRadius = 8;
constexpr int16_t kTrailRadius = 4;
constexpr int16_t kItemFirstRadius = 8;
constexpr int16_t kItemSecondRadius = 4;
// Map item kinds.
constexpr int32_t kPlaceItemKind = 1;
constexpr int32_t kExitItemKind = 8;
constexpr int32_t kAirportKind = 9;
// The airport types among the points.
constexpr int32_t kAirportTypeA = 7;
constexpr int32_t kAirportTypeB = 8;
constexpr int32_t kMagneticNorth = 1;
// Below these distances (in the user's unit) the small unit is used: the
// first in every units mode but the aviation one, the second in mode 3.
constexpr double kSmallUnitBelow = 0.1;
constexpr double kSmallUnitBelowMode3 = 0.5;

int32_t RoundToInt(double value) {
  return static_cast<int32_t>(value < 0 ? value - 0.5 : value + 0.5);
}

tString IntText(int32_t value) {
  tString text;
  text.AppendInt(value);
  return text;
}

// Both lines have a blank as their second unit: it goes from both.
void DropSharedBlank(tString& line1, tString& line2) {
  const tUnit blank = CharUnit(' ');
  if (line1.Length() < 2 || line2.Length() < 2) return;
  if (line1.At(1) != blank || line2.At(1) != blank) return;
  line1.Delete(1, 1);
  line2.Delete(1, 1);
}

}  // namespace

// ---- the cursor's state ------------------------------------------------------------------

void tMapCursor::Raise(uint32_t now) {
  linesDrawn_ = 0;
  up_ = 1;
  justRaised_ = 1;
  RestartQuestion(now);
}

void tMapCursor::RestartQuestion(uint32_t now) {
  questionTime_ = now + kCursorQuestionMs;
}

bool tMapCursor::QuestionDue(uint32_t now) const {
  return platform::TickDiff(now, questionTime_) >= 0;
}

// ---- the searches under the cursor -------------------------------------------------------

tCursorQuery tMapPage::CursorQuery(int16_t radius) const {
  tCursorQuery query;
  query.window = Owner();
  query.slot = static_cast<int16_t>(pageIndex);
  query.position = settings.cursorPos;
  if (const map::tMapView* view = shownView.mapView.Get()) query.view = *view;
  query.radius = radius;
  return query;
}

void tMapPage::StartSearch(tCursorSearch search, const tCursorQuery& query) {
  cursorSearchRunning = 1;
  // Without a search asked no answer comes to end the cycle.
  if (!MapPageServices().StartCursorSearch(search, query)) cursorSearchRunning = 0;
}

void tMapPage::StartCursorSearches() {
  iconFound = 0;
  iconIndex = -1;
  waypointFound = 0;
  waypointIndex = -1;
  trailFound = 0;
  trailIndex = -1;
  itemFound = 0;
  itemHasText = 0;
  itemKind = 0;
  itemPos = tMercatorPos();
  foundItem = tHandle();
  itemText1 = tString();
  itemInfoText = tString();
  if (cursorSearchRunning) {
    // The runner announces nothing for a search it dropped: the cycle at
    // the new cursor starts now rather than waiting for an answer.
    MapPageServices().ClearCursorAnswers(static_cast<int16_t>(pageIndex));
    cursorSearchRunning = 0;
  }
  if (!drawing.trackReady || drawing.requestPending) {
    cursorSearchDue = 1;
    return;
  }
  if (!cursor.Up()) return;
  cursorSearchDue = 0;
  const tCursorSearch first =
      settings.mode == kMapModeDeleteIcon ? tCursorSearch::kIcon : tCursorSearch::kWaypoint;
  StartSearch(first, CursorQuery(kWaypointRadius));
}

bool tMapPage::TakeDueSearch() {
  const bool due = cursorSearchDue != 0;
  cursorSearchDue = 0;
  cursorSearchRunning = 0;
  if (due) StartCursorSearches();
  return due;
}

void tMapPage::OnSearchResult(int32_t type) {
  switch (type) {
    case kSystemEventPointQuery1:
      OnWaypointSearchDone();
      break;
    case kSystemEventPointQuery2:
      OnTrailSearchDone();
      break;
    case kSystemEventPointQuery3:
      OnIconSearchDone();
      break;
    case kSystemEventObjectInfo:
      OnMapItemSearchDone();
      break;
    default:
      break;
  }
}

void tMapPage::OnWaypointSearchDone() {
  if (TakeDueSearch()) return;
  tCursorAnswer answer;
  if (!MapPageServices().TakeCursorAnswer(tCursorSearch::kWaypoint, static_cast<int16_t>(pageIndex),
                                          answer)) {
    return;
  }
  waypointFound = answer.found ? 1 : 0;
  waypointIndex = answer.index;
  if (waypointFound) {
    userdata::tDataStorageClient().GetWaypoint(waypointIndex, foundWaypoint);
    itemFound = 0;
    cursorSearchRunning = 0;
    PostCalculation();
    return;
  }
  StartSearch(tCursorSearch::kTrail, CursorQuery(kTrailRadius));
}

void tMapPage::OnTrailSearchDone() {
  if (TakeDueSearch()) return;
  tCursorAnswer answer;
  if (!MapPageServices().TakeCursorAnswer(tCursorSearch::kTrail, static_cast<int16_t>(pageIndex),
                                          answer)) {
    return;
  }
  trailFound = answer.found ? 1 : 0;
  trailIndex = answer.index;
  trailPointPos = answer.point;
  if (trailFound) {
    userdata::tDataStorageClient().GetTrailName(trailIndex, trailName);
    itemFound = 0;
    cursorSearchRunning = 0;
    PostCalculation();
    return;
  }
  tCursorQuery query = CursorQuery(kItemFirstRadius);
  query.secondRadius = kItemSecondRadius;
  query.offset = tPoint{static_cast<int16_t>(areaRect.left - shownView.offsetX),
                        static_cast<int16_t>(areaRect.top - shownView.offsetY)};
  StartSearch(tCursorSearch::kMapItem, query);
}

void tMapPage::AppendItemDetails(const tHandle& item) {
  map::tMapItemInfo info;
  if (!MapPageServices().ItemInfo(item, info)) return;
  itemPos = tMercatorPos{info.north, info.east};
  if (info.value != kMapItemNoValue) {
    itemInfoText.Append(tString::FromText("\nElevation "));
    itemInfoText.Append(IntText(static_cast<int32_t>(info.value * AltitudeFactor(units))));
    itemInfoText.AppendChar(' ');
    itemInfoText.Append(AltitudeUnitText(units, Language()));
  }
  // A city is told apart by its state when it has a postal abbreviation,
  // else by its country.
  if (info.sourceName == tString::FromText("Cities")) {
    const tString& region = info.names[2];
    const tString& country = info.names[3];
    if (region.Length() == 2) {
      itemInfoText.Append(tString::FromText(", "));
      itemInfoText.Append(region);
    } else if (!country.IsEmpty()) {
      itemInfoText.Append(tString::FromText(", "));
      itemInfoText.Append(country);
    }
  }
}

void tMapPage::OnMapItemSearchDone() {
  if (TakeDueSearch()) return;
  itemIsAirport = 0;
  cursorSearchRunning = 0;
  tMapPageServices& services = MapPageServices();
  const auto slot = static_cast<int16_t>(pageIndex);
  tCursorAnswer answer;
  if (!services.TakeCursorAnswer(tCursorSearch::kMapItem, slot, answer)) return;
  itemFound = answer.found ? 1 : 0;
  foundItem = answer.item;
  itemText3 = answer.texts[0];
  itemText1 = answer.texts[1];
  itemText2 = answer.texts[2];
  if (!itemText2.IsEmpty()) itemHasText = 1;
  if (foundItem) {
    itemInfoText = itemText1;
    itemKind = services.ItemKind(foundItem);
    if (itemKind == kAirportKind) {
      map::tMapItemInfo info;
      if (services.ItemInfo(foundItem, info)) {
        itemPos = tMercatorPos{info.north, info.east};
        itemIsAirport = info.subtype == kAirportTypeA || info.subtype == kAirportTypeB ? 1 : 0;
      }
    } else if (itemKind == kExitItemKind) {
      tExitAnswer exit;
      services.ReadExit(slot, exit);
      for (int i = 0; i < 3; ++i) exitValues[i] = exit.values[i];
      exitTexts[0] = exit.texts[0];
      exitTexts[1] = exit.texts[1];
      exitDetails = exit;
      if (!exit.known) {
        itemFound = 0;
        itemKind = 0;
      }
    }
    if (itemKind == kPlaceItemKind || itemKind == kExitItemKind) AppendItemDetails(foundItem);
  } else {
    itemFound = 0;
    itemKind = 0;
  }
  PostCalculation();
}

void tMapPage::OnIconSearchDone() {
  if (TakeDueSearch()) return;
  tCursorAnswer answer;
  if (!MapPageServices().TakeCursorAnswer(tCursorSearch::kIcon, static_cast<int16_t>(pageIndex),
                                          answer)) {
    return;
  }
  iconFound = answer.found ? 1 : 0;
  iconIndex = answer.index;
  if (iconFound) userdata::tDataStorageClient().GetIcon(iconIndex, iconRecord);
}

void tMapPage::PostCalculation() {
  MapPageServices().PostCalculation(static_cast<int16_t>(pageIndex), *this);
}

void tMapPage::ClearCursorTexts() {
  positionLine1 = tString();
  positionLine2 = tString();
  spareLine = tString();
  distanceText = tString();
  bearingText = tString();
  positionTextStale = 1;
  bearingTextStale = 1;
}

void tMapPage::CalculateCursorInfo() {
  tMapPageServices& services = MapPageServices();
  tMutex* lock = Lock();

  // The inputs, under the page's lock.
  if (lock) lock->Lock();
  positionTextStale = 0;
  bearingTextStale = 0;
  services.WithdrawCalculation(static_cast<int16_t>(pageIndex));
  const bool up = cursor.Up();
  const tGeoPos shown = MercatorToGeo(up ? settings.cursorPos : presentPos);
  tMercatorPos target = settings.cursorPos;
  if (waypointFound) {
    target = foundWaypoint.position;
  } else if (trailFound) {
    target = trailPointPos;
  } else if (itemFound &&
             (itemKind == kPlaceItemKind || itemKind == kExitItemKind || itemKind == kAirportKind)) {
    target = itemPos;
  }
  tMercatorPos origin = presentPos;
  if (settings.mode == kMapModeRoute && settings.routeInsertIndex > 0) {
    // A route point edited away elsewhere reads as nothing: the distance
    // is then measured from the present position, not from (0, 0).
    userdata::tDataStorageClient store;
    int16_t slot = 0;
    tWaypoint waypoint;
    if (store.GetRoutePoint(settings.routeIndex, static_cast<int16_t>(settings.routeInsertIndex - 1),
                            slot) == 0 &&
        store.GetWaypoint(slot, waypoint) == 0) {
      origin = waypoint.position;
    }
  } else if (settings.mode == kMapModeFindDistance && settings.itemChosen) {
    origin = settings.chosenPos;
  }
  const positioning::tCoordContext context = positionFormat;
  const tUnitsSettings unitSettings = units;
  const int32_t mode = unitsMode;
  const int32_t language = Language();
  if (lock) lock->Unlock();

  // The slow part, unlocked.
  tString line1;
  tString line2;
  services.FormatPosition(context, shown, line1, line2);
  navigation::tNavLeg leg;
  tString bearing;
  tString distance;
  tString distanceUnit;
  if (up) {
    leg.position = MercatorToGeo(origin);
    leg.SetDestination(MercatorToGeo(target));
    leg.PrepareTrig();
    leg.ComputeDistance();
    leg.ComputeBearing();
    double angle = leg.bearingToDestination;
    if (unitSettings.heading == kMagneticNorth) {
      navigation::tMagneticModel magnetic;
      magnetic.SetTime(services.UtcSeconds());
      magnetic.SetPosition(leg.position);
      angle = magnetic.ToMagnetic(angle);
    }
    bearing = ui::framework::FormatBearingText(angle, mode, tString());
    const double d = leg.distance * DistanceFactor(unitSettings);
    if ((d < kSmallUnitBelow && mode != kAviationMode) ||
        (d < kSmallUnitBelowMode3 && mode == kAviationMode3)) {
      distance = IntText(RoundToInt(std::fabs(leg.distance * SmallDistanceFactor(unitSettings))));
      distanceUnit = SmallDistanceUnitText(unitSettings, language);
    } else {
      distance = FormatNumber(d, 4, 2);
      distanceUnit = DistanceUnitText(unitSettings, language);
    }
  }

  // The texts, unless the cursor moved on meanwhile.
  if (lock) lock->Lock();
  if (!positionTextStale) {
    DropSharedBlank(line1, line2);
    positionLine1 = line1;
    positionLine2 = line2;
  }
  if (up && !bearingTextStale) {
    cursorLeg = leg;
    cursorDistance = leg.distance;
    cursorBearing = leg.bearingToDestination;
    bearingText = bearing;
    distanceText = distance;
    distanceUnitText = distanceUnit;
  }
  if (lock) lock->Unlock();
}

}  // namespace ui::pages
