/*
 * Maintains a sorted table of modes and their pages, together with the pixel widths a window needs
 * to show them. A fill starts with ClearModes, and a mode has to be added before its pages, since
 * AddPage looks the group up first. The tab strip width is kept as a running sum, while the page
 * widths are maxima and are worked out again on each change; both meet in UpdateWindowWidth.
 */
#include "ui/framework/mode_server.h"

#include <algorithm>
#include <utility>

#include "graphics/fonts.h"
#include "graphics/text_layout.h"
#include "kernel/component_ids.h"
#include "kernel/component_registry.h"

namespace ui::framework {

tStaticObject<tModeServer> gModeServer;
tMailboxRef gModeServerMailbox;

int16_t ModeNameWidth(const tString& name) {
  return static_cast<int16_t>(MeasureText(FontEntry(kPagesWindowFont), name).width + kNameMargin);
}

int16_t tMode::FindPage(int32_t layout) const {
  for (int16_t i = 0; i < pageCount; ++i) {
    if (pages[i].layout == layout) return i;
  }
  return -1;
}

int16_t tModeServer::FindMode(int32_t group) const {
  for (int16_t i = 0; i < count_; ++i) {
    if (modes_[i].group == group) return i;
  }
  return -1;
}

void tModeServer::ClearModes() {
  for (int16_t i = 0; i < count_; ++i) modes_[i] = tMode();
  count_ = 0;
  // Worked out again by the next AddMode and AddPage: a fill with fewer or
  // shorter names must not keep the old widths.
  widestPageList_ = 0;
  tabStripWidth_ = 0;
  windowWidth_ = 0;
}

// The window takes the wider of page list and tab strip, but at most 180 pixels: a list of 120 and
// a strip of 210 give 180.
void tModeServer::UpdateWindowWidth() {
  windowWidth_ = std::min(kMaxPagesWindowWidth, std::max(widestPageList_, tabStripWidth_));
}

void tModeServer::AddMode(int32_t group, const tString& name, int16_t value) {
  const int16_t width = ModeNameWidth(name);
  const int16_t found = FindMode(group);
  if (found >= 0) {
    tMode& mode = modes_[found];
    // Swaps the old tab width for the new one in the sum: a strip of 150 whose tab grows from 40
    // to 52 becomes 162.
    tabStripWidth_ = static_cast<int16_t>(tabStripWidth_ + width - mode.tabWidth);
    mode.name = name;
    mode.tabWidth = width;
    mode.value = value;
  } else {
    if (count_ >= kMaxModes) return;
    int16_t at = 0;
    while (at < count_ && modes_[at].value < value) ++at;
    // Shifts from the end so that no mode is overwritten before it has moved.
    for (int16_t i = count_; i > at; --i) modes_[i] = std::move(modes_[i - 1]);
    // A moved-from mode keeps its page count and widths, so the slot is cleared before the new
    // mode goes in.
    modes_[at] = tMode();
    tMode& mode = modes_[at];
    mode.group = group;
    mode.name = name;
    mode.tabWidth = width;
    mode.value = value;
    tabStripWidth_ = count_ == 0 ? width : static_cast<int16_t>(tabStripWidth_ + width);
    ++count_;
  }
  UpdateWindowWidth();
}

void tModeServer::AddPage(int32_t group, int32_t layout, const tString& name, int16_t value) {
  const int16_t m = FindMode(group);
  if (m < 0) return;
  tMode& mode = modes_[m];
  const int16_t width = ModeNameWidth(name);
  const int16_t found = mode.FindPage(layout);
  if (found >= 0) {
    tModePage& page = mode.pages[found];
    page.name = name;
    page.width = width;
    page.value = value;
  } else {
    if (mode.pageCount >= kMaxModePages) return;
    int16_t at = 0;
    while (at < mode.pageCount && mode.pages[at].value < value) ++at;
    for (int16_t i = mode.pageCount; i > at; --i) mode.pages[i] = std::move(mode.pages[i - 1]);
    mode.pages[at] = tModePage{layout, name, width, value};
    ++mode.pageCount;
    mode.listHeight = static_cast<int16_t>(mode.listHeight + kPageRowHeight);
  }
  // A renamed page may have been the widest, so the maximum is searched afresh rather than only
  // raised.
  mode.widestPage = 0;
  for (int16_t i = 0; i < mode.pageCount; ++i) {
    mode.widestPage = std::max(mode.widestPage, mode.pages[i].width);
  }
  widestPageList_ = 0;
  for (int16_t i = 0; i < count_; ++i) {
    // A mode with a single page adds nothing to the list width.
    if (modes_[i].pageCount > 1) widestPageList_ = std::max(widestPageList_, modes_[i].widestPage);
  }
  UpdateWindowWidth();
}

void ModeServerTask(tServiceInit& init) {
  // No handler: the ModeServer takes no mail; its mailbox only gives its
  // registration an address, which the compositor waits for.
  if (!AttachServiceMailbox(init, gModeServerMailbox, nullptr)) return;
  gComponentRegistry->Register(kModeServerId, kDefaultComponentOrder,
                               gModeServerMailbox->Address(), tComponentInfo());
}

}  // namespace ui::framework
