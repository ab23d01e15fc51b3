#include "ui/framework/alarm_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarm_dialog_golden.h"
#include "graphics/canvas_fixture.h"
#include "graphics/system_image_list.h"
#include "graphics/text_fixture.h"
#include "kernel/alarms.h"
#include "kernel/service_ports.h"
#include "ui/framework/framework_fixture.h"
#include "ui/framework/group_manager_requests.h"

using namespace ui::framework;
using namespace graphics;

namespace {

// Records what the Alarms service asks of the window manager.
struct tRecordingWindows : tWindowManagerPort {
  int32_t language = 0;
  std::vector<std::string> log;
  bool Ready() override { return true; }
  int32_t LanguageIndex() override { return language; }
  void OpenWindow(int32_t kind, int32_t id) override {
    log.push_back("open " + std::to_string(kind) + "," + std::to_string(id));
  }
  void CloseWindow(int32_t kind, int32_t id) override {
    log.push_back("close " + std::to_string(kind) + "," + std::to_string(id));
  }
};

class AlarmDialogTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    FillSystemImageList(TheDisplay());
    gAlarms.Build();
    SetWindowManagerPort(&windows);
    gComponentRegistry->Register(kGroupManagerId, kDefaultComponentOrder, compositor.Address(),
                                 tComponentInfo());
    Attach(180, 240);
    screen = MakeSharedCanvas(canvas.GetHandle());
    dialog = New();
  }
  void TearDown() override {
    dialog.Reset();
    screen.Reset();
    SetWindowManagerPort(nullptr);
    gAlarms.Destroy();
    TheDisplay().ClearImageList(0);
    CanvasTest::TearDown();
  }

  // Built as the page manager builds it: the plain constructor over the
  // whole screen; Init runs at opening.
  tShared<tAlarmDialog> New(int32_t language = 0) {
    return tShared<tAlarmDialog>(
        new tAlarmDialog(0, 0, 180, 240, tMailAddress{}, nullptr, screen, nullptr, language));
  }
  // What the window asked of the compositor: the windows it opened.
  std::vector<std::string> Opened() {
    return TakeAll(compositor, [](const tMessage& m) {
      auto* r = dynamic_cast<const tOpenWindowMessage*>(&m);
      return r ? "open " + std::to_string(r->window.kind) + "," + std::to_string(r->window.id)
               : "code " + std::to_string(m.code);
    });
  }

  // Lists an alarm that stays until cleared.
  static void Show(int32_t kind, const std::string& text, int16_t priority = 10) {
    tAlarmsClient().ShowAlarm(kind, priority, tParamListRef(), 0, Text(text), -1);
  }
  // The screen, filled with level 7 so that anything drawn outside the
  // window shows; the colour slots the window draws with at levels of
  // their own.
  tSurface& Screen() {
    tSurface& s = Surface(canvas.GetHandle());
    canvas.SetColorValue(kSlotFill11, GreyValue(7));
    canvas.DrawRect(0, 0, 179, 239, 2);
    const struct {
      int slot, level;
    } slots[] = {{kSlotText, 0},    {kSlotFill, 15},  {10, 15},          {kSlotFill11, 4},
                 {kSlotFrame6, 10}, {kSlotFrame7, 8}, {kSlotFrame8, 11}, {kSlotFrame9, 2}};
    for (const auto& sl : slots) canvas.SetColorValue(sl.slot, GreyValue(sl.level));
    canvas.SelectImageList(0);
    return s;
  }
  // The window's pixels: '#' black, '.' white, other levels as hex digits.
  static std::vector<std::string> Window(const tSurface& s, const tAlarmDialog& d) {
    std::vector<std::string> rows = CanvasRows(s, d.X(), d.Y(), d.Width(), d.Height());
    for (std::string& row : rows)
      for (char& c : row) c = c == '.' ? '#' : c == 'f' ? '.' : c;
    return rows;
  }

  // Pixels outside the window that are no longer level 7.
  static int OutsideTheWindow(const tSurface& s, const tAlarmDialog& d) {
    const int sw = s.Raster().width;
    int n = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 180; ++x) {
        const bool inside =
            x >= d.X() && x < d.X() + d.Width() && y >= d.Y() && y < d.Y() + d.Height();
        if (!inside && s.GetPixel(sw - 1 - y, x) != 7) ++n;
      }
    return n;
  }

  tKernelState kernel_;
  tMailbox compositor;
  tRecordingWindows windows;
  tCanvasRef screen;
  tShared<tAlarmDialog> dialog;
};

