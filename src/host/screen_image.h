#pragma once
// The screen image: the host's upright copy of the unit's 180 x 240 screen, an
// 8-bit picture with a 256-entry palette that imitates the LCD's contrast,
// brightness and backlight. Task threads convert finished 4-bit frames into it
// under the screen-image lock; the window thread only reads it (through
// Snapshot) and never draws into it.

#include <atomic>
#include <cstdint>
#include <memory>

#include "host/layer.h"
#include "platform/mutex.h"

namespace host {

constexpr int kScreenWidth = 180;
constexpr int kScreenHeight = 240;
constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
// The frame buffer: 180 lines of 240 pixels, two pixels a byte.
constexpr int kFrameBytes = kScreenPixels / 2;
constexpr int kScreenHeaderBytes = 40;
constexpr int kScreenPaletteBytes = 256 * 4;

constexpr int kStatusLines = 10;
constexpr int kStatusLineBytes = 93;

// One picture of the screen as it stood at one moment.
struct tScreenSnapshot {
  uint8_t pixels[kScreenPixels];         // palette indexes, top row first
  uint8_t palette[kScreenPaletteBytes];  // blue, green, red, 0
};

// The grey of each of the 16 levels before contrast and brightness (0x00RRGGBB).
uint32_t ScreenBaseColour(int index);

class tScreenImage {
 public:
  tScreenImage();
  ~tScreenImage();
  tScreenImage(const tScreenImage&) = delete;
  tScreenImage& operator=(const tScreenImage&) = delete;

  // Allocates the image (header, palette, pixels) and shows a black frame.
  void Create();
  void Free();
  bool Exists();

  // Converts a presented frame (kFrameBytes, see above) into the image, turned
  // upright: frame line k becomes screen column k, read from the bottom row
  // up. A pending screen copy is taken first, so it holds the picture as it
  // stood before this frame.
  void CopyLcdToDib(const uint8_t* frame);

  // The first pixel row of the image (null without one), for a surface that
  // draws straight into it.
  void GetBits(uint8_t** bits);
  // Takes and releases the lock; leaves `bits` alone.
  void Sync(uint8_t** bits);

  void SetContrast(int16_t level);
  void SetBrightness(int16_t level);
  void SetBacklight(bool on);
  int16_t Contrast() const { return contrast_; }
  int16_t Brightness() const { return brightness_; }
  bool Backlight() const { return backlight_; }
  int16_t DisplayAdjust() const { return displayAdjust_; }
  void SetDisplayAdjust(int16_t value) { displayAdjust_ = value; }

  // Screen copy: RequestCopy marks the next frame; the window thread collects
  // the picture with TakeCopy. TakeCopyNow copies the current picture at
  // once, for when no firmware will present another frame.
  void RequestCopy();
  bool CopyRequested() const { return copyRequested_.load(); }
  void TakeCopyNow();
  bool TakeCopy(tScreenSnapshot& out);

  // The current picture; false without an image.
  bool Snapshot(tScreenSnapshot& out);
  // The 40-byte picture header (width 180, height -240 for top-down rows, one
  // plane, 8 bits, 256 colours).
  bool Header(uint8_t out[kScreenHeaderBytes]);

  // Changes whenever the picture or its palette changed.
  uint32_t Generation() const { return generation_.load(); }

  // Called after every change of the generation, on the changing thread
  // (often a task) with the image's lock held: it must not take that lock,
  // wait, or call into the kernel. Null stops the calls; once SetChangeListener
  // has returned, the old listener is not running and will not be called.
  using tChangeListener = void (*)(void* context);
  void SetChangeListener(tChangeListener listener, void* context);

  // A ring of ten short status lines shown over the screen.
  void AddStatusLine(const char* text);
  // The non-empty lines from the oldest on; returns how many.
  int StatusLines(char out[kStatusLines][kStatusLineBytes]);

 private:
  void ChangedLocked();
  void RebuildPaletteLocked();
  void ConvertLocked(const uint8_t* frame);
  uint8_t* PixelsLocked();
  uint8_t* PaletteLocked();

  platform::Mutex lock_;
  std::unique_ptr<uint8_t[]> block_;  // header, palette, pixels
  int16_t contrast_ = 10;
  int16_t brightness_ = 10;
  bool backlight_ = false;
  int16_t displayAdjust_ = 0;
  std::atomic<bool> copyRequested_{false};
  std::atomic<bool> copyReady_{false};
  std::unique_ptr<tScreenSnapshot> pendingCopy_;
  std::atomic<uint32_t> generation_{0};
  tChangeListener listener_ = nullptr;
  void* listenerContext_ = nullptr;
  char status_[kStatusLines][kStatusLineBytes] = {};
  int16_t statusNext_ = 0;
  int16_t statusLast_ = 0;
};

// The one screen image of the program, and the operations the display and the
// set-up screens call.
tScreenImage& TheScreenImage();

void CreateScreenImage();
void FreeScreenImage();
void CopyLcdToDib(const uint8_t* frame);
void GetScreenImageBits(uint8_t** bits);
void SyncScreenImage(uint8_t** bits);
void SetLcdContrast(int16_t level);
void SetLcdBrightness(int16_t level);
void SetLcdBacklight(bool on);
// Hooks of the display that have nothing to do on the PC.
void HostBacklightChanged();
void HostDisplayHook();
int16_t GetDisplayAdjust();
void SetDisplayAdjust(int16_t value);
void AddStatusLine(const char* text);

}  // namespace host
