/*
 * Looks up a chosen runway end in the loaded map libraries, marks it there, and on request turns
 * it into a temporary route for the navigation to follow. The database overload gathers the
 * settings, libraries and cache for the general one, which opens each library in turn and calls
 * FindGuidanceRunway. BuildGuidanceRoute runs only after that loop, on the last runway found. The
 * marks live in the library objects, while route and waypoints go through tGuidanceRouteStore, so
 * the route logic does not depend on the program's own store.
 */
#include "map/runway_guidance.h"

#include "kernel/name_search.h"
#include "map/ky5_stream.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "map/map_strings.h"
#include "navigation/event_generator_client.h"
#include "navigation/nav_leg.h"
#include "userdata/data_storage_client.h"

namespace map {

namespace {

// The route is followed from its first leg, towards the threshold.
constexpr uint16_t kFirstGuidanceLeg = 1;

// The identifier of a listed airport (its id texts joined by blanks), the
// name its list is sorted by, read through the library's open file.
struct tAirportList {
  tKY5Library* library;
  tStream* file;
};

// Callback of SearchSortedNames; list must point to a tAirportList. The name is cleared first, so
// an unreadable record gives an empty name and not the previous one. Ids "AB" and "CD" give "AB
// CD", the form the chosen airport is compared with.
void FetchAirportName(const void* list, int32_t index, tString& name) {
  const tAirportList& l = *static_cast<const tAirportList*>(list);
  name.Clear();
  tKy5AirportRecord record;
  if (!ReadListedAirportRecord(*l.file, *l.library, index, record)) return;
  for (int32_t i = 0; i < record.names.Count(); ++i) {
    if (i > 0) name.AppendChar(' ');
    name.Append(ReadLibraryString(*l.file, *l.library, record.names[i]));
  }
}

// Misses of the guidance lookup are read from the file already open.
class tOpenFileAirports : public tAirportRecordSource {
 public:
  tOpenFileAirports(const tKY5Library& library, tStream& file) : library_(library), file_(file) {}
  // The library number is ignored, because this source is bound to one library and its open file.
  // Both are held by reference and must outlive it.
  bool ReadAirportRecord(int16_t, int32_t record, tKy5AirportRecord& out) override {
    return ReadListedAirportRecord(file_, library_, record, out);
  }

 private:
  const tKY5Library& library_;
  tStream& file_;
};

userdata::tWaypoint GuidanceWaypoint(const tString& name, const tMercatorPos& place,
                                     int32_t elevation, int32_t flags) {
  userdata::tWaypoint w;
  w.name = name;
  w.position = place;
  w.altitude = elevation;
  w.symbol = kGuidanceWaypointSymbol;
  w.flags = flags;
  return w;
}

tString Text(const char* text) {
  return tString::FromText(text);
}

// ---- the program's neighbours ------------------------------------------------------

}  // namespace

bool FindGuidanceRunway(tKY5Library& library, tStream& file, const tGuidanceChoice& choice,
                        tAirportRecordCache& cache, tGuidanceRunway& out) {
  // Cleared before any test, so every return of false leaves the library unmarked.
  library.guidanceRecord = -1;
  library.guidanceRunway = 0;
  if (choice.airport.IsEmpty() || choice.runwayEnd.IsEmpty() || library.categoryCount <= 0 ||
      library.categories.Count() <= 0) {
    return false;
  }
  // Reading entry 0 is valid only because the array's own count was tested above, besides
  // categoryCount.
  const tFeatureCategory& first = library.categories[0];
  if (first.subListCount <= 0 || library.description.extraSectionOffset == 0 ||
      first.itemCount <= 1) {
    return false;
  }
  tAirportList list{&library, &file};
  int32_t low = 0;
  int32_t high = 0;
  tString lowName;
  tString highName;
  SearchSortedNames(choice.airport, first.itemCount, false, &list, &FetchAirportName, low, lowName,
                    high, highName);
  // The search returns two bounds, and only equal ones count as a match. The range test comes
  // before low is used as a record number.
  if (low != high || low < 0 || low >= first.itemCount) return false;

  tOpenFileAirports source(library, file);
  const tAirportRecordRef record = cache.Get(library.libraryNumber, low, source);
  if (!record) return false;
  for (int32_t i = 0; i < record->runways.Count(); ++i) {
    const tKy5Runway& runway = record->runways[i];
    // Each runway is tried from both ends, and the first matching name wins. The second end of
    // runway 3 is stored as 2 * 3 + 1 = 7; halving gives the runway back and the lowest bit the
    // end.
    for (int32_t end = 0; end < 2; ++end) {
      const tString& name = end == 0 ? runway.end1 : runway.end2;
      if (name != choice.runwayEnd) continue;
      library.guidanceRecord = low;
      library.guidanceRunway = 2 * i + end;
      // Threshold and far end swap with the chosen end, so the approach is laid out on the correct
      // side of the runway.
      out.threshold = end == 0 ? runway.position1 : runway.position2;
      out.farEnd = end == 0 ? runway.position2 : runway.position1;
      out.airport = record->position;
      out.airportName = lowName;
      out.runwayName = name;
      out.elevation = record->elevation;
      return true;
    }
  }
  // An airport without that runway end is not marked either.
  return false;
}

// The leg runs from the threshold to the far end, and courseBack points the opposite way, out
// along the approach. For a landing due east, the point lies 8.5 nautical miles west of the
// threshold. ProjectGeo moves its argument, hence the copy.
tGeoPos ApproachGeo(const tGeoPos& threshold, const tGeoPos& farEnd) {
  navigation::tNavLeg leg;
  leg.SetLeg(threshold, farEnd);
  tGeoPos approach = threshold;
  ProjectGeo(approach, kApproachDistanceNm, leg.courseBack);
  return approach;
}

tMercatorPos ApproachPoint(const tMercatorPos& threshold, const tMercatorPos& farEnd) {
  return GeoToMercator(ApproachGeo(MercatorToGeo(threshold), MercatorToGeo(farEnd)));
}

tMercatorPos RunwayMidpoint(const tMercatorPos& a, const tMercatorPos& b) {
  // The sums wrap as the unit's 32-bit arithmetic does.
  const auto half = [](int32_t x, int32_t y) {
    // The sum is made unsigned because signed overflow is undefined in C++, and is made signed
    // again before the shift so that the sign is kept: -3 and 0 give -2.
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y)) >> 1;
  };
  return tMercatorPos{half(a.northing, b.northing), half(a.easting, b.easting)};
}

