#pragma once
// The merged name lists: the street names, the city streets (places) and
// the highways of every loaded map library, each behaving as one sorted
// list without ever being built. Every library keeps its own sorted index
// (name_index.h); a position in a merged list is a tNamePos {library
// number, index in that library's index}.
//
// Which libraries a list takes, in library list order: those of format
// version 3 or more whose index holds entries; never a backup base map for
// street names and places; a backup base map for highways only while no
// regular library offers highways (the map database's full base map flag).
//
// Merged order: the entries of the taken libraries by their key (street
// names and highways: name, second text, a, b; places: text 1, text 4,
// text 3, collated, so upper and lower case are equal); equal entries of
// different libraries in library list order.
//
// Positions handed in (ordinals, steps, pages) are checked against the list
// as it is now: a library the list does not take, or an index outside that
// library's index, is refused with result 1 and nothing is read. Positions
// mean nothing across a reload of the maps; a stale one is either refused
// or names whatever entry stands there now.
//
// Results are 0 unless stated. The outputs are written only on success;
// the DataSearch client (data_search_client.h) resets them on a failure.
//
// Context: any task. Each call holds the map readers' gate (tBusyGuard on
// the map database's busy count) as a reader for its whole run, so a reload
// waits for it, and opens its own file on each library it reads. Nothing
// is kept between calls; calls on several tasks run side by side.

#include <cstdint>

#include "kernel/string.h"
#include "search/layer.h"
#include "search/search_records.h"

namespace search {

// ---- street names ---------------------------------------------------------------------

int32_t CountStreetNames(int32_t& count);
// 1 when no library holds a street name. The smallest first entry; the
// earliest library among equal ones.
int32_t GetFirstStreetName(tNamePos& first);
// The first library (list order) holding an entry equal to the key; 1 when
// none does.
int32_t LocateStreetName(const tFindEntry& key, tNamePos& found);
// The typed text in its stored form (InsertDigitSeparators): the first
// library whose index holds the name (whole, collated) gives it; otherwise
// the smallest name following the text in any library. found keeps its
// value when the text lies beyond every name. Always 0.
int32_t FindStreetName(const tString& text, tNamePos& found);
// How many entries of the merged list stand before the position.
int32_t GetStreetNameOrdinal(const tNamePos& position, int32_t& ordinal);
// The nearest entry in the direction whose first cursor + 1 letters differ
// from the position's entry (the letter under the cursor stepped to the
// next or previous letter that begins names, wrapping round within the
// group of the letters before the cursor). to keeps its value when no
// library offers a step.
int32_t StepStreetName(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);

// ---- places (city streets) -------------------------------------------------------------

int32_t CountCityStreets(int32_t& count);
int32_t GetFirstCityStreet(tNamePos& first);
// As FindStreetName with the place's text 1 as typed; 1 when the text lies
// beyond every place.
int32_t FindCityStreet(const tNameQuad& key, tNamePos& found);
int32_t GetCityStreetOrdinal(const tNamePos& position, int32_t& ordinal);
int32_t StepCityStreet(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);

// ---- highways --------------------------------------------------------------------------

int32_t CountHighwayNames(int32_t& count);
int32_t GetFirstHighwayName(tNamePos& first);
int32_t LocateHighwayName(const tFindEntry& key, tNamePos& found);
int32_t GetHighwayNameOrdinal(const tNamePos& position, int32_t& ordinal);
int32_t StepHighwayName(bool forward, const tNamePos& position, int16_t cursor, tNamePos& to);

// ---- pages -----------------------------------------------------------------------------
// A page of up to rows rows around the position's entry, which stands at
// keyRow (clamped into 0 .. rows - 1) when enough entries precede and
// follow it. Equal entries of several libraries are one row: the first
// library's position and how many entries it stands for. For places, the
// entries that follow the key in a library holding it and carry the same
// place name (text 1) are folded into the key row. Near the ends the page
// shrinks and the key row moves; the outputs give the row count and the
// key row. 1 for a position the list does not hold now or rows below 1.

int32_t GetStreetNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                       tNameEntryList& page, int16_t& rowCount, int16_t& keyRowOut);
int32_t GetCityStreets(const tNamePos& position, int16_t rows, int16_t keyRow,
                       tCityStreetList& page, int16_t& rowCount, int16_t& keyRowOut);
int32_t GetHighwayNames(const tNamePos& position, int16_t rows, int16_t keyRow,
                        tNameEntryList& page, int16_t& rowCount, int16_t& keyRowOut);

}  // namespace search
