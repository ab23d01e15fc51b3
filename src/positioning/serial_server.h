#pragma once
// The SerialServer (component 19): the unit's two serial ports. Port 0 is
// the GPS receiver's, port 1 the communication port.
//
//  - Receiver port: NMEA sentences or the receiver's binary frames
//    (positioning/receiver_frames.h), told apart by what arrives: the port
//    starts in NMEA mode, goes binary when a chunk with the sync bytes
//    0xFF 0x81 leaves no sentence start behind, and back to NMEA when a "$"
//    turns up after 3 s without a good frame. Frames and sentences go to the
//    GPS service (positioning/gps_client.h); commands go the other way.
//  - Communication port: NMEA input (position, waypoint and DSC sentences),
//    the navigation feed's output sentences, or a DGPS beacon receiver
//    (Magnavox, binary; Starlink, NMEA) whose RTCM corrections are passed on
//    to the receiver port, in the receiver's own format, at most every
//    100 ms. Port 1 can also be bridged to port 0.
//  - Once a second (the EventGenerator's periodic timer, while a port is
//    open): waiting RTCM bytes are flushed, the receiver is told where its
//    corrections come from ("$PSRF109,"), and the beacon is tuned and asked
//    for its status.
//
// Settings: records 20 (ports) and 19 (output mask, beacon tuning), see
// positioning/comm_settings.h; their save functions apply them here.
//
// Key echo and debug trace: both are diagnostic outputs that write to port 1
// whatever it is set up for. When the communication settings leave port 1
// unused, it is kept open for output only while either is switched on, at
// the communication port's rate, so that switching the port's roles never
// silences them.
//
// Threads and locks:
//  - The receive callbacks (OnGpsPortData, OnNmeaData, OnBeaconData) run on
//    the serial reader threads inside the interrupt bracket. They never wait
//    on a task mutex: they post to the GPS service, write to ports and touch
//    the buffers of their own port, and the RTCM buffer.
//  - Every other operation runs on a task. The service's mutex guards the
//    settings copies and flags; fields the callbacks also use are changed by
//    tasks inside the system lock as well, so that a callback (which holds
//    it) sees them whole. The one-second timer holds the mutex and, for its
//    whole run, the system lock, so no callback runs in the middle of it.
//  - Lock order: the GPS service's mutex before this one, never the reverse;
//    this service only posts to the GPS service.
//  - Opening and closing ports wait for the port's host thread: only
//    ApplyCommSettings and Start do it, on tasks, without the system lock.

#include <cstdint>

#include "host/serial_ports.h"
#include "kernel/component_client.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/service_init.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "positioning/comm_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_messages.h"
#include "positioning/layer.h"

namespace positioning {

inline constexpr int32_t kSerialServerPriority = 100;

inline constexpr int16_t kReceiverPort = 0;
inline constexpr int16_t kCommPort = 1;
// The receiver port's rate before any settings and after NMEA GPS input moves off it.
inline constexpr int32_t kReceiverPortRate = 4800;
inline constexpr int32_t kSerialTimerPeriodMs = 1000;

// Receive buffers.
inline constexpr int32_t kNmeaLineBufferBytes = 328;
// A sentence start without an end within this many bytes is given up.
inline constexpr int32_t kNmeaLineLimit = 82;
inline constexpr int32_t kReceiverBufferBytes = 512;
// An accepted frame restarts the wait for NMEA at this.
inline constexpr int32_t kBinarySilenceMs = 3000;

// RTCM forwarding.
inline constexpr int32_t kRtcmBufferBytes = 200;
inline constexpr int32_t kRtcmFlushMs = 100;
inline constexpr int32_t kRtcmNmeaChunk = 15;    // bytes per "$PSRF108," sentence
inline constexpr int32_t kRtcmBinaryChunk = 64;  // bytes per message 1351
// The receiver hears "corrections from the beacon" (2) while status blocks
// arrive, and "from anywhere" (1) after this long without RTCM bytes.
inline constexpr int32_t kDgpsSourceCountdownMs = 5000;
inline constexpr int32_t kStarlinkReplyLimit = 82;

// The EventGenerator's periodic timers. The EventGenerator belongs to a later
// subsystem; the composition root binds this to its client. Called on tasks,
// under the SerialServer's mutex or not; never in the interrupt bracket.
class tPeriodicTimerPort {
 public:
  // The owner gets the EventGenerator's timer tick (component 25, code 1,
  // the period in its event field) every periodMs.
  virtual void StartPeriodicTimer(int32_t periodMs, tMailAddress owner) = 0;
  virtual void StopPeriodicTimer(int32_t periodMs, tMailAddress owner) = 0;

