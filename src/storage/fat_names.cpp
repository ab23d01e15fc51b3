#include "storage/fat_names.h"

#include <cstring>

#include "kernel/char_bank.h"

namespace storage::fat {

namespace {

bool IsForbidden(char32_t c) {
  return c < 0x20 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' ||
         c == '?' || c == '\\' || c == '|' || c == 0x7F;
}

// Characters a short name may hold besides letters and digits.
bool IsShortSpecial(char32_t c) {
  return c == '!' || c == '#' || c == '$' || c == '%' || c == '&' || c == '\'' || c == '(' ||
         c == ')' || c == '-' || c == '@' || c == '^' || c == '_' || c == '`' || c == '{' ||
         c == '}' || c == '~';
}

// The short-name byte of a character, or 0 when short names cannot hold it.
// Only ASCII is taken: bytes above 0x7F would be read in the reader's code
// page, which is not ours to know.
uint8_t ShortByte(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || IsShortSpecial(c)) {
    return static_cast<uint8_t>(c);
  }
  return 0;
}

}  // namespace

bool DecodeName(const char* text, int n, tName& name) {
  name.length = 0;
  int i = 0;
  while (i < n) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    char32_t c;
    int more;
    if (b < 0x80) {
      c = b;
      more = 0;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      more = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      more = 2;
    } else {
      return false;
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n) return false;
      const uint8_t t = static_cast<uint8_t>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    if ((more == 1 && c < 0x80) || (more == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)))) {
      return false;
    }
    if (name.length >= kMaxUnits) return false;
    name.units[name.length++] = c;
    i += more + 1;
  }
  return true;
}

void EncodeName(const char32_t* units, int length, char* out, int bytes) {
  int at = 0;
  for (int i = 0; i < length; ++i) {
    const char32_t c = units[i];
    const int need = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (at + need >= bytes) break;
    if (need == 1) {
      out[at++] = static_cast<char>(c);
    } else if (need == 2) {
      out[at++] = static_cast<char>(0xC0 | (c >> 6));
      out[at++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[at++] = static_cast<char>(0xE0 | (c >> 12));
      out[at++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[at++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  if (bytes > 0) out[at] = '\0';
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  tUnit unit;
  if (!CodePointToUnit(c, &unit)) return c;
  const char32_t upper = UnitToCodePoint(UnitToUpper(unit));
  return upper ? upper : c;
}

bool SameFolded(const tName& a, const char32_t* b, int bLength) {
  if (a.length != bLength) return false;
  for (int i = 0; i < bLength; ++i) {
    if (FoldCase(a.units[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool WildMatch(const char32_t* pattern, int pLength, const char32_t* text, int tLength) {
  // Iterative, with one backtrack point per '*': linear in practice and never
  // exponential.
  int p = 0, t = 0, starP = -1, starT = 0;
  while (t < tLength) {
    if (p < pLength && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pLength && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(text[t]))) {
      ++p;
      ++t;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pLength && pattern[p] == '*') ++p;
  return p == pLength;
}

bool IsAllowedName(const tName& name) {
  if (name.length == 0) return false;
  bool onlyDotsAndBlanks = true;
  for (int i = 0; i < name.length; ++i) {
    if (IsForbidden(name.units[i])) return false;
    if (name.units[i] != '.' && name.units[i] != ' ') onlyDotsAndBlanks = false;
  }
  return !onlyDotsAndBlanks;
}

bool FitsShortName(const tName& name, uint8_t (&shortName)[kShortNameBytes]) {
  std::memset(shortName, ' ', kShortNameBytes);
  if (name.length == 1 && name.units[0] == '.') {
    shortName[0] = '.';
    return true;
  }
  if (name.length == 2 && name.units[0] == '.' && name.units[1] == '.') {
    shortName[0] = shortName[1] = '.';
    return true;
  }
  int part = 0, dots = 0;
  for (int i = 0; i < name.length; ++i) {
    const char32_t c = name.units[i];
    if (c == '.') {
      if (++dots > 1 || i == 0) return false;
      part = 0;
      continue;
    }
    const uint8_t b = ShortByte(c);
    if (!b) return false;
    const int limit = dots == 0 ? 8 : 3;
    if (part >= limit) return false;
    shortName[(dots == 0 ? 0 : 8) + part++] = b;
  }
  // "NAME." has an empty extension: the dot would be lost.
  return name.units[name.length - 1] != '.';
}

void ShortNameBasis(const tName& name, uint8_t (&shortName)[kShortNameBytes]) {
  std::memset(shortName, ' ', kShortNameBytes);
  int lastDot = -1;
  for (int i = 0; i < name.length; ++i) {
    if (name.units[i] == '.') lastDot = i;
  }
  // A leading dot does not start an extension.
  if (lastDot == 0) lastDot = -1;
  int part = 0;
  const int nameEnd = lastDot < 0 ? name.length : lastDot;
  for (int i = 0; i < nameEnd && part < 8; ++i) {
    const char32_t c = name.units[i];
    if (c == ' ' || c == '.') continue;
    const uint8_t b = ShortByte(c);
    shortName[part++] = b ? b : '_';
  }
  if (part == 0) shortName[0] = '_';
  part = 0;
  for (int i = lastDot + 1; lastDot >= 0 && i < name.length && part < 3; ++i) {
    const char32_t c = name.units[i];
    if (c == ' ' || c == '.') continue;
    const uint8_t b = ShortByte(c);
    shortName[8 + part++] = b ? b : '_';
  }
}

void WithNumericTail(const uint8_t (&basis)[kShortNameBytes], uint32_t n,
                     uint8_t (&shortName)[kShortNameBytes]) {
  std::memcpy(shortName, basis, kShortNameBytes);
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 7);
  const int tail = count + 1;
  int used = 0;
  while (used < 8 && basis[used] != ' ') ++used;
  const int at = used + tail <= 8 ? used : 8 - tail;
  shortName[at] = '~';
  for (int k = 0; k < count; ++k) shortName[at + 1 + k] = static_cast<uint8_t>(digits[count - 1 - k]);
  for (int k = at + tail; k < 8; ++k) shortName[k] = ' ';
}

uint8_t ShortNameChecksum(const uint8_t* shortName) {
  uint8_t sum = 0;
  for (int i = 0; i < kShortNameBytes; ++i) {
    sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + shortName[i]);
  }
  return sum;
}

void ShortNameDisplay(const uint8_t* shortName, tName& name) {
  name.length = 0;
  int end = 8;
  while (end > 0 && shortName[end - 1] == ' ') --end;
  for (int i = 0; i < end; ++i) {
    const uint8_t b = i == 0 && shortName[0] == 0x05 ? 0xE5 : shortName[i];
    name.units[name.length++] = b;
  }
  int extEnd = 11;
  while (extEnd > 8 && shortName[extEnd - 1] == ' ') --extEnd;
  if (extEnd > 8) {
    name.units[name.length++] = '.';
    for (int i = 8; i < extEnd; ++i) name.units[name.length++] = shortName[i];
  }
}

}  // namespace storage::fat
