#pragma once
// What a user had set before a start, written into the unit's memory file
// with the unit stopped: Advanced Mode and the page shown. The first start
// writes the unit's pages; the next one shows the layout chosen.

#include <gtest/gtest.h>

#include <initializer_list>

#include "app/layout_store_binding.h"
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

// One window of a layout a test writes: full width, at the row y.
struct tLayoutRow {
  int32_t window = 0;
  int16_t y = 0;
  int16_t height = 0;
  int32_t dataField = 35;  // none
};

// Replaces the layout of the main group with the rows, keeping its name and
// value.
inline void ReplaceLayout(const tUnitRun& unit, int32_t layout, std::initializer_list<tLayoutRow> rows) {
  tOpenStore store(unit.MemoryFile());
  ASSERT_TRUE(store.started);
  tStoreLayouts layouts;
  const int32_t group = ui::framework::kMainLayoutGroup;
  tString name;
  int16_t value = 0;
  layouts.GetLayoutName(group, layout, name, value);
  layouts.DeleteLayout(group, layout);
  for (const tLayoutRow& row : rows) {
    ui::framework::tLayoutWindowEntry entry;
    entry.window = ui::framework::tWindowId{ui::framework::kPageWindowKind, row.window};
    entry.y = row.y;
    entry.width = 180;
    entry.height = row.height;
    entry.params = ui::framework::tWindowParams{0, 0, row.dataField};
    ASSERT_EQ(layouts.AddLayoutWindow(group, layout, entry), 0);
  }
  layouts.SetLayoutName(group, layout, name, value);
  ASSERT_EQ(layouts.CommitLayout(group, layout), 0);
}

}  // namespace app::testing
