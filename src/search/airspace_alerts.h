#pragma once
// Airspace alerts of the aviation units. The AirspaceSearching task wakes
// every few seconds, takes the position, track, ground speed and altitude
// from the navigation state and walks the airspace boundaries of the loaded
// maps around the position. It keeps three hit lists: airspaces whose
// boundary passes within the near distance, airspaces whose boundary the
// course line crosses ahead, and airspaces the aircraft is inside. From them
// it raises and clears the near (32), inside (33) and approaching (34)
// alarms, once per airspace while it stays in its list, with the airspace's
// name. Screens read the lists as alert rows (GetAirspaceAlerts).
//
// An airspace boundary is an area feature whose link is of kind 7 or 8: the
// link names an airport record of its library and an airspace part of that
// record (airspace_texts.h). A hit's library is the library's position in
// the map database's list; a new reload renumbers them, so each pass keeps
// the reload it read, a new reload makes the next pass run whatever the
// inputs, and rows are built only from hits of the current reload.
//
// The lists belong to one tAirspaceSearch (the program's, or a test's own).
// The pass is their only writer: it holds the map readers' gate (the busy
// count's mutex, taken once no search is counted in) from the reading of
// the maps until its alarms are done; GetAirspaceAlerts counts itself into
// the gate while it reads them.
//
// Lock order: the gate's mutex, then the airport record cache's mutex, then
// the map string cache's. The Alarms service is called under the gate's
// mutex and never waits for the gate. The navigation state's lock is taken
// only while the inputs are copied, outside the gate.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/static_object.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "search/airspace_texts.h"
#include "search/layer.h"
#include "search/search_records.h"
#include "userdata/settings_groups.h"

namespace map {
class tKY5Library;
class tMapDatabase;
}  // namespace map

namespace search {

inline constexpr uint8_t kAirspaceSearchingPriority = 25;
inline constexpr int32_t kAirspaceSearchingStackBytes = 4000;

inline constexpr int32_t kAirspaceListCapacity = 50;
// Mercator units per nautical mile at the equator.
inline constexpr double kAirspaceRadiusFactor = 1851.9999999942988;
inline constexpr double kShortestCourseLineNm = 200.0;
inline constexpr double kAirspaceSnapNm = 0.1;
inline constexpr int32_t kAirspaceAltitudeMargin = 500;
inline constexpr int32_t kAirspaceWaitMs = 5000;
inline constexpr int32_t kAirspaceQuickWaitMs = 1000;
// The page mode of the aviation page set, in which the search runs.
inline constexpr int32_t kAirspacePageMode = 2;

enum : int32_t {
  kNearAirspaceAlarm = 32,
  kInsideAirspaceAlarm = 33,
  kApproachingAirspaceAlarm = 34,
};

// Row kinds of the alert rows.
enum : int16_t { kInsideAirspaceRow = 0, kAheadAirspaceRow = 1, kNearAirspaceRow = 2 };

// An airspace: its airport record and the part's index in that record.
struct tAirspaceId {
  int32_t record = 0;
  int32_t part = 0;
  bool operator==(const tAirspaceId&) const = default;
};

struct tAirspaceHit {
  int16_t library = 0;
  tAirspaceId id;
  uint8_t inside = 0;
  int32_t hitCount = 0;
  // Near list: squared Mercator distance during the pass, nautical miles
  // after it. Ahead and inside lists: nautical miles along the course.
  float nearest = 0;
  float farthest = 0;
  tMercatorPos nearestPos;
  tMercatorPos farthestPos;

  bool SameAirspace(const tAirspaceHit& other) const {
    return library == other.library && id == other.id;
  }
};

struct tAirspaceHitList {
  tAirspaceHit hits[kAirspaceListCapacity];
  int32_t count = 0;
};

// The airspaces of one alarm kind as the last pass left them: whether each
// has been announced, and its key (name id, type and third value), by which
// the same airspace under another airport record counts as announced.
struct tAirspaceAlertList {
  int32_t count = 0;
  tAirspaceId ids[kAirspaceListCapacity];
  uint8_t alerted[kAirspaceListCapacity] = {};
  tString keys[kAirspaceListCapacity];

  // The entry of id, or -1.
  int32_t Find(const tAirspaceId& id) const;
};

// Merges a hit into a list sorted by nearest: an airspace already there
// counts one more hit and widens its nearest and farthest (a lowered nearest
// moves it up before the entries of equal distance, as a new one goes), and
// a full list drops its last.
void AddAirspaceHit(tAirspaceHit* list, int32_t& count, int32_t capacity, int16_t library,
                    const tAirspaceId& id, float distance, const tMercatorPos& point);

// Whether segment a-b meets segment c-d, and where (rounded). Differences
// are taken in 32 bits and multiplied in single precision; collinear
// segments that are not rejected by their boxes meet at b or a.
bool IntersectSegments(const tMercatorPos& a, const tMercatorPos& b, const tMercatorPos& c,
                       const tMercatorPos& d, tMercatorPos& out);

// What a pass reads from the navigation state.
struct tAirspaceInputs {
  bool fix = false;
  tGeoPos position;
  double track = 0;  // radians, true
  double speed = 0;  // knots
  int32_t altitude = 0;  // feet, truncated
  // Record 90 as the navigation state keeps it: the enables (firstOn is the
  // approaching alarm's), the near distance and the look-ahead time.
  userdata::tAviationAlarmSettings alarms;

