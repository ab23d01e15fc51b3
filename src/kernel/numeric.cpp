/*
 * Converts floating-point values to integers under one out-of-range rule, remembers results of
 * costly math functions, does whole-degree trigonometry from constant tables, and keeps running
 * means. The rounding functions, the integer roots and the scaled samples of the filter all end in
 * TruncateToInt, so they share its treatment of NaN and overflow. The memo cache and its miss
 * counter are shared by all tasks and are touched only under the system lock. The integer
 * trigonometry reads constant tables and needs no lock. The moving average takes none either, so
 * tasks that share a filter must take turns themselves.
 */
#include "kernel/numeric.h"

#include <cmath>
#include <cstring>

#include "kernel/system_lock.h"

namespace kernel {

namespace {

// round(cos(i degrees) x 65536), i = 0 .. 90.
constexpr int32_t kCosTable[91] = {
    65536, 65526, 65496, 65446, 65376, 65287, 65177, 65048, 64898, 64729, 64540, 64332, 64104,
    63856, 63589, 63303, 62997, 62672, 62328, 61966, 61584, 61183, 60764, 60326, 59870, 59396,
    58903, 58393, 57865, 57319, 56756, 56175, 55578, 54963, 54332, 53684, 53020, 52339, 51643,
    50931, 50203, 49461, 48703, 47930, 47143, 46341, 45525, 44695, 43852, 42995, 42126, 41243,
    40348, 39441, 38521, 37590, 36647, 35693, 34729, 33754, 32768, 31772, 30767, 29753, 28729,
    27697, 26656, 25607, 24550, 23486, 22415, 21336, 20252, 19161, 18064, 16962, 15855, 14742,
    13626, 12505, 11380, 10252, 9121,  7987,  6850,  5712,  4572,  3430,  2287,  1144,  0,
};

// round(atan(i / 512) in degrees x 8), i = 0 .. 512.
constexpr int32_t kAtanTable[513] = {
    0,   1,   2,   3,   4,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  13,  14,  15,  16,
    17,  18,  19,  20,  21,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  30,  31,  32,  33,
    34,  35,  36,  37,  38,  38,  39,  40,  41,  42,  43,  44,  45,  46,  46,  47,  48,  49,  50,
    51,  52,  53,  53,  54,  55,  56,  57,  58,  59,  60,  61,  61,  62,  63,  64,  65,  66,  67,
    68,  68,  69,  70,  71,  72,  73,  74,  75,  75,  76,  77,  78,  79,  80,  81,  81,  82,  83,
    84,  85,  86,  87,  88,  88,  89,  90,  91,  92,  93,  94,  94,  95,  96,  97,  98,  99,  100,
    100, 101, 102, 103, 104, 105, 106, 106, 107, 108, 109, 110, 111, 111, 112, 113, 114, 115, 116,
    116, 117, 118, 119, 120, 121, 122, 122, 123, 124, 125, 126, 126, 127, 128, 129, 130, 131, 131,
    132, 133, 134, 135, 136, 136, 137, 138, 139, 140, 140, 141, 142, 143, 144, 145, 145, 146, 147,
    148, 149, 149, 150, 151, 152, 153, 153, 154, 155, 156, 157, 157, 158, 159, 160, 161, 161, 162,
    163, 164, 164, 165, 166, 167, 168, 168, 169, 170, 171, 171, 172, 173, 174, 175, 175, 176, 177,
    178, 178, 179, 180, 181, 181, 182, 183, 184, 185, 185, 186, 187, 188, 188, 189, 190, 191, 191,
    192, 193, 194, 194, 195, 196, 196, 197, 198, 199, 199, 200, 201, 202, 202, 203, 204, 205, 205,
    206, 207, 207, 208, 209, 210, 210, 211, 212, 213, 213, 214, 215, 215, 216, 217, 218, 218, 219,
    220, 220, 221, 222, 222, 223, 224, 225, 225, 226, 227, 227, 228, 229, 229, 230, 231, 231, 232,
    233, 233, 234, 235, 236, 236, 237, 238, 238, 239, 240, 240, 241, 242, 242, 243, 244, 244, 245,
    246, 246, 247, 248, 248, 249, 250, 250, 251, 252, 252, 253, 253, 254, 255, 255, 256, 257, 257,
    258, 259, 259, 260, 261, 261, 262, 262, 263, 264, 264, 265, 266, 266, 267, 267, 268, 269, 269,
    270, 271, 271, 272, 272, 273, 274, 274, 275, 275, 276, 277, 277, 278, 278, 279, 280, 280, 281,
    281, 282, 283, 283, 284, 284, 285, 286, 286, 287, 287, 288, 289, 289, 290, 290, 291, 292, 292,
    293, 293, 294, 294, 295, 296, 296, 297, 297, 298, 298, 299, 300, 300, 301, 301, 302, 302, 303,
    303, 304, 305, 305, 306, 306, 307, 307, 308, 308, 309, 309, 310, 311, 311, 312, 312, 313, 313,
    314, 314, 315, 315, 316, 317, 317, 318, 318, 319, 319, 320, 320, 321, 321, 322, 322, 323, 323,
    324, 324, 325, 325, 326, 326, 327, 327, 328, 328, 329, 329, 330, 330, 331, 332, 332, 333, 333,
    334, 334, 335, 335, 336, 336, 336, 337, 337, 338, 338, 339, 339, 340, 340, 341, 341, 342, 342,
    343, 343, 344, 344, 345, 345, 346, 346, 347, 347, 348, 348, 349, 349, 349, 350, 350, 351, 351,
    352, 352, 353, 353, 354, 354, 355, 355, 355, 356, 356, 357, 357, 358, 358, 359, 359, 360, 360,
};

}  // namespace

int32_t TruncateToInt(double x) {
  // Also false for NaN.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  // The range test has to come first, because converting an out-of-range double to int32_t is
  // undefined in C++. The lower bound lies one below INT32_MIN since -2147483648.9 still truncates
  // to a value that fits.
  return static_cast<int32_t>(x);
}

int32_t RoundToInt(double x) {
  return TruncateToInt(x < 0 ? x - 0.5 : x + 0.5);
}
int16_t RoundToShort(double x) {
  // 40000.0 becomes 40000 and then -25536. A value outside the int32 range gives 0, the low half
  // of INT32_MIN.
  return static_cast<int16_t>(RoundToInt(x));
}

int32_t RoundFloatToInt(float x) {
  const float r = x < 0 ? x - 0.5f : x + 0.5f;
  return TruncateToInt(static_cast<double>(r));
}
int16_t RoundFloatToShort(float x) {
  return static_cast<int16_t>(RoundFloatToInt(x));
}

// --- Memo cache ---

namespace {

// Zero must stay unused here: it marks an empty slot, so no lookup can match one. The values must
// differ, because the slot number does not depend on the function.
enum : uint8_t {
  kTagCos = 1,
  kTagSin = 2,
  kTagAcos = 3,
  kTagAsin = 4,
  kTagTan = 5,
  kTagAtan = 6,
  kTagExp = 8,
  kTagSqrt = 9,
};

struct tMathCacheSlot {
  uint8_t tag = 0;
  double argument = 0;
  double result = 0;
};

constexpr uint32_t kMathCacheSlots = 4096;
tMathCacheSlot gMathCache[kMathCacheSlots];
uint32_t gMathEvaluations = 0;

double Cached(uint8_t tag, double x, double (*compute)(double)) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const uint32_t slot = (static_cast<uint32_t>(bits) + 2u) % kMathCacheSlots;
  EnterSystemLock();
  tMathCacheSlot& s = gMathCache[slot];
  if (s.tag != tag || s.argument != x) {
    s.tag = tag;
    s.argument = x;
    s.result = compute(x);
    ++gMathEvaluations;
  }
  // Copied before the lock is left, since another task may then refill the slot.
  const double result = s.result;
  LeaveSystemLock();
  return result;
}

}  // namespace

