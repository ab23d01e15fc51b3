// The records of the category sort lists on cards of the search fixture kit,
// loaded by the unit's map database: the name of every record of every
// list by its kind and selector (stored names, labels, line breaks), the
// record positions with the collated name check, the map item of every
// record of every kind and selector read back through GetItemInfo, and the
// address and telephone texts of points with place data. Every item is made
// and released once on the program heap, which holds no more afterwards.
#include "search/category_items.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "category_cards.h"
#include "kernel/heap.h"
#include "map/ky5_library.h"
#include "map/map_database.h"
#include "search_card.h"
#include "search_maps.h"
#include "storage/file_handle.h"

namespace search {
namespace category_items_test {
namespace {

using search_test::tBuiltCard;
using search_test::tBuiltLibrary;
using search_test::tSearchCard;

// Upper limit of the records read from one list. ReadAll makes room for this many and ReadList
// never writes past it.
constexpr int kMostRecords = 64;
// Values of the altitude unit in the settings that tUnitsStore hands out.
constexpr int32_t kFeet = 0;
constexpr int32_t kMetres = 1;

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

// Replaces each line break by one blank and keeps the length, so a name broken over two lines
// compares as "CAFE NOIR".
std::string Blanked(std::string name) {
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

// A sort list of a loaded library: its base and value (sub-list l of
// category c), and how many records it holds.
struct tList {
  int32_t base = 0;
  int32_t value = 0;
  int32_t count = 0;
};

// Gives an empty list for a library that is not loaded or a category past its last, so loops over
// the count simply do not run. It reads the map database, so the tests call it inside a task step.
tList ListOf(int16_t library, int32_t c, int32_t l) {
  tList list;
  const map::tKy5LibraryRef lib = map::gMapDatabase->Library(library);
  if (!lib || c >= lib->categoryCount) return list;
  const map::tFeatureCategory& category = lib->categories[c];
  list.base = category.subLists[l].flags;
  list.value = category.subLists[l].position;
  list.count = category.itemCount;
  return list;
}

// What one record gave, read on the runner task.
struct tRecordRead {
  // The starting values all stand for failure (false, status -1), so a record that was never read
  // cannot pass the checks.
  bool named = false;
  tString name;
  bool throughFile = false;
  tString fetched;
  bool placed = false;
  tMercatorPos position;
  bool made = false;
  int32_t kind = 0;
  int32_t status = -1;
  map::tMapItemInfo info;
};

// Reads the same record four ways: its name by reference, its name through the list callback with
// an open file, its position and its map item. The tests then compare the results with each other
// and with the card's spec.
void ReadRecord(const tCategoryRecordRef& ref, tStream* file, tRecordRead& r, int32_t language) {
  r.named = ReadCategoryRecordRefName(ref, r.name);
  // Without a file only the fetched name is left empty; the other three ways open what they need
  // by themselves.
  if (file) {
    tCategoryNameList list{ref.library, file, ref.sortListBase, ref.sortListValue};
    FetchCategoryRecordName(&list, ref.recordNumber, r.fetched);
  }
  // false switches the name check off, so the empty name passed here does not matter.
  r.placed = GetCategoryRecordPosition(ref, false, tString(), r.position);
  tHandle item;
  MakeMapItemHandle(item, ref, true, language);
  r.made = static_cast<bool>(item);
  r.kind = map::MapItemKind(item);
  // The information is copied into r, which outlasts the handle released at the end of this
  // function.
  r.status = map::gMapDatabase->GetItemInfo(item, r.info);
}

// Every record of sub-list l of category c (base ORed with extraBase).
void ReadList(int16_t library, int32_t c, int32_t l, int32_t extraBase, tRecordRead* out,
              int32_t& count) {
  const tList list = ListOf(library, c, l);
  // Bounds the loop by the room that out has.
  count = list.count < kMostRecords ? list.count : kMostRecords;
  const map::tKy5LibraryRef lib = map::gMapDatabase->Library(library);
  storage::tFile file;
  const bool open = lib && file.Open(lib->fileId, true);
  // Set before the first read, because how a record's name is found depends on the library's
  // version.
  if (open) file.SetVersion(lib->header.version);
  for (int32_t k = 0; k < count; ++k) {
    // ORing extraBase into the base lets a test force another selector on a list, as
    // kSelectNothing does below.
    ReadRecord({library, list.base | extraBase, list.value, k}, open ? &file : nullptr, out[k], 0);
  }
  if (open) file.Close();
}

class CategoryRecords : public ::testing::Test {
 protected:
  // Has to be called first in each test: Run() and Built() need the card and the running database
  // it makes.
  void Load(const search_test::tCardSpec& spec) {
    card_ = search_test::Build(spec);
    ASSERT_TRUE(card_.Ok()) << card_.error;
    run_.emplace(card_);
  }
  tSearchCard& Run() { return *run_; }
  // Every record of sub-list l of category c of a loaded library (its base
  // ORed with extraBase), read on the runner task.
  std::vector<tRecordRead> ReadAll(const char* file, int32_t c, int32_t l = 0, int32_t extraBase = 0) {
    const int16_t n = Run().LibraryNumber(file);
    // The room is made here, before the task step, so the step itself only fills it; the vector is
    // cut down to the real count afterwards.
    std::vector<tRecordRead> reads(kMostRecords);
    int32_t count = 0;
    Run().OnTask([&] { ReadList(n, c, l, extraBase, reads.data(), count); });
    reads.resize(count);
    return reads;
  }
  // The file must be one of the card's, since the result of Find is used without a test.
  const tBuiltLibrary& Built(const std::string& file) const { return *card_.Find(file); }

  tBuiltCard card_;
  std::optional<tSearchCard> run_;
};

// ---- kind 0: features -----------------------------------------------------------------------

// The name a kind-0 record of a library of this version reads: its stored
// name of 1 to 31 characters, else the feature's label.
std::string ExpectedFeatureName(const search_test::tCategoryPoint& p, int32_t version) {
  const std::string stored = p.itemName ? *p.itemName : p.name;
  // Cutting at 32 is enough to tell a usable name from one that is too long: a name of 40
  // characters is cut to 32, fails the limit of 31 and gives way to the label. "PIZZA AS STORED"
  // has 15 and is kept, and an empty name or a version below 8 gives the label.
  const std::string kept = stored.substr(0, 32);
  if (version >= 8 && !kept.empty() && kept.size() <= 31) return Blanked(kept);
  return Blanked(p.name);
}

TEST_F(CategoryRecords, FeatureRecordsAreNamedPlacedAndMadeIntoPlaceItems) {
  Load(search_test::NamesWithPlaceData());
  for (const char* file : {"names_a.ky5", "names_b.ky5"}) {
    SCOPED_TRACE(file);
    const tBuiltLibrary& built = Built(file);
    ASSERT_GE(Run().LibraryNumber(file), 0);
    for (size_t c = 0; c < built.spec.categories.size(); ++c) {
      SCOPED_TRACE(c);
      const search_test::tCategory& category = built.spec.categories[c];
      const std::vector<tRecordRead> reads = ReadAll(file, static_cast<int32_t>(c));
      const auto count = static_cast<int32_t>(reads.size());
      ASSERT_EQ(count, static_cast<int32_t>(category.points.size()));
      for (int32_t k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        const tRecordRead& r = reads[k];
        // The list is sorted, so record k is not point k of the spec; categoryOrder leads from the
        // record to its point.
        const search_test::tCategoryPoint& p = category.points[built.categoryOrder[c][k]];
        ASSERT_TRUE(r.named);
        EXPECT_EQ(Utf8(r.name), ExpectedFeatureName(p, built.spec.version));
        // Also shows that the library file could be opened, since the fetched name stays empty
        // without it.
        EXPECT_EQ(Utf8(r.fetched), Utf8(r.name));
        ASSERT_TRUE(r.placed);
        EXPECT_EQ(r.position.northing, p.position.northing);
        EXPECT_EQ(r.position.easting, p.position.easting);
        ASSERT_TRUE(r.made);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.kind, map::kMapItemPlace);
        // The item carries the label with its line breaks, not the stored name. The point stored
        // as "PIZZA AS STORED" therefore still gives an item named by its label.
        EXPECT_EQ(Utf8(r.info.name), p.name);
        EXPECT_EQ(r.info.north, p.position.northing);
        EXPECT_EQ(r.info.east, p.position.easting);
        EXPECT_EQ(r.info.imageList, 7);
        EXPECT_EQ(r.info.subtype, kFeatureRecord);
        EXPECT_EQ(Utf8(r.info.sourceName), category.major);
        EXPECT_EQ(Utf8(r.info.sourceText), category.minor);
        // The naming is optional and a negative place means none; the item's place name must then
        // stay empty.
        if (p.naming && p.naming->place >= 0) {
          const search_test::tPlace& place = built.spec.places[p.naming->place];
          EXPECT_EQ(Utf8(r.info.names[0]), place.name);
          EXPECT_EQ(Utf8(r.info.names[1]), place.county);
          EXPECT_EQ(Utf8(r.info.names[3]), place.country);
          EXPECT_EQ(Utf8(r.info.fifth), p.naming->postalCode);
        } else {
          EXPECT_TRUE(r.info.names[0].IsEmpty());
        }
        // The points added by NamesWithPlaceData all have a description made from their name, so
        // the exact text is known here.
        if (category.major == "Shopping") {
          EXPECT_EQ(Utf8(r.info.secondLabel), p.name + " SUPPLIES");
        }
      }
    }
  }
}

// The cases of the stored names: the 20-character stored name is used as it
// stands (it differs from the label), one of 32 or none gives the label, a
// line feed reads as a blank.
TEST_F(CategoryRecords, AStoredNameStandsForTheLabelOnlyWithOneTo31Characters) {
  Load(search_test::NamesWithPlaceData());
  const tBuiltLibrary& built = Built("names_a.ky5");
  std::vector<std::string> names;
  // Pushed in record order, so names[k] belongs to record k and can be indexed by a list position
  // below.
  for (const tRecordRead& r : ReadAll("names_a.ky5", 0)) names.push_back(Utf8(r.name));
  auto has = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has(search_test::kStoredName));
  // The label of that same point must not appear beside the stored name that replaces it.
  EXPECT_FALSE(has("PIZZA CORNER EXPRESS"));
  EXPECT_TRUE(has("THE LONGEST NAMED RESTAURANT OF THE TOWN"));
  EXPECT_TRUE(has("CAFE NOIR"));
  // Looked up by its position, because a search by text could hit another branch with the same
  // name.
  const int32_t noName =
      search_test::ListPosition(built.categoryOrder[0], search_test::kNoStoredNamePoint);
  // ListPosition gives -1 for a point that is not in the list, which would index outside names.
  ASSERT_GE(noName, 0);
  EXPECT_EQ(names[noName], "BURGER PALACE");
}

TEST_F(CategoryRecords, RecordsOutsideTheirListOrLibraryGiveNothing) {
  Load(search_test::NamesWithPlaceData());
  const int16_t n = Run().LibraryNumber("names_a.ky5");
  struct tOutcome {
    // The starting values are the opposite of what is expected, so a call that leaves them
    // untouched fails the checks. The name works the other way: it must come through unchanged,
    // which shows that a failed read does not clear it.
    bool named = true;
    tString name = tString::FromText("AS IT WAS");
    bool placed = true;
    bool made = true;
  } outcomes[6];
  Run().OnTask([&] {
    const tList list = ListOf(n, 0, 0);
    // Built inside the step because the base and value come from the loaded library. The kinds are
    // ORed onto the base, which works here only because this is a kind-0 list with no kind bits
    // set.
    const tCategoryRecordRef refs[] = {
        {n, list.base, list.value, list.count},     // past the end
        {n, list.base, list.value, -1},             // before the start
        {n, list.base, list.value + 1, 0},          // no list of the library
        {Run().LibraryCount(), list.base, list.value, 0},  // no such library
        {n, list.base | kObstacleRecord, list.value, 0},   // kind 5: no name, no position
        {n, list.base | 6, list.value, 0},                 // no such kind
    };
    // Each reference goes through all three calls, so each call has to reject it by itself.
    for (int i = 0; i < 6; ++i) {
      tOutcome& o = outcomes[i];
      o.named = ReadCategoryRecordRefName(refs[i], o.name);
      tMercatorPos p;
      o.placed = GetCategoryRecordPosition(refs[i], false, tString(), p);
      tHandle item;
      MakeMapItemHandle(item, refs[i], true, 0);
      o.made = static_cast<bool>(item);
    }
  });
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(outcomes[i].named);
    EXPECT_EQ(Utf8(outcomes[i].name), "AS IT WAS");
    EXPECT_FALSE(outcomes[i].placed);
    // A kind-5 reference to a kind-0 list reads its entries as item entries.
    if (i != 4) {
      EXPECT_FALSE(outcomes[i].made);
    }
  }
}

struct tCheckCase {
  const char* name;
  bool placed;
};

TEST_F(CategoryRecords, TheNameCheckOfAPositionIsCollated) {
  Load(search_test::NamesWithPlaceData());
  const tBuiltLibrary& built = Built("names_a.ky5");
  const int16_t n = Run().LibraryNumber("names_a.ky5");
  // Branch 0 of BURGER PALACE.
  const int32_t k = search_test::ListPosition(built.categoryOrder[0], 0);
  // The case of the letters is ignored but the whole name has to match: one letter missing or one
  // too many refuses the position, and so does an empty name.
  const tCheckCase cases[] = {{"BURGER PALACE", true},  {"burger palace", true},
                              {"Burger Palace", true},  {"BURGER PALAC", false},
                              {"BURGER PALACES", false}, {"", false}};
  constexpr int kCases = sizeof cases / sizeof cases[0];
  bool placed[kCases] = {};
  tMercatorPos at[kCases];
  Run().OnTask([&] {
    const tList list = ListOf(n, 0, 0);
    for (int i = 0; i < kCases; ++i) {
      // true asks for the name check, so the position is given only if the record carries the name
      // passed here.
      placed[i] = GetCategoryRecordPosition({n, list.base, list.value, k}, true,
                                            tString::FromText(cases[i].name), at[i]);
    }
  });
  const search_test::tPos want = built.spec.categories[0].points[0].position;
  for (int i = 0; i < kCases; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(placed[i], cases[i].placed);
    // A refused position has no defined value to compare.
    if (cases[i].placed) {
      EXPECT_EQ(at[i].northing, want.northing);
      EXPECT_EQ(at[i].easting, want.easting);
    }
  }
}

// ---- addresses and telephone numbers -------------------------------------------------------

struct tAddressCase {
  // From 0 up the number is shown; -1 leaves it out; -2 makes the telephone number the id of a map
  // string; below -2 the item keeps its texts.
  int32_t house;
  // A double because ten digits such as 5551234567 exceed a 32-bit integer, whose largest value is
  // 2147483647.
  double telephone;  // -1: the id of "Main St"
  bool withCity;
  const char* line;
  const char* phone;
};

TEST_F(CategoryRecords, AddressLinesAndTelephoneTexts) {
  Load(search_test::NamesWithPlaceData());
  const tBuiltLibrary& built = Built("names_a.ky5");
  const int16_t n = Run().LibraryNumber("names_a.ky5");
  // Texts are passed by their id in the library, so the ids are taken from the built card.
  const int32_t street = built.stringIds.at("Main St");
  const int32_t city = built.stringIds.at("Springfield");
  const int32_t empty = built.stringIds.at("");
  // The number is filled with zeros to ten digits and split from the right: 1234567 gives
  // 000-123-4567 and 12 gives 000-000-0012. With 123456789012 the last four are 9012, the three
  // before them 678, and 12345 is left for the first group. A telephone number of 0 gives no text,
  // but house number 0 is printed. 5e9 and -3e9 do not fit a 32-bit id, so they name no string and
  // both texts end up empty.
  const tAddressCase cases[] = {
      {12, 5551234567.0, true, "Main St 12 Springfield", "555-123-4567"},
      {-1, 5551234567.0, true, "Main St Springfield", "555-123-4567"},
      {12, 0, true, "Main St 12 Springfield", ""},
      {0, 1234567.0, false, "Main St 0", "000-123-4567"},
      {7, 12.0, false, "Main St 7", "000-000-0012"},
      // A number of more than ten digits lengthens the first group.
      {7, 123456789012.0, false, "Main St 7", "12345-678-9012"},
      // The telephone number names a map string.
      {-2, -1, true, "", "Main St"},
      {-2, 5e9, true, "", ""},
      {-2, -3e9, true, "", ""},
      // Below -2 nothing is touched.
      {-3, 5551234567.0, true, "KEEP", "KEEP"},
  };
  constexpr int kCases = sizeof cases / sizeof cases[0];
  tString lines[kCases], phones[kCases], onEmptyStreet;
  Run().OnTask([&] {
    for (int i = 0; i < kCases; ++i) {
      map::tPlaceItem item;
      // Filled beforehand, so a case shows whether a text was written, emptied or left alone.
      item.last = tString::FromText("KEEP");
      item.extraText = tString::FromText("KEEP");
      // -1 only marks the case in the table; the real id is known once the card is built and is
      // put in here.
      const double phone = cases[i].telephone == -1 ? street : cases[i].telephone;
      // The id of the empty string stands for a missing city, which must leave no blank at the end
      // of the line.
      FormatPlaceAddress(item, phone, n, street, cases[i].house, cases[i].withCity ? city : empty);
      lines[i] = item.last;
      phones[i] = item.extraText;
    }
    map::tPlaceItem item;
    // A house number and a city but a street whose name is empty.
    FormatPlaceAddress(item, 0, n, empty, 12, city);
    onEmptyStreet = item.last;
  });
  for (int i = 0; i < kCases; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Utf8(lines[i]), cases[i].line);
    EXPECT_EQ(Utf8(phones[i]), cases[i].phone);
  }
  // No blank before the number of a street without a name.
  EXPECT_EQ(Utf8(onEmptyStreet), "12 Springfield");
}

