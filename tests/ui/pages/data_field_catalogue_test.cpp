// The data-field catalogue's rows and texts, and which kinds the Data Viewer
// may offer.
#include "ui/pages/data_field_catalogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kernel/char_bank.h"
#include "kernel/date_time.h"

namespace ui::pages {
namespace {

// Pins the data-field catalogue to literal values and then checks the rules that decide whether a
// kind may be offered. The lookups take a kind and, for texts, a language index, and the tests
// probe both inside and outside their ranges. Expected rows sit in kEnglish, one per kind in kind
// order, each holding the English name and abbreviation, then group, value type, digits and
// decimals. The offer rules are tested with an explicit tDataFieldOffer, so those cases depend on
// no outside state. The internal-sensors query is shared state, so the last test must unbind it
// before it ends.
struct tRow {
  int32_t kind;
  const char* name;
  const char* abbrev;
  int32_t group, type, digits, decimals;
};

// clang-format off
const tRow kEnglish[] = {
    {0, "Altitude", "ALT", 0, 2, 5, 0},          {1, "Speed", "GS", 0, 6, 4, 2},
    {2, "Position", "Position", 0, 17, 8, 0},    {3, "Position", "Position", 0, 17, 8, 0},
    {4, "Position", "Position", 0, 17, 8, 0},    {5, "Pos Error", "EPE", 0, 1, 4, 1},
    {6, "Track", "TRK", 0, 4, 3, 1},             {7, "Bearing", "BRG", 1, 4, 3, 1},
    {8, "CDI Graphic", "CDI", 1, 17, 6, 0},      {9, "Closing Spd", "CS", 1, 6, 4, 2},
    {10, "Course", "CRS", 1, 4, 3, 2},           {11, "Off Course", "XTK", 1, 0, 3, 1},
    {12, "Destination", "Dest", 1, 17, 10, 0},   {13, "Distance", "DST", 1, 0, 5, 2},
    {14, "Dest. Arrow", "Steer", 1, 0, 4, 2},    {15, "Arrival Time", "ETA", 2, 11, 6, 0},
    {16, "Travel Time", "ETE", 2, 12, 6, 0},     {17, "UTC Arrival", "U-ETA", 2, 11, 6, 0},
    {18, "Total Arrival", "T-ETA", 2, 11, 6, 0}, {19, "Total Travel", "T-ETE", 2, 12, 6, 0},
    {20, "T-UTC Arrival", "T-UTC", 2, 11, 6, 0}, {21, "Total Distance", "T-DST", 2, 0, 5, 2},
    {22, "Odometer", "ODO", 3, 0, 6, 2},         {23, "Avg Speed", "AVG", 3, 6, 3, 2},
    {24, "Trip Dist", "TRP-D", 3, 0, 5, 2},      {25, "Max Speed", "MAX", 3, 6, 3, 2},
    {26, "Trip Time", "TRP-T", 3, 12, 6, 0},     {27, "Date", "Date", 4, 13, 6, 0},
    {28, "Hours Used", "HRS", 4, 14, 6, 2},      {29, "Local Time", "Time", 4, 11, 6, 0},
    {30, "UTC Time", "UTC", 4, 11, 6, 0},        {31, "Internal Temp.", "Tint", 5, 7, 3, 1},
    {32, "Thermistor Resistance", "Rtherm", 5, 8, 3, 1},
    {33, "Voltage", "Volts", 5, 8, 3, 1},
};
// clang-format on

TEST(DataFieldCatalogue, RowsAndEnglishTextsAreTheCatalogues) {
  // A kind added to the catalogue without a row here stops the test at once, before the loop can
  // pass over it in silence.
  ASSERT_EQ(std::size(kEnglish), static_cast<size_t>(kCatalogueKinds));
  for (const tRow& r : kEnglish) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(DataFieldName(r.kind, 0).ToUtf8(), r.name);
    EXPECT_EQ(DataFieldAbbrev(r.kind, 0).ToUtf8(), r.abbrev);
    EXPECT_EQ(DataFieldGroup(r.kind), r.group);
    EXPECT_EQ(DataFieldValueType(r.kind), r.type);
    EXPECT_EQ(DataFieldDigits(r.kind), r.digits);
    EXPECT_EQ(DataFieldDecimals(r.kind), r.decimals);
  }
  // The unit's own descriptions, as they are written.
  EXPECT_EQ(
      DataFieldDescription(5, 0).ToUtf8(),
      "The maximum error radius for a position fix.  Measured as distance from current position.");
  EXPECT_EQ(DataFieldDescription(15, 0).ToUtf8(),
            "The estimated time of arival to the next waypoint.");
  EXPECT_EQ(DataFieldDescription(30, 0).ToUtf8(),
            "Universal Coordinated Time (Zulu or Greenwich Mean Time, GMT)");
}

// A unit the unit's fonts can draw: bank 0, or a letter or the blank of
// bank 1 (bank 1 holds nothing else).
bool Drawable(tUnit unit) {
  // Bank 0 passes whatever the character, so only units of other banks are examined further.
  if (UnitBank(unit) == 0) return true;
  // The character alone does not name its bank, so the bank is tested again below: a unit of bank
  // 2 fails even when its character is 0xC0 or above.
  const uint8_t c = UnitChar(unit);
  return UnitBank(unit) == 1 && (c >= 0xC0 || c == 0x21 || c == 0x31 || c == ' ');
}

// Walks each pair of kind and language through all three texts. The trace names the pair, because
// the failing line is the same for all of them.
TEST(DataFieldCatalogue, EveryKindHasDrawableTextsInElevenLanguages) {
  for (int32_t kind = 0; kind < kCatalogueKinds; ++kind) {
    for (int32_t language = 0; language < kLanguageCount; ++language) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << " language " << language);
      for (const tString& text : {DataFieldName(kind, language), DataFieldAbbrev(kind, language),
                                  DataFieldDescription(kind, language)}) {
        // An empty text would make the character loop below run zero times and pass, so emptiness
        // has to be ruled out first.
        ASSERT_FALSE(text.IsEmpty());
        for (int i = 0; i < text.Length(); ++i) EXPECT_TRUE(Drawable(text.At(i))) << text.ToUtf8();
      }
    }
    // Translated: the eighth language in Cyrillic letters of bank 1.
    const tString russian = DataFieldName(kind, 7);
    // One unit of bank 1 is enough. This tells a name that is still English from a translated one,
    // but does not judge the wording.
    bool cyrillic = false;
    for (int i = 0; i < russian.Length(); ++i) cyrillic |= UnitBank(russian.At(i)) == 1;
    EXPECT_TRUE(cyrillic) << kind;
    // The descriptions are compared rather than the names, since short names may be equal in two
    // languages: kind 13 reads "Distance" in both language 0 and language 1.
    EXPECT_NE(DataFieldDescription(kind, 2), DataFieldDescription(kind, 0)) << kind;
  }
  EXPECT_EQ(DataFieldName(13, 1).ToUtf8(), "Distance");
  EXPECT_EQ(DataFieldName(0, 2).ToUtf8(), "H\xC3\xB6he");
  EXPECT_EQ(DataFieldName(13, 7).ToUtf8(),
            "\xD0\xA0\xD0\xB0\xD1\x81\xD1\x81\xD1\x82\xD0\xBE\xD1\x8F\xD0\xBD\xD0\xB8\xD0\xB5");
  // A language outside the table reads English.
  EXPECT_EQ(DataFieldName(13, 11).ToUtf8(), "Distance");
  // A negative index must fall back to English just like one past the end, so a lookup has to
  // check both bounds before it indexes a table.
  EXPECT_EQ(DataFieldAbbrev(13, -1).ToUtf8(), "DST");
}

