// Every text a person reads fits its box: the whole unit of each kind of
// model, in each UI language, walked as a person would through its pages and
// every menu row reachable from them, while the graphics report each text
// drawn across the edge of its clip and each word a wrap had to break. The
// list of what does not fit must hold only the texts the screens themselves
// make too long (kAllowed, each with its reason).
//
// A case walks one model in one language, about a minute of one core under
// the sanitizers: the whole sweep (DISABLED_Models, every model in every
// language) is too costly for every run and goes by scripts/text-fit-sweep.sh;
// CI runs the few cases CMakeLists.txt names (ui/screens/text_fit/*), the
// languages with the longest texts on the models with the most screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "graphics/text_watch.h"
#include "kernel/date_time.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/kit/screen_kit.h"

namespace text_fit_sweep {
namespace {

using app::testing::tUnitRun;
using ui::framework::gGroupManager;

struct tSweep {
  const char* name;  // the case's name
  int32_t family;    // the model family (screens_kit::ModelWith)
  int32_t operatingMode;
  bool easyMode;
};

const tSweep kSweeps[] = {
    {"Handheld", 0, 0, false},  {"HandheldEasy", 0, 0, true}, {"Marine", 1, 0, false},
    {"Sonar", 2, 0, false},     {"Road", 3, 0, false},        {"Aviation", 4, 2, false},
};
// Every UI language, in the order of the text tables (Czech too, which the
// Language list does not offer but a unit set to it keeps).
constexpr int32_t kLanguages = kernel::kLanguageCount;

// Texts that the screens make too long for their boxes themselves, as
// "kind|text" (kind "cut" or "broken").
const std::set<std::string> kAllowed = {
    // The Map Datum list's datum names, longer than any list of the screen
    // can show: the list scrolls them sideways with LEFT and RIGHT.
    "cut|Adindan - Burkina Faso",
    "cut|Adindan - Cameroon",
    "cut|Adindan - Mean for Ethiopia, Sudan",
    "cut|Ain el Abd 1970 - Bahrain",
    "cut|Ain el Abd 1970 - Saudi Arabia",
    "cut|North American 1927 - Mean for Continental US",
    "cut|North American 1983 - Alaska, Canada, Continental US",
    // The date formats of the Units of Measure screen, whose combo box is
    // narrower than the two-letter capitals of its patterns (the same in
    // each language's letters).
    "cut|MM/DD/YY", "cut|DD/MM/YY", "cut|YY/MM/DD", "cut|MM/DD/AA", "cut|DD/MM/AA", "cut|AA/MM/DD",
    "cut|MM/GG/AA", "cut|GG/MM/AA", "cut|AA/MM/GG", "cut|MM/DD/ÅÅ", "cut|DD/MM/ÅÅ", "cut|ÅÅ/MM/DD",
    "cut|MM/DD/RR", "cut|DD/MM/RR", "cut|RR/MM/DD",
};

// What the graphics reported, by kind and text, with where it was first seen.
std::mutex gLock;
std::string gWhere;
std::map<std::string, std::string> gMisfits;

void Watch(const graphics::tTextMisfit& m) {
  std::string text = m.text.ToUtf8();
  std::replace(text.begin(), text.end(), '\n', '/');
  const std::string key = std::string(m.kind == graphics::tTextMisfit::kCut ? "cut" : "broken") + "|" + text;
  std::lock_guard<std::mutex> guard(gLock);
  if (gMisfits.count(key)) return;
  gMisfits[key] = gWhere + " (font height " + std::to_string(m.height) + ", " + std::to_string(m.need) +
                  " px in " + std::to_string(m.room) + ")";
}

void At(const std::string& where) {
  std::lock_guard<std::mutex> guard(gLock);
  gWhere = where;
}

int16_t Stacked() {
  return gGroupManager.Built() ? gGroupManager->StackCount() : 0;
}

// The open menu as the walk knows it: its title, or for a menu without one
// (the Easy Main Menu) its rows; empty while no menu shows.
std::string MenuKey() {
  const std::string title = app::testing::MenuTitle();
  if (!title.empty()) return title;
  std::string rows;
  for (int32_t item : app::testing::MenuRows()) rows += (rows.empty() ? "rows " : ",") + std::to_string(item);
  return rows;
}

// EXIT until no window is stacked over the page.
bool BackToPage(tUnitRun& unit) {
  for (int i = 0; i < 8 && Stacked() > 0; ++i) {
    unit.Press(tUnitRun::kExit);
    if (!unit.Settle()) return false;
  }
  return Stacked() == 0;
}

// Rows that put the page into a mode of its own, out of the walk's reach.
constexpr int32_t kNotWalked[] = {
    2006,  // Initialize GPS: the map's pointer waits for the position
};

class tWalker {
 public:
  explicit tWalker(tUnitRun& unit) : unit_(unit) {}

