#include "host/serial_ports.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <thread>

#include "host/host_notice.h"
#include "host/serial_config.h"
#include "kernel/debug_trace.h"
#include "kernel/heap.h"
#include "kernel/interrupt.h"
#include "kernel/system_lock.h"
#include "kernel/tick.h"
#include "platform/event.h"
#include "platform/serial_device.h"
#include "platform/thread.h"

namespace host {

constinit tStaticObject<tSerialPorts> gSerialPorts;

void PollSerialPorts() {
  if (gSerialPorts.Built()) gSerialPorts->Poll();
}

bool SerialPollWanted() {
  return gSerialPorts.Built() && gSerialPorts->DelaysRunning();
}

namespace {

constexpr int32_t kIdleCountdown = 0x7FFFFFFF;
// Zero bytes sent at the old rate before a rate change, so that the peer's
// receiver sees a quiet, well-formed line before the rate switches.
constexpr int32_t kRateChangeZeroBytes = 17;
// Longest single wait while the device drains its output.
constexpr int64_t kMaxDrainWaitMs = 50;

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SignalWake(int fd) {
  uint64_t one = 1;
  ssize_t ignored = write(fd, &one, sizeof one);
  (void)ignored;
}

void ClearWake(int fd) {
  uint64_t value;
  ssize_t ignored = read(fd, &value, sizeof value);
  (void)ignored;
}

// Why a device could not be opened, in the words of someone who set its path.
const char* OpenFailureText(int error) {
  switch (error) {
    case ENODEV:
      return "not a device";
    case ENOTTY:
      return "not a serial line";
    case EBUSY:
      return "in use by another program";
    default:
      return std::strerror(error);
  }
}

}  // namespace

// One queued output block; its bytes follow it in the same heap block.
struct tSerialBlock {
  int16_t Delay;  // milliseconds to wait before it is written; 0 = none
  int32_t Rate;   // the port's rate when the block was queued
  int32_t Length;
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

class tSerialPort {
 public:
  tSerialPort(tSerialPorts* manager, int16_t index, int32_t rate, tSerialReceiveFn callback,
              void* context, const char* path)
      : Rate(rate), Callback(callback), Context(context), Index(index), Manager(manager) {
    std::snprintf(Path, sizeof Path, "%s", path);
    WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  }
  ~tSerialPort() {
    while (Count > 0) {
      MemFree(Queue[First]);
      First = static_cast<int16_t>((First + 1) % kSerialMaxQueuedBlocks);
      --Count;
    }
    if (WakeFd >= 0) close(WakeFd);
  }
  tSerialPort(const tSerialPort&) = delete;
  tSerialPort& operator=(const tSerialPort&) = delete;

  // With the system lock held.
  bool QueueLocked(const void* data, int32_t length, int16_t delay) {
    if (Closing || Count >= kSerialMaxQueuedBlocks) return false;
    if (length < 0 || static_cast<uint64_t>(length) + sizeof(tSerialBlock) > INT32_MAX) {
      return false;
    }
    void* raw = MemAlloc(static_cast<int32_t>(sizeof(tSerialBlock) + length));
    if (!raw) return false;
    tSerialBlock* b = new (raw) tSerialBlock{delay, Rate, length};
    if (length > 0) std::memcpy(b->Data(), data, static_cast<size_t>(length));
    Queue[(First + Count) % kSerialMaxQueuedBlocks] = b;
    ++Count;
    if (Count == 1) Wake();
    return true;
  }

  // With the system lock held.
  void Wake() {
    WakeFlag = 1;
    SignalWake(WakeFd);
  }

  // Guarded by the system lock.
  int32_t Rate;
  // Set until the device is open, and again from a close request, a lost
  // device or a failed open on: writes are refused.
  uint8_t Closing = 1;
  // Close has asked the thread to end.
  uint8_t StopRequested = 0;
  tSerialBlock* Queue[kSerialMaxQueuedBlocks] = {};
  int16_t First = 0;
  int16_t Count = 0;
  uint8_t WakeFlag = 0;
  int32_t DelayCountdown = kIdleCountdown;

  // Fixed from creation on.
  const tSerialReceiveFn Callback;
  void* const Context;
  const int16_t Index;
  tSerialPorts* const Manager;
  char Path[kSerialPathBytes];
  int WakeFd = -1;

