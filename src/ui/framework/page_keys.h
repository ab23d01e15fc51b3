#pragma once
// tPageKeys: the default key actions the window base runs on pages, bound as
// the framework's tPageKeyActions when built.
//
// - ENT on a page: the press shows "Save Waypoint" and starts the 1 s hold
//   timer; a release before it expires (a short press) asks "Save as Home
//   waypoint?" in Easy Mode, else opens "Create Waypoint"; once the timer
//   has turned the notice into "Save Icon", the release opens the symbol
//   chooser for an icon at the map cursor or the last fix.
// - The zoom-key chord (every window that keeps the base's): a click with
//   GPS features hidden, the nearest airports in aviation mode, else Man
//   Overboard: a waypoint at the last fix, navigation to it, the
//   navigation page shown.
// - Resize mode: the arrows move the split between the two windows of the
//   layout shown (ResizeLayoutSplit), ENT or EXIT end the mode.
// - QuickSaveWaypoint: a waypoint at the map cursor or the last fix, for a
//   screen that offers it.
//
// Every failure is told in a message box with the window as parent; nothing
// is retried. Context: the window's event handling, under its lock.

#include <atomic>
#include <cstdint>

#include "ui/framework/dialog.h"
#include "ui/framework/layer.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/page_key_ports.h"
#include "ui/framework/page_manager.h"
#include "ui/framework/window_ports.h"

namespace ui::framework {

inline constexpr int32_t kHoldToSaveIconMs = 1000;
inline constexpr int32_t kFirstIconSymbol = 10000;
inline constexpr int32_t kHomeWaypointSymbol = 10003;
inline constexpr int32_t kManOverboardSymbol = 10019;
inline constexpr int32_t kNoAltitude = -10000;
inline constexpr int32_t kNoticeTimeoutMs = 3000;
inline constexpr tWindowId kCreateWaypointWindow{kDialogWindowKind, 2003};
// The layout of the main group that shows the navigation page.
inline constexpr int32_t kNavigationLayout = 2;

class tPageKeys final : public tPageKeyActions {
 public:
  // Binds itself as the page key actions; pages reads the page settings.
  tPageKeys(tPageKeyNeighbours& neighbours, tPageManager& pages);
  // Unbinds itself.
  ~tPageKeys() override;
  tPageKeys(const tPageKeys&) = delete;
  tPageKeys& operator=(const tPageKeys&) = delete;

  // ---- tPageKeyActions ------------------------------------------------------
  void OnPageEnter(tDialog& page, bool press) override;
  void OnPageMessageBoxResult(tDialog& page, int16_t result) override;
  void OnZoomChord(tDialog& window, bool press) override;
  bool ResizeSplit(int16_t step, int16_t minimum, bool horizontal) override;
  void DrawSaveNotice(tDialog& page) override;
  void DrawResizeMarkers(tDialog& page) override;

  // ---- the other operations -------------------------------------------------
  // The symbol chooser's callback: keeps the symbol for next time and saves
  // the icon under the page's lock.
  static void IconSymbolChosen(const tDialogRef& page, int32_t symbol);
  // An icon at the page's icon position; event 35 unless the store is full.
  void SaveIcon(tDialog& page, int32_t symbol);
  // Writes every map page's settings, closes all menus and all windows.
  void CommitMapPageSettings();
  void QuickSaveWaypoint(tDialog& window);

  int32_t LastIconSymbol() const { return lastIconSymbol_.load(); }

 private:
  // Reads the present position and the place a save takes: the map cursor
  // when active (no altitude), else the last fix. Without either, shows
  // the position error and answers false.
  bool ReadSavePosition(tDialog& window, tPagePosition& now, tMercatorPos& position,
                        int32_t& altitude);
  void ManOverboard(tDialog& window);
  void SaveHomeWaypoint(tDialog& page);
  // Out of storage and the waypoint limit; other results say nothing.
  void ReportStoreFailure(tDialog& window, int32_t result);

  tPageKeyNeighbours& neighbours_;
  tPageManager& pages_;
  std::atomic<int32_t> lastIconSymbol_{kFirstIconSymbol};
};

// The bound page key actions' QuickSaveWaypoint, for the screens that offer
// it; nothing without them.
void QuickSaveWaypoint(tDialog& window);

// The texts of the message boxes and notices, in the UI language.
enum class tPageKeyText : int {
  kError,
  kNotice,
  kQuestion,
  kYes,
  kNo,
  kSaveAsHome,
  kSaveWaypoint,
  kSaveIcon,
  kManOverboard,
  kManOverboardActivated,
  kNoPosition,
  kOutOfStorage,
  kWaypointLimit,
  kDemoMode,
  kDemoModeHint,
  kCursorSavedAs,
  kPositionSavedAs,
  kAirports,
  kAviation,
  kChange,
  kCancel,
};
tString PageKeyText(tPageKeyText text, int32_t language);

// A fix altitude (feet, a double) as the whole feet a waypoint keeps: cut
// toward zero, held inside int32; a value that is not a number is no
// altitude.
int32_t WholeAltitude(double feet);

// Moves the split between the two page windows of a layout by step pixels
// (the first window grows with a positive step), keeping minimum pixels
// on either side; with two map pages an arrow across the split first turns
// side-by-side windows into stacked ones or the other way. Rewrites and
// commits the layout; true when it changed. Counted windows: the map pages
// (3002, 3003, 3008, 3009) and the navigation and data windows (1000..1006,
// 3005); a layout of other than 2..10 windows, or without exactly two
// counted ones, is left alone.
bool ResizeLayoutSplit(tLayoutStorePort& store, int32_t group, int32_t layout, int16_t step,
                       int16_t minimum, bool horizontal);

}  // namespace ui::framework
