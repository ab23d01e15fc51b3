/*
 * Carries out the actions of the page windows: saving a waypoint, an icon or the Home waypoint,
 * Man Overboard, the nearest finder, and moving the split between two page windows. The save paths
 * share ReadSavePosition, which picks cursor or fix and reports a missing position itself, and the
 * neighbours interface does the storing. A tPageKeys object registers itself on construction, so
 * that plain functions and callbacks can reach it through gBoundPageKeys. Results come back to the
 * user as message boxes opened on the calling window.
 */
#include "ui/framework/page_keys.h"

#include <cmath>
#include <new>

#include "graphics/text_layout.h"
#include "host/model_table.h"
#include "kernel/date_time.h"
#include "kernel/system_events.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/menu_server.h"
#include "ui/framework/message_box.h"

namespace ui::framework {

namespace {

#include "ui/framework/generated/page_key_texts.inc"

// Indexed by tPageKeyText and then by language, so the order must follow the enum. The assertion
// below checks only the number of entries; two swapped rows would still compile.
constexpr const char* const* kPageKeyTexts[] = {
    kErrorTitle,         kNoticeTitle,           kQuestionTitle,      kYesText,
    kNoText,             kSaveAsHomeQuestion,    kSaveWaypointNotice, kSaveIconNotice,
    kManOverboardName,   kManOverboardActivated, kNoPositionError,    kOutOfStorageError,
    kWaypointLimitError, kDemoModeError,         kDemoModeHint,       kCursorSavedAs,
    kPositionSavedAs,    kAirportsCategory,      kAviationGroup,      kChangeText,
    kCancelText,
};
static_assert(sizeof kPageKeyTexts / sizeof kPageKeyTexts[0] ==
              static_cast<size_t>(tPageKeyText::kCancel) + 1);

// The model feature word whose flag puts the pages in layout group 2.
constexpr int kMainGroupFeature = 4;
// The save notice: wrapped to 160 pixels in the default font, boxed around
// the point (84, 114).
constexpr int kNoticeFont = 11;
constexpr int kNoticeWrapWidth = 160;
constexpr int kNoticeCentreX = 84;
constexpr int kNoticeCentreY = 114;
constexpr int kNoticeMargin = 6;
constexpr int kNoticeFrameStyle = 4;
// The resize markers: a filled, then an outlined arrowhead.
constexpr int kArrowFillMode = 5;
constexpr int kArrowOutlineMode = 3;
constexpr int kMarkerDistance = 7;
constexpr int kScreenWidth = 180;
constexpr int kScreenHeight = 240;

// The layout windows that take part in a split.
constexpr int kSplitWindowLimit = 10;
bool IsMapPageWindow(int32_t id) {
  return id == 3002 || id == 3003 || id == 3008 || id == 3009;
}
bool IsOtherPageWindow(int32_t id) {
  return (id >= 1000 && id <= 1006) || id == 3005;
}

// The feature flag selects group 2, otherwise the pages live in kMainLayoutGroup. Man Overboard
// and the resize markers both depend on this choice.
int32_t PagesGroup() {
  return host::GetModelFeature(kMainGroupFeature) != 0 ? 2 : kMainLayoutGroup;
}

// The layout the compositor shows. The page actions run in the compositor's
// task, which alone changes it.
bool ShownLayout(int32_t& group, int32_t& layout) {
  if (!gGroupManager.Built()) return false;
  group = gGroupManager->CurrentGroup();
  layout = gGroupManager->CurrentLayout();
  return true;
}

// Opens a box without buttons that EXIT closes, so it sends no answer to its parent. A time-out of
// 0 leaves it up until EXIT. If memory runs out, nothrow new yields null and no box appears.
void OpenBox(tDialog& parent, tPageKeyText title, int32_t icon, const tString& text,
             int32_t timeoutMs) {
  const tString none;
  // The box stacks itself and is held by the compositor from then on.
  new (std::nothrow) tMessageBox(tDialogRef(&parent), PageKeyText(title, parent.Language()), text,
                                 icon, timeoutMs, 1, 0, none, none, none, none, 0);
}

void ErrorBox(tDialog& parent, const tString& text) {
  OpenBox(parent, tPageKeyText::kError, tMessageBox::kErrorIcon, text, 0);
}
void ErrorBox(tDialog& parent, tPageKeyText text) {
  ErrorBox(parent, PageKeyText(text, parent.Language()));
}
void NoticeBox(tDialog& parent, const tString& text) {
  OpenBox(parent, tPageKeyText::kNotice, tMessageBox::kNoticeIcon, text, kNoticeTimeoutMs);
}

void Broadcast(int32_t type) {
  if (tSystemEventsPort* events = GetSystemEventsPort()) events->BroadcastEvent(type);
}

// The object that IconSymbolChosen and the free QuickSaveWaypoint work on, as neither has an
// instance of its own. The latest one constructed takes the place.
tPageKeys* gBoundPageKeys = nullptr;

}  // namespace

// A language outside the table falls back to language 0 instead of reading past the row.
tString PageKeyText(tPageKeyText text, int32_t language) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  return tString::FromText(kPageKeyTexts[static_cast<int>(text)][language]);
}

