#pragma once
// A broken-down time from its six fields, for the tables of the positioning
// tests.

#include <cstdint>

#include "kernel/date_time.h"

namespace test_dates {

inline kernel::tDateTime At(int year, int month, int day, int hours, int minutes, int seconds = 0) {
  kernel::tDateTime t;
  t.year = static_cast<int16_t>(year);
  t.month = static_cast<int16_t>(month);
  t.day = static_cast<int16_t>(day);
  t.hours = static_cast<int16_t>(hours);
  t.minutes = static_cast<int16_t>(minutes);
  t.seconds = static_cast<int16_t>(seconds);
  return t;
}

}  // namespace test_dates
