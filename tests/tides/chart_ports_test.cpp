// The chart port directory on charts written by the port writer: port
// selection by kind and mode, ports by number, ports in a rectangle, service
// trees and their texts, and the station data a port lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "charts/port_charts.h"
#include "tides/chart/port_directory.h"

// Named: a using-directive in an unnamed namespace reaches every file of
// the same unity build.
namespace chart_ports_test {

using namespace tides::chart;
using charts::glue::ChartInitPortContext;
using charts::glue::ChartOpenPortTables;
using chart_fixture::Port;
using chart_fixture::PortDirectory;
using chart_fixture::tBytes;
using port_charts::PatchU16;
using port_charts::PatchU32;
using port_charts::PortChart;

// Texts of table 1: 1 Fuel, 2 Water, 3 Services, 4 Marina, 5 Repairs,
// 6 Engines, 7 Tide, 8 Current.
// Categories: 1 Services (top), 2 Marina under 1, 3 Repairs (top), 4 with
// text 0, 5 with text 99, 6 and 7 each other's parent.
// Services: 1 Fuel (2), 2 Water (2), 3 Engines (3), 4 Tide, 5 Current,
// 6 with text 0, 7 with text 99, 8 under the cycle.
// Ports (name-list index in brackets): 1 Harbour [2], 2 Tide Station [4]
// (main port 1), 3 Current Station [0], 4 Far [1], 5 Low [3].
PortDirectory Directory() {
  // Ids and port numbers count from 1 in the order of these lists, while name-list indices count
  // from 0 in alphabetical order. The expected numbers throughout the tests depend on both orders,
  // so a new port or service belongs at the end and may still shift the name indices.
  PortDirectory d;
  d.textTables.push_back(
      {1, 0, 2, {"Fuel", "Water", "Services", "Marina", "Repairs", "Engines", "Tide", "Current"}});
  // Only one text, in entries of four bytes instead of two. A service whose text index is 2
  // therefore has no name in this table.
  d.textTables.push_back({2, 0, 4, {"Brennstoff"}});
  // Each entry is a text index and a parent category, where parent 0 means top level.
  d.categories = {{3, 0}, {4, 1}, {5, 0}, {0, 0}, {99, 0}, {1, 7}, {1, 6}};
  // Each entry is a text index and a category; category 0 puts the service at the top level
  // itself.
  d.services = {{1, 2}, {2, 2}, {6, 3}, {7, 0}, {8, 0}, {0, 0}, {99, 0}, {1, 6}};
  // Class 13 leads to service 4 and class 14 to service 5.
  d.dataClasses = {{13, 4}, {14, 5}};
  Port harbour;
  harbour.name = "Harbour";
  harbour.x = 1000;
  harbour.y = 2000;
  harbour.symbolDx = 3;
  harbour.symbolDy = -4;
  // Pairs of service id and stored value; the values 11, 22 and 33 differ so that a mix-up shows.
  harbour.services = {{1, 11}, {2, 22}, {3, 33}};
  Port tide;
  tide.name = "Tide Station";
  tide.kindCode = chart_fixture::kTideStationCode;
  tide.x = 1500;
  tide.y = 2100;
  tide.mainPort = 1;
  tide.services = {{4, 0x1234}};
  Port current;
  current.name = "Current Station";
  current.kindCode = chart_fixture::kCurrentStationCode;
  current.x = 1200;
  current.y = 1900;
  // A stored value of zero, which is reported differently from a service the port does not list at
  // all.
  current.services = {{5, 0}};
  Port far;
  far.name = "Far";
  far.x = 5000;
  far.y = 2000;
  Port low;
  low.name = "Low";
  low.x = 1100;
  // Low lies within the x range of kAroundThree but below it in y, so it tests the y check on its
  // own.
  low.y = -100;
  low.services = {{1, 1}};
  d.ports = {harbour, tide, current, far, low};
  return d;
}

constexpr uint32_t kPorts = 5;
// The order is x min, y min, x max, y max. Harbour, Current Station and Tide Station lie inside;
// Far is too far east and Low too low.
const ChartPortRect kAroundThree{900, 1800, 1600, 2200};

class ChartPorts : public ::testing::Test {
 protected:
  // Every kind selected, as the glue selects them to draw; the context has
  // kind 1 and mode 3 after opening.
  explicit ChartPorts(PortDirectory d = Directory(), int32_t generation = 1)
      : chart_(d, generation), context_(port_charts::OpenedContext()) {
    // EXPECT, since ASSERT cannot be used in a constructor.
    EXPECT_EQ(context_.kind, 1);
    EXPECT_EQ(ChartSelectPortKind(&context_, 7), kChartOk);
  }

  // Must stay declared before context_: members are initialised in the order of declaration, and
  // OpenedContext takes no chart as argument, so the chart has to be in place by then.
  PortChart chart_;
  ChartPortContext context_;
};

TEST_F(ChartPorts, PortKindsFromTheKindWordsCode) {
  struct Case {
    uint32_t code;
    int32_t kind;
  };
  // The code sits in bits 5 to 11. Code 17 gives 0xF000 | 0x220 | 0x1F = 0xF23F, which must still
  // read as kind 5. Codes 3 and 127 belong to no kind and yield kind 0 with an error.
  const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {9, 3}, {17, 5}, {25, 6}, {3, 0}, {127, 0}};
  for (const Case& c : cases) {
    int32_t kind = -1;
    // The low five bits and the bits above 11 say nothing of the kind.
    const ChartStatus status = ChartPortKindFromWord(0xF000 | c.code << 5 | 0x1F, &kind);
    EXPECT_EQ(status, c.kind == 0 ? kPortBadKind : kChartOk) << c.code;
    EXPECT_EQ(kind, c.kind) << c.code;
  }
  for (uint32_t port = 1; port <= kPorts; ++port) {
    int32_t kind = 0;
    EXPECT_EQ(ChartGetPortKind(&context_, port, &kind), kChartOk);
    // Port 2 is the tide station and port 3 the current station; the other three keep the default
    // kind.
    EXPECT_EQ(kind, port == 2 ? 5 : port == 3 ? 6 : 1) << port;
  }
}

