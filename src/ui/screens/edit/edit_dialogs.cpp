/*
 * Builds four edit dialogs from static item tables: name, altitude, position and trail style. Each
 * builds its controls in Create, fills them from the starting value in Init and reads them back on
 * closing. The first three hand their answer to a result function before the base Close, while
 * trail style writes through the opener's pointers after it. The position dialog can also refuse
 * to close: CheckEntry keeps a state, and Close puts up a box when that state is incomplete or
 * invalid, with the user's choice arriving in OnChildResult.
 */
#include "ui/screens/edit/edit_dialogs.h"

#include <cstdio>
#include <new>

#include "positioning/coord_settings.h"
#include "positioning/position_text.h"
#include "ui/controls/buttons.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/coordinate_field.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/edit/edit_texts.h"

namespace ui::screens::edit {

using namespace edit_texts;

namespace {

// The coordinate systems the position entry treats on their own.
constexpr int32_t kUtmSystem = 3;
constexpr int32_t kMercatorMeterSystem = 17;

// The check box and button below the field are never shown: the dialog
// shrinks to the field before it is first drawn.
const tDialogItem kEditNameItems[] = {
    ScreenItem(kKindTextField, 0, 0, 1, 0, 0, 3, 17, 134, 39, kNameLabel),
    ScreenItem(kKindCheckBox, 1, 0, 2, 1, 1, 3, 60, 134, 16, kSaveWaypointLabel),
    ScreenItem(kKindButton, 2, 1, 2, 2, 2, 3, 80, 134, 29, kSaveWaypointLabel),
    TitleItem(3, kEditNameTitle),
};

const tDialogItem kEditAltitudeItems[] = {
    FixedItem(kKindNumberField, 0, 2, 16, 134, 39, kAltitudeLabel),
    TitleItem(1, kEditAltitudeTitle),
};

// The labels are UTM's; each field takes its part's label from the system.
const tDialogItem kEditPositionItems[] = {
    ScreenItem(kKindCoordinateField, 0, 3, 1, 0, 0, 5, 17, 171, 39, kZoneLabel),
    WithParameter(ScreenItem(kKindCoordinateField, 1, 0, 2, 1, 1, 5, 65, 171, 39, kEastingLabel),
                  1),
    WithParameter(ScreenItem(kKindCoordinateField, 2, 1, 3, 2, 2, 5, 113, 171, 39, kNorthingLabel),
                  2),
    ScreenItem(kKindComboBox, 3, 2, 0, 3, 3, 5, 161, 171, 39, kHemisphereLabel),
    TitleItem(4, kEditPositionTitle),
};

// The picture in slot 2 marks out the rectangle in which Paint draws the sample line.
const tDialogItem kTrailStyleItems[] = {
    ScreenItem(kKindComboBox, 0, 0, 1, 0, 0, 12, 20, 133, 45, kColorLabel),
    ScreenItem(kKindTextField, 1, 0, 1, 1, 1, 12, 72, 133, 41, kPatternLabel),
    FixedItem(kKindPicture, 2, 12, 128, 129, 37, kPreviewLabel),
    TitleItem(3, kTrailStyleTitle),
};

// A Mercator metre value in the entry field's layout.
tString MercatorFieldText(int32_t value) {
  // Widened to 64 bits before the sign changes, because negating the lowest int32_t would
  // overflow.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  char text[16];
  // A sign and eight digits padded with zeros: -1234 becomes "-00001234". The remainder keeps the
  // last eight digits of a larger magnitude, so the text is nine characters long and fits the
  // buffer.
  std::snprintf(text, sizeof text, "%c%08lld", value < 0 ? '-' : '+',
                static_cast<long long>(magnitude % 100000000));
  return tString::FromText(text);
}

// The cast is unchecked, so T has to be the control type the template puts in that slot. The
// result can be null and is tested before use.
template <class T>
T* As(const tDialog& dialog, int16_t index) {
  return static_cast<T*>(dialog.ControlAt(index));
}

}  // namespace

// Replaces the first two parts, northing before easting, and leaves the third alone. It has to
// follow FormatPosition, which would otherwise overwrite them.
void UseMercatorEntryLayout(int32_t system, const tMercatorPos& position, tString (&parts)[3]) {
  if (system != kMercatorMeterSystem) return;
  parts[0] = MercatorFieldText(position.northing);
  parts[1] = MercatorFieldText(position.easting);
}

// ---- Edit Name -------------------------------------------------------------------

tEditNameDialog::tEditNameDialog(const tDialogRef& parent, const tString& text, int16_t maximum,
                                 tNameResultFn result)
    : tDialog(parent, kEditNameWindow, 0, 0, 140, 114, true),
      result_(result),
      text_(text),
      maximum_(maximum) {}

void tEditNameDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kEditNameItems);
}

