// The user data transfer image: its packed layout read by our own reader, a
// full store carried through it (and through a serial line between two
// pseudo-terminal ends), progress by quarters, an image too large to build,
// and images cut short or hostile refused without touching the store.
#include "userdata/transfer_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/serial_ports.h"
#include "kernel/interrupt.h"
#include "kernel/system_lock.h"
#include "support/pty_peer.h"
#include "user_data_content.h"
#include "userdata/transfer_link.h"
#include "usr_layout.h"
#include "support/wait_until.h"

namespace userdata_test {
namespace {

// CRC-8/MAXIM and CRC-16/ARC bit by bit, as their catalogue defines them.
uint8_t Crc8Maxim(const uint8_t* bytes, size_t n) {
  // Works from the lowest bit up, starting from zero. The single byte 0x01 gives 0x5E.
  uint8_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? static_cast<uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
  }
  return crc;
}
// The same scheme with 16 bits, so the byte goes into the low half of the check. The single byte
// 0x01 gives 0xC0C1.
uint16_t Crc16Arc(const uint8_t* bytes, size_t n) {
  uint16_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

// A frame as the line carries it, laid out here.
tBytes Frame(uint8_t command, const tBytes& block, size_t announced) {
  // The first eight bytes are two marks, the command, the length with its high byte first, and two
  // zeros; their own check is the ninth byte. The block follows, then a check of the block alone,
  // high byte first, so a frame is 11 bytes longer than its block. The length is passed separately
  // so that a test can announce one that does not match.
  tBytes frame = {0xAA, 0x55, command, static_cast<uint8_t>(announced >> 16), static_cast<uint8_t>(announced >> 8),
                  static_cast<uint8_t>(announced), 0, 0};
  frame.push_back(Crc8Maxim(frame.data(), frame.size()));
  frame.insert(frame.end(), block.begin(), block.end());
  const uint16_t check = Crc16Arc(block.data(), block.size());
  frame.push_back(static_cast<uint8_t>(check >> 8));
  frame.push_back(static_cast<uint8_t>(check));
  return frame;
}

// A block of length zero gives an empty vector, without its data pointer being used.
tBytes BytesOf(const tByteBlock& block) {
  return block.length > 0 ? tBytes(block.Data(), block.Data() + block.length) : tBytes();
}

// The store's contents as they arrive through an image: a text's bank is not
// sent, so bank-1 letters come back as the bank-0 letters of their codes.
tStoreContents ThroughImage(tStoreContents c) {
  // Ж is code 0xC6 in bank 1; without the bank the same code reads as Æ. Only this one name is
  // translated, so any other bank-1 text added to the filled store needs a line here too. Route
  // points carry waypoints of their own and are changed as well.
  auto plain = [](tUsrWaypoint& w) {
    if (w.name == "\xD0\x96UK") w.name = "\xC3\x86UK";
  };
  for (auto& w : c.waypoints) plain(w);
  for (auto& r : c.routes) {
    for (auto& w : r.points) plain(w);
  }
  return c;
}

class TransferImageTest : public tPointDataTest {
 protected:
  void SetUp() override { Restart(); }

  // The receiving unit, started on first use with a file of its own in the same folder, so that
  // nothing can reach it except through an image. Later calls in the same test give the same unit.
  tPointData& Other() {
    if (!other_) {
      other_ = std::make_unique<tPointData>();
      EXPECT_EQ(other_->store.Start(folder_.File("other.dat").c_str()), 0);
    }
    return *other_;
  }
  tBytes Build(tPointData& unit, int32_t flags, tTransferProgress* progress = nullptr) {
    tByteBlock image;
    EXPECT_EQ(BuildUserDataImage(flags, KeepersOf(unit), progress, image), kUserDataSaved);
    return BytesOf(image);
  }
  int32_t Read(tPointData& unit, const tBytes& image, int32_t flags = kSelectAllKinds) {
    return ReadUserDataImage(flags, image.data(), static_cast<int32_t>(image.size()), KeepersOf(unit), nullptr);
  }

  std::unique_ptr<tPointData> other_;
};

// The image is first taken apart by a separate reader, so that an error made alike in building and
// in reading cannot cancel itself out, and only then handed to the second unit.
TEST_F(TransferImageTest, AFullStoreIsPackedByteByByteAndCarriedToAnEmptyUnit) {
  FillStore(*unit_);
  const tStoreContents sent = ContentsOf(*unit_);
  const tBytes image = Build(*unit_, kSelectAllKinds);

  tUsrContents read;
  ASSERT_TRUE(ReadUsr(image, read));
  EXPECT_EQ(read.version, 2);
  EXPECT_EQ(read.rest, 0u);
  EXPECT_EQ(std::vector<int16_t>(read.slots.begin(), read.slots.end()), sent.slots);
  // The text's character bytes only: no bank escapes.
  const tStoreContents plain = ThroughImage(sent);
  ASSERT_EQ(read.waypoints.size(), plain.waypoints.size());
  for (size_t i = 0; i < read.waypoints.size(); ++i) {
    // Compared with the name as sent but with the single byte 0xC6, since the reader gives the raw
    // bytes of the image, not UTF-8.
    tUsrWaypoint w = sent.waypoints[i];
    if (w.name == "\xD0\x96UK") w.name = "\xC6UK";
    EXPECT_EQ(read.waypoints[i], w) << i;
  }
  // A set flag is 0xFF.
  ASSERT_EQ(read.routes.size(), 2u);
  EXPECT_EQ(read.routes[0].reversed, 0);
  EXPECT_EQ(read.routes[1].reversed, 0xFF);
  EXPECT_EQ(read.icons, sent.icons);
  ASSERT_EQ(read.trails.size(), 2u);
  // A trail's 450 points travel in runs of at most 200, each with its own count in front.
  EXPECT_EQ(read.trails[0].chunks, (std::vector<int16_t>{200, 200, 50}));
  EXPECT_EQ(read.trails[0].shown, 0xFF);
  EXPECT_EQ(read.trails[1].shown, 0);
  for (size_t i = 0; i < read.trails[0].points.size(); ++i) {
    const tUsrPoint& p = read.trails[0].points[i];
    EXPECT_EQ(p.connected, sent.trails[0].points[i].connected ? 0xFF : 0) << i;
  }

  ASSERT_EQ(Read(Other(), image), kUserDataLoaded);
  EXPECT_TRUE(ContentsOf(Other()).SameItems(plain));
  // The image the same unit sent adds nothing there.
  const tBytes again = Build(Other(), kSelectAllKinds);
  ASSERT_EQ(Read(Other(), again), kUserDataLoaded);
  EXPECT_TRUE(ContentsOf(Other()).SameItems(plain));
}

TEST_F(TransferImageTest, NothingSelectedGivesTwelveBytesAndProgressGoesByQuarters) {
  FillStore(*unit_);
  // The version, then a count of zero for each of the four kinds: a kind that is not selected
  // still has its count in the image.
  EXPECT_EQ(Build(*unit_, 0), (tBytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  tProgressLog progress;
  // Each kind has a quarter of the scale. The values are 25 * i / 4 rounded down for i from 0 to
  // 3, so 25 itself is not reported.
  Build(*unit_, kSelectIcons, &progress);
  // One kind of four: the send ends below 100.
  EXPECT_EQ(progress.values, (std::vector<int16_t>{0, 6, 12, 18}));
}

TEST_F(TransferImageTest, AStoreWhoseImageWouldNotFitIsNotBuiltAtAll) {
  const int16_t slot = AddWaypoint(*unit_, MakeWaypoint("LONG", 1, std::string(100, 'x')));
  // 40 routes of 100 points, each point the full 150-byte waypoint.
  for (int32_t r = 0; r < 40; ++r) AddRoute(*unit_, "R" + std::to_string(r), std::vector<int16_t>(100, slot));
  tByteBlock image;
  // Gives the block some contents first, so the checks after the failed build show that it was
  // emptied and its memory given back.
  ASSERT_TRUE(image.Allocate(16));
  EXPECT_EQ(BuildUserDataImage(kSelectAllKinds, KeepersOf(*unit_), nullptr, image), kUserDataSaveFailed);
  EXPECT_EQ(image.length, 0);
  EXPECT_FALSE(image.bytes);
  // Without the routes it fits.
  EXPECT_EQ(Build(*unit_, kSelectWaypoints).size(), 12u + 2 + 30 + 4 + 100);
}

// The receiving unit already has a waypoint, so the test also shows that a refused image takes
// nothing away. The budget is compared too, as bytes claimed while reading must be given back.
TEST_F(TransferImageTest, AnImageCutShortAnywhereAddsNothing) {
  FillStore(*unit_);
  const tBytes image = Build(*unit_, kSelectAllKinds);
  AddWaypoint(Other(), MakeWaypoint("ALREADY", 77));
  const tStoreContents before = ContentsOf(Other());
  const int32_t bytes = Other().store.BytesInUse();
  // Every length up to 400 is tried, then every 89th to save time. The loop stops short of the
  // full size, so each image tried really is incomplete.
  for (size_t cut = 0; cut < image.size(); cut += cut < 400 ? 1 : 89) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(Read(Other(), tBytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut))), kUserDataInvalid);
    // Stops at the first bad length; otherwise one mistake could be reported hundreds of times.
    if (HasFailure()) break;
  }
  EXPECT_TRUE(ContentsOf(Other()).SameItems(before));
  EXPECT_EQ(Other().store.BytesInUse(), bytes);
}

TEST_F(TransferImageTest, HostileLengthsAndCountsAreRefusedAndAddNothing) {
  const tUsrWaypoint w = Plain(MakeWaypoint("W", 1));
  // A good waypoint comes before the bad trail. A reader that added items as it went would leave
  // that waypoint in the store, which the checks after the loop would find.
  auto withTrail = [&](int16_t count, int16_t chunk, int32_t written) {
    tUsrWriter image(0xFF);
    image.Header().Count(1).Count(0).Waypoint(w).Count(0).Count(0).Count(1).TrailHead("T", true, count, 100);
    image.Count(chunk);
    for (int32_t i = 0; i < written; ++i) image.Point({i, -i, 0});
    return image.Get();
  };
  // The route's name has five bytes and ends the image, so a length of 6 reaches just one byte
  // past the end.
  auto withName = [&](int32_t length) {
    tUsrWriter image(0xFF);
    image.Header().Count(1).Count(0).Waypoint(w).Count(1).Bytes().I32(length).Text("ROUTE");
    return image.Get();
  };
  struct tCase {
    const char* what;
    tBytes image;
  };
  // The chunk of 10000 has all its points written, so it can only be refused for its size. A chunk
  // of no points would never bring the trail nearer its count. With the length 2^31 - 1, adding it
  // to a read position would overflow 32 bits.
  const tCase cases[] = {
      {"a chunk of 10000 points", withTrail(10000, 10000, 10000)},
      {"a chunk of no points", withTrail(3, 0, 0)},
      {"a chunk of -200 points", withTrail(3, -200, 0)},
      {"a chunk longer than the image", withTrail(500, 500, 20)},
      {"a name longer than the image", withName(6)},
      {"a name of 2^31 - 1 bytes", withName(0x7FFFFFFF)},
      {"a name of negative length", withName(-5)},
      {"another version", tUsrWriter().Header(1).Count(0).Count(0).Count(0).Count(0).Get()},
      {"32767 icons announced", tUsrWriter().Header().Count(0).Count(0).Count(32767).Icon({1, 2, 3}).Get()},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(*unit_, c.image), kUserDataInvalid);
  }
  // Without data the image is refused even though the length given is 100.
  EXPECT_EQ(ReadUserDataImage(kSelectAllKinds, nullptr, 100, KeepersOf(*unit_), nullptr), kUserDataInvalid);
  EXPECT_TRUE(ContentsOf(*unit_).waypoints.empty());
  EXPECT_TRUE(ContentsOf(*unit_).icons.empty());
}

