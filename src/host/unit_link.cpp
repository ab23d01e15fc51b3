#include "host/unit_link.h"

#include <unistd.h>

#include <atomic>

#include "host/key_log_sink.h"

namespace host {

namespace {
std::atomic<bool> gHostExit{false};
}

void RequestHostExit() {
  gHostExit.store(true);
}
bool HostExitRequested() {
  return gHostExit.load();
}
void ClearHostExit() {
  gHostExit.store(false);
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