  // Host events of the thread. Open and Close wait for them on task threads,
  // which the kernel may park at any instruction: a host mutex held across
  // such a park would stop the port's thread for good, so these are the
  // platform's lock-free events, whose waits are park points.
  platform::Event Opened;  // the open has been decided
  std::atomic<bool> OpenedOk{false};
  platform::Event Finished;
};

void ReleaseSerialPort(void* port) {
  DeleteObject<tSerialPort>(port);
}

// The work of one port's host thread. Only this thread touches the device.
class tSerialPortThread {
 public:
  explicit tSerialPortThread(tSerialPort& port) : port_(port) {}
  void Run();

 private:
  enum class tPhase { kIdle, kZeroByte, kZeroWait, kData, kDrain };

  bool OpenDevice();
  void ApplyRate(int32_t rate);
  // Moves the output on as far as it goes without waiting; sets what the
  // next poll waits for.
  void ServiceOutput();
  // Reads what arrived and hands it on; false when the device has gone.
  bool ServiceInput(short revents);
  int DrainWaitMs(int32_t pending) const;
  void Finish();

  tSerialPort& port_;
  int fd_ = -1;
  int32_t appliedRate_ = 0;
  tPhase phase_ = tPhase::kIdle;
  tSerialBlock* current_ = nullptr;  // the queue's head while it is written
  int32_t written_ = 0;
  int64_t zeroDeadline_ = 0;
  bool startNext_ = false;
  bool wantWrite_ = false;
  int timeoutMs_ = -1;
  tSharedPtr buffer_;
};

void tSerialPortThread::Run() {
  char name[24];
  std::snprintf(name, sizeof name, "ComPort %li", static_cast<long>(port_.Index));
  NameHostThread(name);

  bool opened = OpenDevice();
  if (opened) {
    port_.OpenedOk = true;
    port_.Opened.Set();
  }

  // A failed open is reported only by Finish, once the port number is free
  // again, so that the caller may retry at once.
  while (opened) {
    EnterSystemLock();
    bool stop = port_.StopRequested != 0;
    LeaveSystemLock();
    if (stop) break;

    ServiceOutput();

    pollfd fds[2] = {{fd_, static_cast<short>(POLLIN | (wantWrite_ ? POLLOUT : 0)), 0},
                     {port_.WakeFd, POLLIN, 0}};
    int r = poll(fds, 2, timeoutMs_);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) ClearWake(port_.WakeFd);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      if (!ServiceInput(fds[0].revents)) {
        DebugPrintf("ComPort %li: device %s lost", static_cast<long>(port_.Index), port_.Path);
        break;
      }
    }
  }
  Finish();
}

bool tSerialPortThread::OpenDevice() {
  int error = 0;
  fd_ = platform::OpenSerialDevice(port_.Path, &error);
  tSerialPorts& m = *port_.Manager;
  if (fd_ < 0) {
    DebugPrintf("ComPort %li: cannot open %s (%s)", static_cast<long>(port_.Index), port_.Path,
                OpenFailureText(error));
    // Said once a port and path: services retry their ports often.
    EnterSystemLock();
    const bool first = !m.openFailureShown_[port_.Index];
    m.openFailureShown_[port_.Index] = true;
    LeaveSystemLock();
    if (first) {
      HostNotice("serial port %li: cannot open %s (%s); the port stays closed",
                 static_cast<long>(port_.Index), port_.Path, OpenFailureText(error));
    }
    return false;
  }
  EnterSystemLock();
  int32_t rate = port_.Rate;
  LeaveSystemLock();

  // Not under the system lock: the line set-up would hold up the tick and
  // every task. The line is set before any byte goes out, so nothing marks
  // the rate here: a byte put on the line on opening would reach the peer
  // as a stray NUL before its first sentence.
  ApplyRate(rate);

  EnterSystemLock();
  bool stop = port_.StopRequested != 0;
  if (!stop) port_.Closing = 0;
  m.openFailureShown_[port_.Index] = false;
  LeaveSystemLock();
  return !stop;
}

void tSerialPortThread::ApplyRate(int32_t rate) {
  appliedRate_ = rate;
  // A rate the device refuses leaves the line as it was; the bytes go out all
  // the same.
  platform::SetSerialLine(fd_, rate);
}

