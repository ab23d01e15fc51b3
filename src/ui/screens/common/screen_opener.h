#pragma once
// The one way the find, route and waypoint screens (and the shared screen
// layer) open the small dialogs of the set-up and tool screens, which sit
// above them: an entry per dialog, each a plain function that src/app binds
// once that dialog is built. An entry that is not bound answers the user's
// key with the key click, as every screen answers an action it cannot do.
//
// Context: a window's event handling, on its task, under the window's lock.
// The dialogs hand their answers to the result functions on the UI task when
// they close, with a reference to the opener (the parent given).

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// The Edit Name dialog's answer: the name as the user left it.
using tNameResultFn = void (*)(const tDialogRef& opener, const tString& name);
// The Edit Position dialog's answer.
using tPositionResultFn = void (*)(const tDialogRef& opener, const tMercatorPos& position);

struct tScreenOpener {
  // Edit Name: the text to start from and the most characters it may take.
  bool (*editName)(const tDialogRef& parent, const tString& text, int16_t maximum,
                   tNameResultFn result) = nullptr;
  // Edit Position: start editing at once (start set) or show the position.
  bool (*editPosition)(const tDialogRef& parent, uint8_t start, const tMercatorPos& position,
                       tPositionResultFn result) = nullptr;
  // Trail Style: writes the dash pattern and the colour byte through the
  // pointers, which the opener keeps for the dialog's life.
  bool (*trailStyle)(const tDialogRef& parent, uint16_t* pattern, uint8_t* colour) = nullptr;
  // Select Point: the opener's request (copied) and its 8-bit value.
  bool (*selectPoint)(const tDialogRef& parent, const tDialogRequest& request,
                      uint8_t value) = nullptr;
  // "Display Route Data": the choice of what Edit Route shows under its
  // list (settings record 45).
  bool (*routeDataList)(const tDialogRef& parent) = nullptr;
};

// Bound by the static set-up before any task runs (tests bind their own);
// the empty table unbinds every entry.
void BindScreenOpener(const tScreenOpener& opener);
const tScreenOpener& BoundScreenOpener();

// Each opens its dialog over parent through the bound entry; false, with
// the key click on parent, when the entry is not bound or the dialog could
// not be opened.
bool OpenEditName(tDialog& parent, const tString& text, int16_t maximum, tNameResultFn result);
bool OpenEditPosition(tDialog& parent, uint8_t start, const tMercatorPos& position,
                      tPositionResultFn result);
bool OpenTrailStyle(tDialog& parent, uint16_t* pattern, uint8_t* colour);
bool OpenSelectPoint(tDialog& parent, const tDialogRequest& request, uint8_t value);
bool OpenRouteDataList(tDialog& parent);

}  // namespace ui::screens::common
