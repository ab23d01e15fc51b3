// The SerialServer's receive paths: NMEA line assembly, the receiver port's
// binary framing and mode switching, the beacon stream and the RTCM bytes it
// carries to the receiver. Everything here but the beacon commands runs on a
// serial reader thread inside the interrupt bracket: no task mutex, no C
// library allocation, no waiting.
#include <algorithm>
#include <cstring>

#include "kernel/debug_trace.h"
#include "kernel/heap.h"
#include "positioning/nmea_codec.h"
#include "positioning/receiver_frames.h"
#include "positioning/receiver_sentences.h"
#include "positioning/serial_server.h"

namespace positioning {

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kLineFeed = 10;

// Beacon stream: bytes from this one up are control bytes with a 6-bit payload.
constexpr uint8_t kControlBase = 0xC0;
constexpr uint8_t kFrequencyBlock = 0xC1;  // 6 bytes: frequency, bit rate, 3 unused
constexpr uint8_t kSignalBlock = 0xC5;     // 3 bytes: signal, quality
constexpr int16_t kFrequencyBlockBytes = 6;
constexpr int16_t kSignalBlockBytes = 3;
// A frequency block's bit-rate byte: this plus the bit-rate index.
constexpr uint8_t kBitRateBase = 0xD4;
constexpr uint8_t kTuneSeparator = 0xCE;

const uint8_t* FindByte(const uint8_t* first, const uint8_t* end, uint8_t b) {
  const void* at = std::memchr(first, b, static_cast<size_t>(end - first));
  return at ? static_cast<const uint8_t*>(at) : nullptr;
}

bool HoldsSync(const uint8_t* bytes, int32_t length) {
  for (int32_t i = 0; i + 1 < length; ++i) {
    if (bytes[i] == kReceiverSync0 && bytes[i + 1] == kReceiverSync1) return true;
  }
  return false;
}

}  // namespace

// ---- NMEA lines ---------------------------------------------------------------

void tSerialServer::PostSentence(const uint8_t* start, int32_t length, int16_t port) {
  if (!gps_) return;
  tString sentence;
  sentence.SetCapacity(length + 2);
  for (int32_t i = 0; i < length; ++i) sentence.AppendUnit(MakeUnit(0, start[i]));
  sentence.AppendChar('\r');
  sentence.AppendChar('\n');
  gps_->NmeaReceived(sentence, port);
}

void tSerialServer::AssembleLines(tLineBuffer& line, int16_t port) {
  const bool full = line.fill == kNmeaLineBufferBytes;
  for (;;) {
    const uint8_t* begin = line.bytes;
    const uint8_t* end = begin + line.fill;
    const uint8_t* dollar = FindByte(begin, end, '$');
    if (!dollar) {
      line.fill = 0;
      return;
    }
    const uint8_t* cr = FindByte(dollar + 1, end, kCarriageReturn);
    if (!cr) {
      // A start without an end within a sentence's length is given up; cut
      // from a full buffer, it is lost for want of room: the overrun.
      if (line.fill >= kNmeaLineLimit) {
        if (full && dollar < end - kNmeaLineLimit) DebugPrintf("Overrun NMEA input serial buffer!");
        std::memmove(line.bytes, end - kNmeaLineLimit, kNmeaLineLimit);
        line.fill = kNmeaLineLimit;
      }
      return;
    }
    PostSentence(dollar, static_cast<int32_t>(cr - dollar), port);
    // What follows starts at the carriage return, zeroed.
    const int32_t at = static_cast<int32_t>(cr - begin);
    line.bytes[at] = 0;
    std::memmove(line.bytes, line.bytes + at, static_cast<size_t>(line.fill - at));
    line.fill = static_cast<int16_t>(line.fill - at);
  }
}

