// The crossing of two street segments against an exact oracle (orientation
// tests on 64-bit cross products, the crossing as a rational point) on
// random integer segments and on a table of particular pairs; the steps of
// a segment with a gap mark; and the street occurrences (command 37) and
// street intersections (command 35) through the DataSearch dispatch over
// the intersections scenario of the search fixture kit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "search/street_crossings.h"
#include "search/street_lines.h"
#include "street_search_fixture.h"

namespace search {
namespace street_crossings_test {
namespace {

using search_test::tBuiltCard;
using search_test::tSearchCard;
using namespace street_search_test;

// Northing comes first, then easting, so a pair in the tables below reads as row and column: P(0,
// 1000) lies 1000 units east of the origin.
tMercatorPos P(int32_t n, int32_t e) {
  return {n, e};
}

// ---- the exact oracle ---------------------------------------------------------------

using tWide = __int128;

// The sign of the turn from p-q to p-r: > 0 left, < 0 right, 0 on the line.
int64_t Orientation(const tMercatorPos& p, const tMercatorPos& q, const tMercatorPos& r) {
  // The casts widen each coordinate before it is subtracted, so a difference cannot overflow 32
  // bits. The random segments stay within 1000000 of the origin, which bounds a difference by
  // 2000000 and a product by 4e12. For p = (0, 0), q = (0, 1000) and r = (400, 300) the result is
  // 1000 * 400 - 0 * 300 = 400000, so r lies left of p-q.
  return (int64_t{q.easting} - p.easting) * (int64_t{r.northing} - p.northing) -
         (int64_t{q.northing} - p.northing) * (int64_t{r.easting} - p.easting);
}

// Cross products are reduced to -1, 0 or 1 before Exact multiplies them in pairs; the product of
// two raw ones could leave 64 bits.
int Sign(int64_t v) {
  return (v > 0) - (v < 0);
}

// The fraction is kept unreduced and den may be negative; WithinOneUnit takes care of the sign.
// Exact fills num and den whether or not found is set, and the parallel test relies on that.
struct tOracle {
  bool found = false;
  // The crossing a1 + (a2 - a1) * num / den.
  tWide num = 0;
  tWide den = 1;
};

// Proper crossings only: the pairs the test keeps have no end on the
// other line and are not parallel.
tOracle Exact(const tMercatorPos& a1, const tMercatorPos& a2, const tMercatorPos& b1,
              const tMercatorPos& b2) {
  tOracle o;
  const int s1 = Sign(Orientation(a1, a2, b1)), s2 = Sign(Orientation(a1, a2, b2));
  const int s3 = Sign(Orientation(b1, b2, a1)), s4 = Sign(Orientation(b1, b2, a2));
  // Each segment must have its ends strictly on opposite sides of the other. An end exactly on the
  // other line gives a zero product and no crossing here, whereas CrossSteps is expected to report
  // touching ends, so such pairs must be filtered out before the two are compared.
  o.found = s1 * s2 < 0 && s3 * s4 < 0;
  const tWide daN = tWide{a2.northing} - a1.northing, daE = tWide{a2.easting} - a1.easting;
  const tWide dbN = tWide{b2.northing} - b1.northing, dbE = tWide{b2.easting} - b1.easting;
  const tWide wN = tWide{b1.northing} - a1.northing, wE = tWide{b1.easting} - a1.easting;
  // Setting a1 + t * da = b1 + s * db and taking the cross product with db removes s and leaves t
  // = num / den. For A (0, 0) - (0, 1000) and B (-500, 500) - (500, 500), den is 1000 * 1000 =
  // 1000000 and num is 500 * 1000 = 500000: half way along A, at easting 500.
  o.den = daE * dbN - daN * dbE;
  o.num = wE * dbN - wN * dbE;
  return o;
}

// |got - exact| <= 1 on both axes, in integers.
bool WithinOneUnit(const tMercatorPos& got, const tMercatorPos& a1, const tMercatorPos& a2,
                   const tOracle& o) {
  // Both sides are multiplied by |den| instead of dividing, so the check itself rounds nothing.
  // With den 1000000 and an exact easting of 500, a value of 499 is off by 1000000 and passes,
  // while 498 is off by 2000000 and fails.
  const tWide den = o.den < 0 ? -o.den : o.den;
  const tWide sign = o.den < 0 ? -1 : 1;
  auto near = [&](int32_t value, int32_t start, int32_t end) {
    // For the widest spread these products are bounded by about 1.6e19, more than 64 bits hold,
    // hence tWide. Multiplying by sign puts the exact value over |den| when den is negative.
    const tWide exactTimesDen = (tWide{start} * o.den + (tWide{end} - start) * o.num) * sign;
    tWide d = tWide{value} * den - exactTimesDen;
    if (d < 0) d = -d;
    return d <= den;
  };
  return near(got.northing, a1.northing, a2.northing) && near(got.easting, a1.easting, a2.easting);
}

double Length(const tMercatorPos& a, const tMercatorPos& b) {
  return std::hypot(static_cast<double>(b.northing) - a.northing,
                    static_cast<double>(b.easting) - a.easting);
}

// No end within 3 units of the other line, and at least 3 degrees apart.
bool AwayFromEndsAndParallel(const tMercatorPos& a1, const tMercatorPos& a2, const tMercatorPos& b1,
                             const tMercatorPos& b2) {
  const double la = Length(a1, a2), lb = Length(b1, b2);
  // A segment whose ends coincide has no direction, and its zero length would be a divisor below.
  if (la < 1 || lb < 1) return false;
  const tOracle o = Exact(a1, a2, b1, b2);
  // |den| equals la * lb times the sine of the angle between the segments, so one comparison
  // covers nearly equal and nearly opposite directions.
  if (std::fabs(static_cast<double>(o.den)) < std::sin(3 * kDegree) * la * lb) return false;
  // A cross product divided by the length of its base segment is the distance of the point from
  // that line: 400000 / 1000 is 400 units. The margin of 3 keeps out pairs where rounding or a
  // touching end would decide the outcome.
  return std::fabs(static_cast<double>(Orientation(a1, a2, b1))) / la >= 3 &&
         std::fabs(static_cast<double>(Orientation(a1, a2, b2))) / la >= 3 &&
         std::fabs(static_cast<double>(Orientation(b1, b2, a1))) / lb >= 3 &&
         std::fabs(static_cast<double>(Orientation(b1, b2, a2))) / lb >= 3;
}

TEST(CrossSteps, AgreesWithTheExactOracleOnRandomSegments) {
  // The fixed seed repeats the same pairs for a given standard library. The distribution's
  // algorithm is up to the library, so the counts checked at the end are loose bounds and not
  // exact numbers.
  std::mt19937 random(20261217);
  int compared = 0, crossings = 0;
  // The cap on attempts ends the loop even if the filter rejects nearly every pair; the check on
  // compared then reports it.
  for (int i = 0; i < 200000 && compared < 40000; ++i) {
    // Long and short segments, shallow and steep, round a common area.
    const int32_t spread = i % 3 == 0 ? 1000 : i % 3 == 1 ? 100000 : 1000000;
    std::uniform_int_distribution<int32_t> coordinate(-spread, spread);
    // The order in which the two draws are made is up to the compiler. Both come from the same
    // range, so either order gives an equally valid point.
    const tMercatorPos a1 = P(coordinate(random), coordinate(random));
    const tMercatorPos a2 = P(coordinate(random), coordinate(random));
    const tMercatorPos b1 = P(coordinate(random), coordinate(random));
    const tMercatorPos b2 = P(coordinate(random), coordinate(random));
    if (!AwayFromEndsAndParallel(a1, a2, b1, b2)) continue;
    ++compared;
    const tOracle exact = Exact(a1, a2, b1, b2);
    tMercatorPos got;
    const bool found = CrossSteps(a1, a2, b1, b2, got);
    // The first disagreement ends the test, and its message holds all four ends, enough to add the
    // pair to the table of particular pairs.
    ASSERT_EQ(found, exact.found) << "A " << a1.northing << "," << a1.easting << " - "
                                  << a2.northing << "," << a2.easting << "  B " << b1.northing
                                  << "," << b1.easting << " - " << b2.northing << "," << b2.easting;
    // The position is compared only after a crossing; without one, got carries no result.
    if (!found) continue;
    ++crossings;
    ASSERT_TRUE(WithinOneUnit(got, a1, a2, exact))
        << "got " << got.northing << "," << got.easting << " for A " << a1.northing << ","
        << a1.easting << " - " << a2.northing << "," << a2.easting << "  B " << b1.northing << ","
        << b1.easting << " - " << b2.northing << "," << b2.easting;
  }
  EXPECT_GE(compared, 20000);
  // Both outcomes well represented.
  EXPECT_GE(crossings, compared / 10);
  // With 40000 pairs compared, the crossings must number from 4000 to 36000.
  EXPECT_LE(crossings, compared - compared / 10);
}

TEST(CrossSteps, TheParticularPairs) {
  struct tCase {
    const char* what;
    tMercatorPos a1, a2, b1, b2;
    bool found;
    tMercatorPos at;
  };
  // Two rows fix the rounding. Where B (-200, 0) - (-100, 300) meets easting 100 its northing is
  // -200 + 100 * 100 / 300 = -166.67, expected as -167. The steep A reaches northing 500 at
  // easting 0.5, expected as 1. The oblique rows come out whole: -400 + 600 * 200 / 400 = -100,
  // whichever of the two segments is given first.
  const tCase cases[] = {
      {"interior crossing", P(0, 0), P(0, 1000), P(-500, 500), P(500, 500), true, P(0, 500)},
      {"ends meeting", P(0, 0), P(0, 1000), P(0, 1000), P(500, 1500), true, P(0, 1000)},
      {"an end on the other", P(0, 0), P(0, 1000), P(0, 300), P(400, 300), true, P(0, 300)},
      {"collinear overlap", P(0, 0), P(0, 1000), P(0, 200), P(0, 800), false, {}},
      {"parallel apart", P(0, 0), P(0, 1000), P(10, 0), P(10, 1000), false, {}},
      {"two vertical", P(0, 0), P(100, 0), P(50, 0), P(150, 0), false, {}},
      {"vertical A, oblique B", P(-500, 500), P(500, 500), P(-400, 300), P(200, 700), true,
       P(-100, 500)},
      {"oblique A, vertical B", P(-400, 300), P(200, 700), P(-500, 500), P(500, 500), true,
       P(-100, 500)},
      {"vertical A off a whole unit of B", P(-1000, 100), P(1000, 100), P(-200, 0), P(-100, 300),
       true, P(-167, 100)},
      {"steep A across a flat B", P(0, 0), P(1000, 1), P(500, -10), P(500, 10), true, P(500, 1)},
      {"boxes apart", P(0, 0), P(10, 10), P(20, 20), P(30, 40), false, {}},
      {"lines crossing beyond an end", P(0, 0), P(0, 100), P(-50, 150), P(50, 200), false, {}},
      // Nearly parallel: the lines cross about 6e9 units out, beyond any
      // 32-bit position.
      {"crossing outside the 32-bit range",
       P(-2000000000, -2000000000),
       P(2000000000, 2000000000),
       P(-1999999998, -2000000000),
       P(2000000001, 2000000000),
       false,
       {}},
  };
  for (const tCase& c : cases) {
    // No expected position has -1 on either axis, so a crossing reported without writing got fails
    // the comparisons below.
    tMercatorPos got{-1, -1};
    EXPECT_EQ(CrossSteps(c.a1, c.a2, c.b1, c.b2, got), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(got.northing, c.at.northing) << c.what;
      EXPECT_EQ(got.easting, c.at.easting) << c.what;
    }
  }
}

// A line feature of stored points (vertex 0 absolute, then steps).
tLineFeature Line(std::initializer_list<tMercatorPos> stored, uint16_t unit) {
  tLineFeature line;
  const auto n = static_cast<int32_t>(stored.size());
  // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function has
  // to return a line.
  EXPECT_TRUE(line.shape.positions.Allocate(n));
  int32_t i = 0;
  for (const tMercatorPos& p : stored) line.shape.positions[i++] = p;
  line.shape.count = n;
  line.shape.unit = unit;
  return line;
}

TEST(CrossSegments, AGapMarkJoinsNothingAndTheUnitScalesThePoints) {
  // Along row 0 from 0 to 400 (unit 4): 0 -> 100, a gap mark, a move to
  // 300, then 300 -> 400.
  const tLineFeature a = Line({P(0, 0), P(0, 25), P(0, 0), P(0, 50), P(0, 25)}, 4);
  tStepWalk walk(a);
  std::vector<tStepKind> kinds;
  std::vector<int32_t> ends;
  while (walk.Next()) {
    kinds.push_back(walk.Kind());
    ends.push_back(walk.To().easting);
  }
  // Five stored points give four steps. The gap mark is a step of its own that ends where it
  // began, at 100, and the move after it is a jump, not a drawn piece.
  EXPECT_EQ(kinds, (std::vector<tStepKind>{tStepKind::kDrawn, tStepKind::kGapMark, tStepKind::kJump,
                                           tStepKind::kDrawn}));
  EXPECT_EQ(ends, (std::vector<int32_t>{100, 100, 300, 400}));

  struct tCase {
    int32_t crossAt;
    bool found;
  };
  // 50 lies on the first drawn piece and 350 on the last; 200 lies under the jump from 100 to 300,
  // where nothing may be found.
  for (const tCase& c : {tCase{50, true}, tCase{200, false}, tCase{350, true}}) {
    // The second stored point is a step, so B runs from northing -50 to 50 and passes through row
    // 0 at crossAt.
    const tLineFeature b = Line({P(-50, c.crossAt), P(100, 0)}, 1);
    tMercatorPos got;
    EXPECT_EQ(CrossSegments(a, b, got), c.found) << c.crossAt;
    if (c.found) {
      EXPECT_EQ(got, P(0, c.crossAt)) << c.crossAt;
    }
  }
  // The box spans the gap as well, from 0 to 400. Overlapping boxes therefore do not prove a
  // crossing: B at 200 overlaps this box and still crosses nothing.
  const tSegmentBox box = BoxOfSegment(a);
  EXPECT_FALSE(box.empty);
  EXPECT_EQ(box.lowE, 0);
  EXPECT_EQ(box.highE, 400);
  EXPECT_EQ(box.lowN, 0);
  EXPECT_EQ(box.highN, 0);
}

// The first two boxes share only the point (0, 1000). They must count as overlapping, because
// segments that meet at their ends do cross; one unit further east, at 1001, the boxes are
// disjoint.
TEST(SegmentBox, TouchingBoxesAreNotDisjointAndAnEmptyOneIsAlways) {
  tSegmentBox a;
  a.Widen(P(0, 0));
  a.Widen(P(0, 1000));
  tSegmentBox touching;
  touching.Widen(P(0, 1000));
  touching.Widen(P(500, 1500));
  tSegmentBox apart;
  apart.Widen(P(0, 1001));
  apart.Widen(P(500, 1500));
  EXPECT_FALSE(a.Disjoint(touching));
  EXPECT_FALSE(touching.Disjoint(a));
  EXPECT_TRUE(a.Disjoint(apart));
  // A box that was never widened is disjoint from a filled one and from another empty one.
  EXPECT_TRUE(a.Disjoint(tSegmentBox()));
  EXPECT_TRUE(tSegmentBox().Disjoint(tSegmentBox()));
}

TEST(PostalCode, PaddedToFiveDigitsOnTheLeft) {
  struct tCase {
    const char* in;
    const char* out;
  };
  // The code is padded in place. An empty code becomes five zeros, which the intersection rows
  // below expect for a street without a name record, and a code longer than five digits is neither
  // cut nor changed.
  for (const tCase& c : {tCase{"123", "00123"}, tCase{"501", "00501"}, tCase{"", "00000"},
                         tCase{"65801", "65801"}, tCase{"123456", "123456"}}) {
    tString code = T(c.in);
    PadPostalCode(code);
    EXPECT_EQ(code.ToUtf8(), c.out) << c.in;
  }
}

// ---- through the DataSearch dispatch ------------------------------------------------------

std::string Texts(const tNameQuad& q) {
  // The four texts are joined so that one comparison covers them and a failure prints them all; an
  // empty place reads as "///".
  return q.text1.ToUtf8() + "/" + q.text2.ToUtf8() + "/" + q.text3.ToUtf8() + "/" +
         q.text4.ToUtf8();
}

std::string Street(const tFindEntry& e) {
  // An entry with only a name reads as "FIRST AVE||0|0".
  return e.name.ToUtf8() + "|" + e.second.ToUtf8() + "|" + std::to_string(e.a) + "|" +
         std::to_string(e.b);
}

// Both helpers set the sequence number themselves, and the tests check that the answer carries it
// back.
class StreetCrossings : public tScenarioTest<&search_test::IntersectionsScenario> {
 protected:
  tCrossingStreetsAnswer Occurrences(const tFindEntry& street, const tIntersectionChoice& choice) {
    tCrossingStreetsArgs a;
    a.sequence = 37;
    a.street = street;
    a.choice = choice;
    return Ask<tFindCrossingStreetsRequest, tFindCrossingStreetsReply>(*run_, a);
  }

