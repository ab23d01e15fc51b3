// Fuzz target: the coordinate settings record (17) read from stored bytes,
// and entered position text read back in every coordinate system.
//
// Input: a choice byte. Even: the record, as RunRecord takes it (mode and
// window bytes, a code, the stream form); what is read writes back the same.
// Odd: a context (system, language, datum, Map Fix, Loran chain) and three
// parts of at most 40 units, each unit a bank byte and a character byte; a
// text that is read gives a finite position within the latitudes.

#include <cmath>

#include "fuzz_support.h"
#include "positioning/coord_settings.h"
#include "positioning/grids.h"
#include "positioning/loran.h"
#include "positioning/position_text.h"

using namespace positioning;

namespace {

constexpr int kMostUnits = 40;

void ReadRecord(int, tStream& in) {
  fuzz::CheckRecord<tCoordSettings>(
      in, [](tStream& s, tCoordSettings& v) { v.ReadFrom(s); },
      [](tStream& s, const tCoordSettings& v) { v.WriteTo(s); });
}

tString Part(fuzz::tInput& in) {
  tString part;
  const int n = in.Byte() % (kMostUnits + 1);
  for (int i = 0; i < n; ++i) {
    const uint8_t bank = in.Byte();
    part.AppendUnit(MakeUnit(bank, in.Byte()));
  }
  return part;
}

void ReadEntry(fuzz::tInput& in) {
  tCoordContext c;
  c.system = in.Byte() % (kCoordSystemCount + 2);
  GridIndexOfSystem(c.system, c.gridRow);
  c.language = in.Byte() % 12;
  c.datum = in.Byte();
  c.mapFixNorthing = in.Int();
  c.mapFixEasting = in.Int();
  c.mapFixScale = in.Int();
  c.mapFixUnit = in.Byte() % 3;
  const tLoranChain& chain = LoranChainAt(in.Byte() % kLoranChainCount);
  c.loranGri = chain.gri;
  c.loranSecondary1 = static_cast<uint8_t>(chain.secondaries[0].letter);
  c.loranSecondary2 = static_cast<uint8_t>(chain.secondaries[in.Byte() % chain.secondaryCount].letter);
  const bool north = in.Byte() & 1;
  const tString p1 = Part(in), p2 = Part(in), p3 = Part(in);
  tGeoPos g{0.125, -0.25};
  if (ParsePosition(c, g, p1, p2, p3, north) == tPositionEntry::kRead) {
    FUZZ_CHECK(std::isfinite(g.latitude) && std::isfinite(g.longitude));
    FUZZ_CHECK(std::fabs(g.latitude) <= kHalfPi + 1e-9);
  } else {
    FUZZ_CHECK(g == (tGeoPos{0.125, -0.25}));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    fuzz::RunRecord(data + 1, size - 1, ReadRecord);
    return 0;
  }
  fuzz::tInput in(data + 1, size - 1);
  ReadEntry(in);
  return 0;
}

namespace {

// An entry seed: the context's bytes, then the parts a position formats to.
fuzz::tBytes EntrySeed(const tCoordContext& c, int chainIndex, const tGeoPos& g) {
  tString parts[3];
  bool north = true;
  FormatPosition(c, g, parts[0], parts[1], parts[2], north, '0');
  fuzz::tBytes b{1, static_cast<uint8_t>(c.system), static_cast<uint8_t>(c.language),
                 static_cast<uint8_t>(c.datum)};
  for (int32_t v : {c.mapFixNorthing, c.mapFixEasting, c.mapFixScale}) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  }
  b.push_back(static_cast<uint8_t>(c.mapFixUnit));
  b.push_back(static_cast<uint8_t>(chainIndex));
  b.push_back(1);
  b.push_back(north ? 1 : 0);
  for (const tString& p : parts) {
    b.push_back(static_cast<uint8_t>(p.Length()));
    for (int i = 0; i < p.Length(); ++i) {
      b.push_back(UnitBank(p.At(i)));
      b.push_back(UnitChar(p.At(i)));
    }
  }
  return b;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tMemoryStream w;
  tCoordSettings s;
  s.system = 8;
  s.datum = 132;
  s.mapFixPoint = {4685539, -10517591};
  s.mapFixScale = 24000;
  s.loranGri = 9960;
  s.loranSecondary2 = 'Z';
  s.WriteTo(w);
  fuzz::tSeeds record;
  fuzz::AddRecordSeed(record, "record17", 0, w);
  for (auto& [name, bytes] : record) {
    bytes.insert(bytes.begin(), 0);
    seeds.emplace_back(name, bytes);
  }
  const tGeoPos london{51.5 * kDegree, -0.12 * kDegree};
  for (int32_t system = 0; system < kCoordSystemCount; ++system) {
    tCoordContext c;
    c.system = system;
    GridIndexOfSystem(system, c.gridRow);
    c.language = system % 11;
    c.mapFixScale = 50000;
    c.mapFixUnit = system % 2;
    const tMercatorPos fix = GeoToMercator(london);
    c.mapFixNorthing = fix.northing + 100;
    c.mapFixEasting = fix.easting - 300;
    seeds.emplace_back("entry_system" + std::to_string(system), EntrySeed(c, 0, london));
  }
}
