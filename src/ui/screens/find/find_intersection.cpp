/*
 * Runs a screen that collects one or two streets and a city, starts a search on them and opens a
 * list screen on the answer. All picks live in choice_, which Init loads, the pick routines and
 * CityAnswer change, and Close saves. Each search has its own channel and event: the first-street
 * search uses list B and event Find4, the crossing search list A and event Find3. The event
 * handler reads the answer from that channel, so channel, event and reader must be changed
 * together.
 */
#include "ui/screens/find/find_intersection.h"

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

using D = tFindIntersectionDialog;

constexpr int32_t kPostalCodeFlag = 1;
constexpr const char* kAnyPostalCode = "00000";

// clang-format off
constexpr tDialogItem kFindIntersectionItems[D::kControlCount] = {
    ScreenItem(kKindTextField, D::kFirstStreet, D::kFindIntersectionButton, D::kSecondStreet, D::kFirstStreet, D::kFirstStreet, 3, 8, 174, 39, kFirstStreetLabel),
    ScreenItem(kKindTextField, D::kSecondStreet, D::kFirstStreet, D::kCity, D::kSecondStreet, D::kSecondStreet, 3, 53, 174, 39, kSecondStreetLabel),
    ScreenItem(kKindTextField, D::kCity, D::kSecondStreet, D::kFindFirstButton, D::kCity, D::kCity, 3, 97, 174, 39, kCityButton),
    ScreenItem(kKindButton, D::kFindFirstButton, D::kCity, D::kFindIntersectionButton, D::kFindFirstButton, D::kFindFirstButton, 9, 149, 161, 25, kFindFirstStreetButton),
    ScreenItem(kKindButton, D::kFindIntersectionButton, D::kFindFirstButton, D::kFirstStreet, D::kFindIntersectionButton, D::kFindIntersectionButton, 9, 185, 161, 25, kFindIntersectionButton),
    TitleItem(D::kTitle, nullptr),
};
// clang-format on

const int32_t kFindIntersectionEvents[] = {kSystemEventFind3, kSystemEventFind4};

}  // namespace

// The order of the writes is the stored layout, so it must change together with
// ReadStreetPairChoice; otherwise the fields after the change would be read from the wrong bytes.
void WriteStreetPairChoice(tStream& stream, const D::tIntersectionChoice& choice) {
  stream.WriteByte(choice.firstChosen);
  WriteFindEntry(stream, choice.first);
  stream.WriteByte(choice.secondChosen);
  WriteFindEntry(stream, choice.second);
  WriteIntersectionChoice(stream, choice.city);
}

bool ReadStreetPairChoice(tStream& stream, D::tIntersectionChoice& choice) {
  // Reading goes into a local copy that is assigned only after the loss check. A record cut off
  // inside the second street therefore cannot leave a new first street beside the old city.
  D::tIntersectionChoice read;
  stream.ReadByte(read.firstChosen);
  ReadFindEntry(stream, read.first);
  stream.ReadByte(read.secondChosen);
  ReadFindEntry(stream, read.second);
  ReadIntersectionChoice(stream, read.city);
  if (stream.DataLost()) return false;
  choice = read;
  return true;
}

// This is also the initial city of each new tIntersectionChoice, including the local one in
// ReadStreetPairChoice. Kind 1 means any city, so ShowTexts shows the any-city text whatever the
// place holds.
tCityChoice tFindIntersectionDialog::DefaultCity() {
  tCityChoice city;
  city.kind = 1;
  city.flag = kPostalCodeFlag;
  city.text = tString::FromText(kAnyPostalCode);
  return city;
}

tFindIntersectionDialog::tFindIntersectionDialog(const tWindowArgs& args)
    : tStreetSearchDialog(args) {
  // Both events are needed, since each search announces its answer with its own one. The count
  // must follow the length of kFindIntersectionEvents.
  SetEventTypes(kFindIntersectionEvents, 2);
}

tFindIntersectionDialog::~tFindIntersectionDialog() = default;

// Gives null when the allocation fails.
tDialog* MakeFindIntersectionDialog(const tWindowArgs& args) {
  return new (std::nothrow) tFindIntersectionDialog(args);
}

void tFindIntersectionDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kFindIntersectionItems);
}

void tFindIntersectionDialog::Init() {
  SetUpTextFields({kFirstStreet, kSecondStreet, kCity});
  LoadChoice(kIntersectionChoiceRecord, choice_, &ReadStreetPairChoice, &WriteStreetPairChoice);
  // Comes last because it reads the loaded choice_ and writes into the fields set up above.
  ShowTexts();
}

// Builds the field texts from choice_ alone, so a change to choice_ becomes visible only after a
// call here. The flags decide first: with firstChosen 0 the first field shows the no-street text
// even if an entry is still held.
void tFindIntersectionDialog::ShowTexts() {
  const int32_t language = Language();
  SetFieldText(kFirstStreet, StreetDisplayText(choice_.firstChosen != 0, choice_.first, language));
  SetFieldText(kSecondStreet, StreetDisplayText(choice_.secondChosen != 0, choice_.second, language));
  SetFieldText(kCity, CityDisplayText(choice_.city.kind != 0, choice_.city.place, language));
}

// ---- keys and picks -----------------------------------------------------------------------------

void tFindIntersectionDialog::OnEnter(bool press) {
  const int16_t focus = FocusIndex();
  // The three fields act when the key is released. The press, and both key phases on the buttons,
  // go to the base class.
  if (press || (focus != kFirstStreet && focus != kSecondStreet && focus != kCity)) {
    tDialog::OnEnter(press);
    return;
  }
  if (focus == kCity) {
    // Set before the box opens, so that OnChildResult has its handler by the time the answer
    // arrives.
    pendingAnswer_ = &tFindIntersectionDialog::CityAnswer;
    ShowQuestionBox(*this, Text(kStreetCityQuestion));
    return;
  }
  OpenStreetFinder(focus == kSecondStreet);
}

// The same flag selects both the starting values and the pick routine, so a pick replaces the
// street the finder was opened with.
void tFindIntersectionDialog::OpenStreetFinder(bool second) {
  tFindRequest request;
  request.kind = tFindKind::kStreet;
  request.streetPick = second ? &SecondStreetPicked : &FirstStreetPicked;
  request.streetChosen = second ? choice_.secondChosen : choice_.firstChosen;
  request.street = second ? choice_.second : choice_.first;
  OpenFindByName(*this, request);
}

void tFindIntersectionDialog::OnChildResult(int16_t result) {
  // The pointer is null until the city question has been asked once; until then a child's result
  // is ignored.
  if (pendingAnswer_) (this->*pendingAnswer_)(result);
}

void tFindIntersectionDialog::CityAnswer(int16_t answer) {
  if (answer == kAnswerYes) {
    tFindRequest request;
    request.kind = tFindKind::kCity;
    request.cityPick = &CityPicked;
    request.anyCity = choice_.city.kind != 0 ? 1 : 0;
    request.city = choice_.city.place;
    OpenFindByName(*this, request);
  } else if (answer == kAnswerNo) {
    // Only the kind changes. The last place stays in the record and is handed to the finder as its
    // city when the user later answers yes.
    choice_.city.kind = 1;
    ShowTexts();
    UpdateWindow();
  }
}

void tFindIntersectionDialog::OnWaypointKey(bool press) {
  if (press) return;
  // Ends a running edit before choice_ is examined and a search starts.
  AcceptRunningEdit();
  // A second street without a first one also goes to FindIntersection, which then shows the
  // first-street error.
  if (choice_.secondChosen) {
    FindIntersection();
  } else {
    FindFirstStreet();
  }
}

void tFindIntersectionDialog::OnButtonPressed(int16_t index) {
  if (index == kFindFirstButton) {
    FindFirstStreet();
  } else if (index == kFindIntersectionButton) {
    FindIntersection();
  }
}

void tFindIntersectionDialog::FirstStreetPicked(const tDialogRef& owner, const tFindEntry& street) {
  ChangePicks<tFindIntersectionDialog>(owner, [&street](tFindIntersectionDialog& screen) {
    // The flag is set with the street because the texts and the searches look at the flag, not at
    // the entry, to tell whether a street is chosen.
    screen.choice_.firstChosen = 1;
    screen.choice_.first = street;
  });
}

