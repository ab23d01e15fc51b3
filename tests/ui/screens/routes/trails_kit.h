#pragma once
// What the trail screen tests share: the unit started with trails seeded
// through the store, the trail recorder held still (record 43's recording
// off, so it makes no trail of its own), and the screens' ids.

#include <cstdint>
#include <string>
#include <vector>

#include "navigation/event_generator.h"
#include "navigation/trail_recorder.h"
#include "ui/screens/routes/routes_kit.h"
#include "userdata/data_storage_client.h"
#include "userdata/point_list.h"
#include "userdata/settings_groups.h"

namespace screens_kit::trails_kit {

using namespace routes_kit;

inline constexpr int32_t kTrailsId = 2019;
inline constexpr int32_t kTrailPropertiesId = 2022;
inline constexpr int32_t kTrailOptionsId = 2023;
inline constexpr int32_t kActiveTrailRecord = 33;
inline constexpr int32_t kTrailOptionsRecord = 43;

// Record 43 with recording off and record 33 set to active (-1: none).
inline bool StoreTrailState(const tUnitRun& unit, int16_t active, bool recording = false) {
  return StoreSettings(unit, [&] {
    userdata::tTrailOptions options;
    options.recording = recording;
    userdata::SaveTrailOptions(options);
    userdata::SaveActiveTrail(active);
    ui::screens::common::CommitSettings(kTrailOptionsRecord);
    ui::screens::common::CommitSettings(kActiveTrailRecord);
  });
}

// n points along a parallel, a hundredth of a degree apart.
inline std::vector<tMercatorPos> TrailPoints(int n, double latitude = 10.0) {
  std::vector<tMercatorPos> points;
  for (int i = 0; i < n; ++i) points.push_back(At(latitude, 20.0 + i * 0.01));
  return points;
}

// A trail named name through the points, drawn on the map or not, of at
// most maximum points; -1 when the store refused it.
inline int16_t SeedTrailOf(const tUnitRun& unit, const std::string& name,
                           const std::vector<tMercatorPos>& points, bool shown = true,
                           int16_t maximum = 2000) {
  int16_t slot = -1;
  StoreSettings(unit, [&] {
    userdata::tDataStorageClient store;
    if (store.AddTrail(slot) != 0) return;
    store.SetTrailName(slot, tString::FromText(name.c_str()));
    store.SetTrailMaxPoints(slot, maximum);
    store.SetTrailVisible(slot, shown ? 1 : 0);
    userdata::tPointList list;
    if (!points.empty() && list.SetCount(static_cast<int32_t>(points.size()))) {
      for (size_t i = 0; i < points.size(); ++i) {
        list.SetAt(static_cast<int32_t>(i), points[i]);
        list.SetConnected(static_cast<int32_t>(i), i > 0);
      }
      store.AppendTrailPoints(slot, list);
    }
    store.CommitTrail(slot);
  });
  return slot;
}

// A message box's text on one line (the box breaks it into lines).
inline std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// "My Trails": the Trails list through the page manager.
inline bool OpenTrails(tUnitRun& unit) {
  return OpenById(unit, 1, kTrailsId) &&
         unit.RunUntil(5, [&] { return ProbeFront(unit).id == kTrailsId; });
}

// The recorder's trail; -1 for none.
inline int16_t RecorderTrail(tUnitRun& unit) {
  int16_t slot = -2;
  RunOnUnitTask(unit, [&slot] {
    if (!navigation::gEventGenerator.Built()) return;
    const uint16_t trail = navigation::gEventGenerator->Trails().GetActiveTrail();
    slot = trail == navigation::kNoTrail ? int16_t{-1} : static_cast<int16_t>(trail);
  });
  return slot;
}

// Record 33 as stored; -2 when it cannot be read.
inline int16_t StoredActiveTrail(const tUnitRun& unit) {
  std::vector<uint8_t> bytes;
  if (!ReadSettingsRecord(unit, kActiveTrailRecord, 0, bytes) || bytes.size() < 2) return -2;
  return static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

// Walks the focus up to the action field, picks entry, ENT.
inline void ChooseAction(tUnitRun& unit, int entry) {
  for (int i = 0; i < 3 && ProbeFront(unit).focusIndex != 0; ++i) PressKeys(unit, {tUnitRun::kUp});
  for (int i = 0; i < entry; ++i) PressKeys(unit, {tUnitRun::kRight});
  PressKeys(unit, {tUnitRun::kEnter});
}

}  // namespace screens_kit::trails_kit
