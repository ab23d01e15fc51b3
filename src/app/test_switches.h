#pragma once
// The command line's test switches. Each of "TEST", "LCDTEST" and
// "TUNINGTEST" found anywhere in the arguments (a case-sensitive substring)
// sets the test mode 1, 2 or 3 and switches the alarms off. They are looked
// for in that order, so the last one found decides: "LCDTEST" gives 2 (it
// holds "TEST"), "TUNINGTEST" 3, both together 3.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/layer.h"

namespace app {

inline constexpr int32_t kTestModeNormal = 0;
inline constexpr int32_t kTestModeTest = 1;
inline constexpr int32_t kTestModeLcd = 2;
inline constexpr int32_t kTestModeTuning = 3;

// Where the switches act: the window compositor's test mode and the Alarms
// service's enable flag.
class tTestSwitchTarget {
 public:
  virtual void SetTestMode(int32_t mode) = 0;
  virtual void SwitchAlarmsOff() = 0;

 protected:
  ~tTestSwitchTarget() = default;
};

// The arguments after the program path, joined by single blanks.
std::string CommandLineArguments(int argc, char** argv);

void ApplyTestSwitches(std::string_view arguments, tTestSwitchTarget& target);

// Keeps what the switches asked for until the window compositor and the
// Alarms service exist to take it.
class tTestSwitchState final : public tTestSwitchTarget {
 public:
  constexpr tTestSwitchState() = default;
  void SetTestMode(int32_t mode) override { testMode_ = mode; }
  void SwitchAlarmsOff() override { alarmsOff_ = true; }
  int32_t TestMode() const { return testMode_; }
  bool AlarmsOff() const { return alarmsOff_; }

 private:
  int32_t testMode_ = kTestModeNormal;
  bool alarmsOff_ = false;
};

extern constinit tTestSwitchState gTestSwitches;

}  // namespace app
