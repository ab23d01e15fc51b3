// PROVISIONAL debug trace: writes each line to standard error. Replaced by
// the trace ring.
#include "kernel/debug_trace.h"

#include <unistd.h>

#include <cstdio>

void DebugVPrintf(const char* format, va_list args) {
  char line[152];
  int n = vsnprintf(line, sizeof line - 1, format, args);
  if (n < 0) return;
  if (n > static_cast<int>(sizeof line) - 2) n = sizeof line - 2;
  line[n++] = '\n';
  ssize_t ignored = write(2, line, n);
  (void)ignored;
}

void DebugPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugVPrintf(format, args);
  va_end(args);
}
