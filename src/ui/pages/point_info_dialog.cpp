// The point information screen: its construction, its contents and action
// list, its keys, its picture and its events. What the actions do is
// point_info_actions.cpp.
#include "ui/pages/point_info_dialog.h"

#include <atomic>
#include <new>

#include "kernel/date_time.h"
#include "kernel/numeric.h"
#include "kernel/system_events.h"
#include "kernel/tests_service.h"
#include "map/database_service.h"
#include "navigation/magnetic_model.h"
#include "navigation/nav_leg.h"
#include "positioning/coord_settings.h"
#include "positioning/gps_service.h"
#include "positioning/position_text.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/detail_list.h"
#include "ui/pages/data_field_units.h"
#include "ui/pages/map_page_neighbours.h"
#include "ui/pages/runway_diagram.h"
#include "userdata/data_storage_client.h"

namespace ui::pages {

namespace {

using D = tPointInfoDialog;

// No caption above the two controls.
constexpr int8_t kNoCaption = 1;

// The list spans y 3 to 212 and the action field y 213 to 236, inside the 180 by 240 window the
// constructors ask for. For items without actions, AddMapItemLines later stretches the list down
// over the field's place.
const tDialogItem kPointInfoItems[D::kControlCount] = {
    TemplateItem(kKindChoiceField, D::kActionField, -1, -1, -1, -1, kNoCaption, 3, 213, 174, 23),
    TemplateItem(kKindDetailList, D::kDetailList, -1, -1, -1, -1, kNoCaption, 3, 3, 174, 209),
    TemplateItem(kKindPicture, D::kPicture, -1, -1, -1, -1, 0, 0, 0, 0, 0),
};

// OnSystemEvent has one branch for each entry. Construct takes the count from the array's size, so
// a new entry needs a new branch there but no other number changed.
const int32_t kPointInfoEvents[] = {kSystemEventUserData, kSystemEventPositionFix};

// Fonts of the description lines.
constexpr int32_t kSmallFont = 10;
constexpr int32_t kListFont = 11;
constexpr int32_t kPositionFont = 20;
constexpr int16_t kRowHeight = 17;
// Indentations: the symbol beside the position, the values beside their
// labels.
constexpr int16_t kSymbolIndent = 124;
constexpr int16_t kValueIndent = 85;
// The image list of the waypoint symbols.
constexpr int32_t kWaypointSymbolList = 0;
// Map item kinds this screen shows, and aviation subtypes.
constexpr int32_t kPlaceKind = 1;
constexpr int32_t kExitKind = 8;
constexpr int32_t kAviationKind = 9;
constexpr int32_t kAirportSubtype = 1;
constexpr int32_t kVorSubtype = 2;
constexpr int32_t kObstacleSubtype = 5;
constexpr int32_t kRunwayAreaSubtype = 6;
constexpr int32_t kAirspaceSubtypeA = 7;
constexpr int32_t kAirspaceSubtypeB = 8;
// Marks a waypoint without altitude. PerformFirstAction stores the same value in the route points
// it makes from map items, and AddWaypointLines leaves the altitude line out when it meets it.
constexpr int32_t kNoAltitude = -10000;
// Compared for exact equality with an item's value; the comparison is reliable because -10000 has
// an exact float representation.
constexpr float kNoElevation = -10000.0f;
// A position fix rebuilds the screen only when more than this has passed since the last OnUpdate:
// at 5000 ms it still waits, at 5001 it goes ahead. Test mode skips the wait.
constexpr uint32_t kFixRefreshMs = 5000;
constexpr int32_t kUnitModeAviation = 2;
// The operating-mode unit of the bearing lines.
constexpr double kPi = 3.14159265358979323846;
// The diagram beside an airport's description.
constexpr tPoint kDiagramOrigin{112, 22};
constexpr tPoint kDiagramSize{48, 60};
constexpr int kDiagramLineEnds = 2;
constexpr int kRunwayColour = 7;
constexpr int kDiagramFillColour = 5;
constexpr int kFillColour = 6;
// The Morse line's dot and dash: glyphs of the font's bank 0.
constexpr uint8_t kMorseDotGlyph = 0x82;
constexpr uint8_t kMorseDashGlyph = 0x81;

#include "ui/pages/generated/point_info_texts.inc"

// The International Morse Code of A-Z and 0-9.
constexpr const char* kMorseLetters[26] = {
    ".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",  "....", "..",
    ".---", "-.-",  ".-..", "--",   "-.",   "---",  ".--.", "--.-", ".-.",
    "...",  "-",    "..-",  "...-", ".--",  "-..-", "-.--", "--.."};
constexpr const char* kMorseDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                          ".....", "-....", "--...", "---..", "----."};

// Shared by the runway and service actions here and, through BoundPointInfoOpeners, by the four
// edits. An opener left empty makes its action answer with a key click.
tPointInfoOpeners gOpeners;

bool IsBank0(tUnit unit, char c) {
  return unit == CharUnit(c);
}

// A text's units as one 8-bit compare: bank 0, each unit equal.
bool Equals(const tString& text, const char* ascii) {
  // The match is exact, case included, so "USA" and "Usa" differ; AddMapItemLines relies on this
  // and spells the country differently for places and for aviation records.
  return text == tString::FromText(ascii);
}

tString Ascii(const char* text) {
  return tString::FromText(text);
}

tString WholeNumberText(double value) {
  return tString::FromText(std::to_string(TruncateToInt(value)).c_str());
}

// "sep" + part onto line, the separator only after a non-empty line.
void AppendPart(tString& line, const tString& part, const char* separator) {
  // An empty part must return before the separator is added, or it would leave a dangling one.
  // Starting from an empty line, "Kansas" gives "Kansas", an empty part changes nothing, and "USA"
  // with ", " gives "Kansas, USA".
  if (part.IsEmpty()) return;
  if (!line.IsEmpty()) line.Append(Ascii(separator));
  line.Append(part);
}

}  // namespace

