#pragma once
// The highway exits of the Ky5 libraries: one exit read from a library's
// highway section, the information on one exit (the body of command 54) and
// the exit of a highway nearest a position.
//
// Where the exits lie (name_index.h reads the highway names): the highway
// section holds a count H and H int32 offsets from the highway records base;
// a highway record is its street number (varuint, 1-based), its exit count
// E (varuint) and E entries of 8 bytes: int32 feature offset from the
// library's record area, int16 (not read), int16 feature definition. An
// exit's feature is a point of that definition (field 0x100: exit number
// text, second text, mile marker, order value, services).
//
// Damaged cards: H and E are cut to what the section holds (8 bytes an
// entry, to the end of the section), a definition number outside the
// library's definitions is a missing definition, and a feature offset that
// points outside the file is a failed read. A failed read is "not found".
//
// An exit whose definition is missing keeps its place: the lists give it
// empty texts and the order value of the exit before it (0 for the first),
// so that they stay in order.
//
// Context: any task. Every operation holds the map readers' gate (the map
// database's busy count) as a reader while it reads and opens its own file
// on each library; nothing is kept between calls.

#include <cstdint>

#include "kernel/handle.h"
#include "kernel/position.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "map/ky5_features.h"
#include "map/ky5_library.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "search/name_index.h"
#include "search/search_records.h"
#include "storage/file_handle.h"

namespace search {

// The class value of an exit's map item.
inline constexpr int32_t kExitItemClass = 7;

// One highway record as read.
struct tHighwayRecord {
  int32_t street = 0;  // 1-based street number
  int32_t exitCount = 0;
  int64_t exitTable = 0;  // file position of exit 0's entry
};

enum class tExitRead {
  kFailed,        // out of range, outside the file or a damaged record
  kNoDefinition,  // the entry names no point definition of the library
  kRead,
};

// What one exit's entry and feature gave.
struct tExitFeature {
  int32_t definition = 0;
  int64_t position = 0;  // the feature's file position
  tPointFeature point;
};

// One library's highway section over a file of its own, open for one call.
// Built empty; Open fills it.
class tHighwaySection {
 public:
  tHighwaySection() = default;
  tHighwaySection(const tHighwaySection&) = delete;
  tHighwaySection& operator=(const tHighwaySection&) = delete;

  // Library n of the map database's list, when it is of version 3 or more
  // and holds highways; with taken, only a library the highway lists take
  // (a backup base map only while no regular library offers highways).
  // Context: inside the gate.
  bool Open(int16_t n, bool taken);
  bool IsOpen() const { return context_.count > 0; }
  int16_t Number() const { return context_.library; }
  // H.
  int32_t HighwayCount() const { return context_.count; }
  tKY5Library& Library() const { return *library_; }
  tStream& File() { return file_; }
  tIndexReadContext& Index() { return context_; }

  // The highway whose name entry equals the key; -1 when there is none.
  int32_t Find(const tFindEntry& key);
  // Highway h's record; false when h is out of range or the record cannot
  // be read.
  bool Highway(int32_t h, tHighwayRecord& record);
  // Exit j of the highway.
  tExitRead Exit(const tHighwayRecord& highway, int32_t j, tExitFeature& exit);
  // The file position of exit j's feature, from its entry alone.
  bool FeaturePosition(const tHighwayRecord& highway, int32_t j, int64_t& position);
  // Exit j's order value, or for an exit without a definition the order
  // value of the nearest readable exit before it (0 when there is none);
  // false when exit j cannot be read at all.
  bool Order(const tHighwayRecord& highway, int32_t j, uint32_t& order);

 private:
  tKy5LibraryRef library_;
  storage::tFile file_;
  tIndexReadContext context_;
};

// Highway h's record through a highway index context (OpenHighwayIndex);
// false when h is out of range or the record cannot be read. E is cut to
// the entries the section holds.
bool ReadHighwayRecord(const tIndexReadContext& index, int32_t h, tHighwayRecord& record);

// Reads exit number exit of the exit table at table: its 8-byte entry, its
// feature definition and its point feature (a copy of the prototype with
// the library number, read from the record area). The caller has checked
// the exit number against the highway's count.
tExitRead ReadExitFeature(tStream& file, tKY5Library& library, int64_t table, int32_t exit,
                          tExitFeature& out);

// The exit's map item (kind 8, class 7), its highway's street number taken
// from the feature's field 0x40; an empty handle when the heap has no room.
tHandle MakeExitMapItem(tKY5Library& library, tStream& file, const tExitFeature& exit,
                        int32_t language);

// The body of command 54: the information on the exit, posted with reply
// 58 to the request's reply address; always posted, empty when the exit
// cannot be read.
void GetExitInfo(const tExitInfoArgs& request);
// The information itself; false, info empty, when the exit cannot be read.
bool ReadExitInfo(const tExitRef& exit, int32_t language, tExitInfo& info);

// The exit of the highway (over every library the highway lists take)
// nearest the position by squared distance, or with the heading used the
// nearest one ahead. 0 with the outputs set; 1 when no library holds the
// highway; 2 when one does but no exit could be chosen (the outputs are
// then left as they were).
struct tNearestExit {
  tExitRef exit;
  tString number;
  tString second;
  tString mile;
  uint8_t reverse = 0;
};
int32_t FindNearestExit(const tMercatorPos& position, bool useHeading, double heading,
                        const tFindEntry& highway, tNearestExit& out);

}  // namespace search
