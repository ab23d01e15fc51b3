#pragma once
// The container of a Ky5 map library file: its header and description, the
// parts of the file they place, and the tables that say what the library
// holds and where its maps lie (screen variants, the named variant tables of
// feature definitions and images, the map index with its scale records, and
// the block grids and block directories of the map data).
//
// File layout: the header at 0 (26 bytes, 44 from version 6 on); the
// description right after it (the header gives its size); the data area
// from the end of the description (the data base; every section offset of
// the description counts from it); the record area from the end of the
// header plus the header's record-area offset to the end of the file (the
// record offsets of the category item lists count from it).
//
// Readers, conventions and failure: see map/ky5_stream.h. Shared arrays:
// map/ky5_array.h.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_stream.h"
#include "map/layer.h"

namespace map {

inline constexpr uint16_t kKy5Magic = 0xAA55;
inline constexpr uint16_t kKy5Kind = 5;
inline constexpr int32_t kKy5FirstVersion = 2;
inline constexpr int32_t kKy5LastVersion = 8;
inline constexpr int32_t kKy5ShortHeaderBytes = 26;
inline constexpr int32_t kKy5LongHeaderBytes = 44;
// An extra section numbered below this is none; above it, only units of
// model family 4 take the library.
inline constexpr int32_t kKy5ExtraSectionNumber = 200;

// ---- header ------------------------------------------------------------------

struct tKy5Header {
  uint16_t magic = 0;
  uint16_t kind = 0;
  uint16_t version = 0;
  uint16_t fourthWord = 0;  // kept
  int32_t recordAreaOffset = 0;  // from the end of the header
  int32_t recordAreaSize = 0;
  int32_t kept16 = 0;
  int32_t descriptionSize = 0;
  uint16_t checksum = 0;  // from version 4 on
  // Version 6 on.
  uint16_t extensionWord = 0;
  int32_t extension[4] = {};

  // Magic 0xAA55, kind 5, version 2 to 8.
  bool IsLibrary() const;
  // 26 bytes, 44 from version 6 on.
  int32_t Size() const;
  // From version 4 on the checksum is the ones' complement of the byte sum
  // of bytes 0 .. 23; a version-6 header may also sum its 18 extension
  // bytes, and either sum is taken. Always true below version 4.
  bool ChecksumMatches() const;
};

// Reads 26 bytes, and 18 more from version 6 on, and puts the header's
// version on the stream.
tStream& ReadKy5Header(tStream& s, tKy5Header& header);

// ---- description ---------------------------------------------------------------

struct tKy5Description {
  tString name;
  tString second;
  tString third;  // marked maps: "edition~month~day~year"
  tMercatorPos corner1;
  tMercatorPos corner2;
  int32_t screenVariantOffset = 0;    // 6
  int32_t section7 = 0;               // not read by the library
  int32_t definitionTableOffset = 0;  // 8
  int32_t section9 = 0;
  int32_t imageTableOffset = 0;  // 10
  int32_t section11 = 0;
  int32_t mapIndexOffset = 0;  // 12
  int32_t section13 = 0;
  // 14: two int32, read and dropped.
  int32_t sortedListOffset = 0;     // 15
  int32_t sortedListCount = 0;      // 16: as stored; the library puts the count here
  int32_t categoryTableOffset = 0;  // 17
  int32_t field18 = 0;
  int32_t nameIndexOffset = 0;  // 19
  int32_t field20 = 0;
  int32_t nameLinksOffset = 0;  // 21
  int32_t field22 = 0;
  int32_t nameTextOffset = 0;  // 23
  int32_t field24 = 0;
  // 25 to 28, version 3 on (0 below): a table exists when its marker is
  // above 1; text table B is an offset table then, else its data starts
  // at its offset.
  int32_t textTableAOffset = 0;
  int32_t textTableAMarker = 0;
  int32_t textTableBOffset = 0;
  int32_t textTableBMarker = 0;
  // 29 to 33, version 6 on.
  int32_t libraryNumber = 0;  // older files: Ky5DefaultLibraryNumber
  int32_t extraSectionOffset = 0;  // 0 = none
  int32_t extraSectionNumber = 0;
  int32_t noticesOffset = 0;  // 0 = none
  int32_t field33 = 0;
  // 34 and 35, version 7 on.
  int32_t tideSectionOffset = 0;  // 0 = none
  int32_t field35 = 0;

