// The message box: its layout, the answers it gives its parent, the
// time-out, the key-sequence watcher and its pictures.

#include "ui/framework/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/fonts.h"
#include "ui/framework/dialog_fixture.h"
#include "ui/framework/message_box_golden.h"

using namespace ui::framework;

namespace message_box_test {
namespace {

// Drives a heap-built message box with key, timer and redraw events and checks what reaches the
// outside: calls on a probe parent, requests in the compositor's mailbox, timer calls and pixels.
// Open() builds the box, keeps references to it and empties the mailbox, after which a test sends
// keys and reads both logs. Reading a log empties it, so tests take the parent's calls once before
// the key that matters, which leaves just the answer to compare.
constexpr tWindowId kAskingWindow{kDialogWindowKind, 2003};

// Timer calls go into the same log as the base class's listening calls, so one comparison can
// check their order, as in "add" followed by "start 3000".
class tTimerEvents : public tRecordingEvents {
 public:
  void StartHoldTimer(int32_t ms) override { log.push_back("start " + std::to_string(ms)); }
  void CancelHoldTimer() override { log.push_back("cancel"); }
};

class MessageBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetSystemEventsPort(&timer_);
    parent_ = MakeWindow(kAskingWindow);
  }
  // The stacked reference goes first because dropping it deactivates the box, and a timed box then
  // cancels the hold timer through the port. The port must therefore still be timer_ at that
  // moment and is taken away afterwards.
  void TearDown() override {
    stacked_ = tWindowRef();
    box_ = nullptr;
    parent_ = tProbeRef();
    SetSystemEventsPort(nullptr);
    DialogTest::TearDown();
  }

  // Builds and opens a box as a caller does: created on the heap, held by
  // the registration from then on.
  tMessageBox& Open(const tDialogRef& parent, const char* title, const char* text, int32_t icon,
                    int32_t timeoutMs, int32_t exitCloses, int32_t defaultButton,
                    const char* b1 = "", const char* b2 = "", const char* b3 = "",
                    const char* b4 = "", uint8_t reportTimeout = 0) {
    // A further Open() in the same test points box_ and held_ at the new box, so a reference
    // returned by an earlier call should not be used after it.
    box_ = new tMessageBox(parent, Text(title), Text(text), icon, timeoutMs, exitCloses,
                           defaultButton, Text(b1), Text(b2), Text(b3), Text(b4), reportTimeout);
    held_.Assign(box_);
    // The compositor's handle, as the stacking request brings it: its last
    // drop deactivates the box.
    TakeAll(compositor_, [this](const tMessage& m) {
      // The handle is kept from the stacking request and all descriptions come back empty, because
      // this pass is for the reference and its log is thrown away.
      if (auto* r = dynamic_cast<const tPushWindowMessage*>(&m)) stacked_ = r->ref;
      return std::string();
    });
    // Opening sends requests of its own. They are drained on the next line so that a test's first
    // Requests() shows what its own keys or timer caused.
    box_->HandleEvent(kEventOpen);
    Requests();
    return *box_;
  }
  tDialogRef Parent() { return tDialogRef(parent_.Get()); }
  // Relies on a key's release event being numbered one above its press event, so pass press events
  // here.
  void Key(int32_t pressEvent) {
    box_->HandleEvent(pressEvent);
    box_->HandleEvent(pressEvent + 1);
  }
  std::string ButtonText(int16_t i) {
    return static_cast<tControl*>(box_->ControlAt(i))->Text().ToUtf8();
  }

  tTimerEvents timer_;
  tProbeRef parent_;
  // A plain pointer for convenience that owns nothing; held_ and stacked_ are the references.
  tMessageBox* box_ = nullptr;
  tShared<tMessageBox, &ReleaseDialog> held_;
  tWindowRef stacked_;
};

