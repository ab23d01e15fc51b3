#pragma once
// A display object for benchmarks that draw on surfaces: identity grey
// levels, no fonts or image lists, and a surface-memory total.

#include "graphics/display_port.h"

namespace graphics {

class tBenchDisplay : public tDisplayPort {
 public:
  void Lock() override {}
  void Unlock() override {}
  uint8_t GreyLevel(uint8_t value) override { return value & 15; }
  const tFont* Font(int) override { return nullptr; }
  tImageList* ImageList(int) override { return nullptr; }
  int ImageCount(const tImageList*) override { return 0; }
  tRasterArray ImagePlanes(const tImageList*, int) override { return {}; }
  int SymbolCount(const tImageList*) override { return 0; }
  int SymbolImage(const tImageList*, int) override { return -1; }
  bool GetImageEntry(const tImageList*, int, tImageEntry*) override { return false; }
  int32_t SurfaceBytes() override { return bytes_; }
  void AddSurfaceBytes(int32_t delta) override { bytes_ += delta; }
  uint8_t* ScreenImageBits(int32_t* bytes) override {
    *bytes = 0;
    return nullptr;
  }

 private:
  int32_t bytes_ = 0;
};

}  // namespace graphics