// The catalogue ends at 33, so 34 is the nearest kind above it and -1 the nearest below. The two
// INT32 limits catch a range check that overflows or narrows the kind.
TEST(DataFieldCatalogue, KindsOutsideTheCatalogueAnswerTheEmptyKind) {
  for (int32_t kind : {34, 35, 36, -1, 100, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(DataFieldGroup(kind), kEmptyFieldGroup);
    EXPECT_EQ(DataFieldValueType(kind), kNoValue);
    EXPECT_EQ(DataFieldDigits(kind), 3);
    EXPECT_EQ(DataFieldDecimals(kind), 1);
    // The placeholder is the same in English and in language 7, so it is not a translated text.
    for (int32_t language : {0, 7}) {
      EXPECT_EQ(DataFieldName(kind, language).ToUtf8(), "---");
      EXPECT_EQ(DataFieldAbbrev(kind, language).ToUtf8(), "---");
      EXPECT_EQ(DataFieldDescription(kind, language).ToUtf8(), "---");
    }
  }
}

// The ranges are half open: group 1 is 7 to 14, and its end, 15, is the start of group 2.
// Reordering or inserting kinds would break a group's single range.
TEST(DataFieldCatalogue, GroupsOneToFourAreContiguousRanges) {
  const struct {
    int32_t group, first, last;
  } ranges[] = {{1, 7, 15}, {2, 15, 22}, {3, 22, 27}, {4, 27, 31}};
  for (const auto& r : ranges) {
    // No group starts or ends at -5, so an output left unwritten shows up in the comparisons
    // below.
    int32_t first = -5, last = -5;
    CategoryKindRange(r.group, first, last);
    EXPECT_EQ(first, r.first) << r.group;
    EXPECT_EQ(last, r.last) << r.group;
    // Compares membership in both directions. For group 3 the range is 22 to 27, so kind 26 must
    // belong to the group and kind 27 must not.
    for (int32_t kind = 0; kind < kCatalogueKinds; ++kind)
      EXPECT_EQ(DataFieldGroup(kind) == r.group, kind >= first && kind < last) << kind;
  }
  // Groups 0 and 5 do have kinds in the catalogue, yet they get no range. The outputs keep their
  // old values, so a caller has to set them beforehand.
  for (int32_t group : {0, 5, 6, 7, -1}) {
    int32_t first = -5, last = -6;
    CategoryKindRange(group, first, last);
    EXPECT_EQ(first, -5) << group;
    EXPECT_EQ(last, -6) << group;
  }
}

// The flag picks the "From" wording, and a language outside the table, such as 40, falls back to
// English here too.
TEST(DataFieldCatalogue, TheDestinationsLabels) {
  EXPECT_EQ(DestinationLabel(false, 0).ToUtf8(), "Going To:");
  EXPECT_EQ(DestinationLabel(true, 0).ToUtf8(), "Going From:");
  EXPECT_EQ(DestinationLabel(false, 2).ToUtf8(), "Nach:");
  EXPECT_EQ(DestinationLabel(true, 40).ToUtf8(), "Going From:");
}

// ---- What the Data Viewer may offer -------------------------------------------------

struct tOfferCase {
  // The inputs of one availability question, with the expected answer last.
  int32_t kind, layout, mode;
  bool clock;
  tDataFieldOffer offer;
  bool available;
};

TEST(DataFieldOffer, EachRuleInOrder) {
  // The members are unitMode, internalSensors and voltage, in that order. Each of the other three
  // offers differs from this one in a single member, so a changed answer points at that member.
  const tDataFieldOffer plain{0, false, true};
  const tDataFieldOffer aviation{2, false, true};
  const tDataFieldOffer sensors{0, true, true};
  const tDataFieldOffer noVoltage{0, false, false};
  // clang-format off
  const std::vector<tOfferCase> cases = {
      // 1. never
      {2, 0, 0, true, plain, false},    {4, 0, 0, true, plain, false},    {35, 0, 0, true, plain, false},
      {35, 4, 1, true, sensors, false},
      // 2. "Position": layout 4 strip mode by the unit mode, else by the viewer mode
      {3, 4, 0, true, plain, true},     {3, 4, 0, true, aviation, false}, {3, 4, 3, true, plain, false},
      {3, 4, 1, true, aviation, true},  {3, 0, 0, true, aviation, true},  {3, 0, 3, true, plain, false},
      {3, 2, 1, false, plain, true},
      // 3. "Dest. Arrow" not in layouts 2, 4, 5
      {14, 0, 0, true, plain, true},    {14, 1, 0, true, plain, true},    {14, 2, 0, true, plain, false},
      {14, 3, 3, true, plain, true},    {14, 4, 0, true, plain, false},   {14, 5, 1, true, plain, false},
      {14, 6, 0, false, plain, true},
      // 4. "Date": mode 1 always, else by the clock
      {27, 0, 1, false, plain, true},   {27, 0, 0, false, plain, false},  {27, 0, 3, false, plain, false},
      {27, 0, 0, true, plain, true},    {27, 4, 3, true, plain, true},
      // 5. the internal sensors' switch
      {31, 0, 0, true, plain, false},   {32, 0, 1, true, plain, false},   {31, 0, 0, true, sensors, true},
      {32, 2, 3, false, sensors, true},
      // 6. the model's voltage flag
      {33, 0, 0, true, plain, true},    {33, 0, 0, true, noVoltage, false},
      // 7. everything else, outside the catalogue too
      {0, 4, 3, false, noVoltage, true}, {13, 2, 0, false, aviation, true}, {30, 5, 1, false, plain, true},
      {34, 0, 0, false, plain, true},   {-1, 0, 0, false, plain, true},   {99, 4, 3, true, plain, true},
  };
  // clang-format on
  for (const tOfferCase& c : cases) {
    // The offer is passed in, so the bound sensors query plays no part. For example, kind 3 in
    // layout 4 and mode 0 is available with unit mode 0 but not with 2, while in layout 0 the same
    // aviation offer leaves it available.
    EXPECT_EQ(IsDataFieldAvailable(c.kind, c.layout, c.mode, c.clock, c.offer), c.available)
        << "kind " << c.kind << " layout " << c.layout << " mode " << c.mode << " clock " << c.clock
        << " unit mode " << c.offer.unitMode << " sensors " << c.offer.internalSensors
        << " voltage " << c.offer.voltage;
  }
}

// The order matters: the first checks need the query still unbound, so another test that binds it
// must also clear it.
TEST(DataFieldOffer, TheInternalSensorsSwitchIsOffUntilBound) {
  EXPECT_FALSE(InternalSensorsEnabled());
  EXPECT_FALSE(CurrentDataFieldOffer().internalSensors);
  // Without an offer argument the answer follows the current state, which is why the same call
  // turns true once a query is bound.
  EXPECT_FALSE(IsDataFieldAvailable(31, 0, 0, true));
  SetInternalSensorsQuery([] { return true; });
  EXPECT_TRUE(InternalSensorsEnabled());
  EXPECT_TRUE(IsDataFieldAvailable(31, 0, 0, true));
  SetInternalSensorsQuery([] { return false; });
  EXPECT_FALSE(InternalSensorsEnabled());
  // Null is a legal argument and means off. It also puts back the state the test started from, so
  // that later tests in the process do not inherit a query.
  SetInternalSensorsQuery(nullptr);
  EXPECT_FALSE(InternalSensorsEnabled());
}

}  // namespace
}  // namespace ui::pages
