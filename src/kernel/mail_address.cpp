/*
 * Turns mailbox addresses into stream data and back; both methods must keep one field order.
 */
#include "kernel/mail_address.h"

#include "kernel/stream.h"

namespace kernel {

void tMailAddress::Write(tStream& stream) const {
  stream.WriteShort(index).WriteShort(sequence);
}

void tMailAddress::Read(tStream& stream) {
  stream.ReadShort(index).ReadShort(sequence);
}

}  // namespace kernel
