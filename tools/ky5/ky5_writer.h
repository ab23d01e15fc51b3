#pragma once
// ky5_writer: writes Ky5 map library files from a plain description of
// their content. The map tests and the fuzz seeds read its files back with
// the unit's readers, so it is written from the format alone and shares no
// code with them (nothing of the unit's libraries is used here); the basemap
// tool builds its libraries with it.
//
// What it writes (all little-endian):
// - the header (26 bytes, 44 from version 6 on; from version 4 on with the
//   checksum over its first 24 bytes) and the description, then the data
//   area, then the record area to the end of the file;
// - integers in the variable-length forms at their shortest, texts of
//   fewer than 20000 bytes;
// - the sections the description names, every offset counted from the
//   data base, and every record offset from the record area, which starts
//   after all the data area's bytes;
// - sorted what the format keeps sorted: category items by name, the three
//   sub-lists of an extra category each by its own name, the street records
//   of the sorted list by name, second text and type byte, scale-record
//   layers by number (names compared by the library's collate, byte order
//   without one); the name index must come with its entries of empty first
//   text first;
// - a map's grid in the record area when asked (ahead of the records), so
//   that the records and tables can name its features by record offset: a
//   feature given an id is named by that id in a street link, a highway exit
//   or a category item, and the writer puts in its offset.
//
// Feature records are bytes here (feature definitions, block features and
// raw records): ky5_features.h writes them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ky5 {

using tBytes = std::vector<uint8_t>;

// ---- value forms ----------------------------------------------------------

// Positions in memory northing first; the file stores easting first.
struct tPos {
  int32_t northing = 0;
  int32_t easting = 0;
};

// A growing byte buffer with the format's value forms.
class tOut {
 public:
  void U8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v);
  void I32(int32_t v);
  void U24(int32_t v);
  // 1 to 4 bytes, the shortest that holds v (below 2^29); -1 is the
  // all-ones 4-byte form.
  void VarUInt(int32_t v);
  // The same lengths for -2^28 .. 2^28 - 1.
  void VarInt(int32_t v);
  // 0 .. 254 in one byte, else 0xFF and a uint16.
  void CompactLength(uint32_t n);
  // -127 .. 127 in one byte, else 0x80 and an int16.
  void CompactShort(int32_t v);
  // A compact length and the 8-bit text (with its bank escapes as given).
  void Text(std::string_view text);
  void Pos(const tPos& p);
  void Bytes(const tBytes& b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  // An offset table: count, one int32 per item, then the items.
  void OffsetTable(const std::vector<tBytes>& items);

  size_t Size() const { return bytes_.size(); }
  int32_t At() const { return static_cast<int32_t>(bytes_.size()); }
  const tBytes& Data() const { return bytes_; }
  void PatchI32(size_t at, int32_t v);
  void PatchU16(size_t at, uint32_t v);

 private:
  tBytes bytes_;
};

// ---- content ----------------------------------------------------------------

struct tVariant {
  uint16_t width = 180;
  uint16_t height = 240;
  uint8_t flag = 0;
  uint16_t kind = 4;
};

// An image of kind 0, 1 .. 60 wide and 1 .. 80 high, one byte a pixel.
struct tImage {
  int16_t width = 1;
  int16_t height = 1;
  int16_t hotX = 0;
  int16_t hotY = 0;
  uint8_t last = 0;
  tBytes pixels;
};

// A named entry with its item in each screen variant 0 .. n - 1.
struct tImageEntry {
  std::string name;
  std::vector<tImage> variants;
};
struct tDefinitionEntry {
  std::string name;
  std::vector<tBytes> variants;  // each at most 2048 bytes
};

struct tLayer {
  uint16_t layer = 0;
  uint8_t passes = 1;
};

// The four limits as stored (fixed 24.8: value x 256).
struct tScale {
  int32_t drawUpper = 0;
  int32_t preferUpper = 0;
  int32_t preferLower = 0;
  int32_t drawLower = 0;
  std::vector<tLayer> layers;
};

struct tGrid;

struct tFeature {
  int32_t definition = 0;
  tBytes data;
  // A sub-block: the feature's data is this nested grid (its header comes
  // before the block's other features).
  std::shared_ptr<const tGrid> subGrid;
  // Names the feature for references (tLink, tExit, tNameItem); its grid
  // must lie in the record area.
  int32_t id = -1;
};

struct tBlock {
  std::vector<tFeature> features;  // by ascending layer of their definitions
};

struct tGrid {
  tPos origin;
  int32_t width = 1000;
  int32_t height = 1000;
  int16_t columns = 1;
  int16_t rows = 1;
  std::vector<tBlock> blocks;  // columns x rows, rows from the south
};

