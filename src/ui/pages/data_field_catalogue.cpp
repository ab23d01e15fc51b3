/*
 * Describes the data fields by their kind number: group, value type, digits, decimals and texts,
 * and whether a field may be offered in a given place. The descriptive lookups read constant
 * tables and answer a kind outside the catalogue with a neutral row or text instead of failing.
 * Availability is judged from a tDataFieldOffer, which CurrentDataFieldOffer gathers from the page
 * settings, the model table and the internal sensors query. That query is the one piece of
 * changeable state kept here, and it is atomic.
 */
#include "ui/pages/data_field_catalogue.h"

#include <atomic>

#include "host/model_table.h"
#include "kernel/date_time.h"
#include "ui/framework/page_manager.h"

namespace ui::pages {

namespace {

#include "ui/pages/generated/data_field_texts.inc"

// The kind is not stored in the row: it is the row's index, shared with the text tables. A row
// added or moved in one table must therefore be added or moved in the others.
struct tCatalogueRow {
  int32_t group;
  int32_t valueType;
  uint8_t digits;
  uint8_t decimals;
};

// By kind 0..33; the texts are kDataFieldNames and its siblings.
constexpr tCatalogueRow kCatalogue[kCatalogueKinds] = {
    {kGpsFieldGroup, kAltitudeValue, 5, 0},          // 0 Altitude
    {kGpsFieldGroup, kSpeedValue, 4, 2},             // 1 Speed
    {kGpsFieldGroup, kTextValue, 8, 0},              // 2 Position
    {kGpsFieldGroup, kTextValue, 8, 0},              // 3 Position
    {kGpsFieldGroup, kTextValue, 8, 0},              // 4 Position
    {kGpsFieldGroup, kSmallDistanceValue, 4, 1},     // 5 Pos Error
    {kGpsFieldGroup, kDirectionValue, 3, 1},         // 6 Track
    {kNavigationFieldGroup, kDirectionValue, 3, 1},  // 7 Bearing
    {kNavigationFieldGroup, kTextValue, 6, 0},       // 8 CDI Graphic
    {kNavigationFieldGroup, kSpeedValue, 4, 2},      // 9 Closing Spd
    {kNavigationFieldGroup, kDirectionValue, 3, 2},  // 10 Course
    {kNavigationFieldGroup, kDistanceValue, 3, 1},   // 11 Off Course
    {kNavigationFieldGroup, kTextValue, 10, 0},      // 12 Destination
    {kNavigationFieldGroup, kDistanceValue, 5, 2},   // 13 Distance
    {kNavigationFieldGroup, kDistanceValue, 4, 2},   // 14 Dest. Arrow
    {kArrivalFieldGroup, kTimeOfDayValue, 6, 0},     // 15 Arrival Time
    {kArrivalFieldGroup, kDurationValue, 6, 0},      // 16 Travel Time
    {kArrivalFieldGroup, kTimeOfDayValue, 6, 0},     // 17 UTC Arrival
    {kArrivalFieldGroup, kTimeOfDayValue, 6, 0},     // 18 Total Arrival
    {kArrivalFieldGroup, kDurationValue, 6, 0},      // 19 Total Travel
    {kArrivalFieldGroup, kTimeOfDayValue, 6, 0},     // 20 T-UTC Arrival
    {kArrivalFieldGroup, kDistanceValue, 5, 2},      // 21 Total Distance
    {kTripFieldGroup, kDistanceValue, 6, 2},         // 22 Odometer
    {kTripFieldGroup, kSpeedValue, 3, 2},            // 23 Avg Speed
    {kTripFieldGroup, kDistanceValue, 5, 2},         // 24 Trip Dist
    {kTripFieldGroup, kSpeedValue, 3, 2},            // 25 Max Speed
    {kTripFieldGroup, kDurationValue, 6, 0},         // 26 Trip Time
    {kTimeFieldGroup, kDateValue, 6, 0},             // 27 Date
    {kTimeFieldGroup, kHoursValue, 6, 2},            // 28 Hours Used
    {kTimeFieldGroup, kTimeOfDayValue, 6, 0},        // 29 Local Time
    {kTimeFieldGroup, kTimeOfDayValue, 6, 0},        // 30 UTC Time
    {kInternalFieldGroup, kTemperatureValue, 3, 1},  // 31 Internal Temp.
    {kInternalFieldGroup, kVoltageValue, 3, 1},      // 32 Thermistor Resistance
    {kInternalFieldGroup, kVoltageValue, 3, 1},      // 33 Voltage
};
// Stands in for every kind outside the catalogue, negative ones included, so the accessors need no
// error result.
constexpr tCatalogueRow kEmptyRow = {kEmptyFieldGroup, kNoValue, 3, 1};
constexpr const char* kEmptyText = "---";

bool InCatalogue(int32_t kind) {
  return kind >= 0 && kind < kCatalogueKinds;
}

// Both possible results are constants of static storage, so the reference stays valid.
const tCatalogueRow& RowOf(int32_t kind) {
  return InCatalogue(kind) ? kCatalogue[kind] : kEmptyRow;
}

// The kind is checked first, so a bad kind gives "---" whatever the language. A bad language falls
// back to index 0.
tString TextOf(const char* const (&table)[kCatalogueKinds][kLanguageCount], int32_t kind,
               int32_t language) {
  if (!InCatalogue(kind)) return tString::FromText(kEmptyText);
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(table[kind][language]);
}

// The contiguous kinds of groups 1..4.
struct tKindRange {
  // last is the first kind after the range, so a loop runs while kind < last.
  int32_t first, last;
};
// Indexed by group minus kNavigationFieldGroup, so the order must follow the group numbers. Each
// range ends where the next begins, which holds only while the catalogue keeps the kinds of a
// group together.
constexpr tKindRange kGroupRanges[] = {
    {kBearingField, kArrivalField},    // 1: [7, 15)
    {kArrivalField, kOdometerField},   // 2: [15, 22)
    {kOdometerField, kDateField},      // 3: [22, 27)
    {kDateField, kInternalTempField},  // 4: [27, 31)
};

// Null until a query is set; the internal sensors then count as not enabled.
std::atomic<tInternalSensorsQuery> gInternalSensors{nullptr};

}  // namespace

// For a kind outside the catalogue this gives kEmptyFieldGroup, and the three accessors below give
// kNoValue, 3 digits and 1 decimal.
int32_t DataFieldGroup(int32_t kind) {
  return RowOf(kind).group;
}

int32_t DataFieldValueType(int32_t kind) {
  return RowOf(kind).valueType;
}

int32_t DataFieldDigits(int32_t kind) {
  return RowOf(kind).digits;
}

int32_t DataFieldDecimals(int32_t kind) {
  return RowOf(kind).decimals;
}

tString DataFieldName(int32_t kind, int32_t language) {
  return TextOf(kDataFieldNames, kind, language);
}

tString DataFieldAbbrev(int32_t kind, int32_t language) {
  return TextOf(kDataFieldAbbrevs, kind, language);
}

tString DataFieldDescription(int32_t kind, int32_t language) {
  return TextOf(kDataFieldDescriptions, kind, language);
}

tString DestinationLabel(bool passed, int32_t language) {
  // These texts are indexed directly and not through TextOf, so the language needs its own range
  // check.
  if (language < 0 || language >= kLanguageCount) language = 0;
  tString label = tString::FromText((passed ? kGoingFromText : kGoingToText)[language]);
  label.AppendChar(':');
  return label;
}

// Groups outside the four ranges leave first and last untouched, so the caller must set them
// beforehand. Group 3 reads entry 2 and gives 22 and 27, that is kinds 22 to 26.
void CategoryKindRange(int32_t group, int32_t& first, int32_t& last) {
  if (group < kNavigationFieldGroup || group > kTimeFieldGroup) return;
  first = kGroupRanges[group - kNavigationFieldGroup].first;
  last = kGroupRanges[group - kNavigationFieldGroup].last;
}

// ---- What the Data Viewer may offer -------------------------------------------------

tDataFieldOffer CurrentDataFieldOffer() {
  tDataFieldOffer offer;
  ui::framework::tPageSettings settings = ui::framework::DefaultPageSettings();
  // Until the page manager is built, the default settings decide; its client is used only
  // afterwards.
  if (ui::framework::gPageManager.Built())
    ui::framework::tPageManagerClient().LoadSettings(settings);
  offer.unitMode = settings.operatingMode;
  offer.internalSensors = InternalSensorsEnabled();
  offer.voltage = host::GetModelDataFieldFlag() != 0;
  return offer;
}

bool IsDataFieldAvailable(int32_t kind, int32_t layout, int32_t viewerMode, bool clockValid,
                          const tDataFieldOffer& offer) {
  switch (kind) {
    // Kinds 2 and 4 are Position rows of the catalogue but are never offered; kPositionField has a
    // case of its own.
    case 2:
    case 4:
    case kEmptyField:
      return false;
    case kPositionField:
      // In the strip of layout 4 the unit's mode alone decides. In other places the field is
      // refused only in pair mode.
      if (layout == 4 && viewerMode == kViewerStripMode)
        return offer.unitMode != ui::framework::kAviationMode;
      return viewerMode != kViewerPairMode;
    case kDestArrowField:
      return layout != 2 && layout != 4 && layout != 5;
    case kDateField:
      // The date needs a valid clock except in the any-date mode. The other time fields fall to
      // the default and are offered without one.
      return viewerMode == kViewerAnyDateMode || clockValid;
    case kInternalTempField:
    case kThermistorField:
      return offer.internalSensors;
    case kVoltageField:
      return offer.voltage;
    // The kind's range is not checked here, so callers are expected to pass kinds of the catalogue
    // or kEmptyField.
    default:
      return true;
  }
}

// Gathers the offer anew at each call. To test many kinds against the same settings, take one
// offer and pass it to the other overload.
bool IsDataFieldAvailable(int32_t kind, int32_t layout, int32_t viewerMode, bool clockValid) {
  return IsDataFieldAvailable(kind, layout, viewerMode, clockValid, CurrentDataFieldOffer());
}

// Replaces the earlier query; null withdraws it.
void SetInternalSensorsQuery(tInternalSensorsQuery query) {
  gInternalSensors = query;
}

bool InternalSensorsEnabled() {
  // Loaded once, so the pointer tested is the one called even if another thread replaces it
  // meanwhile. The answer is not kept: the query runs at each call.
  const tInternalSensorsQuery query = gInternalSensors.load();
  return query != nullptr && query();
}

}  // namespace ui::pages
