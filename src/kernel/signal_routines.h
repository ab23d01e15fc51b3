#pragma once
// Fixed-point signal routines: FFT with a Hann window, a byte-row resampler,
// a Daubechies-4 wavelet transform and a wavelet coefficient codec. All work
// on caller-owned values; only the FFT sine table is shared (built once).

#include <cstdint>

namespace kernel {

// Largest transform: 2^18 points.
inline constexpr int32_t kMaxFftLog2 = 18;

// In-place forward transform of 2^log2n complex values (Q13 twiddles).
// Returns 0, or -1 when log2n is outside 0 .. 18.
int32_t FixedFft(int32_t* re, int32_t* im, int32_t log2n);
// In-place inverse transform. A stage whose input holds a magnitude of 4096 or
// more halves it; returns the number of halvings, or -1 when log2n is outside
// 0 .. 18.
int32_t FixedInverseFft(int32_t* re, int32_t* im, int32_t log2n);
// Multiplies n values by the Hann window (Q13, 0 .. 8192), symmetric.
void HannWindow(int32_t* values, int32_t n);

// Nearest-sample stretch or shrink of inCount bytes to outCount values, each
// byte x 256.
void ResampleByteRow(int32_t* out, const uint8_t* bytes, int32_t inCount, int32_t outCount);

// One Daubechies-4 step (coefficients 124, 214, 57, -32 over 256, periodic) on
// the first n values: forward puts the n/2 lows first and the highs after
// them; inverse undoes that. n must be even and at least 4, else nothing.
void WaveletStep(int32_t* values, int32_t n, bool forward);
// Steps on n, n/2, ... down to length 4 (forward) and back up (inverse).
void WaveletTransform(int32_t* values, int32_t n, bool forward);

// Wavelet codec: the values are transformed in blocks of 1024, the smallest
// coefficients dropped until the coded form fits budget bytes, and written as
// an int32 scale (little-endian) and budget bytes: a kept coefficient as
// value / scale + 64 (1 .. 127), a run of zeros as 255 per full 128 and
// rest + 127 for a rest of 1 .. 127; unused bytes are 0. out receives
// 4 + budget bytes. Returns the bytes written, or -1 on bad arguments.
int32_t CompressWavelet(const int32_t* values, int32_t count, uint8_t* out, int32_t budget);
// Decodes 4 + budget bytes into count values; coefficients the code does not
// reach are 0. Returns 0, or -1 on bad arguments.
int32_t DecompressWavelet(const uint8_t* in, int32_t budget, int32_t* values, int32_t count);

}  // namespace kernel