tString OneLineText(const tString& text) {
  // Works on a copy, so the caller's text keeps its line breaks. Each break becomes a blank of its
  // own: a carriage return followed by a line feed gives two blanks.
  tString line = text;
  line.ReplaceUnit(CharUnit('\r'), CharUnit(' '));
  line.ReplaceUnit(CharUnit('\n'), CharUnit(' '));
  return line;
}

// The Morse line of a navaid's name: the codes of its leading letters and
// digits, two blanks after each, dots and dashes as the font's glyphs.
tString MorseLine(const tString& name) {
  tString line;
  for (int i = 0; i < name.Length(); ++i) {
    const tUnit unit = name.At(i);
    const uint8_t c = UnitChar(unit);
    const char* code = nullptr;
    // Only capitals and digits of bank 0 have a code, and the first other unit ends the line:
    // "AB-1" yields the codes of A and B, and a name starting with a small letter yields an empty
    // line.
    if (UnitBank(unit) == 0 && c >= 'A' && c <= 'Z') code = kMorseLetters[c - 'A'];
    if (UnitBank(unit) == 0 && c >= '0' && c <= '9') code = kMorseDigits[c - '0'];
    if (!code) break;
    line.Append(Ascii(code));
    line.Append(Ascii("  "));
  }
  // The glyphs go in after the loop, when the line holds nothing but dots, dashes and blanks, so
  // no character of the name can be replaced by mistake.
  line.ReplaceUnit(CharUnit('.'), MakeUnit(0, kMorseDotGlyph));
  line.ReplaceUnit(CharUnit('-'), MakeUnit(0, kMorseDashGlyph));
  return line;
}

// A VOR's description ending in "MHz" loses its frequency, which goes to
// frequency: the digits and points between the last other character and
// the unit. A text too short to hold a frequency before the unit is left
// whole.
void CutFrequency(tString& text, tString& frequency) {
  frequency = tString();
  const int length = text.Length();
  // Five units are the least that leave an index for the last frequency digit: the unit takes
  // three, the character before it one. This also keeps the reads below from going before the
  // start of the text.
  if (length < 5) return;
  if (!(IsBank0(text.At(length - 3), 'M') && IsBank0(text.At(length - 2), 'H') &&
        IsBank0(text.At(length - 1), 'z'))) {
    return;
  }
  // The index skips "MHz" and the one character before it, which is not examined. In "SEATTLE
  // 116.8 MHz" the length is 17, so the walk starts at 12, the digit 8, and goes back to the blank
  // at 7.
  const int last = length - 5;
  for (int i = last; i >= 0; --i) {
    const tUnit unit = text.At(i);
    const uint8_t c = UnitChar(unit);
    if (UnitBank(unit) == 0 && ((c >= '0' && c <= '9') || c == '.')) continue;
    // Both ends given to Mid are inclusive, and the character at i goes to neither part: with i =
    // 7 and last = 12 the frequency is "116.8" and the text "SEATTLE". If the walk reaches the
    // start without meeting another character, nothing is cut and frequency stays empty.
    frequency = text.Mid(i + 1, last);
    text = text.Mid(0, i - 1);
    return;
  }
}

