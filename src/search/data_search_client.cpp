/*
 * Turns a call into a message posted to the DataSearch task, a store into the shared cancel state,
 * or work done directly on the caller's own task. The request methods pack their arguments into a
 * payload and go through Send; their return value tells only how the post went, not what the
 * search found. The name index methods call the free functions of the same names and pass the
 * result and outputs through Reset, which clears the outputs after a failure. Cancels and recent
 * finds are plain forwards.
 */
#include "search/data_search_client.h"

#include <new>
#include <utility>

#include "kernel/mailbox.h"
#include "search/merged_names.h"
#include "search/search_cancel.h"
#include "search/user_data_search.h"

namespace search {

// The request type is named at each call because a braced list cannot deduce it. The list fills
// the payload by position, so its order must follow the payload's members: two swapped neighbours
// of one type, such as offsetX and offsetY, would still compile and send the wrong values. The
// header only declares this template, so methods that use it belong in this file.
template <class tRequest>
int32_t tDataSearchClient::Send(typename tRequest::tPayload&& payload) {
  // The nothrow form yields null on a full heap instead of throwing, and the null becomes
  // kRequestNotBuilt with nothing posted.
  auto* request = new (std::nothrow) tRequest();
  if (!request) return kRequestNotBuilt;
  // Held for the post; DataSearch holds it from there.
  tMessageRef held(request);
  // The payload is a temporary built for this call, so moving from it takes nothing out of the
  // caller's own strings or handles.
  request->payload = std::move(payload);
  // held drops its reference on return: a refused request is freed here, while an accepted one
  // lives on through the receiver's reference.
  return PostMail(GetServerAddress(), held, kDataSearchPostTimeoutMs);
}

// Nothing is filled in here, so the payload must be complete before the call. A null reference
// gives the same code as a failed allocation in Send, and callers can treat both alike.
int32_t tDataSearchClient::Post(const tMessageRef& request) {
  if (!request) return kRequestNotBuilt;
  return PostMail(GetServerAddress(), request, kDataSearchPostTimeoutMs);
}

// The view is copied into the request, so the query works with the map as it stood at the call
// even if the caller's view changes before DataSearch gets to it. Unlike the three point queries
// below, this one carries a slot, the kind of number AbortPointQuery takes.
int32_t tDataSearchClient::FindMapItemAtPoint(int16_t sequence, tMailAddress window, int16_t slot,
                                              const tMercatorPos& position, const map::tMapView& view,
                                              int16_t offsetX, int16_t offsetY, int16_t firstRadius,
                                              int16_t secondRadius, tMailAddress replyTo) {
  return Send<tFindMapItemAtPointRequest>(
      {sequence, window, slot, position, view, offsetX, offsetY, firstRadius, secondRadius, replyTo});
}

int32_t tDataSearchClient::FindWaypointAtPoint(int16_t sequence, tMailAddress window, int16_t mapOptionsEntry,
                                               const tMercatorPos& position, const map::tMapView& view,
                                               int16_t radius, tMailAddress replyTo) {
  return Send<tFindWaypointAtPointRequest>({sequence, window, mapOptionsEntry, position, view, radius, replyTo});
}

int32_t tDataSearchClient::FindIconAtPoint(int16_t sequence, tMailAddress window, int16_t mapOptionsEntry,
                                           const tMercatorPos& position, const map::tMapView& view,
                                           int16_t radius, tMailAddress replyTo) {
  return Send<tFindIconAtPointRequest>({sequence, window, mapOptionsEntry, position, view, radius, replyTo});
}

int32_t tDataSearchClient::FindTrailAtPoint(int16_t sequence, tMailAddress window, int16_t mapOptionsEntry,
                                            const tMercatorPos& position, const map::tMapView& view,
                                            int16_t radius, tMailAddress replyTo) {
  return Send<tFindTrailAtPointRequest>({sequence, window, mapOptionsEntry, position, view, radius, replyTo});
}

int32_t tDataSearchClient::GetRouteLength(int16_t sequence, int16_t route, tMailAddress replyTo) {
  return Send<tGetRouteLengthRequest>({sequence, route, replyTo});
}

// The unused argument still fills the first payload member; leaving it out of the list would shift
// route and endPoint by one place.
int32_t tDataSearchClient::GetRouteLegLength(int16_t unused, int16_t route, int16_t endPoint,
                                             tMailAddress replyTo) {
  return Send<tGetRouteLegLengthRequest>({unused, route, endPoint, replyTo});
}

int32_t tDataSearchClient::TrailToRoutePoints(int16_t sequence, int16_t trail, tMailAddress replyTo) {
  return Send<tTrailToRoutePointsRequest>({sequence, trail, replyTo});
}

int32_t tDataSearchClient::FindNearestWaypoints(int16_t sequence, const tGeoPos& reference, int16_t maxRows,
                                                tMailAddress replyTo) {
  return Send<tFindNearestWaypointsRequest>({sequence, reference, maxRows, replyTo});
}

// Subcategory and name are always copied into the request, even when their flags are off; the two
// bytes, sent as exactly 0 or 1, tell whether they were meant to count.
int32_t tDataSearchClient::FindMapItemsNear(int32_t requestNumber, int16_t sequence, int32_t sortList,
                                            const tString& category, const tString& subcategory,
                                            bool useSubcategory, const tString& name, bool useName,
                                            const tGeoPos& reference, int16_t maxRows, tMailAddress replyTo) {
  return Send<tFindMapItemsNearRequest>({requestNumber, sequence, sortList, category, subcategory,
                                         static_cast<uint8_t>(useSubcategory ? 1 : 0), name,
                                         static_cast<uint8_t>(useName ? 1 : 0), reference, maxRows, replyTo});
}

// The byte after subcategory is filled from unread here, whereas FindMapItemsNear and SearchByName
// put useSubcategory in that place.
int32_t tDataSearchClient::FindMapItemsByName(int32_t requestNumber, int16_t sequence, int32_t sortList,
                                              const tString& category, const tString& subcategory, bool unread,
                                              const tString& name, const tGeoPos& reference, int16_t maxRows,
                                              int32_t radiusNm, tMailAddress replyTo) {
  return Send<tFindMapItemsByNameRequest>({requestNumber, sequence, sortList, category, subcategory,
                                           static_cast<uint8_t>(unread ? 1 : 0), name, reference, maxRows,
                                           radiusNm, replyTo});
}

// This request has a requestNumber but no sequence, unlike the two map item searches above.
// pageSize and rowsBefore are adjacent and of one type, so their order needs care.
int32_t tDataSearchClient::SearchByName(int32_t requestNumber, int32_t sortList, const tString& category,
                                        const tString& subcategory, bool useSubcategory, const tString& name,
                                        int16_t pageSize, int16_t rowsBefore, tMailAddress replyTo) {
  return Send<tSearchByNameRequest>({requestNumber, sortList, category, subcategory,
                                     static_cast<uint8_t>(useSubcategory ? 1 : 0), name, pageSize, rowsBefore,
                                     replyTo});
}

int32_t tDataSearchClient::FindStreetIntersections(int16_t sequence, const tString& first, const tString& second,
                                                   const tIntersectionChoice& choice, tMailAddress replyTo) {
  return Send<tFindStreetIntersectionsRequest>({sequence, first, second, choice, replyTo});
}

// The street is given as a found entry, not as text as in FindStreetIntersections; the choice is
// copied, so the caller's may go out of scope at once.
int32_t tDataSearchClient::FindCrossingStreets(int16_t sequence, const tFindEntry& street,
                                               const tIntersectionChoice& choice, tMailAddress replyTo) {
  return Send<tFindCrossingStreetsRequest>({sequence, street, choice, replyTo});
}

int32_t tDataSearchClient::FindAddress(int16_t sequence, int32_t houseNumber, const tFindEntry& street,
                                       const tNameQuad& place, tMailAddress replyTo) {
  return Send<tFindAddressRequest>({sequence, houseNumber, street, place, replyTo});
}

int32_t tDataSearchClient::GetExitInfo(int16_t sequence, const tExitRef& exit, tMailAddress replyTo) {
  return Send<tGetExitInfoRequest>({sequence, exit, replyTo});
}

// The payload holds a counted copy of the handle, so the caller may drop its own before the reply
// arrives.
int32_t tDataSearchClient::GetExitOfItem(int16_t sequence, const tHandle& item, tMailAddress replyTo) {
  return Send<tGetExitOfItemRequest>({sequence, item, replyTo});
}

// The sequence comes near the end here, not first as in most requests, and is stored unsigned: -2
// becomes 65534. CancelTideQueries takes the same unsigned form. The cast is required, as a braced
// list refuses the narrowing from int16_t.
int32_t tDataSearchClient::FindTideStations(const tHandle& station, int32_t time, int16_t value, int16_t sequence,
                                            tMailAddress replyTo) {
  return Send<tFindTideStationsRequest>({station, time, value, static_cast<uint16_t>(sequence), replyTo});
}

int32_t tDataSearchClient::FindCurrentStations(const tHandle& station, int32_t time, int16_t value,
                                               int16_t sequence, tMailAddress replyTo) {
  return Send<tFindCurrentStationsRequest>({station, time, value, static_cast<uint16_t>(sequence), replyTo});
}

int32_t tDataSearchClient::ExportUserDataDefault(int16_t flags, int16_t device, int32_t fileArgument,
                                                 tMailAddress replyTo) {
  return Send<tExportUserDataDefaultRequest>({flags, device, fileArgument, replyTo});
}

// The name sits between device and fileArgument; the default variant above has the same order
// without it.
int32_t tDataSearchClient::ExportUserData(int16_t flags, int16_t device, const tString& name, int32_t fileArgument,
                                          tMailAddress replyTo) {
  return Send<tExportUserDataRequest>({flags, device, name, fileArgument, replyTo});
}

int32_t tDataSearchClient::ImportUserDataDefault(int16_t flags, int16_t device, tMailAddress replyTo) {
  return Send<tImportUserDataDefaultRequest>({flags, device, replyTo});
}

int32_t tDataSearchClient::ImportUserData(int16_t flags, int16_t device, const tString& name,
                                          tMailAddress replyTo) {
  return Send<tImportUserDataRequest>({flags, device, name, replyTo});
}

// The payload shares the buffer's bytes with the caller instead of copying them, so a change made
// while the request is pending reaches DataSearch's side too. The same holds for ReceiveUserData.
int32_t tDataSearchClient::SendUserData(const tTransferBuffer& buffer, tMailAddress replyTo) {
  return Send<tSendUserDataRequest>({buffer, replyTo});
}

int32_t tDataSearchClient::ReceiveUserData(const tTransferBuffer& buffer, tMailAddress replyTo) {
  return Send<tReceiveUserDataRequest>({buffer, replyTo});
}

// The cancels are static and post nothing, so they need no client object and do not wait behind
// requests already in DataSearch's mailbox.
void tDataSearchClient::AbortPointQueries() {
  SearchCancel().AbortPointQueries();
}

void tDataSearchClient::AbortPointQuery(int16_t slot) {
  SearchCancel().AbortPointQuery(slot);
}

void tDataSearchClient::CancelNameSearch() {
  SearchCancel().CancelNameSearch();
}

void tDataSearchClient::CancelMapSearch() {
  SearchCancel().CancelMapSearch();
}

void tDataSearchClient::CancelTideQueries(uint16_t sequence) {
  SearchCancel().CancelTideQueries(sequence);
}

void tDataSearchClient::CancelCurrentQueries(uint16_t sequence) {
  SearchCancel().CancelCurrentQueries(sequence);
}

// No result comes back, so a caller cannot tell a missing record from a loaded one; the list
// should hold sensible contents before the call. The navigation qualifier is needed, since the
// bare name would find this method itself.
void tDataSearchClient::LoadRecentFinds(navigation::tRecentFindList& list) {
  navigation::LoadRecentFinds(list);
}

int32_t tDataSearchClient::SaveRecentFinds(const navigation::tRecentFindList& list) {
  return navigation::SaveRecentFinds(list);
}

// ---- name index family -----------------------------------------------------------------

namespace {

// The outputs a failed call leaves.
int32_t Reset(int32_t result, int32_t& number) {
  // The output is passed by reference and the search call is an argument, so the search has
  // finished writing before this test runs. With result 0 the number stays as the search set it;
  // with any other result it becomes 0.
  if (result != 0) number = 0;
  return result;
}

int32_t Reset(int32_t result, tNamePos& position) {
  if (result != 0) position = tNamePos();
  return result;
}

// Serves both page types, needing only Clear from them. Rows a search added before it failed are
// dropped together with the two row numbers, so page and rowCount cannot disagree after an error.
template <class Page>
int32_t Reset(int32_t result, Page& page, int16_t& rowCount, int16_t& keyRow) {
  if (result != 0) {
    page.Clear();
    rowCount = 0;
    keyRow = 0;
  }
  return result;
}

}  // namespace

// The search qualifier matters in this whole family: unqualified, the name would find this member
// first and the call would recurse without end.
int32_t tDataSearchClient::CountStreetNames(int32_t& count) {
  return Reset(search::CountStreetNames(count), count);
}

int32_t tDataSearchClient::GetFirstStreetName(tNamePos& first) {
  return Reset(search::GetFirstStreetName(first), first);
}

int32_t tDataSearchClient::LocateStreetName(const tFindEntry& key, tNamePos& found) {
  return Reset(search::LocateStreetName(key, found), found);
}

// This lookup bypasses Reset, so after a result other than 0 found must not be taken for a cleared
// position; test the result first.
int32_t tDataSearchClient::FindStreetName(const tString& text, tNamePos& found) {
  // The text is the caller's; the search works on a copy of it.
  const tString copy(text);
  return search::FindStreetName(copy, found);
}

int32_t tDataSearchClient::GetStreetNameOrdinal(const tNamePos& position, int32_t& ordinal) {
  return Reset(search::GetStreetNameOrdinal(position, ordinal), ordinal);
}

// If one variable is passed as both position and to, a failed step resets it to {0, 0} and the
// caller loses its place; keep them apart when the old position is still needed. The city street
// and highway steps behave the same way.
int32_t tDataSearchClient::StepStreetName(bool forward, const tNamePos& position, int16_t cursor,
                                          tNamePos& to) {
  return Reset(search::StepStreetName(forward, position, cursor, to), to);
}

// keyRow is taken by value and keyRowOut by reference, so one variable may serve as both; after a
// failure it then reads 0.
int32_t tDataSearchClient::GetStreetNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                                          tNameEntryList& page, int16_t& rowCount,
                                          int16_t& keyRowOut) {
  return Reset(search::GetStreetNames(position, rows, keyRow, page, rowCount, keyRowOut), page,
               rowCount, keyRowOut);
}

