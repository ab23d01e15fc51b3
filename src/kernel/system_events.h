#pragma once
// System events: small integer types that the event generator broadcasts to
// every open window that listed them, the windows' channel for news that
// calls for a redraw. The window system sits below the event generator in the
// build, so the two meet here: a window implements tEventWindow, and the
// window system reaches the event generator's registry, broadcast and hold
// timer through tSystemEventsPort, which the composition root binds.
//
// Unbound, a registration, a broadcast and a hold timer are dropped.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/mail_address.h"

namespace kernel {

// The broadcast vocabulary. Each window lists the types it wants; every
// top-level window also listens to kSystemEventHoldTimer.
enum : int32_t {
  kSystemEventHoldTimer = 0,        // the hold timer expired
  kSystemEventBlink = 1,            // the blink clock changed phase
  kSystemEventPartialUpdate = 2,    // never raised; asks for a partial update
  kSystemEventPositionFix = 9,      // a position fix was processed
  kSystemEventGpsSatellites = 10,   // the GPS service's satellite notice handled
  kSystemEventGpsTime = 11,         // the GPS service's time notice handled
  kSystemEventGpsDgps = 12,         // the GPS service's DGPS notice handled
  kSystemEventPlotProgress = 13,    // a requested map picture has progressed
  kSystemEventPlotDone = 14,        // it is complete; asks for a full update
  kSystemEventPlotIdle = 15,        // no picture request is left out
  kSystemEventObjectInfo = 16,      // object or exit information ready
  kSystemEventPointQuery1 = 17,     // point-query results ready, three kinds
  kSystemEventPointQuery2 = 18,
  kSystemEventPointQuery3 = 19,
  kSystemEventSunMoon = 21,         // sun and moon results ready
  kSystemEventNearest = 22,         // nearest-items list ready
  kSystemEventFind1 = 23,           // further find results ready, four kinds
  kSystemEventFind2 = 24,
  kSystemEventFind3 = 25,
  kSystemEventFind4 = 26,
  kSystemEventMediaChanged = 27,    // storage media changed
  kSystemEventTransfer = 28,        // storage transfer status changed
  kSystemEventImportProgress = 29,  // user data import
  kSystemEventImportDone = 30,
  kSystemEventExportProgress = 31,  // user data export
  kSystemEventExportDone = 32,
  kSystemEventAddresses = 33,       // address search results ready
  kSystemEventUserSearch = 34,      // user-data search value ready
  kSystemEventUserData = 35,        // user data changed
  kSystemEventTarget = 36,          // navigation target or route airports changed
  kSystemEventCategories = 37,      // category search finished
  kSystemEventTideStations = 38,
  kSystemEventCurrentStations = 39,
  kSystemEventPeriodicData = 40,    // periodic data update (every 500 ms unless overloaded)
};

// What a broadcast asks the window compositor to redraw, once per window
// address that handled it.
enum : int16_t {
  kUpdateTopWindow = 0,
  kUpdatePartial = 1,
  kUpdateFull = 2,
};

// The window side of system events, implemented by the window base class.
// Windows are shared heap objects (held by handles); a broadcast holds a
// reference to each registered window while it delivers, so a window closing
// meanwhile stays alive until the broadcast ends. A window therefore leaves
// the registry (RemoveEventWindow) while it is still referenced, on close at
// the latest, never from inside its release.
class tEventWindow : public tHandleTarget {
 public:
  // Whether the window's event list holds the type.
  virtual bool WantsSystemEvent(int32_t type) const = 0;
  // Runs on the broadcasting task; the window takes its own lock. Called
  // once per broadcast, even when the list holds the type twice.
  virtual void DeliverSystemEvent(int32_t type) = 0;
  // The window-system address the window's update requests come from.
  virtual tMailAddress WindowSystemAddress() const = 0;
};

// The event generator's operations for the window system. Each takes the
// event generator's lock, so tasks call them, never the interrupt bracket.
class tSystemEventsPort {
 public:
  virtual ~tSystemEventsPort() = default;
  // Registers a window whose event list is not empty as it becomes active;
  // a window already registered, or one beyond the registry's 45, is not.
  virtual void AddEventWindow(tEventWindow* window) = 0;
  // On close or destruction; a window not registered changes nothing.
  virtual void RemoveEventWindow(tEventWindow* window) = 0;
  // Delivers the type to the registered windows that list it, on the
  // calling task.
  virtual void BroadcastEvent(int32_t type) = 0;
  // Press-and-hold and message-box time-outs: when ms have passed (in 100 ms
  // ticks) and no later start or a cancel came between, kSystemEventHoldTimer
  // is broadcast.
  virtual void StartHoldTimer(int32_t ms) = 0;
  virtual void CancelHoldTimer() = 0;
};
void SetSystemEventsPort(tSystemEventsPort* port);
tSystemEventsPort* GetSystemEventsPort();

}  // namespace kernel
