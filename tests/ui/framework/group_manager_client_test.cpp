/*
 * Checks what a compositor client leaves behind: the requests it posts, the settings records it
 * reads and writes, and the progress calls that bypass the mailbox. A plain mailbox registered
 * under kGroupManagerId plays the compositor, so requests wait there until Requests() takes them
 * and Describe turns each into a line such as "11/1 1 3". Taking empties the mailbox, so a second
 * Requests() shows just what was posted since the first. A client keeps the compositor address it
 * found, so the mailbox has to be registered before the client is made.
 */
#include "ui/framework/group_manager_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/handle.h"
#include "support/fake_settings_store.h"
#include "ui/framework/framework_fixture.h"

using namespace ui::framework;

namespace {

// Prints kind and id joined by a comma, so {1, 2013} becomes "1,2013" and stays distinct from the
// space-separated payload fields.
std::string Id(const tWindowId& w) {
  return std::to_string(w.kind) + "," + std::to_string(w.id);
}

// The compositor's reading of a request: its code and payload fields.
std::string Describe(const tMessage& m) {
  std::string line = std::to_string(m.componentId) + "/" + std::to_string(m.code);
  // Generic so that one lambda takes fields of differing types; a bool promotes to int and prints
  // as 0 or 1.
  auto n = [](auto v) { return " " + std::to_string(v); };
  // The branch is picked by the message's class, not its code, so the printed code and the payload
  // are checked separately: a right code on a class without a branch would print no payload.
  if (auto* r = dynamic_cast<const tShowPageMessage*>(&m)) return line + n(r->group) + n(r->layout);
  if (auto* r = dynamic_cast<const tOpenWindowMessage*>(&m)) return line + " " + Id(r->window);
  if (auto* r = dynamic_cast<const tOpenWindowWithParamsMessage*>(&m)) {
    return line + " " + Id(r->window) + n(r->params.contentId) + n(r->params.flag) +
           n(r->params.contentKind);
  }
  if (auto* r = dynamic_cast<const tPushWindowMessage*>(&m)) {
    // The three key numbers come first, then the opaque flag, then whether the reference holds a
    // window: key {{3, 4}, 77}, opaque and no window gives "3 4 77 1 empty".
    return line + " " + Id(r->window) + n(r->ref.key.owner.index) + n(r->ref.key.owner.sequence) +
           n(r->ref.key.serial) + n(r->opaque) + (r->ref.HasWindow() ? " window" : " empty");
  }
  if (auto* r = dynamic_cast<const tCloseWindowMessage*>(&m)) return line + " " + Id(r->window);
  if (auto* r = dynamic_cast<const tSetWindowShownMessage*>(&m)) {
    return line + " " + Id(r->window) + n(r->on);
  }
  if (auto* r = dynamic_cast<const tSetWindowsFlagMessage*>(&m)) return line + n(r->value);
  if (auto* r = dynamic_cast<const tConfigureWindowAtMessage*>(&m)) return line + n(r->x) + n(r->y);
  if (auto* r = dynamic_cast<const tRequestUpdateMessage*>(&m)) return line + n(r->value);
  if (auto* r = dynamic_cast<const tSetSoundSettingsMessage*>(&m)) {
    return line + n(r->words[0]) + n(r->words[1]) + n(r->words[2]);
  }
  if (auto* r = dynamic_cast<const tSetKeyRepeatMessage*>(&m)) {
    return line + " " + Id(r->window) + n(r->key) + n(r->on) + n(r->intervalMs);
  }
  if (auto* r = dynamic_cast<const tSetMultiKeyMessage*>(&m)) {
    return line + " " + Id(r->window) + n(r->on);
  }
  if (auto* r = dynamic_cast<const tSavePopupHelpSettingMessage*>(&m)) return line + n(r->value);
  if (auto* r = dynamic_cast<const tSendKeyEventMessage*>(&m)) return line + n(r->value);
  if (auto* r = dynamic_cast<const tSaveLanguageSettingMessage*>(&m)) return line + n(r->value);
  if (auto* r = dynamic_cast<const tUpdateWindowMessage*>(&m)) {
    return line + n(r->key.owner.index) + n(r->key.owner.sequence) + n(r->key.serial) +
           n(r->level);
  }
  // Requests without a payload end here as the bare "component/code", as Start does with "11/0".
  return line;
}

// Adds nothing to the handle target; it exists so that a test can watch its reference count.
class tWindow : public tHandleTarget {};

class GroupManagerClientTest : public ::testing::Test {
 protected:
  GroupManagerClientTest() {
    gComponentRegistry->Register(kGroupManagerId, kDefaultComponentOrder, compositor_.Address(),
                                 tComponentInfo());
  }
  std::vector<std::string> Requests() { return TakeAll(compositor_, Describe); }