  bool HasTextTableA() const { return textTableAMarker > 1; }
  bool HasTextTableBOffsets() const { return textTableBMarker > 1; }
};

// Reads the fields of the stream's version; those of later versions are 0.
tStream& ReadKy5Description(tStream& s, tKy5Description& description);

// The library number of a file below version 6: 100 on device 0, else 1000.
int32_t Ky5DefaultLibraryNumber(bool onDevice0);

// ---- the parts of the file ---------------------------------------------------------

enum class tKy5Fault {
  kNone,
  kNotALibrary,        // magic, kind or version
  kSizeMismatch,       // header + record-area offset + record-area size != file size
  kDescriptionOutside, // the description runs past the end of the file
  kBadChecksum,
};

struct tKy5Layout {
  int32_t headerSize = 0;
  int32_t dataBase = 0;    // absolute start of the data area
  int32_t recordArea = 0;  // absolute start of the record area
  int64_t fileSize = 0;

  // The absolute position of a description offset.
  int64_t Section(int32_t offset) const { return int64_t{dataBase} + offset; }
  // The same, 0 staying 0 (the extra section, the notices and the tide
  // section, each on its own).
  int64_t OptionalSection(int32_t offset) const { return offset ? Section(offset) : 0; }
  // The absolute position of a record offset.
  int64_t Record(int32_t offset) const { return int64_t{recordArea} + offset; }
};

// Checks a header against its file's size, in the order a library is taken:
// identity, size rule, description inside the file, checksum; fills the
// layout.
// sizeMismatchTolerated: the device may hold a library whose stated sizes do
// not add up to the file's (ROM, internal flash and drives keep the sizes of
// the image they were given); the record area must still start inside it.
tKy5Fault CheckKy5Header(const tKy5Header& header, int64_t fileSize, tKy5Layout& layout,
                         bool sizeMismatchTolerated = false);

enum class tKy5ExtraSection { kNone, kPresent, kRefused };

// Whether the extra section is in use: none without an offset or with a
// number below 200; a number above 200 refuses the library unless the unit
// is of model family 4.
tKy5ExtraSection Ky5ExtraSectionUse(const tKy5Description& description, bool family4);

// ---- screen variants -------------------------------------------------------------

struct tScreenVariant {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t flag = 0;
  uint16_t kind = 0;
};

// varuint count (held in 16 bits), then 7 bytes per variant.
tStream& ReadScreenVariants(tStream& s, tKy5Array<tScreenVariant>& variants);

// ---- named variant tables (feature definitions, images) -----------------------------

// Where the item of one screen variant lies, from the position after the
// table, and its size.
struct tVariantPair {
  int32_t offset = 0;
  int32_t size = 0;
};

struct tNamedVariantEntry {
  tString name;
  tKy5Array<tVariantPair> pairs;  // pair v: screen variant v

  // False when the entry has no item in that variant.
  bool PairFor(int32_t variant, tVariantPair& pair) const;
};

struct tNamedVariantTable {
  uint8_t unused = 0;
  tKy5Array<tNamedVariantEntry> entries;
  int64_t base = 0;  // the position after the table
};

// uint8, int32 count (held in 16 bits), then per entry a Ky5 text name and
// an int32 pair count (held in 16 bits) with that many (int32 offset, int32
// size). Every pair's item must lie in the file.
tStream& ReadNamedVariantTable(tStream& s, tNamedVariantTable& table);

// A definition item is at most this long.
inline constexpr int32_t kKy5MostDefinitionBytes = 2048;

// The image entry that is not an image.
inline constexpr const char* kKy5FillTestsName = "FILL_TESTS";
inline constexpr int16_t kKy5MostImageWidth = 60;
inline constexpr int16_t kKy5MostImageHeight = 80;

struct tIconImage {
  uint8_t kind = 0;  // 0 or 0x80: pixels follow
  int16_t width = 0;
  int16_t height = 0;
  int16_t hotX = 0;
  int16_t hotY = 0;
  uint8_t last = 0;
  tKy5Array<uint8_t> pixels;  // width x height, row by row

