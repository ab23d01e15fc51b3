// The chart card mount on a card folder: which file is mounted (by name,
// size and generation), the contexts it leaves (context 0 copied into 1 and
// 2 with their stream slots in every stored handle), the release when
// charts are switched off, and a card without charts leaving no context
// that could still cover a view.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart1_writer.h"
#include "charts/glue/chart_choice.h"
#include "charts/glue/chart_glue.h"
#include "charts/glue/chart_mount.h"
#include "charts/glue/chart_workspace.h"
#include "charts/kernel/chart_draw_state.h"
#include "kernel/char_bank.h"
#include "map/map_database.h"
#include "map/map_settings.h"
#include "mounted_charts.h"
#include "storage/drive_device.h"
#include "storage/flash_client.h"
#include "storage/flash_fixture.h"
#include "support/fake_settings_store.h"

namespace chart_mount_test {

using namespace charts::glue;
using charts::ChartKernelContext;
using charts::kChartGeneration2;
using chart_fixture::CardFile;
using chart_fixture::tBytes;

// Room for 31 characters and the closing zero. LastPart cuts a longer name to fit, so a card file
// whose last part is longer than that could not be matched against a chosen name.
constexpr int kNameBytes = 32;

// Copies of the context values, since the workspace itself is replaced or released by the next
// mount. The counts start at -1 and the cells at 0, the opposite of an empty context (counts 0,
// cells -1), so a record that was never filled in cannot pass for an empty one.
struct ContextRecord {
  int32_t generation = -1;
  int32_t viewInitialised = -1;
  int32_t cells1 = -1, cells2 = -1;
  int32_t map1Cell = 0, map2Cell = 0;
  uint32_t cell1File = 0, cell2File = 0, map1File = 0, textFile = 0;
};

// What a mount left, recorded on the task.
struct MountRecord {
  int32_t fileCount = -1;
  int32_t generation = -1;
  char mounted[kNameBytes] = {};
  bool workspace = false;
  bool raster = false;
  bool fontsLoaded = false;
  ContextRecord contexts[kChartContextCount];
  // Which slots a chart is open in after the test's extra step.
  int32_t openIndex[kChartStreamSlots] = {-2, -2, -2};
  // Written by the extra step alone and 0 without one. It holds a chart choice's status, or in the
  // switched-off test a sum that should be 0.
  ChartStatus choice = 0;
};

// A card file's name without any folder part.
void LastPart(const kernel::tString& name, char* out) {
  // Ends one past the last slash: "a/b.001" gives 2, and a name without a slash stays at 0 and is
  // copied from its start.
  int from = 0;
  for (int u = 0; u < name.Length(); ++u) {
    if (kernel::UnitChar(name.At(u)) == '/') from = u + 1;
  }
  int n = 0;
  // Stops at 31 characters so that the closing zero below still fits into the caller's buffer.
  for (int u = from; u < name.Length() && n < kNameBytes - 1; ++u) {
    out[n++] = static_cast<char>(kernel::UnitChar(name.At(u)));
  }
  out[n] = 0;
}

// Can run more than once for one record: Remount calls it straight after the mount, and an extra
// step may call it again to overwrite the record with what it has changed since.
void RecordContexts(MountRecord& r) {
  r.fileCount = gChartGlue->fileCount;
  r.workspace = ChartWorkspaceMade();
  r.raster = static_cast<bool>(gChartGlue->pass.raster);
  r.fontsLoaded = charts::kernel::ChartBitmapFontTable()[0] != nullptr;
  // Asks for the workspace without making it. GetChartContext would build a released workspace
  // again, and the record would then hide the release. When there is none, the context records
  // keep their defaults.
  ChartWorkspace* w = ChartWorkspaceIfMade();
  if (w == nullptr) return;
  for (int n = 0; n < kChartContextCount; ++n) {
    const ChartKernelContext& c = w->contexts[n];
    ContextRecord& out = r.contexts[n];
    out.generation = c.generation;
    out.viewInitialised = c.viewInitialised;
    out.cells1 = c.cells1.count;
    out.cells2 = c.cells2.count;
    out.map1Cell = c.map1.cell.cell;
    out.map2Cell = c.map2.cell.cell;
    // The first catalogue entry is read whatever the count is, so the tests look at this handle
    // only after a mount that filled that catalogue.
    out.cell1File = c.cells1.entries[0].file;
    out.cell2File = c.cells2.entries[0].file;
    out.map1File = c.map1.cell.file;
    out.textFile = c.text.file;
  }
}

class ChartMount : public ::testing::Test {
 protected:
  void SetUp() override {
    // The glue is global and built once, so it outlives a single test. What an earlier test left
    // behind is therefore dropped before the next one starts.
    if (!gChartGlue.Built()) gChartGlue.Build();
    ReleaseChartMemory();
    charts::kernel::ClearChartDrawTables();
  }
  void TearDown() override {
    ReleaseChartMemory();
    // The file list refers to a card folder that is gone by now, so it is emptied along with the
    // memory.
    SetChartFiles(nullptr, 0);
  }

