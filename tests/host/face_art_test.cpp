/*
 * Checks the picture of the unit's face and what is derived from it: the size and screen position
 * for each family, the key caps in both states, the key-colour test and the list of solid runs
 * that outlines the unit. DrawFace supplies the picture, and the geometry's keySet number picks
 * the button table through KeyButtonSet. MakeFaceRegion then turns the picture into runs, which
 * the last test probes point by point. The tests share no state and can run in any order.
 */
#include "host/face_art.h"

#include <gtest/gtest.h>

#include "host/screen_image.h"

using namespace host;

namespace {

// Runs are half-open: x0 is inside and x1 is the first pixel past the end, so a run with x0 2 and
// x1 5 holds x 2, 3 and 4. The scan goes through the runs without relying on their order, which
// the last test checks for itself.
bool InRegion(const std::vector<tFaceRun>& runs, int x, int y) {
  for (const tFaceRun& r : runs) {
    if (r.y == y && x >= r.x0 && x < r.x1) return true;
  }
  return false;
}

TEST(FaceArt, GeometryByFamily) {
  const tFaceGeometry aviation = FaceGeometryForFamily(4);
  EXPECT_EQ(aviation.faceWidth, 277);
  EXPECT_EQ(aviation.faceHeight, 610);
  EXPECT_EQ(aviation.screenLeft, 42);
  EXPECT_EQ(aviation.screenTop, 160);
  EXPECT_EQ(aviation.keySet, 2);
  for (int family = 0; family <= 3; ++family) {
    const tFaceGeometry g = FaceGeometryForFamily(family);
    EXPECT_EQ(g.faceWidth, 279);
    EXPECT_EQ(g.faceHeight, 618);
    EXPECT_EQ(g.screenLeft, 45);
    EXPECT_EQ(g.screenTop, 169);
    EXPECT_EQ(g.keySet, family == 0 ? 1 : 2);
  }
}

// The unit stands on the key colour; its screen and every key lie on the unit.
TEST(FaceArt, FacesAreUnitsOnTheKeyColour) {
  for (int family : {0, 1, 4}) {
    const tFaceGeometry g = FaceGeometryForFamily(family);
    const tRgbImage face = DrawFace(family, "Demo100");
    ASSERT_EQ(face.width, g.faceWidth);
    ASSERT_EQ(face.height, g.faceHeight);
    EXPECT_EQ(face.At(0, 0), kFaceKeyColour);
    EXPECT_EQ(face.At(face.width - 1, face.height - 1), kFaceKeyColour);
    EXPECT_EQ(face.At(0, face.height / 2), kFaceKeyColour);
    // Both loops start one pixel before the screen and end one pixel past it, so a one-pixel frame
    // around the screen must be solid too. For family 0 that is x 44 to 225 when the screen is 180
    // wide.
    for (int y = g.screenTop - 1; y <= g.screenTop + kScreenHeight; ++y) {
      for (int x = g.screenLeft - 1; x <= g.screenLeft + kScreenWidth; ++x) {
        ASSERT_FALSE(IsFaceKeyColour(face.At(x, y))) << family << " " << x << "," << y;
      }
    }
    const tKeyButton* keys = KeyButtonSet(g.keySet);
    for (int i = 0; i < kKeyButtonCount; ++i) {
      const tKeyButton& k = keys[i];
      for (int y = k.Y; y < k.Y + k.Height; ++y) {
        for (int x = k.X; x < k.X + k.Width; ++x) {
          ASSERT_FALSE(IsFaceKeyColour(face.At(x, y))) << family << " " << k.Name;
        }
      }
    }
  }
}

TEST(FaceArt, KeyCapsFitTheirButtonAndShowThePress) {
  const tRgbImage face = DrawFace(0, "Trail200");
  const tKeyButton* keys = KeyButtonSet(1);
  for (int i = 0; i < kKeyButtonCount; ++i) {
    const tRgbImage up = DrawKeyBitmap(face, keys[i], false);
    const tRgbImage down = DrawKeyBitmap(face, keys[i], true);
    ASSERT_EQ(up.width, keys[i].Width);
    ASSERT_EQ(up.height, keys[i].Height);
    // The two states must differ somewhere, or a press would not be visible on that key.
    EXPECT_NE(up.pixels, down.pixels) << keys[i].Name;
    // The corners show the face beneath, so a cap joins the panel seamlessly.
    EXPECT_EQ(up.At(0, 0), face.At(keys[i].X, keys[i].Y));
    EXPECT_EQ(down.At(up.width - 1, up.height - 1),
              face.At(keys[i].X + up.width - 1, keys[i].Y + up.height - 1));
  }
}

TEST(FaceRegion, KeyColourWithinToleranceIsLeftOut) {
  EXPECT_TRUE(IsFaceKeyColour(0xFF00FF));
  // By default only green has room to differ, by up to 0x10. Red and blue must match exactly, so
  // one step off in either makes the pixel solid.
  EXPECT_TRUE(IsFaceKeyColour(0xFF10FF));
  EXPECT_FALSE(IsFaceKeyColour(0xFF11FF));
  EXPECT_FALSE(IsFaceKeyColour(0xFE00FF));
  EXPECT_FALSE(IsFaceKeyColour(0xFF00FE));
  // The range is clipped at 255, not wrapped.
  EXPECT_TRUE(IsFaceKeyColour(0x0A0A0A, 0x000000, 0x101010));
  // 0xF8 plus 0x10 would be 0x108. Wrapped to 8 it would upset the range at both ends; clipped at
  // 255, the range leaves black out and still takes in white.
  EXPECT_FALSE(IsFaceKeyColour(0x000000, 0xF8F8F8, 0x101010));
  EXPECT_TRUE(IsFaceKeyColour(0xFFFFFF, 0xF8F8F8, 0x101010));
}

TEST(FaceRegion, RunsCoverSolidPixelsAndTheWholeScreenRectangle) {
  // A 300 x 420 key-coloured picture with two solid strips in row 0 and
  // nothing solid elsewhere: the screen rectangle still counts, both ends
  // included.
  tRgbImage img(300, 420, kFaceKeyColour);
  for (int x = 2; x < 5; ++x) img.Set(x, 0, 0x123456);
  // Green 0x12 is just past the tolerance of 0x10, so this near-key colour has to count as solid.
  for (int x = 7; x < 9; ++x) img.Set(x, 0, 0xFF12FF);
  const std::vector<tFaceRun> runs = MakeFaceRegion(img, 10, 20);
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0].y, 0);
  EXPECT_EQ(runs[0].x0, 2);
  EXPECT_EQ(runs[0].x1, 5);
  EXPECT_EQ(runs[1].x0, 7);
  EXPECT_EQ(runs[1].x1, 9);
  // Two strips, then one run for each screen row from 20 to 260. Both ends count, which makes 241
  // rows.
  EXPECT_EQ(runs.size(), 2u + 241u);
  for (size_t i = 2; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].y, 20 + int(i) - 2);
    EXPECT_EQ(runs[i].x0, 10);
    // The last column taken in is 10 + 180 = 190, and x1 lies one past it.
    EXPECT_EQ(runs[i].x1, 191);
  }
}