  tStreetIntersectionsAnswer Crossings(const std::string& first, const std::string& second,
                                       const tIntersectionChoice& choice) {
    tStreetIntersectionsArgs a;
    a.sequence = 35;
    a.first = T(first);
    a.second = T(second);
    a.choice = choice;
    return Ask<tFindStreetIntersectionsRequest, tFindStreetIntersectionsReply>(*run_, a);
  }

  // Kind 1 leaves out the place and flag 1 the postal code, so nothing is filtered.
  static tIntersectionChoice Anywhere() { return Choice(1, {}, 1, ""); }
};

tFindEntry Entry(const std::string& name, const std::string& second = "", int32_t a = 0,
                 int32_t b = 0) {
  tFindEntry e;
  e.name = T(name);
  e.second = T(second);
  e.a = a;
  e.b = b;
  return e;
}

TEST_F(StreetCrossings, OccurrencesOfAStreet) {
  struct tRow {
    std::string street;
    std::string place;
    std::string postalCode;
    tMercatorPos position;
  };
  struct tCase {
    const char* what;
    tFindEntry street;
    std::vector<tRow> rows;
  };
  const std::string springfield = "SPRINGFIELD/GREENE/MISSOURI/USA";
  // SIXTH ST is found with its second name and numbers but not by the name alone, so a match needs
  // the whole entry.
  const tCase cases[] = {
      // In intersections_a and _b with equal label, place and postal code.
      {"two libraries, one row",
       Entry("FIRST AVE"),
       {{"FIRST AVE||0|0", springfield, "00501", At(0, 0)}}},
      // Two segments of the one place and code.
      {"two segments, one row; a 3-digit code padded",
       Entry("FIFTH ST"),
       {{"FIFTH ST||0|0", springfield, "00123", At(-500, 250)}}},
      // Without a label the row carries the request; without a name record
      // no place and no postal code.
      {"a segment without label",
       Entry("SIXTH ST", "NORTH", 1, 2),
       {{"SIXTH ST|NORTH|1|2", "///", "", At(3000, 0)}}},
      {"no exact match", Entry("SIXTH ST"), {}},
      {"an unknown street", Entry("SEVENTH ST"), {}},
  };
  for (const tCase& c : cases) {
    const tCrossingStreetsAnswer answer = Occurrences(c.street, Anywhere());
    EXPECT_EQ(answer.sequence, 37);
    // ASSERT, because the loop below indexes the answer by the expected rows and must not run past
    // its end.
    ASSERT_EQ(answer.list.count, static_cast<int16_t>(c.rows.size())) << c.what;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const tCrossingStreet& row = *answer.list.At(static_cast<int32_t>(i));
      EXPECT_EQ(Street(row.street), c.rows[i].street) << c.what;
      EXPECT_EQ(Texts(row.place), c.rows[i].place) << c.what;
      EXPECT_EQ(row.postalCode.ToUtf8(), c.rows[i].postalCode) << c.what;
      EXPECT_EQ(row.position, c.rows[i].position) << c.what;
    }
  }
}

TEST_F(StreetCrossings, TheFiftiethRowEndsTheSearchAndTheFiltersChoose) {
  // LONG ST: 30 segments in intersections_a (60000 .. 60029, Springfield
  // and Shelbyville in turn), 30 in _b (60030 .. 60059, Springfield).
  const tCrossingStreetsAnswer all = Occurrences(Entry("LONG ST"), Anywhere());
  // Sixty segments match, more than the list holds. The codes must rise by one from 60000, which
  // shows that the rows of intersections_a come first, then those of _b, and that the search stops
  // at the limit without skipping any.
  ASSERT_EQ(all.list.count, kMostCrossingStreets);
  for (int32_t i = 0; i < all.list.count; ++i) {
    EXPECT_EQ(all.list.At(i)->postalCode.ToUtf8(), std::to_string(60000 + i));
  }

  struct tCase {
    const char* what;
    int32_t kind;
    tNameQuad place;
    int32_t flag;
    const char* code;
    std::vector<int32_t> codes;
  };
  std::vector<int32_t> shelbyville;
  // The odd numbers below 30 are the Shelbyville segments: 60001, 60003 and so on to 60029,
  // fifteen rows.
  for (int32_t i = 1; i < 30; i += 2) shelbyville.push_back(60000 + i);
  // Kind 0 compares the place and flag 0 the code. Code 60031 belongs to the second library, so
  // the search has to go on past the first. 60002 is an even number and so lies in Springfield:
  // with that place it gives one row, with Shelbyville none.
  const tCase cases[] = {
      {"place", 0, Shelbyville(), 1, "", shelbyville},
      {"postal code", 1, {}, 0, "60031", {60031}},
      {"both", 0, Springfield(), 0, "60002", {60002}},
      {"both, apart", 0, Shelbyville(), 0, "60002", {}},
  };
  for (const tCase& c : cases) {
    const tCrossingStreetsAnswer answer =
        Occurrences(Entry("LONG ST"), Choice(c.kind, c.place, c.flag, c.code));
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < answer.list.count; ++i) {
      codes.push_back(std::atoi(answer.list.At(i)->postalCode.ToUtf8().c_str()));
    }
    EXPECT_EQ(codes, c.codes) << c.what;
  }
}

TEST_F(StreetCrossings, IntersectionsOfTwoStreets) {
  struct tCase {
    const char* what;
    const char* first;
    const char* second;
    std::vector<tMercatorPos> crossings;
    // Compared only for rows that are found, so the cases without crossings leave it and the place
    // empty.
    const char* postalCode;
    std::string place;
  };
  std::vector<tMercatorPos> loop;
  // The expected eastings are 50, 150, 250 and so on, one for each row the list can hold; the
  // crossings beyond the limit must not appear.
  for (int32_t i = 0; i < kMostStreetIntersections; ++i) loop.push_back(At(2000, 50 + 100 * i));
  const std::string springfield = "SPRINGFIELD/GREENE/MISSOURI/USA";
  // The place and the code of a row come from the first street asked for. FIRST AVE with FIFTH ST
  // gives 00501 and the reverse gives 00123, at the same crossing.
  const tCase cases[] = {
      {"the same crossing in two libraries",
       "FIRST AVE",
       "SECOND ST",
       {At(0, 500)},
       "00501",
       springfield},
      {"vertical first street", "SECOND ST", "OBLIQUE RD", {At(-100, 500)}, "00501", springfield},
      // The first street has no name record: the padded empty code.
      {"oblique first street", "OBLIQUE RD", "SECOND ST", {At(-100, 500)}, "00000", "///"},
      {"ends meeting, boxes touching",
       "FIRST AVE",
       "THIRD ST",
       {At(0, 1000)},
       "00501",
       springfield},
      {"collinear", "FIRST AVE", "FOURTH ST", {}, "", ""},
      {"two segments through one crossing",
       "FIRST AVE",
       "FIFTH ST",
       {At(0, 250)},
       "00501",
       springfield},
      {"a 3-digit code padded", "FIFTH ST", "FIRST AVE", {At(0, 250)}, "00123", springfield},
      {"twelve crossings, ten rows", "LOOP RD", "CROSS ST", loop, "00000", "///"},
      {"the other way round", "CROSS ST", "LOOP RD", loop, "00000", "///"},
      {"an unknown street", "FIRST AVE", "NINTH ST", {}, "", ""},
  };
  for (const tCase& c : cases) {
    const tStreetIntersectionsAnswer answer = Crossings(c.first, c.second, Anywhere());
    EXPECT_EQ(answer.sequence, 35);
    ASSERT_EQ(answer.list.count, static_cast<int16_t>(c.crossings.size())) << c.what;
    for (size_t i = 0; i < c.crossings.size(); ++i) {
      const tStreetIntersection& row = *answer.list.At(static_cast<int32_t>(i));
      EXPECT_EQ(row.crossing, c.crossings[i]) << c.what << " " << i;
      // The two streets come back in the order of the request, even where swapping them gives the
      // same crossings.
      EXPECT_EQ(Street(row.first), std::string(c.first) + "||0|0") << c.what;
      EXPECT_EQ(Street(row.second), std::string(c.second) + "||0|0") << c.what;
      EXPECT_EQ(row.postalCode.ToUtf8(), c.postalCode) << c.what;
      EXPECT_EQ(Texts(row.place), c.place) << c.what;
    }
  }
}

TEST_F(StreetCrossings, IntersectionFiltersComparePlaceAndPaddedCode) {
  struct tCase {
    const char* what;
    int32_t kind;
    tNameQuad place;
    int32_t flag;
    const char* code;
    int16_t rows;
  };
  // The stored code is padded before the comparison but the requested one is not: "00501" finds
  // the crossing and "501" does not.
  const tCase cases[] = {
      {"the padded code", 1, {}, 0, "00501", 1},
      {"the code as stored", 1, {}, 0, "501", 0},
      {"the place", 0, Springfield(), 1, "", 1},
      {"another place", 0, Shelbyville(), 1, "", 0},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(
        Crossings("FIRST AVE", "SECOND ST", Choice(c.kind, c.place, c.flag, c.code)).list.count,
        c.rows)
        << c.what;
  }
}

}  // namespace
}  // namespace street_crossings_test
}  // namespace search
