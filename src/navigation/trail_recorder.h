#pragma once
// tTrailRecorder: turns the stream of position fixes into the points of the
// active trail. By the trail options (settings record 43: automatic, by time
// or by distance) it decides which fixes become points, batches them (at
// most 50), appends each batch to the trail in the user data store and draws
// the new segments straight onto the map picture the plotter shows, so the
// trail grows on screen without a full redraw. It also creates the active
// trail when there is none and, at start-up, deletes empty trails that carry
// an automatic name.
//
// Which fixes are recorded:
//  - automatic: the previous fix (the turning point) when the course turned
//    by more than 5 degrees after more than 20 feet, or when 20 statute
//    miles have passed; the course difference is taken the short way round
//    north, so a 2 degree turn across north is no turn;
//  - by time: a fix at least the interval after the last point, less 500 ms
//    of tolerance; host tick counts are compared by their signed 32-bit
//    difference, so the wrap of the millisecond count does not stop it;
//  - by distance: a fix farther than the distance from the last point.
// A fix that does not continue the segment (not moving, or the first after
// a change of options or trail) first closes the segment at the last
// position seen, then starts a new unjoined one.
//
// Drawing is paused while the plotter builds a new picture (PauseDrawing);
// points are then only batched, and a batch that reaches 50 points is stored
// anyway. DrawPendingOnto draws what is pending onto the finished picture
// and resumes live drawing.
//
// Lock: every operation takes the EventGenerator lock through the owner,
// and holds it while it appends to the store and draws. Lock order: the
// EventGenerator lock before the store's mutex; no holder of a display or
// window lock may wait for the EventGenerator lock.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "navigation/layer.h"
#include "navigation/later_ports.h"
#include "positioning/gps_records.h"
#include "userdata/point_list.h"
#include "userdata/settings_groups.h"

namespace graphics {
class tCanvas;
}

namespace navigation {

class tEventGenerator;

inline constexpr uint16_t kNoTrail = 0xFFFF;
// SetActiveTrail: keep the current trail but check it again.
inline constexpr int16_t kCheckActiveTrail = -2;
inline constexpr int16_t kNewTrailMaxPoints = 2000;
inline constexpr int16_t kPendingCapacity = 50;
// The logical colour of trail lines before the trail's own colour is set.
inline constexpr int kTrailLogicalColour = 42;

// What the recorder draws with: the few canvas calls it makes. The map
// picture's canvas stands behind it (tCanvasTrailPen); tests record them.
class tTrailPen {
 public:
  virtual ~tTrailPen() = default;
  virtual void SetColor(int slot, int logical) = 0;
  virtual void SetColorValue(int slot, int value) = 0;
  virtual void SetLinePattern(uint32_t bits, int length) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2, int style) = 0;
  virtual void DrawCircle(int x, int y, int radius, int style) = 0;
};

// A pen on a canvas attached to a surface.
class tCanvasTrailPen : public tTrailPen {
 public:
  explicit tCanvasTrailPen(graphics::tCanvas& canvas) : canvas_(canvas) {}
  void SetColor(int slot, int logical) override;
  void SetColorValue(int slot, int value) override;
  void SetLinePattern(uint32_t bits, int length) override;
  void DrawLine(int x1, int y1, int x2, int y2, int style) override;
  void DrawCircle(int x, int y, int radius, int style) override;

 private:
  graphics::tCanvas& canvas_;
};

// The host tick count in milliseconds.
using tMillisecondClock = uint32_t (*)();

class tTrailRecorder : public userdata::tTrailRecorderSettingsOwner {
 public:
  // No active trail, recording options at their defaults, drawing live.
  explicit tTrailRecorder(tEventGenerator& owner, tMillisecondClock clock = nullptr);
  tTrailRecorder(const tTrailRecorder&) = delete;
  tTrailRecorder& operator=(const tTrailRecorder&) = delete;

  // One fix from the navigation state; moving false marks a fix that must
  // not join the current segment. Ignored while recording is off or no
  // trail is active.
  void OnFix(bool moving, const tGpsFix& fix);

  // New trail options (record 43 saved). Any change stores the last
  // position not yet stored and makes the next fix start a new segment.
  void SetOptions(const userdata::tTrailOptions& options) override;
  // The trail to record into; -1 none, kCheckActiveTrail keeps the current
  // one but checks it again. With recording on, a missing trail is replaced
  // by a new one. Nothing happens for the trail already active.
  void SetActiveTrail(int16_t slot) override;
  uint16_t GetActiveTrail();
  // For the map pages: the last point drawn, whether the current fix
  // continues from it, and whether there is one.
  void GetLastDrawn(tMercatorPos& position, bool& continuing, bool& haveLastDrawn);
  // Stores the last position if it is not stored yet, then the batch (at
  // power-off).
  void FlushPending();
  // The plotter builds a new picture: batch only.
  void PauseDrawing();
  // The picture is ready: draw the batch onto it and draw live from now on.
  void DrawPendingOnto(const tMapViewPort& view, const tHandle& surface);
  void DrawPendingOnto(const tMapViewPort& view, tTrailPen& pen);
  // Start-up (from the settings reload): the active trail from record 33,
  // empty automatically named trails deleted, a trail created when none is
  // active, and record 33 committed.
  void StartupHousekeeping();

  // The clock the time rule reads (null: the host tick count).
  void SetClock(tMillisecondClock clock);

  // Diagnostics (take the lock).
  int16_t PendingCount();
  userdata::tTrailOptions Options();

 private:
  void RecordLocked(const tMercatorPos& position, double course, bool joined);
  void FlushLocked();
  void DrawLocked(const tMapViewPort& view, tTrailPen& pen);
  // A new trail named "<Trail> <n>", 2000 points, committed and saved as
  // record 33 (committed); kNoTrail when the store is full.
  uint16_t CreateTrailLocked();
  bool TrailExists(uint16_t slot);

  tEventGenerator& owner_;
  tMillisecondClock clock_;
  uint16_t activeTrail_ = kNoTrail;
  userdata::tTrailOptions options_;
  tMercatorPos lastSeen_;
  // Nothing seen yet counts as stored: there is no position to close with.
  bool recorded_ = true;
  double lastCourse_ = 0;
  tMercatorPos lastRecorded_;
  uint32_t lastRecordTick_ = 0;
  bool restart_ = true;
  bool continuing_ = false;
  bool paused_ = false;
  userdata::tPointList pending_;
  tMercatorPos lastDrawn_;
  bool haveLastDrawn_ = false;
  // Set only during DrawPendingOnto.
  const tMapViewPort* view_ = nullptr;
  tTrailPen* pen_ = nullptr;
  // Saving record 33 tells this recorder the slot it is creating.
  bool savingSlot_ = false;
};

}  // namespace navigation