  // Puts the files on a card, sets map settings entry 0 (the chosen chart
  // named by the last part of its path; a name not on the card as it is)
  // and runs the reload's chart step on a task; `extra` runs after it.
  MountRecord Remount(const std::vector<CardFile>& files, int32_t choice,
                      const std::string& chosen = "",
                      void (*extra)(MountRecord&) = nullptr) {
    // Declared before the kernel, as is the record the task writes into, so both are still there
    // when the kernel ends, also on an early exit.
    storage_test::tUnitHome home;
    chart_fixture::PlaceOnCard(home / "Maps0", files);
    MountRecord r;
    std::optional<storage_test::tFlashKernel> k;
    k.emplace([] { storage_test::BuildManager({new storage::tDriveDevice(0, 0)}); });
    k->StartFlash();
    const kernel::tString chosenText = kernel::tString::FromText(chosen.c_str());
    k->OnTask([&] {
      map::tMapSettings settings;
      settings.chartChoice = choice;
      // The name as given is the fallback. The loop below replaces it with the card's full name,
      // folder included, when the last parts match; otherwise the mount sees a name that is not on
      // the card.
      settings.chartName = chosenText;
      int16_t count = 0;
      storage::tFlashClient().GetFileCount(count);
      for (int16_t j = 0; j < count; ++j) {
        storage::tFileInfo info;
        char name[kNameBytes];
        if (storage::tFlashClient().GetFileInfo(j, info) != 0) continue;
        LastPart(info.name, name);
        if (chosen.size() > 0 && chosenText.IsEqual(kernel::tString::FromText(name))) {
          settings.chartName = info.name;
        }
      }
      // RemountCharts takes no arguments, so the choice has to be saved before it runs.
      map::SaveMapSettings(0, settings);
      RemountCharts();
      RecordContexts(r);
      // Entry 0 is looked up only when exactly one file is mounted. Otherwise generation stays -1
      // and the mounted name stays empty.
      if (r.fileCount == 1) {
        r.generation = ChartFileEntryOf(0)->generation;
        // The chart entry is matched to the card by file id, and the name is taken from the card's
        // own listing. The tests thus compare the file really mounted, not the name that was asked
        // for.
        for (int16_t j = 0; j < count; ++j) {
          storage::tFileInfo info;
          if (storage::tFlashClient().GetFileInfo(j, info) == 0 &&
              info.fileId == ChartFileEntryOf(0)->fileId) {
            LastPart(info.name, r.mounted);
          }
        }
      }
      // Runs after the contexts are recorded and before the slots are. The contexts in the record
      // therefore show the bare mount, while openIndex shows what the extra step opened.
      if (extra) extra(r);
      for (int s = 0; s < kChartStreamSlots; ++s) r.openIndex[s] = gChartGlue->slots[s].openIndex;
    });
    // Ends the kernel while the card folder still exists.
    k.reset();
    return r;
  }

