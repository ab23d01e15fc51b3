#include "graphics/static_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/bmp_writer.h"
#include "kernel/heap.h"
#include "kernel/shared_ptr.h"

using namespace graphics;

namespace {

constexpr tImageKind S = tImageKind::kScheme;
constexpr tImageKind V = tImageKind::kColourValue;

struct tExpected {
  int16_t list;
  int16_t index;
  tImageKind kind;
  int16_t width;
  int16_t height;
};

// The table of built-in pictures: list 0 by index, list 2 by index, then the
// two pictures of no list.
std::vector<tExpected> ExpectedImages() {
  std::vector<tExpected> e;
  auto add = [&](int16_t list, int first, int last, tImageKind kind, int16_t w, int16_t h) {
    for (int i = first; i <= last; ++i) e.push_back({list, static_cast<int16_t>(i), kind, w, h});
  };
  add(0, 0, 0, S, 2, 2);
  add(0, 1, 1, S, 4, 4);
  add(0, 8, 9, S, 7, 4);
  add(0, 10, 13, S, 4, 7);
  add(0, 30, 33, S, 11, 11);
  add(0, 44, 45, V, 11, 11);
  add(0, 53, 55, V, 15, 15);
  add(0, 63, 64, S, 7, 12);
  add(0, 65, 65, S, 3, 2);
  add(0, 69, 72, V, 31, 31);
  add(0, 73, 75, V, 24, 32);
  add(0, 76, 119, V, 21, 21);
  add(0, 120, 122, V, 18, 18);
  add(0, 123, 123, V, 23, 23);
  add(0, 155, 170, V, 23, 23);
  add(0, 189, 189, S, 7, 8);
  add(0, 190, 190, S, 15, 15);
  add(0, 191, 191, V, 27, 27);
  add(0, 192, 192, S, 11, 7);
  add(0, 193, 196, S, 9, 9);
  add(0, 197, 198, S, 7, 11);
  add(0, 199, 199, S, 17, 10);
  add(0, 216, 216, V, 13, 13);
  add(0, 217, 217, V, 47, 47);
  add(0, 218, 225, V, 31, 31);
  add(0, 235, 235, S, 7, 3);
  add(0, 237, 238, V, 8, 8);
  add(0, 243, 244, V, 8, 8);
  add(0, 249, 250, V, 8, 8);
  add(0, 255, 259, V, 22, 22);
  int next = 0;
  auto icons = [&](int n, int16_t w, int16_t h) {
    add(2, next, next + n - 1, V, w, h);
    next += n;
  };
  icons(1, 21, 21);
  icons(2, 30, 27);
  icons(7, 17, 22);
  icons(5, 12, 17);
  icons(1, 7, 11);
  icons(1, 16, 13);
  icons(1, 7, 7);
  icons(1, 15, 15);
  icons(1, 11, 15);
  icons(5, 15, 15);
  icons(1, 13, 16);
  icons(1, 14, 16);
  add(kNoImageList, 0, 1, V, 15, 8);
  return e;
}

// --- The screen's colours, for checking and for the contact sheet ----------

// Colour value to grey level, as the display starts.
std::array<uint8_t, 256> GreyTable() {
  std::array<uint8_t, 256> t{};
  t[7] = 11;
  t[8] = 4;
  t[15] = 15;
  for (int v = 16; v < 32; ++v) t[v] = static_cast<uint8_t>(v - 16);
  t[253] = 3;
  t[254] = 2;
  t[255] = 1;
  return t;
}

// Logical colour to colour value: the day scheme (0) and the night scheme (2).
constexpr uint8_t kDayScheme[100] = {
    255, 15, 0,  7,  8, 15, 7, 0,  15, 15, 0, 15, 0,  15, 8,  8, 15, 8, 7, 7, 8, 7, 0,  15, 7,
    8,   0,  15, 15, 0, 7,  0, 7,  8,  0,  0, 0,  7,  15, 15, 0, 8,  0, 0, 0, 0, 0, 0,  15, 7,
    0,   7,  15, 15, 7, 0,  0, 15, 15, 0,  0, 0,  15, 0,  7,  0, 15, 0, 0, 0, 0, 0, 15, 0,  0,
    7,   0,  0,  15, 0, 15, 8, 15, 0,  8,  0, 7,  0,  0,  0,  0, 0,  0, 0, 0, 0, 0, 0,  0,  0};
constexpr uint8_t kNightScheme[100] = {
    255, 15, 0,  7,  8, 0,  0,  15, 0,  0,  15, 0,  15, 15, 8,  8,  255, 7,  7,  8,
    8,   7,  0,  15, 7, 8,  0,  15, 15, 15, 8,  15, 8,  7,  15, 15, 15,  0,  0,  15,
    0,   8,  0,  0,  0, 0,  0,  0,  15, 7,  0,  7,  15, 15, 7,  0,  0,   15, 15, 0,
    0,   0,  15, 0,  7, 0,  15, 0,  0,  0,  0,  0,  15, 15, 15, 7,  15,  7,  0,  0,
    15,  8,  15, 15, 7, 15, 7,  0,  0,  15, 15, 15, 15, 15, 15, 15, 0,   0,  0,  0};

// Grey level of one pixel byte of a picture (1 = transparent).
int LevelOf(const tStaticImage& image, uint8_t byte, bool night) {
  static const std::array<uint8_t, 256> grey = GreyTable();
  if (image.kind == V) return grey[byte];
  if (byte > 99) return grey[0];
  return grey[night ? kNightScheme[byte] : kDayScheme[byte]];
}

// --- Table ------------------------------------------------------------------

TEST(StaticImages, TableHoldsEveryPictureWithItsListIndexSizeAndKind) {
  const std::vector<tExpected> expected = ExpectedImages();
  auto images = StaticImages();
  ASSERT_EQ(expected.size(), static_cast<size_t>(kStaticImageCount));
  ASSERT_EQ(images.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const tExpected& e = expected[i];
    const tStaticImage& image = *images[i];
    SCOPED_TRACE("list " + std::to_string(e.list) + " index " + std::to_string(e.index));
    EXPECT_EQ(image.list, e.list);
    EXPECT_EQ(image.index, e.index);
    EXPECT_EQ(image.kind, e.kind);
    int16_t w = -1, h = -1;
    image.buffer.GetSize(w, h);
    EXPECT_EQ(w, e.width);
    EXPECT_EQ(h, e.height);
    EXPECT_NE(image.buffer.Pixels(), nullptr);
  }
}

TEST(StaticImages, ListZeroHolds26SchemeAnd98ColourValuePicturesAndListTwo27Icons) {
  int scheme = 0, values = 0, icons = 0, none = 0;
  for (const tStaticImage* image : StaticImages()) {
    if (image->list == kSystemImageList) {
      (image->kind == S ? scheme : values) += 1;
      EXPECT_LT(image->index, kSystemImageListSize - 1);  // 260 is built at run time
    } else if (image->list == kMapIconList) {
      ++icons;
      EXPECT_EQ(image->kind, V);
    } else {
      ++none;
    }
  }
  EXPECT_EQ(scheme, 26);
  EXPECT_EQ(values, 98);
  EXPECT_EQ(icons, kMapIconCount);
  EXPECT_EQ(none, 2);
}

TEST(StaticImages, FindReachesEveryListedPictureAndNothingElse) {
  for (const tStaticImage* image : StaticImages()) {
    if (image->list == kNoImageList) continue;
    EXPECT_EQ(FindStaticImage(image->list, image->index), image);
  }
  EXPECT_EQ(FindStaticImage(0, 2), nullptr);
  EXPECT_EQ(FindStaticImage(0, 260), nullptr);
  EXPECT_EQ(FindStaticImage(2, 27), nullptr);
  EXPECT_EQ(FindStaticImage(1, 0), nullptr);
  EXPECT_EQ(FindStaticImage(kNoImageList, 0), nullptr);
  // The waypoint symbols are the 44 pictures from 76 on.
  for (int16_t s = 0; s < kWaypointSymbolCount; ++s) {
    const tStaticImage* symbol = FindStaticImage(0, kFirstWaypointSymbolImage + s);
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->buffer.Width(), 21);
  }
}

