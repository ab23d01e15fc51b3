#include "ui/framework/page_manager.h"

#include <cmath>
#include <limits>
#include <new>

#include "graphics/display.h"
#include "graphics/system_image_list.h"
#include "host/model_table.h"
#include "kernel/component_ids.h"
#include "kernel/settings_store.h"
#include "ui/framework/alarm_dialog.h"
#include "ui/framework/dialog.h"
#include "ui/framework/empty_window.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_dialog.h"
#include "ui/framework/menu_entry_dialog.h"
#include "ui/framework/pages_dialog.h"

namespace ui::framework {

tStaticObject<tPageManager> gPageManager;

namespace {

constexpr int32_t kAnyId = std::numeric_limits<int32_t>::min();
constexpr int32_t kLastId = std::numeric_limits<int32_t>::max();

tDialog* MakeEmptyWindow(const tWindowArgs& a) {
  return new (std::nothrow)
      tEmptyWindow(a.x, a.y, a.width, a.height, a.owner, a.lock, a.canvas, a.manager, a.language);
}

tDialog* MakeAlarmWindow(const tWindowArgs& a) {
  return new (std::nothrow)
      tAlarmDialog(a.x, a.y, a.width, a.height, a.owner, a.lock, a.canvas, a.manager, a.language);
}

tDialog* MakeMenuWindow(const tWindowArgs& a) {
  return new (std::nothrow) tMenuDialog(a);
}

tDialog* MakePagesWindow(const tWindowArgs& a) {
  return new (std::nothrow) tPagesDialog(a);
}

tDialog* MakeMenuEntry(const tWindowArgs& a) {
  return new (std::nothrow) tMenuEntryDialog(a);
}

// The pages of subsystem 9, the screens of subsystems 11 and 12 and the
// steering window join this table as they are built.
constexpr tWindowFactoryRow kBuiltInFactory[] = {
    {kPageWindowKind, 0, 0, &MakeEmptyWindow},
    {kDialogWindowKind, kMenuWindowId.id, kMenuWindowId.id, &MakeMenuWindow},
    {kDialogWindowKind, kPagesWindowId.id, kPagesWindowId.id, &MakePagesWindow},
    {kAlarmWindowKind, kAnyId, kLastId, &MakeAlarmWindow},
    {kMenuEntryWindowKind, kAnyId, kLastId, &MakeMenuEntry},
};

}  // namespace

std::span<const tWindowFactoryRow> BuiltInWindowFactory() {
  return kBuiltInFactory;
}

// ---- settings --------------------------------------------------------------------

tPageSettings DefaultPageSettings() {
  tPageSettings s;
  s.operatingMode = host::SelectModel() == kAviationModelFamily ? kAviationMode : kLandMode;
  return s;
}

void WritePageSettings(tStream& stream, const tPageSettings& s) {
  stream.WriteByte(s.easyMode ? 1 : 0);
  stream.WriteByte(s.gpsFeaturesHidden);
  stream.WriteInt(s.operatingMode);
  stream.WriteByte(s.flag2);
  stream.WriteByte(s.flag3);
}

void ReadPageSettings(tStream& stream, tPageSettings& s) {
  // Reading stops at the first field the record does not hold whole: the
  // bytes of a cut-off mode must not be read as the flags behind it.
  auto whole = [&](auto read) {
    const int32_t before = stream.ReadPosition();
    read();
    return stream.ReadPosition() != before;
  };
  // Easy Mode is written as 0 or 1: any other byte reads as the 1 it is
  // written back as, so that a short record means the same before and after
  // the load that completes it. A mode the unit does not know keeps the
  // value held before (the model's default).
  uint8_t easy = s.easyMode;
  int32_t mode = s.operatingMode;
  whole([&] { stream.ReadByte(easy); }) && whole([&] { stream.ReadByte(s.gpsFeaturesHidden); }) &&
      whole([&] { stream.ReadInt(mode); }) && whole([&] { stream.ReadByte(s.flag2); }) &&
      whole([&] { stream.ReadByte(s.flag3); });
  s.easyMode = easy != 0 ? 1 : 0;
  if (mode == kLandMode || mode == kAviationMode || mode == kAviationMode3) s.operatingMode = mode;
}

// ---- the page manager -------------------------------------------------------------

tPageManager::tPageManager(std::span<const tWindowFactoryRow> factory) : factory_(factory) {}

tPageManager::~tPageManager() = default;

const tWindowFactoryRow* tPageManager::FindRow(const tWindowId& id) const {
  for (const tWindowFactoryRow& row : factory_) {
    if (row.kind == id.kind && id.id >= row.firstId && id.id <= row.lastId) return &row;
  }
  return nullptr;
}

int32_t tPageManager::CreateWindow(const tHandle& surface, const tWindowId& id, int16_t x,
                                   int16_t y, int16_t width, int16_t height, int32_t language,
                                   tMailAddress requester, const tWindowParams& params,
                                   tWindowRef& ref, tWindowFlags& flags) {
  tMutexGuard ui(uiLock_);
  tMutexGuard drawing(drawingLock_);
  ref = tWindowRef();
  flags = tWindowFlags();
  tCanvasRef canvas = GetCanvas(surface, requester);

  const tWindowFactoryRow* row = FindRow(id);
  if (!row) return kCreateNoWindow;
  const tWindowArgs args{id,        x,      y,    width, height, requester, &drawingLock_,
                         canvas,    this,   language, &params};
  tDialog* made = row->make(args);
  if (!made) return kCreateNoWindow;
  // Held here until the registration's handle holds it too: a window that
  // is not registered goes when this reference does.
  tDialogRef window(made);
  flags.focusable = made->IsFocusable() ? 1 : 0;
  flags.configurable = made->IsConfigurable() ? 1 : 0;
  flags.opaque = made->IsOpaque() ? 1 : 0;
  // A window made for a task with a mailbox reports to it.
  if (requester.index >= 0) made->SetOwnerMailbox(true);
  return RegisterWindow(*made, ref);
}

tCanvasRef tPageManager::GetCanvas(const tHandle& surface, tMailAddress requester) {
  tMutexGuard ui(uiLock_);
  if (!canvas_) {
    canvas_ = MakeSharedCanvas(surface);
  } else if (canvas_->GetHandle().Differs(surface)) {
    canvas_->Attach(surface);
  }
  return canvas_;
}

int32_t tPageManager::RegisterWindow(tDialog& window, tWindowRef& ref) {
  if (!window.IsRegistrable()) return kRegisterNotRegistrable;
  if (ref.window.Reset(&window) != 0) return kRegisterNoHandle;
  // No lock of ours: a child dialog registers holding the drawing lock,
  // which comes after the UI lock.
  ref.key = tWindowKey{address_, nextSerial_.fetch_add(1)};
  window.SetRegistration(ref.key);
  return kRegisterOk;
}

void tPageManager::DispatchEvent(const tWindowRef& ref, int32_t event, int32_t arg1, int32_t arg2) {
  tHandleTargetPtr object;
  ref.window.GetObject(object);
  tDialog* window = dynamic_cast<tDialog*>(object.Get());
  if (!window) return;
  tMutexGuard ui(uiLock_);
  window->HandleEvent(event, arg1, arg2);
}

void tPageManager::LoadSettings(tPageSettings& out) {
  out = DefaultPageSettings();
  LoadSettingsRecordOrStore(
      kPageSettingsRecord, [&](tStream& s) { ReadPageSettings(s, out); },
      [&](tStream& s) { WritePageSettings(s, out); });
}

void tPageManager::SaveSettings(const tPageSettings& settings) {
  tMemoryStream stream;
  WritePageSettings(stream, settings);
  SaveSettingsRecord(kPageSettingsRecord, 0, stream);
  ApplySettings(settings);
}

void tPageManager::ApplySettings(const tPageSettings& settings) {
  {
    tMutexGuard ui(uiLock_);
    settings_ = settings;
  }
  CommitSettingsRecord(kPageSettingsRecord, 0);
}

void tPageManager::OnComponentReady(int32_t component) {
  tMutexGuard ui(uiLock_);
  switch (component) {
    case kDataStorageId:
      dataStorageReady_ = 1;
      break;
    case kGraphicsId:
      graphicsReady_ = 1;
      RegisterImages();
      break;
    case kGroupManagerId:
      groupManagerReady_ = 1;
      break;
    default:
      return;
  }
  if (!groupManagerReady_ || !graphicsReady_ || !dataStorageReady_) return;
  // Once: a later readiness report of the compositor alone builds nothing.
  groupManagerReady_ = 0;
  BuildDefaultLayouts(false);
  tGroupManagerClient().Start();
}

void tPageManager::RegisterImages() {
  FillSystemImageList(TheDisplay());
}

// ---- bearings ---------------------------------------------------------------------

tString FormatBearingText(double angle, int32_t operatingMode, const tString& suffix) {
  // Rounded half away from zero and kept in 16 bits, as the unit counts
  // degrees; a value no number stands for counts as 0.
  double rounded = std::round(angle * 57.29577951308232);
  if (!std::isfinite(rounded)) rounded = 0;
  const auto wide = static_cast<int32_t>(std::fmod(rounded, 65536.0));
  int32_t degrees = static_cast<int16_t>(wide) % 360;
  if (degrees < 0) degrees += 360;

  tString text;
  if (operatingMode == kAviationMode) {
    if (degrees == 0) degrees = 360;
    text.AppendIntPadded(degrees, 3, '0');
  } else {
    text.AppendInt(degrees);
  }
  text.AppendChar(static_cast<char>(0xB0));  // the degree sign
  text.Append(suffix);
  return text;
}

tString FormatBearingNumber(int16_t value, int width, char fill) {
  return FormatIntPadded(value, width, fill);
}

}  // namespace ui::framework