  // Hours ahead the course is looked at: the stored time while its switch
  // is on, else 0.
  double LookAhead() const { return alarms.timeOn ? alarms.timeHours : 0.0; }
};

// What the search needs of its neighbours; the defaults are the live
// services (the airport record cache and map strings, the Alarms service).
class tAirspaceNeighbours {
 public:
  virtual ~tAirspaceNeighbours() = default;
  virtual void GetPart(int16_t library, const tAirspaceId& id, tAirspacePart& out);
  virtual tString Name(int16_t library, const tAirspacePart& part);
  virtual void RaiseAlarm(int32_t kind, const tString& text);
  virtual void ClearAlarm(int32_t kind);
};

class tAirspaceSearch {
 public:
  // Null binds the live services.
  void SetNeighbours(tAirspaceNeighbours* neighbours);

  // The enables of the alarms (a pass takes them from its inputs).
  void SetAlarmSettings(const userdata::tAviationAlarmSettings& settings) { enables_ = settings; }

  // Whether a pass is due: a fix off the zero latitude and longitude, and
  // inputs other than the last pass's or a reload since it. Remembers the
  // inputs when it says yes.
  bool PassDue(const tAirspaceInputs& in, int32_t reloadNumber);
  // One pass over the database's maps. Context: a task that holds no slot
  // mutex and is not counted into the gate.
  void Pass(const tAirspaceInputs& in, map::tMapDatabase& database);
  // The hits of one block (s positioned at the block, which ends at
  // blockEnd) added to the near and ahead lists.
  void ScanBlock(tStream& s, map::tKY5Library& library, int16_t libraryNumber, int64_t blockEnd,
                 const tGeoPos& position, const tMercatorPos& p, const tMercatorPos& e, int32_t r,
                 double r2);
  // Raises the alarms of the hits not yet announced whose limits hold the
  // altitude, clears the kind when there are no hits, and makes the list
  // follow the hits.
  void UpdateAlarms(tAirspaceAlertList& list, const tAirspaceHitList& hits, int32_t kind,
                    int32_t altitude);

  // The alert rows at speed (knots): inside, then ahead, then near. Context:
  // the caller is counted into the gate; libraryCount and reloadNumber are
  // the database's.
  void BuildRows(float speed, int32_t language, int16_t libraryCount, int32_t reloadNumber,
                 tAirspaceAlertRowList& out);

  const tAirspaceHitList& NearHits() const { return near_; }
  const tAirspaceHitList& AheadHits() const { return ahead_; }
  const tAirspaceHitList& InsideHits() const { return inside_; }
  const tAirspaceAlertList& NearAlerts() const { return nearAlerts_; }
  const tAirspaceAlertList& InsideAlerts() const { return insideAlerts_; }
  const tAirspaceAlertList& ApproachingAlerts() const { return approachingAlerts_; }
  // For tests: the lists as a pass leaves them.
  tAirspaceHitList& MutableNearHits() { return near_; }
  tAirspaceHitList& MutableAheadHits() { return ahead_; }
  tAirspaceAlertList& MutableApproachingAlerts() { return approachingAlerts_; }
  tAirspaceAlertList& MutableInsideAlerts() { return insideAlerts_; }
  tAirspaceAlertList& MutableNearAlerts() { return nearAlerts_; }
  // Steps 11 to 16 of a pass: the near list in nautical miles, the snap,
  // the carry-over, the split, the trim at lookAheadNm and the
  // de-duplication.
  void SortOutHits(const tGeoPos& position, double lookAheadNm);

 private:
  tAirspaceNeighbours& Neighbours();
  tString KeyOf(int16_t library, const tAirspaceId& id);
  void AppendRows(tAirspaceAlertRowList& rows, int32_t& row, int16_t kind,
                  const tAirspaceHitList& hits, float speed, int32_t language,
                  int16_t libraryCount);

  tAirspaceNeighbours* neighbours_ = nullptr;
  tAirspaceHitList near_;
  tAirspaceHitList ahead_;
  tAirspaceHitList inside_;
  tAirspaceAlertList nearAlerts_;
  tAirspaceAlertList insideAlerts_;
  tAirspaceAlertList approachingAlerts_;
  userdata::tAviationAlarmSettings enables_;

  // The last pass's inputs and reload.
  bool passed_ = false;
  tAirspaceInputs last_;
  int32_t reload_ = 0;
  // The reload the hits were read in.
  int32_t hitsReload_ = -1;
};

// The program's search, built by the static set-up.
extern kernel::tStaticObject<tAirspaceSearch> gAirspaceSearch;

// An airspace's key: its name id, type and third value in decimal, with
// blanks between.
tString AirspaceKey(const tAirspacePart& part);

// What the task reads outside the search: the page mode, the navigation
// state's inputs and the Tests service's no-reading flag. The defaults are
// the live services.
class tAirspaceTaskInputs {
 public:
  virtual ~tAirspaceTaskInputs() = default;
  virtual int32_t PageMode();
  virtual tAirspaceInputs Read();
  virtual bool BatteryNotRead();
};

// One round of the task: a pass when one is due; the milliseconds to wait
// before the next.
int32_t AirspaceSearchRound(tAirspaceSearch& search, tAirspaceTaskInputs& inputs,
                            map::tMapDatabase& database);

// The AirspaceSearching task; runs for ever.
void AirspaceSearchingTask();

}  // namespace search
