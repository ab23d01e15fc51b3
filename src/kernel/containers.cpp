/*
 * Implements a dense table of subscribers, a byte block that copies its contents, and a counter
 * for request numbers. The table's removal methods all go through RemoveAt, which keeps the used
 * entries together. A blob is filled by SetBytes or Read, and both end with either a block and its
 * size or neither, so size_ alone tells whether there are bytes to read.
 */
#include "kernel/containers.h"

#include <atomic>
#include <cstring>

#include "kernel/stream.h"

namespace kernel {

void DeleteSubscriberArray(void* entries) {
  DeleteObject<tSubscriber>(entries);
}

tSubscriberList::tSubscriberList(int16_t capacity) {
  if (capacity <= 0) return;
  tSubscriber* entries = HeapNewArray<tSubscriber>(capacity);
  if (!entries) return;  // no memory: a list that refuses every subscription
  entries_.Assign(entries);
  capacity_ = capacity;
}

bool tSubscriberList::Add(int32_t tag, tMailAddress address, tSharedObjectRef object) {
  if (count_ >= capacity_) return false;
  tSubscriber& e = entries_[count_];
  e.address = address;
  e.tag = tag;
  e.object = object;
  count_ = static_cast<int16_t>(count_ + 1);
  return true;
}

bool tSubscriberList::AddAddress(tMailAddress address) {
  return Add(kNoSubscriberTag, address, tSharedObjectRef());
}

void tSubscriberList::RemoveAt(int32_t& index) {
  if (index < 0 || index >= count_) return;
  // Lowering the count first makes it the index of the last entry: with 4 entries and index 1,
  // entry 3 is copied to slot 1, its old slot drops its object and index becomes 0.
  count_ = static_cast<int16_t>(count_ - 1);
  tSubscriber& hole = entries_[index];
  tSubscriber& last = entries_[count_];
  if (&hole != &last) {
    hole.tag = last.tag;
    hole.address = last.address;
    hole.object = last.object;
  }
  last.object.Reset();
  --index;
}

void tSubscriberList::RemoveAll() {
  while (count_ > 0) {
    // RemoveAt leaves i at -1, so each round needs a fresh 0; a reused index would remove nothing
    // and the loop would not end.
    int32_t i = 0;
    RemoveAt(i);
  }
}

bool tSubscriberList::Remove(int32_t tag, tMailAddress address) {
  for (int32_t i = 0; i < count_; ++i) {
    const tSubscriber& e = entries_[i];
    if (e.address.IsEqual(address) && e.tag == tag) {
      RemoveAt(i);
      return true;
    }
  }
  return false;
}

bool tSubscriberList::RemoveAddress(tMailAddress address) {
  return Remove(kNoSubscriberTag, address);
}

tBlob tBlob::FromBytes(const void* bytes, int32_t size) {
  tBlob blob;
  blob.SetBytes(bytes, size);
  return blob;
}

void tBlob::CopyConstruct(const tBlob& other) {
  SetBytes(other.Data(), other.size_);
}

void tBlob::Assign(const tBlob& other) {
  if (&other == this) return;
  SetBytes(other.Data(), other.size_);
}

void tBlob::SetBytes(const void* bytes, int32_t size) {
  if (size <= 0 || !bytes) {
    bytes_.Reset();
    size_ = 0;
    return;
  }
  void* block = MemAlloc(size);
  if (!block) {
    bytes_.Reset();
    size_ = 0;
    return;
  }
  // Copied before the old block is let go, so bytes may point into this blob's own data.
  std::memcpy(block, bytes, static_cast<size_t>(size));
  bytes_.Assign(block);
  size_ = size;
}

bool tBlob::IsEqual(const tBlob& other) const {
  if (size_ != other.size_) return false;
  // Data() is null for an empty blob, so two empty ones are settled without memcmp.
  return size_ == 0 || std::memcmp(Data(), other.Data(), static_cast<size_t>(size_)) == 0;
}

void tBlob::Write(tStream& stream) const {
  stream.WriteInt(size_);
  for (int32_t i = 0; i < size_; ++i) stream.WriteByte(At(i));
}

void tBlob::Read(tStream& stream) {
  int32_t size = 0;
  stream.ReadInt(size);
  bytes_.Reset();
  size_ = 0;
  if (size <= 0) return;
  void* block = MemAlloc(size);
  if (!block) return;
  uint8_t* bytes = static_cast<uint8_t*>(block);
  std::memset(bytes, 0, static_cast<size_t>(size));
  bytes_.Assign(block);
  size_ = size;
  for (int32_t i = 0; i < size; ++i) stream.ReadByte(bytes[i]);
}

namespace {
// Only the running task draws request numbers; the atomic only keeps the
// counter sound should another thread ever draw one.
std::atomic<uint32_t> gRequestCounter{0};
}  // namespace

int32_t NextRequestNumber() {
  // fetch_add gives the value before the increment, so the first number is 0; past 2147483647 the
  // cast yields negative numbers.
  return static_cast<int32_t>(gRequestCounter.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace kernel
