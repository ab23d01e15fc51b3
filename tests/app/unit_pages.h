#pragma once
// What a user had set before a start, written into the unit's memory file
// with the unit stopped: Advanced Mode and the page shown. The first start
// writes the unit's pages; the next one shows the layout chosen.

#include <gtest/gtest.h>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/page_manager.h"
#include "unit_fixture.h"
#include "unit_store.h"
#include "userdata/data_storage_client.h"

namespace app::testing {

// Advanced Mode (record 26): the full page ring, the data strips.
inline void StoreAdvancedMode(const tUnitRun& unit) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  ui::framework::tPageSettings pages;
  pages.easyMode = 0;
  pages.operatingMode = ui::framework::kLandMode;
  kernel::tMemoryStream stream;
  ui::framework::WritePageSettings(stream, pages);
  ASSERT_EQ(kernel::SaveSettingsRecord(ui::framework::kPageSettingsRecord, 0, stream), 0);
}

inline void StoreShownLayout(const tUnitRun& unit, int32_t layout) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  userdata::tDataStorageClient client;
  client.SetActiveLayoutGroup(ui::framework::kMainLayoutGroup);
  ASSERT_EQ(client.SetCurrentLayout(ui::framework::kMainLayoutGroup, layout), 0);
}

inline void FirstStartThenShow(tUnitRun& unit, int32_t layout) {
  ASSERT_TRUE(unit.Start());
  ASSERT_EQ(unit.Close(), 0);
  StoreShownLayout(unit, layout);
}

}  // namespace app::testing
