#pragma once
// Character units and character banks.
//
// Every character of the system is a 16-bit unit: a bank number and a
// character code inside that bank. Bank 0 is ISO 8859-1 (Latin-1). Bank 1
// holds the Cyrillic letters of the eighth UI language (Russian) and keeps
// Latin-1 everywhere else, so a bank-1 font can reuse the bank-0 glyphs for
// all but the letter slots.
//
// Where a unit travels as one 16-bit value its value is
//   character * 256 + bank,
// i.e. the two bytes bank, character read as a little-endian word. A string
// buffer stores the bank byte first. A bank-0 blank is 0x2000.
//
// This file is the one place that says which Unicode character each bank-1
// code stands for; fonts, entry character sets and text tables all take it
// from here.

#include <array>
#include <cstdint>

namespace kernel {

using tUnit = uint16_t;

constexpr tUnit MakeUnit(uint8_t bank, uint8_t character) {
  return static_cast<tUnit>(character << 8 | bank);
}
constexpr uint8_t UnitBank(tUnit unit) {
  return static_cast<uint8_t>(unit & 0xFF);
}
constexpr uint8_t UnitChar(tUnit unit) {
  return static_cast<uint8_t>(unit >> 8);
}
// Bank-0 unit of an 8-bit character.
constexpr tUnit CharUnit(char c) {
  return MakeUnit(0, static_cast<uint8_t>(c));
}

inline constexpr tUnit kBlankUnit = 0x2000;
inline constexpr int kBankCount = 2;

// ---------------------------------------------------------------------------
// Case tables: indexed by bank * 256 + character; the entry is the mapped
// character in the same bank (case mapping never changes the bank).
//
// Bank 0 is Latin-1 with three departures kept for compatibility with stored
// names: 0xDE/0xFE (thorn) are not letters, 0xDF maps to itself both ways and
// 0xFF upper-cases to "Y". Bank 1 pairs "A"-"Z" with "a"-"z", 0xC0-0xDF with
// 0xE0-0xFF, and the seven extra letter pairs listed at kBank1ExtraLetters.
extern const std::array<uint8_t, kBankCount * 256> kLowerCaseTable;
extern const std::array<uint8_t, kBankCount * 256> kUpperCaseTable;

// Units of a bank other than 0 and 1 map to themselves.
tUnit UnitToLower(tUnit unit);
tUnit UnitToUpper(tUnit unit);
// True when the unit changes under one of the case mappings.
bool UnitIsLetter(tUnit unit);

// ---------------------------------------------------------------------------
// Collation: one weight per unit, smaller sorts first, upper and lower case
// share a weight. Names in map files and sorted lists are ordered by these
// weights, so the table must not change.
inline constexpr uint16_t kUnorderedWeight = 32767;  // a unit with no place in the order
inline constexpr uint16_t kTopWeight = 32766;        // bank-0 0x01, above everything
// Russian letters: A (0xC0/0xE0) has the first weight, each next letter 10
// more; Yo (0x21/0x31) sorts between Ye (0xC5) and Zhe (0xC6).
inline constexpr uint16_t kRussianFirstWeight = 1810;
inline constexpr uint16_t kRussianYoWeight = kRussianFirstWeight + 10 * 5 + 5;
extern const std::array<uint16_t, kBankCount * 256> kCollationTable;

// Weight of a unit; units of banks 2 and above are unordered.
uint16_t CollationWeight(tUnit unit);

// ---------------------------------------------------------------------------
// Bank 1 and Unicode.
//
// Bank 1 codes 0xC0-0xFF are the Russian alphabet in the order of the usual
// 8-bit Cyrillic code page (Windows-1251): 0xC0-0xDF = U+0410-U+042F (upper
// case), 0xE0-0xFF = U+0430-U+044F (lower case). The seven extra letter pairs
// of the bank-1 case table hold the other Cyrillic letters:
struct tBank1Letter {
  uint8_t upperCode, lowerCode;
  char32_t upper, lower;
};
inline constexpr tBank1Letter kBank1ExtraLetters[7] = {
    {0x21, 0x31, U'\u0401', U'\u0451'},  // Ё ё
    {0x40, 0x32, U'\u0404', U'\u0454'},  // Є є
    {0x23, 0x33, U'\u0406', U'\u0456'},  // І і
    {0x24, 0x34, U'\u0407', U'\u0457'},  // Ї ї
    {0x25, 0x35, U'\u040E', U'\u045E'},  // Ў ў
    {0x5E, 0x36, U'\u0490', U'\u0491'},  // Ґ ґ
    {0x26, 0x37, U'\u0408', U'\u0458'},  // Ј ј
};
// Every other bank-1 code is the Latin-1 character of the same code. Text in
// bank 1 therefore writes "!", "@", "#", "$", "%", "^", "&" and the digits
// 1-7 in bank 0.

// The Unicode character a unit stands for; units of banks 2 and above give 0.
char32_t UnitToCodePoint(tUnit unit);
// The unit of a Unicode character, bank 0 preferred; false when neither bank
// has it.
bool CodePointToUnit(char32_t codePoint, tUnit* unit);

}  // namespace kernel