TEST_F(CategoryRecords, PointsWithPlaceDataGiveTheirAddressInTheirItem) {
  Load(search_test::NamesWithPlaceData());
  const tBuiltLibrary& built = Built("names_a.ky5");
  const std::vector<tRecordRead> reads = ReadAll("names_a.ky5", 1);
  const auto count = static_cast<int32_t>(reads.size());
  ASSERT_EQ(count, 3);
  // In the order of the spec: HARDWARE, GROCER, KIOSK. The records come in sorted order, so both
  // tables are indexed by the point and not by k.
  const char* lines[] = {"Main St 12 Springfield", "Main St Springfield", "Main St 7"};
  const char* phones[] = {"555-123-4567", "000-123-4567", ""};
  for (int32_t k = 0; k < count; ++k) {
    const int32_t p = built.categoryOrder[1][k];
    SCOPED_TRACE(p);
    EXPECT_EQ(Utf8(reads[k].info.last), lines[p]);
    EXPECT_EQ(Utf8(reads[k].info.extraText), phones[p]);
  }
}

// ---- kinds 1 to 5: the aviation records ------------------------------------------------------

// The name of a record of the aviation scenario by kind and selector.
std::string ExpectedAviationName(const tBuiltLibrary& built, int32_t c, int32_t selector,
                                 int32_t index) {
  // index counts in the spec, so callers translate the record number through extraOrder first.
  // Obstacles (c of 4) must not be passed, since whatever is not an airport or a navaid is taken
  // for a fix.
  const search_test::tLibrarySpec& spec = built.spec;
  auto locality = [&](const std::optional<search_test::tNaming>& naming) {
    return naming && naming->place >= 0 ? spec.places[naming->place].name : std::string();
  };
  // Tested first because this selector gives an empty name for each kind handled here.
  if (selector == kSelectNothing) return "";
  if (c == 0) {
    const search_test::tAirport& a = spec.airports[index];
    if (selector == kSelectFirstName) {
      std::string joined;
      // An airport may have several identifiers, and its first name is all of them joined by
      // single blanks.
      for (const std::string& id : a.identifiers) joined += (joined.empty() ? "" : " ") + id;
      return joined;
    }
    return selector == kSelectSecondName ? a.name : locality(a.naming);
  }
  if (c == 1 || c == 2) {
    const search_test::tNavaid& v = c == 1 ? spec.vors[index] : spec.ndbs[index];
    if (selector == kSelectFirstName) return v.identifier;
    return selector == kSelectSecondName ? v.name : locality(v.naming);
  }
  const search_test::tFix& f = spec.fixes[index];
  // A fix has no identifier, so its first name is empty while the record still counts as named.
  if (selector == kSelectFirstName) return "";
  return selector == kSelectSecondName ? f.name : locality(f.naming);
}

