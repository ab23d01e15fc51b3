/*
 * Composes the texts of one highway exit, shows them with its services and carries out the user's
 * choice. Init builds the highway and exit texts once; the title uses them, and OpenService hands
 * them to the services screen, which arranges them into lines. The arrow keys run through OnUp,
 * OnDown and MoveInto, which puts the control it reaches into editing. A choice arrives in
 * OnListItemChosen, which reads it by position, so the order in which Init adds entries and
 * services must match what is read there.
 */
#include "ui/screens/find/exit_info.h"

#include <algorithm>
#include <new>

#include "kernel/system_events.h"
#include "map/database_service.h"
#include "navigation/event_generator_client.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/detail_list.h"
#include "ui/controls/list_control.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/common/store_texts.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/exit_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::find {

namespace {

using I = tExitInfoDialog;
using S = tExitServicesDialog;

// clang-format off
const tDialogItem kExitInfoItems[I::kControlCount] = {
    WithoutCaption(ScreenItem(kKindChoiceField, I::kActions, I::kDetails, I::kServices, I::kActions, I::kActions, 3, 105, 174, 23)),
    ScreenItem(kKindListControl, I::kServices, I::kActions, I::kServices, I::kServices, I::kServices, 3, 129, 174, 108, kExitServicesLabel),
    WithoutCaption(ScreenItem(kKindDetailList, I::kDetails, I::kDetails, I::kActions, I::kDetails, I::kDetails, 3, 15, 174, 89)),
    TitleItem(I::kTitle, nullptr),
};

// Each item carries its own index, so the order here is free: kLines (2) stands before kAmenities
// (0).
const tDialogItem kExitServicesItems[S::kControlCount] = {
    WithoutCaption(FixedItem(kKindDetailList, S::kLines, 5, 15, 169, 99)),
    FixedItem(kKindDetailList, S::kAmenities, 5, 121, 169, 114, kExitAmenitiesLabel),
    TitleItem(S::kTitle, nullptr),
};
// clang-format on

enum : int16_t { kGoToEntry = 0, kFindOnMapEntry = 1 };

constexpr int32_t kLineFont = 10;
constexpr int16_t kLineHeight = 17;
constexpr int16_t kServiceColumnRight = 209;
// A map item taken as a point: its waypoint kind and symbol.
constexpr int32_t kMapItemPointSymbol = 10042;
constexpr uint8_t kMapItemPointFlags = 2;
constexpr int16_t kMapPageEntry = 0;

// The highway designators are the maps' words, the same in every language.
constexpr const char* kInterstateMarker = " (Interstate)";
constexpr const char* kInterstatePrefix = "I-";
constexpr const char* kStateHighwayMarker = " (State Highway)";
constexpr const char* kStateHighwayPrefix = "SH ";

// The two masks split one code byte without overlap: 0xCE is the travel bit 0x80 plus 0x4E, the
// letter 'N'.
constexpr uint8_t kTravelDirectionBit = 0x80;
constexpr uint8_t kDirectionLetterMask = 0x7F;

// prefix + the text before marker, when marker is found after the first
// character; the text as it was otherwise.
tString Shortened(const tString& text, const char* marker, const char* prefix) {
  // The search starts at 1 and a result of 0 or less counts as not found, so the prefix always
  // gets some text behind it. "44 (Interstate)" becomes "I-44".
  const int at = text.FindText(tString::FromText(marker), 1);
  if (at <= 0) return text;
  tString shortened = tString::FromText(prefix);
  shortened.Append(text.Mid(0, at - 1));
  return shortened;
}

// The text of a direction letter from a table of 'N', 'S', 'E', 'W'; empty
// for another letter.
tString DirectionText(uint8_t letter, const tUiText (&texts)[4], int32_t language) {
  // The caller's tables must list their texts in this same order, since the letter's place here is
  // the index there.
  constexpr char kLetters[4] = {'N', 'S', 'E', 'W'};
  for (int i = 0; i < 4; ++i) {
    if (letter == static_cast<uint8_t>(kLetters[i])) return UiTextIn(texts[i], language);
  }
  return tString();
}

// Replaces whatever the list held. lines must point to at least count strings in a row; a count of
// 0 leaves the list empty.
void FillLines(tDetailList& list, const tString* lines, int32_t count) {
  list.Clear();
  list.SetNoWrap(false);
  list.SetLineHeight(kLineHeight);
  list.SetListFont(kLineFont);
  for (int32_t i = 0; i < count; ++i) list.AddItem(lines[i], true, 0);
}

}  // namespace

// ---- the texts ------------------------------------------------------------------------------------

tString ExitHighwayText(const tFindEntry& highway, int32_t language) {
  const tString text = StreetText(highway, language);
  // The state highway pass works on the result of the interstate pass; a text with neither marker
  // comes through both unchanged.
  return Shortened(Shortened(text, kInterstateMarker, kInterstatePrefix), kStateHighwayMarker,
                   kStateHighwayPrefix);
}