TEST_F(TransferImageTest, AnyNonZeroFlagByteReadsAsSetAndTrailingZeroCharactersAreDropped) {
  // The byte's value is also put in the trail's name, so the three images give three different
  // trails in the same store.
  for (uint8_t set : {1, 0x80, 0xFF}) {
    tUsrWriter image(set);
    image.Header().Count(0).Count(0).Count(0).Count(1).Text("TRAIL" + std::to_string(set) + std::string(3, '\0'));
    image.Flag(true).Bytes().I16(1).I16(20);
    image.Count(1).Point({5, 6, 1});
    ASSERT_EQ(Read(*unit_, image.Get()), kUserDataLoaded) << int{set};
  }
  const tStoreContents after = ContentsOf(*unit_);
  ASSERT_EQ(after.trails.size(), 3u);
  // Whatever non-zero byte came in, the store holds 1. The three zero characters at the end of
  // each name must be gone.
  for (const auto& trail : after.trails) {
    EXPECT_EQ(trail.shown, 1);
    EXPECT_EQ(trail.name.find('\0'), std::string::npos);
    EXPECT_EQ(trail.points, (std::vector<tUsrPoint>{{5, 6, 1}}));
  }
  EXPECT_EQ(after.trails[0].name, "TRAIL1");
}

// ---------------------------------------------------------------------------
// Over a serial line

