/*
 * Pulls the built-in title out of a vector chart's raw bytes, by one of two layouts that the
 * caller picks. The older layout has the text at a fixed distance from one stored offset; the
 * newer one is a chain of length-prefixed parts, followed with a small cursor that counts the
 * ground covered, so that damaged lengths end the search. Both give an empty string when nothing
 * fits.
 */
#include "ui/screens/setup/chart_titles.h"

#include <algorithm>

namespace ui::screens::setup {

namespace {

constexpr int64_t kFirstTitleMinimum = 58;
constexpr int64_t kFirstTitleAt = 34;
constexpr int32_t kFirstTitleChars = 20;

constexpr int64_t kSecondSmallestFile = 512;
constexpr int64_t kSecondWantedTagAt = 17;
constexpr int64_t kSecondHeaderLengthAt = 2;
constexpr int64_t kSecondHeaderStart = 4;
constexpr uint16_t kSecondShortLengthMarker = 0x8004;
constexpr int64_t kSecondLengthSkip = 6;
constexpr int64_t kSecondRecordsSkip = 7;
constexpr int16_t kSecondLongestSkipped = 20;
constexpr uint16_t kSecondLastHeaderTag = 11;
constexpr int64_t kRecordHeaderBytes = 4;

tString CharactersAt(tStream& chart, int64_t offset, int32_t count) {
  tString text;
  chart.SeekData(offset);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t c = 0;
    chart.ReadByte(c);
    text.AppendChar(static_cast<char>(c));
  }
  return text;
}

// The offset is joined from two halves: low 0x2000 and high 0x0001 give 0x12000. Held in 64 bits,
// it cannot wrap in the bounds test.
tString FirstGenerationTitle(tStream& chart, int64_t size) {
  uint16_t low = 0, high = 0;
  chart.SeekData(0);
  chart.ReadWord(low).ReadWord(high);
  const int64_t block = int64_t{low} | int64_t{high} << 16;
  // The whole block, length word to the last character, inside the file.
  if (block + kFirstTitleAt + kFirstTitleChars > size) return tString();
  int16_t length = 0;
  chart.SeekData(block);
  chart.ReadShort(length);
  if (length < kFirstTitleMinimum) return tString();
  tString title = CharactersAt(chart, block + kFirstTitleAt, kFirstTitleChars);
  int last = title.Length() - 1;
  while (last >= 0 && title.At(last) == kBlankUnit) --last;
  return title.Mid(0, last);
}

// Where the walk stands; it refuses to go backwards, past the file's end or
// further in all than the file is long.
class tTitleWalk {
 public:
  tTitleWalk(tStream& chart, int64_t size) : chart_(chart), size_(size) {}

  // Moves to offset; false when the walk must end there.
  bool MoveTo(int64_t offset) {
    if (offset < 0 || offset >= size_) return false;
    // Ground gained forward is charged; a step back moves position_ at no cost. Going to 17, 300
    // and then 40 leaves walked_ at 300.
    walked_ += std::max<int64_t>(offset - position_, 0);
    if (walked_ > size_) return false;
    position_ = offset;
    chart_.SeekData(offset);
    return true;
  }
  // Moves on by count bytes from where the reads left the stream.
  bool Skip(int64_t count) { return count >= 0 && MoveTo(chart_.DataPosition() + count); }
  // Counts the bytes just read.
  bool Read(int64_t count) {
    // The charge for a record header keeps even a run of zero-length records finite: a 600-byte
    // file allows at most 150.
    walked_ += count;
    position_ += count;
    return walked_ <= size_ && position_ <= size_;
  }

 private:
  tStream& chart_;
  int64_t size_;
  int64_t position_ = 0;
  int64_t walked_ = 0;
};

tString SecondGenerationTitle(tStream& chart, int64_t size) {
  if (size <= kSecondSmallestFile) return tString();
  tTitleWalk walk(chart, size);
  uint16_t wanted = 0;
  int16_t headerLength = 0;
  if (!walk.MoveTo(kSecondWantedTagAt)) return tString();
  chart.ReadWord(wanted);
  // This seek bypasses the walk; the size test above already puts offset 2 inside the file.
  chart.SeekData(kSecondHeaderLengthAt);
  chart.ReadShort(headerLength);
  if (headerLength < 0 || !walk.MoveTo(kSecondHeaderStart + headerLength)) return tString();
  uint16_t marker = 0;
  chart.ReadWord(marker);
  int32_t length = 0;
  if (marker == kSecondShortLengthMarker) {
    uint8_t shortLength = 0;
    chart.ReadByte(shortLength);
    length = shortLength;
  } else {
    int16_t longLength = 0;
    chart.ReadShort(longLength);
    length = longLength;
  }
  // Skip starts from the stream's own position, so the marker and length just read are included.
  // With the marker at 34, a one-byte length of 10 leaves the stream at 37 and leads to 53.
  if (length < 0 || !walk.Skip(length + kSecondLengthSkip)) return tString();
  int16_t records = 0;
  chart.ReadShort(records);
  // Counted from the start of the file, not from here: 200 leads to 207.
  if (records < 0 || !walk.MoveTo(records + kSecondRecordsSkip)) return tString();
  for (;;) {
    uint16_t tag = 0;
    int16_t recordLength = 0;
    chart.ReadWord(tag).ReadShort(recordLength);
    if (!walk.Read(kRecordHeaderBytes)) return tString();
    // Tested before the limits below, so the title itself may be longer than 20 bytes or carry a
    // tag above 11.
    if (tag == wanted) {
      if (recordLength <= 0) return tString();
      const int64_t at = chart.DataPosition();
      // A length running past the end is cut: 40 bytes claimed at 580 of a 600-byte file give 20
      // characters.
      return CharactersAt(chart, at, static_cast<int32_t>(std::min<int64_t>(recordLength, size - at)));
    }
    if (recordLength < 0 || recordLength > kSecondLongestSkipped) return tString();
    if (!walk.Skip(recordLength)) return tString();
    if (tag > kSecondLastHeaderTag) return tString();
  }
}

}  // namespace

bool ReadChartTitle(tStream& chart, bool secondGeneration, tString& title) {
  const int64_t size = chart.DataSize();
  title = secondGeneration ? SecondGenerationTitle(chart, size) : FirstGenerationTitle(chart, size);
  title.Capitalize();
  // Asked last, so that it covers the reads of either layout; title has been overwritten even when
  // this gives false.
  return !chart.DataLost();
}

bool IsUsableChartTitle(const tString& title) {
  if (title.Length() < 2) return false;
  const uint8_t second = UnitChar(title.At(1));
  return second >= 32 && second != 127;
}

}  // namespace ui::screens::setup
