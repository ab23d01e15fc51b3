// Select Point (1, 2055) on the whole unit, opened through the screen
// opener's entry as the screens that need a point open it: its buttons by
// the operating mode, the opener's request carried through Find By, the
// nearest waypoints and the point information screen to the opener's
// callback, and EXIT handing nothing over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "ui/framework/dialog_request.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/kit/screen_kit.h"

namespace screens_kit {
namespace select_point_test {
namespace {

using app::testing::tUnitRun;
using ui::framework::tDialogRequest;

constexpr int32_t kSelectPointId = 2055;
const tMercatorPos kCamp{5000000, -13500000};

// The request's point callback: the point goes to the recording opener.
void RecordPoint(tHandleTargetPtr target, tMercatorPos position, tString name) {
  auto* opener = dynamic_cast<tRecordingOpener*>(target.Get());
  if (!opener) return;
  tRecordedAnswer answer;
  answer.what = "point";
  answer.position = position;
  answer.text = name.ToUtf8();
  answer.task = CurrentTaskName();
  opener->Record(answer);
}

tRecordingOpener* StartUnit(tUnitRun& unit, int32_t mode) {
  StorePageSettings(unit, false, mode);
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// Select Point over the opener with a "Set Reference" request, through the
// entry the screens use.
bool OpenSelectPoint(tUnitRun& unit, tRecordingOpener* opener) {
  bool opened = false;
  RunOnUnitTask(unit, [&] {
    kernel::tMutexGuard guard(*opener->Lock());
    const tDialogRequest request(tString::FromText("Set Reference"),
                                 tString::FromText("Sets the reference point."), opener, nullptr,
                                 &RecordPoint);
    opened = ui::screens::common::OpenSelectPoint(*opener, request, 0);
  });
  return unit.Settle() && opened;
}

std::vector<std::string> VisibleButtons(const tWindowProbe& w) {
  std::vector<std::string> shown;
  for (int i : {0, 1, 2, 4}) {
    const tControlProbe* button = w.Control(i);
    if (button && button->visible) shown.push_back(button->label);
  }
  return shown;
}

TEST(SelectPointUnit, AviationModeAddsTheAviationButtonBelowTheOthers) {
  struct tCase {
    int32_t mode;
    std::vector<std::string> buttons;
    int16_t height;
  };
  const std::vector<std::string> land = {"My Waypoints", "Map Places", "Highway Exits"};
  std::vector<std::string> aviation = land;
  aviation.push_back("Aviation Wpts");
  for (const tCase& c : {tCase{0, land, 127}, tCase{2, aviation, 163}}) {
    SCOPED_TRACE(c.mode);
    tUnitRun unit;
    tRecordingOpener* opener = StartUnit(unit, c.mode);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(OpenSelectPoint(unit, opener));
    const tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, kSelectPointId);
    EXPECT_EQ(w.title, "Select Point");
    EXPECT_EQ(w.width, 160);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(VisibleButtons(w), c.buttons);
    // UP from the first button wraps to the last one shown.
    PressKeys(unit, {tUnitRun::kUp});
    EXPECT_EQ(ProbeFront(unit).focusIndex, c.mode == 2 ? 4 : 2);
    ASSERT_EQ(unit.Close(), 0);
  }
}

// "My Waypoints", Find By's "Nearest", the waypoint's row and the first
// action of its information screen: the opener's callback gets the point.
TEST(SelectPointUnit, MyWaypointsDeliversTheChosenPointToTheOpener) {
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"CAMP", kCamp}}).size(), 1u);
  tRecordingOpener* opener = StartUnit(unit, 0);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenSelectPoint(unit, opener));
  ASSERT_TRUE(ShowNearestWaypointFromSelectPoint(unit, "CAMP"));
  const tWindowProbe info = ProbeFront(unit);
  ASSERT_FALSE(info.Control(0)->entries.empty());
  EXPECT_EQ(info.Control(0)->entries[0], "Set Reference");
  EXPECT_TRUE(opener->Answers().empty()) << "nothing before the action";
  PressKeys(unit, {tUnitRun::kEnter});
  const std::vector<tRecordedAnswer> answers = opener->Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].what, "point");
  EXPECT_EQ(answers[0].text, "CAMP");
  EXPECT_EQ(answers[0].position, kCamp);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(SelectPointUnit, ExitHandsNothingToTheOpener) {
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"CAMP", kCamp}}).size(), 1u);
  tRecordingOpener* opener = StartUnit(unit, 0);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenSelectPoint(unit, opener));
  PressKeys(unit, {tUnitRun::kDown, tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  unit.AdvanceClock(2000);
  unit.Settle();
  EXPECT_TRUE(opener->Answers().empty());
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace select_point_test
}  // namespace screens_kit
