// The attribute values of a chart object: every attribute code looked up
// one by one, and the walk over all present attributes, on an object whose
// class, scale range, depth kind, presence word and attribute block come
// from the input.
//
// Input: the object's class byte, its scale byte (minimum level in the high
// nibble, maximum in the low), its depth kind byte, a u32 presence word,
// then the bytes of the chart file; the attribute block starts at position
// 0 and runs to the file's end.
//
// Checked beyond the sanitizers: every lookup ends with one of its listed
// results; a decoded value's kind fits its result (counted bytes within the
// data, display levels within the scale range); the walk visits each
// present position once, in increasing order.

#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;

namespace {

bool IsListedResult(ChartStatus s) {
  return s == kChartOk || s == kChart2ValueNotAvailable || s == kChart2ValueUnknown ||
         s == kChart2InvalidAttributeType || s == kChart2AttributeNotInCatalogue;
}

void CheckValue(const AttributeInfo& info, const FeatureContext& f) {
  switch (info.kind) {
    case kAttributeBytes:
    case kAttributeList:
      FUZZ_CHECK(info.integer >= 0 && info.integer <= 253);
      break;
    case kAttributeDisplay:
      FUZZ_CHECK(info.integer == DisplayLevelCount(f));
      FUZZ_CHECK(info.integer >= 1 && info.integer * kDisplayRecordBytes <= kAttributeDataBytes);
      break;
    default:
      FUZZ_CHECK(info.kind <= kAttributeDisplay);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  FeatureContext f{};
  f.objectClass = in.Byte();
  const uint8_t scale = in.Byte();
  f.minLevel = scale >> 4;
  f.maxLevel = scale & 0x0F;
  f.depthKind = in.Byte();
  f.classValueA = static_cast<uint32_t>(in.Int());
  charts::glue::SetChartFileBuffers({in.Rest()});
  fuzz::tReadGuard guard(data, size);
  f.attributeStart = 0;
  f.attributeLength = charts::glue::ChartFileSize(0);
  MapContext2 map{};
  InitRecordContext(map.record, 0, 0);

  AttributeInfo info{};
  for (int32_t code = 0; code < 256; ++code) {
    const ChartStatus s = GetObjectAttribute(&map, &f, &info, code);
    FUZZ_CHECK(IsListedResult(s) || s == kChart2NoAttributeBlock ||
               s == kChart2AttributeNotPresent || s == kChart2AttributeNotFound);
    if (s == kChartOk) {
      FUZZ_CHECK(info.code == code);
      CheckValue(info, f);
    }
  }
  int32_t last = -1;
  for (bool first = true;; first = false) {
    const ChartStatus s = NextObjectAttribute(&map, &f, &info, first);
    if (s == kChart2NoMoreAttributes || s == kChart2NoAttributeAtPosition) break;
    FUZZ_CHECK(IsListedResult(s));
    FUZZ_CHECK(f.attributeIndex > last && f.attributeIndex < 32);
    last = f.attributeIndex;
    if (s == kChartOk) CheckValue(info, f);
  }
  guard.End();
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t objectClass, uint8_t scale, uint8_t depthKind,
                  const chart_fixture::EncodedAttributes& a) {
  fuzz::tBytes seed{objectClass, scale, depthKind};
  for (int i = 0; i < 4; ++i) seed.push_back(static_cast<uint8_t>(a.presence >> (8 * i)));
  seed.insert(seed.end(), a.block.begin(), a.block.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  seeds.emplace_back("light", Seed(71, 0x0F, 0,
                                   EncodeAttributes(71, {{"uniqid", 7},
                                                         {"CATLIT", tBytes{1, 5}},
                                                         {"HEIGHT", 125},
                                                         {"LITCHR", 2},
                                                         {"OBJNAM", 900},
                                                         {"ORIENT", 4500},
                                                         {"SIGGRP", tBytes{'(', '2', ')'}},
                                                         {"SIGPER", 0xFFFF},
                                                         {"atrb2", 77}})));
  seeds.emplace_back("depth_contour",
                     Seed(42, 0x0F, 3, EncodeAttributes(42, {{"VALDCO", 100}, {"sourid", 3}})));
  tBytes display = DisplayRecordBytes(0xB5, 0x3A2D, 7, 250);
  display.push_back(0xFF);
  const tBytes third = DisplayRecordBytes(0x42, 0x0203, 1, 2);
  display.insert(display.end(), third.begin(), third.end());
  seeds.emplace_back(
      "annotation_levels",
      Seed(201, 0x35, 0, EncodeAttributes(201, {{"dspcnt", display}, {"sourid", 1}})));
  seeds.emplace_back("beacon_shape", Seed(7, 0x0F, 0, EncodeAttributes(7, {{"BCNSHP", 2}})));
}