void tEditNameDialog::Init() {
  for (int16_t hidden : {kSaveCheck, kSaveButton}) {
    if (tControl* c = ControlAt(hidden)) c->SetVisible(false);
  }
  auto* field = As<tTextField>(*this, kNameField);
  if (!field) return;
  // The window ends 5 pixels below the field, and the + 1 counts both edge rows: with Y() at 20
  // and y2 at 75, bottom is 80 and the height 61.
  const int16_t bottom = static_cast<int16_t>(field->GetRect().y2 + 5);
  SetWindowRect(X(), Y(), Width(), static_cast<int16_t>(bottom - Y() + 1));
  // The name is typed at once: the base ENT puts the field into editing.
  tDialog::OnEnter(true);
  // Both calls name the base class because this class's own OnEnter would close the dialog on the
  // release.
  tDialog::OnEnter(false);
  field->SetLanguage(Language());
  field->SetUpperCaseOnly(false);
  field->SetMaxLength(0, maximum_);
  field->SetText(text_);
}

void tEditNameDialog::OnEnter(bool press) {
  if (!press) Close();
}

// EXIT does the same as ENT here: the name is handed over as it stands, not discarded.
void tEditNameDialog::OnExit(bool press) {
  if (!press) Close();
}

void tEditNameDialog::Close() {
  // The base Close asks the compositor once; the answer is given once too.
  if (IsClosed()) return;
  const auto* field = As<tTextField>(*this, kNameField);
  const tString name = field ? field->GetText() : text_;
  if (result_) result_(tDialogRef(Parent()), name);
  tDialog::Close();
}

// ---- Edit Altitude ---------------------------------------------------------------

tEditAltitudeDialog::tEditAltitudeDialog(const tDialogRef& parent, int32_t altitude,
                                         tAltitudeResultFn result)
    : tDialog(parent, kEditAltitudeWindow, 0, 0, 140, 58, true),
      result_(result),
      start_(altitude) {}

void tEditAltitudeDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kEditAltitudeItems);
}

void tEditAltitudeDialog::Init() {
  if (auto* field = As<tNumberField>(*this, kAltitudeField)) {
    field->SetFormat(0, kMaximum, 0, true);
    field->SetValue(start_);
  }
}

void tEditAltitudeDialog::Close() {
  if (IsClosed()) return;
  const auto* field = As<tNumberField>(*this, kAltitudeField);
  // Without the field the starting altitude is the answer, so the opener still gets one.
  const int32_t value = field ? field->GetValue() : start_;
  if (result_) result_(tDialogRef(Parent()), value);
  tDialog::Close();
}

// ---- Edit Position ---------------------------------------------------------------

void ShowHemisphereList(tComboBox& list, int32_t system, bool north, int32_t language) {
  // Only UTM uses the hemisphere. For another system the list is hidden and left unfilled, and
  // CheckEntry does not read it.
  if (system != kUtmSystem) {
    list.SetVisible(false);
    return;
  }
  list.Clear();
  list.AddItem(UiTextIn(kNorthernText, language));
  list.AddItem(UiTextIn(kSouthernText, language));
  // Position 0 is north and 1 is south; CheckEntry reads the selection back by the same order.
  list.Select(north ? 0 : 1);
}

// The position is kept twice: start_ stays as given for comparison, and current_ is what Close
// hands over. An unchanged entry therefore returns the opener's exact position, without a trip
// through text and back.
tEditPositionDialog::tEditPositionDialog(const tDialogRef& parent, uint8_t start,
                                         const tMercatorPos& position, tPositionResultFn result)
    : tDialog(parent, kEditPositionWindow, 0, 0, kScreenWidth, kScreenHeight, false),
      result_(result),
      hasStart_(start),
      start_(position),
      current_(position) {}

void tEditPositionDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kEditPositionItems);
}

tCoordinateField* tEditPositionDialog::Field(int16_t index) const {
  return As<tCoordinateField>(*this, index);
}

