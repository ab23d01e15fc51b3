/*
 * Runs the unit's two serial ports from the task side: it opens and closes them as the settings
 * ask, frames outgoing sentences and blocks, and acts on the one-second tick. SerialServerTask
 * attaches the mailbox and calls Start; after that, mailbox messages go through
 * SerialServerHandler to Dispatch, which leads to OnTimer or OnComponentNotice. Received bytes
 * arrive through static callbacks whose context names the server and the port. The mutex
 * serialises tasks, and the system lock covers the fields that callbacks share; where both are
 * taken, the mutex comes first. Port opening and closing happen with the system lock released.
 */
#include "positioning/serial_server.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "host/model_table.h"
#include "kernel/checksum.h"
#include "kernel/component_registry.h"
#include "kernel/debug_trace.h"
#include "kernel/heap.h"
#include "kernel/service_ports.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
#include "platform/clock.h"
#include "positioning/nmea_codec.h"
#include "positioning/receiver_frames.h"
#include "positioning/receiver_sentences.h"

namespace positioning {

tStaticObject<tSerialServer> gSerialServer;
tMailboxRef gSerialServerMailbox;

namespace {

// The EventGenerator's timer tick.
constexpr int16_t kTimerTickCode = 1;
// The unit's test mode in which the receiver port never closes.
constexpr int32_t kUnitTestMode = 1;

// Peers parse the version reply: the build text stays as the unit had it.
constexpr const char* kVersionBuildText = "Build: PC-Win32";
// This is both the reply buffer's size and the first length refused, so the longest reply sent is
// 99 characters.
constexpr int32_t kVersionReplyLimit = 100;

// The serial data block: AA 55 07, a 24-bit length, two zero bytes, the
// header's CRC-8; then the data and their CRC-16.
constexpr int32_t kDataBlockHeaderBytes = 9;
constexpr int32_t kDataBlockTrailerBytes = 2;
// The largest length the header's three length bytes can hold, 16777215.
constexpr int32_t kMaxDataBlockBytes = 0xFFFFFF;

// Frames and sentences up to this size are built on the stack.
constexpr int32_t kStackOutputBytes = 600;

// Text built into a fixed buffer; what does not fit is counted, not written.
class tTextBuilder {
 public:
  // The buffer is borrowed and gets no terminating zero, so callers must send exactly Length()
  // bytes. Length() can exceed the capacity, so it has to be checked before the buffer is used.
  tTextBuilder(char* buffer, int32_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void Add(char c) {
    if (length_ < capacity_) buffer_[length_] = c;
    ++length_;
  }
  void Add(const char* text) {
    for (; text && *text; ++text) Add(*text);
  }
  void AddInt(int32_t value) {
    // Negating in unsigned arithmetic keeps INT32_MIN defined: -2147483648 becomes magnitude
    // 2147483648, whose ten digits just fill the array below.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    if (value < 0) Add('-');
    char digits[10];
    int n = 0;
    // Digits come out lowest first and are then added in reverse. Testing after the division makes
    // 0 produce one digit instead of none.
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) Add(digits[--n]);
  }
  int32_t Length() const { return length_; }

