#pragma once
// The debug trace: a ring of short diagnostic lines, sent out on serial port 1
// every 100 ms while the debug output switch is on.

#include <cstdarg>

void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugVPrintf(const char* format, va_list args);