// Without the first line, the parts join as "Salem, Oregon, USA 97301": commas up to the country,
// then a blank before the fifth part. A United States item with no locality uses its county
// instead, "Marion County, Oregon, USA 97301". The output must not be one of the item's own
// strings, because it is cleared before they are read.
void FormatItemAddress(tString& out, const map::tMapItemInfo& info, bool withFirstLine) {
  const tString& locality = info.names[0];
  const tString& county = info.names[1];
  const tString& region = info.names[2];
  const tString& country = info.names[3];
  out = tString();
  if (withFirstLine) {
    out = info.last;
    out.AppendChar('\n');
  }
  if (!locality.IsEmpty()) out.Append(locality);
  if (Equals(country, "USA") && out.IsEmpty() && !county.IsEmpty()) {
    out = county;
    out.Append(Ascii(" County"));
  }
  AppendPart(out, region, ", ");
  AppendPart(out, country, ", ");
  AppendPart(out, info.fifth, " ");
}

// Replaces the whole set, so openers missing from the new set are lost even if an earlier call had
// bound them.
void BindPointInfoOpeners(const tPointInfoOpeners& openers) {
  gOpeners = openers;
}

const tPointInfoOpeners& BoundPointInfoOpeners() {
  return gOpeners;
}

// ---- construction ---------------------------------------------------------------------

tPointInfoDialog::tPointInfoDialog(const tDialogRef& parent, bool isWaypointValue, int16_t slot,
                                   const tHandle& itemValue, bool recent, bool closeParentsValue)
    : tDialog(parent, kPointInfoWindow, 0, 0, 180, 240, false) {
  Construct(isWaypointValue, slot, itemValue, recent, closeParentsValue);
}

tPointInfoDialog::tPointInfoDialog(const tDialogRef& parent, bool isWaypointValue, int16_t slot,
                                   const tHandle& itemValue, bool recent,
                                   const tDialogRequest& requestValue, bool closeParentsValue)
    : tDialog(parent, kPointInfoWindow, 0, 0, 180, 240, false), request(requestValue) {
  Construct(isWaypointValue, slot, itemValue, recent, closeParentsValue);
}

// Shows a waypoint only if the parameters exist, their flag is 1 and the content id is a valid
// slot; otherwise the screen is set up for a map item with an empty handle and slot -1. The range
// is checked before the id is narrowed to 16 bits, so a large id cannot wrap round to some other
// slot.
tPointInfoDialog::tPointInfoDialog(const tWindowArgs& a) : tDialog(a) {
  const bool slotGiven = a.params && a.params->flag == 1 && a.params->contentId >= 0 &&
                         a.params->contentId < userdata::kMaxWaypoints;
  Construct(slotGiven, slotGiven ? static_cast<int16_t>(a.params->contentId) : -1, tHandle(),
            false, false);
}

// Common tail of the three constructors. It only records what to show; the store and the map
// database are read later, by Init and OnUpdate.
void tPointInfoDialog::Construct(bool isWaypointValue, int16_t slot, const tHandle& itemValue,
                                 bool recent, bool closeParentsValue) {
  isWaypoint = isWaypointValue ? 1 : 0;
  waypointIndex = slot;
  item = itemValue;
  fromRecentFinds = recent ? 1 : 0;
  closeParents = closeParentsValue ? 1 : 0;
  SetEventTypes(kPointInfoEvents,
                static_cast<int16_t>(sizeof kPointInfoEvents / sizeof kPointInfoEvents[0]));
}

tDialog* MakePointInfoDialog(const tWindowArgs& args) {
  return new (std::nothrow) tPointInfoDialog(args);
}

// The result tells whether the screen object could be allocated, not whether the point exists: an
// item that cannot be read closes the screen during its first OnUpdate.
bool OpenPointInfo(tDialog& parent, bool isWaypointValue, int16_t slot, const tHandle& itemValue,
                   bool recent, const tDialogRequest& requestValue, bool closeParentsValue) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tPointInfoDialog(tDialogRef(&parent), isWaypointValue, slot,
                                             itemValue, recent, requestValue,
                                             closeParentsValue) != nullptr;
}

tString tPointInfoDialog::Text(const char* const* table) const {
  return UiTextIn(table, Language());
}

