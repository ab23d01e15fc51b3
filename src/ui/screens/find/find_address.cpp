#include "ui/screens/find/find_address.h"

#include <new>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "search/data_search_messages.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/find/find_by_name.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/find_texts.h"
#include "ui/screens/find/street_lists.h"
#include "userdata/data_storage_client.h"

namespace ui::screens {

namespace {

using D = tFindAddressDialog;

constexpr int8_t kNoLink = -1;
constexpr int16_t kTextMaxLength = 100;
constexpr int16_t kTextMode = 0;

// clang-format off
constexpr tDialogItem kFindAddressItems[D::kControlCount] = {
    TemplateItem(kKindNumberField, D::kAddress, D::kFindButton, D::kStreet, D::kAddress, D::kAddress, 0,
                 5, 21, 169, 39, kAddressLabel),
    TemplateItem(kKindTextField, D::kStreet, D::kAddress, D::kCity, D::kStreet, D::kStreet, 0,
                 5, 69, 169, 39, kStreetLabel),
    TemplateItem(kKindTextField, D::kCity, D::kStreet, D::kFindButton, D::kCity, D::kCity, 0,
                 5, 117, 169, 39, kCityButton),
    TemplateItem(kKindButton, D::kFindButton, D::kCity, D::kAddress, D::kFindButton, D::kFindButton, 0,
                 5, 173, 169, 25, kFindAddressTitle),
    TemplateItem(kKindDialogTitle, D::kTitle, kNoLink, kNoLink, kNoLink, kNoLink, 0, 0, 0, 0, 0,
                 kFindAddressTitle),
};
// clang-format on

const int32_t kFindAddressEvents[] = {kSystemEventAddresses};

}  // namespace

void WriteAddressChoice(tStream& stream, const tAddressChoice& choice) {
  stream.WriteInt(choice.houseNumber);
  stream.WriteByte(choice.streetChosen);
  WriteFindEntry(stream, choice.street);
  stream.WriteByte(choice.anyCity);
  WriteNameQuad(stream, choice.city);
}

bool ReadAddressChoice(tStream& stream, tAddressChoice& choice) {
  tAddressChoice read;
  stream.ReadInt(read.houseNumber);
  stream.ReadByte(read.streetChosen);
  ReadFindEntry(stream, read.street);
  stream.ReadByte(read.anyCity);
  ReadNameQuad(stream, read.city);
  if (stream.DataLost()) return false;
  choice = read;
  return true;
}

tFindAddressDialog::tFindAddressDialog(const tWindowArgs& a)
    : tDialog(a.id, 0, 0, 180, 240, false, a.owner, a.lock, a.canvas, a.manager, a.language) {
  SetEventTypes(kFindAddressEvents, 1);
}

tFindAddressDialog::~tFindAddressDialog() = default;

tDialog* MakeFindAddressDialog(const tWindowArgs& args) {
  return new (std::nothrow) tFindAddressDialog(args);
}

void tFindAddressDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kFindAddressItems);
}

void tFindAddressDialog::Init() {
  if (auto* number = static_cast<tNumberField*>(ControlAt(kAddress))) {
    number->SetBlankPadded(true);
    number->SetFormat(0, kMaxHouseNumber, 0, false);
  }
  for (int16_t index : {kStreet, kCity}) {
    if (auto* field = static_cast<tTextField*>(ControlAt(index))) {
      field->SetMaxLength(kTextMode, kTextMaxLength);
    }
  }
  tDataStorageClient store;
  tMemoryStream stored;
  if (store.LoadSettingsRecord(kAddressChoiceRecord, 0, stored) != 0 ||
      !ReadAddressChoice(stored, choice_)) {
    choice_ = tAddressChoice();
    SaveChoice();
  }
  if (auto* number = static_cast<tNumberField*>(ControlAt(kAddress))) {
    number->SetValue(choice_.houseNumber);
  }
  ShowTexts();
}

void tFindAddressDialog::ShowTexts() {
  if (auto* street = static_cast<tTextField*>(ControlAt(kStreet))) {
    street->SetText(StreetDisplayText(choice_.streetChosen != 0, choice_.street, Language()));
  }
  if (auto* city = static_cast<tTextField*>(ControlAt(kCity))) {
    city->SetText(CityDisplayText(choice_.anyCity != 0, choice_.city, Language()));
  }
}