int tSerialPortThread::DrainWaitMs(int32_t pending) const {
  int64_t rate = appliedRate_ > 0 ? appliedRate_ : 4800;
  int64_t ms = static_cast<int64_t>(pending) * 10 * 1000 / rate + 1;
  return static_cast<int>(std::clamp<int64_t>(ms, 1, kMaxDrainWaitMs));
}

void tSerialPortThread::ServiceOutput() {
  wantWrite_ = false;
  timeoutMs_ = -1;
  for (;;) {
    switch (phase_) {
      case tPhase::kIdle: {
        EnterSystemLock();
        bool start = startNext_;
        startNext_ = false;
        if (port_.WakeFlag) {
          port_.WakeFlag = 0;
          start = true;
        }
        tSerialBlock* head = nullptr;
        if (start && port_.Count > 0) {
          head = port_.Queue[port_.First];
          // A countdown that has run out (0 or below) lets the block go.
          if (head->Delay > 0 && port_.DelayCountdown > 0) {
            if (port_.DelayCountdown == kIdleCountdown) {
              port_.DelayCountdown = head->Delay;
              WakeIdleTick();
            }
            head = nullptr;  // the poll wakes us when the countdown has run out
          } else {
            port_.DelayCountdown = kIdleCountdown;
          }
        }
        LeaveSystemLock();
        if (!head) return;
        // The head stays in the queue, and only this thread removes it, so
        // it is read without the lock.
        current_ = head;
        written_ = 0;
        if (head->Rate != appliedRate_) {
          ApplyRate(head->Rate);
          zeroDeadline_ = NowMs() + kSerialRateChangeDelayMs;
          phase_ = tPhase::kZeroByte;
        } else {
          phase_ = tPhase::kData;
        }
        break;
      }
      case tPhase::kZeroByte: {
        // Marks the new rate on the line; given up after the delay when the
        // line takes nothing.
        uint8_t zero = 0;
        ssize_t n = write(fd_, &zero, 1);
        if (n < 0 && errno == EINTR) break;
        if (n < 0 && errno == EAGAIN) {
          int64_t left = zeroDeadline_ - NowMs();
          if (left > 0) {
            wantWrite_ = true;
            timeoutMs_ = static_cast<int>(left);
            return;
          }
          phase_ = tPhase::kData;
          break;
        }
        phase_ = tPhase::kZeroWait;
        break;
      }
      case tPhase::kZeroWait: {
        int32_t pending = platform::SerialOutputPending(fd_);
        int64_t left = zeroDeadline_ - NowMs();
        if (pending == 0 || left <= 0) {
          phase_ = tPhase::kData;
          break;
        }
        timeoutMs_ = static_cast<int>(std::min<int64_t>(left, DrainWaitMs(pending)));
        return;
      }
      case tPhase::kData: {
        // A write that takes only part of the block is followed by the rest;
        // the block goes only when all of it is out.
        while (written_ < current_->Length) {
          ssize_t n = write(fd_, current_->Data() + written_,
                            static_cast<size_t>(current_->Length - written_));
          if (n > 0) {
            written_ += static_cast<int32_t>(n);
          } else if (n < 0 && errno == EINTR) {
            continue;
          } else if (n < 0 && errno == EAGAIN) {
            wantWrite_ = true;
            return;
          } else {
            // The device refuses the bytes for good; the block is given up so
            // that the queue moves on. A lost device is noticed on the input side.
            written_ = current_->Length;
          }
        }
        phase_ = tPhase::kDrain;
        break;
      }
      case tPhase::kDrain: {
        // The block is done when it has left the line, so that a rate change
        // or a delay that follows counts from there.
        int32_t pending = platform::SerialOutputPending(fd_);
        if (pending > 0) {
          timeoutMs_ = DrainWaitMs(pending);
          return;
        }
        EnterSystemLock();
        tSerialBlock* done = port_.Queue[port_.First];
        port_.Queue[port_.First] = nullptr;
        port_.First = static_cast<int16_t>((port_.First + 1) % kSerialMaxQueuedBlocks);
        --port_.Count;
        LeaveSystemLock();
        MemFree(done);
        current_ = nullptr;
        phase_ = tPhase::kIdle;
        startNext_ = true;
        break;
      }
    }
  }
}

