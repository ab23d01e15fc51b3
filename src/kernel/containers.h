#pragma once
// Small containers every service uses: the subscriber list a service sends its
// notifications to, a counted byte block with value semantics, and the
// program-wide request counter.

#include <cstdint>

#include "kernel/mail_address.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"

namespace kernel {

class tStream;

// Tag of a subscription that carries none.
inline constexpr int32_t kNoSubscriberTag = 0x7FFFFFFF;

struct tSubscriber {
  int32_t tag = kNoSubscriberTag;
  tMailAddress address;
  tSharedObjectRef object;  // may be empty
};

// Release routine of the entry array: releases every entry's object, then
// frees the block.
void DeleteSubscriberArray(void* entries);

// A fixed-capacity table of subscribers. Entries 0 .. Count() - 1 are in use,
// in no particular order: removal moves the last entry into the hole, so the
// table stays dense and at most one entry moves. Used by its owning service's
// task only.
class tSubscriberList {
 public:
  explicit tSubscriberList(int16_t capacity);
  ~tSubscriberList() = default;
  tSubscriberList(const tSubscriberList&) = delete;
  tSubscriberList& operator=(const tSubscriberList&) = delete;

  int16_t Count() const { return count_; }
  int16_t Capacity() const { return capacity_; }
  // 0 <= i < Count().
  tSubscriber& At(int32_t i) const { return entries_[i]; }

  // False when the list is full; the object reference given is then dropped.
  bool Add(int32_t tag, tMailAddress address, tSharedObjectRef object);
  bool AddAddress(tMailAddress address);

  // Removes the entry at index and steps index back by one, so that a loop
  // that increments it next visits the entry moved into the hole. An index
  // not in use changes nothing.
  void RemoveAt(int32_t& index);
  void RemoveAll();
  // Removes the first entry with this address and tag; true when one went.
  bool Remove(int32_t tag, tMailAddress address);
  bool RemoveAddress(tMailAddress address);
  // Forgets the entries without releasing their objects; those go when the
  // slots are overwritten or the list is destroyed.
  void Clear() { count_ = 0; }

 private:
  tShared<tSubscriber, &DeleteSubscriberArray> entries_;
  int16_t count_ = 0;
  int16_t capacity_ = 0;
};

// A counted byte block; copies are deep.
class tBlob {
 public:
  tBlob() = default;
  tBlob(const tBlob& other) { CopyConstruct(other); }
  tBlob& operator=(const tBlob& other) {
    Assign(other);
    return *this;
  }
  ~tBlob() = default;

  static tBlob FromBytes(const void* bytes, int32_t size);

  void CopyConstruct(const tBlob& other);
  void Assign(const tBlob& other);

  int32_t Size() const { return size_; }
  // 0 <= i < Size().
  uint8_t At(int32_t i) const { return *bytes_.AtByte(i); }
  const uint8_t* Data() const { return size_ ? bytes_.AtByte(0) : nullptr; }

  bool IsEqual(const tBlob& other) const;
  bool IsDifferent(const tBlob& other) const { return !IsEqual(other); }

  // Stream form: int32 size, then the bytes one by one. Bytes a short stream
  // cannot give read as 0; a negative size, or one the heap cannot hold,
  // reads as an empty blob.
  void Write(tStream& stream) const;
  void Read(tStream& stream);

 private:
  // Replaces the bytes with a fresh copy; on memory exhaustion the blob is empty.
  void SetBytes(const void* bytes, int32_t size);

  int32_t size_ = 0;
  tSharedPtr bytes_;
};

// Returns the program-wide request counter, then increments it.
int32_t NextRequestNumber();

}  // namespace kernel
