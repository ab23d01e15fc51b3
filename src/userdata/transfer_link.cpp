/*
 * Wraps a block in a checked frame for sending, and finds such frames again in a stream of
 * received bytes. The reader is in one of two states: sliding a header-sized window along the
 * line, or, once a header is accepted, filling pending_ until the block and its check bytes are
 * in. A block that passes its check moves to ready_, where TakeImage collects it.
 */
#include "userdata/transfer_link.h"

#include <cstring>

#include "kernel/checksum.h"

namespace userdata {

namespace {

constexpr uint8_t kFrameMark0 = 0xAA;
constexpr uint8_t kFrameMark1 = 0x55;

}  // namespace

void WriteFrameHeader(uint8_t command, int32_t length, uint8_t (&header)[kFrameHeaderBytes]) {
  header[0] = kFrameMark0;
  header[1] = kFrameMark1;
  header[2] = command;
  header[3] = static_cast<uint8_t>(length >> 16);
  header[4] = static_cast<uint8_t>(length >> 8);
  header[5] = static_cast<uint8_t>(length);
  header[6] = 0;
  header[7] = 0;
  // Must come last, since it covers the eight bytes set above.
  header[8] = Crc8(header, kFrameHeaderBytes - 1);
}

bool FrameBlock(uint8_t command, const uint8_t* block, int32_t length, tByteBlock& frame) {
  frame.Clear();
  if (length < 0 || length > kMaxFrameLength || (length > 0 && !block)) return false;
  if (!frame.Allocate(kFrameHeaderBytes + length + kFrameCheckBytes)) return false;
  uint8_t* out = frame.bytes.AtByte(0);
  uint8_t header[kFrameHeaderBytes];
  WriteFrameHeader(command, length, header);
  std::memcpy(out, header, kFrameHeaderBytes);
  // An empty block may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (length > 0) std::memcpy(out + kFrameHeaderBytes, block, static_cast<size_t>(length));
  const uint32_t check = Crc16(block, length);
  out[kFrameHeaderBytes + length] = static_cast<uint8_t>(check >> 8);
  out[kFrameHeaderBytes + length + 1] = static_cast<uint8_t>(check);
  return true;
}

bool tSerialBlockSender::SendBlock(const tByteBlock& image) {
  if (image.length <= 0) return true;
  tByteBlock frame;
  return FrameBlock(kUserDataOutCommand, image.Data(), image.length, frame) &&
         ports_.Write(port_, frame.Data(), frame.length);
}

bool tUserDataFrameReader::StartsBlock(int32_t& length) const {
  if (window_[0] != kFrameMark0 || window_[1] != kFrameMark1) return false;
  if (window_[2] != kUserDataOutCommand && window_[2] != kUserDataInCommand) return false;
  if (Crc8(window_, kFrameHeaderBytes - 1) != window_[kFrameHeaderBytes - 1]) return false;
  length = window_[3] << 16 | window_[4] << 8 | window_[5];
  return length > 0;
}

void tUserDataFrameReader::TakeByte(uint8_t byte) {
  if (pending_.length > 0) {
    pending_.bytes.AtByte(0)[filled_++] = byte;
    if (filled_ < pending_.length) return;
    // For a block of 3 bytes pending_ holds 5: the check is taken over bytes 0..2 and compared
    // with bytes 3 and 4.
    const int32_t n = pending_.length - kFrameCheckBytes;
    const uint8_t* block = pending_.Data();
    const uint32_t check = uint32_t{block[n]} << 8 | block[n + 1];
    if (Crc16(block, n) == check) {
      // Replaces an earlier block that nobody has taken yet.
      ready_ = pending_;
      ready_.length = n;
    } else {
      ++dropped_;
    }
    pending_.Clear();
    filled_ = 0;
    return;
  }
  // Moving on one byte at a time finds a header at any offset, after noise or a broken frame.
  std::memmove(window_, window_ + 1, kFrameHeaderBytes - 1);
  window_[kFrameHeaderBytes - 1] = byte;
  if (windowBytes_ < kFrameHeaderBytes) ++windowBytes_;
  int32_t length = 0;
  // Until nine new bytes have come in, the window still holds bytes of the last accepted header,
  // which must not count again.
  if (windowBytes_ < kFrameHeaderBytes || !StartsBlock(length)) return;
  windowBytes_ = 0;
  // Nothing longer than an image is taken in; no memory drops the frame too.
  if (length > kTransferImageBytes || !pending_.Allocate(length + kFrameCheckBytes)) {
    // pending_ stays empty, so the refused block's bytes are searched for a header like any
    // others.
    ++refused_;
    pending_.Clear();
    return;
  }
  filled_ = 0;
}

void tUserDataFrameReader::Take(const uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) TakeByte(bytes[i]);
}

void tUserDataFrameReader::Receive(tSharedPtr buffer, int32_t count, void* reader) {
  if (reader && buffer && count > 0) static_cast<tUserDataFrameReader*>(reader)->Take(buffer.AtByte(0), count);
}

bool tUserDataFrameReader::TakeImage(tByteBlock& image) {
  if (!ready_.bytes) return false;
  image = ready_;
  ready_.Clear();
  return true;
}

}  // namespace userdata