 private:
  char* buffer_;
  int32_t capacity_;
  int32_t length_ = 0;
};

}  // namespace

tSerialServer::tSerialServer(host::tSerialPorts& ports, tTickSource clock)
    : ports_(ports), clock_(clock ? clock : &platform::TickCount) {
  // The ports keep pointers to these two entries as callback context, so the entries must stay in
  // place while a port is open with them.
  contexts_[0] = {this, kReceiverPort};
  contexts_[1] = {this, kCommPort};
  nextFlushTick_ = clock_();
}

void tSerialServer::SetOwnAddress(tMailAddress address) {
  tMutexGuard guard(mutex_);
  ownAddress_ = address;
}

tMailAddress tSerialServer::OwnAddress() const {
  tSystemLockGuard lock;
  return ownAddress_;
}

// ---- The service ----------------------------------------------------------------

void tSerialServer::GpsPortReceive(tSharedPtr buffer, int32_t count, void* context) {
  // The context is an entry of contexts_; it leads the static callback back to its server object.
  auto* c = static_cast<tPortContext*>(context);
  c->owner->OnGpsPortData(buffer.AtByte(0), count);
}

void tSerialServer::NmeaPortReceive(tSharedPtr buffer, int32_t count, void* context) {
  auto* c = static_cast<tPortContext*>(context);
  c->owner->OnNmeaData(buffer.AtByte(0), count, c->port);
}

void tSerialServer::BeaconPortReceive(tSharedPtr buffer, int32_t count, void* context) {
  auto* c = static_cast<tPortContext*>(context);
  c->owner->OnBeaconData(buffer.AtByte(0), count);
}

// A port that was already open counts as success, so callers can use this to change the rate of a
// port that stays open. Failure is traced and returned, never retried here.
bool tSerialServer::OpenPort(int16_t port, int32_t rate, host::tSerialReceiveFn callback,
                             void* context) {
  switch (ports_.OpenPort(port, rate, callback, context)) {
    case host::tSerialOpenResult::kOpened:
    case host::tSerialOpenResult::kAlreadyOpen:
      return true;
    case host::tSerialOpenResult::kFailed:
    case host::tSerialOpenResult::kBadPort:
      break;
  }
  DebugPrintf("SerialServer: port %i did not open", static_cast<int>(port));
  return false;
}

void tSerialServer::Start() {
  OpenPort(kReceiverPort, kReceiverPortRate, &GpsPortReceive, &contexts_[0]);
  tMailAddress own;
  {
    // The receiver port is already open here, so its callback may be running; the system lock
    // keeps it from seeing half-reset settings. The address is copied out so that both Watch calls
    // run with no lock held.
    tMutexGuard guard(mutex_);
    tSystemLockGuard lock;
    comm_ = tCommSettings{};
    nmeaDgps_ = tNmeaDgpsSettings{};
    own = ownAddress_;
  }
  gComponentRegistry->Watch(kGpsId, own);
  gComponentRegistry->Watch(kEventGeneratorId, own);
}

void tSerialServer::Dispatch(const tMessage& message) {
  // Code and component are checked first, then the cast confirms the message type before the event
  // field is read. A tick of another type is dropped.
  if (message.componentId == kEventGeneratorId && message.code == kTimerTickCode) {
    if (const auto* tick = dynamic_cast<const tEventMessage*>(&message)) OnTimer(tick->event);
    return;
  }
  if (message.componentId == kComponentServerId && message.code == kComponentNoticeCode) {
    if (const auto* notice = dynamic_cast<const tRegistryNotice*>(&message)) {
      OnComponentNotice(notice->watchedId);
    }
  }
}

// Stop and start must name the same period and owner, and both do nothing without a bound timer
// port. Callers hold the mutex, which guards the address.
void tSerialServer::StopTimer() {
  if (timerPort_) timerPort_->StopPeriodicTimer(kSerialTimerPeriodMs, ownAddress_);
}

void tSerialServer::StartTimer() {
  if (timerPort_) timerPort_->StartPeriodicTimer(kSerialTimerPeriodMs, ownAddress_);
}

void tSerialServer::OnComponentNotice(int32_t componentId) {
  if (componentId == kGpsId) {
    tShared<tGpsClient> client(new (std::nothrow) tGpsClient());
    tMutexGuard guard(mutex_);
    // The old client, with its reply mailbox, goes after the system lock is left.
    tShared<tGpsClient> old;
    {
      tSystemLockGuard lock;
      old = std::move(gps_);
      gps_ = std::move(client);
    }
    return;
  }
  if (componentId != kEventGeneratorId) return;
  tMutexGuard guard(mutex_);
  // If the EventGenerator announces itself again, the earlier request is stopped before a new
  // start, so starts do not pile up. On the first notice there is nothing to stop; a timer wanted
  // earlier is started now.
  if (timerWanted_ && eventGeneratorKnown_) StopTimer();
  eventGeneratorKnown_ = 1;
  if (timerWanted_) StartTimer();
}

// The Built() test must come before keyReport is read, because the tests service may not exist.
bool tSerialServer::DiagnosticsWantCommPort() const {
  return GetDebugOutput() || (gTests.Built() && gTests->keyReport);
}

// Works in four steps: stop the timer, take a snapshot of the shared flags, change the ports, then
// store the settings and restart the timer if a port asked for it. The mutex is held throughout,
// so two settings changes cannot interleave.
void tSerialServer::ApplyCommSettings(const tCommSettings& settings) {
  tMutexGuard guard(mutex_);
  // The stop must come before the flag is cleared, since the flag tells whether a timer is
  // running.
  if (timerWanted_ && eventGeneratorKnown_) StopTimer();
  timerWanted_ = 0;
  const int32_t rate = settings.BaudRate();
  bool bridge;
  bool reserved;
  bool wasNmeaGpsInput;
  {
    // The flags are copied so that the port calls below, which wait for the port's host thread,
    // run without the system lock. The old NMEA GPS input setting must be read here, before comm_
    // is overwritten at the end.
    tSystemLockGuard lock;
    bridge = bridge_ != 0;
    reserved = portsReserved_ != 0;
    wasNmeaGpsInput = comm_.AnyNmeaGpsInput();
  }

  if (bridge) {
    if (OpenPort(kReceiverPort, rate, &GpsPortReceive, &contexts_[0])) timerWanted_ = 1;
  } else if (settings.AnyNmeaGpsInput()) {
    // The unit's test rig keeps the receiver talking whatever the ports say.
    if (!testMode_ || testMode_() != kUnitTestMode) ports_.Close(kReceiverPort);
  } else if (wasNmeaGpsInput) {
    // Reached only when NMEA GPS input was on and is now off, which is when port 0 goes back to
    // its own rate. If neither the old nor the new settings use it and nothing is bridged, port 0
    // is left untouched.
    if (OpenPort(kReceiverPort, kReceiverPortRate, &GpsPortReceive, &contexts_[0])) {
      timerWanted_ = 1;
    }
  }

  if (!reserved) {
    // A null reader means that no input role is set. The beacon is tested first, so it wins over
    // NMEA if both are set.
    host::tSerialReceiveFn receive = nullptr;
    if (settings.BeaconOnCommPort()) {
      receive = &BeaconPortReceive;
    } else if (settings.nmeaInput || settings.nmeaGpsInput || settings.nmeaOutput) {
      receive = &NmeaPortReceive;
    }
    // A port that keeps its reader stays open: closing it would drop the
    // output it still holds (the key echo, NMEA sentences) and refuse more
    // until it is open again. Only its bit rate follows the settings.
    const bool keeps = receive ? ports_.IsOpenWith(kCommPort, receive, &contexts_[1])
                               : DiagnosticsWantCommPort() &&
                                     ports_.IsOpenWith(kCommPort, nullptr, nullptr);
    // Changing from NMEA to the beacon changes the reader, so the port is closed and then reopened
    // below. Changing only the rate with the same reader skips the close.
    if (!bridge && !keeps) ports_.Close(kCommPort);
    if (receive) {
      if (OpenPort(kCommPort, rate, receive, &contexts_[1])) timerWanted_ = 1;
    } else if (!bridge && DiagnosticsWantCommPort()) {
      // An output-only port has no reader and does not ask for the timer.
      OpenPort(kCommPort, rate, nullptr, nullptr);
    }
  }

  {
    tSystemLockGuard lock;
    // Stored whole inside the system lock, because callbacks read these settings. The tune request
    // makes the beacon commands take up the new values.
    comm_ = settings;
    tunePending_ = 1;
  }
  if (timerWanted_ && eventGeneratorKnown_) StartTimer();
}

void tSerialServer::ApplyNmeaDgpsSettings(const tNmeaDgpsSettings& settings) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  nmeaDgps_ = settings;
  tunePending_ = 1;
}

