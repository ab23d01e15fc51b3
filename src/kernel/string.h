#pragma once
// tString: the one text type of the system. A counted row of 16-bit character
// units (kernel/char_bank.h) in a buffer of its own from the program heap.
//
// Value semantics: copy construction and assignment copy the units into the
// destination's own buffer; two strings never share one. A string belongs to
// one task at a time and has no lock; only the buffer's allocation and
// release take the system lock.
//
// 8-bit texts carry bank switches in-line: "|1|" selects bank 1, "|0|" (and
// any other digit between bars) bank 0. FromText decodes them, ToText writes
// them.
//
// Capacity follows fixed growth rules (see each editing operation), so that
// buffer sizes stay small and predictable. A string holds at most kMaxUnits
// units; an operation whose result would be longer keeps the first kMaxUnits.
// When a buffer cannot be allocated, an operation that needs it leaves the
// string as it was (SetCapacity and Assign document their own fall-backs).
//
// Index arguments must lie within the string; At does not check them, the
// editing operations clamp them rather than write outside the buffer.

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/char_bank.h"
#include "kernel/shared_ptr.h"

namespace kernel {

// Release routine of a string's unit buffer: frees the block.
void DeleteUnitArray(void* p);

class tString {
 public:
  static constexpr int kMaxUnits = 32767;
  // Whole-string limit for CompareCollated.
  static constexpr int32_t kNoLimit = 0x7FFFFFFF;

  tString() = default;
  // Capacity = other's length exactly (no buffer when it is empty).
  tString(const tString& other);
  // Takes over other's buffer; other is left empty.
  tString(tString&& other) noexcept;
  tString& operator=(const tString& other) {
    Assign(other);
    return *this;
  }
  // Assigning a temporary takes over its buffer (and capacity) instead of
  // copying; the source is left empty, so no buffer is ever shared.
  tString& operator=(tString&& other) noexcept;
  ~tString() = default;

  // --- Construction from text and numbers -------------------------------

  // From 8-bit text with bank escapes. length -1: up to the NUL (capacity =
  // byte count; a null text gives an empty string). An explicit length reads
  // exactly that many bytes (capacity = length) and drops trailing units
  // whose character is 0, so NUL-padded fixed-width fields come back without
  // their padding.
  static tString FromText(const char* text, int32_t length = -1);
  // One unit; capacity 1. FromChar uses bank 0.
  static tString FromUnit(tUnit unit);
  static tString FromChar(char c);
  // Decimal text, "-" for negative values; with separators the digits are
  // grouped in threes by ",". Capacity 7 (FromShort) and 14 (FromInt).
  static tString FromShort(int16_t value, bool separators = false);
  static tString FromInt(int32_t value, bool separators = false);
  // Fixed-point text with exactly `decimals` digits after "." (none and no
  // point for 0), rounded half away from zero. A negative value keeps its "-"
  // even when it rounds to zero (-0.04, 1 decimal: "-0.0"). Capacity
  // decimals + 15. Shows scaled magnitudes up to 2^32 - 1; larger ones are
  // shown as that.
  static tString FromFloat(float value, int decimals);
  static tString FromDouble(double value, int decimals);
  // From UTF-8: Latin-1 characters in bank 0, Cyrillic in bank 1, anything
  // else (and malformed bytes) as "?". For tests and the UI text tables.
  static tString FromUtf8(std::string_view utf8);

  // Nothing when other is this string. A capacity shorter than other's
  // length is replaced by a buffer of exactly that length; an empty other
  // releases the buffer; otherwise the units are copied in place. When the
  // larger buffer cannot be had the string becomes empty.
  void Assign(const tString& other);

  // --- Access -------------------------------------------------------------

  int16_t Length() const { return length_; }
  int16_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return length_ == 0; }
  // The unit at index (0 <= index < Length()); not checked.
  tUnit At(int index) const { return data()[index]; }
  void SetAt(int index, tUnit unit) { data()[index] = unit; }
  // The units in buffer order (bank byte first in memory); null when there
  // is no buffer.
  const tUnit* Units() const { return buffer_.Get(); }
  // Length 0; buffer and capacity kept.
  void Clear() { length_ = 0; }
  // Nothing when n equals the capacity. Otherwise a buffer of exactly n
  // units (none for n <= 0), the length cut to n. When the buffer cannot be
  // had the old one stays and the capacity falls back to the (cut) length.
  void SetCapacity(int n);