 protected:
  ~tPeriodicTimerPort() = default;
};

// The window compositor's test mode (1: the unit's test mode); bound by the
// composition root. Unbound, 0.
using tTestModeSource = int32_t (*)();

class tSerialServer {
 public:
  // The host clock's millisecond tick by default; tests give their own.
  using tTickSource = uint32_t (*)();

  // Both copies of the settings at their defaults, the receiver port in NMEA
  // mode; no port is touched until Start.
  explicit tSerialServer(host::tSerialPorts& ports, tTickSource clock = nullptr);
  // The ports' callbacks point at this object: its ports must be closed (or
  // the port manager gone) before it goes.
  ~tSerialServer() = default;
  tSerialServer(const tSerialServer&) = delete;
  tSerialServer& operator=(const tSerialServer&) = delete;

  // ---- Set-up (before Start) ---------------------------------------------
  void SetPeriodicTimerPort(tPeriodicTimerPort* port) { timerPort_ = port; }
  void SetTestModeSource(tTestModeSource source) { testMode_ = source; }
  void SetOwnAddress(tMailAddress address);
  tMailAddress OwnAddress() const;

  // ---- The service (on the Initialization task) ----------------------------
  // Opens the receiver port at 4800 bits per second and watches the GPS
  // service (9) and the EventGenerator (25).
  void Start();
  // One message of the service's mailbox: the EventGenerator's timer tick
  // runs OnTimer with the period it carries, a component notice runs
  // OnComponentNotice; everything else is ignored.
  void Dispatch(const tMessage& message);
  // 9: keeps a new GPS client. 25: the EventGenerator is there; the 1000 ms
  // timer is restarted on it when a port wants it.
  void OnComponentNotice(int32_t componentId);
  // Under the mutex and the system lock: flushes waiting RTCM bytes; in NMEA
  // mode tells the receiver its correction source, in binary mode counts
  // down the wait for NMEA; then tunes and queries the beacon (not while
  // the ports are reserved or bridged).
  void OnTimer(int32_t intervalMs);

  // ---- Settings (on tasks; they take the mutex) ------------------------------
  // Reopens the ports for the new settings: port 0 at the communication
  // port's rate while bridged, closed while NMEA GPS input is set on either
  // port (open in the unit's test mode 1), back at 4800 when that is
  // cleared; port 1 (unless the ports are reserved) closed, unless bridged,
  // and opened for the beacon, for NMEA, or for the diagnostic outputs only.
  // A port that fails to open is traced and does not ask for the timer.
  // Then keeps the settings and asks for the beacon to be tuned again.
  void ApplyCommSettings(const tCommSettings& settings);
  void ApplyNmeaDgpsSettings(const tNmeaDgpsSettings& settings);

  // ---- Output ------------------------------------------------------------------
  // Finishes the sentence (checksum, CR LF) and writes it to port 1 when
  // NMEA output is on, the ports are not reserved and nothing is bridged.
  // Takes the mutex. True when written.
  bool OutputSentence(const tString& sentence);
  // Finishes the sentence and writes it to port 0, in either mode. No mutex:
  // callers hold it, or run in the receive callbacks.
  bool SendReceiverCommand(const tString& sentence);
  // Writes the text to port 0 as it stands: a sentence that already ends in
  // its checksum and line end. No mutex, as SendReceiverCommand.
  bool SendReceiverText(const tString& text);
  // Frames the message and writes it to port 0 (one write of 12 + 2w bytes,
  // the data check always included). False for a negative count or missing
  // words. No mutex, as SendReceiverCommand.
  bool SendReceiverMessage(const tReceiverMessage& message);
  // "$Version v<first><second>-Build: PC-Win32,<program>,<text>" CR LF to
  // port 1, unless it would be 100 characters or more. The write's result;
  // false when too long. No mutex.
  bool SendVersion(const tString& text);
  // A serial data block to port 1: AA 55 07, the length in 3 bytes (most
  // significant first), 00 00, the CRC-8/MAXIM of those 8 bytes, the bytes,
  // their CRC-16/ARC (most significant first); one write. Nothing for a
  // length of 0, or one that does not fit 3 bytes; false then. No mutex.
  bool SendDataBlock(const uint8_t* bytes, int32_t length);

