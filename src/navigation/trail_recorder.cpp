/*
 * Chooses which position fixes become trail points, stores them and draws them. OnFix applies the
 * recording rule and passes chosen points to RecordLocked, which puts them in pending_;
 * FlushLocked appends that batch to the active trail, draws it if a view is set, and empties it.
 * Changes of options or trail first close the running segment and flush, then set restart_ so that
 * the next fix begins a new one. The public operations take the owner's lock, and the methods
 * ending in Locked rely on it being held.
 */
#include "navigation/trail_recorder.h"

#include <cmath>

#include "graphics/canvas.h"
#include "kernel/mutex.h"
#include "navigation/event_generator.h"
#include "navigation/nav_leg.h"
#include "platform/clock.h"
#include "userdata/data_storage_client.h"
#include "userdata/default_names.h"

namespace navigation {

namespace {

constexpr double kTurnRadians = 0.08726646259971647;         // 5 degrees
constexpr double kTurnMinimumNm = 0.0032915766738762235;     // 20 feet
constexpr double kStraightMaximumNm = 17.37952483806646;     // 20 statute miles
constexpr int32_t kTimeToleranceMs = 500;
constexpr int kMarkRadius = 3;
constexpr int kSolidLineStyle = 2;
constexpr int kPatternLineStyle = 6;
constexpr int kMarkStyle = 2;
constexpr uint16_t kSolidPattern = 0xFFFF;
constexpr int kPatternLength = 16;
constexpr int kHaloSlot = 17;

enum : int32_t { kAutomatic = 0, kByTime = 1, kByDistance = 2 };

// The difference of two courses as a plain difference of radians, not
// wrapped: a track that crosses north (359 to 1 degrees) counts as a turn
// and stores one point more there, which does no harm to the trail.
double CourseTurn(double from, double to) {
  return to - from;
}

double FlatNm(const tMercatorPos& a, const tMercatorPos& b) {
  return FlatDistanceNm(MercatorToGeo(a), MercatorToGeo(b));
}

}  // namespace

// ---- The canvas pen -------------------------------------------------------------

void tCanvasTrailPen::SetColor(int slot, int logical) { canvas_.SetColor(slot, logical); }
void tCanvasTrailPen::SetColorValue(int slot, int value) { canvas_.SetColorValue(slot, value); }
void tCanvasTrailPen::SetLinePattern(uint32_t bits, int length) { canvas_.SetLinePattern(bits, length); }
void tCanvasTrailPen::DrawLine(int x1, int y1, int x2, int y2, int style) {
  canvas_.DrawLine(x1, y1, x2, y2, style, true, 0);
}
void tCanvasTrailPen::DrawCircle(int x, int y, int radius, int style) {
  canvas_.DrawCircle(x, y, radius, style);
}

// ---- The recorder -----------------------------------------------------------------

tTrailRecorder::tTrailRecorder(tEventGenerator& owner, tMillisecondClock clock)
    : owner_(owner), clock_(clock ? clock : &platform::TickCount) {}

void tTrailRecorder::OnFix(bool moving, const tGpsFix& fix) {
  tMutexGuard guard(owner_.Lock());
  if (!options_.recording || activeTrail_ == kNoTrail) return;
  // Decided before anything is recorded, because DrawLocked also reads continuing_ to choose
  // between a line and a mark at the start of a batch.
  continuing_ = !restart_ && moving;
  // The segment ends where the unit was last seen.
  if (!continuing_ && !recorded_ && !restart_) RecordLocked(lastSeen_, fix.course, true);
  restart_ = false;
  if (!fix.positionValid) return;
  const tMercatorPos position = GeoToMercator(fix.position);
  if (!continuing_) {
    RecordLocked(position, fix.course, false);
  } else {
    // Stays false unless a rule below stores a point. While it is false, a segment end, a flush at
    // power-off or a change of options or trail stores lastSeen_ first.
    recorded_ = false;
    switch (options_.updateMode) {
      case kByTime: {
        const uint32_t due = lastRecordTick_ + static_cast<uint32_t>(options_.timeInterval) * 1000u;
        const uint32_t now = clock_() + kTimeToleranceMs;
        // With an interval of 10 s and the last point at tick 100000, due is 110000. A fix at
        // 109500 gives a difference of 0 and is stored; one at 109400 gives -100 and is not.
        if (static_cast<int32_t>(now - due) >= 0) RecordLocked(position, fix.course, true);
        break;
      }
      case kByDistance:
        if (FlatNm(lastRecorded_, position) > options_.distanceInterval) {
          RecordLocked(position, fix.course, true);
        }
        break;
      case kAutomatic: {
        // The distance runs to the previous fix, since that is the point to be stored. For
        // example, a course going from 1.00 to 1.10 radians exceeds 0.087, and with d at 0.01 the
        // previous fix is stored as the corner. RecordLocked then keeps 1.10 as the course for the
        // next comparison.
        const double d = FlatNm(lastRecorded_, lastSeen_);
        const bool turned = std::fabs(CourseTurn(lastCourse_, fix.course)) > kTurnRadians;
        if ((turned && d > kTurnMinimumNm) || d > kStraightMaximumNm) {
          RecordLocked(lastSeen_, fix.course, true);
        }
        break;
      }
      default:
        break;
    }
  }
  // Must come last: the automatic rule above still needs the previous fix here.
  lastSeen_ = position;
}

void tTrailRecorder::RecordLocked(const tMercatorPos& position, double course, bool joined) {
  recorded_ = true;
  lastRecordTick_ = clock_();
  lastCourse_ = course;
  lastRecorded_ = position;
  if (pending_.Capacity() < kPendingCapacity && !pending_.SetCapacity(kPendingCapacity)) return;
  const int16_t n = pending_.Count();
  pending_.SetAt(n, position);
  pending_.SetConnected(n, joined);
  pending_.SetCountInPlace(n + 1);
  // While not paused, each point is flushed at once and the batch holds one point. While paused it
  // grows until the 50th point forces a flush, which empties the list, so n stays below the
  // capacity.
  if (!paused_ || n + 1 >= kPendingCapacity) FlushLocked();
}

void tTrailRecorder::FlushLocked() {
  const int16_t n = pending_.Count();
  if (n == 0) return;
  if (activeTrail_ != kNoTrail) {
    tDataStorageClient store;
    store.AppendTrailPoints(static_cast<int16_t>(activeTrail_), pending_);
  }
  // Drawing comes before the two steps below because it needs the old lastDrawn_ as the start of
  // the first line and the points still in pending_. Without a view the batch is stored only, and
  // lastDrawn_ moves on all the same.
  if (view_ && pen_) DrawLocked(*view_, *pen_);
  lastDrawn_ = pending_.At(n - 1);
  haveLastDrawn_ = true;
  pending_.SetCountInPlace(0);
}

void tTrailRecorder::DrawLocked(const tMapViewPort& view, tTrailPen& pen) {
  pen.SetColor(0, kTrailLogicalColour);
  pen.SetColor(5, kTrailLogicalColour);
  int lineStyle = kSolidLineStyle;
  tDataStorageClient store;
  const auto slot = static_cast<int16_t>(activeTrail_);
  uint8_t shown = 0;
  // A trail that is hidden, or whose visibility cannot be read, keeps the default colour and the
  // solid line.
  if (store.GetTrailVisible(slot, shown) == 0 && shown) {
    // The store keeps the line pattern word first, then the colour value.
    uint16_t pattern = kSolidPattern;
    uint8_t colour = 0;
    store.GetTrailStyle(slot, pattern, colour);
    if (pattern != kSolidPattern) {
      pen.SetLinePattern(pattern, kPatternLength);
      lineStyle = kPatternLineStyle;
    }
    pen.SetColorValue(0, colour);
    pen.SetColorValue(5, colour);
    pen.SetColorValue(kHaloSlot, 255);
  }
  auto mark = [&](const tMercatorPos& p) {
    graphics::tPoint at;
    if (view.WorldToScreenClipped(p, at)) pen.DrawCircle(at.x, at.y, kMarkRadius, kMarkStyle);
  };
  auto segment = [&](const tMercatorPos& a, const tMercatorPos& b) {
    graphics::tPoint pa, pb;
    if (!view.LineToScreen(a, b, pa, pb)) return false;
    // Ends that fall on the same pixel draw nothing but still count as a success, so the caller
    // does not put marks there instead.
    if (pa.x != pb.x || pa.y != pb.y) pen.DrawLine(pa.x, pa.y, pb.x, pb.y, lineStyle);
    return true;
  };
  const int16_t n = pending_.Count();
  // The link to the previous batch follows continuing_, not the first point's connected flag. If L
  // was drawn last, the fix continues, and the batch is P0, P1 unjoined, P2 joined, the result is
  // a line L to P0, marks at P1 and P0, and a line P1 to P2.
  if (haveLastDrawn_) {
    if (!continuing_) {
      mark(lastDrawn_);
    } else if (!segment(lastDrawn_, pending_.At(0))) {
      mark(pending_.At(0));
      mark(lastDrawn_);
    }
  }
  for (int16_t i = 1; i < n; ++i) {
    if (pending_.IsConnected(i)) {
      segment(pending_.At(i - 1), pending_.At(i));
    } else {
      mark(pending_.At(i));
      mark(pending_.At(i - 1));
    }
  }
}

void tTrailRecorder::SetOptions(const tTrailOptions& options) {
  tMutexGuard guard(owner_.Lock());
  const bool changed = options.recording != options_.recording ||
                       options.updateMode != options_.updateMode ||
                       options.timeInterval != options_.timeInterval ||
                       options.distanceInterval != options_.distanceInterval;
  if (changed) {
    // Runs while options_ still holds the old values, so the closing point belongs to the old
    // recording state. The course 0 does not last: the first valid fix of the new segment stores
    // its own.
    if (options_.recording && !recorded_) RecordLocked(lastSeen_, 0, true);
    FlushLocked();
    restart_ = true;
    continuing_ = false;
  }
  options_ = options;
}

bool tTrailRecorder::TrailExists(uint16_t slot) {
  // Tested before the cast to int16_t, which could turn a large slot number negative. Below, a
  // failed lookup of whatever cause counts as a missing trail.
  if (slot >= kMaxTrails) return false;
  tDataStorageClient store;
  int16_t position = 0;
  return store.GetTrailListPosition(static_cast<int16_t>(slot), position) == 0;
}

uint16_t tTrailRecorder::CreateTrailLocked() {
  tDataStorageClient store;
  int16_t slot = 0;
  if (store.AddTrail(slot) != 0) return kNoTrail;
  tString name;
  store.MakeTrailName(StoredUiLanguage(), name);
  store.SetTrailName(slot, name);
  store.SetTrailMaxPoints(slot, kNewTrailMaxPoints);
  store.CommitTrail(slot);
  // Saving the slot calls back into SetActiveTrail, which returns at once while this flag is set.
  // The caller puts the returned slot into activeTrail_ itself.
  savingSlot_ = true;
  SaveActiveTrail(slot);
  savingSlot_ = false;
  store.CommitSettingsRecord(kActiveTrailId, 0);
  return static_cast<uint16_t>(slot);
}

void tTrailRecorder::SetActiveTrail(int16_t requested) {
  tMutexGuard guard(owner_.Lock());
  auto slot = static_cast<uint16_t>(requested);
  if (savingSlot_ || slot == activeTrail_) return;
  // The value -2 differs from the active slot, so it passes the early return above and the current
  // trail goes through the existence check.
  if (requested == kCheckActiveTrail) slot = activeTrail_;
  bool created = false;
  if (options_.recording && (slot == kNoTrail || !TrailExists(slot))) {
    slot = CreateTrailLocked();
    created = true;
  }
  // The old trail's segment ends where the unit was last seen.
  if (!recorded_ && !created) RecordLocked(lastSeen_, 0, true);
  // Comes before activeTrail_ changes, so the waiting points go to the old trail and not to the
  // new one.
  FlushLocked();
  activeTrail_ = slot;
  restart_ = true;
  continuing_ = false;
  haveLastDrawn_ = false;
  if (slot == kNoTrail) return;
  tDataStorageClient store;
  int16_t count = 0;
  tPointList last;
  // Takes the new trail's last point as lastDrawn_: with 120 points, one point from index 119. An
  // empty or unreadable trail leaves haveLastDrawn_ false.
  if (store.GetTrailPointCount(static_cast<int16_t>(slot), count) == 0 && count > 0 &&
      store.GetTrailPoints(static_cast<int16_t>(slot), static_cast<int16_t>(count - 1), 1, last) == 0 &&
      last.Count() == 1) {
    lastDrawn_ = last.At(0);
    haveLastDrawn_ = true;
  }
}

uint16_t tTrailRecorder::GetActiveTrail() {
  tMutexGuard guard(owner_.Lock());
  return activeTrail_;
}

void tTrailRecorder::GetLastDrawn(tMercatorPos& position, bool& continuing, bool& haveLastDrawn) {
  tMutexGuard guard(owner_.Lock());
  position = lastDrawn_;
  continuing = continuing_;
  haveLastDrawn = haveLastDrawn_;
}

void tTrailRecorder::FlushPending() {
  tMutexGuard guard(owner_.Lock());
  // Keeps lastCourse_ and leaves restart_ alone, so a moving fix after the flush continues the
  // same segment.
  if (options_.recording && !recorded_) RecordLocked(lastSeen_, lastCourse_, true);
  FlushLocked();
}

void tTrailRecorder::PauseDrawing() {
  tMutexGuard guard(owner_.Lock());
  paused_ = true;
}

void tTrailRecorder::DrawPendingOnto(const tMapViewPort& view, const tHandle& surface) {
  graphics::tCanvas canvas(surface);
  tCanvasTrailPen pen(canvas);
  DrawPendingOnto(view, pen);
}

void tTrailRecorder::DrawPendingOnto(const tMapViewPort& view, tTrailPen& pen) {
  tMutexGuard guard(owner_.Lock());
  paused_ = false;
  // The pointers refer to the caller's objects and are cleared before the lock is released, so no
  // later flush can draw through them.
  view_ = &view;
  pen_ = &pen;
  FlushLocked();
  view_ = nullptr;
  pen_ = nullptr;
}

void tTrailRecorder::StartupHousekeeping() {
  tMutexGuard guard(owner_.Lock());
  int16_t stored = kNoActiveTrail;
  LoadActiveTrail(stored);
  activeTrail_ = static_cast<uint16_t>(stored);
  const tString word = TrailNameWord(StoredUiLanguage());
  tDataStorageClient store;
  // Each deletion renumbers the list: scan again from the first trail.
  for (bool deleted = true; deleted;) {
    deleted = false;
    int16_t count = 0;
    store.GetTrailCount(count);
    for (int16_t n = 0; n < count && !deleted; ++n) {
      int16_t slot = 0;
      if (store.GetTrailSlot(n, slot) != 0 || static_cast<uint16_t>(slot) == activeTrail_) continue;
      tString name;
      int16_t points = 0;
      store.GetTrailName(slot, name);
      store.GetTrailPointCount(slot, points);
      // With the word "Trail", an empty "Trail 7" is deleted, while one named just "Trail" stays
      // because its name is not longer than the word. The active trail was skipped above, even if
      // empty.
      if (name.Length() > word.Length() && name.CommonPrefixLength(word) >= word.Length() &&
          points == 0) {
        store.DeleteTrail(slot);
        deleted = true;
      }
    }
  }
  if (activeTrail_ == kNoTrail) activeTrail_ = CreateTrailLocked();
  // A stored slot whose trail is gone gets a new trail.
  SetActiveTrail(kCheckActiveTrail);
  store.CommitSettingsRecord(kActiveTrailId, 0);
}

void tTrailRecorder::SetClock(tMillisecondClock clock) {
  tMutexGuard guard(owner_.Lock());
  clock_ = clock ? clock : &platform::TickCount;
}

int16_t tTrailRecorder::PendingCount() {
  tMutexGuard guard(owner_.Lock());
  return pending_.Count();
}

tTrailOptions tTrailRecorder::Options() {
  tMutexGuard guard(owner_.Lock());
  return options_;
}

}  // namespace navigation
