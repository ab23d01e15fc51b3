#pragma once
// Serial line devices through termios: raw 8-bit lines without flow control,
// held for exclusive use and driven with non-blocking reads and writes.
// Nothing here knows anything of the unit.

#include <cstdint>

namespace platform {

// Opens the serial device at path (symbolic links are followed) for reading
// and writing, non-blocking, without making it the controlling terminal and
// without waiting for carrier, and marks it for exclusive use so that nobody
// opens it beside us. Returns the descriptor, or -1 with an errno value in
// *error: ENODEV when path is not a character device, ENOTTY when it is not
// a terminal, EBUSY when someone else holds it exclusively.
int OpenSerialDevice(const char* path, int* error);

// Sets the line: bitsPerSecond (any positive rate the device accepts), 8 data
// bits, no parity, 1 stop bit, no hardware or software flow control, modem
// lines ignored, no character processing in either direction; a read returns
// at once with what is there. DTR and RTS are lowered where the device has
// them. False when the device refused the setting or the rate.
bool SetSerialLine(int fd, int32_t bitsPerSecond);

// The line's current output bit rate (also for rates without a standard
// speed constant); 0 when it cannot be read. Works on either end of a
// pseudo-terminal.
int32_t SerialLineRate(int fd);

// Bytes written but not yet sent on the line; 0 when the device cannot tell.
int32_t SerialOutputPending(int fd);

// Throws away output not yet sent, gives up exclusive use and closes the
// device. Never waits for the line to drain.
void CloseSerialDevice(int fd);

// Applies a rate without a standard speed constant to an open line; used by
// SetSerialLine.
bool SetCustomSerialRate(int fd, int32_t bitsPerSecond);

}  // namespace platform
