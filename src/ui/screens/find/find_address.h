#pragma once
// "Find Address" (tFindAddressDialog, window (1, 2048), the menu item "Find
// Address"): the user enters a house number, picks a street and, when
// wanted, a city in the find-by-name screen, and "Find Address" (or WPT)
// searches the road maps in DataSearch through the find runner (the address
// channel, event 33). A non-empty answer opens the "Addresses" list.
//
// The choice is settings record 78, entry 0, loaded at Init (the defaults
// saved and committed when it is missing or unreadable) and saved and
// committed when the screen closes. The search under way is cancelled when
// the window finally goes, so that a late answer opens nothing.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the picks come from the finder on the same task, under the
// same lock; the runner's answer is read under the EventGenerator's lock.

#include <cstdint>

#include "kernel/stream.h"
#include "search/search_records.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/layer.h"
#include "ui/screens/find/street_search_dialog.h"

namespace ui::screens::find {

inline constexpr int32_t kFindAddressWindow = 2048;
inline constexpr int32_t kAddressChoiceRecord = 78;
inline constexpr int32_t kMaxHouseNumber = 999999;

// The screen's choice, and the layout of record 78.
struct tAddressChoice {
  int32_t houseNumber = 0;
  uint8_t streetChosen = 0;
  tFindEntry street;
  uint8_t anyCity = 1;
  tNameQuad city;
};

// Stream form: int32 house number, uint8 street chosen, the street as
// WriteFindEntry writes it, uint8 any city, the city's four strings.
void WriteAddressChoice(tStream& stream, const tAddressChoice& choice);
// False, and choice as it was, when the stream ends before the last field.
bool ReadAddressChoice(tStream& stream, tAddressChoice& choice);

class tFindAddressDialog : public tStreetSearchDialog {
 public:
  enum : int16_t {
    kAddress = 0,
    kStreet = 1,
    kCity = 2,
    kFindButton = 3,
    kTitle = 4,
    kControlCount = 5
  };

  explicit tFindAddressDialog(const tWindowArgs& args);
  ~tFindAddressDialog() override;

  void Create() override;
  void Init() override;
  void OnEnter(bool press) override;
  void OnWaypointKey(bool press) override;
  void OnButtonPressed(int16_t index) override;
  // The city question's answer.
  void OnChildResult(int16_t result) override;
  void OnSystemEvent(int32_t type) override;
  // Saves and commits record 78, once.
  void Close() override;
  // Cancels the address search.
  void OnHide() override;

  // The finder's pick routines (owner: this screen).
  static void StreetPicked(const tDialogRef& owner, const tFindEntry& street);
  static void CityPicked(const tDialogRef& owner, const tNameQuad& city);

 private:
  void FindAddress();
  void TakeAnswer();
  void ShowTexts() override;
  void TakeHouseNumber();

  tDialogControls<kControlCount> controls_;
  tAddressChoice choice_;
};

tDialog* MakeFindAddressDialog(const tWindowArgs& args);

}  // namespace ui::screens::find
