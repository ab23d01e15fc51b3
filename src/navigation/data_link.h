#pragma once
// The binary data link on serial port 1: the PC program's link check, baud
// change, user data both ways, update images (single or in 1028-byte blocks)
// and the "$PBVNSNUM" serial-number line.
//
// Two sides share the buffers. OnLinkData runs on the port's reader thread
// inside the interrupt bracket: it parses bytes, fills the buffers and sets
// flags, never allocates, blocks or frees. LinkTick runs on the
// EventGenerator task every 100 ms: it takes the system lock around the
// shared state, checks what is complete and hands it on. Every buffer is made
// at OpenDataLink, sized for the largest input the link accepts, and lives
// until the link object goes; a buffer OnLinkData may still write is never
// read without the lock.
//
// Frame: AA 55, command, 24-bit length, p1, p2, CRC-8/MAXIM of the 8 bytes;
// a frame counts the moment its ninth byte completes the 9-byte window.
// Multi-byte fields are big-endian everywhere.

#include <cstdint>
#include <memory>

#include "host/serial_ports.h"
#include "navigation/layer.h"

namespace navigation {

inline constexpr int32_t kLinkFrameBytes = 9;
// The serial-number line holds 38 characters and its terminator.
inline constexpr int32_t kLinkLineChars = 38;
inline constexpr int32_t kLinkBlockBytes = 1028;
inline constexpr int32_t kLinkBlockDataBytes = 1024;
inline constexpr int32_t kLinkStagingBlocks = 64;
inline constexpr int32_t kLinkStagingBytes = kLinkStagingBlocks * kLinkBlockBytes;
// The largest user-data transfer image the unit builds.
inline constexpr int32_t kLinkMaxUserData = 393216;
// The largest single update image the unit takes.
inline constexpr int32_t kLinkMaxImage = 2 * 1024 * 1024;
inline constexpr uint8_t kLinkProductCode = 63;
inline constexpr int32_t kLinkDefaultBaud = 115200;
inline constexpr uint32_t kLinkStatusPeriodMs = 2000;
inline constexpr int32_t kLinkMaxStatusFrames = 1000;
// The stream version of user data handed to the find runner.
inline constexpr int32_t kLinkUserDataVersion = 15;
// Update progress screen: bar chunk and geometry.
inline constexpr int32_t kLinkBarChunkBytes = 4096;

// The rates a baud-rate command or a block transfer's index may choose.
inline constexpr int32_t kLinkRates[] = {9600, 19200, 38400, 57600, 115200, 230400};

// The update screen's drawing primitives (the EventGenerator's update canvas).
class tLinkScreen {
 public:
  virtual ~tLinkScreen() = default;
  virtual void SetColour(int16_t slot, int16_t value) = 0;
  virtual void SetFont(int16_t font) = 0;
  virtual void Rectangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t style) = 0;
  virtual void Text(int16_t x, int16_t y, const char* text) = 0;
};

// What the link needs of the unit around it. The port calls marked "any"
// are called inside the interrupt bracket and must obey its rules.
class tDataLinkHost {
 public:
  virtual ~tDataLinkHost() = default;
  // Task: the SerialServer keeps its hands off the ports while reserved.
  virtual void SetPortsReserved(bool reserved) = 0;
  // Task: (re)opens port 1 at baud with the receive handler; closes it.
  virtual bool OpenLinkPort(int32_t baud, host::tSerialReceiveFn receive, void* context) = 0;
  virtual void CloseLinkPort() = 0;
  // Any: queue bytes for port 1; change its bit rate.
  virtual bool WriteLink(const uint8_t* bytes, int32_t count) = 0;
  virtual void ConfigureLink(int32_t baud) = 0;
  // Any: host milliseconds; whether the unit runs in test mode.
  virtual uint32_t NowMs() = 0;
  virtual bool TestMode() = 0;
  // Task: the find runner's serial send (the unit's user data to the PC)
  // and serial receive (a checked stream of version 15, without its CRC).
  virtual void SendUserData() = 0;
  virtual void ReceiveUserData(const uint8_t* bytes, int32_t count) = 0;
  // Task: the window system shows the update page {5, 0}.
  virtual void ShowUpdatePage() = 0;
  // Task: the update canvas, or null when none is bound.
  virtual tLinkScreen* UpdateScreen() = 0;
  // Task: the platform's programming step for an accepted image. It does
  // nothing with it: an image is checked and counted, never written or run.
  virtual void ProgramImage(const uint8_t* /*bytes*/, int32_t /*count*/) {}
};

