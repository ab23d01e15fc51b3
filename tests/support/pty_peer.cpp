/*
 * Opens a pseudo-terminal pair and moves bytes over its controlling side. The constructor leaves
 * master_ at -1 unless the pair is fully set up, then holds the terminal side open as well.
 * Descriptors are non-blocking and poll does the waiting: a read has one deadline for the whole
 * call, a write has none.
 */
#include "support/pty_peer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace {
// Monotonic, so a change of the wall clock cannot stretch or cut a deadline.
int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

tPtyPeer::tPtyPeer() {
  int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return;
  char name[128];
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    close(m);
    return;
  }
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  master_ = m;
  path_ = name;
  // On Linux, reading the controlling side fails with EIO once the last terminal descriptor
  // closes, which would end Read early.
  HoldTerminal(true);
}

tPtyPeer::~tPtyPeer() {
  HoldTerminal(false);
  CloseMaster();
}

void tPtyPeer::HoldTerminal(bool hold) {
  if (hold && terminal_ < 0 && !path_.empty()) {
    terminal_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } else if (!hold && terminal_ >= 0) {
    close(terminal_);
    terminal_ = -1;
  }
}

void tPtyPeer::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

std::vector<uint8_t> tPtyPeer::Read(size_t n, int timeoutMs) {
  std::vector<uint8_t> got;
  int64_t deadline = NowMs() + timeoutMs;
  uint8_t buf[4096];
  while (got.size() < n) {
    int64_t left = deadline - NowMs();
    if (left <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // A time-out or a signal goes back to the deadline check, which decides whether to stop.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    // Bytes beyond n stay queued for the next call.
    size_t want = std::min(sizeof buf, n - got.size());
    ssize_t r = read(master_, buf, want);
    if (r > 0) {
      got.insert(got.end(), buf, buf + r);
    } else if (r < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    }
  }
  return got;
}

std::vector<uint8_t> tPtyPeer::ReadFor(int ms) {
  // No read reaches this size, so only the deadline or an error ends it.
  return Read(SIZE_MAX, ms);
}

bool tPtyPeer::WriteAll(const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t r = write(master_, p, n);
    if (r > 0) {
      p += r;
      n -= static_cast<size_t>(r);
    } else if (r < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The 100 ms bound a single wait; the loop then tries the write again.
      pollfd q{master_, POLLOUT, 0};
      poll(&q, 1, 100);
    } else {
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}