void tSerialServer::OnNmeaData(const uint8_t* bytes, int32_t length, int16_t port) {
  if (port != kReceiverPort && port != kCommPort) return;
  if (port == kCommPort && bridge_) {
    ports_.Write(kReceiverPort, bytes, length);
    return;
  }
  // On the unit the bytes came one at a time; a host read hands over all
  // the line has buffered, often a whole second of sentences. The chunk is
  // taken in pieces the buffer has room for, and the sentences of each
  // piece are handed on before the next, so that nothing is lost but a
  // line longer than the buffer. What is left after a piece (at most a
  // sentence's start) leaves room for the next one.
  tLineBuffer& line = lines_[port];
  for (int32_t taken = 0; taken < length;) {
    const int32_t piece = std::min(length - taken, kNmeaLineBufferBytes - line.fill);
    std::memcpy(line.bytes + line.fill, bytes + taken, static_cast<size_t>(piece));
    line.fill = static_cast<int16_t>(line.fill + piece);
    taken += piece;
    AssembleLines(line, port);
  }
  // Sync bytes in what the receiver port sends mean it speaks binary, once
  // no sentence start is left; the communication port's bytes say nothing
  // about the receiver.
  if (port == kReceiverPort && nmeaMode_ && line.fill == 0 && HoldsSync(bytes, length)) {
    nmeaMode_ = 0;
  }
}

// ---- Binary frames ---------------------------------------------------------------

void tSerialServer::ForwardFrame(const uint8_t* frame, int32_t count) {
  if (!gps_) return;
  uint16_t words[kReceiverWordLimit];
  for (int32_t i = 0; i < count; ++i) {
    words[i] = ReadLittleWord(frame + kReceiverHeaderBytes + 2 * i);
  }
  gps_->PostReceiverMessage(static_cast<int16_t>(ReadLittleWord(frame + 2)),
                            static_cast<int16_t>(count), words);
}

bool tSerialServer::RunFraming(const uint8_t* chunk, int32_t appended) {
  auto drop = [this](int32_t n) {
    std::memmove(receiver_, receiver_ + n, static_cast<size_t>(receiverFill_ - n));
    receiverFill_ = static_cast<int16_t>(receiverFill_ - n);
  };
  for (;;) {
    const tFraming before = framing_;
    switch (framing_) {
      case tFraming::kSeek: {
        // Bytes before a sync pair are dropped one by one; they go in one move.
        int32_t at = 0;
        for (; receiverFill_ - at >= 2; ++at) {
          if (receiver_[at] == kReceiverSync0 && receiver_[at + 1] == kReceiverSync1) {
            framing_ = tFraming::kHeader;
            break;
          }
          if (silenceMs_ <= 0 && (receiver_[at] == '$' || receiver_[at + 1] == '$')) {
            receiverFill_ = 0;
            nmeaMode_ = 1;
            OnNmeaData(chunk, appended, kReceiverPort);
            return false;
          }
        }
        drop(at);
        break;
      }
      case tFraming::kHeader:
        if (receiverFill_ < kReceiverHeaderBytes) break;
        if (IsReceiverHeaderValid(receiver_) && ReadLittleWord(receiver_ + 4) < kReceiverWordLimit) {
          dataBytes_ = ReadLittleWord(receiver_ + 4) * 2;
          framing_ = tFraming::kData;
        } else {
          drop(2);
          framing_ = tFraming::kSeek;
        }
        break;
      case tFraming::kData: {
        const int32_t frameBytes = dataBytes_ == 0 ? kReceiverHeaderBytes
                                                   : kReceiverHeaderBytes + dataBytes_ + 2;
        if (receiverFill_ < frameBytes) break;
        const int32_t count = dataBytes_ / 2;
        if (dataBytes_ > 0 && !IsReceiverDataValid(receiver_ + kReceiverHeaderBytes, count)) {
          drop(2);
          framing_ = tFraming::kSeek;
          break;
        }
        uint8_t frame[kReceiverBufferBytes];
        std::memcpy(frame, receiver_, static_cast<size_t>(frameBytes));
        drop(frameBytes);
        silenceMs_ = kBinarySilenceMs;
        ForwardFrame(frame, count);
        framing_ = tFraming::kSeek;
        break;
      }
    }
    const bool changed = framing_ != before;
    if (!changed && !(framing_ == tFraming::kSeek && receiverFill_ > 1)) return true;
  }
}

