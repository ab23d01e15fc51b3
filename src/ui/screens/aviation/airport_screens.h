#pragma once
// The two airport detail screens the point information screen of an
// airport opens ("Runways" and "Services"), each over it with its own copy
// of the airport's details.
//
// Runways (window (1, 3009)): one entry per runway end; for the chosen end
// its surface, length, width (whole feet or metres, cut) and lighting, and
// the airport's runways drawn with that end marked. In aviation mode a
// runway whose two ends both have a position can be extended: " - Extend"
// follows its ends, and ENT on one asks "Setup Runway Guidance?". "Yes" or
// "No" store the airport and the end in map pane 0's settings (record 32)
// and have the map database set up the guidance, built for "Yes" (which
// then closes every screen that led here) and only the extension drawn for
// "No" (which closes this screen alone).
//
// Services (window (1, 3010)): the airport's service texts in a list.
//
// Context: the windows' event handling, on the compositor's task, under
// their lock. The guidance set-up waits for every other task to be idle
// before the refresh, so that the map redraws with the guidance in place.

#include <cstdint>

#include "kernel/time_settings.h"
#include "map/map_items.h"
#include "ui/framework/dialog.h"
#include "ui/screens/aviation/layer.h"

namespace ui::screens::aviation {

inline constexpr int32_t kRunwaysWindow = 3009;
inline constexpr int32_t kServicesWindow = 3010;

class tRunwaysDialog : public tDialog {
 public:
  enum : int16_t {
    kRunwayEnds = 0,
    kTitle = 1,
    kSurface = 4,
    kLength = 5,
    kWidth = 8,
    kLighting = 11,
    kCount = 14,
  };
  // Where the diagram goes, relative to the dialog.
  static constexpr tPoint kDiagramOrigin{10, 65};
  static constexpr tPoint kDiagramSize{161, 98};

  tRunwaysDialog(const tDialogRef& parent, const map::tAirportDetails& airport);

  void Create() override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnListItemChosen(int16_t index) override;
  void OnChildResult(int16_t result) override;
  void Paint() override;

 private:
  bool Extendable(int32_t runway) const;

  tDialogControls<kCount> controls_;
  map::tAirportDetails airport_;
  tUnitsSettings units_;
  bool aviationMode_ = false;
  int32_t runway_ = 0;
  int32_t end_ = 0;
};

class tServicesDialog : public tDialog {
 public:
  enum : int16_t { kList = 0, kTitle = 1, kCount = 2 };

  tServicesDialog(const tDialogRef& parent, const map::tAirportDetails& airport);

  void Create() override;
  void Init() override;

 private:
  tDialogControls<kCount> controls_;
  map::tAirportDetails airport_;
};

// The point information screen's openers.
bool OpenRunwaysDialog(const tDialogRef& parent, const map::tAirportDetails& airport);
bool OpenServicesDialog(const tDialogRef& parent, const map::tAirportDetails& airport);

}  // namespace ui::screens::aviation
