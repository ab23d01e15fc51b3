#pragma once
// "Trail Properties" (tTrailPropertiesDialog, window (1, 2022)): one trail
// for editing: its name, its most points, whether the recorder records into
// it ("Active") and whether the map draws it ("Visible"), and its line style
// (Trail Style). Opened without a trail (slot -1) it makes a new one when it
// closes. "Delete Trail" deletes the trail; "Navigate" has the DataSearch
// task reduce the trail to route points (the find runner's route-from-trail
// channel, answered by system event 24), stores them as a new route and
// opens it in Edit Route. Five presses of the zoom-in key play the trail
// into the GPS simulator. Nothing reaches the store before Close.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. The route points are read under the EventGenerator's lock
// (the find runner's), taken after the window's and let go before the
// route is stored and the screens are opened.

#include <cstdint>
#include <vector>

#include "kernel/position.h"

#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/routes/layer.h"

namespace ui::screens::routes {

inline constexpr int32_t kTrailPropertiesWindow = 2022;
inline constexpr int16_t kMaxTrailNameLength = 20;
inline constexpr int16_t kDefaultTrailMaxPoints = 2000;
inline constexpr uint16_t kSolidTrailPattern = 0xFFFF;
// The waypoints a route from a trail is made of.
inline constexpr int32_t kRouteFromTrailSymbol = 10043;
inline constexpr int32_t kUnknownAltitude = -10000;
// The zoom-in presses that start the trail replay.
inline constexpr int32_t kReplayPresses = 5;

class tTrailPropertiesDialog : public tDialog {
 public:
  // trailSlot -1: a new trail, made by Close.
  tTrailPropertiesDialog(const tDialogRef& parent, int16_t trailSlot);
  ~tTrailPropertiesDialog() override;

  enum : int16_t {
    kName = 0,
    kMaxPoints = 1,
    kActive = 2,
    kVisible = 3,
    kDeleteButton = 4,
    kNavigateButton = 5,
    kTitle = 6,
    kStyleButton = 7,
    kControlCount = 8
  };

  void Close() override;
  void OnChildResult(int16_t result) override;
  void OnZoomInKey(bool press) override;
  void OnButtonPressed(int16_t index) override;
  void Create() override;
  void Init() override;
  void OnSystemEvent(int32_t type) override;

 private:
  void StoreFields();
  void StartReplay();
  void BuildRouteFromTrail();
  // The window the boxes and Edit Route open over once this one closed:
  // the parent, else this screen.
  tDialog& Opener();

  tDialogControls<kControlCount> controls_;
  int16_t slot_;
  uint8_t deleteFlag_ = 0;
  uint16_t pattern_ = kSolidTrailPattern;
  uint8_t colour_ = 0;
  int32_t presses_ = 0;
};

bool OpenTrailProperties(tDialog& parent, int16_t trailSlot);

// The find runner's route-from-trail channel: the request (false when it
// could not be made: no answer will come) and a copy of the latest answer's
// points, taken under the runner's lock (false while none has arrived).
bool AskRouteFromTrail(int16_t trailSlot);
bool TakeRouteFromTrail(std::vector<tMercatorPos>& points);

}  // namespace ui::screens::routes
