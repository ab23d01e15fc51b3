/*
 * Keeps the coordinate settings record in step with two list screens. On the system screen,
 * OnUpdate reads the record, fills the list and builds the context that formats the sample text; a
 * list change then edits both copies, saves the record in memory and formats the sample again. Its
 * Close settles the datum before the commit. The datum screen has a shorter path: it reads the
 * record in Init and writes it only in Close. Both refresh the other windows last, when the record
 * is final.
 */
#include "ui/screens/setup/coord_system_screen.h"

#include <iterator>
#include <new>

#include "kernel/system_events.h"
#include "kernel/time_settings.h"
#include "positioning/datum.h"
#include "positioning/grids.h"
#include "positioning/position_text.h"
#include "ui/controls/list_box.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/setup/coord_setup_dialogs.h"
#include "ui/screens/setup/position_setup_texts.h"
#include "ui/screens/setup/setup_common.h"

namespace ui::screens::setup {

namespace {

using namespace position_setup_texts;

// The sample lines' font.
constexpr uint8_t kSampleFont = 20;

// ---- Coordinate System ----

enum : int16_t {
  // The values are template item indexes, so 3 is skipped: the title item holds it. A change here
  // needs the same change in the template.
  kSystemList = 0,
  kSetupMapFix = 1,
  kSetupLoran = 2,
  kSampleLine1 = 4,
  kSampleLine2 = 5,
};

// The two links after the index join items 0, 1 and 2 in a ring: the second link runs 0, 1, 2 and
// back to 0, the first runs the other way.
constexpr tDialogItem kCoordSystemTemplate[] = {
    ScreenItem(kKindListBox, kSystemList, 2, 1, kNoLink, kNoLink, 3, 4, 174, 121,
               kCoordSystemLabel),
    ScreenItem(kKindButton, kSetupMapFix, 0, 2, kNoLink, kNoLink, 5, 181, 172, 25,
               kSetupMapFixLabel),
    ScreenItem(kKindButton, kSetupLoran, 1, 0, kNoLink, kNoLink, 5, 209, 172, 25, kSetupLoranLabel),
    TitleItem(3, nullptr),
    WithFont(FixedItem(kKindText, kSampleLine1, 5, 137, 172, 20), kSampleFont),
    WithFont(FixedItem(kKindText, kSampleLine2, 5, 157, 172, 20), kSampleFont),
};

// Only the fix's redraw: the sample lines are not brought up to date by it.
constexpr int32_t kCoordSystemEvents[] = {kSystemEventPositionFix};

// The notice of the datum a grid brought along stays this long.
constexpr int32_t kDatumNoticeMs = 5000;

// ---- Map Datum ----

enum : int16_t { kDatumList = 0 };

// The list has no caption (its parameter set): the title names it.
constexpr tDialogItem kMapDatumTemplate[] = {
    WithoutCaption(FixedItem(kKindListBox, kDatumList, 3, 15, 174, 222)),
    TitleItem(1, kMapDatumTitle),
};

}  // namespace

// The units record is read at each call, so a finished context does not follow a later change of
// unit. The system screen makes a new one at every OnUpdate for that reason.
tCoordContext WorkingCoordContext(const tCoordSettings& settings, int32_t system,
                                  int32_t language) {
  tUnitsSettings units;
  LoadUnitsSettings(units);
  // The units' copy of the distance unit doubles as the Map Fix measure
  // unit, as every position text takes it.
  return MakeCoordContext(settings, system, units.distance2, language);
}

// ---- Coordinate System ------------------------------------------------------------

tCoordSystemDialog::tCoordSystemDialog(const tWindowArgs& a)
    : tDialog(a, kScreenWidth, kScreenHeight) {}

void tCoordSystemDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kCoordSystemTemplate);
  SetEventTypes(kCoordSystemEvents, static_cast<int16_t>(std::size(kCoordSystemEvents)));
}

void tCoordSystemDialog::Init() {
  for (int16_t line : {kSampleLine1, kSampleLine2}) {
    if (tControl* text = ControlAt(line)) text->SetFont(kSampleFont);
  }
  if (tListBox* list = ControlAs<tListBox>(kSystemList)) list->SetListFont(kControlFont);
}

// Which of the record's two systems is shown depends on the window's id, here as in
// OnControlChanged; both must take the same branch, or a choice would be read from one field and
// stored in the other.
void tCoordSystemDialog::OnUpdate() {
  LoadCoordSettings(settings_);
  const int32_t system = EditsAlternate() ? settings_.secondSystem : settings_.system;
  if (tListBox* list = ControlAs<tListBox>(kSystemList)) {
    // A refresh runs this again on a filled list, so without the clear the systems would be listed
    // twice.
    list->Clear();
    // Rows are added in system order from 0, so a row number is the system number.
    // OnControlChanged stores the selection unconverted because of this.
    for (int32_t s = 0; s < kCoordSystemCount; ++s) list->AddItem(CoordSystemName(s, Language()));
    list->Select(system, true);
  }
  working_ = WorkingCoordContext(settings_, system, Language());
  ShowSample();
}