void tProgramGuidanceRoutes::DeleteTemporaryRoutes() {
  // Each method of this class makes its own client, which lives until the end of the statement; no
  // state passes from one call to the next.
  userdata::tDataStorageClient().DeleteTemporaryRoutes();
}

int32_t tProgramGuidanceRoutes::AddTemporaryRoute(int16_t& slot) {
  // The 1 asks for a temporary route, the kind that DeleteTemporaryRoutes clears at the start of
  // the next build.
  return userdata::tDataStorageClient().AddRoute(1, slot);
}

int32_t tProgramGuidanceRoutes::SetRouteName(int16_t slot, const tString& name) {
  return userdata::tDataStorageClient().SetRouteName(slot, name);
}

int32_t tProgramGuidanceRoutes::AddWaypoint(const userdata::tWaypoint& waypoint, int16_t& slot) {
  return userdata::tDataStorageClient().AddWaypoint(waypoint, slot);
}

int32_t tProgramGuidanceRoutes::InsertRoutePoint(int16_t route, int16_t n, int16_t waypoint) {
  return userdata::tDataStorageClient().InsertRoutePoint(route, n, waypoint);
}

void tProgramGuidanceRoutes::DeleteWaypoint(int16_t slot) {
  userdata::tDataStorageClient().DeleteWaypoint(slot);
}

void tProgramGuidanceRoutes::DeleteRoute(int16_t slot) {
  userdata::tDataStorageClient().DeleteRoute(slot);
}

void tProgramGuidanceRoutes::FollowRoute(int16_t route) {
  // The request is posted and no result is looked at, so the route must be complete before this
  // call.
  navigation::tEventGeneratorClient().PostFollowRoute(route, kFirstGuidanceLeg, 0, 0, 1);
}

