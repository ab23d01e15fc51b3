#pragma once
// tKY5Library: one opened Ky5 map library. The map database makes one per
// library file, opens it (Open) and hands references to it to the drawing,
// the searches and the map items; it is usable while definitionCount > 0.
//
// Opening reads the header and the description, chooses the screen variant
// nearest to the unit's 180 x 240 screen, loads the variant's symbol images
// into the display's map icon list (7), shared by all libraries and
// de-duplicated by name hash, loads the feature definitions as raw bytes
// (sharing the bytes of a definition of the same name with a library opened
// before it), reads the map index and the category table, and records where
// the sorted record list, the name index and the text tables lie.
//
// A companion file (the library's name ending in "hdr" instead) is opened
// first with reuse false and relative true, then the library file with reuse
// true and relative false: when the three description texts agree, the
// variant, the images, the definitions and the map index stay those of the
// companion, whose block grid offsets are already absolute positions in the
// library file.
//
// Shared state of all libraries, changed only under the system lock: the
// symbol hash table (entry i names image i of list 7) and a one-entry cache
// of the last definition GetFeatureDefinition decoded.
//
// Threads: libraries are opened on the Database task while drawing and
// searches are held off; afterwards a library's fields stay fixed and any
// task may read them. GetFeatureDefinition holds the system lock while it
// runs.

#include <cstdint>
#include <span>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_features.h"
#include "map/ky5_format.h"
#include "map/ky5_tables.h"
#include "map/layer.h"

namespace map {

// The display's image list of the map symbols.
inline constexpr int kMapIconList = 7;
// A symbol index that draws nothing.
inline constexpr int32_t kNoMapSymbol = 20000;
// The screen a variant is chosen for, and how far off it may be.
inline constexpr int32_t kVariantWidth = 180;
inline constexpr int32_t kVariantHeight = 240;
inline constexpr int32_t kVariantMostDifference = 61;
inline constexpr uint16_t kVariantKind = 4;
// The library names under which the unit's built-in storage device (device
// 0) keeps copies of the built-in base map. A library there under one of
// them is a backup base map (isBackground): the street, city-street,
// address and intersection searches pass it over, and the highway searches
// take it only while no regular library offers highways.
inline constexpr const char* kBackupBaseMapNames[] = {"BakRom1", "Vantor-Bak-Rom2"};

// (Crc16 << 16) | ByteSum of the 8-bit name, without a terminating NUL.
int32_t Ky5NameHash(const char* text, int32_t length);
int32_t Ky5NameHash(const tString& name);

// A stream over a caller's bytes (not freed by the stream): reading stops at
// their end and nothing can be written. The version is unset (-1) until the
// reader sets it.
class tBufferStream : public tStream {
 public:
  tBufferStream(const void* bytes, int32_t size);
  bool Refill() override { return false; }
  bool Flush() override { return false; }
};

class tKY5Library;
// The destroy routine of a library block: runs the destructor, frees it.
void ReleaseKy5Library(void* library);
using tKy5LibraryRef = tShared<tKY5Library, &ReleaseKy5Library>;
using tKy5DefinitionRef = tShared<tFeatureDefinition>;
// The libraries of the database list before the one being opened (list
// positions 0 .. libraryNumber - 1); empty entries are passed over.
using tKy5Libraries = std::span<const tKy5LibraryRef>;

class tKY5Library final {
 public:
  tKY5Library();
  ~tKY5Library();
  tKY5Library(const tKY5Library&) = delete;
  tKY5Library& operator=(const tKY5Library&) = delete;

  // Opens the file of the storage manager's file table for reading and
  // reads the library from it; the file is closed again at the end.
  virtual void Open(int32_t fileRef, const tString& name, bool reuse, int32_t relative,
                    tKy5Libraries before);
  // The same over a stream that holds the whole file (a file handle, or the
  // bytes in memory), the device given.
  void OpenStream(tStream& s, bool device0, bool reuse, int32_t relative, tKy5Libraries before);

  // Each reads at the stream's position; see the class comment.
  virtual bool SelectScreenVariant(tStream& s);
  virtual void LoadFeatureDefs(tStream& s, tKy5Libraries before);
  virtual void LoadIcons(tStream& s);
  // relative: the block grid offsets are used as read (a companion's);
  // otherwise they are made absolute from the position after each outline.
  virtual void LoadMapIndex(tStream& s, int32_t relative);