// Scheme pictures hold logical colours; colour-value pictures only values
// that reach a visible grey level (never the placeholders 253/254 nor the
// palette entries that show as black), or 255 for transparency.
TEST(StaticImages, EveryPixelIsAValueOfItsKind) {
  const std::array<uint8_t, 256> grey = GreyTable();
  for (const tStaticImage* image : StaticImages()) {
    SCOPED_TRACE("list " + std::to_string(image->list) + " index " + std::to_string(image->index));
    const uint8_t* p = image->buffer.Pixels();
    ASSERT_NE(p, nullptr);
    int opaque = 0;
    for (int32_t i = 0; i < image->buffer.ByteCount(); ++i) {
      const uint8_t b = p[i];
      if (image->kind == S) {
        ASSERT_LE(b, 99) << "pixel " << i;
        if (b != 0) ++opaque;
      } else {
        const bool palette = b == 0 || b == 7 || b == 8 || b == 15;
        const bool direct = b >= 16 && b <= 31 && grey[b] != 1 && grey[b] != 2 && grey[b] != 3;
        ASSERT_TRUE(palette || direct || b == 255) << "pixel " << i << " value " << int{b};
        if (b != 255) ++opaque;
      }
    }
    EXPECT_GT(opaque, 0) << "a picture with nothing to see";
  }
}

