// The default menus and pages the page manager writes into the window
// layouts.

#include <cstdint>
#include <iterator>

#include "host/model_table.h"
#include "ui/framework/dialog.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/layout_store.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/page_manager.h"
#include "ui/framework/page_texts.h"

namespace ui::framework {

namespace {

// Stands as the third window parameter of each menu entry, of both full-screen windows and of
// every page window except those of the position page, which carry their own values.
constexpr int32_t kNoDataField = 35;
// The layout windows' values of a menu entry and a full-screen window.
constexpr tWindowParams kPlainParams{0, 0, kNoDataField};
// Models with pages in group 2 (the main-group flag).
constexpr int kMainGroupFeature = 4;
constexpr int16_t kMainGroupValue = 10;
// The layout the main-group models leave out of the page ring ("Status").
constexpr int32_t kStatusLayout = 3;
// Groups of the two full-screen windows, the test screen and the update
// screen.
constexpr int32_t kTestScreenGroup = 4;
// An active group with this number is not kept: BuildDefaultLayouts ends by replacing it with the
// group that holds the pages.
constexpr int32_t kUpdateScreenGroup = 5;
constexpr int32_t kMainGroupModelGroup = 2;

// One menu to be written. The table only points at its entry ids, so the arrays must have static
// lifetime, as the ones below do.
struct tMenuTable {
  int32_t layout;
  tUiText title;
  const int32_t* entries;
  int16_t count;
};

// N is deduced from the array, so the count cannot drift from the list when an entry is added or
// removed; a plain pointer would not compile here.
template <int N>
constexpr tMenuTable Menu(int32_t layout, tUiText title, const int32_t (&entries)[N]) {
  return tMenuTable{layout, title, entries, N};
}

// Entry ids are stored in the order they stand in, so moving one here moves the order of the
// AddLayoutWindow calls.
constexpr int32_t kMainEntries[] = {2,    3,    2001, 2086, 2002, 2026, 2021,
                                    2061, 2062, 2004, 5,    2054, 2046, 9};
constexpr int32_t kSystemSetupEntries[] = {2036, 2012, 2013, 4, 2037, 6, 8, 2041, 10, 1};
constexpr int32_t kGpsSetupEntries[] = {2006, 2007, 2011, 2008, 2066, 2051, 2009,
                                        2049, 2034, 2063, 2058, 2052, 2019, 2014};
constexpr int32_t kTimersEntries[] = {2017, 2018, 2020};
constexpr int32_t kFindEntries[] = {2050, 2064, 2003, 2071, 2075, 2076, 2077,
                                    2078, 2043, 2044, 2045, 2038, 2042};
constexpr int32_t kAviationEntries[] = {2079, 2080, 2082};
// An id may stand in several menus: the first three are the aviation entries again, and 2020, 2017
// and 2018 are the timers entries in another order.
constexpr int32_t kUtilitiesEntries[] = {2079, 2080, 2082, 2005, 2015, 2020, 2017, 2018};
constexpr int32_t kEasyMainEntries[] = {2022, 2021, 2, 3, 2051, 2055, 2053, 2005,
                                        2036, 2012, 2047, 2061, 2062, 2041, 1};
constexpr int32_t kEasyFindEntries[] = {2050, 2048, 2044, 2045, 2038, 2042};

// The row position, not the layout number, is passed as the menu's value: layout 10 gets 5 and
// layout 9 gets 6. The number of rows is also the count below which BuildDefaultLayouts writes the
// menus again.
const tMenuTable kNormalMenus[] = {
    Menu(1, kMainMenuTitle, kMainEntries),
    Menu(2, kSystemSetupMenuTitle, kSystemSetupEntries),
    Menu(3, kGpsSetupMenuTitle, kGpsSetupEntries),
    Menu(5, kTimersMenuTitle, kTimersEntries),
    Menu(7, kFindMenuTitle, kFindEntries),
    Menu(10, kAviationCalculatorsTitle, kAviationEntries),
    Menu(9, kUtilitiesMenuTitle, kUtilitiesEntries),
};
// With only two rows, a store that still holds the seven normal menus passes the count test, so
// the easy menus replace them only when the caller asks for a reset.
const tMenuTable kEasyMenus[] = {
    Menu(1, kMainMenuTitle, kEasyMainEntries),
    Menu(7, kFindMenuTitle, kEasyFindEntries),
};

// A window's rectangle in pixels within the 180 x 240 page; the windows of each page below tile it
// without gaps.
struct tPageWindow {
  int32_t id;
  int16_t x, y, width, height;
  int32_t dataField;
};

struct tPageTable {
  int32_t layout;
  tUiText name;
  int16_t value;
  const tPageWindow* windows;
  int16_t count;
};

template <int N>
constexpr tPageTable Page(int32_t layout, tUiText name, int16_t value,
                          const tPageWindow (&windows)[N]) {
  return tPageTable{layout, name, value, windows, N};
}

// The two heights add up to the page: 195 + 45 = 240, the second window starting at y 195.
constexpr tPageWindow kStatusWindows[] = {{3004, 0, 0, 180, 195, kNoDataField},
                                          {3006, 0, 195, 180, 45, kNoDataField}};
constexpr tPageWindow kMapWindows[] = {{3002, 0, 0, 180, 240, kNoDataField}};
constexpr tPageWindow kTwoMapsWindows[] = {{3002, 0, 0, 180, 120, kNoDataField},
                                           {3003, 0, 120, 180, 120, kNoDataField}};
constexpr tPageWindow kNavigationWindows[] = {{3005, 0, 0, 180, 240, kNoDataField}};
// One window across the top, then four rows of two 90 pixel columns: 66 + 43 + 43 + 44 + 44 = 240.
// The eight windows with id 2000 differ only in place and data field.
constexpr tPageWindow kPositionWindows[] = {
    {3000, 0, 0, 180, 66, 2},      {2000, 0, 66, 90, 43, 1},   {2000, 90, 66, 90, 43, 13},
    {2000, 0, 109, 90, 43, 7},     {2000, 90, 109, 90, 43, 6}, {2000, 0, 152, 90, 44, 11},
    {2000, 90, 152, 90, 44, 9},    {2000, 0, 196, 90, 44, 0},  {2000, 90, 196, 90, 44, 16},
};

// The values rise from row to row although the layout numbers do not, and they are stored with the
// page name. The easy table gives the same layouts other values, the map 40 instead of 20.
const tPageTable kNormalPages[] = {
    Page(3, kStatusPageName, 10, kStatusWindows),
    Page(0, kMapPageName, 20, kMapWindows),
    Page(4, kTwoMapsPageName, 30, kTwoMapsWindows),
    Page(2, kNavigationPageName, 50, kNavigationWindows),
    Page(1, kPositionPageName, 60, kPositionWindows),
};
// WritePages deletes only the layouts its table names, so layouts 1 and 4 from the normal table
// stay in the store unless a reset removed them.
const tPageTable kEasyPages[] = {
    Page(3, kStatusPageName, 10, kStatusWindows),
    Page(2, kNavigationPageName, 30, kNavigationWindows),
    Page(0, kMapPageName, 40, kMapWindows),
};

void WriteMenus(tLayoutStorePort& store, const tMenuTable* menus, int16_t count, bool easy,
                int32_t language) {
  for (int16_t j = 0; j < count; ++j) {
    const tMenuTable& menu = menus[j];
    // Deleting first keeps the entries of an earlier version of this menu from standing beside the
    // new ones.
    store.DeleteLayout(kMenuLayoutGroup, menu.layout);
    // The easy Main Menu has no title bar.
    const tString title =
        easy && menu.layout == kMainMenu ? tString() : UiTextIn(menu.title, language);
    store.SetLayoutName(kMenuLayoutGroup, menu.layout, title, j);
    for (int16_t e = 0; e < menu.count; ++e) {
      tLayoutWindowEntry entry;
      entry.window = tWindowId{kMenuEntryWindowKind, menu.entries[e]};
      entry.params = kPlainParams;
      store.AddLayoutWindow(kMenuLayoutGroup, menu.layout, entry);
    }
    // The commit comes after the name and the last entry, so each menu is handed over complete.
    store.CommitLayout(kMenuLayoutGroup, menu.layout);
  }
}

void WritePages(tLayoutStorePort& store, int32_t group, const tPageTable* pages, int16_t count,
                bool mainGroupModel, int32_t language) {
  // BuildDefaultLayouts compares this name with the one in the current language at its next run;
  // storing it in the same language is what stops the pages from being rewritten every time.
  store.SetLayoutGroup(group, UiTextIn(kMainGroupName, language), kMainGroupValue);
  for (int16_t p = 0; p < count; ++p) {
    const tPageTable& page = pages[p];
    store.DeleteLayout(group, page.layout);
    // The skip comes after the delete, so a Status page already stored for such a model goes away
    // too.
    if (page.layout == kStatusLayout && mainGroupModel) continue;
    for (int16_t w = 0; w < page.count; ++w) {
      const tPageWindow& pw = page.windows[w];
      tLayoutWindowEntry entry;
      entry.window = tWindowId{kPageWindowKind, pw.id};
      entry.x = pw.x;
      entry.y = pw.y;
      entry.width = pw.width;
      entry.height = pw.height;
      entry.params = tWindowParams{0, 0, pw.dataField};
      store.AddLayoutWindow(group, page.layout, entry);
    }
    store.SetLayoutName(group, page.layout, UiTextIn(page.name, language), page.value);
    store.CommitLayout(group, page.layout);
  }
}

// Drops the whole group and builds it anew with a single layout, number 0, holding one window of
// full screen size. It has no test of what is stored, so it runs the same on every call.
void WriteFullScreenLayout(tLayoutStorePort& store, int32_t group, int32_t window) {
  store.DeleteLayoutGroup(group);
  tLayoutWindowEntry entry;
  entry.window = tWindowId{kPageWindowKind, window};
  entry.width = 180;
  entry.height = 240;
  entry.params = kPlainParams;
  store.AddLayoutWindow(group, 0, entry);
  store.CommitLayout(group, 0);
}

}  // namespace

// Works in a fixed order: settings decide the mode, the mode picks the tables, the language gives
// the names, and the active group is checked last, once the groups it may point to exist. The
// result is always 0.
int32_t tPageManager::BuildDefaultLayouts(bool reset) {
  tLayoutStorePort& store = LayoutStore();
  const bool mainGroupModel = host::GetModelFeature(kMainGroupFeature) != 0;
  const bool aviationModel = host::SelectModel() == kAviationModelFamily;

  tPageSettings settings;
  LoadSettings(settings);
  {
    // The lock covers just this copy; the store is read and written after it is released.
    tMutexGuard ui(uiLock_);
    settings_ = settings;
  }
  // In these three cases easy mode is switched off and saved, so the normal tables are chosen
  // below and the stored setting agrees with them.
  if (aviationModel || settings.operatingMode == kAviationMode3 || mainGroupModel) {
    settings.easyMode = 0;
    SaveSettings(settings);
  }

  // With every group gone, the count tests below find nothing stored, so both menus and pages are
  // written again.
  if (reset) store.DeleteAllLayoutGroups();

  int32_t language = 0;
  tGroupManagerClient().LoadLanguageSetting(language);

  const bool easy = settings.easyMode != 0;
  const tMenuTable* menus = easy ? kEasyMenus : kNormalMenus;
  const auto menuCount = static_cast<int16_t>(easy ? std::size(kEasyMenus) : std::size(kNormalMenus));
  const tPageTable* pages = easy ? kEasyPages : kNormalPages;
  const auto pageCount = static_cast<int16_t>(easy ? std::size(kEasyPages) : std::size(kNormalPages));

  // A language change alone leaves the menus as they are.
  if (store.LayoutCount(kMenuLayoutGroup) < menuCount) {
    WriteMenus(store, menus, menuCount, easy, language);
  }

  // The pages are written again when their group's name is not "Main" in
  // the language now set.
  // The main-group models keep their pages in group 2, the group they show
  // and every page command of theirs names: left empty, the unit would show
  // no page and refuse every key.
  const int32_t pagesGroup = mainGroupModel ? kMainGroupModelGroup : kMainLayoutGroup;
  tString groupName;
  int16_t groupValue = 0;
  store.GetLayoutGroup(pagesGroup, groupName, groupValue);
  if (store.LayoutCount(pagesGroup) == 0 ||
      groupName.IsDifferent(UiTextIn(kMainGroupName, language))) {
    WritePages(store, pagesGroup, pages, pageCount, mainGroupModel, language);
  }

  WriteFullScreenLayout(store, kTestScreenGroup, 1);
  WriteFullScreenLayout(store, kUpdateScreenGroup, 2);

  int32_t active = 0;
  // A failed read or the update screen sends the unit back to its pages; another active group, the
  // test screen included, is left as it is.
  if (store.GetActiveLayoutGroup(active) != 0 || active == kUpdateScreenGroup) {
    store.SetActiveLayoutGroup(mainGroupModel ? kMainGroupModelGroup : kMainLayoutGroup);
  }
  return 0;
}

}  // namespace ui::framework