tGuidanceOutcome BuildGuidanceRoute(const tGuidanceRunway& runway, tGuidanceRouteStore& store) {
  // The old guidance goes first, so a build that is refused later leaves the user without the
  // previous route as well.
  store.DeleteTemporaryRoutes();
  int16_t route = -1;
  if (store.AddTemporaryRoute(route) != 0) return tGuidanceOutcome::kStoreRefused;
  // Runway end "09" at airport "ABCD" gives the route name "09(ABCD)" and the threshold waypoint
  // "09 TDZ".
  tString routeName = runway.runwayName;
  routeName.AppendChar('(');
  routeName.Append(runway.airportName);
  routeName.AppendChar(')');
  tString tdz = runway.runwayName;
  tdz.Append(Text(" TDZ"));
  // Listed in the order they are followed, since the index becomes the place in the route. All
  // four carry the airport's elevation, including the approach point.
  const userdata::tWaypoint points[kGuidanceRoutePoints] = {
      GuidanceWaypoint(Text("LOC"), ApproachPoint(runway.threshold, runway.farEnd),
                       runway.elevation, kGuidanceRunwayPointFlags),
      GuidanceWaypoint(tdz, runway.threshold, runway.elevation, kGuidanceRunwayPointFlags),
      GuidanceWaypoint(Text("Rwy Ctr"), RunwayMidpoint(runway.threshold, runway.farEnd),
                       runway.elevation, kGuidanceRunwayPointFlags),
      GuidanceWaypoint(runway.airportName, runway.airport, runway.elevation, kGuidanceAirportFlags),
  };
  int16_t created[kGuidanceRoutePoints];
  int32_t count = 0;
  bool refused = store.SetRouteName(route, routeName) != 0;
  for (int32_t i = 0; i < kGuidanceRoutePoints && !refused; ++i) {
    int16_t slot = -1;
    if (store.AddWaypoint(points[i], slot) != 0) {
      refused = true;
      break;
    }
    // Recorded before the point is inserted, so that a waypoint whose insertion is refused is
    // deleted too. If inserting the third point fails, count is already 3; if adding it fails,
    // count is still 2.
    created[count++] = slot;
    refused = store.InsertRoutePoint(route, static_cast<int16_t>(i), slot) != 0;
  }
  if (refused) {
    // Nothing half-built stays behind, and nothing is followed.
    store.DeleteRoute(route);
    // The waypoints go after the route, so no route refers to a deleted waypoint.
    for (int32_t i = 0; i < count; ++i) store.DeleteWaypoint(created[i]);
    return tGuidanceOutcome::kStoreRefused;
  }
  store.FollowRoute(route);
  return tGuidanceOutcome::kFollowed;
}

tGuidanceOutcome SetupRunwayGuidance(std::span<const tKy5LibraryRef> libraries,
                                     const tGuidanceChoice& choice, bool build,
                                     tMapLibraryFiles& files, tAirportRecordCache& cache,
                                     tGuidanceRouteStore& store) {
  bool found = false;
  tGuidanceRunway chosen;
  for (const tKy5LibraryRef& library : libraries) {
    if (!library) continue;
    // Reset here as well as in FindGuidanceRunway, because the lookup is skipped when the choice
    // is empty or the file does not open. An empty choice therefore removes the old marks from all
    // the libraries.
    library->guidanceRecord = -1;
    library->guidanceRunway = 0;
    if (choice.airport.IsEmpty() || choice.runwayEnd.IsEmpty()) continue;
    tStream* file = files.Open(*library);
    if (!file) continue;
    // A fresh result for each library, so a failed lookup cannot disturb the runway already held
    // in chosen.
    tGuidanceRunway runway;
    if (FindGuidanceRunway(*library, *file, choice, cache, runway)) {
      chosen = runway;
      found = true;
    }
    files.Close(file);
  }
  if (!found) return tGuidanceOutcome::kNotFound;
  // The marks are already set at this point; without build, the store is not touched.
  if (!build) return tGuidanceOutcome::kMarked;
  return BuildGuidanceRoute(chosen, store);
}

tGuidanceOutcome SetupRunwayGuidance(tMapDatabase& database, bool build) {
  tMapSettings settings;
  LoadMapSettings(0, settings);
  const tGuidanceChoice choice{settings.guidanceAirport, settings.guidanceRunwayEnd};
  tMapLibraryFiles files;
  tProgramGuidanceRoutes store;
  // The smaller of the stated count and the array's size is used, and an empty list never asks for
  // At(0). The span points into the database's own array, which must not change during the call.
  int32_t count = database.libraryCount;
  if (count > database.libraries.Count()) count = database.libraries.Count();
  std::span<const tKy5LibraryRef> libraries;
  if (count > 0) libraries = std::span<const tKy5LibraryRef>(database.libraries.At(0), count);
  return SetupRunwayGuidance(libraries, choice, build, files, ProgramAirportRecordCache(), store);
}

void tMapDatabase::SetupRunwayGuidance(bool build) {
  // The map:: is needed: inside the class, the member's name hides the free functions. The outcome
  // is dropped here.
  map::SetupRunwayGuidance(*this, build);
}

}  // namespace map
