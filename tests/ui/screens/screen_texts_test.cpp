// The shared screen layer's refusal texts: one table, chosen by the store's
// result and what was being kept, in every UI language.

#include <gtest/gtest.h>

#include <string>

#include "kernel/date_time.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/store_texts.h"

namespace ui::screens::common {
namespace {

// Checks the texts shown when the store refuses to create something or to add a waypoint to a
// route, calling the lookup functions directly with plain codes. A creation text depends on the
// kind and the result, an insertion text on the result alone; both take the language index last, 0
// being English. The English wording is compared in full, so a change of wording has to be made
// here too.
struct tRefusalCase {
  tStoredKind kind;
  int32_t result;
  const char* english;
};

TEST(ScreenTexts, CreationRefusalsByResultAndKind) {
  const tRefusalCase cases[] = {
      {tStoredKind::kWaypoint, 2,
       "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage."},
      {tStoredKind::kRoute, 2,
       "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage."},
      {tStoredKind::kTrail, 2,
       "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage."},
      {tStoredKind::kWaypoint, 3,
       "No more waypoints are allowed. You must delete an existing waypoint before another can be "
       "added."},
      {tStoredKind::kRoute, 3,
       "No more routes are allowed. You must delete an existing route before another can be added."},
      {tStoredKind::kTrail, 3,
       "No more trails are allowed. You must delete an existing trail before another can be added."},
      // A failed write the store reports otherwise counts as out of space.
      {tStoredKind::kTrail, 7,
       "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage."},
      {tStoredKind::kRoute, 0, ""},
  };
  for (const tRefusalCase& c : cases) {
    // The kind and result are printed because a failed row does not stop the loop and would
    // otherwise be hard to tell from its neighbours.
    EXPECT_EQ(CreateRefusalText(c.kind, c.result, 0).ToUtf8(), c.english)
        << static_cast<int>(c.kind) << " " << c.result;
  }
}

TEST(ScreenTexts, InsertionRefusals) {
  EXPECT_EQ(InsertRefusalText(4, 0).ToUtf8(),
            "This route is full. You must remove a waypoint from the route before another can be "
            "added.");
  // Only 4 has a text of its own here: 2 and 3, told apart on creation, get the general sentence,
  // and so does a negative result.
  for (int32_t other : {1, 2, 3, 5, -1}) {
    EXPECT_EQ(InsertRefusalText(other, 0).ToUtf8(), "The waypoint could not be added to the route.")
        << other;
  }
  // Zero is no refusal, so it gives an empty text, not the general sentence.
  EXPECT_TRUE(InsertRefusalText(0, 0).IsEmpty());
}

// Every language has its own text, the Russian one in character bank 1, and
// a language index from a damaged record falls back to English.
TEST(ScreenTexts, EveryLanguageHasItsOwnText) {
  const tString english = InsertRefusalText(4, 0);
  // Starts at 1 because index 0 is the English reference and would fail against itself.
  for (int32_t language = 1; language < kLanguageCount; ++language) {
    const tString text = InsertRefusalText(4, language);
    EXPECT_FALSE(text.IsEmpty()) << language;
    EXPECT_FALSE(text.IsEqual(english)) << language;
    EXPECT_FALSE(CreateRefusalText(tStoredKind::kTrail, 3, language).IsEqual(
        CreateRefusalText(tStoredKind::kTrail, 3, 0)))
        << language;
  }
  // 11 must stay outside the valid indexes: below kLanguageCount, the loop above would demand a
  // text unlike the English one.
  EXPECT_EQ(CreateRefusalText(tStoredKind::kTrail, 3, 11).ToUtf8(),
            CreateRefusalText(tStoredKind::kTrail, 3, 0).ToUtf8());
  EXPECT_EQ(InsertRefusalText(1, 7).ToUtf8(), "Не удалось добавить точку в маршрут.");
}

TEST(ScreenTexts, TheSharedBoxTitlesAreTheMenuCommandsOwn) {
  EXPECT_EQ(ui::framework::MenuMessageText(ui::framework::tMenuMessageText::kWarningTitle, 0).ToUtf8(),
            "Warning");
  EXPECT_EQ(ui::framework::MenuMessageText(ui::framework::tMenuMessageText::kWorkingTitle, 0).ToUtf8(),
            "Working...");
  // The menu command and the creation refusal must word the route limit alike, so change both
  // together.
  EXPECT_EQ(ui::framework::MenuMessageText(ui::framework::tMenuMessageText::kNoMoreRoutes, 0).ToUtf8(),
            CreateRefusalText(tStoredKind::kRoute, 3, 0).ToUtf8());
}

}  // namespace
}  // namespace ui::screens::common
