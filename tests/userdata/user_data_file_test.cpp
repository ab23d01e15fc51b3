// The user data file's export and import over streams: the layout checked by
// a reader of the tests' own, a full store carried to an empty one, imports
// that add nothing twice, progress, and broken or hostile files refused
// without touching the store.
#include "userdata/user_data_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "user_data_content.h"
#include "usr_layout.h"

namespace userdata_test {
namespace {

// Each test starts with unit_ fresh from Restart and, where it needs a receiver or a sender, takes
// a second unit from Other(). Export and Import call the body functions directly on in-memory
// streams, with the collaborators that KeepersOf draws from the chosen unit, so a test can move
// bytes between the two units without a file on disk.
class UserDataFileTest : public tPointDataTest {
 protected:
  void SetUp() override { Restart(); }

  // A second unit with a record store of its own.
  tPointData& Other() {
    // The second unit is built on first use and kept for the rest of the test. Later calls return
    // the same store, with whatever earlier imports left in it.
    if (!other_) {
      other_ = std::make_unique<tPointData>();
      EXPECT_EQ(other_->store.Start(folder_.File("other.dat").c_str()), 0);
    }
    return *other_;
  }

  // The save result is checked here, so callers look only at the bytes. Pass a progress log to
  // record the percentages reported on the way.
  tBytes Export(tPointData& unit, int32_t flags, tTransferProgress* progress = nullptr) {
    int32_t result = -1;
    tBytes bytes = Written([&](tStream& out) { result = ExportUserDataBody(flags, out, KeepersOf(unit), progress); });
    EXPECT_EQ(result, kUserDataSaved);
    return bytes;
  }
  int32_t Import(tPointData& unit, const tBytes& bytes, int32_t flags, tTransferProgress* progress = nullptr) {
    // The length given to the import is the full size of the vector. In the tests of cut files it
    // therefore agrees with the bytes that are there, and only the content gives the cut away.
    tReadStream in(bytes);
    return ImportUserDataBody(flags, *in, static_cast<int64_t>(bytes.size()), KeepersOf(unit), progress);
  }

  std::unique_ptr<tPointData> other_;
};

// Two checks in one: the exported bytes are compared field by field through the tests' own reader,
// then imported into an empty unit and compared as store contents. An error made alike in export
// and import would pass the second check but not the first.
TEST_F(UserDataFileTest, AFullStoreIsWrittenInTheFileLayoutAndCarriedWholeToAnEmptyUnit) {
  FillStore(*unit_);
  const tStoreContents sent = ContentsOf(*unit_);
  const tBytes file = Export(*unit_, kSelectAllKinds);

  tUsrContents read;
  // A failed read must end the test here, since the comparisons below index into what was read.
  ASSERT_TRUE(ReadUsr(file, read));
  EXPECT_EQ(read.version, 2);
  EXPECT_EQ(read.reserved, 0);
  EXPECT_EQ(read.rest, 0u);
  // Waypoints in slot order with their slots.
  EXPECT_EQ(std::vector<int16_t>(read.slots.begin(), read.slots.end()), sent.slots);
  ASSERT_EQ(read.waypoints.size(), sent.waypoints.size());
  for (size_t i = 0; i < read.waypoints.size(); ++i) {
    // The store contents give this name in UTF-8, where its first letter takes the two bytes D0
    // 96. The file holds that letter as the single byte C6 between a switch to bank 1 and a switch
    // back to bank 0, so the expected value is rewritten before comparing.
    tUsrWaypoint w = sent.waypoints[i];
    // Texts in the file's 8-bit form: a bank-1 letter behind its escape.
    if (w.name == "\xD0\x96UK") w.name = "|1|\xC6|0|UK";
    EXPECT_EQ(read.waypoints[i], w) << i;
  }
  // Routes with the full waypoint behind every point, flags as 0 or 1.
  ASSERT_EQ(read.routes.size(), 2u);
  // Sizes are asserted for both routes, while the points themselves are compared in full for route
  // 1 below.
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(read.routes[r].name, sent.routes[r].name);
    EXPECT_EQ(read.routes[r].reversed, sent.routes[r].reversed);
    ASSERT_EQ(read.routes[r].points.size(), sent.routes[r].points.size());
  }
  EXPECT_EQ(read.routes[1].reversed, 1);
  EXPECT_EQ(read.routes[1].points, sent.routes[1].points);
  EXPECT_EQ(read.icons, sent.icons);
  // Trails in chunks of 200.
  ASSERT_EQ(read.trails.size(), 2u);
  // 450 points split into two full chunks and a remainder: 200 + 200 + 50. The count in the
  // trail's head is the total, not the number of chunks.
  EXPECT_EQ(read.trails[0].chunks, (std::vector<int16_t>{200, 200, 50}));
  EXPECT_EQ(read.trails[0].count, 450);
  EXPECT_EQ(read.trails[0].maximum, 2000);
  EXPECT_EQ(read.trails[0].shown, 1);
  EXPECT_EQ(read.trails[0].points, sent.trails[0].points);
  EXPECT_EQ(read.trails[1].chunks, (std::vector<int16_t>{3}));
  EXPECT_EQ(read.trails[1].shown, 0);

