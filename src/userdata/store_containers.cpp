/*
 * Holds the bit set that finds the lowest free number, and the helper that turns stored bytes into
 * a readable memory stream.
 */
#include "userdata/store_containers.h"

namespace userdata {

namespace {
constexpr int32_t kBitsPerWord = 32;
}  // namespace

tBitSet::tBitSet(int32_t n) {
  if (n <= 0) return;
  // Rounds up: 33 bits take 2 words.
  const int32_t words = (n + kBitsPerWord - 1) / kBitsPerWord;
  // The block comes zero-filled: every bit clear.
  words_ = tShared<uint32_t>(static_cast<uint32_t*>(AllocArrayBlock(words, sizeof(uint32_t))));
  if (words_) size_ = n;
}

void tBitSet::Set(int32_t i) {
  if (i >= 0 && i < size_) words_[i / kBitsPerWord] |= 1u << (i % kBitsPerWord);
}

bool tBitSet::IsSet(int32_t i) const {
  return i >= 0 && i < size_ && (words_[i / kBitsPerWord] >> (i % kBitsPerWord) & 1u) != 0;
}

int32_t tBitSet::FindFirstClear() const {
  const int32_t words = (size_ + kBitsPerWord - 1) / kBitsPerWord;
  for (int32_t w = 0; w < words; ++w) {
    const uint32_t word = words_[w];
    if (word == 0xFFFFFFFFu) continue;
    for (int32_t b = 0; b < kBitsPerWord; ++b) {
      if ((word >> b & 1u) == 0) {
        const int32_t i = w * kBitsPerWord + b;
        // Spare bits of the last word stay clear, so the search can land on one. With 33 bits all
        // set it stops at bit 33, which means full.
        return i < size_ ? i : size_;
      }
    }
  }
  return size_;
}

bool SetStreamContents(tMemoryStream& stream, const void* bytes, int32_t n) {
  if (n < 0) n = 0;
  stream.Grow(n);
  // The size shows whether Grow got its memory.
  if (stream.Size() < n) {
    stream.Grow(0);
    stream.SetWritePosition(0);
    stream.SetReadPosition(0);
    return false;
  }
  if (n > 0) std::memcpy(stream.Buffer(), bytes, static_cast<size_t>(n));
  stream.SetWritePosition(n);
  stream.SetReadPosition(0);
  // Drops the mark an earlier reader may have left by running past the end.
  stream.ClearReadPastEnd();
  return true;
}

}  // namespace userdata
