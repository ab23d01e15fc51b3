/*
 * Looks up what a data field shows now and lets a caller walk the sources and their values. The
 * look-ups choose by field group between the data-source table, the internal-sensor source and the
 * built-in values; the first two are reached through DataFieldState() and read under its mutex.
 * References can also be written to a stream, or shared between screens in a tDataViewerItems,
 * which takes no lock of its own.
 */
#include "ui/pages/data_field_sources.h"

#include "kernel/mutex.h"
#include "ui/pages/data_field_format.h"
#include "ui/pages/data_field_state.h"
#include "userdata/value_types.h"

namespace ui::pages {

namespace {

bool IsBuiltInCategory(int32_t category) {
  return category >= kNavigationFieldGroup && category <= kTimeFieldGroup;
}

}  // namespace

// The stored form is the window-layout window's content: one writer and
// reader for both.
tStream& WriteDataFieldRef(tStream& stream, const tDataFieldRef& ref) {
  userdata::tLayoutWindow window;
  window.contentId = ref.source;
  window.contentKind = ref.kind;
  return userdata::WriteLayoutWindowContent(stream, window);
}

// The old index is not handed to the window, so the flag the window holds after the read replaces
// it in any case.
tStream& ReadDataFieldRef(tStream& stream, tDataFieldRef& ref) {
  userdata::tLayoutWindow window;
  window.contentId = ref.source;
  window.contentKind = ref.kind;
  userdata::ReadLayoutWindowContent(stream, window);
  ref.source = window.contentId;
  ref.index = window.contentFlag;
  ref.kind = window.contentKind;
  return stream;
}

tDataValue DataFieldValue(const tDataFieldRef& ref) {
  tDataFieldState& state = DataFieldState();
  // Asked for before the guard, for every kind, because GpsSourceKey must not be called with the
  // EventGenerator's mutex held. Moving it below the guard would nest the GPS object's lock inside
  // that mutex.
  const tDataSourceKey gps = state.GpsSourceKey();
  tMutexGuard guard(state.Lock());
  switch (DataFieldGroup(ref.kind)) {
    case kGpsFieldGroup:
      return state.Sources().ValueOfKind(gps, ref.kind);
    case kInternalFieldGroup:
      return state.InternalSensors().values.OfKind(ref.kind);
    default:
      // BuiltInDataValue takes the same mutex again; that works only because the mutex is
      // recursive.
      return BuiltInDataValue(ref.kind);
  }
}

// ---- The Data Viewer's read interface ---------------------------------------------------

int32_t DataSourceCount(int32_t category) {
  if (category != kGpsFieldGroup) return 1;
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  return state.Sources().Count();
}

tDataSourceKey DataSourceKey(int32_t category, int32_t n) {
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  if (category == kGpsFieldGroup) return state.Sources().SourceKeyAt(n);
  if (category == kInternalFieldGroup) return state.InternalSensors().Key();
  return {0, 0};
}

tString DataSourceName(int32_t category, int32_t n) {
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  if (category == kGpsFieldGroup) return state.Sources().SourceNameAt(n);
  if (category == kInternalFieldGroup) return state.InternalSensors().name;
  return tString::FromText(kUnknownDeviceName);
}

void DataSourceKindRange(int32_t category, int32_t n, int32_t& first, int32_t& last) {
  if (IsBuiltInCategory(category)) {
    CategoryKindRange(category, first, last);
    return;
  }
  // Set before the category check, so an unknown category gets first = 0 and an untouched last:
  // the caller must give last a value beforehand.
  first = 0;
  if (category != kGpsFieldGroup && category != kInternalFieldGroup) return;
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  // The lock ends with this call, so the count may have changed by the time the caller asks for a
  // value.
  last = category == kGpsFieldGroup ? state.Sources().ValueCountAt(n)
                                    : state.InternalSensors().values.Count();
}

tDataValue DataSourceValue(int32_t category, int32_t n, int32_t i) {
  if (IsBuiltInCategory(category)) return BuiltInDataValue(i);
  tDataFieldState& state = DataFieldState();
  tMutexGuard guard(state.Lock());
  if (category == kGpsFieldGroup) return state.Sources().ValueAt(n, i);
  if (category == kInternalFieldGroup) return state.InternalSensors().values.At(i);
  return tDataValue();
}

// ---- The Data Viewer's fields -------------------------------------------------------------

bool tDataViewerItems::Allocate(int32_t n) {
  // A second call drops this object's hold on the old array, while copies made earlier keep it.
  // Allocate(0) succeeds without an array; a negative n leaves the count at 0 and so returns
  // false.
  items_ = tShared<tDataFieldRef>(n > 0 ? HeapNewArray<tDataFieldRef>(n) : nullptr);
  count_ = items_ ? n : 0;
  return count_ == n;
}

// Copies share the array, so they see the new reference as well.
void tDataViewerItems::Set(int32_t i, const tDataFieldRef& ref) {
  if (i >= 0 && i < count_) items_[i] = ref;
}

tDataFieldRef tDataViewerItems::At(int32_t i) const {
  return i >= 0 && i < count_ ? items_[i] : tDataFieldRef();
}

tDataFieldRef DataViewerItemAt(const tDataViewerItems& items, int32_t i) {
  return items.At(i);
}

}  // namespace ui::pages
