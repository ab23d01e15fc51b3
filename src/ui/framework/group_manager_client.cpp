/*
 * Turns method calls from other tasks into mail for the window compositor: a request method
 * allocates one message and hands it to Post, which mails it without reporting the outcome. The
 * two settings savers write their record to the settings store first and post second, while the
 * loaders work on the store alone and send no mail. Progress calls skip the mailbox and go through
 * one shared pointer, which SetCompositorProgress must have set before they have an effect.
 */
#include "ui/framework/group_manager_client.h"

#include <atomic>
#include <new>

#include "kernel/date_time.h"
#include "kernel/mailbox.h"
#include "kernel/settings_store.h"

namespace ui::framework {

namespace {

// Shared by all clients, which keep no binding of their own. Atomic, because one task may bind the
// box while another reads the pointer.
std::atomic<tCompositorProgress*> gProgress{nullptr};

// The range is half open: 0 passes, while -1 and kLanguageCount itself fail. The saver and the
// loader share this test, so an index is checked both on its way into the record and on its way
// out.
bool IsLanguage(int32_t language) {
  return language >= 0 && language < kLanguageCount;
}

}  // namespace

// Swaps the pointer without taking ownership; null unbinds the box. The swap does not wait for a
// progress call already running, so the old object must outlive such calls.
void SetCompositorProgress(tCompositorProgress* progress) {
  gProgress.store(progress);
}

void tGroupManagerClient::Post(tGroupManagerMessage* message) {
  // Lets callers pass the result of a nothrow new straight in, with no check of their own.
  if (!message) return;
  tMessageRef held(message);
  PostMail(GetServerAddress(), held, kRequestPostTimeoutMs);
}

void tGroupManagerClient::Start() {
  Post(new (std::nothrow) tStartMessage());
}

void tGroupManagerClient::ShowPage(int32_t group, int32_t layout) {
  Post(new (std::nothrow) tShowPageMessage(group, layout));
}

void tGroupManagerClient::OpenWindow(const tWindowId& window) {
  Post(new (std::nothrow) tOpenWindowMessage(window));
}

void tGroupManagerClient::OpenWindowWithParams(const tWindowId& window,
                                               const tWindowParams& params) {
  Post(new (std::nothrow) tOpenWindowWithParamsMessage(window, params));
}

void tGroupManagerClient::PushWindow(const tWindowId& window, const tWindowRef& ref, bool opaque) {
  Post(new (std::nothrow) tPushWindowMessage(window, ref, opaque ? 1 : 0));
}

void tGroupManagerClient::CloseWindow(const tWindowId& window) {
  Post(new (std::nothrow) tCloseWindowMessage(window));
}

void tGroupManagerClient::CloseAllWindows() {
  Post(new (std::nothrow) tCloseAllWindowsMessage());
}

void tGroupManagerClient::SetWindowShown(const tWindowId& window, bool shown) {
  Post(new (std::nothrow) tSetWindowShownMessage(window, shown ? 1 : 0));
}

void tGroupManagerClient::SetWindowsFlag(bool shown) {
  Post(new (std::nothrow) tSetWindowsFlagMessage(shown ? 1 : 0));
}

void tGroupManagerClient::SelectActiveWindow() {
  Post(new (std::nothrow) tSelectActiveWindowMessage());
}

void tGroupManagerClient::ConfigureWindowAt(int16_t x, int16_t y) {
  Post(new (std::nothrow) tConfigureWindowAtMessage(x, y));
}

void tGroupManagerClient::RequestUpdate(int32_t level) {
  Post(new (std::nothrow) tRequestUpdateMessage(level));
}

// The array reference makes the compiler reject anything but exactly three words. They are copied
// into the message, so the caller's array need not outlive the call.
void tGroupManagerClient::SetSoundSettings(const int32_t (&words)[3]) {
  Post(new (std::nothrow) tSetSoundSettingsMessage(words));
}

void tGroupManagerClient::PlayKeyClick() {
  Post(new (std::nothrow) tPlayKeyClickMessage());
}

void tGroupManagerClient::Refresh() {
  Post(new (std::nothrow) tRefreshMessage());
}

void tGroupManagerClient::SetKeyRepeat(const tWindowId& window, int32_t key, bool on,
                                       int32_t intervalMs) {
  Post(new (std::nothrow) tSetKeyRepeatMessage(window, key, on ? 1 : 0, intervalMs));
}

void tGroupManagerClient::SetMultiKey(const tWindowId& window, bool on) {
  Post(new (std::nothrow) tSetMultiKeyMessage(window, on ? 1 : 0));
}

void tGroupManagerClient::SavePopupHelpSetting(bool on) {
  tMemoryStream stream;
  stream.WriteByte(on ? 1 : 0);
  // Stored before the post, because the compositor may run as soon as the mail arrives and the
  // store must hold the new value by then.
  SaveSettingsRecord(kPopupHelpRecord, 0, stream);
  Post(new (std::nothrow) tSavePopupHelpSettingMessage(on ? 1 : 0));
}

void tGroupManagerClient::SendKeyEvent(int32_t eventCode) {
  Post(new (std::nothrow) tSendKeyEventMessage(eventCode));
}

void tGroupManagerClient::PowerOff() {
  Post(new (std::nothrow) tPowerOffMessage());
}

void tGroupManagerClient::SaveLanguageSetting(int32_t language) {
  // Every screen indexes its text tables with this value.
  if (!IsLanguage(language)) return;
  tMemoryStream stream;
  stream.WriteInt(language);
  SaveSettingsRecord(kLanguageRecord, 0, stream);
  Post(new (std::nothrow) tSaveLanguageSettingMessage(language));
}

void tGroupManagerClient::PlayKeyBeep() {
  Post(new (std::nothrow) tPlayKeyBeepMessage());
}

void tGroupManagerClient::NextActiveWindow() {
  Post(new (std::nothrow) tNextActiveWindowMessage());
}

void tGroupManagerClient::UpdateWindow(const tWindowKey& key, int32_t level) {
  Post(new (std::nothrow) tUpdateWindowMessage(key, level));
}

void tGroupManagerClient::RefreshActiveWindow() {
  Post(new (std::nothrow) tRefreshActiveWindowMessage());
}

void tGroupManagerClient::LoadPopupHelpSetting(bool& on) {
  // Set ahead of the read, since the second lambda stores whatever the variable holds; for a
  // missing record that is the byte 1.
  on = true;
  LoadSettingsRecordOrStore(
      kPopupHelpRecord, [&](tStream& s) { s.ReadBool(on); },
      [&](tStream& s) { s.WriteByte(on ? 1 : 0); });
}

void tGroupManagerClient::LoadLanguageSetting(int32_t& language) {
  language = 0;
  // A separate variable keeps a bad index from the caller: if the record holds kLanguageCount, the
  // test below fails and language is still 0 when it is written back.
  int32_t stored = 0;
  const bool read = LoadSettingsRecordWith(kLanguageRecord, [&](tStream& s) { s.ReadInt(stored); });
  if (read && IsLanguage(stored)) {
    language = stored;
    return;
  }
  // Missing, short, or an index the text tables do not have: the default
  // goes in its place, so that the next load finds a usable record.
  tMemoryStream stream;
  stream.WriteInt(language);
  SaveSettingsRecord(kLanguageRecord, 0, stream);
}

void tGroupManagerClient::ShowProgress(const tString& text, int32_t value) {
  // One load serves both the test and the call; a second load could return null if the box were
  // unbound in between.
  if (tCompositorProgress* progress = gProgress.load()) progress->ShowProgress(text, value);
}

void tGroupManagerClient::HideProgress(const tString& text) {
  if (tCompositorProgress* progress = gProgress.load()) progress->HideProgress(text);
}

}  // namespace ui::framework
