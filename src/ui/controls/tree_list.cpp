/*
 * Keeps a tree of items in linked sibling lists and shows those under open items as lines numbered
 * from 0, with a cursor, check marks and scroll bars. Opening, closing and sorting adjust
 * visibleLines_, the count of shown lines that the keys, bars and drawing build on. topItem_ and
 * topLine_ give the page's start as an item and as a number and must change together, because
 * drawing and finding the cursor's item walk on from there. Cursor moves go through
 * SetCurrentLine, which chooses the page; whatever changes the number of lines has to be followed
 * by UpdateScrollBars.
 */
#include "ui/controls/tree_list.h"

#include <algorithm>

#include "graphics/text_layout.h"

namespace ui::controls {

namespace {

constexpr int kIndent = 20;
// Key repeat: presses counted before the step grows, and the largest step.
constexpr tHeldKeyRule kHeldKeys = {5, 5, tHeldKeyRule::kKeepCounting, false};
// Pixels per press of LEFT and RIGHT.
constexpr int kScrollPixels = 20;

// Images of the system image list.
constexpr int kImagePlus = 44;
constexpr int kImageMinus = 45;
constexpr int kImageUnchecked = 54;
constexpr int kImageChecked = 55;

// Logical colours of the box and the row texts.
constexpr int kColourBoxFill = 5;
constexpr int kColourFillAfter = 6;
constexpr int kColourConnector = 7;
// The dotted connector lines: two pixels on, two off.
constexpr uint32_t kConnectorPattern = 6;
constexpr int kConnectorPatternLength = 4;
constexpr int kConnectorGapValue = 15;
constexpr int kLineStylePatterned = 4;

}  // namespace

void ReleaseTreeItem(void* p) {
  DeleteObject<tTreeItem>(p);
}

void ReleaseTreeItemList(void* p) {
  DeleteObject<tTreeItemList>(p);
}

// ---- tTreeItem --------------------------------------------------------------

bool tTreeItem::HasChildren() const {
  // A missing list and an empty one both make a leaf; removing the last child can leave an empty
  // list behind.
  return children && children->count > 0;
}

// Root items are level 1, so Draw indents them by one step too.
int16_t tTreeItem::Level() const {
  int16_t level = 1;
  for (const tTreeItem* p = parent.Get(); p; p = p->parent.Get()) ++level;
  return level;
}

// Walks the tree from parent to children, then to the next sibling. At the end of a sibling list
// it climbs until an ancestor has a next sibling; null means the end of the tree. With openOnly
// the children of closed items are passed over.
tTreeItem* tTreeItem::NextInOrder(bool openOnly) const {
  if (HasChildren() && (!openOnly || open)) return children->first.Get();
  for (const tTreeItem* item = this; item; item = item->parent.Get()) {
    if (item->next) return item->next.Get();
  }
  return nullptr;
}

// The reverse of NextInOrder: the line before an item is the deepest last descendant of its
// previous sibling, or its parent when it is the first child.
tTreeItem* tTreeItem::PrevInOrder(bool openOnly) const {
  tTreeItem* item = previous.Get();
  if (!item) return parent.Get();
  while (item->HasChildren() && (!openOnly || item->open)) item = item->children->last.Get();
  return item;
}

// ---- tTreeItemList ----------------------------------------------------------

void tTreeItemList::Clear() {
  // Parent and child refer to each other, so both links are cut, the lower levels first. Dropping
  // just the root list would leave those links in place.
  ClearWith([](tTreeItem* item) {
    if (item->children) item->children->Clear();
    item->children.Reset();
    item->parent.Reset();
  });
}

// ---- tTreeList --------------------------------------------------------------

tTreeList::tTreeList(uint32_t position, uint32_t size, const tCanvasRef& canvas, bool title,
                     int32_t boxStyle)
    : tScrollingList(position, size, canvas, kHeldKeys), title_(title), boxStyle_(boxStyle) {
  // The line height is a divisor in LinesPerPage and UpdateScrollBars, so the font has to be
  // measured before lines are laid out.
  SetListFont(kControlFont);
  Clear();
}

tTreeList::~tTreeList() {
  items_.Clear();
}

// Also switches wrap off and starts the ids from 0 again, since Add takes them from itemCount_.
void tTreeList::Clear() {
  items_.Clear();
  topItem_.Reset();
  itemCount_ = 0;
  checkedCount_ = 0;
  visibleLines_ = 0;
  currentLine_ = 0;
  topLine_ = 0;
  widestText_ = 0;
  wrap_ = false;
  ResetScrolling();
}

// Derives just the line height. Text widths are measured in AddItem with the font set at that
// time, so the font belongs before the items.
void tTreeList::SetListFont(int32_t font) {
  listFont_ = font;
  int16_t height = 0, lead = 0, cap = 0, outline = 0;
  GetFontMetrics(font, &height, &lead, &cap, &outline);
  lineHeight_ = static_cast<int16_t>(height - lead + 2);
}

// ---- adding and finding ----------------------------------------------------

void tTreeList::Add(const tString& text, int32_t parentId, bool atRoot, uint8_t tag, bool checked,
                    bool plain) {
  const int32_t id = itemCount_;
  // The id is taken even when the item cannot be placed, so that the ids of
  // the items after it stay the ones their caller counted.
  itemCount_ = static_cast<int16_t>(itemCount_ + 1);
  // An unknown parent id drops the item without a sign to the caller; a later search for the
  // dropped id gives null.
  tTreeItem* parent = atRoot ? nullptr : FindItem(parentId);
  if (!atRoot && !parent) return;
  tTreeItem* raw = HeapNew<tTreeItem>();
  if (!raw) return;
  tTreeItemRef item(raw);
  item->text = text;
  item->tag = tag;
  item->checked = checked;
  item->plain = plain;
  item->id = id;
  if (atRoot) {
    items_.PushBack(raw);
    ++visibleLines_;
  } else {
    if (!parent->children) {
      tTreeItemList* list = HeapNew<tTreeItemList>();
      // The item is in no list yet, so returning here leaves the tree and its counts unchanged.
      if (!list) return;
      parent->children.Assign(list);
    }
    parent->children->PushBack(raw);
    item->parent.Assign(parent);
    // A child under open items is a line of the tree at once.
    bool shown = true;
    // One closed ancestor at whatever height hides the new child, so the walk goes up to the root
    // and not just to the parent.
    for (const tTreeItem* p = parent; p && shown; p = p->parent.Get()) shown = p->open;
    if (shown) ++visibleLines_;
  }
  if (checked) ++checkedCount_;
  // When several items are added checked in single choice, the last of them is the one remembered.
  if (checkMode_ == kSingleChoice && checked) selectedItem_ = item;
  // The first item placed becomes the top of the page; until then there is nothing to draw or to
  // put the cursor on.
  if (!topItem_) topItem_ = items_.first;
}

// The text is measured here for the horizontal bar, with 6 pixels to spare; the two root variants
// below do not measure theirs.
void tTreeList::AddItem(const tString& text, int32_t parentId, bool atRoot, uint8_t tag,
                        bool checked) {
  flat_ = false;
  Add(text, parentId, atRoot, tag, checked);
  tTextSize size;
  GetTextExtent(listFont_, text, &size);
  widestText_ = std::max<int16_t>(widestText_, static_cast<int16_t>(size.width + 6));
  UpdateScrollBars();
}

void tTreeList::AddRootItem(const tString& text, bool checked) {
  flat_ = true;
  Add(text, 0, true, 0, checked);
  UpdateScrollBars();
}

void tTreeList::AddPlainRootItem(const tString& text) {
  flat_ = true;
  Add(text, 0, true, 0, false, true);
  UpdateScrollBars();
}

void tTreeList::AppendItemText(int32_t id, const tString& suffix) {
  if (tTreeItem* item = FindItem(id)) item->text = item->text + suffix;
}

tTreeItem* tTreeList::FindItem(int32_t id) const {
  // Searches closed branches too, because a child may be added under an item that is not shown.
  // The cost grows with the size of the tree.
  for (tTreeItem* item = items_.first.Get(); item; item = item->NextInOrder(false)) {
    if (item->id == id) return item;
  }
  return nullptr;
}

tTreeItem* tTreeList::ItemAtLine(int32_t line) const {
  tTreeItem* item = items_.first.Get();
  if (!item) return nullptr;
  if (wrap_ && visibleLines_ > 0) {
    // The remainder keeps the sign of the line, so it is corrected afterwards: with five lines, -1
    // stays -1 and then becomes 4.
    line %= visibleLines_;
    if (line < 0) line += visibleLines_;
  }
  if (line < 0) return item;
  for (int32_t i = 0; i < line; ++i) {
    tTreeItem* next = item->NextInOrder(true);
    if (!next) return items_.last.Get();
    item = next;
  }
  return item;
}

tTreeItem* tTreeList::GetCurrentItem() const {
  // On a wrapping page the cursor's number can be smaller than the top line's, so the distance
  // from the top says nothing and the item is looked up from the start of the tree.
  if (wrap_) return visibleLines_ > 0 ? ItemAtLine(currentLine_) : nullptr;
  tTreeItem* item = topItem_.Get();
  int steps = currentLine_ - topLine_;
  // A cursor above the page has no item here, since the walk from the top item goes forward.
  if (steps < 0) return nullptr;
  while (item && steps-- > 0) item = item->NextInOrder(true);
  return item;
}

int16_t tTreeList::GetCurrentId() const {
  const tTreeItem* item = GetCurrentItem();
  // 0 is also the id of the first item added, so the result alone does not tell an empty list from
  // that item.
  return item ? static_cast<int16_t>(item->id) : 0;
}

bool tTreeList::GetCurrentChecked() const {
  const tTreeItem* item = GetCurrentItem();
  return item && item->checked;
}

void tTreeList::SetCurrentChecked(bool on) {
  if (tTreeItem* item = GetCurrentItem()) item->checked = on;
}

tString tTreeList::GetSelectionText() const {
  // In mode 1 the text follows the cursor, whether or not its item is checked; in other modes it
  // is the stored text that Press sets and clears.
  if (checkMode_ != 1) return selectionText_;
  const tTreeItem* item = GetCurrentItem();
  return item ? item->text : tString();
}

// ---- lines -----------------------------------------------------------------

int16_t tTreeList::CountVisibleUnder(const tTreeItem* item) const {
  // Counts as if the item itself were open, so OpenItem and CloseItem can use it on either side of
  // changing the flag. A closed child counts as one line, whatever lies under it.
  if (!item || !item->HasChildren()) return 0;
  int16_t n = 0;
  for (const tTreeItem* c = item->children->first.Get(); c; c = c->next.Get()) {
    ++n;
    if (c->open) n = static_cast<int16_t>(n + CountVisibleUnder(c));
  }
  return n;
}

int16_t tTreeList::CountVisibleAll() const {
  int16_t n = 0;
  for (const tTreeItem* item = items_.first.Get(); item; item = item->NextInOrder(true)) ++n;
  return n;
}

// A target that is not shown gives the number of shown lines, one past the last valid line.
int16_t tTreeList::LineOf(const tTreeItem* target) const {
  int16_t line = 0;
  for (const tTreeItem* item = items_.first.Get(); item && item != target;
       item = item->NextInOrder(true)) {
    ++line;
  }
  return line;
}

// Descendants keep their own open flags while hidden: an item with three children, one of them
// open with two of its own, adds five lines at once. The item must itself be a shown line, or the
// count would take in hidden ones.
void tTreeList::OpenItem(tTreeItem* item) {
  if (item->open) return;
  item->open = true;
  visibleLines_ = static_cast<int16_t>(visibleLines_ + CountVisibleUnder(item));
}

void tTreeList::CloseItem(tTreeItem* item) {
  if (!item->open) return;
  visibleLines_ = static_cast<int16_t>(visibleLines_ - CountVisibleUnder(item));
  item->open = false;
}

int tTreeList::BoxTop() const {
  return title_ ? y1_ + textHeight_ + 2 : y1_;
}

// Counts whole lines only: a height of 100 without title or bar leaves 96 pixels, eight lines of
// 12. The horizontal bar counts as it is shown now, so the result can change after
// UpdateScrollBars.
int16_t tTreeList::LinesPerPage() const {
  const int space =
      height_ - (title_ ? textHeight_ + 6 : 4) - (hBar_.IsVisible() ? kScrollBarWidth : 0);
  return static_cast<int16_t>(space / lineHeight_);
}

// With wrap the line may be negative. ItemAtLine brings it into range for the item, topLine_ keeps
// it as given, and Draw takes the remainder again.
void tTreeList::SetTopLine(int32_t line) {
  topLine_ = static_cast<int16_t>(line);
  topItem_.Assign(ItemAtLine(line));
}

void tTreeList::SetCurrentLine(int16_t line, bool centre) {
  const int P = LinesPerPage();
  const int L = visibleLines_;
  int T = topLine_;
  if (centre) {
    if (wrap_) {
      T = L < P ? 0 : line - P / 2;
    } else if (line < P / 2 || L < P) {
      T = 0;
    } else if (line > L - (P + 1) / 2) {
      T = L - P;
    } else {
      T = line - P / 2;
    }
  } else if (line <= T) {
    // One line stays above the current one; with wrap that is the last line.
    T = (line == 0 && !wrap_) ? 0 : line - 1;
  } else if (line < T + P - 1) {
    // On the page: no scrolling.
  } else if (!wrap_ && line == L - 1) {
    T = L - P;
  } else {
    T = line - P + 1;
  }
  // The top has to be set before the bars are updated, as the vertical bar takes its position from
  // it.
  SetTopLine(T);
  currentLine_ = line;
  UpdateScrollBars();
}

// ---- scroll bars -----------------------------------------------------------

void tTreeList::LayOutHorizontalBar() {
  PlaceHorizontalBar(width_ - 2 * kListFrame - (vBar_.IsVisible() ? kScrollBarWidth : 0),
                     widestText_);
}

void tTreeList::UpdateScrollBars() {
  const int bw = kScrollBarWidth;
  const int lh = lineHeight_;
  const int L = visibleLines_;
  // Each bar takes room from the other, so the tests below take the other bar's presence as an
  // argument instead of reading what is shown now.
  const int boxHeight = height_ - 2 * kListFrame - (title_ ? textHeight_ + 2 : 0);
  auto pageHeight = [&](bool horizontal) { return boxHeight - (horizontal ? bw : 0); };
  // A page height that is no multiple of the line height adds one line, leaving room to scroll the
  // last line fully into view: 20 lines of 12 on a page of 100 count as 252 pixels.
  auto content = [&](int h) { return lh * (L + (h % lh != 0 ? 1 : 0)); };
  auto needVertical = [&](bool horizontal) {
    const int h = pageHeight(horizontal);
    return verticalAllowed_ && h < content(h);
  };
  auto needHorizontal = [&](bool vertical) {
    return horizontalAllowed_ && widestText_ > width_ - 2 * kListFrame - (vertical ? bw : 0);
  };
  const tBarsNeeded settled = SettleBars(needVertical, needHorizontal);
  // The horizontal bar is decided once more from the settled vertical one.
  const bool vertical = settled.vertical;
  const bool horizontal = needHorizontal(vertical);

  vBar_.SetVisible(vertical);
  hBar_.SetVisible(horizontal);
  // Placing the horizontal bar reads whether the vertical one is visible, so both flags must be
  // set by now.
  if (horizontal) LayOutHorizontalBar();
  if (!vertical) {
    // A tree that fits shows from its first line; the cursor stays where it
    // is, every line being on the page.
    if (verticalAllowed_ && topLine_ != 0) SetTopLine(0);
    return;
  }
  const int h = pageHeight(horizontal);
  PlaceVerticalBar(BoxTop() + kListFrame, h, content(h), topLine_ * lh, lineHeight_);
}

void tTreeList::EnableVerticalBar(bool on) {
  // Switching off hides the bar at once; switching on shows nothing until the next
  // UpdateScrollBars.
  verticalAllowed_ = on;
  if (!on) vBar_.SetVisible(false);
}

void tTreeList::EnableHorizontalBar(bool on) {
  horizontalAllowed_ = on;
  if (!on) hBar_.SetVisible(false);
}

// ---- keys ------------------------------------------------------------------

bool tTreeList::PressVertical(tHeldKeys::tKey key) {
  const int direction = key == tHeldKeys::kDown ? 1 : -1;
  const int L = visibleLines_;
  const int32_t step = keys_.Press(key);
  if (L <= 0) return kArrowUnchanged;
  int target = currentLine_ + direction * step;
  bool atEnd = false;
  if (wrap_) {
    target %= L;
    if (target < 0) target += L;
  } else {
    // Taken from the line before the move: reaching the end counts as handled, and a further press
    // there as unchanged. A long step stops at the end, so 7 plus 5 in ten lines gives 9.
    atEnd = direction > 0 ? currentLine_ >= L - 1 : currentLine_ <= 0;
    target = std::clamp(target, 0, L - 1);
  }
  SetCurrentLine(static_cast<int16_t>(target), false);
  return atEnd ? kArrowUnchanged : kArrowHandled;
}

bool tTreeList::PressSideways(tSideways direction) {
  const bool changed = direction == tSideways::kRight ? Open() : Close();
  // Opening or closing may have shown or hidden the bar, so this is asked afterwards. One press
  // can both open an item and scroll.
  if (!hBar_.IsVisible()) return changed ? kArrowHandled : kArrowUnchanged;
  const bool scrolled = ScrollSideways(direction, kScrollPixels, widestText_, tPastEnd::kStays);
  LayOutHorizontalBar();
  return changed || scrolled ? kArrowHandled : kArrowUnchanged;
}

bool tTreeList::Open() {
  tTreeItem* item = GetCurrentItem();
  if (!item || !item->HasChildren() || item->open) return false;
  OpenItem(item);
  UpdateScrollBars();
  return true;
}

// An open item closes itself and keeps the cursor. On a leaf or a closed item the parent closes
// instead and the cursor moves up to it.
bool tTreeList::Close() {
  bool changed = false;
  tTreeItem* item = GetCurrentItem();
  if (item && item->HasChildren() && item->open) {
    CloseItem(item);
    UpdateScrollBars();
    changed = true;
  } else if (item && item->parent) {
    tTreeItem* parent = item->parent.Get();
    // Closing removes lines below the parent only, so its number taken here still holds
    // afterwards.
    const int16_t parentLine = LineOf(parent);
    CloseItem(parent);
    // The top item may be one of the lines just hidden, and drawing must not start from it.
    if (parentLine <= topLine_) {
      // The parent was at or above the top: the page starts one line above it.
      tTreeItem* above = parent->PrevInOrder(true);
      tTreeItem* top = above ? above : items_.first.Get();
      topItem_.Assign(top);
      topLine_ = LineOf(top);
    }
    currentLine_ = parentLine;
    SetCurrentLine(parentLine, false);
    changed = true;
  }
  return changed;
}

bool tTreeList::OnEnter() {
  const tTreeItem* item = GetCurrentItem();
  return item && item->HasChildren();
}

void tTreeList::Press(bool pressed) {
  // Acts on the release of the key. Items with children open or close; leaves change their mark
  // unless they are plain.
  if (pressed) return;
  tTreeItem* item = GetCurrentItem();
  if (!item) return;
  if (item->HasChildren()) {
    if (item->open) {
      CloseItem(item);
    } else {
      OpenItem(item);
    }
    UpdateScrollBars();
    return;
  }
  if (item->plain) return;
  const bool multiple = checkMode_ != kSingleChoice;
  if (item->checked) {
    item->checked = false;
    if (multiple) --checkedCount_;
    selectionText_.Clear();
  } else if (checkedCount_ >= maxChecked_) {
    selectionText_.Clear();
  } else {
    item->checked = true;
    if (multiple) ++checkedCount_;
    selectionText_ = item->text;
  }
  if (!multiple) {
    tTreeItem* previous = selectedItem_.Get();
    // The old choice loses its mark only when this item has gained one. Without the test for the
    // same item, checking it again would clear the new mark at once.
    if (previous && previous != item && item->checked) previous->checked = false;
    selectedItem_.Assign(item);
  }
}

void tTreeList::SetEditing(bool on) {
  editing_ = on ? 1 : 0;
  // The line is saved on leaving editing too, so CancelEdit has to come without a
  // SetEditing(false) before it.
  savedLine_ = currentLine_;
}

void tTreeList::CancelEdit() {
  editing_ = 0;
  // Puts back the line number alone; items opened, closed or checked in the meantime stay as they
  // are.
  SetCurrentLine(savedLine_, true);
}

// ---- sorting ---------------------------------------------------------------

void tTreeList::SortSiblings(tTreeItemList* list) {
  // Insertion into a new order: items with children first, each group in
  // natural order; equal items keep their order.
  auto before = [](const tTreeItem* a, const tTreeItem* b) {
    if (a->HasChildren() != b->HasChildren()) return a->HasChildren();
    return a->text.NaturalCompare(b->text) < 0;
  };
  tTreeItemList sorted;
  while (list->first) {
    // This reference keeps the item alive while it is in neither list.
    tTreeItemRef item = list->first;
    list->Remove(item.Get());
    tTreeItem* at = sorted.first.Get();
    while (at && !before(item.Get(), at)) at = at->next.Get();
    sorted.InsertBefore(item.Get(), at);
  }
  // The items return to the list they came from, because the parent, or the tree for its roots,
  // holds on to that list.
  while (sorted.first) {
    tTreeItemRef item = sorted.first;
    sorted.Remove(item.Get());
    list->PushBack(item.Get());
  }
}

// Flattens levels that hold a single item, drops roots without children, and sorts what is left
// from the bottom up. The owner is null for the root list, whose items are not merged with their
// children.
void tTreeList::SortList(tTreeItemList* list, tTreeItem* owner) {
  tTreeItemRef item = list->first;
  while (item) {
    // The successor is read first, because the item may leave the list below.
    tTreeItemRef next = item->next;
    if (owner && list->count == 1 && item->HasChildren()) {
      // The only child of its parent hands its children up and leaves.
      tTreeItemListRef children = item->children;
      item->children.Reset();
      list->Remove(item.Get());
      item->parent.Reset();
      // The owner held the old list, which may be freed by this assignment. Nothing may touch it
      // from here on, so the children are handled by a new call and this one returns.
      owner->children = children;
      for (tTreeItem* c = children->first.Get(); c; c = c->next.Get()) c->parent.Assign(owner);
      SortList(children.Get(), owner);
      return;
    }
    if (owner && item->children && item->children->count == 1) {
      // A level of one: the child takes the item's place.
      tTreeItemRef only = item->children->first;
      item->children->Remove(only.Get());
      item->children.Reset();
      // The child goes in before the item comes out, as the item marks the place. With B and E
      // under A and C alone under B, A ends up with C and E.
      list->InsertBefore(only.Get(), item.Get());
      list->Remove(item.Get());
      item->parent.Reset();
      only->parent.Assign(owner);
      // The child is examined in turn, so a chain of single items shrinks in this loop.
      item = only;
      continue;
    }
    // A root that is a leaf is removed, so sorting a list made up of such roots empties it.
    if (!owner && !item->HasChildren()) {
      list->Remove(item.Get());
      if (item->children) item->children->Clear();
    } else if (item->HasChildren()) {
      SortList(item->children.Get(), item.Get());
    }
    item = next;
  }
  // Sorting comes last, since the merging above changes which siblings have children.
  SortSiblings(list);
}

void tTreeList::Sort() {
  // Ids stay with their items, so FindItem still finds those that remain.
  SortList(&items_, nullptr);
  // Items left the tree, some of them shown ones: count the lines again and
  // start from the top.
  visibleLines_ = CountVisibleAll();
  topLine_ = 0;
  topItem_ = items_.first;
  currentLine_ = 0;
  UpdateScrollBars();
}

// ---- drawing ---------------------------------------------------------------

void tTreeList::Draw(bool active) {
  tCanvas* canvas = canvas_.Get();
  if (!visible_ || !canvas) return;
  tCanvasStateSaver saver(*canvas);
  if (title_) DrawCaptionBand(active);
  int markerStyle = 0, lineFlags = 0;
  CurrentEntryLook(active, &markerStyle, &lineFlags);

  const int boxTop = BoxTop();
  canvas->SetColor(kSlotFill, kColourBoxFill);
  canvas->DrawRect(x1_, boxTop, x2_, y2_, boxStyle_);
  canvas->SetColor(kSlotFill, kColourFillAfter);
  const int left = x1_ + 2;
  const int right = RowsRight();
  const int bottom = RowsBottom();
  canvas->SelectFont(listFont_);
  SetRowTextColours(*canvas);

  const int lh = lineHeight_;
  const int indent = flat_ ? 0 : kIndent;
  const int L = visibleLines_;
  tTreeItem* item = topItem_.Get();
  // Each line once, also when a wrapping list turns round on the page.
  for (int k = 0; item && k < L; ++k) {
    const int r = boxTop + 2 + k * lh;
    // Stops when not even one pixel row is left; a line cut by the bottom edge is still drawn,
    // shortened.
    if (r + 1 >= bottom) break;
    const int rowBottom = std::min(r + lh - 1, bottom);
    const int middle = (r + rowBottom) / 2;
    // The clip below is intersected with the current one, so the state must be restored after each
    // row or the next row would have no area left.
    tCanvasStateSaver row(*canvas);
    canvas->IntersectClipRect(left, r, right, rowBottom);
    int flags = kTextCapsTop;
    int line = topLine_ + k;
    if (wrap_) line = ((line % L) + L) % L;
    if (line == currentLine_) {
      canvas->DrawRect(left, r, right, rowBottom, markerStyle);
      flags |= lineFlags;
    }
    const int x = left + item->Level() * indent - hOffset_;
    if (!flat_) {
      canvas->SetLinePattern(kConnectorPattern, kConnectorPatternLength);
      canvas->SetColorValue(kSlotGap, kConnectorGapValue);
      canvas->SetColor(kSlotColor, kColourConnector);
      auto dotted = [&](int xa, int ya, int xb, int yb) {
        canvas->DrawLine(xa, ya, xb, yb, kLineStylePatterned, true, 0);
      };
      dotted(x - 13, middle, x + 1, middle);
      // Nothing lies above the first root, so its vertical line starts at the middle. Other rows
      // start at their top edge, and a last sibling ends at the middle.
      if (item == items_.first.Get()) {
        dotted(x - 13, middle, x - 13, rowBottom);
      } else {
        dotted(x - 13, r, x - 13, item->next ? rowBottom : middle);
      }
      for (const tTreeItem* a = item->parent.Get(); a; a = a->parent.Get()) {
        // An ancestor with a later sibling has its vertical line carried through this row, or the
        // connection would break off beside its descendants.
        if (a->open && a->next) {
          const int ax = left + a->Level() * indent - hOffset_;
          dotted(ax - 13, r, ax - 13, rowBottom);
        }
      }
      if (item->HasChildren()) {
        canvas->DrawImage(x - 18, middle - 5, item->open ? kImageMinus : kImagePlus,
                          tImagePlace::kCorner, tImageHalo::kNone);
      }
    }
    const bool leaf = !item->HasChildren();
    if (leaf && !item->plain) {
      canvas->DrawImage(x + 4, middle - 7, item->checked ? kImageChecked : kImageUnchecked,
                        tImagePlace::kCorner, tImageHalo::kNone);
    }
    // Leaves keep 22 pixels for the check box, plain ones included, so that their texts line up.
    canvas->DrawText(leaf || flat_ ? x + 22 : x + 2, r + 2, item->text, flags, 0);

    tTreeItem* next = item->NextInOrder(true);
    // Turning round to the first item cannot loop for ever, as the row count stops at the number
    // of lines.
    if (!next && wrap_) next = items_.first.Get();
    item = next;
  }

  DrawBars(*canvas, active, tBarCorner::kLeftAsBox);
}

void tTreeList::DrawHelp() {
  const int top = BoxTop() + 2 + (currentLine_ - topLine_) * lineHeight_;
  const int bottom = std::min(top + lineHeight_ - 1, RowsBottom());
  DrawHelpBeside(x1_ + kListFrame, top, RowsRight(), bottom);
}

}  // namespace ui::controls