  // --- Comparison ---------------------------------------------------------

  // Same length and the same units (bank and character; no collation).
  bool IsEqual(const tString& other) const;
  bool IsDifferent(const tString& other) const { return !IsEqual(other); }
  // Raw order: at the first differing unit the smaller bank, then the
  // smaller character, is smaller; a proper prefix is smaller.
  bool IsLess(const tString& other) const { return CompareRaw(other) < 0; }
  bool IsGreater(const tString& other) const { return CompareRaw(other) > 0; }
  bool IsLessOrEqual(const tString& other) const { return CompareRaw(other) <= 0; }
  bool IsGreaterOrEqual(const tString& other) const { return CompareRaw(other) >= 0; }
  // Collated comparison of the first `limit` units (kNoLimit: whole
  // strings): -1, 0 or 1. Within the compared units weights decide; then,
  // if fewer than `limit` units were compared, the longer string is greater.
  int CompareCollated(const tString& other, int32_t limit = kNoLimit) const;
  // Natural order: digit runs compare as numbers ("Track 9" < "Track 10",
  // "007" equals "7"), everything else by collation weight. -1, 0 or 1.
  int NaturalCompare(const tString& other) const;
  // Number of leading units equal in both.
  int CommonPrefixLength(const tString& other) const;

  bool operator==(const tString& other) const { return IsEqual(other); }
  bool operator!=(const tString& other) const { return !IsEqual(other); }
  bool operator<(const tString& other) const { return IsLess(other); }
  bool operator>(const tString& other) const { return IsGreater(other); }
  bool operator<=(const tString& other) const { return IsLessOrEqual(other); }
  bool operator>=(const tString& other) const { return IsGreaterOrEqual(other); }

  // --- Search (exact units unless stated) -----------------------------------

  // First index of the unit, or -1.
  int Find(tUnit unit) const;
  // Index of the n-th occurrence (n >= 1), or -1.
  int FindNth(tUnit unit, int n) const;
  // Last index whose character byte is c, in any bank, or -1.
  int FindLastChar(char c) const;
  // First index >= start where other occurs, or -1. An empty other is found
  // at start when start <= Length().
  int FindText(const tString& other, int start = 0) const;

  // --- Editing --------------------------------------------------------------

  // Grows to length + added + 3 when short.
  void Append(const tString& other);
  tString& operator+=(const tString& other) {
    Append(other);
    return *this;
  }
  // A new string of exactly both lengths.
  tString Concat(const tString& other) const;
  tString operator+(const tString& other) const { return Concat(other); }
  // Grow to length + length/2 + 1 when full. AppendChar uses bank 0.
  void AppendUnit(tUnit unit);
  void AppendChar(char c) { AppendUnit(CharUnit(c)); }
  // Grows to length + 1 when full; the tail from index moves up.
  void InsertUnit(int index, tUnit unit);
  // Grows to exactly length + other's length when short.
  void Insert(int index, const tString& other);
  // n copies of unit at index; grows to exactly length + n when short.
  void InsertRepeated(int n, tUnit unit, int index);
  // Removes units first..last inclusive; nothing when last < first.
  void Delete(int first, int last);
  // Units first..last inclusive as a new string; empty when last < first.
  tString Mid(int first, int last) const;
  // Every unit equal to unit becomes replacement.
  void ReplaceUnit(tUnit unit, tUnit replacement);
  // Makes the string exactly width units: cut at the end when longer, bank-0
  // fill units in front when shorter (growing to exactly width when short).
  void PadLeft(int width, char fill);
  // Appends the decimal text without separators; reserves 14 units.
  void AppendInt(int32_t value);
  // Appends exactly width units: the decimal text right-aligned, the gap
  // filled after a leading "-" (-5, width 4, fill "0": "-005"), a longer
  // text cut at its end. Reserves max(width, 14) units.
  void AppendIntPadded(int32_t value, int width, char fill);
  // The n-th word (n >= 1); words are separated by white space and "."; a
  // part between double quotes is one word, quotes included. Empty when
  // there are fewer words.
  tString GetWord(int n) const;

