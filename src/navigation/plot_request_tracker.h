#pragma once
// The map pictures' request tracker: numbers the pages' picture requests,
// posts them to the Plotter, keeps which are still out and turns the
// Plotter's notices (component 17: 6 done, 7 progress, 8 cancelled), which
// reach the EventGenerator task, into system events for the pages: 13 a
// progress picture is ready, 14 a picture is done, 15 nothing is being
// drawn any more. A finished picture gets the newest trail points drawn
// onto it.
//
// Lock: the EventGenerator lock guards the lists; the Plotter calls, the
// trail drawing and every broadcast are made with it released.

#include <cstdint>
#include <vector>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/shared_object.h"
#include "kernel/system_events.h"
#include "navigation/layer.h"

namespace navigation {

inline constexpr int16_t kPlotPaneSlots = 5;
inline constexpr int16_t kCompletedPlotLimit = 5;
// The Plotter's notice codes (component 17).
inline constexpr int16_t kPlotDoneNoticeCode = 6;
inline constexpr int16_t kPlotProgressNoticeCode = 7;
inline constexpr int16_t kPlotCancelledNoticeCode = 8;
inline constexpr int32_t kPlotProgressEvent = kSystemEventPlotProgress;
inline constexpr int32_t kPlotDoneEvent = kSystemEventPlotDone;
inline constexpr int32_t kPlotIdleEvent = kSystemEventPlotIdle;

// One picture request as the Plotter takes it. The view is the map side's
// tMapViewPort, opaque here.
struct tPlotRequest {
  int16_t number = 0;
  tMailAddress client;
  int16_t pane = 0;
  tHandle destinationA;
  tHandle destinationB;
  tSharedObjectRef view;
  int32_t background = 0;
  uint8_t progressive = 0;
  bool perspective = false;
  int16_t perspectiveWidth = 0;
  int16_t perspectiveHeight = 0;
  tMailAddress replyTo;
};

class tPlotTrackerPorts {
 public:
  virtual ~tPlotTrackerPorts() = default;
  // The Plotter: the view's rotation and absolute reference are its to read.
  virtual void Plot(const tPlotRequest& request) = 0;
  virtual void Cancel(int16_t number, const tHandle& destinationA) = 0;
  // The pane's map options (record 31): trails shown, and whether trails go
  // onto destination B.
  virtual void LoadMapOptions(int16_t pane, bool& showTrails, bool& onDestinationB) = 0;
  // The trail recorder; an empty view and surface only end its pause.
  virtual void PauseTrailDrawing() = 0;
  virtual void DrawTrailsOnto(const tSharedObjectRef& view, const tHandle& surface) = 0;
  virtual void BroadcastEvent(int32_t type) = 0;
  // The fields of a Plotter notice (codes 6, 7, 8), whose type the map side
  // owns; false for any other message.
  virtual bool ReadNotice(const tMessage& message, int16_t& number, int16_t& pane,
                          uint8_t& drawn, int16_t& layersDone) = 0;
};

class tPlotRequestTracker {
 public:
  explicit tPlotRequestTracker(tMutex& lock) : lock_(lock) {}
  void SetPorts(tPlotTrackerPorts* ports) { ports_ = ports; }
  void SetOwnAddress(tMailAddress address);

  void AddUser();
  void RemoveUser();
  // The new request's number; a pending request for the same destination A
  // is replaced.
  int16_t Submit(tMailAddress client, int16_t pane, const tHandle& destinationA,
                 const tHandle& destinationB, const tSharedObjectRef& view, int32_t background,
                 uint8_t progressive, bool perspective, int16_t perspectiveWidth,
                 int16_t perspectiveHeight);
  void Cancel(int16_t number, const tHandle& destinationA);
  bool IsCompleted(int16_t number);
  bool TakeProgress(int16_t number);

  void OnPlotDone(int16_t number, int16_t pane, uint8_t drawn, int16_t layersDone);
  void OnPlotProgress(int16_t number, int16_t pane, uint8_t drawn, int16_t layersDone);
  void OnPlotCancelled(int16_t number, int16_t pane);
  // A Plotter message reaching the EventGenerator task.
  void OnPlotterMessage(const tMessage& message);

  // Diagnostics.
  int16_t PendingCount();
  int16_t ProgressCount();
  bool Notify();
  uint8_t DrawnByPane(int16_t pane);
  int16_t LayersByPane(int16_t pane);

 private:
  struct tEntry {
    int16_t number = 0;
    tHandle destinationA;
    tHandle destinationB;
    tSharedObjectRef view;
  };
  // The pending entry of the number, or -1.
  int32_t FindPendingLocked(int16_t number) const;
  void StorePaneLocked(int16_t pane, uint8_t drawn, int16_t layersDone);

  tMutex& lock_;
  tPlotTrackerPorts* ports_ = nullptr;
  uint8_t drawnByPane_[kPlotPaneSlots] = {};
  int16_t layersByPane_[kPlotPaneSlots] = {};
  int16_t users_ = 0;
  bool notify_ = true;
  int16_t nextNumber_ = 0;
  std::vector<tEntry> pending_;
  std::vector<int16_t> completed_;
  std::vector<tEntry> progress_;
  tMailAddress ownAddress_ = kEmptyMailAddress;
};

}  // namespace navigation