  ASSERT_EQ(Import(Other(), file, kSelectAllKinds), kUserDataLoaded);
  const tStoreContents arrived = ContentsOf(Other());
  EXPECT_TRUE(arrived.SameItems(sent));
  // Route points name the waypoints the import placed, never copies.
  EXPECT_EQ(arrived.waypoints.size(), sent.waypoints.size());
  const auto& sentSlots = sent.routes[1].slots;
  const auto& arrivedSlots = arrived.routes[1].slots;
  // Slot numbers may differ between the two stores, so only the pattern is compared: two points
  // share a slot on arrival exactly when they shared one before. Slots 4, 7, 4 could arrive as 0,
  // 1, 0, but not as 0, 1, 2, which would mean a copied waypoint.
  for (size_t i = 0; i < sentSlots.size(); ++i) {
    for (size_t j = 0; j < sentSlots.size(); ++j) {
      EXPECT_EQ(sentSlots[i] == sentSlots[j], arrivedSlots[i] == arrivedSlots[j]) << i << ", " << j;
    }
  }
  ExpectItemsReferToTheirRecords(Other());
}

TEST_F(UserDataFileTest, NothingSelectedWritesTheHeaderAndFourEmptyCountsOnly) {
  FillStore(*unit_);
  tProgressLog progress;
  // Twelve bytes: version 2 with its low byte first, a reserved zero of two bytes, then four
  // 16-bit counts of zero for waypoints, routes, icons and trails. An unselected kind still writes
  // its count, because the reader finds the sections by their order alone.
  EXPECT_EQ(Export(*unit_, 0, &progress), (tBytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(progress.values.empty());
}

TEST_F(UserDataFileTest, AFileImportedTwiceOrIntoTheStoreItCameFromAddsNothingMore) {
  FillStore(*unit_);
  // The first half imports into the store the file came from, the second imports twice into
  // another one. Both rely on the import recognising items that are already there.
  const tStoreContents before = ContentsOf(*unit_);
  const tBytes file = Export(*unit_, kSelectAllKinds);
  ASSERT_EQ(Import(*unit_, file, kSelectAllKinds), kUserDataLoaded);
  EXPECT_TRUE(ContentsOf(*unit_).SameItems(before));

  ASSERT_EQ(Import(Other(), file, kSelectAllKinds), kUserDataLoaded);
  const tStoreContents once = ContentsOf(Other());
  // Equal contents alone would not show space lost to a second copy of a record, so the bytes in
  // use are compared as well.
  const int32_t bytes = Other().store.BytesInUse();
  ASSERT_EQ(Import(Other(), file, kSelectAllKinds), kUserDataLoaded);
  EXPECT_TRUE(ContentsOf(Other()).SameItems(once));
  EXPECT_EQ(Other().store.BytesInUse(), bytes);
}

TEST_F(UserDataFileTest, ARoutePointThatRepeatsAStoredWaypointNamesItsSlot) {
  const tWaypoint shared = MakeWaypoint("SHARED", 4, "kept");
  // The waypoint section is empty and only routes are selected below, so the waypoints can come
  // from nowhere but the route's points, which carry them in full.
  const tBytes file = tUsrWriter()
                          .Header()
                          .Count(0)
                          .Count(1)
                          .Text("VIA SHARED")
                          .Count(2)
                          .Flag(false)
                          .Waypoint(Plain(shared))
                          .Waypoint(Plain(MakeWaypoint("NEW", 5)))
                          .Count(0)
                          .Count(0)
                          .Get();
  // Another waypoint goes in first, so that the shared one is not the first in the store and the
  // slot check means more than "the first waypoint was taken".
  AddWaypoint(*unit_, MakeWaypoint("FIRST", 1));
  const int16_t slot = AddWaypoint(*unit_, shared);
  ASSERT_EQ(Import(*unit_, file, kSelectRoutes), kUserDataLoaded);
  const tStoreContents after = ContentsOf(*unit_);
  ASSERT_EQ(after.routes.size(), 1u);
  EXPECT_EQ(after.routes[0].slots[0], slot);
  // The other point had no twin: it was added.
  EXPECT_EQ(after.waypoints.size(), 3u);
  EXPECT_EQ(after.routes[0].points[1], Plain(MakeWaypoint("NEW", 5)));
}

TEST_F(UserDataFileTest, ProgressCountsItemsWithinTheSelectedKinds) {
  // The icon is stored but not selected. It must take no share of the progress, which is split
  // between the two selected kinds only.
  for (int32_t n = 0; n < 3; ++n) AddWaypoint(*unit_, MakeWaypoint("P" + std::to_string(n), n));
  AddTrail(*unit_, "T", 450);
  AddIcon(*unit_, 1);
  const int32_t flags = kSelectWaypoints | kSelectTrails;
  tProgressLog exported;
  const tBytes file = Export(*unit_, flags, &exported);
  // Two kinds: waypoints 0, 33, 66 of the first half; the trail's chunks
  // starting at points 0, 200 and 400 of the second.
  EXPECT_EQ(exported.values, (std::vector<int16_t>{0, 16, 33, 50, 72, 94}));
  tProgressLog imported;
  ASSERT_EQ(Import(Other(), file, flags, &imported), kUserDataLoaded);
  // On import a chunk counts the points read so far, itself included.
  EXPECT_EQ(imported.values, (std::vector<int16_t>{0, 16, 33, 72, 94, 100}));
}

// A chunk may carry more points than its trail counts: all are taken, and
// progress ends at 100.
TEST_F(UserDataFileTest, AChunkBeyondTheTrailsCountIsTakenAndProgressStopsAt100) {
  tUsrWriter file;
  // The head counts 5 points but the single chunk brings 10. Unlimited, the one report would be 10
  // * 100 / 5 = 200.
  file.Header().Count(0).Count(0).Count(0).Count(1).TrailHead("OVER", true, 5, 100).Count(10);
  for (int32_t i = 0; i < 10; ++i) file.Point({i, i, 1});
  tProgressLog progress;
  ASSERT_EQ(Import(*unit_, file.Get(), kSelectTrails, &progress), kUserDataLoaded);
  EXPECT_EQ(progress.values, (std::vector<int16_t>{100}));
  ASSERT_EQ(ContentsOf(*unit_).trails.size(), 1u);
  EXPECT_EQ(ContentsOf(*unit_).trails[0].points.size(), 10u);
}

TEST_F(UserDataFileTest, OnlyTheSelectedKindsAreAddedAndTheOthersAreReadThrough) {
  FillStore(*unit_);
  const tStoreContents sent = ContentsOf(*unit_);
  const tBytes file = Export(*unit_, kSelectAllKinds);
  // Trails are the last section and the layout stores no section lengths, so the import has to
  // parse the waypoints, routes and icons to reach them, though it adds none of them.
  ASSERT_EQ(Import(Other(), file, kSelectTrails), kUserDataLoaded);
  tStoreContents arrived = ContentsOf(Other());
  EXPECT_TRUE(arrived.waypoints.empty());
  EXPECT_TRUE(arrived.routes.empty());
  EXPECT_TRUE(arrived.icons.empty());
  EXPECT_EQ(arrived.trails, sent.trails);
}

TEST_F(UserDataFileTest, AFileOfAnotherVersionIsRefusedBeforeAnythingIsAdded) {
  // 0x0200 is version 2 with its bytes swapped, so a reader taking the version in the wrong byte
  // order would accept it.
  for (uint16_t version : {0, 1, 3, 0x0200}) {
    SCOPED_TRACE(version);
    // This input also ends right after the first waypoint's slot. The one built next is complete
    // apart from its version, so there nothing but the version can be the ground for refusal.
    const tBytes file = tUsrWriter().Header(version).Count(1).Bytes().I16(0).Get();
    tBytes full = tUsrWriter(1).Header(version).Count(1).Raw({0, 0}).Waypoint(Plain(MakeWaypoint("X", 1))).Get();
    // The empty route, icon and trail counts complete the layout.
    for (int i = 0; i < 3; ++i) full.insert(full.end(), {0, 0});
    EXPECT_EQ(Import(*unit_, full, kSelectAllKinds), kUserDataInvalid);
    EXPECT_EQ(Import(*unit_, file, kSelectAllKinds), kUserDataInvalid);
  }
  EXPECT_TRUE(ContentsOf(*unit_).waypoints.empty());
}

// Every file cut short, whatever the cut, adds nothing and leaves the store
// exactly as it was.
TEST_F(UserDataFileTest, AFileCutShortAnywhereAddsNothing) {
  FillStore(*unit_);
  const tBytes file = Export(*unit_, kSelectAllKinds);
  // The receiving store already holds a waypoint. A refusal that emptied the store would otherwise
  // look the same as one that left it alone.
  AddWaypoint(Other(), MakeWaypoint("ALREADY", 77));
  const tStoreContents before = ContentsOf(Other());
  const int32_t bytes = Other().store.BytesInUse();
  // Free records are counted too, since a record taken and not given back would not show in the
  // contents.
  const int32_t free = Other().records.FreeCount();
  // Lengths from 0 to 400 are tried one by one, which cuts inside every kind of field of the
  // header and the first waypoint. Beyond that, every 97th length is tried.
  for (size_t cut = 0; cut < file.size(); cut += cut < 400 ? 1 : 97) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(Import(Other(), tBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)), kSelectAllKinds),
              kUserDataInvalid);
    // One failing cut ends the loop, because a store changed by it would make the later cuts fail
    // too.
    if (HasFailure()) break;
  }
  EXPECT_TRUE(ContentsOf(Other()).SameItems(before));
  EXPECT_EQ(Other().store.BytesInUse(), bytes);
  EXPECT_EQ(Other().records.FreeCount(), free);
}

