#pragma once
// The client side of the window compositor (component 11). Every window
// operation another task wants is a one-way request message posted to the
// compositor's mailbox (group_manager_requests.h); the compositor acts on it
// in its own task, in arrival order. None is answered, none waits, and the
// result of the post is not looked at: a request that cannot be posted
// (before the compositor has registered, or with its mailbox full) is lost
// without notice.
//
// The client also loads and saves the two settings records the compositor
// owns, popup help (44) and the UI language (64), and reaches the
// compositor's progress box directly, in the caller's task.
//
// Context: any task; a client is built on the spot and dropped after use.
// Lock: posting takes the system lock inside PostMail; the settings calls
// use the settings store under its own lock. Blocks: never waits for the
// compositor; a post may yield to a task it woke.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/string.h"
#include "ui/framework/group_manager_requests.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"

namespace ui::framework {

inline constexpr int32_t kPopupHelpRecord = 44;
inline constexpr int32_t kLanguageRecord = 64;
// Posts of one-way messages carry the usual time-out; they never wait on it.
inline constexpr int32_t kRequestPostTimeoutMs = 12000;

// The compositor's progress box, which it draws over every frame while a long
// job runs. The compositor binds itself when it is built; until then the
// client's progress calls do nothing. Called in the caller's task without a
// lock, and they request no update.
class tCompositorProgress {
 public:
  virtual ~tCompositorProgress() = default;
  virtual void ShowProgress(const tString& text, int32_t value) = 0;
  virtual void HideProgress(const tString& text) = 0;
};
void SetCompositorProgress(tCompositorProgress* progress);

class tGroupManagerClient : public tComponentClient {
 public:
  tGroupManagerClient() : tComponentClient(kGroupManagerId) {}

  // The one-way requests, codes 0 to 24 in order.
  void Start();
  void ShowPage(int32_t group, int32_t layout);
  void OpenWindow(const tWindowId& window);
  void OpenWindowWithParams(const tWindowId& window, const tWindowParams& params);
  void PushWindow(const tWindowId& window, const tWindowRef& ref, bool opaque);
  void CloseWindow(const tWindowId& window);
  void CloseAllWindows();
  void SetWindowShown(const tWindowId& window, bool shown);
  void SetWindowsFlag(bool shown);
  void SelectActiveWindow();
  void ConfigureWindowAt(int16_t x, int16_t y);
  void RequestUpdate(int32_t level);
  void SetSoundSettings(const int32_t (&words)[3]);
  void PlayKeyClick();
  void Refresh();
  void SetKeyRepeat(const tWindowId& window, int32_t key, bool on, int32_t intervalMs);
  void SetMultiKey(const tWindowId& window, bool on);
  // Stores the value as record 44 (the caller commits it), then tells the
  // compositor.
  void SavePopupHelpSetting(bool on);
  void SendKeyEvent(int32_t eventCode);
  void PowerOff();
  // Stores the index as record 64, then tells the compositor, which commits
  // the record when the language changed. An index outside the UI languages
  // is refused: nothing is stored or sent.
  void SaveLanguageSetting(int32_t language);
  void PlayKeyBeep();
  void NextActiveWindow();
  void UpdateWindow(const tWindowKey& key, int32_t level);
  void RefreshActiveWindow();

  // Record 44, default on. A missing or short record is stored with the
  // value in hand.
  void LoadPopupHelpSetting(bool& on);
  // Record 64, default 0. A missing or short record, or one whose index
  // names no UI language, is stored as 0 and read as 0.
  void LoadLanguageSetting(int32_t& language);

  void ShowProgress(const tString& text, int32_t value);
  void HideProgress(const tString& text);

 private:
  // Takes ownership of a freshly made message (null: the heap was short, and
  // the request is lost like any other that cannot be posted).
  void Post(tGroupManagerMessage* message);
};

}  // namespace ui::framework