struct tMap {
  uint8_t flags = 1;
  uint8_t overlay = 0;
  uint8_t source = 0;
  tPos corner1;
  tPos corner2;
  uint16_t unit = 1;
  std::string name;
  // Scale v serves screen variant v; a variant beyond them reads scale 0.
  std::vector<tScale> scales{tScale{}};
  int32_t dropped = 0;
  std::vector<tPos> outline;
  tGrid grid;
  // The grid in the record area, where its features have record offsets.
  bool gridInRecordArea = false;
};

// ---- record area ----------------------------------------------------------------

struct tFrequency {
  uint8_t kind = 0;
  std::string text;
  uint16_t first = 0;
  uint16_t second = 0;  // at most 32767
  std::string secondText;
};

struct tRunway {
  std::string end1;
  std::string end2;
  int32_t length = 0;
  int16_t width = 0;
  tPos position1;
  uint8_t code1 = 0;
  tPos position2;
  uint8_t code2 = 0;
};

struct tAirspacePart {
  uint8_t type = 0;
  int32_t nameId = 0;
  int32_t third = 0;
  uint16_t priority = 0;
  uint8_t limitFlags = 0;
  int32_t upper = 0;
  int32_t lower = 0;
};

struct tAirport {
  std::vector<int32_t> names;  // text table A numbers
  int32_t nameString = 0;      // text table A number
  int32_t nameId = 0;          // name index entry
  uint8_t carried1 = 0;
  tPos position;
  int32_t elevation = 0;
  uint8_t carried2 = 0;
  uint16_t services = 0;
  int32_t symbol = 0;  // below 0x8000
  std::vector<tFrequency> frequencies;
  std::vector<tRunway> runways;
  std::vector<tAirspacePart> airspaces;
};

// A VOR or an NDB.
struct tPlace {
  int32_t first = 0;   // text table A number
  int32_t second = 0;  // text table A number
  int32_t nameId = 0;
  std::string frequency;
  tPos position;
  int32_t symbol = 0;
};

struct tIntersection {
  int32_t first = 0;  // text table A number
  int32_t nameId = 0;
  tPos position;
  int32_t symbol = 0;
};

struct tObstacle {
  uint8_t type = 0;
  int32_t first = 0;
  int32_t second = 0;
  uint8_t lighting = 'U';
  uint8_t accuracy = 0;
};

struct tLink {
  int32_t definition = 0;
  int32_t featureOffset = 0;
  // From version 8 on; equal sides are written as one marker.
  int32_t left = -1;
  int32_t right = -1;
  int32_t dropped = 0;  // before version 8
  int32_t feature = -1;  // a feature id: its offset in place of featureOffset
};

struct tStreet {
  std::string name;
  std::string second;  // before version 8
  uint8_t type = 0;    // before version 8
  std::vector<tLink> links;
};

using tRecord = std::variant<tAirport, tPlace, tIntersection, tObstacle, tStreet, tBytes>;

// ---- tables ------------------------------------------------------------------------

struct tNameItem {
  uint16_t definition = 0;
  int32_t record = 0;  // index into tLibrary::records
  std::string name;    // stored from version 8 on, at most 32 bytes
  int32_t feature = -1;  // a feature id: its offset in place of the record's
};

struct tCategory {
  std::string major;
  std::string minor;
  std::vector<uint16_t> definitions;
  int32_t dropped = 0;
  std::vector<tNameItem> items;  // sorted by name when written
};

// One extra category: its records (indexes into tLibrary::records), written
// three times, each sorted by the name its sub-list is sorted by.
struct tExtraCategory {
  std::string major;
  std::string minor;
  std::vector<int32_t> records;
};

struct tNotice {
  uint16_t priority = 0;
  std::string text;
};

struct tNameIndexEntry {
  std::array<std::string, 4> texts;  // locality, county, region, country
  int32_t number = 0;                // 24 bits
};

struct tNameLink {
  int32_t nameIndexEntry = 0;
  int32_t nameText = 0;
};

struct tExit {
  int32_t featureOffset = 0;
  uint16_t first = 0;
  uint16_t definition = 0;
  int32_t feature = -1;  // a feature id: its offset in place of featureOffset
};

struct tHighway {
  int32_t street = 1;  // 1-based
  std::vector<tExit> exits;
};

// Fixed values as stored: 8.8 as int16, 16.16 as int32.
struct tFixedPair {
  int32_t first = 0;
  int32_t second = 0;
};

