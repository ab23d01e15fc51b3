// The merged street-name, place and highway lists on cards of the search
// fixture kit, loaded by the unit's map database: every operation against
// an oracle built here from the builder's own input lists (every entry of
// every taken library, sorted with a comparator of this file, equal keys in
// library order). Counts, firsts, locates, ordinals, the text searches, the
// letter steps and the pages; positions the lists do not hold (out of range,
// untaken libraries, stale after a card change) refused with the outputs
// reset; and pages asked on one task while another reloads the maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "kernel/event_flags.h"
#include "kernel/interrupt.h"
#include "kernel/task.h"
#include "map/map_database.h"
#include "search/data_search_client.h"
#include "search/name_index.h"
#include "search_card.h"
#include "search_maps.h"
#include "support/task_harness.h"

namespace search {
namespace merged_names_test {
namespace {

using search_test::tBuiltCard;
using search_test::tBuiltLibrary;
using search_test::tCardSpec;
using search_test::tLibrarySpec;
using search_test::tSearchCard;
using Client = tDataSearchClient;

tString T(const std::string& text) {
  return tString::FromText(text.c_str(), static_cast<int32_t>(text.size()));
}

std::string Blanked(std::string name) {
  for (char& c : name) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsBackup(const tLibrarySpec& spec) {
  return spec.onDevice0 && (spec.name == search_test::kReservedBaseMapName ||
                            spec.name == search_test::kSecondReservedBaseMapName);
}

// ---- the oracle ----------------------------------------------------------------------------

enum class tList { kStreets, kPlaces, kHighways };

struct tEntry {
  // Streets and highways: name, second text; places: texts 1 to 4.
  std::vector<std::string> texts;
  int32_t a = 0;
  int32_t b = 0;
  int16_t library = 0;
  int32_t index = 0;
  const std::string& Name() const { return texts[0]; }
};

int Sign(int v) { return (v > 0) - (v < 0); }

// The lists' key orders: streets and highways by name, second text, a, b;
// places by text 1, text 4, text 3.
int CompareKeys(tList list, const tEntry& x, const tEntry& y) {
  if (list == tList::kPlaces) {
    for (int t : {0, 3, 2}) {
      if (const int c = search_test::CollateNames(x.texts[t], y.texts[t])) return Sign(c);
    }
    return 0;
  }
  for (int t : {0, 1}) {
    if (const int c = search_test::CollateNames(x.texts[t], y.texts[t])) return Sign(c);
  }
  if (x.a != y.a) return x.a < y.a ? -1 : 1;
  if (x.b != y.b) return x.b < y.b ? -1 : 1;
  return 0;
}

// The first n units, collated.
int ComparePrefix(const std::string& x, const std::string& y, size_t n) {
  return Sign(search_test::CollateNames(x.substr(0, n), y.substr(0, n)));
}

struct tOracle {
  tList list = tList::kStreets;
  // Per library number, the library's index; empty for an untaken library.
  std::vector<std::vector<tEntry>> libraries;
  std::vector<tEntry> merged;

  const tEntry& At(const tNamePos& p) const {
    return libraries[static_cast<size_t>(p.library)][static_cast<size_t>(p.entry)];
  }
  // Where the entry stands in the merged list.
  size_t Ordinal(const tNamePos& p) const {
    for (size_t i = 0; i < merged.size(); ++i) {
      if (merged[i].library == p.library && merged[i].index == p.entry) return i;
    }
    ADD_FAILURE() << "no entry " << p.library << "/" << p.entry;
    return 0;
  }
};

tEntry StreetEntry(const search_test::tStreetEntry& e, int32_t version) {
  tEntry out;
  const bool inlineTexts = version < 8;
  out.texts = {Blanked(e.name), inlineTexts ? e.second : std::string()};
  out.a = inlineTexts ? e.a : 0;
  out.b = inlineTexts ? e.b : 0;
  return out;
}

tOracle MakeOracle(const tBuiltCard& card, const tSearchCard& run, tList list) {
  tOracle oracle;
  oracle.list = list;
  oracle.libraries.resize(static_cast<size_t>(run.LibraryCount()));
  // Highways of the backup base map stand in only while no other library
  // offers any.
  bool regularHighways = false;
  for (const tBuiltLibrary& l : card.libraries) {
    if (run.LibraryNumber(l.spec.file) >= 0 && !IsBackup(l.spec) && l.spec.version >= 3 &&
        !l.spec.highways.empty()) {
      regularHighways = true;
    }
  }
  for (const tBuiltLibrary& l : card.libraries) {
    const int16_t number = run.LibraryNumber(l.spec.file);
    if (number < 0 || l.spec.version < 3) continue;
    if (IsBackup(l.spec) && (list != tList::kHighways || regularHighways)) continue;
    std::vector<tEntry>& entries = oracle.libraries[static_cast<size_t>(number)];
    if (list == tList::kStreets) {
      for (const search_test::tStreetEntry& e : l.streetIndex) {
        entries.push_back(StreetEntry(e, l.spec.version));
      }
    } else if (list == tList::kHighways) {
      for (const search_test::tBuiltHighway& h : l.highwayIndex) {
        entries.push_back(
            StreetEntry(l.streetIndex[static_cast<size_t>(h.streetNumber - 1)], l.spec.version));
      }
    } else if (!l.spec.streets.empty()) {
      for (size_t i = static_cast<size_t>(l.leadingPlaces); i < l.nameIndex.size(); ++i) {
        const search_test::tPlace& p = l.spec.places[static_cast<size_t>(l.nameIndex[i])];
        tEntry e;
        e.texts = {p.name, p.county, p.region, p.country};
        entries.push_back(e);
      }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].library = number;
      entries[i].index = static_cast<int32_t>(i);
      oracle.merged.push_back(entries[i]);
    }
  }
  std::stable_sort(oracle.merged.begin(), oracle.merged.end(),
                   [&](const tEntry& x, const tEntry& y) {
                     const int c = CompareKeys(list, x, y);
                     if (c != 0) return c < 0;
                     return x.library != y.library ? x.library < y.library : x.index < y.index;
                   });
  return oracle;
}

std::vector<tNamePos> Positions(const tOracle& oracle) {
  std::vector<tNamePos> out;
  for (const tEntry& e : oracle.merged) out.push_back(tNamePos{e.library, e.index});
  return out;
}

// The letter step: among the names that share the first d units of the
// entry's name, the next (or previous) letter at unit d that begins names,
// wrapping round; its first entry in merged order.
tNamePos ExpectedStep(const tOracle& oracle, const tNamePos& from, bool forward, int d) {
  const std::string s0 = oracle.At(from).Name();
  const size_t n = static_cast<size_t>(d);
  std::vector<const tEntry*> group;
  for (const tEntry& e : oracle.merged) {
    if (e.Name().size() > n && ComparePrefix(e.Name(), s0, n) == 0) group.push_back(&e);
  }
  // Letters are compared through the first d + 1 units.
  auto letterOrder = [&](const tEntry* e) { return ComparePrefix(e->Name(), s0, n + 1); };
  const tEntry* chosen = nullptr;
  auto better = [&](const tEntry* e, bool greatest) {
    if (!chosen) return true;
    const int c = ComparePrefix(e->Name(), chosen->Name(), n + 1);
    return greatest ? c > 0 : c < 0;
  };
  for (const tEntry* e : group) {
    const int c = letterOrder(e);
    if (forward ? c > 0 : c < 0) {
      if (better(e, !forward)) chosen = e;
    }
  }
  // None that way: round to the other end of the group's letters.
  if (!chosen) {
    for (const tEntry* e : group) {
      if (better(e, !forward)) chosen = e;
    }
  }
  return chosen ? tNamePos{chosen->library, chosen->index} : from;
}

// A row of a page: the entry it shows, its position and its count.
struct tRow {
  tEntry entry;
  tNamePos position;
  int32_t count = 0;
};

// The page around (m, k): the entries before and after the key, taken from
// every library's index beside where the key stands in it, sorted, equal
// keys folded (street names and highways: one entry of each library per
// row; places: all of them), then cut as the find screens ask.
std::vector<tRow> ExpectedPage(const tOracle& oracle, const tNamePos& key, int rows, int wanted,
                               int& keyRow) {
  const tList list = oracle.list;
  const tEntry& k = oracle.At(key);
  int32_t keyCount = 0;
  std::vector<tEntry> below, above;
  for (size_t j = 0; j < oracle.libraries.size(); ++j) {
    const std::vector<tEntry>& entries = oracle.libraries[j];
    if (entries.empty()) continue;
    int32_t lo = -1, hi = 0;
    if (static_cast<int16_t>(j) == key.library) {
      lo = key.entry - 1;
      hi = key.entry + 1;
      ++keyCount;
    } else {
      int32_t first = 0;
      while (first < static_cast<int32_t>(entries.size()) &&
             CompareKeys(list, entries[static_cast<size_t>(first)], k) < 0) {
        ++first;
      }
      lo = first - 1;
      hi = first;
      if (first < static_cast<int32_t>(entries.size()) &&
          CompareKeys(list, entries[static_cast<size_t>(first)], k) == 0) {
        ++keyCount;
        hi = first + 1;
      }
    }
    if (list == tList::kPlaces && hi - lo == 2) {
      while (hi < static_cast<int32_t>(entries.size()) &&
             entries[static_cast<size_t>(hi)].Name() == k.Name()) {
        ++keyCount;
        ++hi;
      }
    }
    for (int32_t i = 0; i <= lo; ++i) below.push_back(entries[static_cast<size_t>(i)]);
    for (int32_t i = hi; i < static_cast<int32_t>(entries.size()); ++i) {
      above.push_back(entries[static_cast<size_t>(i)]);
    }
  }
  // Rows walking away from the key.
  auto fold = [&](std::vector<tEntry> side, bool backward) {
    std::stable_sort(side.begin(), side.end(), [&](const tEntry& x, const tEntry& y) {
      const int c = CompareKeys(list, x, y);
      if (c != 0) return backward ? c > 0 : c < 0;
      if (x.library != y.library) return x.library < y.library;
      return backward ? x.index > y.index : x.index < y.index;
    });
    std::vector<tRow> out;
    size_t i = 0;
    while (i < side.size()) {
      size_t end = i;
      while (end < side.size() && CompareKeys(list, side[end], side[i]) == 0) ++end;
      // One group of equal keys: as rows, the r-th entry of every library.
      std::vector<std::vector<const tEntry*>> perLibrary(oracle.libraries.size());
      for (size_t g = i; g < end; ++g) {
        perLibrary[static_cast<size_t>(side[g].library)].push_back(&side[g]);
      }
      if (list == tList::kPlaces) {
        tRow row{side[i], {side[i].library, side[i].index}, static_cast<int32_t>(end - i)};
        out.push_back(row);
      } else {
        for (size_t r = 0;; ++r) {
          tRow row;
          for (const auto& entries : perLibrary) {
            if (entries.size() <= r) continue;
            if (row.count == 0) row = tRow{*entries[r], {entries[r]->library, entries[r]->index}, 0};
            ++row.count;
          }
          if (row.count == 0) break;
          out.push_back(row);
        }
      }
      i = end;
    }
    return out;
  };
  std::vector<tRow> before = fold(below, true);
  std::vector<tRow> after = fold(above, false);
  const int c0 = rows;
  int c = rows;
  int p = std::clamp(wanted, 0, c - 1);
  int nb = std::min<int>(static_cast<int>(before.size()), c - 1);
  int na = std::min<int>(static_cast<int>(after.size()), c - 1);
  if (p < c - na - 2) p = c - na - 2;
  if (p > nb) p = nb;
  if (na > c - p - 1) na = c - p - 1;
  if (nb > p) nb = p;
  if (c > na + 1 + nb) c = na + 1 + nb;
  EXPECT_LE(c, c0);
  std::vector<tRow> page;
  for (int r = p - 1; r >= 0; --r) page.push_back(before[static_cast<size_t>(r)]);
  page.push_back(tRow{k, key, keyCount});
  for (int r = 0; r < na; ++r) page.push_back(after[static_cast<size_t>(r)]);
  keyRow = p;
  return page;
}

// ---- what the unit gave ---------------------------------------------------------------

std::string Show(const tNamePos& p) {
  return "{" + std::to_string(p.library) + ", " + std::to_string(p.entry) + "}";
}

// A page as the client returned it, in the oracle's terms.
struct tGotPage {
  int32_t result = -1;
  int16_t rowCount = -1;
  int16_t keyRow = -1;
  int16_t listCount = -1;
  std::vector<tRow> rows;
};

std::vector<std::string> Texts(const tFindEntry& e) {
  return {e.name.ToUtf8(), e.second.ToUtf8()};
}
std::vector<std::string> Texts(const tNameQuad& q) {
  return {q.text1.ToUtf8(), q.text2.ToUtf8(), q.text3.ToUtf8(), q.text4.ToUtf8()};
}
int32_t A(const tFindEntry& e) { return e.a; }
int32_t A(const tNameQuad&) { return 0; }
int32_t B(const tFindEntry& e) { return e.b; }
int32_t B(const tNameQuad&) { return 0; }

template <class Page>
tGotPage Convert(int32_t result, const Page& page, int16_t rowCount, int16_t keyRow) {
  tGotPage got;
  got.result = result;
  got.rowCount = rowCount;
  got.keyRow = keyRow;
  got.listCount = page.count;
  for (int16_t i = 0; i < page.count; ++i) {
    const auto* r = page.At(i);
    tRow row;
    row.entry.texts = Texts(r->key);
    row.entry.a = A(r->key);
    row.entry.b = B(r->key);
    row.position = tNamePos{r->library, r->entry};
    row.count = r->count;
    got.rows.push_back(row);
  }
  return got;
}

std::string Utf8(const std::string& eightBit) { return T(eightBit).ToUtf8(); }

void ExpectPage(const tOracle& oracle, const tNamePos& key, int rows, int wanted,
                const tGotPage& got) {
  int keyRow = 0;
  const std::vector<tRow> expected = ExpectedPage(oracle, key, rows, wanted, keyRow);
  SCOPED_TRACE("key " + Show(key) + " rows " + std::to_string(rows) + " wanted " +
               std::to_string(wanted));
  ASSERT_EQ(got.result, 0);
  EXPECT_EQ(got.keyRow, keyRow);
  ASSERT_EQ(got.rowCount, static_cast<int16_t>(expected.size()));
  ASSERT_EQ(got.listCount, got.rowCount);
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const tRow& e = expected[i];
    const tRow& g = got.rows[i];
    EXPECT_EQ(Show(g.position), Show(e.position));
    EXPECT_EQ(g.count, e.count);
    EXPECT_EQ(g.entry.texts[0], Utf8(e.entry.texts[0]));
    if (oracle.list == tList::kPlaces) {
      for (size_t t = 1; t < 4; ++t) EXPECT_EQ(g.entry.texts[t], Utf8(e.entry.texts[t]));
    } else {
      EXPECT_EQ(g.entry.texts[1], Utf8(e.entry.texts[1]));
      EXPECT_EQ(g.entry.a, e.entry.a);
      EXPECT_EQ(g.entry.b, e.entry.b);
    }
  }
}

// The client's calls of one list.
struct tCalls {
  int32_t (*count)(int32_t&);
  int32_t (*first)(tNamePos&);
  int32_t (*ordinal)(const tNamePos&, int32_t&);
  int32_t (*step)(bool, const tNamePos&, int16_t, tNamePos&);
};

tCalls CallsOf(tList list) {
  switch (list) {
    case tList::kStreets:
      return {&Client::CountStreetNames, &Client::GetFirstStreetName,
              &Client::GetStreetNameOrdinal, &Client::StepStreetName};
    case tList::kPlaces:
      return {&Client::CountCityStreets, &Client::GetFirstCityStreet,
              &Client::GetCityStreetOrdinal, &Client::StepCityStreet};
    case tList::kHighways:
      break;
  }
  return {&Client::CountHighwayNames, &Client::GetFirstHighwayName,
          &Client::GetHighwayNameOrdinal, &Client::StepHighwayName};
}

const char* Named(tList list) {
  return list == tList::kStreets ? "streets" : list == tList::kPlaces ? "places" : "highways";
}

// ---- the cards -----------------------------------------------------------------------------

tCardSpec WithoutRegularHighways() {
  tCardSpec card = search_test::HighwaysScenario();
  for (tLibrarySpec& l : card.libraries) {
    if (!IsBackup(l)) l.highways.clear();
  }
  return card;
}

struct tScenario {
  const char* title;
  tCardSpec (*spec)();
};

void PrintTo(const tScenario& scenario, std::ostream* out) { *out << scenario.title; }

const tScenario kScenarios[] = {
    {"names", &search_test::NamesScenario},
    {"intersections", &search_test::IntersectionsScenario},
    {"highways", &search_test::HighwaysScenario},
    {"backup highways", &WithoutRegularHighways},
};

class MergedNames : public ::testing::TestWithParam<tScenario> {
 protected:
  MergedNames() : card_(search_test::Build(GetParam().spec())), run_(card_) {}