void ExpectAviationItem(const tBuiltLibrary& built, int32_t c, int32_t index, const tRecordRead& r) {
  const search_test::tLibrarySpec& spec = built.spec;
  ASSERT_TRUE(r.made);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.kind, map::kMapItemAirport);
  // The subtype is the record kind, one more than the category index: airports 1, VORs 2, NDBs 3,
  // fixes 4, obstacles 5.
  EXPECT_EQ(r.info.subtype, c + 1);
  // An obstacle's item has no symbol and no position. ReadRecord asks for the first height, and
  // with feet bound as the unit the name is that number unchanged.
  if (c == 4) {
    const ky5::tObstacle& o = spec.obstacles[index];
    EXPECT_EQ(r.info.imageList, 0);
    EXPECT_EQ(r.info.symbol, -1);
    EXPECT_EQ(Utf8(r.info.name), std::to_string(o.first));
    EXPECT_FLOAT_EQ(r.info.value, static_cast<float>(o.first));
    EXPECT_EQ(r.info.north, 0);
    EXPECT_EQ(r.info.east, 0);
    return;
  }
  EXPECT_EQ(r.info.imageList, 7);
  EXPECT_NE(r.info.symbol, -1);
  if (c == 0) {
    const search_test::tAirport& a = spec.airports[index];
    EXPECT_EQ(Utf8(r.info.name), a.name);
    EXPECT_EQ(Utf8(r.info.airport.name), a.name);
    EXPECT_EQ(Utf8(r.info.sourceName), "Aviation");
    EXPECT_EQ(Utf8(r.info.sourceText), "Airports");
    std::string ids;
    for (const std::string& id : a.identifiers) ids += (ids.empty() ? "" : " ") + id;
    // The identifiers stand on the first line and the airport's name follows in parentheses on the
    // second.
    EXPECT_EQ(Utf8(r.info.secondLabel), ids + "\n(" + a.name + ")");
    EXPECT_EQ(r.info.north, a.position.northing);
    EXPECT_EQ(r.info.east, a.position.easting);
    EXPECT_FLOAT_EQ(r.info.value, static_cast<float>(a.elevation));
    EXPECT_EQ(r.info.airport.frequencies.Count(), static_cast<int32_t>(a.frequencies.size()));
    EXPECT_EQ(r.info.airport.runways.Count(), static_cast<int32_t>(a.runways.size()));
    int32_t services = 0;
    // Only bits 0 to 8 have a text, so higher bits in the spec add nothing to the facilities
    // expected.
    for (int bit = 0; bit < 9; ++bit) services += (a.services >> bit) & 1;
    EXPECT_EQ(r.info.airport.facilities.Count(), services);
    if (a.naming && a.naming->place >= 0) {
      EXPECT_EQ(Utf8(r.info.names[0]), spec.places[a.naming->place].name);
      EXPECT_EQ(Utf8(r.info.fifth), a.naming->postalCode);
    }
    return;
  }
  if (c == 1 || c == 2) {
    const search_test::tNavaid& v = c == 1 ? spec.vors[index] : spec.ndbs[index];
    EXPECT_EQ(Utf8(r.info.name), v.name);
    EXPECT_EQ(Utf8(r.info.secondLabel),
              std::string(c == 1 ? "VOR: " : "NDB: ") + v.name + "\n" + v.identifier + "\n" + v.frequency);
    EXPECT_EQ(r.info.north, v.position.northing);
    EXPECT_EQ(r.info.east, v.position.easting);
    EXPECT_FLOAT_EQ(r.info.value, -10000.0f);
    // Read without a test, unlike the airport's naming above, so each navaid and fix in the card's
    // spec needs a naming with a valid place.
    EXPECT_EQ(Utf8(r.info.names[0]), spec.places[v.naming->place].name);
    return;
  }
  const search_test::tFix& f = spec.fixes[index];
  EXPECT_EQ(Utf8(r.info.name), f.name);
  EXPECT_EQ(Utf8(r.info.secondLabel), "INT: " + f.name);
  EXPECT_EQ(r.info.north, f.position.northing);
  EXPECT_EQ(r.info.east, f.position.easting);
  EXPECT_EQ(Utf8(r.info.names[0]), spec.places[f.naming->place].name);
}

