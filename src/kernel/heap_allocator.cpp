/*
 * Serves chunks of varying size from one contiguous region, keeping free chunks in bins and
 * merging neighbours through size marks at their borders. Allocate tries the bin for the size,
 * then the last remainder, then the bin map, and finally cuts from the top chunk, which Grow
 * extends out of the region. Free merges a chunk with its free neighbours, so no two free chunks
 * lie side by side, and puts the result into a bin or into top. Resize extends in place where it
 * can. Nothing here takes a lock, so callers must serialise their calls.
 */
#include "kernel/heap_allocator.h"

#include <cstdio>
#include <cstring>

#include "kernel/heap.h"
#include "platform/memory.h"

namespace kernel {

namespace heap_detail {

namespace {

// Chunk fields. The links of a free chunk are only 4-byte aligned, so every
// field goes through memcpy.
inline uint32_t Word(const char* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
inline void SetWord(char* at, uint32_t v) {
  std::memcpy(at, &v, 4);
}
// The second word holds the size, a multiple of the granule, with flags in the spare low bits.
// kPrevInUse there describes the chunk in front, not this one.
inline uint32_t Head(const char* c) {
  return Word(c + 4);
}
inline void SetHead(char* c, uint32_t v) {
  SetWord(c + 4, v);
}
inline uint32_t SizeOf(const char* c) {
  return Head(c) & ~kGranuleMask;
}
// Holds a size just while the chunk in front is free; otherwise this word is the tail of that
// chunk's payload.
inline uint32_t PrevSize(const char* c) {
  return Word(c);
}
inline bool PrevInUse(const char* c) {
  return (Head(c) & kPrevInUse) != 0;
}
// Keeps the flag of the previous chunk.
inline void SetHeadSize(char* c, uint32_t s) {
  SetHead(c, (Head(c) & kPrevInUse) | s);
}
// A free chunk's size, repeated in the next chunk's first word.
inline void SetFoot(char* c, uint32_t s) {
  SetWord(c + s, s);
}
// A chunk's own state is kept in the head of the chunk behind it, so s must be its exact size.
inline bool InUseAt(const char* c, uint32_t s) {
  return PrevInUse(c + s);
}
inline void SetInUseAt(char* c, uint32_t s) {
  SetHead(c + s, Head(c + s) | kPrevInUse);
}
inline char* Fd(const char* c) {
  char* p;
  std::memcpy(&p, c + 8, sizeof p);
  return p;
}
inline char* Bk(const char* c) {
  char* p;
  std::memcpy(&p, c + 16, sizeof p);
  return p;
}
inline void SetFd(char* c, char* p) {
  std::memcpy(c + 8, &p, sizeof p);
}
inline void SetBk(char* c, char* p) {
  std::memcpy(c + 16, &p, sizeof p);
}
// A bin is addressed like a chunk whose two links are the ends of a circular list, so linking and
// unlinking need no special case for an empty bin.
inline char* First(const char* bin) {
  return Fd(bin);
}
inline char* Last(const char* bin) {
  return Bk(bin);
}
// Does not touch the bin map: a bit may stay set for emptied bins until a search in Allocate
// clears it.
inline void Unlink(char* p) {
  char* fd = Fd(p);
  char* bk = Bk(p);
  SetBk(fd, bk);
  SetFd(bk, fd);
}
// The ranges may overlap when Resize slides a payload down into the chunk in front.
inline void Copy(char* to, const char* from, size_t n) {
  std::memmove(to, from, n);
}

// With four bins to a block, bin 9 belongs to block 9 / 4 = 2, whose bit has the value 4.
inline uint32_t BinBlock(int index) {
  return uint32_t{1} << (index / kBinBlockWidth);
}

}  // namespace

// ---------------------------------------------------------------- region --

char* tHeapRegion::Obtain(uint32_t size) {
  // Summed in 64 bits, because a wrapped 32-bit sum could pass the test.
  if (uint64_t{used_} + size > kHeapRegionBytes) return nullptr;
  if (!Reserved()) {
    void* p = platform::ReserveAddressSpace(kHeapRegionBytes);
    if (!p) return nullptr;
    const uintptr_t b = reinterpret_cast<uintptr_t>(p);
    base_.store(b, std::memory_order_release);
    end_.store(b + kHeapRegionBytes, std::memory_order_release);
    used_ = 0;
    committed_ = 0;
  }
  char* old = Break();
  const uint32_t page = static_cast<uint32_t>(platform::PageSize());
  // The new break rounded up to whole pages: with 4096-byte pages, 100 bytes used and 5000 more
  // wanted, 5100 becomes 8192.
  const uint64_t need = (uint64_t{used_} + size + page - 1) & ~uint64_t{page - 1};
  if (need > committed_) {
    const uint32_t upTo = static_cast<uint32_t>(need < kHeapRegionBytes ? need : kHeapRegionBytes);
    // A refused commit leaves used_ and committed_ as they were, so a later call starts from the
    // same break.
    if (!platform::CommitMemory(Base() + committed_, upTo - committed_)) return nullptr;
    committed_ = upTo;
  }
  used_ += size;
  return old;
}

void tHeapRegion::Release() {
  if (!Reserved()) return;
  char* b = Base();
  // Nothing may be taken for a heap address once the range can be reused.
  end_.store(0, std::memory_order_release);
  base_.store(0, std::memory_order_release);
  platform::ReleaseAddressSpace(b, kHeapRegionBytes);
  used_ = 0;
  committed_ = 0;
}

// ------------------------------------------------------------- allocator --

void tHeapAllocator::SetUp() {
  for (int i = 0; i < kBinCount; ++i) {
    SetFd(Bin(i), Bin(i));
    SetBk(Bin(i), Bin(i));
  }
  // The zeroed head makes the initial top read as size 0, so the first request finds it too small
  // and calls Grow. maxObtained_ is not reset here and so survives ReleaseAll.
  std::memset(initialTop_, 0, sizeof initialTop_);
  top_ = InitialTop();
  firstChunk_ = nullptr;
  binBlocks_ = 0;
  obtained_ = 0;
  ready_ = true;
}

void tHeapAllocator::ReleaseAll() {
  region_.Release();
  // The bins and top_ still point into the range just released and must be reset before the next
  // use.
  SetUp();
}

uint32_t tHeapAllocator::TopSize() {
  EnsureReady();
  return SizeOf(top_);
}

// Overwrites both ends of the bin without unlinking what was there, so the former remainder must
// already have been split, merged or moved.
void tHeapAllocator::LinkLastRemainder(char* p) {
  char* lr = Bin(kLastRemainderBin);
  SetFd(lr, p);
  SetBk(lr, p);
  SetFd(p, lr);
  SetBk(p, lr);
}

void tHeapAllocator::ClearLastRemainder() {
  char* lr = Bin(kLastRemainderBin);
  SetFd(lr, lr);
  SetBk(lr, lr);
}

// Small chunks go to the front of their bin (and are taken from the back:
// arrival order); larger bins stay sorted by falling size.
void tHeapAllocator::FrontLink(char* p, uint32_t size) {
  char* bk;
  char* fd;
  if (size < kMaxSmallBinSize) {
    const int index = BinIndex(size);
    MarkBinBlock(index);
    bk = Bin(index);
    fd = Fd(bk);
  } else {
    const int index = BinIndex(size);
    bk = Bin(index);
    fd = Fd(bk);
    // A bin that already holds chunks has its block marked; only the first chunk needs to do it.
    if (fd == bk) {
      MarkBinBlock(index);
    } else {
      while (fd != bk && size < SizeOf(fd)) fd = Fd(fd);
      bk = Bk(fd);
    }
  }
  SetBk(p, bk);
  SetFd(p, fd);
  SetBk(fd, p);
  SetFd(bk, p);
}

// Makes the front nb bytes of a free chunk (already unlinked) in use and the
// rest the last remainder.
char* tHeapAllocator::Split(char* chunk, uint32_t chunkSize, uint32_t nb, bool isTop) {
  // The chunk in front of a free chunk is in use, hence the flag in the first head; the remainder
  // gets it because the front piece is now handed out. Cutting 112 from 160 leaves a remainder of
  // 48.
  const uint32_t rest = chunkSize - nb;
  char* remainder = chunk + nb;
  SetHead(chunk, nb | kPrevInUse);
  SetHead(remainder, rest | kPrevInUse);
  // Top is in no bin and has no chunk behind it, so it needs neither links nor a foot.
  if (isTop) {
    top_ = remainder;
  } else {
    LinkLastRemainder(remainder);
    SetFoot(remainder, rest);
  }
  return chunk;
}

char* tHeapAllocator::Allocate(uint64_t n) {
  EnsureReady();
  const uint32_t nb = RequestToChunkSize(n);
  if (nb == 0) return nullptr;

  int index;
  if (nb < kMaxSmallBinSize - kGranule) {
    // Exact bin, then the bin of the next size: a chunk one granule larger
    // cannot be split, so it is taken whole.
    index = BinIndex(nb);
    char* q = Bin(index);
    char* victim = Last(q);
    if (victim == q) {
      index = BinIndex(nb + kGranule);
      q = Bin(index);
      victim = Last(q);
    }
    if (victim != q) {
      Unlink(victim);
      SetInUseAt(victim, SizeOf(victim));
      return victim;
    }
    // Both bins were empty, so the search goes on above them, where chunks are large enough to
    // split: for nb 112 the sizes 112 and 128 are ruled out, and 144 leaves 32.
    index += 1;
  } else {
    index = BinIndex(nb);
    char* bin = Bin(index);
    bool tooBig = false;
    // Walking from the back meets the smallest chunk first. One that leaves less than kMinChunk is
    // taken whole; the first that leaves more ends the walk, since those further on are at least
    // as large.
    for (char* victim = Last(bin); victim != bin; victim = Bk(victim)) {
      const uint32_t size = SizeOf(victim);
      const int64_t rest = int64_t{size} - nb;
      if (rest >= kMinChunk) {
        tooBig = true;  // the search below splits it
        break;
      }
      if (rest >= 0) {
        Unlink(victim);
        SetInUseAt(victim, size);
        return victim;
      }
    }
    // When a splittable chunk was seen the index stays, so that the map search comes back to this
    // bin.
    if (!tooBig) index += 1;
  }

  // The last remainder.
  char* lr = Bin(kLastRemainderBin);
  if (char* victim = Fd(lr); victim != lr) {
    const uint32_t size = SizeOf(victim);
    const int64_t rest = int64_t{size} - nb;
    if (rest >= kMinChunk) return Split(victim, size, nb, false);
    // Bin 1 is emptied whether the chunk is used whole or moved to its regular bin, so a later
    // Split can link a new remainder there.
    ClearLastRemainder();
    if (rest >= 0) {
      SetInUseAt(victim, size);
      return victim;
    }
    FrontLink(victim, size);
  }

  // The bin map: blocks of four bins that may hold chunks.
  uint32_t block = BinBlock(index);
  // Each block is a single bit, so this holds exactly when a bit at or above the entry block is
  // set. That also guarantees that the loop over clear bits ends.
  if (block <= binBlocks_) {
    if ((block & binBlocks_) == 0) {
      // Goes to the first bin of the next block: 5 becomes 4 + 4 = 8.
      index = (index & ~(kBinBlockWidth - 1)) + kBinBlockWidth;
      block <<= 1;
      while ((block & binBlocks_) == 0) {
        index += kBinBlockWidth;
        block <<= 1;
      }
    }
    for (;;) {
      int start = index;
      char* q = Bin(index);
      char* bin = q;
      do {
        for (char* victim = Last(bin); victim != bin; victim = Bk(victim)) {
          const uint32_t size = SizeOf(victim);
          const int64_t rest = int64_t{size} - nb;
          if (rest >= kMinChunk) {
            Unlink(victim);
            return Split(victim, size, nb, false);
          }
          if (rest >= 0) {
            SetInUseAt(victim, size);
            Unlink(victim);
            return victim;
          }
        }
        ++index;
        if (index < kBinCount) bin = Bin(index);
      } while ((index & (kBinBlockWidth - 1)) != 0);

      // Nothing here: clear the block's bit when the bins below the entry
      // point are empty too.
      for (;;) {
        // The bins from the entry point up were just searched; this walks down to the block's
        // first bin. A chunk found there is too small for this request but still needs the bit.
        if ((start & (kBinBlockWidth - 1)) == 0) {
          binBlocks_ &= ~block;
          break;
        }
        --start;
        q = Bin(start);
        if (First(q) != q) break;
      }

      block <<= 1;
      // Shifting past the highest bit gives 0, which would pass the comparison and then never
      // leave the loop below, so it is tested first.
      if (block != 0 && block <= binBlocks_) {
        while ((block & binBlocks_) == 0) {
          index += kBinBlockWidth;
          block <<= 1;
        }
      } else {
        break;
      }
    }
  }

  // The top chunk.
  if (int64_t{SizeOf(top_)} - nb < kMinChunk) {
    // Top must keep at least kMinChunk after the cut, because its head carries the in-use flag of
    // the last chunk. Grow returns nothing; its success shows in the new top size.
    Grow(nb);
    if (int64_t{SizeOf(top_)} - nb < kMinChunk) return nullptr;
  }
  return Split(top_, SizeOf(top_), nb, true);
}

// The region hands out memory contiguously, so after the first call the top
// chunk simply grows. The first call places the first chunk on the chunk
// phase and asks for a second piece that ends the heap on a page boundary.
void tHeapAllocator::Grow(uint32_t nb) {
  const uint32_t page = static_cast<uint32_t>(platform::PageSize());
  const bool first = top_ == InitialTop();
  uint64_t want = uint64_t{nb} + topPad_ + kMinChunk;
  if (!first) {
    want = (want + page - 1) & ~uint64_t{page - 1};
  } else {
    // The first chunk starts up to a granule into the region (its phase):
    // without room for that, a request whose chunk and margin fill whole
    // pages would find the top a granule short.
    want += kGranule;
  }
  // Checked before the cast below could cut off high bits. Returning without growth makes Allocate
  // fail.
  if (want > kHeapRegionBytes) return;
  char* brk = region_.Obtain(static_cast<uint32_t>(want));
  if (!brk) return;
  obtained_ += want;

  if (!first) {
    // The new bytes join directly behind top, so enlarging its size is enough; whole pages keep it
    // a multiple of the granule.
    SetHead(top_, (SizeOf(top_) + static_cast<uint32_t>(want)) | kPrevInUse);
  } else {
    const uint32_t front =
        (kChunkPhase - static_cast<uint32_t>(reinterpret_cast<uintptr_t>(brk))) & kGranuleMask;
    char* chunk = brk + front;
    // The front offset cancels out, leaving the distance from the break to the next page boundary.
    // With brk on a 4096-byte page, front 4 and want 160, it is 4 + 4096 - 164 = 3936, and 160 +
    // 3936 = 4096.
    uint32_t correction =
        front + page -
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(chunk + want) & (page - 1));
    correction &= page - 1;
    // If this second piece is refused the heap still works, since the size below is measured from
    // the actual break.
    if (correction != 0 && region_.Obtain(correction)) obtained_ += correction;
    // The top chunk runs to the last whole granule before the break.
    const uint32_t size = static_cast<uint32_t>(region_.Break() - chunk) & ~kGranuleMask;
    top_ = chunk;
    firstChunk_ = chunk;
    SetWord(chunk, 0);
    // The flag is set although nothing lies in front, which keeps Free and Resize from looking
    // there.
    SetHead(chunk, size | kPrevInUse);
  }
  if (obtained_ > maxObtained_) maxObtained_ = obtained_;
}

void tHeapAllocator::Free(char* p) {
  if (!p) return;
  const uint32_t hd = Head(p);
  uint32_t size = hd & ~kGranuleMask;
  char* next = p + size;
  const uint32_t nextSize = SizeOf(next);

  // Top absorbs the chunk and a free one in front of it, so no free chunk ever borders on top. If
  // the one in front was the last remainder, Unlink leaves bin 1 empty.
  if (next == top_) {
    size += nextSize;
    if (!(hd & kPrevInUse)) {
      const uint32_t prevSize = PrevSize(p);
      p -= prevSize;
      size += prevSize;
      Unlink(p);
    }
    SetHead(p, size | kPrevInUse);
    top_ = p;
    return;
  }

  SetHead(next, nextSize);  // this chunk is no longer in use
  bool isLastRemainder = false;
  char* lr = Bin(kLastRemainderBin);
  if (!(hd & kPrevInUse)) {
    const uint32_t prevSize = PrevSize(p);
    p -= prevSize;
    size += prevSize;
    // The last remainder is alone in its bin, so its link leads straight back to lr. It keeps its
    // address while it grows, so its links stay valid and it remains in bin 1.
    if (Fd(p) == lr) {
      isLastRemainder = true;
    } else {
      Unlink(p);
    }
  }
  if (!InUseAt(next, nextSize)) {
    size += nextSize;
    if (!isLastRemainder && Fd(next) == lr) {
      isLastRemainder = true;
      // Relinking the bin to p drops next from it, so next needs no Unlink.
      LinkLastRemainder(p);
    } else {
      Unlink(next);
    }
  }
  // The size now covers all merged pieces: 112 freed between free chunks of 48 and 64 gives 224.
  // The chunk in front of the result is in use, since a free one would have been merged.
  SetHead(p, size | kPrevInUse);
  SetFoot(p, size);
  if (!isLastRemainder) FrontLink(p, size);
}

// To grow, tries in turn top or the chunk behind, the chunk in front together with the one behind,
// the chunk in front alone, and a fresh chunk. When all fail it returns null and the old chunk
// keeps its place and contents.
char* tHeapAllocator::Resize(char* oldp, uint64_t n) {
  if (!oldp) return Allocate(n);
  const uint32_t nb = RequestToChunkSize(n);
  if (nb == 0) return nullptr;
  const uint32_t oldSize = SizeOf(oldp);
  char* newp = oldp;
  uint32_t newSize = oldSize;
  char* oldMem = oldp + kPayloadOffset;
  // The payload extends into the first word of the next chunk, so only the size word is deducted:
  // a chunk of 112 carries 108 bytes.
  const uint32_t oldPayload = oldSize - kSizeWordBytes;

  if (oldSize < nb) {
    char* next = oldp + oldSize;
    uint32_t nextSize = 0;
    bool nextFree = false;
    bool done = false;
    if (next == top_ || !InUseAt(next, SizeOf(next))) {
      nextFree = true;
      nextSize = SizeOf(next);
      if (next == top_) {
        // Grow into top in place.
        if (uint64_t{nextSize} + newSize >= uint64_t{nb} + kMinChunk) {
          newSize += nextSize;
          // For an old chunk of 112, a top of 208 and nb 160, top now starts 160 bytes into the
          // joined 320 and keeps 160.
          top_ = oldp + nb;
          SetHead(top_, (newSize - nb) | kPrevInUse);
          SetHeadSize(oldp, nb);
          return oldp;
        }
      } else if (uint64_t{nextSize} + newSize >= nb) {
        Unlink(next);
        newSize += nextSize;
        done = true;
      }
    }
    if (!done && !PrevInUse(oldp)) {
      char* prev = oldp - PrevSize(oldp);
      const uint32_t prevSize = SizeOf(prev);
      if (nextFree) {
        if (next == top_) {
          if (uint64_t{nextSize} + prevSize + newSize >= uint64_t{nb} + kMinChunk) {
            // Unlinking comes before the copy, which overwrites the links of the chunk in front.
            // The new top head is written after the copy, as it may fall inside the old payload.
            Unlink(prev);
            newp = prev;
            newSize += prevSize + nextSize;
            Copy(newp + kPayloadOffset, oldMem, oldPayload);
            top_ = newp + nb;
            SetHead(top_, (newSize - nb) | kPrevInUse);
            SetHeadSize(newp, nb);
            return newp;
          }
        } else if (uint64_t{nextSize} + prevSize + newSize >= nb) {
          // Both neighbours must leave their bins before their space is reused; the tail beyond nb
          // is given back at the end.
          Unlink(next);
          Unlink(prev);
          newp = prev;
          newSize += nextSize + prevSize;
          Copy(newp + kPayloadOffset, oldMem, oldPayload);
          done = true;
        }
      }
      if (!done && uint64_t{prevSize} + newSize >= nb) {
        Unlink(prev);
        newp = prev;
        newSize += prevSize;
        Copy(newp + kPayloadOffset, oldMem, oldPayload);
        done = true;
      }
    }
    if (!done) {
      char* fresh = Allocate(n);
      if (!fresh) return nullptr;
      // Happens when the old chunk bordered on top and Allocate had to grow it. The two are joined
      // without copying: 112 and a fresh 160 make 272, and the surplus 112 is cut off below.
      if (fresh == oldp + oldSize) {
        // Top grew and was handed out right behind the old chunk.
        newSize += SizeOf(fresh);
        newp = oldp;
      } else {
        Copy(fresh + kPayloadOffset, oldMem, oldPayload);
        Free(oldp);
        return fresh;
      }
    }
  }

  // newSize is at least nb on every path that gets here, so the unsigned difference cannot wrap. A
  // surplus below kMinChunk cannot form a chunk and stays with the block.
  if (newSize - nb >= kMinChunk) {
    char* remainder = newp + nb;
    const uint32_t rest = newSize - nb;
    SetHeadSize(newp, nb);
    SetHead(remainder, rest | kPrevInUse);
    // The surplus is first made to look like a chunk in use, so that Free can take it and merge it
    // with a free chunk or top behind it.
    SetInUseAt(remainder, rest);
    Free(remainder);
  } else {
    SetHeadSize(newp, newSize);
    SetInUseAt(newp, newSize);
  }
  return newp;
}

// Follows the bin searches of Allocate but unlinks, splits and grows nothing, and leaves the map
// bits alone.
int64_t tHeapAllocator::FitQuery(uint64_t n) {
  EnsureReady();
  const uint32_t nb = RequestToChunkSize(n);
  if (nb == 0) return -int64_t{kHeapRegionBytes};

  int index;
  if (nb < kMaxSmallBinSize - kGranule) {
    index = BinIndex(nb);
    char* q = Bin(index);
    char* victim = Last(q);
    if (victim == q) {
      index = BinIndex(nb + kGranule);
      q = Bin(index);
      victim = Last(q);
    }
    if (victim != q) return int64_t{SizeOf(victim)} - nb;
    index += 1;
  } else {
    index = BinIndex(nb);
    char* bin = Bin(index);
    bool tooBig = false;
    for (char* victim = Last(bin); victim != bin; victim = Bk(victim)) {
      const int64_t rest = int64_t{SizeOf(victim)} - nb;
      if (rest >= kMinChunk) {
        tooBig = true;
        break;
      }
      if (rest >= 0) return rest;
    }
    if (!tooBig) index += 1;
  }

  // The bin map search, reading only.
  for (; index < kBinCount; ++index) {
    if ((BinBlock(index) & binBlocks_) == 0) {
      // Jumps to the last bin of an unmarked block, and the loop's increment enters the next one:
      // 5 becomes 7, then 8.
      index |= kBinBlockWidth - 1;
      continue;
    }
    char* bin = Bin(index);
    for (char* victim = Last(bin); victim != bin; victim = Bk(victim)) {
      const int64_t rest = int64_t{SizeOf(victim)} - nb;
      if (rest >= 0) return rest;
    }
  }
  return int64_t{SizeOf(top_)} - nb;
}

// ----------------------------------------------------------- diagnostics --

std::vector<uint32_t> tHeapAllocator::BinSizes(int bin) {
  EnsureReady();
  std::vector<uint32_t> sizes;
  char* b = Bin(bin);
  for (char* c = First(b); c != b; c = Fd(c)) sizes.push_back(SizeOf(c));
  return sizes;
}

// Returns an empty string when the heap is consistent, otherwise the first problem found. It walks
// the bins first, then the chunks in address order, and compares the two counts of free chunks.
std::string tHeapAllocator::Check() {
  EnsureReady();
  auto fail = [](const char* what, const void* where) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at %p", what, where);
    return std::string(text);
  };
  // Every free chunk must be in exactly one bin: the bin of its size, or
  // bin 1 as the last remainder.
  size_t binned = 0;
  for (int i = 1; i < kBinCount; ++i) {
    char* b = Bin(i);
    uint32_t previous = 0;
    for (char* c = First(b); c != b; c = Fd(c)) {
      if (Bk(Fd(c)) != c || Fd(Bk(c)) != c) return fail("broken bin links", c);
      if (!region_.Contains(c)) return fail("binned chunk outside the region", c);
      const uint32_t s = SizeOf(c);
      if (i == kLastRemainderBin) {
        if (Fd(c) != b) return fail("more than one last remainder", c);
      } else {
        if (BinIndex(s) != i) return fail("chunk in the wrong bin", c);
        if (!(binBlocks_ & BinBlock(i))) return fail("bin map bit missing", c);
        if (s >= kMaxSmallBinSize && previous != 0 && s > previous)
          return fail("large bin out of order", c);
      }
      previous = s;
      ++binned;
      // Bounds the walk, so that links running in a circle end in a report and not in an endless
      // loop.
      if (binned > (1u << 22)) return fail("bin loops", c);
    }
  }
  // Before the first growth there is no firstChunk_ to walk from.
  if (top_ == InitialTop()) {
    if (binned != 0) return fail("free chunks without memory", top_);
    return std::string();
  }
  size_t walkedFree = 0;
  bool prevFree = false;
  char* c = firstChunk_;
  if (!PrevInUse(c)) return fail("first chunk without its in-use flag", c);
  while (c != top_) {
    const uint32_t s = SizeOf(c);
    if (s < kMinChunk || c + s > top_) return fail("bad chunk size", c);
    if ((reinterpret_cast<uintptr_t>(c) & kGranuleMask) != kChunkPhase)
      return fail("misplaced chunk", c);
    const bool inUse = InUseAt(c, s);
    if (!inUse) {
      if (prevFree) return fail("two free chunks side by side", c);
      if (PrevSize(c + s) != s) return fail("free chunk without its foot", c);
      ++walkedFree;
    }
    // The flag must be the opposite of prevFree, so equal values are the error.
    if (PrevInUse(c) == prevFree) return fail("in-use flag disagrees with the previous chunk", c);
    prevFree = !inUse;
    c += s;
  }
  if (prevFree) return fail("free chunk in front of top", c);
  if (!PrevInUse(top_)) return fail("top without its in-use flag", top_);
  // Less than a granule may remain between top and the break, because Grow rounds the first top
  // size down.
  if (top_ + SizeOf(top_) > region_.Break() || region_.Break() - (top_ + SizeOf(top_)) >= kGranule)
    return fail("top does not reach the break", top_);
  if (walkedFree != binned) return fail("free chunks missing from the bins", firstChunk_);
  return std::string();
}

}  // namespace heap_detail

}  // namespace kernel
