#pragma once
// The binned allocator under the program heap, and the reserved region it
// grows into. Not locked: the heap's entry points (kernel/heap.h) call it
// under the system lock.
//
// Chunk layout. Sizes are 32-bit words, which is plenty for a region of a few
// megabytes, so a chunk keeps the compact two-word header of the unit's
// 32-bit design; the 64-bit build only moves where chunks sit:
//
//   chunk + 0   previous chunk's size (valid only while that chunk is free)
//   chunk + 4   this chunk's size | kPrevInUse
//   chunk + 8   payload: MemAlloc puts its int32 count word here and hands
//               out chunk + 12
//
// Chunk addresses are 4 modulo 16 and chunk sizes multiples of 16, so the
// address handed out (chunk + 12) is 16-byte aligned for any C++ object while
// the count word stays directly in front of it. An in-use chunk may use the
// next chunk's first word, so it holds size - 4 payload bytes. A free chunk
// keeps its two bin links (64-bit pointers, at chunk + 8 and chunk + 16, only
// 4-byte aligned and so copied in and out by byte) and repeats its size in the
// next chunk's first word; 24 bytes, rounded up to the granule: the smallest
// chunk is 32 bytes.
//
// Request sizes, restated for this layout: a request of n bytes (MemAlloc
// asks for n + 4, the count word) needs a chunk of (n + 4 + 15) rounded down
// to a multiple of 16, and at least 32. MemAlloc(0) takes a 32-byte chunk;
// MemAlloc(100) takes 112 bytes, MemAlloc(105) 128. A MemAlloc block costs 8
// bytes of overhead (size word, count word) and is rounded to 16.
//
// Bins, the last remainder, the bin map and the top chunk work as in the
// unit's allocator; where that allocator reasons in steps of its 8-byte
// granule ("the next bin", "leaves at least 16 bytes") the steps here are the
// 16-byte granule and the 32-byte smallest chunk.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kernel {

namespace heap_detail {

inline constexpr uint32_t kGranule = 16;
inline constexpr uint32_t kGranuleMask = kGranule - 1;
inline constexpr uint32_t kMinChunk = 32;
inline constexpr uint32_t kSizeWordBytes = 4;
// Chunks sit at this offset modulo the granule.
inline constexpr uint32_t kChunkPhase = 4;
// From a chunk to its payload, and to the address the heap hands out.
inline constexpr uint32_t kPayloadOffset = 8;
inline constexpr uint32_t kUserOffset = 12;
// Size-word flags (the low bits of a size are always 0).
inline constexpr uint32_t kPrevInUse = 1;
inline constexpr uint32_t kSeparatelyMapped = 2;  // never set here

inline constexpr int kBinCount = 128;
inline constexpr int kBinBlockWidth = 4;
// Bin 1 holds the last remainder.
inline constexpr int kLastRemainderBin = 1;
inline constexpr uint32_t kMaxSmallBinSize = 512;

// The bin a free chunk of size s belongs to.
constexpr int BinIndex(uint32_t s) {
  if (s < kMaxSmallBinSize) return static_cast<int>(s >> 3);
  const uint32_t q = s >> 9;
  if (q <= 4) return static_cast<int>(56 + (s >> 6));
  if (q <= 20) return static_cast<int>(91 + (s >> 9));
  if (q <= 84) return static_cast<int>(110 + (s >> 12));
  if (q <= 340) return static_cast<int>(119 + (s >> 15));
  if (q <= 1364) return static_cast<int>(124 + (s >> 18));
  return 126;
}

// The chunk size a request of n payload bytes needs; 0 when no chunk can be
// that large.
constexpr uint32_t RequestToChunkSize(uint64_t n) {
  if (n > 0x7FFF0000u) return 0;
  const uint64_t s = (n + kSizeWordBytes + kGranuleMask) & ~uint64_t{kGranuleMask};
  return static_cast<uint32_t>(s < kMinChunk ? kMinChunk : s);
}

// One range of address space reserved on first use, handed out front to back
// like a program break, committed page by page, released only as a whole.
class tHeapRegion {
 public:
  constexpr tHeapRegion() = default;

