#pragma once
// The ModeServer (component 13): the modes and pages the pages window shows.
// A mode is a layout group whose 16-bit value is not -1, a page one of its
// layouts whose value is not -1; both are kept sorted by their values,
// ascending, with the widths their names need in the pages window's font.
// The compositor refills it at every start (ClearModes, then AddMode and
// AddPage for each group and layout); the pages window reads it.
//
// The service runs no task and handles no mail: its start-up routine only
// registers component 13. It has no lock: it is filled by the compositor's
// task and read by the pages window, whose events run in that task too.

#include <cstdint>

#include "kernel/mailbox.h"
#include "kernel/service_init.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "ui/framework/layer.h"

namespace ui::framework {

inline constexpr uint8_t kModeServerPriority = 150;
// As many modes as layout groups, as many pages as layouts of a group.
inline constexpr int16_t kMaxModes = 15;
inline constexpr int16_t kMaxModePages = 20;
// The pages window's rows and widths.
inline constexpr int16_t kPageRowHeight = 17;
inline constexpr int16_t kNameMargin = 16;
inline constexpr int16_t kMaxPagesWindowWidth = 180;
inline constexpr int32_t kPagesWindowFont = 11;

struct tModePage {
  int32_t layout = 0;
  tString name;
  int16_t width = 0;  // name width plus the margin
  int16_t value = 0;
};

struct tMode {
  int32_t group = 0;
  int16_t widestPage = 0;
  int16_t listHeight = 0;  // one row per page
  tString name;
  int16_t tabWidth = 0;  // name width plus the margin
  int16_t value = 0;
  int16_t pageCount = 0;
  tModePage pages[kMaxModePages];

  // The page of that layout, or -1.
  int16_t FindPage(int32_t layout) const;
};

class tModeServer {
 public:
  tModeServer() = default;
  tModeServer(const tModeServer&) = delete;
  tModeServer& operator=(const tModeServer&) = delete;

  // Every mode and page goes; the widths start again.
  void ClearModes();
  // Updates the mode of the group in place, or links a new one in before
  // the first of equal or greater value. A 16th mode is dropped.
  void AddMode(int32_t group, const tString& name, int16_t value);
  // Updates the page of the layout in place (the list keeps its height), or
  // links a new one in by value. Nothing without a mode of that group; a
  // 21st page is dropped.
  void AddPage(int32_t group, int32_t layout, const tString& name, int16_t value);

  int16_t ModeCount() const { return count_; }
  const tMode& ModeAt(int16_t i) const { return modes_[i]; }
  // The mode of the group, or -1.
  int16_t FindMode(int32_t group) const;
  int16_t WidestPageList() const { return widestPageList_; }
  int16_t TabStripWidth() const { return tabStripWidth_; }
  int16_t WindowWidth() const { return windowWidth_; }

 private:
  void UpdateWindowWidth();

  tMode modes_[kMaxModes];
  int16_t count_ = 0;
  int16_t widestPageList_ = 0;
  int16_t tabStripWidth_ = 0;
  int16_t windowWidth_ = 0;
};

// A name's width in the pages window's font plus the margin.
int16_t ModeNameWidth(const tString& name);

// The program's ModeServer, built by the static set-up, and the mailbox
// that gives component 13 its address.
extern tStaticObject<tModeServer> gModeServer;
extern tMailboxRef gModeServerMailbox;

// The start-up routine of the task table's "ModeServer" row.
void ModeServerTask(tServiceInit& init);

class tModeServerClient {
 public:
  explicit tModeServerClient(tMailAddress caller = tMailAddress()) {}
  void ClearModes() { gModeServer->ClearModes(); }
  void AddMode(int32_t group, const tString& name, int16_t value) {
    gModeServer->AddMode(group, name, value);
  }
  void AddPage(int32_t group, int32_t layout, const tString& name, int16_t value) {
    gModeServer->AddPage(group, layout, name, value);
  }
};

}  // namespace ui::framework
