// The lower-bound searches over sorted name indexes, against std::lower_bound
// with the same order as the oracle, on hand-made and random indexes; the
// fetch counter shows every entry is read through the caller's routine and
// that the search stays logarithmic.
#include "search/lower_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <string>
#include <vector>

namespace search {
namespace {

tString T(const std::string& text) {
  return tString::FromText(text.c_str());
}

tFindEntry Entry(const std::string& name, int32_t a = 0, int32_t b = 0,
                 const std::string& second = "") {
  return tFindEntry{T(name), T(second), a, b};
}

// An index in memory, read entry by entry as a map file's would be.
template <class Entry>
struct tIndex {
  std::vector<Entry> entries;
  int32_t fetches = 0;

  static void Fetch(void* context, int32_t i, Entry& out) {
    auto* index = static_cast<tIndex*>(context);
    ++index->fetches;
    out = index->entries.at(static_cast<size_t>(i));
  }
  int32_t Size() const { return static_cast<int32_t>(entries.size()); }
};

struct tBound {
  int32_t lower;
  int32_t upper;
  bool operator==(const tBound&) const = default;
};

// std::lower_bound gives the first entry not before the key; the wrap and
// the equal-entry rule are then applied to its neighbours.
template <class Entry, class Compare>
tBound Oracle(const std::vector<Entry>& v, const Entry& key, bool wrap, Compare compare) {
  const auto n = static_cast<int32_t>(v.size());
  const auto first = std::lower_bound(
      v.begin(), v.end(), key, [&](const Entry& e, const Entry& k) { return compare(e, k) < 0; });
  int32_t hi = static_cast<int32_t>(first - v.begin());
  int32_t lo = hi - 1;
  if (wrap) {
    if (lo == -1) lo = n - 1;
    if (hi == n) hi = 0;
  }
  auto equal = [&](int32_t i) {
    return i >= 0 && i < n && compare(v[static_cast<size_t>(i)], key) == 0;
  };
  if (equal(lo)) return {lo, lo};
  if (equal(hi)) return {hi, hi};
  return {lo, hi};
}

// ceil(log2(n + 1)) probes of the halving, then at most four reads of the
// two neighbours.
int32_t MostFetches(int32_t n) {
  return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(n))) + 4;
}

// Runs the search and checks it against the oracle: both positions, the
// entries handed out (empty outside the index) and the number of reads.
void CheckFindEntry(tIndex<tFindEntry>& index, const tFindEntry& key, bool wrap,
                    const std::string& what) {
  index.fetches = 0;
  int32_t lo = 99, hi = 99;
  tFindEntry lower = Entry("stale"), upper = Entry("stale");
  FindEntryLowerBound(key, index.Size(), wrap, &index, &tIndex<tFindEntry>::Fetch, lo, lower, hi,
                      upper);
  const tBound expected = Oracle(index.entries, key, wrap, CompareFindEntries);
  ASSERT_EQ((tBound{lo, hi}), expected) << what;
  auto at = [&](int32_t i) {
    return i >= 0 && i < index.Size() ? index.entries[static_cast<size_t>(i)] : tFindEntry{};
  };
  EXPECT_TRUE(lower == at(lo)) << what;
  EXPECT_TRUE(upper == at(hi)) << what;
  EXPECT_LE(index.fetches, MostFetches(index.Size())) << what;
}

struct tBoundCase {
  const char* name;
  std::vector<std::string> index;
  std::string key;
  tBound plain;    // without wrap
  tBound wrapped;  // with wrap
};