class TransferLineTest : public TransferImageTest {
 protected:
  // The system lock is switched on before the port exists, and the wait is needed because a
  // successful OpenPort does not yet mean that the port is open.
  void SetUp() override {
    TransferImageTest::SetUp();
    EnableSystemLock(true);
    ports_ = std::make_unique<tSerialPorts>();
    ASSERT_TRUE(peer_.Ok());
    ASSERT_TRUE(ports_->SetDevicePath(kUserDataPort, peer_.Path().c_str()));
    ASSERT_EQ(ports_->OpenPort(kUserDataPort, 115200, &tUserDataFrameReader::Receive, &reader_),
              tSerialOpenResult::kOpened);
    ASSERT_TRUE(kernel::WaitUntil([&] { return ports_->IsOpen(kUserDataPort); }));
  }
  void TearDown() override {
    // The port goes first: it was given a pointer to reader_ and could still call it, and the lock
    // should stay on as long as the port exists.
    ports_.reset();
    EnableSystemLock(false);
  }

  // The next image the reader takes off the line; empty after timeoutMs.
  tBytes NextImage(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      tByteBlock image;
      bool taken = false;
      {
        // The port hands bytes to the same reader, so taking the image needs the guard. The inner
        // scope ends it before the copy and the sleep, so that reception is not held up.
        tInterruptGuard bracket;
        taken = reader_.TakeImage(image);
      }
      if (taken) return BytesOf(image);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {};
  }
  int32_t Refused() {
    // The counters change as bytes arrive, so they too are read under the guard.
    tInterruptGuard bracket;
    return reader_.RefusedFrames();
  }
  int32_t Dropped() {
    tInterruptGuard bracket;
    return reader_.DroppedBlocks();
  }