void tEditPositionDialog::Init() {
  LoadCoordContext(context_);
  tString parts[3];
  bool north = true;
  if (hasStart_) {
    // Also sets north, which selects the hemisphere below; a blank entry keeps the default, north.
    FormatPosition(context_, MercatorToGeo(start_), parts[0], parts[1], parts[2], north, '0');
    UseMercatorEntryLayout(context_.system, start_, parts);
    state_ = kUnchanged;
  } else {
    FormatBlankMasks(context_, parts[0], parts[1], parts[2]);
    state_ = kIncomplete;
  }
  // Slots 0 to 2 double as indices into parts, so the order of the fields in the template has to
  // match the order of the parts.
  for (int16_t i = kZoneField; i <= kNorthingField; ++i) {
    tCoordinateField* field = Field(i);
    if (!field) continue;
    field->SetLanguage(Language());
    field->SetFormat(context_.system);
    field->SetText(parts[i]);
  }
  if (auto* hemisphere = As<tComboBox>(*this, kHemisphereList)) {
    ShowHemisphereList(*hemisphere, context_.system, north, Language());
  }
}

void tEditPositionDialog::OnControlChanged(int16_t index) {
  // Nothing is judged while a field is still being edited. After that, a change in one field or in
  // the hemisphere list checks the whole entry again.
  if (index < kZoneField || index > kHemisphereList || IsEditing()) return;
  CheckEntry();
}

// Works through placeholders, parsing and comparison with the start, and the first test that fails
// settles state_. An incomplete or invalid entry leaves current_ as it was, which does no harm
// because Close does not hand it over in those states.
void tEditPositionDialog::CheckEntry() {
  tString parts[3];
  for (int16_t i = kZoneField; i <= kNorthingField; ++i) {
    if (const tCoordinateField* field = Field(i)) parts[i] = field->GetText();
  }
  // Mercator metres take a minus sign; everywhere else a dash is a
  // placeholder the user has not replaced.
  if (context_.system != kMercatorMeterSystem) {
    const tString dash = tString::FromChar('-');
    for (const tString& part : parts) {
      if (part.FindText(dash) >= 0) {
        state_ = kIncomplete;
        return;
      }
    }
  }
  bool north = true;
  if (context_.system == kUtmSystem) {
    const auto* hemisphere = As<tComboBox>(*this, kHemisphereList);
    // A missing list counts as north.
    north = !hemisphere || hemisphere->GetSelection() == 0;
  }
  tGeoPos geo;
  if (ParsePosition(context_, geo, parts[0], parts[1], parts[2], north) ==
      tPositionEntry::kRejected) {
    state_ = kInvalid;
    return;
  }
  const tMercatorPos entered = GeoToMercator(geo);
  // The comparison is made on Mercator values, not on text. It needs hasStart_, since without it
  // the fields began blank and start_ was never shown to the user.
  if (hasStart_ && entered == start_) {
    current_ = start_;
    state_ = kUnchanged;
    return;
  }
  current_ = entered;
  state_ = kNewPosition;
}

// An incomplete or invalid entry keeps the dialog open and result_ is not called. kUnchanged and
// kNewPosition are treated alike: both hand over current_.
void tEditPositionDialog::Close() {
  if (IsClosed()) return;
  if (state_ == kIncomplete || state_ == kInvalid) {
    const int32_t language = Language();
    // The box stacks itself over this dialog and answers OnChildResult.
    ShowChangeBox(*this,
                  UiTextIn(state_ == kIncomplete ? kIncompleteError : kInvalidError, language));
    return;
  }
  if (result_) result_(tDialogRef(Parent()), current_);
  tDialog::Close();
}

void tEditPositionDialog::OnChildResult(int16_t result) {
  // Calling the base Close passes by this class's own, which would only show the box again, and so
  // drops the entry without calling result_. "Change" (1) and EXIT (0) leave the dialog open for
  // correction.
  if (result == kAnswerCancel) tDialog::Close();
}

// ---- Trail Style -----------------------------------------------------------------

namespace {

// The list position is the index into this table, so its order has to match the names Init adds by
// the same index.
constexpr uint8_t kTrailColours[kTrailColourCount] = {0, 7, 8, 15};
constexpr uint16_t kSolidPattern = 0xFFFF;
constexpr int kSolidLineStyle = 2;
constexpr int kPatternLineStyle = 6;
constexpr int kPatternLength = 16;
constexpr int kEndCircleRadius = 3;
constexpr int kEndCircleStyle = 2;
constexpr int kLineInset = 10;
constexpr int kHighlightSlot = 17;
constexpr int kFillSlot = 5;
constexpr int kFillLogicalColour = 6;

}  // namespace

