/*
 * Checks the two button tables, the lookup from PC keys to table rows, and the help text. The
 * tables must agree in everything but placement, so that code can change sets without changing
 * what a key does. Placement is checked against the face geometry, whose keySet number says which
 * table a family uses.
 */
#include "host/key_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/face_art.h"

using namespace host;

namespace {

TEST(KeyTables, BothSetsHoldTheSameTwelveKeysInTheSameOrder) {
  const tKeyButton* set1 = KeyButtonSet(1);
  const tKeyButton* set2 = KeyButtonSet(2);
  std::set<int> unitKeys;
  for (int i = 0; i < kKeyButtonCount; ++i) {
    EXPECT_STREQ(set1[i].Name, set2[i].Name);
    EXPECT_EQ(set1[i].Id, set2[i].Id);
    EXPECT_NE(set1[i].Id, 0);
    EXPECT_EQ(set1[i].UnitKey1, set2[i].UnitKey1);
    EXPECT_EQ(set1[i].UnitKey2, -1);
    unitKeys.insert(set1[i].UnitKey1);
  }
  // Twelve different values with 0 as the lowest and 11 as the highest can only be 0 to 11 with no
  // gap, so the unit keys can serve as dense indexes.
  EXPECT_EQ(unitKeys.size(), 12u);
  EXPECT_EQ(*unitKeys.begin(), 0);
  EXPECT_EQ(*unitKeys.rbegin(), 11);
}

TEST(KeyTables, FamilyZeroUsesTheFirstSetAndOthersTheSecond) {
  EXPECT_EQ(KeyButtonSetForFamily(0), 1);
  for (int f = 1; f <= 4; ++f) EXPECT_EQ(KeyButtonSetForFamily(f), 2);
}

TEST(KeyTables, PcKeysReachTheirUnitKeys) {
  // Fourteen PC keys lead to twelve unit keys, because each zoom key can be reached from the
  // number pad and from a letter.
  struct Case {
    int32_t pcKey;
    int32_t unitKey;
  } cases[] = {
      {kPcKeyEnter, kUnitKeyEnter}, {kPcKeyEscape, kUnitKeyExit},
      {kPcKeyF1, kUnitKeyPages},    {kPcKeyF2, kUnitKeyMenu},
      {kPcKeyF3, kUnitKeyWaypoint}, {kPcKeyNumpadMinus, kUnitKeyZoomOut},
      {kPcKeyA, kUnitKeyZoomOut},   {kPcKeyNumpadPlus, kUnitKeyZoomIn},
      {kPcKeyZ, kUnitKeyZoomIn},    {kPcKeyEnd, kUnitKeyPower},
      {kPcKeyUp, kUnitKeyUp},       {kPcKeyDown, kUnitKeyDown},
      {kPcKeyLeft, kUnitKeyLeft},   {kPcKeyRight, kUnitKeyRight},
  };
  for (int set = 1; set <= 2; ++set) {
    for (const Case& c : cases) {
      // One slot for each button, enough even if every row matched.
      int rows[kKeyButtonCount];
      // The count must be checked with ASSERT, since rows[0] is not set when nothing matches and
      // the next line uses it as an index.
      ASSERT_EQ(FindKeyRowsForPcKey(KeyButtonSet(set), c.pcKey, rows), 1) << c.pcKey;
      EXPECT_EQ(KeyButtonSet(set)[rows[0]].UnitKey1, c.unitKey) << c.pcKey;
    }
    int rows[kKeyButtonCount];
    EXPECT_EQ(FindKeyRowsForPcKey(KeyButtonSet(set), kPcKeySpace, rows), 0);
    EXPECT_EQ(FindKeyRowsForPcKey(KeyButtonSet(set), kPcKeyC, rows), 0);
  }
}

// Keys must not overlap one another and must lie on the keypad below the
// screen, inside the face of the families that use the set.
TEST(KeyTables, KeysLieBelowTheScreenWithoutOverlap) {
  for (int family = 0; family <= 4; ++family) {
    const tFaceGeometry g = FaceGeometryForFamily(family);
    const tKeyButton* keys = KeyButtonSet(g.keySet);
    for (int i = 0; i < kKeyButtonCount; ++i) {
      const tKeyButton& a = keys[i];
      EXPECT_GE(a.X, 0);
      EXPECT_LE(a.X + a.Width, g.faceWidth);
      // 240 is the screen height. With the screen top at 160, as in family 4, a key may start at
      // row 401 at the earliest.
      EXPECT_GT(a.Y, g.screenTop + 240);
      EXPECT_LE(a.Y + a.Height, g.faceHeight);
      for (int j = i + 1; j < kKeyButtonCount; ++j) {
        const tKeyButton& b = keys[j];
        // Two rectangles are apart if one ends at or before the start of the other on either axis.
        // Shared edges are allowed: a key at X 10 with width 20 may have a neighbour at X 30.
        bool apart = a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y ||
                     b.Y + b.Height <= a.Y;
        EXPECT_TRUE(apart) << a.Name << " overlaps " << b.Name;
      }
    }
  }
}

TEST(KeyTables, ProductButtonSendsNothing) {
  EXPECT_EQ(kProductButton.UnitKey1, -1);
  EXPECT_EQ(kProductButton.UnitKey2, -1);
  EXPECT_EQ(kProductButton.Width, 1);
  EXPECT_EQ(kProductButton.Height, 1);
}

TEST(KeyTables, KeyHelpNamesEveryPcKeyAndCommand) {
  std::string text = kKeyHelpText;
  // The tabs are part of the searched text, so changing the column layout of the help breaks this
  // test as surely as changing a word.
  for (const char* part : {"ENT\t\tEnter", "EXIT\t\tEsc", "PAGES\t\tF1", "MENU\t\tF2", "WPT\t\tF3",
                           "ZOUT\t\t- (Number pad minus)", "ZIN\t\t+ (Number pad plus)",
                           "PWR\t\tEnd", "The arrow keys control the arrow rocker key.",
                           "Screen Copy\tCtrl+C", "Ctrl+K", "Ctrl+Q"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
