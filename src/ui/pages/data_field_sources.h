#pragma once
// Where the data fields' values come from: the reference a data display
// keeps for each field, the look-up of the value behind it, and the read
// interface by which the Data Viewer of the setup screens walks the sources
// and their values.
//
// The values of the GPS group come from the data-source table under the key
// the GPS client reports, those of the internal-sensor group from the
// internal-sensor source, every other kind from the navigation state
// (BuiltInDataValue). The table, its sources and their value lists are the
// navigation subsystem's (navigation/data_sources.h).
//
// Lock: every operation here takes the EventGenerator's mutex itself and
// releases it before it returns. Context: tasks.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "navigation/data_sources.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/pages/layer.h"

namespace ui::pages {

// A data field as a data display keeps it. The source and index name a
// source of the table; the look-up of a GPS value does not use them (the
// GPS client names the source).
struct tDataFieldRef {
  int32_t source = -1;  // -1: none
  uint8_t index = 255;  // 255: none
  int32_t kind = kEmptyField;
  bool operator==(const tDataFieldRef&) const = default;
};

// The stored form, the content of a window-layout window: the source as
// int32 and the kind as int16. The index is not kept: it reads back as 0,
// and the kind comes back sign-extended.
tStream& WriteDataFieldRef(tStream& stream, const tDataFieldRef& ref);
tStream& ReadDataFieldRef(tStream& stream, tDataFieldRef& ref);

// The value behind the reference now, the GPS client asked for its key
// before the lock is taken.
tDataValue DataFieldValue(const tDataFieldRef& ref);

// ---- The Data Viewer's read interface ---------------------------------------------------
// A category is a field group: 0 the table's sources, 1..4 the built-in
// groups (one source each, whose positions are kinds), 5 the internal
// sensors (one source); any other category one empty source.

inline constexpr const char* kUnknownDeviceName = "Unknown Device";

int32_t DataSourceCount(int32_t category);
// Category 0: the n-th entry's key, (-1, 255) beyond the table; 1..4 and
// the others (0, 0); 5 the internal source's.
tDataSourceKey DataSourceKey(int32_t category, int32_t n);
// Category 0: the n-th entry's name, empty beyond the table; 5 the internal
// source's; any other "Unknown Device".
tString DataSourceName(int32_t category, int32_t n);
// The positions [first, last) to walk: category 0 from 0 to the n-th
// entry's value count (0 beyond the table), 1..4 their kinds, 5 from 0 to
// the internal source's count; any other category sets first to 0 and
// leaves last.
void DataSourceKindRange(int32_t category, int32_t n, int32_t& first, int32_t& last);
// The value at position i of source n (category 0, 5) or of kind i
// (categories 1..4); a value of kind 35 outside.
tDataValue DataSourceValue(int32_t category, int32_t n, int32_t i);

// The fields the Data Viewer is choosing, a shared array that the screens it
// opens read too. Copies share the array.
class tDataViewerItems {
 public:
  // A fresh array of n empty references (a layout's fields); false, and no
  // array, when memory is short.
  bool Allocate(int32_t n);
  int32_t Count() const { return count_; }
  // An i outside the array changes nothing.
  void Set(int32_t i, const tDataFieldRef& ref);
  tDataFieldRef At(int32_t i) const;

 private:
  tShared<tDataFieldRef> items_;
  int32_t count_ = 0;
};

// Element i; the empty reference for an i outside the array.
tDataFieldRef DataViewerItemAt(const tDataViewerItems& items, int32_t i);

}  // namespace ui::pages
