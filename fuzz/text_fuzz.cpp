// The text parsers: 8-bit text with bank escapes, UTF-8, number and time
// text, and the name search and letter wheel over a sorted list.
//
// Input: a mode byte (bits 0-1 the time mode, bit 2 wrap, bit 3 the wheel
// direction), a cursor byte, then NUL-separated texts: the first is parsed
// every way, the rest form the name list (sorted here by collation).

#include <algorithm>
#include <string_view>

#include "fuzz_support.h"
#include "kernel/date_time.h"
#include "kernel/name_search.h"
#include "kernel/string.h"

using namespace kernel;

namespace {

struct tNames {
  std::vector<tString> names;
};

void Fetch(const void* list, int32_t index, tString& name) {
  name = static_cast<const tNames*>(list)->names.at(static_cast<size_t>(index));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t mode = in.Byte();
  const int cursor = in.Byte();
  const std::string rest(reinterpret_cast<const char*>(in.RestData()), in.RestSize());
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t nul; (nul = rest.find('\0', from)) != std::string::npos; from = nul + 1) {
    parts.push_back(rest.substr(from, nul - from));
  }
  parts.push_back(rest.substr(from));
  const std::string& first = parts[0];

  // Bank escapes, with and without an explicit length, and back.
  const tString text = tString::FromText(first.c_str());
  const tString sized = tString::FromText(first.data(), static_cast<int32_t>(first.size()));
  std::vector<tUnit> units(first.size() + 1);
  FUZZ_CHECK(DecodeBankText(units.data(), first.data(), static_cast<int32_t>(first.size())) <=
             static_cast<int32_t>(first.size()));
  (void)sized.ToText();
  tSharedPtr encoded = text.ToText();
  if (encoded) FUZZ_CHECK(tString::FromText(encoded.AtChar(0)) == text);
  // UTF-8 both ways: what FromUtf8 makes, ToUtf8 gives back unchanged.
  const tString fromUtf8 = tString::FromUtf8(first);
  FUZZ_CHECK(tString::FromUtf8(fromUtf8.ToUtf8()) == fromUtf8);
  // Number and time text.
  (void)text.ToDouble();
  tDateTime time;
  (void)ParseTimeText(time, text, mode & 3);

  // The name search over the other texts, sorted by collation.
  tNames list;
  for (size_t i = 1; i < parts.size() && i < 64; ++i) {
    list.names.push_back(tString::FromText(parts[i].c_str()));
  }
  std::sort(list.names.begin(), list.names.end(),
            [](const tString& a, const tString& b) { return a.CompareCollated(b) < 0; });
  const int32_t count = static_cast<int32_t>(list.names.size());
  int32_t low = -2, high = -2;
  tString lowName, highName;
  SearchSortedNames(text, count, mode & 4, &list, &Fetch, low, lowName, high, highName);
  FUZZ_CHECK(low >= -1 && low <= count && high >= -1 && high <= count);
  if (count > 0) {
    const int32_t at = AdvanceNameLetter(mode & 8, count, cursor % count, text,
                                         cursor % (text.Length() + 1), &list, &Fetch);
    FUZZ_CHECK(at >= 0 && at < count);
  }
  (void)NextCollatedUnit(static_cast<tUnit>(cursor * 257));
  (void)PreviousCollatedUnit(static_cast<tUnit>(cursor * 257));
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, uint8_t mode, uint8_t cursor, std::string_view text) {
    fuzz::tBytes s{mode, cursor};
    s.insert(s.end(), text.begin(), text.end());
    seeds.emplace_back(name, s);
  };
  using namespace std::string_view_literals;
  seed("time_12_hour", 1, 0, "09:41:05 PM"sv);
  seed("number", 0, 0, "-1,234.50"sv);
  seed("banks_and_names", 4, 1, "|1|\xC0|0|B\0Anchor\0Bay\0|1|\xC0\xC1|0|\0Zulu"sv);
  seed("utf8", 8, 2,
       "K\xC3\xB8"
       "benhavn \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\0Kiel\0Malm\xF6"sv);
}