TEST_F(ChartPorts, SelectionByKindAndMode) {
  struct Case {
    int32_t kind;
    int32_t mode;
    ChartPortWalk walk;
  };
  // A walk holds name-list indices as first, last, previous, next. After a selection previous
  // equals last and next equals first, so stepping either way starts at an end of the list. Kind 1
  // matches Far [1], Harbour [2] and Low [3], hence {1, 3, 3, 1}. Where nothing matches all four
  // are zero, so the walk alone cannot tell an empty selection from one holding only record 0.
  const Case cases[] = {
      {7, 3, {0, 4, 4, 0}},  // everything: Current Station .. Tide Station
      {1, 3, {1, 3, 3, 1}},  // harbours: Far .. Low
      {5, 3, {4, 4, 4, 4}},
      {6, 3, {0, 0, 0, 0}},  // only the first record: as none
      {3, 3, {0, 0, 0, 0}},
      {7, 2, {4, 4, 4, 4}},  // with a main port
      {7, 1, {0, 3, 3, 0}},  // without one
      {5, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ChartSelectPorts(&context_, c.kind, c.mode, nullptr), kChartOk);
    EXPECT_EQ(context_.kind, c.kind);
    EXPECT_EQ(context_.mode, c.mode);
    const ChartPortWalk& w = context_.walk;
    // Compared as vectors so that a failure prints all four indices at once.
    EXPECT_EQ((std::vector<uint32_t>{w.first, w.last, w.previous, w.next}),
              (std::vector<uint32_t>{c.walk.first, c.walk.last, c.walk.previous, c.walk.next}))
        << c.kind << " " << c.mode;
  }
  // A walk of the caller's is cleared and filled; the context's stays.
  ChartPortWalk mine{9, 9, 9, 9};
  ASSERT_EQ(ChartSelectPorts(&context_, 1, 3, &mine), kChartOk);
  EXPECT_EQ(mine.first, 1u);
  EXPECT_EQ(mine.last, 3u);
  // The loop's last case matched nothing and left zeros in the context's walk; a value of 3 here
  // would mean the call wrote to both walks.
  EXPECT_EQ(context_.walk.last, 0u);
  // The kind alone, with the context's mode.
  ASSERT_EQ(ChartSelectPortKind(&context_, 5), kChartOk);
  // The loop ended with mode 1, and the call with the caller's own walk asked for mode 3. The
  // context's kind and mode therefore follow such a call even though its walk does not.
  EXPECT_EQ(context_.mode, 3);
  EXPECT_EQ(context_.walk.first, 4u);
}

TEST_F(ChartPorts, SelectionArguments) {
  EXPECT_EQ(ChartSelectPorts(nullptr, 1, 3, nullptr), kPortNoContext);
  EXPECT_EQ(ChartSelectPortKind(nullptr, 1), kPortNoContext);
  // Valid kinds run from 1 to 7 and valid modes from 1 to 3; the values tried lie just outside.
  for (int32_t kind : {0, 8, -1}) {
    EXPECT_EQ(ChartSelectPorts(&context_, kind, 3, nullptr), kPortBadKind);
  }
  for (int32_t mode : {0, 4}) EXPECT_EQ(ChartSelectPorts(&context_, 1, mode, nullptr), kPortBadMode);
  // A refused selection leaves the one before.
  EXPECT_EQ(context_.kind, 7);
  // Initialised but never opened, so there is no port table to select from.
  ChartPortContext none;
  ChartInitPortContext(none);
  EXPECT_EQ(ChartSelectPorts(&none, 1, 3, nullptr), kPortNoTables);
}

TEST_F(ChartPorts, MatchingPortsForwardsAndBackwards) {
  ASSERT_EQ(ChartSelectPortKind(&context_, 1), kChartOk);
  // 7 and 8 are not indices of any record. Seeing them in the results proves that wrapping around
  // copies the walk's first and last instead of searching again.
  ChartPortWalk walk{7, 8, 0, 0};
  ASSERT_EQ(ChartNextMatchingPort(context_, 1, walk), kChartOk);
  EXPECT_EQ(walk.next, 2u);  // Harbour after Far
  ASSERT_EQ(ChartNextMatchingPort(context_, 3, walk), kChartOk);
  EXPECT_EQ(walk.next, 7u);  // none after Low: back to the first
  ASSERT_EQ(ChartPreviousMatchingPort(context_, 3, walk), kChartOk);
  EXPECT_EQ(walk.previous, 2u);
  ASSERT_EQ(ChartPreviousMatchingPort(context_, 1, walk), kChartOk);
  EXPECT_EQ(walk.previous, 8u);  // none before Far: the last
}

TEST_F(ChartPorts, PortNumbersFromHeaderOffsets) {
  // The length of the port section in bytes, which is the upper bound for offsets.
  const uint32_t stored = context_.sections[10].end - context_.sections[10].start;
  struct Case {
    uint32_t offset;
    ChartStatus status;
    uint32_t port;
  };
  // The header and each port record take 12 bytes, so the port is (offset - 12) / 12 + 1: offsets
  // 12 to 23 give port 1 and 60 gives port 5. Any byte within a record counts, not just its first.
  // The last case shows that the limit is the section's length rather than the number of ports.
  const Case cases[] = {
      {12, kChartOk, 1},       {23, kChartOk, 1},
      {24, kChartOk, 2},       {60, kChartOk, 5},
      {11, kPortOutsideSection, 0}, {0, kPortOutsideSection, 0},
      {stored, kPortOutsideSection, 0}, {stored - 1, kChartOk, (stored - 13) / 12 + 1},
  };
  for (const Case& c : cases) {
    uint32_t port = 0;
    EXPECT_EQ(ChartPortNumberFromOffset(context_, c.offset, &port, nullptr), c.status) << c.offset;
    EXPECT_EQ(port, c.port) << c.offset;
  }
  uint32_t port = 0;
  int32_t kind = 0;
  // The kind output is optional: the loop above passes null for it.
  ASSERT_EQ(ChartPortNumberFromOffset(context_, 36, &port, &kind), kChartOk);
  EXPECT_EQ(port, 3u);
  EXPECT_EQ(kind, 6);
  uint32_t offset = 0;
  // The way back: port 3 starts at 12 + 2 * 12 = 36.
  ASSERT_EQ(ChartEntryOffset(&context_, 3, &offset), kChartOk);
  EXPECT_EQ(offset, 36u);
}

