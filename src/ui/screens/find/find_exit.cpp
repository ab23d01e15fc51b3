#include "ui/screens/find/find_exit.h"

#include <algorithm>
#include <new>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "search/data_search_client.h"
#include "search/data_search_messages.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/list_control.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/find/exit_info.h"
#include "ui/screens/find/find_by_name.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/exit_texts.h"

namespace ui::screens::find {

namespace {

using D = tFindExitDialog;

// clang-format off
const tDialogItem kFindExitItems[D::kControlCount] = {
    ScreenItem(kKindTextField, D::kHighway, D::kHighway, D::kList, D::kHighway, D::kHighway, 5, 16, 170, 39, kExitHighwayLabel),
    ScreenItem(kKindListControl, D::kList, D::kHighway, D::kList, D::kList, D::kList, 5, 61, 170, 174, kExitListLabel),
    TitleItem(D::kTitle, kFindExitTitle),
};
// clang-format on

const int32_t kFindExitEvents[] = {kSystemEventObjectInfo};

constexpr int16_t kHighwayMaxLength = 100;
constexpr int16_t kRowHeight = 12;
constexpr int32_t kRowFont = 10;
constexpr int16_t kColumnLeft = 0, kColumnRight = 500;
// The exits listed each side of the one nearest the reference.
constexpr int16_t kExitsBefore = 10, kExitsAfter = 10;
// "(Busy)" along the bottom edge, its bottom on the line.
constexpr int kBusyColour = 7;
constexpr int kBusyInset = 3;
constexpr int kTextBottomOnLine = 0x80;
// The street pick request's kind and its chosen flag.
constexpr uint8_t kStreetChosen = 1;

tFindRunner* Finds() {
  return gEventGenerator.Built() ? &gEventGenerator->Finds() : nullptr;
}

// Hands a highway picked in the find-by-name screen to the Find Exit
// screen that asked for it, under that screen's lock.
void OnHighwayPicked(const tDialogRef& owner, const tFindEntry& highway) {
  auto* screen = dynamic_cast<tFindExitDialog*>(owner.Get());
  if (!screen) return;
  tMutexGuard guard(*screen->Lock());
  screen->TakeHighway(highway);
}

}  // namespace

tString ExitRowText(const search::tExitListEntry& row, int32_t language) {
  tString text;
  if (!row.name.IsEmpty()) {
    text = UiTextIn(kExitNumberPrefix, language);
    text.Append(row.name);
  } else {
    text = UiTextIn(kExitMilePrefix, language);
    text.Append(row.number);
  }
  text.AppendChar(' ');
  text.Append(row.second);
  return text;
}

// ---- construction ---------------------------------------------------------------------------

tFindExitDialog::tFindExitDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {
  SetEventTypes(kFindExitEvents, 1);
}

tFindExitDialog::tFindExitDialog(const tDialogRef& parent, const tDialogRequest* request)
    : tDialog(parent, tWindowId{kDialogWindowKind, kFindExitWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {
  if (request) request_ = *request;
  SetEventTypes(kFindExitEvents, 1);
}

tFindExitDialog::~tFindExitDialog() = default;

tDialog* MakeFindExitDialog(const tWindowArgs& args) {
  return new (std::nothrow) tFindExitDialog(args);
}

bool OpenFindExit(tDialog& parent, const tDialogRequest* request) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tFindExitDialog(tDialogRef(&parent), request) != nullptr;
}

// ---- the window's operations ------------------------------------------------------------------

void tFindExitDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kFindExitItems);
}

void tFindExitDialog::Init() {
  if (auto* field = static_cast<tTextField*>(ControlAt(kHighway))) {
    field->SetLanguage(Language());
    field->SetMaxLength(0, kHighwayMaxLength);
  }
  // The cursor, the fix and the track in one hold of the lock, so that the
  // reference and the track belong to one moment.
  auto read = [this] {
    const tMapCursorSnapshot cursor = MapCursorSnapshot();
    fromCursor_ = cursor.active ? 1 : 0;
    if (cursor.active) {
      reference_ = cursor.position;
    } else {
      const tFixSnapshot fix = FixSnapshot();
      reference_ = GeoToMercator(tGeoPos{fix.latitude, fix.longitude});
    }
    track_ = gEventGenerator.Built() ? gEventGenerator->Results().CurrentData().track : 0.0;
  };
  if (gEventGenerator.Built()) {
    tMutexGuard guard(gEventGenerator->Lock());
    read();
  } else {
    read();
  }
  if (auto* list = static_cast<tListControl*>(ControlAt(kList))) {
    list->Clear();
    list->SetRowHeight(kRowHeight);
    // ENT in the entered list chooses the highlighted exit.
    list->SetChooseOnEnter(true);
  }
  painted_ = 0;
}

void tFindExitDialog::Paint() {
  tDialog::Paint();
  if (painted_) return;
  painted_ = 1;
  if (tCanvas* canvas = Canvas()) {
    const tCanvasStateSaver saved(*canvas);
    canvas->SetClipRect(X(), Y(), Right(), Bottom());
    canvas->SelectFont(kControlFont);
    canvas->SetColor(0, kBusyColour);
    canvas->DrawText(X() + kBusyInset, Y() + Height() - kBusyInset,
                     UiTextIn(kExitBusyText, Language()), kTextBottomOnLine, 0);
    canvas->Show();
  }
  tFindEntry highway;
  if (tDataSearchClient::GetHighwayAtPosition(reference_, highway) == 0) {
    TakeHighway(highway);
  } else if (tNamePos first; tDataSearchClient::GetFirstHighwayName(first) == 0) {
    tNameEntryList page;
    int16_t rows = 0, keyRow = 0;
    if (tDataSearchClient::GetHighwayNames(first, 1, 0, page, rows, keyRow) == 0 && page.count > 0) {
      TakeHighway(page.At(0)->key);
    } else {
      Close();
    }
  } else {
    ShowErrorBox(*this, UiTextIn(kNoHighwayExitDataError, Language()));
    Close();
  }
  // The list as it now stands, over "(Busy)".
  if (!IsClosed()) tDialog::Paint();
}

