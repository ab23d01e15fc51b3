#include "storage/flash_messages.h"

#include "kernel/stream.h"

namespace storage {

bool tByteBlock::Allocate(int32_t n) {
  Clear();
  if (n <= 0) return false;
  void* block = AllocArrayBlock(n, 1);
  if (!block) return false;
  bytes.Assign(block);
  length = n;
  return true;
}

void tByteBlock::Write(tStream& stream) const {
  stream.WriteInt(length);
  if (length > 0 && bytes) stream.Write(bytes.Get(), length);
}

void tByteBlock::Read(tStream& stream) {
  int32_t count = 0;
  stream.ReadInt(count);
  // Outside input: a length the unit never sends leaves the block alone.
  if (count < 1 || count > kMaxStreamLength) return;
  tByteBlock read;
  if (!read.Allocate(count)) return;
  stream.Read(read.bytes.Get(), count);
  *this = std::move(read);
}

}  // namespace storage