TEST_F(ChartPorts, ANumberOutsideThePortsReadsNothing) {
  char name[16];
  int32_t kind = 0, x = 0, y = 0;
  uint32_t value = 0;
  ServiceTreeNode nodes[8];
  // Zero, one past the last port, and the largest value, where computing an offset before checking
  // the number could wrap around.
  for (uint32_t port : {0u, kPorts + 1, 0xFFFFFFFFu}) {
    const uint64_t before = chart_.BytesRead();
    EXPECT_EQ(ChartGetPortKind(&context_, port, &kind), kPortBadNumber);
    EXPECT_EQ(ChartGetPortName(&context_, port, name, sizeof name), kPortBadNumber);
    EXPECT_EQ(ChartGetPortPosition(&context_, port, &x, &y), kPortBadNumber);
    EXPECT_EQ(ChartGetPortSymbolPosition(&context_, port, &x, &y), kPortBadNumber);
    EXPECT_EQ(ChartGetMainPort(&context_, port, &value), kPortBadNumber);
    EXPECT_EQ(ChartBuildServiceTree(&context_, port, nodes, 8), kPortBadNumber);
    EXPECT_EQ(ChartGetPortServiceData(&context_, port, 4, &value), kPortBadNumber);
    // An unchanged count shows that the number is checked before anything is read from the chart.
    EXPECT_EQ(chart_.BytesRead(), before) << port;
  }
}

TEST_F(ChartPorts, NamesAreCutToTheBuffer) {
  struct Case {
    uint32_t size;
    std::string name;
  };
  // "Harbour" has 7 bytes: a buffer of 7 cuts it to 6.
  const Case cases[] = {{32, "Harbour"}, {8, "Harbour"}, {7, "Harbou"}, {2, "H"}, {1, ""}};
  for (const Case& c : cases) {
    // Filled with X so that the terminating zero must come from the call itself.
    std::vector<char> buffer(c.size, 'X');
    ASSERT_EQ(ChartGetPortName(&context_, 1, buffer.data(), c.size), kChartOk);
    EXPECT_EQ(std::string(buffer.data()), c.name) << c.size;
  }
  char name[16];
  // A buffer of size 0 has no room even for the terminating zero, so it is an error, while size 1
  // gives an empty name.
  EXPECT_EQ(ChartGetPortName(&context_, 1, name, 0), kPortBadCapacity);
  // A null output gives the same status as a null context.
  EXPECT_EQ(ChartGetPortName(&context_, 1, nullptr, 16), kPortNoContext);
  ASSERT_EQ(ChartGetPortName(&context_, 3, name, sizeof name), kChartOk);
  EXPECT_EQ(std::string(name), "Current Station");
}

TEST_F(ChartPorts, AnotherKindStillFillsTheOutputs) {
  // Selects tide stations, so port 1, a harbour, no longer matches.
  ASSERT_EQ(ChartSelectPortKind(&context_, 5), kChartOk);
  char name[16];
  // kPortOtherKind is a notice rather than a failure: callers get the data and decide themselves
  // whether the kind matters.
  EXPECT_EQ(ChartGetPortName(&context_, 1, name, sizeof name), kPortOtherKind);
  EXPECT_EQ(std::string(name), "Harbour");
  int32_t kind = 0, x = 0, y = 0;
  EXPECT_EQ(ChartGetPortKind(&context_, 1, &kind), kPortOtherKind);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(ChartGetPortPosition(&context_, 1, &x, &y), kPortOtherKind);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(ChartGetPortName(&context_, 2, name, sizeof name), kChartOk);
}

TEST_F(ChartPorts, PositionsAndSymbolPositions) {
  int32_t x = 0, y = 0;
  ASSERT_EQ(ChartGetPortPosition(&context_, 1, &x, &y), kChartOk);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 2000);
  ASSERT_EQ(ChartGetPortSymbolPosition(&context_, 1, &x, &y), kChartOk);
  // The symbol is placed relative to the port: 1000 + 3 and 2000 - 4.
  EXPECT_EQ(x, 1003);
  EXPECT_EQ(y, 1996);
  ASSERT_EQ(ChartGetPortPosition(&context_, 5, &x, &y), kChartOk);
  // Coordinates are signed; reading them as unsigned would turn -100 into a huge number.
  EXPECT_EQ(y, -100);
  EXPECT_EQ(ChartGetPortPosition(&context_, 1, nullptr, &y), kPortNoContext);
}

TEST_F(ChartPorts, MainPorts) {
  // The 9 must be overwritten in both cases, with the main port's number or with 0 if there is
  // none.
  uint32_t main = 9;
  EXPECT_EQ(ChartGetMainPort(&context_, 2, &main), kChartOk);
  EXPECT_EQ(main, 1u);
  EXPECT_EQ(ChartGetMainPort(&context_, 1, &main), kPortNoMainPort);
  EXPECT_EQ(main, 0u);
}