  tBuiltCard card_;
  tSearchCard run_;
};

// Counts, firsts, ordinals of every entry and the exact locates.
TEST_P(MergedNames, CountsFirstsLocatesAndOrdinalsFollowTheMergedOrder) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  for (tList list : {tList::kStreets, tList::kPlaces, tList::kHighways}) {
    SCOPED_TRACE(Named(list));
    const tOracle oracle = MakeOracle(card_, run_, list);
    const tCalls calls = CallsOf(list);
    const std::vector<tNamePos> positions = Positions(oracle);
    std::vector<int32_t> ordinals(positions.size(), -1);
    std::vector<int32_t> ordinalResults(positions.size(), -1);
    std::vector<tNamePos> located(positions.size());
    std::vector<int32_t> locateResults(positions.size(), -1);
    std::vector<tFindEntry> keys;
    for (const tNamePos& p : positions) {
      const tEntry& e = oracle.At(p);
      keys.push_back(tFindEntry{T(e.texts[0]), T(e.texts[1]), e.a, e.b});
    }
    int32_t count = -1, countResult = -1, firstResult = -1;
    tNamePos first{9, 9};
    run_.OnTask([&] {
      countResult = calls.count(count);
      firstResult = calls.first(first);
      for (size_t i = 0; i < positions.size(); ++i) {
        ordinalResults[i] = calls.ordinal(positions[i], ordinals[i]);
        if (list == tList::kPlaces) continue;
        located[i] = tNamePos{9, 9};
        locateResults[i] = list == tList::kStreets
                               ? Client::LocateStreetName(keys[i], located[i])
                               : Client::LocateHighwayName(keys[i], located[i]);
      }
    });
    EXPECT_EQ(countResult, 0);
    EXPECT_EQ(count, static_cast<int32_t>(oracle.merged.size()));
    if (oracle.merged.empty()) {
      EXPECT_EQ(firstResult, 1);
      EXPECT_EQ(Show(first), Show(tNamePos{0, 0}));
      continue;
    }
    EXPECT_EQ(firstResult, 0);
    EXPECT_EQ(Show(first), Show(positions[0]));
    for (size_t i = 0; i < positions.size(); ++i) {
      SCOPED_TRACE("entry " + Show(positions[i]) + " " + oracle.At(positions[i]).Name());
      EXPECT_EQ(ordinalResults[i], 0);
      EXPECT_EQ(ordinals[i], static_cast<int32_t>(i));
      if (list == tList::kPlaces) continue;
      // The first equal entry of the merged list: the earliest library's.
      size_t firstEqual = i;
      while (firstEqual > 0 &&
             CompareKeys(list, oracle.merged[firstEqual - 1], oracle.merged[i]) == 0) {
        --firstEqual;
      }
      EXPECT_EQ(locateResults[i], 0);
      EXPECT_EQ(Show(located[i]), Show(positions[firstEqual]));
    }
  }
}

// The typed texts: every stored name as typed and in lower case, texts
// between the names and beyond the last.
TEST_P(MergedNames, TextSearchesFindTheNameOrTheSmallestFollowingOne) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  for (tList list : {tList::kStreets, tList::kPlaces}) {
    SCOPED_TRACE(Named(list));
    const tOracle oracle = MakeOracle(card_, run_, list);
    std::vector<std::string> typed = {"", "A", "ZZZZ", "0", "MAIN", "SPRINGFIELDS", "15TH",
                                      "15th st", "15TH ST", "1ST AVE", "10 MAIN"};
    for (const tBuiltLibrary& l : card_.libraries) {
      for (const search_test::tStreet& s : l.spec.streets) {
        typed.push_back(Blanked(s.name));
        typed.push_back(Lower(Blanked(s.name)));
        typed.push_back(Blanked(s.name) + " Z");
      }
      for (const search_test::tPlace& p : l.spec.places) {
        typed.push_back(p.name);
        typed.push_back(Lower(p.name));
        typed.push_back(p.name + "A");
      }
    }
    std::vector<tString> texts;
    for (const std::string& t : typed) texts.push_back(T(t));
    const tNamePos untouched{7, 7};
    std::vector<tNamePos> found(typed.size(), untouched);
    std::vector<int32_t> results(typed.size(), -1);
    run_.OnTask([&] {
      for (size_t i = 0; i < texts.size(); ++i) {
        if (list == tList::kStreets) {
          results[i] = Client::FindStreetName(texts[i], found[i]);
        } else {
          tNameQuad key;
          key.text1 = texts[i];
          results[i] = Client::FindCityStreet(key, found[i]);
        }
      }
    });
    for (size_t i = 0; i < typed.size(); ++i) {
      SCOPED_TRACE("typed \"" + typed[i] + "\"");
      // Stored names carry the digit separators.
      const std::string name =
          list == tList::kStreets ? search_test::StoredStreetName(typed[i]) : typed[i];
      // The whole name in the earliest library, else the smallest name
      // after the text, in the earliest library holding it.
      const tEntry* match = nullptr;
      for (const tEntry& e : oracle.merged) {
        if (search_test::CollateNames(e.Name(), name) == 0 &&
            (!match || e.library < match->library)) {
          match = &e;
        }
      }
      if (!match) {
        std::string following;
        for (const tEntry& e : oracle.merged) {
          if (search_test::CollateNames(e.Name(), name) > 0) {
            following = e.Name();
            break;
          }
        }
        for (const tEntry& e : oracle.merged) {
          if (!following.empty() && search_test::CollateNames(e.Name(), following) == 0 &&
              (!match || e.library < match->library)) {
            match = &e;
          }
        }
      }
      if (match) {
        EXPECT_EQ(results[i], 0);
        EXPECT_EQ(Show(found[i]), Show(tNamePos{match->library, match->index}));
      } else if (list == tList::kStreets) {
        // Beyond every name: the caller's position stays.
        EXPECT_EQ(results[i], 0);
        EXPECT_EQ(Show(found[i]), Show(untouched));
      } else {
        EXPECT_EQ(results[i], 1);
        EXPECT_EQ(Show(found[i]), Show(tNamePos{0, 0}));
      }
    }
  }
}