TEST_F(UserDataFileTest, HostileCountsAndChunksAreRefusedAndAddNothing) {
  const tUsrWaypoint w = Plain(MakeWaypoint("W", 1));
  // Builds a file with a sound waypoint ahead of the trail under test, so that a partial import
  // would leave something to find. The arguments are the count in the trail's head, the length the
  // chunk announces and the points really written, which may all disagree. The second Count call
  // writes the waypoint's slot, also a 16-bit number.
  auto trailWithChunk = [&](int16_t count, int16_t chunk, int32_t pointsWritten) {
    tUsrWriter file;
    file.Header().Count(1).Count(0).Waypoint(w).Count(0).Count(0).Count(1).TrailHead("T", true, count, 100);
    file.Count(chunk);
    for (int32_t i = 0; i < pointsWritten; ++i) file.Point({i, i, 1});
    return file.Get();
  };
  struct tCase {
    const char* what;
    tBytes file;
  };
  // The first case carries all of its 10000 points, 90000 bytes at 9 bytes each, and is refused
  // although nothing is missing. The chunks of 32767 and 300 points announce more than follows.
  // The text of 1000 bytes lies within the stream's 0..1024, so it counts as a real length with
  // only 5 bytes behind it.
  const tCase cases[] = {
      {"a chunk of 10000 points", trailWithChunk(10000, 10000, 10000)},
      {"a chunk of 32767 points", trailWithChunk(32767, 32767, 0)},
      {"a chunk of no points", trailWithChunk(5, 0, 0)},
      {"a chunk of -3 points", trailWithChunk(5, -3, 0)},
      {"a chunk longer than the file", trailWithChunk(300, 300, 2)},
      {"32767 waypoints announced, one there",
       tUsrWriter().Header().Count(32767).Count(0).Waypoint(w).Count(0).Count(0).Count(0).Get()},
      {"a text longer than the file",
       tUsrWriter().Header().Count(0).Count(1).Bytes().I32(1000).Text("ROUTE").Get()},
      {"no trail count", tUsrWriter().Header().Count(0).Count(0).Count(0).Get()},
  };
  // The cases share one store, so anything that any of them left behind shows in the checks after
  // the loop.
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Import(*unit_, c.file, kSelectAllKinds), kUserDataInvalid);
  }
  const tStoreContents after = ContentsOf(*unit_);
  EXPECT_TRUE(after.waypoints.empty());
  EXPECT_TRUE(after.trails.empty());
}

