#include "ui/screens/system/image_sending.h"

#include <new>

#include "host/model_table.h"
#include "host/serial_ports.h"
#include "kernel/checksum.h"
#include "kernel/task.h"
#include "platform/clock.h"
#include "positioning/comm_settings.h"
#include "positioning/serial_server.h"
#include "storage/file_handle.h"
#include "storage/flash_client.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/software_update.h"

namespace ui::screens::system {

namespace {

constexpr const char* kChipsetImageName = "vgc12w.bin";
constexpr const char* kLoaderName = "Sirfdl.bin";
constexpr const char* kLoaderMissingError = "Sirfdl.bin not found";
constexpr int32_t kLeastLoaderBytes = 100;
constexpr const char* kImageTooLargeError = "The file is too large to send.";
constexpr const char* kImageReadError = "The file could not be read.";
// The kernel delays in whole 100 ms ticks (less only yields), so the wait
// steps by one tick and measures itself on the tick count.
constexpr int32_t kDrainStepMs = 100;

// Giving the ports back closes port 1 and drops what it still holds: wait
// until the frame has left, at most for the bytes at the rate (ten bits
// each), twice, and two seconds more.
void WaitForPortDrain(int32_t bytes) {
  const int64_t limitMs = static_cast<int64_t>(bytes) * 10 * 1000 * 2 / kImageRate + 2000;
  const uint32_t start = platform::TickCount();
  while (host::gSerialPorts->QueuedBlocks(kImagePort) > 0 &&
         platform::TickDiff(platform::TickCount(), start) < limitMs) {
    TaskDelay(kDrainStepMs);
  }
}

// A framed image awaits no answer.
void IgnoreReceived(tSharedPtr, int32_t, void*) {}

}  // namespace

bool ImageTypeOfName(const tString& lowerName, uint8_t& type, uint8_t& productId) {
  const std::string name = lowerName.ToUtf8();
  for (int i = 0; i < host::ModelCodeCount(); ++i) {
    const host::tModelCode& code = host::kModelCodes[i];
    if (name.compare(0, std::char_traits<char>::length(code.Code), code.Code) == 0) {
      type = kModelImageType;
      productId = code.ProductId;
      return true;
    }
  }
  if (name.compare(0, 3, "q64") == 0) {
    type = kQ64ImageType;
    productId = 0;
    return true;
  }
  return false;
}

std::vector<uint8_t> ImageFrame(const uint8_t* bytes, int32_t size, uint8_t type,
                                uint8_t productId) {
  std::vector<uint8_t> frame;
  if (size < 0 || size > kMaxImageBytes) return frame;
  frame.reserve(static_cast<size_t>(size) + kImageFrameOverhead);
  const uint32_t n = static_cast<uint32_t>(size);
  frame = {0xAA, 0x55, 2, static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
           static_cast<uint8_t>(n), type, productId};
  frame.push_back(Crc8(frame.data(), 8));
  frame.insert(frame.end(), bytes, bytes + size);
  const uint32_t crc = Crc16(bytes, size);
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  frame.push_back(static_cast<uint8_t>(crc));
  return frame;
}

tReadWhole ReadWholeFile(int32_t fileId, int32_t size, int32_t limit, tWholeFile& out) {
  out = tWholeFile();
  if (size < 0 || size > limit) return tReadWhole::kTooLarge;
  out.bytes.reset(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  if (!out.bytes) return tReadWhole::kFailed;
  storage::tFlashClient flash;
  int32_t at = 0;
  while (at < size) {
    storage::tByteBlock block;
    const int32_t want = std::min(size - at, storage::tByteBlock::kMaxStreamLength);
    if (flash.ReadFileBytes(fileId, at, want, block) != 0 || block.length <= 0 ||
        block.length > want) {
      out = tWholeFile();
      return tReadWhole::kFailed;
    }
    std::copy(block.Data(), block.Data() + block.length, out.bytes.get() + at);
    at += block.length;
  }
  out.size = size;
  return tReadWhole::kRead;
}

void ReleaseImagePort() {
  positioning::tSerialServerClient server;
  server.SetPortsReserved(false);
  server.LockGpsPortSetting(false);
  if (!positioning::gSerialServer.Built()) return;
  positioning::tCommSettings comm;
  positioning::LoadCommSettings(comm);
  positioning::gSerialServer->ApplyCommSettings(comm);
}

bool AskToSendFile(tDialog& parent, int16_t fileIndex) {
  storage::tFileInfo info;
  if (storage::tFlashClient().GetFileInfo(fileIndex, info) != 0 || info.fileId == -1) {
    return false;
  }
  // English only, like the other serial transfer texts.
  tString text = tString::FromText("Send ");
  text.Append(info.name);
  text.Append(tString::FromText(" to serial port 1?"));
  constexpr int32_t kNoFocused = 2;
  return ShowYesNoBox(parent, PageKeyText(tPageKeyText::kQuestion, parent.Language()), text,
                      kNoFocused);
}

namespace {

void SendChipsetImage(tDialog& parent, const storage::tFileInfo& image) {
  int32_t loaderId = -1;
  storage::tFileInfo loader;
  const bool found = storage::tFile::FindFileId(image.device, tString::FromText(kLoaderName),
                                                loaderId) &&
                     storage::tFlashClient().FindFile(loaderId, loader) == 0;
  if (!found || loader.size < kLeastLoaderBytes) {
    ShowCardErrorText(parent, kLoaderMissingError);
    return;
  }
  tWholeFile loaderBytes, imageBytes;
  const tReadWhole l = ReadWholeFile(loader.fileId, loader.size, kMaxImageBytes, loaderBytes);
  const tReadWhole i = ReadWholeFile(image.fileId, image.size, kMaxImageBytes, imageBytes);
  if (l != tReadWhole::kRead || i != tReadWhole::kRead) {
    const bool large = l == tReadWhole::kTooLarge || i == tReadWhole::kTooLarge;
    ShowCardErrorText(parent, large ? kImageTooLargeError : kImageReadError);
    return;
  }
  // The loader screen stacks itself over parent and runs the download.
  OpenLoaderScreen(parent, std::move(loaderBytes), std::move(imageBytes));
}

void SendProgramImage(tDialog& parent, const storage::tFileInfo& image, uint8_t type,
                      uint8_t productId) {
  tWholeFile bytes;
  const tReadWhole read = ReadWholeFile(image.fileId, image.size, kMaxImageBytes, bytes);
  if (read != tReadWhole::kRead) {
    ShowCardErrorText(parent,
                      read == tReadWhole::kTooLarge ? kImageTooLargeError : kImageReadError);
    return;
  }
  const std::vector<uint8_t> frame = ImageFrame(bytes.bytes.get(), bytes.size, type, productId);
  bytes = tWholeFile();
  positioning::tSerialServerClient().SetPortsReserved(true);
  host::gSerialPorts->Close(kImagePort);
  // Open returns once the port takes output.
  host::gSerialPorts->Open(kImagePort, kImageRate, &IgnoreReceived, nullptr);
  if (host::gSerialPorts->Write(kImagePort, frame.data(), static_cast<int32_t>(frame.size()))) {
    WaitForPortDrain(static_cast<int32_t>(frame.size()));
  }
  ReleaseImagePort();
}

}  // namespace

void SendCardFile(tDialog& parent, int16_t fileIndex) {
  storage::tFileInfo info;
  if (storage::tFlashClient().GetFileInfo(fileIndex, info) != 0 || info.fileId == -1) return;
  tString lower = info.name;
  lower.ToLower();
  if (lower == tString::FromText(kChipsetImageName)) {
    SendChipsetImage(parent, info);
    return;
  }
  uint8_t type = 0, productId = 0;
  if (!ImageTypeOfName(lower, type, productId)) return;
  SendProgramImage(parent, info, type, productId);
}

}  // namespace ui::screens::system