void tSerialServer::OnTimer(int32_t intervalMs) {
  tMutexGuard guard(mutex_);
  // Whole inside the system lock: the beacon callback shares the RTCM
  // buffer, the countdowns and the flags.
  tSystemLockGuard lock;
  // One lone buffered byte is not flushed from here; it takes at least two.
  if (rtcmFill_ > 1) ForwardRtcm(nullptr, 0);
  if (nmeaMode_) {
    if (beaconStatusSeen_ && comm_.BeaconOnCommPort()) {
      // Clearing the flag means that a new status block must arrive before a later tick reports
      // source 2 again. The countdown is not touched on this path.
      beaconStatusSeen_ = 0;
      SendDgpsSource(2);
      lastSourceWasOne_ = 0;
    } else {
      // With 1000 ms ticks and no reload in between, 5000 runs down 4000, 3000, 2000, 1000, 0, so
      // source 1 is sent on the fifth tick. The 64-bit subtraction keeps an extreme interval from
      // overflowing.
      const int64_t left = static_cast<int64_t>(dgpsCountdownMs_) - intervalMs;
      if (left < 1) {
        dgpsCountdownMs_ = kDgpsSourceCountdownMs;
        SendDgpsSource(1);
        lastSourceWasOne_ = 1;
      } else {
        dgpsCountdownMs_ = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
      }
    }
  } else if (silenceMs_ > 0) {
    // In binary mode this counts 3000 down to 0 in three 1000 ms ticks and then stops, as the
    // branch needs a value above zero.
    const int64_t left = static_cast<int64_t>(silenceMs_) - intervalMs;
    silenceMs_ = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
  }
  // Beacon commands would go out on port 1, so they are held back while that port is reserved or
  // bridged. The receiver messages above go to port 0 and are still sent.
  if (portsReserved_ || bridge_) return;
  if (comm_.magnavoxDgps) SendMagnavoxCommands(kCommPort);
  if (comm_.starlinkDgps) SendStarlinkCommands(kCommPort);
}

