#pragma once
// tDataSearchClient: the one door to the search service, built on the
// caller's stack for one call and destroyed after it.
//
// Asynchronous requests: each method builds its command's request (its
// payload in the command table's order: strings copied, handles counted,
// transfer bytes shared, the view and the intersection choice copied member
// by member; the reply address last), posts it to the DataSearch task and
// returns at once with PostMail's result (kRequestNotBuilt when the heap has
// no room for the request). A request that is refused (DataSearch not
// registered when the client was built, its mailbox full) is released and
// lost: no reply comes. The answer arrives later at the reply address.
//
// The cancels are stores into the program's cancel state (search_cancel.h);
// the recent finds are the navigation subsystem's settings record 102.
//
// Context: any task; nothing here waits for DataSearch.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "kernel/string.h"
#include "map/map_view.h"
#include "navigation/recent_finds.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/search_records.h"

namespace search {

inline constexpr int32_t kRequestNotBuilt = -1;

class tDataSearchClient : public tComponentClient {
 public:
  tDataSearchClient() : tComponentClient(kDataSearchId) {}

  // ---- Asynchronous requests -------------------------------------------------------------
  int32_t FindMapItemAtPoint(int16_t sequence, tMailAddress window, int16_t slot, const tMercatorPos& position,
                             const map::tMapView& view, int16_t offsetX, int16_t offsetY, int16_t firstRadius,
                             int16_t secondRadius, tMailAddress replyTo);
  int32_t FindWaypointAtPoint(int16_t sequence, tMailAddress window, int16_t mapOptionsEntry,
                              const tMercatorPos& position, const map::tMapView& view, int16_t radius,
                              tMailAddress replyTo);
  int32_t FindIconAtPoint(int16_t sequence, tMailAddress window, int16_t mapOptionsEntry,
                          const tMercatorPos& position, const map::tMapView& view, int16_t radius,
                          tMailAddress replyTo);
  int32_t FindTrailAtPoint(int16_t sequence, tMailAddress window, int16_t mapOptionsEntry,
                           const tMercatorPos& position, const map::tMapView& view, int16_t radius,
                           tMailAddress replyTo);
  int32_t GetRouteLength(int16_t sequence, int16_t route, tMailAddress replyTo);
  int32_t GetRouteLegLength(int16_t unused, int16_t route, int16_t endPoint, tMailAddress replyTo);
  int32_t TrailToRoutePoints(int16_t sequence, int16_t trail, tMailAddress replyTo);
  int32_t FindNearestWaypoints(int16_t sequence, const tGeoPos& reference, int16_t maxRows, tMailAddress replyTo);
  int32_t FindMapItemsNear(int32_t requestNumber, int16_t sequence, int32_t sortList, const tString& category,
                           const tString& subcategory, bool useSubcategory, const tString& name, bool useName,
                           const tGeoPos& reference, int16_t maxRows, tMailAddress replyTo);
  int32_t FindMapItemsByName(int32_t requestNumber, int16_t sequence, int32_t sortList, const tString& category,
                             const tString& subcategory, bool unread, const tString& name,
                             const tGeoPos& reference, int16_t maxRows, int32_t radiusNm, tMailAddress replyTo);
  int32_t SearchByName(int32_t requestNumber, int32_t sortList, const tString& category, const tString& subcategory,
                       bool useSubcategory, const tString& name, int16_t pageSize, int16_t rowsBefore,
                       tMailAddress replyTo);
  int32_t FindStreetIntersections(int16_t sequence, const tString& first, const tString& second,
                                  const tIntersectionChoice& choice, tMailAddress replyTo);
  int32_t FindCrossingStreets(int16_t sequence, const tFindEntry& street, const tIntersectionChoice& choice,
                              tMailAddress replyTo);
  int32_t FindAddress(int16_t sequence, int32_t houseNumber, const tFindEntry& street, const tNameQuad& place,
                      tMailAddress replyTo);
  int32_t GetExitInfo(int16_t sequence, const tExitRef& exit, tMailAddress replyTo);
  int32_t GetExitOfItem(int16_t sequence, const tHandle& item, tMailAddress replyTo);
  int32_t FindTideStations(const tHandle& station, int32_t time, int16_t value, int16_t sequence,
                           tMailAddress replyTo);
  int32_t FindCurrentStations(const tHandle& station, int32_t time, int16_t value, int16_t sequence,
                              tMailAddress replyTo);
  // The file "Data.usr"; fileArgument: the new file's time stamp.
  int32_t ExportUserDataDefault(int16_t flags, int16_t device, int32_t fileArgument, tMailAddress replyTo);
  int32_t ExportUserData(int16_t flags, int16_t device, const tString& name, int32_t fileArgument,
                         tMailAddress replyTo);
  int32_t ImportUserDataDefault(int16_t flags, int16_t device, tMailAddress replyTo);
  int32_t ImportUserData(int16_t flags, int16_t device, const tString& name, tMailAddress replyTo);
  int32_t SendUserData(const tTransferBuffer& buffer, tMailAddress replyTo);
  int32_t ReceiveUserData(const tTransferBuffer& buffer, tMailAddress replyTo);

