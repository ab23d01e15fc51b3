/*
 * Destroys a block whose last shared reference has gone, be it one object or an array.
 */
#include "kernel/shared_object.h"

namespace kernel {

void DeleteSharedObject(void* object) {
  // The count is read from the bytes before the address, so null must leave first.
  if (!object) return;
  const int32_t n = SharedArrayCount(object);
  if (n < 0) {
    delete static_cast<tSharedObject*>(object);
    return;
  }
  tSharedObject* elements = static_cast<tSharedObject*>(object);
  for (int32_t i = 0; i < n; ++i) elements[i].~tSharedObject();
  FreeArrayBlock(object);
}

}  // namespace kernel
