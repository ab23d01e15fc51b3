/*
 * Repeats pread and pwrite until the whole span has moved, starting again after EINTR and leaving
 * the descriptor's own file position alone.
 */
#include "storage/host_io.h"

#include <unistd.h>

#include <cerrno>

namespace storage {

ssize_t ReadAt(int fd, uint8_t* buffer, size_t n, off_t offset) {
  size_t done = 0;
  while (done < n) {
    const ssize_t got = pread(fd, buffer + done, n - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAt(int fd, const uint8_t* data, size_t n, off_t offset) {
  size_t done = 0;
  while (done < n) {
    const ssize_t put = pwrite(fd, data + done, n - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too, since repeating it might not end.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace storage