  // A request built elsewhere (its reply address already in it).
  int32_t Post(const tMessageRef& request);

  // ---- Cancels ------------------------------------------------------------------------------
  static void AbortPointQueries();
  // Only the point query of a map page's slot, when it is the one running.
  static void AbortPointQuery(int16_t slot);
  static void CancelNameSearch();
  static void CancelMapSearch();
  static void CancelTideQueries(uint16_t sequence);
  static void CancelCurrentQueries(uint16_t sequence);

  // ---- Name index family (merged_names.h) ---------------------------------------------------
  // Synchronous: each runs the search on the caller's task, inside the map
  // readers' gate, and returns its result. On a result other than 0 the
  // outputs are reset (counts and ordinals 0, positions {0, 0}, pages
  // empty with both row numbers 0), so that a caller may use them without
  // testing it; FindStreetName is the one that leaves its position as it
  // was.
  static int32_t CountStreetNames(int32_t& count);
  static int32_t GetFirstStreetName(tNamePos& first);
  static int32_t LocateStreetName(const tFindEntry& key, tNamePos& found);
  static int32_t FindStreetName(const tString& text, tNamePos& found);
  static int32_t GetStreetNameOrdinal(const tNamePos& position, int32_t& ordinal);
  static int32_t StepStreetName(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);
  static int32_t GetStreetNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                                tNameEntryList& page, int16_t& rowCount, int16_t& keyRowOut);

  static int32_t CountCityStreets(int32_t& count);
  static int32_t GetFirstCityStreet(tNamePos& first);
  static int32_t FindCityStreet(const tNameQuad& key, tNamePos& found);
  static int32_t GetCityStreetOrdinal(const tNamePos& position, int32_t& ordinal);
  static int32_t StepCityStreet(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);
  static int32_t GetCityStreets(const tNamePos& position, int16_t rows, int16_t keyRow,
                                tCityStreetList& page, int16_t& rowCount, int16_t& keyRowOut);

  static int32_t CountHighwayNames(int32_t& count);
  static int32_t GetFirstHighwayName(tNamePos& first);
  static int32_t LocateHighwayName(const tFindEntry& key, tNamePos& found);
  static int32_t GetHighwayNameOrdinal(const tNamePos& position, int32_t& ordinal);
  static int32_t StepHighwayName(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);
  static int32_t GetHighwayNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                                 tNameEntryList& page, int16_t& rowCount, int16_t& keyRowOut);

  // ---- Airspace alerts (airspace_alerts.h) -------------------------------------------------
  // Synchronous, on the caller's task, counted into the map readers' gate:
  // the rows of the last pass at speed (knots), inside then ahead then near;
  // empty when there are none or no room for them.
  static void GetAirspaceAlerts(float speed, tAirspaceAlertRowList& out);

  // ---- User data (user_data_search.h) --------------------------------------------------------
  // Synchronous, on the caller's task: the routes that use the waypoint
  // slot, each counted once; 0.
  static int32_t CountRoutesWithWaypoint(int16_t waypoint, int16_t& count);

  // ---- Highway exits and map object lookups (highway_exits.h, exit_lists.h) -------------------
  // Synchronous, on the caller's task, inside the map readers' gate. On a
  // result other than 0 the outputs are reset: the exit reference zero, the
  // texts empty and the reverse flag 0; the lists empty (key row and total
  // 0); the highway entry empty with zero values; the handle empty.
  static int32_t FindNearestExit(const tMercatorPos& position, bool useHeading, double heading,
                                 const tFindEntry& highway, tExitRef& exit, tString& number,
                                 tString& second, tString& mile, uint8_t& reverse);
  static int32_t GetHighwayExits(const tFindEntry& highway, tExitList& exits);
  static int32_t GetExitPage(const tExitRef& reference, int16_t before, int16_t after,
                             tExitList& page, int16_t& keyRow, int32_t& total);
  static int32_t GetHighwayAtPosition(const tMercatorPos& position, tFindEntry& highway);
  static int32_t FindMapItemByName(const tMercatorPos& position, const tString& name,
                                   tHandle& item);

  // ---- Category name pages (category_names.h) ----------------------------------------------
  // Synchronous, on the caller's task, inside the map readers' gate: page
  // moved by amount names (negative: towards the start) into out, which may
  // be page itself; moved: the names actually moved, signed. Always 0.
  static int32_t ScrollSearchResults(int32_t sortList, const tString& category,
                                     const tString& subcategory, bool useSubcategory,
                                     const tCategoryResultList& page, int16_t amount,
                                     tCategoryResultList& out, int16_t& moved);

  // ---- Recent finds (record 102) --------------------------------------------------------------
  // A missing record leaves the list as it was.
  static void LoadRecentFinds(navigation::tRecentFindList& list);
  // 0, or the store's code when it refused the record.
  static int32_t SaveRecentFinds(const navigation::tRecentFindList& list);

 private:
  template <class tRequest>
  int32_t Send(typename tRequest::tPayload&& payload);
};

}  // namespace search
