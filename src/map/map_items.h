#pragma once
// Map items: the objects that stand for one thing found on the map (a point,
// line or area feature of a Ky5 map, an aviation point, airspace or runway,
// a tide or current station, an object of a vector chart). The map query,
// the item drawing, the searches and the chart engine make them, fill them
// field by field and hand them out in tHandle lists; after that nobody
// changes them. An item lives as long as its last shared reference; the
// last handle going does nothing for map items.
//
// An item is never copied as a whole: holders share it through tHandle. The
// map records kept inside items copy by the records' rule: plain fields
// copied, strings copied in full, shared arrays shared (the destination
// takes its reference before it drops its old one, and nothing happens when
// both hold the same block), embedded records copied field by field keeping
// their class.
//
// Items are plain records under one owner at a time, so nothing here locks;
// the reference counts underneath take the system lock.

#include <cstdint>

#include "graphics/canvas.h"
#include "kernel/handle.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"
#include "map/ky5_array.h"
#include "map/ky5_features.h"
#include "map/ky5_shape.h"
#include "map/layer.h"

namespace map {

// ---- growable arrays ------------------------------------------------------------------

// A count, a capacity and one shared block of capacity elements (the label
// list of the map database, an airport item's rings, the renderer's point
// list). Growing makes a block of the new capacity of default elements,
// copies the old ones over by assignment and releases the old block.
template <class T>
class tGrowableArray {
 public:
  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  // Element i; 0 <= i < Count(), not checked.
  T& operator[](int32_t i) const { return block_.Get()[i]; }
  T* At(int32_t i) const { return block_.Get() + i; }

  // Adds the element, a full array growing to n + n/2 + 1 (n its count).
  // The element is taken by value: the caller's copy keeps its own
  // references. False, nothing added, when the heap has no room.
  bool Append(T element) {
    if (count_ == capacity_ && !Grow(count_ + (count_ >> 1) + 1)) return false;
    block_.Get()[count_] = element;
    ++count_;
    return true;
  }
  // Writes at index i; at or beyond the capacity the array first grows to
  // i + i/2 + 2, and at or beyond the count the count becomes i + 1.
  bool WriteAt(int32_t i, const T& element) {
    if (i < 0) return false;
    if (i >= capacity_ && !Grow(i + i / 2 + 2)) return false;
    block_.Get()[i] = element;
    if (i >= count_) count_ = i + 1;
    return true;
  }
  // No elements; the block is released.
  void Clear() {
    block_.Reset();
    count_ = capacity_ = 0;
  }

 private:
  bool Grow(int32_t capacity) {
    T* fresh = HeapNewArray<T>(capacity);
    if (!fresh) return false;
    tShared<T> grown(fresh);
    for (int32_t i = 0; i < count_; ++i) fresh[i] = block_.Get()[i];
    block_ = grown;
    capacity_ = capacity;
    return true;
  }

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  tShared<T> block_;
};

// ---- airport details --------------------------------------------------------------------

// One runway of an airport.
struct tRunway {
  int32_t first = 0;   // the library's runway numbers, the second widened
  int32_t second = 0;  // from 16 bits
  tMercatorPos end1;
  tMercatorPos end2;
  tString end1Name;
  tString end2Name;
  tString surface;
  tString surfaceAgain;  // the surface name is held twice
  tString lighting1;
  tString lighting2;
};

// The details of an airport the search service fills from its record.
// Assignment copies the name and shares the three lists.
struct tAirportDetails {
  tString name;
  tKy5Array<tString> frequencies;  // one line per radio frequency
  tKy5Array<tRunway> runways;
  tKy5Array<tString> facilities;  // one line per facility flag set
};

// ---- items ---------------------------------------------------------------------------------

enum tMapItemKind : int32_t {
  kMapItemPlain = 0,
  kMapItemPlace = 1,
  kMapItemLine = 2,
  kMapItemArea = 3,
  kMapItemChartImage = 4,
  kMapItemChartObject = 5,
  kMapItemChartShared = 6,
  // A kind-6 item whose lines were all folded into its name.
  kMapItemChartFolded = 7,
  kMapItemPoint = 8,
  kMapItemAirport = 9,
  kMapItemStation = 10,
  kMapItemChartPoint = 11,
};

// The value that means none (item values, limits).
inline constexpr float kMapItemNoValue = -10000.0f;
// The image list of the map icons, and that of the chart engine's symbols.
inline constexpr int32_t kMapItemIconList = 7;
inline constexpr int32_t kMapItemChartList = 2;

class tMapItem : public tHandleTarget {
 public:
  tMapItem() : tMapItem(kMapItemPlain) {}
  ~tMapItem() override = default;

  int32_t Kind() const { return kind_; }

  tString name;
  // The class within the kind; for aviation items (kind 9) the aviation
  // class: 6 a runway area, 7 and 8 an airspace.
  int32_t subtype = 0;
  // For an item of a Ky5 feature: its definition's major and minor category
  // names.
  tString sourceName;
  tString sourceText;

 protected:
  explicit tMapItem(int32_t kind) : kind_(kind) {}

