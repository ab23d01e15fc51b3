// The tree list: item links and walks, opening and closing with the count
// of shown lines, the cursor with and without wrap, key acceleration,
// checking, scrolling, sorting, and the drawn tree.

#include "ui/controls/tree_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_image_fixture.h"
#include "dialog_harness.h"
#include "graphics/text_layout.h"
#include "kernel/heap.h"

using namespace ui::controls;

namespace {

std::string Utf8(const tString& s) {
  return s.ToUtf8();
}

// Tests multiply by this height to get pixel sizes and scroll ranges. The key sequence test
// asserts that the tree reports the same height, so a font change fails there first.
constexpr int kLine = 17;  // font 11's row height
// A box of p whole lines without a title.
uint32_t Lines(int p, int width = 120) {
  // The 4 extra pixels are the frame, two above and two below the lines. Three lines give 3 * 17 +
  // 4 = 55, and a width of 120 leaves 116 pixels inside.
  return PackPoint(width, p * kLine + 4);
}

struct tNode {
  const char* text;
  // The parent is named by its id. On a fresh tree ids are handed out from 0 in the order of
  // adding, so a node's id equals its place in the table, and a parent has to stand before its
  // children.
  int32_t parent;  // -1: a root item
  bool checked = false;
};

void Build(tTreeList& tree, const std::vector<tNode>& nodes) {
  // A negative parent sets the root flag, and the tree then does not look at the parent id. The 0
  // is the item's tag, which these tables do not use.
  for (const tNode& n : nodes) tree.AddItem(Text(n.text), n.parent, n.parent < 0, 0, n.checked);
}

// The lines the tree shows, counted afresh from the item links.
int CountShown(const tTreeItem* item) {
  int n = 0;
  for (; item; item = item->next.Get()) {
    ++n;
    // Only an open item lets the count go down into its children, so an open item under a closed
    // one adds nothing. With A and A2 open in kTree the sum is 3 roots, 3 children of A and 2 of
    // A2, which makes 8.
    if (item->open && item->children) n += CountShown(item->children->first.Get());
  }
  return n;
}

// "A(x y) B": every item with its children in brackets.
std::string Dump(const tTreeItem* item) {
  std::string out;
  for (; item; item = item->next.Get()) {
    if (!out.empty()) out += ' ';
    out += Utf8(item->text);
    // A child list can exist and still be empty, so the count is checked too. Otherwise such an
    // item would be written with a pair of empty brackets.
    if (item->children && item->children->count > 0) {
      out += '(' + Dump(item->children->first.Get()) + ')';
    }
  }
  return out;
}

// ids 0..8:  A(A1 A2(A2a A2b) A3) B(B1) C
const std::vector<tNode> kTree = {{"A", -1}, {"A1", 0}, {"A2", 0}, {"A2a", 2}, {"A2b", 2},
                                  {"A3", 0}, {"B", -1}, {"B1", 6}, {"C", -1}};

tTreeList* NewTree(uint32_t size, bool title = false) {
  // The tree gets an empty canvas reference, so these trees are for state checks and not for
  // pictures. The pointer belongs to the caller: the memory test deletes it, the dialog test hands
  // it on to the dialog.
  return new tTreeList(PackPoint(0, 0), size, tCanvasRef(), title, 8);
}

// ---- item lists and walks ---------------------------------------------------

TEST(TreeItemListTest, LinksAndUnlinks) {
  tTreeItemList list;
  // The three references hold the items for the whole test. That is why a can be removed from the
  // list further down and then put back in.
  tTreeItemRef a(HeapNew<tTreeItem>()), b(HeapNew<tTreeItem>()), c(HeapNew<tTreeItem>());
  a->text = Text("a");
  b->text = Text("b");
  c->text = Text("c");
  list.PushBack(a.Get());
  list.PushBack(c.Get());
  // The new item comes first in the call and the item it goes in front of second. Inserting
  // between two linked items has to mend four links, and the dump below only sees the forward
  // ones.
  list.InsertBefore(b.Get(), c.Get());
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(Dump(list.first.Get()), "a b c");
  // A null argument stands for the place outside the list: Next gives the first item from there
  // and Prev the last. A walk can thus start from either end without reading the end pointers
  // itself.
  EXPECT_EQ(list.Next(nullptr), a.Get());
  EXPECT_EQ(list.Prev(nullptr), c.Get());
  EXPECT_EQ(list.Prev(c.Get()), b.Get());

  // Taking out the first item has to move the list's own first pointer and clear b's link back.
  // The removed item must also lose both of its links, or it would still lead into a list it no
  // longer belongs to.
  list.Remove(a.Get());
  EXPECT_EQ(list.first.Get(), b.Get());
  EXPECT_FALSE(a->next);
  EXPECT_FALSE(a->previous);
  EXPECT_FALSE(b->previous);
  // The same at the other end: the last pointer steps back to b, and b is now first and last at
  // once with no neighbours.
  list.Remove(c.Get());
  EXPECT_EQ(list.last.Get(), b.Get());
  EXPECT_FALSE(b->next);
  // Inserting before the only item has to move the first pointer as well. The count went from 3 to
  // 1 by the two removals and is 2 again here.
  list.InsertBefore(a.Get(), b.Get());
  EXPECT_EQ(Dump(list.first.Get()), "a b");
  EXPECT_EQ(list.count, 2);
}

TEST(TreeItemListTest, ClearUnlinksItemsStillHeldElsewhere) {
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  Build(tree, kTree);
  // A2 is chosen because it has a parent, neighbours on both sides and children, so each of the
  // four links checked below was set before the clearing. The reference keeps the item itself
  // alive past Clear.
  tTreeItemRef kept(tree.FindItem(2));
  tree.Clear();
  ASSERT_TRUE(kept);
  EXPECT_EQ(Utf8(kept->text), "A2");
  // An item that outlives its tree must not hold on to the rest of it. Its text stays, but a link
  // left here would still lead to items that the tree has given up.
  EXPECT_FALSE(kept->parent);
  EXPECT_FALSE(kept->next);
  EXPECT_FALSE(kept->previous);
  EXPECT_FALSE(kept->children);
}

TEST(TreeItemListTest, DroppedTreesGiveAllTheirMemoryBack) {
  // One round drops items in each way the tree knows: Sort removes some while folding, Clear drops
  // the rest, and the destructor drops a second full tree. Items refer to each other up, down and
  // sideways, so a link that is not undone shows up as bytes still in use.
  auto cycle = [] {
    tTreeList* tree = NewTree(Lines(3));
    Build(*tree, kTree);
    tree->Press(false);  // opens A
    tree->Sort();
    tree->Clear();
    Build(*tree, kTree);
    delete tree;
  };
  cycle();  // lets anything made once on first use settle
  // The first round has already made whatever is created once and kept, so the second one must end
  // at exactly this figure. Measuring before the first round would count such one-time memory as a
  // loss.
  const uint32_t before = GetHeapBytesInUse();
  cycle();
  EXPECT_EQ(GetHeapBytesInUse(), before);
}

TEST(TreeListTest, WalksInDisplayOrder) {
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  Build(tree, kTree);
  EXPECT_EQ(tree.ItemCount(), 9);
  // Nothing is open yet, so only the roots A, B and C take a line, although nine items exist.
  EXPECT_EQ(tree.VisibleLines(), 3);

  // Every item, closed or open.
  std::string all;
  // With false the walk pays no heed to the open flags: it goes to the first child, else to the
  // next sibling, else up until an ancestor has a next sibling. After A2b it climbs to A2 and goes
  // on with A3.
  for (tTreeItem* i = tree.Items().first.Get(); i; i = i->NextInOrder(false)) {
    all += Utf8(i->text) + ' ';
  }
  EXPECT_EQ(all, "A A1 A2 A2a A2b A3 B B1 C ");
  std::string back;
  // Walking back is the mirror image. From an item it goes to the previous sibling's deepest last
  // descendant, or to the parent if there is no previous sibling, so B is followed by A3 and not
  // by A.
  for (tTreeItem* i = tree.FindItem(8); i; i = i->PrevInOrder(false)) {
    back += Utf8(i->text) + ' ';
  }
  EXPECT_EQ(back, "C B1 B A3 A2b A2a A2 A1 A ");

  // Over open items only: A2 open, A closed hides it.
  tree.FindItem(2)->open = true;
  // A is closed, so the walk steps over all its children straight to B, even though A2 below is
  // marked open. The open flags are set by hand in this part, and the checks that follow read the
  // item links and not the tree's line count.
  EXPECT_EQ(tree.FindItem(0)->NextInOrder(true), tree.FindItem(6));
  EXPECT_EQ(tree.FindItem(6)->PrevInOrder(true), tree.FindItem(0));
  tree.FindItem(0)->open = true;
  // With A open the step back from B lands on A3, the last line shown under A. From A3 it goes on
  // into the open A2 and lands on A2b, and the step forward from A2b climbs out again to A3.
  EXPECT_EQ(tree.FindItem(6)->PrevInOrder(true), tree.FindItem(5));
  EXPECT_EQ(tree.FindItem(5)->PrevInOrder(true), tree.FindItem(4));
  EXPECT_EQ(tree.FindItem(4)->NextInOrder(true), tree.FindItem(5));

  // Levels count from 1 at the roots, so A2a, two steps below A, is at level 3.
  EXPECT_EQ(tree.FindItem(0)->Level(), 1);
  EXPECT_EQ(tree.FindItem(3)->Level(), 3);
  EXPECT_EQ(tree.FindItem(3)->parent.Get(), tree.FindItem(2));
  // An id that was never given out yields null, so callers have to check the result before using
  // it.
  EXPECT_EQ(tree.FindItem(99), nullptr);
  // Every shown descendant counts, also under an open last child.
  EXPECT_EQ(tree.CountVisibleUnder(tree.FindItem(0)), 5);
  // Before this A1, A2, A2a, A2b and A3 made five. Closing A2 hides its two children and leaves
  // three. A leaf such as C has nothing under it and gives 0.
  tree.FindItem(2)->open = false;
  EXPECT_EQ(tree.CountVisibleUnder(tree.FindItem(0)), 3);
  EXPECT_EQ(tree.CountVisibleUnder(tree.FindItem(8)), 0);
}

TEST(TreeListTest, AddingKeepsIdsTopItemAndWidestText) {
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  // The root flag is set, so the parent id 0 means nothing here; no item with that id exists yet.
  // The first item added also becomes the top item of the page.
  tree.AddItem(Text("Short"), 0, true, 7, false);
  EXPECT_EQ(tree.TopItem(), tree.FindItem(0));
  EXPECT_EQ(tree.FindItem(0)->tag, 7);
  tTextSize size;
  GetTextExtent(kControlFont, Text("A much longer text"), &size);
  tree.AddItem(Text("A much longer text"), 0, false, 0, true);
  // The longer text replaces the short one as the widest, measured in the control's own font. The
  // item was added with its check mark set, and adding alone brings the count of checked items to
  // 1.
  EXPECT_EQ(tree.WidestText(), size.width + 6);
  EXPECT_EQ(tree.CheckedCount(), 1);
  // An unknown parent places nothing but still takes its id.
  tree.AddItem(Text("Lost"), 42, false, 0, true);
  // ItemCount goes by the ids given out, so it says 3 with only two items in the tree. The lost
  // item's check mark is not counted.
  EXPECT_EQ(tree.ItemCount(), 3);
  EXPECT_EQ(tree.CheckedCount(), 1);
  tree.AddItem(Text("Next"), 1, false, 0, false);
  // The next item gets id 3, since id 2 was used up by the item that found no parent. Looking up
  // id 2 therefore gives null, and code that runs over the ids must expect such gaps.
  EXPECT_EQ(tree.FindItem(3)->parent.Get(), tree.FindItem(1));
  EXPECT_EQ(tree.FindItem(2), nullptr);

  tree.AppendItemText(1, Text(" (2)"));
  EXPECT_EQ(Utf8(tree.FindItem(1)->text), "A much longer text (2)");
  tree.AddRootItem(Text("Flat"), false);
  // A single call of AddRootItem makes the list count as flat, even though an item with children
  // is already in it.
  EXPECT_TRUE(tree.IsFlat());
  // The widest text stays as measured when the long item was added. Neither the part appended to
  // it later nor the shorter flat item changes the figure.
  EXPECT_EQ(tree.WidestText(), size.width + 6);
}

TEST(TreeListTest, ChildOfAnOpenParentIsCountedAtOnce) {
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  Build(tree, {{"A", -1}, {"A1", 0}, {"A1x", 1}});
  tree.Press(false);  // A opens: A1 shows
  EXPECT_EQ(tree.VisibleLines(), 2);
  // The tree keeps a running line count, and adding has to raise it only if the new item is really
  // shown. A2 comes under an open parent and takes a line, A1y comes under the closed A1 and takes
  // none.
  tree.AddItem(Text("A2"), 0, false, 0, false);  // under open A: shown
  EXPECT_EQ(tree.VisibleLines(), 3);
  tree.AddItem(Text("A1y"), 1, false, 0, false);  // under closed A1: hidden
  EXPECT_EQ(tree.VisibleLines(), 3);
  // The running count is held against a fresh one from the links, so a mistake in either of the
  // two steps above cannot stay hidden.
  EXPECT_EQ(tree.VisibleLines(), CountShown(tree.Items().first.Get()));
}

// ---- opening and closing with the keys -------------------------------------

enum class tKey { kDown, kUp, kLeft, kRight, kEnter };

// Press and release as the dialog gives them; the press's result.
bool Key(tTreeList& tree, tKey key) {
  // For the arrow keys the result is true when nothing happened. For ENT it is true when the list
  // takes the key itself, so the two must not be read the same way.
  bool result = false;
  switch (key) {
    case tKey::kDown:
      // The release matters: it sets the step back to one line. Without it several calls in a row
      // would count as one held key and begin to jump after the fifth.
      result = tree.OnDown(true);
      tree.OnDown(false);
      break;
    case tKey::kUp:
      result = tree.OnUp(true);
      tree.OnUp(false);
      break;
    case tKey::kLeft:
      result = tree.OnLeft(true);
      tree.OnLeft(false);
      break;
    case tKey::kRight:
      result = tree.OnRight(true);
      tree.OnRight(false);
      break;
    case tKey::kEnter:
      // The dialog presses the list when ENT is its own.
      result = tree.OnEnter();
      // OnEnter only says whose key it is and changes nothing that is shown; the press does the
      // opening and closing. On a leaf the result is false and no press is sent, so a leaf's check
      // mark does not change here.
      if (result) tree.Press(false);
      break;
  }
  return result;
}

// One row of the key script: the key, then the state expected after it. The rows build on each
// other, so a change in one row shifts the expected values of those that follow.
struct tStep {
  tKey key;
  // For ENT the meaning is the other way round: true says that the list took the key and opened or
  // closed a branch.
  bool result;  // true: nothing happened (key click)
  // The current line is a place on the screen and the id names the item, so the two part as soon
  // as something above is closed. On C the line is 7 and the id is 8, because B is closed and
  // hides B1.
  int16_t lines, current, id;
  int16_t shortTop;  // top line in a three-line box
};

// A(A1 A2(A2a A2b) A3) B(B1) C, run in a ten-line box (the tree always
// fits, top line 0) and in a three-line box.
const tStep kSteps[] = {
    {tKey::kRight, false, 6, 0, 0, 0},  // A opens
    {tKey::kDown, false, 6, 1, 1, 0},   //
    {tKey::kDown, false, 6, 2, 2, 0},   // on A2
    {tKey::kEnter, true, 8, 2, 2, 0},   // ENT opens A2
    {tKey::kDown, false, 8, 3, 3, 1},   //
    {tKey::kDown, false, 8, 4, 4, 2},   // on A2b
    {tKey::kLeft, false, 6, 2, 2, 1},   // closes A2, onto it; one line above it stays
    {tKey::kRight, false, 8, 2, 2, 1},  // opens it again
    {tKey::kUp, false, 8, 1, 1, 0},     //
    {tKey::kUp, false, 8, 0, 0, 0},     //
    {tKey::kLeft, false, 3, 0, 0, 0},   // closes A with all under it
    {tKey::kLeft, true, 3, 0, 0, 0},    // a root that is closed: nothing
    {tKey::kEnter, true, 8, 0, 0, 0},   // A opens, A2 still open under it
    {tKey::kEnter, true, 3, 0, 0, 0},   // and closes again
    {tKey::kRight, false, 8, 0, 0, 0},  //
    {tKey::kRight, true, 8, 0, 0, 0},   // already open
    {tKey::kDown, false, 8, 1, 1, 0},   //
    {tKey::kDown, false, 8, 2, 2, 0},   //
    {tKey::kDown, false, 8, 3, 3, 1},   //
    {tKey::kDown, false, 8, 4, 4, 2},   //
    {tKey::kDown, false, 8, 5, 5, 3},   //
    {tKey::kDown, false, 8, 6, 6, 4},   // on B
    {tKey::kRight, false, 9, 6, 6, 4},  // B opens
    {tKey::kDown, false, 9, 7, 7, 5},   // on B1
    {tKey::kEnter, false, 9, 7, 7, 5},  // a leaf: ENT is the dialog's (editing)
    {tKey::kLeft, false, 8, 6, 6, 5},   // closes B, onto it
    {tKey::kDown, false, 8, 7, 8, 5},   // on C, the last line
    {tKey::kDown, true, 8, 7, 8, 5},    // no wrap: stays
    {tKey::kRight, true, 8, 7, 8, 5},   // a leaf: nothing
    {tKey::kUp, false, 8, 6, 6, 5},     //
};

TEST(TreeListKeysTest, OpenCloseSequenceCountsTheShownLines) {
  // The same script runs in both boxes because lines, cursor and ids must not depend on the box.
  // Only the top line and the scroll bar may differ.
  for (int p : {10, 3}) {
    SCOPED_TRACE(p == 10 ? "ten-line box" : "three-line box");
    tTreeList tree(0, Lines(p), tCanvasRef(), false, 8);
    // The page sizes in the table hold only if the box really has p whole lines, so the test stops
    // here if the font or the frame has changed.
    ASSERT_EQ(tree.LineHeight(), kLine);
    ASSERT_EQ(tree.LinesPerPage(), p);
    Build(tree, kTree);
    int n = 0;
    for (const tStep& s : kSteps) {
      SCOPED_TRACE("step " + std::to_string(n++));
      EXPECT_EQ(Key(tree, s.key), s.result);
      EXPECT_EQ(tree.VisibleLines(), s.lines);
      // The tree adds and subtracts lines as branches open and close. Closing A while A2 is still
      // open below it must take off 5 lines, from 8 to 3, and not just A's own 3 children.
      EXPECT_EQ(tree.VisibleLines(), CountShown(tree.Items().first.Get()));
      EXPECT_EQ(tree.CurrentLine(), s.current);
      EXPECT_EQ(tree.GetCurrentId(), s.id);
      EXPECT_EQ(tree.TopLine(), p == 10 ? 0 : s.shortTop);
      // The bar depends on the lines shown now and not on the number of items. The ten-line box
      // never gets one, since the script reaches 9 lines at most, while the short box gains and
      // loses it as A opens and closes.
      EXPECT_EQ(tree.VerticalBar().IsVisible(), s.lines > p);
    }
  }
}

TEST(TreeListKeysTest, LeftOnAChildBelowTheParentsPageStartsAboveTheParent) {
  tTreeList tree(0, Lines(3), tCanvasRef(), false, 8);
  Build(tree, {{"p", -1},
               {"q", -1},
               {"r", -1},
               {"s", -1},
               {"A", -1},
               {"a1", 4},
               {"a2", 4},
               {"a3", 4},
               {"a4", 4},
               {"a5", 4}});
  tree.SetCurrentLine(4, false);
  Key(tree, tKey::kRight);
  tree.SetCurrentLine(9, false);
  ASSERT_EQ(tree.TopLine(), 7);
  EXPECT_FALSE(Key(tree, tKey::kLeft));
  EXPECT_EQ(tree.VisibleLines(), 5);
  EXPECT_EQ(tree.CurrentLine(), 4);
  EXPECT_EQ(Utf8(tree.GetCurrentItem()->text), "A");
  EXPECT_EQ(tree.TopLine(), 3);
  EXPECT_EQ(tree.TopItem(), tree.FindItem(3));
}

TEST(TreeListKeysTest, HeldKeyAcceleratesAndReleaseStartsAgain) {
  tTreeList tree(0, Lines(3), tCanvasRef(), false, 8);
  // With 60 items the run stays far from the end, so no step is cut short. In a flat list the line
  // number and the id are the same, which the last check relies on.
  for (int i = 0; i < 60; ++i) tree.AddRootItem(tString::FromInt(i), false);
  // The first five presses move one line each, up to 5. Then the step grows by one per press: 5 +
  // 2 = 7, 7 + 3 = 10, 10 + 4 = 14, 14 + 5 = 19. After that it stays at 5, which gives 24 and 29.
  const int expected[] = {1, 2, 3, 4, 5, 7, 10, 14, 19, 24, 29};
  for (int line : expected) {
    EXPECT_FALSE(tree.OnDown(true));
    EXPECT_EQ(tree.CurrentLine(), line);
  }
  EXPECT_EQ(tree.Step(), 5);
  // The release reports false like a key that did something, so it causes no key click. It also
  // puts the step back to 1, and the next press moves from 29 to 30 only.
  EXPECT_FALSE(tree.OnDown(false));
  EXPECT_EQ(tree.Step(), 1);
  tree.OnDown(true);
  EXPECT_EQ(tree.CurrentLine(), 30);
  // The step is shared: UP held after DOWN's release starts at one line too,
  // and its own count runs separately.
  for (int i = 0; i < 6; ++i) tree.OnUp(true);
  // Five presses of one line and a sixth of two lines lead from 30 to 23, the same pattern as
  // going down.
  EXPECT_EQ(tree.CurrentLine(), 30 - 5 - 2);
  EXPECT_EQ(tree.GetCurrentId(), 23);
}

TEST(TreeListKeysTest, EndsWithAndWithoutWrap) {
  struct tCase {
    const char* name;
    int p;  // lines per page; four items
    bool wrap;
  };
  // Wrapping and scrolling are separate matters, so each of the four combinations runs: a list
  // that fits still has to turn round with the cursor, but its page must not move.
  for (const tCase& k : {tCase{"fits", 10, false}, tCase{"scrolls", 3, false},
                         tCase{"fits, wrapping", 10, true}, tCase{"scrolls, wrapping", 3, true}}) {
    SCOPED_TRACE(k.name);
    tTreeList tree(0, Lines(k.p), tCanvasRef(), false, 8);
    for (const char* s : {"w", "x", "y", "z"}) tree.AddRootItem(Text(s), false);
    tree.SetWrap(k.wrap);

    EXPECT_EQ(Key(tree, tKey::kUp), !k.wrap);
    EXPECT_EQ(tree.CurrentLine(), k.wrap ? 3 : 0);
    EXPECT_EQ(Utf8(tree.GetCurrentItem()->text), k.wrap ? "z" : "w");
    // This brings the run without wrap to the last line as well, so that DOWN meets the end of the
    // list in all four cases. With wrap the cursor is already there.
    tree.SetCurrentLine(3, false);
    EXPECT_EQ(Key(tree, tKey::kDown), !k.wrap);
    EXPECT_EQ(tree.CurrentLine(), k.wrap ? 0 : 3);
    EXPECT_EQ(Utf8(tree.GetCurrentItem()->text), k.wrap ? "w" : "z");
    if (k.wrap && k.p == 3) {
      // One line stays above the first: the last one, turned round.
      EXPECT_EQ(tree.TopLine(), -1);
      EXPECT_EQ(Utf8(tree.TopItem()->text), "z");
    } else {
      EXPECT_EQ(tree.TopLine(), k.p == 3 ? 1 : 0);
    }
    // The cursor and the current item stay together on the way round.
    for (int i = 1; i <= 4; ++i) {
      // From w, four steps down give the ids 1, 2, 3 and 0, one full round. Without wrap the
      // cursor is held on the last item, and the id stays 3.
      Key(tree, tKey::kDown);
      EXPECT_EQ(tree.GetCurrentId(), k.wrap ? i % 4 : 3);
    }
  }
}

TEST(TreeListKeysTest, EmptyListIgnoresEveryKey) {
  tTreeList tree(0, Lines(3), tCanvasRef(), false, 8);
  // With wrap there is no line to turn round to when the list is empty, so the keys must find that
  // out before moving.
  for (bool wrap : {false, true}) {
    tree.SetWrap(wrap);
    EXPECT_TRUE(Key(tree, tKey::kDown));
    EXPECT_TRUE(Key(tree, tKey::kUp));
    EXPECT_TRUE(Key(tree, tKey::kLeft));
    EXPECT_TRUE(Key(tree, tKey::kRight));
    EXPECT_FALSE(tree.OnEnter());
    // No current item means null, but the id reads 0, which is also the id of the first item
    // added. Only the item pointer tells an empty list from a cursor on that item.
    EXPECT_EQ(tree.GetCurrentItem(), nullptr);
    EXPECT_EQ(tree.GetCurrentId(), 0);
    EXPECT_FALSE(tree.GetCurrentChecked());
    // In mode 1 the selection text comes from the current item, so this is the mode in which a
    // missing item matters.
    tree.SetCheckMode(1);
    EXPECT_TRUE(tree.GetSelectionText().IsEmpty());
  }
}

// ---- the cursor ------------------------------------------------------------

struct tLineCase {
  const char* name;
  int lines;  // items, all shown
  bool wrap;
  int16_t from;  // the current line before (scrolled there one line at a time)
  int16_t to;
  bool centre;
  // A value below zero is valid with wrap and means that lines from the end of the list stand
  // above the first one.
  int16_t top;  // the top line after
};

class TreeListLineTest : public ::testing::TestWithParam<tLineCase> {};

TEST_P(TreeListLineTest, TopLineFollowsTheCursor) {
  const tLineCase& k = GetParam();
  tTreeList tree(0, Lines(5), tCanvasRef(), false, 8);
  for (int i = 0; i < k.lines; ++i) tree.AddRootItem(tString::FromInt(i), false);
  tree.SetWrap(k.wrap);
  // Each step is an ordinary move without centring, so the page trails the cursor as it does with
  // the DOWN key. One jump is avoided on purpose only for the starting place; the move under test
  // follows below.
  for (int16_t i = 1; i <= k.from; ++i) tree.SetCurrentLine(i, false);
  tree.SetCurrentLine(k.to, k.centre);
  EXPECT_EQ(tree.TopLine(), k.top);
  EXPECT_EQ(tree.CurrentLine(), k.to);
  // The double remainder also maps negative lines to an id: with 20 items, -1 would give (-1 + 20)
  // % 20 = 19. For the lines in the table it gives the line itself.
  EXPECT_EQ(tree.GetCurrentId(), ((k.to % k.lines) + k.lines) % k.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, TreeListLineTest,
                         ::testing::Values(
                             // Five lines a page.
                             tLineCase{"OnThePage", 20, false, 0, 3, false, 0},
                             tLineCase{"BelowThePage", 20, false, 0, 4, false, 0},
                             tLineCase{"PastThePage", 20, false, 0, 7, false, 3},
                             tLineCase{"LastLine", 20, false, 0, 19, false, 15},
                             tLineCase{"AboveKeepsOneLine", 20, false, 10, 5, false, 4},
                             tLineCase{"BackToFirst", 20, false, 10, 0, false, 0},
                             tLineCase{"CentreNearStart", 20, false, 0, 1, true, 0},
                             tLineCase{"CentreMiddle", 20, false, 0, 10, true, 8},
                             tLineCase{"CentreNearEnd", 20, false, 0, 18, true, 15},
                             tLineCase{"CentreShortList", 4, false, 0, 3, true, 0},
                             tLineCase{"WrapToFirstKeepsTheLastAbove", 20, true, 19, 0, false, -1},
                             tLineCase{"WrapCentreTurnsRound", 20, true, 0, 1, true, -1},
                             tLineCase{"WrapFittingListStaysAtTop", 5, true, 4, 0, false, 0},
                             tLineCase{"WrapFittingListCentred", 5, true, 0, 4, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TreeListTest, CancelEditGoesBackToTheSavedLineCentred) {
  tTreeList tree(0, Lines(5), tCanvasRef(), false, 8);
  for (int i = 0; i < 20; ++i) tree.AddRootItem(tString::FromInt(i), false);
  tree.SetCurrentLine(10, true);
  // Turning editing on stores the current line. The order matters: the move to 17 has to come
  // after it, or 17 would be the line to go back to.
  tree.SetEditing(true);
  EXPECT_TRUE(tree.IsEditing());
  tree.SetCurrentLine(17, false);
  tree.CancelEdit();
  EXPECT_FALSE(tree.IsEditing());
  EXPECT_EQ(tree.CurrentLine(), 10);
  EXPECT_EQ(tree.TopLine(), 8);
}

TEST(TreeListTest, FittingListShowsFromTheTopKeepingTheCursor) {
  tTreeList tree(0, Lines(3), tCanvasRef(), false, 8);
  Build(tree, {{"X", -1}, {"Y", -1}, {"B", -1}, {"b1", 2}, {"b2", 2}, {"b3", 2}});
  tree.SetCurrentLine(2, false);
  Key(tree, tKey::kRight);
  tree.SetCurrentLine(5, false);
  ASSERT_EQ(tree.TopLine(), 3);
  ASSERT_TRUE(tree.VerticalBar().IsVisible());
  // LEFT on b3 closes B: the three lines fit, the page starts at the first
  // and the cursor stays on B.
  Key(tree, tKey::kLeft);
  // Keeping one line above B would give a top line of 1 and leave the page partly empty. Since all
  // lines fit now, the page goes back to 0, and the cursor must not be taken along.
  EXPECT_FALSE(tree.VerticalBar().IsVisible());
  EXPECT_EQ(tree.TopLine(), 0);
  EXPECT_EQ(tree.TopItem(), tree.FindItem(0));
  EXPECT_EQ(tree.CurrentLine(), 2);
  EXPECT_EQ(tree.GetCurrentId(), 2);

  // With the bar not allowed nothing is reset.
  tTreeList narrow(0, Lines(3), tCanvasRef(), false, 8);
  for (int i = 0; i < 6; ++i) narrow.AddRootItem(tString::FromInt(i), false);
  narrow.SetCurrentLine(5, false);
  // The top line was 5 - 2 = 3 before the bar was switched off. A hidden bar therefore has two
  // causes, and only a list that fits may send the page back to its start; six items in three
  // lines do not fit.
  narrow.EnableVerticalBar(false);
  EXPECT_FALSE(narrow.VerticalBar().IsVisible());
  narrow.UpdateScrollBars();
  EXPECT_EQ(narrow.TopLine(), 3);
}

// ---- scroll bars -----------------------------------------------------------

TEST(TreeListTest, ScrollBarsAppearAndLeaveRoomForEachOther) {
  // 120 x 55: three lines, 116 pixels across inside the frame.
  tTreeList tree(PackPoint(10, 20), Lines(3), tCanvasRef(), false, 8);
  for (int i = 0; i < 3; ++i) tree.AddRootItem(tString::FromInt(i), false);
  EXPECT_FALSE(tree.VerticalBar().IsVisible());
  EXPECT_FALSE(tree.HorizontalBar().IsVisible());
  tree.AddRootItem(Text("3"), false);
  ASSERT_TRUE(tree.VerticalBar().IsVisible());
  // The box spans x from 10 to 129 and y from 20 to 74, edges included. The bar is 11 pixels wide,
  // from 117 to 127, and 51 high, from 22 to 72, which is exactly three lines inside the frame.
  EXPECT_EQ(tree.VerticalBar().GetRect(), tRect(10 + 119 - 12, 22, 10 + 119 - 2, 20 + 54 - 2));
  // The vertical bar counts pixels and not lines: 4 * 17 = 68 for the content, with 3 * 17 = 51 of
  // them in view.
  EXPECT_EQ(tree.VerticalBar().Maximum(), 4 * kLine);
  EXPECT_EQ(tree.VerticalBar().LastVisible(), 3 * kLine);

  // A text just wider than the room beside the vertical bar brings the
  // horizontal bar, which takes a line off the page.
  tree.Clear();
  tree.AddItem(Text("WWWWWWWWWWWW"), 0, true, 0, false);
  // Three items would fit in the three lines. The bar under them takes 11 of the 51 pixels, and 40
  // / 17 leaves two whole lines, so the vertical bar appears only because the horizontal one did.
  for (int i = 1; i < 3; ++i) tree.AddItem(tString::FromInt(i), 0, true, 0, false);
  ASSERT_GT(tree.WidestText(), 116);
  EXPECT_TRUE(tree.HorizontalBar().IsVisible());
  EXPECT_TRUE(tree.VerticalBar().IsVisible());
  EXPECT_EQ(tree.LinesPerPage(), 2);
  // The two bars share the corner without overlapping. The horizontal one ends at x 116, just
  // before the vertical one at 117, and the vertical one ends at y 61, just above the horizontal
  // one at 62.
  EXPECT_EQ(tree.HorizontalBar().GetRect(), tRect(12, 20 + 54 - 12, 10 + 119 - 13, 20 + 54 - 2));
  EXPECT_EQ(tree.VerticalBar().GetRect().y2, 20 + 54 - 13);
  EXPECT_EQ(tree.HorizontalBar().Maximum(), tree.WidestText());

  // Switching off the horizontal bar hides it at once. The update then finds all three lines free
  // again, three items fit, and the vertical bar goes too.
  tree.EnableHorizontalBar(false);
  EXPECT_FALSE(tree.HorizontalBar().IsVisible());
  tree.UpdateScrollBars();
  EXPECT_FALSE(tree.HorizontalBar().IsVisible());
  EXPECT_FALSE(tree.VerticalBar().IsVisible());
}

TEST(TreeListTest, TitleTakesItsRowAboveTheBox) {
  tTreeList tree(PackPoint(4, 20), PackPoint(120, 100), tCanvasRef(), true, 8);
  tree.SetText(Text("Data"));
  const int th = tree.TextHeight();
  ASSERT_GT(th, 0);
  // Of the 100 pixels the title takes its text height and the spacing and frame take 6. The
  // division drops a part line, since only whole lines count for a page.
  EXPECT_EQ(tree.LinesPerPage(), (100 - th - 6) / kLine);
  // Fewer than 94 pixels are left for the lines, which is five lines at most, so eight items bring
  // the bar whatever the height of the title's font.
  for (int i = 0; i < 8; ++i) tree.AddRootItem(tString::FromInt(i), false);
  ASSERT_TRUE(tree.VerticalBar().IsVisible());
  const int h = 100 - 4 - th - 2;
  // The right edge is at 4 + 119 = 123 and the bar keeps its 11 pixels inside it. It begins 4
  // pixels below the title's text and covers the inner height h, hence the - 1 for the last row.
  EXPECT_EQ(tree.VerticalBar().GetRect(),
            tRect(123 - 12, 20 + th + 4, 123 - 2, 20 + th + 4 + h - 1));
  // The content counts a part line as a whole one.
  EXPECT_EQ(tree.VerticalBar().Maximum(), kLine * (8 + (h % kLine != 0 ? 1 : 0)));
}

TEST(TreeListTest, LeftAndRightScrollAcrossByTwentyPixels) {
  // The height is three lines, the frame and 11 pixels for the horizontal bar, so that bar does
  // not push out a line and no vertical bar comes to narrow the room. The width leaves 60 - 4 = 56
  // pixels.
  tTreeList tree(0, PackPoint(60, 3 * kLine + 4 + 11), tCanvasRef(), false, 8);
  tree.AddRootItem(Text("x"), false);
  tree.AddItem(Text("WWWWWWWWWWWWWWWW"), 0, true, 0, false);
  ASSERT_TRUE(tree.HorizontalBar().IsVisible());
  ASSERT_FALSE(tree.VerticalBar().IsVisible());
  const int room = 56;
  const int widest = tree.WidestText();
  // The text has to be more than two full steps wider than the room, so that the loop runs and a
  // remainder is left for the last press.
  ASSERT_GT(widest, room + 40);

  int expected = 0;
  // The loop takes only steps that end short of the right edge. With a widest text of 156 the end
  // is 156 - 56 = 100: the loop stops at 80, and the press after it moves to 100.
  while (expected + room + 20 < widest) {
    EXPECT_FALSE(Key(tree, tKey::kRight));
    expected += 20;
    EXPECT_EQ(tree.HorizontalOffset(), expected);
  }
  EXPECT_FALSE(Key(tree, tKey::kRight));  // the last part moves to the end
  EXPECT_EQ(tree.HorizontalOffset(), widest - room);
  EXPECT_EQ(tree.HorizontalBar().FirstVisible(), widest - room);
  // At the end RIGHT changes nothing and says so, which gives the key click, and the offset does
  // not run past the text.
  EXPECT_TRUE(Key(tree, tKey::kRight));
  EXPECT_EQ(tree.HorizontalOffset(), widest - room);

  int scroll = widest - room;
  while (scroll > 0) {
    EXPECT_FALSE(Key(tree, tKey::kLeft));
    // The way back starts from an odd offset, so the last step can be shorter than 20 and has to
    // stop at 0. From 15, for example, it goes to 0 and not to -5.
    scroll = scroll > 20 ? scroll - 20 : 0;
    EXPECT_EQ(tree.HorizontalOffset(), scroll);
  }
  EXPECT_TRUE(Key(tree, tKey::kLeft));
}

TEST(TreeListTest, OpeningIsAChangeAlsoWithTheScrollAtItsEnd) {
  tTreeList tree(0, PackPoint(60, 3 * kLine + 4 + 11), tCanvasRef(), false, 8);
  Build(tree, {{"WWWWWWWWWWWWWWWW", -1}, {"B", -1}, {"b", 1}});
  ASSERT_TRUE(tree.HorizontalBar().IsVisible());
  // On the leaf RIGHT only scrolls, until the end.
  for (int i = 0; i < 50 && !Key(tree, tKey::kRight); ++i) {
  }
  ASSERT_EQ(tree.HorizontalOffset(), tree.WidestText() - 56);
  tree.SetCurrentLine(1, false);
  // RIGHT now has two jobs, opening B and scrolling, and the scroll cannot move any further. The
  // result has to follow the opening, or the list would change while the key reports that nothing
  // happened.
  EXPECT_FALSE(Key(tree, tKey::kRight));
  EXPECT_TRUE(tree.FindItem(1)->open);
  EXPECT_EQ(tree.VisibleLines(), 3);
}

// ---- checking --------------------------------------------------------------

struct tCheckCase {
  const char* name;
  // In mode 0 a new check mark replaces the old one. In modes 1 and 2 several items can be
  // checked, and they differ here in where the selection text comes from.
  int32_t mode;
  int16_t max;        // -1: not set
  const char* start;  // initial check marks of the four leaves, "x" checked
  // These are line numbers, pressed in this order. All items are roots, so line and id are the
  // same, and pressing a line twice turns its mark on and off again.
  std::vector<int> presses;
  const char* marks;  // after the presses
  // In mode 0 this is the number of items that were added with a mark. Presses move or clear the
  // mark without touching it, so it can read 0 with one item checked.
  int16_t count;
  // In modes 0 and 2 this is the text of the item pressed last, as long as it is checked. It is
  // empty if that press cleared the mark or was refused.
  const char* selection;
};

class TreeListCheckTest : public ::testing::TestWithParam<tCheckCase> {};

TEST_P(TreeListCheckTest, PressesOnLeaves) {
  const tCheckCase& k = GetParam();
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  tree.SetCheckMode(k.mode);
  // A negative maximum in the table skips the call, so the tree keeps the state in which no limit
  // holds. Passing 0 or more sets a real limit.
  if (k.max >= 0) tree.SetMaxChecked(k.max);
  for (int i = 0; i < 4; ++i) {
    tree.AddItem(tString::FromInt(i), 0, true, 0, k.start[i] == 'x');
  }
  for (int line : k.presses) {
    tree.SetCurrentLine(static_cast<int16_t>(line), false);
    EXPECT_FALSE(tree.OnEnter());  // a leaf: ENT is not the list's own
    // The mark must change on the release alone. If the first call changed it as well, the second
    // would undo it and each case would end with its starting marks.
    tree.Press(true);              // the press does nothing
    tree.Press(false);
  }
  std::string marks;
  for (tTreeItem* i = tree.Items().first.Get(); i; i = i->next.Get()) {
    marks += i->checked ? 'x' : '.';
  }
  EXPECT_EQ(marks, k.marks);
  EXPECT_EQ(tree.CheckedCount(), k.count);
  EXPECT_EQ(Utf8(tree.GetSelectionText()), k.selection);
}

// With a maximum of 2 the presses 0, 1, 0, 2 check two items, clear the first, which brings the
// count to 1, and so leave room for item 2. In mode 0 a maximum of 1 is already used up by the
// item added with a mark, so even moving the mark to another item is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, TreeListCheckTest,
    ::testing::Values(
        tCheckCase{"SingleMovesTheCheck", 0, -1, "....", {0, 2}, "..x.", 0, "2"},
        tCheckCase{"SingleUnchecks", 0, -1, "....", {1, 1}, "....", 0, ""},
        tCheckCase{"SingleStartsFromTheCheckedItem", 0, -1, ".x..", {3}, "...x", 1, "3"},
        // A refused press still makes the item the selected one.
        tCheckCase{"SingleAtTheMaximumRefuses", 0, 1, ".x..", {3, 2}, ".x..", 1, ""},
        tCheckCase{"MultipleCounts", 2, 3, "....", {0, 3}, "x..x", 2, "3"},
        tCheckCase{"MultipleRefusesPastTheMaximum", 2, 2, "....", {0, 1, 2}, "xx..", 2, ""},
        tCheckCase{"MultipleUncheckMakesRoom", 2, 2, "....", {0, 1, 0, 2}, ".xx.", 2, "2"},
        tCheckCase{"MultipleNoLimitSet", 2, -1, "x...", {1, 2, 3}, "xxxx", 4, "3"},
        // In mode 1 the selection text is the current item's.
        tCheckCase{"ModeOneShowsTheCurrentText", 1, -1, "....", {2, 1}, ".xx.", 2, "1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TreeListTest, CurrentCheckedAndPressOnBranch) {
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  Build(tree, {{"A", -1}, {"a", 0}});
  tree.SetCurrentChecked(true);  // the flag alone
  EXPECT_TRUE(tree.GetCurrentChecked());
  // Setting the flag this way goes past the counting, unlike a press in mode 2 or an item added
  // with its mark set.
  EXPECT_EQ(tree.CheckedCount(), 0);
  // On an item with children the press opens or closes the branch, where on a leaf it would change
  // the check mark.
  tree.Press(false);
  EXPECT_TRUE(tree.FindItem(0)->open);
  EXPECT_EQ(tree.VisibleLines(), 2);
  tree.Press(false);
  EXPECT_FALSE(tree.FindItem(0)->open);
  EXPECT_EQ(tree.VisibleLines(), 1);
}

// ---- with the dialog --------------------------------------------------------

TEST(TreeListDialogTest, EnterOpensBranchesAndEditsOnLeaves) {
  tTestDialog dialog;
  // The tree is filled after it joined the dialog. The pointer stays usable for the whole test,
  // and nothing here deletes it.
  tTreeList* tree = dialog.Add(NewTree(Lines(5)));
  Build(*tree, {{"A", -1}, {"a", 0}, {"B", -1}});
  dialog.Tap(tHarnessKey::kEnter);  // on A: opens, no editing
  EXPECT_TRUE(tree->FindItem(0)->open);
  EXPECT_FALSE(dialog.Editing());
  // ENT on a branch leaves nothing but a redraw in the log, as the dialog passed the key to the
  // list and did not start editing.
  EXPECT_EQ(dialog.TakeLog(), (std::vector<std::string>{"redraw"}));
  dialog.Tap(tHarnessKey::kDown);  // not editing: the focus would move
  EXPECT_EQ(tree->CurrentLine(), 0);
  dialog.TakeLog();
  tree->SetCurrentLine(1, false);
  dialog.Tap(tHarnessKey::kEnter);  // on a leaf: editing
  EXPECT_TRUE(dialog.Editing());
  dialog.Tap(tHarnessKey::kDown);
  dialog.Tap(tHarnessKey::kDown);
  EXPECT_EQ(tree->CurrentLine(), 2);
  EXPECT_EQ(dialog.TakeLog(), (std::vector<std::string>{"redraw", "changed 0", "redraw", "click"}));
  dialog.Tap(tHarnessKey::kExit);
  EXPECT_FALSE(tree->IsEditing());
}

// ---- sorting ---------------------------------------------------------------

TEST(TreeListTest, SortOrdersAndFoldsTheTree) {
  tTreeList tree(0, Lines(10), tCanvasRef(), false, 8);
  Build(tree, {{"Root1", -1},  // 0
               {"b10", 0},     // 1
               {"b9", 0},      // 2
               {"Group", 0},   // 3
               {"g2", 3},      // 4
               {"g1", 3},      // 5
               {"a", 0},       // 6
               {"Root2", -1},  // 7: a root without children goes
               {"Root3", -1},  // 8
               {"Only", 8},    // 9: the only child hands its children up
               {"y", 9},       // 10
               {"x", 9},       // 11
               {"Single", 0},  // 12: one child takes its place
               {"s", 12},      // 13
               {"Chain", 0},   // 14: and so does a chain of them
               {"Link", 14},   // 15
               {"end", 15}});  // 16
  // The flags are set directly and not by a press, so the line count has to come right through the
  // sorting itself.
  tree.FindItem(0)->open = true;
  tree.FindItem(3)->open = true;
  tree.Sort();
  // Branches come before leaves, so Group leads. The leaves follow by name with numbers taken by
  // value, which puts b9 before b10. The items s and end have moved up into Root1 before the
  // sorting, so they are placed among its other children and not where Single and Chain stood.
  EXPECT_EQ(Dump(tree.Items().first.Get()), "Root1(Group(g1 g2) a b9 b10 end s) Root3(x y)");
  for (int id : {10, 11}) EXPECT_EQ(tree.FindItem(id)->parent.Get(), tree.FindItem(8));
  EXPECT_EQ(tree.FindItem(13)->parent.Get(), tree.FindItem(0));
  EXPECT_EQ(tree.FindItem(16)->parent.Get(), tree.FindItem(0));
  // The items that were folded away are gone from the tree, and their ids find nothing afterwards.
  // The ones moved up keep their own ids, so an id noted before the sorting still leads to the
  // same item.
  for (int id : {7, 9, 12, 14, 15}) EXPECT_EQ(tree.FindItem(id), nullptr);
  // Root1 open with Group open, Root3 closed.
  EXPECT_EQ(tree.VisibleLines(), 1 + 6 + 2 + 1);
  EXPECT_EQ(tree.VisibleLines(), CountShown(tree.Items().first.Get()));
  // The page starts at the first root again.
  EXPECT_EQ(tree.TopItem(), tree.FindItem(0));
  // Ids stay unique: the next item gets a new one.
  EXPECT_EQ(tree.ItemCount(), 17);
}

// ---- drawing ---------------------------------------------------------------

// clang-format off
const tTextRaster kFlatWrapped = {
    "..................................................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b4444444444444444444444444444444444444444444444444444444444444444444444444444482.",
    ".b4.................................................................8888888888482.",
    ".b4.................................................................8bbbbbbbbb482.",
    ".b4.....#############...............................................8bbbbbbbbb482.",
    ".b4.....#..........##...............................................8bbbb#bbbb482.",
    ".b4.....#.........###...............................................8bbb###bbb482.",
    ".b4.....#........####.....#####.....................................8bb#####bb482.",
    ".b4.....#.......###.#.....#####.....................................8b#######b482.",
    ".b4.....##.....###..#.......###.....................................8bbbbbbbbb482.",
    ".b4.....###...###...#.......##......................................8bbbbbbbbb482.",
    ".b4.....####.###....#......##.......................................8bbbbbbbbb482.",
    ".b4.....#.#####.....#.....###.......................................4444444444482.",
    ".b4.....#..###......#.....##........................................8888888888482.",
    ".b4.....#...#.......#....######.....................................8bbbbbbbbb482.",
    ".b4.....#...........#....######.....................................8bbbbbbbbb482.",
    ".b4.....#############...............................................8bbbbbbbbb482.",
    ".b4.................................................................8bbbbbbbbb482.",
    ".b4.................................................................8bbbbbbbbb482.",
    ".b4aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#############aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaa##aa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaa#aa##aa#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaa##a##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaa##a##a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaa#####a##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaa########aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaa###aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#...........#aaaaaa##aa##aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaa#############aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa8bbbbbbbbb482.",
    ".b4aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa4444444444482.",
    ".b4aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.#.#.#.#.#.82.",
    ".b4.................................................................#.#.#.#.#.#82.",
    ".b4..................................................................#.#.#.#.#.82.",
    ".b4.....#############...............................................#.#.#.#.#.#82.",
    ".b4.....#...........#................................................#.#.#.#.#.82.",
    ".b4.....#...........#...............................................#.#.#.#.#.#82.",
    ".b4.....#...........#....##...##.....................................#.#.#.#.#.82.",
    ".b4.....#...........#.....##.##.....................................8888888888482.",
    ".b4.....#...........#.....##.##.....................................8bbbbbbbbb482.",
    ".b4.....#...........#......###......................................8bbbbbbbbb482.",
    ".b4.....#...........#......###......................................8bbbbbbbbb482.",
    ".b4.....#...........#......###......................................8b#######b482.",
    ".b4.....#...........#.....##.##.....................................8bb#####bb482.",
    ".b4.....#...........#.....##.##.....................................8bbb###bbb482.",
    ".b4.....#...........#....##...##....................................8bbbb#bbbb482.",
    ".b4.....#############...............................................8bbbbbbbbb482.",
    ".b4.................................................................8bbbbbbbbb482.",
    ".b4.................................................................4444444444482.",
    ".b8888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".22222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "..................................................................................",
};
// One character stands for one pixel, in 91 rows of 102. The five lines are A, a1, a2, B and C; x
// is missing because a2 is closed. The band of c marks the cursor line while editing, and the flat
// picture has a band of a in its place, as it is drawn without editing.
const tTextRaster kTreeConnectors = {
    "......................................................................................................",
    ".bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2.",
    ".b444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444444482.",
    ".b4................................................................................................82.",
    ".b4................................................................................................82.",
    ".b4..........................###...................................................................82.",
    ".b4..44444444444.............####..................................................................82.",
    ".b4..4.........4............#####..................................................................82.",
    ".b4..4.........4............##.##..................................................................82.",
    ".b4..4.........4............##.###.................................................................82.",
    ".b4..4.........4...........###.###.................................................................82.",
    ".b4..4..#####..4#..##..##..###..##.................................................................82.",
    ".b4..4.........4...........##...###................................................................82.",
    ".b4..4.........4..........#########................................................................82.",
    ".b4..4.........4..........#########................................................................82.",
    ".b4..4.........4..........##.....###...............................................................82.",
    ".b4..44444444444.........###.....###...............................................................82.",
    ".b4................................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4ccccccc#ccccccccccccccccccc#cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc#############ccccccccccccc###cccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#ccccccccccccccccc#..........##cccccccccccc####cccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#ccccccccccccccccc#.........###cccccccccccc####cccccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc#........####ccccc####ccccc##cccccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc#.......###.#ccccc#####cccc##cccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#ccccccccccccccccc##.....###..#cccccccc##cccc##cccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc###..##..##..##ccc###...###...#cccccc####cccc##cccccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc####.###....#ccccc#####cccc##cccccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc#.#####.....#ccccc##cc#cccc##cccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#ccccccccccccccccc#..###......#cccc##cc##cccc##cccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#ccccccccccccccccc#...#.......#ccccc#####cc######cccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc#...........#ccccc###c#cc######cccccccccccccccccccc82.",
    ".b4ccccccc.ccccccccccccccccccc.ccccccccccccccccc#############cccccccccccccccccccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc82.",
    ".b4ccccccc#ccccccccccccccccccc#cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc82.",
    ".b4.......#...................#....................................................................82.",
    ".b4................................................................................................82.",
    ".b4...................................................###..........................................82.",
    ".b4.......#..............44444444444.................#####.........................................82.",
    ".b4.......#..............4.........4.................#..##.........................................82.",
    ".b4......................4.........4..........####......###........................................82.",
    ".b4......................4....#....4..........#####.....##.........................................82.",
    ".b4.......#..............4....#....4.............##.....##.........................................82.",
    ".b4.......#..............4..#####..4#..##..##..####....###.........................................82.",
    ".b4......................4....#....4..........#####....##..........................................82.",
    ".b4......................4....#....4..........##..#...##...........................................82.",
    ".b4.......#..............4.........4.........##..##..##............................................82.",
    ".b4.......#..............4.........4..........#####..######........................................82.",
    ".b4......................44444444444..........###.#..######........................................82.",
    ".b4................................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4................................................................................................82.",
    ".b4.........................#############....#######...............................................82.",
    ".b4.......#.................#...........#....#########.............................................82.",
    ".b4.......#.................#...........#....###...###.............................................82.",
    ".b4.........................#...........#....###....###............................................82.",
    ".b4.........................#...........#....###....##.............................................82.",
    ".b4.......#.................#...........#....#########.............................................82.",
    ".b4.......###..##..##..##...#...........#....#########.............................................82.",
    ".b4.........................#...........#....###....###............................................82.",
    ".b4.........................#...........#....###....###............................................82.",
    ".b4.......#.................#...........#....###....###............................................82.",
    ".b4.......#.................#...........#....##########............................................82.",
    ".b4.........................#...........#....########..............................................82.",
    ".b4.........................#############..........................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4.......#........................................................................................82.",
    ".b4................................................................................................82.",
    ".b4.........................#############.......#######............................................82.",
    ".b4.......#.................#...........#......#########...........................................82.",
    ".b4.......#.................#...........#.....###.....##...........................................82.",
    ".b4.........................#...........#....###...................................................82.",
    ".b4.........................#...........#....###...................................................82.",
    ".b4.......#.................#...........#....###...................................................82.",
    ".b4.......###..##..##..##...#...........#....###...................................................82.",
    ".b4.........................#...........#....###...................................................82.",
    ".b4.........................#...........#....###...................................................82.",
    ".b4.........................#...........#....####......#...........................................82.",
    ".b4.........................#...........#.....##########...........................................82.",
    ".b4.........................#...........#......########............................................82.",
    ".b4.........................#############..........................................................82.",
    ".b4................................................................................................82.",
    ".b4................................................................................................82.",
    ".b888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888888882.",
    ".2222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222222.",
    "......................................................................................................",
};
// clang-format on

TEST_F(ControlImageTest, TreeWithConnectors) {
  // The canvas is one pixel larger than the tree on each side: 100 + 2 across and 5 * 17 + 4 + 2 =
  // 91 down. The outer ring in the picture must stay untouched, so drawing past the edge would
  // show.
  NewCanvas(102, 5 * kLine + 4 + 2);
  tTreeList tree(PackPoint(1, 1), Lines(5, 100), canvas_, false, 8);
  Build(tree, {{"A", -1}, {"a1", 0, true}, {"a2", 0}, {"x", 2}, {"B", -1}, {"C", -1}});
  tree.Press(false);
  tree.SetFocus(true);
  tree.SetEditing(true);
  // The cursor goes to a1, which is checked and lies between two other lines, so the picture shows
  // the connector, the mark and the cursor band in one row.
  tree.SetCurrentLine(1, false);
  DrawClipped(tree, true);
  EXPECT_RASTER(Read(), kTreeConnectors);
}

// A flat list turned round: the last item above the first, which holds the
// cursor (focused, not editing); no connectors, boxes or indentation.
TEST_F(ControlImageTest, FlatListTurnedRound) {
  NewCanvas(82, 3 * kLine + 4 + 2);
  tTreeList tree(PackPoint(1, 1), Lines(3, 80), canvas_, false, 8);
  // Only z gets a mark. It is added last but drawn in the top row, so the mark shows that the page
  // really begins with the last item.
  for (const char* s : {"w", "x", "y", "z"}) tree.AddRootItem(Text(s), s[0] == 'z');
  tree.SetWrap(true);
  // The page is turned by moving down from the last line. A fresh list also has its cursor on w,
  // but with a top line of 0 and no item above it.
  tree.SetCurrentLine(3, false);
  EXPECT_FALSE(tree.OnDown(true));
  ASSERT_EQ(tree.TopLine(), -1);
  tree.SetFocus(true);
  DrawClipped(tree, true);
  EXPECT_RASTER(Read(), kFlatWrapped);
}

}  // namespace
