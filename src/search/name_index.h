#pragma once
// The name-index readers: one entry of a library's street-name index, of its
// city-street index or of its highway index, read from the library file
// either through a file of their own (Read...) or, as the fetch callbacks of
// the sorted searches, through a reading context over a file the caller
// keeps open (Fetch...). And InsertDigitSeparators, which brings a typed
// name into the form the street names are stored in.
//
// Where the indexes lie (the library finds them when it opens, map/ky5_library.h):
// - Street names: the sorted record list, a count N and N int32 offsets from
//   the record area. Entry 0 is never used: index i (0 <= i <= N - 2) reads
//   entry i + 1, so a library offers N - 1 names and street number k (1-based)
//   is index k - 1. A record: the name (Ky5 text); below version 8 a second
//   text and a type byte (a = bits 4 to 7, b = bits 0 to 3; from version 8 on
//   the second text is empty and a = b = 0); then the street's segment links.
//   Carriage returns and line feeds of a street name read as blanks.
// - City streets: the named places of the name index (its entries after the
//   leading ones of empty name): entry i's int32 offset at the named table +
//   4 i, from the name index data. A record: four texts, text 1 the place
//   name, text 2 its county, text 3 its region, text 4 its country, and a
//   24-bit number that nothing here reads. The texts keep their units.
// - Highways: text table B when its size is above 1 byte (version 3 on): a
//   count H and H int32 offsets from the highway records base (just after
//   the table). A record begins with its street number k (varuint, 1-based):
//   highway i's name is street index k - 1 of the same library.
//
// Damaged cards: the readers check what the file says. A library number
// outside the list, an index outside its table (N - 1 street names, the
// city-street count, H), a highway street number outside 1 .. N - 1, an
// offset that points outside the file or a record that runs past its end
// gives the empty result (empty texts, zero numbers, no links) and false;
// H is cut to what the section's size holds. A bad entry leaves the file
// usable for the next one.
//
// Context: any task holding the map readers' gate (tBusyGuard on the map
// database's busy count), or one the database coordinates with, so that the
// library list and the libraries stay as they are; no lock of their own.
// The Read forms open the library's file for the call; the Fetch forms read
// through the context's file, which belongs to the caller's task.

#include <cstdint>

#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_records.h"
#include "search/layer.h"
#include "search/search_records.h"

namespace map {
class tKY5Library;
}

namespace search {

// The unit InsertDigitSeparators puts between a digit and a letter.
inline constexpr tUnit kDigitSeparator = MakeUnit(0, 2);

// What the fetch forms read through: the library (its number in the list,
// and the library object itself), its open file, and the table the index
// of a fetch counts in. Built by the Open...Index calls, which check the
// table against the file once.
struct tIndexReadContext {
  int16_t library = -1;
  // The library's file, open; each fetch moves its read position.
  tStream* file = nullptr;
  int32_t unused = 0;
  // The position of the offset of index 0.
  int32_t table = 0;
  // The entries the table offers: N - 1 street names, the city-street
  // count, or H.
  int32_t count = 0;
  const map::tKY5Library* source = nullptr;
};

// Contexts over the library's open file. False, and an empty context (count
// 0), when the library offers no such index or is not usable; every fetch
// through an empty context gives the empty result.
bool OpenStreetIndex(const map::tKY5Library& library, tStream& file, tIndexReadContext& context);
bool OpenCityStreetIndex(const map::tKY5Library& library, tStream& file,
                         tIndexReadContext& context);
// Reads H at the highway section; H is cut to the offsets the section holds.
bool OpenHighwayIndex(const map::tKY5Library& library, tStream& file, tIndexReadContext& context);

// ---- through a context --------------------------------------------------------------

bool FetchStreetName(const tIndexReadContext& context, int32_t i, tString& name);
bool FetchStreetEntry(const tIndexReadContext& context, int32_t i, tFindEntry& entry);
// The whole record (name, below version 8 second text and type byte, and
// the segment links), read with the file's version set to the library's.
bool FetchStreetRecord(const tIndexReadContext& context, int32_t i, map::tKy5LinkList& record);
bool FetchCityStreetName(const tIndexReadContext& context, int32_t i, tString& name);
bool FetchCityStreetEntry(const tIndexReadContext& context, int32_t i, tNameQuad& entry);
bool FetchHighwayName(const tIndexReadContext& context, int32_t i, tString& name);
bool FetchHighwayEntry(const tIndexReadContext& context, int32_t i, tFindEntry& entry);
// Highway i's street number k (1-based); 0 when it cannot be read.
int32_t FetchHighwayStreet(const tIndexReadContext& context, int32_t i);

// The same as callbacks of the sorted searches (kernel/name_search.h,
// search/lower_bound.h): the context argument is a tIndexReadContext.
void FetchStreetName(const void* context, int32_t i, tString& name);
void FetchStreetEntry(void* context, int32_t i, tFindEntry& entry);
void FetchCityStreetName(const void* context, int32_t i, tString& name);
void FetchCityStreetEntry(void* context, int32_t i, tNameQuad& entry);
void FetchHighwayName(const void* context, int32_t i, tString& name);
void FetchHighwayEntry(void* context, int32_t i, tFindEntry& entry);

// ---- with a file of their own (the library by its number in the map database's list) --

bool ReadStreetName(int16_t library, int32_t i, tString& name);
bool ReadStreetEntry(int16_t library, int32_t i, tFindEntry& entry);
bool ReadCityStreetName(int16_t library, int32_t i, tString& name);
bool ReadCityStreetEntry(int16_t library, int32_t i, tNameQuad& entry);
bool ReadHighwayName(int16_t library, int32_t i, tString& name);
bool ReadHighwayEntry(int16_t library, int32_t i, tFindEntry& entry);

// ---- typed names -------------------------------------------------------------------

// The stored form of a name: kDigitSeparator before every unit that follows
// a digit, is no digit, no blank and has a character code above 6. A unit is
// a digit by its character code alone, in any bank. "15TH ST" becomes "15",
// separator, "TH ST"; "12 34" stays as it is. out may be text itself.
void InsertDigitSeparators(const tString& text, tString& out);

}  // namespace search