  kernel::tFakeSettingsStore store;
};

// Pads with zeros or cuts off the end, so a chart's leading bytes stay as they were as far as they
// fit.
tBytes Sized(tBytes bytes, size_t size) {
  bytes.resize(size, 0);
  return bytes;
}

// The default of 9000 bytes lies well above 512, the size at which a file is not yet taken as a
// chart.
tBytes Chart1Of(int cells, size_t size = 9000) {
  return Sized(chart_fixture::Cells1(cells), size);
}

TEST_F(ChartMount, TheChartIsChosenByNameSizeAndGeneration) {
  struct Case {
    const char* what;
    std::vector<CardFile> files;
    std::string chosen;
    const char* mounted;
    uint8_t generation;
  };
  // The generation follows the name's ending, in either letter case: "b.NV2" is second generation,
  // while "nv2a.nav" is first.
  const std::vector<Case> cases = {
      {"the larger first-generation file",
       {{"small.nav", Chart1Of(1, 400)}, {"large.001", Chart1Of(2)}},
       "",
       "large.001",
       kFirstGenerationChart},
      {"a chosen name not on the card falls back",
       {{"fx2.nv2", mounted_charts::PlainChart2()}},
       "gone.nv2",
       "fx2.nv2",
       kSecondGenerationChart},
      {"nv2 at the name's start is no second generation",
       {{"nv2a.nav", Chart1Of(3)}},
       "",
       "nv2a.nav",
       kFirstGenerationChart},
      {"a chosen file of 512 bytes is never a chart",
       {{"tiny.nv2", Sized(mounted_charts::PlainChart2(), 512)}, {"other.001", Chart1Of(1)}},
       "tiny.nv2",
       "other.001",
       kFirstGenerationChart},
      {"the chosen chart before an earlier one",
       {{"a.001", Chart1Of(1)}, {"b.NV2", mounted_charts::PlainChart2()}},
       "b.NV2",
       "b.NV2",
       kSecondGenerationChart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MountRecord r = Remount(c.files, map::kChartChoiceCharts, c.chosen);
    // Stops the test here, because without exactly one mounted file the name and generation below
    // were never recorded.
    ASSERT_EQ(r.fileCount, 1);
    EXPECT_STREQ(r.mounted, c.mounted);
    EXPECT_EQ(r.generation, c.generation);
    // A context holds a flag, not the generation value of the file entry, so the expected value is
    // translated first.
    const int32_t flag = c.generation == kSecondGenerationChart ? kChartGeneration2 : 0;
    for (const ContextRecord& context : r.contexts) {
      EXPECT_EQ(context.generation, flag);
      EXPECT_EQ(context.viewInitialised, 0);
    }
    // The mount fills the catalogue of its own generation but chooses no cell yet, hence -1. Index
    // 0 would already mean the first cell.
    if (c.generation == kSecondGenerationChart) {
      EXPECT_EQ(r.contexts[0].cells2, 1);
      EXPECT_EQ(r.contexts[0].map2Cell, -1);
    } else {
      EXPECT_GE(r.contexts[0].cells1, 1);
      EXPECT_EQ(r.contexts[0].map1Cell, -1);
    }
    // Every mount leaves the chart fonts registered and the slots closed.
    EXPECT_TRUE(r.fontsLoaded);
    // -1 is a closed slot; -2 would mean that the slots were never recorded.
    for (int32_t open : r.openIndex) EXPECT_EQ(open, -1);
  }
  // Only the map, or only small files: nothing is mounted.
  const MountRecord none = Remount(
      {{"map.ky5", tBytes(600, 1)}, {"small.001", Chart1Of(1, 512)}}, map::kChartChoiceCharts);
  // The map has 600 bytes, enough in size but not a chart's name, and the other file has exactly
  // 512, which is still too small. The cell count is 0 and not -1, so the contexts were recorded
  // and are empty.
  EXPECT_EQ(none.fileCount, 0);
  EXPECT_EQ(none.contexts[0].cells1, 0);
}

TEST_F(ChartMount, ContextsOneAndTwoCarryTheirSlotsAndReadThroughThem) {
  const MountRecord second = Remount(
      {{"fx2.nv2", mounted_charts::PlainChart2()}}, map::kChartChoiceCharts, "",
      [](MountRecord& r) {
        // A choice on context 1 reads the chart through slot 1 only.
        const chart_fixture::CellRecordFields c = chart_files::PlainCell();
        // The middle of the cell's own bounds, so the point is surely covered by the chart.
        const charts::kernel::ChartPoint centre{(c.left + c.right) / 2, (c.bottom + c.top) / 2};
        int32_t out = 0;
        r.choice = ChartChooseMap2(GetChartContext(1), &centre, 1, 1.0, 2, 1, &out);
      });
  ASSERT_EQ(second.fileCount, 1);
  for (uint32_t n = 0; n < kChartContextCount; ++n) {
    SCOPED_TRACE(n);
    const ContextRecord& c = second.contexts[n];
    // The slot sits in the upper 16 bits and the lower half is 0 for the single mounted file:
    // contexts 0, 1 and 2 hold 0, 0x10000 and 0x20000.
    EXPECT_EQ(c.cell2File, n << 16);
    EXPECT_EQ(c.textFile, n << 16);
  }
  EXPECT_FALSE(charts::kernel::IsChartError(second.choice)) << std::hex << second.choice;
  EXPECT_NE(second.choice, charts::kernel::kChart2NoCell);
  EXPECT_EQ(second.openIndex[0], -1);
  // Slot 1 has file 0 open and the others stay closed. Had the copy kept context 0's handles, the
  // file would be open in slot 0 instead.
  EXPECT_EQ(second.openIndex[1], 0);
  EXPECT_EQ(second.openIndex[2], -1);

  const MountRecord first = Remount({{"one.001", Chart1Of(2)}}, map::kChartChoiceCharts);
  ASSERT_EQ(first.fileCount, 1);
  for (uint32_t n = 0; n < kChartContextCount; ++n) {
    SCOPED_TRACE(n);
    const ContextRecord& c = first.contexts[n];
    EXPECT_EQ(c.cells1, 2);
    EXPECT_EQ(c.cell1File, n << 16);
    // This handle carries the slot too, although no cell has been chosen yet.
    EXPECT_EQ(c.map1File, n << 16);
  }
}

TEST_F(ChartMount, ChartsSwitchedOffReleaseEverythingAndTheNextUseStartsAfresh) {
  // The first mount proves that there is something to release; without it the checks after the
  // second would also pass if nothing had ever been made.
  const MountRecord on = Remount({{"fx2.nv2", mounted_charts::PlainChart2()}},
                                 map::kChartChoiceCharts);
  EXPECT_TRUE(on.workspace);
  EXPECT_TRUE(on.raster);
  EXPECT_EQ(on.contexts[2].cells2, 1);

  const MountRecord off = Remount({{"fx2.nv2", mounted_charts::PlainChart2()}},
                                  map::kChartChoiceCardMaps, "", [](MountRecord& r) {
                                    // Makes the workspace again after the release. A leftover
                                    // count or generation would make the sum differ from 0, and
                                    // 1000 marks a context that could not be had.
                                    ChartKernelContext* c = GetChartContext(2);
                                    r.choice = c ? static_cast<ChartStatus>(c->cells2.count +
                                                                            c->generation)
                                                 : 1000;
                                  });
  // Recorded before the extra step made the workspace again, so this is false although the check
  // at the end of the test finds one.
  EXPECT_FALSE(off.workspace);
  EXPECT_FALSE(off.raster);
  // Made again, zeroed: no catalogue, no generation.
  EXPECT_EQ(off.choice, 0u);
  EXPECT_TRUE(ChartWorkspaceMade());
}

TEST_F(ChartMount, ACardWithoutChartsLeavesNoContextCoveringAView) {
  const MountRecord with = Remount({{"fx2.nv2", mounted_charts::PlainChart2()}},
                                   map::kChartChoiceCharts, "", [](MountRecord& r) {
                                     const chart_fixture::CellRecordFields c =
                                         chart_files::PlainCell();
                                     const charts::kernel::ChartPoint centre{
                                         (c.left + c.right) / 2, (c.bottom + c.top) / 2};
                                     int32_t out = 0;
                                     // Gives all three contexts a chosen cell and a set view flag,
                                     // so that the next mount has something to clear in each.
                                     for (int n = 0; n < kChartContextCount; ++n) {
                                       ChartChooseMap2(GetChartContext(n), &centre, 1, 1.0, 2, 1,
                                                       &out);
                                       GetChartContext(n)->viewInitialised = 1;
                                     }
                                     // Remount's own record was taken before these choices, so it
                                     // is taken again to show them.
                                     RecordContexts(r);
                                   });
  for (const ContextRecord& c : with.contexts) EXPECT_EQ(c.map2Cell, 0);

  // The card taken out, and the next reload.
  const MountRecord without = Remount(
      {}, map::kChartChoiceCharts, "", [](MountRecord& r) {
        const chart_fixture::CellRecordFields c = chart_files::PlainCell();
        const charts::kernel::ChartPoint centre{(c.left + c.right) / 2, (c.bottom + c.top) / 2};
        int32_t out = 0;
        // Asks for the same point that context 2 covered a moment ago; a leftover cell would still
        // be found here.
        r.choice = ChartChooseMap2(GetChartContext(2), &centre, 1, 1.0, 2, 1, &out);
      });
  EXPECT_EQ(without.fileCount, 0);
  for (const ContextRecord& c : without.contexts) {
    EXPECT_EQ(c.generation, 0);
    EXPECT_EQ(c.viewInitialised, 0);
    EXPECT_EQ(c.cells1, 0);
    EXPECT_EQ(c.cells2, 0);
    // Zeroing alone would not do: 0 is the index of a real cell, the one recorded above while the
    // card was in.
    EXPECT_EQ(c.map1Cell, -1);
    EXPECT_EQ(c.map2Cell, -1);
    EXPECT_EQ(c.textFile, kNoChartFile);
  }
  EXPECT_EQ(without.choice, charts::kernel::kChart2NoCell);
}

}  // namespace chart_mount_test