TEST_F(CategoryRecords, EveryAviationRecordOfEveryKindAndSelector) {
  Load(search_test::AviationWithPoints());
  const tBuiltLibrary& built = Built("aviation_a.ky5");
  const int16_t n = Run().LibraryNumber("aviation_a.ky5");
  ASSERT_GE(n, 0);
  // Must be bound while the items are made, since an obstacle's name depends on the altitude unit.
  // Its destructor unbinds it again.
  search_test::tUnitsStore feet(kFeet);
  // In the order of the sub-lists: list 0 is sorted by the first name, list 1 by the second and
  // list 2 by the locality.
  const int32_t selectors[] = {kSelectFirstName, kSelectSecondName, kSelectLocality};
  for (int32_t c = 0; c < 5; ++c) {
    for (int32_t l = 0; l < 3; ++l) {
      SCOPED_TRACE("category " + std::to_string(c) + " sub-list " + std::to_string(l));
      int32_t base = -1;
      // -1 stays if the step does not set it, and no selector ORed with a kind gives that value.
      Run().OnTask([&] { base = ListOf(n, c, l).base; });
      // The base joins the selector and the kind in one number; sub-list 1 of the airports has
      // kSelectSecondName | 1.
      EXPECT_EQ(base, selectors[l] | (c + 1));
      const std::vector<tRecordRead> reads = ReadAll("aviation_a.ky5", c, l);
      const auto count = static_cast<int32_t>(reads.size());
      // Each sub-list sorts the same records differently, so the order is taken per sub-list.
      const std::vector<int32_t>& order = built.extraOrder[c][l];
      ASSERT_EQ(count, static_cast<int32_t>(order.size()));
      for (int32_t k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        const tRecordRead& r = reads[k];
        // Obstacles have neither a name nor a position to read by reference, yet their items are
        // still made and checked below.
        if (c == 4) {
          EXPECT_FALSE(r.named);
          EXPECT_FALSE(r.placed);
        } else {
          ASSERT_TRUE(r.named);
          EXPECT_EQ(Utf8(r.name), ExpectedAviationName(built, c, selectors[l], order[k]));
          EXPECT_EQ(Utf8(r.fetched), Utf8(r.name));
          ASSERT_TRUE(r.placed);
        }
        ExpectAviationItem(built, c, order[k], r);
      }
    }
    // Selector 0xC0 names nothing.
    for (const tRecordRead& r : ReadAll("aviation_a.ky5", c, 0, kSelectNothing)) {
      if (c == 4) break;
      EXPECT_TRUE(r.named);
      EXPECT_TRUE(r.name.IsEmpty());
    }
  }
}

