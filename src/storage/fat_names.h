#pragma once
// Names on a FAT volume: UTF-8 components turned into characters, compared
// without regard to case, matched against wildcards, and made into short
// 8.3 names. Shared by the volume library and its tests.

#include <cstdint>

#include "storage/layer.h"

namespace storage::fat {

inline constexpr int kShortNameBytes = 11;
inline constexpr int kMaxUnits = 255;

// One path component as characters.
struct tName {
  char32_t units[kMaxUnits] = {};
  int length = 0;
};

// Decodes up to n bytes of UTF-8; false when the text is malformed, holds a
// character beyond the 16-bit range or is longer than kMaxUnits characters.
bool DecodeName(const char* text, int n, tName& name);
// UTF-8 of the characters into out (room for bytes, NUL included).
void EncodeName(const char32_t* units, int length, char* out, int bytes);

// The character upper-cased through the unit's case tables (Latin-1 and
// Cyrillic); others as they are.
char32_t FoldCase(char32_t c);
bool SameFolded(const tName& a, const char32_t* b, int bLength);
// '*' matches any run, '?' any one character; case does not matter.
bool WildMatch(const char32_t* pattern, int pLength, const char32_t* text, int tLength);

// False when the name holds a character no FAT name may hold (" * / : < > ?
// \ | and control characters), or is empty or only dots and blanks.
bool IsAllowedName(const tName& name);
// The 11 bytes of the short name when the name fits 8.3 as it is (upper
// case; at most one '.', no blanks, only characters short names may hold);
// false otherwise. "." and ".." give themselves.
bool FitsShortName(const tName& name, uint8_t (&shortName)[kShortNameBytes]);
// The basis of a generated short name: blanks and all but the last '.'
// dropped, letters upper-cased, other characters short names cannot hold
// as '_', the name part cut to 8 and the extension to 3.
void ShortNameBasis(const tName& name, uint8_t (&shortName)[kShortNameBytes]);
// The basis with the tail "~n" in its name part, the part cut to make room.
void WithNumericTail(const uint8_t (&basis)[kShortNameBytes], uint32_t n,
                     uint8_t (&shortName)[kShortNameBytes]);
// The checksum that binds long-name entries to their short entry.
uint8_t ShortNameChecksum(const uint8_t* shortName);
// The short name as "NAME.EXT" (no '.' without an extension) in characters.
void ShortNameDisplay(const uint8_t* shortName, tName& name);

}  // namespace storage::fat
