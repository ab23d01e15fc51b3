/*
 * Reads the polylines, seed points and texts of a first-generation chart layer into a caller's
 * word buffer, and turns such buffers with the view. Word 0 of a buffer counts the words that
 * follow it. Each reader checks the signature and view, places the cursor when `start` is set,
 * walks the records and checks the signature again. When the buffer fills up, cursor and read
 * state stay where they are, so a further call with `start` 0 continues. The rotation functions
 * then rewrite a filled buffer in place.
 */
#include "charts/glue/chart_records.h"

#include <cmath>
#include <numbers>

#include "charts/glue/chart_catalogue.h"
#include "charts/glue/chart_glue.h"
#include "charts/kernel/chart_numeric.h"

namespace charts::glue {

using kernel::ChartStatus;
using kernel::ChartView;
using kernel::IsChartError;
using kernel::kChart1MissingArgument;
using kernel::kChartOk;
using kernel::MapContext;

namespace {

// Codes of a polyline record.
constexpr uint8_t kPartStart = 136;
// The three codes 136, 137 and 152 (0x88, 0x89, 0x98) each hold a nibble 8, which as a short step
// would mean minus zero. Zero is also written as nibble 0, so no short step is lost to them.
constexpr uint8_t kObjectEnd = 137;
constexpr uint8_t kLongStep = 152;
// The most one decoding step writes: a unit step, the round-off step and
// a move-to (a 136 after remainders that reached a whole pixel).
constexpr int32_t kMostWordsPerCode = kStepWords + kStepWords + kMoveToWords;
// The bytes ahead of the records of every polyline layer but the coastline.
constexpr uint32_t kPolylineLayerLead = 2;
// Set on a text's last character; the character itself is the lower seven bits.
constexpr uint8_t kLastCharacter = 0x80;

// The bit at signBit is the sign and the bits below it the magnitude: 0xB with signBit 3 gives -3,
// 0x85 with signBit 7 gives -5.
int32_t SignMagnitude(uint32_t value, int32_t signBit) {
  const int32_t magnitude = static_cast<int32_t>(value & ((1u << signBit) - 1));
  return (value >> signBit) & 1 ? -magnitude : magnitude;
}

// Cell units relative to the window into map pixels.
int32_t ToPixels(int64_t v, int32_t shift) {
  // A positive shift divides and rounds down, so -5 with shift 2 becomes -2; a negative one
  // multiplies, so 5 with shift -2 becomes 20. The 64-bit result is saturated, not wrapped.
  return kernel::SaturateToInt32(shift >= 0 ? v >> shift : v * (int64_t{1} << -shift));
}

// The checks every reader makes after its arguments: the signature before,
// the view's size and level shift.
ChartStatus CheckedView(const MapContext& map, ChartView* view) {
  const ChartStatus signature = CheckChartFileSignature(map.cell.file);
  if (signature != kChartOk) return signature;
  kernel::ChartViewWindow(&map, view);
  if (view->width < kLeastViewUnits || view->height < kLeastViewUnits) return kChart1NarrowView;
  // The readers use this difference as a shift count without testing it again, so its range is
  // settled here.
  if (view->levelDifference < kLeastLevelShift || view->levelDifference > kMostLevelShift) {
    return kChart1BadShift;
  }
  return kChartOk;
}

// The checks, then with start set the cursor placed at the layer.
ChartStatus PlaceReader(const MapContext& map, ChartContext* cursor, int32_t start, int32_t kind,
                        ChartView* view) {
  const ChartStatus status = CheckedView(map, view);
  // Without start the cursor is left alone, as it still stands where the previous call stopped.
  if (status != kChartOk || !start) return status;
  return kernel::ChartFindLayerBlock(cursor, &map, static_cast<uint32_t>(kind));
}

// The signature after a walk replaces its result when it fails.
ChartStatus AfterWalk(const MapContext& map, ChartStatus result) {
  const ChartStatus signature = CheckChartFileSignature(map.cell.file);
  return signature != kChartOk ? signature : result;
}

// Appends entries to a buffer; the callers test Fits first.
class BufferWriter {
 public:
  // Word 0 of the buffer is both the count and the write position, so the caller must set it to 0
  // before the first Put.
  BufferWriter(int32_t* buffer, int32_t capacity) : buffer_(buffer), capacity_(capacity) {}
  // The 1 is the count word itself: with 5 words stored, 9 more need a capacity of 15. The sum is
  // 64-bit so that it cannot overflow.
  bool Fits(int32_t words) const { return int64_t{1} + buffer_[0] + words <= capacity_; }
  void Put(int32_t v) { buffer_[1 + buffer_[0]++] = v; }
  // A move-to is three zeros and an absolute point. Its leading zero pair is what tells it from a
  // step, which is why Step drops (0, 0).
  void MoveTo(int32_t x, int32_t y) {
    Put(0);
    Put(0);
    Put(0);
    Put(x);
    Put(y);
  }
  void Step(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return;
    Put(dx);
    Put(dy);
  }