// Turns an entry of the action field into its code. No selection or an entry past the end gives
// -1, which OnListItemChosen ignores.
int32_t tPointInfoDialog::ActionCodeAt(int16_t entry) const {
  return entry >= 0 && entry < actionCount ? actionCodes[entry] : -1;
}

// ---- the window's operations -------------------------------------------------------------

void tPointInfoDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kPointInfoItems);
}

// Units, coordinate format and date format are read here and not again by OnUpdate, so refreshes
// keep the formats the screen opened with.
void tPointInfoDialog::Init() {
  showCityLine = 0;
  LoadCoordContext(positionFormat);
  // Set after the load, so that the screen's own language is the one that stands.
  positionFormat.language = Language();
  LoadUnitsSettings(units);
  LoadDateTimeFormat(dateTimeFormat);
  if (isWaypoint && userdata::tDataStorageClient().GetWaypoint(waypointIndex, waypoint) != 0) {
    waypoint.Clear();
  }
  // The action field starts in its editing mode: LEFT and RIGHT step it.
  OnEnter(true);
  OnEnter(false);
}

// Keeps the field's entries and actionCodes parallel: entry n of the field has its code at index
// n. Adding to the field directly would shift the two against each other. Once kMaxActions is
// reached, further actions are dropped without notice.
void tPointInfoDialog::AddAction(int32_t code, const tString& text) {
  auto* field = static_cast<tChoiceField*>(ControlAt(kActionField));
  if (!field || actionCount >= kMaxActions) return;
  field->AddItem(text, 1);
  actionCodes[actionCount++] = code;
}

// With endsRow false the next text lands on the same row, which is how a label at 0 and its value
// at kValueIndent are paired.
void tPointInfoDialog::AddLine(const tString& text, bool endsRow, int16_t indentation) {
  if (auto* list = static_cast<tDetailList*>(ControlAt(kDetailList))) {
    list->AddItem(text, endsRow, indentation);
  }
}

void tPointInfoDialog::SetListFont(int32_t font) {
  if (auto* list = static_cast<tDetailList*>(ControlAt(kDetailList))) list->SetListFont(font);
}

// Rebuilds both controls from the stored data: the actions first, then the description, the
// distance lines and the closing lines. Scroll position and chosen action are saved before the
// clearing and put back at the end, so a refresh while the user reads does not move the screen.
void tPointInfoDialog::OnUpdate() {
  auto* field = static_cast<tChoiceField*>(ControlAt(kActionField));
  auto* list = static_cast<tDetailList*>(ControlAt(kDetailList));
  // Once an unreadable item has set closing, later updates must not build the contents again.
  if (closing || !field || !list) return;
  // Taken on each rebuild, so one caused by a user data change also postpones the next one caused
  // by a position fix.
  lastRefreshTick = MapPageNeighbours().Now();
  // Read again each time because an edit, here or on another screen, may have changed the slot; a
  // failed read leaves a cleared waypoint rather than the old contents.
  if (isWaypoint && userdata::tDataStorageClient().GetWaypoint(waypointIndex, waypoint) != 0) {
    waypoint.Clear();
  }
  pageSettings = MapPageNeighbours().PageSettings();
  const bool easy = pageSettings.easyMode != 0;

  const int16_t top = list->GetTopIndex();
  const int16_t chosen = field->GetSelection();
  field->Clear();
  // Must go with the field's Clear, or the codes would no longer match the entries.
  actionCount = 0;
  // The flags decide the actions. With 0 a waypoint can have the first action, Find On Map, the
  // edits and Delete; with 1 it gets neither edits nor Delete; with other values, such as the 2
  // that PerformFirstAction stores for a map item, Find On Map alone remains.
  const bool plainWaypoint = isWaypoint && waypoint.flags == 0;
  const bool routeWaypoint = isWaypoint && waypoint.flags != 0 && waypoint.flags != 1;
  if (request.OffersAction() && !routeWaypoint) {
    if (request.HasCustomAction()) {
      AddAction(kPointActionFirst, request.Title());
    } else if (easy && isWaypoint) {
      AddAction(kPointActionFirst, Text(kGoHomeAction));
    } else {
      AddAction(kPointActionFirst, Text(kGoToAction));
    }
  }
  AddAction(kPointActionFindOnMap, Text(kFindOnMapAction));
  if (plainWaypoint) {
    // Easy mode hides the four edits but keeps Delete.
    if (!easy) {
      AddAction(kPointActionEditName, Text(kEditNameAction));
      AddAction(kPointActionEditSymbol, Text(kEditSymbolAction));
      AddAction(kPointActionEditPosition, Text(kEditPositionAction));
      AddAction(kPointActionEditAltitude, Text(kEditAltitudeAction));
    }
    AddAction(kPointActionDelete, Text(kDeleteAction));
  }
  field->SetChooseOnEnter(true);

  list->Clear();
  list->SetNoWrap(false);
  list->SetLineHeight(kRowHeight);
  list->SetListFont(kListFont);

  // Paint takes 0 as "no map item" and draws no diagram, so the value must not survive from an
  // earlier refresh.
  itemKind = 0;
  if (isWaypoint) {
    AddWaypointLines();
  } else {
    // A failed lookup becomes kind 0, which AddMapItemLines refuses, so it ends in the same
    // closing path as a kind this screen does not show.
    if (map::tDatabaseClient().GetItemKind(item, itemKind) != 0) itemKind = 0;
    if (!AddMapItemLines(itemKind)) {
      // Set before Close, so that an update arriving while the screen goes away returns at the
      // top.
      closing = 1;
      Close();
      return;
    }
  }
  // Has to follow the description: for a map item the position comes from info, which
  // AddMapItemLines has just filled.
  AddDistanceLines();
  if (!isWaypoint) AddClosingLines(itemKind);

  // Done last because AddMapItemLines may append Runways and Services; restoring earlier would
  // reject those entries. The choice is kept by its place, not by its code, and is not restored if
  // the list has become too short.
  if (chosen >= 0 && chosen < actionCount) field->Select(chosen);
  list->SetScroll(top);
}

