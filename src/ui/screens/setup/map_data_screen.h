#pragma once
// The Map Data screen (window (1, 2044), from the menu item "Map Data"):
// how the active map page draws its map (the earth map's detail, pop-up
// information, boundaries, gray land, range rings, grid lines) and which
// vector chart of the card it draws ("Map Choice").
//
// It works on the active page's records 32 (map settings), 31 (map
// options), 29 (map page settings) and 30 (map page options), and every
// change is saved at once: to the active page, or with "Change Both Maps"
// (record 28) to both pages. A chosen chart always goes to the other page
// too. A change of the chart file, or of the chart mode on a model without
// the map flag, has the map database reload its maps. The chart list is
// built again whenever the storage media change (system event 27).
//
// The chart list holds the unit's own maps and at most kMaxChartFiles chart
// files (file type 12) of the storage file table, in table order; files
// beyond that are not listed.
//
// Context: the window's event handling, on the compositor's task, under
// its lock.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "storage/flash_manager.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kMapDataWindow = 2044;
// Entries of the chart name table: entry 0 is the unit's own maps.
inline constexpr int32_t kChartNameTableSize = 5120;
inline constexpr int32_t kMaxChartFiles = kChartNameTableSize - 1;

// The storage file table as the chart list reads it. The unit's is the
// storage manager's (through tFlashClient, titles read through a tFile);
// a test may put another in its place.
class tChartFileSource {
 public:
  virtual ~tChartFileSource() = default;
  virtual int16_t FileCount() = 0;
  // False when there is no n-th file.
  virtual bool FileInfo(int16_t n, storage::tFileInfo& info) = 0;
  // The chart's title; false when it could not be read.
  virtual bool ChartTitle(const storage::tFileInfo& info, tString& title) = 0;
};
// Null puts the storage manager's back. The caller keeps the source.
void SetChartFileSource(tChartFileSource* source);

class tMapDataScreen : public tDialog {
 public:
  explicit tMapDataScreen(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnSystemEvent(int32_t type) override;
  void Close() override;

 private:
  void Fill();
  // Entry 0 and the chart files; the entry of the stored chart, or -1.
  int32_t FillChartList(const tString& storedName);

  tDialogControls<8> controls_;
  // Name i is the file of "Map Choice" entry i.
  tShared<tString> names_;
  int32_t nameCount_ = 0;
};

tDialog* MakeMapDataScreen(const tWindowArgs& args);

}  // namespace ui::screens::setup