// Formats the latest fix with working_, which must already hold the chosen system. Both lines are
// set each time, so no text of the former system stays behind.
void tCoordSystemDialog::ShowSample() {
  const tFixSnapshot fix = FixSnapshot();
  tGeoPos position;
  position.latitude = fix.latitude;
  position.longitude = fix.longitude;
  tString line1, line2;
  FormatPositionText(working_, position, line1, line2);
  if (tControl* text = ControlAt(kSampleLine1)) text->SetText(line1);
  if (tControl* text = ControlAt(kSampleLine2)) text->SetText(line2);
}

void tCoordSystemDialog::OnControlChanged(int16_t index) {
  const tListBox* list = ControlAs<tListBox>(kSystemList);
  // With no row selected there is no system to store, and the record stays as it was.
  if (!list || list->GetSelection() < 0) return;
  const int32_t system = list->GetSelection();
  if (EditsAlternate()) {
    settings_.secondSystem = system;
  } else {
    settings_.system = system;
  }
  // The context holds the system and its grid row separately, so they move together; the rest of
  // it stays as OnUpdate built it.
  working_.system = system;
  GridIndexOfSystem(system, working_.gridRow);
  SaveCoordSettings(settings_);
  ShowSample();
  // Only a change of the list itself makes Close look at the datum.
  if (index == kSystemList) changed_ = true;
}

void tCoordSystemDialog::OnButtonPressed(int16_t index) {
  bool opened = false;
  if (index == kSetupMapFix) {
    opened = new (std::nothrow) tMapFixDialog(tDialogRef(this)) != nullptr;
  } else if (index == kSetupLoran) {
    opened = new (std::nothrow) tLoranDialog(tDialogRef(this)) != nullptr;
  }
  // The click is heard when no screen was opened: another button's index, or no memory for the new
  // dialog.
  if (!opened) PlayKeyClick();
}

void tCoordSystemDialog::Close() {
  // A second call stops here, so the notice, the commit and the refresh happen once.
  if (IsClosed()) return;
  tDialog::Close();
  if (changed_) {
    // The record as it stands now: a set-up screen opened from here may
    // have stored its part since this screen last read it.
    LoadCoordSettings(settings_);
    int32_t row = 0;
    // GridAt is reached only when the system has a grid row, since row means nothing otherwise. A
    // grid whose datum is already the current one changes nothing and shows no notice.
    if (GridIndexOfSystem(settings_.system, row) && GridAt(row).datum != settings_.datum) {
      settings_.datum = GridAt(row).datum;
      SaveCoordSettings(settings_);
      ShowNoticeBox(*this, UiTextIn(kDatumChangedText, Language()), kDatumNoticeMs);
    }
  }
  // Runs even when the list was not touched, because the set-up screens opened from here leave
  // their changes uncommitted. It comes after the datum's save so that the datum is part of the
  // commit.
  CommitSettings(kCoordSettingsRecord);
  tGroupManagerClient().Refresh();
}

// ---- Map Datum --------------------------------------------------------------------

tMapDatumDialog::tMapDatumDialog(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {}

void tMapDatumDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kMapDatumTemplate);
}

void tMapDatumDialog::Init() {
  tListBox* list = ControlAs<tListBox>(kDatumList);
  if (!list) return;
  list->SetListFont(kControlFont);
  // This copy is the one Close writes back with the datum replaced, so the record's other settings
  // pass through it.
  LoadCoordSettings(settings_);
  list->Clear();
  // Rows follow the datum numbers from 0, which lets the selection serve directly as the datum.
  for (int32_t d = 0; d < kDatumCount; ++d) list->AddItem(tString::FromText(DatumAt(d).name));
  list->Select(settings_.datum, true);
}

void tMapDatumDialog::Close() {
  if (IsClosed()) return;
  tDialog::Close();
  const tListBox* list = ControlAs<tListBox>(kDatumList);
  // Without a selected row the datum read in Init is kept.
  if (list && list->GetSelection() >= 0) settings_.datum = list->GetSelection();
  SaveCoordSettings(settings_);
  CommitSettings(kCoordSettingsRecord);
  tGroupManagerClient().Refresh();
}

tDialog* MakeCoordSystemDialog(const tWindowArgs& args) {
  return new (std::nothrow) tCoordSystemDialog(args);
}

tDialog* MakeMapDatumDialog(const tWindowArgs& args) {
  return new (std::nothrow) tMapDatumDialog(args);
}

}  // namespace ui::screens::setup