TEST_F(MessageBoxTest, QuestionReportsTheNumberOfThePressedButtonsText) {
  tMessageBox& box = Open(Parent(), "Question", "Delete the route?", tMessageBox::kQuestionIcon,
                          0, 1, 1, "Yes", "No");
  ASSERT_EQ(box.ButtonCount(), 2);
  EXPECT_EQ(box.FocusIndex(), 0) << "the default button is Yes";
  EXPECT_EQ(ButtonText(1), "No");
  parent_->TakeCalls();
  // The focus starts on Yes at index 0, RIGHT moves it to No at index 1, and ENTER reports 2, the
  // number of No's text counted from 1.
  Key(kEventRightPress);
  Key(kEventEnterPress);
  const tLog calls = parent_->TakeCalls();
  EXPECT_EQ(calls, tLog({"OnChildResult 2"}));
  const tLog requests = Requests();
  // Counts the close request instead of comparing the whole log, so other requests may stand
  // beside it, but a second close would fail.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "close 1,2"), 1);
}

TEST_F(MessageBoxTest, EmptyTextsMakeNoButtonAndNumbersFollowTheTexts) {
  struct {
    const char *b1, *b2, *b3;
    int32_t defaultButton;
    // Buttons are indexed without gaps while numbers keep the place of the text. With "A", "" and
    // "C" there are two buttons numbered 1 and 3, so default button 3 gives focus index 1. In the
    // last row no button exists, and firstNumber is not looked at.
    int16_t count, focus, firstNumber;
  } cases[] = {
      {"", "OK", "", 0, 1, 0, 2},
      {"A", "", "C", 3, 2, 1, 1},
      {"", "", "", 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    tMessageBox& box = Open(Parent(), "Question", "Go?", tMessageBox::kQuestionIcon, 0, 1,
                            c.defaultButton, c.b1, c.b2, c.b3);
    EXPECT_EQ(box.ButtonCount(), c.count);
    EXPECT_EQ(box.FocusIndex(), c.focus);
    if (c.count > 0) {
      EXPECT_EQ(box.ButtonNumber(0), c.firstNumber);
    }
    EXPECT_EQ(static_cast<bool>(box.Parent()), c.count > 0) << "no buttons, no parent kept";
  }
  // The one "OK" of the first case reports 2.
  Open(Parent(), "Question", "Go?", tMessageBox::kQuestionIcon, 0, 1, 0, "", "OK");
  parent_->TakeCalls();
  Key(kEventEnterPress);
  EXPECT_EQ(parent_->TakeCalls(), tLog({"OnChildResult 2"}));
}

TEST_F(MessageBoxTest, ExitReportsZeroWithButtonsAndOnlyClicksWhenItDoesNotClose) {
  Open(Parent(), "Question", "Save?", tMessageBox::kQuestionIcon, 0, 1, 1, "Yes", "No");
  parent_->TakeCalls();
  // EXIT answers 0, which cannot be mistaken for a button because their numbers start at 1.
  Key(kEventExitPress);
  EXPECT_EQ(parent_->TakeCalls(), tLog({"OnChildResult 0"}));
  EXPECT_EQ(Requests(), tLog({"close 1,2"}));

  // With exitCloses at 0 the same key leaves the box open: the parent hears nothing and the sole
  // request is the key click.
  Open(Parent(), "Question", "Save?", tMessageBox::kQuestionIcon, 0, 0, 1, "Yes", "No");
  parent_->TakeCalls();
  Key(kEventExitPress);
  EXPECT_TRUE(parent_->TakeCalls().empty());
  EXPECT_EQ(Requests(), tLog({"click"}));

  // An error box keeps no parent: EXIT only closes it.
  Open(Parent(), "Error", "No card", tMessageBox::kErrorIcon, 0, 1, 0);
  parent_->TakeCalls();
  Key(kEventExitPress);
  EXPECT_TRUE(parent_->TakeCalls().empty());
  EXPECT_EQ(Requests(), tLog({"close 1,2"}));
}

TEST_F(MessageBoxTest, TimeOutRunsOnTheHoldTimer) {
  for (uint8_t report : {0, 1}) {
    timer_.log.clear();
    tMessageBox& box = Open(Parent(), "Notice", "Saved", tMessageBox::kNoticeIcon, 3000, 1, 0,
                            "OK", "", "", "", report);
    EXPECT_TRUE(box.WantsSystemEvent(kSystemEventHoldTimer));
    EXPECT_EQ(timer_.log, tLog({"add", "start 3000"}));
    parent_->TakeCalls();
    box.DeliverSystemEvent(kSystemEventHoldTimer);
    EXPECT_EQ(Requests(), tLog({"close 1,2"}));
    // A reported time-out gives the same 0 as EXIT, so a parent cannot tell the two apart by the
    // number. Without the report flag the box closes silently.
    EXPECT_EQ(parent_->TakeCalls(), report ? tLog({"OnChildResult 0"}) : tLog());
    // Plays the compositor's part after the close request: letting go of the window deactivates
    // the box, and the timer's last call is then the cancel.
    stacked_ = tWindowRef();
    EXPECT_EQ(timer_.log.back(), "cancel");
  }
  // Without a time-out the box listens to nothing and starts no timer.
  timer_.log.clear();
  tMessageBox& box = Open(Parent(), "Error", "Bad", tMessageBox::kErrorIcon, 0, 1, 0);
  EXPECT_FALSE(box.WantsSystemEvent(kSystemEventHoldTimer));
  EXPECT_TRUE(timer_.log.empty());
}

TEST_F(MessageBoxTest, LayoutDropsTheIconForTallTextsAndWidensForLongTitles) {
  tMessageBox& small = Open(Parent(), "Notice", "Saved", tMessageBox::kNoticeIcon, 0, 1, 0);
  EXPECT_TRUE(small.HasIcon());
  EXPECT_GE(small.Height(), 31 + 24) << "never lower than the icon";
  // The box is centred on the 180 x 240 screen, whose middle is 90,120.
  EXPECT_EQ(small.X(), 90 - small.Width() / 2);
  EXPECT_EQ(small.Y(), 120 - small.Height() / 2);

  std::string tall;
  for (int i = 0; i < 40; ++i) tall += "word ";
  tMessageBox& big = Open(Parent(), "Notice", tall.c_str(), tMessageBox::kNoticeIcon, 0, 1, 0);
  EXPECT_FALSE(big.HasIcon());
  EXPECT_LE(big.Width(), 180);

  tMessageBox& titled =
      Open(Parent(), "A rather long title here", "Hi", tMessageBox::kNoIcon, 0, 1, 0);
  EXPECT_GT(titled.Width(), 40);
  tTextSize title{};
  GetTextExtent(kDefaultTitleFont, titled.Title(), &title);
  // The short text leaves the title to set the width, with 12 added and a ceiling of 168. A title
  // 100 wide would give 112, while one 160 wide would give 168 instead of 172.
  EXPECT_EQ(titled.Width(), std::min(title.width + 12, 168));
}

TEST_F(MessageBoxTest, FontDropsUntilTheButtonsFitAndStopsAtTheSmallest) {
  tMessageBox& three = Open(Parent(), "Question", "Which?", tMessageBox::kQuestionIcon, 0, 1, 1,
                            "Northward", "Southward", "Eastward");
  EXPECT_LT(three.Font(), tMessageBox::kStartFont);
  // Three buttons with gaps of 4 between and around them must stay under 180. A button width of 54
  // gives 58 * 3 + 4 = 178 and fits; 55 gives 181 and does not.
  EXPECT_LT((three.ButtonWidth() + 4) * 3 + 4, 180);

  // Four buttons never fit: the font stops at the smallest of its family
  // and the buttons shrink to stay on the screen.
  tMessageBox& four =
      Open(Parent(), "Question", "Which?", tMessageBox::kQuestionIcon, 0, 1, 1, "A", "B", "C", "D");
  // No font entry just below the chosen one, but one at it, means that the search went to the end
  // of the family without stepping past it.
  EXPECT_EQ(FontEntry(four.Font() - 1), nullptr);
  EXPECT_NE(FontEntry(four.Font()), nullptr);
  for (int16_t i = 0; i < 4; ++i) {
    const ui::controls::tRect r = static_cast<tControl*>(four.ControlAt(i))->GetRect();
    EXPECT_GE(r.x1, 0);
    EXPECT_LE(r.x2, 179);
  }
}

TEST_F(MessageBoxTest, KeySequenceOpensTheSystemInfoWindow) {
  const int32_t press[] = {kEventMenuPress,   kEventZoomInPress, kEventRightPress,
                           kEventEnterPress,  kEventUpPress,     kEventPagesPress,
                           kEventDownPress,   kEventLeftPress,   kEventZoomOutPress,
                           kEventMenuPress,   kEventRightPress,  kEventUpPress,
                           kEventPagesPress};
  tProbeRef home = MakeWindow({kDialogWindowKind, 1});
  // EXIT closes this box, and is still fed to the watcher first.
  tMessageBox& box =
      Open(tDialogRef(home.Get()), "Notice", "Hi", tMessageBox::kNoticeIcon, 0, 1, 0);
  ASSERT_EQ(box.WatcherRow(), 1);
  // A wrong key in the middle restarts the watch.
  box.HandleEvent(kEventMenuPress);
  box.HandleEvent(kEventDownPress);
  EXPECT_EQ(box.WatcherPosition(), 0);
  for (int32_t e : press) box.HandleEvent(e);
  // All thirteen presses have matched. The log is emptied next, so the open request seen
  // afterwards comes from the EXIT, ahead of the close, and the position is back at 0.
  EXPECT_EQ(box.WatcherPosition(), 13);
  Requests();
  box.HandleEvent(kEventExitPress);
  box.HandleEvent(kEventExitRelease);
  EXPECT_EQ(Requests(), tLog({"open 1,6", "close 1,2"}));
  EXPECT_EQ(box.WatcherPosition(), 0);

  // Other parents have no sequence.
  EXPECT_EQ(Open(Parent(), "Notice", "Hi", tMessageBox::kNoticeIcon, 0, 1, 0).WatcherRow(), -1);
}

TEST_F(MessageBoxTest, Pictures) {
  struct {
    const char *title, *text;
    int32_t icon;
    const char *b1, *b2;
    const ui::controls::tTextRaster& golden;
  } cases[] = {
      {"Notice", "Route saved", tMessageBox::kNoticeIcon, "", "", kMessageBoxNotice},
      {"Error", "The card cannot be read", tMessageBox::kErrorIcon, "", "", kMessageBoxError},
      {"Question", "Delete all waypoints?", tMessageBox::kQuestionIcon, "Yes", "No",
       kMessageBoxQuestion},
  };
  for (const auto& c : cases) {
    // A fresh canvas for each case keeps the previous box's pixels out of the picture. The parent
    // is made anew after it.
    NewCanvas(180, 240);
    parent_ = MakeWindow(kAskingWindow);
    tMessageBox& box = Open(Parent(), c.title, c.text, c.icon, 0, 1, 1, c.b1, c.b2);
    box.HandleEvent(kEventRedraw);
    ui::controls::tTextRaster rows;
    const ui::controls::tTextRaster screen = Read();
    // Bottom() is the last row of the box, hence the inclusive loop. Cropping to the box makes the
    // golden pictures independent of the rest of the screen.
    for (int y = box.Y(); y <= box.Bottom(); ++y)
      rows.push_back(screen[y].substr(box.X(), box.Width()));
    EXPECT_RASTER(rows, c.golden) << c.title;
  }
}

}  // namespace

}  // namespace message_box_test
