/*
 * Answers the layout port from nested ordered maps, group to layouts to windows, so a place in a
 * listing follows ascending id and not the order of insertion. Getters fill their out parameters
 * even when nothing is found and tell the cases apart by status, 0 for success. Setters act on the
 * maps at once; committing only logs and checks. Tests may also write the public members directly,
 * which skips the range and size checks.
 */
#pragma once
// An in-memory stand-in for the user data store's window layouts, kept as
// plain maps: groups with a name and value, layouts with a name, value and
// windows, the current layout of each group and the active group. It notes
// each commit so that tests can see what reached the store.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/layout_store.h"

namespace ui::framework {

class tFakeLayoutStore : public tLayoutStorePort {
 public:
  struct tLayout {
    tString name;
    int16_t value = -1;
    std::vector<tLayoutWindowEntry> windows;
  };
  struct tGroup {
    tString name;
    int16_t value = -1;
    int32_t current = -1;
    std::map<int32_t, tLayout> layouts;
  };

  std::map<int32_t, tGroup> groups;
  int32_t active = -1;
  std::vector<std::string> commits;

  // With no active group the out value is 0 and the status 2, so 0 means group 0 only when the
  // status is 0.
  int32_t GetActiveLayoutGroup(int32_t& group) override {
    group = active < 0 ? 0 : active;
    return active < 0 ? 2 : 0;
  }
  void SetActiveLayoutGroup(int32_t group) override { active = group; }
  int32_t GetLayoutGroup(int32_t group, tString& name, int16_t& value) override {
    auto it = groups.find(group);
    name = it == groups.end() ? tString() : it->second.name;
    value = it == groups.end() ? 0 : it->second.value;
    return it == groups.end() ? 2 : 0;
  }
  int32_t SetLayoutGroup(int32_t group, const tString& name, int16_t value) override {
    // Groups 0 to 14 are accepted. The check comes before the subscript below, which would
    // otherwise create the refused group.
    if (group < 0 || group > 14) return 3;
    groups[group].name = name;
    groups[group].value = value;
    return 0;
  }
  int16_t LayoutGroupCount() override { return static_cast<int16_t>(groups.size()); }
  int32_t GetLayoutGroupAt(int16_t n, int32_t& group) override {
    group = 0;
    if (n < 0 || n >= LayoutGroupCount()) return 2;
    // The n-th smallest id: with groups 0, 3 and 7, n = 1 gives 3.
    group = std::next(groups.begin(), n)->first;
    return 0;
  }
  void DeleteLayoutGroup(int32_t group) override { groups.erase(group); }
  void DeleteAllLayoutGroups() override {
    groups.clear();
    active = -1;
  }
  int32_t GetCurrentLayout(int32_t group, int32_t& layout) override {
    auto it = groups.find(group);
    layout = it == groups.end() || it->second.current < 0 ? 0 : it->second.current;
    return it == groups.end() || it->second.current < 0 ? 2 : 0;
  }
  int32_t SetCurrentLayout(int32_t group, int32_t layout) override {
    auto it = groups.find(group);
    // The group must exist, but the layout is not looked up, so a current layout may name one that
    // is not stored yet.
    if (it == groups.end()) return 1;
    it->second.current = layout;
    return 0;
  }
  int16_t LayoutCount(int32_t group) override {
    auto it = groups.find(group);
    return it == groups.end() ? 0 : static_cast<int16_t>(it->second.layouts.size());
  }
  int32_t GetLayoutAt(int32_t group, int16_t n, int32_t& layout) override {
    layout = 0;
    if (n < 0 || n >= LayoutCount(group)) return 2;
    // The subscript cannot create a group here: a missing group counts 0 layouts, so the range
    // check has already returned.
    layout = std::next(groups[group].layouts.begin(), n)->first;
    return 0;
  }
  int32_t GetLayoutName(int32_t group, int32_t layout, tString& name, int16_t& value) override {
    const tLayout* l = Find(group, layout);
    name = l ? l->name : tString();
    value = l ? l->value : 0;
    return l ? 0 : 2;
  }
  int32_t SetLayoutName(int32_t group, int32_t layout, const tString& name,
                        int16_t value) override {
    // Creates the group and the layout when they are missing; such a group has an empty name and
    // the value -1.
    tLayout& l = groups[group].layouts[layout];
    l.name = name;
    l.value = value;
    return 0;
  }
  void DeleteLayout(int32_t group, int32_t layout) override {
    auto it = groups.find(group);
    if (it != groups.end()) it->second.layouts.erase(layout);
  }
  int16_t LayoutWindowCount(int32_t group, int32_t layout) override {
    const tLayout* l = Find(group, layout);
    return l ? static_cast<int16_t>(l->windows.size()) : 0;
  }
  int32_t GetLayoutWindow(int32_t group, int32_t layout, int16_t n,
                          tLayoutWindowEntry& window) override {
    const tLayout* l = Find(group, layout);
    if (!l || n < 0 || n >= static_cast<int16_t>(l->windows.size())) return 2;
    window = l->windows[static_cast<size_t>(n)];
    return 0;
  }
  int32_t AddLayoutWindow(int32_t group, int32_t layout,
                          const tLayoutWindowEntry& window) override {
    tLayout& l = groups[group].layouts[layout];
    // The thirtieth window is the last one taken; the next gets status 5 and leaves the list as it
    // was.
    if (l.windows.size() >= 30) return 5;
    l.windows.push_back(window);
    return 0;
  }
  int32_t CommitLayout(int32_t group, int32_t layout) override {
    // Logged before the lookup, so a commit of a missing layout is recorded too, for example
    // "1/0", though it returns 3.
    commits.push_back(std::to_string(group) + "/" + std::to_string(layout));
    return Find(group, layout) ? 0 : 3;
  }

  // The layout's name as plain text, "" when missing.
  std::string LayoutName(int32_t group, int32_t layout) {
    const tLayout* l = Find(group, layout);
    return l ? l->name.ToUtf8() : std::string();
  }

 private:
  // Uses find throughout, so a lookup never adds an entry. The pointer leads into the map and
  // holds until that layout or its group is erased.
  const tLayout* Find(int32_t group, int32_t layout) const {
    auto g = groups.find(group);
    if (g == groups.end()) return nullptr;
    auto l = g->second.layouts.find(layout);
    return l == g->second.layouts.end() ? nullptr : &l->second;
  }
};

}  // namespace ui::framework
