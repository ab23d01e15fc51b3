// The parts the scrolling lists share: how held keys speed up under each
// list's rule, and which row goes on top when the selection moves.

#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/scrolling_list.h"

using namespace ui::controls;

namespace {

std::vector<int32_t> Steps(const tHeldKeyRule& rule, int presses, bool accelerate = true) {
  tHeldKeys keys(rule);
  std::vector<int32_t> out;
  for (int i = 0; i < presses; ++i) out.push_back(keys.Press(tHeldKeys::kDown, accelerate));
  return out;
}

TEST(HeldKeys, EachRuleSpeedsUpItsOwnWay) {
  const tHeldKeyRule listBox = {5, 5, tHeldKeyRule::kKeepCounting, false};
  const tHeldKeyRule detail = {12, 7, 8, false};
  EXPECT_EQ(Steps(listBox, 12), (std::vector<int32_t>{1, 1, 1, 1, 1, 2, 3, 4, 5, 5, 5, 5}));
  // Twelve presses first; then the step grows every fifth press.
  std::vector<int32_t> want(12, 1);
  for (int32_t step : {2, 2, 2, 2, 2, 3}) want.push_back(step);
  EXPECT_EQ(Steps(detail, 18), want);
  // Without acceleration the step stays 1.
  EXPECT_EQ(Steps(listBox, 8, false), std::vector<int32_t>(8, 1));
}

TEST(HeldKeys, TheOtherKeyKeepsOrRestartsTheStep) {
  for (bool slow : {false, true}) {
    tHeldKeys keys({5, 5, tHeldKeyRule::kKeepCounting, slow});
    for (int i = 0; i < 8; ++i) keys.Press(tHeldKeys::kDown);
    EXPECT_EQ(keys.Step(), 4);
    // UP pressed while DOWN is still held: UP's own count starts at 0.
    EXPECT_EQ(keys.Press(tHeldKeys::kUp), slow ? 1 : 4);
    keys.Release(tHeldKeys::kDown);
    EXPECT_EQ(keys.Step(), 1);
    EXPECT_EQ(keys.Press(tHeldKeys::kDown), 1) << "a release starts the count again";
  }
}

TEST(PageTop, KeepsARowOfContextAndCentres) {
  struct tCase {
    int64_t index, top;
    bool centre;
    tSelectRule rule;
    int64_t want;
  } cases[] = {
      // 20 rows, 5 on the page.
      {7, 5, false, tSelectRule::kContextWhenAbove, 5},      // on the page
      {4, 5, false, tSelectRule::kContextWhenAbove, 3},      // above: one row of context
      {5, 5, false, tSelectRule::kContextWhenAbove, 5},      // on the top row
      {5, 5, false, tSelectRule::kContextWhenAtOrAbove, 4},  // ... which scrolls here
      {0, 0, false, tSelectRule::kContextWhenAtOrAbove, 0},
      {9, 5, false, tSelectRule::kContextWhenAbove, 5},   // on the last row: it stays there
      {11, 5, false, tSelectRule::kContextWhenAbove, 7},  // below: it becomes the last row
      {19, 5, false, tSelectRule::kContextWhenAbove, 15},
      {10, 0, true, tSelectRule::kContextWhenAbove, 8},
      {1, 9, true, tSelectRule::kContextWhenAbove, 0},
      {18, 0, true, tSelectRule::kContextWhenAbove, 15},
  };
  for (const tCase& c : cases) {
    EXPECT_EQ(PageTopFor(c.index, c.centre, c.top, 5, 20, c.rule), c.want)
        << "index " << c.index << " top " << c.top << (c.centre ? " centred" : "");
  }
  // Every row fits: the list shows from its first.
  EXPECT_EQ(PageTopFor(3, false, 2, 5, 5, tSelectRule::kContextWhenAbove), 0);
  // Far rows are counted wide.
  EXPECT_EQ(
      PageTopFor(INT32_MAX, false, 0, 10, int64_t{INT32_MAX} + 1, tSelectRule::kContextWhenAbove),
      int64_t{INT32_MAX} - 9);
}

TEST(PageTop, TopShowingStopsAtTheLastFullPage) {
  EXPECT_EQ(TopShowing(3, 5, 20), 3);
  EXPECT_EQ(TopShowing(18, 5, 20), 15);
  EXPECT_EQ(TopShowing(-4, 5, 20), 0);
  EXPECT_EQ(TopShowing(7, 5, 0), 0);
  EXPECT_EQ(ClampToRows(25, 20), 19);
  EXPECT_EQ(ClampToRows(-1, 0), 0);
}

}  // namespace