void tFindAddressDialog::SaveChoice() {
  tMemoryStream record;
  WriteAddressChoice(record, choice_);
  tDataStorageClient store;
  if (store.SaveSettingsRecord(kAddressChoiceRecord, 0, record) == 0) {
    store.CommitSettingsRecord(kAddressChoiceRecord, 0);
  }
}

// ---- keys ---------------------------------------------------------------------------------------

void tFindAddressDialog::OnEnter(bool press) {
  const int16_t focus = FocusIndex();
  if (press || (focus != kStreet && focus != kCity)) {
    tDialog::OnEnter(press);
    return;
  }
  if (focus == kStreet) {
    tFindRequest request;
    request.kind = tFindKind::kStreet;
    request.streetPick = &StreetPicked;
    request.streetChosen = choice_.streetChosen;
    request.street = choice_.street;
    OpenFindByName(*this, request);
  } else {
    ShowQuestionBox(*this, Text(kAddressCityQuestion));
  }
}

void tFindAddressDialog::OnChildResult(int16_t result) {
  if (result == kAnswerYes) {
    tFindRequest request;
    request.kind = tFindKind::kCity;
    request.cityPick = &CityPicked;
    request.anyCity = choice_.anyCity;
    request.city = choice_.city;
    OpenFindByName(*this, request);
  } else if (result == kAnswerNo) {
    // The city picked before stays in the record for the next time.
    choice_.anyCity = 1;
    ShowTexts();
    UpdateWindow();
  }
}

void tFindAddressDialog::OnWaypointKey(bool press) {
  if (press) return;
  if (IsEditing()) {
    // The number being typed is taken as if ENT had ended the edit.
    OnEnter(true);
    OnEnter(false);
  }
  FindAddress();
}

void tFindAddressDialog::OnButtonPressed(int16_t index) {
  if (index == kFindButton) FindAddress();
}

void tFindAddressDialog::StreetPicked(const tDialogRef& owner, const tFindEntry& street) {
  auto* self = dynamic_cast<tFindAddressDialog*>(owner.Get());
  if (!self) return;
  tMutexGuard guard(*self->Lock());
  self->choice_.streetChosen = 1;
  self->choice_.street = street;
  self->ShowTexts();
}

void tFindAddressDialog::CityPicked(const tDialogRef& owner, const tNameQuad& city) {
  auto* self = dynamic_cast<tFindAddressDialog*>(owner.Get());
  if (!self) return;
  tMutexGuard guard(*self->Lock());
  self->choice_.anyCity = 0;
  self->choice_.city = city;
  self->ShowTexts();
}

// ---- the search ---------------------------------------------------------------------------------

void tFindAddressDialog::FindAddress() {
  if (!choice_.streetChosen) {
    ShowErrorBox(*this, Text(kNoStreetChosenError));
    return;
  }
  ShowWorkingBox(*this, Text(kFindingAddressText));
  if (const auto* number = static_cast<tNumberField*>(ControlAt(kAddress))) {
    choice_.houseNumber = number->GetValue();
  }
  auto* request = new (std::nothrow) tFindAddressRequest();
  tSharedObjectRef arguments(request);
  if (request) {
    request->payload.houseNumber = choice_.houseNumber;
    request->payload.street = choice_.street;
    if (!choice_.anyCity) request->payload.place = choice_.city;
  }
  // The working box cannot be dismissed: a search that could not be asked
  // must not leave it up.
  if (!AskStreetSearch(tFindChannel::kAddress, arguments)) {
    CloseWorkingBox();
    PlayKeyClick();
  }
}

void tFindAddressDialog::OnSystemEvent(int32_t type) {
  if (type == kSystemEventAddresses) TakeAnswer();
}

void tFindAddressDialog::TakeAnswer() {
  tAddressAnswer answer;
  if (IsClosed() || !ReadReadyAnswer(tFindChannel::kAddress, answer)) return;
  CloseWorkingBox();
  if (answer.list.count <= 0) {
    ShowErrorBox(*this, Text(kAddressNotFoundError));
    return;
  }
  OpenAddresses(*this, answer.list, answer.list.more != 0);
}

// ---- closing ------------------------------------------------------------------------------------

void tFindAddressDialog::Close() {
  if (!IsClosed()) {
    if (const auto* number = static_cast<tNumberField*>(ControlAt(kAddress))) {
      choice_.houseNumber = number->GetValue();
    }
    SaveChoice();
  }
  tDialog::Close();
}

void tFindAddressDialog::OnHide() {
  CancelStreetSearch(tFindChannel::kAddress);
}

}  // namespace ui::screens