// Puts the symbol on the row of the first position line and the second line below it. The position
// font stays set afterwards, so callers choose their own before adding more text.
void tPointInfoDialog::AddPositionLines(const tMercatorPos& position, int32_t imageList,
                                        int32_t image) {
  tString line1, line2;
  FormatPositionText(positionFormat, MercatorToGeo(position), line1, line2);
  SetListFont(kPositionFont);
  AddLine(line1, false, 0);
  if (auto* list = static_cast<tDetailList*>(ControlAt(kDetailList))) {
    list->AddImage(imageList, image, true, kSymbolIndent);
  }
  AddLine(line2);
}

void tPointInfoDialog::AddWaypointLines() {
  AddLine(waypoint.name);
  tString part;
  waypoint.GetCommentPart0(part);
  // A first comment part equal to the name is left out, since the name already stands on the line
  // above.
  if (!part.IsEmpty() && !(part == waypoint.name)) AddLine(part);
  waypoint.GetCommentPart1(part);
  if (!part.IsEmpty()) AddLine(part);
  waypoint.GetCommentPart2(part);
  if (!part.IsEmpty()) AddLine(part);
  Blank();
  AddPositionLines(waypoint.position, kWaypointSymbolList, waypoint.symbol);
  // A route point made from a map item ends here with the notice that its data was not found;
  // altitude and creation time are not shown for it.
  if (waypoint.flags == 2) {
    Blank();
    SetListFont(kSmallFont);
    AddLine(Text(kDataNotFoundLine));
    Blank();
    return;
  }
  SetListFont(kSmallFont);
  if (waypoint.altitude != kNoAltitude) {
    Blank();
    tString line = Text(kAltitudeLine);
    line.Append(Ascii(": "));
    line.Append(WholeNumberText(waypoint.altitude * AltitudeFactor(units)));
    line.AppendChar(' ');
    line.Append(AltitudeUnitText(units, Language()));
    AddLine(line);
  }
  tDateTime created(waypoint.creationTime);
  tString time, date;
  FormatTime(created, time, dateTimeFormat.timeFormat, 0, true);
  FormatDate(created, date, Language(), dateTimeFormat.dateFormat, false);
  // Time and date share a row: the time leaves it open, and the date follows at the value column.
  AddLine(time, false, 0);
  tString spaced = Ascii(" ");
  spaced.Append(date);
  AddLine(spaced, true, kValueIndent);
  Blank();
}