  // The page's menus: MENU once (the page's own), twice (the Main Menu).
  void WalkPage(const std::string& page) {
    std::vector<std::string> roots;
    if (!BackToPage(unit_)) return;
    for (int presses = 0; presses < 2; ++presses) {
      unit_.Press(tUnitRun::kMenu);
      if (!unit_.Settle()) return;
      const std::string title = MenuKey();
      if (!title.empty() && std::find(roots.begin(), roots.end(), title) == roots.end()) roots.push_back(title);
    }
    for (const std::string& root : roots) Walk(page, root, {});
  }

 private:
  // Opens the menu at path (MENU pressed presses times, then the rows of
  // path chosen in turn); false when it does not show.
  bool Open(const std::string& root, const std::vector<int32_t>& path) {
    if (!BackToPage(unit_)) return false;
    for (int i = 0; i < 3 && MenuKey() != root; ++i) {
      unit_.Press(tUnitRun::kMenu);
      if (!unit_.Settle()) return false;
    }
    if (MenuKey() != root) return false;
    for (int32_t item : path) {
      const std::string title = MenuKey();
      if (!app::testing::ChooseMenuItem(unit_, item) || !InSubMenu(title)) return false;
    }
    return true;
  }

  // A menu other than the one titled before shows in the menu window.
  static bool InSubMenu(const std::string& before) {
    const std::string title = MenuKey();
    return !title.empty() && title != before && !app::testing::MenuRows().empty();
  }

  void Walk(const std::string& page, const std::string& root, const std::vector<int32_t>& path) {
    if (path.size() > 4 || !Open(root, path)) return;
    const std::string title = MenuKey();
    if (!menus_.insert(title).second) return;  // walked from another page
    const std::vector<int32_t> rows = app::testing::MenuRows();
    const int16_t menuStack = Stacked();
    bool open = true;
    for (int32_t item : rows) {
      if (std::find(std::begin(kNotWalked), std::end(kNotWalked), item) != std::end(kNotWalked)) continue;
      if (!unit_.Running()) return;
      // Back to this menu: EXIT from a screen it opened, else afresh.
      for (int i = 0; i < 4 && Stacked() > menuStack; ++i) {
        unit_.Press(tUnitRun::kExit);
        unit_.Settle();
      }
      if (!open || Stacked() != menuStack || MenuKey() != title) {
        if (!Open(root, path)) return;
      }
      At(page + " > " + title + " > row " + std::to_string(item));
      if (!app::testing::ChooseMenuItem(unit_, item)) continue;
      open = true;
      if (InSubMenu(title)) {
        std::vector<int32_t> deeper = path;
        deeper.push_back(item);
        Walk(page, root, deeper);
        open = false;
      }
    }
  }
  tUnitRun& unit_;
  std::set<std::string> menus_;
};

std::vector<uint8_t> Int32Bytes(int32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

class TextFitSweep : public ::testing::TestWithParam<std::tuple<int, int32_t>> {};

TEST_P(TextFitSweep, EveryTextOfEveryScreenFitsItsBox) {
  const tSweep& sweep = kSweeps[std::get<0>(GetParam())];
  const int32_t language = std::get<1>(GetParam());
  {
    std::lock_guard<std::mutex> guard(gLock);
    gMisfits.clear();
    gWhere = "start";
  }
  tUnitRun unit(screens_kit::ModelWith(sweep.family));
  screens_kit::StorePageSettings(unit, sweep.easyMode, sweep.operatingMode);
  ASSERT_TRUE(screens_kit::SeedSettingsRecord(unit, ui::framework::kLanguageRecord, 0, Int32Bytes(language)));
  graphics::SetTextMisfitWatch(&Watch);
  unit.KeepWarning();
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(app::testing::AwaitNavigationStart(unit));
  unit.Settle();
  BackToPage(unit);
  tWalker walker(unit);
  // Each page in turn, until PAGES brings the first back: a page is known by
  // its menu's title.
  std::set<std::string> pages;
  for (int i = 0; i < 12 && unit.Running() && BackToPage(unit); ++i) {
    At("page " + std::to_string(i));
    unit.Press(tUnitRun::kMenu);
    unit.Settle();
    const std::string page = MenuKey();
    if (!pages.insert(page).second) break;
    walker.WalkPage(page);
    BackToPage(unit);
    At("pages");
    unit.Press(tUnitRun::kPages);
    unit.Settle();
  }
  unit.Close();
  graphics::SetTextMisfitWatch(nullptr);
  std::lock_guard<std::mutex> guard(gLock);
  std::vector<std::string> left;
  for (const auto& [key, where] : gMisfits) {
    if (!kAllowed.count(key)) left.push_back(key + "  @ " + where);
  }
  std::string list;
  for (const std::string& l : left) list += "\n  " + l;
  EXPECT_TRUE(left.empty()) << sweep.name << " in language " << language << ", " << left.size()
                            << " texts do not fit:" << list;
}

INSTANTIATE_TEST_SUITE_P(DISABLED_Models, TextFitSweep,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kSweeps))),
                                            ::testing::Range(0, kLanguages)),
                         [](const auto& info) {
                           return std::string(kSweeps[std::get<0>(info.param)].name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace text_fit_sweep
