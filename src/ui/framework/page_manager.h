#pragma once
// tPageManager (component 24): the one object that turns a window id into a
// live window. It is the factory of every window of the unit, hands every
// window the one shared canvas and its registration (a handle and a window
// key), delivers key and redraw events to windows, keeps the page settings
// (settings record 26) and writes the default menus and pages into the
// window layouts.
//
// The page manager runs no task: every operation is a direct call in the
// caller's task under its own locks. Two locks: the UI lock (window creation,
// event delivery, the settings copy, the readiness flags) and the drawing
// lock, which every window handles its events under. Both are recursive for
// their owner; the UI lock is always taken first. The MenuServer's lock
// comes after both: windows call the MenuServer under them.
//
// The factory is a table of rows (kind, first id, last id, maker). Windows
// whose subsystems are not built yet have no row: their ids create nothing
// (result 4), which every caller handles by leaving the window out.

#include <atomic>
#include <cstdint>
#include <span>

#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/mutex.h"
#include "kernel/static_object.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "ui/controls/control.h"
#include "ui/framework/layer.h"
#include "ui/framework/window_id.h"
#include "ui/framework/window_ports.h"

namespace ui::framework {

class tDialog;
class tPageManager;

inline constexpr int32_t kPageSettingsRecord = 26;

// Operating modes.
enum : int32_t {
  kLandMode = 0,
  kAviationMode = 2,
  // Tested for by the page manager and some screens; nothing sets it.
  kAviationMode3 = 3,
};

// Settings record 26, the unit-wide page settings.
struct tPageSettings {
  uint8_t easyMode = 1;
  uint8_t gpsFeaturesHidden = 0;
  uint8_t flag2 = 0;  // kept with the record; nothing here reads it
  uint8_t flag3 = 0;  // likewise
  int32_t operatingMode = kLandMode;

  bool operator==(const tPageSettings&) const = default;
};

// The defaults: Easy Mode on, aviation mode on aviation-family models.
tPageSettings DefaultPageSettings();
// The record's payload, 8 bytes: Easy Mode, GPS features hidden, operating
// mode (int32), flag 2, flag 3. The reader reads over what settings holds
// and stops at the first field the payload does not hold whole; Easy Mode
// reads as 0 or 1, and an operating mode other than 0, 2 or 3 is not taken.
void WritePageSettings(tStream& stream, const tPageSettings& settings);
void ReadPageSettings(tStream& stream, tPageSettings& settings);

// Results of CreateWindow.
enum : int32_t {
  kCreateOk = 0,
  kCreateNoWindow = 4,  // unknown id, no memory, or the window refused registration
  kCreateNoHandle = 5,  // the handle could not be set
};

// What a window is made with.
struct tWindowArgs {
  tWindowId id;
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
  tMailAddress owner;
  tMutex* lock = nullptr;
  tCanvasRef canvas;
  tPageManager* manager = nullptr;
  int32_t language = 0;
  // The layout window's three values (data windows read them); never null.
  const tWindowParams* params = nullptr;
};

// Makes the window (null when the heap is short).
using tWindowMaker = tDialog* (*)(const tWindowArgs& args);
struct tWindowFactoryRow {
  int32_t kind;
  int32_t firstId;
  int32_t lastId;
  tWindowMaker make;
};
// The windows built so far.
std::span<const tWindowFactoryRow> BuiltInWindowFactory();

// What CreateWindow reports of a new window.
struct tWindowFlags {
  uint8_t focusable = 0;
  uint8_t configurable = 0;
  uint8_t opaque = 0;
};

class tPageManager : public tPageManagerPort {
 public:
  explicit tPageManager(std::span<const tWindowFactoryRow> factory = BuiltInWindowFactory());
  ~tPageManager() override;
  tPageManager(const tPageManager&) = delete;
  tPageManager& operator=(const tPageManager&) = delete;

  // Context: tasks (tests: the set-up thread). Lock: the UI lock, then the
  // drawing lock. Builds the window of id on the shared canvas attached to
  // surface, registers it and reports its flags; ref then holds it. A window
  // that is not registered is destroyed at once and ref stays empty.
  // Returns kCreateOk, kCreateNoWindow or kCreateNoHandle.
  int32_t CreateWindow(const tHandle& surface, const tWindowId& id, int16_t x, int16_t y,
                       int16_t width, int16_t height, int32_t language, tMailAddress requester,
                       const tWindowParams& params, tWindowRef& ref, tWindowFlags& flags);
  // The one canvas, made on the first call and attached to surface whenever
  // it is attached to another one.
  tCanvasRef GetCanvas(const tHandle& surface, tMailAddress requester);
  // 0; 4 when the window's registrable flag is clear; 5 when the handle
  // could not be had. Writes the window key into ref and the window.
  int32_t RegisterWindow(tDialog& window, tWindowRef& ref) override;
  // Runs the window's event dispatcher under the UI lock; a handle that
  // names no window is ignored.
  void DispatchEvent(const tWindowRef& ref, int32_t event, int32_t arg1 = 0, int32_t arg2 = 0);

  // Record 26 read over the defaults; a missing or short record is stored
  // with the values in hand.
  void LoadSettings(tPageSettings& out);
  // Stores record 26, then ApplySettings.
  void SaveSettings(const tPageSettings& settings);
  // Copies the settings in under the UI lock, then commits record 26.
  void ApplySettings(const tPageSettings& settings);
  // Writes the default menus (group 0) and pages (group 1) and the two
  // full-screen layouts (groups 4 and 5); reset deletes every group first.
  // Returns 0.
  int32_t BuildDefaultLayouts(bool reset);
  // DataStorage (6), Graphics (10) and GroupManager (11) ready: once all
  // three are, the layouts are built and the compositor is started.
  void OnComponentReady(int32_t component);
  // Fills the display's image list 0 with the framework's images.
  void RegisterImages();

  // The applied copy; windows read its fields without a lock.
  const tPageSettings& Settings() const { return settings_; }
  tMutex& UiLock() { return uiLock_; }
  tMutex& DrawingLock() { return drawingLock_; }
  int32_t NextSerial() const { return nextSerial_.load(); }

 private:
  const tWindowFactoryRow* FindRow(const tWindowId& id) const;

  std::span<const tWindowFactoryRow> factory_;
  tPageSettings settings_{0, 0, 0, 0, 0};
  tCanvasRef canvas_;
  // Stays the empty address: the page manager has no mailbox.
  tMailAddress address_;
  uint8_t groupManagerReady_ = 0;
  uint8_t graphicsReady_ = 0;
  uint8_t dataStorageReady_ = 0;
  tMutex uiLock_;
  tMutex drawingLock_;
  std::atomic<int32_t> nextSerial_{0};
};

// The program's page manager, built by the static set-up.
extern tStaticObject<tPageManager> gPageManager;

// The callers' way to the page manager's settings and layouts.
class tPageManagerClient {
 public:
  void LoadSettings(tPageSettings& out) { gPageManager->LoadSettings(out); }
  void SaveSettings(const tPageSettings& settings) { gPageManager->SaveSettings(settings); }
  int32_t BuildDefaultLayouts(bool reset) { return gPageManager->BuildDefaultLayouts(reset); }
};

// A bearing (radians) as text: whole degrees 0..359; in aviation mode three
// digits with 0 shown as 360; then the degree sign and the suffix.
tString FormatBearingText(double angle, int32_t operatingMode, const tString& suffix);
// The value right-aligned to width with the fill character.
tString FormatBearingNumber(int16_t value, int width, char fill);

}  // namespace ui::framework
