/*
 * Keeps one memory block of header, palette and pixels, and turns packed 4-bit frames into it.
 * Frames change the pixels and the display settings change the palette; both paths end in
 * ChangedLocked, which raises the generation and calls the listener. Readers get copies made under
 * the same lock, either at once through Snapshot or by the request and collect steps of the screen
 * copy. Methods ending in Locked rely on the caller holding lock_. The free functions at the end
 * forward to the single shared instance, apart from two empty hooks.
 */
#include "host/screen_image.h"
#include "platform/thread.h"

#include <cstring>

namespace host {

namespace {

const uint32_t kBaseColours[16] = {0x000000, 0x303030, 0x404040, 0x505050, 0x909090, 0xA0A0A0,
                                   0xA8A8A8, 0xB0B0B0, 0xB8B8B8, 0xC0C0C0, 0xC8C8C8, 0xD0D0D0,
                                   0xD8D8D8, 0xE0E0E0, 0xF0F0F0, 0xFFFFFF};

int Clamp255(int v) {
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Writes the low byte first whatever the byte order of the machine.
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

uint32_t ScreenBaseColour(int index) {
  // Indexes 16 to 255 give black, which lets the palette loop ask for all 256 entries.
  return index >= 0 && index < 16 ? kBaseColours[index] : 0;
}

tScreenImage::tScreenImage() = default;
tScreenImage::~tScreenImage() = default;

void tScreenImage::SetChangeListener(tChangeListener listener, void* context) {
  platform::MutexGuard guard(lock_);
  listener_ = listener;
  listenerContext_ = context;
}

void tScreenImage::ChangedLocked() {
  // Raised before the call, so a listener that reads Generation already sees the new value.
  generation_.fetch_add(1);
  if (listener_ != nullptr) listener_(listenerContext_);
}

uint8_t* tScreenImage::PaletteLocked() {
  return block_.get() + kScreenHeaderBytes;
}
uint8_t* tScreenImage::PixelsLocked() {
  return block_.get() + kScreenHeaderBytes + kScreenPaletteBytes;
}

void tScreenImage::Create() {
  platform::MutexGuard guard(lock_);
  const size_t size = kScreenHeaderBytes + kScreenPaletteBytes + kScreenPixels;
  // The trailing () zeroes the block, so header fields not set below are 0, as are the high bytes
  // of the two-byte fields at 12 and 14.
  block_.reset(new uint8_t[size]());
  uint8_t* h = block_.get();
  Put32(h + 0, kScreenHeaderBytes);
  Put32(h + 4, kScreenWidth);
  Put32(h + 8, static_cast<uint32_t>(-kScreenHeight));  // top row first
  h[12] = 1;                                            // planes
  h[14] = 8;                                            // bits per pixel
  Put32(h + 32, 256);                                   // colours used
  RebuildPaletteLocked();
  static const uint8_t kBlackFrame[kFrameBytes] = {};
  ConvertLocked(kBlackFrame);
  ChangedLocked();
}

void tScreenImage::Free() {
  platform::MutexGuard guard(lock_);
  // A finished screen copy lives in pendingCopy_, not in the block, so it can still be collected
  // after this.
  block_.reset();
  ChangedLocked();
}

bool tScreenImage::Exists() {
  platform::MutexGuard guard(lock_);
  return block_ != nullptr;
}

void tScreenImage::RebuildPaletteLocked() {
  // The setters may run before Create; they keep their value, and Create builds the palette from
  // it.
  if (!block_) return;
  uint8_t* palette = PaletteLocked();
  for (int i = 0; i < 256; ++i) {
    const uint32_t base = ScreenBaseColour(i);
    int channel[3] = {static_cast<int>((base >> 16) & 0xFF), static_cast<int>((base >> 8) & 0xFF),
                      static_cast<int>(base & 0xFF)};
    for (int& v : channel) {
      // Contrast spreads values around 128, and level 10 is neutral. At level 20, 48 becomes 128 +
      // (-80 * 30) / 20 = 8. Pure black and pure white lie outside the range and are not
      // stretched.
      if (v >= 16 && v <= 240) v = Clamp255(128 + ((v - 128) * (contrast_ + 10)) / 20);
      // With the backlight on, brightness 10 adds nothing and 5 takes off 32. With it off,
      // brightness is ignored and 96 is taken off, so white drops to 159.
      v = backlight_ ? v + (brightness_ * 64) / 10 - 64 : v - 96;
      v = Clamp255(v);
    }
    palette[4 * i + 0] = static_cast<uint8_t>(channel[2]);
    palette[4 * i + 1] = static_cast<uint8_t>(channel[1]);
    palette[4 * i + 2] = static_cast<uint8_t>(channel[0]);
    palette[4 * i + 3] = 0;
  }
}

void tScreenImage::ConvertLocked(const uint8_t* frame) {
  uint8_t* pixels = PixelsLocked();
  // GetBits hands out this very buffer; a caller that drew there has nothing to convert, and
  // unpacking it onto itself would destroy the picture.
  if (frame == pixels) return;
  for (int k = 0; k < kScreenWidth; ++k) {
    const uint8_t* line = frame + k * (kScreenHeight / 2);
    for (int j = 0; j < kScreenHeight; ++j) {
      const uint8_t byte = line[j / 2];
      const uint8_t value = (j & 1) ? (byte & 0x0F) : (byte >> 4);
      // The high half of a byte is the even j. For k = 2, j = 3 the value is the low half of frame
      // byte 241 and lands in row 236, column 2.
      pixels[(kScreenHeight - 1 - j) * kScreenWidth + k] = value;
    }
  }
}

void tScreenImage::CopyLcdToDib(const uint8_t* frame) {
  platform::MutexGuard guard(lock_);
  if (!block_ || frame == nullptr) return;
  // Tested only once there is an image and a frame, so an earlier request stays pending until
  // then. It must come before ConvertLocked, which overwrites the old pixels.
  if (copyRequested_.exchange(false)) {
    if (!pendingCopy_) pendingCopy_.reset(new tScreenSnapshot);
    std::memcpy(pendingCopy_->pixels, PixelsLocked(), kScreenPixels);
    std::memcpy(pendingCopy_->palette, PaletteLocked(), kScreenPaletteBytes);
    copyReady_.store(true);
  }
  ConvertLocked(frame);
  ChangedLocked();
}

void tScreenImage::GetBits(uint8_t** bits) {
  // The lock covers only fetching the pointer, not its later use; Create and Free both make it
  // invalid.
  platform::MutexGuard guard(lock_);
  *bits = block_ ? PixelsLocked() : nullptr;
}

void tScreenImage::Sync(uint8_t** bits) {
  (void)bits;
  // Getting the lock means that a conversion already under way has finished.
  platform::MutexGuard guard(lock_);
}

void tScreenImage::SetContrast(int16_t level) {
  platform::MutexGuard guard(lock_);
  contrast_ = level;
  RebuildPaletteLocked();
  ChangedLocked();
}

void tScreenImage::SetBrightness(int16_t level) {
  platform::MutexGuard guard(lock_);
  brightness_ = level;
  RebuildPaletteLocked();
  ChangedLocked();
}

void tScreenImage::SetBacklight(bool on) {
  platform::MutexGuard guard(lock_);
  backlight_ = on;
  RebuildPaletteLocked();
  ChangedLocked();
}

void tScreenImage::RequestCopy() {
  copyRequested_.store(true);
}

void tScreenImage::TakeCopyNow() {
  platform::MutexGuard guard(lock_);
  // Cleared even without an image; a request left set would make the next frame copy again.
  copyRequested_.store(false);
  if (!block_) return;
  if (!pendingCopy_) pendingCopy_.reset(new tScreenSnapshot);
  std::memcpy(pendingCopy_->pixels, PixelsLocked(), kScreenPixels);
  std::memcpy(pendingCopy_->palette, PaletteLocked(), kScreenPaletteBytes);
  copyReady_.store(true);
}

bool tScreenImage::TakeCopy(tScreenSnapshot& out) {
  // A cheap test without the lock for frequent polling. The exchange below decides under the lock,
  // so one finished copy is handed out once.
  if (!copyReady_.load()) return false;
  platform::MutexGuard guard(lock_);
  if (!copyReady_.exchange(false) || !pendingCopy_) return false;
  out = *pendingCopy_;
  return true;
}

bool tScreenImage::Snapshot(tScreenSnapshot& out) {
  platform::MutexGuard guard(lock_);
  if (!block_) return false;
  std::memcpy(out.pixels, PixelsLocked(), kScreenPixels);
  std::memcpy(out.palette, PaletteLocked(), kScreenPaletteBytes);
  return true;
}

bool tScreenImage::Header(uint8_t out[kScreenHeaderBytes]) {
  platform::MutexGuard guard(lock_);
  if (!block_) return false;
  std::memcpy(out, block_.get(), kScreenHeaderBytes);
  return true;
}

void tScreenImage::AddStatusLine(const char* text) {
  if (text == nullptr) return;
  platform::MutexGuard guard(lock_);
  size_t length = std::strlen(text) + 1;
  // The length includes the terminator, so at most 91 characters are kept; a text of 200 is cut to
  // 91.
  if (length >= kStatusLineBytes) length = kStatusLineBytes - 1;
  // Compared over the kept length, terminator included.
  const char* last = status_[statusLast_];
  // Drops a text equal to the latest line only: A, A, B, A is stored as A, B, A.
  if (std::strncmp(last, text, length - 1) == 0 && last[length - 1] == 0) return;
  std::memcpy(status_[statusNext_], text, length - 1);
  status_[statusNext_][length - 1] = 0;
  statusLast_ = statusNext_;
  // Once the ring is full, the next slot holds the oldest line, which the next text overwrites.
  statusNext_ = static_cast<int16_t>((statusNext_ + 1) % kStatusLines);
  ChangedLocked();
}

int tScreenImage::StatusLines(char out[kStatusLines][kStatusLineBytes]) {
  platform::MutexGuard guard(lock_);
  int n = 0;
  for (int i = 0; i < kStatusLines; ++i) {
    // Starting at the next slot gives oldest first. After three lines it visits the empty slots 3
    // to 9, then 0, 1, 2.
    const char* line = status_[(statusNext_ + i) % kStatusLines];
    if (line[0] != 0) std::memcpy(out[n++], line, kStatusLineBytes);
  }
  return n;
}

tScreenImage& TheScreenImage() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static tScreenImage image;
  return image;
}

void CreateScreenImage() {
  TheScreenImage().Create();
}
void FreeScreenImage() {
  TheScreenImage().Free();
}
void CopyLcdToDib(const uint8_t* frame) {
  TheScreenImage().CopyLcdToDib(frame);
}
void GetScreenImageBits(uint8_t** bits) {
  TheScreenImage().GetBits(bits);
}
void SyncScreenImage(uint8_t** bits) {
  TheScreenImage().Sync(bits);
}
void SetLcdContrast(int16_t level) {
  TheScreenImage().SetContrast(level);
}
void SetLcdBrightness(int16_t level) {
  TheScreenImage().SetBrightness(level);
}
void SetLcdBacklight(bool on) {
  TheScreenImage().SetBacklight(on);
}
void HostBacklightChanged() {}
void HostDisplayHook() {}
int16_t GetDisplayAdjust() {
  return TheScreenImage().DisplayAdjust();
}
// Only stores the value: unlike the contrast and brightness setters, it neither rebuilds the
// palette nor notifies the listener.
void SetDisplayAdjust(int16_t value) {
  TheScreenImage().SetDisplayAdjust(value);
}
void AddStatusLine(const char* text) {
  TheScreenImage().AddStatusLine(text);
}

}  // namespace host
