/*
 * Checks how switches found in the command-line text set the test mode and turn alarms off. A
 * recording target passed to ApplyTestSwitches keeps both the ordered calls and the resulting
 * state, so the tests can check either.
 */
#include "app/test_switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app;

namespace {

// Records every call in order.
class tRecordingTarget final : public tTestSwitchTarget {
 public:
  void SetTestMode(int32_t mode) override {
    calls.push_back("mode " + std::to_string(mode));
    testMode = mode;
  }
  void SwitchAlarmsOff() override {
    calls.push_back("alarms off");
    alarmsOff = true;
  }
  std::vector<std::string> calls;
  int32_t testMode = kTestModeNormal;
  bool alarmsOff = false;
};

TEST(TestSwitches, TheLastSwitchFoundDecidesTheModeAndAnySwitchTurnsAlarmsOff) {
  struct tCase {
    const char* arguments;
    int32_t mode;
    bool alarmsOff;
  };
  // Matching is by case-sensitive substring. TUNINGTEST LCDTEST still ends in tuning mode, so the
  // lookup order decides, not the position in the text.
  const tCase cases[] = {
      {"", kTestModeNormal, false},
      {"LCDTEST", kTestModeLcd, true},
      {"TUNINGTEST", kTestModeTuning, true},
      {"xTESTx", kTestModeTest, true},
      {"test", kTestModeNormal, false},
      {"lcdtest Tuningtest", kTestModeNormal, false},
      {"TUNINGTEST LCDTEST", kTestModeTuning, true},
      {"-window TEST", kTestModeTest, true},
      {"TES T", kTestModeNormal, false},
  };
  for (const tCase& c : cases) {
    // Fresh for each case, because alarmsOff is never set back to false.
    tRecordingTarget target;
    ApplyTestSwitches(c.arguments, target);
    EXPECT_EQ(target.testMode, c.mode) << c.arguments;
    EXPECT_EQ(target.alarmsOff, c.alarmsOff) << c.arguments;
  }
}

TEST(TestSwitches, EverySwitchFoundActsInTheOrderTheyAreLookedFor) {
  tRecordingTarget target;
  ApplyTestSwitches("LCDTEST", target);
  // LCDTEST also contains TEST, so one word matches twice: mode 1 first, then mode 2 overrides it.
  EXPECT_EQ(target.calls,
            (std::vector<std::string>{"mode 1", "alarms off", "mode 2", "alarms off"}));
}

TEST(TestSwitches, TheArgumentsAreJoinedWithoutTheProgramPath) {
  char program[] = "/opt/TESTS/unitemu";
  char first[] = "a";
  char second[] = "LCD";
  char third[] = "TEST";
  char* argv[] = {program, first, second, third};
  EXPECT_EQ(CommandLineArguments(4, argv), "a LCD TEST");
  // The count bounds the join: 1 covers just the program path, although argv holds more.
  EXPECT_EQ(CommandLineArguments(1, argv), "");
  // A switch in the program's own path does not count.
  tRecordingTarget target;
  ApplyTestSwitches(CommandLineArguments(1, argv), target);
  EXPECT_EQ(target.testMode, kTestModeNormal);
}

}  // namespace