// Forward and backward at cursors 0, 1 and 2 from every entry.
TEST_P(MergedNames, LetterStepsReachTheNeighbouringLetterGroups) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  for (tList list : {tList::kStreets, tList::kPlaces, tList::kHighways}) {
    SCOPED_TRACE(Named(list));
    const tOracle oracle = MakeOracle(card_, run_, list);
    const tCalls calls = CallsOf(list);
    struct tAsk {
      tNamePos from;
      bool forward;
      int16_t cursor;
      tNamePos to;
      int32_t result;
    };
    std::vector<tAsk> asks;
    for (const tNamePos& p : Positions(oracle)) {
      for (int16_t d : {0, 1, 2}) {
        for (bool forward : {true, false}) asks.push_back({p, forward, d, {5, 5}, -1});
      }
    }
    run_.OnTask([&] {
      for (tAsk& a : asks) a.result = calls.step(a.forward, a.from, a.cursor, a.to);
    });
    for (const tAsk& a : asks) {
      SCOPED_TRACE(std::string(a.forward ? "forward" : "backward") + " from " + Show(a.from) +
                   " " + oracle.At(a.from).Name() + " at " + std::to_string(a.cursor));
      EXPECT_EQ(a.result, 0);
      EXPECT_EQ(Show(a.to), Show(ExpectedStep(oracle, a.from, a.forward, a.cursor)));
    }
  }
}