bool tSerialPortThread::ServiceInput(short revents) {
  if (!buffer_) buffer_ = tSharedPtr(MemAlloc(kSerialReadBytes));
  uint8_t spill[kSerialReadBytes];
  // Without memory for a buffer the bytes are read all the same, and lost,
  // so that the line does not stay readable for ever.
  uint8_t* target = buffer_ ? buffer_.AtByte(0) : spill;
  ssize_t n = read(fd_, target, kSerialReadBytes);
  if (n > 0) {
    if (!buffer_) return true;
    EnterInterrupt();
    if (port_.Callback) port_.Callback(std::move(buffer_), static_cast<int32_t>(n), port_.Context);
    LeaveInterrupt();
    return true;
  }
  bool hungUp = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  if (n == 0) return !hungUp;
  if (errno == EAGAIN || errno == EINTR) return !hungUp;
  return false;
}

void tSerialPortThread::Finish() {
  if (fd_ >= 0) platform::CloseSerialDevice(fd_);
  fd_ = -1;
  buffer_.Reset();

  tSerialPorts& m = *port_.Manager;
  EnterInterrupt();
  port_.Closing = 1;
  if (m.ports_[port_.Index].Get() == &port_) m.ports_[port_.Index].Reset();
  LeaveInterrupt();

  port_.Opened.Set();
  port_.Finished.Set();
}

tSerialPorts::tSerialPorts() {
  for (int16_t i = 0; i < kSerialPortCount; ++i) {
    std::snprintf(devicePaths_[i], kSerialPathBytes, "%s", DefaultSerialDevicePath(i).c_str());
  }
}

tSerialPorts::~tSerialPorts() {
  CloseAll();
}

bool tSerialPorts::SetDevicePath(int16_t port, const char* path) {
  if (!ValidPort(port) || !path || std::strlen(path) >= kSerialPathBytes) return false;
  tSystemLockGuard g;
  std::snprintf(devicePaths_[port], kSerialPathBytes, "%s", path);
  openFailureShown_[port] = false;
  return true;
}

bool tSerialPorts::Open(int16_t port, int32_t rate, tSerialReceiveFn callback, void* context) {
  return OpenPort(port, rate, callback, context) == tSerialOpenResult::kOpened;
}

tSerialOpenResult tSerialPorts::OpenPort(int16_t port, int32_t rate, tSerialReceiveFn callback,
                                         void* context) {
  if (!ValidPort(port)) return tSerialOpenResult::kBadPort;
  char path[kSerialPathBytes];
  {
    tSystemLockGuard g;
    if (tSerialPort* open = ports_[port].Get()) {
      ConfigureLocked(*open, rate);
      return tSerialOpenResult::kAlreadyOpen;
    }
    std::memcpy(path, devicePaths_[port], sizeof path);
  }

  tSerialPortHolder p(HeapNew<tSerialPort>(this, port, rate, callback, context, path));
  if (!p || p->WakeFd < 0) return tSerialOpenResult::kFailed;
  {
    // A task parked holding the gate would stop every port thread's end.
    platform::NoParkRegion region;
    std::lock_guard<std::mutex> g(gateMutex_);
    if (shuttingDown_) return tSerialOpenResult::kFailed;
    ++runningThreads_;
  }
  {
    tSystemLockGuard g;
    // Another task may have opened the port while this one was allocating.
    if (tSerialPort* open = ports_[port].Get()) {
      ConfigureLocked(*open, rate);
      ThreadEnded();
      return tSerialOpenResult::kAlreadyOpen;
    }
    ports_[port] = p;
  }

  auto body = [holder = p]() mutable {
    tSerialPorts* const manager = holder->Manager;
    tSerialPortThread(*holder).Run();
    // The thread's reference goes before the manager hears that the thread
    // has ended: the last one frees the port on the heap, under the system
    // lock, which must not happen after the manager (and whoever switches
    // the lock off after it) has stopped waiting.
    holder.Reset();
    manager->ThreadEnded();
  };
  try {
    // Thread creation takes the thread library's locks.
    platform::NoParkRegion region;
    std::thread(std::move(body)).detach();
  } catch (const std::exception&) {
    {
      tSystemLockGuard g;
      p->Closing = 1;
      ports_[port].Reset();
    }
    ThreadEnded();
    return tSerialOpenResult::kFailed;
  }

  p->Opened.Wait();
  return p->OpenedOk ? tSerialOpenResult::kOpened : tSerialOpenResult::kFailed;
}

