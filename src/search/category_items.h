#pragma once
// The records of the category sort lists and the map items made from them.
//
// A library lists the searchable objects of each category (points of
// interest, airports, navaids ...) in sort lists: runs of fixed-size record
// entries, each pointing at a feature or at an item record of the library's
// record area. A sort list is the pair (sort list base, sort list value) of
// a category sub-list (map/ky5_tables.h): the base's lowest byte holds the
// record kind (bits 0 to 5) and the name selector (bits 6 and 7), the value
// is the file position of entry 0.
//
//   kind  entry                                   item record (record area + offset)
//   0     uint16 definition, int32 offset,        the feature, read with a copy of
//         from version 8 a Ky5 text (the name)    its definition's prototype
//   1     int32 offset, uint16                    airport record
//   2, 3  as kind 1                               VOR / NDB: varuint a, varuint b,
//                                                 varuint name id c, Ky5 text
//                                                 (frequency), position, symbol
//   4     as kind 1                               intersection: varuint a, varuint
//                                                 name id b, position, symbol
//   5     as kind 1                               obstacle: uint8 type, int32 first
//                                                 height, int32 second height,
//                                                 uint8 lighting letter, uint8 accuracy
//
// Name ids go through the library's feature name links (ReadFeatureNames):
// a postal code and the four place texts (locality, county, region,
// country). How a record of kinds 1 to 4 is named, by the selector:
//
//   selector  kind 1                        kinds 2, 3    kind 4
//   0         its identifiers, one blank    map string a  empty
//   0x40      map string of its name        map string b  map string a
//   0x80      locality of its name id       locality of c locality of b
//   0xC0      empty                         empty         empty
//
// Kind 0 records become place items (map item kind 1), kinds 1 to 5 airport
// items (kind 9); each gets the record kind as its subtype and as its
// aviation class. The fields the screens read (tMapDatabase::GetItemInfo):
// name; north and east; imageList the item class (7, obstacles 0); symbol
// the icon (obstacles -1); names[] the place texts and fifth the postal
// code; sourceName and sourceText the two category texts; hasSecondLabel 1
// when the description is shown plain; secondLabel the description (the
// information text); extraText the telephone text; last the address line;
// value the elevation or height in feet (-10000 none); details an airport's
// frequencies, runways and services.
//
// Damaged cards: a library number outside the list, a record number not
// below the sort list's item count, a definition outside the library's or
// missing, an entry or record that lies outside the file or cannot be read
// gives no name (the out string as it was), position false, or no item
// (the empty place item for a missing definition of kind 0). A read that
// fails through a caller's file leaves that file usable for the next one.
//
// Context: any task holding the map readers' gate (tBusyGuard on the map
// database's busy count) or one the database coordinates with (a draw job
// holding its slot's mutex), so that the library list stays as it is. Each
// call reads through a file of its own, except ReadCategoryRecordName and
// FillAirportDetails, which read through the caller's.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_library.h"
#include "map/ky5_records.h"
#include "map/map_items.h"
#include "storage/file_handle.h"

#include "search/layer.h"

namespace search {

// Bits of a sort list base.
inline constexpr int32_t kRecordKindMask = 0x3F;
inline constexpr int32_t kNameSelectorMask = 0xC0;

enum tCategoryRecordKind : int32_t {
  kFeatureRecord = 0,
  kAirportRecord = 1,
  kVorRecord = 2,
  kNdbRecord = 3,
  kIntersectionRecord = 4,
  kObstacleRecord = 5,
};

enum tNameSelector : int32_t {
  kSelectFirstName = 0x00,
  kSelectSecondName = 0x40,
  kSelectLocality = 0x80,
  kSelectNothing = 0xC0,
};

// One record of a sort list.
struct tCategoryRecordRef {
  int16_t library = 0;        // its position in the map database's list
  int32_t sortListBase = 0;   // kind and selector in the lowest byte
  int32_t sortListValue = 0;  // file position of entry 0
  int32_t recordNumber = 0;