// The ports in a rectangle, one at a time, then none.
std::vector<ChartStatus> PageThrough(const ChartPortContext& context, const ChartPortRect& rect,
                                     uint32_t capacity, std::vector<uint32_t>& found) {
  std::vector<ChartStatus> results;
  // Carries the search position from one call to the next, so the same object has to be passed for
  // every page.
  ChartPortRange range{};
  // The first element holds the number of ports found and the ports follow, so the list needs one
  // element more than the capacity.
  std::vector<uint32_t> list(capacity + 1);
  // The limit of eight calls ends the test even if the search kept answering kPortListFull.
  for (int call = 0; call < 8; ++call) {
    const ChartStatus s =
        ChartFindPortsInArea(&context, &rect, call == 0, &range, list.data(), capacity);
    results.push_back(s);
    found.insert(found.end(), list.begin() + 1, list.begin() + 1 + list[0]);
    if (s != kPortListFull) break;
  }
  return results;
}

TEST_F(ChartPorts, ARectanglesPortsPageByPage) {
  std::vector<uint32_t> found;
  // A page that fills up reports kPortListFull even when no port is left. Three ports at one per
  // page therefore take a fourth call, which finds nothing.
  EXPECT_EQ(PageThrough(context_, kAroundThree, 1, found),
            (std::vector<ChartStatus>{kPortListFull, kPortListFull, kPortListFull,
                                      kPortNoneListed}));
  // In x order; Low lies below the rectangle.
  EXPECT_EQ(found, (std::vector<uint32_t>{1, 3, 2}));
  found.clear();
  EXPECT_EQ(PageThrough(context_, kAroundThree, 10, found), std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(found.size(), 3u);
  // The kind and mode filters.
  ASSERT_EQ(ChartSelectPorts(&context_, 7, 2, nullptr), kChartOk);
  found.clear();
  EXPECT_EQ(PageThrough(context_, kAroundThree, 10, found), std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(found, std::vector<uint32_t>{2});
  ASSERT_EQ(ChartSelectPorts(&context_, 6, 3, nullptr), kChartOk);
  found.clear();
  EXPECT_EQ(PageThrough(context_, kAroundThree, 10, found), std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(found, std::vector<uint32_t>{3});
  // No port at all in the x range.
  found.clear();
  // The rectangle starts at x 6000, east of Far at 5000, the easternmost port.
  EXPECT_EQ(PageThrough(context_, ChartPortRect{6000, 0, 7000, 9000}, 10, found),
            std::vector<ChartStatus>{kPortNoneListed});
}

TEST_F(ChartPorts, RectangleArguments) {
  ChartPortRange range{};
  // Room for three ports and the count in front of them.
  uint32_t list[4];
  EXPECT_EQ(ChartFindPortsInArea(nullptr, &kAroundThree, 1, &range, list, 3), kPortNoContext);
  EXPECT_EQ(ChartFindPortsInArea(&context_, nullptr, 1, &range, list, 3), kPortNoContext);
  EXPECT_EQ(ChartFindPortsInArea(&context_, &kAroundThree, 1, &range, list, 0), kPortBadCapacity);
  // Set directly, because ChartSelectPorts would refuse the value and keep the old kind.
  context_.kind = 8;
  EXPECT_EQ(ChartFindPortsInArea(&context_, &kAroundThree, 1, &range, list, 3), kPortBadKind);
  // Before a kind is selected nothing passes the filter.
  context_.kind = 0;
  EXPECT_EQ(ChartFindPortsInArea(&context_, &kAroundThree, 1, &range, list, 3), kPortNoneListed);
}

TEST_F(ChartPorts, ServiceTreeOfAPort) {
  ServiceTreeNode nodes[100];
  ASSERT_EQ(ChartBuildServiceTree(&context_, 1, nodes, 100), kChartOk);
  // Room for the count and eight pairs. Each pair is a flag, 0 for a category or 1 for a service,
  // followed by the id.
  uint32_t pairs[1 + 2 * 8];
  // Repairs came last, so it is first.
  ASSERT_EQ(ChartListServiceTreeRoots(nodes, pairs, 8), kChartOk);
  EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 5), (std::vector<uint32_t>{2, 0, 3, 0, 1}));
  // Services, category 1, has one child: Marina, category 2.
  ASSERT_EQ(ChartListServiceTreeChildren(nodes, 0, 1, pairs, 8), kChartOk);
  EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 3), (std::vector<uint32_t>{1, 0, 2}));
  ASSERT_EQ(ChartListServiceTreeChildren(nodes, 0, 2, pairs, 8), kChartOk);
  // New nodes go in front of their siblings, so Water, inserted after Fuel, is listed first.
  EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 5), (std::vector<uint32_t>{2, 1, 2, 1, 1}));
  ASSERT_EQ(ChartListServiceTreeChildren(nodes, 0, 3, pairs, 8), kChartOk);
  EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 3), (std::vector<uint32_t>{1, 1, 3}));
  // Category 9 is not in the tree, and the count is set to 0 so that a caller looping over the
  // pairs sees none.
  EXPECT_EQ(ChartListServiceTreeChildren(nodes, 0, 9, pairs, 8), kPortNotInTree);
  EXPECT_EQ(pairs[0], 0u);
  // Only categories can be asked for children; the flag 1 names a service.
  EXPECT_EQ(ChartListServiceTreeChildren(nodes, 1, 2, pairs, 8), kPortBadEntryKind);
  // With room for one pair the first root is still written and counted, and the status tells that
  // more exist.
  EXPECT_EQ(ChartListServiceTreeRoots(nodes, pairs, 1), kPortOutputFull);
  EXPECT_EQ(pairs[0], 1u);
  EXPECT_EQ(ChartListServiceTreeRoots(nodes, pairs, 0), kPortBadCapacity);
  EXPECT_EQ(ChartListServiceTreeRoots(nullptr, pairs, 4), kPortNoContext);
  EXPECT_EQ(ChartListServiceTreeChildren(nodes, 0, 2, pairs, 1), kPortOutputFull);
  EXPECT_EQ(pairs[0], 1u);
}

