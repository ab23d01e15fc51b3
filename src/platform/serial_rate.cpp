// Arbitrary bit rates through the kernel's second termios form. Kept apart
// from serial_device.cpp: the kernel's termios header and the C library's
// cannot be included together.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace platform {

bool SetCustomSerialRate(int fd, int32_t bitsPerSecond) {
  if (bitsPerSecond <= 0) return false;
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ospeed = static_cast<speed_t>(bitsPerSecond);
  t.c_ispeed = static_cast<speed_t>(bitsPerSecond);
  return ioctl(fd, TCSETS2, &t) == 0;
}

int32_t SerialLineRate(int fd) {
  struct termios2 t;
  if (ioctl(fd, TCGETS2, &t) != 0) return 0;
  return static_cast<int32_t>(t.c_ospeed);
}

}  // namespace platform
