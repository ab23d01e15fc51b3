/*
 * Buffers formatted diagnostic lines in a fixed ring and hands them to a bound sink when flushed.
 * DebugVPrintf fills at the write index and FlushDebugLog drains from the read index, both under
 * the system lock, while DebugWrite and DebugValue go straight to the sink. Two atomic flags
 * decide whether a flush sends; with both off, lines still collect and the oldest are overwritten.
 */
#include "kernel/debug_trace.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "kernel/system_lock.h"
#include "kernel/task.h"

namespace kernel {

namespace {

// Everything but the two flags is touched only under the system lock.
struct tDebugTrace {
  char lines[kDebugTraceLines][kDebugTraceLineBytes] = {};
  // The next line to fill. Equal indexes mean an empty ring, so at most 49 of the 50 lines are
  // unsent at once.
  int32_t writeIndex = 0;
  int32_t readIndex = 0;
  tDebugTraceSink* sink = nullptr;
  int32_t valueHistory[5] = {};
};

tDebugTrace gTrace;
// The flags are read by the flush before it takes the lock.
std::atomic<uint8_t> gDebugOutput{0};
std::atomic<uint8_t> gDeveloperBuild{0};

int32_t NextLine(int32_t i) {
  return i + 1 >= kDebugTraceLines ? 0 : i + 1;
}

// Lines are zero-terminated within their buffer; an empty one sends nothing.
void WriteToSink(const char* line) {
  if (gTrace.sink && line[0]) gTrace.sink->WriteLine(line);
}

}  // namespace

void DebugVPrintf(const char* format, va_list args) {
  EnterSystemLock();
  char* line = gTrace.lines[gTrace.writeIndex];
  // Longer output is cut to 149 characters and a zero. A format error leaves an empty line that
  // uses a slot but sends nothing.
  if (vsnprintf(line, kDebugTraceLineBytes, format, args) < 0) line[0] = 0;
  gTrace.writeIndex = NextLine(gTrace.writeIndex);
  // A full ring drops its oldest unsent line.
  if (gTrace.writeIndex == gTrace.readIndex) gTrace.readIndex = NextLine(gTrace.readIndex);
  LeaveSystemLock();
}

void DebugPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugVPrintf(format, args);
  va_end(args);
}

void FlushDebugLog() {
  // Returning here leaves the ring as it is, so the first flush after switching on also sends what
  // was collected before.
  if (!gDebugOutput.load(std::memory_order_relaxed) &&
      !gDeveloperBuild.load(std::memory_order_relaxed)) {
    return;
  }
  EnterSystemLock();
  while (gTrace.readIndex != gTrace.writeIndex) {
    WriteToSink(gTrace.lines[gTrace.readIndex]);
    gTrace.readIndex = NextLine(gTrace.readIndex);
  }
  LeaveSystemLock();
}

// Ignores both flags and overtakes lines still waiting in the ring.
void DebugWrite(const char* text) {
  if (!text) return;
  EnterSystemLock();
  WriteToSink(text);
  LeaveSystemLock();
}

void DebugValue(const char* text, int32_t value) {
  if (!text) text = "";
  char line[kDebugTraceLineBytes];
  EnterSystemLock();
  // Drops the oldest value at index 0; the ranges overlap, which memmove allows and memcpy does
  // not.
  std::memmove(&gTrace.valueHistory[0], &gTrace.valueHistory[1], 4 * sizeof(int32_t));
  gTrace.valueHistory[4] = value;
  int n = snprintf(line, sizeof line, "%s%i\r", text, static_cast<int>(value));
  if (n > 0) WriteToSink(line);
  LeaveSystemLock();
}

void SetDebugOutput(bool on) {
  // The switch also runs the processor statistics (kernel/task.h).
  if (gDebugOutput.exchange(on ? 1 : 0, std::memory_order_relaxed) == 0 && on) {
    RestartCpuStatistics();
  }
}
bool GetDebugOutput() {
  return gDebugOutput.load(std::memory_order_relaxed) != 0;
}
void SetDebugDeveloperBuild(bool on) {
  gDeveloperBuild.store(on ? 1 : 0, std::memory_order_relaxed);
}
bool GetDebugDeveloperBuild() {
  return gDeveloperBuild.load(std::memory_order_relaxed) != 0;
}

void SetDebugTraceSink(tDebugTraceSink* sink) {
  EnterSystemLock();
  // Only the pointer is kept, so the sink must outlive its binding; null unbinds it.
  gTrace.sink = sink;
  LeaveSystemLock();
}

std::vector<std::string> PeekDebugTraceLines() {
  // Copied under the lock into fixed storage; the strings are built after it.
  char copy[kDebugTraceLines][kDebugTraceLineBytes];
  int32_t n = 0;
  EnterSystemLock();
  // Leaves readIndex alone, so the lines are still sent later. One ring line stays free, so n
  // cannot exceed the copy's size.
  for (int32_t i = gTrace.readIndex; i != gTrace.writeIndex; i = NextLine(i)) {
    std::memcpy(copy[n++], gTrace.lines[i], kDebugTraceLineBytes);
  }
  LeaveSystemLock();
  std::vector<std::string> out;
  for (int32_t i = 0; i < n; ++i) out.emplace_back(copy[i], strnlen(copy[i], kDebugTraceLineBytes));
  return out;
}

void GetDebugValueHistory(int32_t out[5]) {
  EnterSystemLock();
  // Sized by the field, since the array parameter out is really a pointer.
  std::memcpy(out, gTrace.valueHistory, sizeof gTrace.valueHistory);
  LeaveSystemLock();
}

void EmptyDebugTraceLines() {
  EnterSystemLock();
  for (auto& line : gTrace.lines) line[0] = 0;
  LeaveSystemLock();
}

void ResetDebugTrace() {
  EnterSystemLock();
  gTrace.writeIndex = 0;
  gTrace.readIndex = 0;
  gTrace.sink = nullptr;
  std::memset(gTrace.valueHistory, 0, sizeof gTrace.valueHistory);
  std::memset(gTrace.lines, 0, sizeof gTrace.lines);
  LeaveSystemLock();
  // Passing false never restarts the processor statistics.
  SetDebugOutput(false);
  SetDebugDeveloperBuild(false);
}

}  // namespace kernel