// Fills info, adds the description and, for aviation items, further actions. False means the kind
// is not shown here or the item could not be read; OnUpdate then closes the screen.
bool tPointInfoDialog::AddMapItemLines(int32_t kind) {
  if (kind != kPlaceKind && kind != kExitKind && kind != kAviationKind) return false;
  // Reset first, so that no field of an earlier read remains.
  info = map::tMapItemInfo();
  if (map::tDatabaseClient().GetItemInfo(item, info) != 0) return false;
  const tString& locality = info.names[0];
  const tString& county = info.names[1];
  const tString& region = info.names[2];
  const tString& country = info.names[3];
  const int32_t runways = info.airport.runways.Count();
  const tString unitName = AltitudeUnitText(units, Language());
  const auto elevationLine = [&] {
    tString line = Text(kElevationLine);
    line.AppendChar(' ');
    line.Append(WholeNumberText(info.value * AltitudeFactor(units)));
    line.AppendChar(' ');
    line.Append(unitName);
    return line;
  };
  if (kind == kPlaceKind || kind == kExitKind) {
    const tString name = OneLineText(info.name);
    if (!name.IsEmpty()) AddLine(name);
  } else {
    // These actions depend on the item's contents, so they are added here, after Find On Map,
    // rather than with the others in OnUpdate.
    if (runways > 0) AddAction(kPointActionRunways, Text(kRunwaysAction));
    if (info.airport.facilities.Count() != 0) AddAction(kPointActionServices, Text(kServicesAction));
  }
  if (kind == kPlaceKind) {
    SetListFont(kSmallFont);
    if (!info.secondLabel.IsEmpty()) {
      // Bit 0 of hasSecondLabel decides the form: set, the label has a line of its own, after a
      // blank one if there is a name; clear, it stands in parentheses.
      if (info.hasSecondLabel & 1) {
        if (!info.name.IsEmpty()) Blank();
        AddLine(info.secondLabel);
      } else {
        tString line = Ascii("(");
        line.Append(info.secondLabel);
        line.AppendChar(')');
        AddLine(line);
      }
    }
    if (!info.last.IsEmpty()) AddLine(info.last);
    if (info.value != kNoElevation) AddLine(elevationLine());
    tString line;
    // A locality equal to the name is not repeated, which lets the county take its place in the
    // United States. For name and locality "Salem", county "Marion", region "OR" and fifth part
    // "97301" the line is "Marion County, OR 97301"; the country is appended only outside the
    // United States.
    if (!locality.IsEmpty() && !(locality == info.name)) line = locality;
    if (Equals(country, "USA") && line.IsEmpty() && !county.IsEmpty()) {
      line = county;
      line.Append(Ascii(" County"));
    }
    AppendPart(line, region, ", ");
    if (!Equals(country, "USA")) AppendPart(line, country, ", ");
    AppendPart(line, info.fifth, " ");
    if (!line.IsEmpty()) AddLine(line);
    if (!info.extraText.IsEmpty()) AddLine(info.extraText);
  }
  if (kind == kAviationKind) {
    // A copy, because CutFrequency shortens it. The frequency is kept in frequencyText_ until
    // AddClosingLines shows it beside the name.
    tString text = info.secondLabel;
    frequencyText_ = tString();
    if (info.subtype == kVorSubtype) CutFrequency(text, frequencyText_);
    AddLine(text);
    showCityLine = info.subtype == kAirportSubtype ? 1 : 0;
    plainTextItem = info.subtype == kAirspaceSubtypeA || info.subtype == kAirspaceSubtypeB ? 1 : 0;
    noActions = info.subtype == kRunwayAreaSubtype ? 1 : 0;
    // Such items have no use for the action field, so it is hidden and the list takes its space.
    // The field still holds entries, which is why OnListItemChosen tests the same two flags.
    if (plainTextItem || noActions) {
      AddLine(info.runwayText);
      auto* field = ControlAt(kActionField);
      auto* list = ControlAt(kDetailList);
      if (field && list) {
        field->SetVisible(false);
        const tRect f = field->GetRect();
        const tRect l = list->GetRect();
        // Each corner is packed with x in the low and y in the high 16 bits, so (3, 3) becomes
        // 0x00030003. Going through uint16_t keeps a negative x from spreading its sign into the y
        // half.
        list->SetRect(static_cast<uint32_t>(static_cast<uint16_t>(l.x1)) |
                          static_cast<uint32_t>(static_cast<uint16_t>(l.y1)) << 16,
                      static_cast<uint32_t>(static_cast<uint16_t>(l.x2)) |
                          static_cast<uint32_t>(static_cast<uint16_t>(f.y2)) << 16);
      }
    }
    SetListFont(kSmallFont);
    if (runways > 0 && !plainTextItem) Blank();
    if (info.value != kNoElevation && !plainTextItem) {
      if (info.subtype == kObstacleSubtype) SetListFont(kListFont);
      AddLine(elevationLine());
      SetListFont(kSmallFont);
    } else if (runways > 0 && !plainTextItem) {
      Blank();
    }
    if (showCityLine) {
      tString line = locality;
      // The aviation records write the country so.
      if (Equals(country, "Usa") && line.IsEmpty() && !county.IsEmpty()) {
        line = county;
        line.Append(Ascii(" County"));
      }
      AppendPart(line, region, ", ");
      AddLine(line);
    }
  }
  Blank();
  AddPositionLines({info.north, info.east}, info.imageList, info.symbol);
  return true;
}

