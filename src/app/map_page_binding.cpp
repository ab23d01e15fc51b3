/*
 * Gives the navigation side access to the map pages' stored settings and options. Changes follow
 * one pattern: load the page's whole record, alter the few fields concerned and save it again, so
 * that the other fields keep their stored values. Options are addressed by byte index, which is
 * translated here into named fields. The runway box is the exception, as it is measured from an
 * item information object and touches no record.
 */
#include "app/map_page_binding.h"

#include <cstring>

#include "app/navigation_binding.h"
#include "map/map_settings.h"
#include "ui/pages/runway_diagram.h"

namespace app {

using map::tMapPageOptions;
using map::tMapPageSettings;

namespace {

// Byte of a 32-bit little-endian value.
template <class T>
void SetByteOf(T& value, int16_t byte, uint8_t to) {
  // The byte must be 0..3, since a larger one would shift past the 32 bits. The value goes through
  // memcpy so that any four-byte trivially copyable type can be patched. Example: 0x00000102 with
  // byte 1 set to 5 has shift 8; clearing leaves 0x00000002 and the result is 0x00000502.
  static_assert(sizeof(T) == 4);
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  const int shift = 8 * byte;
  bits = (bits & ~(0xFFu << shift)) | (static_cast<uint32_t>(to) << shift);
  std::memcpy(&value, &bits, 4);
}

// Flags take any nonzero value as on, while the two four-byte fields take the value as it is, one
// byte per call. Index 10, for example, replaces byte 2 of the heading line's length, bits 16 to
// 23. Index 7 belongs to no field and is refused like those above 15.
bool SetOptionByte(tMapPageOptions& o, int16_t index, uint8_t value) {
  const bool on = value != 0;
  switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
      SetByteOf(o.orientation, index, value);
      return true;
    case 4:
      o.rangeRings = on;
      return true;
    case 5:
      o.autoZoom = on;
      return true;
    case 6:
      o.viewDestination = on;
      return true;
    case 8:
    case 9:
    case 10:
    case 11:
      SetByteOf(o.headingLineLength, static_cast<int16_t>(index - 8), value);
      return true;
    case 12:
      o.headingLineMarks = on;
      return true;
    case 13:
      o.headingLineTimes = on;
      return true;
    case 14:
      o.spare = on;
      return true;
    case 15:
      o.compassOverlay = on;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool tMapPageSettingsLinks::LoadRouteDisplay(int16_t page, navigation::tRouteDisplay& display,
                                             int16_t& routeSlot) {
  tMapPageSettings s;
  map::LoadMapPageSettings(page, s);
  switch (s.mode) {
    case map::kMapModeRoute:
    case map::kMapModeViewRoute:
      display = navigation::tRouteDisplay::kPageRoute;
      break;
    case map::kMapModeFind:
      display = navigation::tRouteDisplay::kHidden;
      break;
    default:
      display = navigation::tRouteDisplay::kTarget;
      break;
  }
  // Filled in every mode, so the slot means something only together with the display chosen above.
  routeSlot = s.routeIndex;
  return true;
}

void tMapPageSettingsLinks::ResetOnReload(int16_t page, bool clearFlag) {
  tMapPageSettings s;
  map::LoadMapPageSettings(page, s);
  s.mode = map::kMapModeNone;
  if (clearFlag) s.itemChosen = false;
  // The false saves the record without committing it.
  map::SaveMapPageSettings(page, s, false);
}

bool tMapPageSettingsLinks::SaveMapPageView(int16_t page, double rangeMetres,
                                            const tMercatorPos& centre) {
  tMapPageSettings s;
  map::LoadMapPageSettings(page, s);
  s.range = rangeMetres;
  s.cursorUp = false;
  s.centrePos = centre;
  map::SaveMapPageSettings(page, s, false);
  return true;
}

bool tMapPageSettingsLinks::SaveMapPageOption(int16_t page, int16_t byteIndex, uint8_t value) {
  tMapPageOptions o;
  map::LoadMapPageOptions(page, o);
  // A refused index returns before the save, so the stored options stay as they were.
  if (!SetOptionByte(o, byteIndex, value)) return false;
  map::SaveMapPageOptions(page, o);
  return true;
}

void WriteEveryMapPageSettings() {
  for (int16_t entry = 0; entry < map::kMapPageEntries; ++entry) {
    tMapPageSettings s;
    // The load and save pair is not idle work: the load supplies defaults for a missing record,
    // and the save is what stores them.
    map::LoadMapPageSettings(entry, s);
    map::SaveMapPageSettings(entry, s, false);
  }
}

bool tMapPageSettingsLinks::MeasureRunwayBox(const tSharedObjectRef& info, tMercatorPos& corner,
                                             tMercatorPos& size) {
  // A reference that holds nothing or another kind of object gives null here, and the false answer
  // leaves corner and size untouched.
  const auto* held = dynamic_cast<const tMapItemInfoObject*>(info.Get());
  if (!held) return false;
  // GetRunwayBounds takes size before corner, the reverse of this method's order; both have the
  // same type, so the compiler would not notice a swap.
  ui::pages::GetRunwayBounds(held->info.airport, size, corner, false);
  return true;
}

}  // namespace app
