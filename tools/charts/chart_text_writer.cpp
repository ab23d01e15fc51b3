/*
 * Writes chart texts and encodes attribute values for fixture charts. Text entries are collected
 * into block records, and WriteTextChart links each language to its blocks by patching the
 * language table once their positions are known. The attribute half stands apart: EncodeAttributes
 * looks up acronyms in the kernel's catalogue, sorts the values into the class's order and returns
 * their bytes with the matching presence word. Several lengths and counts can be overridden to
 * write damaged data.
 */
#include "charts/chart_text_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "charts/kernel/object_catalogue.h"

namespace chart_fixture {

namespace {

using charts::kernel::AttributeCatalogue;
using charts::kernel::kAttributeRecordCount;

// One position for each bit of the 32-bit presence word.
constexpr uint32_t kPresencePositions = 32;

// The search starts at entry 1, so entry 0 is never returned. Throws when nothing matches, so
// callers always get a real record.
const charts::kernel::AttributeRecord& RecordOf(const std::string& acronym) {
  for (int i = 1; i < kAttributeRecordCount; ++i) {
    const auto& record = AttributeCatalogue[i];
    if (std::strncmp(record.acronym, acronym.c_str(), sizeof record.acronym) == 0) return record;
  }
  throw std::invalid_argument("no attribute " + acronym);
}

void PutU16(tBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(tBytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The type letter decides which member of the value is read: bytes for A, S, L and D, value for
// the others. Narrow types keep the low bits of value.
void EncodeValue(tBytes& out, char type, const AttributeValue& v) {
  switch (type) {
    case 'A':
    case 'S':
    case 'L':
      // An override changes the count byte alone; the bytes that follow are still written in full.
      out.push_back(static_cast<uint8_t>(v.countOverride >= 0 ? v.countOverride : v.bytes.size()));
      out.insert(out.end(), v.bytes.begin(), v.bytes.end());
      return;
    case 'B':
    case 'G':
    case 'H':
    case 'J':
    case 'N':
    case 'O':
    case 'T':
      PutU16(out, v.value);
      return;
    case 'E':
      out.push_back(static_cast<uint8_t>(v.value));
      return;
    case 'I':
    case 'K':
    case 'M':
    case 'P':
      PutU32(out, v.value);
      return;
    case 'D':
      out.insert(out.end(), v.bytes.begin(), v.bytes.end());
      return;
    default:
      throw std::invalid_argument("attribute " + v.acronym + " has no stored form");
  }
}

}  // namespace

uint32_t WriteLanguageTable(ChartFixtureWriter& w, const std::vector<LanguageEntry>& languages) {
  tBytes body;
  for (const LanguageEntry& l : languages) {
    body.push_back(l.id[0]);
    body.push_back(l.id[1]);
    body.push_back(l.characterSize);
    PutU32(body, l.firstBlock);
  }
  const auto length = static_cast<uint32_t>(body.size());
  return w.Record(TagWord(kLanguageTableTag, WidthFor(length)), body);
}

TextEntry Text8(uint16_t index, const std::string& text) {
  return {index, tBytes(text.begin(), text.end())};
}

// Each unit gives two bytes and no terminator is added, so "ab" becomes 61 00 62 00 and its length
// field is 4.
TextEntry Text16(uint16_t index, const std::u16string& text) {
  TextEntry e{index, {}};
  for (char16_t c : text) PutU16(e.bytes, c);
  return e;
}

// The first and last indices are written as given, not derived from the entries, and the entries
// are not sorted; the caller supplies ascending order.
uint32_t WriteTextBlock(ChartFixtureWriter& w, const TextBlock& block) {
  tBytes body;
  PutU16(body, block.first);
  PutU16(body, block.last);
  for (const TextEntry& e : block.entries) {
    PutU16(body, e.index);
    // A length of 0 is a valid override; negative values mean none.
    PutU16(body, e.lengthOverride >= 0 ? static_cast<uint32_t>(e.lengthOverride)
                                       : static_cast<uint32_t>(e.bytes.size()));
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  const auto length = static_cast<uint32_t>(body.size());
  return w.Record(TagWord(kTextBlockTag, WidthFor(length)), body);
}

uint32_t WriteTextBlocks(ChartFixtureWriter& w, const std::vector<TextBlock>& blocks) {
  // With no blocks this is the position of the closing tag 0, so the language still points at a
  // readable, empty chain.
  const uint32_t start = w.At();
  for (const TextBlock& b : blocks) WriteTextBlock(w, b);
  w.Jump(kEndOfChain);
  return start;
}

tBytes WriteTextChart(const std::vector<LanguageTexts>& languages) {
  ChartFixtureWriter w;
  w.ChartInfo({});
  std::vector<LanguageEntry> entries;
  for (const LanguageTexts& l : languages) entries.push_back(l.entry);
  WriteLanguageTable(w, entries);
  // Found by counting back from the end of the table, which avoids knowing its header's size. It
  // must be taken before the jump below moves the end.
  const uint32_t body = w.At() - static_cast<uint32_t>(entries.size()) * 7;
  w.Jump(kEndOfChain);
  for (size_t i = 0; i < languages.size(); ++i) {
    // The blocks are written while the arguments are evaluated, and the position they return is
    // then patched in over the caller's firstBlock. The second language's field is at body + 7 +
    // 3.
    w.PatchU32(body + static_cast<uint32_t>(i) * 7 + 3, WriteTextBlocks(w, languages[i].blocks));
  }
  return w.Bytes();
}

tBytes DisplayRecordBytes(uint8_t flags, uint16_t w, uint8_t offsetX, uint8_t offsetY) {
  tBytes out{flags};
  PutU16(out, w);
  out.push_back(offsetX);
  out.push_back(offsetY);
  return out;
}

uint16_t AttributeCode(const std::string& acronym) {
  return RecordOf(acronym).code;
}

// Works in two passes: the first places each value at its list position, the second writes them in
// that order, so the order of the caller's values does not matter.
EncodedAttributes EncodeAttributes(uint8_t objectClass, const std::vector<AttributeValue>& values) {
  const auto& list = charts::kernel::ClassCatalogue[objectClass].attributes;
  // The values by list position.
  std::vector<const AttributeValue*> at(kPresencePositions, nullptr);
  for (const AttributeValue& v : values) {
    const uint16_t code = AttributeCode(v.acronym);
    const auto* found = std::find(std::begin(list), std::end(list), code);
    const auto position = static_cast<uint32_t>(found - std::begin(list));
    // A listed attribute past position 31 is refused too, because the presence word has no bit for
    // it.
    if (found == std::end(list) || position >= kPresencePositions) {
      throw std::invalid_argument("class does not list " + v.acronym);
    }
    if (at[position]) throw std::invalid_argument(v.acronym + " given twice");
    at[position] = &v;
  }
  EncodedAttributes out;
  for (uint32_t p = 0; p < kPresencePositions; ++p) {
    if (!at[p]) continue;
    EncodeValue(out.block, RecordOf(at[p]->acronym).type, *at[p]);
    // Position 0 sets the top bit: values at positions 0 and 2 give 0x80000000 | 0x20000000 =
    // 0xA0000000.
    out.presence |= 1u << (31 - p);
  }
  return out;
}

}  // namespace chart_fixture