// The stream's rule for texts holds: a count outside 0..1024 reads as an
// empty text and takes no bytes.
TEST_F(UserDataFileTest, ATextCountOutsideTheStreamsRangeReadsAsAnEmptyName) {
  // After the four bytes of the count 5000 come, with no text between, the shown flag, the point
  // count 1, the maximum 10, a chunk length of 1 and the point 7, 8, 0. They land in the right
  // fields only if the name takes no bytes.
  const tBytes file = tUsrWriter()
                          .Header()
                          .Count(0)
                          .Count(0)
                          .Count(0)
                          .Count(1)
                          .Raw(tByteBuilder().I32(5000).Get())
                          .Flag(true)
                          .Bytes()
                          .I16(1)
                          .I16(10)
                          .I16(1)
                          .I32(7)
                          .I32(8)
                          .U8(0)
                          .Get();
  ASSERT_EQ(Import(*unit_, file, kSelectAllKinds), kUserDataLoaded);
  const tStoreContents after = ContentsOf(*unit_);
  ASSERT_EQ(after.trails.size(), 1u);
  EXPECT_EQ(after.trails[0].name, "");
  EXPECT_EQ(after.trails[0].points, (std::vector<tUsrPoint>{{7, 8, 0}}));
}

TEST_F(UserDataFileTest, AStoreThatRefusesStopsTheImportAndDropsTheHalfBuiltRoute) {
  // A route of 101 points: the store takes 100.
  tUsrWriter file;
  // The raw pairs are the waypoints' slots, 0 and 1, low byte first.
  file.Header().Count(2).Raw({0, 0}).Waypoint(Plain(MakeWaypoint("A", 1))).Raw({1, 0});
  file.Waypoint(Plain(MakeWaypoint("B", 2))).Count(1).Text("TOO LONG").Count(101).Flag(false);
  // Every point repeats waypoint A, which the file has already placed, so the route brings no
  // waypoint of its own and the count of 2 below stays exact.
  for (int32_t p = 0; p < 101; ++p) file.Waypoint(Plain(MakeWaypoint("A", 1)));
  file.Count(1).Icon({1, 2, 3}).Count(0);
  // The file itself is well formed, so the result is a refusal by the store and not an invalid
  // file. Unlike a broken layout, it shows up only while items are being added, which is why
  // earlier items remain.
  ASSERT_EQ(Import(*unit_, file.Get(), kSelectAllKinds), kUserDataRefused);
  const tStoreContents after = ContentsOf(*unit_);
  // What came before the refusal stays; the route and what follows do not.
  EXPECT_EQ(after.waypoints.size(), 2u);
  EXPECT_TRUE(after.routes.empty());
  EXPECT_TRUE(after.icons.empty());
  ExpectItemsReferToTheirRecords(*unit_);
}