TEST(FindEntryLowerBound, AgreesWithStdLowerBoundOnSmallIndexes) {
  const tBoundCase cases[] = {
      {"empty index", {}, "M", {-1, 0}, {-1, 0}},
      {"one entry, key below", {"M"}, "A", {-1, 0}, {0, 0}},
      {"one entry, key equal", {"M"}, "M", {0, 0}, {0, 0}},
      {"one entry, key above", {"M"}, "Z", {0, 1}, {0, 0}},
      {"key below all", {"B", "D", "F"}, "A", {-1, 0}, {2, 0}},
      {"key between", {"B", "D", "F"}, "C", {0, 1}, {0, 1}},
      {"key above all", {"B", "D", "F"}, "G", {2, 3}, {2, 0}},
      {"equal to the last", {"B", "D", "F"}, "F", {2, 2}, {2, 2}},
      {"first of a run", {"A", "C", "C", "C", "E"}, "C", {1, 1}, {1, 1}},
      {"run at the start", {"C", "C", "E"}, "C", {0, 0}, {0, 0}},
      {"run at the end", {"A", "C", "C"}, "C", {1, 1}, {1, 1}},
      // With wrap the lower neighbour of entry 0 is the last entry, and it
      // equals the key: the search names it.
      {"every entry equal", {"C", "C", "C"}, "C", {0, 0}, {2, 2}},
      {"other case equals", {"ELM", "MAIN", "OAK"}, "main", {1, 1}, {1, 1}},
      {"a prefix sorts first", {"MAIN", "MAIN ST", "MAINE"}, "MAIN S", {0, 1}, {0, 1}},
  };
  for (const tBoundCase& c : cases) {
    tIndex<tFindEntry> index;
    for (const std::string& name : c.index) index.entries.push_back(Entry(name));
    for (bool wrap : {false, true}) {
      const std::string what = std::string(c.name) + (wrap ? ", wrap" : "");
      CheckFindEntry(index, Entry(c.key), wrap, what);
      int32_t lo = 0, hi = 0;
      tFindEntry lower, upper;
      FindEntryLowerBound(Entry(c.key), index.Size(), wrap, &index, &tIndex<tFindEntry>::Fetch, lo,
                          lower, hi, upper);
      EXPECT_EQ((tBound{lo, hi}), wrap ? c.wrapped : c.plain) << what;
    }
  }
}

TEST(FindEntryLowerBound, AnEmptyIndexIsNeverRead) {
  tIndex<tFindEntry> index;
  for (bool wrap : {false, true}) {
    int32_t lo = 5, hi = 5;
    tFindEntry lower = Entry("x"), upper = Entry("y");
    FindEntryLowerBound(Entry("A"), 0, wrap, &index, &tIndex<tFindEntry>::Fetch, lo, lower, hi,
                        upper);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 0);
    EXPECT_TRUE(lower == tFindEntry{});
    EXPECT_TRUE(upper == tFindEntry{});
  }
  EXPECT_EQ(index.fetches, 0);
}

// Entries that share a name are ordered by second text, then a, then b,
// both signed.
TEST(FindEntryLowerBound, TheWholeKeyDecidesAmongEqualNames) {
  tIndex<tFindEntry> index;
  index.entries = {Entry("MAIN", -3, 0), Entry("MAIN", 0, -1), Entry("MAIN", 0, 2),
                   Entry("MAIN", 4, 0), Entry("MAIN", 0, 2, "N")};
  const struct {
    tFindEntry key;
    tBound bound;
  } cases[] = {
      {Entry("MAIN", 0, 2), {2, 2}},   {Entry("main", 0, 1), {1, 2}},
      {Entry("MAIN", -4, 9), {-1, 0}}, {Entry("MAIN", 0, 2, "n"), {4, 4}},
      {Entry("MAIN", 5, 0), {3, 4}},  // the second text orders before a
  };
  for (const auto& c : cases) {
    CheckFindEntry(index, c.key, false, c.key.name.ToUtf8());
    int32_t lo = 0, hi = 0;
    tFindEntry lower, upper;
    FindEntryLowerBound(c.key, index.Size(), false, &index, &tIndex<tFindEntry>::Fetch, lo, lower,
                        hi, upper);
    EXPECT_EQ((tBound{lo, hi}), c.bound) << c.key.a << "/" << c.key.b;
  }
}

// Names from a few letters of both cases, so that equal keys, runs and
// prefixes are common.
std::string RandomName(std::mt19937& random) {
  static const char kLetters[] = "AaBbCc ";
  std::uniform_int_distribution<int> length(0, 4), letter(0, 6);
  std::string name;
  for (int i = length(random); i > 0; --i) name += kLetters[letter(random)];
  return name;
}

TEST(FindEntryLowerBound, AgreesWithStdLowerBoundOnRandomIndexes) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int32_t> number(-2, 2), size(0, 300);
  for (int round = 0; round < 200; ++round) {
    tIndex<tFindEntry> index;
    for (int32_t i = size(random); i > 0; --i) {
      index.entries.push_back(
          Entry(RandomName(random), number(random), number(random), RandomName(random)));
    }
    std::stable_sort(
        index.entries.begin(), index.entries.end(),
        [](const tFindEntry& x, const tFindEntry& y) { return CompareFindEntries(x, y) < 0; });
    for (int k = 0; k < 10; ++k) {
      tFindEntry key =
          index.entries.empty() || k % 2
              ? Entry(RandomName(random), number(random), number(random), RandomName(random))
              : index.entries[random() % index.entries.size()];
      for (bool wrap : {false, true}) {
        CheckFindEntry(index, key, wrap, "round " + std::to_string(round));
        if (HasFatalFailure()) return;
      }
    }
  }
}

