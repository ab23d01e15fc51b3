#include "userdata/value_types.h"

#include <cstring>

#include "kernel/stream.h"

namespace userdata {

namespace {

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of text (count bytes) of at most limit bytes that does
// not end inside a bank escape, walking the text as the decoder reads it.
int32_t CutWithoutSplittingEscapes(const char* text, int32_t count, int32_t limit) {
  int32_t j = 0;
  while (j < count) {
    const bool escape = text[j] == '|' && j + 2 < count && IsDigitByte(text[j + 1]) && text[j + 2] == '|';
    const int32_t step = escape ? 3 : 1;
    if (j + step > limit) break;
    j += step;
  }
  return j;
}

// Reads a narrower field with reader into a 32-bit one, widened as Narrow
// widens; a stream that runs short leaves the field as it was.
template <class Narrow>
void ReadWidened(tStream& stream, int32_t& field, tStream& (tStream::*reader)(Narrow&)) {
  Narrow narrow{};
  const int32_t before = stream.ReadPosition();
  (stream.*reader)(narrow);
  if (stream.ReadPosition() != before) field = narrow;
}

constexpr tUnit kCommentSeparator = CharUnit('~');

// Index of the n-th separator (n >= 1), -1 when there are fewer.
int Separator(const tString& comment, int n) {
  return comment.FindNth(kCommentSeparator, n);
}

int SeparatorCount(const tString& comment) {
  int count = 0;
  for (int i = 0; i < comment.Length(); ++i) {
    if (comment.At(i) == kCommentSeparator) ++count;
  }
  return count;
}

}  // namespace

void tWaypoint::Clear() {
  position = tMercatorPos{};
  altitude = 0;
  name = tString();
  comment = tString();
  creationTime = 0;
  symbol = 0;
  flags = 0;
}

bool tWaypoint::IsIdentical(const tWaypoint& other) const {
  return position.Equals(other.position) && altitude == other.altitude && name.IsEqual(other.name) &&
         comment.IsEqual(other.comment) && creationTime == other.creationTime && symbol == other.symbol &&
         flags == other.flags;
}

int32_t tWaypoint::GetCommentNumber() const {
  return comment.ToInt();
}

void tWaypoint::SetCommentNumber(int32_t n) {
  comment = tString::FromInt(n);
}

tString tWaypoint::CommentPart(int part) const {
  if (part == 0) {
    const int end = Separator(comment, 1);
    return end < 0 ? comment : comment.Mid(0, end - 1);
  }
  const int start = Separator(comment, part);
  if (start < 0) return tString();
  const int end = Separator(comment, part + 1);
  if (end >= 0) return comment.Mid(start + 1, end - 1);
  return part == 1 ? tString() : comment.Mid(start + 1, comment.Length() - 1);
}

void tWaypoint::SetCommentPart(int part, const tString& text) {
  if (part == 0) {
    const int end = Separator(comment, 1);
    if (end >= 0) comment.Delete(0, end);
    comment.InsertUnit(0, kCommentSeparator);
    comment.Insert(0, text);
    return;
  }
  for (int have = SeparatorCount(comment); have < part + 1; ++have) comment.AppendUnit(kCommentSeparator);
  const int start = Separator(comment, part);
  const int end = Separator(comment, part + 1);
  // A comment at the length limit of a string cannot take more separators.
  if (end < 0) return;
  comment.Delete(start + 1, end);
  comment.Insert(start, text);
  comment.InsertUnit(start, kCommentSeparator);
}

tLayoutWindow tLayoutWindow::Empty() {
  tLayoutWindow window;
  window.contentKind = kNoContentKind;
  return window;
}

tStream& WriteShortText(tStream& stream, const tString& text) {
  tSharedPtr bytes = text.ToText();
  int32_t n = 0;
  if (bytes) {
    // The 8-bit form is at most four bytes per unit.
    const int32_t count = static_cast<int32_t>(strnlen(bytes.AtChar(0), static_cast<size_t>(text.Length()) * 4));
    n = CutWithoutSplittingEscapes(bytes.AtChar(0), count, kMaxShortTextBytes);
  }
  stream.WriteByte(static_cast<uint8_t>(n));
  if (n > 0) stream.Write(bytes.AtChar(0), n);
  return stream;
}

tStream& ReadShortText(tStream& stream, tString& text) {
  uint8_t n = 0;
  stream.ReadByte(n);
  // Bytes a short record cannot give stay zero and are dropped as padding.
  char bytes[256] = {};
  if (n > 0) stream.Read(bytes, n);
  // The text is what the writer would write back: up to its first NUL, at
  // most the longest short text. Units kept beyond would count in the byte
  // budget now and be gone after the next save and restart.
  const auto count = static_cast<int32_t>(strnlen(bytes, n));
  text = tString::FromText(bytes, CutWithoutSplittingEscapes(bytes, count, kMaxShortTextBytes));
  return stream;
}

tStream& WriteStoredWaypoint(tStream& stream, const tWaypoint& waypoint) {
  WriteShortText(stream, waypoint.name);
  WriteMercatorPos(stream, waypoint.position);
  stream.WriteInt(waypoint.altitude);
  stream.WriteInt(waypoint.creationTime);
  stream.WriteWord(static_cast<uint16_t>(waypoint.symbol));
  stream.WriteByte(static_cast<uint8_t>(waypoint.flags));
  return stream;
}

tStream& ReadStoredWaypoint(tStream& stream, tWaypoint& waypoint) {
  ReadShortText(stream, waypoint.name);
  ReadMercatorPos(stream, waypoint.position);
  stream.ReadInt(waypoint.altitude);
  stream.ReadInt(waypoint.creationTime);
  ReadWidened(stream, waypoint.symbol, &tStream::ReadWord);
  ReadWidened(stream, waypoint.flags, &tStream::ReadByte);
  return stream;
}

tStream& WriteIcon(tStream& stream, const tIcon& icon) {
  WriteMercatorPos(stream, icon.position);
  return stream.WriteInt(icon.symbol);
}

tStream& ReadIcon(tStream& stream, tIcon& icon) {
  ReadMercatorPos(stream, icon.position);
  return stream.ReadInt(icon.symbol);
}

tStream& WriteLayoutWindowHead(tStream& stream, const tLayoutWindow& window) {
  stream.WriteByte(static_cast<uint8_t>(window.kind));
  return stream.WriteInt(window.parameter);
}

tStream& ReadLayoutWindowHead(tStream& stream, tLayoutWindow& window) {
  ReadWidened(stream, window.kind, &tStream::ReadByte);
  return stream.ReadInt(window.parameter);
}

tStream& WriteLayoutWindowContent(tStream& stream, const tLayoutWindow& window) {
  stream.WriteInt(window.contentId);
  return WriteShortField(stream, window.contentKind);
}

tStream& ReadLayoutWindowContent(tStream& stream, tLayoutWindow& window) {
  stream.ReadInt(window.contentId);
  window.contentFlag = 0;
  return ReadShortField(stream, window.contentKind);
}

tStream& WriteLayoutWindow(tStream& stream, const tLayoutWindow& window) {
  WriteLayoutWindowHead(stream, window);
  stream.WriteShort(window.originX).WriteShort(window.originY);
  stream.WriteShort(window.width).WriteShort(window.height);
  return WriteLayoutWindowContent(stream, window);
}

tStream& ReadLayoutWindow(tStream& stream, tLayoutWindow& window) {
  ReadLayoutWindowHead(stream, window);
  stream.ReadShort(window.originX).ReadShort(window.originY);
  stream.ReadShort(window.width).ReadShort(window.height);
  return ReadLayoutWindowContent(stream, window);
}

tStream& WriteShortField(tStream& stream, int32_t value) {
  return stream.WriteShort(static_cast<int16_t>(value));
}

tStream& ReadShortField(tStream& stream, int32_t& value) {
  ReadWidened(stream, value, &tStream::ReadShort);
  return stream;
}

}  // namespace userdata
