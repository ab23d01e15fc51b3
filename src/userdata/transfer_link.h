#pragma once
// The user data transfer image on a serial line. A block travels in a
// frame: a 9-byte header (0xAA, 0x55, the command, the block's length as
// three bytes, most significant first, two zero bytes, the CRC-8/MAXIM of
// those eight bytes), the block, and the CRC-16/ARC of the block, high byte
// first. The unit sends its image as command 7; a computer sends the unit
// new user data as command 7 or 8 with a length above 0.
//
// tSerialBlockSender puts a built image on a host serial port (port 1) as
// one frame; tUserDataFrameReader takes an image off the bytes a port
// receives. The reader refuses a frame announcing more than an image can
// hold before taking any of it, and drops a block whose check fails.

#include <cstdint>

#include "host/serial_ports.h"
#include "storage/flash_messages.h"
#include "userdata/layer.h"
#include "userdata/transfer_image.h"

namespace userdata {

inline constexpr int32_t kFrameHeaderBytes = 9;
inline constexpr int32_t kFrameCheckBytes = 2;
inline constexpr uint8_t kUserDataOutCommand = 7;
inline constexpr uint8_t kUserDataInCommand = 8;
// The port user data goes out on.
inline constexpr int16_t kUserDataPort = 1;
// The most a frame's length field can say.
inline constexpr int32_t kMaxFrameLength = 0xFFFFFF;

// The header of a frame of length bytes.
void WriteFrameHeader(uint8_t command, int32_t length, uint8_t (&header)[kFrameHeaderBytes]);
// The whole frame of a block into frame; false (frame empty) without memory
// or for a block longer than a frame's length says.
bool FrameBlock(uint8_t command, const uint8_t* block, int32_t length, tByteBlock& frame);

// The send of an image as one frame on a host serial port.
class tSerialBlockSender : public tUserDataBlockSender {
 public:
  explicit tSerialBlockSender(tSerialPorts& ports, int16_t port = kUserDataPort) : ports_(ports), port_(port) {}
  // An empty image sends nothing (true). False when the frame could not be
  // made or queued.
  bool SendBlock(const tByteBlock& image) override;

 private:
  tSerialPorts& ports_;
  int16_t port_;
};

// Follows the bytes of a line, one frame after another. Context: any, the
// interrupt bracket included (it allocates from the program heap only);
// one caller at a time: while a port's thread feeds it, TakeImage is called
// inside the interrupt bracket too.
class tUserDataFrameReader {
 public:
  // Bytes as they arrive.
  void Take(const uint8_t* bytes, int32_t count);
  // The receive callback of a serial port (tSerialPorts::Open) whose
  // context is the reader.
  static void Receive(tSharedPtr buffer, int32_t count, void* reader);
  // A block of user data whose check held, handed over once (its length is
  // the frame's); false when none is ready.
  bool TakeImage(tByteBlock& image);
  // Frames refused for their length, and blocks dropped for their check.
  int32_t RefusedFrames() const { return refused_; }
  int32_t DroppedBlocks() const { return dropped_; }

 private:
  void TakeByte(uint8_t byte);
  // The header just completed in the window starts a block of user data.
  bool StartsBlock(int32_t& length) const;

  uint8_t window_[kFrameHeaderBytes] = {};
  int32_t windowBytes_ = 0;
  // The block being received, with its check bytes.
  tByteBlock pending_;
  int32_t filled_ = 0;
  tByteBlock ready_;
  int32_t refused_ = 0;
  int32_t dropped_ = 0;
};

}  // namespace userdata
