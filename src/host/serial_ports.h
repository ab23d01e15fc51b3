#pragma once
// The unit's serial ports 0..3 on the host's serial devices.
//
// Each open port has a host thread of its own ("ComPort <n>") that opens the
// device, hands received bytes at once to the port's receive callback (inside
// the interrupt bracket, so no task runs meanwhile) and writes the queued
// output blocks one after another, each at the bit rate the port had when the
// block was queued. A change of bit rate on an open port puts one zero byte
// on the line; opening puts nothing there.
//
// Port and queue fields are guarded by the system lock. Open and Close wait
// for the port's thread, so they are called from tasks, never with the
// system lock held (and so never from a receive callback); Write, Configure
// and Poll may be called anywhere, also inside the interrupt bracket.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "host/layer.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"

namespace host {

// Receives the bytes of one read: a shared buffer of which the callee gets one
// reference (it may keep the buffer; the reference is released when the
// parameter goes), the number of bytes (1 to kSerialReadBytes) and the context
// given to Open. Runs on the port's thread inside EnterInterrupt/LeaveInterrupt:
// it must not block, allocate from the C library, use stdio or throw.
using tSerialReceiveFn = void (*)(tSharedPtr buffer, int32_t count, void* context);

inline constexpr int16_t kSerialPortCount = 4;
inline constexpr int32_t kSerialMaxQueuedBlocks = 40;
inline constexpr int32_t kSerialReadBytes = 1274;
inline constexpr int32_t kSerialPollStepMs = 10;
// Delay of the zero byte that follows a change of bit rate.
inline constexpr int16_t kSerialRateChangeDelayMs = 20;
inline constexpr int32_t kSerialCloseWaitStepMs = 50;
// Longest device path a port keeps, with its terminating zero.
inline constexpr size_t kSerialPathBytes = 256;

enum class tSerialOpenResult {
  kOpened,       // the device is open and the port's thread runs
  kAlreadyOpen,  // the port was open: only its bit rate was changed
  kFailed,       // the device could not be opened (or no thread started)
  kBadPort,      // port number outside 0..3
};

class tSerialPort;
void ReleaseSerialPort(void* port);
using tSerialPortHolder = tShared<tSerialPort, &ReleaseSerialPort>;

class tSerialPorts {
 public:
  tSerialPorts();
  // Closes every open port and waits until no port thread runs.
  ~tSerialPorts();
  tSerialPorts(const tSerialPorts&) = delete;
  tSerialPorts& operator=(const tSerialPorts&) = delete;

  // The device a port opens from its next Open on (default: the usual Linux
  // serial device for the number, see DefaultSerialDevicePath). False for a
  // bad port number or a path that does not fit. A device that cannot be
  // opened is told once on standard error, until the path changes or an
  // open succeeds.
  bool SetDevicePath(int16_t port, const char* path);

  // Opens a port at rate bits per second with its receive callback (may be
  // null: received bytes are dropped) and context. True only when the device
  // was opened now. An open port only gets the new rate (as Configure) and
  // keeps its callback and context; that, a bad port number and a device that
  // cannot be opened give false. OpenPort tells these apart.
  bool Open(int16_t port, int32_t rate, tSerialReceiveFn callback, void* context);
  tSerialOpenResult OpenPort(int16_t port, int32_t rate, tSerialReceiveFn callback, void* context);

  // Queues a copy of length bytes for output. False when the port is not
  // open (or still opening, or closing), when kSerialMaxQueuedBlocks blocks
  // are waiting, or when memory is short.
  bool Write(int16_t port, const void* data, int32_t length);

  // Changes the bit rate of an open port: 17 zero bytes go out at the old
  // rate, then, kSerialRateChangeDelayMs after they are done, one zero byte
  // at the new one. Nothing when the rate is the current one.
  void Configure(int16_t port, int32_t rate);

  // Closes an open port and waits until its thread has ended; output still
  // queued is dropped.
  void Close(int16_t port);

  // Every kSerialPollStepMs from the tick thread: runs the output delays.
  void Poll();
  // True while an open port times an output delay (the poll has work).
  bool DelaysRunning() const;

  // Closes every open port and refuses new ones until the object goes.
  void CloseAll();

  bool IsOpen(int16_t port) const;
  // Whether the port is open and hands what it receives to callback with
  // context (null for an output-only port).
  bool IsOpenWith(int16_t port, tSerialReceiveFn callback, const void* context) const;
  // Blocks waiting in the output queue (the one being written included), or
  // -1 when the port is not open.
  int32_t QueuedBlocks(int16_t port) const;

 private:
  friend class tSerialPort;
  friend class tSerialPortThread;

  static bool ValidPort(int16_t port) { return port >= 0 && port < kSerialPortCount; }
  // With the system lock held.
  static void ConfigureLocked(tSerialPort& p, int32_t rate);
  // Called by a port's thread as its very last use of this object.
  void ThreadEnded();

  tSerialPortHolder ports_[kSerialPortCount];
  char devicePaths_[kSerialPortCount][kSerialPathBytes];
  // A failed open of the port's device was told on standard error; cleared
  // by a new path and by a successful open. Under the system lock.
  bool openFailureShown_[kSerialPortCount] = {};

  // Shutdown gate: no new port threads once set; ports' threads still running.
  std::mutex gateMutex_;
  std::condition_variable gateIdle_;
  bool shuttingDown_ = false;
  int16_t runningThreads_ = 0;
};

// The program's one manager of serial ports, built by the static set-up.
extern tStaticObject<tSerialPorts> gSerialPorts;

// Bind to the tick thread's 10 ms serial hook and its question whether the
// poll has work.
void PollSerialPorts();
bool SerialPollWanted();

}  // namespace host