  bool HasPixels() const { return pixels.Count() > 0; }
};

// uint8 kind, int16 width, int16 height, int16, int16, uint8; with kind 0
// or 0x80 the pixel bytes follow. An image of kind 0 or 0x80 that is not
// 1 .. 60 wide and 1 .. 80 high, or whose pixel bytes the file does not
// hold, is empty (width and height 0, no pixels); the pixels of one too
// large are read over.
tStream& ReadIconImage(tStream& s, tIconImage& image);

// ---- map index -----------------------------------------------------------------

struct tMapIndexPair {
  int32_t offset = 0;  // from the position after the table
  int32_t second = 0;
};

struct tMapIndexTable {
  tKy5Array<tMapIndexPair> pairs;
  int64_t base = 0;  // the position after the table
};

// varuint count, then (varuint offset, varuint) pairs.
tStream& ReadMapIndexTable(tStream& s, tMapIndexTable& table);

struct tLayerEntry {
  uint16_t layer = 0;
  uint8_t passes = 0;
};

// Flag byte bits of a map index entry.
inline constexpr uint8_t kMapDrawable = 0x01;
// The scale is not adjusted by the detail setting, and the map is searched
// for airspaces.
inline constexpr uint8_t kMapFixedScale = 0x02;
inline constexpr uint8_t kMapMarked = 0x08;
// A scale-record offset above this is invalid: the library has no map index.
inline constexpr int32_t kKy5MostScaleOffset = 536870912;

struct tMapIndexEntry {
  uint8_t flags = 0;
  uint8_t overlay = 0;
  uint8_t source = 0;
  tMercatorPos corner1;
  tMercatorPos corner2;
  uint16_t unit = 0;
  // Pair v: the first value places the scale record of screen variant v
  // from the position after the outline.
  tKy5Array<tVariantPair> variants;
  // From the position after the outline (the reader of a library file makes
  // it absolute; a companion file's is absolute already).
  int32_t blockGridOffset = 0;
  tKy5Array<tMercatorPos> outline;
  int64_t afterOutline = 0;
  // The scale record of the chosen variant.
  float drawUpper = 0;
  float preferUpper = 0;
  float preferLower = 0;
  float drawLower = 0;
  tKy5Array<tLayerEntry> layers;  // by layer number
};

// The entry from its flag byte to the end of its outline (the name is read
// and dropped, as is the varuint after the block grid offset).
tStream& ReadMapIndexEntry(tStream& s, tMapIndexEntry& entry);
// Where the scale record of a variant lies: after the outline + the first
// value of the variant's pair, or + 0 without a pair. False for an offset
// above 2^29 (or below 0).
bool Ky5ScaleRecordPosition(const tMapIndexEntry& entry, int32_t variant, int64_t& position);
// Four fixed 24.8 limits (draw upper, prefer upper, prefer lower, draw
// lower), then a varuint count of {uint16 layer, uint8 passes}.
tStream& ReadScaleRecord(tStream& s, tMapIndexEntry& entry);

// ---- block grids and block directories -------------------------------------------

struct tBlockPair {
  int32_t offset = 0;  // from the position after the grid's last pair
  int32_t length = 0;  // 0: the block holds nothing
};

// Blocks run row by row from the south-west origin northwards, each row
// from west to east: block k is in row k / columns, column k % columns.
struct tBlockArray {
  tMercatorPos origin;
  int32_t width = 0;   // of a block, easting units
  int32_t height = 0;  // northing units
  int16_t columns = 0;
  int16_t rows = 0;
  int32_t count = 0;
  tKy5Array<tBlockPair> blocks;  // when kept
  int64_t dataStart = 0;         // the position after the last pair

  // Where block k's bytes lie (k < count, pairs kept).
  int64_t BlockStart(int32_t k) const { return dataStart + blocks.At(k)->offset; }
  int64_t BlockEnd(int32_t k) const { return BlockStart(k) + blocks.At(k)->length; }
};

// The grid; its count must fit its columns x rows and every block must lie
// in the file. keepPairs false reads the pairs over (count and dataStart
// are still set).
tStream& ReadBlockArray(tStream& s, tBlockArray& grid, bool keepPairs = true);

struct tBlockDirectoryEntry {
  int32_t definition = 0;  // feature definition number
  int32_t offset = 0;      // from dataStart
  int32_t length = 0;
};

struct tBlockDirectory {
  tKy5Array<tBlockDirectoryEntry> entries;  // by ascending layer
  int64_t dataStart = 0;
};

// The directory at the start of a block that ends at blockEnd. From
// version 2 on: varuint count and {definition, offset, length} varuints,
// which must end within the block; the data lie from the block end.
// Before: a count held in 16 bits, the definition too, the data from right
// after the directory. Every entry's data must lie in the file.
tStream& ReadBlockDirectory(tStream& s, tBlockDirectory& directory, int64_t blockEnd);

}  // namespace map
