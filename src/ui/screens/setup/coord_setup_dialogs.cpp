/*
 * Edits the extra parameters that two coordinate systems need: a Loran chain with two secondary
 * stations, and the scale and origin of a map fix. Each dialog works on its own copy of the
 * coordinate settings, loaded in Init and stored in Close, after which the group manager is
 * refreshed. The Loran dialog refuses to close on a choice its chain cannot serve. The Map Fix
 * dialog may swap the primary system in the stored record while it is open, so each of its ways
 * out has to put that system back.
 */
#include "ui/screens/setup/coord_setup_dialogs.h"

#include <iterator>

#include "kernel/mutex.h"
#include "positioning/loran.h"
#include "positioning/position_text.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/frames.h"
#include "ui/framework/dialog_request.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/setup/coord_system_screen.h"
#include "ui/screens/setup/position_setup_texts.h"
#include "ui/screens/setup/setup_common.h"

namespace ui::screens::setup {

namespace {

using namespace position_setup_texts;

// ---- Configure Loran TD ----

enum : int16_t { kChain = 0, kSecondary1 = 1, kSecondary2 = 2 };

// The neighbour links form a ring here: the chain list leads back to the second secondary, and
// that one on to the chain list.
constexpr tDialogItem kLoranTemplate[] = {
    ScreenItem(kKindComboBox, kChain, 2, 1, kNoLink, kNoLink, 5, 21, 170, 39, kLoranChainLabel),
    ScreenItem(kKindComboBox, kSecondary1, 0, 2, kNoLink, kNoLink, 5, 69, 170, 39,
               kSecondary1Label),
    ScreenItem(kKindComboBox, kSecondary2, 1, 0, kNoLink, kNoLink, 5, 117, 170, 39,
               kSecondary2Label),
    TitleItem(3, kConfigureLoranTitle),
};

// The secondaries by letter, 'V' first.
constexpr uint8_t kFirstSecondary = 'V';
// The order must follow the alphabet without gaps, because the position is the letter less 'V':
// 'X' is 2 and 'Z' is 4. The same number serves as the entry's position in both secondary lists.
constexpr tUiText kSecondaryNames[] = {kVictorText, kWhiskeyText, kXrayText, kYankeeText,
                                       kZuluText};
constexpr int32_t kSecondaryCount = static_cast<int32_t>(std::size(kSecondaryNames));

// ---- Configure Map Fix ----

enum : int16_t { kScale = 0, kSelectOrigin = 1, kOriginLine1 = 5, kOriginLine2 = 6 };

constexpr tDialogItem kMapFixTemplate[] = {
    ScreenItem(kKindNumberField, kScale, 1, 1, kNoLink, kNoLink, 24, 21, 147, 39, kMapScaleLabel),
    ScreenItem(kKindButton, kSelectOrigin, 0, 0, kNoLink, kNoLink, 8, 69, 164, 25,
               kSelectOriginLabel),
    TitleItem(2, kConfigureMapFixTitle),
    WithParameter(FixedItem(kKindText, 3, 8, 41, 12, 16, kScaleRatioText), kAlignRight),
    FixedItem(kKindPicture, 4, 6, 102, 166, 63, kOriginLabel),
    FixedItem(kKindText, kOriginLine1, 12, 125, 154, 16),
    FixedItem(kKindText, kOriginLine2, 12, 145, 150, 16),
};

// The value Select Point is opened with.
constexpr uint8_t kSelectPointValue = 1;

}  // namespace

// ---- Configure Loran TD -----------------------------------------------------------

tLoranDialog::tLoranDialog(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kLoranWindow}, 0, 0, kScreenWidth, kScreenHeight,
              false) {}

void tLoranDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kLoranTemplate);
}