tString ExitText(const tString& number, const tString& mile, int32_t language) {
  // The number decides both the prefix and the value, so the mile marker is used only when the
  // number is empty. Init relies on this and passes an empty number to get the mile text on
  // purpose.
  tString text = UiTextIn(number.IsEmpty() ? kExitMilePrefix : kExitNumberPrefix, language);
  text.Append(number.IsEmpty() ? mile : number);
  return text;
}

tServiceLines ExitServiceLines(const tExitEntry& service, const tString& exitText,
                               const tString& highwayText, const tString& description,
                               int32_t language) {
  static constexpr tUiText kBeside[4] = {kExitNorthOf, kExitSouthOf, kExitEastOf, kExitWestOf};
  static constexpr tUiText kTravelling[4] = {kExitTravellingNorth, kExitTravellingSouth, kExitTravellingEast,
                                             kExitTravellingWest};
  // Only the low byte of kind is looked at. For 'N' (0x4E) the travel bit is clear and the first
  // branch runs; 0xCE has the same letter but takes the second.
  const auto code = static_cast<uint8_t>(service.kind);
  const uint8_t letter = code & kDirectionLetterMask;
  tServiceLines out;
  if ((code & kTravelDirectionBit) == 0) {
    out.lines[0] = service.name;
    out.lines[1] = DirectionText(letter, kBeside, language);
    // No blank is added between the two, so the direction text must bring its own. With an unknown
    // letter the line is the highway alone.
    out.lines[1].Append(highwayText);
    out.lines[2] = exitText;
  } else {
    out.lines[0] = description;
    out.lines[1] = highwayText;
    out.lines[1].AppendChar(' ');
    out.lines[1].Append(exitText);
    out.lines[2] = DirectionText(letter, kTravelling, language);
  }
  return out;
}

// ---- the exit information screen -------------------------------------------------------------

tExitInfoDialog::tExitInfoDialog(const tDialogRef& parent, const tFindEntry& highway,
                                 const tExitInfo& exit)
    : tExitInfoDialog(parent, highway, exit, nullptr, false) {}

tExitInfoDialog::tExitInfoDialog(const tDialogRef& parent, const tFindEntry& highway,
                                 const tExitInfo& exit, const tDialogRequest* request,
                                 bool closeOpeners)
    : tDialog(parent, tWindowId{kDialogWindowKind, kExitInfoWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      closeOpeners_(closeOpeners ? 1 : 0),
      highway_(highway),
      exit_(exit) {
  if (request) request_ = *request;
}

tExitInfoDialog::~tExitInfoDialog() = default;

bool OpenExitInfo(tDialog& parent, const tFindEntry& highway, const tExitInfo& exit,
                  const tDialogRequest* request, bool closeOpeners) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tExitInfoDialog(tDialogRef(&parent), highway, exit, request,
                                            closeOpeners) != nullptr;
}

// Holds the record's own count to the rows really present: 12 announced with 8 rows gives 8, and a
// negative count gives 0. Init fills the list and OnListItemChosen checks the chosen row with this
// same value, so a row that passes can be used as an index.
int32_t tExitInfoDialog::ServiceCount() const {
  return std::clamp<int32_t>(exit_.serviceCount, 0, exit_.services.Size());
}

void tExitInfoDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kExitInfoItems);
}

void tExitInfoDialog::Init() {
  const int32_t language = Language();
  if (auto* actions = static_cast<tChoiceField*>(ControlAt(kActions))) {
    actions->Clear();
    // The entries must be added in the order of kGoToEntry and kFindOnMapEntry, because
    // OnListItemChosen tells them apart by position only. In choose mode the request's title
    // replaces the first text, and the same position then leads to TakeAsPoint.
    actions->AddItem(InChooseMode() ? request_.Title() : UiTextIn(kExitGoToAction, language), 1);
    actions->AddItem(UiTextIn(kExitFindOnMapAction, language), 1);
    actions->SetChooseOnEnter(true);
  }
  if (auto* services = static_cast<tListControl*>(ControlAt(kServices))) {
    services->Clear();
    services->AddColumn(kTextColumn, 0, kServiceColumnRight, kLineFont, nullptr, nullptr, nullptr);
    const int32_t count = ServiceCount();
    // Row i of the list is service i of the exit, which lets the selection serve as the index in
    // OpenService.
    for (int32_t i = 0; i < count; ++i) services->AddTextCell(0, exit_.services.At(i)->name);
    // This placeholder can be selected as row 0, but ServiceCount is 0 then, so choosing it only
    // gives a key click.
    if (count == 0) services->AddTextCell(0, UiTextIn(kExitNoneText, language));
    services->SetChooseOnEnter(true);
  }
  // An exit with a number shows it in the title, so the mile marker gets a second line here.
  // Without one the title already shows the mile, and only the description is listed.
  const bool numbered = !exit_.text1.IsEmpty();
  if (auto* details = static_cast<tDetailList*>(ControlAt(kDetails))) {
    const tString lines[2] = {exit_.text2, ExitText(tString(), exit_.text3, language)};
    FillLines(*details, lines, numbered ? 2 : 1);
  }
  // Both texts are kept in members because OpenService passes them on later.
  highwayText_ = ExitHighwayText(highway_, language);
  exitText_ = ExitText(exit_.text1, exit_.text3, language);
  tString title = highwayText_;
  title.AppendChar(' ');
  title.Append(exitText_);
  SetTitle(title);
  // The actions field starts in its editing mode.
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
}