// Every key, page sizes 1 to 7, wanted rows from below 0 to beyond the page.
TEST_P(MergedNames, PagesAreTheFoldedNeighboursOfTheKey) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  std::mt19937 random(12345);
  for (tList list : {tList::kStreets, tList::kPlaces, tList::kHighways}) {
    SCOPED_TRACE(Named(list));
    const tOracle oracle = MakeOracle(card_, run_, list);
    struct tAsk {
      tNamePos key;
      int16_t rows;
      int16_t wanted;
    };
    std::vector<tAsk> asks;
    for (const tNamePos& p : Positions(oracle)) {
      for (int i = 0; i < 4; ++i) {
        const int16_t rows = static_cast<int16_t>(1 + random() % 7);
        asks.push_back({p, rows, static_cast<int16_t>(static_cast<int>(random() % (rows + 3)) - 1)});
      }
    }
    std::vector<tGotPage> got(asks.size());
    // Converting a page allocates from the C library: one task step each.
    for (size_t i = 0; i < asks.size(); ++i) {
      tNameEntryList streets;
      tCityStreetList places;
      int16_t rowCount = 0, keyRow = 0;
      int32_t result = -1;
      run_.OnTask([&] {
        if (list == tList::kPlaces) {
          result = Client::GetCityStreets(asks[i].key, asks[i].rows, asks[i].wanted, places,
                                          rowCount, keyRow);
        } else if (list == tList::kStreets) {
          result = Client::GetStreetNames(asks[i].key, asks[i].rows, asks[i].wanted, streets,
                                          rowCount, keyRow);
        } else {
          result = Client::GetHighwayNames(asks[i].key, asks[i].rows, asks[i].wanted, streets,
                                           rowCount, keyRow);
        }
      });
      got[i] = list == tList::kPlaces ? Convert(result, places, rowCount, keyRow)
                                      : Convert(result, streets, rowCount, keyRow);
      ExpectPage(oracle, asks[i].key, asks[i].rows, asks[i].wanted, got[i]);
    }
  }
}

