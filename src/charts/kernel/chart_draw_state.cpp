/*
 * Keeps the drawing settings of a chart surface and the shared tables of fonts, image sets and
 * dash patterns they pick from. Registering fills a table slot; selecting copies that slot's
 * pointers into the surface, so a surface keeps what it had until it selects again, even if the
 * slot changes. ChartInitDrawState has to come first, as it overwrites the whole surface. The
 * move, line and plot calls then check the surface and turn kernel y into a row before they act.
 */
#include "charts/kernel/chart_draw_state.h"

#include "charts/kernel/chart_lines.h"
#include "charts/kernel/chart_numeric.h"
#include "charts/kernel/surface_raster.h"

namespace charts::kernel {

using raster::CheckDrawable;
using raster::InsideClip;

namespace {

// The kernel's single instances, guarded by the glue's engine-wide mutex.
std::array<const ChartFont*, kChartBitmapFontSlots> gBitmapFonts{};
// Entries borrow their data: registered bytes and anchors are not copied, so they must stay valid
// while a slot or a surface points to them.
std::array<ChartImageSet, kChartImageSetSlots> gImageSets{};
std::array<ChartDashPattern, kChartDashPatternSlots> gDashPatterns{};

// The dash state of a fresh selection: at the first bit, one pixel per bit.
void RestartDash(ChartSurface* s) {
  ResetDashState(s);
  s->dashRepeat = 1;
  s->dashCounterA = 1;
}

// Points the dash bytes `offset` bytes into the selected pattern.
void AimDash(ChartSurface* s, const ChartDashPattern& pattern, int32_t offset) {
  // The caller keeps offset below the length. Offset 2 into a 6-byte pattern leaves 4 bytes; an
  // empty slot gives a null pointer and 0 left.
  s->dashBytes = pattern.bytes != nullptr ? pattern.bytes + offset : nullptr;
  s->dashBytesLeft = pattern.bytes != nullptr ? pattern.length - offset : 0;
}

}  // namespace

const std::array<const ChartFont*, kChartBitmapFontSlots>& ChartBitmapFontTable() {
  return gBitmapFonts;
}

const std::array<ChartImageSet, kChartImageSetSlots>& ChartFontTable() {
  return gImageSets;
}

const std::array<ChartDashPattern, kChartDashPatternSlots>& ChartDashPatternTable() {
  return gDashPatterns;
}

// Surfaces keep the pointers they copied earlier, so clearing the tables alone does not detach
// them from registered data.
void ClearChartDrawTables() {
  gBitmapFonts.fill(nullptr);
  gImageSets.fill(ChartImageSet{});
  gDashPatterns.fill(ChartDashPattern{});
}

ChartStatus ChartInitDrawState(ChartSurface* s, int32_t width, int32_t height,
                               uint32_t* pixels) {
  if (s == nullptr) return kDrawMissingArgument;
  if (width <= 0) return kDrawBadWidth;
  if (height <= 0) return kDrawBadHeight;
  *s = ChartSurface{};
  s->pixels = pixels;
  s->pixelsPerWord = 8;
  s->width = width;
  s->height = height;
  // Eight four-bit pixels fill a word, rounded up: width 13 takes (13 + 7) / 8 = 2 words. The sum
  // is done in 64 bits because a width near the int32_t limit would overflow.
  s->wordsPerRow = static_cast<int32_t>((int64_t{width} + 7) / 8);
  s->rows = height;
  s->rasterBytes = SaturateToInt32(int64_t{s->wordsPerRow} * height * 4);
  s->rasterOp = kRasterCopy;
  s->colour = 15;
  s->clipX1 = width - 1;
  s->clipY1 = height - 1;
  s->xScale = s->yScale = 1;
  s->imageXScale = s->imageYScale = 1;
  s->lineWidth = 1;
  RestartDash(s);
  return kChartOk;
}

ChartStatus ChartSetRasterOp(ChartSurface* s, int32_t op) {
  if (s == nullptr) return kDrawMissingArgument;
  if (op != kRasterCopy && op != kRasterAnd && op != kRasterOr && op != kRasterXor)
    return kDrawBadRasterOp;
  s->rasterOp = static_cast<uint8_t>(op);
  // The operation is already stored here: the XOR status reports a clash with wide lines, it does
  // not refuse the call. ChartSetThickLines reports the same clash from the other side.
  return op == kRasterXor && s->wideLines ? kDrawXorMeetsWideLines : kChartOk;
}

ChartStatus ChartSetThickLines(ChartSurface* s, int32_t on) {
  if (s == nullptr) return kDrawMissingArgument;
  if (on != 0 && on != 1) return kDrawBadWideLines;
  s->wideLines = on;
  return on && s->rasterOp == kRasterXor ? kDrawWideLinesMeetXor : kChartOk;
}

ChartStatus ChartSetLineWidth(ChartSurface* s, int32_t width) {
  if (s == nullptr) return kDrawMissingArgument;
  if (width <= 0) return kDrawBadLineWidth;
  s->lineWidth = width;
  return kChartOk;
}

ChartStatus ChartSetColor(ChartSurface* s, int32_t colour) {
  if (s == nullptr) return kDrawMissingArgument;
  if (colour < 0 || colour > 15) return kDrawBadColour;
  s->colour = static_cast<uint8_t>(colour);
  return kChartOk;
}

ChartStatus ChartSetFont(ChartSurface* s, int32_t slot) {
  if (s == nullptr) return kDrawMissingArgument;
  if (slot < 0 || slot >= kChartBitmapFontSlots) return kDrawBadFontSlot;
  s->fontSlot = slot;
  // An unregistered slot gives a null font and still answers OK.
  s->font = gBitmapFonts[slot];
  return kChartOk;
}

ChartStatus ChartRegisterFont(const ChartFont* font, int32_t slot) {
  if (font == nullptr) return kDrawMissingArgument;
  if (slot < 0 || slot >= kChartBitmapFontSlots) return kDrawBadFontSlot;
  gBitmapFonts[slot] = font;
  return kChartOk;
}

ChartStatus ChartSetPattern(ChartSurface* s, int32_t slot) {
  if (s == nullptr) return kDrawMissingArgument;
  if (slot < 0 || slot >= kChartDashPatternSlots) return kDrawBadDashPattern;
  s->dashPattern = static_cast<uint8_t>(slot);
  s->dashSubPattern = 0;
  AimDash(s, gDashPatterns[slot], 0);
  RestartDash(s);
  return kChartOk;
}

ChartStatus ChartSetPatternPhase(ChartSurface* s, int32_t phase) {
  if (s == nullptr) return kDrawMissingArgument;
  // Only the low eight bits count, so phase 257 selects sub-pattern 1.
  const uint8_t sub = static_cast<uint8_t>(phase);
  s->dashSubPattern = sub;
  if (s->dashPattern < kChartDashPatternSlots) {
    const ChartDashPattern& pattern = gDashPatterns[s->dashPattern];
    // Only the six one-byte sub-patterns of pattern 0 are ever addressed
    // this way; the registered length keeps any other pattern's bytes from
    // being read past their end.
    const int64_t offset = int64_t{sub} * pattern.byteCount;
    // With one byte each, sub-pattern 3 starts at offset 3. An offset that fails the test leaves
    // the dash bytes where they were, although dashSubPattern has already changed.
    if (offset >= 0 && offset < 6 && offset < pattern.length)
      AimDash(s, pattern, static_cast<int32_t>(offset));
  }
  RestartDash(s);
  return kChartOk;
}

ChartStatus ChartSetPatternOn(ChartSurface* s, int32_t on) {
  if (s == nullptr) return kDrawMissingArgument;
  if (on != 0 && on != 1) return kDrawBadDashSwitch;
  s->dashEnabled = on;
  // Unlike a fresh selection, switching keeps the chosen pattern and does not go through
  // RestartDash.
  ResetDashState(s);
  return kChartOk;
}

ChartStatus ChartRegisterPattern(const uint8_t* bytes, int32_t slot, int32_t width,
                                 int32_t height, int32_t byteCount, int32_t length) {
  if (slot < 0 || slot >= kChartDashPatternSlots) return kDrawBadDashPattern;
  // Null bytes or a length of 0 or less empty the slot. Pointer and length are cleared together,
  // so AimDash can go by the pointer alone.
  const bool empty = bytes == nullptr || length <= 0;
  gDashPatterns[slot] = {empty ? nullptr : bytes, width, height, byteCount, empty ? 0 : length};
  return kChartOk;
}

ChartStatus ChartSetTextBackground(ChartSurface* s, int32_t on, int32_t colour) {
  if (s == nullptr) return kDrawMissingArgument;
  if (on != 0 && on != 1) return kDrawBadTransparency;
  if (colour < 0 || colour > 15) return kDrawBadTransparentColour;
  s->transparent = on;
  s->transparentColour = static_cast<uint8_t>(colour);
  return kChartOk;
}

ChartStatus ChartSetTextAngle(ChartSurface* s, int32_t degrees) {
  if (s == nullptr) return kDrawMissingArgument;
  if (degrees < 0 || degrees > 359) return kDrawBadFontAngle;
  s->fontAngle = degrees;
  return kChartOk;
}

ChartStatus ChartRegisterMarkerSet(ChartSurface* s, const uint8_t* data, int32_t dataBytes,
                                   int32_t slot, int32_t width, int32_t height,
                                   int32_t bytesPerImage, const ChartImageAnchor* anchors,
                                   int32_t anchorCount) {
  if (s == nullptr || data == nullptr) return kDrawMissingArgument;
  if (slot < 0 || slot >= kChartImageSetSlots) return kDrawBadImageSet;
  const bool noAnchors = anchors == nullptr || anchorCount <= 0;
  // Bytes per row come from the image size: 32 bytes over 16 rows give 2, and a height of 0 or
  // less gives 0 instead of a division by zero.
  gImageSets[slot] = {data,
                      dataBytes > 0 ? dataBytes : 0,
                      width,
                      height,
                      bytesPerImage,
                      height > 0 ? bytesPerImage / height : 0,
                      noAnchors ? nullptr : anchors,
                      noAnchors ? 0 : anchorCount};
  // Registering also selects the set and puts image number, direction and scales back to their
  // starting values; ChartSelectMarkerSet leaves those as they are.
  s->imageSet = static_cast<uint8_t>(slot);
  s->imageNumber = 0;
  s->imageData = data;
  s->imageDirection = 0;
  s->imageXScale = s->imageYScale = 1;
  return kChartOk;
}

ChartStatus ChartSelectMarkerSet(ChartSurface* s, int32_t slot) {
  if (s == nullptr) return kDrawMissingArgument;
  if (slot < 0 || slot >= kChartImageSetSlots) return kDrawBadImageSet;
  s->imageSet = static_cast<uint8_t>(slot);
  s->imageData = gImageSets[slot].data;
  return kChartOk;
}

ChartStatus ChartMarkReadOnly(ChartSurface* s) {
  if (s == nullptr) return kDrawMissingArgument;
  s->closed = 1;
  return kChartOk;
}

ChartStatus ChartMoveTo(ChartSurface* s, int32_t x, int32_t y) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  // The pen moves even when the point lies outside the clip; the status only reports it.
  s->penX = x;
  s->penY = raster::RowOf(s, y);
  return InsideClip(s, s->penX, s->penY) ? kChartOk : kDrawOutsideClip;
}

ChartStatus ChartLineTo(ChartSurface* s, int32_t x, int32_t y) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  return DrawChartLine(s, x, raster::RowOf(s, y));
}

ChartStatus ChartPlot(ChartSurface* s, int32_t x, int32_t y) {
  if (const ChartStatus check = CheckDrawable(s); check != kChartOk) return check;
  s->penX = x;
  s->penY = raster::RowOf(s, y);
  if (!InsideClip(s, s->penX, s->penY)) return kDrawOutsideClip;
  // A dash bit is asked for only when the point is inside the clip. A gap draws nothing and still
  // answers OK, with the pen already moved.
  if (!NextDashBit(s)) return kChartOk;
  if (s->wideLines && s->lineWidth > 1)
    PutSurfaceDot(s, s->penX, s->penY);
  else
    PutSurfacePixel(s, s->penX, s->penY);
  return kChartOk;
}

}  // namespace charts::kernel