  // ---- Client flags ---------------------------------------------------------
  void SetBridge(bool on, int16_t port);
  // Whether port 1 is bridged to the receiver port (takes the system lock).
  bool Bridged() const;
  void SetPortsReserved(bool reserved);
  // Kept only: nothing reads it.
  void LockGpsPortSetting(bool locked) { gpsPortLocked_ = locked ? 1 : 0; }
  tMutex& Mutex() { return mutex_; }

  // ---- Receive paths (serial reader threads, inside the interrupt bracket) ---
  // Assembles NMEA lines of port 0 or 1 and posts each sentence; on port 1
  // while bridged, passes the bytes to port 0 instead. A chunk of any length
  // is taken in pieces the line buffer has room for: only a line longer
  // than the buffer is lost ("Overrun NMEA input serial buffer!").
  void OnNmeaData(const uint8_t* bytes, int32_t length, int16_t port);
  // The receiver port: NMEA lines or binary frames by the port's mode.
  void OnGpsPortData(const uint8_t* bytes, int32_t length);
  // The beacon's stream: RTCM bytes, status blocks and (Starlink) reply lines.
  void OnBeaconData(const uint8_t* bytes, int32_t length);
  // Collects RTCM bytes and passes up to 15 (NMEA mode) or 64 (binary mode)
  // of them on to the receiver at most every 100 ms; length 0 only flushes.
  // Inside the system lock.
  void ForwardRtcm(const uint8_t* bytes, int32_t length);
  // Inside the system lock.
  void SendMagnavoxCommands(int16_t port);
  void SendStarlinkCommands(int16_t port);

  // ---- State (any thread; read under the system lock) ---------------------------
  bool ReceiverPortNmeaMode() const;
  // The receiver was last told to take corrections from anywhere (1), not
  // from the beacon (2); the GPS service names a differential fix's source by it.
  bool LastSourceWasOne() const;
  tCommSettings CommSettings() const;
  tNmeaDgpsSettings NmeaDgpsSettings() const;
  bool TimerWanted() const;
  bool PortsReserved() const;
  // Diagnostics for tests: buffered bytes of a port's line buffer, the
  // receiver port's frame buffer and the RTCM buffer; the tune request.
  int32_t LineBufferFill(int16_t port) const;
  int32_t ReceiverBufferFill() const;
  int32_t RtcmBufferFill() const;
  bool TunePending() const;

 private:
  struct tPortContext {
    tSerialServer* owner;
    int16_t port;
  };
  struct tLineBuffer {
    int16_t fill = 0;
    uint8_t bytes[kNmeaLineBufferBytes];
  };
  enum class tFraming : int32_t { kSeek = 0, kHeader = 1, kData = 2 };

  static void GpsPortReceive(tSharedPtr buffer, int32_t count, void* context);
  static void NmeaPortReceive(tSharedPtr buffer, int32_t count, void* context);
  static void BeaconPortReceive(tSharedPtr buffer, int32_t count, void* context);

  // Opens a port (or sets the rate of an open one); true when it is open.
  bool OpenPort(int16_t port, int32_t rate, host::tSerialReceiveFn callback, void* context);
  bool DiagnosticsWantCommPort() const;
  void StopTimer();
  void StartTimer();

  bool WriteFrame(int16_t id, int16_t count, int16_t flags, const uint16_t* words);
  // The finished sentence's characters to the port, in one write.
  bool WriteSentence(int16_t port, const tString& finished);
  bool SendSentence(int16_t port, const char* text);
  void SendDgpsSource(int16_t source);

