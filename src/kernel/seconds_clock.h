#pragma once
// tSecondsClock: a running count of seconds with its milliseconds, as the
// positioning service keeps the satellite time (seconds since 2000-01-01).
// The tick advances it while tasks read and set it, so every access takes the
// system lock.

#include <cstdint>

namespace kernel {

class tSecondsClock {
 public:
  int32_t Get() const;
  int32_t GetMilliseconds() const;
  // Seconds set, milliseconds 0.
  void Set(int32_t seconds);
  // Adds ms; each 1000 beyond the first 1000 carries into the seconds. A sum
  // of exactly 1000 stays until the next addition carries it.
  void AddMilliseconds(int32_t ms);

 private:
  int32_t seconds_ = 0;
  int32_t milliseconds_ = 0;
};

}  // namespace kernel
