#pragma once
// What the display object asks of the host's screen image besides taking
// frames (tFrameSink): the panel's contrast, brightness and backlight, the
// pixels of the screen image for a surface that draws straight into them, and
// two hooks the host may use. The host's screen image implements it; the
// display relies on nothing it returns but the pixels.

#include <cstdint>

#include "graphics/layer.h"

namespace graphics {

class tDisplayHost {
 public:
  virtual ~tDisplayHost() = default;

  // Levels as the display settings hold them; 10 is neutral.
  virtual void SetLcdContrast(int16_t level) = 0;
  virtual void SetLcdBrightness(int16_t level) = 0;
  virtual void SetLcdBacklight(bool on) = 0;
  // Told after every backlight change, with the state the panel now has.
  virtual void BacklightChanged(bool on) {}
  // Called under the display mutex when a task asks the display to sync with
  // the host.
  virtual void DisplayHook() {}
  // The screen image's pixels and their size in bytes; null without an image.
  virtual uint8_t* ScreenImageBits(int32_t* bytes) {
    *bytes = 0;
    return nullptr;
  }
};

}  // namespace graphics