  bool operator==(const tCategoryRecordRef&) const = default;
};

using tMapItemRef = tShared<map::tMapItem>;

// The entry width of a sort list: kind 0 the library's name record width
// (8, 6 or 39 by its version), kinds 1 to 4 six bytes, any other kind 0
// (those lists are not read by entry name).
int32_t CategoryRecordWidth(int32_t sortListBase, const map::tKY5Library& library);

// The name of record n of the sort list, through the library's open file
// (in the library's version); line breaks read as blanks. False, name
// unchanged, when the record cannot be read or has no name (kinds above 4).
bool ReadCategoryRecordName(int32_t n, tStream& file, int32_t sortListBase, int32_t sortListValue,
                            int16_t library, tString& name);
// The same through a file of its own.
bool ReadCategoryRecordRefName(const tCategoryRecordRef& record, tString& name);

// The fetch callback form for SearchSortedNames: list is a
// tCategoryNameList; an entry that cannot be read gives the empty name.
struct tCategoryNameList {
  int16_t library = 0;
  tStream* file = nullptr;
  int32_t sortListBase = 0;
  int32_t sortListValue = 0;
};
void FetchCategoryRecordName(const void* list, int32_t index, tString& name);

// The library files a run of record reads keeps open from one record to the
// next (a scan offers one record of each of its ranges in turn): a library's
// file is opened at its first record instead of at every one, and closed
// with the holder. A file that has failed is opened anew, so that a damaged
// record fails alone, as it does through a file of its own.
class tLibraryFiles {
 public:
  tLibraryFiles() = default;
  tLibraryFiles(const tLibraryFiles&) = delete;
  tLibraryFiles& operator=(const tLibraryFiles&) = delete;

  // The library's file, open and in the library's version; null when it
  // cannot be opened.
  tStream* Open(const map::tKy5LibraryRef& library);

 private:
  // Past this many libraries a file is closed for the next one.
  static constexpr int32_t kHeld = 8;
  struct tHeld {
    map::tKy5LibraryRef library;
    storage::tFile file;
  };
  tHeld held_[kHeld];
  int32_t reuse_ = 0;
};

// The position of a record (kinds 0 to 4). Kind 0: a point's first point
// times its coordinate unit (written only when its mask has 0x08 or 0x10;
// with 0x08 an empty point list is false); with checkName the point's
// label must equal name, collated over its whole length; an area is true
// with the position unchanged; any other feature false. Kinds 1 to 4: the
// item record's position. The library's file is taken from files.
bool GetCategoryRecordPosition(const tCategoryRecordRef& record, bool checkName,
                               const tString& name, tMercatorPos& position,
                               tLibraryFiles& files);
// The same through a file of its own.
bool GetCategoryRecordPosition(const tCategoryRecordRef& record, bool checkName,
                               const tString& name, tMercatorPos& position);

// The map item of a record, or an empty reference. heightChoice: an
// obstacle's first height (else its second), its name in the user's
// altitude unit (units settings, record 4). language: the UI language of
// the item's texts (0 .. 10).
void MakeMapItem(tMapItemRef& out, const tCategoryRecordRef& record, bool heightChoice,
                 int32_t language);
// The item under a handle with a fresh count; an empty handle when no item
// was made.
void MakeMapItemHandle(tHandle& out, const tCategoryRecordRef& record, bool heightChoice,
                       int32_t language);

// An airport's fields from its record: name (also the details' name,
// appended to the description as "\n(" name ")"), position, elevation, the
// place texts of its name id (read through file, the library's open file,
// which is left where it was), the frequency lines ("TWR: 118.2", then
// " - " text 2, or " A-B" where A and B differ), the runways with their
// surface and lighting names, and the texts of the services bits 0 to 8 in
// bit order.
void FillAirportDetails(map::tAirportItem& item, const map::tKy5AirportRecord& record,
                        int16_t library, tStream& file, int32_t language);

// A point's address line and telephone text (house number h): h >= -1 the
// street's text, h itself when h >= 0 and the city's text, each after a
// blank, and the telephone number as 3-3-4 digits joined by "-" (the first
// group longer when the number is, empty for 0); h = -2 no address line and
// the telephone number is the id of a map string (empty when it is no int32);
// h < -2 touches neither.
void FormatPlaceAddress(map::tPlaceItem& item, double telephone, int16_t library, int32_t street,
                        int32_t houseNumber, int32_t city);

}  // namespace search
