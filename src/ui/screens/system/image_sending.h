#pragma once
// Program image sending, hidden behind Browse Files' WAYPOINT key: the
// selected card file goes over host serial port 1, either as a framed
// program image (AA 55 02, the 24-bit size, the image type, the product id,
// CRC-8, the bytes, CRC-16 high byte first) or, for the GPS chipset's
// firmware "vgc12w.bin", through the two-stage loader download that the
// software update screen runs in loader mode (software_update.h).
//
// Whatever listens on the port gets the file, so the user is asked first;
// "No" is the answer that stands. Images whose size does not fit the
// frame's 24-bit field, and loaders that large, are refused; read failures
// are reported. The serial ports are reserved for the transfer and given
// back (reservation and GPS-port lock cleared, record 20 applied again)
// after every send and every failure, so NMEA output and port changes come
// back.
//
// Context: the window's event handling, on the compositor's task.

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

inline constexpr int16_t kImagePort = 1;
inline constexpr int32_t kImageRate = 115200;
// The frame's size field is 24 bits; loaders are held the same way.
inline constexpr int32_t kMaxImageBytes = 0xFFFFFF;
inline constexpr int32_t kImageFrameOverhead = 11;
inline constexpr uint8_t kModelImageType = 2;
inline constexpr uint8_t kQ64ImageType = 1;

// The image type and product id of a (lower-cased) file name: a model code
// matched over its own length gives type 2 and its id, a "q64" name type 1
// and id 0; false for any other name.
bool ImageTypeOfName(const tString& lowerName, uint8_t& type, uint8_t& productId);
// The frame of an image; empty when size is beyond the 24-bit field.
std::vector<uint8_t> ImageFrame(const uint8_t* bytes, int32_t size, uint8_t type,
                                uint8_t productId);

// A card file read whole; false (and an empty buffer) when it is larger
// than limit, cannot be held or cannot be read.
struct tWholeFile {
  std::unique_ptr<uint8_t[]> bytes;
  int32_t size = 0;
};
enum class tReadWhole { kRead, kTooLarge, kFailed };
tReadWhole ReadWholeFile(int32_t fileId, int32_t size, int32_t limit, tWholeFile& out);

// The serial ports back to the user's settings after a transfer.
void ReleaseImagePort();

// Opens the question "Send <name> to serial port 1?" over parent for the
// file of the storage server's file table; false when it could not.
bool AskToSendFile(tDialog& parent, int16_t fileIndex);
// Sends that file (the user said "Yes").
void SendCardFile(tDialog& parent, int16_t fileIndex);

}  // namespace ui::screens::system
