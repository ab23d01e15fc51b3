/*
 * Joins the command line into one string and searches it for the switch words, passing each match
 * to a target that acts on it or stores it.
 */
#include "app/test_switches.h"

namespace app {

constinit tTestSwitchState gTestSwitches;

std::string CommandLineArguments(int argc, char** argv) {
  std::string arguments;
  for (int i = 1; i < argc; ++i) {
    // The blank goes before each argument but the first, so "A" and "B" give "A B" with none
    // trailing.
    if (i > 1) arguments += ' ';
    arguments += argv[i];
  }
  return arguments;
}

void ApplyTestSwitches(std::string_view arguments, tTestSwitchTarget& target) {
  struct tSwitch {
    std::string_view text;
    int32_t mode;
  };
  static constexpr tSwitch kSwitches[] = {
      {"TEST", kTestModeTest}, {"LCDTEST", kTestModeLcd}, {"TUNINGTEST", kTestModeTuning}};
  for (const tSwitch& s : kSwitches) {
    if (arguments.find(s.text) == std::string_view::npos) continue;
    target.SetTestMode(s.mode);
    target.SwitchAlarmsOff();
  }
}

}  // namespace app
