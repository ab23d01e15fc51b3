/*
 * Keeps the state that drawing shares: image lists, grey levels, the chosen colour scheme, the
 * backlight and the links to the host and the frame sink. Pixels stored in a list are converted to
 * grey rasters at once, and equal pictures share one raster; scheme images also keep their source,
 * so that a change of scheme can convert them again. Operations that change lists or colours hold
 * the display mutex, while the lookups that take a list pointer do not lock. Some operations call
 * others with the mutex held, so Lock must admit the task that already holds it.
 */
#include "graphics/display.h"

#include <utility>
#include <vector>

#include "graphics/display_settings.h"
#include "graphics/fonts.h"
#include "graphics/screen_link.h"
#include "graphics/surface.h"
#include "kernel/stream.h"
#include "platform/thread.h"

namespace graphics {

namespace {

// Holds the display mutex for a scope, so that the early returns below release it too. It cannot
// be copied, since a copy would unlock a second time.
class tDisplayGuard {
 public:
  explicit tDisplayGuard(tDisplay& d) : d_(d) { d_.Lock(); }
  ~tDisplayGuard() { d_.Unlock(); }
  tDisplayGuard(const tDisplayGuard&) = delete;
  tDisplayGuard& operator=(const tDisplayGuard&) = delete;

 private:
  tDisplay& d_;
};

// The cast is unchecked, so the handle must belong to a surface. A handle whose object is gone
// gives null, which callers test for.
tSurface* SurfaceOf(const tHandle& handle) {
  return static_cast<tSurface*>(handle.Get());
}

}  // namespace

void WriteDisplayInfo(tStream& stream, const tDisplayInfo& info) {
  for (int16_t v : info.values) stream.WriteShort(v);
  stream.WriteDouble(info.scale);
}

tDisplay::tDisplay() {
  InitialGreyTable(grey_);
}

tDisplay::~tDisplay() = default;

// ---- tDisplayPort -----------------------------------------------------------

const tFont* tDisplay::Font(int index) {
  return FontEntry(index);
}

// Takes no lock: the pointer leads into the live table, so the caller holds the display mutex
// while using it.
tImageList* tDisplay::ImageList(int index) {
  return ValidList(index) ? &lists_[index] : nullptr;
}

int tDisplay::ImageCount(const tImageList* list) {
  return list ? list->imageCount : 0;
}

tRasterArray tDisplay::ImagePlanes(const tImageList* list, int index) {
  if (!list || index < 0 || index >= list->imageCount || !list->images) return {};
  return list->images[index].raster;
}

int tDisplay::SymbolCount(const tImageList* list) {
  return list ? list->symbolCount : 0;
}

// Symbols count from 0 here, without the kFirstSymbolId offset that SetSymbolImage expects. -1
// means that there is no such symbol.
int tDisplay::SymbolImage(const tImageList* list, int symbol) {
  if (!list || symbol < 0 || symbol >= list->symbolCount || !list->symbols) return -1;
  return *list->symbols.AtInt(symbol);
}

// Copies the entry out, with its own reference to the raster, so that drawing can go on after the
// mutex is released even if the list changes. On false, out is left untouched.
bool tDisplay::GetImageEntry(const tImageList* list, int index, tImageEntry* out) {
  if (!list || index < 0 || index >= list->imageCount || !list->images) return false;
  const tImage& e = list->images[index];
  if (e.IsEmpty()) return false;
  out->planes = e.raster;
  out->anchorX = e.anchorX;
  out->anchorY = e.anchorY;
  out->level = e.substituteLevel;
  return true;
}

uint8_t* tDisplay::ScreenImageBits(int32_t* bytes) {
  *bytes = 0;
  return host_ ? host_->ScreenImageBits(bytes) : nullptr;
}

// ---- colours and grey table -------------------------------------------------

int tDisplay::GetSchemeColor(int logical, uint8_t* value) {
  // The lock covers the scheme number and the table row together, as both can be changed by other
  // calls.
  tDisplayGuard lock(*this);
  *value = logical >= 0 && logical < kLogicalColors ? graphics::ColorScheme(scheme_)[logical] : 0;
  return 0;
}

int tDisplay::SetPaletteEntry(uint8_t value, uint8_t r, uint8_t, uint8_t) {
  tDisplayGuard lock(*this);
  // Only the top four bits of red count: 0xB7 is stored as level 11, and GetPaletteEntry reads it
  // back as 0xB0. Images already converted keep their levels.
  currentGrey_[value] = static_cast<uint8_t>(r >> 4);
  return 0;
}

int tDisplay::GetPaletteEntry(uint8_t value, uint8_t* r, uint8_t* g, uint8_t* b) {
  tDisplayGuard lock(*this);
  *r = *g = *b = static_cast<uint8_t>(currentGrey_[value] << 4);
  return 0;
}

int tDisplay::SelectGreyTable(int n) {
  tDisplayGuard lock(*this);
  // Table 0 is the only one there is; selecting it again also drops the changes made by
  // SetPaletteEntry.
  if (n != 0) return 1;
  greySelector_ = 0;
  currentGrey_ = grey_;
  return 0;
}

void tDisplay::GetGreyTable(int* n) {
  // n is read as well as written: a positive value on entry is answered with 2, other values with
  // the selector.
  tDisplayGuard lock(*this);
  *n = *n > 0 ? 2 : greySelector_;
}

// ---- image lists ------------------------------------------------------------

int tDisplay::SetImageListSize(int list, int16_t images, int16_t symbols) {
  if (!ValidList(list)) return 1;
  tDisplayGuard lock(*this);
  // A list that cannot grow for want of memory keeps what it had; stores
  // beyond its end are then refused as bad indexes.
  lists_[list].Grow(images, symbols);
  return 0;
}

int tDisplay::ClearImageList(int list) {
  if (!ValidList(list)) return 1;
  tDisplayGuard lock(*this);
  lists_[list].Clear();
  return 0;
}

int tDisplay::SetImage(int list, int index, const tPixelBuffer& buffer, uint32_t anchor) {
  // An empty buffer counts as success and leaves the entry as it was, even for a bad list number.
  // SetSchemeImage has no such test.
  if (buffer.Width() == 0 || buffer.Height() == 0) return 0;
  return StoreImage(list, index, buffer, anchor, false);
}

int tDisplay::SetSchemeImage(int list, int index, const tPixelBuffer& buffer, uint32_t anchor) {
  return StoreImage(list, index, buffer, anchor, true);
}

// Builds the new entry aside and moves it into its slot only when complete. Returns 2 for a bad
// list, 1 for a bad index and 0 when stored.
int tDisplay::StoreImage(int list, int index, const tPixelBuffer& buffer, uint32_t anchor,
                         bool scheme) {
  if (!ValidList(list)) return 2;
  tDisplayGuard lock(*this);
  tImageList& l = lists_[list];
  if (index < 0 || index >= l.imageCount) return 1;
  const int16_t w = buffer.Width(), h = buffer.Height();
  const uint8_t* pixels = buffer.Pixels();

  tImage entry;
  // The anchor is packed like a point: 0xFFFE0003 means x = 3, y = -2.
  entry.anchorX = static_cast<int16_t>(anchor & 0xFFFF);
  entry.anchorY = static_cast<int16_t>(anchor >> 16);
  entry.substituteLevel = kImageSubstituteLevel;
  uint8_t levels[256];
  if (scheme) {
    // The source holds logical colours and is kept for ReconvertSchemeImages and GetImage. The
    // checksum is taken over it rather than over the raster, whose levels change with the scheme.
    entry.source = buffer;
    if (pixels) entry.checksum = ByteSum(pixels, buffer.ByteCount());
    LogicalColorLevels(currentGrey_, graphics::ColorScheme(scheme_), levels);
  } else {
    ColorValueLevels(currentGrey_, levels);
  }
  // Converted before it is shared, so that equal entries take the new
  // raster along with the rest of the entry.
  entry.raster = ConvertPixels(pixels, w, h, levels);
  // Without a kept source, the checksum has to come from the converted raster.
  if (!scheme && entry.raster) {
    const tRaster& r = entry.raster[0];
    entry.checksum = ByteSum(r.Bytes(), r.stride * r.height);
  }
  tImage& slot = *l.At(index);
  slot = std::move(entry);
  if (!slot.IsEmpty()) ShareEqualImages(&slot);
  return 0;
}

// Overwrites each other entry showing the same picture, in every list, with a copy of this one, so
// that they hold one raster between them. The anchor is copied along with the rest. Runs under the
// caller's lock.
void tDisplay::ShareEqualImages(const tImage* entry) {
  for (tImageList& l : lists_) {
    for (int16_t i = 0; i < l.imageCount; ++i) {
      tImage* other = l.At(i);
      if (other == entry || other->IsEmpty() || !entry->SamePicture(*other)) continue;
      *other = *entry;
    }
  }
}

// Converts the kept sources again with the current scheme, so scheme_ must be set beforehand and
// the mutex held. Entries without a source keep their levels.
void tDisplay::ReconvertSchemeImages() {
  uint8_t levels[256];
  LogicalColorLevels(currentGrey_, graphics::ColorScheme(scheme_), levels);
  // Entries that shared a raster before share the new one. The old rasters
  // are held until the end, so that no new one can take an old one's address.
  std::vector<std::pair<tRasterArray, tRasterArray>> done;
  for (tImageList& l : lists_) {
    for (int16_t i = 0; i < l.imageCount; ++i) {
      tImage* e = l.At(i);
      if (!e->HasSource()) continue;
      tRasterArray fresh;
      bool found = false;
      // If three entries share a raster, the first converts it and records the pair; the other two
      // find the old address here and take the same new raster.
      for (const auto& [before, after] : done) {
        if (e->raster && before.Get() == e->raster.Get()) {
          fresh = after;
          found = true;
          break;
        }
      }
      if (!found) {
        fresh = ConvertPixels(e->source.Pixels(), e->source.Width(), e->source.Height(), levels);
        // An entry that had no raster shared nothing, so there is no pair to record.
        if (e->raster) done.emplace_back(e->raster, fresh);
      }
      e->raster = fresh;
    }
  }
}

// Returns 3 for a bad list, 2 for an image outside it and 1 for a bad symbol. The image range is
// tested here, so the list must be sized before its symbols are set.
int tDisplay::SetSymbolImage(int list, int image, int32_t symbol) {
  if (!ValidList(list)) return 3;
  tDisplayGuard lock(*this);
  tImageList& l = lists_[list];
  if (image < 0 || image >= l.imageCount) return 2;
  // The lower bound is tested first, so the subtraction cannot go negative. With 5 symbols,
  // kFirstSymbolId to kFirstSymbolId + 4 are accepted.
  if (symbol < kFirstSymbolId || symbol - kFirstSymbolId >= l.symbolCount) return 1;
  *l.symbols.AtInt(symbol - kFirstSymbolId) = image;
  return 0;
}

int tDisplay::GetImage(int list, int index, tPixelBuffer& out) {
  if (!ValidList(list)) return 2;
  tDisplayGuard lock(*this);
  const tImageList& l = lists_[list];
  // Only entries stored through SetSchemeImage have a source to give back; the others are refused
  // like a bad index.
  if (index < 0 || index >= l.imageCount || !l.At(index)->HasSource()) return 1;
  out = l.At(index)->source;
  return 0;
}

int tDisplay::GetImageSize(int list, int index, int16_t* width, int16_t* height) {
  *width = *height = 0;
  if (!ValidList(list)) return 2;
  tDisplayGuard lock(*this);
  const tImageList& l = lists_[list];
  if (index < 0 || index >= l.imageCount) return 1;
  const tImage& e = *l.At(index);
  if (e.IsEmpty()) return 1;
  e.GetCanvasSize(width, height);
  return 0;
}

// ---- surfaces and screen ----------------------------------------------------

int tDisplay::CreateSurface(int16_t w, int16_t h, bool withEdgeMask, int kind, tHandle& out) {
  // The budget check and the construction run under the mutex; the handle is
  // registered outside it.
  return graphics::CreateSurface(*this, w, h, withEdgeMask, kind, out);
}

int tDisplay::GetSurfaceSize(const tHandle& surface, int16_t* width, int16_t* height) {
  tDisplayGuard lock(*this);
  tSurface* s = SurfaceOf(surface);
  if (!s) {
    *width = *height = 0;
    return 1;
  }
  s->GetCanvasSize(width, height);
  return 0;
}

void tDisplay::ShowSurface(const tHandle& surface) {
  tDisplayGuard lock(*this);
  tSurface* s = SurfaceOf(surface);
  if (!s) return;
  if (sink_) s->Present(*sink_);
  // On external power the backlight stays on: every frame counts as activity.
  if (externalPower_ && externalPower_()) RestartTimeout();
  // The unsigned difference survives the wrap: with the last event at 0xFFFFFF00 and the clock at
  // 0x00000100 it is 512. A time-out of 0 switches the check off.
  const uint32_t timeout = timeout_.load();
  // Elapsed time rather than a deadline, so that the clock's wrap-around
  // neither switches the panel off early nor keeps it on.
  if (timeout != 0 && static_cast<uint32_t>(Now() - lastEvent_.load()) > timeout &&
      !timedOut_.load()) {
    // Set before the call, so that SetBacklight takes its dark branch and leaves requested_ alone.
    // If the request was already 0, SetBacklight clears the flag again.
    timedOut_ = 1;
    SetBacklight(requested_.load());
  }
}

void tDisplay::UseScreenImage(const tHandle& surface) {
  tDisplayGuard lock(*this);
  tSurface* s = SurfaceOf(surface);
  if (s && sink_) s->Present(*sink_);
}

void tDisplay::SyncHost() {
  tDisplayGuard lock(*this);
  if (host_) host_->DisplayHook();
}

int tDisplay::GetDisplayInfo(tDisplayInfo* out) {
  tDisplayGuard lock(*this);
  *out = tDisplayInfo();
  return 0;
}

// ---- backlight --------------------------------------------------------------

void tDisplay::SetBacklight(uint8_t on) {
  tDisplayGuard lock(*this);
  lastEvent_ = Now();
  // Switching off on request ends a time-out: 0 is then stored below, and later activity finds
  // neither flag set and leaves the panel dark.
  if (on == 0) timedOut_ = 0;
  if (timedOut_.load()) {
    // Timed out: the panel stays dark, the request is kept for the next key.
    if (host_) {
      host_->SetLcdBacklight(false);
      host_->BacklightChanged(false);
    }
    return;
  }
  requested_ = on;
  if (host_) {
    host_->SetLcdBacklight(on != 0);
    host_->BacklightChanged(on != 0);
  }
}

void tDisplay::ToggleBacklight() {
  tDisplayGuard lock(*this);
  // During a time-out requested_ is still set, so toggling then asks for off and the panel stays
  // dark.
  SetBacklight(requested_.load() ? 0 : 1);
}

void tDisplay::RestartTimeout() {
  // A light that was switched off on request is not brought back by activity.
  if (!requested_.load() && !timedOut_.load()) return;
  if (timeout_.load() != 0) lastEvent_ = Now();
  if (timedOut_.load()) {
    // Must be cleared first, or SetBacklight would take the dark branch again instead of
    // relighting the panel.
    timedOut_ = 0;
    SetBacklight(requested_.load());
  }
}

void tDisplay::NoteActivity() {
  RestartTimeout();
}

// ---- settings ---------------------------------------------------------------

void tDisplay::ApplySettings(const tDisplaySettings& s) {
  tDisplayGuard lock(*this);
  // An unknown scheme number is ignored, and an unchanged one skips the costly conversion of the
  // images.
  if (s.colorScheme >= 0 && s.colorScheme < kColorSchemes && s.colorScheme != scheme_) {
    scheme_ = s.colorScheme;
    ReconvertSchemeImages();
  }
  if (host_) {
    host_->SetLcdContrast(static_cast<int16_t>(static_cast<uint16_t>(s.contrast)));
    host_->SetLcdBrightness(static_cast<int16_t>(static_cast<uint16_t>(s.brightness)));
  }
  // The first call counts as a change whatever the value, since there is no earlier brightness to
  // compare with.
  if (!haveBrightness_ || s.brightness != lastBrightness_) {
    haveBrightness_ = true;
    lastBrightness_ = s.brightness;
    NoteActivity();
  }
  // A setting of 30 is stored as 30000, in the units of Now().
  timeout_ = static_cast<uint32_t>(int32_t{s.backlightTimeout} * 1000);
}

void tDisplay::SetUserColors(const uint8_t* values, int count) {
  tDisplayGuard lock(*this);
  SetUserColorScheme(values, count);
}

namespace {

// One link object serves as both host and frame sink. Both are attached before the display is
// handed out, so callers of TheDisplay do not meet it without them.
tDisplay& MakeDisplay() {
  static tDisplay display;
  display.SetHost(&TheScreenImageLink());
  display.SetFrameSink(&TheScreenImageLink());
  return display;
}

}  // namespace

tDisplay& TheDisplay() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  // The static reference makes MakeDisplay run once only; later calls just return the same object.
  static tDisplay& display = MakeDisplay();
  return display;
}

}  // namespace graphics