TEST_F(CategoryRecords, TheAirportsDetailsAndTheNavaidsTexts) {
  Load(search_test::AviationWithPoints());
  const tBuiltLibrary& built = Built("aviation_a.ky5");
  const int16_t n = Run().LibraryNumber("aviation_a.ky5");
  search_test::tUnitsStore feet(kFeet);
  tRecordRead kict, vor;
  Run().OnTask([&] {
    // Sub-list 1 here and sub-list 0 for the VOR: the list and the extraOrder entry must match, or
    // the position would point at another record.
    const tList airports = ListOf(n, 0, 1);
    ReadRecord({n, airports.base, airports.value,
                search_test::ListPosition(built.extraOrder[0][1], 0)},
               nullptr, kict, 0);
    const tList vors = ListOf(n, 1, 0);
    ReadRecord({n, vors.base, vors.value, search_test::ListPosition(built.extraOrder[1][0], 0)},
               nullptr, vor, 0);
  });
  const map::tAirportDetails& d = kict.info.airport;
  ASSERT_EQ(d.frequencies.Count(), 4);
  EXPECT_EQ(Utf8(d.frequencies[0]), "ATIS: 125.15");
  // The ends 3 and 0 differ, so the range is shown although the second one is 0.
  EXPECT_EQ(Utf8(d.frequencies[1]), "ATIS: 126.0 3-0");
  EXPECT_EQ(Utf8(d.frequencies[2]), "TWR: 118.2 90-270");
  EXPECT_EQ(Utf8(d.frequencies[3]), "GND: 121.9 - Ramp");
  ASSERT_EQ(d.facilities.Count(), 3);
  EXPECT_EQ(Utf8(d.facilities[0]), "Beacon light");
  EXPECT_EQ(Utf8(d.facilities[1]), "Tower");
  EXPECT_EQ(Utf8(d.facilities[2]), "Avgas available");
  ASSERT_EQ(d.runways.Count(), 2);
  EXPECT_EQ(Utf8(d.runways[0].end1Name), "01L");
  EXPECT_EQ(d.runways[0].first, 10301);
  EXPECT_EQ(d.runways[0].second, 150);
  EXPECT_EQ(Utf8(d.runways[0].surface), "Hard");
  EXPECT_EQ(Utf8(d.runways[0].lighting1), "Part");
  EXPECT_EQ(Utf8(d.runways[0].lighting2), "Full");
  EXPECT_EQ(Utf8(d.runways[1].surface), "Soft");
  EXPECT_EQ(Utf8(kict.info.fifth), "67209");
  // The feature test compares the entries 0, 1 and 3 of the names; this fills the gap with the
  // state.
  EXPECT_EQ(Utf8(kict.info.names[2]), "KANSAS");

  EXPECT_EQ(Utf8(vor.info.name), "WICHITA");
  EXPECT_EQ(Utf8(vor.info.secondLabel), "VOR: WICHITA\nICT\n113.80");
}

