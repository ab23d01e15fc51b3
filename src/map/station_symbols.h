#pragma once
// Tide and tidal-current stations drawn as live symbols: a tide gauge with
// the present height, or an arrow turned to the present set of the current
// and labelled with its speed.
//
// A station point of a Ky5 map carries its number in the library's tide
// section (its tide or current station table). Zoomed out (10 m a pixel
// and more) a station is a plain image; zoomed in, its record, constants
// and the year's factors are read from the tide section and handed to the
// predictor for the present local standard time, and the symbol shows the
// answer. Without an answer (no predictor bound, a year the section does
// not cover, a number beyond its table) nothing is drawn for the station.
//
// The predictor itself belongs to the tide service; the map sees it only
// through tStationServices, which until the service binds it predicts
// nothing. The same port gives the clock, so that the drawing asks for the
// time the tide commands use.
//
// Runs in the drawing job's task; the port's calls may take the GPS
// service's mutex.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/stream.h"
#include "map/ky5_features.h"
#include "map/ky5_tables.h"
#include "map/layer.h"
#include "map/map_items.h"
#include "map/map_renderer.h"

namespace map {

class tKY5Library;

// Image list and images of the station symbols.
inline constexpr int kStationImageList = 2;
inline constexpr int kTideGaugeImage = 1;
inline constexpr int kTideGaugeFallingImage = 2;
inline constexpr int kTideStationImage = 25;
inline constexpr int kCurrentStationImage = 26;
// From this many ground metres a pixel on, stations are plain images.
inline constexpr float kLiveStationsBelow = 10.0f;
// The station kind of a falling tide (the gauge's second image).
inline constexpr int32_t kTideFalling = 6;
// Field mask bits of a point that is a station.
inline constexpr int32_t kTideStationPoint = 0x2000;
inline constexpr int32_t kCurrentStationPoint = 0x4000;

// The tide's three answers: the height now and the day's highest and
// lowest.
struct tTidePrediction {
  tTideValue now;
  tTideValue highest;
  tTideValue lowest;
};

// What the station symbols need of the tide service and the GPS clock.
class tStationServices {
 public:
  virtual ~tStationServices() = default;
  // The unit's local time in seconds since 2000 and the daylight-saving
  // offset in force (0 or 3600); the default reads the GPS service.
  virtual int32_t LocalSeconds();
  virtual int32_t DaylightSavingOffset();
  // The station's prediction at the time; false: none. The default has no
  // predictor and answers none.
  virtual bool PredictTide(const tTideStationRecord& station, const tTideConstants& constants,
                           const tTideYearFactors& year, const tDateTime& when,
                           tTidePrediction& out);
  virtual bool PredictCurrent(const tCurrentStationRecord& station,
                              const tCurrentConstants& constants, const tTideYearFactors& year,
                              const tDateTime& when, tCurrentValue& out);
};

// The bound services; null binds the defaults again. Bound at start-up,
// before any drawing.
void BindStationServices(tStationServices* services);
tStationServices& StationServices();

// The time the stations are evaluated for: local standard time.
tDateTime StationTime();

// The prediction of station number of the library's tide section, read
// from the library's file (the stream's position is kept). None (false)
// when the library has no tide section, a number or index lies beyond its
// table, the year is outside the year table or the predictor has no
// answer.
bool EvaluateTideStation(tStream& file, const tKY5Library& library, int32_t number,
                         const tDateTime& when, tTidePrediction& out);
bool EvaluateCurrentStation(tStream& file, const tKY5Library& library, int32_t number,
                            const tDateTime& when, tCurrentValue& out);

// Whether some of a symbol at the screen position can be on the screen.
bool TideSymbolMayBeVisible(const tMapRenderer& r, tPoint32 at);
bool CurrentArrowMayBeVisible(const tMapRenderer& r, tPoint32 at);

// The gauge at the position: the image by the station kind, the height in
// the units' height unit and the bar between the day's lowest and highest.
// False (nothing drawn) without a height or without both extremes.
bool DrawTideSymbol(tMapRenderer& r, tPoint32 at, const tTideValue& now, const tTideValue& highest,
                    const tTideValue& lowest, tImageHalo halo);
// The arrow at the position, turned to the current's direction on the view
// and labelled with its speed under 100 in the units' speed unit.
bool DrawCurrentArrow(tMapRenderer& r, tPoint32 at, const tCurrentValue& current, bool halo);

// A station point of the point drawing at its screen position: the plain
// image zoomed out, the live symbol zoomed in. False when the point is no
// station (the point drawing draws it as usual).
bool DrawStationPoint(tMapRenderer& r, tStream& file, const tPointFeature& point, tPoint32 at);

}  // namespace map
