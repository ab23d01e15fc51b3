/*
 * Builds a gauge specification from a constant description, compares two of them, and writes or
 * reads one as a stream. The stream form is a bare sequence of fields without tags or a version,
 * so the writer and the reader must keep the same order and widths. A new field has to be added to
 * the constructor, the comparison, the writer and the reader alike.
 */
#include "ui/controls/gauge_spec.h"

#include "kernel/stream.h"

namespace ui::controls {

namespace {

// A description may leave a caption null, which becomes an empty string.
tString Caption(const char* text) {
  return text ? tString::FromText(text) : tString();
}

// The 16-bit fields of the stream form, read into a 32-bit field: a short
// stream leaves the field's 16 bits as they were.
void ReadShortInto(tStream& stream, int32_t& field) {
  // The value passes through 16 bits and is sign-extended again, so the field must lie within
  // -32768..32767; 40000 would turn into -25536.
  int16_t v = static_cast<int16_t>(field);
  stream.ReadShort(v);
  field = v;
}

void ReadBoolInto(tStream& stream, uint8_t& field) {
  // Starting from the present flag keeps v defined if nothing is read. Any nonzero flag comes out
  // as 1.
  bool v = field != 0;
  stream.ReadBool(v);
  field = v ? 1 : 0;
}

}  // namespace

tGaugeSpec::tGaugeSpec(int32_t kind, const tGaugeDescription& d)
    : kind(kind),
      caption1(Caption(d.caption1)),
      caption2(Caption(d.caption2)),
      startAngle(d.startAngle),
      endAngle(d.endAngle),
      minimum(d.minimum),
      maximum(d.maximum),
      tickStep(d.tickStep),
      majorInterval(d.majorInterval),
      compact(d.compact),
      letterSet(d.letterSet),
      reversed(d.reversed),
      needleStyle(d.needleStyle),
      window(d.window),
      boxedNumbers(d.boxedNumbers),
      colourSet(d.colourSet),
      captionPosition(d.captionPosition) {
  for (int i = 0; i < kGaugeBands; ++i) {
    bandOn[i] = d.bandOn[i];
    bandFrom[i] = d.bandFrom[i];
    bandTo[i] = d.bandTo[i];
  }
}

bool tGaugeSpec::operator==(const tGaugeSpec& o) const {
  // The limits of a band count even when the band is off, so two specs that differ only there are
  // unequal.
  for (int i = 0; i < kGaugeBands; ++i)
    if (bandOn[i] != o.bandOn[i] || bandFrom[i] != o.bandFrom[i] || bandTo[i] != o.bandTo[i])
      return false;
  return kind == o.kind && caption1 == o.caption1 && caption2 == o.caption2 &&
         startAngle == o.startAngle && endAngle == o.endAngle && minimum == o.minimum &&
         maximum == o.maximum && tickStep == o.tickStep && majorInterval == o.majorInterval &&
         compact == o.compact && letterSet == o.letterSet && reversed == o.reversed &&
         needleStyle == o.needleStyle && window == o.window && boxedNumbers == o.boxedNumbers &&
         colourSet == o.colourSet && captionPosition == o.captionPosition;
}

tStream& WriteGaugeSpec(tStream& s, const tGaugeSpec& spec) {
  s.WriteShort(static_cast<int16_t>(spec.kind));
  s.WriteShort(static_cast<int16_t>(spec.window));
  s.WriteShort(static_cast<int16_t>(spec.boxedNumbers));
  s.WriteShort(static_cast<int16_t>(spec.colourSet));
  s.WriteShort(static_cast<int16_t>(spec.needleStyle));
  s.WriteString(spec.caption1);
  s.WriteString(spec.caption2);
  s.WriteInt(spec.startAngle);
  s.WriteInt(spec.endAngle);
  s.WriteInt(spec.minimum);
  s.WriteInt(spec.maximum);
  s.WriteInt(spec.tickStep);
  s.WriteInt(spec.majorInterval);
  s.WriteShort(static_cast<int16_t>(spec.letterSet));
  s.WriteShort(static_cast<int16_t>(spec.reversed));
  s.WriteShort(static_cast<int16_t>(spec.captionPosition));
  // Stored as a plain flag: a nonzero value other than 1 would read back as 1 and no longer
  // compare equal.
  s.WriteBool(spec.compact != 0);
  // Bands are written whole, on or off, so kGaugeBands is part of the stream form and changing it
  // shifts whatever follows.
  for (int i = 0; i < kGaugeBands; ++i) {
    s.WriteBool(spec.bandOn[i] != 0);
    s.WriteInt(spec.bandFrom[i]);
    s.WriteInt(spec.bandTo[i]);
  }
  return s;
}

tStream& ReadGaugeSpec(tStream& s, tGaugeSpec& spec) {
  // The earlier contents of spec matter, since the 16-bit and flag fields start from them.
  ReadShortInto(s, spec.kind);
  ReadShortInto(s, spec.window);
  ReadShortInto(s, spec.boxedNumbers);
  ReadShortInto(s, spec.colourSet);
  ReadShortInto(s, spec.needleStyle);
  s.ReadString(spec.caption1);
  s.ReadString(spec.caption2);
  s.ReadInt(spec.startAngle);
  s.ReadInt(spec.endAngle);
  s.ReadInt(spec.minimum);
  s.ReadInt(spec.maximum);
  s.ReadInt(spec.tickStep);
  s.ReadInt(spec.majorInterval);
  ReadShortInto(s, spec.letterSet);
  ReadShortInto(s, spec.reversed);
  ReadShortInto(s, spec.captionPosition);
  ReadBoolInto(s, spec.compact);
  for (int i = 0; i < kGaugeBands; ++i) {
    ReadBoolInto(s, spec.bandOn[i]);
    s.ReadInt(spec.bandFrom[i]);
    s.ReadInt(spec.bandTo[i]);
  }
  return s;
}

}  // namespace ui::controls