 private:
  int32_t* buffer_;
  int32_t capacity_;
};

// Turns the codes of one record into move-tos and pixel steps. What a step loses in scaling is
// kept as a remainder in the caller's state, so neither a full buffer nor a long run of small
// steps loses distance.
class PolylineDecoder {
 public:
  PolylineDecoder(const ChartView& view, ChartContext& cursor, PolylineReadState& state,
                  BufferWriter& out)
      : view_(view), shift_(view.levelDifference), cursor_(cursor), state_(state), out_(out) {}

  // A part's first point at the cursor.
  void StartPart() {
    const int32_t x = ChartStreamReadWord(cursor_);
    const int32_t y = ChartStreamReadWord(cursor_);
    out_.MoveTo(ToPixels(int64_t{x} - view_.x, shift_), ToPixels(int64_t{y} - view_.y, shift_));
    // The new point is absolute, so remainders of the part before must not leak into it.
    state_.remainderX = state_.remainderY = 0;
  }

  // Decodes codes up to the object's end (true) or until the buffer may not
  // hold the next code's entries (false).
  bool Decode() {
    for (;;) {
      // Tested before a code is read, so a code is never left half decoded and the next call can
      // resume at the cursor.
      if (!out_.Fits(kMostWordsPerCode)) return false;
      // One unit step is enough: a remainder is below a pixel after this line and a code adds less
      // than another pixel. With shift 2, a remainder of 5 gives a step of 1 and leaves 1.
      if (shift_ > 0) out_.Step(WholePixel(state_.remainderX), WholePixel(state_.remainderY));
      // A record without its end code ends at its length.
      if (cursor_.offset >= state_.recordEnd) {
        RoundOff();
        return true;
      }
      const uint8_t code = ChartStreamReadByte(cursor_);
      if (code == kPartStart || code == kObjectEnd) {
        RoundOff();
        if (code == kObjectEnd) return true;
        StartPart();
        continue;
      }
      // A short step packs dx in the high nibble and dy in the low one, so 0x2B is (2, -3). A long
      // step takes two further bytes, so 0x14 0x83 is (20, -3).
      int32_t dx, dy;
      if (code == kLongStep) {
        dx = SignMagnitude(ChartStreamReadByte(cursor_), 7);
        dy = SignMagnitude(ChartStreamReadByte(cursor_), 7);
      } else {
        dx = SignMagnitude(code >> 4, 3);
        dy = SignMagnitude(code & 0xF, 3);
      }
      out_.Step(Scaled(dx, state_.remainderX), Scaled(dy, state_.remainderY));
    }
  }

 private:
  // A remainder that reached a whole pixel gives it up as a unit step.
  int32_t WholePixel(int32_t& remainder) const {
    const int32_t pixel = 1 << shift_;
    if (remainder >= pixel) {
      remainder -= pixel;
      return 1;
    }
    if (remainder <= -pixel) {
      remainder += pixel;
      return -1;
    }
    return 0;
  }

  // Scales the magnitude and puts the sign back, so steps round toward zero in both directions.
  // With shift 2, -7 returns -1 and takes 3 from the remainder; with a negative shift nothing is
  // left over.
  int32_t Scaled(int32_t d, int32_t& remainder) const {
    if (shift_ < 0) return d * (1 << -shift_);
    const int32_t magnitude = d < 0 ? -d : d;
    const int32_t quotient = magnitude >> shift_;
    const int32_t rest = magnitude & ((1 << shift_) - 1);
    remainder += d < 0 ? -rest : rest;
    return d < 0 ? -quotient : quotient;
  }