void tSerialServer::OnGpsPortData(const uint8_t* bytes, int32_t length) {
  if (bridge_) ports_.Write(bridgePort_, bytes, length);
  if (nmeaMode_) {
    OnNmeaData(bytes, length, kReceiverPort);
    return;
  }
  int32_t taken = length;
  if (taken > kReceiverBufferBytes - receiverFill_) {
    taken = kReceiverBufferBytes - receiverFill_;
    DebugPrintf("Overrun GPS serial buffer!");
  }
  std::memcpy(receiver_ + receiverFill_, bytes, static_cast<size_t>(taken));
  receiverFill_ = static_cast<int16_t>(receiverFill_ + taken);
  RunFraming(bytes, taken);
}

// ---- Beacon stream and RTCM forwarding ----------------------------------------------

bool tSerialServer::FlushDue(uint32_t now) const {
  // A flush tick far in the future can only be a stale one from before the
  // clock wrapped past it: it is due.
  const int32_t ahead = static_cast<int32_t>(nextFlushTick_ - now);
  return ahead <= 0 || ahead > kRtcmFlushMs;
}

void tSerialServer::ForwardRtcm(const uint8_t* bytes, int32_t length) {
  dgpsCountdownMs_ = kDgpsSourceCountdownMs;
  const int32_t taken = std::min(length, kRtcmBufferBytes - rtcmFill_);
  if (taken > 0) {
    std::memcpy(rtcm_ + rtcmFill_, bytes, static_cast<size_t>(taken));
    rtcmFill_ = static_cast<int16_t>(rtcmFill_ + taken);
  }
  if (rtcmFill_ <= 1) return;
  const uint32_t now = clock_();
  if (!FlushDue(now)) return;
  nextFlushTick_ = now + kRtcmFlushMs;
  int32_t sent;
  if (nmeaMode_) {
    sent = std::min<int32_t>(rtcmFill_, kRtcmNmeaChunk);
    tString sentence;
    BuildReceiverBytesSentence(rtcm_, sent, sentence);
    SendReceiverCommand(sentence);
  } else {
    sent = std::min<int32_t>(rtcmFill_ & ~1, kRtcmBinaryChunk);
    uint16_t words[1 + kRtcmBinaryChunk / 2];
    words[0] = 0;
    for (int32_t i = 0; i < sent / 2; ++i) words[1 + i] = ReadLittleWord(rtcm_ + 2 * i);
    WriteFrame(kRtcmMessageId, static_cast<int16_t>(sent / 2 + 1), 0, words);
  }
  std::memmove(rtcm_, rtcm_ + sent, static_cast<size_t>(rtcmFill_ - sent));
  rtcmFill_ = static_cast<int16_t>(rtcmFill_ - sent);
}

void tSerialServer::FinishStatusBlock() {
  if (statusKind_ == kFrequencyBlockBytes) {
    const int32_t code = (status_[0] - kControlBase) * 64 + (status_[1] - kControlBase);
    frequency_ = static_cast<float>(code * 0.1);
    bitRateCode_ = static_cast<int16_t>(status_[2] - kBitRateBase);
    // Tuned again every second until the beacon reports what was asked.
    tunePending_ = bitRateCode_ == nmeaDgps_.bitRateIndex && frequency_ == nmeaDgps_.frequency ? 0 : 1;
  } else {
    signal_ = static_cast<int16_t>((status_[0] - kControlBase) * 64 + (status_[1] - kControlBase));
    quality_ = static_cast<int16_t>(status_[2] - kControlBase);
  }
  beaconStatusSeen_ = 1;
  if (gps_) gps_->PostBeaconStatus(signal_, quality_, bitRateCode_, frequency_);
}