double CachedCos(double x) {
  return Cached(kTagCos, x, [](double v) { return std::cos(v); });
}
double CachedSin(double x) {
  return Cached(kTagSin, x, [](double v) { return std::sin(v); });
}
double CachedAcos(double x) {
  return Cached(kTagAcos, x, [](double v) { return std::acos(v); });
}
double CachedAsin(double x) {
  return Cached(kTagAsin, x, [](double v) { return std::asin(v); });
}
double CachedTan(double x) {
  return Cached(kTagTan, x, [](double v) { return std::tan(v); });
}
double CachedAtan(double x) {
  return Cached(kTagAtan, x, [](double v) { return std::atan(v); });
}
double CachedExp(double x) {
  return Cached(kTagExp, x, [](double v) { return std::exp(v); });
}
double CachedSqrt(double x) {
  return Cached(kTagSqrt, x, [](double v) { return std::sqrt(v); });
}

uint32_t CachedMathEvaluations() {
  EnterSystemLock();
  const uint32_t n = gMathEvaluations;
  LeaveSystemLock();
  return n;
}

void ResetMathCache() {
  EnterSystemLock();
  // The evaluation counter keeps running, so a test has to compare two readings of it.
  for (tMathCacheSlot& s : gMathCache) s = tMathCacheSlot();
  LeaveSystemLock();
}