  // At an object's or a part's end: half a pixel or more left over counts
  // as one.
  void RoundOff() {
    if (shift_ > 0) {
      // With shift 3 half is 4, so a remainder of 4 adds a step of 1 and one of 3 is dropped.
      const int32_t half = (1 << shift_) / 2;
      auto rounded = [half](int32_t r) { return r >= half ? 1 : r <= -half ? -1 : 0; };
      out_.Step(rounded(state_.remainderX), rounded(state_.remainderY));
    }
    state_.remainderX = state_.remainderY = 0;
  }

  const ChartView& view_;
  const int32_t shift_;
  ChartContext& cursor_;
  PolylineReadState& state_;
  BufferWriter& out_;
};

// Whether the 256-unit block of a record's first point lies in the window.
bool BlockInView(const ChartView& view, int32_t x, int32_t y) {
  // Clearing the low eight bits gives the block's corner: a point at 0x1234 is tested as 0x1200.
  const int64_t bx = int64_t{x & ~0xFF} - view.x;
  const int64_t by = int64_t{y & ~0xFF} - view.y;
  return bx >= 0 && bx < view.width && by >= 0 && by < view.height;
}

ChartStatus WalkPolylines(const ChartView& view, ChartContext& cursor, PolylineReadState& state,
                          BufferWriter& out) {
  PolylineDecoder decoder(view, cursor, state, out);
  for (;;) {
    if (state.inRecord) {
      // inRecord stays set, so the next call goes straight back into this record with its
      // remainders.
      if (!decoder.Decode()) return kChart1BufferFull;
      state.inRecord = false;
      // The next record is found by this one's length, wherever the decoder stopped reading.
      cursor.offset = state.recordEnd;
      continue;
    }
    state.recordStart = cursor.offset;
    // The length counts from the record's start, its own two bytes included; 0 ends the layer.
    const uint32_t length = ChartStreamReadWord(cursor);
    if (length == 0) return kChartOk;
    state.recordEnd = state.recordStart + length;
    const uint8_t tag = ChartStreamReadByte(cursor);
    const int32_t x = ChartStreamReadWord(cursor);
    const int32_t y = ChartStreamReadWord(cursor);
    if (tag == kPartStart && BlockInView(view, x, y)) {
      // Back to the point behind the length word and the tag byte, as StartPart reads it itself.
      cursor.offset = state.recordStart + 3;
      // Room for the move-to is certain. The code that ended the previous record had room for two
      // steps and a move-to but wrote at most the two steps; for the first record ReadPolylines
      // has checked the capacity.
      decoder.StartPart();
      state.inRecord = true;
    } else {
      cursor.offset = state.recordEnd;
    }
  }
}

}  // namespace

bool IsPolylineKind(int32_t kind) {
  return kind == kCoastlineKind || kind == kContourKind || kind == kShallowContourKind ||
         kind == kDashedContourKind || (kind >= 52 && kind <= 63);
}

bool IsTextKind(int32_t kind) {
  return kind == kNamesKind || kind == kNavAidTextKind || (kind >= 5 && kind <= 13) || kind == 30 ||
         kind == 31 || (kind >= 100 && kind <= 110);
}

ChartStatus ReadPolylines(const MapContext* map, ChartContext* cursor, PolylineReadState* state,
                          int32_t start, int32_t kind, int32_t* buffer, int32_t capacity) {
  if (!map || !cursor || !state || !buffer) return kChart1MissingArgument;
  if (!IsPolylineKind(kind)) return kChart1BadLayerKind;
  // Room for one record's first point and one code's entries.
  if (capacity < 1 + kMostWordsPerCode + kMoveToWords) return kChart1BadCapacity;
  ChartView view;
  const ChartStatus status = PlaceReader(*map, cursor, start, kind, &view);
  if (status != kChartOk) return status;
  if (start) {
    // The state is cleared along with the placing, since a leftover inRecord would resume a record
    // of an earlier walk.
    if (kind != kCoastlineKind) cursor->offset += kPolylineLayerLead;
    *state = PolylineReadState{};
  }
  // An error returned before this line leaves the buffer as it was.
  buffer[0] = 0;
  BufferWriter out(buffer, capacity);
  return AfterWalk(*map, WalkPolylines(view, *cursor, *state, out));
}

ChartStatus ReadSeedPoints(const MapContext* map, ChartContext* cursor, uint32_t* end,
                           int32_t start, int32_t* buffer, int32_t capacity) {
  if (!map || !cursor || !end || !buffer) return kChart1MissingArgument;
  if (capacity < 1 + kStepWords) return kChart1BadCapacity;
  ChartView view;
  const ChartStatus status = PlaceReader(*map, cursor, start, kSeedPointKind, &view);
  if (status != kChartOk) return status;
  if (start) {
    // Counts single coordinates, two bytes each: 6 values are 12 bytes, or 3 points. The end is
    // handed to the caller because a continued call does not read the count again.
    const uint32_t values = ChartStreamReadWord(*cursor);
    *end = cursor->offset + 2 * values;
  }
  buffer[0] = 0;
  BufferWriter out(buffer, capacity);
  const int32_t shift = view.levelDifference;
  while (cursor->offset < *end) {
    // Points are stored y first and go into the buffer in that order too.
    const int64_t y = int64_t{ChartStreamReadWord(*cursor)} - view.y;
    const int64_t x = int64_t{ChartStreamReadWord(*cursor)} - view.x;
    // Points on the window's edge are dropped as well as those outside.
    if (x <= 0 || x >= view.width || y <= 0 || y >= view.height) continue;
    out.Put(ToPixels(y, shift));
    out.Put(ToPixels(x, shift));
    // Tested after a pair, so there is room for the next one. The buffer may fill with the last
    // point; a further call then finds the cursor at the end and answers success with no points.
    if (!out.Fits(kStepWords)) return AfterWalk(*map, kChart1BufferFull);
  }
  return AfterWalk(*map, kChartOk);
}

ChartStatus ReadTexts(const MapContext* map, ChartContext* cursor, kernel::LabelBlockState* end,
                      int32_t start, int32_t kind, int32_t* buffer, int32_t capacity) {
  if (!map || !cursor || !end || !buffer) return kChart1MissingArgument;
  if (!IsTextKind(kind)) return kChart1BadLayerKind;
  if (capacity < 1) return kChart1BadCapacity;
  ChartView view;
  const ChartStatus status = PlaceReader(*map, cursor, start, kind, &view);
  if (status != kChartOk) return status;
  // The label list is the same buffer of words, read as unsigned.
  return AfterWalk(*map, kernel::ReadChartLabels(&view, cursor, end, start ? 1 : 0,
                                                 reinterpret_cast<uint32_t*>(buffer),
                                                 static_cast<uint32_t>(capacity)));
}

ChartStatus ReadMapTexts(ChartKernelContext* context, int32_t start, int32_t kind, int32_t* buffer,
                         int32_t capacity) {
  if (!context || !buffer) return kChart1MissingArgument;
  if (capacity <= 0) return kChart1BadCapacity;
  MapContext* map = nullptr;
  const ChartStatus status = GetMapContext(context, &map);
  if (status != kChartOk) return status;
  // Cursor and state are shared by all callers of this function, so a walk begun with start must
  // be finished before another begins.
  auto& texts = gChartGlue->texts;
  return ReadTexts(map, &texts.cursor, &texts.state, start, kind, buffer, capacity);
}

// ---- rotation ----------------------------------------------------------------------

bool ChartViewTurned(const kernel::ChartViewTransform& view) {
  // The angle is cut to whole degrees: 0.9 degrees counts as not turned, 1.2 as turned.
  return static_cast<int32_t>(view.angle * 180.0 / std::numbers::pi) != 0;
}

// Adds up the steps to unrotated points, turns each point and stores the difference from the
// turned point before it, so rounding errors do not pile up along the line. Output is never longer
// than the input read so far, which makes working in place possible.
ChartStatus RotatePolylines(int32_t* buffer, const kernel::ChartViewTransform* view,
                            RotationCarry* carry) {
  if (!buffer || !view) return kRotateMissingArgument;
  if (!ChartViewTurned(*view)) return kChartOk;
  // A buffer that continues a polyline begins with steps from the last point of the previous
  // buffer; the carry supplies that point.
  RotationCarry at = carry ? *carry : RotationCarry{};
  const int32_t end = 1 + buffer[0];
  int32_t read = 1, write = 1;
  while (read + kStepWords <= end) {
    if (buffer[read] == 0 && buffer[read + 1] == 0 && read + kMoveToWords <= end) {
      at.x = kernel::SaturateToInt32(int64_t{buffer[read + 3]} - view->originX);
      at.y = kernel::SaturateToInt32(int64_t{buffer[read + 4]} - view->originY);
      kernel::ChartRotatePoint(*view, at.x, at.y, at.rotatedX, at.rotatedY);
      buffer[write] = buffer[write + 1] = buffer[write + 2] = 0;
      // Origin and offset go only into the stored point. The carried one stays relative to the
      // origin, as differences do not need them.
      buffer[write + 3] =
          kernel::SaturateToInt32(int64_t{at.rotatedX} + view->originX + view->offsetX);
      buffer[write + 4] =
          kernel::SaturateToInt32(int64_t{at.rotatedY} + view->originY + view->offsetY);
      read += kMoveToWords;
      write += kMoveToWords;
      continue;
    }
    at.x = kernel::SaturateToInt32(int64_t{at.x} + buffer[read]);
    at.y = kernel::SaturateToInt32(int64_t{at.y} + buffer[read + 1]);
    int32_t rx, ry;
    kernel::ChartRotatePoint(*view, at.x, at.y, rx, ry);
    const int32_t dx = kernel::SaturateToInt32(int64_t{rx} - at.rotatedX);
    const int32_t dy = kernel::SaturateToInt32(int64_t{ry} - at.rotatedY);
    at.rotatedX = rx;
    at.rotatedY = ry;
    read += kStepWords;
    // A step that rounds to nothing must go, since a zero pair would be read as a move-to.
    if (dx == 0 && dy == 0) continue;
    buffer[write++] = dx;
    buffer[write++] = dy;
  }
  buffer[0] = write - 1;
  if (carry) *carry = at;
  return kChartOk;
}

ChartStatus RotateSeedPoints(int32_t* buffer, const kernel::ChartViewTransform* view) {
  if (!buffer || !view) return kRotateMissingArgument;
  if (!ChartViewTurned(*view)) return kChartOk;
  for (int32_t i = 1; i + 1 <= buffer[0]; i += 2) {
    int32_t x, y;
    // Each pair holds y and then x, so both reading and writing back swap the indices.
    kernel::ChartRotateViewPoint(view, buffer[i + 1], buffer[i], &x, &y);
    buffer[i] = y;
    buffer[i + 1] = x;
  }
  return kChartOk;
}

ChartStatus RotateTexts(int32_t* buffer, const kernel::ChartViewTransform* view) {
  if (!buffer || !view) return kRotateMissingArgument;
  if (!ChartViewTurned(*view)) return kChartOk;
  TextRecordWalk walk(buffer);
  TextRecord record;
  while (walk.Next(&record)) {
    int32_t* tail = buffer + walk.TailAt();
    // The position turns about the view's origin, while the (dx, dy) pair is turned as a plain
    // vector. The flags at tail[2] stay untouched.
    kernel::ChartRotateViewPoint(view, record.x, record.y, &tail[0], &tail[1]);
    kernel::ChartRotatePoint(*view, record.dx, record.dy, tail[3], tail[4]);
  }
  return kChartOk;
}

// Unpacks a text of four characters per word, lowest byte first, then reads the fixed tail from
// the next whole word. A zero byte ends the text, as does a character with the top bit set:
// 0x0000C241 is "AB".
bool TextRecordWalk::Next(TextRecord* record) {
  const int32_t end = 1 + buffer_[0];
  int32_t length = 0;
  int32_t word = at_;
  bool ended = false;
  for (; word < end && !ended; ++word) {
    const uint32_t w = static_cast<uint32_t>(buffer_[word]);
    for (int32_t k = 0; k < 4 && !ended; ++k) {
      const uint8_t c = static_cast<uint8_t>(w >> (8 * k));
      if (c == 0) {
        ended = true;
        break;
      }
      // Characters beyond the limit are dropped but still scanned, since the tail is found only by
      // reaching the text's end.
      if (length < static_cast<int32_t>(kernel::kMostLabelCharacters)) {
        record->text[length++] = static_cast<char>(c & ~kLastCharacter);
      }
      ended = (c & kLastCharacter) != 0;
    }
  }
  // A text without an end or without its full tail finishes the walk, and with at_ at the end
  // later calls answer false too.
  if (!ended || word + kTextTailWords > end) {
    at_ = end;
    return false;
  }
  record->text[length] = '\0';
  // Kept so that RotateTexts can write the turned values back into the record just read.
  tailAt_ = word;
  record->x = buffer_[word];
  record->y = buffer_[word + 1];
  record->flags = buffer_[word + 2];
  record->dx = buffer_[word + 3];
  record->dy = buffer_[word + 4];
  at_ = word + kTextTailWords;
  return true;
}

}  // namespace charts::glue
