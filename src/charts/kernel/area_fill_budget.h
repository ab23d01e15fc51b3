#pragma once
// How many points the area fill may take from one chart file. Every point of
// an area's geometry costs the file at least one byte (a delta code), so a
// file can honestly describe no more points than it has bytes; an object
// whose parts point again and again at one shared run of coordinates asks
// for far more, and each part is scan-converted over every row it spans. A
// small hostile file would stall the drawing that way. So a ring that begins
// where one of the object's rings began already is dropped, and the fill
// takes, per area object, no more points than the file has bytes, and per
// drawing pass no more than four times that (neighbouring areas share their
// edges' coordinates); the rings beyond are dropped and what was taken is
// painted. Outlines are not bounded here.
//
// Context: the glue's engine-wide mutex, as for every kernel entry.

#include <cstdint>

namespace charts::kernel {

class AreaFillBudget {
 public:
  // The pass bound, from the size of the chart file the pass draws; until
  // EndPass. Without a pass begun only the objects are bounded.
  void BeginPass(uint32_t fileBytes);
  void EndPass();
  // The object bound, from the size of the chart file the object is in.
  void BeginObject(uint32_t fileBytes);
  // Takes points for one chunk of a ring; false (nothing taken) when the
  // object or the pass has no room left for them.
  bool Take(int32_t points);
  // Whether a ring of the object beginning at the file position was met
  // already: the same ring again would only cancel itself out of the fill
  // (the even-odd rule), at the cost of scanning it once more.
  bool RepeatsRing(uint32_t position);

 private:
  static constexpr int kRingsRemembered = 32;
  // Outside a pass: more than any drawing can take.
  static constexpr uint64_t kUnbounded = UINT64_MAX;
  uint32_t rings_[kRingsRemembered] = {};
  int ringCount_ = 0;
  uint64_t objectLeft_ = 0;
  uint64_t passLeft_ = kUnbounded;
};

// The budget of the pass being drawn: the layer driver begins and ends the
// pass, the area drawing takes from it.
AreaFillBudget& CurrentAreaFillBudget();

// Begins the pass on the current budget for its scope.
class AreaFillPass {
 public:
  explicit AreaFillPass(uint32_t fileBytes) { CurrentAreaFillBudget().BeginPass(fileBytes); }
  ~AreaFillPass() { CurrentAreaFillBudget().EndPass(); }
  AreaFillPass(const AreaFillPass&) = delete;
  AreaFillPass& operator=(const AreaFillPass&) = delete;
};

}  // namespace charts::kernel
