#pragma once
// What the map page's zoom keys do to the speedometer screen's full scale.

#include <cstdint>

namespace ui::pages {

// The full scale after one ZIN (zoomIn) or ZOUT on the speedometer screen.
// ZIN goes down by the dial's major step, landing on the next multiple of a
// tenth of the lower hundreds where it crosses a hundred, by a tenth of the
// thousands above 1000, and stops at 10; ZOUT goes up by the major step,
// landing on a hundred it crosses, below 300 (1500 on the aviation family)
// only. Every value ends: a stored scale of 101 to 109 steps down plainly.
int32_t NextSpeedometerScale(int32_t scale, bool zoomIn, bool aviationFamily);

}  // namespace ui::pages