// Works by replaying whole keys, press and release, through the base class. The calls name tDialog
// explicitly because this class's own OnExit closes the screen on release.
void tExitInfoDialog::MoveInto(tFocusDirection direction) {
  // EXIT ends the focused control's editing; outside it, EXIT would close
  // the screen.
  if (IsEditing()) {
    tDialog::OnExit(true);
    tDialog::OnExit(false);
  }
  MoveFocus(true, direction);
  MoveFocus(false, direction);
  tDialog::OnEnter(true);
  tDialog::OnEnter(false);
}

// From the actions, DOWN moves straight on to the next control instead of changing the entry. In
// the details it scrolls first and moves on only at the end of the text. Releases and the
// remaining cases go to the base.
void tExitInfoDialog::OnDown(bool press) {
  if (press && FocusIndex() == kActions) {
    MoveInto(kFocusDown);
    return;
  }
  if (press && FocusIndex() == kDetails) {
    auto* details = static_cast<tDetailList*>(ControlAt(kDetails));
    // The list handles the key itself; kArrowUnchanged means it had nothing further to scroll. It
    // is then put back to its start, so it shows its first line once the focus has left.
    if (details && details->OnDown(true) == kArrowUnchanged) {
      details->ScrollHome();
      MoveInto(kFocusDown);
      return;
    }
    ClearKeyClicked();
    UpdateWindow();
    return;
  }
  tDialog::OnDown(press);
}

// Mirrors OnDown. UP enters the details only if they have an editing mode; otherwise the base
// handles the key. In the services it leaves the list from the top row and moves within it from
// lower rows.
void tExitInfoDialog::OnUp(bool press) {
  if (press && FocusIndex() == kActions) {
    const auto* details = static_cast<const tDetailList*>(ControlAt(kDetails));
    if (details && details->HasEditingMode()) {
      MoveInto(kFocusUp);
      return;
    }
  }
  if (press && FocusIndex() == kServices) {
    const auto* services = static_cast<const tListControl*>(ControlAt(kServices));
    // A negative selection, meaning no row, counts as the top as well, so the user can still leave
    // the list.
    if (services && services->GetSelection() <= 0) {
      MoveInto(kFocusUp);
      return;
    }
  }
  tDialog::OnUp(press);
}

// One EXIT closes the screen even while a control is being edited, which is the normal state here
// since Init and MoveInto enter the controls. The press does nothing, and the base never sees the
// key.
void tExitInfoDialog::OnExit(bool press) {
  if (!press) Close();
}

void tExitInfoDialog::OnListItemChosen(int16_t index) {
  if (index == kServices) {
    const auto* services = static_cast<const tListControl*>(ControlAt(kServices));
    const int32_t row = services ? services->GetSelection() : -1;
    // Catches a missing list (-1), no selection and the "None" row; only a row that passes may
    // reach OpenService, which uses it unchecked.
    if (row < 0 || row >= ServiceCount()) {
      PlayKeyClick();
      return;
    }
    OpenService(row);
    return;
  }
  const auto* actions = static_cast<const tChoiceField*>(ControlAt(kActions));
  if (index != kActions || !actions) return;
  switch (actions->GetSelection()) {
    case kGoToEntry:
      if (InChooseMode()) {
        TakeAsPoint();
      } else {
        GoTo();
      }
      return;
    case kFindOnMapEntry:
      FindOnMap();
      return;
    default:
      return;
  }
}

// The screens are asked to close before the item is handed over. exit_ is read after that, so this
// object must still exist then.
void tExitInfoDialog::GoTo() {
  if (closeOpeners_) {
    CloseWithParents(false);
  } else {
    Close();
  }
  GoToMapItem(exit_.item);
}