int32_t tDataSearchClient::CountCityStreets(int32_t& count) {
  return Reset(search::CountCityStreets(count), count);
}

int32_t tDataSearchClient::GetFirstCityStreet(tNamePos& first) {
  return Reset(search::GetFirstCityStreet(first), first);
}

// The key is a tNameQuad here, while the street and highway lookups take a tFindEntry.
int32_t tDataSearchClient::FindCityStreet(const tNameQuad& key, tNamePos& found) {
  return Reset(search::FindCityStreet(key, found), found);
}

int32_t tDataSearchClient::GetCityStreetOrdinal(const tNamePos& position, int32_t& ordinal) {
  return Reset(search::GetCityStreetOrdinal(position, ordinal), ordinal);
}

int32_t tDataSearchClient::StepCityStreet(bool forward, const tNamePos& position, int16_t cursor,
                                          tNamePos& to) {
  return Reset(search::StepCityStreet(forward, position, cursor, to), to);
}

// Same course as GetStreetNames, but with rows of the city street list type, which is why the page
// form of Reset is a template.
int32_t tDataSearchClient::GetCityStreets(const tNamePos& position, int16_t rows, int16_t keyRow,
                                          tCityStreetList& page, int16_t& rowCount,
                                          int16_t& keyRowOut) {
  return Reset(search::GetCityStreets(position, rows, keyRow, page, rowCount, keyRowOut), page,
               rowCount, keyRowOut);
}

