#include "graphics/pixel_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/heap.h"
#include "kernel/shared_ptr.h"
#include "kernel/stream.h"

using namespace graphics;

namespace {

using tBytes = std::vector<uint8_t>;

class PixelBufferTest : public ::testing::Test {
 protected:
  // Other tests of the program may keep heap blocks; only this test's own
  // count.
  void SetUp() override { before_ = GetHeapBytesInUse(); }
  // Every array a test made has gone with its last holder.
  void TearDown() override { EXPECT_EQ(GetHeapBytesInUse(), before_); }
  uint32_t Held() const { return GetHeapBytesInUse() - before_; }

 private:
  uint32_t before_ = 0;
};

int32_t CountOf(const tPixelBuffer& b) {
  return *SharedCountWord(b.Pixels());
}

// A 3 x 2 buffer, top row 1 2 3, bottom row 4 5 6.
tPixelBuffer ThreeByTwo() {
  tPixelBuffer b(PackSize(3, 2));
  const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
  std::memcpy(b.Pixels(), bytes, 6);
  return b;
}

tBytes Written(const tStream& s) {
  return tBytes(s.Buffer(), s.Buffer() + s.WritePosition());
}

void Load(tMemoryStream& m, const tBytes& bytes) {
  m.Grow(static_cast<int32_t>(bytes.size()));
  std::memcpy(m.Buffer(), bytes.data(), bytes.size());
  m.SetWritePosition(static_cast<int32_t>(bytes.size()));
}

TEST_F(PixelBufferTest, SizesAndTheirArrays) {
  struct tCase {
    int16_t width, height;
    bool pixels;
  };
  const tCase cases[] = {{3, 2, true},  {1, 1, true},    {5, 0, false}, {0, 7, false},
                         {0, 0, false}, {-3, -2, false}, {-1, 4, false}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    tPixelBuffer b(PackSize(c.width, c.height));
    int16_t w = 99, h = 99;
    b.GetSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(b.Pixels() != nullptr, c.pixels);
    if (c.pixels) {
      EXPECT_EQ(SharedArrayCount(b.Pixels()), c.width * c.height);
      EXPECT_EQ(CountOf(b), -2);  // one holder
    }
  }
  tPixelBuffer empty;
  EXPECT_EQ(empty.Pixels(), nullptr);
  EXPECT_EQ(empty.PackedSize(), 0u);
}

TEST_F(PixelBufferTest, PackedSizeKeepsWidthLowAndHeightHigh) {
  EXPECT_EQ(PackSize(3, 2), 0x00020003u);
  EXPECT_EQ(PackSize(-1, 1), 0x0001FFFFu);
  EXPECT_EQ(PackedWidth(0x00020003u), 3);
  EXPECT_EQ(PackedHeight(0xFFFE0003u), -2);
}

TEST_F(PixelBufferTest, SetSizeWithAZeroHalfReleasesTheArray) {
  tPixelBuffer b(PackSize(40, 30));
  ASSERT_NE(b.Pixels(), nullptr);
  EXPECT_GE(Held(), 1200u);
  b.SetSize(PackSize(40, 0));
  EXPECT_EQ(b.Pixels(), nullptr);
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_EQ(Held(), 0u);
  // A new size with both halves gives a fresh array of that many bytes.
  b.SetSize(PackSize(2, 5));
  ASSERT_NE(b.Pixels(), nullptr);
  EXPECT_EQ(SharedArrayCount(b.Pixels()), 10);
}

TEST_F(PixelBufferTest, SetSizeGivesEveryHolderOfTheOldArrayItsOwnBytes) {
  tPixelBuffer a = ThreeByTwo();
  tPixelBuffer b = a;
  b.SetSize(PackSize(2, 2));
  EXPECT_NE(b.Pixels(), a.Pixels());
  EXPECT_EQ(CountOf(a), -2);
  EXPECT_EQ(a.Pixels()[5], 6);
}

TEST_F(PixelBufferTest, AFailedAllocationKeepsTheSizeWithoutPixels) {
  tPixelBuffer b = ThreeByTwo();
  b.SetSize(PackSize(32000, 32000));  // far beyond the heap
  EXPECT_EQ(b.Pixels(), nullptr);
  EXPECT_EQ(b.Width(), 32000);
  EXPECT_EQ(b.Height(), 32000);
}

TEST_F(PixelBufferTest, CopiesShareTheArrayAndCountTheirHolders) {
  tPixelBuffer a = ThreeByTwo();
  EXPECT_EQ(CountOf(a), -2);
  {
    tPixelBuffer b(a);
    tPixelBuffer c;
    c = a;
    EXPECT_EQ(b.Pixels(), a.Pixels());
    EXPECT_EQ(c.Pixels(), a.Pixels());
    EXPECT_EQ(c.Width(), 3);
    EXPECT_EQ(c.Height(), 2);
    EXPECT_EQ(CountOf(a), -4);
    // Nothing copies on write: a change through one holder shows in all.
    b.Pixels()[0] = 77;
    EXPECT_EQ(a.Pixels()[0], 77);
  }
  EXPECT_EQ(CountOf(a), -2);
}

TEST_F(PixelBufferTest, AssigningReleasesTheOldArray) {
  tPixelBuffer a = ThreeByTwo();
  const uint32_t one = Held();
  tPixelBuffer b(PackSize(3, 2));
  EXPECT_GT(Held(), one);
  b = a;
  EXPECT_EQ(Held(), one);
  EXPECT_EQ(CountOf(a), -3);
}

TEST_F(PixelBufferTest, FromDataTakesOneMoreReferenceAndSetDataSwapsArrays) {
  void* bytes = AllocArrayBlock(6, 1);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(*SharedCountWord(bytes), -1);  // a fresh block nobody holds yet
  tPixelBuffer a(PackSize(3, 2), bytes);
  EXPECT_EQ(a.Pixels(), bytes);
  EXPECT_EQ(*SharedCountWord(bytes), -2);
  tPixelBuffer b(PackSize(3, 2), bytes);
  EXPECT_EQ(*SharedCountWord(bytes), -3);

  // The array it already holds: nothing changes.
  b.SetData(bytes);
  EXPECT_EQ(*SharedCountWord(bytes), -3);

  // Another array: taken, and the old one let go (the size stays).
  tPixelBuffer other(PackSize(2, 3));
  b.SetData(other.Pixels());
  EXPECT_EQ(b.Pixels(), other.Pixels());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(*SharedCountWord(bytes), -2);
  EXPECT_EQ(CountOf(other), -3);
  b.SetData(nullptr);
  EXPECT_EQ(b.Pixels(), nullptr);
  EXPECT_EQ(CountOf(other), -2);
}

TEST_F(PixelBufferTest, BytesOutsideTheHeapAreSharedWithoutCounting) {
  // Writable bytes with a guard in front: a buffer that counted them would
  // write its count where a heap array keeps its header words.
  uint8_t storage[16 + 4 + 4];
  std::memset(storage, 0x5A, sizeof storage);
  uint8_t* pixels = storage + 16;
  const uint8_t values[4] = {9, 8, 7, 6};
  std::memcpy(pixels, values, sizeof values);
  {
    tPixelBuffer a(PackSize(2, 2), pixels);
    tPixelBuffer b = a;
    tPixelBuffer c(PackSize(1, 1));
    c = b;
    EXPECT_EQ(c.Pixels(), pixels);
    EXPECT_EQ(SharedCountWord(c.Pixels()), nullptr);
  }
  for (size_t i = 0; i < sizeof storage; ++i) {
    if (i < 16 || i >= 20) {
      EXPECT_EQ(storage[i], 0x5A) << "byte " << i;
    }
  }
  EXPECT_EQ(tBytes(pixels, pixels + 4), tBytes(values, values + 4));
}

TEST_F(PixelBufferTest, StreamFormIsTheSizeAsAPointThenTheRows) {
  tBytes written;
  {
    tMemoryStream m;
    WritePixelBuffer(m, ThreeByTwo());
    written = Written(m);
  }
  EXPECT_EQ(written, (tBytes{3, 0, 2, 0, 1, 2, 3, 4, 5, 6}));

  tMemoryStream m;
  Load(m, written);
  tPixelBuffer back(PackSize(9, 9));
  ReadPixelBuffer(m, back);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.Height(), 2);
  ASSERT_NE(back.Pixels(), nullptr);
  EXPECT_EQ(tBytes(back.Pixels(), back.Pixels() + 6), (tBytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(m.ReadPosition(), 10);
  EXPECT_FALSE(m.ReadPastEnd());
}

TEST_F(PixelBufferTest, StreamFormsWithoutPixels) {
  struct tCase {
    tPixelBuffer buffer;
    tBytes bytes;
  };
  tCase cases[] = {
      {tPixelBuffer(), {0, 0, 0, 0}},
      {tPixelBuffer(PackSize(5, 0)), {5, 0, 0, 0}},
      {tPixelBuffer(PackSize(-2, -1)), {0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (tCase& c : cases) {
    tMemoryStream m;
    WritePixelBuffer(m, c.buffer);
    EXPECT_EQ(Written(m), c.bytes);
    tPixelBuffer back = ThreeByTwo();
    ReadPixelBuffer(m, back);
    EXPECT_EQ(back.PackedSize(), c.buffer.PackedSize());
    EXPECT_EQ(back.Pixels(), nullptr);
    EXPECT_EQ(m.ReadPosition(), 4);
  }
}

// A buffer whose array could not be had still writes a readable form: its
// size and zeros for the pixels.
TEST_F(PixelBufferTest, ABufferThatLostItsArrayWritesZeros) {
  tPixelBuffer b(PackSize(2, 2), nullptr);
  tMemoryStream m;
  WritePixelBuffer(m, b);
  EXPECT_EQ(Written(m), (tBytes{2, 0, 2, 0, 0, 0, 0, 0}));
}

TEST_F(PixelBufferTest, ShortStreams) {
  struct tCase {
    tBytes bytes;
    int16_t width, height;
    tBytes pixels;  // empty: no array
  };
  const tCase cases[] = {
      // The pixels run out: the rest stay as the fresh array had them.
      {{3, 0, 2, 0, 1, 2, 3}, 3, 2, {1, 2, 3, 0, 0, 0}},
      {{1, 0, 1, 0}, 1, 1, {0}},
      // The height is cut off: it counts as 0, so there are no pixels.
      {{3, 0, 2}, 3, 0, {}},
      {{}, 0, 0, {}},
  };
  for (const tCase& c : cases) {
    tMemoryStream m;
    if (!c.bytes.empty()) Load(m, c.bytes);
    tPixelBuffer b = ThreeByTwo();
    ReadPixelBuffer(m, b);
    EXPECT_EQ(b.Width(), c.width);
    EXPECT_EQ(b.Height(), c.height);
    if (c.pixels.empty()) {
      EXPECT_EQ(b.Pixels(), nullptr);
    } else {
      ASSERT_NE(b.Pixels(), nullptr);
      EXPECT_EQ(tBytes(b.Pixels(), b.Pixels() + c.pixels.size()), c.pixels);
    }
  }
}

// A size too big for the heap leaves the buffer without pixels, and the
// pixel bytes are stepped over so that what follows is read in its place.
TEST_F(PixelBufferTest, ReadingASizeTooBigForTheHeapSkipsThePixels) {
  tMemoryStream m;
  Load(m, {0xB8, 0x0B, 0xB8, 0x0B, 1, 2, 3, 4, 5});  // 3000 x 3000
  tPixelBuffer b;
  ReadPixelBuffer(m, b);
  EXPECT_EQ(b.Width(), 3000);
  EXPECT_EQ(b.Height(), 3000);
  EXPECT_EQ(b.Pixels(), nullptr);
  EXPECT_EQ(m.ReadPosition(), 9);
}

TEST_F(PixelBufferTest, ArraysOfBuffersReleaseEveryElement) {
  tPixelBuffer* arr = HeapNewArray<tPixelBuffer>(3);
  ASSERT_NE(arr, nullptr);
  tPixelBuffer kept = ThreeByTwo();
  arr[0] = kept;
  arr[1].SetSize(PackSize(10, 10));
  arr[2].SetSize(PackSize(4, 4));
  {
    tPixelBufferArray holder(arr);
    EXPECT_EQ(holder.Count(), 3);
    EXPECT_EQ(CountOf(kept), -3);
  }
  // The elements went with the block: the shared array is back to one
  // holder and nothing else is left.
  EXPECT_EQ(CountOf(kept), -2);
  kept = tPixelBuffer();
  EXPECT_EQ(Held(), 0u);
}

}  // namespace
