// The search fixture kit's libraries hold what their lists say, read back
// with the map library's readers (not the kit's writer): every scenario
// builds; category items name their points on the map, with their inline
// names from version 8 on and their places through the name links; street
// records name line features carrying their street number, their points and
// their address controls; highway records name exit points carrying their
// highway's street number and order value, an exit without a definition
// names none; the aviation sub-lists hold the airports in the kit's order,
// and the airspace areas on the map name them by that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/aviation_fixture.h"
#include "map/ky5_features.h"
#include "map/ky5_format.h"
#include "map/ky5_records.h"
#include "map/ky5_stream.h"
#include "map/ky5_tables.h"
#include "map/map_query.h"
#include "opened_library.h"
#include "search/name_index.h"
#include "search_maps.h"

namespace search {
namespace search_maps_test {
namespace {

using search_test::tBuiltLibrary;

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

// The lists keep their texts as plain bytes, so they go through tString::FromText with an explicit
// size and come out as UTF-8, the same form Utf8 gives for a text read from a library. Both sides
// then compare as std::string, and a failed check prints readable text.
std::string Utf8Of(const std::string& eightBit) {
  return tString::FromText(eightBit.c_str(), static_cast<int32_t>(eightBit.size())).ToUtf8();
}

// A feature of the map at a record offset, read with its definition.
template <class tFeature, class tRead>
bool ReadFeature(search_test::tOpenedLibrary& opened, int32_t definition, int64_t position,
                 tFeature& feature, tRead read) {
  map::tKY5Library& lib = opened.Library();
  const map::tKy5DefinitionRef def = lib.GetFeatureDefinition(definition);
  // The definition is tested before the seek because read is handed *def. If either step fails,
  // false comes back and feature is left as the caller passed it.
  if (!def || !map::Ky5Seek(opened.File(), position)) return false;
  // A link or item gives the start of a record but no length here, so the end of the file is the
  // bound handed to the reader.
  return read(opened.File(), *def, lib.libraryNumber, map::Ky5FileSize(opened.File()), feature);
}

// ReadFeature is generic over the feature type, so the lambda fixes it: it takes the five values
// ReadFeature passes, the read limit included, and hands them to the point reader in that order.
bool ReadPoint(search_test::tOpenedLibrary& o, int32_t d, int64_t at, map::tPointFeature& f) {
  return ReadFeature(
      o, d, at, f,
      [](tStream& s, const map::tFeatureDefinition& def, int16_t l, int64_t end,
         map::tPointFeature& out) { return map::ReadPointInstance(s, def, l, end, out); });
}

bool ReadLine(search_test::tOpenedLibrary& o, int32_t d, int64_t at, map::tLineFeature& f) {
  return ReadFeature(
      o, d, at, f,
      [](tStream& s, const map::tFeatureDefinition& def, int16_t l, int64_t end,
         map::tLineFeature& out) { return map::ReadLineInstance(s, def, l, end, out); });
}

// The place texts and postal code a name id leads to, as "NAME/COUNTY/REGION/COUNTRY postal".
std::string Naming(search_test::tOpenedLibrary& o, int32_t id) {
  // Both start as fresh locals, so nothing of an earlier feature's names can show up in the
  // result.
  tString postal;
  map::tNameIndexEntry entry;
  map::ReadFeatureNames(o.Library(), o.File(), id, postal, entry);
  return Utf8(entry.texts[0]) + "/" + Utf8(entry.texts[1]) + "/" + Utf8(entry.texts[2]) + "/" +
         Utf8(entry.texts[3]) + " " + Utf8(postal);
}

// Builds the expected side in the same form as the overload above, so the two can be compared as
// strings. A feature without a naming is expected to read as "/// ", that is four empty texts and
// an empty postal code. A naming with a negative place has just its postal code after the slashes
// and the space.
std::string Naming(const tBuiltLibrary& built, const std::optional<search_test::tNaming>& n) {
  if (!n) return "/// ";
  const search_test::tPlace none;
  // Both branches are const lvalues, so p refers to a place without copying it; none is a local of
  // this function and outlives p.
  const search_test::tPlace& p = n->place >= 0 ? built.spec.places.at(n->place) : none;
  return Utf8Of(p.name) + "/" + Utf8Of(p.county) + "/" + Utf8Of(p.region) + "/" +
         Utf8Of(p.country) + " " + Utf8Of(n->postalCode);
}

// Stored positions count in steps of shape.unit, so a northing of 100 with a unit of 16 stands for
// 1600. The widening to 64 bits comes before the multiplication, which keeps a large product from
// overflowing 32 bits.
void ExpectWorld(const map::tFeatureShape& shape, int32_t vertex, const search_test::tPos& world) {
  const map::tMercatorPos* p = shape.PositionAt(vertex);
  // A fatal check in a helper returns from that helper alone: the caller goes on with its next
  // check. The same holds for the ASSERT lines in the Expect functions below.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(int64_t{p->northing} * shape.unit, world.northing);
  EXPECT_EQ(int64_t{p->easting} * shape.unit, world.easting);
}

void ExpectCategories(const tBuiltLibrary& built, search_test::tOpenedLibrary& o) {
  map::tKY5Library& lib = o.Library();
  const std::vector<search_test::tCategory>& categories = built.spec.categories;
  // Without listed categories nothing is compared, not even the count: a library with airports has
  // categories of its own, which ExpectAviation checks.
  if (categories.empty()) return;
  ASSERT_EQ(lib.categoryCount, static_cast<int32_t>(categories.size()));
  // The width of an item depends on the library version, so item n is found at the sub-list's
  // position plus n times this width. A wrong width would still hit item 0 and miss those after
  // it.
  const int32_t width = map::Ky5NameRecordWidth(built.spec.version);
  for (size_t c = 0; c < categories.size(); ++c) {
    SCOPED_TRACE(categories[c].major + " / " + categories[c].minor);
    const map::tFeatureCategory& category = lib.categories[static_cast<int32_t>(c)];
    ASSERT_EQ(category.itemCount, static_cast<int32_t>(categories[c].points.size()));
    for (int32_t n = 0; n < category.itemCount; ++n) {
      // Item n of the library is not point n of the list: categoryOrder gives, for each stored
      // position, the index of the point in the list.
      const search_test::tCategoryPoint& want = categories[c].points.at(built.categoryOrder[c][n]);
      ASSERT_TRUE(map::Ky5Seek(o.File(), category.subLists[0].position + int64_t{n} * width));
      map::tKy5NameRecord item;
      map::ReadKy5NameRecord(o.File(), item);
      EXPECT_EQ(item.definition, category.definition);
      if (built.spec.version >= 8) {
        // The inline name holds at most 32 bytes. The cut is made on the list's bytes before the
        // conversion, so a 40-byte name is expected as its first 32 here, while the label read
        // from the point below must have all 40.
        EXPECT_EQ(Utf8(item.name), Utf8Of(want.name.substr(0, 32)));
      }
      map::tPointFeature point;
      // The item's offset counts from the start of the record area, and the sum is formed in 64
      // bits. Following it proves that the item leads to its own point and not merely to some
      // readable record.
      ASSERT_TRUE(ReadPoint(o, item.definition, int64_t{lib.recordArea} + item.offset, point));
      EXPECT_EQ(Utf8(point.label), Utf8Of(want.name));
      ExpectWorld(point.shape, 0, want.position);
      EXPECT_EQ(Naming(o, point.nameId), Naming(built, want.naming));
    }
  }
}

void ExpectStreets(const tBuiltLibrary& built, search_test::tOpenedLibrary& o) {
  map::tKY5Library& lib = o.Library();
  tIndexReadContext c;
  // An index that does not open is right just when the kit built no street entries; with entries
  // present, the check inside reports it.
  if (!OpenStreetIndex(lib, o.File(), c)) {
    EXPECT_TRUE(built.streetIndex.empty());
    return;
  }
  ASSERT_EQ(c.count, static_cast<int32_t>(built.streetIndex.size()));
  for (int32_t i = 0; i < c.count; ++i) {
    // Records come in index order, the lists in the order they were written down. The built index
    // entry carries the number of the street in the list and joins the two.
    const search_test::tStreet& street = built.spec.streets.at(built.streetIndex[i].street);
    SCOPED_TRACE(street.name);
    map::tKy5LinkList record;
    ASSERT_TRUE(FetchStreetRecord(c, i, record));
    ASSERT_EQ(record.links.Count(), static_cast<int32_t>(street.segments.size()));
    for (int32_t k = 0; k < record.links.Count(); ++k) {
      const search_test::tSegment& segment = street.segments[k];
      const map::tKy5Link& link = record.links[k];
      map::tLineFeature line;
      ASSERT_TRUE(ReadLine(o, link.definition, int64_t{lib.recordArea} + link.featureOffset, line));
      // Street numbers count from 1, so index entry 0 must be street 1.
      EXPECT_EQ(line.first, i + 1);  // its street number
      ASSERT_EQ(line.shape.count, static_cast<int32_t>(segment.points.size()));
      ExpectWorld(line.shape, 0, segment.points[0]);
      // A control sits at the vertex where the ranges before it end. With ranges of 2 and 3 steps,
      // the controls are looked for at 0 and then at 2.
      int32_t at = 0;
      for (size_t r = 0; r < segment.ranges.size(); ++r) {
        const map::tSegmentControl* control = line.shape.ControlAt(at);
        ASSERT_NE(control, nullptr) << at;
        EXPECT_EQ(control->kind, segment.ranges[r].kind);
        EXPECT_EQ(control->run, segment.ranges[r].steps);
        at += segment.ranges[r].steps;
      }
      // One naming for the whole segment is reached through number40, separate ones through the
      // pair, left first. If just one side has a naming, the other must read as the empty "/// ".
      if (segment.both) {
        EXPECT_EQ(Naming(o, line.number40), Naming(built, segment.both));
      }
      if (segment.left || segment.right) {
        EXPECT_EQ(Naming(o, line.pair80[0]), Naming(built, segment.left));
        EXPECT_EQ(Naming(o, line.pair80[1]), Naming(built, segment.right));
      }
      if (built.spec.version >= 3) {
        // Names are stored in the line as string ids, so each listed text is first turned into the
        // id the kit gave it.
        ASSERT_EQ(line.names.Count(), static_cast<int32_t>(segment.names.size()));
        for (int32_t n = 0; n < line.names.Count(); ++n) {
          EXPECT_EQ(line.names[n], built.stringIds.at(segment.names[n]));
        }
      }
      // From version 8 on the link carries the name records of the sides.
      for (const auto& [area, place] :
           {std::pair{link.left, segment.leftArea}, std::pair{link.right, segment.rightArea}}) {
        // Two cases share the value -1: a library older than version 8, whatever the list says,
        // and a side for which the list names no place.
        if (built.spec.version < 8 || place < 0) {
          EXPECT_EQ(area, -1);
          continue;
        }
        // The link's value is a byte offset into the name index data, not an entry number, so it
        // is added to the start of that data as it stands.
        ASSERT_TRUE(map::Ky5Seek(o.File(), int64_t{lib.nameIndexData} + area));
        map::tNameIndexEntry entry;
        map::ReadNameIndexEntry(o.File(), entry);
        EXPECT_EQ(Utf8(entry.texts[0]), Utf8Of(built.spec.places[place].name));
      }
    }
  }
}

void ExpectHighways(const tBuiltLibrary& built, search_test::tOpenedLibrary& o) {
  map::tKY5Library& lib = o.Library();
  tIndexReadContext c;
  if (!OpenHighwayIndex(lib, o.File(), c)) {
    EXPECT_TRUE(built.highwayIndex.empty());
    return;
  }
  ASSERT_EQ(c.count, static_cast<int32_t>(built.highwayIndex.size()));
  for (int32_t i = 0; i < c.count; ++i) {
    // Two steps lead back to the lists: want.highway picks the highway, and want.exits holds
    // indexes into that highway's exits in the order they are stored.
    const search_test::tBuiltHighway& want = built.highwayIndex[i];
    const search_test::tHighway& highway = built.spec.highways[want.highway];
    int32_t offset = 0;
    // The index is a table of four-byte offsets, so highway 3 has its offset 12 bytes into it.
    // That offset in turn counts from the start of the text table B data, where the record itself
    // lies.
    ASSERT_TRUE(map::Ky5Seek(o.File(), c.table + int64_t{4} * i));
    o.File().ReadInt(offset);
    ASSERT_TRUE(map::Ky5Seek(o.File(), int64_t{lib.textTableBData} + offset));
    map::tKy5HighwayRecord record;
    map::ReadKy5HighwayRecord(o.File(), record);
    EXPECT_EQ(record.street, want.streetNumber);
    ASSERT_EQ(record.exits.Count(), static_cast<int32_t>(want.exits.size()));
    // Zero is the lowest unsigned value, so the first exit passes the order check whatever its own
    // value is.
    uint32_t lastOrder = 0;
    for (int32_t e = 0; e < record.exits.Count(); ++e) {
      const search_test::tExit& exit = highway.exits[want.exits[e]];
      SCOPED_TRACE(exit.number);
      const map::tKy5LongShortShort& entry = record.exits[e];
      // Such an exit has a definition number at or beyond the library's count, so there is no
      // point to read. Skipping it also leaves lastOrder alone, and the next exit is compared with
      // the last one that was read.
      if (exit.withoutDefinition) {
        EXPECT_GE(entry.second, lib.definitionCount);
        continue;
      }
      EXPECT_EQ(entry.second, built.exitKind);
      map::tPointFeature point;
      ASSERT_TRUE(ReadPoint(o, entry.second, int64_t{lib.recordArea} + entry.value, point));
      EXPECT_EQ(Utf8(point.exitNumber), Utf8Of(exit.number));
      EXPECT_EQ(point.mile, exit.mile);
      // Order values are compared as unsigned: a value with its top bit set counts as large, not
      // as negative. Equal neighbours are allowed by the check below.
      EXPECT_EQ(static_cast<uint32_t>(point.order), exit.order);
      EXPECT_GE(static_cast<uint32_t>(point.order), lastOrder);
      lastOrder = static_cast<uint32_t>(point.order);
      // In an exit point number40 is the street number of the highway, while ExpectStreets follows
      // the same-named member of a line to its place names.
      EXPECT_EQ(point.number40, want.streetNumber);
      ExpectWorld(point.shape, 0, exit.position);
      ASSERT_EQ(point.details.Count(), static_cast<int32_t>(exit.services.size()));
      for (int32_t s = 0; s < point.details.Count(); ++s) {
        EXPECT_EQ(point.details[s].text, built.stringIds.at(exit.services[s].text));
        // An instance's symbol numbers carry bit 15.
        EXPECT_EQ(point.details[s].symbol, exit.services[s].symbol | 0x8000);
      }
      EXPECT_EQ(Naming(o, point.nameId), Naming(built, exit.naming));
    }
  }
}

void ExpectAviation(const tBuiltLibrary& built, search_test::tOpenedLibrary& o) {
  map::tKY5Library& lib = o.Library();
  if (built.spec.airports.empty()) return;
  // A library with airports is expected to have exactly five categories, the airports first. The
  // reads below rely on that position.
  ASSERT_EQ(lib.categoryCount, 5);
  const map::tFeatureCategory& airports = lib.categories[0];
  EXPECT_EQ(airports.airport, 1);
  // Maps a position in the first category's first sub-list to the airport's index in the list. The
  // airspace check at the end uses the same order.
  const std::vector<int32_t>& order = built.extraOrder[0][0];
  for (size_t n = 0; n < order.size(); ++n) {
    const search_test::tAirport& want = built.spec.airports[order[n]];
    // These items have one fixed size, unlike the name records of the other categories, whose
    // width follows the version.
    ASSERT_TRUE(map::Ky5Seek(o.File(), airports.subLists[0].position +
                                           static_cast<int64_t>(n) * map::kKy5ExtraItemBytes));
    map::tKy5LongShort item;
    map::ReadKy5LongShort(o.File(), item);
    ASSERT_TRUE(map::Ky5Seek(o.File(), int64_t{lib.recordArea} + item.value));
    map::tKy5AirportRecord record;
    map::ReadAirportRecord(o.File(), record);
    ASSERT_EQ(record.names.Count(), static_cast<int32_t>(want.identifiers.size()));
    // The first identifier is compared by its string id; for the further ones and for the
    // airspaces the count is what is checked.
    EXPECT_EQ(record.names[0], built.stringIds.at(want.identifiers[0]));
    EXPECT_EQ(record.airspaces.Count(), static_cast<int32_t>(want.airspaces.size()));
    EXPECT_EQ(Naming(o, record.nameId), Naming(built, want.naming));
  }
  // The airspace areas on the map, by airport record number and part.
  std::vector<std::pair<int32_t, int32_t>> found;
  ASSERT_EQ(lib.mapIndexCount, 1);
  ASSERT_TRUE(map::Ky5Seek(o.File(), lib.mapIndex[0].blockGridOffset));
  map::tBlockArray grid;
  map::ReadBlockArray(o.File(), grid);
  for (int32_t k = 0; k < grid.count; ++k) {
    // An empty block has no directory to read, so it is passed over.
    if (grid.blocks[k].length == 0) continue;
    ASSERT_TRUE(map::Ky5Seek(o.File(), grid.BlockStart(k)));
    map::tBlockDirectory directory;
    map::ReadBlockDirectory(o.File(), directory, grid.BlockEnd(k));
    for (int32_t d = 0; d < directory.entries.Count(); ++d) {
      const map::tBlockDirectoryEntry& e = directory.entries[d];
      const map::tKy5DefinitionRef def = lib.GetFeatureDefinition(e.definition);
      // Map blocks hold features of other kinds too. The null test has to come first, since the
      // two after it use the definition.
      if (!def || !def->Area() || !def->major.IsEqual(tString::FromText("Aviation"))) continue;
      map::tAreaFeature area;
      // Entry offsets count from the directory's dataStart. Here the length is known, so the
      // reader is bounded by the end of this very entry and not by the end of the file.
      ASSERT_TRUE(map::Ky5Seek(o.File(), directory.dataStart + e.offset));
      ASSERT_TRUE(
          map::ReadAreaInstance(o.File(), *def, directory.dataStart + e.offset + e.length, area));
      found.emplace_back(area.link.first, area.link.second);
    }
  }
  std::vector<std::pair<int32_t, int32_t>> wanted;
  for (const search_test::tAirspaceArea& a : built.spec.airspaceAreas) {
    // The map names an airport by its position in the sorted sub-list, so the list's index has to
    // be turned round. With an order of {2, 0, 1}, airport 0 is expected under number 1.
    const auto n = std::find(order.begin(), order.end(), a.airport) - order.begin();
    wanted.emplace_back(static_cast<int32_t>(n), a.part);
  }
  // The areas are found in block order and listed in another, so both sides are sorted first.
  // Comparing whole vectors also catches duplicates: an area met twice on the map makes found one
  // longer than wanted.
  std::sort(found.begin(), found.end());
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(found, wanted);
}

// Adds nothing to the map tests' library fixture; the name of its own groups the tests here.
class SearchMaps : public map_test::tLibraryTest {};

// Builds each scenario, opens its libraries one at a time and runs the four Expect functions on
// each. A function whose part is absent from a library returns early, so all four can run on any
// of them.
TEST_F(SearchMaps, EveryScenarioLibraryHoldsWhatItsListsSay) {
  for (const search_test::tCardSpec& spec : search_test::AllScenarios()) {
    const search_test::tBuiltCard card = search_test::Build(spec);
    ASSERT_TRUE(card.Ok()) << card.error;
    ASSERT_EQ(card.libraries.size(), 4u);
    for (const tBuiltLibrary& built : card.libraries) {
      SCOPED_TRACE(built.spec.file);
      search_test::tOpenedLibrary opened(built.written.bytes, 0, built.spec.onDevice0);
      // Fatal in the test body itself, so it ends the whole test: the functions below must not
      // read from a library that did not open.
      ASSERT_TRUE(opened.Library().IsUsable());
      EXPECT_EQ(opened.Library().header.version, built.spec.version);
      EXPECT_EQ(opened.Library().definitionCount, built.definitionCount);
      EXPECT_EQ(opened.Library().isBackground, built.spec.onDevice0);
      ExpectCategories(built, opened);
      ExpectStreets(built, opened);
      ExpectHighways(built, opened);
      ExpectAviation(built, opened);
      ForgetSymbols();
    }
  }
}

// Pins down details of the scenarios: if one is edited so that a special case disappears, this
// test fails, rather than the case going untested unnoticed. It looks at what the kit built and
// opens no library.
TEST_F(SearchMaps, TheScenariosHoldTheCasesTheSearchTestsNeed) {
  const search_test::tBuiltCard names = search_test::Build(search_test::NamesScenario());
  ASSERT_TRUE(names.Ok()) << names.error;
  const tBuiltLibrary& a = *names.Find("names_a.ky5");
  EXPECT_EQ(a.spec.strings[5], "FIVE");
  EXPECT_EQ(a.spec.strings[133], "ONE HUNDRED THIRTY THREE");
  EXPECT_EQ(a.stringIds.at("I- 95"), 7);
  EXPECT_EQ(a.leadingPlaces, 2);
  // SPRINGFIELD in three counties, sorted by name, country, region.
  std::vector<std::string> counties;
  // nameIndex holds place numbers in the order of the index. The counties tell the three places of
  // the same name apart.
  for (int32_t p : a.nameIndex) {
    if (a.spec.places[p].name == "SPRINGFIELD") counties.push_back(a.spec.places[p].county);
  }
  // SANGAMON stands before GREENE and CLARK, which shows that the county is no sort key.
  EXPECT_EQ(counties, (std::vector<std::string>{"SANGAMON", "GREENE", "CLARK"}));
  // "MAIN ST" and "Main St" are both there, side by side.
  std::vector<std::string> stored;
  for (const search_test::tStreetEntry& e : a.streetIndex) stored.push_back(e.name);
  // A \x escape takes in all hexadecimal digits that follow it. S and T are none, so the byte is 2
  // in both names and the letters after it stay text.
  EXPECT_EQ(stored, (std::vector<std::string>{"1\x02ST AVE", "10 MAIN", "15\x02TH ST",
                                              "HARBOR\r\nVIEW", "MAIN ST", "Main St", "OAK AVE"}));
  const tBuiltLibrary& b = *names.Find("names_b.ky5");
  ASSERT_EQ(b.streetIndex.size(), 3u);
  EXPECT_EQ(b.streetIndex[0].b, 1);  // ELM ST by type
  EXPECT_EQ(b.streetIndex[1].b, 3);

  const search_test::tBuiltCard highways = search_test::Build(search_test::HighwaysScenario());
  ASSERT_TRUE(highways.Ok()) << highways.error;
  const tBuiltLibrary& h = *highways.Find("highways_a.ky5");
  ASSERT_EQ(h.highwayIndex.size(), 5u);  // I-95, SR 9, US 1, US 60, US 70
  // I-95's exits by order value: 10, 30, 50.
  const search_test::tHighway& i95 = h.spec.highways[h.highwayIndex[0].highway];
  std::vector<uint32_t> orders;
  // The stored exits are indexes into the highway's list, so their order values are looked up
  // there. Exactly three must come out, rising.
  for (int32_t e : h.highwayIndex[0].exits) orders.push_back(i95.exits[e].order);
  EXPECT_EQ(orders, (std::vector<uint32_t>{10, 30, 50}));

  const search_test::tBuiltCard nearest = search_test::Build(search_test::NearestScenario());
  ASSERT_TRUE(nearest.Ok()) << nearest.error;
  const tBuiltLibrary& n = *nearest.Find("near_a.ky5");
  // One category stays within 200 points and the other exceeds it, so the scenario covers both
  // sides of that number.
  EXPECT_LE(n.spec.categories[0].points.size(), 200u);
  EXPECT_GT(n.spec.categories[1].points.size(), 200u);
}

}  // namespace
}  // namespace search_maps_test
}  // namespace search