// The window's rectangle: left, top, width, height.
struct tWindowRect {
  int16_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const tWindowRect&) const = default;
};
tWindowRect RectOf(const tAlarmDialog& d) {
  return {d.X(), d.Y(), d.Width(), d.Height()};
}

// The four layouts: one line and several beside the symbol, the wide form
// without it, and a text fitted in a smaller font. Nothing is drawn outside
// the window.
TEST_F(AlarmDialogTest, WindowsAsPainted) {
  const std::string kDisclaimer =
      "Map data may be inaccurate. Always use official charts and your own judgement for "
      "navigation. Do not rely on this unit as your only source of position.";
  const std::string kLongDisclaimer =
      kDisclaimer +
      " Keep a lookout at all times, check the depth under your keel and the weather ahead, and "
      "carry the paper charts of the waters you sail in, with the tide tables of their ports. "
      "Plan every passage before you leave, and tell someone ashore where you are going.";
  struct tCase {
    int32_t kind;
    std::string text;
    tWindowRect rect;
    int32_t font;
    bool wide;
    std::string lines;
    const std::vector<std::string>* golden;
  };
  const tCase cases[] = {
      {kAlarmArrival,
       "Arrival Alarm",
       {23, 95, 133, 49},
       11,
       false,
       "Arrival Alarm",
       &kAlarmWindowShort},
      {15,
       "Off Course Alarm Limit Crossed",
       {7, 93, 165, 53},
       11,
       false,
       "Off Course Alarm|Limit Crossed",
       &kAlarmWindowLines},
      {kAlarmDisclaimer,
       kDisclaimer,
       {5, 51, 169, 138},
       11,
       true,
       "Map data may be|inaccurate. Always use|official charts and your|own judgement for|"
       "navigation. Do not rely|on this unit as your only|source of position.",
       &kAlarmWindowWide},
      {kAlarmDisclaimer,
       kLongDisclaimer,
       {2, 0, 175, 240},
       10,
       true,
       "Map data may be inaccurate.|Always use official charts and|your own judgement for|"
       "navigation. Do not rely on this|unit as your only source of|position. Keep a lookout at "
       "all|times, check the depth under|your keel and the weather|ahead, and carry the paper|"
       "charts of the waters you sail in,|with the tide tables of their|ports. Plan every "
       "passage|before you leave, and tell|someone ashore where you are|going.",
       &kAlarmWindowFitted},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30));
    gAlarms->ClearAll();
    Show(c.kind, c.text);
    tShared<tAlarmDialog> made = New();
    tAlarmDialog& d = *made;
    d.Init();
    EXPECT_EQ(RectOf(d), c.rect);
    EXPECT_EQ(d.Font(), c.font);
    EXPECT_EQ(d.Wide(), c.wide);
    EXPECT_EQ(d.ShownKind(), c.kind);
    EXPECT_EQ(Lines(d.ShownText()), c.lines);

    const tSurface& s = Screen();
    d.Paint();
    EXPECT_TRUE(RastersEqual(*c.golden, Window(s, d)));
    EXPECT_EQ(OutsideTheWindow(s, d), 0);
  }
}

TEST_F(AlarmDialogTest, TextTooLongForEveryFontFillsTheScreenInTheSmallest) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "word ";
  Show(kAlarmDisclaimer, text);
  dialog->Init();
  EXPECT_TRUE(dialog->Wide());
  EXPECT_EQ(dialog->Font(), 8);
  EXPECT_EQ(dialog->Y(), 0);
  EXPECT_EQ(dialog->Height(), 240);
  EXPECT_LE(dialog->Width(), 180);
  // Drawn, and cut to the window.
  const tSurface& s = Screen();
  dialog->Paint();
  EXPECT_EQ(OutsideTheWindow(s, *dialog), 0);
  EXPECT_EQ(Window(s, *dialog)[0][0], '2');
}

TEST_F(AlarmDialogTest, NoAlarmGivesAnEmptyWindowThatPaintsNothing) {
  dialog->Init();
  EXPECT_EQ(RectOf(*dialog), tWindowRect{});
  EXPECT_EQ(dialog->ShownKind(), -1);
  const tSurface& s = Screen();
  dialog->Paint();
  EXPECT_EQ(OutsideTheWindow(s, *dialog), 0);
  // The keys then clear nothing.
  Show(kAlarmArrival, "Arrival Alarm");
  dialog->HandleEvent(kEventExitRelease);
  dialog->HandleEvent(kEventEnterRelease);
  EXPECT_EQ(gAlarms->Count(), 1);
}

