// Gauge descriptions read from a stream, then laid out and drawn as a dial
// of any size with its needle.
//
// Input: mode and window bytes (fuzz_support.h), the dial's side (a byte),
// a needle value (a byte, as a share of the range), then the description's
// stream form. A description written, read back and written again gives
// the same bytes; drawing any description must end in time, whatever its
// angles and range.

#include "fuzz_support.h"
#include "graphics/canvas.h"
#include "graphics/display.h"
#include "ui/controls/dial_gauge.h"
#include "ui/controls/gauge_spec.h"

using namespace kernel;
using namespace graphics;
using namespace ui::controls;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t mode = in.Byte(), window = in.Byte();
  const int side = 8 + in.Byte() % 172;
  const uint8_t share = in.Byte();
  fuzz::tAnyStream stream(mode, window, in.Rest());
  tGaugeSpec spec;
  ReadGaugeSpec(stream.Get(), spec);
  {
    tMemoryStream written;
    WriteGaugeSpec(written, spec);
    tMemoryStream again;
    fuzz::Load(again, fuzz::Written(written));
    fuzz::CheckRecord<tGaugeSpec>(
        again, [](tStream& s, tGaugeSpec& g) { ReadGaugeSpec(s, g); },
        [](tStream& s, const tGaugeSpec& g) { WriteGaugeSpec(s, g); });
  }

  tHandle page;
  if (TheDisplay().CreateSurface(180, 240, false, 0, page) != 0) return 0;
  tCanvasRef canvas = MakeSharedCanvas(page);
  {
    tDial dial(PackPoint(side, side), canvas);
    dial.CreateCanvases(spec);
    const double range = static_cast<double>(spec.maximum) - spec.minimum;
    dial.SetValue(static_cast<float>(spec.minimum + range * share / 255.0));
    dial.DrawAt(PackPoint(0, 0));
  }
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tGaugeSpec spec(0);
  spec.caption1 = tString::FromText("RPM");
  spec.caption2 = tString::FromText("|1|\xD2\xC0|0|");
  spec.startAngle = 230;
  spec.endAngle = 130;
  spec.minimum = 0;
  spec.maximum = 8000;
  spec.tickStep = 250;
  spec.majorInterval = 1000;
  spec.needleStyle = 1;
  for (int i = 0; i < kGaugeBands; ++i) {
    spec.bandOn[i] = 1;
    spec.bandFrom[i] = 1000 * i;
    spec.bandTo[i] = 1000 * i + 700;
  }
  auto seed = [&](const char* name, uint8_t mode, uint8_t side) {
    tMemoryStream written;
    WriteGaugeSpec(written, spec);
    fuzz::tBytes s = fuzz::StreamSeed(mode, written);
    s.insert(s.begin() + 2, {side, 128});
    seeds.emplace_back(name, s);
  };
  seed("dial_100", 0, 92);
  spec.compact = 1;
  spec.reversed = 1;
  spec.letterSet = 2;
  spec.window = 1;
  spec.boxedNumbers = 1;
  seed("compact_reversed_letters_60", 1, 52);
  spec = tGaugeSpec(kGaugeKindThousands);
  spec.startAngle = -120;
  spec.endAngle = 120;
  spec.minimum = -5000;
  spec.maximum = 5000;
  spec.tickStep = 500;
  spec.majorInterval = 2500;
  seed("thousands_refilling", 4, 140);
}