  void PostSentence(const uint8_t* start, int32_t length, int16_t port);
  // Hands on the buffer's complete sentences and keeps what may begin the
  // next one: at most its last 82 bytes, none without a sentence start.
  void AssembleLines(tLineBuffer& line, int16_t port);
  // Runs the frame state machine over the receiver buffer; false when it
  // switched to NMEA mode.
  bool RunFraming(const uint8_t* chunk, int32_t appended);
  void ForwardFrame(const uint8_t* frame, int32_t count);
  void TakeBeaconByte(uint8_t b);
  void FinishStatusBlock();
  void EndReplyLine(bool cut);
  bool FlushDue(uint32_t now) const;

  host::tSerialPorts& ports_;
  const tTickSource clock_;
  tPeriodicTimerPort* timerPort_ = nullptr;
  tTestModeSource testMode_ = nullptr;

  // ---- Shared with the callbacks (tasks change them inside the system lock).
  uint8_t nmeaMode_ = 1;  // the receiver port speaks NMEA
  uint8_t beaconStatusSeen_ = 0;
  int32_t dgpsCountdownMs_ = kDgpsSourceCountdownMs;
  int32_t silenceMs_ = kBinarySilenceMs;
  uint8_t lastSourceWasOne_ = 1;
  tCommSettings comm_;
  tNmeaDgpsSettings nmeaDgps_;
  uint8_t bridge_ = 0;
  int16_t bridgePort_ = kCommPort;
  uint8_t portsReserved_ = 0;
  uint8_t tunePending_ = 1;
  tShared<tGpsClient> gps_;

  // ---- Task side only, under the mutex.
  mutable tMutex mutex_;
  tMailAddress ownAddress_;
  uint8_t eventGeneratorKnown_ = 0;
  uint8_t timerWanted_ = 0;
  uint8_t gpsPortLocked_ = 0;

  // ---- The receiver port's callback only.
  tFraming framing_ = tFraming::kSeek;
  int32_t dataBytes_ = 0;
  int16_t receiverFill_ = 0;
  uint8_t receiver_[kReceiverBufferBytes];

  // ---- The beacon callback and the timer (inside the system lock).
  uint16_t status_[6] = {};
  int16_t statusLeft_ = 0;  // bytes the open status block still needs; 0: none open
  int16_t statusKind_ = 0;  // its length: 6 or 3
  uint32_t nextFlushTick_ = 0;
  int16_t rtcmFill_ = 0;
  uint8_t rtcm_[kRtcmBufferBytes];
  int16_t replyFill_ = 0;  // a Starlink reply line being taken; 0: none
  uint8_t reply_[kStarlinkReplyLimit];
  int16_t signal_ = 0;
  int16_t quality_ = 0;
  int16_t bitRateCode_ = 0;
  float frequency_ = 0;

  tPortContext contexts_[2];
  tLineBuffer lines_[2];
};

// The program's SerialServer, built by the static set-up over gSerialPorts,
// and its mailbox.
extern tStaticObject<tSerialServer> gSerialServer;
extern tMailboxRef gSerialServerMailbox;

// The start-up routine of the task table's "SerialServer" row: the service's
// mailbox, Start, and component 19.
void SerialServerTask(tServiceInit& init);
void SerialServerHandler(tMessageRef& message);

// The SerialServer's client: direct calls on gSerialServer (the service takes
// no requests). Context: tasks.
class tSerialServerClient : public tComponentClient {
 public:
  tSerialServerClient() : tComponentClient(kSerialServerId) {}
  // Under the service's mutex (OutputSentence and SetBridge take it inside).
  bool SendReceiverMessage(const tReceiverMessage& message);
  bool SendReceiverCommand(const tString& sentence);
  bool OutputSentence(const tString& sentence);
  void SetBridge(bool on, int16_t port);
  // Without it: flags, and port 1 written alone.
  void SetPortsReserved(bool reserved);
  void LockGpsPortSetting(bool locked);
  // False when the array holds fewer than length bytes.
  bool SendDataBlock(const tSharedPtr& bytes, int32_t length);
};

}  // namespace positioning