TEST_F(AlarmDialogTest, TitleInTheCurrentLanguage) {
  Show(kAlarmArrival, "Arrival Alarm");
  struct tCase {
    int32_t language;
    std::string title;
  };
  // A language index out of the table's range (a damaged record) gives
  // English.
  const tCase cases[] = {
      {0, "Alarm"}, {8, "Signalizace"}, {10, "H\xE4lytys"}, {11, "Alarm"}, {-1, "Alarm"}};
  for (const tCase& c : cases) {
    tShared<tAlarmDialog> d = New(c.language);
    d->Init();
    EXPECT_EQ(Lines(d->Title()), c.title) << c.language;
  }
  // Russian: the units of character bank 1.
  tShared<tAlarmDialog> d = New(7);
  d->Init();
  ASSERT_EQ(d->Title().Length(), 7);
  EXPECT_EQ(UnitBank(d->Title().At(0)), 1);
  EXPECT_EQ(UnitChar(d->Title().At(0)), 0xD2);
}

// EXIT clears the kind the window shows, on release; when that empties the
// list the Alarms service closes the window.
TEST_F(AlarmDialogTest, ExitReleaseClearsTheShownKind) {
  Show(kAlarmArrival, "Arrival Alarm");
  dialog->Init();
  windows.log.clear();
  dialog->HandleEvent(kEventExitPress);
  EXPECT_EQ(gAlarms->Count(), 1);
  EXPECT_TRUE(windows.log.empty());
  dialog->HandleEvent(kEventExitRelease);
  EXPECT_EQ(gAlarms->Count(), 0);
  EXPECT_EQ(windows.log, std::vector<std::string>{"close 2,0"});
  EXPECT_FALSE(gAlarms->WindowShown());
}

// The window's kind is cleared even when a more urgent alarm has taken the
// top since the window was built.
TEST_F(AlarmDialogTest, ExitClearsTheShownKindNotTheNewTop) {
  Show(kAlarmArrival, "Arrival Alarm", 10);
  dialog->Init();
  Show(20, "Low Battery", 15);
  dialog->HandleEvent(kEventExitRelease);
  EXPECT_EQ(gAlarms->Count(), 1);
  tString text;
  int32_t kind = -1;
  ASSERT_TRUE(gAlarms->GetTop(text, kind));
  EXPECT_EQ(kind, 20);
}

TEST_F(AlarmDialogTest, EnterOnAnAirspaceAlarmClearsItAndOpensTheAirspaceStatus) {
  for (int32_t kind : {kAlarmNearAirspace, kAlarmInsideAirspace, kAlarmApproachingAirspace}) {
    SCOPED_TRACE(kind);
    Show(kind, "Airspace");
    Show(kAlarmArrival, "Arrival Alarm", 5);
    dialog->Init();
    ASSERT_EQ(dialog->ShownKind(), kind);
    windows.log.clear();
    dialog->HandleEvent(kEventEnterPress);
    EXPECT_TRUE(windows.log.empty());
    EXPECT_TRUE(Opened().empty());
    dialog->HandleEvent(kEventEnterRelease);
    EXPECT_EQ(gAlarms->Count(), 1);  // the arrival stays, and is shown next
    EXPECT_EQ(windows.log, (std::vector<std::string>{"open 2,0"}));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"open 1,3006"}));
    gAlarms->ClearAll();
  }
}

TEST_F(AlarmDialogTest, EnterOnOtherAlarmsDoesNothing) {
  for (int32_t kind : {kAlarmArrival, kAlarmObstructionAhead, kAlarmDisclaimer}) {
    SCOPED_TRACE(kind);
    Show(kind, "Some alarm");
    dialog->Init();
    windows.log.clear();
    dialog->HandleEvent(kEventEnterPress);
    dialog->HandleEvent(kEventEnterRelease);
    EXPECT_EQ(gAlarms->Count(), 1);
    EXPECT_TRUE(windows.log.empty());
    EXPECT_TRUE(Opened().empty());
    gAlarms->ClearAll();
  }
}

// Every other key keeps the base's handling: the arrows click once per
// press (the window has no controls), MENU on a window that is no page
// clicks too.
TEST_F(AlarmDialogTest, OtherKeysKeepTheBaseHandling) {
  Show(kAlarmArrival, "Arrival Alarm");
  dialog->HandleEvent(kEventOpen);
  for (int32_t event : {kEventUpPress, kEventUpPress, kEventUpRelease, kEventMenuPress,
                        kEventMenuRelease}) {
    dialog->HandleEvent(event);
  }
  EXPECT_EQ(Opened(), (std::vector<std::string>{"code 13", "code 13"}));
  EXPECT_EQ(gAlarms->Count(), 1);
  EXPECT_EQ(dialog->ShownKind(), kAlarmArrival);
}

}  // namespace
