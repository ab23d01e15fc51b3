#pragma once
// A stand-in for what the data fields read of the unit: a navigation state
// the test sets field by field, a data-source table and an internal-sensor
// source of its own, the blink phase and the GPS client's key, all behind a
// real kernel mutex. Bound for the length of a test.

#include <gtest/gtest.h>

#include <string>

#include "kernel/mutex.h"
#include "navigation/data_sources.h"
#include "ui/pages/data_field_format.h"
#include "ui/pages/data_field_state.h"

namespace ui::pages {

class tFakeDataFieldState final : public tDataFieldState {
 public:
  tFakeDataFieldState()
      : internal(navigation::kInternalSensorsDevice, tString::FromText("Internal Sensors")) {
    for (int32_t kind : {31, 32, 33}) internal.values.Update(tDataValue(kind));
  }

  tMutex& Lock() override { return lock; }
  tDataSourceKey GpsSourceKey() override {
    // The GPS object's lock, never inside the EventGenerator's.
    keyAskedUnderLock = lock.LockCount() > 0;
    return gpsKey;
  }
  tNavigationReading Navigation() override {
    ExpectLocked();
    return navigation;
  }
  tString DestinationName() override {
    ExpectLocked();
    return navigation.navigating ? destination : tString();
  }
  double ToMagnetic(double trueAngle) override {
    ExpectLocked();
    return trueAngle - variation;
  }
  bool BlinkPhase() override {
    ExpectLocked();
    return blinkOn;
  }
  tDataSourceTable& Sources() override {
    ExpectLocked();
    return table;
  }
  tDataSource& InternalSensors() override {
    ExpectLocked();
    return internal;
  }

  void ExpectLocked() const {
    EXPECT_GT(lock.LockCount(), 0) << "read without the EventGenerator's lock";
  }

  tMutex lock;
  tNavigationReading navigation;
  tString destination = tString::FromText("Harbour");
  double variation = 0;
  bool blinkOn = true;
  tDataSourceTable table;
  tDataSource internal;
  tDataSourceKey gpsKey{0, 0};
  bool keyAskedUnderLock = false;
};

class DataFieldTest : public ::testing::Test {
 protected:
  DataFieldTest() { SetDataFieldState(&state_); }
  ~DataFieldTest() override { SetDataFieldState(nullptr); }

  // A navigation state with a fix, going somewhere, the clock set.
  void Navigating() {
    state_.navigation.fix = true;
    state_.navigation.navigating = true;
    state_.navigation.timeValid = true;
  }

  tFakeDataFieldState state_;
};

inline std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

}  // namespace ui::pages
