#pragma once
// PROVISIONAL integer trigonometry: only the two routines sound synthesis
// needs, until the numeric utilities land. Do not extend.

#include <cstdint>

// Cosine of a whole-degree angle (any int32), scaled by 65536.
int32_t IntCosDeg(int32_t angle);
// Sine of a whole-degree angle (any int32), scaled by 65536.
int32_t IntSinDeg(int32_t angle);