void tLoranDialog::Init() {
  LoadCoordSettings(settings_);
  if (tComboBox* chains = ControlAs<tComboBox>(kChain)) {
    chains->Clear();
    // A stored GRI that matches no chain leaves the first entry selected, and closing would then
    // store that chain's GRI.
    int32_t selected = 0;
    for (int32_t i = 0; i < kLoranChainCount; ++i) {
      const tLoranChain& chain = LoranChainAt(i);
      tString entry = tString::FromText("GRI ");
      entry.AppendInt(chain.gri);
      entry.Append(tString::FromText(" - "));
      entry.Append(tString::FromText(chain.name));
      // One entry per table row and in the same order, so Close can use the selection directly as
      // a chain index.
      chains->AddItem(entry);
      if (chain.gri == settings_.loranGri) selected = i;
    }
    chains->Select(selected);
  }
  const uint8_t letters[] = {settings_.loranSecondary1, settings_.loranSecondary2};
  for (int16_t index : {kSecondary1, kSecondary2}) {
    tComboBox* list = ControlAs<tComboBox>(index);
    if (!list) continue;
    list->Clear();
    for (tUiText name : kSecondaryNames) list->AddItem(UiTextIn(name, Language()));
    list->Select(letters[index - kSecondary1] - kFirstSecondary);
  }
}

// Judges settings_, not the lists, so Close must copy the selections in first. An empty string
// means the choice can be used; otherwise the text names the first problem found.
tString tLoranDialog::ChoiceError() const {
  const int32_t language = Language();
  if (settings_.loranSecondary1 == settings_.loranSecondary2) {
    return UiTextIn(kSameSecondariesError, language);
  }
  const tLoranChain* chain = nullptr;
  // Stops at the first chain with the stored GRI. If there is none, chain stays null, the search
  // below finds no letter, and the first secondary is reported as missing.
  for (int32_t i = 0; i < kLoranChainCount && !chain; ++i) {
    if (LoranChainAt(i).gri == settings_.loranGri) chain = &LoranChainAt(i);
  }
  for (uint8_t letter : {settings_.loranSecondary1, settings_.loranSecondary2}) {
    bool found = false;
    for (int16_t s = 0; chain && s < chain->secondaryCount; ++s) {
      found = found || static_cast<uint8_t>(chain->secondaries[s].letter) == letter;
    }
    if (found) continue;
    tString text = UiTextIn(kSecondaryStationText, language);
    text.AppendChar(' ');
    // A letter outside 'V' to 'Z' has no name to show, so the message goes without one.
    const int32_t name = letter - kFirstSecondary;
    if (name >= 0 && name < kSecondaryCount) text.Append(UiTextIn(kSecondaryNames[name], language));
    text.AppendChar('\n');
    text.Append(UiTextIn(kNoSuchSecondaryText, language));
    return text;
  }
  return tString();
}

void tLoranDialog::Close() {
  if (IsClosed()) return;
  if (const tComboBox* chains = ControlAs<tComboBox>(kChain)) {
    const int16_t selected = chains->GetSelection();
    // With nothing selected, the GRI from the record is kept; the secondaries below follow the
    // same rule.
    if (selected >= 0 && selected < kLoranChainCount) settings_.loranGri = LoranChainAt(selected).gri;
  }
  uint8_t* letters[] = {&settings_.loranSecondary1, &settings_.loranSecondary2};
  for (int16_t index : {kSecondary1, kSecondary2}) {
    const tComboBox* list = ControlAs<tComboBox>(index);
    if (list && list->GetSelection() >= 0) {
      *letters[index - kSecondary1] = static_cast<uint8_t>(kFirstSecondary + list->GetSelection());
    }
  }
  const tString error = ChoiceError();
  if (!error.IsEmpty()) {
    // The box stacks itself over this screen and answers OnChildResult.
    ShowChangeBox(*this, error);
    // The dialog stays open and the record is untouched. settings_ already holds the refused
    // choice, which does no harm because the next Close copies the lists again.
    return;
  }
  SaveCoordSettings(settings_);
  // The refresh follows the save so that whatever reads the record because of it finds the new
  // choice.
  tGroupManagerClient().Refresh();
  tDialog::Close();
}

void tLoranDialog::OnChildResult(int16_t answer) {
  // Goes straight to the base class: this class's own Close would run the check again and show the
  // same box. Another answer leaves the user at the lists.
  if (answer == kAnswerCancel) tDialog::Close();
}

// ---- Configure Map Fix ------------------------------------------------------------

tMapFixDialog::tMapFixDialog(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kMapFixWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false) {}

void tMapFixDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kMapFixTemplate);
}

void tMapFixDialog::Init() {
  LoadCoordSettings(settings_);
  // Remembered before the swap below, since afterwards neither settings_ nor the record tells
  // which system was the primary one.
  primary_ = settings_.system;
  // The origin cannot be shown in Map Fix, whose origin it is.
  if (primary_ == kMapFixSystem) {
    settings_.system = kDegreesMinutesSystem;
    SaveCoordSettings(settings_);
  } else {
    restored_ = true;  // nothing was replaced
  }
  if (tNumberField* scale = ControlAs<tNumberField>(kScale)) {
    scale->SetFormat(0, kMaximumMapFixScale, 0, false);
    scale->SetValue(settings_.mapFixScale);
  }
  // Built after the swap, so the context is made from the replacement system and not from Map Fix.
  working_ = WorkingCoordContext(settings_, kContextSystem, Language());
  ShowOrigin(settings_.mapFixPoint);
}

// Also records the origin in settings_, so the point on display and the point Close stores are the
// same. Init and TakeOrigin both come through here.
void tMapFixDialog::ShowOrigin(const tMercatorPos& origin) {
  tString line1, line2;
  FormatPositionText(working_, MercatorToGeo(origin), line1, line2);
  if (tControl* text = ControlAt(kOriginLine1)) text->SetText(line1);
  if (tControl* text = ControlAt(kOriginLine2)) text->SetText(line2);
  settings_.mapFixPoint = origin;
}

void tMapFixDialog::TakeOrigin(tHandleTargetPtr owner, tMercatorPos position, tString) {
  // The cast gives null both for a target that no longer exists and for one of another type, and
  // the chosen point is then dropped.
  auto* screen = dynamic_cast<tMapFixDialog*>(owner.Get());
  if (!screen) return;
  // The closed test and the update share one hold of the lock, so a close made under that lock
  // cannot fall between them. A screen without a lock goes ahead unlocked.
  tMutex* lock = screen->Lock();
  if (lock) lock->Lock();
  // A screen already closed keeps nothing: its record was stored or given up.
  if (!screen->IsClosed()) {
    screen->ShowOrigin(position);
    screen->RequestFullRedraw();
  }
  if (lock) lock->Unlock();
}

void tMapFixDialog::OnButtonPressed(int16_t index) {
  if (index != kSelectOrigin) return;
  // The point comes back later through TakeOrigin, with this dialog as the owner; nothing changes
  // here if the user picks none.
  const tDialogRequest request =
      MakePointActionRequest(tPointAction::kSetAsOrigin, Language(), this, nullptr, &TakeOrigin);
  OpenSelectPoint(*this, request, kSelectPointValue);
}

// Reads the record afresh and changes the system alone, so a new scale or origin held in settings_
// is not stored by accident. The flag makes it work once: after a cancel, a later OnHide finds
// nothing to do.
void tMapFixDialog::RestorePrimary() {
  if (restored_) return;
  restored_ = true;
  tCoordSettings current;
  LoadCoordSettings(current);
  current.system = primary_;
  SaveCoordSettings(current);
  tGroupManagerClient().Refresh();
}

void tMapFixDialog::Close() {
  if (IsClosed()) return;
  if (const tNumberField* scale = ControlAs<tNumberField>(kScale)) {
    settings_.mapFixScale = scale->GetValue();
  }
  // The primary system goes back in the same save as the scale and origin. Setting restored_ here
  // keeps OnHide from writing the record a second time.
  settings_.system = primary_;
  restored_ = true;
  SaveCoordSettings(settings_);
  tGroupManagerClient().Refresh();
  tDialog::Close();
}

void tMapFixDialog::OnChildResult(int16_t answer) {
  if (answer != kAnswerCancel) return;
  // Nothing of the screen is taken, but the primary system it replaced
  // comes back.
  RestorePrimary();
  // The base Close is called because this class's own would store the scale and origin being given
  // up.
  tDialog::Close();
}

void tMapFixDialog::OnHide() {
  // Taken down without its close (with the other windows, at power-off).
  RestorePrimary();
}

}  // namespace ui::screens::setup
