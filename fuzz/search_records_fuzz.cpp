// The search service's key records in the stream form in which the find
// screens keep their last choice (settings records of the user data store):
// a name index entry, a four-text place, an intersection choice. Each is
// read, written, read back and written again: both written forms agree.
//
// Input: mode and window bytes (fuzz_support.h), a record code (0 entry, 1
// place, 2 intersection choice, by the code modulo 3), then the record's
// stream form.

#include "fuzz_support.h"
#include "search/search_records.h"

using namespace search;

namespace {

void Run(int code, tStream& in) {
  switch (code % 3) {
    case 0:
      fuzz::CheckRecord<tFindEntry>(
          in, [](tStream& s, tFindEntry& e) { ReadFindEntry(s, e); },
          [](tStream& s, const tFindEntry& e) { WriteFindEntry(s, e); });
      break;
    case 1:
      fuzz::CheckRecord<tNameQuad>(
          in, [](tStream& s, tNameQuad& q) { ReadNameQuad(s, q); },
          [](tStream& s, const tNameQuad& q) { WriteNameQuad(s, q); });
      break;
    default: {
      fuzz::CheckRecord<tIntersectionChoice>(
          in, [](tStream& s, tIntersectionChoice& c) { ReadIntersectionChoice(s, c); },
          [](tStream& s, const tIntersectionChoice& c) { WriteIntersectionChoice(s, c); });
      tIntersectionChoice choice;
      ReadIntersectionChoice(in, choice);
      FUZZ_CHECK(choice.kind == 0 || choice.kind == 1);
      FUZZ_CHECK(choice.flag == 0 || choice.flag == 1);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  tMemoryStream entry;
  WriteFindEntry(entry, tFindEntry{tString::FromText("MAIN"), tString::FromText("ST"), 3, 200});
  fuzz::AddRecordSeed(seeds, "find_entry", 0, entry);

  tNameQuad place{tString::FromText("Springfield"), tString::FromText("62701"),
                  tString::FromText("Sangamon"), tString::FromText("|1|\xC4\xEE\xEC")};
  tMemoryStream quad;
  WriteNameQuad(quad, place);
  fuzz::AddRecordSeed(seeds, "name_quad", 1, quad);

  tIntersectionChoice choice;
  choice.kind = 1;
  choice.place = place;
  choice.flag = 1;
  choice.text = tString::FromText("Elm");
  tMemoryStream intersection;
  WriteIntersectionChoice(intersection, choice);
  fuzz::AddRecordSeed(seeds, "intersection_choice", 2, intersection);
}