void tSerialServer::TakeBeaconByte(uint8_t b) {
  if (statusLeft_ == 0) {
    if (b == kFrequencyBlock) statusKind_ = kFrequencyBlockBytes;
    else if (b == kSignalBlock) statusKind_ = kSignalBlockBytes;
    else return;
    statusLeft_ = statusKind_;
    return;
  }
  status_[statusKind_ - statusLeft_] = b;
  if (--statusLeft_ == 0) FinishStatusBlock();
}

void tSerialServer::EndReplyLine(bool cut) {
  // Shown in the trace as text: what is not printable becomes "?", and the
  // line end is left off.
  char text[kStarlinkReplyLimit + 1];
  int32_t n = 0;
  for (int32_t i = 0; i < replyFill_; ++i) {
    const uint8_t c = reply_[i];
    if (c == kCarriageReturn || c == kLineFeed) continue;
    text[n++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  text[n] = 0;
  DebugPrintf(cut ? "Starlink reply cut: %s" : "Starlink reply: %s", text);
  replyFill_ = 0;
}

void tSerialServer::OnBeaconData(const uint8_t* bytes, int32_t length) {
  // RTCM bytes on this link carry the top bits 01, so a "$" is never part of
  // the corrections: from a Starlink receiver it starts a reply line, which is
  // traced and kept from the receiver.
  const bool replies = comm_.starlinkDgps != 0;
  int32_t run = 0;  // start of the pending RTCM run
  auto flushRun = [&](int32_t end) {
    if (end > run) ForwardRtcm(bytes + run, end - run);
  };
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t b = bytes[i];
    if (b >= kControlBase) {
      flushRun(i);
      run = i + 1;
      if (replyFill_ > 0) EndReplyLine(true);
      TakeBeaconByte(b);
      continue;
    }
    // RTCM data, or text: either abandons a status block being collected.
    statusLeft_ = 0;
    if (replyFill_ > 0 || (replies && b == '$')) {
      flushRun(i);
      run = i + 1;
      reply_[replyFill_++] = b;
      if (b == kLineFeed) EndReplyLine(false);
      else if (replyFill_ == kStarlinkReplyLimit) EndReplyLine(true);
    }
  }
  flushRun(length);
}

void tSerialServer::SendMagnavoxCommands(int16_t port) {
  static const uint8_t kStatusQuery[2] = {kFrequencyBlock, kSignalBlock};
  ports_.Write(port, kStatusQuery, sizeof kStatusQuery);
  if (!tunePending_) return;
  tunePending_ = 0;
  const int32_t f = nmeaDgps_.FrequencyCode();
  const int32_t index = std::clamp(nmeaDgps_.bitRateIndex, 0, kBeaconBitRateCount - 1);
  const uint8_t tune[4] = {static_cast<uint8_t>(kBitRateBase + index), kTuneSeparator,
                           static_cast<uint8_t>(kControlBase | (f >> 6)),
                           static_cast<uint8_t>(kControlBase | (f & 0x3F))};
  ports_.Write(port, tune, sizeof tune);
}

void tSerialServer::SendStarlinkCommands(int16_t port) {
  if (nmeaDgps_.automaticTuning) {
    SendSentence(port, "$PSLIB,0,0");
  } else if (tunePending_) {
    const int32_t f = nmeaDgps_.FrequencyCode();
    tString s = tString::FromText("$PSLIB,");
    s.AppendInt(f / 10);
    s.AppendChar('.');
    s.AppendInt(f % 10);
    s.AppendChar(',');
    s.AppendInt(nmeaDgps_.BitRate());
    FinishNmeaSentence(s);
    WriteSentence(port, s);
  }
  tunePending_ = 0;
  SendSentence(port, "$PSLIB,,,J");
  SendSentence(port, "$PSLIB,,,K");
}

}  // namespace positioning
