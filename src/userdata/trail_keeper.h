#pragma once
// The user's trails (recorded tracks) in the user data store: up to 100,
// each in a numbered slot 0..99, each a run of at most 10000 points held in
// up to 51 blocks of at most 200, oldest first. The trail recorder appends
// points as the unit moves; when a trail holds more than its maximum, its
// oldest points are dropped: whole blocks at once in the record store,
// single points by a count of the first block's points that no longer
// belong to the trail.
//
// Records. A trail header (type 3): slot int16, name (int32 byte count m
// and m bytes of escaped text), maximum points int16, flags byte (bit 0
// shown, bit 1 colour and style follow; always set when written), colour
// uint16, style byte. A point block (type 4): trail slot int16, block id
// int32 (increasing along the trail), point count n uint16 (1..200), then
// the points as delta and escape items (point_list.h). A block is written as
// soon as it holds 200 points; the header and a partly filled block wait for
// CommitTrail (or CommitAll). After the replay the blocks are put in id
// order, a gap in the ids breaks the line, and the oldest points beyond the
// maximum are dropped again.
//
// The keeper binds itself to the store when it is built and unbinds when it
// goes. Every operation takes the store mutex for its whole run. Results as
// store_limits.h numbers them; out values of a failed operation are cleared.

#include <cstdint>

#include "userdata/data_storage.h"
#include "userdata/keeper_support.h"
#include "userdata/layer.h"
#include "userdata/point_list.h"
#include "userdata/store_entries.h"

namespace userdata {

// The header fields a trail record keeps.
struct tTrailHeader {
  tString name;
  int16_t maxPoints = 0;
  uint8_t shown = 1;
  uint16_t colour = kDefaultTrailColour;
  uint8_t style = 0;
};

// A trail header record after its slot, and back: false for a record cut
// short (the header then untouched). A maximum outside 0..10000 reads as
// the nearest of the two.
void WriteTrailHeaderBody(tStream& stream, const tTrailHeader& header);
bool ReadTrailHeaderBody(tStream& stream, tTrailHeader& header);
// A point block record after its key: the count and the first Count()
// points of the list (1..200). Reading makes the list hold 200 points'
// room and takes the record's points; false for a count outside 1..200 or
// items cut short.
bool WriteTrailBlockBody(tStream& stream, const tPointList& points);
bool ReadTrailBlockBody(tStream& stream, tPointList& points);

class tTrailKeeper : public tKindKeeper {
 public:
  explicit tTrailKeeper(tDataStorage& store);
  ~tTrailKeeper() override;
  tTrailKeeper(const tTrailKeeper&) = delete;
  tTrailKeeper& operator=(const tTrailKeeper&) = delete;

  // 0.
  int32_t GetTrailCount(int16_t& count);
  // The slot of the n-th trail, ascending; 2 for n out of range (slot 0).
  int32_t GetTrailSlot(int16_t n, int16_t& slot);
  // 2 for a slot outside 0..99 or empty (position 0).
  int32_t GetTrailListPosition(int16_t slot, int16_t& position);
  // An empty trail (no name, default colour, shown, maximum 0: it takes no
  // points until the maximum is set) in the lowest empty slot, not written.
  // 3 when all 100 slots are used; 2 over the budget (slot 0).
  int32_t AddTrail(int16_t& slot);

