#include "kernel/char_bank.h"

#include <array>

namespace kernel {

namespace {

using tCaseTable = std::array<uint8_t, kBankCount * 256>;
using tWeightTable = std::array<uint16_t, kBankCount * 256>;

// Pairs of (upper, lower) characters per bank.
constexpr tCaseTable BuildCaseTable(bool toLower) {
  tCaseTable t{};
  for (int bank = 0; bank < kBankCount; ++bank) {
    for (int c = 0; c < 256; ++c) t[bank * 256 + c] = static_cast<uint8_t>(c);
  }
  auto pair = [&](int bank, int upper, int lower) {
    if (toLower) {
      t[bank * 256 + upper] = static_cast<uint8_t>(lower);
    } else {
      t[bank * 256 + lower] = static_cast<uint8_t>(upper);
    }
  };
  for (int bank = 0; bank < kBankCount; ++bank) {
    for (int c = 'A'; c <= 'Z'; ++c) pair(bank, c, c + 0x20);
  }
  // Bank 0: Latin-1 letters up to 0xDD; the multiplication sign pairs with
  // nothing and thorn is left out on purpose.
  for (int c = 0xC0; c <= 0xDD; ++c) {
    if (c != 0xD7) pair(0, c, c + 0x20);
  }
  if (!toLower) t[0xFF] = 'Y';
  // Bank 1.
  for (int c = 0xC0; c <= 0xDF; ++c) pair(1, c, c + 0x20);
  for (const tBank1Letter& l : kBank1ExtraLetters) pair(1, l.upperCode, l.lowerCode);
  return t;
}

constexpr tWeightTable BuildCollationTable() {
  tWeightTable w{};
  for (uint16_t& x : w) x = kUnorderedWeight;
  // Bank 0: control codes.
  w[0x00] = 0;
  w[0x01] = kTopWeight;
  for (int c = 0x02; c <= 0x06; ++c) w[c] = static_cast<uint16_t>(c - 1);
  w[0x0A] = 10;
  w[0x0D] = 10;
  // Punctuation and symbols, blank first.
  for (int c = 0x20; c <= 0x2F; ++c) w[c] = static_cast<uint16_t>(10 * (c - 0x1F));
  for (int c = 0x3A; c <= 0x40; ++c) w[c] = static_cast<uint16_t>(170 + 10 * (c - 0x3A));
  for (int c = 0x5B; c <= 0x60; ++c) w[c] = static_cast<uint16_t>(240 + 10 * (c - 0x5B));
  for (int c = 0x7B; c <= 0x7E; ++c) w[c] = static_cast<uint16_t>(300 + 10 * (c - 0x7B));
  w[0xA1] = 340;
  w[0xB0] = 350;
  w[0xBF] = 360;
  for (int c = '0'; c <= '9'; ++c) w[c] = static_cast<uint16_t>(370 + 10 * (c - '0'));
  // Letters: 610 stays free for N with tilde, between N and O.
  for (int i = 0; i < 26; ++i) {
    uint16_t weight = static_cast<uint16_t>(i < 14 ? 470 + 10 * i : 620 + 10 * (i - 14));
    w['A' + i] = weight;
    w['a' + i] = weight;
    w[256 + 'A' + i] = static_cast<uint16_t>(weight + 1000);
    w[256 + 'a' + i] = static_cast<uint16_t>(weight + 1000);
  }
  // Accented letters next to their base letter; the Nordic ones after Z.
  auto both = [&](int upper, uint16_t weight) {
    w[upper] = weight;
    w[upper + 0x20] = weight;
  };
  for (int i = 0; i < 5; ++i) both(0xC0 + i, static_cast<uint16_t>(472 + i));
  both(0xC7, 492);
  for (int i = 0; i < 4; ++i) both(0xC8 + i, static_cast<uint16_t>(512 + i));
  for (int i = 0; i < 4; ++i) both(0xCC + i, static_cast<uint16_t>(552 + i));
  both(0xD1, 610);
  for (int i = 0; i < 5; ++i) both(0xD2 + i, static_cast<uint16_t>(622 + i));
  for (int i = 0; i < 4; ++i) both(0xD9 + i, static_cast<uint16_t>(682 + i));
  both(0xDD, 722);
  w[0xFF] = 723;
  w[0xDF] = 662;
  both(0xC6, 740);
  both(0xD8, 750);
  both(0xC5, 760);
  both(0xD0, 770);
  // Bank 1: the extra letters after Z.
  for (int i = 0; i < 7; ++i) {
    uint16_t weight = static_cast<uint16_t>(1740 + 10 * i);
    w[256 + kBank1ExtraLetters[i].upperCode] = weight;
    w[256 + kBank1ExtraLetters[i].lowerCode] = weight;
  }
  // The Russian alphabet (0xC0-0xFF) after those, in its own order, with Yo
  // between Ye and Zhe; left unordered, every Russian name of one length
  // would compare equal and lists of them could not be sorted or searched.
  for (int i = 0; i < 32; ++i) {
    uint16_t weight = static_cast<uint16_t>(kRussianFirstWeight + 10 * i);
    w[256 + 0xC0 + i] = weight;
    w[256 + 0xE0 + i] = weight;
  }
  w[256 + kBank1ExtraLetters[0].upperCode] = kRussianYoWeight;
  w[256 + kBank1ExtraLetters[0].lowerCode] = kRussianYoWeight;
  return w;
}

}  // namespace

// Built at compile time from the rules above.
const tCaseTable kLowerCaseTable = BuildCaseTable(true);
const tCaseTable kUpperCaseTable = BuildCaseTable(false);
const tWeightTable kCollationTable = BuildCollationTable();

tUnit UnitToLower(tUnit unit) {
  uint8_t bank = UnitBank(unit);
  if (bank >= kBankCount) return unit;
  return MakeUnit(bank, kLowerCaseTable[bank * 256 + UnitChar(unit)]);
}

tUnit UnitToUpper(tUnit unit) {
  uint8_t bank = UnitBank(unit);
  if (bank >= kBankCount) return unit;
  return MakeUnit(bank, kUpperCaseTable[bank * 256 + UnitChar(unit)]);
}

bool UnitIsLetter(tUnit unit) {
  return UnitToLower(unit) != UnitToUpper(unit);
}

uint16_t CollationWeight(tUnit unit) {
  uint8_t bank = UnitBank(unit);
  if (bank >= kBankCount) return kUnorderedWeight;
  return kCollationTable[bank * 256 + UnitChar(unit)];
}

char32_t UnitToCodePoint(tUnit unit) {
  uint8_t bank = UnitBank(unit);
  uint8_t c = UnitChar(unit);
  if (bank == 0) return c;
  if (bank != 1) return 0;
  if (c >= 0xC0) return U'\u0410' + (c - 0xC0);
  for (const tBank1Letter& l : kBank1ExtraLetters) {
    if (c == l.upperCode) return l.upper;
    if (c == l.lowerCode) return l.lower;
  }
  return c;
}

bool CodePointToUnit(char32_t codePoint, tUnit* unit) {
  if (codePoint <= 0xFF) {
    *unit = MakeUnit(0, static_cast<uint8_t>(codePoint));
    return true;
  }
  if (codePoint >= U'\u0410' && codePoint <= U'\u044F') {
    *unit = MakeUnit(1, static_cast<uint8_t>(0xC0 + (codePoint - U'\u0410')));
    return true;
  }
  for (const tBank1Letter& l : kBank1ExtraLetters) {
    if (codePoint == l.upper) {
      *unit = MakeUnit(1, l.upperCode);
      return true;
    }
    if (codePoint == l.lower) {
      *unit = MakeUnit(1, l.lowerCode);
      return true;
    }
  }
  return false;
}

}  // namespace kernel