  // Must stay the first member: it clears the mailbox registry when built and again when
  // destroyed, so compositor_ has to be constructed after it and destroyed before it.
  tKernelState kernel_;
  tMailbox compositor_;
  // Not passed to any client, yet the clients' loads and saves are recorded here.
  tFakeSettingsStore store_;
};

TEST_F(GroupManagerClientTest, EachOperationPostsItsCodeWithItsPayloadInOrder) {
  tWindowRef ref;
  ref.key = {{3, 4}, 77};
  // The first word is printed in decimal, 0x0101 = 257, and the negative one shows that the sign
  // survives the message.
  const int32_t sound[3] = {0x0101, 5, -6};
  struct tCase {
    std::function<void(tGroupManagerClient&)> call;
    std::string request;
  } cases[] = {
      {[](auto& c) { c.Start(); }, "11/0"},
      {[](auto& c) { c.ShowPage(1, 3); }, "11/1 1 3"},
      {[](auto& c) { c.OpenWindow({1, 2013}); }, "11/2 1,2013"},
      {[](auto& c) { c.OpenWindowWithParams({0, 2000}, {7, 1, 12}); }, "11/3 0,2000 7 1 12"},
      {[&](auto& c) { c.PushWindow({2, 0}, ref, true); }, "11/4 2,0 3 4 77 1 empty"},
      {[](auto& c) { c.CloseWindow(kMenuWindowId); }, "11/5 1,0"},
      {[](auto& c) { c.CloseAllWindows(); }, "11/6"},
      {[](auto& c) { c.SetWindowShown({1, 5}, false); }, "11/7 1,5 0"},
      {[](auto& c) { c.SetWindowsFlag(true); }, "11/8 1"},
      {[](auto& c) { c.SelectActiveWindow(); }, "11/9"},
      {[](auto& c) { c.ConfigureWindowAt(-3, 239); }, "11/10 -3 239"},
      {[](auto& c) { c.RequestUpdate(kUpdateWhenNoKeyWaits); }, "11/11 1"},
      {[&](auto& c) { c.SetSoundSettings(sound); }, "11/12 257 5 -6"},
      {[](auto& c) { c.PlayKeyClick(); }, "11/13"},
      {[](auto& c) { c.Refresh(); }, "11/14"},
      {[](auto& c) { c.SetKeyRepeat({1, 0}, 3, true, 200); }, "11/15 1,0 3 1 200"},
      {[](auto& c) { c.SetMultiKey({0, 2091}, true); }, "11/16 0,2091 1"},
      {[](auto& c) { c.SavePopupHelpSetting(false); }, "11/17 0"},
      {[](auto& c) { c.SendKeyEvent(9); }, "11/18 9"},
      {[](auto& c) { c.PowerOff(); }, "11/19"},
      {[](auto& c) { c.SaveLanguageSetting(7); }, "11/20 7"},
      {[](auto& c) { c.PlayKeyBeep(); }, "11/21"},
      {[](auto& c) { c.NextActiveWindow(); }, "11/22"},
      {[](auto& c) { c.UpdateWindow({{5, 6}, -8}, kUpdateAtOnce); }, "11/23 5 6 -8 2"},
      {[](auto& c) { c.RefreshActiveWindow(); }, "11/24"},
  };
  std::vector<std::string> expected;
  tGroupManagerClient client;
  for (const tCase& c : cases) {
    c.call(client);
    expected.push_back(c.request);
  }
  // The rows run from code 0 to 24, 25 in all, so raising the number of request codes without
  // adding a row fails here.
  EXPECT_EQ(expected.size(), static_cast<size_t>(kGroupManagerRequestCodes));
  EXPECT_EQ(Requests(), expected);
}

TEST_F(GroupManagerClientTest, ARequestBeforeTheCompositorRegisteredIsLost) {
  // Undoes the fixture's registration so that the early client finds no compositor.
  gComponentRegistry->Clear();
  tGroupManagerClient early;
  early.RequestUpdate(kUpdateAtOnce);
  early.OpenWindow(kMenuWindowId);
  gComponentRegistry->Register(kGroupManagerId, kDefaultComponentOrder, compositor_.Address(),
                               tComponentInfo());
  // The early client keeps the address it found: none.
  early.Start();
  EXPECT_TRUE(Requests().empty());
  // A client made after the registration gets through, which shows that the loss above came from
  // the address the early one kept.
  tGroupManagerClient().Start();
  EXPECT_EQ(Requests(), std::vector<std::string>{"11/0"});
}

TEST_F(GroupManagerClientTest, APushedWindowIsHeldUntilTheRequestIsReleased) {
  tWindow* window = new tWindow();
  tWindowRef ref;
  ASSERT_EQ(ref.window.Reset(window), 0);
  ref.key = {{1, 2}, 3};
  tGroupManagerClient().PushWindow({1, 2003}, ref, false);
  // One count belongs to ref and one to the copy inside the waiting message.
  EXPECT_EQ(ref.window.Count(), 2);
  {
    // The inner block limits the life of this reference: leaving it releases the message and with
    // it the second count.
    tMessageRef request;
    ASSERT_EQ(compositor_.Take(request), kMailOk);
    EXPECT_EQ(Describe(*request), "11/4 1,2003 1 2 3 0 window");
    // Taking the message out of the mailbox neither adds nor drops a count.
    EXPECT_EQ(ref.window.Count(), 2);
  }
  EXPECT_EQ(ref.window.Count(), 1);
}

// Records are four bytes, lowest first. Index 10 is accepted and 11 refused; the four 0xFF bytes
// read as -1. The short record starts with 9, a valid index, so it is its length that rules it
// out. Refused records are overwritten with language 0.
TEST_F(GroupManagerClientTest, LanguageLoadsStoreTheDefaultInPlaceOfAMissingShortOrForeignRecord) {
  using tBytes = std::vector<uint8_t>;
  struct tCase {
    const char* what;
    bool present;
    tBytes stored;
    int32_t language;
    tBytes after;
  } cases[] = {
      {"missing", false, {}, 0, {0, 0, 0, 0}},
      {"Czech", true, {8, 0, 0, 0}, 8, {8, 0, 0, 0}},
      {"Finnish", true, {10, 0, 0, 0}, 10, {10, 0, 0, 0}},
      {"short", true, {9, 0}, 0, {0, 0, 0, 0}},
      {"past the tables", true, {11, 0, 0, 0}, 0, {0, 0, 0, 0}},
      {"negative", true, {0xFF, 0xFF, 0xFF, 0xFF}, 0, {0, 0, 0, 0}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    store_.records.clear();
    if (c.present) store_.records[{kLanguageRecord, 0}] = c.stored;
    // Starts at a value no case expects, so a load that leaves it untouched fails.
    int32_t language = -1;
    tGroupManagerClient().LoadLanguageSetting(language);
    EXPECT_EQ(language, c.language);
    EXPECT_EQ((store_.records[{kLanguageRecord, 0}]), c.after);
  }
  // Loading posts no request, even when it writes the default back.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(GroupManagerClientTest, PopupHelpLoadsDefaultToOnAndStoreWhatTheyHold) {
  // Starts as the opposite of the default, so the true below must come from the load.
  bool on = false;
  tGroupManagerClient client;
  client.LoadPopupHelpSetting(on);
  EXPECT_TRUE(on);
  EXPECT_EQ((store_.records[{kPopupHelpRecord, 0}]), std::vector<uint8_t>{1});

  store_.records[{kPopupHelpRecord, 0}] = {0};
  // Drops the calls of the first load, which also stored the default, so that the list below
  // covers the second load alone.
  store_.calls.clear();
  client.LoadPopupHelpSetting(on);
  EXPECT_FALSE(on);
  // A record that is present is read once and not written back.
  EXPECT_EQ(store_.Ops(), std::vector<tFakeSettingsStore::tOp>{tFakeSettingsStore::tOp::kLoad});

  store_.records[{kPopupHelpRecord, 0}] = {7};  // any non-zero byte is on
  client.LoadPopupHelpSetting(on);
  EXPECT_TRUE(on);
}

TEST_F(GroupManagerClientTest, SavesStoreTheRecordFirstAndLeaveTheCommitToOthers) {
  tGroupManagerClient client;
  client.SavePopupHelpSetting(true);
  client.SaveLanguageSetting(4);
  using tOp = tFakeSettingsStore::tOp;
  // Two saves and no other store operation; the compositor is told of each new value by its own
  // request.
  EXPECT_EQ(store_.Ops(), (std::vector<tOp>{tOp::kSave, tOp::kSave}));
  EXPECT_EQ((store_.records[{kPopupHelpRecord, 0}]), std::vector<uint8_t>{1});
  EXPECT_EQ((store_.records[{kLanguageRecord, 0}]), (std::vector<uint8_t>{4, 0, 0, 0}));
  EXPECT_TRUE(store_.committed.empty());
  EXPECT_EQ(Requests(), (std::vector<std::string>{"11/17 1", "11/20 4"}));

  // An index no text table has is neither stored nor sent.
  store_.calls.clear();
  // 11 is one past the highest index accepted and -1 is below the lowest; both are refused before
  // the store is touched.
  client.SaveLanguageSetting(11);
  client.SaveLanguageSetting(-1);
  EXPECT_TRUE(store_.calls.empty());
  EXPECT_TRUE(Requests().empty());
}

// Logs the text's length instead of its characters, which is enough to tell that the text arrived.
class tRecordingProgress : public tCompositorProgress {
 public:
  void ShowProgress(const tString& text, int32_t value) override {
    log.push_back("show " + std::to_string(text.Length()) + " " + std::to_string(value));
  }
  void HideProgress(const tString& text) override {
    log.push_back("hide " + std::to_string(text.Length()));
  }
  std::vector<std::string> log;
};

TEST_F(GroupManagerClientTest, ProgressCallsReachTheCompositorDirectlyWithoutARequest) {
  tGroupManagerClient client;
  // With no progress target bound the call has no effect: its value 10 is missing from the log
  // checked below.
  client.ShowProgress(tString::FromText("Saving"), 10);  // nothing bound yet
  tRecordingProgress progress;
  SetCompositorProgress(&progress);
  client.ShowProgress(tString::FromText("Saving"), 40);
  client.HideProgress(tString::FromText("Saving"));
  // The binding is a raw pointer to a local object, so it is removed before progress goes out of
  // scope.
  SetCompositorProgress(nullptr);
  // "Saving" has six characters, hence "show 6 40" and "hide 6".
  EXPECT_EQ(progress.log, (std::vector<std::string>{"show 6 40", "hide 6"}));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