// ---- Output ---------------------------------------------------------------------

bool tSerialServer::WriteSentence(int16_t port, const tString& finished) {
  // Converts each character to the unit's one-byte form and hands all of them over in a single
  // write. Up to 600 characters use the stack; longer text needs the heap, and a failed allocation
  // returns false with nothing written.
  const int32_t n = finished.Length();
  uint8_t local[kStackOutputBytes] = {};
  uint8_t* bytes = n <= kStackOutputBytes ? local : static_cast<uint8_t*>(MemAlloc(n));
  if (!bytes) return false;
  for (int32_t i = 0; i < n; ++i) bytes[i] = UnitChar(finished.At(i));
  const bool written = ports_.Write(port, bytes, n);
  if (bytes != local) MemFree(bytes);
  return written;
}

bool tSerialServer::SendSentence(int16_t port, const char* text) {
  tString s = tString::FromText(text);
  FinishNmeaSentence(s);
  return WriteSentence(port, s);
}

bool tSerialServer::OutputSentence(const tString& sentence) {
  tMutexGuard guard(mutex_);
  tString s = sentence;
  FinishNmeaSentence(s);
  bool allowed;
  {
    // The system lock covers only the flag check and is left before the write. The mutex stays
    // held through the write, so a settings change cannot move the port in between.
    tSystemLockGuard lock;
    allowed = comm_.nmeaOutput && !portsReserved_ && !bridge_;
  }
  return allowed && WriteSentence(kCommPort, s);
}

bool tSerialServer::SendReceiverCommand(const tString& sentence) {
  tString s = sentence;
  FinishNmeaSentence(s);
  return WriteSentence(kReceiverPort, s);
}

bool tSerialServer::SendReceiverText(const tString& text) {
  return WriteSentence(kReceiverPort, text);
}

// OnTimer calls this with the system lock held, so nothing on this path may wait on a mutex.
void tSerialServer::SendDgpsSource(int16_t source) {
  tString s;
  BuildReceiverPairSentence(source, -1, s);
  SendReceiverCommand(s);
}

