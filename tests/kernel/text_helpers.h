#pragma once
// Small conveniences for tests of text: build strings from 8-bit text with
// bank escapes and look at them as the same kind of text.

#include <string>
#include <vector>

#include "kernel/string.h"

namespace kernel {

inline tString T(const char* text) {
  return tString::FromText(text);
}

// The escaped 8-bit form of a string, as ToText gives it.
inline std::string Text(const tString& s) {
  tSharedPtr t = s.ToText();
  return t ? std::string(t.AtChar(0)) : std::string();
}

inline std::vector<tUnit> UnitsOf(const tString& s) {
  std::vector<tUnit> v;
  for (int i = 0; i < s.Length(); ++i) v.push_back(s.At(i));
  return v;
}

}  // namespace kernel
