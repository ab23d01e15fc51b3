// The drawing layer's stored records: display settings, colour tables,
// pixel buffers, rasters and symbol ids.
//
// Input: mode and window bytes (fuzz_support.h), a record code, then the
// record's stream form.

#include "fuzz_support.h"
#include "graphics/display_settings.h"
#include "graphics/image_list.h"
#include "graphics/pixel_buffer.h"
#include "graphics/raster.h"

using namespace kernel;
using namespace graphics;

namespace {

// Must equal the number of cases in Run, the default included: a smaller value would leave the
// symbol record unreached.
constexpr int kRecords = 5;

// The remainder picks the record, so code 7 reads a pixel buffer (7 % 5 = 2). The codes FuzzSeeds
// gives its seeds follow the order of these cases.
void Run(int code, tStream& in) {
  switch (code % kRecords) {
    case 0:
      fuzz::CheckRecord<tDisplaySettings>(in, ReadDisplaySettings, WriteDisplaySettings);
      break;
    case 1:
      fuzz::CheckRecord<tColorTable>(in, ReadColorTable, WriteColorTable);
      break;
    case 2:
      // A buffer without pixels passes whatever its sizes say; one with pixels must hold a byte
      // for each, so 3 by 2 needs exactly 6.
      fuzz::CheckRecord<tPixelBuffer>(
          in,
          [](tStream& s, tPixelBuffer& b) {
            ReadPixelBuffer(s, b);
            FUZZ_CHECK(!b.Pixels() || b.ByteCount() == b.Width() * b.Height());
          },
          WritePixelBuffer);
      break;
    case 3:
      // Two pixels share a byte, so a row of 5 needs a stride of at least 3. A raster that fails
      // to read or has no pixels skips the check.
      fuzz::CheckRecord<tRaster>(
          in,
          [](tStream& s, tRaster& r) {
            if (r.ReadFrom(s) && r.pixels) FUZZ_CHECK(r.stride * 2 >= r.width);
          },
          [](tStream& s, const tRaster& r) { r.WriteTo(s); });
      break;
    default:
      fuzz::CheckRecord<int32_t>(in, ReadSymbol, WriteSymbol);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  {
    tMemoryStream w;
    tDisplaySettings d;
    d.contrast = 14;
    d.colorScheme = 3;
    WriteDisplaySettings(w, d);
    fuzz::AddRecordSeed(seeds, "display_settings", 0, w);
  }
  {
    tMemoryStream w;
    const uint8_t values[] = {0, 5, 10, 15};
    tColorTable t;
    t.count = sizeof values;
    t.values = tSharedPtr(AllocArrayBlock(sizeof values, 1));
    if (t.values) std::memcpy(t.values.Get(), values, sizeof values);
    WriteColorTable(w, t);
    fuzz::AddRecordSeed(seeds, "colour_table", 1, w);
  }
  {
    tMemoryStream w;
    tPixelBuffer b(PackSize(3, 2));
    // Six values, 0 to 200 in steps of 40, fill the 3 by 2 buffer and fit a byte.
    for (int i = 0; i < 6 && b.Pixels(); ++i) b.Pixels()[i] = static_cast<uint8_t>(i * 40);
    WritePixelBuffer(w, b);
    fuzz::AddRecordSeed(seeds, "pixel_buffer", 2, w);
  }
  {
    tMemoryStream w;
    tRaster r;
    r.SetSize(PackSize(5, 3), false);
    // The far corner of the raster, where the odd width leaves the row's last byte half used.
    if (r.pixels) r.Put(4, 2, 9);
    r.WriteTo(w);
    fuzz::AddRecordSeed(seeds, "raster", 3, w);
  }
  {
    tMemoryStream w;
    WriteSymbol(w, 0x1234);
    fuzz::AddRecordSeed(seeds, "symbol", 4, w);
  }
}
