#include "graphics/screen_link.h"

#include "host/screen_image.h"
#include "platform/thread.h"

namespace graphics {

void tScreenImageLink::PresentFrame(const tRaster& frame) {
  // The host reads a whole frame; a smaller raster would be read past its end.
  if (frame.width != kScreenHeight || frame.height != kScreenWidth || !frame.Bytes()) return;
  CopyLcdToDib(frame.Bytes());
}

void tScreenImageLink::SetLcdContrast(int16_t level) {
  host::SetLcdContrast(level);
}

void tScreenImageLink::SetLcdBrightness(int16_t level) {
  host::SetLcdBrightness(level);
}

void tScreenImageLink::SetLcdBacklight(bool on) {
  host::SetLcdBacklight(on);
}

void tScreenImageLink::BacklightChanged(bool) {
  HostBacklightChanged();
}

void tScreenImageLink::DisplayHook() {
  HostDisplayHook();
}

uint8_t* tScreenImageLink::ScreenImageBits(int32_t* bytes) {
  uint8_t* bits = nullptr;
  GetScreenImageBits(&bits);
  *bytes = bits ? kScreenPixels : 0;
  return bits;
}

tScreenImageLink& TheScreenImageLink() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static tScreenImageLink link;
  return link;
}

}  // namespace graphics