void tFindExitDialog::TakeHighway(const tFindEntry& highway) {
  highway_ = highway;
  if (auto* field = static_cast<tTextField*>(ControlAt(kHighway))) {
    field->SetText(StreetText(highway_, Language()));
  }
  // The direction of travel counts only where the unit is, not at the cursor.
  tExitRef nearest;
  tString number, description, mile;
  int16_t keyRow = 0;
  int32_t total = 0;
  if (tDataSearchClient::FindNearestExit(reference_, fromCursor_ == 0, track_, highway_, nearest,
                                         number, description, mile, reversed_) != 0 ||
      tDataSearchClient::GetExitPage(nearest, kExitsBefore, kExitsAfter, rows_, keyRow, total) !=
          0) {
    rows_.Clear();
    Close();
    return;
  }
  FillList(keyRow);
  UpdateWindow();
}

void tFindExitDialog::FillList(int32_t nearestRow) {
  auto* list = static_cast<tListControl*>(ControlAt(kList));
  if (!list) return;
  list->Clear();
  list->ShowScrollBar(false);
  list->AddColumn(kTextColumn, kColumnLeft, kColumnRight, kRowFont, nullptr, nullptr, nullptr);
  const int32_t count = rows_.count;
  for (int32_t shown = 0; shown < count; ++shown) {
    list->AddTextCell(0, ExitRowText(*rows_.At(RowAt(shown)), Language()));
  }
  if (count > 0) list->Select(RowAt(std::clamp<int32_t>(nearestRow, 0, count - 1)), true);
}

// The shown order and the exits' order map onto each other the same way.
int32_t tFindExitDialog::RowAt(int32_t index) const {
  return reversed_ ? rows_.count - 1 - index : index;
}

// ---- keys ---------------------------------------------------------------------------------------

void tFindExitDialog::OnDown(bool press) {
  if (press && FocusIndex() == kHighway) {
    tDialog::OnDown(true);
    tDialog::OnDown(false);
    tDialog::OnEnter(true);
    tDialog::OnEnter(false);
    return;
  }
  tDialog::OnDown(press);
}

void tFindExitDialog::OnEnter(bool press) {
  if (FocusIndex() != kHighway) {
    tDialog::OnEnter(press);
    return;
  }
  if (press) return;
  tFindRequest find;
  find.kind = tFindKind::kHighway;
  find.streetPick = &OnHighwayPicked;
  find.streetChosen = kStreetChosen;
  find.street = highway_;
  if (!OpenFindByName(*this, find)) PlayKeyClick();
}

void tFindExitDialog::OnExit(bool press) {
  if (!press && FocusIndex() == kList) {
    // EXIT ends the list's editing; outside it, EXIT would close the screen.
    if (IsEditing()) {
      tDialog::OnExit(true);
      tDialog::OnExit(false);
    }
    tDialog::OnUp(true);
    tDialog::OnUp(false);
    return;
  }
  tDialog::OnExit(press);
}

void tFindExitDialog::OnWaypointKey(bool press) {
  if (!press) OnListItemChosen(kList);
}

void tFindExitDialog::OnListItemChosen(int16_t index) {
  const auto* list = static_cast<const tListControl*>(ControlAt(kList));
  tFindRunner* finds = Finds();
  if (index != kList || !list || rows_.count <= 0) return;
  const int32_t selected = list->GetSelection();
  if (selected < 0 || selected >= rows_.count || !finds) return;
  chosen_ = RowAt(selected);
  auto* request = new (std::nothrow) search::tGetExitInfoRequest();
  const tSharedObjectRef arguments(request);
  if (!request) return;
  request->payload.exit = rows_.At(chosen_)->exit;
  // An answer an earlier request left in the slot is not this row's.
  finds->ClearResult(tFindChannel::kExitInfo, kFindExitSlot);
  awaiting_ = finds->Request(tFindChannel::kExitInfo, kFindExitSlot, arguments) ? 1 : 0;
}

// ---- the answer ---------------------------------------------------------------------------------

void tFindExitDialog::OnSystemEvent(int32_t type) {
  tFindRunner* finds = Finds();
  if (type != kSystemEventObjectInfo || !awaiting_ || !finds) return;
  tExitInfo exit;
  {
    tMutexGuard guard(gEventGenerator->Lock());
    tFindResult result;
    if (!finds->GetResult(tFindChannel::kExitInfo, kFindExitSlot, result)) return;
    const auto* answer = dynamic_cast<const tSharedAnswer<tExitInfoAnswer>*>(result.result.Get());
    // Taken once: a later event 16 of another search finds the slot empty.
    awaiting_ = 0;
    finds->ClearResult(tFindChannel::kExitInfo, kFindExitSlot);
    if (!answer) return;
    exit = answer->value.info;
  }
  OpenExitInfo(*this, highway_, exit, &request_, true);
}

void tFindExitDialog::OnHide() {
  awaiting_ = 0;
  if (tFindRunner* finds = Finds()) finds->ClearResult(tFindChannel::kExitInfo, kFindExitSlot);
}

}  // namespace ui::screens::find
