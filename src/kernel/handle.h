#pragma once
// Handles: a shared reference to an object plus a second count, shared by all
// handles on that object, of how many handles are out. When the last handle
// goes the object is told so (windows deactivate, surfaces and map items learn
// that nobody uses them), while plain shared references may keep it alive.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/shared_ptr.h"

namespace kernel {

// Base of every object held by handles. Allocated on the program heap so that
// shared references can count and delete it.
class tHandleTarget : public tHeapObject {
 public:
  tHandleTarget() = default;
  tHandleTarget(const tHandleTarget&) = delete;
  tHandleTarget& operator=(const tHandleTarget&) = delete;
  virtual ~tHandleTarget() = default;

  // Called once each time the handle count drops from 1 to 0, outside the
  // system lock, while the dropping handle still holds its reference.
  virtual void OnLastHandle() {}
};

using tHandleTargetPtr = tShared<tHandleTarget>;

class tHandle {
 public:
  tHandle() = default;
  tHandle(const tHandle& other);
  tHandle& operator=(const tHandle& other);
  ~tHandle();

  // Starts the first handle on object: a fresh count of 1 (the previous count
  // is not lowered and no hook runs). Returns 0, or 1 with an empty handle
  // when the count block cannot be had.
  int Reset(tHandleTarget* object);
  // Stores a new reference to the handle's object in out. Returns 0.
  int GetObject(tHandleTargetPtr& out) const;
  // True unless both handles hold the same non-null object.
  bool Differs(const tHandle& other) const;

  tHandleTarget* Get() const { return object_.Get(); }
  explicit operator bool() const { return object_.Get() != nullptr; }
  // The shared handle count (0 for a handle without a count block).
  int16_t Count() const;

 private:
  // Lowers the count; runs the hook when it went from 1 to 0.
  void Drop();

  tHandleTargetPtr object_;
  tSharedPtr count_;  // one int16, shared by all handles on the object
};

}  // namespace kernel