bool tSerialServer::WriteFrame(int16_t id, int16_t count, int16_t flags, const uint16_t* words) {
  // A frame with no data words is valid and may come with a null pointer.
  if (count < 0 || (count > 0 && !words)) return false;
  const int32_t n = ReceiverFrameBytes(count);
  uint8_t local[kStackOutputBytes] = {};
  // At 12 + 2w bytes, 294 words make exactly 600 bytes and still fit the stack; 295 words make 602
  // and go to the heap.
  uint8_t* frame = n <= kStackOutputBytes ? local : static_cast<uint8_t*>(MemAlloc(n));
  if (!frame) return false;
  EncodeReceiverFrame(id, count, flags, words, frame);
  const bool written = ports_.Write(kReceiverPort, frame, n);
  if (frame != local) MemFree(frame);
  return written;
}

bool tSerialServer::SendReceiverMessage(const tReceiverMessage& message) {
  if (message.count > 0) {
    // A negative count means that the size is unknown, so only a known size can be found too
    // short. A negative message count skips this block and is refused by WriteFrame.
    const int32_t held = message.words.Count();
    // A plain block says nothing of its size; an array must hold the words.
    if (!message.words || (held >= 0 && held < message.count)) return false;
  }
  return WriteFrame(message.id, message.count, message.flags,
                    message.words ? message.words.AtWord(0) : nullptr);
}

bool tSerialServer::SendVersion(const tString& text) {
  tSoftwareVersion version;
  if (gTests.Built()) tTestsClient().GetSoftwareVersion(version);
  char reply[kVersionReplyLimit];
  tTextBuilder b(reply, kVersionReplyLimit);
  b.Add("$Version v");
  // The two numbers are joined without a separator: 2 and 10 read "v210".
  b.AddInt(version.first);
  b.AddInt(version.second);
  b.Add('-');
  b.Add(kVersionBuildText);
  b.Add(',');
  b.Add(host::GetProgramFileName());
  b.Add(',');
  for (int i = 0; i < text.Length(); ++i) b.Add(static_cast<char>(UnitChar(text.At(i))));
  b.Add("\r\n");
  // The builder counts what it could not store, so an oversized reply shows up here and is dropped
  // whole, not sent cut short.
  if (b.Length() >= kVersionReplyLimit) return false;
  return ports_.Write(kCommPort, reply, b.Length());
}

// Bounding the length first also keeps the total well inside 32 bits. A length of 300 is sent as
// 00 01 2C, and the block takes 9 + 300 + 2 = 311 bytes.
bool tSerialServer::SendDataBlock(const uint8_t* bytes, int32_t length) {
  if (length <= 0 || length > kMaxDataBlockBytes || !bytes) return false;
  const int32_t total = kDataBlockHeaderBytes + length + kDataBlockTrailerBytes;
  auto* block = static_cast<uint8_t*>(MemAlloc(total));
  if (!block) return false;
  block[0] = 0xAA;
  block[1] = 0x55;
  block[2] = 0x07;
  block[3] = static_cast<uint8_t>(length >> 16);
  block[4] = static_cast<uint8_t>(length >> 8);
  block[5] = static_cast<uint8_t>(length);
  block[6] = 0;
  block[7] = 0;
  // Must follow the eight bytes it covers. The data CRC further down covers the data alone, not
  // this header.
  block[8] = Crc8(block, 8);
  std::memcpy(block + kDataBlockHeaderBytes, bytes, static_cast<size_t>(length));
  const uint32_t crc = Crc16(bytes, length);
  block[total - 2] = static_cast<uint8_t>(crc >> 8);
  block[total - 1] = static_cast<uint8_t>(crc);
  const bool written = ports_.Write(kCommPort, block, total);
  MemFree(block);
  return written;
}

// ---- Flags and state ------------------------------------------------------------

void tSerialServer::SetBridge(bool on, int16_t port) {
  tMutexGuard guard(mutex_);
  tSystemLockGuard lock;
  bridge_ = on ? 1 : 0;
  bridgePort_ = port;
}

bool tSerialServer::Bridged() const {
  tSystemLockGuard lock;
  return bridge_ != 0;
}

void tSerialServer::SetPortsReserved(bool reserved) {
  tSystemLockGuard lock;
  portsReserved_ = reserved ? 1 : 0;
}

