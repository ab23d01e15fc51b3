#pragma once
// tDisplay: the unit's LCD as the firmware sees it, one object for the whole
// program. It owns everything about the screen that is not a single surface:
// the grey table, the colour scheme in use, the 100 image lists, the
// backlight with its time-out, contrast and brightness, the budget of surface
// memory and the creation and showing of surfaces.
//
// Every operation runs in the caller's task under the display mutex, except
// GetBacklight, IsBacklightTimedOut and NoteActivity. Results are 0 for
// success and 1, 2 or 3 as each operation says.

#include <atomic>
#include <cstdint>

#include "graphics/colour_scheme.h"
#include "graphics/display_host.h"
#include "graphics/display_port.h"
#include "graphics/image_list.h"
#include "graphics/layer.h"
#include "graphics/pixel_buffer.h"
#include "graphics/surface.h"
#include "kernel/handle.h"
#include "kernel/system_lock.h"
#include "platform/clock.h"

namespace kernel {
class tStream;
}  // namespace kernel

namespace graphics {

struct tDisplaySettings;

// Fixed facts about the screen that nothing reads any more; kept with their
// stream form.
struct tDisplayInfo {
  int16_t values[6] = {0, 256, 180, 240, 20, 10};  // [2], [3]: width and height, canvas order
  double scale = 1.0;
};
// The first two values, the third and fourth as a point, the last two, then
// the double.
void WriteDisplayInfo(tStream& stream, const tDisplayInfo& info);

// Milliseconds of a free-running clock that wraps after 2^32.
using tMillisecondClock = uint32_t (*)();

// True while the unit runs on external power.
using tExternalPowerQuery = bool (*)();

class tDisplay : public tDisplayPort {
 public:
  tDisplay();
  ~tDisplay() override;
  tDisplay(const tDisplay&) = delete;
  tDisplay& operator=(const tDisplay&) = delete;

  // ---- bindings (static set-up and tests) ---------------------------------
  // Each may be null: without a host nothing is told, without a sink nothing
  // is shown, without a clock the host's millisecond tick is used, without a
  // power query the unit runs on batteries.
  void SetHost(tDisplayHost* host) { host_ = host; }
  void SetFrameSink(tFrameSink* sink) { sink_ = sink; }
  void SetClock(tMillisecondClock clock) { clock_ = clock; }
  void SetExternalPowerQuery(tExternalPowerQuery query) { externalPower_ = query; }

  // The Graphics service's start hook; there is nothing to start.
  void Start() {}

  // ---- tDisplayPort -------------------------------------------------------
  void Lock() override { mutex_.Lock(); }
  void Unlock() override { mutex_.Unlock(); }
  uint8_t GreyLevel(uint8_t value) override { return currentGrey_[value]; }
  const tFont* Font(int index) override;
  tImageList* ImageList(int index) override;
  int ImageCount(const tImageList* list) override;
  tRasterArray ImagePlanes(const tImageList* list, int index) override;
  int SymbolCount(const tImageList* list) override;
  int SymbolImage(const tImageList* list, int symbol) override;
  bool GetImageEntry(const tImageList* list, int index, tImageEntry* out) override;
  int32_t SurfaceBytes() override { return surfaceBytes_; }
  void AddSurfaceBytes(int32_t delta) override { surfaceBytes_ += delta; }
  uint8_t* ScreenImageBits(int32_t* bytes) override;

  // ---- colours and grey table ---------------------------------------------
  // The current scheme's value of a logical colour; 0 outside 0..99.
  int GetSchemeColor(int logical, uint8_t* value);
  // The grey table's entry becomes r >> 4 (g and b are not used).
  int SetPaletteEntry(uint8_t value, uint8_t r, uint8_t g, uint8_t b);
  // r, g and b all become the entry's level << 4.
  int GetPaletteEntry(uint8_t value, uint8_t* r, uint8_t* g, uint8_t* b);
  // Only table 0 exists: 0 for n = 0, else 1.
  int SelectGreyTable(int n);
  // n becomes the selector (0), or 2 when it was above 0.
  void GetGreyTable(int* n);
  // The scheme in use, 0..3 (the map drawing reads it directly).
  int32_t ColorScheme() const { return scheme_; }

