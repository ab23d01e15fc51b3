#pragma once
// tCoordinateField: the entry field for one part of a position written in one
// of the unit's 18 coordinate formats. A position entry screen shows up to
// three of them, one per part: latitude and longitude; zone, easting and
// northing; grid square, easting and northing; and so on. The field takes its
// format segments and its label from the coordinate format table for its
// (format, part); a part the format lacks leaves the field without segments,
// and the field hides itself.
//
// The owner writes the part's text as the position formatting produces it
// (letters, digits and the literal units at the segment positions) with
// SetText, after choosing the format, and parses GetText back. Changing the
// format, part or language never touches the text.
//
// Formats (parts 0 / 1 / 2):
//    0  degrees              latitude / longitude
//    1  degrees and minutes  latitude / longitude
//    2  deg/min/sec          latitude / longitude
//    3  UTM                  zone / easting / northing
//    4, 5  MGRS              zone and letters / easting / northing
//    6  Map Fix              vertical / horizontal
//    7  Loran TD             chain (shown, never edited) / TD 1 / TD 2
//    8, 9  British and Irish grid   letters / easting / northing
//   10..16  the other national grids easting / northing
//   17  Mercator metres      northing / easting
//
// The easting and northing digits of formats 8 to 16 are limited to the
// valid area of their grid, which the positioning code hands over once at
// start-up through LoadCoordinateGridLimits; until then those segments hold
// no limits (0..0).

#include <cstdint>

#include "kernel/string.h"
#include "ui/controls/coordinate_grid_port.h"
#include "ui/controls/edit_field.h"
#include "ui/controls/layer.h"

namespace ui::controls {

inline constexpr int32_t kCoordinateFormatCount = 18;
inline constexpr int16_t kCoordinatePartCount = 3;

// The format segments of one (format, part) entry.
struct tCoordinateFormatEntry {
  const tEntrySegment* segments = nullptr;
  int16_t count = 0;  // 0: the format lacks this part
};

// The entry of (format, part); an empty entry outside the table.
tCoordinateFormatEntry CoordinateFormatEntry(int32_t format, int32_t part);
// The label of (format, part) in a UI language (English for a language
// outside 0..10); empty for a missing part or outside the table.
tString CoordinateLabel(int32_t format, int32_t part, int32_t language);

// Copies the valid area of each grid row into the easting and northing
// digits of its coordinate format. Called once at start-up, before any
// screen builds a coordinate field.
void LoadCoordinateGridLimits(const tCoordinateGridPort& grids);

class tCoordinateField : public tEditField {
 public:
  // Format 1 (degrees and minutes), part 0 (latitude). Dialog templates pass
  // labelAbove true and then give the part with SetPart.
  tCoordinateField(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool labelAbove);
  int GetKind() const override { return kKindCoordinateField; }

  // The UI language of the label and of the hemisphere and direction
  // letters. Hides tEditField::SetLanguage: call it on the coordinate field,
  // so that the label follows.
  void SetLanguage(int32_t language);
  // Each of these loads the entry (format, part) anew. A format outside
  // 0..17 or a part outside 0..2 is not taken.
  void SetFormat(int32_t format);
  void SetPart(int16_t part);
  int32_t Format() const { return format_; }
  int16_t Part() const { return part_; }

  // Loads the segments of (format, part), sets the label in the field's
  // language and shows the field only when the part exists. While editing, a
  // format that changes under the cursor puts the cursor back on its first
  // editable position, and one with nothing to edit ends editing.
  void Apply();

 private:
  bool HoldsFormat(const tCoordinateFormatEntry& entry) const;
  void RestartCursor();

  int32_t format_ = 1;
  int16_t part_ = 0;
};

}  // namespace ui::controls