void tPointInfoDialog::AddDistanceLines() {
  // Must come before the lines, which show the texts it computes, and after OnUpdate has loaded
  // pageSettings, whose operating mode it uses.
  UpdateDistanceBearingTexts();
  SetListFont(kSmallFont);
  tString label = Text(kDistanceLine);
  label.AppendChar(':');
  AddLine(label, false, 0);
  AddLine(distanceText, true, kValueIndent);
  if (pageSettings.operatingMode == kUnitModeAviation) {
    AddLine(Text(kBearingToLine), false, 0);
    AddLine(bearingText, true, kValueIndent);
    // Tests isWaypoint and itemKind before the subtype, because info describes the shown point
    // only when that is a map item.
    if (!isWaypoint && itemKind == kAviationKind && info.subtype == kVorSubtype) {
      AddLine(Text(kRadialFromLine), false, 0);
      AddLine(radialText, true, kValueIndent);
    }
  } else {
    label = Text(kBearingLine);
    label.AppendChar(':');
    AddLine(label, false, 0);
    AddLine(bearingText, true, kValueIndent);
  }
}

void tPointInfoDialog::AddClosingLines(int32_t kind) {
  if (kind == kExitKind) {
    Blank();
    tString address;
    FormatItemAddress(address, info, true);
    AddLine(address);
  }
  if (kind == kAviationKind) {
    const int32_t count = info.airport.frequencies.Count();
    if (count > 0) {
      Blank();
      AddLine(Text(kCommFrequenciesLine));
      for (int32_t i = 0; i < count; ++i) AddLine(info.airport.frequencies[i]);
    }
    if (info.subtype == kVorSubtype) {
      SetListFont(kListFont);
      Blank();
      // The identification of a VOR: its frequency and name on one line, the Morse code of the
      // name on the next.
      tString line = frequencyText_;
      line.AppendChar(' ');
      line.Append(info.name);
      AddLine(line);
      AddLine(MorseLine(info.name));
    }
  }
  if (kind == kPlaceKind || kind == kExitKind) {
    Blank();
    AddLine(info.sourceName);
    AddLine(info.sourceText);
  }
}

// For a map item this is meaningful only after AddMapItemLines has read info.
tMercatorPos tPointInfoDialog::PointPosition() const {
  return isWaypoint ? waypoint.position : tMercatorPos{info.north, info.east};
}

// A map item's name may still contain line breaks; PerformFirstAction removes them with
// OneLineText before storing it.
tString tPointInfoDialog::PointName() const {
  return isWaypoint ? waypoint.name : info.name;
}

void tPointInfoDialog::UpdateDistanceBearingTexts() {
  const tMapPageFix fix = MapPageNeighbours().ReadFix();
  navigation::tNavLeg leg;
  leg.position = fix.position;
  leg.SetDestination(MercatorToGeo(PointPosition()));
  leg.PrepareTrig();
  leg.ComputeDistance();
  leg.ComputeBearing();
  const double distance = leg.distance * DistanceFactor(units);
  double bearing = leg.bearingToDestination;
  // Heading setting 1 converts to magnetic, using the variation at the present position, not at
  // the destination. The model is given the GPS time only if that service exists.
  if (units.heading == 1) {
    navigation::tMagneticModel magnetic;
    if (positioning::gGps.Built()) magnetic.SetTime(positioning::gGps->GetDateTime().ToSeconds());
    magnetic.SetPosition(leg.position);
    bearing = magnetic.ToMagnetic(bearing);
  }
  tString suffix = Ascii(" ");
  suffix.Append(NorthReferenceText(units, Language()));
  const int32_t mode = pageSettings.operatingMode;
  bearingText = ui::framework::FormatBearingText(bearing, mode, suffix);
  distanceText = FormatNumber(distance, 4, 2);
  distanceText.AppendChar(' ');
  distanceText.Append(DistanceUnitText(units, Language()));
  // The radial is the bearing turned by half a circle, after the magnetic correction so that both
  // use the same north: a bearing of 90 degrees gives radial 270.
  radialText = ui::framework::FormatBearingText(bearing + kPi, mode, suffix);
}