// Cuts the fraction off towards zero, so 123.9 becomes 123. Values outside the 32-bit range are
// clamped first, because converting them directly is undefined in C++, and NaN becomes
// kNoAltitude.
int32_t WholeAltitude(double feet) {
  if (std::isnan(feet)) return kNoAltitude;
  if (feet >= 2147483647.0) return INT32_MAX;
  if (feet <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(feet);
}

// ---- construction ---------------------------------------------------------------

tPageKeys::tPageKeys(tPageKeyNeighbours& neighbours, tPageManager& pages)
    : neighbours_(neighbours), pages_(pages) {
  gBoundPageKeys = this;
  SetPageKeyActions(this);
}

tPageKeys::~tPageKeys() {
  // Each pointer is cleared only if it still names this object, so destroying an older instance
  // does not unbind a newer one.
  if (GetPageKeyActions() == this) SetPageKeyActions(nullptr);
  if (gBoundPageKeys == this) gBoundPageKeys = nullptr;
}

// ---- ENT ---------------------------------------------------------------------------

void tPageKeys::OnPageEnter(tDialog& page, bool press) {
  // A press sets the waypoint notice and starts the hold timer. The release then acts on whichever
  // notice the page holds at that moment: the waypoint notice leads to a waypoint, the icon notice
  // to the symbol chooser, and with neither set nothing happens.
  tPageSettings settings;
  pages_.LoadSettings(settings);
  if (press) {
    page.SetSaveWaypointNotice(true);
    if (tSystemEventsPort* events = GetSystemEventsPort()) {
      events->StartHoldTimer(kHoldToSaveIconMs);
    }
    page.UpdateWindow();
    return;
  }
  if (page.HasSaveWaypointNotice()) {
    page.SetSaveWaypointNotice(false);
    // In easy mode the page asks about Home, with Yes as button 1 and focused.
    // OnPageMessageBoxResult saves only on result 1, so No (2) and EXIT (0) leave the store alone.
    if (settings.easyMode) {
      const int32_t language = page.Language();
      const tString none;
      new (std::nothrow) tMessageBox(
          tDialogRef(&page), PageKeyText(tPageKeyText::kQuestion, language),
          PageKeyText(tPageKeyText::kSaveAsHome, language), tMessageBox::kQuestionIcon, 0, 1, 1,
          PageKeyText(tPageKeyText::kYes, language), PageKeyText(tPageKeyText::kNo, language),
          none, none, 0);
    } else {
      tGroupManagerClient().OpenWindow(kCreateWaypointWindow);
    }
    return;
  }
  if (page.HasSaveIconNotice()) {
    page.SetSaveIconNotice(false);
    tPagePosition now;
    tMercatorPos position;
    int32_t altitude = 0;
    // An icon needs a place: without the cursor and a valid fix there is
    // none, and a position that was never acquired would put it anywhere.
    if (!ReadSavePosition(page, now, position, altitude)) {
      page.UpdateWindow();
      return;
    }
    // The position is kept on the page now, because SaveIcon reads it only after a symbol has been
    // chosen, when the cursor or the fix may have moved on.
    page.SetIconPosition(position);
    if (!neighbours_.OpenSymbolChooser(tDialogRef(&page), lastIconSymbol_.load(),
                                       &tPageKeys::IconSymbolChosen)) {
      page.PlayKeyClick();
    }
    page.UpdateWindow();
  }
}

// Runs when the chooser has an answer. If the page or the bound object is gone, the choice is
// dropped; otherwise the symbol is remembered as the next initial choice. The page's lock, where
// it has one, is held while SaveIcon reads the page's stored position and perhaps opens an error
// box on it.
void tPageKeys::IconSymbolChosen(const tDialogRef& page, int32_t symbol) {
  tPageKeys* keys = gBoundPageKeys;
  tDialog* p = page.Get();
  if (!keys || !p) return;
  keys->lastIconSymbol_.store(symbol);
  tMutex* lock = p->Lock();
  if (lock) lock->Lock();
  keys->SaveIcon(*p, symbol);
  if (lock) lock->Unlock();
}

void tPageKeys::SaveIcon(tDialog& page, int32_t symbol) {
  const int32_t result = neighbours_.AddIcon(page.IconPosition(), symbol);
  if (result == kPageStoreFull) {
    ErrorBox(page, tPageKeyText::kOutOfStorage);
    return;
  }
  Broadcast(kSystemEventUserData);
}

// An active cursor wins over the fix, even when the fix is valid, and has no altitude. On false
// the error box is already open, so callers just return; position and altitude have then been
// filled from an invalid fix and must not be used.
bool tPageKeys::ReadSavePosition(tDialog& window, tPagePosition& now, tMercatorPos& position,
                                 int32_t& altitude) {
  neighbours_.ReadPosition(now);
  if (now.cursorActive) {
    position = now.cursor;
    altitude = kNoAltitude;
    return true;
  }
  position = now.fix;
  altitude = WholeAltitude(now.fixAltitude);
  if (now.fixValid) return true;
  ErrorBox(window, tPageKeyText::kNoPosition);
  return false;
}

void tPageKeys::OnPageMessageBoxResult(tDialog& page, int16_t result) {
  if (result == 1) SaveHomeWaypoint(page);
}

void tPageKeys::SaveHomeWaypoint(tDialog& page) {
  tPagePosition now;
  tMercatorPos position;
  int32_t altitude = 0;
  if (!ReadSavePosition(page, now, position, altitude)) return;
  const int32_t result = neighbours_.SaveHomeWaypoint(page.Language(), position, altitude,
                                                      now.fixTime, kHomeWaypointSymbol);
  if (result == kPageStoreOk) {
    Broadcast(kSystemEventUserData);
  } else {
    ReportStoreFailure(page, result);
  }
}

// Turns the two store results that have a text into an error box; other codes open none.
void tPageKeys::ReportStoreFailure(tDialog& window, int32_t result) {
  if (result == kPageStoreFull) {
    ErrorBox(window, tPageKeyText::kOutOfStorage);
  } else if (result == kPageStoreNoMoreSlots) {
    ErrorBox(window, tPageKeyText::kWaypointLimit);
  }
}

// ---- the zoom chord ------------------------------------------------------------------

void tPageKeys::OnZoomChord(tDialog& window, bool press) {
  // Only the press counts. Hidden GPS features answer with a click, aviation mode opens the
  // nearest finder, and the remaining modes start Man Overboard.
  if (!press) return;
  tPageSettings settings;
  pages_.LoadSettings(settings);
  if (settings.gpsFeaturesHidden) {
    window.PlayKeyClick();
    return;
  }
  if (settings.operatingMode == kAviationMode) {
    // Comes before the finder is opened, because it asks for all menus and windows to be closed.
    CommitMapPageSettings();
    const int32_t language = window.Language();
    if (!neighbours_.OpenNearestFinder(tDialogRef(&window),
                                       PageKeyText(tPageKeyText::kAirports, language),
                                       PageKeyText(tPageKeyText::kAviation, language))) {
      window.PlayKeyClick();
    }
    return;
  }
  ManOverboard(window);
}

void tPageKeys::ManOverboard(tDialog& window) {
  // Runs before the fix is checked, so menus and windows are asked to close even when the outcome
  // is the no-position error. The error box is opened after that request.
  CommitMapPageSettings();
  tPagePosition now;
  neighbours_.ReadPosition(now);
  // The map cursor is no place for Man Overboard: only a fix is.
  if (!now.fixValid) {
    ErrorBox(window, tPageKeyText::kNoPosition);
    return;
  }
  int16_t slot = 0;
  tString name;
  const int32_t result =
      neighbours_.AddNewWaypoint(window.Owner(), window.Language(), now.fix,
                                 WholeAltitude(now.fixAltitude), slot, name);
  if (result != kPageStoreOk) {
    ReportStoreFailure(window, result);
    return;
  }
  // AddNewWaypoint stores a default name and symbol; the slot it returns is used here to replace
  // both, and again to start the navigation.
  neighbours_.RenameWaypoint(slot, PageKeyText(tPageKeyText::kManOverboard, window.Language()),
                             kManOverboardSymbol);
  neighbours_.GoToManOverboard(slot);
  tGroupManagerClient().ShowPage(PagesGroup(), kNavigationLayout);
  NoticeBox(window, PageKeyText(tPageKeyText::kManOverboardActivated, window.Language()));
}

void tPageKeys::CommitMapPageSettings() {
  neighbours_.CommitMapPageSettings();
  tMenuServerClient().CloseAllMenus();
  tGroupManagerClient().CloseAllWindows();
}

// ---- quick save --------------------------------------------------------------------------

void tPageKeys::QuickSaveWaypoint(tDialog& window) {
  tPagePosition now;
  tMercatorPos position;
  int32_t altitude = 0;
  // The position is checked before demo mode, so without cursor or fix the user sees the position
  // error even in demo mode. Demo mode then refuses the save for a cursor position as well.
  if (!ReadSavePosition(window, now, position, altitude)) return;
  const int32_t language = window.Language();
  if (now.demoMode) {
    tString text = PageKeyText(tPageKeyText::kDemoMode, language);
    text.Append(tString::FromText("\n\n"));
    text.Append(PageKeyText(tPageKeyText::kDemoModeHint, language));
    ErrorBox(window, text);
    return;
  }
  int16_t slot = 0;
  tString name;
  const int32_t result =
      neighbours_.AddNewWaypoint(window.Owner(), language, position, altitude, slot, name);
  if (result != kPageStoreOk) {
    ReportStoreFailure(window, result);
    return;
  }
  Broadcast(kSystemEventUserData);
  tString text = PageKeyText(
      now.cursorActive ? tPageKeyText::kCursorSavedAs : tPageKeyText::kPositionSavedAs, language);
  text.Append(name);
  text.Append(tString::FromText("."));
  NoticeBox(window, text);
}

// Does nothing while no tPageKeys object is bound.
void QuickSaveWaypoint(tDialog& window) {
  if (gBoundPageKeys) gBoundPageKeys->QuickSaveWaypoint(window);
}

// ---- resize mode ---------------------------------------------------------------------------

bool tPageKeys::ResizeSplit(int16_t step, int16_t minimum, bool horizontal) {
  int32_t group = 0, layout = 0;
  if (!ShownLayout(group, layout)) return false;
  if (!ResizeLayoutSplit(LayoutStore(), group, layout, step, minimum, horizontal)) return false;
  // The split has changed only in the layout store, so the same page is requested again to show
  // the new sizes. On failure no page is requested.
  tGroupManagerClient().ShowPage(group, layout);
  return true;
}

// Works on a local copy of the layout's windows and writes it back only at the end, so a false
// return leaves the store as it was. It needs exactly two page windows in the layout; other
// windows are copied through unchanged.
bool ResizeLayoutSplit(tLayoutStorePort& store, int32_t group, int32_t layout, int16_t step,
                       int16_t minimum, bool horizontal) {
  const int16_t count = store.LayoutWindowCount(group, layout);
  // The upper limit is the size of the local array that the windows are read into.
  if (count < 2 || count > kSplitWindowLimit) return false;
  tString name;
  int16_t value = 0;
  store.GetLayoutName(group, layout, name, value);
  tLayoutWindowEntry windows[kSplitWindowLimit];
  int maps = 0, others = 0;
  int minX = kScreenWidth, minY = kScreenHeight, maxRight = 0, maxBottom = 0;
  int first = -1, second = -1;
  for (int16_t i = 0; i < count; ++i) {
    tLayoutWindowEntry& w = windows[i];
    store.GetLayoutWindow(group, layout, i, w);
    const bool map = IsMapPageWindow(w.window.id);
    if (!map && !IsOtherPageWindow(w.window.id)) continue;
    ++(map ? maps : others);
    // The window reaching furthest left or up becomes first, the one reaching furthest right or
    // down second. For windows at x 0 and x 90, each 90 wide and 240 high, these are the left and
    // the right one in whichever order they are stored; equal edges keep the earlier find.
    if (w.x < minX) {
      minX = w.x;
      first = i;
    }
    if (w.y < minY) {
      minY = w.y;
      first = i;
    }
    if (w.x + w.width - 1 > maxRight) {
      maxRight = w.x + w.width - 1;
      second = i;
    }
    if (w.y + w.height - 1 > maxBottom) {
      maxBottom = w.y + w.height - 1;
      second = i;
    }
  }
  if (maps + others != 2) return false;
  // Windows that overlap or have no size name no split: moving it would
  // change one window twice or divide by nothing.
  const int totalWidth = maxRight - minX + 1;
  const int totalHeight = maxBottom - minY + 1;
  if (first < 0 || second < 0 || first == second || totalWidth <= 0 || totalHeight <= 0) {
    return false;
  }
  tLayoutWindowEntry& a = windows[first];
  tLayoutWindowEntry& b = windows[second];
  // True when the first window stops short of the common right edge: 0 + 90 < 179 for a pair side
  // by side, but 180 < 179 fails for a stacked one.
  bool sideBySide = a.x + a.width < maxRight;
  if (maps == 2 && sideBySide != horizontal) {
    // An arrow across the split turns two map pages first.
    const int oldWidth = a.width, oldHeight = a.height;
    // Turning keeps the share of the split. A top window of 180 by 80 on 180 by 240 becomes 60 by
    // 240, and the second gets the other 120 columns. The old sizes are saved first because both
    // results need them. The second window is placed from coordinate 0, so the pair is taken to
    // start at the origin.
    a.height = static_cast<int16_t>(oldWidth * totalHeight / totalWidth);
    a.width = static_cast<int16_t>(oldHeight * totalWidth / totalHeight);
    if (horizontal) {
      b.x = a.width;
      b.y = 0;
      b.width = static_cast<int16_t>(totalWidth - a.width);
      b.height = a.height;
    } else {
      b.x = 0;
      b.y = a.height;
      b.width = a.width;
      b.height = static_cast<int16_t>(totalHeight - a.height);
    }
    sideBySide = a.x + a.width < maxRight;
  }
  store.GetLayoutName(group, layout, name, value);
  if (sideBySide) {
    const int split = a.x + a.width;
    // Only a step towards the edge that is already too near is refused. With minX 0, a minimum of
    // 40 and the split at 40, a negative step returns false while a positive one goes through.
    if ((split <= minX + minimum && step < 0) || (split >= maxRight - minimum && step > 0)) {
      return false;
    }
    // What one window gains the other loses, so the outer edge stays put: widths of 90 and 90 with
    // a step of 5 become 95 and 85, and the second window moves from x 90 to 95.
    a.width = static_cast<int16_t>(a.width + step);
    b.x = static_cast<int16_t>(b.x + step);
    b.width = static_cast<int16_t>(b.width - step);
  } else {
    const int split = a.y + a.height;
    if ((split <= minY + minimum && step < 0) || (split >= maxBottom - minimum && step > 0)) {
      return false;
    }
    a.height = static_cast<int16_t>(a.height + step);
    b.y = static_cast<int16_t>(b.y + step);
    b.height = static_cast<int16_t>(b.height - step);
  }
  // The layout is replaced as a whole: delete, add the windows in their old order, then name and
  // commit. The name and value have to be read before the delete so that they can be set again.
  store.DeleteLayout(group, layout);
  for (int16_t i = 0; i < count; ++i) store.AddLayoutWindow(group, layout, windows[i]);
  store.SetLayoutName(group, layout, name, value);
  store.CommitLayout(group, layout);
  return true;
}

// ---- drawing ---------------------------------------------------------------------------------

void tPageKeys::DrawSaveNotice(tDialog& page) {
  tCanvas* canvas = page.Canvas();
  if (!canvas) return;
  const tString text = PageKeyText(
      page.HasSaveIconNotice() ? tPageKeyText::kSaveIcon : tPageKeyText::kSaveWaypoint,
      page.Language());
  tString wrapped;
  tTextSize size{};
  WrapText(kNoticeFont, text, kNoticeWrapWidth, &wrapped, &size);
  // Text size alone sets the corner, and the margins are added to the right and bottom. A text 100
  // wide gives x0 = 34 and a right edge of 146, so the frame's middle is 90, half the screen
  // width; the same sum centres it at 120 vertically.
  const int x0 = kNoticeCentreX - size.width / 2;
  const int y0 = kNoticeCentreY - size.height / 2;
  canvas->SetClipRect(0, 0, kScreenWidth, kScreenHeight);
  canvas->DrawRect(x0, y0, x0 + size.width + 2 * kNoticeMargin,
                   y0 + size.height + 2 * kNoticeMargin, kNoticeFrameStyle);
  canvas->SelectFont(kNoticeFont);
  canvas->DrawText(x0 + kNoticeMargin, y0 + kNoticeMargin, wrapped, 0, 0);
}

namespace {

// An arrowhead pointing up in its own coordinates, placed at (x, y) and
// turned by angle about that point.
void DrawArrow(tCanvas& canvas, int x, int y, int angle) {
  // The arrowhead has a notch at its base, so it is built from two triangles that share the axis
  // from (0, -8) to (0, 4).
  static constexpr tPoint kHalves[2][3] = {{{0, -8}, {7, 7}, {0, 4}}, {{0, 4}, {-7, 7}, {0, -8}}};
  const tPoint at{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  tPoint placed[2][3];
  for (int h = 0; h < 2; ++h) {
    for (int i = 0; i < 3; ++i) {
      placed[h][i] = {static_cast<int16_t>(x + kHalves[h][i].x),
                      static_cast<int16_t>(y + kHalves[h][i].y)};
    }
  }
  // Both halves are filled before either is outlined, so the fill of one half cannot cover the
  // outline of the other. The points are only shifted here; DrawPolygon receives the angle and the
  // turning point.
  for (int mode : {kArrowFillMode, kArrowOutlineMode}) {
    for (const tPoint(&half)[3] : placed) canvas.DrawPolygon(half, mode, angle, at, 0, 0);
  }
}

}  // namespace

void tPageKeys::DrawResizeMarkers(tDialog& page) {
  tCanvas* canvas = page.Canvas();
  // Markers appear only during a full redraw in resize mode and in the blink phase that is on.
  if (!canvas || !page.IsFullRedraw() || !IsResizeMode() || !neighbours_.BlinkPhase()) return;
  canvas->SetClipRect(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  canvas->SetColorValue(5, 0);
  canvas->SetColorValue(0, 0);
  canvas->SetColorValue(7, 15);
  int px, py, a, b, firstAngle, secondAngle;
  // A page narrower than the screen has its split at the side, otherwise above or below. The
  // marker centre is the page edge that lies inside the screen: a page at x 90 uses its left edge,
  // one at x 0 its right edge.
  if (page.Width() < kScreenWidth) {
    px = page.X() > 0 ? page.X() : page.Right();
    py = page.Y() + (page.Height() >> 1);
    a = 2;
    b = 0;
    firstAngle = -90;
    secondAngle = 90;
  } else {
    px = page.X() + kScreenWidth / 2;
    py = page.Y() > 0 ? page.Y() : page.Bottom();
    a = 0;
    b = 2;
    firstAngle = 0;
    secondAngle = 180;
  }
  a *= kMarkerDistance;
  b *= kMarkerDistance;
  int32_t group = -1, layout = 0;
  // On the pages' own group two map pages can also be turned across.
  if (ShownLayout(group, layout) && group == PagesGroup()) {
    // This pair lies along the split and the next one across it. For a page at x 90, 90 wide and
    // 240 high, these arrows sit at (90, 106) and (90, 134), and the following two at (76, 120)
    // and (104, 120).
    DrawArrow(*canvas, px + b, py - a, firstAngle + 90);
    DrawArrow(*canvas, px - b, py + a, secondAngle + 90);
  }
  DrawArrow(*canvas, px - a, py - b, firstAngle);
  DrawArrow(*canvas, px + a, py + b, secondAngle);
  canvas->SetColor(5, 6);
  canvas->SetColor(7, 1);
}

}  // namespace ui::framework