 private:
  int32_t kind_;
};

// Kind 1: a point or place, with the detail fields that kinds 8 and 9 begin
// with too. The maker fills the plain fields (they start at 0).
class tPlaceItem : public tMapItem {
 public:
  tPlaceItem() : tPlaceItem(kMapItemPlace) {}

  int32_t imageList = 0;  // 7 for Ky5 features, 2 for chart objects
  int32_t symbol = 0;     // image in that list; 20000 none
  tPointSymbol pointSymbol;  // the style that drew the feature
  int32_t unit = 0;
  int32_t north = 0;
  int32_t east = 0;
  float value = 0;  // kMapItemNoValue none
  uint8_t upright = 0;
  int16_t angle = 0;
  tString names[4];  // the feature's name-index record
  tString fifth;
  int16_t hasSecondLabel = 0;
  tString secondLabel;
  tString extraText;
  tString last;

 protected:
  explicit tPlaceItem(int32_t kind) : tMapItem(kind) {}
};

// Kind 2: a line, its arrays shared with the feature.
class tLineItem : public tMapItem {
 public:
  tLineItem();

  int32_t unit = 0;
  float value = 0;
  tLineStyle style;
  tFeatureShape shape;
};

// Kind 3: an area, its rings shared with the feature.
class tAreaItem : public tMapItem {
 public:
  tAreaItem();

  int32_t unit = 0;
  tAreaStyle style;
  tRingList rings;
};

// Kind 8: an exit point and where it lies in its library.
class tMapPointItem : public tPlaceItem {
 public:
  tMapPointItem() : tPlaceItem(kMapItemPoint) {}

  int16_t library = 0;
  int32_t recordPosition = 0;  // the point's file position
  int32_t number = 0;          // its highway's street number (1-based)
};

// Kind 9: an airport, navaid, intersection, airspace or runway area.
class tAirportItem : public tPlaceItem {
 public:
  tAirportItem();

  uint8_t aviationClass = 0;  // 1 .. 5 drawn as a point
  int16_t library = 0;
  int32_t link[2] = {};  // the library record (an area's link numbers)
  float lowerValue = 0;  // an airspace's lower limit
  int32_t definition = 0;
  int32_t ringUnit = 0;  // the unit its rings are drawn with
  tAreaStyle areaStyle;
  tGrowableArray<tRingList> rings;  // runway or airspace outlines
  tAirportDetails details;
  tString runwayText;
  int32_t priority = 0;  // an airspace's, for the area query

  bool IsDrawnAsPoint() const { return aviationClass >= 1 && aviationClass <= 5; }
};

// One tide height the station symbol shows: valid when the flag is set.
struct tTideValue {
  int32_t valid = 0;
  float height = 0;
};

// A tidal current: its flag, speed (knots) and direction (degrees).
struct tCurrentValue {
  int32_t valid = 0;
  float speed = 0;
  float direction = 0;
};

// Kind 10: a tide station.
class tStationItem : public tMapItem {
 public:
  tStationItem() : tMapItem(kMapItemStation) {}

  int32_t imageList = 0;  // set by the chart engine only
  int32_t image = 0;
  tPoint position;  // on the screen
  tTideValue now, highest, lowest;
  int32_t source[2] = {};  // the map query's: library and station number
  uint8_t origin = 0;      // 1 made by the map query, 0 by the chart engine
};

// Kind 11: a current station.
class tChartPointItem : public tMapItem {
 public:
  explicit tChartPointItem(uint8_t origin) : tMapItem(kMapItemChartPoint), origin(origin) {}

  tPoint position;
  tCurrentValue current;
  int32_t chartValue = 0;
  int32_t object = 0;
  uint8_t origin;  // 1 made by the map query, 0 by the chart engine
};

// Kinds 4 and 5: a chart object drawn as an image at its screen position;
// kind 5 also names the chart object.
class tChartImageItem : public tMapItem {
 public:
  tChartImageItem() : tMapItem(kMapItemChartImage) {}

  int32_t imageList = 0;
  int32_t image = 0;
  int16_t x = 0;
  int16_t y = 0;

 protected:
  explicit tChartImageItem(int32_t kind) : tMapItem(kind) {}
};

class tChartObjectItem : public tChartImageItem {
 public:
  tChartObjectItem() : tChartImageItem(kMapItemChartObject) {}

  int32_t reference[2] = {};
};

// Kind 6 (or 7): a chart object with one shared member of the chart
// engine's, released with the item.
class tChartSharedItem : public tChartImageItem {
 public:
  tChartSharedItem() : tChartImageItem(kMapItemChartShared) {}
  // kMapItemChartShared or kMapItemChartFolded.
  explicit tChartSharedItem(int32_t kind) : tChartImageItem(kind) {}

  tSharedPtr member;
};

// ---- handles ------------------------------------------------------------------------------

// The map item a handle holds, or null (an empty handle, or another object).
const tMapItem* MapItemOf(const tHandle& handle);
// Its kind; 0 for an empty handle.
int32_t MapItemKind(const tHandle& handle);

}  // namespace map