TEST(FaceRegion, OutlineOfTheRealFaceHoldsKeysAndScreenButNotTheCorners) {
  for (int family : {0, 4}) {
    const tFaceGeometry g = FaceGeometryForFamily(family);
    const tRgbImage face = DrawFace(family, "X");
    const std::vector<tFaceRun> runs = MakeFaceRegion(face, g.screenLeft, g.screenTop);
    EXPECT_FALSE(InRegion(runs, 0, 0));
    EXPECT_FALSE(InRegion(runs, face.width - 1, face.height - 1));
    EXPECT_TRUE(InRegion(runs, g.screenLeft, g.screenTop));
    EXPECT_TRUE(InRegion(runs, g.screenLeft + 179, g.screenTop + 239));
    const tKeyButton* keys = KeyButtonSet(g.keySet);
    for (int i = 0; i < kKeyButtonCount; ++i) {
      EXPECT_TRUE(InRegion(runs, keys[i].X, keys[i].Y)) << keys[i].Name;
      EXPECT_TRUE(InRegion(runs, keys[i].X + keys[i].Width - 1, keys[i].Y + keys[i].Height - 1));
    }
    // Runs come in rows from the top, left to right, never overlapping.
    for (size_t i = 1; i < runs.size(); ++i) {
      // Within a row the next run must start beyond the previous x1, not at it. Two touching runs
      // therefore fail: they have to be joined into one.
      ASSERT_TRUE(runs[i].y > runs[i - 1].y ||
                  (runs[i].y == runs[i - 1].y && runs[i].x0 > runs[i - 1].x1));
    }
  }
}

}  // namespace
