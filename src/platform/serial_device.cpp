#include "platform/serial_device.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

struct tSpeed {
  int32_t bitsPerSecond;
  speed_t constant;
};

constexpr tSpeed kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool StandardSpeed(int32_t bitsPerSecond, speed_t* constant) {
  for (const tSpeed& s : kSpeeds) {
    if (s.bitsPerSecond == bitsPerSecond) {
      *constant = s.constant;
      return true;
    }
  }
  return false;
}

}  // namespace

int OpenSerialDevice(const char* path, int* error) {
  int ignored;
  if (!error) error = &ignored;
  // Checked before opening, so that a FIFO or a file is never opened (opening
  // a FIFO would wake whoever waits at its other end).
  struct stat st;
  if (stat(path, &st) != 0) {
    *error = errno;
    return -1;
  }
  if (!S_ISCHR(st.st_mode)) {
    *error = ENODEV;
    return -1;
  }
  int fd = open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  // The path may have been replaced between the two looks.
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
    close(fd);
    *error = ENODEV;
    return -1;
  }
  termios t;
  if (tcgetattr(fd, &t) != 0) {
    close(fd);
    *error = ENOTTY;
    return -1;
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    *error = errno;
    close(fd);
    return -1;
  }
  *error = 0;
  return fd;
}

bool SetSerialLine(int fd, int32_t bitsPerSecond) {
  if (bitsPerSecond <= 0) return false;
  termios t;
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | IGNBRK | BRKINT | PARMRK);
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t constant;
  bool standard = StandardSpeed(bitsPerSecond, &constant);
  if (standard) {
    cfsetispeed(&t, constant);
    cfsetospeed(&t, constant);
  }
  bool ok = tcsetattr(fd, TCSANOW, &t) == 0;
  if (ok && !standard) ok = SetCustomSerialRate(fd, bitsPerSecond);
  // Peers powered from the modem lines see them low, as with the lines
  // switched off; a device without modem lines refuses this, which is fine.
  int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIC, &lines);
  return ok;
}

int32_t SerialOutputPending(int fd) {
  int pending = 0;
  if (ioctl(fd, TIOCOUTQ, &pending) != 0 || pending < 0) return 0;
  return pending;
}

void CloseSerialDevice(int fd) {
  if (fd < 0) return;
  // Output still queued would otherwise hold close() until the line has
  // sent it, which on a stalled device takes up to half a minute. Only then:
  // on a pseudo-terminal the bytes already handed over wait in the peer's
  // input, and a flush would throw away what the peer has not yet read.
  if (SerialOutputPending(fd) > 0) tcflush(fd, TCOFLUSH);
  ioctl(fd, TIOCNXCL);
  close(fd);
}

}  // namespace platform
