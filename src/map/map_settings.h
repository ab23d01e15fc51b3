#pragma once
// The three settings records the map pages, the map database, the setup
// screens and the Plotter share:
// - record 28, entry 0: one byte, 1 when a change of map options applies to
//   both map panes (default 0);
// - record 31, entry = pane: the nine map option bytes (tMapOptions);
// - record 32, entry = pane: tMapSettings.
// Panes: 0 and 1 the moving-map page's (the map dialog uses 1), 2 the
// navigation page's map.
//
// A load fills the defaults and reads the stored record over them; when the
// record is missing or runs short, what the output then holds is stored and
// committed, so the next load finds it. A save stores and commits.
//
// Context: any task (and tests without a kernel); the settings store takes
// its own lock.

#include <cstdint>

#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/layer.h"

namespace map {

inline constexpr int32_t kMapFlagRecord = 28;
inline constexpr int32_t kMapOptionsRecord = 31;
inline constexpr int32_t kMapSettingsRecord = 32;

// The option bytes, in stored order.
enum : int32_t {
  kShowWaypoints = 0,
  kShowIcons = 1,
  kShowNavigation = 2,
  kShowGrid = 3,
  kShowTrails = 4,
  kTrailsOnSecondWork = 5,  // trails drawn into the second work surface instead
  kShowNames = 6,
  kShowSymbols = 7,
  kShowDistances = 8,
  kMapOptionCount = 9,
};

struct tMapOptions {
  uint8_t bytes[kMapOptionCount] = {};
  bool operator==(const tMapOptions&) const = default;
  bool On(int32_t option) const { return bytes[option] != 0; }
};

// Stream form: the nine bytes as booleans (0 or 1; any non-zero byte reads
// as 1).
void WriteMapOptions(tStream& stream, const tMapOptions& options);
void ReadMapOptions(tStream& stream, tMapOptions& options);

// The defaults: 1, 1, 1, 0, X, 1, 1, 1, 0, where X (trails) is 0 in the
// aviation operating mode of the page settings (record 26) and 1 otherwise.
tMapOptions DefaultMapOptions();

struct tMapSettings {
  int32_t detailLevel = 2;  // 0 (none) .. 3 (most)
  uint8_t outlines = 1;
  int32_t chartChoice = 0;  // 4: a vector chart, named by chartName
  uint8_t landShading = 0;
  uint8_t extraByte = 0;
  int16_t extraShort = 0;
  tString chartName;
  tString guidanceAirport;
  tString guidanceRunwayEnd;
  bool operator==(const tMapSettings&) const = default;
};

// Stream form: detail level as int16, outlines byte, chart choice as int16,
// land shading byte, chart name, the further byte, the further int16,
// airport, runway end. The int16s are read back widened with their sign.
void WriteMapSettings(tStream& stream, const tMapSettings& settings);
void ReadMapSettings(tStream& stream, tMapSettings& settings);

void LoadMapFlag(uint8_t& flag);
void SaveMapFlag(uint8_t flag);
void LoadMapOptions(int16_t pane, tMapOptions& options);
void SaveMapOptions(int16_t pane, const tMapOptions& options);
void LoadMapSettings(int16_t pane, tMapSettings& settings);
void SaveMapSettings(int16_t pane, const tMapSettings& settings);

}  // namespace map
