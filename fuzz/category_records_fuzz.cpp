// The category record readers over a whole library file: the library
// opened from it and put into the map database's list, then the name of
// every record of every sort list of its category table (up to 64 each, and
// record numbers taken from the input), read as the list's own kind and as
// every other kind, through the readers and the fetch callback; the airport
// records of its first list with their details; and an address and a
// telephone text from the input's numbers. Then the category searches'
// reading of the same table: for every sort list of every entry the
// selection rule (enable flags from the third record number), the entry's
// range with and without the name of a probed record, and the pair of name
// cursors placed at that name and at a fixed text.
//
// Input: a language byte, three int32 record numbers, an int32 house
// number, five bytes of a telephone number, then the file's bytes.
//
// Checked beyond the sanitizers: a name that reads holds no line break and
// one that does not leaves the out string as it was; kinds above 4 name
// nothing; an airport's details hold one line per frequency and runway and
// at most nine services; a range lies inside its list and the file, and
// one narrowed by a name starts at a record of exactly that name; the
// backward cursor stands one record before the forward one, both within
// -1 .. count; and every block taken from the program heap is given back.

#include <algorithm>

#include "fuzz_support.h"
#include "graphics/display.h"
#include "kernel/char_bank.h"
#include "kernel/heap.h"
#include "map/airport_cache.h"
#include "map/ky5_library.h"
#include "map/ky5_stream.h"
#include "map/map_database.h"
#include "map/map_strings.h"
#include "search/category_items.h"
#include "search/category_names.h"
#include "search/category_ranges.h"
#include "search_maps.h"

using namespace kernel;
using namespace map;
using namespace search;