TEST_F(ChartPorts, ServiceTreesThatRunOutOfNodes) {
  struct Case {
    uint32_t capacity;
    ChartStatus status;
    std::vector<uint32_t> roots;
    std::vector<uint32_t> underMarina;
  };
  // The capacity includes node 0, the head of the tree. Fuel needs three nodes (itself, Marina,
  // Services), Water one more and Engines two with Repairs, so 1 + 3 + 1 + 2 = 7 is exactly
  // enough. A service that does not fit is skipped whole and the next one is still tried: with
  // capacity 3 only Engines and Repairs get in.
  const Case cases[] = {
      // Fuel, Marina, Services, Water fill five nodes; Engines and Repairs
      // would need two more.
      {5, kPortOutputFull, {1, 0, 1}, {2, 1, 2, 1, 1}},
      // Water finds the array full.
      {4, kPortOutputFull, {1, 0, 1}, {1, 1, 1}},
      // Exactly enough.
      {7, kChartOk, {2, 0, 3, 0, 1}, {2, 1, 2, 1, 1}},
      // Fuel's chain does not fit, nor Water's; Engines' does.
      {3, kPortOutputFull, {1, 0, 3}, {}},
  };
  for (const Case& c : cases) {
    // Sized to exactly the capacity passed, so the builder has no spare nodes behind it.
    std::vector<ServiceTreeNode> nodes(c.capacity);
    EXPECT_EQ(ChartBuildServiceTree(&context_, 1, nodes.data(), c.capacity), c.status)
        << c.capacity;
    uint32_t pairs[1 + 2 * 8];
    ChartListServiceTreeRoots(nodes.data(), pairs, 8);
    EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 1 + 2 * pairs[0]), c.roots) << c.capacity;
    // An empty list stands for a tree without Marina, where asking for its children would fail.
    if (c.underMarina.empty()) continue;
    ASSERT_EQ(ChartListServiceTreeChildren(nodes.data(), 0, 2, pairs, 8), kChartOk);
    EXPECT_EQ(std::vector<uint32_t>(pairs, pairs + 1 + 2 * pairs[0]), c.underMarina)
        << c.capacity;
  }
}

TEST_F(ChartPorts, ServiceTreeResults) {
  ServiceTreeNode nodes[16];
  // Far lists no services, which has a status of its own.
  EXPECT_EQ(ChartBuildServiceTree(&context_, 4, nodes, 16), kPortNoServices);
  EXPECT_EQ(ChartBuildServiceTree(&context_, 1, nodes, 0), kPortBadNodeCapacity);
  EXPECT_EQ(ChartBuildServiceTree(&context_, 1, nullptr, 16), kPortNoContext);
  // The last port's list ends exactly at the port table's end.
  EXPECT_EQ(ChartBuildServiceTree(&context_, 5, nodes, 16), kChartOk);
  ASSERT_EQ(ChartSelectPortKind(&context_, 5), kChartOk);
  // As with the other getters, a port of another kind is reported but its tree is still built.
  EXPECT_EQ(ChartBuildServiceTree(&context_, 1, nodes, 16), kPortOtherKind);
  uint32_t pairs[5];
  // Harbour's tree has two roots, which just fit: a list filled exactly is not an overflow.
  EXPECT_EQ(ChartListServiceTreeRoots(nodes, pairs, 2), kChartOk);
}

TEST_F(ChartPorts, InsertingServicesIntoATree) {
  ServiceTreeNode nodes[10] = {};
  // Node 0 is the head of the tree, so the first free index and the count both start at 1. Index 0
  // can then stand for no node in links and search results.
  uint32_t next = 1, count = 1;
  // Fuel: its whole chain, Marina under Services.
  ASSERT_EQ(InsertServiceIntoTree(context_, nodes, &next, 1, &count, 10), 1);
  EXPECT_EQ(count, 4u);
  // Nodes are taken from the service upwards: Fuel gets 1, Marina 2 and Services 3. Only Services
  // hangs directly below the head, so finding the other two shows that the search descends into
  // children.
  EXPECT_EQ(FindServiceTreeNode(nodes, nodes[0].firstChild, 0, 1), 3u);
  EXPECT_EQ(FindServiceTreeNode(nodes, nodes[0].firstChild, 0, 2), 2u);
  EXPECT_EQ(FindServiceTreeNode(nodes, nodes[0].firstChild, 1, 1), 1u);
  // Water has not been inserted yet, and 0 means not found.
  EXPECT_EQ(FindServiceTreeNode(nodes, nodes[0].firstChild, 1, 2), 0u);
  // Water: Marina is there, one node.
  ASSERT_EQ(InsertServiceIntoTree(context_, nodes, &next, 2, &count, 10), 1);
  EXPECT_EQ(count, 5u);
  // Node 4 is Water, now first under Marina; its category chain was already there and is reused.
  EXPECT_EQ(nodes[2].firstChild, 4u);
  // Engines under a new top-level category, which comes first.
  ASSERT_EQ(InsertServiceIntoTree(context_, nodes, &next, 3, &count, 10), 1);
  EXPECT_EQ(count, 7u);
  // Engines took node 5 and Repairs node 6.
  EXPECT_EQ(nodes[0].firstChild, 6u);
  EXPECT_EQ(nodes[6].id, 3u);
  // The new root links to the old one, node 3, Services.
  EXPECT_EQ(nodes[6].nextSibling, 3u);
  // A service of no category is a top-level node itself.
  ASSERT_EQ(InsertServiceIntoTree(context_, nodes, &next, 4, &count, 10), 1);
  EXPECT_EQ(nodes[0].firstChild, 7u);
  EXPECT_EQ(next, 8u);
}

