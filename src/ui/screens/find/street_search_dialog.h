#pragma once
// What Find Address and Find Intersection share: the choice kept as a
// settings record, text fields of up to 100 characters that show the picks,
// the picks arriving from the finder under the screen's lock, WPT taking a
// running edit first, and a search asked through the find runner behind a
// working box that only its answer takes down.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the runner is read under the EventGenerator's lock.

#include <cstdint>
#include <initializer_list>

#include "kernel/mutex.h"
#include "kernel/shared_object.h"
#include "kernel/stream.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "search/data_search_messages.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/find/layer.h"

namespace ui::screens::find {

// The answer of a street search's channel (slot 0) when it is ready: kept
// by the runner and no newer search asked since. Under the runner's lock.
template <class tAnswer>
bool ReadReadyAnswer(tFindChannel channel, tAnswer& out) {
  if (!gEventGenerator.Built()) return false;
  tFindRunner& finds = gEventGenerator->Finds();
  tMutexGuard guard(gEventGenerator->Lock());
  tFindResult result;
  if (finds.IsPending(channel, 0) || !finds.GetResult(channel, 0, result)) return false;
  const auto* shared = dynamic_cast<const tSharedAnswer<tAnswer>*>(result.result.Get());
  if (!shared) return false;
  out = shared->value;
  return true;
}
// Drops the channel's answer and any reply still under way.
void CancelStreetSearch(tFindChannel channel);

class tStreetSearchDialog : public tDialog {
 protected:
  explicit tStreetSearchDialog(const tWindowArgs& args);

  // The fields showing the picks: mode 0, up to 100 characters.
  void SetUpTextFields(std::initializer_list<int16_t> fields);
  void SetFieldText(int16_t index, const tString& text);
  // Entry 0 of the record into choice; when it is missing or unreadable the
  // choice's defaults are saved as the record.
  template <class tChoice>
  void LoadChoice(int32_t record, tChoice& choice, bool (*read)(tStream&, tChoice&),
                  void (*write)(tStream&, const tChoice&)) {
    tMemoryStream stored;
    if (!LoadRecord(record, stored) || !read(stored, choice)) {
      choice = tChoice();
      SaveChoice(record, choice, write);
    }
  }
  // Entry 0 of the record saved and committed.
  template <class tChoice>
  void SaveChoice(int32_t record, const tChoice& choice, void (*write)(tStream&, const tChoice&)) {
    tMemoryStream stream;
    write(stream, choice);
    SaveRecord(record, stream);
  }
  // An edit under way is accepted as ENT would accept it.
  void AcceptRunningEdit();
  // Shows the working box with the text and asks the search; a search that
  // could not be asked takes the box down again (nothing would).
  void StartSearch(tFindChannel channel, tUiText waiting, const tSharedObjectRef& arguments);
  // Runs change on the screen that owner names, under its lock, and shows
  // its texts again.
  template <class tScreen, class tChange>
  static void ChangePicks(const tDialogRef& owner, tChange change) {
    auto* screen = dynamic_cast<tScreen*>(owner.Get());
    if (!screen) return;
    tMutexGuard guard(*screen->Lock());
    change(*screen);
    static_cast<tStreetSearchDialog&>(*screen).ShowTexts();
  }
  virtual void ShowTexts() = 0;
  tString Text(tUiText text) const { return UiTextIn(text, Language()); }

 private:
  static bool LoadRecord(int32_t record, tMemoryStream& stored);
  static void SaveRecord(int32_t record, const tStream& stream);
};

}  // namespace ui::screens::find