TEST_F(UserDataFileTest, AStoreOverItsBudgetRefusesAndKeepsWhatWasAddedBefore) {
  FillStore(Other());
  const tBytes file = Export(Other(), kSelectAllKinds);
  // How many waypoints fit is not pinned down: the checks below ask for at least one and fewer
  // than six. Trails come last in the file, so none may arrive after the refusal.
  unit_->LeaveBudget(3 * (kWaypointCost + 8));
  ASSERT_EQ(Import(*unit_, file, kSelectAllKinds), kUserDataRefused);
  const tStoreContents after = ContentsOf(*unit_);
  EXPECT_GE(after.waypoints.size(), 1u);
  EXPECT_LT(after.waypoints.size(), 6u);
  EXPECT_TRUE(after.trails.empty());
  ExpectItemsReferToTheirRecords(*unit_);
}

// A stream that holds a few bytes at a time and refills from its source.
class tWindowStream : public tStream {
 public:
  // The buffer is announced as holding 0 bytes, so the first read has to refill. The stream keeps
  // a pointer into window_, which must therefore not be resized afterwards.
  tWindowStream(tBytes source, int32_t window) : source_(std::move(source)), window_(static_cast<size_t>(window)) {
    SetBuffer(window_.data(), 0);
  }
  // Each call overwrites the window, so bytes already passed are gone and the reader cannot go
  // back to them. A source of 20 bytes with a window of 7 gives 7, 7 and 6 bytes, then false with
  // an empty window.
  bool Refill() override {
    const size_t n = std::min(window_.size(), source_.size() - next_);
    if (n > 0) std::memcpy(window_.data(), source_.data() + next_, n);
    next_ += n;
    readPos_ = 0;
    size_ = static_cast<int32_t>(n);
    return n > 0;
  }
  bool Flush() override { return false; }

