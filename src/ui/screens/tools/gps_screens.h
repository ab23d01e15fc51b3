#pragma once
// The GPS engine's screens:
//
// - "Simulator" (tSimulatorDialog, window (1, 2014)): the simulator's switch,
//   track, speed, altitude and start (chosen through Select Point). What the
//   screen shows is taken when it closes: record 23 is stored and handed to
//   the GPS service, the Navigation service is told whether the simulator
//   steers itself along the active leg, and the steering pop-up is opened
//   or closed.
// - The steering pop-up (tSimulatorSteerDialog, window (3, 0)): 104 x 31 in
//   the top left corner; the arrows change the speed (up, down) and the
//   true track (left, right) by steps that grow while a key repeats, and
//   every step is stored and handed to the GPS service at once.
// - "Use Indoors?" (tUseIndoorsDialog, window (1, 2058)): the poor-signal
//   question; "Stop Searching" switches the GPS engine off.
// - Power Save (tPowerSaveDialog, window (1, 2057)): a slider over eight
//   power steps; closing stores and commits the chosen step as record 81.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. The navigation state is read under the EventGenerator's
// lock, which is let go before the GPS or Navigation service is called.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "kernel/time_settings.h"
#include "positioning/gps_settings.h"
#include "positioning/gps_simulator.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

inline constexpr int32_t kSimulatorWindow = 2014;
inline constexpr int32_t kSimulatorSteerWindow = 0;  // of kind kSteeringWindowKind
inline constexpr int32_t kPowerSaveWindow = 2057;
inline constexpr int32_t kUseIndoorsWindow = 2058;
inline constexpr int kSimulatorControls = 10;
inline constexpr int kSteerControls = 3;
inline constexpr int kUseIndoorsControls = 4;
inline constexpr int kPowerSaveControls = 5;

// Knots to the speed unit and feet to the altitude unit of the simulator's
// fields, by the units settings.
double SimulatorSpeedFactor(const tUnitsSettings& units);
double SimulatorAltitudeFactor(const tUnitsSettings& units);

class tSimulatorDialog : public tTemplateDialog<kSimulatorControls> {
 public:
  enum : int16_t {
    kOn = 0,
    kSteer = 1,
    kTrack = 2,
    kSpeed = 3,
    kAltitude = 4,
    kSelectStart = 5,
    kTitle = 6,
    kHeadingUnit = 7,
    kSpeedUnit = 8,
    kAltitudeUnit = 9,
    kControlCount = kSimulatorControls,
  };

  explicit tSimulatorDialog(const tWindowArgs& args);

  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void OnChildResult(int16_t result) override;
  void Close() override;

 private:
  // Select Point's answer: the chosen point becomes the start.
  static void StartChosen(tHandleTargetPtr target, tMercatorPos position, tString name);

  positioning::tSimulatorSettings settings_;
  tUnitsSettings units_;
  // The declination at the simulator's position on the GPS date.
  double declination_ = 0;
  bool startChosen_ = false;
  bool trackTyped_ = false;
  bool steerRequested_ = false;
};

class tSimulatorSteerDialog : public tDialog {
 public:
  enum : int16_t {
    kTitle = 0,
    kSpeed = 1,
    kTrack = 2,
    kControlCount = kSteerControls,
  };
  // Where the pop-up stands, and its arrow pictures (image, x, y from the
  // pop-up's corner).
  static constexpr int16_t kWidth = 104;
  static constexpr int16_t kHeight = 31;

  explicit tSimulatorSteerDialog(const tWindowArgs& args);

  void Create() override;
  void Init() override;
  void OnUpdate() override;
  void Paint() override;
  void SetupKeyRepeat() override;
  void OnUp(bool press) override;
  void OnDown(bool press) override;
  void OnLeft(bool press) override;
  void OnRight(bool press) override;

 private:
  void StepSpeed(bool press, bool up);
  void StepTrack(int32_t sign);
  // Sets the second flag, stores record 23 and shows the new values.
  void Finish(positioning::tSimulatorSettings& settings);

  tDialogControls<kControlCount> controls_;
  tUnitsSettings units_;
  int16_t speedRepeats_ = 0;
  int16_t trackRepeats_ = 0;
};

class tUseIndoorsDialog : public tTemplateDialog<kUseIndoorsControls> {
 public:
  enum : int16_t {
    kStopSearching = 0,
    kContinueSearch = 1,
    kTitle = 2,
    kQuestion = 3,
    kControlCount = kUseIndoorsControls,
  };

  explicit tUseIndoorsDialog(const tWindowArgs& args);

  void OnButtonPressed(int16_t index) override;
};

// One step of the Power Save slider: record 81's six values and what the
// step is, in English in every language.
struct tPowerStep {
  positioning::tGpsPowerSettings settings;
  const char* description;
};
inline constexpr int kPowerStepCount = 8;
extern const tPowerStep kPowerSteps[kPowerStepCount];
// The first step of the same mode, update period, on time and count as the
// settings (the off limit and the search time are not compared); 0 when none
// is.
int16_t PowerStepOf(const positioning::tGpsPowerSettings& settings);

class tPowerSaveDialog : public tTemplateDialog<kPowerSaveControls> {
 public:
  enum : int16_t {
    kSlider = 0,
    kTitle = 1,
    kDescription = 2,
    kMin = 3,
    kMax = 4,
    kControlCount = kPowerSaveControls,
  };

  explicit tPowerSaveDialog(const tWindowArgs& args);

  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnEnter(bool press) override {}
  void OnExit(bool press) override;
  void Close() override;

 private:
  int16_t Step() const;
  void ShowDescription();
};

// The page manager's makers.
tDialog* MakeSimulator(const tWindowArgs& args);
tDialog* MakeSimulatorSteer(const tWindowArgs& args);
tDialog* MakeUseIndoors(const tWindowArgs& args);
tDialog* MakePowerSave(const tWindowArgs& args);

}  // namespace ui::screens::tools
