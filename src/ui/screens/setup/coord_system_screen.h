#pragma once
// The Coordinate System screen (windows (1, 2002) "Coordinate System", the
// primary system, and (1, 2064) "Coordinate System 2", the alternate one)
// and the Map Datum screen (window (1, 2005), from "Datum Selection"), both
// made by the page manager.
//
// Coordinate System lists the 18 systems and shows the present position in
// the highlighted one below the list. Every change of the list is stored
// in record 17 at once, so every other display follows it while the screen
// is open; the record is committed when the screen closes. Its two buttons
// open Configure Map Fix and Configure Loran TD over it, which leave the
// commit to it. A primary national grid chosen while it was open brings
// its grid's datum along on close, with a notice.
//
// A new fix (system event 9) only redraws the screen: the sample lines
// keep their text until the list changes or every window is refreshed.
//
// Map Datum lists the 192 datums with the current one centred; every close
// stores the highlighted one, commits record 17 and refreshes every window.
//
// Context: the windows' event handling, on the compositor's task, under
// the window's lock.

#include <cstdint>

#include "positioning/coord_context.h"
#include "positioning/coord_settings.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/setup/layer.h"

namespace ui::screens::setup {

inline constexpr int32_t kCoordSystemWindow = 2002;
inline constexpr int32_t kCoordSystem2Window = 2064;
inline constexpr int32_t kMapDatumWindow = 2005;

// The coordinate systems the position set-up screens name.
inline constexpr int32_t kDegreesMinutesSystem = 1;
inline constexpr int32_t kUtmSystem = 3;
inline constexpr int32_t kMapFixSystem = 6;

// The context a position set-up screen formats positions with: the
// settings given, shown in `system` (or the settings' own), the Map Fix
// measure unit of the units record, the screen's language.
tCoordContext WorkingCoordContext(const tCoordSettings& settings, int32_t system,
                                  int32_t language);

class tCoordSystemDialog : public tDialog {
 public:
  explicit tCoordSystemDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  // Run when the screen opens and at every refresh of all windows.
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void Close() override;

 private:
  bool EditsAlternate() const { return Id().id == kCoordSystem2Window; }
  void ShowSample();

  tDialogControls<6> controls_;
  tCoordSettings settings_;
  tCoordContext working_;
  bool changed_ = false;
};

class tMapDatumDialog : public tDialog {
 public:
  explicit tMapDatumDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void Close() override;

 private:
  tDialogControls<2> controls_;
  tCoordSettings settings_;
};

tDialog* MakeCoordSystemDialog(const tWindowArgs& args);
tDialog* MakeMapDatumDialog(const tWindowArgs& args);

}  // namespace ui::screens::setup
