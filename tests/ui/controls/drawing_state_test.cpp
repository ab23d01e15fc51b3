// Every control draws inside a saved canvas state: whatever clip, colours,
// font or image list it sets for itself are gone when it returns, so the
// control drawn next starts from what the window set up.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "control_image_fixture.h"
#include "ui/controls/bar_gauge.h"
#include "ui/controls/buttons.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/detail_list.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/frames.h"
#include "ui/controls/list_box.h"
#include "ui/controls/list_control.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/slider.h"
#include "ui/controls/spin_field.h"
#include "ui/controls/tree_list.h"

using namespace ui::controls;

namespace {

// Controls in the states that set the most drawing state: focused, in
// editing mode, with scroll bars, a selection and a greyed entry.
using tMaker = std::function<std::unique_ptr<tControl>(const tCanvasRef&, uint32_t at)>;

struct tKind {
  const char* name;
  tMaker make;
};

std::unique_ptr<tControl> MakeListBox(const tCanvasRef& c, uint32_t at) {
  auto l = std::make_unique<tListBox>(at, PackPoint(50, 40), c, true, 8);
  l->SetText(Text("Lst"));
  for (const char* s : {"North", "A much longer entry", "East", "South", "West", "Up", "Down"})
    l->AddItem(Text(s), s[0] != 'E');
  l->Select(3, false);
  l->SetFocus(true);
  l->SetEditing(true);
  return l;
}

std::unique_ptr<tControl> MakeFramedListBox(const tCanvasRef& c, uint32_t at) {
  auto l = std::make_unique<tListBox>(at, PackPoint(50, 40), c, false, 8);
  l->SetFramedRows(true);
  l->SetListFont(kControlFont);
  for (const char* s : {"One", "Two", "Three", "Four"}) l->AddItem(Text(s));
  l->Select(1, false);
  l->SetFocus(true);
  return l;
}

std::unique_ptr<tControl> MakeListControl(const tCanvasRef& c, uint32_t at) {
  auto l = std::make_unique<tListControl>(at, PackPoint(50, 40), c, true);
  l->SetText(Text("Cols"));
  l->AddColumn(kTextColumn, 0, 40, 1, nullptr, nullptr, nullptr);
  l->AddColumn(kIconColumn, 40, 70, 1, nullptr, nullptr, nullptr);
  l->SetRowText(0, Text("Name"));
  for (int i = 0; i < 6; ++i) {
    l->AddTextCell(0, Text("Row"), i == 2 ? 0 : 1);
    l->AddIconCell(1, 0, 44);
  }
  l->SetSelectionMarkers(1);
  l->Select(2, false);
  l->SetFocus(true);
  return l;
}

std::unique_ptr<tControl> MakeDetailList(const tCanvasRef& c, uint32_t at) {
  auto l = std::make_unique<tDetailList>(at, PackPoint(50, 40), c, true);
  l->SetText(Text("Info"));
  l->SetLineHeight(10);
  for (const char* s : {"First line of text", "Second", "Third", "Fourth", "Fifth"})
    l->AddItem(Text(s), true, 2);
  l->AddImage(0, 44, true, 4);
  l->SetScroll(5);
  return l;
}

std::unique_ptr<tControl> MakeTreeList(const tCanvasRef& c, uint32_t at) {
  auto l = std::make_unique<tTreeList>(at, PackPoint(50, 40), c, true, 8);
  l->SetText(Text("Tree"));
  l->AddItem(Text("Root"), 0, true, 0, false);
  for (const char* s : {"Leaf one", "Leaf two", "Leaf three"})
    l->AddItem(Text(s), 1, false, 0, true);
  l->AddItem(Text("Second root"), 0, true, 0, false);
  l->SetFocus(true);
  return l;
}

std::unique_ptr<tControl> MakeChoiceField(const tCanvasRef& c, uint32_t at) {
  auto f = std::make_unique<tChoiceField>(at, PackPoint(50, 24), c, true);
  f->SetText(Text("Ch"));
  f->AddItem(Text("Greyed"), 0);
  f->SetFocus(true);
  f->SetEditing(true);
  return f;
}

std::unique_ptr<tControl> MakeComboBox(const tCanvasRef& c, uint32_t at) {
  auto b = std::make_unique<tComboBox>(at, PackPoint(50, 24), c);
  b->SetText(Text("Map"));
  for (const char* s : {"North", "Track", "Course"}) b->AddItem(Text(s));
  b->Select(1);
  b->SetFocus(true);
  b->SetEditing(true);
  return b;
}

std::unique_ptr<tControl> MakeEditField(const tCanvasRef& c, uint32_t at) {
  auto f = std::make_unique<tTextField>(at, PackPoint(50, 24), c, false);
  f->SetLabel(Text("Name"));
  f->SetText(Text("Value"));
  f->SetCaptionPercent(true, 40);
  f->SetFocus(true);
  return f;
}

std::unique_ptr<tControl> MakeBarGauge(const tCanvasRef& c, uint32_t at) {
  auto g = std::make_unique<tBarGauge>(at, PackPoint(50, 20), c);
  g->SetValue(60);
  return g;
}

std::unique_ptr<tControl> MakeButton(const tCanvasRef& c, uint32_t at) {
  auto b = std::make_unique<tButton>(at, PackPoint(40, 20), c);
  b->SetText(Text("OK"));
  b->SetFocus(true);
  return b;
}

const tKind kKinds[] = {
    {"list box", MakeListBox},         {"list box, framed rows", MakeFramedListBox},
    {"list control", MakeListControl}, {"detail list", MakeDetailList},
    {"tree list", MakeTreeList},       {"choice field", MakeChoiceField},
    {"combo box", MakeComboBox},       {"edit field", MakeEditField},
    {"bar gauge", MakeBarGauge},       {"button", MakeButton},
};

bool SameAttributes(const tDrawAttributes& a, const tDrawAttributes& b) {
  return a.font == b.font && a.imageList == b.imageList && a.clip.x1 == b.clip.x1 &&
         a.clip.y1 == b.clip.y1 && a.clip.x2 == b.clip.x2 && a.clip.y2 == b.clip.y2 &&
         a.patternBits == b.patternBits && a.rotateIn == b.rotateIn &&
         a.fillPattern.Get() == b.fillPattern.Get() &&
         std::equal(a.slots, a.slots + kColorSlots, b.slots);
}

class DrawingStateTest : public ControlImageTest {
 protected:
  const tSurface& Surface() const { return *static_cast<const tSurface*>(surface_.Get()); }
};

TEST_F(DrawingStateTest, EveryControlLeavesTheCanvasStateAsItFoundIt) {
  for (const tKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    NewCanvas(120, 120);
    auto control = kind.make(canvas_, PackPoint(4, 4));
    // A clip wider than the control, so that a clip of its own would show.
    canvas_->SetClipRect(2, 2, 117, 117);
    canvas_->SelectFont(1);
    const tDrawAttributes before = Surface().Attributes();
    const int depth = Surface().StackDepth();
    control->Draw(true);
    EXPECT_TRUE(SameAttributes(Surface().Attributes(), before));
    EXPECT_EQ(Surface().StackDepth(), depth);
  }
}

// The help box of each control with a help text (the dialog draws it last,
// over the controls; a combo box in editing mode shows its list's) leaves
// the window's state as it was, in the middle of the screen and in its top
// right corner, where the box goes below the control and is moved left.
TEST_F(DrawingStateTest, EveryHelpBoxLeavesTheCanvasStateAsItFoundIt) {
  for (const uint32_t at : {PackPoint(40, 100), PackPoint(140, 4)}) {
    for (const tKind& kind : kKinds) {
      SCOPED_TRACE(std::string(kind.name) +
                   (at == PackPoint(40, 100) ? " mid-screen" : " at the edge"));
      NewCanvas(180, 240);
      auto control = kind.make(canvas_, at);
      auto* focus = dynamic_cast<tFocusControl*>(control.get());
      if (!focus) continue;
      focus->SetHelpText(Text("Help for this"));
      control->Draw(true);
      const tTextRaster drawn = Read();
      canvas_->SetClipRect(2, 2, 177, 237);
      canvas_->SelectFont(1);
      const tDrawAttributes before = Surface().Attributes();
      const int depth = Surface().StackDepth();
      focus->DrawHelp();
      EXPECT_TRUE(SameAttributes(Surface().Attributes(), before));
      EXPECT_EQ(Surface().StackDepth(), depth);
      if (at == PackPoint(40, 100)) {
        EXPECT_NE(Read(), drawn) << "no help box was drawn";
      }
    }
  }
}

// The second control looks the same whether or not the first one was drawn
// just before it; the first sits in the left half of the canvas, the second
// in the right half, and only the right half is compared.
TEST_F(DrawingStateTest, TheControlDrawnNextIsUnaffected) {
  const uint32_t kFirst = PackPoint(2, 2), kSecond = PackPoint(64, 2);
  auto rightHalf = [](tTextRaster r) {
    for (std::string& row : r) row = row.substr(60);
    return r;
  };
  for (const tKind& first : kKinds) {
    for (const tKind& second : {kKinds[0], kKinds[5], kKinds[7]}) {
      SCOPED_TRACE(std::string(first.name) + " then " + second.name);
      NewCanvas(120, 80);
      canvas_->SetClipRect(0, 0, 119, 79);
      second.make(canvas_, kSecond)->Draw(true);
      const tTextRaster alone = rightHalf(Read());

      NewCanvas(120, 80);
      canvas_->SetClipRect(0, 0, 119, 79);
      auto a = first.make(canvas_, kFirst);
      auto b = second.make(canvas_, kSecond);
      a->Draw(true);
      b->Draw(true);
      EXPECT_RASTER(rightHalf(Read()), alone);
    }
  }
}

}  // namespace
