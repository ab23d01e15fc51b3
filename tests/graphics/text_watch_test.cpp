// The reports of texts that do not fit: a text drawn across the edge of its
// clip along its line, and a word a wrap had to break; nothing for a text
// that fits, one the clip hides whole, or while no watcher is set.
#include <string>
#include <vector>

#include "graphics/text_watch.h"
#include "text_fixture.h"

using namespace graphics;

namespace {

// "A" 3 wide, "B" 2 wide, spacing 1 (see text_fixture.h).
const tPictureFont& WatchFont() {
  static const tPictureFont font(6, 1, 1, 1, 3, 1,
                                 {{'A', 1, {".#.", "#.#", "###"}},
                                  {'B', 1, {"#.", "##", "##"}},
                                  {' ', 0, {}}});
  return font;
}

std::vector<std::string> gSeen;

void Record(const tTextMisfit& m) {
  gSeen.push_back(std::string(m.kind == tTextMisfit::kCut ? "cut " : "broken ") + Lines(m.text) +
                  " " + std::to_string(m.need) + "/" + std::to_string(m.room));
}

class TextWatchTest : public TextTest {
 protected:
  void SetUp() override {
    display.overrides[6] = WatchFont().Get();
    gSeen.clear();
    SetTextMisfitWatch(&Record);
  }
  void TearDown() override {
    SetTextMisfitWatch(nullptr);
    TextTest::TearDown();
  }
};

TEST_F(TextWatchTest, TextCutByItsClipAlongTheLine) {
  struct tCase {
    const char* what;
    int canvasX;             // where the text starts
    int clipFirst, clipLast;  // the clip along the line (canvas x)
    int clipTop;              // the clip across (canvas y from here to the bottom)
    std::vector<std::string> seen;
  };
  // "ABAB" is 3 + 1 + 2 + 1 + 3 + 1 + 2 = 13 pixels wide.
  const tCase cases[] = {
      {"inside", 2, 0, 39, 0, {}},
      {"cut at the right", 2, 0, 9, 0, {"cut ABAB 13/8"}},
      {"cut at the left", 2, 5, 39, 0, {"cut ABAB 13/35"}},
      {"hidden whole along", 20, 0, 9, 0, {}},
      {"hidden whole across", 2, 0, 9, 15, {}},
  };
  for (const tCase& c : cases) {
    gSeen.clear();
    tSurface* s = Make(40, 20);
    s->SelectFont(6);
    const int w = s->Raster().width;
    // The clip in canvas coordinates; canvas (x, y) is surface (w - 1 - y, x).
    s->SetClipRect(c.clipFirst, c.clipTop, c.clipLast, 19);
    s->DrawText(w - 1 - 2, c.canvasX, 0, -90, Text("ABAB"));
    EXPECT_EQ(gSeen, c.seen) << c.what;
  }
}

// In the unit's font 11.
TEST_F(TextWatchTest, WordsBrokenByAWrapAndNoMore) {
  struct tCase {
    const char* text;
    int width;
    bool broken;
  };
  const tCase cases[] = {
      {"AB AB", 40, false},      // each word fits a line
      {"ABABABAB AB", 40, true},  // the first word is wider than the line
      {"AB\nAB", 200, false},
  };
  for (const tCase& c : cases) {
    gSeen.clear();
    tString out;
    tTextSize size;
    EXPECT_EQ(WrapText(11, Text(c.text), c.width, &out, &size), 0);
    ASSERT_EQ(gSeen.size(), c.broken ? 1u : 0u) << c.text;
    if (c.broken) {
      EXPECT_EQ(gSeen[0].rfind("broken " + Lines(Text(c.text)) + " ", 0), 0u) << gSeen[0];
      EXPECT_EQ(gSeen[0].substr(gSeen[0].rfind('/') + 1), std::to_string(c.width));
    }
  }
  SetTextMisfitWatch(nullptr);
  gSeen.clear();
  tString out;
  tTextSize size;
  WrapText(11, Text("ABABABAB"), 20, &out, &size);
  EXPECT_TRUE(gSeen.empty()) << "no watcher, no report";
}

}  // namespace