  bool IsUsable() const { return definitionCount > 0; }

  // The definition n decoded from its bytes: bit 15 or a number out of range
  // selects definition 0. None when the definition has no bytes.
  tKy5DefinitionRef GetFeatureDefinition(int32_t n);
  // The icon list index of symbol s of definition n: s with bit 15 (from an
  // instance record) through the library's own icon map, otherwise through
  // the icon map of the library that owns the definition's bytes; -1 and
  // any index outside its map give kNoMapSymbol. Without a map, s itself.
  int32_t MapSymbol(int16_t s, int32_t n) const;
  // The library number of the library whose bytes definition n uses (the
  // number rule of GetFeatureDefinition); -1 without definitions.
  int16_t GetDefinitionOwnerNumber(int32_t n) const;
  // Named entry k (counted from the first with a non-empty first text).
  // False when the entry lies outside the file.
  bool ReadNamedEntry(tStream& s, int32_t k, tNameIndexEntry& entry) const;
  // Finds where the entries with a non-empty first text begin.
  void FindNameRange(tStream& s);

  // ---- fields, in the order of the library object ----------------------------
  tKy5Header header;
  int32_t recordArea = 0;
  // As read, but with the extra section, notices and tide section offsets
  // absolute (each when nonzero), the sorted record list's start absolute
  // and its count in sortedListCount, and text table A's start absolute.
  tKy5Description description;
  int32_t dataBase = 0;
  int16_t variant = -1;
  int16_t definitionCount = 0;
  // For each image of the image table, its index in list 7; kNoMapSymbol
  // for images that were not loaded.
  tKy5Array<int16_t> iconMap;
  tKy5Array<tKy5Array<int16_t>> definitionIconMaps;
  tKy5Array<tKy5Array<uint8_t>> definitionData;  // at most 2048 bytes each
  tKy5Array<int16_t> definitionVersions;
  int32_t mapIndexCount = 0;
  tKy5Array<tMapIndexEntry> mapIndex;
  int32_t categoryCount = 0;
  tKy5Array<tFeatureCategory> categories;
  int32_t categoryBase = 0;
  int32_t namedEntryCount = 0;
  int32_t namedEntryOffsets = 0;
  int32_t nameIndexData = 0;
  int32_t textTableBData = 0;
  int32_t textTableAData = 0;
  int32_t fileId = -1;
  tString fileName;
  int16_t libraryNumber = 0;  // the database list position, set before Open
  int16_t iconLibraryNumber = 0;
  bool segmentControlLines = false;
  bool markedMaps = false;
  int16_t searchValue = 0;
  // The backup base map flag: on device 0 under one of kBackupBaseMapNames.
  bool isBackground = false;
  bool onDevice0 = false;
  // Set before Open where the device keeps libraries whose stated sizes need
  // not add up to the file's.
  bool sizeMismatchTolerated = false;
  // 0 where the definition's bytes were taken from another library.
  tKy5Array<int32_t> definitionHashes;
  int32_t guidanceRecord = -1;
  int32_t guidanceRunway = 0;
  // The library number of the library that owns each definition's bytes. A
  // number, not a reference: a library owns most of its own definitions,
  // and a reference to itself would never let it go.
  tKy5Array<int16_t> definitionOwners;

 private:
  // Decodes definition n (in range, with bytes) from its bytes.
  bool DecodeDefinition(int32_t n, tFeatureDefinition& definition) const;
  // Gives a line prototype the instance masks of its name definitions.
  void ResolveNameMasks(tFeatureDefinition& definition) const;
  bool ReadCategories(tStream& s);
  void ReadSearchTables(tStream& s);
  void DropDefinitions();

  // Tells the libraries apart in the definition cache (library numbers are
  // reused when the database builds its list again).
  uint32_t serial_;
};

// Forgets the symbol hash table and the definition cache (the database
// does before it loads its libraries again, with image list 7 cleared).
void ResetKy5SharedSymbols();
// The number of images in the symbol hash table.
int16_t Ky5SymbolCount();

}  // namespace map