  // Returns the old break and moves it on by size bytes; null when the
  // region would overflow or cannot be reserved.
  char* Obtain(uint32_t size);
  // Gives the whole range back to the host; the next Obtain reserves anew.
  void Release();

  // Reservation publishes the base before the end, release clears the end
  // first: a reader that sees an end sees its base.
  bool Contains(const void* p) const {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t e = end_.load(std::memory_order_acquire);
    const uintptr_t b = base_.load(std::memory_order_acquire);
    return b != 0 && a >= b && a < e;
  }
  bool Reserved() const { return base_.load(std::memory_order_relaxed) != 0; }
  char* Base() const { return reinterpret_cast<char*>(base_.load(std::memory_order_relaxed)); }
  char* Break() const { return Base() + used_; }
  uint32_t Used() const { return used_; }
  uint32_t CommittedBytes() const { return committed_; }

 private:
  // Read without the system lock by HeapContains.
  std::atomic<uintptr_t> base_{0};
  std::atomic<uintptr_t> end_{0};
  uint32_t used_ = 0;       // bytes handed out
  uint32_t committed_ = 0;  // whole pages made accessible
};

class tHeapAllocator {
 public:
  constexpr tHeapAllocator() = default;

  // A chunk for n payload bytes (its payload starts at chunk +
  // kPayloadOffset), or null.
  char* Allocate(uint64_t n);
  void Free(char* chunk);
  // Resizes an in-use chunk to hold n payload bytes, keeping the payload;
  // returns the (maybe moved) chunk, or null with the old chunk untouched.
  char* Resize(char* chunk, uint64_t n);
  // Bytes that would be left over in the chunk that serves a request of n
  // bytes, searching as Allocate does but without the last remainder: the
  // first fitting binned chunk, else the top chunk (negative when the heap
  // would have to grow).
  int64_t FitQuery(uint64_t n);

  // Gives the region back and forgets every chunk; the next Allocate starts
  // from an empty heap.
  void ReleaseAll();

  // The size word at chunk + 4 without its flags; read on every allocation
  // and free, so kept inline. The fuzz build poisons every byte the heap has
  // not handed out, size words included, and this read is the allocator's
  // own wherever it is inlined.
#if defined(UNIT_HEAP_POISON)
  __attribute__((no_sanitize("address")))
#endif
  static uint32_t ChunkSize(const char* chunk) {
    uint32_t head;
    std::memcpy(&head, chunk + 4, sizeof head);
    return head & ~kGranuleMask;
  }
  const tHeapRegion& Region() const { return region_; }
  uint32_t TopSize();
  uint64_t Obtained() const { return obtained_; }
  uint64_t MaxObtained() const { return maxObtained_; }

  // Diagnostics: chunk sizes in a bin from front to back, and a walk over
  // every chunk that returns the first broken rule found ("" when sound).
  std::vector<uint32_t> BinSizes(int bin);
  std::string Check();

 private:
  // A bin's list head is a pseudo chunk whose links sit where a chunk's do.
  struct tBinHead {
    unsigned char bytes[24];
  };

  void EnsureReady() {
    if (!ready_) SetUp();
  }
  void SetUp();
  char* Bin(int i) { return reinterpret_cast<char*>(bins_[i].bytes); }
  char* InitialTop() { return reinterpret_cast<char*>(initialTop_); }
  void FrontLink(char* p, uint32_t size);
  void LinkLastRemainder(char* p);
  void ClearLastRemainder();
  void MarkBinBlock(int index) { binBlocks_ |= uint32_t{1} << (index / kBinBlockWidth); }
  void Grow(uint32_t nb);
  char* Split(char* chunk, uint32_t chunkSize, uint32_t nb, bool isTop);

  tBinHead bins_[kBinCount] = {};
  // The top chunk before the heap has any memory: size 0.
  unsigned char initialTop_[16] = {};
  char* top_ = nullptr;
  char* firstChunk_ = nullptr;
  uint32_t binBlocks_ = 0;
  uint32_t topPad_ = 0;
  uint64_t obtained_ = 0;
  uint64_t maxObtained_ = 0;
  bool ready_ = false;
  tHeapRegion region_;
};

}  // namespace heap_detail

}  // namespace kernel