  // --- Case ---------------------------------------------------------------

  void ToUpper();
  void ToLower();
  // Upper-cases the first letter of every word and lower-cases the rest; a
  // word starts after any unit that is not a letter ("nEW yORK-cITY" ->
  // "New York-City"). Sharp s and thorn count as letters here although the
  // case tables leave them unmapped.
  void Capitalize();

  // --- Conversions ----------------------------------------------------------

  // Integer value of a leading number. Looks at most at 14 units of bank 0:
  // digits, "," (ignored) and, before the first digit, "+", "-" and blanks.
  // Negative only when unit 0 is "-". Values wrap as 32-bit integers.
  int32_t ToInt() const;
  int32_t ToLong() const { return ToInt(); }
  // Value of a leading decimal number. Looks at most at 25 units of bank 0;
  // "," is ignored before the point and ends the number after it; a second
  // "." ends it. Negative only when unit 0 is "-".
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }
  // NUL-terminated 8-bit text with bank escapes in a shared byte array of
  // Length() * 4 + 1 bytes (use AtChar(0)); empty holder when no memory.
  tSharedPtr ToText() const;
  // UTF-8 form (the inverse of FromUtf8); for tests and the host threads.
  // It allocates from the C library heap, which task code must not use (a
  // task can be parked at any instruction, inside the allocator too).
  std::string ToUtf8() const;

  // CRC-16/ARC and 16-bit byte sum over the buffer bytes in memory order
  // (bank byte, character byte per unit). The CRC keys stored name hashes.
  uint32_t Crc16() const;
  uint16_t ByteSum() const;

 private:
  tUnit* data() const { return buffer_.Get(); }
  int CompareRaw(const tString& other) const;
  // Replaces the buffer by one of exactly n > 0 units holding the first
  // min(length, n) units; false (string unchanged) when there is no memory.
  bool Reallocate(int n);
  // Makes room for `needed` units in total (at most kMaxUnits), growing to
  // `grown` units when short; returns the capacity now available, or -1
  // (string unchanged) when there is no memory.
  int Reserve(int needed, int grown);
  static tString FromBytes(const char* text, int32_t count, int capacity);
  static tString FromDigits(const char* digits, int count, int capacity);

  tShared<tUnit, &DeleteUnitArray> buffer_;
  int16_t length_ = 0;
  int16_t capacity_ = 0;
};

// Decodes count bytes of 8-bit text with bank escapes into out (room for
// count units); returns the number of units written.
int32_t DecodeBankText(tUnit* out, const char* text, int32_t count);

// True when the stored unit is the unit given in its 16-bit form.
inline bool MatchesCharPair(const tUnit* unit, tUnit value) {
  return *unit == value;
}

// Compares n units by collation weight: 1 when a is greater, -1 when
// smaller, 0 when all n weights are equal.
int CompareCollatedUnits(const tUnit* a, const tUnit* b, int n);

// Release routine of a shared array of tString (see HeapNewArray).
void DeleteStringArray(void* p);

// --- Number formatters --------------------------------------------------

// Decimal text made exactly width units by PadLeft (fill in front, also in
// front of a "-"; a longer text is cut at its end).
tString FormatIntPadded(int32_t value, int width, char fill);
// Fixed-point text made exactly width units by PadLeft; the point counts as
// one more unit when decimals > 0.
tString FormatDoublePadded(double value, int width, int decimals, char fill);
// Keeps a number within a budget of 3 to 6 digits: clamps it to the range
// the budget can show and drops decimals as it grows (budget 3: 1500 ->
// "999", 123.456 with 2 decimals -> "123", 12.345 -> "12.3"). Other budgets
// format value and decimals unchanged.
tString FormatNumber(double value, int budget, int decimals);
// A byte count in megabytes, kilobytes or bytes with up to three significant
// digits ("1.5", "10", "1,024"), followed by the matching unit word as given
// (the word carries its own leading blank).
tString FormatByteSize(uint64_t bytes, const tString& megabytesWord, const tString& kilobytesWord,
                       const tString& bytesWord);

}  // namespace kernel