struct tTideStation {
  uint8_t kind = 0;
  std::array<int8_t, 4> small{};
  std::array<int16_t, 4> fixed{};
  uint16_t constants = 0;
};

struct tTideConstants {
  uint16_t first = 0;
  int32_t second = 0;
  uint16_t third = 0;
  std::array<tFixedPair, 124> constituents{};
};

struct tCurrentStation {
  uint8_t kind = 0;
  std::array<int8_t, 8> small{};
  std::array<int16_t, 2> fixed{};
  std::array<uint16_t, 3> words{};
};

struct tCurrentConstants {
  uint16_t first = 0;
  uint8_t second = 0;
  uint8_t third = 0;
  uint16_t fourth = 0;
  uint16_t fifth = 0;
  std::array<int32_t, 2> fixed{};
  std::array<tFixedPair, 74> constituents{};
};

struct tTideYear {
  uint16_t year = 2000;
  uint8_t flag = 0;
  std::array<tFixedPair, 128> constituents{};
};

struct tTides {
  std::vector<tTideStation> stations;
  std::vector<tTideConstants> constants;
  std::vector<tCurrentStation> currentStations;
  std::vector<tCurrentConstants> currentConstants;
  std::vector<tTideYear> years;  // consecutive
};

// Description fields no reader interprets, written as given.
struct tKeptFields {
  int32_t section7 = 0, section9 = 0, section11 = 0, section13 = 0;
  int32_t dropped14a = 0, dropped14b = 0;
  int32_t field18 = 0, field20 = 0, field22 = 0, field24 = 0, field33 = 0, field35 = 0;
};

struct tLibrary {
  int32_t version = 8;  // 2 .. 8
  // Header words kept as given.
  uint16_t fourthWord = 0;
  int32_t kept16 = 0;
  uint16_t extensionWord = 0;
  std::array<int32_t, 4> extension{};
  // A version-6 header whose checksum also sums its extension bytes.
  bool checksumOverExtension = false;

  std::string name = "LIBRARY";
  std::string second;
  std::string third;
  tPos corner1;
  tPos corner2;
  tKeptFields kept;
  int32_t libraryNumber = 0;  // version 6 on
  int32_t extraSectionNumber = 200;

  std::vector<tVariant> variants{tVariant{}};
  std::vector<tImageEntry> images;
  std::vector<tDefinitionEntry> definitions;
  std::vector<tMap> maps;
  std::vector<tCategory> categories;
  std::vector<tExtraCategory> extra;  // version 6 on; none when empty
  // With no extra categories: an extra section of count 0 all the same.
  bool emptyExtraSection = false;
  std::vector<tNotice> notices;       // version 6 on
  std::vector<int32_t> streets;       // record indexes of tStreet records
  std::vector<tNameIndexEntry> nameIndex;
  std::vector<tNameLink> nameLinks;
  std::vector<std::string> featureNames;
  std::vector<std::string> textA;       // version 3 on; none when empty
  std::vector<tHighway> highways;       // text table B, version 3 on
  std::vector<tTides> tides;            // version 7 on; at most one
  std::vector<tRecord> records;
  // How the sorted tables compare names: below 0, 0 or above 0 as the
  // first sorts before, with or after the second. Unset: byte order.
  std::function<int(const std::string&, const std::string&)> collate;
};

struct tWritten {
  tBytes bytes;
  std::string error;  // empty when the library was written
  int32_t dataBase = 0;
  int32_t recordArea = 0;
  // Each record's offset in the record area.
  std::vector<int32_t> recordOffsets;
  // The three sub-lists of each extra category: record indexes in the
  // order written.
  std::vector<std::array<std::vector<int32_t>, 3>> extraOrder;
  // The record offset of every feature with an id.
  std::map<int32_t, int32_t> featureOffsets;

  bool Ok() const { return error.empty(); }
};

tWritten WriteLibrary(const tLibrary& library);

// The street records of the sorted list in the order written (street number
// k, 1-based, is element k - 1).
std::vector<int32_t> SortedStreets(const tLibrary& library);
// Extra category c's records in the order of its sub-list j (selectors 0,
// 0x40, 0x80).
std::vector<int32_t> SortedExtraRecords(const tLibrary& library, size_t c, int j);
// Where name index entry i lies, from the start of the name index data (the
// form of a version-8 link's side areas).
int32_t NameIndexEntryOffset(const tLibrary& library, size_t i);

// The name an extra sub-list sorts a record by (selector 0, 0x40 or 0x80;
// 0x80: the place name of the name index entry its name id's link leads to).
std::string SelectorName(const tLibrary& library, const tRecord& record, int selector);

}  // namespace ky5