  // The header's setters mark it unstored (name and shown flag even when
  // unchanged).
  // 3 for a bad or empty slot; 2 over the budget.
  int32_t SetTrailName(int16_t slot, const tString& name);
  // 2 for a bad or empty slot (empty name).
  int32_t GetTrailName(int16_t slot, tString& name);
  // 2 for a bad or empty slot (shown 0).
  int32_t SetTrailVisible(int16_t slot, uint8_t shown);
  int32_t GetTrailVisible(int16_t slot, uint8_t& shown);
  // 1 for a bad or empty slot (colour and style 0).
  int32_t GetTrailStyle(int16_t slot, uint16_t& colour, uint8_t& style);
  int32_t SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style);
  // Drops the oldest points beyond the new maximum. 3 for a maximum outside
  // 0..10000; 2 for a bad or empty slot.
  int32_t SetTrailMaxPoints(int16_t slot, int16_t maximum);
  // 2 for a bad or empty slot (0).
  int32_t GetTrailMaxPoints(int16_t slot, int16_t& maximum);
  int32_t GetTrailPointCount(int16_t slot, int16_t& count);
  // Points start .. start + count - 1 with their connection bits. 2 for a
  // bad or empty slot, a negative start, a count outside 0..9999 or a range
  // beyond the trail's end (the list emptied).
  int32_t GetTrailPoints(int16_t slot, int16_t start, int16_t count, tPointList& points);
  // Appends the last (at most the maximum) of the points with their
  // connection bits, dropping the oldest beyond the maximum first; each
  // block that fills is written at once. 3 for a bad or empty slot; 2 over
  // the budget, with the trail's 51 blocks full, or when a block write was
  // refused: the points placed so far stay, the rest are not taken.
  int32_t AppendTrailPoints(int16_t slot, const tPointList& points);
  // Deletes the trail with every record of it.
  void DeleteTrail(int16_t slot);
  void DeleteAllTrails();
  // Writes the header and the blocks that are unstored. 3 for a bad or
  // empty slot; 2 when a write was refused: a trail whose header was never
  // stored is deleted, else the trail is reloaded from its records (what
  // was never written is lost).
  int32_t CommitTrail(int16_t slot);
  // "<trail word> <n>" with the lowest n no trail name of that form takes.
  // 0.
  int32_t MakeTrailName(int32_t language, tString& name);

  // Calls visit(key, link) for every trail's header and then its blocks,
  // ascending by slot.
  template <class Visit>
  void VisitRecords(Visit&& visit) {
    tMutexGuard guard(store_.Mutex());
    for (int32_t n = 0; n < table_.Count(); ++n) {
      const int32_t slot = table_.SlotAt(n);
      tTrailEntry* trail = table_.Find(slot);
      visit(tRecordKey::TrailHeader(slot), trail->header);
      for (int32_t b = 0; b < trail->blockCount; ++b) {
        visit(tRecordKey::TrailBlock(slot, trail->blocks[b]->blockId), trail->blocks[b]->record);
      }
    }
  }

  // tKindKeeper
  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  void DeleteAll() override { DeleteAllTrails(); }
  void CommitUnstored() override;
  void RepairAfterReplay() override;

 private:
  // An empty trail in the slot with its cost taken; null over the budget or
  // without memory.
  tTrailEntry* CreateTrail(int32_t slot);
  // A new block with room for 200 points appended to the trail, its cost
  // taken; null with 51 blocks, over the budget or without memory.
  tTrailBlock* AppendBlock(tTrailEntry& trail);
  // Removes block b (the later ones move down) and gives its cost back; its
  // record is the caller's business.
  void RemoveBlock(tTrailEntry& trail, int32_t b);
  // Writes the block now; false when refused.
  bool WriteBlock(int32_t slot, tTrailBlock& block);
  // A block lost between two is not drawn as a line across the gap: the
  // first point of a block whose id does not follow its predecessor's
  // starts a new line.
  static void BreakLinesAtGaps(tTrailEntry& trail);
  // Drops the oldest points so that added more fit the maximum.
  void DropOldestPoints(tTrailEntry& trail, int32_t added);
  // Brings back what the records hold; false when the header or a block
  // record could not be read.
  bool ReloadTrail(int32_t slot, tTrailEntry& trail);
  // The points the blocks hold, the dropped ones included.
  static int32_t HeldPoints(const tTrailEntry& trail);

  tDataStorage& store_;
  tSlotTable<tTrailEntry> table_;
};

}  // namespace userdata
