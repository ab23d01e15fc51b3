#pragma once
// What an airspace alert says about its airspace: the airspace part of an
// airport record (type, name, vertical limits), its name, the ATIS line
// added to the name, and the type and limits as words in the UI language.
//
// Airport records come through the map layer's airport record cache, which
// checks the record number against the library's list before it reads; a
// record it cannot give, or a part index outside the record's list, gives
// the empty part (type 0 "Unknown", both limits "0 MSL").
//
// Context: any task. Locks: the airport record cache's mutex, then the map
// string cache's (taken by GetAirspaceName), never the other way round.

#include <cstdint>

#include "kernel/string.h"
#include "map/airport_cache.h"
#include "map/ky5_records.h"
#include "search/layer.h"

namespace search {

using tAirspacePart = map::tKy5AirspacePart;

// Part `part` of airport record `record` of library `library`; record is
// the record the part was taken from (empty when it could not be had).
void GetAirspacePart(int16_t library, int32_t record, int32_t part,
                     map::tAirportRecordRef& recordOut, tAirspacePart& out);
// The airspace's name from the library's map strings.
tString GetAirspaceName(int16_t library, const tAirspacePart& part);

struct tAirspaceDescription {
  tString type;
  tString upper;
  tString lower;
};
// The type name (a type outside the table reads "Unknown"), the upper limit
// ("Unlimited", "NOTAM", "Unknown" or feet with " MSL"/" AGL") and the lower
// ("Ground", "NOTAM", "Unknown" or feet with " MSL"/" AGL").
tAirspaceDescription DescribeAirspacePart(const tAirspacePart& part, int32_t language);

// "\n" "ATIS: " and text 1 of the record's first ATIS entry that has A, B
// or text 2 set, else of its first ATIS entry; empty without one.
tString AirspaceFrequencyLine(const map::tKy5AirportRecord& record, int32_t language);

}  // namespace search