// The pixel bytes lie outside the heap: sharing them counts nothing, and
// copying and dropping buffers leaves them as they were.
TEST(StaticImages, PixelBytesLieOutsideTheHeapAndSurviveCopies) {
  const uint32_t before = GetHeapBytesInUse();
  // Make sure the heap's region exists, so the test means something.
  void* block = MemAlloc(16);
  ASSERT_NE(block, nullptr);
  for (const tStaticImage* image : StaticImages()) {
    EXPECT_FALSE(HeapContains(image->buffer.Pixels()));
    EXPECT_EQ(SharedCountWord(image->buffer.Pixels()), nullptr);
  }
  MemFree(block);

  const tStaticImage* arrow = FindStaticImage(0, 155);
  ASSERT_NE(arrow, nullptr);
  const std::vector<uint8_t> pixels(arrow->buffer.Pixels(),
                                    arrow->buffer.Pixels() + arrow->buffer.ByteCount());
  {
    tPixelBuffer a = arrow->buffer;
    tPixelBuffer b(a);
    EXPECT_EQ(b.Pixels(), arrow->buffer.Pixels());
    a = tPixelBuffer();
  }
  EXPECT_EQ(std::vector<uint8_t>(arrow->buffer.Pixels(),
                                 arrow->buffer.Pixels() + arrow->buffer.ByteCount()),
            pixels);
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

// Each heading of the position arrow is the previous one turned by 22.5
// degrees: four quarter turns give the same picture turned on the grid.
TEST(StaticImages, PositionArrowHeadingsTurnClockwise) {
  auto pixels = [](int index) {
    const tStaticImage* image = FindStaticImage(0, static_cast<int16_t>(index));
    return image->buffer.Pixels();
  };
  constexpr int n = 23;
  for (int k = 0; k < 4; ++k) {
    const uint8_t* a = pixels(155 + k);
    const uint8_t* b = pixels(155 + k + 4);  // a quarter turn further
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Turning clockwise by a quarter moves (x, y) to (n - 1 - y, x).
        ASSERT_EQ(a[y * n + x], b[x * n + (n - 1 - y)])
            << "heading " << k << " at " << x << "," << y;
      }
    }
  }
  // Heading 0 points up: its topmost opaque pixel sits in the middle column.
  const uint8_t* up = pixels(155);
  for (int y = 0; y < n; ++y) {
    int first = -1, last = -1;
    for (int x = 0; x < n; ++x) {
      if (up[y * n + x] != 255) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first >= 0) {
      EXPECT_EQ(first + last, n - 1) << "row " << y;
      break;
    }
  }
}

// --- Contact sheet ----------------------------------------------------------

// The sheet's colours, as palette indexes: the panel's 16 greys first, then
// the sheet's background and the tints of transparent pixels by day and by
// night.
constexpr uint32_t kSheetColours[] = {0x000000, 0x303030, 0x404040, 0x505050, 0x909090,
                                      0xA0A0A0, 0xA8A8A8, 0xB0B0B0, 0xB8B8B8, 0xC0C0C0,
                                      0xC8C8C8, 0xD0D0D0, 0xD8D8D8, 0xE0E0E0, 0xF0F0F0,
                                      0xFFFFFF, 0x707880, 0xC8DCF0, 0x203050};