void tFindIntersectionDialog::SecondStreetPicked(const tDialogRef& owner, const tFindEntry& street) {
  ChangePicks<tFindIntersectionDialog>(owner, [&street](tFindIntersectionDialog& screen) {
    screen.choice_.secondChosen = 1;
    screen.choice_.second = street;
  });
}

void tFindIntersectionDialog::CityPicked(const tDialogRef& owner, const tNameQuad& city) {
  ChangePicks<tFindIntersectionDialog>(owner, [&city](tFindIntersectionDialog& screen) {
    // Without this the any-city choice would stay in force and hide the picked place.
    screen.choice_.city.kind = 0;
    screen.choice_.city.place = city;
  });
}

// ---- the searches -------------------------------------------------------------------------------

void tFindIntersectionDialog::FindFirstStreet() {
  if (!choice_.firstChosen) {
    ShowErrorBox(*this, Text(kNoFirstStreetError));
    return;
  }
  auto* request = new (std::nothrow) tFindCrossingStreetsRequest();
  // The reference holds the request from here on, so no path below has to delete it. After a
  // failed allocation the payload is skipped and StartSearch gets the reference without a request.
  tSharedObjectRef arguments(request);
  if (request) {
    request->payload.street = choice_.first;
    request->payload.choice = choice_.city;
  }
  StartSearch(tFindChannel::kListB, kFindingStreetText, arguments);
}

void tFindIntersectionDialog::FindIntersection() {
  if (!choice_.firstChosen) {
    ShowErrorBox(*this, Text(kNoFirstStreetError));
    return;
  }
  if (!choice_.secondChosen) {
    ShowErrorBox(*this, Text(kNoSecondStreetError));
    return;
  }
  auto* request = new (std::nothrow) tFindStreetIntersectionsRequest();
  tSharedObjectRef arguments(request);
  if (request) {
    // Only the two names are passed, without type, prefix or suffix, whereas FindFirstStreet hands
    // over the whole street entry.
    request->payload.first = choice_.first.name;
    request->payload.second = choice_.second.name;
    request->payload.choice = choice_.city;
  }
  StartSearch(tFindChannel::kListA, kFindingIntersectionText, arguments);
}

void tFindIntersectionDialog::OnSystemEvent(int32_t type) {
  if (IsClosed()) return;
  if (type == kSystemEventFind4) {
    TakeStreets();
  } else if (type == kSystemEventFind3) {
    TakeIntersections();
  }
}

void tFindIntersectionDialog::TakeStreets() {
  tCrossingStreetsAnswer answer;
  // The working box is closed only after an answer has been read, so an event that comes without a
  // ready answer leaves it open. An empty list ends in an error box instead of a list screen.
  if (!ReadReadyAnswer(tFindChannel::kListB, answer)) return;
  CloseWorkingBox();
  if (answer.list.count <= 0) {
    ShowErrorBox(*this, Text(kNoStreetsFoundError));
    return;
  }
  OpenStreetsFound(*this, answer.list);
}

void tFindIntersectionDialog::TakeIntersections() {
  tStreetIntersectionsAnswer answer;
  // Follows the same steps as TakeStreets, on the channel that FindIntersection started.
  if (!ReadReadyAnswer(tFindChannel::kListA, answer)) return;
  CloseWorkingBox();
  if (answer.list.count <= 0) {
    ShowErrorBox(*this, Text(kNoIntersectionsFoundError));
    return;
  }
  OpenIntersections(*this, answer.list);
}

// ---- closing ------------------------------------------------------------------------------------

void tFindIntersectionDialog::Close() {
  // Saving is tied to the first close, so a repeated call does not write the record again.
  if (!IsClosed()) SaveChoice(kIntersectionChoiceRecord, choice_, &WriteStreetPairChoice);
  tDialog::Close();
}

void tFindIntersectionDialog::OnHide() {
  // Both channels are cancelled without checking which search, if any, was started.
  CancelStreetSearch(tFindChannel::kListA);
  CancelStreetSearch(tFindChannel::kListB);
}

}  // namespace ui::screens::find
