#pragma once
// The data-field catalogue: the kinds of value a data box or a data pane can
// show (0..33), each with its group, value type, digit budget, decimals and
// its name, abbreviation and description in the eleven UI languages, and the
// empty kind 35 (no field). Every kind outside 0..33, 34 included, answers as
// the empty kind: group 7, value type 18, 3 digits, 1 decimal, "---" for
// every text.
//
// Also which kinds the Data Viewer of the setup screens may offer.
//
// The accessors are pure functions of the kind: no lock, callable anywhere.

#include <cstdint>

#include "kernel/string.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// Kinds 0..33 are the catalogue's rows.
inline constexpr int32_t kCatalogueKinds = 34;

enum : int32_t {
  kAltitudeField = 0,
  kSpeedField = 1,
  kPositionField = 3,  // 2 and 4 are "Position" too, never offered
  kPosErrorField = 5,
  kTrackField = 6,
  kBearingField = 7,
  kCdiField = 8,
  kClosingSpeedField = 9,
  kCourseField = 10,
  kOffCourseField = 11,
  kDestinationField = 12,
  kDistanceField = 13,
  kDestArrowField = 14,
  kArrivalField = 15,
  kTravelTimeField = 16,
  kUtcArrivalField = 17,
  kTotalArrivalField = 18,
  kTotalTravelField = 19,
  kTotalUtcArrivalField = 20,
  kTotalDistanceField = 21,
  kOdometerField = 22,
  kAverageSpeedField = 23,
  kTripDistanceField = 24,
  kMaxSpeedField = 25,
  kTripTimeField = 26,
  kDateField = 27,
  kHoursUsedField = 28,
  kLocalTimeField = 29,
  kUtcTimeField = 30,
  kInternalTempField = 31,
  kThermistorField = 32,
  kVoltageField = 33,
  kEmptyField = 35,
};

// Field groups: where a kind's value comes from.
enum : int32_t {
  kGpsFieldGroup = 0,         // the GPS data source
  kNavigationFieldGroup = 1,  // the navigation state, below
  kArrivalFieldGroup = 2,
  kTripFieldGroup = 3,
  kTimeFieldGroup = 4,
  kInternalFieldGroup = 5,  // the internal-sensor source
  kEmptyFieldGroup = 7,
};

// Value types: what a kind's number is, and so how it is converted and
// formatted. The numbers between are never used.
enum : int32_t {
  kDistanceValue = 0,       // nautical miles
  kSmallDistanceValue = 1,  // feet
  kAltitudeValue = 2,       // feet
  kDirectionValue = 4,      // radians, true
  kSpeedValue = 6,          // knots
  kTemperatureValue = 7,    // degrees Celsius
  kVoltageValue = 8,        // the battery reading
  kTimeOfDayValue = 11,     // seconds since 2000-01-01 00:00
  kDurationValue = 12,      // seconds
  kDateValue = 13,
  kHoursValue = 14,
  kTextValue = 17,
  kNoValue = 18,  // the empty kind
};

int32_t DataFieldGroup(int32_t kind);
int32_t DataFieldValueType(int32_t kind);
// The digit budget and the decimals handed to FormatNumber.
int32_t DataFieldDigits(int32_t kind);
int32_t DataFieldDecimals(int32_t kind);
// In a UI language (0..10; any other gives English).
tString DataFieldName(int32_t kind, int32_t language);
tString DataFieldAbbrev(int32_t kind, int32_t language);
tString DataFieldDescription(int32_t kind, int32_t language);

// The label of the "Destination" field without abbreviations: "Going To",
// or "Going From" once the destination has been passed; then ":".
tString DestinationLabel(bool passed, int32_t language);

// The kinds of groups 1..4 as the half-open range [first, last); any other
// group leaves both unchanged.
void CategoryKindRange(int32_t group, int32_t& first, int32_t& last);

// ---- What the Data Viewer may offer -------------------------------------------------

// The viewer's modes that the rules know.
enum : int32_t {
  kViewerStripMode = 0,    // choosing the boxes of a data strip
  kViewerAnyDateMode = 1,  // offers the date whatever the clock
  kViewerPairMode = 3,     // its two-field selection window
};

// What the rules read beyond the viewer's own arguments.
struct tDataFieldOffer {
  int32_t unitMode = 0;          // the page manager's operating mode
  bool internalSensors = false;  // InternalSensorsEnabled
  bool voltage = true;           // the model offers the battery voltage
};
// The page manager's settings, the switch below and the emulated model's row.
tDataFieldOffer CurrentDataFieldOffer();

// Whether the viewer may offer the kind in the window layout it edits, in its
// mode, with the local time valid or not. Rules in order: 2, 4 and 35 never;
// 3 ("Position") in layout 4 and the strip mode unless the unit mode is
// aviation, elsewhere unless in the pair mode; 14 not in layouts 2, 4 and 5;
// 27 ("Date") always in mode 1, else only with a valid clock; 31 and 32 only
// with the internal sensors switched on; 33 only where the model offers it;
// every other kind, outside the catalogue too, always.
bool IsDataFieldAvailable(int32_t kind, int32_t layout, int32_t viewerMode, bool clockValid,
                          const tDataFieldOffer& offer);
bool IsDataFieldAvailable(int32_t kind, int32_t layout, int32_t viewerMode, bool clockValid);

// The "Internal Temp." and "Thermistor Resistance" switch of the internal
// system information screen, which binds it; unbound it is off.
using tInternalSensorsQuery = bool (*)();
void SetInternalSensorsQuery(tInternalSensorsQuery query);
bool InternalSensorsEnabled();

}  // namespace ui::pages
