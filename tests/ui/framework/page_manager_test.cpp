/*
 * Exercises window creation, event dispatch, stored page settings, the start of the compositor and
 * the text of bearings. The window tests pass an id and an empty tWindowRef, then read the result
 * code, the reference and the serial counter, so the order of creations inside a test matters. The
 * settings tests put raw bytes into the fake store and compare both the loaded struct and the
 * bytes left behind. Requests() hands over the logged requests and empties the log, so a later
 * check sees what came after the earlier one.
 */
#include "ui/framework/page_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "page_manager_fixture.h"
#include "ui/framework/alarm_dialog.h"
#include "ui/framework/empty_window.h"
#include "ui/framework/menu_dialog.h"
#include "ui/framework/pages_dialog.h"

using namespace ui::framework;

namespace {

using tBytes = std::vector<uint8_t>;

// The full record under this key is eight bytes: byte 0 is easyMode, byte 1 gpsFeaturesHidden,
// bytes 2 to 5 the mode with its low byte first, and bytes 6 and 7 the two remaining flags. In
// tPageSettings the mode comes last instead, so {0, 1, 0, 1, kAviationMode} is stored as 0 1 2 0 0
// 0 0 1.
const kernel::tFakeSettingsStore::tKey kRecord26{kPageSettingsRecord, 0};

// ---- the factory ----------------------------------------------------------------------

TEST_F(PageManagerTest, TheFactoryMakesTheBuiltWindowsAndRegistersThemInTurn) {
  // The checks are captureless lambdas, which convert to plain function pointers. Kind 2 appears
  // with 7 and with -40 because both must give an alarm dialog, a negative second number included.
  struct {
    tWindowId id;
    bool (*isRightClass)(tDialog*);
  } cases[] = {
      {{0, 0}, [](tDialog* d) { return dynamic_cast<tEmptyWindow*>(d) != nullptr; }},
      {{1, 0}, [](tDialog* d) { return dynamic_cast<tMenuDialog*>(d) != nullptr; }},
      {{1, 1}, [](tDialog* d) { return dynamic_cast<tPagesDialog*>(d) != nullptr; }},
      {{2, 7}, [](tDialog* d) { return dynamic_cast<tAlarmDialog*>(d) != nullptr; }},
      {{2, -40}, [](tDialog* d) { return dynamic_cast<tAlarmDialog*>(d) != nullptr; }},
  };
  int32_t serial = 0;
  // Five creations take the serials 0 to 4 and leave the counter at 5. The reference goes out of
  // scope at the end of a turn, yet the count keeps climbing.
  for (const auto& c : cases) {
    SCOPED_TRACE(WindowText(c.id));
    tWindowRef ref;
    ASSERT_EQ(Create(c.id, ref), kCreateOk);
    // The cast gives null for an empty reference as well as for a wrong class, so it has to be
    // checked before the window is used below.
    tDialog* window = dynamic_cast<tDialog*>(ref.window.Get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(c.isRightClass(window));
    EXPECT_EQ(ref.key.serial, serial);
    EXPECT_TRUE(window->Registration() == ref.key);
    // Made for a task with a mailbox: the window reports to it.
    EXPECT_TRUE(window->HasOwnerMailbox());
    ++serial;
  }
  EXPECT_EQ(manager_->NextSerial(), serial);
}

TEST_F(PageManagerTest, UnknownWindowsAreNotMadeAndTakeNoSerial) {
  // Both numbers of an id take part in the lookup: {0, 1} and {1, 2} lie right beside the built
  // {0, 0} and {1, 1} and must still be refused.
  const tWindowId unknown[] = {{1, 1014}, {1, 21}, {1, 2059}, {5, 0},   {0, 3},
                               {0, 1999}, {0, 1},  {0, 3002}, {-1, 0}, {1, 2}};
  for (const tWindowId& id : unknown) {
    SCOPED_TRACE(WindowText(id));
    tWindowRef ref;
    EXPECT_EQ(Create(id, ref), kCreateNoWindow);
    EXPECT_FALSE(ref.HasWindow());
  }
  // The built-in table makes a menu entry row for every item that is
  // offered, and none for one that never is.
  tPageManager plain;
  tWindowRef ref;
  tWindowFlags flags;
  EXPECT_EQ(plain.CreateWindow(surface_, {4, 2066}, 3, 3, 176, 17, 0, tMailAddress{3, 1},
                               kOpenWindowParams, ref, flags),
            kCreateNoWindow);
  EXPECT_EQ(plain.CreateWindow(surface_, {4, 2}, 3, 3, 176, 17, 0, tMailAddress{3, 1},
                               kOpenWindowParams, ref, flags),
            kCreateOk);
  // One refusal and one success leave this manager at 1, while the fixture's manager is still at
  // 0: the counter belongs to a manager and is not shared.
  EXPECT_EQ(plain.NextSerial(), 1);
  EXPECT_EQ(manager_->NextSerial(), 0);
}

TEST_F(PageManagerTest, AWindowThatRefusesRegistrationIsDestroyedAndYieldsFour) {
  tWindowRef ref;
  // A refusal gives the same result code as an unknown id, so a caller cannot tell the two apart
  // by it. The serial is not used up either: the next window made gets 0.
  EXPECT_EQ(Create({kMenuEntryWindowKind, kHiddenEntryId}, ref), kCreateNoWindow);
  EXPECT_FALSE(ref.HasWindow());
  EXPECT_EQ(manager_->NextSerial(), 0);
  EXPECT_EQ(Create({kMenuEntryWindowKind, 2}, ref), kCreateOk);
  EXPECT_EQ(ref.key.serial, 0);
}

TEST_F(PageManagerTest, CreateReportsTheWindowsFlagsAndTheOwnerOnlyForARealRequester) {
  tWindowRef ref;
  tWindowFlags flags;
  // The pages window takes the focus; nothing made for no mailbox reports
  // to one.
  ASSERT_EQ(manager_->CreateWindow(surface_, kPagesWindowId, 0, 0, 180, 240, 0, tMailAddress{},
                                   kOpenWindowParams, ref, flags),
            kCreateOk);
  EXPECT_EQ(flags.focusable, 1);
  EXPECT_EQ(flags.configurable, 0);
  EXPECT_FALSE(As<tDialog>(ref).HasOwnerMailbox());
  // A full-screen empty window is opaque.
  ASSERT_EQ(manager_->CreateWindow(surface_, kEmptyWindowId, 0, 0, 180, 240, 0, tMailAddress{3, 1},
                                   kOpenWindowParams, ref, flags),
            kCreateOk);
  // flags still holds focusable 1 from the pages window, so this 0 shows that a creation
  // overwrites the field rather than just setting it.
  EXPECT_EQ(flags.focusable, 0);
  EXPECT_EQ(flags.opaque, 1);
}

TEST_F(PageManagerTest, TheFirstWindowMakesTheOneCanvasAndLaterOnesMoveIt) {
  tWindowRef a, b, c;
  ASSERT_EQ(Create({0, 0}, a), kCreateOk);
  ASSERT_EQ(Create({0, 0}, b), kCreateOk);
  EXPECT_EQ(As<tDialog>(a).Canvas(), As<tDialog>(b).Canvas());
  EXPECT_FALSE(As<tDialog>(a).Canvas()->GetHandle().Differs(surface_));

  // A second surface of a different size, so that a canvas left on the first one would be noticed.
  tHandle other;
  ASSERT_EQ(TheDisplay().CreateSurface(60, 40, false, 0, other), 0);
  tWindowFlags flags;
  ASSERT_EQ(manager_->CreateWindow(other, {0, 0}, 0, 0, 60, 40, 0, tMailAddress{3, 1},
                                   kOpenWindowParams, c, flags),
            kCreateOk);
  // Still the one canvas, now on the surface of the window made last.
  EXPECT_EQ(As<tDialog>(c).Canvas(), As<tDialog>(a).Canvas());
  EXPECT_FALSE(As<tDialog>(a).Canvas()->GetHandle().Differs(other));
  // Locals are destroyed in reverse order, which would end the surface handle before the three
  // window references declared above it. Clearing them here lets the windows go first.
  c = tWindowRef();
  a = b = tWindowRef();
}

TEST_F(PageManagerTest, EventsReachTheWindowAHandleNamesAndNothingElse) {
  tWindowRef ref;
  ASSERT_EQ(Create({kMenuEntryWindowKind, 5}, ref), kCreateOk);
  manager_->DispatchEvent(ref, kEventOpen);
  manager_->DispatchEvent(ref, kEventEnterPress);
  manager_->DispatchEvent(tWindowRef(), kEventEnterPress);
  // Opening brings an update of its own, though no such event was dispatched. The press sent to
  // the empty reference adds no row.
  EXPECT_EQ(TakeRows(), (tLog{"5 open", "5 update", "5 enter press"}));
}

// ---- settings record 26 ------------------------------------------------------------------

TEST_F(PageManagerTest, AFreshStoreGetsTheDefaultPageSettingsOfTheModel) {
  struct {
    const char* model;
    tBytes record;
  } cases[] = {
      {"Trail200", {1, 0, 0, 0, 0, 0, 0, 0}},
      {"Aero600", {1, 0, 2, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    host::SetProgramFileName(c.model);
    // Without this the second model would find the full record written for the first, and its own
    // defaults would not be stored.
    settings_.records.clear();
    tPageSettings s;
    manager_->LoadSettings(s);
    EXPECT_EQ(s.easyMode, 1);
    EXPECT_EQ(s.gpsFeaturesHidden, 0);
    EXPECT_EQ(settings_.records[kRecord26], c.record);
  }
}

TEST_F(PageManagerTest, AShortRecordIsReadOverTheDefaultsAndWrittenBackWhole) {
  // Easy Mode off, GPS features hidden, the mode cut after two bytes.
  settings_.records[kRecord26] = {0, 1, 2, 0};
  tPageSettings s;
  manager_->LoadSettings(s);
  EXPECT_EQ(s.easyMode, 0);
  EXPECT_EQ(s.gpsFeaturesHidden, 1);
  // The two mode bytes that were present are dropped, not merged: the mode returns as the default
  // 0 instead of 2. The flags before it were complete and survive.
  EXPECT_EQ(settings_.records[kRecord26], (tBytes{0, 1, 0, 0, 0, 0, 0, 0}));

  // A whole record is only read.
  settings_.records[kRecord26] = {0, 0, 2, 0, 0, 0, 1, 1};
  // Clearing the call list leaves just the next load in it, so a store would show up as a second
  // operation.
  settings_.calls.clear();
  manager_->LoadSettings(s);
  EXPECT_EQ(s, (tPageSettings{0, 0, 1, 1, kAviationMode}));
  EXPECT_EQ(settings_.Ops(), std::vector{kernel::tFakeSettingsStore::tOp::kLoad});
}

// What a record loads as, and what it is left as: a load that completes a
// short record must store exactly what it loaded, so that every later load
// gives the same settings.
TEST_F(PageManagerTest, ARecordLoadsTheSameEveryTimeAndModesOutsideTheKnownOnesAreNotTaken) {
  // Two rules meet in these rows. An unusable value falls back in the loaded struct: Easy Mode 3
  // or 9 becomes 1, and an unknown mode becomes the model's default. The stored bytes change just
  // when the record was short: {3} is completed to 1 0 0 0 0 0 0 0, whereas a full record starting
  // with 9 keeps its 9 although it loads as 1.
  struct {
    const char* what;
    const char* model;
    tBytes record;
    tPageSettings loaded;
    tBytes left;
  } cases[] = {
      {"Easy Mode stored as 3", "Trail200", {3}, {1, 0, 0, 0, kLandMode}, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"Easy Mode 3 on an aviation model", "Aero600", {3, 1}, {1, 1, 0, 0, kAviationMode},
       {1, 1, 2, 0, 0, 0, 0, 0}},
      {"a whole record with Easy Mode 9", "Trail200", {9, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, kLandMode},
       {9, 0, 0, 0, 0, 0, 0, 0}},
      {"mode 3 kept", "Trail200", {0, 0, 3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, kAviationMode3},
       {0, 0, 3, 0, 0, 0, 0, 0}},
      {"mode 1 not taken", "Trail200", {0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, kLandMode},
       {0, 0, 1, 0, 0, 0, 0, 0}},
      {"mode -1 not taken", "Aero600", {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}, {0, 0, 1, 0, kAviationMode},
       {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}},
      {"mode 7 cut short", "Trail200", {0, 0, 7}, {0, 0, 0, 0, kLandMode}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::SetProgramFileName(c.model);
    settings_.records.clear();
    settings_.records[kRecord26] = c.record;
    tPageSettings first, second;
    manager_->LoadSettings(first);
    EXPECT_EQ(first, c.loaded);
    EXPECT_EQ(settings_.records[kRecord26], c.left);
    manager_->LoadSettings(second);
    EXPECT_EQ(second, first);
  }
}

TEST_F(PageManagerTest, SavedSettingsAreAppliedAndCommitted) {
  const tPageSettings s{0, 1, 0, 1, kAviationMode};
  manager_->SaveSettings(s);
  EXPECT_EQ(manager_->Settings(), s);
  // The committed copy is compared, not the working records, so storing without a commit would
  // fail here.
  EXPECT_EQ(settings_.committed[kRecord26], (tBytes{0, 1, 2, 0, 0, 0, 0, 1}));
  tPageSettings loaded;
  manager_->LoadSettings(loaded);
  EXPECT_EQ(loaded, s);
}

// ---- start-up -------------------------------------------------------------------------------

TEST_F(PageManagerTest, TheLayoutsAreBuiltAndTheCompositorStartedOnceAllThreeAreReady) {
  // Three reports are not enough while the group manager is still to come: neither a request nor a
  // layout group may exist yet.
  for (int32_t id : {kGraphicsId, kDataStorageId, kMenuServerId}) manager_->OnComponentReady(id);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(layouts_.groups.empty());
  // The last report does both jobs within the call: the layouts can be read and the start request
  // is logged as soon as it returns.
  manager_->OnComponentReady(kGroupManagerId);
  EXPECT_EQ(Requests(), tLog{"start"});
  EXPECT_EQ(layouts_.LayoutName(kMainLayoutGroup, 3), "Status");
  // The framework's images are in the display's list 0.
  EXPECT_EQ(TheDisplay().ImageCount(TheDisplay().ImageList(0)), 261);
  // The compositor's flag is spent: further reports of the others build
  // nothing.
  manager_->OnComponentReady(kDataStorageId);
  manager_->OnComponentReady(kGraphicsId);
  EXPECT_TRUE(Requests().empty());
}

// ---- bearings ----------------------------------------------------------------------------

TEST(FormatBearing, DegreesAreWholeAndWrappedAndAviationCountsToThreeSixty) {
  // The degree sign takes two bytes in UTF-8, so the expected text is put together from bytes,
  // matching ToUtf8() below.
  const std::string degree = "\xC2\xB0";  // the degree sign in UTF-8
  // The rows cover rounding, wrapping and padding. 12.566 radians is about 719.98 degrees and must
  // come out as a full turn; dropping the fraction would give 359. -0.1745 is about -10 degrees
  // and wraps to 350. kAviationMode writes 360 for north and pads 45 to 045, while kAviationMode3
  // leaves 45 unpadded. A null text marks a row whose range alone is checked.
  struct {
    double radians;
    int32_t mode;
    const char* text;
  } cases[] = {
      {0.0, kAviationMode, "360"},     {0.0, kLandMode, "0"},
      {-0.1745, kAviationMode, "350"}, {-0.1745, kLandMode, "350"},
      {12.566, kAviationMode, "360"},  {12.566, kLandMode, "0"},
      {0.7854, kAviationMode, "045"},  {0.7854, kLandMode, "45"},
      {0.7854, kAviationMode3, "45"},  {std::nan(""), kLandMode, "0"},
      {1e12, kLandMode, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radians);
    const std::string text =
        FormatBearingText(c.radians, c.mode, tString::FromText("T")).ToUtf8();
    if (!c.text) {
      // Far outside a turn: still a bearing of the circle.
      const int value = std::stoi(text);
      // std::stoi stops at the first byte that is not a digit, so the degree sign and the letter
      // after the number do no harm.
      EXPECT_GE(value, 0);
      EXPECT_LT(value, 360);
      continue;
    }
    EXPECT_EQ(text, c.text + degree + "T");
  }
  // The second argument is the least width and the third the filler: 7 in width 4 gets three
  // blanks, and 123 already fills its three places.
  EXPECT_EQ(FormatBearingNumber(7, 4, ' ').ToUtf8(), "   7");
  EXPECT_EQ(FormatBearingNumber(123, 3, '0').ToUtf8(), "123");
}

}  // namespace
