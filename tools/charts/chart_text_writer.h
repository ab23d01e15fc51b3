#pragma once
// Chart texts and attribute values, for the chart fixture writer.
//
// The format (little-endian):
// - Language table, tag 5: per language 7 bytes {2 identification bytes,
//   u8 character size (1: the language's texts are 16-bit units), u32 the
//   position of its first text block}.
// - Text blocks, tag 48, from that position: u16 first index, u16 last
//   index, then {u16 text index, u16 length in bytes, the bytes} in
//   ascending index order; a tag 0 after a language's last block. Chart text
//   indices start at 9.
// - An object's attribute block: the values of its present attributes in
//   the order of its class's attribute list, each by its attribute's type
//   letter (A, S, L: byte n, n bytes; B, G, H, J, N, O, T: u16; E: byte;
//   I, K, M, P: u32; D: the display records as given), and a presence word
//   whose bit 31 - p marks list position p (the layer's class value A).
//
// The attribute encoder takes the class lists and the type letters from the
// chart kernel's generated vocabulary table, the one table of the system
// (checked against the S-57 catalogue files by the tests), so that charts
// written here and the kernel agree on the vocabulary; everything else here
// is written from the file format alone.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "charts/chart_fixture_writer.h"

namespace chart_fixture {

inline constexpr uint8_t kLanguageTableTag = 5;
inline constexpr uint8_t kTextBlockTag = 48;

struct LanguageEntry {
  uint8_t id[2] = {0, 0};
  // 1: 16-bit texts.
  uint8_t characterSize = 0;
  uint32_t firstBlock = 0;
};

// The language table; entry i's position sits at the returned position +
// the header's size + 7 i + 3, for patching.
uint32_t WriteLanguageTable(ChartFixtureWriter& w, const std::vector<LanguageEntry>& languages);

struct TextEntry {
  uint16_t index = 0;
  tBytes bytes;
  // The length field written instead of bytes.size() when set.
  int32_t lengthOverride = -1;
};

struct TextBlock {
  uint16_t first = 0, last = 0;
  std::vector<TextEntry> entries;
};

// A text entry of 8-bit text, and of 16-bit units written low byte first.
TextEntry Text8(uint16_t index, const std::string& text);
TextEntry Text16(uint16_t index, const std::u16string& text);

// One text block record; returns its header's position.
uint32_t WriteTextBlock(ChartFixtureWriter& w, const TextBlock& block);
// A language's blocks and the tag 0 after them; returns the first block's
// position.
uint32_t WriteTextBlocks(ChartFixtureWriter& w, const std::vector<TextBlock>& blocks);

struct LanguageTexts {
  // firstBlock is set by the writer.
  LanguageEntry entry;
  std::vector<TextBlock> blocks;
};

// A chart whose chain is the chart header, the language table and the jump
// that ends it; each language's blocks follow, ended by a tag 0, and its
// entry names the first of them.
tBytes WriteTextChart(const std::vector<LanguageTexts>& languages);

// ---- attribute values ----

// A display record of a D value.
tBytes DisplayRecordBytes(uint8_t flags, uint16_t w, uint8_t offsetX, uint8_t offsetY);

struct AttributeValue {
  // A fixed-width value.
  AttributeValue(std::string name, uint32_t stored) : acronym(std::move(name)), value(stored) {}
  // A counted or display value.
  AttributeValue(std::string name, tBytes stored, int32_t count = -1)
      : acronym(std::move(name)), bytes(std::move(stored)), countOverride(count) {}

  // The attribute's acronym in the kernel's table.
  std::string acronym;
  // Fixed-width types: the stored value (its low bits by the type's width).
  uint32_t value = 0;
  // A, S, L: the bytes after the count; D: the stored bytes as they are.
  tBytes bytes;
  // A, S, L: a count byte written instead of bytes.size() (254, 255).
  int32_t countOverride = -1;
};

struct EncodedAttributes {
  tBytes block;
  // The class value A that marks the values present.
  uint32_t presence = 0;
};

// Encodes the values of an object of the class in the class list's order.
// Throws std::invalid_argument for an acronym the table lacks, one the class
// does not list or lists past position 31, a value given twice, or an
// attribute of a type the format cannot carry.
EncodedAttributes EncodeAttributes(uint8_t objectClass, const std::vector<AttributeValue>& values);

// The code of an attribute acronym in the kernel's table; throws
// std::invalid_argument when it has none.
uint16_t AttributeCode(const std::string& acronym);

}  // namespace chart_fixture
