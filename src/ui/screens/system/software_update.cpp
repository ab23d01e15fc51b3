#include "ui/screens/system/software_update.h"

#include <atomic>
#include <new>

#include "host/model_table.h"
#include "host/serial_ports.h"
#include "kernel/checksum.h"
#include "navigation/event_generator.h"
#include "navigation/event_generator_client.h"
#include "platform/clock.h"
#include "positioning/gps_client.h"
#include "positioning/serial_server.h"
#include "storage/flash_client.h"
#include "storage/flash_device.h"
#include "ui/controls/bar_gauge.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/system/generated/card_screen_texts.h"

namespace ui::screens::system {

namespace {

using U = tSoftwareUpdateDialog;

const tDialogItem kUpdateItems[4] = {
    TitleItem(U::kTitle, kSoftwareUpdateTitle),
    FixedItem(kKindText, U::kLine1, 12, 104, 159, 20, kUpdateLine1),
    FixedItem(kKindText, U::kLine2, 12, 124, 155, 20, kUpdateLine2),
    FixedItem(kKindBarGauge, U::kGauge, 12, 184, 157, 37, kProgressLabel),
};

const int32_t kUpdateEvents[] = {kSystemEventBlink, kSystemEventImportProgress,
                                 kSystemEventExportProgress};
constexpr int16_t kUpdateEventCount = 3;

// The serial transfer texts are the same in every language.
constexpr const char* kRequestSentTitle = "Information";
constexpr const char* kRequestSentText = "User Data Request Sent";
constexpr int32_t kSmallFont = 10;
constexpr int32_t kCountFont = 19;
constexpr int16_t kCentreX = 90;
constexpr int16_t kMainLineDrop = 30, kSecondLineDrop = 45, kFileLineDrop = 60;
constexpr uint8_t kOtherUnitType = 2;

tString Text(const char* text) {
  return tString::FromText(text);
}

constexpr const char* kTimeoutError = "Timeout sending packet";
constexpr const char* kDoneTitle = "Serial";
constexpr const char* kDoneText = "Done sending image";
constexpr int32_t kDoneNoticeMs = 5000;
constexpr int32_t kLoaderRate = 38400;
constexpr int32_t kSettleMs = 1000;
constexpr int32_t kIndoorsStepMs = 200;
constexpr uint8_t kPacketAccepted = 'Y';

// The last byte port 1 received during a download (0: none since the
// packet went). Stored by the port's thread inside the interrupt bracket;
// only one download runs at a time.
std::atomic<uint8_t> gLoaderLastByte{0};

void StoreLastByte(tSharedPtr buffer, int32_t count, void*) {
  const auto* bytes = static_cast<const uint8_t*>(buffer.Get());
  if (bytes && count > 0) gLoaderLastByte.store(bytes[count - 1], std::memory_order_release);
}

void Append(std::vector<uint8_t>& out, const char* text) {
  while (*text) out.push_back(static_cast<uint8_t>(*text++));
}

bool WritePort(const std::vector<uint8_t>& bytes) {
  return host::gSerialPorts->Write(kImagePort, bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace

std::vector<uint8_t> LoaderPacket(const uint8_t* bytes, int32_t size) {
  std::vector<uint8_t> packet;
  packet.reserve(static_cast<size_t>(size) + 7);
  Append(packet, "$$$$?");
  packet.insert(packet.end(), bytes, bytes + size);
  const uint32_t sum = ByteSum32(bytes, size);
  packet.push_back(static_cast<uint8_t>(sum));
  packet.push_back(static_cast<uint8_t>(sum >> 8));
  return packet;
}

std::vector<uint8_t> LoaderStage(const uint8_t* bytes, int32_t size) {
  const uint32_t n = static_cast<uint32_t>(size);
  std::vector<uint8_t> stage{'S',
                             0,
                             static_cast<uint8_t>(n >> 24),
                             static_cast<uint8_t>(n >> 16),
                             static_cast<uint8_t>(n >> 8),
                             static_cast<uint8_t>(n)};
  stage.insert(stage.end(), bytes, bytes + size);
  stage.insert(stage.end(), 4, 0);
  return stage;
}

std::array<uint8_t, 9> UserDataRequestPacket() {
  std::array<uint8_t, 9> packet{0xAA, 0x55, 7, 0, 0, 0, 0, 0, 0};
  packet[8] = Crc8(packet.data(), 8);
  return packet;
}

tUpdateLines UpdateLinesFor(const navigation::tLinkStatus& s, bool dataSeen, bool writing,
                            bool loading) {
  tUpdateLines lines;
  const bool receiving = s.transferActive || s.userDataReceiving;
  if (s.bytesReceived == 0 && !dataSeen) {
    lines.main = Text("Waiting for serial data");
  } else if (writing) {
    lines.main = Text("Writing data to memory");
  } else if (loading) {
    lines.main = Text("Loading data from memory");
  } else if (receiving) {
    lines.receiving = true;
    lines.mainFont = kCountFont;
    lines.main.AppendInt(s.bytesReceived);
    lines.main.AppendChar('/');
    lines.main.AppendInt(s.expectedLength);
    if (s.userDataReceiving) {
      lines.second = Text("Receiving User Data.");
    } else if (s.multiBlock) {
      lines.second = Text("Receiving Packets\n");
      lines.second.AppendInt(s.blocksReceived);
      lines.second.Append(Text(" / "));
      lines.second.AppendInt(s.totalBlocks);
      lines.second.Append(Text("\n\nBuffer status:\n"));
      lines.second.AppendInt(s.staged);
      lines.second.Append(Text(" / "));
      lines.second.AppendInt(navigation::kLinkStagingBytes);
    } else {
      lines.second = Text("Receiving Update Data.");
    }
    // Integer percent; a total of 0 gives 0.
    if (s.multiBlock && !s.userDataReceiving) {
      lines.gauge = s.totalBlocks > 0
                        ? static_cast<int32_t>(int64_t{s.blocksReceived} * 100 / s.totalBlocks)
                        : 0;
    } else {
      lines.gauge = s.expectedLength > 0
                        ? static_cast<int32_t>(int64_t{s.bytesReceived} * 100 / s.expectedLength)
                        : 0;
    }
  } else if (s.rejected) {
    lines.main = Text("Wrong product");
    lines.second = Text("(");
    lines.second.AppendInt(s.headerByte6);
    lines.second.AppendChar(',');
    lines.second.AppendInt(s.headerByte7);
    lines.second.Append(Text(" != "));
    lines.second.AppendInt(kOtherUnitType);
    lines.second.AppendChar(',');
    lines.second.AppendInt(navigation::kLinkProductCode);
    lines.second.AppendChar(')');
  } else if (s.done) {
    lines.main = Text("Success!");
    lines.gauge = 100;
  } else {
    lines.main = Text("CRC Failed");
  }
  return lines;
}

tSoftwareUpdateDialog::tSoftwareUpdateDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kUpdateItems) {
  SetEventTypes(kUpdateEvents, kUpdateEventCount);
}

tSoftwareUpdateDialog::tSoftwareUpdateDialog(const tDialogRef& parent, tWholeFile loader,
                                             tWholeFile image)
    : tTemplateDialog(parent, tWindowId{kPageWindowKind, kSoftwareUpdatePage}, kScreenWidth,
                      kScreenHeight, kUpdateItems),
      loaderMode_(true),
      loader_(std::move(loader)),
      image_(std::move(image)) {}

void tSoftwareUpdateDialog::Init() {
  writing_ = false;
  loading_ = false;
  SetFocusIndex(-1);
  if (loaderMode_) {
    StartDownload();
    return;
  }
  ui::framework::tMenuServerClient().CloseAllMenus();
  ui::framework::tGroupManagerClient().CloseAllWindows();
  // The internal flash takes the update's writes from now on.
  storage::tFlashClient flash;
  int16_t count = 0;
  flash.GetDeviceCount(count);
  for (int16_t device = 0; device < count; ++device) {
    int32_t kind = -1;
    if (flash.GetDeviceKind(device, kind) == 0 && kind == storage::kInternalFlashKind) {
      flash.UnlockDeviceWrite(device, static_cast<int32_t>(storage::InternalFlashUnlockKey()));
      break;
    }
  }
  writing_ = false;
  loading_ = false;
  SetFocusIndex(-1);
}

void tSoftwareUpdateDialog::StartDownload() {
  positioning::tSerialServerClient server;
  server.LockGpsPortSetting(true);
  server.SetPortsReserved(true);
  host::gSerialPorts->Close(kImagePort);
  host::gSerialPorts->Open(kImagePort, kLoaderRate, &StoreLastByte, nullptr);
  WritePort(LoaderStage(loader_.bytes.get(), loader_.size));
  loader_ = tWholeFile();
  host::gSerialPorts->Open(kImagePort, kImageRate, &StoreLastByte, nullptr);
  TaskDelay(kSettleMs);
  std::vector<uint8_t> size;
  Append(size, "$$$$?");
  const uint32_t n = static_cast<uint32_t>(image_.size);
  for (int shift = 0; shift < 32; shift += 8) size.push_back(static_cast<uint8_t>(n >> shift));
  WritePort(size);
  sent_ = 0;
  SendPacket();
  navigation::tEventGeneratorClient().StartPeriodicTimer(kLoaderPollMs, Owner());
  timerStarted_ = true;
}

void tSoftwareUpdateDialog::SendPacket() {
  packetSize_ = std::min(image_.size - sent_, kLoaderPacketBytes);
  gLoaderLastByte.store(0, std::memory_order_release);
  WritePort(LoaderPacket(image_.bytes.get() + sent_, packetSize_));
  lastPoll_ = platform::TickCount();
  deadline_ = lastPoll_ + static_cast<uint32_t>(kLoaderPacketTimeoutMs);
}

void tSoftwareUpdateDialog::PollLoader() {
  if (ended_) return;
  const uint8_t received = gLoaderLastByte.load(std::memory_order_acquire);
  const uint32_t now = platform::TickCount();
  tDialog* parent = Parent().Get();
  if (received == 0) {
    if (platform::TickDiff(now, deadline_) > 0) {
      if (parent) ShowCardErrorText(*parent, kTimeoutError);
      EndDownload();
    } else if (now != lastPoll_) {
      lastPoll_ = now;
      WritePort(std::vector<uint8_t>{0});
    }
    return;
  }
  if (received == kPacketAccepted) sent_ += packetSize_;
  if (sent_ < image_.size) {
    SendPacket();
    return;
  }
  if (parent) ShowNoticeBox(*parent, Text(kDoneTitle), Text(kDoneText), kDoneNoticeMs);
  // The GPS engine restarts on the new firmware.
  positioning::tGpsClient gps;
  TaskDelay(kIndoorsStepMs);
  gps.SetUseIndoors(1);
  TaskDelay(kIndoorsStepMs);
  gps.SetUseIndoors(0);
  EndDownload();
}

void tSoftwareUpdateDialog::EndDownload() {
  if (ended_) return;
  ended_ = true;
  image_ = tWholeFile();
  ReleaseImagePort();
  Close();
}

void tSoftwareUpdateDialog::Close() {
  if (timerStarted_) {
    navigation::tEventGeneratorClient().StopPeriodicTimer(kLoaderPollMs, Owner());
    timerStarted_ = false;
  }
  if (IsClosed()) return;
  tDialog::Close();
}

void tSoftwareUpdateDialog::OnHide() {
  if (!loaderMode_ || ended_) return;
  ended_ = true;
  image_ = tWholeFile();
  ReleaseImagePort();
  if (timerStarted_) {
    navigation::tEventGeneratorClient().StopPeriodicTimer(kLoaderPollMs, Owner());
    timerStarted_ = false;
  }
}

void tSoftwareUpdateDialog::Paint() {
  if (loaderMode_) {
    PollLoader();
    if (auto* gauge = ControlAs<tBarGauge>(kGauge)) {
      const int64_t percent = image_.size > 0 ? int64_t{sent_} * 100 / image_.size : 0;
      gauge->SetValue(static_cast<int16_t>(percent));
    }
    if (!IsClosed()) tDialog::Paint();
    return;
  }
  const navigation::tLinkStatus status = navigation::gEventGenerator.Built()
                                             ? navigation::gEventGenerator->DataLink().Status()
                                             : navigation::tLinkStatus();
  const tUpdateLines lines = UpdateLinesFor(status, dataSeen_, writing_, loading_);
  if (lines.receiving) dataSeen_ = true;
  if (lines.gauge >= 0) {
    if (auto* gauge = ControlAs<tBarGauge>(kGauge)) gauge->SetValue(static_cast<int16_t>(lines.gauge));
  }
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  canvas->SelectFont(lines.mainFont);
  canvas->DrawText(kCentreX, Y() + kMainLineDrop, lines.main, kTextCentreAlong, 0);
  canvas->SelectFont(kSmallFont);
  if (lines.second.Length() > 0) {
    canvas->DrawText(kCentreX, Y() + kSecondLineDrop, lines.second, kTextCentreAlong, 0);
  }
  if (lines.receiving) {
    canvas->DrawText(kCentreX, Y() + kFileLineDrop, Text(host::GetProgramFileName()),
                     kTextCentreAlong, 0);
    // The counts run on while bytes come.
    UpdateWindow();
  }
}

void tSoftwareUpdateDialog::OnSystemEvent(int32_t type) {
  navigation::tFindRunner* finds =
      navigation::gEventGenerator.Built() ? &navigation::gEventGenerator->Finds() : nullptr;
  int32_t progress = 0, result = 0;
  auto* gauge = ControlAs<tBarGauge>(kGauge);
  if (type == kSystemEventImportProgress) {
    writing_ = true;
    if (finds) finds->GetImportState(progress, result);
    if (gauge) gauge->SetValue(static_cast<int16_t>(progress));
  } else if (type == kSystemEventExportProgress) {
    loading_ = true;
    if (finds) finds->GetExportState(progress, result);
    if (gauge) gauge->SetValue(static_cast<int16_t>(progress));
  }
  UpdateWindow();
}

void tSoftwareUpdateDialog::OnEnter(bool press) {
  if (press) {
    PlayKeyClick();
    return;
  }
  // The port belongs to the download in loader mode.
  if (requestSent_ || loaderMode_) return;
  const std::array<uint8_t, 9> packet = UserDataRequestPacket();
  host::gSerialPorts->Write(kUpdateRequestPort, packet.data(), static_cast<int32_t>(packet.size()));
  requestSent_ = true;
  ShowNoticeBox(*this, Text(kRequestSentTitle), Text(kRequestSentText), kUpdateRequestNoticeMs);
}

void tSoftwareUpdateDialog::OnExit(bool press) {
  if (press) {
    PlayKeyClick();
    return;
  }
  requestSent_ = false;
}

tDialog* MakeSoftwareUpdate(const tWindowArgs& args) {
  return new (std::nothrow) tSoftwareUpdateDialog(args);
}

void OpenLoaderScreen(tDialog& parent, tWholeFile loader, tWholeFile image) {
  auto* screen = new (std::nothrow)
      tSoftwareUpdateDialog(tDialogRef(&parent), std::move(loader), std::move(image));
  // Without the screen nothing was reserved or sent.
  (void)screen;
}

}  // namespace ui::screens::system
