/*
 * Flattens stored state into strings of numbers, so that comparing two states is a plain string
 * comparison. The layout and settings functions ask for a count, turn each position into an id and
 * use that id for the details, while the category function walks the tree itself under the store's
 * mutex. Order counts: the same items at other positions give different text. Numbers and strings
 * all go through the two Append helpers, which keep neighbouring values apart.
 */
#pragma once
// The window layouts, settings records and map category switches of a store
// as text, through their public calls, so that a fuzz target can compare
// what two starts of the store hold. Values that a restart gives back as the
// getters' "none" (no current layout, no selected window) are compared by
// what the getters hand out.

#include <cstdint>
#include <string>

#include "kernel/string.h"
#include "userdata/map_categories.h"
#include "userdata/settings_records.h"
#include "userdata/window_layouts.h"

namespace fuzz {

// The trailing space keeps 1, 23 ("1 23 ") distinct from 12, 3 ("12 3 ").
inline void AppendNumber(std::string& out, int64_t value) {
  out += std::to_string(value);
  out += ' ';
}

// Units are written as numbers so that spaces, digits or bars inside a name can't pass for
// separators: "AB" gives "65 66 | ", an empty name just "| ".
inline void AppendUnits(std::string& out, const kernel::tString& text) {
  for (int i = 0; i < text.Length(); ++i) AppendNumber(out, text.At(i));
  out += "| ";
}

inline std::string LayoutsState(userdata::tWindowLayouts& layouts) {
  std::string out;
  int32_t value = 0;
  layouts.GetActiveLayoutGroup(value);
  AppendNumber(out, value);
  int16_t groups = 0;
  layouts.GetLayoutGroupCount(groups);
  for (int16_t g = 0; g < groups; ++g) {
    int32_t group = 0;
    kernel::tString name;
    int16_t tag = 0;
    int16_t count = 0;
    layouts.GetLayoutGroupAt(g, group);
    layouts.GetLayoutGroup(group, name, tag);
    layouts.GetCurrentLayout(group, value);
    layouts.GetLayoutCount(group, count);
    out += "\ngroup ";
    // The list needs a single element type, so each value is widened to int64_t; the braces refuse
    // a narrowing conversion at compile time.
    for (int64_t v : {int64_t{group}, int64_t{tag}, int64_t{value}, int64_t{count}}) AppendNumber(out, v);
    AppendUnits(out, name);
    for (int16_t l = 0; l < count; ++l) {
      int32_t layout = 0;
      int16_t selected = 0;
      int16_t windows = 0;
      layouts.GetLayoutAt(group, l, layout);
      layouts.GetLayoutName(group, layout, name, tag);
      layouts.GetLayoutValue(group, layout, selected);
      layouts.GetLayoutWindowCount(group, layout, windows);
      out += "\n layout ";
      for (int64_t v : {int64_t{layout}, int64_t{tag}, int64_t{selected}, int64_t{windows}}) AppendNumber(out, v);
      AppendUnits(out, name);
      for (int16_t w = 0; w < windows; ++w) {
        userdata::tLayoutWindow window;
        layouts.GetLayoutWindow(group, layout, w, window);
        for (int64_t v : {int64_t{window.kind}, int64_t{window.parameter}, int64_t{window.originX},
                          int64_t{window.originY}, int64_t{window.width}, int64_t{window.height},
                          int64_t{window.contentId}, int64_t{window.contentFlag}, int64_t{window.contentKind}}) {
          AppendNumber(out, v);
        }
      }
    }
  }
  return out;
}

inline std::string SettingsState(userdata::tSettingsRecords& settings) {
  std::string out;
  int16_t ids = 0;
  settings.GetSettingsRecordCount(ids);
  for (int16_t n = 0; n < ids; ++n) {
    int32_t id = 0;
    int16_t entries = 0;
    settings.GetSettingsRecordIdAt(n, id);
    settings.GetSettingsRecordEntryCount(id, entries);
    out += "\nid ";
    AppendNumber(out, id);
    for (int16_t e = 0; e < entries; ++e) {
      // A new stream for each entry, so that its bytes don't follow those of the entry before.
      kernel::tMemoryStream payload;
      // The load's result goes in ahead of the bytes, so two loads with different results differ
      // even when both payloads are empty. Result 0 with bytes 5 and 6 gives "0 5 6 | ".
      AppendNumber(out, settings.LoadSettingsRecord(id, e, payload));
      for (int32_t i = 0; i < payload.WritePosition(); ++i) AppendNumber(out, payload.Buffer()[i]);
      out += "| ";
    }
  }
  return out;
}

inline std::string MapCategoriesState(userdata::tDataStorage& store, userdata::tMapCategorySwitches& categories) {
  // Held until the return, because the loops follow pointers straight into the tree and a change
  // during the walk could leave them dangling. The switches passed in must be the ones this
  // store's mutex guards.
  kernel::tMutexGuard guard(store.Mutex());
  std::string out;
  for (const userdata::tMapCategory* c = categories.Tree().First(); c; c = c->Next()) {
    out += "\ncategory ";
    for (int64_t v : {int64_t{c->key}, int64_t{c->on}, int64_t{c->flagA}, int64_t{c->flagB}}) AppendNumber(out, v);
    // Each subcategory adds exactly four numbers to its category's line, so no separator is needed
    // between them.
    for (const userdata::tMapSubcategory* s = c->subcategories.First(); s; s = s->Next()) {
      for (int64_t v : {int64_t{s->key}, int64_t{s->on}, int64_t{s->flagA}, int64_t{s->flagB}}) AppendNumber(out, v);
    }
  }
  return out;
}

}  // namespace fuzz
