#pragma once
// The debug trace: a ring of short diagnostic lines, sent out on serial port 1
// every 100 ms while the debug output switch is on.
//
// DebugPrintf may be called from any thread, also inside the interrupt
// bracket: it formats into the ring's fixed lines under the system lock and
// allocates nothing.

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace kernel {

inline constexpr int32_t kDebugTraceLines = 50;
// Bytes per line, the terminating zero included.
inline constexpr int32_t kDebugTraceLineBytes = 150;

void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugVPrintf(const char* format, va_list args);

// Sends the unsent lines to serial port 1 when the debug output switch or the
// developer-build flag is on. Called every 100 ms by the tick.
void FlushDebugLog();

// Write the text at once to serial port 1, bypassing the ring. DebugValue also
// keeps the last five values it was given and writes "<text><value>\r".
void DebugWrite(const char* text);
void DebugValue(const char* text, int32_t value);

// The debug output switch (off at start), set by the communication set-up.
void SetDebugOutput(bool on);
bool GetDebugOutput();
// Set at start-up when the program is a developer build; it also lets the
// trace out.
void SetDebugDeveloperBuild(bool on);
bool GetDebugDeveloperBuild();

// Where the trace goes: serial port 1, bound by the host. WriteLine queues the
// characters of a zero-terminated line without adding a separator; it is
// called with the system lock held and returns false when the port refused
// the line (not open, queue full); the trace does not retry. While no sink is
// bound the flushed lines are lost, as on a closed port.
class tDebugTraceSink {
 public:
  virtual bool WriteLine(const char* line) const = 0;

 protected:
  ~tDebugTraceSink() = default;
};
void SetDebugTraceSink(tDebugTraceSink* sink);

// Empties every line of the ring (first character 0) without moving its
// indices: the lines still to be sent go out empty, and a trace display shows
// none of what came before.
void EmptyDebugTraceLines();

// Test seams: the unsent lines, oldest first; the last five DebugValue values,
// oldest first; and a reset to the start-up state (empty ring, switch and
// flag off, no sink, history zero).
std::vector<std::string> PeekDebugTraceLines();
void GetDebugValueHistory(int32_t out[5]);
void ResetDebugTrace();

}  // namespace kernel