namespace {

constexpr int32_t kMostRecords = 64;
constexpr int32_t kMostCategories = 8;
constexpr int32_t kMostAirports = 8;
constexpr int32_t kKinds = 7;

bool HasLineBreak(const tString& name) {
  return name.Find(CharUnit('\r')) >= 0 || name.Find(CharUnit('\n')) >= 0;
}

void ReadName(tStream& s, int32_t n, int32_t base, int32_t value) {
  for (int32_t kind = 0; kind < kKinds; ++kind) {
    const int32_t asKind = (base & ~kRecordKindMask) | (kind == 0 ? base & kRecordKindMask : kind - 1);
    const tString before = tString::FromText("BEFORE");
    tString name = before;
    const bool read = ReadCategoryRecordName(n, s, asKind, value, 0, name);
    if (read) {
      FUZZ_CHECK(!HasLineBreak(name));
      FUZZ_CHECK((asKind & kRecordKindMask) <= kIntersectionRecord);
    } else {
      FUZZ_CHECK(name == before);
    }
  }
  tCategoryNameList list{0, &s, base, value};
  tString fetched;
  FetchCategoryRecordName(&list, n, fetched);
  FUZZ_CHECK(!HasLineBreak(fetched));
}

void Airports(tStream& s, const tKY5Library& library, int32_t language) {
  for (int32_t n = 0; n < kMostAirports; ++n) {
    tKy5AirportRecord record;
    if (!ReadListedAirportRecord(s, library, n, record)) continue;
    tAirportItem item;
    FillAirportDetails(item, record, 0, s, language);
    FUZZ_CHECK(item.details.frequencies.Count() == record.frequencies.Count());
    FUZZ_CHECK(item.details.runways.Count() == record.runways.Count());
    FUZZ_CHECK(item.details.facilities.Count() <= 9);
  }
}

void PlaceCursors(const tCategoryRange& range, tStream& s, const tString& text) {
  tCategoryCursorList backward, forward;
  if (!PlaceNameCursors(range, s, text, backward, forward)) {
    FUZZ_CHECK(!backward.Next(nullptr) && !forward.Next(nullptr));
    return;
  }
  const tCategoryCursor* back = backward.Next(nullptr);
  const tCategoryCursor* ahead = forward.Next(nullptr);
  FUZZ_CHECK(back && ahead);
  FUZZ_CHECK(back->count == range.end && ahead->count == range.end);
  FUZZ_CHECK(back->position >= -1 && ahead->position <= range.end);
  FUZZ_CHECK(ahead->position == back->position + 1);
  FUZZ_CHECK(back->step == 0 && ahead->step == 0 && back->name.IsEmpty());
}

// The category searches' view of entry p's sort list l; flags: the enable
// flags of every definition.
void Ranges(tStream& s, const tKY5Library& library, int32_t p, int32_t l, int32_t probe,
            const uint8_t* flags, int32_t flagCount) {
  const tFeatureCategory& entry = library.categories[p];
  for (const bool useMinor : {false, true}) {
    const tCategoryChoice choice{l, entry.major, entry.minor, useMinor};
    if (CategoryEntryUsed(entry, p, choice, flags, flagCount)) {
      FUZZ_CHECK(l < entry.subListCount && entry.subLists[l].position != 0);
      // An entry without a definition is one of the extra section's.
      FUZZ_CHECK(entry.definition >= 0 ? entry.definition < flagCount
                                       : entry.subListCount == 3 && p <= 3);
    }
  }
  const tCategoryChoice choice{l, entry.major, entry.minor, true};
  const tCategorySubList& list = entry.subLists[l];
  const int64_t width = CategoryRecordWidth(list.flags, library);
  tCategoryRange all;
  if (CategoryRangeOf(library, s, p, choice, nullptr, all)) {
    FUZZ_CHECK(all.start == 0 && all.end >= 1 && all.end <= entry.itemCount);
    FUZZ_CHECK(list.position + all.end * width <= s.DataSize());
  }
  tCategoryNameList names{library.libraryNumber, &s, list.flags, list.position};
  tString name;
  FetchCategoryRecordName(&names, probe, name);
  tCategoryRange named;
  if (CategoryRangeOf(library, s, p, choice, &name, named)) {
    FUZZ_CHECK(named.start >= 0 && named.start <= named.end && named.end <= all.end);
    if (named.Length() > 0) {
      tString first;
      FetchCategoryRecordName(&names, named.start, first);
      FUZZ_CHECK(first.IsEqual(name));
    }
  }
  if (all.end >= 1) {
    PlaceCursors(all, s, name);
    PlaceCursors(all, s, tString::FromText("M"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const int32_t language = in.Byte() % 12;
  const int32_t probes[3] = {in.Int(), in.Int(), in.Int()};
  const int32_t house = in.Int();
  const int64_t high = in.Int();
  const double telephone = static_cast<double>(high * 256 + in.Byte());
  const fuzz::tBytes file = in.Rest();
  if (!gMapDatabase.Built()) gMapDatabase.Build();
  ProgramMapStringCache();
  const uint32_t held = GetHeapBytesInUse();
  {
    tKy5LibraryRef library(HeapNew<tKY5Library>());
    FUZZ_CHECK(library);
    tMemoryStream opening;
    fuzz::Load(opening, file);
    opening.SetLenient(true);
    library->OpenStream(opening, false, false, 0, {});
    tMapDatabase& db = *gMapDatabase;
    if (db.libraries.Allocate(1)) {
      db.libraries[0] = library;
      db.libraryCount = 1;
    }
    // The readers read through a file of their own.
    tMemoryStream s;
    fuzz::Load(s, file);
    s.SetLenient(true);
    s.SetVersion(library->header.version);
    for (int32_t c = 0; c < library->categoryCount && c < kMostCategories; ++c) {
      const tFeatureCategory& category = library->categories[c];
      for (int32_t l = 0; l < category.subListCount && l < 3; ++l) {
        const int32_t base = category.subLists[l].flags;
        const int32_t value = category.subLists[l].position;
        for (int32_t n = 0; n < category.itemCount && n < kMostRecords; ++n) ReadName(s, n, base, value);
        for (int32_t n : probes) ReadName(s, n, base, value);
      }
    }
    // Searchable, and linked-hidden by the probe's bit 1.
    const uint8_t enable = static_cast<uint8_t>(kEnableSearchable | (probes[2] & kEnableLinkedHidden));
    tKy5Array<uint8_t> flags;
    if (library->definitionCount > 0 && flags.Allocate(library->definitionCount)) {
      for (int32_t d = 0; d < flags.Count(); ++d) flags[d] = enable;
    }
    const int32_t entries = std::min<int32_t>(library->categoryCount, library->categories.Count());
    for (int32_t c = 0; c < entries && c < kMostCategories; ++c) {
      for (int32_t l = 0; l < library->categories[c].subListCount && l < 3; ++l) {
        Ranges(s, *library, c, l, probes[1], flags.Count() > 0 ? &flags[0] : nullptr, flags.Count());
      }
    }
    Airports(s, *library, language);
    tPlaceItem item;
    FormatPlaceAddress(item, telephone, 0, probes[0], house, probes[1]);
    if (house >= -1 && telephone == 0) FUZZ_CHECK(item.extraText.IsEmpty());
    db.libraries.Reset();
    db.libraryCount = 0;
  }
  ClearMapStringCache();
  ResetKy5SharedSymbols();
  graphics::TheDisplay().ClearImageList(kMapIconList);
  FUZZ_CHECK(GetHeapBytesInUse() == held);
  return 0;
}

// The libraries of the search fixture kit's six scenarios.
void FuzzSeeds(fuzz::tSeeds& seeds) {
  for (const search_test::tCardSpec& card : search_test::AllScenarios()) {
    const search_test::tBuiltCard built = search_test::Build(card);
    FUZZ_CHECK(built.Ok());
    for (const search_test::tBuiltLibrary& library : built.libraries) {
      if (library.spec.onDevice0) continue;
      fuzz::tBytes seed(22, 0);
      seed[0] = 1;                            // French
      seed[1] = seed[2] = seed[3] = seed[4] = 0xFF;  // record -1
      seed[5] = 1;                            // record 1
      seed[9] = seed[10] = seed[11] = 0xFF;   // a large record number
      seed[12] = 0x7F;
      seed[13] = 12;                          // house number 12
      seed[17] = 0x31;                        // a ten-digit telephone number
      seed[18] = 0x1A;
      seed[19] = 0x08;
      seed[20] = 0x01;
      seed.insert(seed.end(), library.written.bytes.begin(), library.written.bytes.end());
      const std::string name = library.spec.file.substr(0, library.spec.file.find('.'));
      seeds.emplace_back(name, seed);
    }
  }
}