// Positions the lists do not hold: refused, the outputs reset, nothing read.
TEST_P(MergedNames, PositionsOutsideTheListsAreRefusedWithTheOutputsReset) {
  ASSERT_TRUE(card_.Ok()) << card_.error;
  for (tList list : {tList::kStreets, tList::kPlaces, tList::kHighways}) {
    SCOPED_TRACE(Named(list));
    const tOracle oracle = MakeOracle(card_, run_, list);
    const tCalls calls = CallsOf(list);
    std::vector<tNamePos> invalid = {{-1, 0}, {run_.LibraryCount(), 0}, {INT16_MAX, 0}};
    for (size_t j = 0; j < oracle.libraries.size(); ++j) {
      const auto n = static_cast<int32_t>(oracle.libraries[j].size());
      const auto library = static_cast<int16_t>(j);
      // Untaken libraries (version 2, backup base maps) at any index.
      if (n == 0) invalid.push_back({library, 0});
      invalid.push_back({library, -1});
      invalid.push_back({library, n});
      invalid.push_back({library, INT32_MAX});
      invalid.push_back({library, INT32_MIN});
    }
    std::vector<int32_t> ordinalResult(invalid.size()), ordinal(invalid.size(), 5);
    std::vector<int32_t> stepResult(invalid.size());
    std::vector<tNamePos> step(invalid.size(), tNamePos{4, 4});
    run_.OnTask([&] {
      for (size_t i = 0; i < invalid.size(); ++i) {
        ordinalResult[i] = calls.ordinal(invalid[i], ordinal[i]);
        stepResult[i] = calls.step(true, invalid[i], 0, step[i]);
      }
    });
    for (size_t i = 0; i < invalid.size(); ++i) {
      SCOPED_TRACE("position " + Show(invalid[i]));
      EXPECT_EQ(ordinalResult[i], 1);
      EXPECT_EQ(ordinal[i], 0);
      EXPECT_EQ(stepResult[i], 1);
      EXPECT_EQ(Show(step[i]), Show(tNamePos{0, 0}));
      tGotPage page;
      run_.OnTask([&] {
        int16_t rowCount = 77, keyRow = 33;
        if (list == tList::kPlaces) {
          tCityStreetList rows;
          rows.Allocate(3);
          page.result = Client::GetCityStreets(invalid[i], 5, 2, rows, rowCount, keyRow);
          page.listCount = rows.count;
          page.rowCount = rows.rows ? -1 : rowCount;
        } else {
          tNameEntryList rows;
          rows.Allocate(3);
          page.result = list == tList::kStreets
                            ? Client::GetStreetNames(invalid[i], 5, 2, rows, rowCount, keyRow)
                            : Client::GetHighwayNames(invalid[i], 5, 2, rows, rowCount, keyRow);
          page.listCount = rows.count;
          page.rowCount = rows.rows ? -1 : rowCount;
        }
        page.keyRow = keyRow;
      });
      EXPECT_EQ(page.result, 1);
      EXPECT_EQ(page.listCount, 0);
      EXPECT_EQ(page.rowCount, 0) << "rows kept, or the row count not reset";
      EXPECT_EQ(page.keyRow, 0);
    }
    // A page of no rows is refused too.
    if (!oracle.merged.empty()) {
      tGotPage page;
      const tNamePos key{oracle.merged[0].library, oracle.merged[0].index};
      tNameEntryList streets;
      tCityStreetList places;
      int16_t rowCount = 0, keyRow = 0;
      run_.OnTask([&] {
        page.result = list == tList::kPlaces
                          ? Client::GetCityStreets(key, 0, 0, places, rowCount, keyRow)
                          : Client::GetStreetNames(key, -3, 0, streets, rowCount, keyRow);
      });
      EXPECT_EQ(page.result, 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MergedNames, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<tScenario>& info) {
                           std::string name = info.param.title;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// ---- the find screens' pages --------------------------------------------------------------

// One library of 100 street names "STREET 000" .. "STREET 099".
tCardSpec HundredStreets() {
  tLibrarySpec l;
  l.file = "hundred.ky5";
  for (int i = 0; i < 100; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "STREET %03d", i);
    search_test::tSegment s;
    s.points = {{search_test::kScenarioOrigin.northing + i * 100, search_test::kScenarioOrigin.easting},
                {search_test::kScenarioOrigin.northing + i * 100,
                 search_test::kScenarioOrigin.easting + 400}};
    l.streets.push_back({name, "", 0, 0, {s}});
  }
  return {"hundred", {l}};
}

struct tPageCase {
  int32_t key;
  int16_t rows;
  int16_t wanted;
  int16_t rowCount;
  int16_t keyRow;
  int32_t firstIndex;  // the index shown in row 0
};

TEST(NamePages, PagesOfOneHundredNamesTakeTheirShapeNearTheEnds) {
  const tBuiltCard card = search_test::Build(HundredStreets());
  ASSERT_TRUE(card.Ok()) << card.error;
  tSearchCard run(card);
  const int16_t library = run.LibraryNumber("hundred.ky5");
  ASSERT_GE(library, 0);
  const tPageCase cases[] = {
      {50, 10, 4, 10, 4, 46},
      // Nothing after the last name: the key row moves down and the page
      // is one row short.
      {99, 10, 4, 9, 8, 91},
      {98, 10, 4, 9, 7, 91},
      {95, 10, 4, 9, 4, 91},
      {0, 10, 4, 10, 0, 0},
      {2, 10, 4, 10, 2, 0},
      // Wanted rows outside the page: below 0 is 0, at c or above c - 1.
      {50, 10, -5, 10, 0, 50},
      {50, 10, 10, 10, 9, 41},
      {50, 10, 300, 10, 9, 41},
      {50, 1, 0, 1, 0, 50},
      {50, 1, 5, 1, 0, 50},
      {0, 1, 0, 1, 0, 0},
      {99, 1, 0, 1, 0, 99},
  };
  for (const tPageCase& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.key) + " rows " + std::to_string(c.rows) + " wanted " +
                 std::to_string(c.wanted));
    tNameEntryList page;
    int16_t rowCount = -1, keyRow = -1;
    int32_t result = -1;
    run.OnTask([&] {
      result = Client::GetStreetNames(tNamePos{library, c.key}, c.rows, c.wanted, page, rowCount,
                                      keyRow);
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(rowCount, c.rowCount);
    EXPECT_EQ(keyRow, c.keyRow);
    ASSERT_EQ(page.count, c.rowCount);
    for (int16_t r = 0; r < page.count; ++r) {
      EXPECT_EQ(page.At(r)->library, library);
      EXPECT_EQ(page.At(r)->entry, c.firstIndex + r);
      EXPECT_EQ(page.At(r)->count, 1);
      char name[16];
      std::snprintf(name, sizeof name, "STREET %03d", c.firstIndex + r);
      EXPECT_EQ(page.At(r)->key.name.ToUtf8(), name);
    }
  }
}

TEST(NamePages, EqualNamesOfSeveralLibrariesAndOnePlacesCountiesAreOneRow) {
  {
    // FIRST AVE in intersections_a and intersections_b (and in the
    // version 2 library, which takes no part).
    const tBuiltCard card = search_test::Build(search_test::IntersectionsScenario());
    ASSERT_TRUE(card.Ok()) << card.error;
    tSearchCard run(card);
    const int16_t a = run.LibraryNumber("intersections_a.ky5");
    const int16_t b = run.LibraryNumber("intersections_b.ky5");
    tFindEntry key;
    key.name = T("FIRST AVE");
    tNamePos inB;
    tNameEntryList page;
    int16_t rowCount = 0, keyRow = 0;
    int32_t ordinalA = -1, ordinalB = -1;
    run.OnTask([&] {
      tNamePos inA;
      Client::LocateStreetName(key, inA);
      // The same name in b: the entry of b's index that holds it.
      for (int32_t i = 0; i < 2; ++i) {
        tFindEntry entry;
        ReadStreetEntry(b, i, entry);
        if (entry.name.CompareCollated(key.name) == 0) inB = tNamePos{b, i};
      }
      Client::GetStreetNameOrdinal(inA, ordinalA);
      Client::GetStreetNameOrdinal(inB, ordinalB);
      Client::GetStreetNames(inB, 5, 0, page, rowCount, keyRow);
    });
    EXPECT_EQ(ordinalB, ordinalA + 1);
    ASSERT_GE(page.count, 2);
    // The key row counts both; the row after it is the next name, once.
    EXPECT_EQ(page.At(keyRow)->count, 2);
    EXPECT_EQ(page.At(keyRow)->library, b);
    EXPECT_EQ(page.At(keyRow + 1)->key.name.ToUtf8(), "FOURTH ST");
    EXPECT_EQ(page.At(keyRow + 1)->library, a);
    EXPECT_EQ(page.At(keyRow + 1)->count, 1);
  }
  {
    // SPRINGFIELD of three counties in names_a: the first of them folds the
    // two that follow it into its row.
    const tBuiltCard card = search_test::Build(search_test::NamesScenario());
    ASSERT_TRUE(card.Ok()) << card.error;
    tSearchCard run(card);
    const int16_t a = run.LibraryNumber("names_a.ky5");
    tCityStreetList page;
    int16_t rowCount = 0, keyRow = 0;
    tNamePos springfield;
    run.OnTask([&] {
      tNameQuad key;
      key.text1 = T("SPRINGFIELD");
      key.text4 = T("USA");
      key.text3 = T("ILLINOIS");
      Client::FindCityStreet(key, springfield);
      Client::GetCityStreets(springfield, 10, 0, page, rowCount, keyRow);
    });
    EXPECT_EQ(springfield.library, a);
    ASSERT_GE(rowCount, 1);
    EXPECT_EQ(page.At(keyRow)->key.text3.ToUtf8(), "ILLINOIS");
    EXPECT_EQ(page.At(keyRow)->count, 3);
    // The other SPRINGFIELD rows are other libraries' places.
    for (int16_t r = 0; r < rowCount; ++r) {
      if (r == keyRow || page.At(r)->key.text1.ToUtf8() != "SPRINGFIELD") continue;
      EXPECT_NE(page.At(r)->library, a) << "row " << r << " of " << page.At(r)->key.text3.ToUtf8();
    }
  }
}

// ---- a reload while pages are asked --------------------------------------------------------

constexpr int kPagerPositions = 12;

// Written by the pager task, read by the test thread.
struct tPager {
  std::atomic<bool> stop{false};
  std::atomic<bool> done{false};
  std::atomic<int> pages{0};
  std::atomic<int> refused{0};
  std::atomic<int> wrong{0};
  tEventFlags asked{1};
  // The test changes the card only while the pager waits: a file taken
  // away in the middle of a call reads as zeros.
  std::atomic<bool> hold{false};
  std::atomic<bool> holding{false};
  tEventFlags resume{1};
};
tPager* gPager = nullptr;

// A page, an ordinal and a step from positions fixed before any reload,
// over and over: each answer is a sound page (ascending rows, the key in
// its row) or a refusal with everything reset.
void PagerTask() {
  tPager& pager = *gPager;
  while (!pager.stop.load()) {
    for (int i = 0; i < kPagerPositions; ++i) {
      if (pager.hold.load()) {
        pager.holding.store(true);
        pager.resume.Wait();
        pager.holding.store(false);
      }
      const tNamePos key{static_cast<int16_t>(i / 4), i % 4};
      tNameEntryList page;
      page.Allocate(2);
      int16_t rowCount = 9, keyRow = 9;
      const int32_t result = Client::GetStreetNames(key, 6, 2, page, rowCount, keyRow);
      int32_t ordinal = -1;
      const int32_t ordinalResult = Client::GetStreetNameOrdinal(key, ordinal);
      tNamePos to{3, 3};
      const int32_t stepResult = Client::StepStreetName(true, key, 0, to);
      // A reload may come between two of the calls: each is judged alone.
      bool sound = true;
      if (result == 0) {
        sound = rowCount == page.count && keyRow >= 0 && keyRow < rowCount &&
                page.At(keyRow)->library == key.library && page.At(keyRow)->entry == key.entry;
        for (int16_t r = 1; sound && r < page.count; ++r) {
          // Equal keys of one library (names differing in case) are rows
          // of their own.
          sound = CompareFindEntries(page.At(r - 1)->key, page.At(r)->key) <= 0;
        }
        pager.pages.fetch_add(1);
      } else {
        sound = result == 1 && page.count == 0 && !page.rows && rowCount == 0 && keyRow == 0;
        pager.refused.fetch_add(1);
      }
      sound = sound && (ordinalResult == 0 ? ordinal >= 0 : ordinalResult == 1 && ordinal == 0);
      sound = sound && (stepResult == 0 || (stepResult == 1 && to.library == 0 && to.entry == 0));
      if (!sound) pager.wrong.fetch_add(1);
      pager.asked.Set(1);
    }
  }
  pager.done.store(true);
}

TEST(NamePages, PagesAskedWhileTheMapsReloadAreSoundOrRefused) {
  // Names on card A in libraries 0 (names_c, untaken), 1 (names_a) and 2
  // (names_b); card B drops names_a, so positions of libraries 1 and 2 go
  // stale and those of library 2 out of the list.
  const tBuiltCard cardA = search_test::Build(search_test::NamesScenario());
  tCardSpec specB = search_test::NamesScenario();
  specB.libraries.erase(specB.libraries.begin());
  const tBuiltCard cardB = search_test::Build(specB);
  ASSERT_TRUE(cardA.Ok() && cardB.Ok());
  tSearchCard run(cardA);
  tPager pager;
  gPager = &pager;
  // Below the runner, so that a reload preempts it wherever it is.
  const uint8_t priority = storage_test::tFlashKernel::kRunnerPriority - 10;
  kernel::tTaskHarness::Run({new tTask(priority, &PagerTask, nullptr, 16384, "Pager")});
  constexpr int kReloads = 6;
  for (int i = 0; i < kReloads; ++i) {
    run.OnTask([&] {
      pager.asked.Wait();
      pager.asked.Wait();
    });
    if (i % 2 == 0) {
      pager.hold.store(true);
      ASSERT_TRUE(WaitUntil([&] { return pager.holding.load(); }));
      run.Replace(i % 4 == 0 ? cardB : cardA);
      pager.hold.store(false);
      kernel::tInterruptGuard bracket;
      pager.resume.Set(1);
    }
    run.OnTask([&] {
      pager.asked.Wait();
      map::gMapDatabase->Reload();
    });
  }
  pager.stop.store(true);
  EXPECT_TRUE(WaitUntil([&] { return pager.done.load(); }, 20000));
  gPager = nullptr;
  EXPECT_EQ(pager.wrong.load(), 0);
  EXPECT_GT(pager.pages.load(), 0);
  EXPECT_GT(pager.refused.load(), 0);
  EXPECT_EQ(map::gMapDatabase->Busy().Users(), 0);
}

}  // namespace
}  // namespace merged_names_test
}  // namespace search