// Closes at most this screen and its direct opener, while GoTo goes through CloseWithParents. The
// title, such as "I-44 Exit 235B", becomes the point's name.
void tExitInfoDialog::TakeAsPoint() {
  Close();
  if (closeOpeners_) {
    if (tDialog* opener = Parent().Get()) opener->CloseLocked();
  }
  tChosenPoint point;
  point.position = exit_.position;
  point.name = Title();
  // The function passed here stores the point as a user waypoint when the request asks for it. It
  // returns true with the new slot filled in, or false with slot untouched after showing the
  // reason in an error box. It uses this screen as the box's parent and for the language, so the
  // screen must outlive the call.
  request_.RunCustomAction(point, [this](const tChosenPoint& chosen, uint16_t& slot) {
    tWaypoint waypoint;
    waypoint.position = chosen.position;
    waypoint.altitude = 0;
    waypoint.name = chosen.name;
    waypoint.creationTime = ClockSnapshot().fix.ToSeconds();
    waypoint.symbol = kMapItemPointSymbol;
    waypoint.flags = kMapItemPointFlags;
    // The -1 never reaches slot: the conversion to unsigned below runs only after the store
    // reported kStoreDone.
    int16_t stored = -1;
    const int32_t result = tDataStorageClient().AddWaypoint(waypoint, stored);
    if (result != kStoreDone) {
      ShowErrorBox(*this, CreateRefusalText(tStoredKind::kWaypoint, result, Language()));
      return false;
    }
    // The lists that show the user's waypoints take the new one in.
    tEventGeneratorClient().PostSystemEvent(kSystemEventUserData);
    slot = static_cast<uint16_t>(stored);
    return true;
  });
}

// Shows the position first and then names the exit as the one shown item. If the array cannot be
// allocated, the map page still gets the position, just without the item. Nothing here closes this
// screen.
void tExitInfoDialog::FindOnMap() {
  ShowPositionOnMapPage(kMapPageEntry, exit_.position, false);
  tHandleArray items;
  if (!items.Allocate(1)) return;
  items[0] = exit_.item;
  tDatabaseClient().SetShownItems(1, items);
}

// row must lie in 0 .. ServiceCount() - 1, because the service is dereferenced without a check. If
// the screen cannot be allocated, the user gets a key click and stays here.
void tExitInfoDialog::OpenService(int32_t row) {
  // The screen stacks itself and the compositor holds it from then on.
  if (new (std::nothrow) tExitServicesDialog(tDialogRef(this), *exit_.services.At(row), exitText_,
                                             highwayText_, exit_.text2) == nullptr) {
    PlayKeyClick();
  }
}

// ---- the exit services screen -------------------------------------------------------------

tExitServicesDialog::tExitServicesDialog(const tDialogRef& parent, const tExitEntry& service,
                                         const tString& exitText, const tString& highwayText,
                                         const tString& description)
    : tDialog(parent, tWindowId{kDialogWindowKind, kExitServicesWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      service_(service),
      exitText_(exitText),
      highwayText_(highwayText),
      description_(description) {}

tExitServicesDialog::~tExitServicesDialog() = default;

void tExitServicesDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kExitServicesItems);
}

void tExitServicesDialog::Init() {
  const int32_t language = Language();
  // A service without a kind text gets the general title.
  SetTitle(service_.text.IsEmpty() ? UiTextIn(kExitServiceTitle, language) : service_.text);
  if (auto* lines = static_cast<tDetailList*>(ControlAt(kLines))) {
    const tServiceLines text =
        ExitServiceLines(service_, exitText_, highwayText_, description_, language);
    FillLines(*lines, text.lines, 3);
  }
  auto* amenities = static_cast<tDetailList*>(ControlAt(kAmenities));
  if (!amenities) return;
  // The announced count is held to the amenities present, as ServiceCount does for services.
  const int32_t count = std::clamp<int32_t>(service_.extraCount, 0, service_.extras.Size());
  if (count == 0) {
    const tString none = UiTextIn(kExitNoneText, language);
    FillLines(*amenities, &none, 1);
    return;
  }
  // Passes the address of the first amenity as the start of an array, so the extras must lie one
  // after another in memory. The return above ensures there is at least one.
  FillLines(*amenities, service_.extras.At(0), count);
  // A list longer than its box is entered at once, to be scrolled.
  if (amenities->HasEditingMode()) {
    // The base is named explicitly: this class's own OnEnter closes the screen on release, so an
    // unqualified pair would shut it while it is opening.
    tDialog::OnEnter(true);
    tDialog::OnEnter(false);
  }
}

// ENTER works as a second way out. The press goes to the base, but the release closes the screen
// instead of being passed on.
void tExitServicesDialog::OnEnter(bool press) {
  if (press) {
    tDialog::OnEnter(true);
    return;
  }
  Close();
}

// Closes on release even while the amenities are being scrolled, so one EXIT is enough to leave.
void tExitServicesDialog::OnExit(bool press) {
  if (!press) Close();
}

}  // namespace ui::screens::find
