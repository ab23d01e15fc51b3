#include "host/unit_link.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "host/key_log_sink.h"
#include "platform/futex.h"

namespace host {

namespace {
// A futex word rather than a flag, so that a headless wait sleeps on it and
// a signal handler can end that wait.
std::atomic<uint32_t> gHostExit{0};
}  // namespace

void RequestHostExit() {
  gHostExit.store(1);
  platform::FutexWake(&gHostExit, INT32_MAX);
}
bool HostExitRequested() {
  return gHostExit.load() != 0;
}
void ClearHostExit() {
  gHostExit.store(0);
}
void WaitForHostExit() {
  // A request that comes between the test and the sleep finds the word
  // changed, and the sleep returns at once.
  while (gHostExit.load() == 0) platform::FutexWait(&gHostExit, 0);
}

void tKeyLogSink::Write(const char* what, int32_t key) {
  char line[48];
  int n = 0;
  while (*what != 0 && n < 30) line[n++] = *what++;
  uint32_t magnitude = key < 0 ? 0u - static_cast<uint32_t>(key) : static_cast<uint32_t>(key);
  if (key < 0) line[n++] = '-';
  char digits[12];
  int d = 0;
  do {
    digits[d++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (d > 0) line[n++] = digits[--d];
  line[n++] = '\n';
  ssize_t ignored = write(fd_, line, static_cast<size_t>(n));
  (void)ignored;
}

}  // namespace host