struct tObstacleCase {
  int32_t altitude;
  bool firstHeight;
  int32_t obstacle;
  const char* name;
  // Always in feet, whatever unit the name is written in.
  float value;
  const char* description;
};

TEST_F(CategoryRecords, ObstaclesAreNamedByTheChosenHeightInTheUsersUnit) {
  Load(search_test::AviationWithPoints());
  const tBuiltLibrary& built = Built("aviation_a.ky5");
  const int16_t n = Run().LibraryNumber("aviation_a.ky5");
  // The name is converted and rounded while the value is not: 1000 feet are 304.8 metres, written
  // "305", and 900 feet are 274.32, written "274". The flag firstHeight chooses between the 1000
  // and the 900 of obstacle 0.
  const tObstacleCase cases[] = {
      {kFeet, true, 0, "1000", 1000, "Stack\nRed Lighting\n+-10'"},
      {kMetres, true, 0, "305", 1000, "Stack\nRed Lighting\n+-10'"},
      {kFeet, false, 0, "900", 900, "Stack\nRed Lighting\n+-10'"},
      {kMetres, false, 0, "274", 900, "Stack\nRed Lighting\n+-10'"},
      {kFeet, true, 1, "500", 500, "Towers\nHigh intensity white strobe lighting\nUnknown"},
  };
  for (const tObstacleCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // One store for each case. It goes out of scope before the next is made, which matters because
    // its destructor clears the binding whichever store is bound.
    search_test::tUnitsStore units(c.altitude);
    tString name, description;
    float value = 0;
    Run().OnTask([&] {
      const tList list = ListOf(n, 4, 0);
      tMapItemRef item;
      MakeMapItem(item, {n, list.base, list.value, search_test::ListPosition(built.extraOrder[4][0], c.obstacle)},
                  c.firstHeight, 0);
      // The texts then stay empty and the checks below fail, without a null item being used.
      if (!item) return;
      // The cast relies on obstacle records being made as airport items, the kind that
      // ExpectAviationItem checks.
      const auto* obstacle = static_cast<const map::tAirportItem*>(item.Get());
      // Copied out here because the item is released when the step ends.
      name = obstacle->name;
      description = obstacle->secondLabel;
      value = obstacle->value;
    });
    EXPECT_EQ(Utf8(name), c.name);
    EXPECT_EQ(Utf8(description), c.description);
    EXPECT_FLOAT_EQ(value, c.value);
  }
}

