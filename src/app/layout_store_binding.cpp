/*
 * Carries the window framework's layout calls over to the user data store and translates between
 * the two sides' window records. Nothing is kept here between calls, so a caller that reads a
 * count and then walks the entries makes separate store operations, and another task may change
 * the layouts in between. Result codes go back unchanged where the port has one; counts come back
 * by value, and the void calls report nothing. Only the window entries need real work: their
 * fields are copied one by one in each direction.
 */
#include "app/layout_store_binding.h"

#include "userdata/data_storage_client.h"

namespace app {

using ui::framework::tLayoutWindowEntry;

int32_t tStoreLayouts::GetActiveLayoutGroup(int32_t& group) {
  return userdata::tDataStorageClient().GetActiveLayoutGroup(group);
}

void tStoreLayouts::SetActiveLayoutGroup(int32_t group) {
  userdata::tDataStorageClient().SetActiveLayoutGroup(group);
}

int32_t tStoreLayouts::GetLayoutGroup(int32_t group, tString& name, int16_t& value) {
  return userdata::tDataStorageClient().GetLayoutGroup(group, name, value);
}

int32_t tStoreLayouts::SetLayoutGroup(int32_t group, const tString& name, int16_t value) {
  return userdata::tDataStorageClient().SetLayoutGroup(group, name, value);
}

// The client hands the count out through a reference, the port by value. Starting from 0 means a
// call that writes nothing reads as "no groups", which the caller cannot tell from an empty store.
int16_t tStoreLayouts::LayoutGroupCount() {
  int16_t count = 0;
  userdata::tDataStorageClient().GetLayoutGroupCount(count);
  return count;
}

int32_t tStoreLayouts::GetLayoutGroupAt(int16_t n, int32_t& group) {
  return userdata::tDataStorageClient().GetLayoutGroupAt(n, group);
}

void tStoreLayouts::DeleteLayoutGroup(int32_t group) {
  userdata::tDataStorageClient().DeleteLayoutGroup(group);
}

void tStoreLayouts::DeleteAllLayoutGroups() {
  userdata::tDataStorageClient().DeleteAllLayoutGroups();
}

int32_t tStoreLayouts::GetCurrentLayout(int32_t group, int32_t& layout) {
  return userdata::tDataStorageClient().GetCurrentLayout(group, layout);
}

int32_t tStoreLayouts::SetCurrentLayout(int32_t group, int32_t layout) {
  return userdata::tDataStorageClient().SetCurrentLayout(group, layout);
}

int16_t tStoreLayouts::LayoutCount(int32_t group) {
  int16_t count = 0;
  userdata::tDataStorageClient().GetLayoutCount(group, count);
  return count;
}

int32_t tStoreLayouts::GetLayoutAt(int32_t group, int16_t n, int32_t& layout) {
  return userdata::tDataStorageClient().GetLayoutAt(group, n, layout);
}

int32_t tStoreLayouts::GetLayoutName(int32_t group, int32_t layout, tString& name,
                                     int16_t& value) {
  return userdata::tDataStorageClient().GetLayoutName(group, layout, name, value);
}

int32_t tStoreLayouts::SetLayoutName(int32_t group, int32_t layout, const tString& name,
                                     int16_t value) {
  return userdata::tDataStorageClient().SetLayoutName(group, layout, name, value);
}

void tStoreLayouts::DeleteLayout(int32_t group, int32_t layout) {
  userdata::tDataStorageClient().DeleteLayout(group, layout);
}

int16_t tStoreLayouts::LayoutWindowCount(int32_t group, int32_t layout) {
  // As in LayoutGroupCount, 0 stands unless the client writes a count.
  int16_t count = 0;
  userdata::tDataStorageClient().GetLayoutWindowCount(group, layout, count);
  return count;
}

// The entry is overwritten whatever the result is, so the caller must check the result before
// using the window.
int32_t tStoreLayouts::GetLayoutWindow(int32_t group, int32_t layout, int16_t n,
                                       tLayoutWindowEntry& window) {
  userdata::tLayoutWindow stored;
  const int32_t result = userdata::tDataStorageClient().GetLayoutWindow(group, layout, n, stored);
  window.window = {stored.kind, stored.parameter};
  window.x = stored.originX;
  window.y = stored.originY;
  window.width = stored.width;
  window.height = stored.height;
  // Filled by position: the order must follow the members of params, which AddLayoutWindow reads
  // by name as contentId, flag and contentKind.
  window.params = {stored.contentId, stored.contentFlag, stored.contentKind};
  return result;
}

// The mirror of GetLayoutWindow: a field added to one copy must be added to the other, or it is
// lost on the way through the store. The store's parameter is the framework's window id.
int32_t tStoreLayouts::AddLayoutWindow(int32_t group, int32_t layout,
                                       const tLayoutWindowEntry& window) {
  userdata::tLayoutWindow stored;
  stored.kind = window.window.kind;
  stored.parameter = window.window.id;
  stored.originX = window.x;
  stored.originY = window.y;
  stored.width = window.width;
  stored.height = window.height;
  stored.contentId = window.params.contentId;
  stored.contentFlag = window.params.flag;
  stored.contentKind = window.params.contentKind;
  // The client needs somewhere to put an index, but the port has no way to pass it on, so it ends
  // here.
  int16_t index = 0;
  return userdata::tDataStorageClient().AddLayoutWindow(group, layout, stored, index);
}

int32_t tStoreLayouts::CommitLayout(int32_t group, int32_t layout) {
  return userdata::tDataStorageClient().CommitLayout(group, layout);
}

}  // namespace app
