/*
 * Gives any task direct, blocking access to the one global user data store. A call goes through
 * Data(), which waits until the store has started, and then to the keeper for its kind of data:
 * waypoints, icons, routes, trails, layouts, settings or categories. The keepers are all built
 * over the same tDataStorage, which the whole-store calls at the end use directly. The client adds
 * no data of its own, so two clients see the same contents. SendToDataStorage alone takes another
 * path: it posts mail to the component's mailbox and does not wait for the store.
 */
#include "userdata/data_storage_client.h"

#include <cassert>
#include <new>

namespace userdata {

// The id is the one under which DataStorageTask registers its mailbox. In this class only
// SendToDataStorage needs the address that belongs to it; the store calls work without a
// registered component.
tDataStorageClient::tDataStorageClient() : tComponentClient(kDataStorageId) {}

tDataStorageClient::~tDataStorageClient() = default;

// Being virtual and defined outside the class, this destructor gives the class a single home for
// its vtable under ABIs that place it by the first non-inline virtual method.
tSettingsClient::~tSettingsClient() = default;

// Each operation comes through here again, so no caller has to check for the start itself. No lock
// is held when the reference is returned: two calls in a row are two separate turns at the store,
// and another task may change the data between them.
tUserData& tDataStorageClient::Data() {
  // The check must come before the dereference below. It disappears when NDEBUG is defined, so
  // building gUserData before the first client call remains a duty of the start-up order.
  assert(gUserData.Built() && "the user data store is built by the static set-up");
  tUserData& data = *gUserData;
  // StartDataStorage opens the memory file in the DataStorage task. Without this wait, a task that
  // runs earlier could reach the keepers before the file's records are there.
  data.store.AwaitStart();
  return data;
}

// To list waypoints, take this count, turn each list position into a slot with GetWaypointSlot,
// then call GetWaypoint. Another task may add or delete in between, so check the code of each step
// rather than rely on the count.
int32_t tDataStorageClient::GetWaypointCount(int16_t& count) {
  return Data().waypoints.GetWaypointCount(count);
}

// Position n and slot are both int16_t but number different things, and the compiler will not
// notice a mix-up. The calls that read, change or delete a waypoint want the slot.
int32_t tDataStorageClient::GetWaypointSlot(int16_t n, int16_t& slot) {
  return Data().waypoints.GetWaypointSlot(n, slot);
}

// The inverse of GetWaypointSlot: from a slot back to its place in the list.
int32_t tDataStorageClient::GetWaypointListPosition(int16_t slot, int16_t& position) {
  return Data().waypoints.GetWaypointListPosition(slot, position);
}

int32_t tDataStorageClient::GetWaypoint(int16_t slot, tWaypoint& waypoint) {
  return Data().waypoints.GetWaypoint(slot, waypoint);
}

// The keeper picks the slot and hands it back; SetWaypoint, by contrast, writes to a slot the
// caller already knows.
int32_t tDataStorageClient::AddWaypoint(const tWaypoint& waypoint, int16_t& slot) {
  return Data().waypoints.AddWaypoint(waypoint, slot);
}

int32_t tDataStorageClient::SetWaypoint(int16_t slot, const tWaypoint& waypoint) {
  return Data().waypoints.SetWaypoint(slot, waypoint);
}

// The answer is fixed here and not taken from the keeper, so it does not tell whether the slot
// held a waypoint. The other deletions below work the same way.
int32_t tDataStorageClient::DeleteWaypoint(int16_t slot) {
  Data().waypoints.DeleteWaypoint(slot);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllWaypoints() {
  Data().waypoints.DeleteAllWaypoints();
  return kStoreDone;
}

int32_t tDataStorageClient::FindHomeWaypoint(int32_t language, tWaypoint& waypoint, int16_t& slot) {
  return Data().waypoints.FindHomeWaypoint(language, waypoint, slot);
}

int32_t tDataStorageClient::SaveHomeWaypoint(int32_t language, const tWaypoint& waypoint,
                                             int16_t& slot) {
  return Data().waypoints.SaveHomeWaypoint(language, waypoint, slot);
}

// No default language is filled in here: the keeper has its own overload without one, and the
// number of arguments decides which is called.
int32_t tDataStorageClient::FindHomeWaypoint(tWaypoint& waypoint, int16_t& slot) {
  return Data().waypoints.FindHomeWaypoint(waypoint, slot);
}

int32_t tDataStorageClient::SaveHomeWaypoint(const tWaypoint& waypoint, int16_t& slot) {
  return Data().waypoints.SaveHomeWaypoint(waypoint, slot);
}

int32_t tDataStorageClient::MakeWaypointName(tString& name) {
  return Data().waypoints.MakeWaypointName(name);
}

// Icons have a keeper of their own, apart from the waypoints, and are addressed by index directly;
// there is no step from position to slot.
int32_t tDataStorageClient::GetIconCount(int16_t& count) {
  return Data().icons.GetIconCount(count);
}

int32_t tDataStorageClient::GetIcon(int16_t n, tIcon& icon) {
  return Data().icons.GetIcon(n, icon);
}

int32_t tDataStorageClient::AddIcon(const tIcon& icon, int16_t& index) {
  return Data().icons.AddIcon(icon, index);
}

int32_t tDataStorageClient::DeleteIcon(int16_t n) {
  Data().icons.DeleteIcon(n);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllIcons() {
  Data().icons.DeleteAllIcons();
  return kStoreDone;
}

int32_t tDataStorageClient::GetRouteCount(int16_t& count) {
  return Data().routes.GetRouteCount(count);
}

int32_t tDataStorageClient::GetRouteSlot(int16_t n, int16_t& slot) {
  return Data().routes.GetRouteSlot(n, slot);
}

int32_t tDataStorageClient::GetRouteListPosition(int16_t slot, int16_t& position) {
  return Data().routes.GetRouteListPosition(slot, position);
}

// The temporary mark is given only here: this class can read it back with IsRouteTemporary but has
// no setter for it. The slot handed back is what the naming, point and commit calls need, so this
// call comes first when a route is built.
int32_t tDataStorageClient::AddRoute(uint8_t temporary, int16_t& slot) {
  return Data().routes.AddRoute(temporary, slot);
}

int32_t tDataStorageClient::SetRouteName(int16_t slot, const tString& name) {
  return Data().routes.SetRouteName(slot, name);
}

int32_t tDataStorageClient::GetRouteName(int16_t slot, tString& name) {
  return Data().routes.GetRouteName(slot, name);
}

// The out value is a real bool, while IsRouteTemporary and GetRouteReversed take uint8_t. A
// non-const reference does not convert, so the caller's variable must have the matching type.
int32_t tDataStorageClient::GetRouteFlag(int16_t slot, bool& flag) {
  return Data().routes.GetRouteFlag(slot, flag);
}

int32_t tDataStorageClient::SetRouteFlag(int16_t slot, bool flag) {
  return Data().routes.SetRouteFlag(slot, flag);
}

int32_t tDataStorageClient::IsRouteTemporary(int16_t slot, uint8_t& temporary) {
  return Data().routes.IsRouteTemporary(slot, temporary);
}

int32_t tDataStorageClient::SetRouteReversed(int16_t slot, uint8_t reversed) {
  return Data().routes.SetRouteReversed(slot, reversed);
}

int32_t tDataStorageClient::GetRouteReversed(int16_t slot, uint8_t& reversed) {
  return Data().routes.GetRouteReversed(slot, reversed);
}

int32_t tDataStorageClient::DeleteRoute(int16_t slot) {
  Data().routes.DeleteRoute(slot);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteTemporaryRoutes() {
  Data().routes.DeleteTemporaryRoutes();
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllRoutes() {
  Data().routes.DeleteAllRoutes();
  return kStoreDone;
}

int32_t tDataStorageClient::GetRoutePointCount(int16_t slot, int16_t& count) {
  return Data().routes.GetRoutePointCount(slot, count);
}

// Yields a number that stands for the waypoint, not its contents; those take a separate lookup,
// and the waypoint may have changed by then.
int32_t tDataStorageClient::GetRoutePoint(int16_t slot, int16_t n, int16_t& waypoint) {
  return Data().routes.GetRoutePoint(slot, n, waypoint);
}

int32_t tDataStorageClient::InsertRoutePoint(int16_t slot, int16_t n, int16_t waypoint) {
  return Data().routes.InsertRoutePoint(slot, n, waypoint);
}

// Answers the fixed code like the deletions, so a position n that holds no point is not reported.
int32_t tDataStorageClient::RemoveRoutePoint(int16_t slot, int16_t n) {
  Data().routes.RemoveRoutePoint(slot, n);
  return kStoreDone;
}

// Names a single route, where CommitAll works on the whole store. Trails, layouts, settings
// records and map categories have such a call too; waypoints and icons have none in this class.
int32_t tDataStorageClient::CommitRoute(int16_t slot) {
  return Data().routes.CommitRoute(slot);
}

int32_t tDataStorageClient::MakeRouteName(int32_t language, tString& name) {
  return Data().routes.MakeRouteName(language, name);
}

int32_t tDataStorageClient::GetTrailCount(int16_t& count) {
  return Data().trails.GetTrailCount(count);
}

int32_t tDataStorageClient::GetTrailSlot(int16_t n, int16_t& slot) {
  return Data().trails.GetTrailSlot(n, slot);
}

int32_t tDataStorageClient::GetTrailListPosition(int16_t slot, int16_t& position) {
  return Data().trails.GetTrailListPosition(slot, position);
}

// Takes no properties: name, style, visibility and point limit are set afterwards through the
// slot. Each of these is its own turn at the store, so another task can meet the trail half set
// up.
int32_t tDataStorageClient::AddTrail(int16_t& slot) {
  return Data().trails.AddTrail(slot);
}

int32_t tDataStorageClient::SetTrailName(int16_t slot, const tString& name) {
  return Data().trails.SetTrailName(slot, name);
}

int32_t tDataStorageClient::GetTrailName(int16_t slot, tString& name) {
  return Data().trails.GetTrailName(slot, name);
}

int32_t tDataStorageClient::DeleteTrail(int16_t slot) {
  Data().trails.DeleteTrail(slot);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllTrails() {
  Data().trails.DeleteAllTrails();
  return kStoreDone;
}

int32_t tDataStorageClient::GetTrailPointCount(int16_t slot, int16_t& count) {
  return Data().trails.GetTrailPointCount(slot, count);
}

// Reads a stretch of the trail, so a long one can be fetched in parts. The parts are separate
// turns at the store, and points may be appended or the trail deleted between them.
int32_t tDataStorageClient::GetTrailPoints(int16_t slot, int16_t start, int16_t count,
                                           tPointList& points) {
  return Data().trails.GetTrailPoints(slot, start, count, points);
}

// Hands over a whole list at once, so a batch of points costs one call to the keeper instead of
// one per point.
int32_t tDataStorageClient::AppendTrailPoints(int16_t slot, const tPointList& points) {
  return Data().trails.AppendTrailPoints(slot, points);
}

int32_t tDataStorageClient::SetTrailVisible(int16_t slot, uint8_t shown) {
  return Data().trails.SetTrailVisible(slot, shown);
}

int32_t tDataStorageClient::GetTrailVisible(int16_t slot, uint8_t& shown) {
  return Data().trails.GetTrailVisible(slot, shown);
}

int32_t tDataStorageClient::SetTrailMaxPoints(int16_t slot, int16_t maximum) {
  return Data().trails.SetTrailMaxPoints(slot, maximum);
}

int32_t tDataStorageClient::GetTrailMaxPoints(int16_t slot, int16_t& maximum) {
  return Data().trails.GetTrailMaxPoints(slot, maximum);
}

int32_t tDataStorageClient::GetTrailStyle(int16_t slot, uint16_t& colour, uint8_t& style) {
  return Data().trails.GetTrailStyle(slot, colour, style);
}

// Keep the order colour, then style. Swapped arguments still compile here, and a colour of 0x1234
// passed as style would arrive as 0x34; GetTrailStyle rejects swapped variables because its
// references must match in type.
int32_t tDataStorageClient::SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style) {
  return Data().trails.SetTrailStyle(slot, colour, style);
}

int32_t tDataStorageClient::CommitTrail(int16_t slot) {
  return Data().trails.CommitTrail(slot);
}

int32_t tDataStorageClient::MakeTrailName(int32_t language, tString& name) {
  return Data().trails.MakeTrailName(language, name);
}

// There is one active group for the store and one current layout per group. Finding the layout in
// use therefore takes two calls: this one, then GetCurrentLayout with the group it gives.
int32_t tDataStorageClient::GetActiveLayoutGroup(int32_t& group) {
  return Data().layouts.GetActiveLayoutGroup(group);
}

int32_t tDataStorageClient::SetActiveLayoutGroup(int32_t group) {
  return Data().layouts.SetActiveLayoutGroup(group);
}

int32_t tDataStorageClient::GetLayoutGroupCount(int16_t& count) {
  return Data().layouts.GetLayoutGroupCount(count);
}

// Groups and layouts go by int32_t ids that the caller passes in, unlike the slots of waypoints,
// routes and trails, which the keeper hands out. The position n serves only for listing.
int32_t tDataStorageClient::GetLayoutGroupAt(int16_t n, int32_t& group) {
  return Data().layouts.GetLayoutGroupAt(n, group);
}

int32_t tDataStorageClient::GetLayoutGroupPosition(int32_t group, int16_t& position) {
  return Data().layouts.GetLayoutGroupPosition(group, position);
}

// Name and tag are written together. To change just one, read both with GetLayoutGroup first and
// pass the other back unchanged; SetLayoutName needs the same care.
int32_t tDataStorageClient::SetLayoutGroup(int32_t group, const tString& name, int16_t tag) {
  return Data().layouts.SetLayoutGroup(group, name, tag);
}

int32_t tDataStorageClient::GetLayoutGroup(int32_t group, tString& name, int16_t& tag) {
  return Data().layouts.GetLayoutGroup(group, name, tag);
}

int32_t tDataStorageClient::DeleteLayoutGroup(int32_t group) {
  Data().layouts.DeleteLayoutGroup(group);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllLayoutGroups() {
  Data().layouts.DeleteAllLayoutGroups();
  return kStoreDone;
}

int32_t tDataStorageClient::GetCurrentLayout(int32_t group, int32_t& layout) {
  return Data().layouts.GetCurrentLayout(group, layout);
}

int32_t tDataStorageClient::SetCurrentLayout(int32_t group, int32_t layout) {
  return Data().layouts.SetCurrentLayout(group, layout);
}

int32_t tDataStorageClient::GetLayoutCount(int32_t group, int16_t& count) {
  return Data().layouts.GetLayoutCount(group, count);
}

int32_t tDataStorageClient::GetLayoutAt(int32_t group, int16_t n, int32_t& layout) {
  return Data().layouts.GetLayoutAt(group, n, layout);
}

int32_t tDataStorageClient::GetLayoutPosition(int32_t group, int32_t layout, int16_t& position) {
  return Data().layouts.GetLayoutPosition(group, layout, position);
}

int32_t tDataStorageClient::SetLayoutName(int32_t group, int32_t layout, const tString& name,
                                          int16_t tag) {
  return Data().layouts.SetLayoutName(group, layout, name, tag);
}

int32_t tDataStorageClient::GetLayoutName(int32_t group, int32_t layout, tString& name,
                                          int16_t& tag) {
  return Data().layouts.GetLayoutName(group, layout, name, tag);
}

int32_t tDataStorageClient::DeleteLayout(int32_t group, int32_t layout) {
  Data().layouts.DeleteLayout(group, layout);
  return kStoreDone;
}

int32_t tDataStorageClient::GetLayoutValue(int32_t group, int32_t layout, int16_t& selected) {
  return Data().layouts.GetLayoutValue(group, layout, selected);
}

int32_t tDataStorageClient::SetLayoutValue(int32_t group, int32_t layout, int16_t selected) {
  return Data().layouts.SetLayoutValue(group, layout, selected);
}

int32_t tDataStorageClient::GetLayoutWindowCount(int32_t group, int32_t layout, int16_t& count) {
  return Data().layouts.GetLayoutWindowCount(group, layout, count);
}

int32_t tDataStorageClient::GetLayoutWindow(int32_t group, int32_t layout, int16_t n,
                                            tLayoutWindow& window) {
  return Data().layouts.GetLayoutWindow(group, layout, n, window);
}

// Windows have no id, only an index within their layout, which is handed back here. No call
// changes a window in place: replacing one means DeleteLayoutWindow and then this, as two separate
// turns at the store.
int32_t tDataStorageClient::AddLayoutWindow(int32_t group, int32_t layout,
                                            const tLayoutWindow& window, int16_t& index) {
  return Data().layouts.AddLayoutWindow(group, layout, window, index);
}

int32_t tDataStorageClient::DeleteLayoutWindow(int32_t group, int32_t layout, int16_t n) {
  Data().layouts.DeleteLayoutWindow(group, layout, n);
  return kStoreDone;
}

int32_t tDataStorageClient::CommitLayout(int32_t group, int32_t layout) {
  return Data().layouts.CommitLayout(group, layout);
}

int32_t tDataStorageClient::GetSettingsRecordCount(int16_t& count) {
  return Data().settings.GetSettingsRecordCount(count);
}

int32_t tDataStorageClient::GetSettingsRecordIdAt(int16_t n, int32_t& id) {
  return Data().settings.GetSettingsRecordIdAt(n, id);
}

int32_t tDataStorageClient::GetSettingsRecordPosition(int32_t id, int16_t& position) {
  return Data().settings.GetSettingsRecordPosition(id, position);
}

// Records have two levels, an id and the entries under it. This counts the entries of one id,
// while GetSettingsRecordCount works on the level of ids.
int32_t tDataStorageClient::GetSettingsRecordEntryCount(int32_t id, int16_t& count) {
  return Data().settings.GetSettingsRecordEntryCount(id, count);
}

// Accepts any tStream as the source, whereas LoadSettingsRecord needs a tMemoryStream to fill. The
// caller owns the stream in both cases.
int32_t tDataStorageClient::SaveSettingsRecord(int32_t id, int32_t entry, const tStream& payload) {
  return Data().settings.SaveSettingsRecord(id, entry, payload);
}

int32_t tDataStorageClient::LoadSettingsRecord(int32_t id, int32_t entry, tMemoryStream& payload) {
  return Data().settings.LoadSettingsRecord(id, entry, payload);
}

// Takes no entry number, although saving, loading and committing do; this class offers no way to
// delete a single entry.
int32_t tDataStorageClient::DeleteSettingsRecord(int32_t id) {
  Data().settings.DeleteSettingsRecord(id);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllSettingsRecords() {
  Data().settings.DeleteAllSettingsRecords();
  return kStoreDone;
}

int32_t tDataStorageClient::CommitSettingsRecord(int32_t id, int32_t entry) {
  return Data().settings.CommitSettingsRecord(id, entry);
}

// Categories are keyed by name. The position n in GetMapCategoryAt is just for listing them; the
// other calls look the name up.
int32_t tDataStorageClient::GetMapCategoryCount(int16_t& count) {
  return Data().categories.GetMapCategoryCount(count);
}

int32_t tDataStorageClient::GetMapCategoryAt(int16_t n, tString& name, uint8_t& on, uint8_t& flagA,
                                             uint8_t& flagB) {
  return Data().categories.GetMapCategoryAt(n, name, on, flagA, flagB);
}

// Reports an absent category through missing, apart from the returned code, so a caller should
// look at both before using the switch and flags.
int32_t tDataStorageClient::GetMapCategorySwitch(const tString& name, uint8_t& on, uint8_t& flagA,
                                                 uint8_t& flagB, uint8_t& missing) {
  return Data().categories.GetMapCategorySwitch(name, on, flagA, flagB, missing);
}

int32_t tDataStorageClient::SetMapCategorySwitch(const tString& name, uint8_t on) {
  return Data().categories.SetMapCategorySwitch(name, on);
}

// Leaves out the on switch, which has its own setter, so a caller can change either without
// reading the other first.
int32_t tDataStorageClient::SetMapCategoryFlags(const tString& name, bool a, bool b) {
  return Data().categories.SetMapCategoryFlags(name, a, b);
}

int32_t tDataStorageClient::DeleteMapCategory(const tString& name) {
  Data().categories.DeleteMapCategory(name);
  return kStoreDone;
}

int32_t tDataStorageClient::GetMapSubcategoryCount(const tString& category, int16_t& count) {
  return Data().categories.GetMapSubcategoryCount(category, count);
}

int32_t tDataStorageClient::GetMapSubcategoryAt(const tString& category, int16_t n, tString& name,
                                                uint8_t& on, uint8_t& flagA, uint8_t& flagB) {
  return Data().categories.GetMapSubcategoryAt(category, n, name, on, flagA, flagB);
}

// A subcategory is found by the pair of category and item. Both are tString, so swapping them
// compiles and simply looks up a different pair.
int32_t tDataStorageClient::GetMapSubcategorySwitch(const tString& category, const tString& item,
                                                    uint8_t& on, uint8_t& flagA, uint8_t& flagB,
                                                    uint8_t& missing) {
  return Data().categories.GetMapSubcategorySwitch(category, item, on, flagA, flagB, missing);
}

int32_t tDataStorageClient::SetMapSubcategorySwitch(const tString& category, const tString& item,
                                                    uint8_t on) {
  return Data().categories.SetMapSubcategorySwitch(category, item, on);
}

int32_t tDataStorageClient::SetMapSubcategoryFlags(const tString& category, const tString& item,
                                                   bool a, bool b) {
  return Data().categories.SetMapSubcategoryFlags(category, item, a, b);
}

int32_t tDataStorageClient::DeleteMapSubcategory(const tString& category, const tString& item) {
  Data().categories.DeleteMapSubcategory(category, item);
  return kStoreDone;
}

int32_t tDataStorageClient::DeleteAllMapCategories() {
  Data().categories.DeleteAllMapCategories();
  return kStoreDone;
}

int32_t tDataStorageClient::ClearMapCategoryFlags() {
  Data().categories.ClearMapCategoryFlags();
  return kStoreDone;
}

// Takes no name: the categories are committed as one set, not one by one like routes or trails.
int32_t tDataStorageClient::CommitMapCategories() {
  return Data().categories.CommitMapCategories();
}

int32_t tDataStorageClient::CommitAll() {
  return Data().store.CommitAll();
}

int32_t tDataStorageClient::IsStoreNearlyFull(uint8_t& nearlyFull) {
  // The store answers a bool; it is turned into exactly 1 or 0 for the uint8_t out value.
  nearlyFull = Data().store.IsStoreNearlyFull() ? 1 : 0;
  return kStoreDone;
}

int32_t tDataStorageClient::GetStoreUsedFraction(float& fraction) {
  fraction = Data().store.GetStoreUsedFraction();
  return kStoreDone;
}

// The caller is busy until the work is done. CompactionTask does the same kind of work in the
// background, but only once its event is signalled; this call does not depend on that task.
int32_t tDataStorageClient::CompactStore() {
  Data().store.CompactAll();
  return kStoreDone;
}

// Returns a mail code, not a store code, and success means only that the message was posted. The
// message copies the block, so the caller may reuse its buffer on return, but a non-null block
// must hold the full 512 bytes.
int32_t tDataStorageClient::SendToDataStorage(const uint8_t* block, int16_t value) {
  tMessageRef message(new (std::nothrow) tDataStorageBlockMessage(block, value));
  // With the nothrow form a failed allocation gives a null message instead of an exception. It is
  // answered here, before the server address is asked for.
  if (!message) return kMailBadAddress;
  // DataStorageTask registers its mailbox only after the store has started, so before that there
  // is no registered component to receive the post.
  return PostMail(GetServerAddress(), message, kDataStoragePostTimeoutMs);
}

}  // namespace userdata
