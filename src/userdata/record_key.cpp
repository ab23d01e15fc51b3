/*
 * Translates between record keys and their bytes at the front of a record. One table, LayoutOf,
 * describes the fields and limits of each type, and the size, range check, writing and reading all
 * consult it, so they agree on the layout. Reading and range checking are separate steps: a key
 * that was read still has to pass IsKeyInRange before its numbers can be relied on as indexes.
 */
#include "userdata/record_key.h"

#include "kernel/stream.h"
#include "userdata/record_store.h"
#include "userdata/store_limits.h"

namespace userdata {

namespace {

// The key fields of each type: how many leading int16 numbers, and whether
// an int32 follows them.
struct tKeyLayout {
  int8_t shorts;
  bool withInt;
  int32_t indexLimit;   // index < indexLimit
  int32_t secondLimit;  // second < secondLimit when a second int16; 0: any
};

// On false the layout stays unset, so callers must test the result before using it.
bool LayoutOf(int32_t type, tKeyLayout& layout) {
  switch (type) {
    case kRecordWaypoint: layout = {1, false, kMaxWaypoints, 0}; return true;
    case kRecordIcon: layout = {0, false, 0, 0}; return true;
    case kRecordRoute: layout = {1, false, kMaxRoutes, 0}; return true;
    case kRecordTrailHeader: layout = {1, false, kMaxTrails, 0}; return true;
    case kRecordTrailBlock: layout = {1, true, kMaxTrails, 0}; return true;
    case kRecordLayoutGroup: layout = {1, false, kMaxLayoutGroups, 0}; return true;
    case kRecordLayout: layout = {2, false, kMaxLayoutGroups, kMaxLayouts}; return true;
    case kRecordSettings: layout = {2, false, kMaxSettingsIds, kMaxSettingsEntries}; return true;
    case kRecordLayoutIndex: layout = {0, false, 0, 0}; return true;
    case kRecordMapCategories: layout = {0, false, 0, 0}; return true;
    default: return false;
  }
}

}  // namespace

// Numbers a type does not use are set to 0, as ReadRecordKey does, so that a built key and one
// read back compare equal.
tRecordKey tRecordKey::Waypoint(int32_t slot) { return {kRecordWaypoint, slot, 0}; }
tRecordKey tRecordKey::Icon() { return {kRecordIcon, 0, 0}; }
tRecordKey tRecordKey::Route(int32_t slot) { return {kRecordRoute, slot, 0}; }
tRecordKey tRecordKey::TrailHeader(int32_t slot) { return {kRecordTrailHeader, slot, 0}; }
tRecordKey tRecordKey::TrailBlock(int32_t slot, int32_t blockId) { return {kRecordTrailBlock, slot, blockId}; }
tRecordKey tRecordKey::LayoutGroup(int32_t group) { return {kRecordLayoutGroup, group, 0}; }
tRecordKey tRecordKey::Layout(int32_t group, int32_t layout) { return {kRecordLayout, group, layout}; }
tRecordKey tRecordKey::Settings(int32_t id, int32_t entry) { return {kRecordSettings, id, entry}; }
tRecordKey tRecordKey::LayoutIndex() { return {kRecordLayoutIndex, 0, 0}; }
tRecordKey tRecordKey::MapCategories() { return {kRecordMapCategories, 0, 0}; }

int32_t RecordKeyBytes(int32_t type) {
  tKeyLayout layout;
  if (!LayoutOf(type, layout)) return -1;
  // A trail block gives 1 * 2 + 4 = 6 bytes, a window layout 2 * 2 = 4, an icon 0.
  return layout.shorts * 2 + (layout.withInt ? 4 : 0);
}

bool IsKeyInRange(const tRecordKey& key) {
  tKeyLayout layout;
  if (!LayoutOf(key.type, layout)) return false;
  if (layout.shorts >= 1 && (key.index < 0 || key.index >= layout.indexLimit)) return false;
  // A block id is not tested here: its type has one short, so any int32 passes.
  if (layout.shorts >= 2 && (key.second < 0 || key.second >= layout.secondLimit)) return false;
  return true;
}

void WriteRecordKey(tStream& stream, const tRecordKey& key) {
  tKeyLayout layout;
  if (!LayoutOf(key.type, layout)) return;
  // Numbers within the type's range fit an int16, so the cast loses nothing for them.
  if (layout.shorts >= 1) stream.WriteShort(static_cast<int16_t>(key.index));
  if (layout.shorts >= 2) stream.WriteShort(static_cast<int16_t>(key.second));
  if (layout.withInt) stream.WriteInt(key.second);
}

bool ReadRecordKey(tStream& stream, int32_t type, tRecordKey& key) {
  tKeyLayout layout;
  if (!LayoutOf(type, layout)) return false;
  const int32_t bytes = layout.shorts * 2 + (layout.withInt ? 4 : 0);
  // Tested before anything is stored in the key, so a short record leaves the type unchanged as
  // well.
  if (stream.Size() - stream.ReadPosition() < bytes) return false;
  key.type = type;
  int16_t index = 0;
  int16_t second = 0;
  if (layout.shorts >= 1) stream.ReadShort(index);
  if (layout.shorts >= 2) stream.ReadShort(second);
  // Widening keeps the sign: stored bytes FF FF give -1, which IsKeyInRange then refuses.
  key.index = index;
  key.second = second;
  if (layout.withInt) stream.ReadInt(key.second);
  return true;
}

}  // namespace userdata
