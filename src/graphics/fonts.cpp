#include "graphics/fonts.h"

namespace graphics {

// The glyph data of each font is generated (generated/font_data_*.cpp, by
// tools/fontgen).
extern const tFont kFont1, kFont2, kFont3, kFont4, kFont5;
extern const tFont kFont8, kFont9, kFont10, kFont11, kFont12, kFont13;
extern const tFont kFont18, kFont19, kFont20, kFont21, kFont22, kFont23;
extern const tFont kFont30, kFont31, kFont32, kFont33;

namespace {

// Families: 1-5 (plain), 8-13 (bold; 11 the controls' default), 18-21
// (capitals), 22-23 (large numbers), 30-33 (small faces).
const tFont* const kFontTable[kFontTableSize] = {
    nullptr,  &kFont1,  &kFont2,  &kFont3,  &kFont4,  &kFont5,  nullptr,  nullptr,   // 0-7
    &kFont8,  &kFont9,  &kFont10, &kFont11, &kFont12, &kFont13, nullptr,  nullptr,   // 8-15
    nullptr,  nullptr,  &kFont18, &kFont19, &kFont20, &kFont21, &kFont22, &kFont23,  // 16-23
    nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  nullptr,  &kFont30, &kFont31,  // 24-31
    &kFont32, &kFont33,                                                              // 32-33
};

}  // namespace

const tFont* FontEntry(int index) {
  if (index < 0 || index >= kFontTableSize) return nullptr;
  return kFontTable[index];
}

}  // namespace graphics