TEST_F(ChartPorts, AnInsertionWithoutRoomLeavesTheTree) {
  {
    // Capacity 3 and a chain two categories deep: the header holds node 0.
    ServiceTreeNode nodes[3] = {};
    // Fuel needs three nodes but only two are free after the head. The count, the next index and
    // the head's link must all stay as they were, since a half-linked chain would break later
    // insertions.
    uint32_t next = 1, count = 1;
    EXPECT_EQ(InsertServiceIntoTree(context_, nodes, &next, 1, &count, 3), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(next, 1u);
    EXPECT_EQ(nodes[0].firstChild, 0u);
  }
  {
    // Categories that are each other's parent: the chain stops at the
    // capacity.
    ServiceTreeNode nodes[40] = {};
    // Service 8 is in category 6, whose parent is 7, whose parent is 6 again, so the walk upwards
    // never reaches 0. Even with 40 nodes the insertion has to give up without changing the tree.
    uint32_t next = 1, count = 1;
    EXPECT_EQ(InsertServiceIntoTree(context_, nodes, &next, 8, &count, 40), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(nodes[0].firstChild, 0u);
  }
}

TEST_F(ChartPorts, TextTablesAndTheNamesOfServicesAndCategories) {
  char text[32];
  // Names need a selected text table; before that the table counts as missing.
  EXPECT_EQ(ChartGetServiceName(&context_, 1, 1, text, sizeof text), kPortSectionMissing);
  ASSERT_EQ(ChartSelectTextTable(&context_, 1), kChartOk);
  EXPECT_EQ(context_.textTable.entryCount, 8u);
  EXPECT_EQ(context_.textTable.entrySize, 2u);
  // The selected table's position in the chart must match where the writer put it.
  EXPECT_EQ(context_.textTable.position, chart_.Layout().textTables[0]);
  struct Case {
    uint32_t isService;
    uint32_t id;
    ChartStatus status;
    std::string text;
  };
  // Flag, id, status, text. Ids start at 1, so 0 is refused, as are service 9 and category 8, each
  // one past the end of its list. Service 3 has text index 6, which is Engines. Flags other than 0
  // and 1 name no kind of entry.
  const Case cases[] = {
      {1, 1, kChartOk, "Fuel"},
      {1, 3, kChartOk, "Engines"},
      {0, 2, kChartOk, "Marina"},
      {0, 3, kChartOk, "Repairs"},
      {1, 0, kPortRecordOutside, ""},
      {1, 9, kPortRecordOutside, ""},
      {0, 8, kPortRecordOutside, ""},
      {1, 6, kPortRecordOutside, ""},  // text index 0
      {1, 7, kPortRecordOutside, ""},  // text index 99 of 8
      {0, 4, kPortRecordOutside, ""},
      {2, 1, kPortBadEntryKind, ""},
  };
  for (const Case& c : cases) {
    // Filled with X to show that a failed lookup still leaves an empty string rather than old
    // text.
    std::fill(std::begin(text), std::end(text), 'X');
    EXPECT_EQ(ChartGetServiceName(&context_, c.isService, c.id, text, sizeof text), c.status)
        << c.isService << " " << c.id;
    EXPECT_EQ(std::string(text), c.text) << c.isService << " " << c.id;
  }
  // A buffer of 4 holds three letters and the terminating zero.
  ASSERT_EQ(ChartGetServiceName(&context_, 0, 1, text, 4), kChartOk);
  EXPECT_EQ(std::string(text), "Ser");
  // The second table, entries of four bytes.
  ASSERT_EQ(ChartSelectTextTable(&context_, 2), kChartOk);
  ASSERT_EQ(ChartGetServiceName(&context_, 1, 1, text, sizeof text), kChartOk);
  EXPECT_EQ(std::string(text), "Brennstoff");
  // Service 2 uses text index 2, but the second table has a single text.
  EXPECT_EQ(ChartGetServiceName(&context_, 1, 2, text, sizeof text), kPortRecordOutside);
}

TEST_F(ChartPorts, TextTableCodes) {
  EXPECT_EQ(ChartSelectTextTable(&context_, 0), kPortBadTextCode);
  EXPECT_EQ(ChartSelectTextTable(&context_, 7), kPortBadTextCode);
  // Code 3 is within the valid range but this chart has no table for it, unlike 0 and 7, which are
  // never valid.
  EXPECT_EQ(ChartSelectTextTable(&context_, 3), kPortNoSuchTextTable);
  EXPECT_EQ(ChartSelectTextTable(nullptr, 1), kPortNoContext);
  PortDirectory d = Directory();
  d.textTables.clear();
  // The chart has to be built before the context is opened, as the context takes up the chart's
  // sections on opening.
  PortChart chart(d);
  ChartPortContext context = port_charts::OpenedContext();
  EXPECT_EQ(ChartSelectTextTable(&context, 1), kPortNoTextTables);
}

TEST_F(ChartPorts, StationDataOfAPort) {
  uint32_t id = 0;
  ASSERT_EQ(ChartGetDataServiceId(&context_, 13, &id), kChartOk);
  EXPECT_EQ(id, 4u);
  ASSERT_EQ(ChartGetDataServiceId(&context_, 14, &id), kChartOk);
  EXPECT_EQ(id, 5u);
  // An unlisted class also sets the id to 0, which is never a valid service.
  EXPECT_EQ(ChartGetDataServiceId(&context_, 15, &id), kPortClassNotListed);
  EXPECT_EQ(id, 0u);
  struct Case {
    uint32_t port;
    uint32_t service;
    ChartStatus status;
    uint32_t value;
  };
  // Two cases give the value 0 for different reasons: port 1 does not list service 4, which is
  // fine, while port 3 lists service 5 with a stored zero, which has its own status.
  const Case cases[] = {
      {2, 4, kChartOk, 0x1234},
      {1, 4, kChartOk, 0},  // no entry
      {1, 2, kChartOk, 22},
      {3, 5, kPortZeroValue, 0},
      {2, 0, kPortBadServiceId, 0},
  };
  for (const Case& c : cases) {
    // 99 is none of the expected values, so an output left unwritten would show.
    uint32_t value = 99;
    EXPECT_EQ(ChartGetPortServiceData(&context_, c.port, c.service, &value), c.status)
        << c.port << " " << c.service;
    EXPECT_EQ(value, c.value);
  }
  ASSERT_EQ(ChartSelectPortKind(&context_, 6), kChartOk);
  uint32_t value = 0;
  EXPECT_EQ(ChartGetPortServiceData(&context_, 2, 4, &value), kPortOtherKind);
  // The value is delivered although port 2 is a tide station and current stations are selected.
  EXPECT_EQ(value, 0x1234u);
}

TEST(ChartPortsWithoutDataClasses, AnswerNoDataClassTable) {
  PortDirectory d = Directory();
  // Leaves out section 11, the data class table.
  d.omit = {11};
  PortChart chart(d);
  const ChartPortContext context = port_charts::OpenedContext();
  uint32_t value = 9;
  EXPECT_EQ(ChartGetDataServiceId(&context, 13, &value), kPortNoDataClassTable);
  // The port does list service 4, yet without the data class table its value is refused as well
  // and set to 0.
  EXPECT_EQ(ChartGetPortServiceData(&context, 2, 4, &value), kPortNoDataClassTable);
  EXPECT_EQ(value, 0u);
}

TEST_F(ChartPorts, AServiceListPastTheTablesEnd) {
  tBytes bytes = chart_.Bytes();
  const uint32_t table = chart_.Layout().sections.at(10);
  // Overwrites a 16-bit field in the body of port 1 so that its service list would reach far
  // beyond the end of the port table.
  PatchU16(bytes, table + chart_.Layout().bodies[0] + 6, 0x7FFF);
  // From here on reads go to this chart, while context_ still holds the sections found in the
  // intact one. The damage is thus met when the list is read, not on opening.
  PortChart damaged(bytes, 1, 0);
  ServiceTreeNode nodes[16];
  uint32_t value = 0;
  EXPECT_EQ(ChartBuildServiceTree(&context_, 1, nodes, 16), kPortServicesPastEnd);
  // Service 2 is a real entry of port 1, but the list is refused as a whole instead of being
  // searched up to the table's end.
  EXPECT_EQ(ChartGetPortServiceData(&context_, 1, 2, &value), kPortServicesPastEnd);
}

TEST_F(ChartPorts, EveryReadChecksTheSignature) {
  tBytes bytes = chart_.Bytes();
  // Clears two bytes of the signature. The context was opened on the intact chart, so only a check
  // made at reading time can notice.
  PatchU16(bytes, 4, 0);
  PortChart damaged(bytes, 1, 0);
  char text[16];
  int32_t kind = 0, x = 0, y = 0;
  uint32_t value = 0;
  ServiceTreeNode nodes[16];
  ChartPortRange range{};
  uint32_t list[4];
  // Brace initialisers run in order, so the text buffer is filled by the name call before it is
  // checked below.
  const ChartStatus results[] = {
      ChartSelectPorts(&context_, 7, 3, nullptr),
      ChartGetPortKind(&context_, 1, &kind),
      ChartGetPortName(&context_, 1, text, sizeof text),
      ChartGetPortPosition(&context_, 1, &x, &y),
      ChartGetPortSymbolPosition(&context_, 1, &x, &y),
      ChartGetMainPort(&context_, 2, &value),
      ChartFindPortsInArea(&context_, &kAroundThree, 1, &range, list, 3),
      ChartBuildServiceTree(&context_, 1, nodes, 16),
      ChartSelectTextTable(&context_, 1),
      ChartGetDataServiceId(&context_, 13, &value),
      ChartGetPortServiceData(&context_, 2, 4, &value),
  };
  for (ChartStatus s : results) EXPECT_EQ(s, kPortBadSignature);
  // The name getter leaves an empty string when it fails, so callers never show an uninitialised
  // buffer.
  EXPECT_EQ(std::string(text), "");
}

TEST_F(ChartPorts, SectionsTooNarrowForTheirFieldsAreMissing) {
  // Returns a copy of the fixture's chart with the 16-bit size field of one section changed; the
  // fixture's own bytes stay intact for the next block.
  const auto withSize = [&](uint16_t type, uint32_t size) {
    tBytes bytes = chart_.Bytes();
    PatchU16(bytes, chart_.Layout().sections.at(type) + 8, size);
    return bytes;
  };
  {
    PortChart chart(withSize(10, 0), 1, 0);
    // Opened after the changed chart is in place, because the size is judged when the context
    // takes up its sections.
    const ChartPortContext context = port_charts::OpenedContext();
    uint32_t port = 0;
    int32_t kind = 0;
    char name[8];
    ChartPortRange range{};
    uint32_t list[4];
    EXPECT_EQ(ChartPortNumberFromOffset(context, 12, &port, &kind), kPortSectionMissing);
    EXPECT_EQ(ChartGetPortKind(&context, 1, &kind), kPortNoTables);
    EXPECT_EQ(ChartGetPortName(&context, 1, name, sizeof name), kPortSectionMissing);
    EXPECT_EQ(ChartFindPortsInArea(&context, &kAroundThree, 1, &range, list, 3), kPortNoTables);
    // Selecting changes the context, so it needs a copy that is not const.
    ChartPortContext selecting = context;
    EXPECT_EQ(ChartSelectPorts(&selecting, 7, 3, nullptr), kPortNoTables);
  }
  {
    // Section 6 is needed for building service trees; with a size of 4 its records are too short.
    PortChart chart(withSize(6, 4), 1, 0);
    const ChartPortContext context = port_charts::OpenedContext();
    ServiceTreeNode nodes[16];
    EXPECT_EQ(ChartBuildServiceTree(&context, 1, nodes, 16), kPortSectionMissing);
  }
  {
    // Section 2 describes the text tables, so no table can be selected without it.
    PortChart chart(withSize(2, 9), 1, 0);
    ChartPortContext context = port_charts::OpenedContext();
    EXPECT_EQ(ChartSelectTextTable(&context, 1), kPortSectionMissing);
  }
  {
    PortChart chart(withSize(11, 2), 1, 0);
    const ChartPortContext context = port_charts::OpenedContext();
    uint32_t id = 0;
    EXPECT_EQ(ChartGetDataServiceId(&context, 13, &id), kPortSectionMissing);
  }
}

// Ports near the 180° meridian: A far west, B at 0, C far east, D east.
PortDirectory AcrossTheMeridian() {
  // The ports get the numbers 1 to 4 in the order A, B, C, D, which is not their order by x.
  PortDirectory d;
  for (const auto& [name, x] :
       {std::pair<std::string, int32_t>{"A", -20000000}, {"B", 0}, {"C", 20000000},
        {"D", 19500000}}) {
    Port p;
    p.name = name;
    p.x = x;
    d.ports.push_back(p);
  }
  return d;
}

TEST(ChartPortsAcrossTheMeridian, ARectangleAcrossItFindsBothSides) {
  PortChart chart(AcrossTheMeridian());
  ChartPortContext context = port_charts::OpenedContext();
  ASSERT_EQ(ChartSelectPortKind(&context, 7), kChartOk);
  // An x min greater than x max marks a rectangle that crosses the meridian. It covers everything
  // from 19000000 eastwards and everything up to -19000000.
  const ChartPortRect across{19000000, -10, -19000000, 10};
  std::vector<uint32_t> found;
  EXPECT_EQ(PageThrough(context, across, 10, found), std::vector<ChartStatus>{kChartOk});
  // The east side comes first, in x order: D at 19500000, C at 20000000, and then A from the west
  // side.
  EXPECT_EQ(found, (std::vector<uint32_t>{4, 3, 1}));
  // Page by page, the west run carried by the range from call to call.
  found.clear();
  EXPECT_EQ(PageThrough(context, across, 1, found),
            (std::vector<ChartStatus>{kPortListFull, kPortListFull, kPortListFull,
                                      kPortNoneListed}));
  EXPECT_EQ(found, (std::vector<uint32_t>{4, 3, 1}));
  // Only the west side has ports.
  found.clear();
  // The east part starts beyond C, so its run is empty and the search has to go on to the west run
  // instead of stopping.
  EXPECT_EQ(PageThrough(context, ChartPortRect{20010000, -10, -19000000, 10}, 10, found),
            std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(found, std::vector<uint32_t>{1});
  // Neither has.
  found.clear();
  // The west part now ends at -20010000, just short of A at -20000000.
  EXPECT_EQ(PageThrough(context, ChartPortRect{20010000, -10, -20010000, 10}, 10, found),
            std::vector<ChartStatus>{kPortNoneListed});
}

TEST(ChartPortRange, AnEmptyIndexIsNotSearched) {
  PortChart chart(PortDirectory{});
  const ChartPortContext context = port_charts::OpenedContext();
  // Both runs start with plausible but wrong limits, so the test notices if the call leaves them
  // standing.
  ChartPortRange range{{{5, 9}, {5, 9}}};
  const uint64_t before = chart.BytesRead();
  EXPECT_EQ(ChartFindPortRange(context, kAroundThree, &range), kPortNoRangeRecord);
  EXPECT_EQ(chart.BytesRead(), before);
  // An empty run is stored with first greater than last, so a loop from first to last does
  // nothing.
  EXPECT_GT(range.runs[0].first, range.runs[0].last);
  EXPECT_GT(range.runs[1].first, range.runs[1].last);
  uint32_t list[4];
  EXPECT_EQ(ChartFindPortsInArea(&context, &kAroundThree, 1, &range, list, 3), kPortNoneListed);
}

TEST(ChartPortRange, TheRunOfRecordsInTheXRange) {
  PortDirectory d;
  // Repeated values check that the search finds the outer ends of a group of equals rather than
  // any one of them.
  for (int32_t x : {10, 20, 20, 30, 30, 30, 40, 50}) {
    Port p;
    p.name = "P" + std::to_string(d.ports.size());
    p.x = x;
    d.ports.push_back(p);
  }
  PortChart chart(d);
  const ChartPortContext context = port_charts::OpenedContext();
  struct Case {
    int32_t xMin, xMax;
    ChartStatus status;
    int32_t first, last;
  };
  // The limits are inclusive. For 30 to 30 the run covers records 3 to 5, all three ports at 30.
  // For 15 to 35 it starts at record 1, the first 20. The gap from 41 to 49 lies between two ports
  // and gives the empty run 0 to -1.
  const Case cases[] = {
      {30, 30, kChartOk, 3, 5}, {15, 35, kChartOk, 1, 5}, {0, 100, kChartOk, 0, 7},
      {50, 60, kChartOk, 7, 7}, {0, 10, kChartOk, 0, 0},  {41, 49, kPortNoRangeRecord, 0, -1},
      {60, 70, kPortNoRangeRecord, 0, -1},
  };
  for (const Case& c : cases) {
    ChartPortRange range{};
    EXPECT_EQ(ChartFindPortRange(context, ChartPortRect{c.xMin, 0, c.xMax, 0}, &range), c.status)
        << c.xMin;
    EXPECT_EQ(range.runs[0].first, c.first) << c.xMin;
    EXPECT_EQ(range.runs[0].last, c.last) << c.xMin;
  }
}

// Runs the fixture on the same directory written in the second chart generation.
class SecondGenerationPorts : public ChartPorts {
 protected:
  SecondGenerationPorts() : ChartPorts(Directory(), 2) {}
};

// Names, texts and the area search must give the same answers as for the first generation, since
// callers do not ask which one they read.
TEST_F(SecondGenerationPorts, ReadLikeTheFirst) {
  char name[32];
  ASSERT_EQ(ChartGetPortName(&context_, 2, name, sizeof name), kChartOk);
  EXPECT_EQ(std::string(name), "Tide Station");
  ASSERT_EQ(ChartSelectTextTable(&context_, 1), kChartOk);
  ASSERT_EQ(ChartGetServiceName(&context_, 0, 2, name, sizeof name), kChartOk);
  EXPECT_EQ(std::string(name), "Marina");
  std::vector<uint32_t> found;
  EXPECT_EQ(PageThrough(context_, kAroundThree, 10, found), std::vector<ChartStatus>{kChartOk});
  EXPECT_EQ(found, (std::vector<uint32_t>{1, 3, 2}));
}

}  // namespace chart_ports_test