// The row of the list does not matter; what runs is the action currently selected in the action
// field.
void tPointInfoDialog::OnListItemChosen(int16_t index) {
  if (plainTextItem || noActions) {
    PlayKeyClick();
    return;
  }
  const auto* field = static_cast<const tChoiceField*>(ControlAt(kActionField));
  if (!field) return;
  switch (ActionCodeAt(field->GetSelection())) {
    case kPointActionFirst:
      PerformFirstAction();
      return;
    case kPointActionFindOnMap:
      FindOnMap();
      return;
    case kPointActionEditName:
      EditName();
      return;
    case kPointActionEditSymbol:
      EditSymbol();
      return;
    case kPointActionEditPosition:
      EditPosition();
      return;
    case kPointActionEditAltitude:
      EditAltitude();
      return;
    case kPointActionDelete:
      ConfirmDelete();
      return;
    case kPointActionRunways:
      // The click is the answer both when no opener is bound and when the opener reports failure.
      if (!gOpeners.runways || !gOpeners.runways(tDialogRef(this), info.airport)) PlayKeyClick();
      return;
    case kPointActionServices:
      if (!gOpeners.services || !gOpeners.services(tDialogRef(this), info.airport)) PlayKeyClick();
      return;
    default:
      return;
  }
}

// ---- keys -----------------------------------------------------------------------------------

void tPointInfoDialog::ScrollDescription(bool up, bool press) {
  auto* list = static_cast<tDetailList*>(ControlAt(kDetailList));
  if (!list) return;
  // At the end of the text the list reports no change and the key clicks. Clearing the click mark
  // after a successful move lets the next stop be heard again.
  if ((up ? list->OnUp(press) : list->OnDown(press)) == kArrowUnchanged) {
    PlayKeyClickOnce();
    return;
  }
  ClearKeyClicked();
  if (press) UpdateWindow();
}

void tPointInfoDialog::OnUp(bool press) {
  ScrollDescription(true, press);
}

void tPointInfoDialog::OnDown(bool press) {
  ScrollDescription(false, press);
}

void tPointInfoDialog::OnExit(bool press) {
  // Closes on release, so the screen is still there to take the release that follows the press.
  if (!press) Close();
}

// ---- picture and events -------------------------------------------------------------------

void tPointInfoDialog::Paint() {
  tDialog::Paint();
  // The diagram needs a map item that is an airport with at least one runway; AddMapItemLines sets
  // showCityLine for airports alone.
  if (isWaypoint || itemKind == 0 || !showCityLine || info.airport.runways.Count() <= 0) return;
  tCanvas* c = Canvas();
  const auto* list = static_cast<const tDetailList*>(ControlAt(kDetailList));
  if (!c || !list) return;
  const tRect area = list->GetRect();
  c->SaveState();
  // Clipping to the list keeps a scrolled diagram from running over the action field.
  c->SetClipRect(area.x1, area.y1, area.x2, area.y2);
  c->SetLineEndSize(kDiagramLineEnds);
  c->SetColor(0, kRunwayColour);
  c->SetColor(5, kDiagramFillColour);
  // Moves with the text: a list scrolled by 17 raises the diagram from y 22 to 5, and further
  // scrolling takes it out past the clip edge.
  const tPoint origin{kDiagramOrigin.x,
                      static_cast<int16_t>(kDiagramOrigin.y - list->GetTopIndex())};
  DrawAirportDiagram(CanvasRef(), origin, kDiagramSize, info.airport, -1, 0);
  c->SetColor(5, kFillColour);
  c->RestoreState();
}

void tPointInfoDialog::OnSystemEvent(int32_t type) {
  // Acts at once, without the time limit below, so this screen's own edits show as soon as their
  // change is broadcast.
  if (type == kSystemEventUserData) {
    Refresh();
    UpdateWindow();
    return;
  }
  if (type != kSystemEventPositionFix) return;
  const bool testing = gTests.Built() && gTests->TestFlag();
  // A position fix changes the distance and bearing, but a rebuild reads the store or the map
  // database again, so it is limited in rate unless the test flag asks for one on each fix.
  if (testing || MapPageNeighbours().Now() - lastRefreshTick > kFixRefreshMs) {
    Refresh();
    UpdateWindow();
  }
}

}  // namespace ui::pages
