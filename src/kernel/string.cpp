#include "kernel/string.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "kernel/checksum.h"

namespace kernel {

// Units are kept as native 16-bit words; on a little-endian host that puts
// the bank byte first in memory, which the string CRC and byte sum rely on.
static_assert(std::endian::native == std::endian::little);

namespace {

// FromDigits does not compare the count with the capacity, so these two must cover the longest
// text: ten digits, three commas and a sign make 14.
constexpr int kIntUnits = 14;   // "-2,147,483,648"
constexpr int kShortUnits = 7;  // "-32,768"

bool IsDigitChar(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsBank0Digit(tUnit u) {
  return UnitBank(u) == 0 && IsDigitChar(UnitChar(u));
}
bool IsBank0(tUnit u, char c) {
  return u == CharUnit(c);
}

// Decimal text of a magnitude into out (room for 27 bytes); returns the count.
int FormatDecimal(char* out, uint64_t magnitude, bool negative, bool separators) {
  // The largest 64-bit magnitude has 20 digits and 6 commas, so 26 characters are the most stored
  // here.
  char rev[32];
  int n = 0, digits = 0;
  // The body runs before the test so that zero still produces one digit.
  do {
    // Digits come out lowest first, so a comma goes in before the digit that opens a new group of
    // three: 1234567 is collected as "765,432,1" and then reversed into out.
    if (separators && digits > 0 && digits % 3 == 0) rev[n++] = ',';
    rev[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  int k = 0;
  if (negative) out[k++] = '-';
  while (n > 0) out[k++] = rev[--n];
  return k;
}

int FormatInt(char* out, int32_t value, bool separators) {
  // The magnitude of INT32_MIN does not fit an int32: take it unsigned.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return FormatDecimal(out, magnitude, value < 0, separators);
}

// Fixed-point text of FromDouble into out (room for decimals + 15 units);
// returns the count.
int FormatFixed(tUnit* out, double value, int decimals) {
  double scaled = value;
  for (int i = 0; i < decimals; ++i) scaled *= 10;
  // The sign is taken before rounding, so a small negative value keeps it: -0.001 with two
  // decimals scales to -0.1, rounds to magnitude 0 and prints "-0.00".
  bool negative = scaled < 0;
  // Half is added to the magnitude and the cast below truncates, so halves round away from zero:
  // 1.25 with one decimal scales to 12.5, becomes 13 and prints "1.3".
  double m = std::fabs(scaled) + 0.5;
  // Beyond 32 bits is outside what the formatter shows; keep the conversion
  // defined instead of wrapping.
  uint32_t magnitude = 0;
  // The limit applies to the scaled number, so it falls as decimals grow: with two decimals the
  // largest text is 42949672.95. A NaN fails both comparisons and prints as zero.
  if (m >= 4294967295.0) {
    magnitude = 0xFFFFFFFFu;
  } else if (m >= 1.0) {
    magnitude = static_cast<uint32_t>(m);
  }
  char digits[16];
  int nd = FormatDecimal(digits, magnitude, false, false);
  // At least one digit in front of the point: pad with leading zeros.
  int padded = std::max(nd, decimals + 1);
  int k = 0;
  if (negative) out[k++] = CharUnit('-');
  // The first padded - nd places are zeros, the rest come from digits. For 0.05 with two decimals,
  // the magnitude is 5, nd is 1 and padded is 3: a zero, the point before i = 1, another zero,
  // then the 5.
  for (int i = 0; i < padded; ++i) {
    if (decimals > 0 && i == padded - decimals) out[k++] = CharUnit('.');
    out[k++] = CharUnit(i < padded - nd ? '0' : digits[i - (padded - nd)]);
  }
  return k;
}

// FromDouble allocates decimals + 15 units, so the upper bound keeps that sum within kMaxUnits.
int ClampDecimals(int decimals) {
  return std::clamp(decimals, 0, tString::kMaxUnits - 15);
}

}  // namespace

void DeleteUnitArray(void* p) {
  DeletePlainBlock(p);
}

void DeleteStringArray(void* p) {
  DeleteObject<tString>(p);
}

// Splits the text into units, starting in bank 0; a bar, a digit and a bar switch the bank for
// what follows and produce no unit. "a|1|b" gives two units, 'a' in bank 0 and 'b' in bank 1. The
// result has at most count units, so out needs room for that many.
int32_t DecodeBankText(tUnit* out, const char* text, int32_t count) {
  uint8_t bank = 0;
  int32_t n = 0;
  for (int32_t j = 0; j < count; ++j) {
    uint8_t c = static_cast<uint8_t>(text[j]);
    // The index test keeps both look-ahead reads inside count, and an escape cut off at the end is
    // stored as ordinary characters.
    if (c == '|' && j < count - 2 && IsDigitChar(static_cast<uint8_t>(text[j + 1])) &&
        text[j + 2] == '|') {
      // Only the digit 1 selects bank 1; the other digits all return to bank 0.
      bank = text[j + 1] == '1' ? 1 : 0;
      // Together with the loop's own increment this steps over the three escape characters.
      j += 2;
      continue;
    }
    out[n++] = MakeUnit(bank, c);
  }
  return n;
}

// Orders by collation weight alone, so a result of 0 means equal weights, not identical units;
// IsEqual is the exact test.
int CompareCollatedUnits(const tUnit* a, const tUnit* b, int n) {
  for (int i = 0; i < n; ++i) {
    uint16_t wa = CollationWeight(a[i]), wb = CollationWeight(b[i]);
    if (wa != wb) return wa > wb ? 1 : -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Buffer management

tString::tString(const tString& other) {
  // The copy gets a capacity of just the source's length, whatever spare room the source had.
  if (other.length_ == 0 || !Reallocate(other.length_)) return;
  std::memcpy(data(), other.data(), static_cast<size_t>(other.length_) * sizeof(tUnit));
  length_ = other.length_;
}

tString::tString(tString&& other) noexcept
    : buffer_(std::move(other.buffer_)), length_(other.length_), capacity_(other.capacity_) {
  other.length_ = 0;
  other.capacity_ = 0;
}

tString& tString::operator=(tString&& other) noexcept {
  // Without this test a self-move would go on to zero the length and capacity of the very string
  // it is meant to keep.
  if (this != &other) {
    buffer_ = std::move(other.buffer_);
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

// Moves the text into a new block of n units, cutting it if n is shorter than the length. On
// failure it returns false with buffer, length and capacity untouched, which callers rely on to
// keep the old text. Since n is stored in 16 bits, callers must bound it first.
bool tString::Reallocate(int n) {
  tUnit* p = static_cast<tUnit*>(MemAlloc(static_cast<int32_t>(n * sizeof(tUnit))));
  if (!p) return false;
  int keep = std::min<int>(length_, n);
  if (keep > 0) std::memcpy(p, data(), static_cast<size_t>(keep) * sizeof(tUnit));
  // The old units have to be copied before this point, because data() refers to the new block from
  // here on.
  buffer_.Assign(p);
  length_ = static_cast<int16_t>(keep);
  capacity_ = static_cast<int16_t>(n);
  return true;
}

// Returns the capacity now available, or -1 if a needed allocation failed. Since needed is cut to
// kMaxUnits, the answer can be smaller than what was asked for, and callers must trim their text
// to it. The second argument is the size to allocate if growth is required at all.
int tString::Reserve(int needed, int grown) {
  needed = std::min(needed, kMaxUnits);
  if (needed <= capacity_) return capacity_;
  grown = std::min(std::max(grown, needed), kMaxUnits);
  return Reallocate(grown) ? capacity_ : -1;
}

void tString::SetCapacity(int n) {
  n = std::min(n, kMaxUnits);
  if (n == capacity_) return;
  if (n <= 0) {
    buffer_.Reset();
    length_ = 0;
    capacity_ = 0;
    return;
  }
  // If the new block cannot be had, the old one stays in use. Reporting only the length as
  // capacity makes the next growth try to allocate again.
  if (!Reallocate(n)) {
    length_ = static_cast<int16_t>(std::min<int>(length_, n));
    capacity_ = length_;
  }
}

void tString::Assign(const tString& other) {
  if (this == &other) return;
  if (other.length_ == 0) {
    buffer_.Reset();
    length_ = 0;
    capacity_ = 0;
    return;
  }
  if (capacity_ < other.length_) {
    // Zeroing the length first stops Reallocate from copying old units that are about to be
    // overwritten.
    length_ = 0;
    if (!Reallocate(other.length_)) {
      // The old text is already given up here, so a failed assignment ends with an empty string
      // rather than a mixture.
      buffer_.Reset();
      capacity_ = 0;
      return;
    }
  }
  std::memcpy(data(), other.data(), static_cast<size_t>(other.length_) * sizeof(tUnit));
  length_ = other.length_;
}

// ---------------------------------------------------------------------------
// Construction

tString tString::FromBytes(const char* text, int32_t count, int capacity) {
  // The decoder does not check the room it writes to, so capacity must be at least count. Escapes
  // shrink the text, and the length set below may therefore be less than the capacity.
  tString s;
  if (capacity <= 0 || !s.Reallocate(capacity)) return s;
  s.length_ = static_cast<int16_t>(DecodeBankText(s.data(), text, count));
  return s;
}

tString tString::FromText(const char* text, int32_t length) {
  if (!text) return {};
  // A length of -1 means zero-terminated text, scanned no further than kMaxUnits bytes. Null text
  // and other lengths below 1 give an empty string. The limit counts bytes before decoding,
  // escapes included.
  if (length == -1) {
    int32_t count = static_cast<int32_t>(strnlen(text, kMaxUnits));
    return FromBytes(text, count, count);
  }
  if (length <= 0) return {};
  length = std::min(length, static_cast<int32_t>(kMaxUnits));
  // With an explicit length the text may be a fixed-size field, so zero characters at its end are
  // dropped; those in the middle stay.
  tString s = FromBytes(text, length, length);
  while (s.length_ > 0 && UnitChar(s.At(s.length_ - 1)) == 0) --s.length_;
  return s;
}

// Takes the characters as they are, without looking for bank escapes. The caller guarantees that
// count fits in capacity.
tString tString::FromDigits(const char* digits, int count, int capacity) {
  tString s;
  if (!s.Reallocate(capacity)) return s;
  for (int i = 0; i < count; ++i) s.data()[i] = CharUnit(digits[i]);
  s.length_ = static_cast<int16_t>(count);
  return s;
}

tString tString::FromUnit(tUnit unit) {
  tString s;
  if (s.Reallocate(1)) {
    s.data()[0] = unit;
    s.length_ = 1;
  }
  return s;
}

tString tString::FromChar(char c) {
  return FromUnit(CharUnit(c));
}

tString tString::FromShort(int16_t value, bool separators) {
  char text[32];
  int n = FormatInt(text, value, separators);
  return FromDigits(text, n, kShortUnits);
}

tString tString::FromInt(int32_t value, bool separators) {
  char text[32];
  int n = FormatInt(text, value, separators);
  return FromDigits(text, n, kIntUnits);
}

tString tString::FromFloat(float value, int decimals) {
  return FromDouble(static_cast<double>(value), decimals);
}

tString tString::FromDouble(double value, int decimals) {
  decimals = ClampDecimals(decimals);
  tString s;
  if (!s.Reallocate(decimals + 15)) return s;
  s.length_ = static_cast<int16_t>(FormatFixed(s.data(), value, decimals));
  return s;
}

namespace {

// Decodes the UTF-8 sequence at text[i]: its code point and byte count, or
// false for a malformed byte (overlong forms and surrogates included).
bool DecodeUtf8(std::string_view text, size_t i, char32_t* codePoint, size_t* bytes) {
  uint8_t b = static_cast<uint8_t>(text[i]);
  // The high bits of the lead byte give the number of continuation bytes; a continuation byte in
  // lead position, or a lead above 0xF7, is refused.
  int extra = b < 0x80             ? 0
              : (b & 0xE0) == 0xC0 ? 1
              : (b & 0xF0) == 0xE0 ? 2
              : (b & 0xF8) == 0xF0 ? 3
                                   : -1;
  // A sequence running past the end of the text is refused before its missing bytes could be read.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return false;
  // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For C3 A9
  // the start is 3, and 3 << 6 | 0x29 gives 0xE9.
  char32_t cp = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
  for (int k = 1; k <= extra; ++k) {
    uint8_t c = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
    if ((c & 0xC0) != 0x80) return false;
    cp = cp << 6 | (c & 0x3F);
  }
  // The smallest code point that needs each length. C0 AF decodes to 0x2F, below the two-byte
  // minimum of 0x80, and is refused as overlong.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  *codePoint = cp;
  *bytes = static_cast<size_t>(extra) + 1;
  return true;
}

// Walks the units of a UTF-8 text; returns how many there are.
template <class F>
int ForEachUtf8Unit(std::string_view text, F&& each) {
  int n = 0;
  for (size_t i = 0; i < text.size() && n < tString::kMaxUnits; ++n) {
    char32_t cp;
    size_t bytes = 1;
    // A malformed byte is delivered as '?' and skipped singly, so decoding resumes at the very
    // next byte and three stray bytes give three question marks.
    tUnit unit = CharUnit('?');
    if (DecodeUtf8(text, i, &cp, &bytes)) {
      CodePointToUnit(cp, &unit);
    } else {
      bytes = 1;
    }
    each(n, unit);
    i += bytes;
  }
  return n;
}

}  // namespace

tString tString::FromUtf8(std::string_view utf8) {
  // Two passes, so that the buffer is the only allocation (task code must not
  // use the C library heap).
  int count = ForEachUtf8Unit(utf8, [](int, tUnit) {});
  tString s;
  if (count == 0 || !s.Reallocate(count)) return s;
  // The second pass reads the same text under the same unit limit, so it writes exactly the count
  // that was allocated.
  ForEachUtf8Unit(utf8, [&](int i, tUnit unit) { s.data()[i] = unit; });
  s.length_ = static_cast<int16_t>(count);
  return s;
}

// ---------------------------------------------------------------------------
// Comparison

bool tString::IsEqual(const tString& other) const {
  // The length test comes first so that memcmp is not given the pointers of empty strings, which
  // may have no buffer.
  return length_ == other.length_ &&
         (length_ == 0 ||
          std::memcmp(data(), other.data(), static_cast<size_t>(length_) * sizeof(tUnit)) == 0);
}

int tString::CompareRaw(const tString& other) const {
  int n = std::min(length_, other.length_);
  for (int i = 0; i < n; ++i) {
    tUnit a = At(i), b = other.At(i);
    if (a == b) continue;
    // The bank is compared before the character. Comparing the 16-bit words directly would do the
    // reverse, since the bank is the low byte of the word. When one text is a prefix of the other,
    // the shorter ranks first.
    if (UnitBank(a) != UnitBank(b)) return UnitBank(a) < UnitBank(b) ? -1 : 1;
    return UnitChar(a) < UnitChar(b) ? -1 : 1;
  }
  return length_ == other.length_ ? 0 : (length_ < other.length_ ? -1 : 1);
}

// Compares at most limit units, and lengths count only if the limit was not reached: "ab" against
// "abc" gives 0 with limit 2 but -1 with limit 3. A negative limit gives 0.
int tString::CompareCollated(const tString& other, int32_t limit) const {
  int32_t n = std::min<int32_t>({length_, other.length_, limit});
  if (n < 0) n = 0;
  int r = CompareCollatedUnits(data(), other.data(), n);
  if (r != 0 || n >= limit) return r;
  if (length_ > n) return 1;
  if (other.length_ > n) return -1;
  return 0;
}

// Orders text with embedded numbers by their value, so "a9" comes before "a10". Leading zeros are
// ignored, which makes "a007" and "a7" compare as 0 although they differ.
int tString::NaturalCompare(const tString& other) const {
  int a = 0, b = 0;
  const int la = length_, lb = other.length_;
  // A digit run: the units from pos whose character is a digit, without its
  // leading zeros (a run of zeros keeps its last one).
  auto run = [](const tString& s, int pos, int* start, int* end) {
    int e = pos;
    while (e < s.length_ && IsDigitChar(UnitChar(s.At(e)))) ++e;
    int st = pos;
    while (st < e - 1 && UnitChar(s.At(st)) == '0') ++st;
    *start = st;
    *end = e;
  };
  while (a < la && b < lb) {
    // One digit on either side is enough to enter here. A side with no digit at its position
    // yields an empty run, so the side with the number ranks higher: "a1" comes after "ab". Equal
    // run lengths are therefore at least 1, and both positions advance.
    if (IsBank0Digit(At(a)) || IsBank0Digit(other.At(b))) {
      int sa, ea, sb, eb;
      run(*this, a, &sa, &ea);
      run(other, b, &sb, &eb);
      int na = ea - sa, nb = eb - sb;
      // With leading zeros gone, more digits mean a larger number. Nothing is converted to an
      // integer, so runs of any length compare without overflow.
      if (na != nb) return na > nb ? 1 : -1;
      int r = CompareCollatedUnits(data() + sa, other.data() + sb, na);
      if (r != 0) return r;
      a = ea;
      b = eb;
    } else {
      uint16_t wa = CollationWeight(At(a)), wb = CollationWeight(other.At(b));
      if (wa != wb) return wa > wb ? 1 : -1;
      ++a;
      ++b;
    }
  }
  if (a < la) return 1;
  if (b < lb) return -1;
  return 0;
}

int tString::CommonPrefixLength(const tString& other) const {
  int n = std::min(length_, other.length_);
  int i = 0;
  while (i < n && At(i) == other.At(i)) ++i;
  return i;
}

// ---------------------------------------------------------------------------
// Search

int tString::Find(tUnit unit) const {
  return FindNth(unit, 1);
}

// Counts matches from 1 and returns an index from 0: the second 'a' of "abca" is at 3. The counter
// drops only on a match, because the && tests the unit first.
int tString::FindNth(tUnit unit, int n) const {
  if (n < 1) return -1;
  for (int i = 0; i < length_; ++i) {
    if (At(i) == unit && --n == 0) return i;
  }
  return -1;
}

// Looks at the character byte alone, so unlike Find it matches in whichever bank the unit lies.
int tString::FindLastChar(char c) const {
  for (int i = length_ - 1; i >= 0; --i) {
    if (UnitChar(At(i)) == static_cast<uint8_t>(c)) return i;
  }
  return -1;
}

// Matches whole units, bank included. An empty text is found at start itself, even when start
// equals the length; a start beyond the length finds nothing.
int tString::FindText(const tString& other, int start) const {
  start = std::max(start, 0);
  if (start > length_) return -1;
  for (int i = start; i + other.length_ <= length_; ++i) {
    if (other.length_ == 0 ||
        std::memcmp(data() + i, other.data(), static_cast<size_t>(other.length_) * sizeof(tUnit)) ==
            0) {
      return i;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Editing

void tString::Append(const tString& other) {
  if (&other == this) {
    tString copy(other);
    Append(copy);
    return;
  }
  if (other.length_ == 0) return;
  // Three units more than needed are requested on growth, so a few short appends can follow
  // without another allocation.
  int room = Reserve(length_ + other.length_, length_ + other.length_ + 3);
  if (room < 0) return;
  // At kMaxUnits the room may be less than the sum, and then only the front of the other text is
  // added.
  int n = std::min<int>(other.length_, room - length_);
  std::memcpy(data() + length_, other.data(), static_cast<size_t>(n) * sizeof(tUnit));
  length_ = static_cast<int16_t>(length_ + n);
}

tString tString::Concat(const tString& other) const {
  tString s;
  int total = std::min(length_ + other.length_, kMaxUnits);
  if (total == 0 || !s.Reallocate(total)) return s;
  // If the sum exceeds kMaxUnits the left text is kept whole and the right one is cut.
  int second = total - length_;
  if (length_ > 0) std::memcpy(s.data(), data(), static_cast<size_t>(length_) * sizeof(tUnit));
  if (second > 0) {
    std::memcpy(s.data() + length_, other.data(), static_cast<size_t>(second) * sizeof(tUnit));
  }
  s.length_ = static_cast<int16_t>(total);
  return s;
}

void tString::AppendUnit(tUnit unit) {
  if (length_ == capacity_) {
    // Growing by half the length plus one takes the capacity from 0 to 1, 2, 4 and 7, so long runs
    // of single appends reallocate rarely. A full string, or a failed allocation, drops the unit.
    if (length_ >= kMaxUnits || !Reallocate(std::min(length_ + length_ / 2 + 1, kMaxUnits))) {
      return;
    }
  }
  data()[length_++] = unit;
}

void tString::InsertUnit(int index, tUnit unit) {
  InsertRepeated(1, unit, index);
}

void tString::Insert(int index, const tString& other) {
  // Inserting a string into itself would shift the very units still to be read, and source and
  // target would overlap in the memcpy, so a copy supplies them.
  if (&other == this) {
    tString copy(other);
    Insert(index, copy);
    return;
  }
  if (other.length_ == 0) return;
  index = std::clamp(index, 0, static_cast<int>(length_));
  int needed = length_ + other.length_;
  int room = Reserve(needed, needed);
  if (room < 0) return;
  int total = std::min(needed, room);
  // The tail keeps only what fits behind the inserted text. With length 8, index 4, 5 new units
  // and a room of 10, one of the four tail units survives; a result of zero or less means none
  // does.
  int tail = std::min(length_ - index, total - index - other.length_);
  if (tail > 0) {
    std::memmove(data() + index + other.length_, data() + index,
                 static_cast<size_t>(tail) * sizeof(tUnit));
  }
  int n = std::min<int>(other.length_, total - index);
  std::memcpy(data() + index, other.data(), static_cast<size_t>(n) * sizeof(tUnit));
  length_ = static_cast<int16_t>(total);
}

void tString::InsertRepeated(int n, tUnit unit, int index) {
  if (n < 1) return;
  // Cutting n first also keeps the sum with the length below from overflowing for a huge count.
  n = std::min(n, kMaxUnits);
  index = std::clamp(index, 0, static_cast<int>(length_));
  int needed = length_ + n;
  // A single unit into a full string grows by one; InsertRepeated grows to
  // exactly the new length, which is the same thing.
  int room = Reserve(needed, needed);
  if (room < 0) return;
  int total = std::min(needed, room);
  int tail = std::min(length_ - index, total - index - n);
  if (tail > 0) {
    std::memmove(data() + index + n, data() + index, static_cast<size_t>(tail) * sizeof(tUnit));
  }
  // If the insertion alone runs past the limit, the fill stops at the end of the room and no tail
  // is left.
  int fill = std::min(n, total - index);
  std::fill_n(data() + index, fill, unit);
  length_ = static_cast<int16_t>(total);
}

// Both ends are inclusive and clipped to the text: deleting 1 to 3 from "abcdef" moves "ef" to
// index 1 and leaves "aef". The capacity stays, so later appends can reuse it.
void tString::Delete(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, length_ - 1);
  if (last < first) return;
  int after = length_ - last - 1;
  if (after > 0) {
    std::memmove(data() + first, data() + last + 1, static_cast<size_t>(after) * sizeof(tUnit));
  }
  length_ = static_cast<int16_t>(length_ - (last - first + 1));
}

tString tString::Mid(int first, int last) const {
  tString s;
  first = std::max(first, 0);
  last = std::min(last, length_ - 1);
  // Both ends are inclusive, as in Delete, and a range that is empty after clipping gives an empty
  // string.
  if (last < first || !s.Reallocate(last - first + 1)) return s;
  std::memcpy(s.data(), data() + first, static_cast<size_t>(last - first + 1) * sizeof(tUnit));
  s.length_ = static_cast<int16_t>(last - first + 1);
  return s;
}

void tString::ReplaceUnit(tUnit unit, tUnit replacement) {
  for (int i = 0; i < length_; ++i) {
    if (At(i) == unit) SetAt(i, replacement);
  }
}

void tString::PadLeft(int width, char fill) {
  width = std::clamp(width, 0, kMaxUnits);
  // The width is exact, not a minimum: a longer text loses its right end, so "12345" at width 3
  // becomes "123".
  if (length_ >= width) {
    length_ = static_cast<int16_t>(width);
    return;
  }
  if (width > capacity_ && !Reallocate(width)) return;
  int gap = width - length_;
  // The text moves right before the fill is written, since the fill covers the place it occupied;
  // memmove is needed because the two ranges can overlap.
  if (length_ > 0) {
    std::memmove(data() + gap, data(), static_cast<size_t>(length_) * sizeof(tUnit));
  }
  std::fill_n(data(), gap, CharUnit(fill));
  length_ = static_cast<int16_t>(width);
}

void tString::AppendInt(int32_t value) {
  int room = Reserve(length_ + kIntUnits, length_ + kIntUnits);
  if (room < 0) return;
  char text[32];
  int n = std::min(FormatInt(text, value, false), room - length_);
  for (int i = 0; i < n; ++i) data()[length_ + i] = CharUnit(text[i]);
  length_ = static_cast<int16_t>(length_ + n);
}

// Appends a field of exactly width units, with the sign ahead of the fill: -42 at width 6 with '0'
// has gap 3 and gives "-00042". A number wider than the field keeps only its leading characters.
void tString::AppendIntPadded(int32_t value, int width, char fill) {
  width = std::clamp(width, 0, kMaxUnits);
  int reserve = std::max(width, kIntUnits);
  int room = Reserve(length_ + reserve, length_ + reserve);
  if (room < 0) return;
  char text[32];
  int n = FormatInt(text, value, false);
  int gap = std::max(width - n, 0);
  int sign = text[0] == '-' ? 1 : 0;
  // Unit k of the padded field: the sign, then the fill, then the digits.
  auto at = [&](int k) -> char {
    if (gap == 0) return text[k];
    if (k < sign) return '-';
    if (k < sign + gap) return fill;
    return text[k - gap];
  };
  int count = std::min(width, room - length_);
  for (int k = 0; k < count; ++k) data()[length_ + k] = CharUnit(at(k));
  length_ = static_cast<int16_t>(length_ + count);
}

// Words are numbered from 1, and an n below 1 or past the last word gives an empty string.
// Separators between double quotes do not split, and the quotes remain in the result: in say "a
// b".c the second word is "a b" with its quotes. An unclosed quote extends the word to the end of
// the text.
tString tString::GetWord(int n) const {
  // White space as the C library classifies it in the "C" locale, and ".".
  auto separator = [](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '.'; };
  int i = 0, word = 0;
  while (i < length_) {
    while (i < length_ && separator(UnitChar(At(i)))) ++i;
    if (i >= length_) break;
    int start = i;
    bool quoted = false;
    while (i < length_) {
      uint8_t c = UnitChar(At(i));
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && separator(c)) {
        break;
      }
      ++i;
    }
    if (++word == n) return Mid(start, i - 1);
  }
  return {};
}

// ---------------------------------------------------------------------------
// Case

void tString::ToUpper() {
  for (int i = 0; i < length_; ++i) SetAt(i, UnitToUpper(At(i)));
}

void tString::ToLower() {
  for (int i = 0; i < length_; ++i) SetAt(i, UnitToLower(At(i)));
}

void tString::Capitalize() {
  // Sharp s and thorn have no case mapping in the tables but are letters
  // all the same: they must not start a new word ("Straße", not "StraßE").
  auto uncasedLetter = [](tUnit u) {
    return u == MakeUnit(0, 0xDF) || u == MakeUnit(0, 0xDE) || u == MakeUnit(0, 0xFE);
  };
  // The flag carries from one unit to the next: a letter clears it, so the following units are
  // lowered until something that is not a letter sets it again.
  bool wordStart = true;
  for (int i = 0; i < length_; ++i) {
    tUnit u = wordStart ? UnitToUpper(At(i)) : UnitToLower(At(i));
    SetAt(i, u);
    wordStart = !UnitIsLetter(u) && !uncasedLetter(u);
  }
}

// ---------------------------------------------------------------------------
// Conversions

int32_t tString::ToInt() const {
  // Fourteen units hold the longest 32-bit number with its commas. The scan finds where the number
  // ends: signs and spaces are accepted only before the first digit, commas anywhere, so "1,234
  // kg" stops at the space and reads as 1234.
  int n = std::min<int>(length_, 14);
  int end = 0;
  bool digitSeen = false;
  for (; end < n; ++end) {
    tUnit u = At(end);
    if (UnitBank(u) != 0) break;
    uint8_t c = UnitChar(u);
    if (IsDigitChar(c)) {
      digitSeen = true;
    } else if (c == '+' || c == '-' || c == ' ') {
      if (digitSeen) break;
    } else if (c != ',') {
      break;
    }
  }
  // 32-bit wrap-around is part of the result ("2147483648" reads as
  // -2147483648), so the sum is kept unsigned.
  uint32_t sum = 0, place = 1;
  // Runs backwards from the end, so that each digit meets its place value without knowing the
  // digit count beforehand; signs, spaces and commas are passed over.
  for (int i = end - 1; i >= 0; --i) {
    if (!IsBank0Digit(At(i))) continue;
    uint32_t digit = UnitChar(At(i)) - '0';
    // A tenth digit from the right above 2 is left out of the sum, so "3000000005" reads as 5.
    if (place != 1000000000u || digit <= 2) sum += digit * place;
    place *= 10;
  }
  // Only a minus in the very first unit negates the result; one after a leading space is skipped
  // like the space.
  if (length_ > 0 && IsBank0(At(0), '-')) sum = 0u - sum;
  return static_cast<int32_t>(sum);
}

double tString::ToDouble() const {
  // At most 25 units are scanned. Commas are passed over in the whole part but end the number
  // after the point, as does a second point. There is no exponent form: "1e3" reads as 1.
  int n = std::min<int>(length_, 25);
  int end = 0, point = -1;
  bool digitSeen = false;
  for (; end < n; ++end) {
    tUnit u = At(end);
    if (UnitBank(u) != 0) break;
    uint8_t c = UnitChar(u);
    if (IsDigitChar(c)) {
      digitSeen = true;
    } else if (c == ',') {
      if (point >= 0) break;
    } else if (c == '.') {
      if (point >= 0) break;
      point = end;
    } else if (c == '+' || c == '-' || c == ' ') {
      if (digitSeen) break;
    } else {
      break;
    }
  }
  // Without a point the whole part reaches to the end of the scan and the fraction loop has
  // nothing to do.
  if (point < 0) point = end;
  double fraction = 0, place = 0.1;
  for (int i = point + 1; i < end; ++i) {
    if (!IsBank0Digit(At(i))) continue;
    fraction += (UnitChar(At(i)) - '0') * place;
    place *= 0.1;
  }
  double whole = 0;
  place = 1;
  // The whole part is summed from the point leftwards. In "-1,234.5" the point is at index 6, the
  // digits before it add up to 1234, the fraction is 0.5, and the minus at index 0 makes it
  // -1234.5.
  for (int i = point - 1; i >= 0; --i) {
    if (!IsBank0Digit(At(i))) continue;
    whole += (UnitChar(At(i)) - '0') * place;
    place *= 10;
  }
  double value = whole + fraction;
  if (length_ > 0 && IsBank0(At(0), '-')) value = -value;
  return value;
}

tSharedPtr tString::ToText() const {
  // Four bytes per unit are enough: a bank switch takes three and the character one. A bar that
  // needs both a switch and the escape below takes seven, but the digit after it then takes just
  // one, so the pair stays within eight.
  int32_t size = length_ * 4 + 1;
  char* text = static_cast<char*>(AllocArrayBlock(size, 1));
  if (!text) return {};
  tSharedPtr holder(text);
  // Must start at bank 0 because DecodeBankText does; text that stays in bank 0 then needs no
  // switch.
  uint8_t bank = 0;
  int k = 0;
  for (int i = 0; i < length_; ++i) {
    tUnit u = At(i);
    if (UnitBank(u) != bank) {
      bank = UnitBank(u);
      text[k++] = '|';
      text[k++] = static_cast<char>('0' + bank % 10);
      text[k++] = '|';
    }
    text[k++] = static_cast<char>(UnitChar(u));
    // A bar, a digit and a bar written as they are would read back as a
    // bank switch: an escape to the bank in force keeps the bar a bar. The
    // second bar may be the character after the digit or the first of a
    // bank switch written before it.
    if (UnitChar(u) == '|' && i + 2 < length_ && UnitBank(At(i + 1)) == bank &&
        IsDigitChar(UnitChar(At(i + 1))) &&
        (UnitBank(At(i + 2)) != bank || UnitChar(At(i + 2)) == '|')) {
      // For the units bar, 5, bar in bank 0 this writes "||0|5|". On reading, the first bar is
      // followed by no digit and stays a bar, "|0|" changes nothing, and "5|" is plain text.
      text[k++] = '|';
      text[k++] = static_cast<char>('0' + bank % 10);
      text[k++] = '|';
    }
  }
  text[k] = 0;
  return holder;
}

std::string tString::ToUtf8() const {
  std::string out;
  // Two bytes per unit is only a first estimate; the string grows by itself if more three-byte
  // characters occur.
  out.reserve(static_cast<size_t>(length_) * 2);
  for (int i = 0; i < length_; ++i) {
    char32_t cp = UnitBank(At(i)) < kBankCount ? UnitToCodePoint(At(i)) : U'?';
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      // Three bytes are the longest form written, so the code points from the bank tables must not
      // exceed 0xFFFF.
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

uint32_t tString::Crc16() const {
  return kernel::Crc16(data(), length_ * static_cast<int32_t>(sizeof(tUnit)));
}

uint16_t tString::ByteSum() const {
  return kernel::ByteSum(data(), length_ * static_cast<int32_t>(sizeof(tUnit)));
}

// ---------------------------------------------------------------------------
// Number formatters

tString FormatIntPadded(int32_t value, int width, char fill) {
  tString s = tString::FromInt(value);
  // The fill goes in front of the finished text, sign included: -5 at width 4 with '0' gives
  // "00-5", where AppendIntPadded gives "-005".
  s.PadLeft(width, fill);
  return s;
}

tString FormatDoublePadded(double value, int width, int decimals, char fill) {
  tString s = tString::FromDouble(value, decimals);
  // The decimal point is not counted in width: 3.14159 at width 4 with two decimals is padded to
  // five units, "03.14" with a '0' fill.
  s.PadLeft(decimals > 0 ? width + 1 : width, fill);
  return s;
}

// Limits the value to the range of its budget, then gives up decimals as it grows. With budget 3
// and two decimals, 12.34 is above 9.99 and prints "12.3", 100 is above 99.9 and prints "100", and
// 5000 is held at 999. Budgets outside 3 to 6 leave both value and decimals unchanged.
tString FormatNumber(double value, int budget, int decimals) {
  struct tBudget {
    double low, high;  // the range the budget shows
    // Beyond the first pair the decimals go entirely, beyond the second one remains. The negative
    // bounds are about a tenth of the positive ones, because the sign takes up a place too.
    double noDecimalsAbove, noDecimalsBelow;
    double oneDecimalAbove, oneDecimalBelow;
  };
  static constexpr tBudget kBudgets[4] = {
      {-99, 999, 99.9, -9.9, 9.99, -0.99},
      {-999, 9999, 999.9, -99.9, 99.99, -9.99},
      {-9999, 99999, 9999.9, -999.9, 999.99, -99.99},
      {-99999, 999999, 99999.9, -9999.9, 9999.99, -999.99},
  };
  if (budget >= 3 && budget <= 6) {
    const tBudget& b = kBudgets[budget - 3];
    if (value > b.high) value = b.high;
    if (value < b.low) value = b.low;
    // The wider bounds are tested first; a value past them is past the one-decimal bounds as well
    // and would otherwise keep a decimal.
    if (decimals >= 1 && (value > b.noDecimalsAbove || value < b.noDecimalsBelow)) {
      decimals = 0;
    } else if (decimals >= 2 && (value > b.oneDecimalAbove || value < b.oneDecimalBelow)) {
      decimals = 1;
    }
  }
  return tString::FromDouble(value, decimals);
}

tString FormatByteSize(uint64_t bytes, const tString& megabytesWord, const tString& kilobytesWord,
                       const tString& bytesWord) {
  const tString* word;
  float value;
  // This test has to precede the megabyte one, which would also accept counts with the top bit
  // set; they are shown in bytes.
  if (bytes >> 63) {
    word = &bytesWord;
    value = static_cast<float>(bytes);
  } else if (bytes > 1048576) {
    word = &megabytesWord;
    value = static_cast<float>(bytes) / 1048576.0f;
  } else if (bytes <= 1024) {
    word = &bytesWord;
    value = static_cast<float>(bytes);
  } else {
    word = &kilobytesWord;
    value = static_cast<float>(bytes) / 1024.0f;
  }
  tString s;
  // Precision falls as the value grows: whole with commas from 100, one decimal from 10, two below
  // that. Zeros at the end of the decimals are then removed.
  if (value >= 100) {
    // A 64-bit count in megabytes can pass 32 bits; format it whole.
    float rounded = value + 0.5f;
    uint64_t whole =
        rounded >= 18446744073709551615.0f ? UINT64_MAX : static_cast<uint64_t>(rounded);
    char text[32];
    int n = FormatDecimal(text, whole, false, true);
    s = tString::FromText(text, n);
  } else if (value >= 10) {
    s = tString::FromFloat(value, 1);
    // A final zero is removed together with the point before it, so "10.0" becomes "10".
    if (s.Length() >= 2 && IsBank0(s.At(s.Length() - 1), '0'))
      s.Delete(s.Length() - 2, s.Length() - 1);
  } else {
    s = tString::FromFloat(value, 2);
    // Up to two zeros go, and the point only with the second: 1536 bytes give "1.50" and then
    // "1.5", while 2048 give "2.00", "2.0" and finally "2".
    if (s.Length() >= 2 && IsBank0(s.At(s.Length() - 1), '0')) {
      s.Delete(s.Length() - 1, s.Length() - 1);
      if (s.Length() >= 2 && IsBank0(s.At(s.Length() - 1), '0'))
        s.Delete(s.Length() - 2, s.Length() - 1);
    }
  }
  // Nothing is put between number and word, so a space has to be part of the word passed in.
  s.Append(*word);
  return s;
}

}  // namespace kernel