// Every item of every list made and released again: the program heap holds
// what it held before (the caches filled by a first round).
TEST_F(CategoryRecords, MadeItemsGoBackToTheHeap) {
  Load(search_test::AviationWithPoints());
  const int16_t n = Run().LibraryNumber("aviation_a.ky5");
  search_test::tUnitsStore feet(kFeet);
  uint32_t before = 0, after = 0;
  Run().OnTask([&] {
    // Goes through all 15 lists. The handle and the information are declared in the innermost
    // loop, so each record's item is released before the next is made.
    auto round = [&] {
      for (int32_t c = 0; c < 5; ++c) {
        for (int32_t l = 0; l < 3; ++l) {
          const tList list = ListOf(n, c, l);
          for (int32_t k = 0; k < list.count; ++k) {
            tHandle item;
            MakeMapItemHandle(item, {n, list.base, list.value, k}, true, 0);
            map::tMapItemInfo info;
            map::gMapDatabase->GetItemInfo(item, info);
          }
        }
      }
    };
    round();
    // Both readings are taken in the same step with only a round between them, so a difference can
    // come from nothing else in this test.
    before = GetHeapBytesInUse();
    round();
    after = GetHeapBytesInUse();
  });
  // A reading of 0 would make the comparison below pass without measuring anything.
  EXPECT_GT(before, 0u);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace category_items_test
}  // namespace search
