/*
 * Keeps one address choice in step between the screen's fields, a settings record and the search
 * request. Init loads the choice, and the pick routines and the city question's answer change it,
 * while the house number stays in its field until a search or the closing save copies it over. ENT
 * on the street opens the name finder at once; ENT on the city asks a question first. A search is
 * only started here: its answer comes later as a system event, which opens the address list or an
 * error box.
 */
#include "ui/screens/find/find_address.h"

#include <new>

#include "kernel/system_events.h"
#include "search/data_search_messages.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/find/find_by_name.h"
#include "ui/screens/find/find_request.h"
#include "ui/screens/find/generated/find_texts.h"
#include "ui/screens/find/street_lists.h"

namespace ui::screens::find {

namespace {

using D = tFindAddressDialog;

// clang-format off
constexpr tDialogItem kFindAddressItems[D::kControlCount] = {
    ScreenItem(kKindNumberField, D::kAddress, D::kFindButton, D::kStreet, D::kAddress, D::kAddress, 5, 21, 169, 39, kAddressLabel),
    ScreenItem(kKindTextField, D::kStreet, D::kAddress, D::kCity, D::kStreet, D::kStreet, 5, 69, 169, 39, kStreetLabel),
    ScreenItem(kKindTextField, D::kCity, D::kStreet, D::kFindButton, D::kCity, D::kCity, 5, 117, 169, 39, kCityButton),
    ScreenItem(kKindButton, D::kFindButton, D::kCity, D::kAddress, D::kFindButton, D::kFindButton, 5, 173, 169, 25, kFindAddressTitle),
    TitleItem(D::kTitle, kFindAddressTitle),
};
// clang-format on

const int32_t kFindAddressEvents[] = {kSystemEventAddresses};

}  // namespace

void WriteAddressChoice(tStream& stream, const tAddressChoice& choice) {
  // These writes fix the record's layout, and ReadAddressChoice has to take the fields in the same
  // order. Changing one side alone would shift the fields that follow in records already stored.
  stream.WriteInt(choice.houseNumber);
  stream.WriteByte(choice.streetChosen);
  WriteFindEntry(stream, choice.street);
  stream.WriteByte(choice.anyCity);
  WriteNameQuad(stream, choice.city);
}

bool ReadAddressChoice(tStream& stream, tAddressChoice& choice) {
  // The fields go into a local first, so one DataLost test after the last read is enough: a short
  // stream is dropped whole instead of leaving half a choice behind.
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

tFindAddressDialog::tFindAddressDialog(const tWindowArgs& args) : tStreetSearchDialog(args) {
  // The 1 is the length of kFindAddressEvents and has to grow with the array.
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
    // The format is set before LoadChoice and SetValue, so the stored number goes into a field
    // that already has its range of 0 to 999999.
    number->SetFormat(0, kMaxHouseNumber, 0, false);
  }
  SetUpTextFields({kStreet, kCity});
  // This has to come before SetValue and ShowTexts, which both read choice_.
  LoadChoice(kAddressChoiceRecord, choice_, &ReadAddressChoice, &WriteAddressChoice);
  if (auto* number = static_cast<tNumberField*>(ControlAt(kAddress))) {
    number->SetValue(choice_.houseNumber);
  }
  ShowTexts();
}

// The two flags have opposite senses: streetChosen is nonzero when there is a street, anyCity is
// nonzero when no particular city is wanted. The house number field is left alone, so a number
// typed but not yet copied to choice_ is not overwritten.
void tFindAddressDialog::ShowTexts() {
  SetFieldText(kStreet, StreetDisplayText(choice_.streetChosen != 0, choice_.street, Language()));
  SetFieldText(kCity, CityDisplayText(choice_.anyCity != 0, choice_.city, Language()));
}

// While the screen is open the field holds the current number and choice_.houseNumber may lag
// behind it, so FindAddress and Close call this before they use the choice. Without the control
// the earlier number stays.
void tFindAddressDialog::TakeHouseNumber() {
  if (const auto* number = static_cast<tNumberField*>(ControlAt(kAddress))) {
    choice_.houseNumber = number->GetValue();
  }
}

// ---- keys ---------------------------------------------------------------------------------------

void tFindAddressDialog::OnEnter(bool press) {
  const int16_t focus = FocusIndex();
  // Presses go to the base class whatever has the focus; the release is taken over for the street
  // and city fields alone.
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
    // No finder opens yet: OnChildResult does that if the answer is yes.
    ShowQuestionBox(*this, Text(kAddressCityQuestion));
  }
}

// A result other than yes or no leaves the choice and the texts as they were.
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
  // The number being typed is taken as if ENT had ended the edit.
  AcceptRunningEdit();
  FindAddress();
}

void tFindAddressDialog::OnButtonPressed(int16_t index) {
  if (index == kFindButton) FindAddress();
}

void tFindAddressDialog::StreetPicked(const tDialogRef& owner, const tFindEntry& street) {
  // The lambda holds street by reference, so it has to run before this routine returns.
  ChangePicks<tFindAddressDialog>(owner, [&street](tFindAddressDialog& screen) {
    screen.choice_.streetChosen = 1;
    screen.choice_.street = street;
  });
}

void tFindAddressDialog::CityPicked(const tDialogRef& owner, const tNameQuad& city) {
  ChangePicks<tFindAddressDialog>(owner, [&city](tFindAddressDialog& screen) {
    // The flag has to be cleared together with storing the city, because FindAddress ignores
    // choice_.city while anyCity is set.
    screen.choice_.anyCity = 0;
    screen.choice_.city = city;
  });
}

// ---- the search ---------------------------------------------------------------------------------

void tFindAddressDialog::FindAddress() {
  // A street is the one thing a search insists on; a house number of 0 or any city is let through.
  if (!choice_.streetChosen) {
    ShowErrorBox(*this, Text(kNoStreetChosenError));
    return;
  }
  TakeHouseNumber();
  auto* request = new (std::nothrow) tFindAddressRequest();
  tSharedObjectRef arguments(request);
  if (request) {
    request->payload.houseNumber = choice_.houseNumber;
    request->payload.street = choice_.street;
    // For any city the payload's place keeps its initial value, even though choice_.city may still
    // hold an earlier pick.
    if (!choice_.anyCity) request->payload.place = choice_.city;
  }
  StartSearch(tFindChannel::kAddress, kFindingAddressText, arguments);
}

void tFindAddressDialog::OnSystemEvent(int32_t type) {
  if (type == kSystemEventAddresses) TakeAnswer();
}

void tFindAddressDialog::TakeAnswer() {
  tAddressAnswer answer;
  // The closed test comes first, so a closed screen does not read the answer at all.
  if (IsClosed() || !ReadReadyAnswer(tFindChannel::kAddress, answer)) return;
  // The working box goes before the error box or the list opens over this screen.
  CloseWorkingBox();
  if (answer.list.count <= 0) {
    ShowErrorBox(*this, Text(kAddressNotFoundError));
    return;
  }
  OpenAddresses(*this, answer.list, answer.list.more != 0);
}

// ---- closing ------------------------------------------------------------------------------------

void tFindAddressDialog::Close() {
  // The test and the save come before tDialog::Close, so a repeated call on a closed screen writes
  // nothing. The number in the field is saved even if no search was made with it.
  if (!IsClosed()) {
    TakeHouseNumber();
    SaveChoice(kAddressChoiceRecord, choice_, &WriteAddressChoice);
  }
  tDialog::Close();
}

void tFindAddressDialog::OnHide() {
  CancelStreetSearch(tFindChannel::kAddress);
}

}  // namespace ui::screens::find
