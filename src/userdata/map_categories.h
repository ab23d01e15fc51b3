#pragma once
// The map category switches: which categories of map features, and which
// subcategories within a category, are drawn. The map database and the
// chart layers ask for a category's switch by its name; the map setup
// screens list and toggle them.
//
// The store keeps a two-level list, categories and within each its
// subcategories, each kept in ascending order of its key, a 32-bit number
// computed from the name (MapCategoryKey). Lookups compare keys only: two
// names with the same key are the same category. The whole tree is one
// record of type 10 holding only keys and switches, little-endian:
//
//   int16 C, then per category in key order: int32 key, uint8 on (0 or 1),
//   int16 S, then S times: int32 key, uint8 on
//
// so after a restart the names are not known until they are asked for
// again; a list walk shows such an entry as "<Unknown name>". Besides its
// switch each entry has two marks of the map code (flag A and flag B),
// never stored: after a restart A is 1 and B is 0.
//
// A change waits for CommitMapCategories (or CommitAll). A record carries at
// most 4090 bytes: with 7 bytes a category and 5 a subcategory, a tree that
// outgrows that cannot be written; the switches then stay marked changed
// and the commit says so.
//
// Costs against the settings ceiling (0x90000): 70 a category, 58 a
// subcategory.
//
// Locks: every call takes the store mutex for its whole run.

#include <cstdint>

#include "kernel/string.h"
#include "userdata/data_storage.h"
#include "userdata/layer.h"
#include "userdata/store_containers.h"

namespace userdata {

// The key of a category name: three letters of its initials (or, for
// shorter names, of its first word: "Lakes" gives "lak", "Big Lakes" "bil"),
// each a = 0 .. z = 25 in 5 bits, above 16 bits of the CRC-16/ARC of the
// name's units (bank byte, then character byte). Letters are judged on the
// character byte alone, A-Z and a-z; "/" and "'" also belong to words for
// the initials.
int32_t MapCategoryKey(const tString& name);

// What a category and a subcategory have alike.
struct tMapSwitch {
  tString name;
  // 0 after a restart until the name is asked for.
  uint8_t nameKnown = 0;
  int32_t key = 0;
  uint8_t on = 1;
  uint8_t flagA = 1;
  uint8_t flagB = 0;
};

struct tMapSubcategory : tListNode<tMapSubcategory>, tMapSwitch {};

struct tMapCategory : tListNode<tMapCategory>, tMapSwitch {
  tSharedList<tMapSubcategory> subcategories;
};

class tMapCategorySwitches : public tKindKeeper {
 public:
  // Binds itself to the store as the keeper of map categories; unbinds when
  // it goes.
  explicit tMapCategorySwitches(tDataStorage& store);
  ~tMapCategorySwitches() override;
  tMapCategorySwitches(const tMapCategorySwitches&) = delete;
  tMapCategorySwitches& operator=(const tMapCategorySwitches&) = delete;

  // --- Categories ----------------------------------------------------------------------------

  int32_t GetMapCategoryCount(int16_t& count);
  // The n-th category in key order; 2 (empty name, zeros) for n out of range.
  int32_t GetMapCategoryAt(int16_t n, tString& name, uint8_t& on, uint8_t& flagA, uint8_t& flagB);
  // 2 (zeros, missing 1) for a category not in the list: the caller then uses
  // its own default.
  int32_t GetMapCategorySwitch(const tString& name, uint8_t& on, uint8_t& flagA, uint8_t& flagB,
                               uint8_t& missing);
  // Adds the category when missing; 2 when it could not be added.
  int32_t SetMapCategorySwitch(const tString& name, uint8_t on);
  // Sets flag A when a is true and flag B when b is true (false leaves a flag
  // as it is); adds the category when missing; 2 when it could not be added.
  int32_t SetMapCategoryFlags(const tString& name, bool a, bool b);
  void DeleteMapCategory(const tString& name);

  // --- Subcategories -------------------------------------------------------------------------

  // 0, with count 0 for an unknown category.
  int32_t GetMapSubcategoryCount(const tString& category, int16_t& count);
  // 2 unknown category, 3 n out of range (empty name, zeros).
  int32_t GetMapSubcategoryAt(const tString& category, int16_t n, tString& name, uint8_t& on, uint8_t& flagA,
                              uint8_t& flagB);
  // 2 unknown category, 3 unknown item (zeros, missing 1).
  int32_t GetMapSubcategorySwitch(const tString& category, const tString& item, uint8_t& on, uint8_t& flagA,
                                  uint8_t& flagB, uint8_t& missing);
  // Adds category and item when missing; 2 when they could not be added.
  int32_t SetMapSubcategorySwitch(const tString& category, const tString& item, uint8_t on);
  // The item's flag A := a and flag B := b, except that an item that had both
  // set keeps flag B; a true a sets the category's flag A, the item's flag B
  // set sets the category's. Adds category and item when missing; 2 when
  // they could not be added.
  int32_t SetMapSubcategoryFlags(const tString& category, const tString& item, bool a, bool b);
  void DeleteMapSubcategory(const tString& category, const tString& item);

  // --- The whole tree ------------------------------------------------------------------------

  void DeleteAllMapCategories();
  // Flags A and B of every entry := 0.
  void ClearMapCategoryFlags();
  // Writes the type-10 record when the switches changed. 0, or 2 when the
  // record store refused the record: the switches stay marked changed and
  // the next commit tries again.
  int32_t CommitMapCategories();

  // The tree in key order, for tests: read it under the store mutex.
  const tSharedList<tMapCategory>& Tree() const { return categories_; }
  // True while the switches equal the stored record, for tests.
  bool IsStored() const { return record_.IsStored(); }
  int32_t RecordOffset() const { return record_.offset; }

  // --- Keeper hooks (store mutex held) ---------------------------------------------------------

  void ReplayRecord(const tRecordKey& key, int32_t offset, tStream& data) override;
  bool MoveRecord(const tRecordKey& key, int32_t newOffset, int32_t oldOffset, tStream& data) override;
  // Clears the tree and deletes its record.
  void DeleteAll() override;
  void CommitUnstored() override;

 private:
  tMapCategory* FindCategory(const tString& name);
  tMapCategory* FindOrAddCategory(const tString& name);
  tMapSubcategory* FindOrAddSubcategory(tMapCategory& category, const tString& item);
  void MarkChanged() { record_.MarkUnstored(); }
  // Removes every category, giving back their costs.
  void Clear();
  // Reads the tree from a record, as far as it fits the budget.
  void ReadMapCategoryRecord(tStream& data);

  tDataStorage& store_;
  tSharedList<tMapCategory> categories_;
  // The type-10 record; stored while memory equals it (no record and an
  // empty tree are equal too).
  tRecordLink record_;
};

}  // namespace userdata
