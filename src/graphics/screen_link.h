#pragma once
// The display's side of the PC host's screen image: frames, contrast,
// brightness and backlight go to the one screen image of the program.

#include "graphics/display_host.h"
#include "graphics/display_port.h"
#include "graphics/layer.h"

namespace graphics {

class tScreenImageLink : public tDisplayHost, public tFrameSink {
 public:
  // Only a whole screen (240 x 180 in the raster's landscape order) goes to
  // the screen image.
  void PresentFrame(const tRaster& frame) override;
  void SetLcdContrast(int16_t level) override;
  void SetLcdBrightness(int16_t level) override;
  void SetLcdBacklight(bool on) override;
  void BacklightChanged(bool on) override;
  void DisplayHook() override;
  uint8_t* ScreenImageBits(int32_t* bytes) override;
};

// The link the program's display object is bound to.
tScreenImageLink& TheScreenImageLink();

}  // namespace graphics