 private:
  tBytes source_;
  size_t next_ = 0;
  tBytes window_;
};

TEST_F(UserDataFileTest, AStreamThatRefillsIsReadWholeAndStopsWhereItBreaks) {
  FillStore(Other());
  const tStoreContents sent = ContentsOf(Other());
  const tBytes file = Export(Other(), kSelectAllKinds);
  // Seven is not a multiple of the 2-byte and 4-byte fields, so numbers straddle the refills and
  // have to be put together across them.
  tWindowStream whole(file, 7);
  ASSERT_EQ(ImportUserDataBody(kSelectAllKinds, whole, static_cast<int64_t>(file.size()), KeepersOf(*unit_), nullptr),
            kUserDataLoaded);
  EXPECT_TRUE(ContentsOf(*unit_).SameItems(sent));

  // Cut inside the long trail's points: the refills cannot be undone, so
  // the import goes in one walk, keeps what came before the trail and drops
  // the trail it was building.
  const size_t cut = file.size() - 100;
  // A third unit, since unit_ and Other() both hold the full contents by now.
  tPointData fresh;
  ASSERT_EQ(fresh.store.Start(folder_.File("fresh.dat").c_str()), 0);
  // The last trail is short, 3 points of 9 bytes and a head, so 100 bytes back from the end falls
  // into the 450-point trail before it.
  tWindowStream broken(tBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)), 7);
  EXPECT_EQ(ImportUserDataBody(kSelectAllKinds, broken, static_cast<int64_t>(cut), KeepersOf(fresh), nullptr),
            kUserDataInvalid);
  // This is the opposite outcome to the cut files held whole in memory, where nothing is added:
  // here the waypoints and icons that came before the break stay.
  const tStoreContents kept = ContentsOf(fresh);
  EXPECT_EQ(kept.waypoints, sent.waypoints);
  EXPECT_EQ(kept.icons, sent.icons);
  EXPECT_TRUE(kept.trails.empty());
  ExpectItemsReferToTheirRecords(fresh);
}

TEST_F(UserDataFileTest, AnyNonZeroFlagByteReadsAsSet) {
  // 0x80 has its lowest bit clear and 0xFF has all bits set, so neither a test of bit 0 nor a
  // comparison with 1 would pass.
  for (uint8_t set : {1, 0x80, 0xFF}) {
    SCOPED_TRACE(int{set});
    tUsrWriter file(set);
    // The set value is part of the name, giving F1, F128 and F255, so the three trails differ and
    // none can be taken for a repeat of another.
    file.Header().Count(0).Count(0).Count(0).Count(1).TrailHead("F" + std::to_string(set), true, 1, 10);
    file.Count(1).Point({1, 1, 1});
    ASSERT_EQ(Import(*unit_, file.Get(), kSelectAllKinds), kUserDataLoaded);
  }
  for (const auto& trail : ContentsOf(*unit_).trails) EXPECT_EQ(trail.shown, 1) << trail.name;
}

}  // namespace
}  // namespace userdata_test
