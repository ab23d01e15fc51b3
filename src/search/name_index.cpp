#include "search/name_index.h"

#include <algorithm>

#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/ky5_tables.h"
#include "map/map_database.h"
#include "storage/file_handle.h"

namespace search {

namespace {

using map::tKY5Library;

constexpr int32_t kOffsetBytes = 4;
// The street records carry a second text and a type byte before this version.
constexpr int32_t kInlineStreetVersion = 8;
// Highway sections came with the text tables.
constexpr int32_t kTextTableVersion = 3;

// Whether bytes from position lie in the file. The readers test positions
// themselves rather than leave it to Ky5Seek, which closes a file at a bad
// position: one damaged entry must not end the reads through a context.
bool Inside(const tStream& s, int64_t position, int64_t bytes) {
  return position >= 0 && bytes >= 0 && position + bytes <= map::Ky5FileSize(s);
}

bool ReadOffsetAt(tStream& s, int64_t position, int32_t& offset) {
  if (map::Ky5Failed(s) || !Inside(s, position, kOffsetBytes) || !map::Ky5Seek(s, position)) {
    return false;
  }
  s.ReadInt(offset);
  return !map::Ky5Failed(s);
}

// Runs read at position, bounded by the end of the file: a record that runs
// past the end, or that a reader fails, fails alone and the file stays
// usable.
template <class Read>
bool ReadRecordAt(tStream& s, int64_t position, Read read) {
  if (map::Ky5Failed(s) || !Inside(s, position, 1) || !map::Ky5Seek(s, position)) return false;
  map::tKy5Bound bound(s, map::Ky5FileSize(s));
  read();
  return bound.Finish();
}

bool Usable(const tIndexReadContext& c, int32_t i) {
  return c.file && c.source && i >= 0 && i < c.count;
}

// False for a library that did not open: its positions may not have been
// worked out.
bool StartContext(const tKY5Library& library, tStream& file, tIndexReadContext& c) {
  c = tIndexReadContext();
  c.library = library.libraryNumber;
  c.file = &file;
  c.source = &library;
  return library.IsUsable();
}

// Street names come from the map file, where a line break may stand in a
// name that a list shows on one line.
void BlankLineBreaks(tString& name) {
  name.ReplaceUnit(CharUnit('\r'), kBlankUnit);
  name.ReplaceUnit(CharUnit('\n'), kBlankUnit);
}

// The record of street index i: its position from its table entry.
bool StreetRecordAt(const tIndexReadContext& c, int32_t i, int64_t& position) {
  if (!Usable(c, i)) return false;
  int32_t offset = 0;
  if (!ReadOffsetAt(*c.file, int64_t{c.table} + int64_t{kOffsetBytes} * i, offset)) return false;
  position = int64_t{c.source->recordArea} + offset;
  return true;
}

// The name, and below version 8 the second text and the type byte.
bool ReadStreetHead(const tIndexReadContext& c, int32_t i, tFindEntry& entry) {
  int64_t at = 0;
  if (!StreetRecordAt(c, i, at)) return false;
  tStream& s = *c.file;
  const bool inline8 = c.source->header.version >= kInlineStreetVersion;
  uint8_t type = 0;
  const bool read = ReadRecordAt(s, at, [&] {
    map::ReadKy5String(s, entry.name);
    if (inline8) return;
    map::ReadKy5String(s, entry.second);
    if (map::Ky5Fits(s, 1, 1)) s.ReadByte(type);
  });
  if (!read) return false;
  BlankLineBreaks(entry.name);
  entry.a = type >> 4;
  entry.b = type & 0xF;
  return true;
}

bool CityStreetRecordAt(const tIndexReadContext& c, int32_t i, map::tNameIndexEntry& record) {
  if (!Usable(c, i)) return false;
  int32_t offset = 0;
  if (!ReadOffsetAt(*c.file, int64_t{c.table} + int64_t{kOffsetBytes} * i, offset)) return false;
  tStream& s = *c.file;
  return ReadRecordAt(s, int64_t{c.source->nameIndexData} + offset,
                      [&] { map::ReadNameIndexEntry(s, record); });
}

// The street index of highway i's library, over the same file.
bool HighwayStreet(const tIndexReadContext& c, int32_t i, tIndexReadContext& streets,
                   int32_t& index) {
  const int32_t k = FetchHighwayStreet(c, i);
  if (k < 1 || !OpenStreetIndex(*c.source, *c.file, streets)) return false;
  index = k - 1;
  return true;
}

// A Read form: the library by its list number, through a file of its own.
template <class Open, class Fetch>
bool ReadThroughOwnFile(int16_t number, Open open, Fetch fetch) {
  if (!map::gMapDatabase.Built()) return false;
  const map::tKy5LibraryRef library = map::gMapDatabase->Library(number);
  if (!library) return false;
  storage::tFile file;
  if (!file.Open(library->fileId, true)) return false;
  file.SetVersion(library->header.version);
  tIndexReadContext c;
  const bool read = open(*library, file, c) && fetch(c);
  file.Close();
  return read;
}

}  // namespace

// ---- contexts ------------------------------------------------------------------------

bool OpenStreetIndex(const tKY5Library& library, tStream& file, tIndexReadContext& c) {
  if (!StartContext(library, file, c)) return false;
  const int32_t n = library.description.sortedListCount;
  const int64_t entry0 = library.description.sortedListOffset;
  if (n < 2 || entry0 <= 0 || !Inside(file, entry0, int64_t{kOffsetBytes} * n)) return false;
  c.table = static_cast<int32_t>(entry0 + kOffsetBytes);
  c.count = n - 1;
  return true;
}

bool OpenCityStreetIndex(const tKY5Library& library, tStream& file, tIndexReadContext& c) {
  if (!StartContext(library, file, c)) return false;
  const int32_t n = library.namedEntryCount;
  const int32_t table = library.namedEntryOffsets;
  if (n <= 0 || table <= 0 || !Inside(file, table, int64_t{kOffsetBytes} * n)) return false;
  c.table = table;
  c.count = n;
  return true;
}

bool OpenHighwayIndex(const tKY5Library& library, tStream& file, tIndexReadContext& c) {
  if (!StartContext(library, file, c)) return false;
  const map::tKy5Description& d = library.description;
  // Without its records base (its offset table did not fit the file when
  // the library opened) the section names nothing.
  if (library.header.version < kTextTableVersion || !d.HasTextTableBOffsets() ||
      library.textTableBData <= 0) {
    return false;
  }
  const int64_t section = int64_t{library.dataBase} + d.textTableBOffset;
  int32_t h = 0;
  int64_t offsets = 0;
  if (!ReadRecordAt(file, section, [&] {
        file.ReadVarUInt(h);
        offsets = map::Ky5Position(file);
      })) {
    return false;
  }
  // A count the section cannot hold is cut to the offsets it does hold.
  const int64_t end = std::min(section + d.textTableBMarker, map::Ky5FileSize(file));
  const int64_t room = (end - offsets) / kOffsetBytes;
  if (h <= 0 || room <= 0) return false;
  c.table = static_cast<int32_t>(offsets);
  c.count = static_cast<int32_t>(std::min<int64_t>(h, room));
  return true;
}

// ---- through a context ---------------------------------------------------------------

bool FetchStreetName(const tIndexReadContext& c, int32_t i, tString& name) {
  tFindEntry entry;
  const bool read = ReadStreetHead(c, i, entry);
  name = read ? entry.name : tString();
  return read;
}

bool FetchStreetEntry(const tIndexReadContext& c, int32_t i, tFindEntry& entry) {
  tFindEntry read;
  if (!ReadStreetHead(c, i, read)) {
    entry = tFindEntry();
    return false;
  }
  entry = read;
  return true;
}

bool FetchStreetRecord(const tIndexReadContext& c, int32_t i, map::tKy5LinkList& record) {
  record = map::tKy5LinkList();
  int64_t at = 0;
  if (!StreetRecordAt(c, i, at)) return false;
  tStream& s = *c.file;
  s.SetVersion(c.source->header.version);
  map::tKy5LinkList read;
  if (!ReadRecordAt(s, at, [&] { map::ReadKy5LinkList(s, read); })) return false;
  BlankLineBreaks(read.name);
  record = read;
  return true;
}

bool FetchCityStreetName(const tIndexReadContext& c, int32_t i, tString& name) {
  map::tNameIndexEntry record;
  const bool read = CityStreetRecordAt(c, i, record);
  name = read ? record.texts[0] : tString();
  return read;
}

bool FetchCityStreetEntry(const tIndexReadContext& c, int32_t i, tNameQuad& entry) {
  map::tNameIndexEntry record;
  if (!CityStreetRecordAt(c, i, record)) {
    entry = tNameQuad();
    return false;
  }
  entry.text1 = record.texts[0];
  entry.text2 = record.texts[1];
  entry.text3 = record.texts[2];
  entry.text4 = record.texts[3];
  return true;
}

int32_t FetchHighwayStreet(const tIndexReadContext& c, int32_t i) {
  if (!Usable(c, i)) return 0;
  int32_t offset = 0;
  if (!ReadOffsetAt(*c.file, int64_t{c.table} + int64_t{kOffsetBytes} * i, offset)) return 0;
  tStream& s = *c.file;
  int32_t k = 0;
  if (!ReadRecordAt(s, int64_t{c.source->textTableBData} + offset, [&] { s.ReadVarUInt(k); })) {
    return 0;
  }
  return std::max(k, 0);
}

bool FetchHighwayName(const tIndexReadContext& c, int32_t i, tString& name) {
  tIndexReadContext streets;
  int32_t index = 0;
  if (!HighwayStreet(c, i, streets, index)) {
    name = tString();
    return false;
  }
  return FetchStreetName(streets, index, name);
}

bool FetchHighwayEntry(const tIndexReadContext& c, int32_t i, tFindEntry& entry) {
  tIndexReadContext streets;
  int32_t index = 0;
  if (!HighwayStreet(c, i, streets, index)) {
    entry = tFindEntry();
    return false;
  }
  return FetchStreetEntry(streets, index, entry);
}

// ---- callbacks --------------------------------------------------------------------------

void FetchStreetName(const void* context, int32_t i, tString& name) {
  FetchStreetName(*static_cast<const tIndexReadContext*>(context), i, name);
}

void FetchStreetEntry(void* context, int32_t i, tFindEntry& entry) {
  FetchStreetEntry(*static_cast<const tIndexReadContext*>(context), i, entry);
}

void FetchCityStreetName(const void* context, int32_t i, tString& name) {
  FetchCityStreetName(*static_cast<const tIndexReadContext*>(context), i, name);
}

void FetchCityStreetEntry(void* context, int32_t i, tNameQuad& entry) {
  FetchCityStreetEntry(*static_cast<const tIndexReadContext*>(context), i, entry);
}

void FetchHighwayName(const void* context, int32_t i, tString& name) {
  FetchHighwayName(*static_cast<const tIndexReadContext*>(context), i, name);
}

void FetchHighwayEntry(void* context, int32_t i, tFindEntry& entry) {
  FetchHighwayEntry(*static_cast<const tIndexReadContext*>(context), i, entry);
}

// ---- with a file of their own ---------------------------------------------------------

bool ReadStreetName(int16_t library, int32_t i, tString& name) {
  name = tString();
  return ReadThroughOwnFile(library, OpenStreetIndex, [&](const tIndexReadContext& c) {
    return FetchStreetName(c, i, name);
  });
}

bool ReadStreetEntry(int16_t library, int32_t i, tFindEntry& entry) {
  entry = tFindEntry();
  return ReadThroughOwnFile(library, OpenStreetIndex, [&](const tIndexReadContext& c) {
    return FetchStreetEntry(c, i, entry);
  });
}

bool ReadCityStreetName(int16_t library, int32_t i, tString& name) {
  name = tString();
  return ReadThroughOwnFile(library, OpenCityStreetIndex, [&](const tIndexReadContext& c) {
    return FetchCityStreetName(c, i, name);
  });
}

bool ReadCityStreetEntry(int16_t library, int32_t i, tNameQuad& entry) {
  entry = tNameQuad();
  return ReadThroughOwnFile(library, OpenCityStreetIndex, [&](const tIndexReadContext& c) {
    return FetchCityStreetEntry(c, i, entry);
  });
}

bool ReadHighwayName(int16_t library, int32_t i, tString& name) {
  name = tString();
  return ReadThroughOwnFile(library, OpenHighwayIndex, [&](const tIndexReadContext& c) {
    return FetchHighwayName(c, i, name);
  });
}

bool ReadHighwayEntry(int16_t library, int32_t i, tFindEntry& entry) {
  entry = tFindEntry();
  return ReadThroughOwnFile(library, OpenHighwayIndex, [&](const tIndexReadContext& c) {
    return FetchHighwayEntry(c, i, entry);
  });
}

// ---- typed names ---------------------------------------------------------------------------

void InsertDigitSeparators(const tString& text, tString& out) {
  auto isDigit = [](tUnit u) { return UnitChar(u) >= '0' && UnitChar(u) <= '9'; };
  constexpr uint8_t kHighestControl = 6;
  tString stored;
  bool afterDigit = false;
  for (int i = 0; i < text.Length(); ++i) {
    const tUnit u = text.At(i);
    const uint8_t code = UnitChar(u);
    if (afterDigit && !isDigit(u) && code != ' ' && code > kHighestControl) {
      stored.AppendUnit(kDigitSeparator);
    }
    stored.AppendUnit(u);
    afterDigit = isDigit(u);
  }
  out = stored;
}

}  // namespace search
