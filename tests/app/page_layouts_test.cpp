// The page manager's default menus and pages written into a fresh user data
// store through the layouts binding, and found there after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/layout_store_binding.h"
#include "host/model_table.h"
#include "ui/framework/page_manager.h"
#include "userdata/data_storage_task.h"
#include "userdata/temp_folder.h"

namespace {

using kernel::tString;
using ui::framework::tPageManager;
using userdata::gUserData;

std::string gStoreFile;
const char* StoreFile() {
  return gStoreFile.c_str();
}

class PageLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::SetProgramFileName("Trail200");
    gStoreFile = folder_.File("unit.dat");
    userdata::SetUserDataFileQuery(&StoreFile);
    PowerOn();
    ui::framework::SetLayoutStore(&binding_);
  }
  void TearDown() override {
    ui::framework::SetLayoutStore(nullptr);
    PowerOff();
    userdata::SetUserDataFileQuery(nullptr);
    host::SetProgramFileName("");
  }
  // The store started from the unit's file, as the DataStorage task starts
  // it, with its settings seam bound.
  static void PowerOn() {
    gUserData.Build();
    ASSERT_EQ(userdata::StartDataStorage(), 0);
    kernel::SetSettingsStore(&gUserData->settingsSeam);
  }
  static void PowerOff() {
    kernel::SetSettingsStore(nullptr);
    userdata::ReleaseDataStorageMailbox();
    gUserData.Destroy();
  }
  // "layout:name@value" of each layout of the group, in layout order.
  static std::vector<std::string> Layouts(int32_t group) {
    userdata::tWindowLayouts& layouts = gUserData->layouts;
    int16_t count = 0;
    layouts.GetLayoutCount(group, count);
    std::vector<std::string> out;
    for (int16_t n = 0; n < count; ++n) {
      int32_t layout = 0;
      layouts.GetLayoutAt(group, n, layout);
      tString name;
      int16_t value = 0;
      layouts.GetLayoutName(group, layout, name, value);
      out.push_back(std::to_string(layout) + ":" + name.ToUtf8() + "@" + std::to_string(value));
    }
    return out;
  }

  userdata_test::tTempFolder folder_;
  app::tStoreLayouts binding_;
};

TEST_F(PageLayoutsTest, AFreshStoreGetsTheDefaultMenusAndPagesAndKeepsThem) {
  tPageManager manager;
  EXPECT_EQ(manager.BuildDefaultLayouts(false), 0);
  EXPECT_EQ(gUserData->store.CommitAll(), 0);

  // Switched off and on again.
  PowerOff();
  PowerOn();
  EXPECT_EQ(Layouts(0), (std::vector<std::string>{"1:@0", "7:Find Menu@1"}));
  EXPECT_EQ(Layouts(1), (std::vector<std::string>{"0:Map@40", "2:Navigation@30", "3:Status@10"}));
  tString name;
  int16_t value = 0;
  ASSERT_EQ(gUserData->layouts.GetLayoutGroup(1, name, value), 0);
  EXPECT_EQ(name.ToUtf8(), "Main");
  EXPECT_EQ(value, 10);
  int32_t active = -1;
  EXPECT_EQ(gUserData->layouts.GetActiveLayoutGroup(active), 0);
  EXPECT_EQ(active, 1);

  // A menu entry as the store keeps it: the item's row, no placement, no
  // data field.
  userdata::tLayoutWindow entry;
  ASSERT_EQ(gUserData->layouts.GetLayoutWindow(0, 7, 0, entry), 0);
  EXPECT_EQ(entry.kind, 4);
  EXPECT_EQ(entry.parameter, 2050);
  EXPECT_EQ(entry.contentKind, 35);
  userdata::tLayoutWindow status;
  ASSERT_EQ(gUserData->layouts.GetLayoutWindow(1, 3, 1, status), 0);
  EXPECT_EQ(status.parameter, 3006);
  EXPECT_EQ(status.originY, 195);
  EXPECT_EQ(status.height, 45);

  // The page settings record was written with the defaults.
  tPageManager again;
  ui::framework::tPageSettings settings;
  again.LoadSettings(settings);
  EXPECT_EQ(settings, (ui::framework::tPageSettings{1, 0, 0, 0, 0}));
  // The layouts are there: the menus are not written again.
  again.BuildDefaultLayouts(false);
  EXPECT_EQ(Layouts(0).size(), 2u);
}

}  // namespace
