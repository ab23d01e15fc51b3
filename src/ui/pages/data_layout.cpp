/*
 * Keeps the lists of data fields for the data box strips: it picks the settings entry for a window
 * layout and unit mode, supplies built-in defaults, and converts a list to and from its stored
 * bytes. A load puts the default in place first and reads the stored entry over it; if that fails,
 * the list in hand is saved, so the next load finds an entry.
 */
#include "ui/pages/data_layout.h"

#include "kernel/settings_store.h"
#include "ui/framework/page_manager.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {

namespace {

struct tDefaultLayout {
  int16_t count;
  int32_t kinds[6];
};

// The count must match the kinds listed; the places behind it are 0 and are not read.
constexpr tDefaultLayout kSteering = {
    4, {kOffCourseField, kCourseField, kTrackField, kSpeedField}};
constexpr tDefaultLayout kNavigation = {
    4, {kOffCourseField, kDistanceField, kSpeedField, kTravelTimeField}};
constexpr tDefaultLayout kTravel = {
    6, {kBearingField, kTrackField, kDistanceField, kTravelTimeField, kAltitudeField, kSpeedField}};

// Indexed by entry number. DataLayoutEntry returns only 0 to 3, 6, 7 and 12; the other rows serve
// callers that name an entry directly.
constexpr const tDefaultLayout* kDefaults[kDefaultDataLayouts] = {
    &kSteering, &kSteering, &kSteering, &kSteering, &kSteering, &kSteering,
    &kNavigation, &kTravel, &kTravel, &kTravel, &kSteering, &kSteering,
};

// The stored sizes: the flag and the count, and one field reference.
constexpr int32_t kHeadBytes = 3;
// The source takes 4 bytes and the kind 2. ReadDataLayout checks an entry's length with this, so
// it must change together with WriteDataFieldRef.
constexpr int32_t kRefBytes = 6;

// The window layouts of the page ring that have entries of their own.
constexpr int32_t kMapLayout = 0;
constexpr int32_t kNavigationLayout = 2;
constexpr int32_t kTwoMapsLayout = 4;

}  // namespace

void WriteDataLayout(tStream& stream, const tDataLayout& layout) {
  stream.WriteBool(layout.resetPending != 0);
  // The count goes out as it is, while the references are limited to the 12 places. A count of 15
  // is stored as 15 with 12 references, and reading cuts it back to 12.
  stream.WriteShort(layout.count);
  const int16_t n = layout.count < 0 ? 0 : layout.count > kDataLayoutPlaces ? kDataLayoutPlaces
                                                                             : layout.count;
  for (int16_t i = 0; i < n; ++i) WriteDataFieldRef(stream, layout.refs[i]);
}

bool ReadDataLayout(tStream& stream, tDataLayout& layout) {
  // A read past the end leaves the position where it was: an entry read
  // whole has moved it over every field.
  const int32_t start = stream.ReadPosition();
  // Filled apart from the caller's layout, which therefore stays unchanged if the entry proves too
  // short.
  tDataLayout read;
  bool flag = false;
  int16_t count = 0;
  stream.ReadBool(flag);
  stream.ReadShort(count);
  // The places end at 12: a longer stored list is cut there, the rest of
  // the entry left unread.
  if (count > kDataLayoutPlaces) count = kDataLayoutPlaces;
  if (count < 0) count = 0;
  read.resetPending = flag ? 1 : 0;
  read.count = count;
  for (int16_t i = 0; i < count; ++i) ReadDataFieldRef(stream, read.refs[i]);
  // Four references need 3 + 6 * 4 = 27 bytes. If the stream ends after the third, the position
  // has moved by only 21 and the entry is refused.
  if (stream.ReadPosition() - start != kHeadBytes + kRefBytes * count) return false;
  layout = read;
  return true;
}

bool DefaultDataLayout(int32_t entry, tDataLayout& layout) {
  if (entry < 0 || entry >= kDefaultDataLayouts) return false;
  const tDefaultLayout& d = *kDefaults[entry];
  layout = tDataLayout();
  layout.count = d.count;
  // Index 0, not the 255 of an empty reference, is also what a stored reference reads back.
  for (int16_t i = 0; i < d.count; ++i) layout.refs[i] = tDataFieldRef{0, 0, d.kinds[i]};
  return true;
}

int32_t DataLayoutEntry(int32_t windowLayout, int32_t unitMode) {
  // Every mode except land shares the second entry of a pair: layout 4 gives 2 in land mode and 3
  // in any other.
  const int32_t other = unitMode == ui::framework::kLandMode ? 0 : 1;
  switch (windowLayout) {
    case kMapLayout:
      return other;
    case kTwoMapsLayout:
      return 2 + other;
    case kNavigationLayout:
      return 6 + other;
    default:
      return kOtherLayoutEntry;
  }
}

int32_t LayoutEntryOfCurrentWindow() {
  userdata::tDataStorageClient store;
  int32_t group = 0;
  int32_t layout = 0;
  store.GetActiveLayoutGroup(group);
  store.GetCurrentLayout(group, layout);
  // Before the page manager is built, the land entry is used.
  const int32_t mode = ui::framework::gPageManager.Built()
                           ? ui::framework::gPageManager->Settings().operatingMode
                           : ui::framework::kLandMode;
  return DataLayoutEntry(layout, mode);
}

int32_t MaxDataBoxes(int32_t windowLayout) {
  switch (windowLayout) {
    case kMapLayout:
    case kNavigationLayout:
      return 8;
    case kTwoMapsLayout:
      return 4;
    default:
      return 0;
  }
}

void LoadDataLayout(int32_t entry, tDataLayout& layout) {
  // The result is ignored on purpose: from entry 12 on there is no default, and the caller's
  // layout stays as the fallback.
  DefaultDataLayout(entry, layout);
  {
    tMemoryStream stream;
    if (LoadSettingsRecord(kDataLayoutRecord, entry, stream) == kSettingsOk &&
        ReadDataLayout(stream, layout)) {
      return;
    }
  }
  SaveDataLayout(entry, layout);
}

void SaveDataLayout(int32_t entry, const tDataLayout& layout) {
  tMemoryStream stream;
  WriteDataLayout(stream, layout);
  SaveSettingsRecord(kDataLayoutRecord, entry, stream);
  CommitSettingsRecord(kDataLayoutRecord, entry);
}

}  // namespace ui::pages