  // ---- image lists --------------------------------------------------------
  // 1 for a list outside 0..99; else grows the list's images and symbols to
  // the given counts (smaller counts change nothing) and gives 0.
  int SetImageListSize(int list, int16_t images, int16_t symbols);
  // Both counts become 0. 1 for a bad list.
  int ClearImageList(int list);
  // Stores a picture of colour values (straight through the grey table), its
  // anchor packed x in bits 0-15, y in bits 16-31. 0 without effect for an
  // empty buffer, 2 for a bad list, 1 for a bad index.
  int SetImage(int list, int index, const tPixelBuffer& buffer, uint32_t anchor);
  // Stores a picture of logical colours; the buffer's pixels stay with the
  // entry, which is converted through the scheme in use now and again on
  // every scheme change. 2 for a bad list, 1 for a bad index.
  int SetSchemeImage(int list, int index, const tPixelBuffer& buffer, uint32_t anchor);
  // The symbol id (10000 on) names the image. 3 bad list, 2 bad image
  // index, 1 bad symbol id.
  int SetSymbolImage(int list, int image, int32_t symbol);
  // The pixels a scheme image was made from (shared). 2 bad list, 1 bad index
  // or an image without them.
  int GetImage(int list, int index, tPixelBuffer& out);
  // Size in canvas order. 2 bad list, 1 bad index or empty entry (0 x 0).
  int GetImageSize(int list, int index, int16_t* width, int16_t* height);

  // ---- surfaces and screen ------------------------------------------------
  // Makes a surface of canvas size w x h within the surface budget and gives
  // the first handle on it (the handle is emptied first). 1 with an empty
  // handle for a size of 0 or less, a surface beyond the budget or one that
  // cannot get its memory; else 0.
  int CreateSurface(int16_t w, int16_t h, bool withEdgeMask, int kind, tHandle& out);
  // Canvas order. 1 and 0 x 0 for a handle without an object.
  int GetSurfaceSize(const tHandle& surface, int16_t* width, int16_t* height);
  // Presents the surface on the host's screen image and runs the backlight
  // time-out. Nothing for a handle without an object.
  void ShowSurface(const tHandle& surface);
  // Hands the surface's pixels to the host's screen image as they stand,
  // without the backlight time-out.
  void UseScreenImage(const tHandle& surface);
  // Runs the host's display hook under the mutex.
  void SyncHost();
  int GetDisplayInfo(tDisplayInfo* out);

  // ---- backlight ----------------------------------------------------------
  void SetBacklight(uint8_t on);
  void GetBacklight(uint8_t* on) const { *on = requested_.load(); }
  void IsBacklightTimedOut(uint8_t* timedOut) const { *timedOut = timedOut_.load(); }
  void ToggleBacklight();
  // A key was pressed: restarts the time-out and lights a timed-out panel.
  void NoteActivity();
  // Milliseconds; 0: never.
  uint32_t BacklightTimeout() const { return timeout_.load(); }

  // ---- settings -----------------------------------------------------------
  // Scheme (a change converts the scheme images again), contrast and
  // brightness to the host, and the backlight time-out.
  void ApplySettings(const tDisplaySettings& s);
  // Copies values into the user's colour scheme under the mutex.
  void SetUserColors(const uint8_t* values, int count);

 private:
  // TODO(kernel mutex): becomes the kernel's recursive mutex with priority
  // inheritance once the kernel has one. Until then the display is guarded
  // by the system lock: a task holding it cannot be switched away, so no
  // other task can find the display half changed, and none can wait in the
  // host for a lock that a parked task holds. Nothing here may wait for a
  // task switch while holding it.
  class tMutex {
   public:
    void Lock() { EnterSystemLock(); }
    void Unlock() { LeaveSystemLock(); }
  };

  uint32_t Now() const { return clock_ ? clock_() : platform::TickCount(); }
  bool ValidList(int list) const { return list >= 0 && list < kImageListCount; }
  // Stores a picture of colour values, or of logical colours (whose buffer
  // stays with the entry as its source), then shares it with equal entries.
  int StoreImage(int list, int index, const tPixelBuffer& buffer, uint32_t anchor, bool scheme);
  // Makes every other entry holding the same picture a copy of this one.
  void ShareEqualImages(const tImage* entry);
  // Converts every scheme image again through the scheme in use.
  void ReconvertSchemeImages();
  // The part of NoteActivity that ShowSurface also runs on external power.
  void RestartTimeout();

  uint8_t grey_[kGreyTableSize];
  uint8_t* currentGrey_ = grey_;
  tImageList lists_[kImageListCount];
  tMutex mutex_;
  std::atomic<uint8_t> requested_{0};
  std::atomic<uint8_t> timedOut_{0};
  std::atomic<uint32_t> lastEvent_{0};
  std::atomic<uint32_t> timeout_{0};
  int32_t surfaceBytes_ = 0;
  int32_t scheme_ = 0;
  int32_t greySelector_ = 0;
  bool haveBrightness_ = false;
  int16_t lastBrightness_ = 0;

  tDisplayHost* host_ = nullptr;
  tFrameSink* sink_ = nullptr;
  tMillisecondClock clock_ = nullptr;
  tExternalPowerQuery externalPower_ = nullptr;
};

// The one display object of the program.
tDisplay& TheDisplay();

}  // namespace graphics