  tPtyPeer peer_;
  tUserDataFrameReader reader_;
  std::unique_ptr<tSerialPorts> ports_;
};

TEST_F(TransferLineTest, AStoreGoesOutAsOneFrameAndComesBackWholeIntoAnotherUnit) {
  FillStore(*unit_);
  const tStoreContents sent = ContentsOf(*unit_);
  tByteBlock image;
  ASSERT_EQ(BuildUserDataImage(kSelectAllKinds, KeepersOf(*unit_), nullptr, image), kUserDataSaved);
  tSerialBlockSender sender(*ports_);
  ASSERT_TRUE(sender.SendBlock(image));

  const tBytes expected = Frame(kUserDataOutCommand, BytesOf(image), static_cast<size_t>(image.length));
  const tBytes line = peer_.Read(expected.size(), 10000);
  ASSERT_EQ(line.size(), expected.size());
  // Compared inside EXPECT_TRUE so that a failure does not print both frames in full.
  EXPECT_TRUE(line == expected);

  // The computer hands the same data back, after some noise on the line.
  tBytes back = {0x00, 0xAA, 0x13, 0xAA};
  const tBytes frame = Frame(kUserDataInCommand, BytesOf(image), static_cast<size_t>(image.length));
  back.insert(back.end(), frame.begin(), frame.end());
  ASSERT_TRUE(peer_.WriteAll(back.data(), back.size()));
  const tBytes taken = NextImage(10000);
  ASSERT_EQ(taken, BytesOf(image));
  ASSERT_EQ(Read(Other(), taken), kUserDataLoaded);
  EXPECT_TRUE(ContentsOf(Other()).SameItems(ThroughImage(sent)));
}

TEST_F(TransferLineTest, FramesTooLargeOrWithABadCheckAreNotTaken) {
  AddWaypoint(*unit_, MakeWaypoint("ONE", 1));
  const tBytes image = Build(*unit_, kSelectAllKinds);
  // Announces one byte more than an image holds, and sends a little.
  tBytes huge = Frame(kUserDataInCommand, {}, kTransferImageBytes + 1);
  // Cuts off the check of the empty block and leaves the nine header bytes. Their own check is
  // correct, so the frame is refused for its length alone.
  huge.resize(9);
  tBytes damaged = Frame(kUserDataInCommand, image, image.size());
  // Index 12 is the fourth byte of the image, after the nine of the header, so the header stays
  // valid and only the check of the block fails.
  damaged[12] ^= 0x40;
  tBytes line = huge;
  line.insert(line.end(), damaged.begin(), damaged.end());
  ASSERT_TRUE(peer_.WriteAll(line.data(), line.size()));
  // The wait also gives both frames time to arrive before the counters are read. The oversized one
  // counts as refused at its header, the damaged one as a dropped block.
  EXPECT_TRUE(NextImage(300).empty());
  EXPECT_EQ(Refused(), 1);
  EXPECT_EQ(Dropped(), 1);

  const tBytes good = Frame(kUserDataInCommand, image, image.size());
  // Shows that the reader finds the next frame after both failures and is not still waiting for
  // the bytes the first one announced.
  ASSERT_TRUE(peer_.WriteAll(good.data(), good.size()));
  EXPECT_EQ(NextImage(10000), image);
}

}  // namespace
}  // namespace userdata_test