// --- Integer trigonometry ---

namespace {

// a in 0 .. 359.
int32_t CosOfReduced(int32_t a) {
  // Folds the circle onto the table's 0 to 90 degrees: 120 gives -kCosTable[60] = -32768, and 300
  // gives kCosTable[60] = 32768.
  if (a <= 90) return kCosTable[a];
  if (a <= 180) return -kCosTable[180 - a];
  if (a <= 270) return -kCosTable[a - 180];
  return kCosTable[360 - a];
}

int32_t Reduce(int64_t angle) {
  int64_t a = angle % 360;
  // The remainder takes the sign of the angle: -90 stays -90 and becomes 270 here.
  if (a < 0) a += 360;
  return static_cast<int32_t>(a);
}

}  // namespace

int32_t IntCosDeg(int32_t angle) {
  return CosOfReduced(Reduce(angle));
}
int32_t IntSinDeg(int32_t angle) {
  // Uses sin(a) = cos(a - 90): 30 becomes -60, then 300, giving 32768. The subtraction is done in
  // 64 bits because it would overflow near INT32_MIN.
  return CosOfReduced(Reduce(static_cast<int64_t>(angle) - 90));
}

int32_t IntAtan2(int32_t y, int32_t x) {
  if (x == 0) return y == 0 ? 0 : (y < 0 ? -720 : 720);
  // Widened before negation, as -INT32_MIN does not fit an int32_t.
  uint32_t ay = static_cast<uint32_t>(y < 0 ? -static_cast<int64_t>(y) : y);
  uint32_t ax = static_cast<uint32_t>(x < 0 ? -static_cast<int64_t>(x) : x);
  // Keeps ay x 512 within 32 bits.
  if (ay > 0x200000u) {
    // Both are shifted to keep their ratio. Testing ay is enough: ax is multiplied only when it is
    // not above ay.
    ay >>= 9;
    ax >>= 9;
  }
  int32_t d;
  if (ay < ax) {
    // The smaller side is divided by the larger, so the index stays within 0 to 512. For y = 1, x
    // = 2 it is 256, giving 213; swapping them gives 720 - 213 = 507.
    d = kAtanTable[ay * 512u / ax];
  } else {
    // ay > 0 here: y = 0 with x != 0 takes the other branch.
    d = 720 - kAtanTable[ax * 512u / ay];
  }
  if (x > 0) return y < 0 ? -d : d;
  // Mirrors the first-quadrant angle to the left half: (-1, -1) has d = 360 and gives -1080, which
  // is -135 degrees.
  return y < 0 ? d - 1440 : 1440 - d;
}