tTrailStyleDialog::tTrailStyleDialog(const tDialogRef& parent, uint16_t* pattern, uint8_t* colour)
    : tDialog(parent, kTrailStyleWindow, 0, 0, 156, 179, true),
      pattern_(pattern),
      colour_(colour) {}

// Position 2 gives 8; a position outside the table, such as -1, gives the first colour.
uint8_t tTrailStyleDialog::ColourOfPosition(int position) {
  if (position < 0 || position >= kTrailColourCount) return kTrailColours[0];
  return kTrailColours[position];
}

// The reverse lookup. A colour that is not in the table, such as 5, is shown as position 0, and
// closing the dialog then writes colour 0 back.
int tTrailStyleDialog::PositionOfColour(uint8_t colour) {
  for (int i = 0; i < kTrailColourCount; ++i) {
    if (kTrailColours[i] == colour) return i;
  }
  return 0;
}

void tTrailStyleDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kTrailStyleItems);
}

void tTrailStyleDialog::Init() {
  if (auto* list = As<tComboBox>(*this, kColourList)) {
    list->Clear();
    for (int i = 0; i < kTrailColourCount; ++i) list->AddItem(TrailColourName(Language(), i));
    list->Select(0);
    // Without a colour pointer the first item, selected above, stands.
    if (colour_) list->Select(PositionOfColour(*colour_));
  }
  if (auto* field = As<tTextField>(*this, kPatternField)) {
    field->SetSegments(&kPatternFlagSegment, 1);
    field->SetText(PatternFromMask(pattern_ ? *pattern_ : kSolidPattern));
  }
}

// Shared by Paint and Close, so the style previewed and the style written are worked out the same
// way. A missing control gives the solid pattern or the first colour.
void tTrailStyleDialog::ReadStyle(uint16_t& pattern, uint8_t& colour) const {
  const auto* field = As<tTextField>(*this, kPatternField);
  pattern = field ? MaskFromPattern(field->GetText()) : kSolidPattern;
  const auto* list = As<tComboBox>(*this, kColourList);
  colour = ColourOfPosition(list ? list->GetSelection() : 0);
}

void tTrailStyleDialog::Paint() {
  // The base paints first so that it cannot cover the sample line.
  tDialog::Paint();
  const tControl* preview = ControlAt(kPreview);
  tCanvas* canvas = Canvas();
  if (!preview || !canvas) return;
  uint16_t pattern = kSolidPattern;
  uint8_t colour = 0;
  ReadStyle(pattern, colour);
  const tRect r = preview->GetRect();
  int style = kSolidLineStyle;
  // A solid line has a style of its own and needs no pattern; another mask is loaded as a 16-bit
  // pattern before the patterned style is used.
  if (pattern != kSolidPattern) {
    canvas->SetLinePattern(pattern, kPatternLength);
    style = kPatternLineStyle;
  }
  canvas->SetColorValue(0, colour);
  canvas->SetColorValue(kFillSlot, colour);
  canvas->SetColorValue(kHighlightSlot, 255);
  canvas->SetClipRect(r.x1, r.y1, r.x2, r.y2);
  // Four pixels below the middle: a rectangle from 128 to 164 has its middle at 146, so y is 150.
  const int y = r.y1 + (r.y2 - r.y1) / 2 + 4;
  // The inset of 10 leaves room inside the clip rectangle for the end circles of radius 3.
  const int left = r.x1 + kLineInset;
  const int right = r.x2 - kLineInset;
  canvas->DrawLine(left, y, right, y, style, false, 0);
  canvas->DrawCircle(left, y, kEndCircleRadius, kEndCircleStyle);
  canvas->DrawCircle(right, y, kEndCircleRadius, kEndCircleStyle);
  // The fill slot held the trail colour for the circles; it gets a logical colour again so that
  // later drawing does not fill with the trail's.
  canvas->SetColor(kFillSlot, kFillLogicalColour);
}

void tTrailStyleDialog::Close() {
  tDialog::Close();
  uint16_t pattern = kSolidPattern;
  uint8_t colour = 0;
  ReadStyle(pattern, colour);
  // Written straight into the opener's variables, which therefore have to outlive the dialog; a
  // null pointer skips its half.
  if (pattern_) *pattern_ = pattern;
  if (colour_) *colour_ = colour;
}

}  // namespace ui::screens::edit
