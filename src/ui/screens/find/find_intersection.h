#pragma once
// Find Intersection (tFindIntersectionDialog, window (1, 2041), the menu
// item "Find Streets", untitled): the user picks a first street, when wanted
// a second street, and a city in the find-by-name screen. "Find First
// Street" lists the places of the first street ("Streets Found", the
// runner's street channel, event 26); "Find Intersection" lists where the
// two streets cross ("Intersections", the intersection channel, event 25).
// WPT searches the crossings once a second street is chosen, else the
// first street.
//
// The choice is settings record 69, entry 0 (loaded at Init, the defaults
// saved and committed when it is missing or unreadable; saved and committed
// on close). The postal-code flag and the postal code of the city choice are
// kept and handed to the searches, never changed here. Both searches are
// cancelled when the window finally goes.
//
// Context: as Find Address (find_address.h).

#include <cstdint>

#include "kernel/stream.h"
#include "search/search_records.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/layer.h"
#include "ui/screens/find/street_search_dialog.h"

namespace ui::screens::find {

inline constexpr int32_t kFindIntersectionWindow = 2041;
inline constexpr int32_t kIntersectionChoiceRecord = 69;

// The city both searches take: any city, the city, the postal-code flag
// and the postal code (the search service's record).
using tCityChoice = search::tIntersectionChoice;

class tFindIntersectionDialog : public tStreetSearchDialog {
 public:
  enum : int16_t {
    kFirstStreet = 0,
    kSecondStreet = 1,
    kCity = 2,
    kFindFirstButton = 3,
    kFindIntersectionButton = 4,
    kTitle = 5,
    kControlCount = 6
  };

  // The screen's choice, and the layout of record 69.
  struct tIntersectionChoice {
    uint8_t firstChosen = 0;
    tFindEntry first;
    uint8_t secondChosen = 0;
    tFindEntry second;
    tCityChoice city = DefaultCity();
  };
  // Any city, no city, postal-code flag 1, postal code "00000".
  static tCityChoice DefaultCity();

  explicit tFindIntersectionDialog(const tWindowArgs& args);
  ~tFindIntersectionDialog() override;

  void Create() override;
  void Init() override;
  void OnEnter(bool press) override;
  void OnWaypointKey(bool press) override;
  void OnButtonPressed(int16_t index) override;
  // Hands the answer to the pending answer handler.
  void OnChildResult(int16_t result) override;
  void OnControlChanged(int16_t) override {}
  // A list report is ENT.
  void OnListItemChosen(int16_t) override { OnEnter(false); }
  void OnSystemEvent(int32_t type) override;
  void Close() override;
  // Cancels both searches.
  void OnHide() override;

  static void FirstStreetPicked(const tDialogRef& owner, const tFindEntry& street);
  static void SecondStreetPicked(const tDialogRef& owner, const tFindEntry& street);
  static void CityPicked(const tDialogRef& owner, const tNameQuad& city);

 private:
  using tAnswerHandler = void (tFindIntersectionDialog::*)(int16_t answer);
  void CityAnswer(int16_t answer);
  void OpenStreetFinder(bool second);
  void FindFirstStreet();
  void FindIntersection();
  void TakeStreets();
  void TakeIntersections();
  void ShowTexts() override;

  tDialogControls<kControlCount> controls_;
  tIntersectionChoice choice_;
  // The routine the open question box answers to; stays set once called.
  tAnswerHandler pendingAnswer_ = nullptr;
};

// Stream form of record 69: uint8 first street chosen, the first street as
// WriteFindEntry writes it, uint8 second street chosen, the second street,
// the city as WriteIntersectionChoice writes it.
void WriteStreetPairChoice(tStream& stream, const tFindIntersectionDialog::tIntersectionChoice& choice);
// False, and choice as it was, when the stream ends before the last field.
bool ReadStreetPairChoice(tStream& stream, tFindIntersectionDialog::tIntersectionChoice& choice);

tDialog* MakeFindIntersectionDialog(const tWindowArgs& args);

}  // namespace ui::screens::find