int32_t IntAtan2Deg(int32_t y, int32_t x) {
  // The shift rounds down where a division by 8 would round toward zero: -1081 gives -136, not
  // -135.
  return IntAtan2(y, x) >> 3;
}

int32_t ISqrt(int32_t x) {
  return RoundToInt(std::sqrt(static_cast<double>(static_cast<uint32_t>(x))));
}

int32_t IntHypot(int32_t a, int32_t b) {
  const uint32_t ua = static_cast<uint32_t>(a);
  const uint32_t ub = static_cast<uint32_t>(b);
  // Unsigned wrapping makes the sign harmless: -3 squares to 9.
  const uint32_t sum = ua * ua + ub * ub;
  return RoundToInt(std::sqrt(static_cast<double>(sum)));
}

// --- Moving average ---

namespace {
// Keeps the sample block within what MemAlloc can be asked for.
constexpr int32_t kMaxAverageSlots = 0x1000000;
}  // namespace

// The clamp keeps slots_ at 1 or more, so Mean can divide by it. Without memory the filter stays
// empty: Add does nothing and Mean gives 0.
tMovingAverage::tMovingAverage(int32_t slots, float scale)
    : scale_(scale), slots_(slots < 1 ? 1 : (slots > kMaxAverageSlots ? kMaxAverageSlots : slots)) {
  void* block = MemAlloc(slots_ * static_cast<int32_t>(sizeof(int32_t)));
  if (block) {
    std::memset(block, 0, static_cast<size_t>(slots_) * sizeof(int32_t));
    samples_.Assign(block);
  }
}

tMovingAverage::tMovingAverage(const tMovingAverage& other)
    : tMovingAverage(other.slots_, other.scale_) {
  CopySamplesFrom(other);
}

tMovingAverage& tMovingAverage::operator=(const tMovingAverage& other) {
  // Equal slots keep the copy inside both blocks; equal scales matter because stored samples are
  // already multiplied by the scale.
  if (this != &other && slots_ == other.slots_ && scale_ == other.scale_) CopySamplesFrom(other);
  return *this;
}

void tMovingAverage::CopySamplesFrom(const tMovingAverage& other) {
  if (!samples_ || !other.samples_) return;
  std::memcpy(Samples(), other.Samples(), static_cast<size_t>(slots_) * sizeof(int32_t));
  position_ = other.position_;
  sum_ = other.sum_;
}

// position_ is the slot to overwrite next, which holds the oldest sample, so the sum is corrected
// without adding up the block. With 3 slots, a first sample of 10 gives the sum 30; adding 16
// replaces one 10, giving 36 and a mean of 12.
void tMovingAverage::Add(int32_t sample) {
  if (!samples_) return;
  int32_t* s = Samples();
  if (position_ < 0) {
    for (int32_t i = 0; i < slots_; ++i) s[i] = sample;
    position_ = 0;
    sum_ = static_cast<int32_t>(static_cast<uint32_t>(sample) * static_cast<uint32_t>(slots_));
    return;
  }
  sum_ = static_cast<int32_t>(static_cast<uint32_t>(sum_) + static_cast<uint32_t>(sample) -
                              static_cast<uint32_t>(s[position_]));
  s[position_] = sample;
  position_ = position_ + 1 >= slots_ ? 0 : position_ + 1;
}

void tMovingAverage::Reset(int32_t sample) {
  // Marking the filter empty makes Add refill every slot, so old samples need no clearing.
  position_ = -1;
  Add(sample);
}

void tMovingAverage::AddScaled(float x) {
  // The fraction left after scaling is cut off: at scale 100, 1.239 is stored as 123.
  Add(TruncateToInt(static_cast<double>(x * scale_)));
}

void tMovingAverage::ResetScaled(float x) {
  position_ = -1;
  AddScaled(x);
}

}  // namespace kernel