bool tSerialServer::ReceiverPortNmeaMode() const {
  tSystemLockGuard lock;
  return nmeaMode_ != 0;
}

bool tSerialServer::LastSourceWasOne() const {
  tSystemLockGuard lock;
  return lastSourceWasOne_ != 0;
}

tCommSettings tSerialServer::CommSettings() const {
  tSystemLockGuard lock;
  return comm_;
}

tNmeaDgpsSettings tSerialServer::NmeaDgpsSettings() const {
  tSystemLockGuard lock;
  return nmeaDgps_;
}

// Takes the mutex, not the system lock as the other getters do, because tasks alone use this flag
// and change it under the mutex.
bool tSerialServer::TimerWanted() const {
  tMutexGuard guard(mutex_);
  return timerWanted_ != 0;
}

bool tSerialServer::PortsReserved() const {
  tSystemLockGuard lock;
  return portsReserved_ != 0;
}

int32_t tSerialServer::LineBufferFill(int16_t port) const {
  // The port is used as an array index below, so any other number must be turned away first.
  if (port != kReceiverPort && port != kCommPort) return 0;
  tSystemLockGuard lock;
  return lines_[port].fill;
}

int32_t tSerialServer::ReceiverBufferFill() const {
  tSystemLockGuard lock;
  return receiverFill_;
}

int32_t tSerialServer::RtcmBufferFill() const {
  tSystemLockGuard lock;
  return rtcmFill_;
}

bool tSerialServer::TunePending() const {
  tSystemLockGuard lock;
  return tunePending_ != 0;
}

// ---- Start-up routine and client --------------------------------------------------

void SerialServerHandler(tMessageRef& message) {
  if (message && gSerialServer.Built()) gSerialServer->Dispatch(*message);
}

// The order matters: the mailbox supplies the address, Start passes that address to the registry's
// watches, and registration comes last, after the receiver port's opening has been tried. Without
// a server or mailbox, the component is never registered.
void SerialServerTask(tServiceInit& init) {
  if (!gSerialServer.Built()) return;
  if (!AttachServiceMailbox(init, gSerialServerMailbox, &SerialServerHandler)) return;
  const tMailAddress address = gSerialServerMailbox->Address();
  gSerialServer->SetOwnAddress(address);
  gSerialServer->Start();
  gComponentRegistry->Register(kSerialServerId, kDefaultComponentOrder, address, tComponentInfo());
}

bool tSerialServerClient::SendReceiverMessage(const tReceiverMessage& message) {
  if (!gSerialServer.Built()) return false;
  // The server's method takes no mutex itself, so it is held here across the framing and the
  // write.
  tMutexGuard guard(gSerialServer->Mutex());
  return gSerialServer->SendReceiverMessage(message);
}

bool tSerialServerClient::SendReceiverCommand(const tString& sentence) {
  if (!gSerialServer.Built()) return false;
  tMutexGuard guard(gSerialServer->Mutex());
  return gSerialServer->SendReceiverCommand(sentence);
}

bool tSerialServerClient::OutputSentence(const tString& sentence) {
  return gSerialServer.Built() && gSerialServer->OutputSentence(sentence);
}

void tSerialServerClient::SetBridge(bool on, int16_t port) {
  if (gSerialServer.Built()) gSerialServer->SetBridge(on, port);
}

void tSerialServerClient::SetPortsReserved(bool reserved) {
  if (gSerialServer.Built()) gSerialServer->SetPortsReserved(reserved);
}

void tSerialServerClient::LockGpsPortSetting(bool locked) {
  if (gSerialServer.Built()) gSerialServer->LockGpsPortSetting(locked);
}

bool tSerialServerClient::SendDataBlock(const tSharedPtr& bytes, int32_t length) {
  if (!gSerialServer.Built() || !bytes) return false;
  // A negative count means that the array does not know its size, so the caller's length is
  // accepted as given. Zero and negative lengths pass this test and are refused by the server's
  // SendDataBlock.
  const int32_t held = bytes.Count();
  if (held >= 0 && held < length) return false;
  return gSerialServer->SendDataBlock(bytes.AtByte(0), length);
}

}  // namespace positioning
