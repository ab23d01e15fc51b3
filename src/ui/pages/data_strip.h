#pragma once
// The data box strip: a row (or column) of small data boxes, each a
// two-cell frame with a field's abbreviation above its value, from the
// fields of one entry of settings record 66 (data_layout.h). The moving-map
// page and the navigation page each own one as a child window
// (CreateDataStrip); the page manager makes one as window (0, 2090), the
// data window of the window layouts.
//
// tDataPage is the abstract strip: it loads its layout, counts its box
// units (a "Position" box 4, every other entry 1; "Dest. Arrow" none, its
// owner draws the arrow) and paints through DrawBoxes. tDataStrip lays the
// boxes out by placement: 0 along the top, 1 along the bottom, 2 in a side
// column, 3 in the corners and along the bottom.
//
// The geometry is written as plain functions of the strip's shape
// (LayOutDataStrip, DataStripArrow, PlanDataBoxes) so that it can be checked
// without a canvas; the window only draws what they give.
//
// Lock: every operation runs under the window's lock (its owner's, for a
// child strip), in the compositor's or the EventGenerator's task.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/coord_context.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/data_field_format.h"
#include "ui/pages/data_layout.h"
#include "ui/pages/layer.h"

namespace ui::pages {

inline constexpr int32_t kDataWindow = 2090;

// Where a strip goes in the area its owner hands it.
enum : int32_t {
  kStripTop = 0,
  kStripBottom = 1,
  kStripColumn = 2,
  kStripCorners = 3,
};

// A small box is 44 x 28 pixels; a position box 3 pitches + 44 wide.
inline constexpr int16_t kDataBoxWidth = 44;
inline constexpr int16_t kDataBoxHeight = 28;

// The area handed in: x, y, width, height.
struct tHomeRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
};

// What the layout of a strip gives: its edges (right and bottom inclusive),
// its width and its height (at most the home height, while the edges keep
// the full rows), and where its owner draws the destination arrow.
struct tStripShape {
  int32_t placement = kStripBottom;
  int16_t units = 0;
  bool hasArrow = false;
  bool hasPositionBox = false;
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  int16_t width = 0;
  int16_t height = 0;
  int16_t arrowX = 0;
  int16_t arrowY = 0;
  bool arrowShown = false;
};

// The units, the arrow and the position box of a layout's entries.
void CountDataBoxes(const tDataLayout& layout, tStripShape& shape);
// The strip's edges and the arrow place for its units in the home area. No
// units: an empty strip whose top is its bottom, at the home area's foot.
void LayOutDataStrip(const tHomeRect& home, tStripShape& shape);
// The arrow position the owner draws at, raised by the rows of boxes above
// it.
tPoint DataStripArrow(const tStripShape& shape);

// One drawn box: its top-left corner and its field.
struct tDataBoxPlace {
  int16_t x = 0;
  int16_t y = 0;
  tDataFieldRef field;
  bool positionBox = false;
};
struct tDataBoxPlan {
  int16_t pitch = 0;
  int16_t count = 0;
  tDataBoxPlace boxes[kDataLayoutPlaces];
};
// Where each box of the layout goes, in drawing order.
tDataBoxPlan PlanDataBoxes(const tStripShape& shape, const tDataLayout& layout);

// The value text of a small box made short enough for 44 pixels: times of
// day lose their seconds (a 12-hour time keeps its A or P behind character
// 31), durations of an hour or more lose their seconds, the clocks get their
// unit's first letter, the off-course distance its side and every distance
// its unit's first letter. crossTrack is the signed off-course value.
void CompactBoxValue(tString& value, const tString& unit, int32_t kind, bool navigating,
                     double crossTrack);

class tDataPage : public ui::framework::tDialog {
 public:
  // A child strip: the owner's window id, rectangle, mailbox, lock, canvas,
  // page manager and language, the entry of record 66 and the placement.
  tDataPage(const tWindowId& id, int16_t x, int16_t y, int16_t width, int16_t height,
            tMailAddress owner, tMutex* lock, const tCanvasRef& canvas,
            tPageManagerPort* pageManager, int32_t language, int32_t entry, int32_t placement,
            const tDataFieldRef& defaultField = tDataFieldRef());

  // "Customize" in the page menu.
  void OnActivate() override;
  // Reloads the layout, counts the boxes and lays the strip out.
  void OnUpdate() override;
  // Loads the layout; an entry waiting for its reset is stored again
  // without the flag.
  void Init() override;
  void Paint() override { DrawBoxes(); }

  virtual void DrawBoxes() = 0;
  virtual void LayOut() = 0;
  virtual tPoint GetArrowPosition() = 0;

  bool HasArrow() const { return hasArrow != 0; }
  bool HasPositionBox() const { return hasPositionBox != 0; }
  // A strip along the top or the bottom, not a side column.
  bool IsBar() const { return placement != kStripColumn; }
  const tDataLayout& Layout() const { return layout; }
  tStripShape Shape() const;

 protected:
  uint8_t hasArrow = 0;
  uint8_t hasPositionBox = 0;
  int16_t arrowX = 0;
  int16_t arrowY = 0;
  int32_t placement = kStripBottom;
  int32_t layoutEntry = kOtherLayoutEntry;
  tDataLayout layout;
  tHomeRect homeRect;
  int16_t homeHeight = 0;
  int16_t units = 0;
  positioning::tCoordContext coordFormat;
  tDataFieldRef defaultField;
  uint8_t arrowShown = 0;
  // The strip's height, at most the home height (the edges keep the rows).
  int16_t stripHeight = 0;
  tDataFieldDisplay display;
};

class tDataStrip final : public tDataPage {
 public:
  using tDataPage::tDataPage;

  void DrawBoxes() override;
  void LayOut() override;
  tPoint GetArrowPosition() override;

 private:
  void DrawPositionBox(const tDataBoxPlace& box, int16_t pitch);
  void DrawSmallBox(const tDataBoxPlace& box);
};

// A child strip for its owner (null when the heap is short).
tDialogRef CreateDataStrip(const ui::framework::tDialog& owner, int32_t entry, int32_t placement);

// The factory's maker of window (0, 2090): the strip of the current window
// layout's entry along the bottom, its default field from the layout window.
ui::framework::tDialog* MakeDataWindow(const ui::framework::tWindowArgs& args);

}  // namespace ui::pages
