/*
 * Counts the handles on an object, apart from the shared references that keep it alive. Handles on
 * one object share one count block: copying raises the count, while assigning over or destroying a
 * handle goes through Drop, which calls the object's hook after the last one. Copies and drops
 * change the count under the system lock; the hook runs outside it.
 */
#include "kernel/handle.h"

#include "kernel/system_lock.h"

namespace kernel {

namespace {

int16_t* CountOf(const tSharedPtr& block) {
  return block.AtShort(0);
}

// The count is 16 bits and wraps like one; computed unsigned.
void Add(const tSharedPtr& block, int delta) {
  int16_t* c = CountOf(block);
  *c = static_cast<int16_t>(static_cast<uint16_t>(*c) + static_cast<uint16_t>(delta));
}

}  // namespace

tHandle::tHandle(const tHandle& other) : object_(other.object_), count_(other.count_) {
  if (!count_) return;
  tSystemLockGuard lock;
  Add(count_, 1);
}

tHandle& tHandle::operator=(const tHandle& other) {
  if (count_.Get() == other.count_.Get()) return *this;
  // Drop must come before object_ changes, since it calls the hook through the old object.
  Drop();
  count_ = other.count_;
  object_ = other.object_;
  if (count_) {
    tSystemLockGuard lock;
    Add(count_, 1);
  }
  return *this;
}

tHandle::~tHandle() {
  Drop();
  count_.Reset();
  object_.Reset();
}

void tHandle::Drop() {
  if (!count_) return;
  bool last;
  {
    tSystemLockGuard lock;
    // Reading and lowering under one lock lets just one of several racing handles see the 1.
    last = *CountOf(count_) == 1;
    Add(count_, -1);
  }
  if (last && object_) object_->OnLastHandle();
}

int tHandle::Reset(tHandleTarget* object) {
  void* block = AllocArrayBlock(1, sizeof(int16_t));
  if (!block) {
    count_.Reset();
    object_.Reset();
    return 1;
  }
  *static_cast<int16_t*>(block) = 1;
  count_.Assign(block);
  object_.Assign(object);
  return 0;
}

int tHandle::GetObject(tHandleTargetPtr& out) const {
  out.Assign(object_.Get());
  return 0;
}

bool tHandle::Differs(const tHandle& other) const {
  return object_.Get() == nullptr || object_.Get() != other.object_.Get();
}

int16_t tHandle::Count() const {
  if (!count_) return 0;
  tSystemLockGuard lock;
  return *CountOf(count_);
}

}  // namespace kernel