tNameQuad Quad(const std::string& t1, const std::string& t2, const std::string& t3,
               const std::string& t4) {
  return tNameQuad{T(t1), T(t2), T(t3), T(t4)};
}

TEST(NameQuadLowerBound, KeysThatDifferOnlyInTextTwoAreFound) {
  tIndex<tNameQuad> index;
  index.entries = {Quad("Elm", "1", "", "US"), Quad("Main", "2", "Paris", "FR"),
                   Quad("Main", "3", "Paris", "US"), Quad("Main", "4", "Austin", "US"),
                   Quad("Oak", "5", "", "US")};
  std::stable_sort(
      index.entries.begin(), index.entries.end(),
      [](const tNameQuad& x, const tNameQuad& y) { return CompareNameQuads(x, y) < 0; });
  const struct {
    tNameQuad key;
    tBound bound;
  } cases[] = {
      {Quad("MAIN", "other", "paris", "us"), {3, 3}},  // only text 2 differs
      {Quad("Main", "", "Berlin", "US"), {2, 3}},      // Austin < Berlin < Paris in US
      {Quad("Main", "", "Zurich", "CH"), {0, 1}},      // text 4 orders before text 3
      {Quad("Pine", "", "", ""), {4, 5}},
  };
  for (const auto& c : cases) {
    for (bool wrap : {false, true}) {
      index.fetches = 0;
      int32_t lo = 0, hi = 0;
      tNameQuad lower, upper;
      NameQuadLowerBound(c.key, index.Size(), wrap, &index, &tIndex<tNameQuad>::Fetch, lo, lower,
                         hi, upper);
      const tBound expected = Oracle(index.entries, c.key, wrap, CompareNameQuads);
      EXPECT_EQ((tBound{lo, hi}), expected) << c.key.text3.ToUtf8();
      if (!wrap) {
        EXPECT_EQ((tBound{lo, hi}), c.bound) << c.key.text3.ToUtf8();
      }
      EXPECT_LE(index.fetches, MostFetches(index.Size()));
      if (lo == hi) {
        // The stored entry comes back, its own text 2 included.
        EXPECT_TRUE(lower == index.entries[static_cast<size_t>(lo)]);
        EXPECT_TRUE(upper == lower);
      }
    }
  }
  EXPECT_EQ(index.entries[3].text2.ToUtf8(), "3");
}

TEST(NameQuadLowerBound, AgreesWithStdLowerBoundOnRandomIndexes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> size(0, 120);
  for (int round = 0; round < 100; ++round) {
    tIndex<tNameQuad> index;
    for (int32_t i = size(random); i > 0; --i) {
      index.entries.push_back(
          Quad(RandomName(random), RandomName(random), RandomName(random), RandomName(random)));
    }
    std::stable_sort(
        index.entries.begin(), index.entries.end(),
        [](const tNameQuad& x, const tNameQuad& y) { return CompareNameQuads(x, y) < 0; });
    for (int k = 0; k < 10; ++k) {
      const tNameQuad key =
          Quad(RandomName(random), RandomName(random), RandomName(random), RandomName(random));
      for (bool wrap : {false, true}) {
        index.fetches = 0;
        int32_t lo = 0, hi = 0;
        tNameQuad lower, upper;
        NameQuadLowerBound(key, index.Size(), wrap, &index, &tIndex<tNameQuad>::Fetch, lo, lower,
                           hi, upper);
        ASSERT_EQ((tBound{lo, hi}), Oracle(index.entries, key, wrap, CompareNameQuads)) << round;
        auto at = [&](int32_t i) {
          return i >= 0 && i < index.Size() ? index.entries[static_cast<size_t>(i)] : tNameQuad{};
        };
        EXPECT_TRUE(lower == at(lo));
        EXPECT_TRUE(upper == at(hi));
        EXPECT_LE(index.fetches, MostFetches(index.Size()));
      }
    }
  }
}

// The fetch counter over large indexes: the halving reads one entry a step.
TEST(FindEntryLowerBound, ReadsALogarithmicNumberOfEntries) {
  for (int32_t n : {1, 2, 3, 7, 8, 1000, 4095, 4096}) {
    tIndex<tFindEntry> index;
    for (int32_t i = 0; i < n; ++i) index.entries.push_back(Entry("N", i));
    for (int32_t a : {-1, 0, n / 2, n - 1, n})
      CheckFindEntry(index, Entry("N", a), false, std::to_string(n));
  }
}

}  // namespace
}  // namespace search