constexpr uint8_t kSheetBackground = 16, kClearByDay = 17, kClearByNight = 18, kLabel = 15;

// Digits and a colon, 3 x 5, for the labels.
constexpr const char* kGlyphs[11] = {"111101101101111", "010110010010111", "111001111100111",
                                     "111001111001111", "101101111001001", "111100111001111",
                                     "111100111101111", "111001001001001", "111101111101111",
                                     "111101111001111", "000010000010000"};

class tSheet {
 public:
  tSheet(int w, int h) : w_(w), h_(h), pixels_(static_cast<size_t>(w) * h, kSheetBackground) {}
  void Block(int x, int y, int s, uint8_t colour) {
    for (int dy = 0; dy < s; ++dy) {
      for (int dx = 0; dx < s; ++dx) {
        if (x + dx < w_ && y + dy < h_) pixels_[static_cast<size_t>(y + dy) * w_ + x + dx] = colour;
      }
    }
  }
  void Text(int x, int y, const std::string& text) {
    for (char ch : text) {
      const int g = ch == ':' ? 10 : ch - '0';
      if (g < 0 || g > 10) continue;
      for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
          if (kGlyphs[g][r * 3 + c] == '1') Block(x + c * 2, y + r * 2, 2, kLabel);
        }
      }
      x += 8;
    }
  }
  bool Save(const std::string& path) const {
    std::vector<uint8_t> palette;
    for (uint32_t c : kSheetColours) {
      palette.insert(palette.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c >> 16), 0});
    }
    return WriteBmpFile(path.c_str(), pixels_.data(), h_, w_, 8, palette.data(),
                        static_cast<int32_t>(std::size(kSheetColours)));
  }

 private:
  int w_, h_;
  std::vector<uint8_t> pixels_;
};

// Every picture at four times its size, by day (left) and by night (right):
// scheme pictures through the day and the night scheme, transparent pixels
// tinted so that they stand out from white and black. Written to the build
// folder for a person to look at.
TEST(StaticImages, ContactSheetShowsEveryPicture) {
  constexpr int kScale = 4, kWidth = 1600, kGap = 10, kLabel = 14;
  auto images = StaticImages();
  ASSERT_FALSE(images.empty());

  struct tPlace {
    const tStaticImage* image;
    int x, y;
  };
  std::vector<tPlace> places;
  int x = kGap, y = kGap, rowHeight = 0, lastList = images[0]->list;
  for (const tStaticImage* image : images) {
    const int cellW = std::max(2 * image->buffer.Width() * kScale + 4, 40);
    const int cellH = image->buffer.Height() * kScale + kLabel;
    if (x + cellW > kWidth - kGap || image->list != lastList) {
      x = kGap;
      y += rowHeight + kGap + (image->list != lastList ? 2 * kGap : 0);
      rowHeight = 0;
      lastList = image->list;
    }
    places.push_back({image, x, y});
    x += cellW + kGap;
    rowHeight = std::max(rowHeight, cellH);
  }
  const int height = y + rowHeight + kGap;

  tSheet sheet(kWidth, height);
  for (const tPlace& place : places) {
    const tStaticImage& image = *place.image;
    const std::string label =
        (image.list == kNoImageList ? std::string("") : std::to_string(image.list) + ":") +
        std::to_string(image.index);
    sheet.Text(place.x, place.y, label);
    const int w = image.buffer.Width(), h = image.buffer.Height();
    for (int night = 0; night < 2; ++night) {
      const int left = place.x + night * (w * kScale + 4);
      const int top = place.y + kLabel;
      for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
          const int level = LevelOf(image, image.buffer.Pixels()[py * w + px], night == 1);
          const uint8_t c =
              level == 1 ? (night ? kClearByNight : kClearByDay) : static_cast<uint8_t>(level);
          sheet.Block(left + px * kScale, top + py * kScale, kScale, c);
        }
      }
    }
  }
  const std::string path = std::string(UNIT_BINARY_DIR) + "/static_images_sheet.bmp";
  ASSERT_TRUE(sheet.Save(path));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  EXPECT_EQ(size, 54L + 4L * static_cast<long>(std::size(kSheetColours)) +
                      static_cast<long>((kWidth + 3) & ~3) * height);
}

}  // namespace