bool tSerialPorts::Write(int16_t port, const void* data, int32_t length) {
  if (!ValidPort(port) || length < 0 || (!data && length > 0)) return false;
  tSystemLockGuard g;
  tSerialPort* p = ports_[port].Get();
  return p && p->QueueLocked(data, length, 0);
}

void tSerialPorts::Configure(int16_t port, int32_t rate) {
  if (!ValidPort(port)) return;
  tSystemLockGuard g;
  if (tSerialPort* p = ports_[port].Get()) ConfigureLocked(*p, rate);
}

void tSerialPorts::ConfigureLocked(tSerialPort& p, int32_t rate) {
  if (rate == p.Rate) return;
  static const uint8_t kZeros[kRateChangeZeroBytes] = {};
  p.QueueLocked(kZeros, kRateChangeZeroBytes, 0);
  p.Rate = rate;
  p.QueueLocked(kZeros, 1, kSerialRateChangeDelayMs);
}

void tSerialPorts::Close(int16_t port) {
  if (!ValidPort(port)) return;
  tSerialPortHolder p;
  {
    tSystemLockGuard g;
    if (!ports_[port]) return;
    p = ports_[port];
    p->StopRequested = 1;
    p->Closing = 1;
    SignalWake(p->WakeFd);
  }
  while (!p->Finished.WaitFor(kSerialCloseWaitStepMs)) SignalWake(p->WakeFd);
}

void tSerialPorts::Poll() {
  for (int16_t i = 0; i < kSerialPortCount; ++i) {
    tSystemLockGuard g;
    tSerialPort* p = ports_[i].Get();
    if (!p || p->DelayCountdown == kIdleCountdown) continue;
    if (p->DelayCountdown > 0) {
      p->DelayCountdown -= kSerialPollStepMs;
    } else {
      // Again every step until the thread has taken the block.
      p->Wake();
    }
  }
}

bool tSerialPorts::DelaysRunning() const {
  tSystemLockGuard g;
  for (int16_t i = 0; i < kSerialPortCount; ++i) {
    const tSerialPort* p = ports_[i].Get();
    if (p && p->DelayCountdown != kIdleCountdown) return true;
  }
  return false;
}

void tSerialPorts::CloseAll() {
  {
    std::lock_guard<std::mutex> g(gateMutex_);
    shuttingDown_ = true;
    // Nothing open: the system lock, possibly gone at process exit, is not needed.
    if (runningThreads_ == 0) return;
  }
  for (int16_t i = 0; i < kSerialPortCount; ++i) Close(i);
  std::unique_lock<std::mutex> lock(gateMutex_);
  gateIdle_.wait(lock, [&] { return runningThreads_ == 0; });
}

void tSerialPorts::ThreadEnded() {
  platform::NoParkRegion region;
  std::lock_guard<std::mutex> g(gateMutex_);
  --runningThreads_;
  // Notified under the mutex: the waiter may destroy this object as soon as
  // it can take the mutex.
  if (runningThreads_ == 0) gateIdle_.notify_all();
}

bool tSerialPorts::IsOpen(int16_t port) const {
  if (!ValidPort(port)) return false;
  tSystemLockGuard g;
  const tSerialPort* p = ports_[port].Get();
  return p && !p->Closing;
}

bool tSerialPorts::IsOpenWith(int16_t port, tSerialReceiveFn callback, const void* context) const {
  if (!ValidPort(port)) return false;
  tSystemLockGuard g;
  const tSerialPort* p = ports_[port].Get();
  return p && !p->Closing && p->Callback == callback && p->Context == context;
}

int32_t tSerialPorts::QueuedBlocks(int16_t port) const {
  if (!ValidPort(port)) return -1;
  tSystemLockGuard g;
  const tSerialPort* p = ports_[port].Get();
  return p ? p->Count : -1;
}

}  // namespace host
