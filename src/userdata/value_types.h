#pragma once
// The values in which user data passes between the user data store and the
// rest of the unit: a waypoint, an icon and one window of a window layout
// (the run of trail points is userdata/point_list.h). Screens, navigation,
// the map and the search service build and read them; the store copies them
// in and out and never hands out its own entries.
//
// Each type has the stream form in which the non-volatile records keep it,
// little-endian and field by field. Those forms keep fewer bits than memory
// does (noted per field), so a value can come back narrower than it went in.
// Readers leave a field whose bytes are missing as it was (the stream's
// rule), so a short record reads as far as it goes.
//
// Plain values: no lock, and no allocation beyond the strings' buffers.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "userdata/layer.h"

namespace kernel {
class tStream;
}

namespace userdata {

// The altitude of a waypoint whose altitude is not known.
inline constexpr int32_t kUnknownAltitude = -10000;
// The longest name a waypoint record keeps, in bytes of escaped 8-bit text.
inline constexpr int32_t kMaxShortTextBytes = 128;
// The content kind of a layout window that shows nothing.
inline constexpr int32_t kNoContentKind = 35;

// A user waypoint. Copying copies both strings.
struct tWaypoint {
  tMercatorPos position;
  int32_t altitude = 0;
  tString name;
  // Kept in memory and in user data files, never in the record store: it is
  // empty after a restart.
  tString comment;
  // tDateTime seconds.
  int32_t creationTime = 0;
  // The record store keeps bits 0 to 15.
  int32_t symbol = 0;
  // The record store keeps bits 0 to 7.
  int32_t flags = 0;

  // What a failed lookup hands out: every field 0, both strings empty.
  void Clear();
  // Every field equal, comment included (names and comments unit by unit).
  bool IsIdentical(const tWaypoint& other) const;

  // The comment as a whole number (tString::ToInt), as the route points
  // the map page makes carry one.
  int32_t GetCommentNumber() const;
  void SetCommentNumber(int32_t n);

  // The comment as up to four short lines separated by "~" of bank 0. Part
  // k lies between separator k and separator k + 1, separator 0 being the
  // start of the text; a part whose opening separator is missing is empty.
  // Without its closing separator part 0 is the whole comment, part 1 is
  // empty and parts 2 and 3 run to the end ("Lake~Pier" has an empty part
  // 1, "Lake~Pier~Dock" a part 2 "Dock").
  void GetCommentPart0(tString& out) const { out = CommentPart(0); }
  void GetCommentPart1(tString& out) const { out = CommentPart(1); }
  void GetCommentPart2(tString& out) const { out = CommentPart(2); }
  void GetCommentPart3(tString& out) const { out = CommentPart(3); }
  // Replaces one part and its closing separator, every other part and
  // separator staying. Part 0 goes in front of the rest (a comment without
  // a separator keeps its old text behind it); parts 1 to 3 first get the
  // separators up to their closing one appended where missing ("Lake" with
  // part 2 "Dock" becomes "Lake~~Dock~").
  void SetCommentPart0(const tString& text) { SetCommentPart(0, text); }
  void SetCommentPart1(const tString& text) { SetCommentPart(1, text); }
  void SetCommentPart2(const tString& text) { SetCommentPart(2, text); }
  void SetCommentPart3(const tString& text) { SetCommentPart(3, text); }

 private:
  tString CommentPart(int part) const;
  void SetCommentPart(int part, const tString& text);
};

// A symbol placed on the map. Two icons are the same icon when position and
// symbol are equal.
struct tIcon {
  tMercatorPos position;
  // All 32 bits are kept.
  int32_t symbol = 0;

  bool Equals(const tIcon& other) const {
    return position.Equals(other.position) && symbol == other.symbol;
  }
  bool operator==(const tIcon& other) const { return Equals(other); }
};

// One window of a window layout; the window compositor gives the fields
// their meaning. The trailing three fields name the data item the window
// shows.
struct tLayoutWindow {
  // The window's id pair. The record keeps the kind's low 8 bits.
  int32_t kind = 0;
  int32_t parameter = 0;
  // First pair: the window's origin; second pair: its size.
  int16_t originX = 0;
  int16_t originY = 0;
  int16_t width = 0;
  int16_t height = 0;
  int32_t contentId = 0;
  // Not kept in the record: reads back as 0.
  uint8_t contentFlag = 0;
  // The record keeps 16 bits, sign-extended on reading.
  int32_t contentKind = 0;

  // What a failed lookup hands out: every field 0, content kind 35.
  static tLayoutWindow Empty();
  bool operator==(const tLayoutWindow&) const = default;
};

// --- Stream forms ------------------------------------------------------------

// Short text, the form of a waypoint's name: one byte n, then n bytes of the
// escaped 8-bit text (tString::ToText). n is at most 128: a longer text is
// cut, and never inside a bank escape, so that the name comes back as its
// first characters rather than with a stray "|1" at its end. Reading takes
// the n bytes the byte gives and keeps what writing would write of them: the
// text ends at its first zero byte and is cut as the writer cuts it, so that
// a name read counts as many units as it will after it is written again.
tStream& WriteShortText(tStream& stream, const tString& text);
tStream& ReadShortText(tStream& stream, tString& text);

// A waypoint as its record keeps it (after the record's slot): short-text
// name, northing, easting, altitude, creation time (int32 each), symbol
// (16 bits, read back without sign), flags (8 bits, read back without sign).
// 20 + n bytes; the comment is not kept and reading leaves it as it was.
tStream& WriteStoredWaypoint(tStream& stream, const tWaypoint& waypoint);
tStream& ReadStoredWaypoint(tStream& stream, tWaypoint& waypoint);

// An icon: northing, easting, symbol, int32 each (12 bytes).
tStream& WriteIcon(tStream& stream, const tIcon& icon);
tStream& ReadIcon(tStream& stream, tIcon& icon);

// A layout window, 19 bytes: the head (kind as one byte, zero-extended on
// reading; parameter int32), the origin and size (four int16), the content
// (content id int32; content kind as int16, sign-extended on reading; the
// content flag is not written and reads as 0).
tStream& WriteLayoutWindowHead(tStream& stream, const tLayoutWindow& window);
tStream& ReadLayoutWindowHead(tStream& stream, tLayoutWindow& window);
tStream& WriteLayoutWindowContent(tStream& stream, const tLayoutWindow& window);
tStream& ReadLayoutWindowContent(tStream& stream, tLayoutWindow& window);
tStream& WriteLayoutWindow(tStream& stream, const tLayoutWindow& window);
tStream& ReadLayoutWindow(tStream& stream, tLayoutWindow& window);

// A 32-bit field kept in 16 bits: written as int16, read back sign-extended.
tStream& WriteShortField(tStream& stream, int32_t value);
tStream& ReadShortField(tStream& stream, int32_t& value);

}  // namespace userdata