int32_t tDataSearchClient::CountHighwayNames(int32_t& count) {
  return Reset(search::CountHighwayNames(count), count);
}

int32_t tDataSearchClient::GetFirstHighwayName(tNamePos& first) {
  return Reset(search::GetFirstHighwayName(first), first);
}

int32_t tDataSearchClient::LocateHighwayName(const tFindEntry& key, tNamePos& found) {
  return Reset(search::LocateHighwayName(key, found), found);
}

int32_t tDataSearchClient::GetHighwayNameOrdinal(const tNamePos& position, int32_t& ordinal) {
  return Reset(search::GetHighwayNameOrdinal(position, ordinal), ordinal);
}

int32_t tDataSearchClient::StepHighwayName(bool forward, const tNamePos& position, int16_t cursor,
                                           tNamePos& to) {
  return Reset(search::StepHighwayName(forward, position, cursor, to), to);
}

int32_t tDataSearchClient::GetHighwayNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                                           tNameEntryList& page, int16_t& rowCount,
                                           int16_t& keyRowOut) {
  return Reset(search::GetHighwayNames(position, rows, keyRow, page, rowCount, keyRowOut), page,
               rowCount, keyRowOut);
}

// The reset is written out because the count is an int16_t, which cannot bind to the int32_t
// reference that Reset takes.
int32_t tDataSearchClient::CountRoutesWithWaypoint(int16_t waypoint, int16_t& count) {
  // The reader is local to this call, so each count starts with a new one and nothing is carried
  // over from an earlier call.
  tStoreReader store;
  const int32_t result = search::CountRoutesWithWaypoint(waypoint, count, store);
  if (result != 0) count = 0;
  return result;
}

}  // namespace search
