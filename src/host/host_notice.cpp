#include "host/host_notice.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace host {

void HostNotice(const char* format, ...) {
  char line[512];
  int n = std::snprintf(line, sizeof line, "unitemu: ");
  va_list args;
  va_start(args, format);
  int m = std::vsnprintf(line + n, sizeof line - n - 1, format, args);
  va_end(args);
  if (m < 0) return;
  n += m < static_cast<int>(sizeof line) - n - 1 ? m : static_cast<int>(sizeof line) - n - 2;
  line[n++] = '\n';
  // One write, so that lines of several threads do not interleave.
  ssize_t ignored = write(STDERR_FILENO, line, static_cast<size_t>(n));
  (void)ignored;
}

}  // namespace host
