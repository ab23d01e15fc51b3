#pragma once
// What a surface needs of the display object and of the host's screen image.
// The display object implements tDisplayPort; the host's screen image (or a
// test recorder) implements tFrameSink.

#include <cstdint>

#include "graphics/layer.h"
#include "graphics/raster.h"

namespace graphics {

class tFont;       // a font of the display's font table
class tImageList;  // one of the display's 100 image lists

// What drawing an image needs of one entry of an image list.
struct tImageEntry {
  tRasterArray planes;  // shared with the list; the first plane is the picture
  int16_t anchorX = 0;  // the point placed at the drawing position when asked
  int16_t anchorY = 0;
  uint8_t level = 2;  // drawn for the image's levels 2 and 3
};

class tDisplayPort {
 public:
  virtual ~tDisplayPort() = default;

  // The display mutex; recursive.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

  // The grey table: colour value 0..255 to grey level 0..15.
  virtual uint8_t GreyLevel(uint8_t value) = 0;
  // Entry index (0..33) of the font table; null when empty. Fonts are
  // constant data.
  virtual const tFont* Font(int index) = 0;
  // Image list index (0..99).
  virtual tImageList* ImageList(int index) = 0;
  // Under Lock: the number of images of a list, and the planes of one image
  // (none for an empty entry).
  virtual int ImageCount(const tImageList* list) = 0;
  virtual tRasterArray ImagePlanes(const tImageList* list, int index) = 0;
  // Under Lock: the number of symbols of a list, and the image index that
  // symbol k (id 10000 + k, 0 <= k < count) names.
  virtual int SymbolCount(const tImageList* list) = 0;
  virtual int SymbolImage(const tImageList* list, int symbol) = 0;
  // Under Lock: a copy of image index (0 <= index < count) of a list, its
  // planes shared; false for an empty entry.
  virtual bool GetImageEntry(const tImageList* list, int index, tImageEntry* out) = 0;

  // Under Lock: the total of surface memory, which surfaces raise and lower.
  virtual int32_t SurfaceBytes() = 0;
  virtual void AddSurfaceBytes(int32_t delta) = 0;

  // The host's screen image pixels for a surface that draws straight into
  // them, and their size in bytes; null when there is no screen image.
  virtual uint8_t* ScreenImageBits(int32_t* bytes) = 0;
};

class tDisplayLock {
 public:
  explicit tDisplayLock(tDisplayPort& d) : d_(d) { d_.Lock(); }
  ~tDisplayLock() { d_.Unlock(); }
  tDisplayLock(const tDisplayLock&) = delete;
  tDisplayLock& operator=(const tDisplayLock&) = delete;

 private:
  tDisplayPort& d_;
};

class tFrameSink {
 public:
  virtual ~tFrameSink() = default;
  // Takes one finished frame: a landscape raster of 4-bit pixels. The sink
  // copies what it needs before it returns.
  virtual void PresentFrame(const tRaster& frame) = 0;
};

}  // namespace graphics