// Counters and flags for the window system and tests (a copy, taken under the
// system lock).
struct tLinkStatus {
  bool linkConnected = false;
  bool transferActive = false;
  bool multiBlock = false;
  bool rejected = false;
  bool screenShown = false;
  bool done = false;
  bool failed = false;
  bool userDataReceiving = false;
  bool userDataDone = false;
  bool serialNumberChanged = false;
  bool lineMode = false;
  int32_t baud = 0;
  int32_t totalBlocks = 0;
  int32_t blocksReceived = 0;
  int32_t bytesWritten = 0;
  int32_t statusCount = 0;
  int32_t staged = 0;
  int32_t overflowBytes = 0;
  int32_t userDataRefused = 0;
  uint64_t serialNumber = 0;
  // The length the current transfer or reception announced, the fill of
  // the buffer being filled (user data, the single image or the staging
  // buffer), and the header's image type and product id bytes.
  int32_t expectedLength = 0;
  int32_t bytesReceived = 0;
  uint8_t headerByte6 = 0;
  uint8_t headerByte7 = 0;
};

class tDataLink {
 public:
  explicit tDataLink(tDataLinkHost* host = nullptr) : host_(host) {}
  // An open link's port is closed first: its reader calls into this object.
  ~tDataLink();
  tDataLink(const tDataLink&) = delete;
  tDataLink& operator=(const tDataLink&) = delete;

  void SetHost(tDataLinkHost* host) { host_ = host; }

  // Task. Reserves the ports, reopens port 1 at baud with OnLinkData and
  // resets every link state but the serial number. False when the buffers
  // cannot be made or the port does not open.
  bool OpenDataLink(int32_t baud);
  // Task. Releases the ports, closes port 1, resets the state.
  void CloseDataLink();
  bool IsOpen() const { return open_; }

  // Inside the interrupt bracket (or the system lock).
  void OnLinkData(const uint8_t* bytes, int32_t count);
  // The port's receive callback; context is the tDataLink.
  static void Receive(tSharedPtr buffer, int32_t count, void* context);

  // Task, every 100 ms.
  void LinkTick();

  tLinkStatus Status() const;
  // The captured serial-number line (for tests), under the system lock.
  int32_t LineLength() const;

 private:
  void ResetLocked();
  void TakeFrameByte(uint8_t b);
  bool FrameComplete() const;
  void OnFrame();
  void RunLine();
  void ApplyBaudCapture();
  void ReplySerialNumber();
  // Copies payload of the current transfer or reception; the bytes used.
  int32_t TakePayload(const uint8_t* bytes, int32_t count);
  void StartUserData(int32_t length);
  void StartSingleImage(int32_t length, uint8_t p1, uint8_t p2);
  void StartBlocks(uint8_t baudIndex, int32_t blocks, uint8_t command, uint8_t p1, uint8_t p2);
  void EndTransferLocked();
  // Moves the block's tail, from the expected block number on, in front of
  // the staged data.
  void ResynchroniseLocked();
  void SendAck();
  void SendStatusLocked();
  void DrawUpdateScreen(int32_t imageBytes);

  tDataLinkHost* host_;
  bool open_ = false;
  int32_t baud_ = 0;

  uint8_t window_[kLinkFrameBytes] = {};
  bool lineMode_ = false;
  char lineBuffer_[kLinkLineChars + 1] = {};
  int32_t linePos_ = 0;
  bool baudCapture_ = false;
  uint8_t baudBytes_[5] = {};
  int32_t baudCountdown_ = 0;

  bool linkConnected_ = false;
  bool transferActive_ = false;
  bool multiBlock_ = false;
  bool rejected_ = false;
  bool screenShown_ = false;
  bool done_ = false;
  bool failed_ = false;
  uint8_t transferCommand_ = 0;
  uint8_t headerByte6_ = 0;
  uint8_t headerByte7_ = 0;

  int32_t expectedLength_ = 0;
  int32_t blockFill_ = 0;
  bool blockReady_ = false;
  int32_t imageBytes_ = 0;
  int32_t staged_ = 0;
  int32_t overflowBytes_ = 0;
  int32_t totalBlocks_ = 0;
  int32_t blocksReceived_ = 0;
  int32_t bytesWritten_ = 0;
  uint32_t statusDeadline_ = 0;
  int32_t statusCount_ = 0;

  bool userDataReceiving_ = false;
  bool userDataComplete_ = false;
  bool userDataDone_ = false;
  bool sendUserDataPending_ = false;
  int32_t userDataFill_ = 0;
  int32_t userDataLength_ = 0;
  int32_t userDataRefused_ = 0;

  uint64_t unitSerialNumber_ = 0;
  bool serialNumberChanged_ = false;

  // Made at the first open, kept until the object goes. They come from the
  // C library, not the program heap: some 2.5 MB the heap cannot spare.
  struct tFreeBytes {
    void operator()(uint8_t* p) const;
  };
  using tBuffer = std::unique_ptr<uint8_t[], tFreeBytes>;
  tBuffer blockBuffer_;  // kLinkMaxImage + 2 bytes
  tBuffer staging_;      // kLinkStagingBytes
  tBuffer userData_;     // kLinkMaxUserData + 2 bytes
};

}  // namespace navigation
