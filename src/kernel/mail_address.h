#pragma once
// The address of a mailbox: its registry slot and the registration number of
// the mailbox in that slot. An address goes stale when its mailbox is
// destroyed or reset, since the next mailbox in the slot gets a new sequence.

#include <cstdint>

namespace kernel {

class tStream;

struct tMailAddress {
  int16_t index = -1;  // registry slot 0..99
  int16_t sequence = 0;

  constexpr bool IsEqual(const tMailAddress& other) const {
    return index == other.index && sequence == other.sequence;
  }
  constexpr bool IsDifferent(const tMailAddress& other) const { return !IsEqual(other); }

  // Stream form: the index, then the sequence, 16 bits each. A short stream
  // leaves the fields it could not read unchanged.
  void Write(tStream& stream) const;
  void Read(tStream& stream);
};

// The address of no mailbox; an unregistered mailbox keeps it.
inline constexpr tMailAddress kEmptyMailAddress{-1, 0};

}  // namespace kernel
