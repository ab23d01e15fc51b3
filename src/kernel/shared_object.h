#pragma once
// Root of the polymorphic objects held by shared references: streams, message
// payload objects, the objects kept with subscribers.

#include <cstdint>

#include "kernel/heap.h"
#include "kernel/shared_ptr.h"

namespace kernel {

class tSharedObject : public tHeapObject {
 public:
  tSharedObject() = default;
  virtual ~tSharedObject() = default;
};

// Release routine of references to tSharedObject objects. The word in front of
// the held address tells a single object (negative count word: destroyed
// through its virtual destructor) from an array block (element count). An
// array of derived objects is held with its own element type instead
// (tShared<Derived>), since only that type knows the element stride; through
// this routine an array holds plain tSharedObject elements.
void DeleteSharedObject(void* object);

using tSharedObjectRef = tShared<tSharedObject, &DeleteSharedObject>;

}  // namespace kernel
