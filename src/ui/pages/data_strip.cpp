/*
 * Turns a stored field layout into placed boxes and draws them. OnUpdate loads the layout, counts
 * its units, and has LayOut fix the window edges and the arrow's base point; painting then plans
 * the box places from those results and draws each box. The members filled by OnUpdate are the
 * only link between the two, so a changed layout shows after the next OnUpdate. Shape() packs
 * those members for the geometry functions, which know nothing of the window or canvas.
 */
#include "ui/pages/data_strip.h"

#include <new>

#include "kernel/mutex.h"
#include "positioning/coord_settings.h"
#include "positioning/position_text.h"
#include "ui/framework/menu_server.h"
#include "ui/pages/data_field_drawings.h"
#include "ui/pages/data_field_sources.h"
#include "ui/pages/data_field_state.h"

namespace ui::pages {

namespace {

const int32_t kStripEvents[] = {kSystemEventBlink, kSystemEventGpsTime, kSystemEventPositionFix};

// "Customize", the last entry of the page menu.
constexpr tWindowId kCustomizeMenuEntry{kMenuEntryWindowKind, 7};
constexpr int16_t kCustomizeOrder = 32767;

constexpr int16_t kScreenWidth = 180;
// The pitch below which a box would overlap the next: the strip then holds
// fewer boxes a row.
constexpr int16_t kMinimumPitch = 44;
// Four of these make 180, the screen width, so a bottom strip with an arrow keeps the same four
// columns however many boxes it has.
constexpr int16_t kArrowPitch = 45;
// A box is 28 high, which leaves 2 pixels between neighbours in a column.
constexpr int16_t kColumnStep = 30;
constexpr int16_t kColumnWidth = 44;
// Three pitches of 45; a box here ends at pixel 178 of 180.
constexpr int16_t kCornerRightX = 135;
// Rows: up to 4 units one row, more two (placement 3: up to 6 one row).
constexpr int16_t kOneRowUnits = 4;
constexpr int16_t kOneRowCornerUnits = 6;
constexpr int16_t kPositionUnits = 4;
// The arrow's place from the strip's right and bottom.
constexpr int16_t kArrowOffsetX = 135;
constexpr int16_t kArrowOffsetY = 38;
// Half of the 34 pixels DrawSmallBox gives the bar, so full scale reaches its end from the centre.
// Change the two together.
constexpr double kCdiPixelsAtFullScale = 17;

constexpr int kBoxFont = 10;
constexpr int kCentreAlong = 1;
// Colours: (slot, scheme colour).
constexpr int kInkSlot = 0;
constexpr int kTextSlot = 1;
constexpr int kFillSlot = 5;
constexpr int kInk = 7;
constexpr int kLabelInk = 9;
constexpr int kUpperCell = 10;
constexpr int kLowerCell = 8;
constexpr int kStripFill = 6;
constexpr int kCellStyle = 21;
constexpr int kPlainFill = 0;

// Character 31: the narrow gap before a time's A or P.
constexpr tUnit kSmallGap = CharUnit(static_cast<char>(31));

bool IsSmallDistance(int32_t kind) {
  return DataFieldValueType(kind) == kDistanceValue;
}

}  // namespace

// ---- geometry ---------------------------------------------------------------------

void CountDataBoxes(const tDataLayout& layout, tStripShape& shape) {
  // Resets only the counted members; placement and edges stay as the caller set them. Three plain
  // fields, a position and an arrow give 3 + 4 = 7 units.
  shape.hasArrow = false;
  shape.hasPositionBox = false;
  shape.units = 0;
  // The second bound keeps the index inside the layout's places even when the stored count is
  // larger.
  for (int16_t i = 0; i < layout.count && i < kDataLayoutPlaces; ++i) {
    const int32_t kind = layout.refs[i].kind;
    if (IsArrowKind(kind)) {
      shape.hasArrow = true;
    } else if (IsPositionBoxKind(kind)) {
      shape.units = static_cast<int16_t>(shape.units + kPositionUnits);
      shape.hasPositionBox = true;
    } else {
      ++shape.units;
    }
  }
}

// Needs placement and the counted members of the shape set beforehand. Example: five units at the
// bottom of a home area 180 x 200 at (0, 0) take two rows, so top is 144, bottom 199, and the
// arrow's base point is (134, 161).
void LayOutDataStrip(const tHomeRect& home, tStripShape& shape) {
  int16_t x = home.x, y = home.y, width = home.width, height = 0;
  if (shape.units == 0) {
    // Top and bottom on the home area's last row: the owner sees no strip.
    y = static_cast<int16_t>(home.y + home.height - 1);
    shape.left = x;
    shape.top = y;
    shape.right = static_cast<int16_t>(x + width - 1);
    shape.bottom = y;
    shape.width = width;
    shape.height = 0;
  } else {
    const int16_t rows = shape.units <= kOneRowUnits ? 1 : 2;
    height = static_cast<int16_t>(rows * kDataBoxHeight);
    switch (shape.placement) {
      case kStripTop:
        break;
      case kStripColumn:
        width = kColumnWidth;
        height = home.height;
        break;
      case kStripCorners:
        // Six units still fit one row here because the first two boxes of the plan go to the top
        // corners, leaving four places below.
        height = static_cast<int16_t>((shape.units <= kOneRowCornerUnits ? 1 : 2) * kDataBoxHeight);
        y = static_cast<int16_t>(home.y + home.height - height);
        break;
      default:
        y = static_cast<int16_t>(home.y + home.height - height);
        break;
    }
    shape.left = x;
    shape.top = y;
    shape.right = static_cast<int16_t>(x + width - 1);
    shape.bottom = static_cast<int16_t>(y + height - 1);
    shape.width = width;
    // Only the height is cut to the home area. The edges are not, so bottom - top + 1 can exceed
    // it.
    shape.height = height < home.height ? height : home.height;
  }
  shape.arrowX = static_cast<int16_t>(shape.right - shape.width + kArrowOffsetX);
  shape.arrowY = static_cast<int16_t>(shape.bottom - kArrowOffsetY);
  // With one to three plain boxes the flag stays false, and DataStripArrow then returns the base
  // point unraised.
  shape.arrowShown = shape.hasArrow && (shape.units >= 4 || shape.hasPositionBox);
}

// Subtracts whole rows from the base arrowY, so the shape must come fresh from LayOutDataStrip.
// For four plain units at the bottom of a 200-high home area, 161 becomes 133. Five or six plain
// units need no lift, since the bottom plan leaves the fourth column free for them.
tPoint DataStripArrow(const tStripShape& shape) {
  int y = shape.arrowY;
  if (shape.arrowShown) {
    const bool wide = shape.width >= kScreenWidth;
    if (shape.hasPositionBox) {
      y -= kDataBoxHeight;
      if ((wide && shape.units == 7) || shape.units == 8) y -= kDataBoxHeight;
    } else if (shape.units == 4) {
      y -= kDataBoxHeight;
    } else if (shape.units == 8) {
      y -= 2 * kDataBoxHeight;
    } else if (shape.units == 7) {
      y -= wide ? 2 * kDataBoxHeight : kDataBoxHeight;
    }
  }
  return tPoint{shape.arrowX, static_cast<int16_t>(y)};
}

// Works on a copy of the layout, so reordering never reaches the stored entries. The result holds
// at most kDataLayoutPlaces boxes, and no units give an empty plan, which also keeps the division
// by units below from dividing by zero.
tDataBoxPlan PlanDataBoxes(const tStripShape& shape, const tDataLayout& source) {
  tDataBoxPlan plan;
  if (shape.units <= 0) return plan;
  const int16_t width = shape.width;
  int n = shape.units;
  // The added pixel lets four boxes share a strip of 175: 176 / 4 is 44, just enough, where 175 /
  // 4 would give 43.
  int p = (width + 1) / n;
  // Fewer boxes a row until they fit; one box a row is the least, however
  // narrow the strip.
  while (p < kMinimumPitch && n > 1) {
    // Eight units on 180 pixels start at a pitch of 22 and pass 25, 30 and 36 before stopping at n
    // = 4 with 45.
    --n;
    p = width / n;
  }
  int x = 0;
  if (shape.placement == kStripBottom && shape.hasArrow) {
    x = shape.left;
    p = kArrowPitch;
  } else {
    // Centres each box in its pitch: three units on 180 pixels give a pitch of 60 and a first x of
    // left + 7. In a column 44 wide the difference is -1, and integer division makes that 0.
    x = shape.left + (p - kArrowPitch) / 2;
  }
  int y = shape.top;
  plan.pitch = static_cast<int16_t>(p);

  // The strip's own copy of the layout, reordered for the position box.
  tDataLayout layout = source;
  const int16_t count = layout.count < kDataLayoutPlaces ? layout.count : kDataLayoutPlaces;
  int firstPosition = -1;
  for (int i = 0; i < count && firstPosition < 0; ++i) {
    if (IsPositionBoxKind(layout.refs[i].kind)) firstPosition = i;
  }
  if (shape.placement == kStripColumn) {
    // A column fills from the foot upwards: with a height of 200 the boxes start at y 171, 141,
    // 111 and so on.
    y = shape.height - (kDataBoxHeight + 1);
  } else if (shape.placement == kStripCorners) {
    x = 0;
    y = 0;
    // Exchanges the kinds of the first position entry and the last entry, so that the wide box
    // comes after the ones meant for the corners. A last entry of kind 2 stays where it is.
    if (firstPosition >= 0 && count > 0 && layout.refs[count - 1].kind != 2) {
      const int32_t last = layout.refs[count - 1].kind;
      layout.refs[count - 1].kind = layout.refs[firstPosition].kind;
      layout.refs[firstPosition].kind = last;
    }
  } else if (firstPosition > 0) {
    // Moves the position entry to the front and shifts the earlier ones back by one, which keeps
    // their order.
    const tDataFieldRef position = layout.refs[firstPosition];
    for (int i = firstPosition; i > 0; --i) layout.refs[i] = layout.refs[i - 1];
    layout.refs[0] = position;
  }

  int drawn = 0;
  int boxes = 0;
  for (int i = 0; i < count; ++i) {
    const tDataFieldRef& field = layout.refs[i];
    // Skipped entries do not advance x or y, so they leave no gap in the row.
    if (field.kind == kEmptyField || IsArrowKind(field.kind)) continue;
    tDataBoxPlace& place = plan.boxes[plan.count++];
    place.field = field;
    // A position kind from another source or index is planned as an ordinary small box.
    place.positionBox = field.source == 0 && field.index == 0 && IsPositionBoxKind(field.kind);
    if (place.positionBox) {
      place.x = 0;
      place.y = static_cast<int16_t>(shape.bottom - (kDataBoxHeight - 1));
      drawn += kPositionUnits;
      x = 3 * p;
      // For a bottom strip this y lies one row above the strip, because the advance below wraps at
      // once. With bottom 199 and pitch 45, y is 116 and x goes from 135 to 180; the wrap then
      // gives x = left and y = 144, the row above the position box.
      y = shape.placement == kStripTop ? shape.bottom - (kDataBoxHeight - 1)
                                       : shape.bottom - (3 * kDataBoxHeight - 1);
    } else {
      place.x = static_cast<int16_t>(x);
      place.y = static_cast<int16_t>(y);
      ++drawn;
    }
    ++boxes;
    // Counts units, not boxes, so a position box alone completes a layout of four.
    if (drawn >= shape.units) break;
    // The advance to the next box's place.
    switch (shape.placement) {
      case kStripTop:
        x += p;
        // The first row fills from the left; the second uses only its ends at first. With pitch 45
        // the boxes go to x 0, 45, 90 and 135, then to 0 and 135 in the row below.
        if (y == shape.top) {
          if (x + kDataBoxWidth >= kScreenWidth) {
            x = 0;
            y += kDataBoxHeight;
          }
        } else if (x <= p + 1) {
          x = 3 * p;
        }
        break;
      case kStripColumn:
        y -= kColumnStep;
        break;
      case kStripCorners:
        // The first two boxes take the top corners at y 0, and the third starts the bottom row at
        // shape.top. Six units at pitch 45 put the last four at x 0, 45, 90 and 135.
        if (boxes == 1) {
          x = kCornerRightX;
        } else if (boxes == 2) {
          x = 0;
          y = y == 0 ? shape.top : y + kDataBoxHeight;
        } else {
          x += p;
        }
        break;
      default: {
        x += p;
        // Five or six units beside an arrow break after the third box, which keeps the fourth
        // column empty in both rows.
        const bool arrowBreak = shape.arrowShown && (shape.units == 5 || shape.units == 6) &&
                                boxes == 3;
        // The second condition allows a wrap only while another full row fits: in a one-row strip
        // y + 28 is already bottom + 1, so x simply runs on.
        if ((x + kDataBoxWidth > kScreenWidth || arrowBreak) &&
            y + kDataBoxHeight < shape.bottom) {
          x = shape.left;
          y += kDataBoxHeight;
        }
        break;
      }
    }
  }
  return plan;
}

// Edits value in place. The trimming steps must come before the appending ones, because they count
// characters from the end and would otherwise cut or misread an added letter. An empty value stays
// empty throughout.
void CompactBoxValue(tString& value, const tString& unit, int32_t kind, bool navigating,
                     double crossTrack) {
  const int32_t type = DataFieldValueType(kind);
  if (type == kTimeOfDayValue && !value.IsEmpty()) {
    const int n = value.Length();
    const tUnit half = n >= 2 ? value.At(n - 2) : tUnit{0};
    if (half == CharUnit('A') || half == CharUnit('P')) {
      // "12:34:56 PM": the M, then the seconds go; the blank before the A
      // or P becomes the narrow gap.
      value.Delete(n - 1, n - 1);
      if (n >= 6) value.Delete(n - 6, n - 4);
      const int m = value.Length();
      if (m >= 2) value.SetAt(m - 2, kSmallGap);
    } else if (n >= 3) {
      // A 24-hour time such as "14:05:30" becomes "14:05".
      value.Delete(n - 3, n - 1);
    } else {
      value.Clear();
    }
  }
  // A leading 0 keeps the text whole, so "0:12:34" stays while "1:23:45" becomes "1:23".
  if (type == kDurationValue && !value.IsEmpty() && value.At(0) != CharUnit('0')) {
    const int n = value.Length();
    if (n >= 3) {
      value.Delete(n - 3, n - 1);
    } else {
      value.Clear();
    }
  }
  if ((kind == kLocalTimeField || kind == kUtcTimeField) && !value.IsEmpty() && !unit.IsEmpty()) {
    value.AppendUnit(kSmallGap);
    value.AppendUnit(unit.At(0));
  }
  if (kind == kOffCourseField && navigating && !value.IsEmpty()) {
    value.AppendChar(' ');
    // The side letter replaces the minus sign: "-0.25" becomes "0.25 L" and "0.25" becomes "0.25
    // R". Zero counts as right.
    if (crossTrack < 0) {
      value.Delete(0, 0);
      value.AppendChar('L');
    } else {
      value.AppendChar('R');
    }
  }
  if (IsSmallDistance(kind) && !value.IsEmpty() && !unit.IsEmpty()) {
    value.AppendChar(' ');
    value.AppendUnit(unit.At(0));
  }
}

// ---- the window ---------------------------------------------------------------------

tDataPage::tDataPage(const tWindowId& id, int16_t x, int16_t y, int16_t width, int16_t height,
                     tMailAddress owner, tMutex* lock, const tCanvasRef& canvas,
                     tPageManagerPort* pageManager, int32_t language, int32_t entry,
                     int32_t placement, const tDataFieldRef& defaultField)
    : tDialog(id, x, y, width, height, false, owner, lock, canvas, pageManager, language),
      placement(placement),
      layoutEntry(entry),
      homeRect{x, y, width, height},
      homeHeight(height),
      defaultField(defaultField) {
  SetEventTypes(kStripEvents, static_cast<int16_t>(sizeof kStripEvents / sizeof kStripEvents[0]));
  for (tDataFieldRef& ref : layout.refs) ref = tDataFieldRef();
}

// Edges come from the window rectangle, the rest from members, so before the first LayOut the
// edges are still those handed to the constructor.
tStripShape tDataPage::Shape() const {
  tStripShape shape;
  shape.placement = placement;
  shape.units = units;
  shape.hasArrow = hasArrow != 0;
  shape.hasPositionBox = hasPositionBox != 0;
  shape.left = X();
  shape.top = Y();
  shape.right = Right();
  shape.bottom = Bottom();
  shape.width = Width();
  shape.height = stripHeight;
  shape.arrowX = arrowX;
  shape.arrowY = arrowY;
  shape.arrowShown = arrowShown != 0;
  return shape;
}

void tDataPage::OnActivate() {
  ui::framework::tMenuServerClient().AddPageMenuItem(kCustomizeMenuEntry, kCustomizeOrder);
}

void tDataPage::Init() {
  LoadDataLayout(layoutEntry, layout);
  if (layout.resetPending) {
    // Cleared before the save, or the stored entry would ask for its reset again at the next Init.
    layout.resetPending = 0;
    SaveDataLayout(layoutEntry, layout);
  }
}

void tDataPage::OnUpdate() {
  LoadDataLayout(layoutEntry, layout);
  tStripShape shape;
  CountDataBoxes(layout, shape);
  // These members must be set before LayOut, which reads them back through Shape().
  hasArrow = shape.hasArrow ? 1 : 0;
  hasPositionBox = shape.hasPositionBox ? 1 : 0;
  units = shape.units;
  LayOut();
  if (hasArrow) {
    // LayOut has just stored the base arrow point; the raised one now replaces it. A further
    // GetArrowPosition call without a new LayOut would start from the raised value and lift it
    // again.
    const tPoint arrow = GetArrowPosition();
    arrowX = arrow.x;
    arrowY = arrow.y;
  }
  positioning::LoadCoordContext(coordFormat);
  coordFormat.language = Language();
  display = LoadDataFieldDisplay();
}

void tDataStrip::LayOut() {
  tStripShape shape = Shape();
  // Starts from the area kept at construction, not from the window's present rectangle.
  // SetWindowRect shrinks the window, so laying out from that would make the strip smaller with
  // every update.
  LayOutDataStrip(homeRect, shape);
  // An empty strip has top equal to bottom and so becomes a window one pixel high.
  SetWindowRect(shape.left, shape.top, shape.width,
                static_cast<int16_t>(shape.bottom - shape.top + 1));
  stripHeight = shape.height;
  arrowX = shape.arrowX;
  arrowY = shape.arrowY;
  arrowShown = shape.arrowShown ? 1 : 0;
}

tPoint tDataStrip::GetArrowPosition() {
  return DataStripArrow(Shape());
}

void tDataStrip::DrawBoxes() {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetColor(kInkSlot, kInk);
  if (units <= 0) return;
  const tStripShape shape = Shape();
  canvas->SetClipRect(shape.left, shape.top, shape.right, shape.bottom);
  // A top strip, and a corner strip with nothing but its two corner boxes, get no background; only
  // the boxes themselves cover what is beneath.
  if (!(placement == kStripTop || (placement == kStripCorners && units <= 2))) {
    canvas->SetColor(kFillSlot, kStripFill);
    canvas->DrawRect(shape.left, shape.top, shape.right, shape.bottom, kPlainFill);
  }
  const tDataBoxPlan plan = PlanDataBoxes(shape, layout);
  for (int16_t i = 0; i < plan.count; ++i) {
    if (plan.boxes[i].positionBox) {
      DrawPositionBox(plan.boxes[i], plan.pitch);
    } else {
      DrawSmallBox(plan.boxes[i]);
    }
  }
  // The box methods change the fill colour and the clip rectangle, so both are put back to the
  // strip's own for whatever draws next.
  canvas->SetColor(kFillSlot, kStripFill);
  canvas->SetClipRect(shape.left, shape.top, shape.right, shape.bottom);
}

// Relies on DrawBoxes having checked the canvas for null. The frame is 3 pitches + 44 wide: at
// pitch 45 it runs from x 0 to 178.
void tDataStrip::DrawPositionBox(const tDataBoxPlace& box, int16_t pitch) {
  tCanvas& canvas = *Canvas();
  const int bottom = Bottom();
  canvas.SetClipRect(X(), Y(), Right(), Bottom());
  canvas.SetColor(kFillSlot, kLowerCell);
  canvas.DrawRect(0, bottom - 27, 3 * pitch + 43, bottom, kCellStyle);
  tDataValue value = DataFieldValue(box.field);
  tDataFieldText text;
  FormatDataFieldValue(text, display, Language(), value, true);
  canvas.SelectFont(kBoxFont);
  canvas.SetColor(kTextSlot, kLabelInk);
  canvas.DrawText(4, bottom - 28, text.labelText, 0, 0);
  canvas.SetColor(kTextSlot, kInk);

  // The present position: latitude and longitude of the same source.
  tDataFieldRef longitudeRef = box.field;
  longitudeRef.kind = kLongitudeKind;
  const tDataValue longitude = DataFieldValue(longitudeRef);
  const tDataValue latitude = DataFieldValue(box.field);
  tString head, rest, second;
  // Both halves must be valid; if either is not, the blank masks replace the whole position rather
  // than half of it.
  if (latitude.valid && longitude.valid) {
    bool north = true;
    FormatPosition(coordFormat, tGeoPos{latitude.number, longitude.number}, head, rest, second,
                   north, ' ');
  } else {
    FormatBlankMasks(coordFormat, head, rest, second);
  }
  canvas.DrawText(4, bottom - 28, head, 0, 0);
  if (!second.IsEmpty()) {
    // A system whose first part names the zone or grid: the rest beside
    // it, the second line under the rest.
    tTextSize size;
    GetTextExtent(kBoxFont, head, &size);
    canvas.DrawText(size.width + 15, bottom - 28, rest, 0, 0);
    canvas.DrawText(size.width + 15, bottom - 15, second, 0, 0);
  } else {
    canvas.DrawText(4, bottom - 15, rest, 0, 0);
  }
}

void tDataStrip::DrawSmallBox(const tDataBoxPlace& box) {
  tCanvas& canvas = *Canvas();
  const int x = box.x, y = box.y;
  // Clips to this one box, so a long label or value cannot spill into its neighbour. Corner boxes
  // also need it, as they lie outside the strip's rectangle.
  canvas.SetClipRect(x, y, x + kDataBoxWidth - 1, y + kDataBoxHeight - 1);
  canvas.SetColor(kFillSlot, kUpperCell);
  canvas.DrawRect(x, y, x + 43, y + 14, kCellStyle);
  canvas.SetColor(kFillSlot, kLowerCell);
  canvas.DrawRect(x, y + 14, x + 43, y + 27, kCellStyle);

  tDataValue value = DataFieldValue(box.field);
  tDataFieldText text;
  FormatDataFieldValue(text, display, Language(), value, true);
  canvas.SelectFont(kBoxFont);
  canvas.SetColor(kTextSlot, kLabelInk);
  canvas.DrawText(x + 22, y - 1, text.labelText, kCentreAlong, 0);
  canvas.SetColor(kTextSlot, kInk);

  tNavigationReading navigation;
  {
    tDataFieldState& state = DataFieldState();
    // The reading is copied under the state's lock and the lock released at the end of the block,
    // so it is not held while drawing.
    tMutexGuard guard(state.Lock());
    navigation = state.Navigation();
  }
  if (box.field.kind == kCdiField) {
    // Without navigation the box keeps its frame and label but shows no bar.
    if (navigation.navigating) {
      DrawCdiBar(canvas, x + 22, y + 16, 34, 11,
                 CdiDeflection(navigation.crossTrack, navigation.cdiScale, kCdiPixelsAtFullScale),
                 false);
    }
    return;
  }
  tString shown = text.valueText;
  // The last argument is the field's own number, whose sign picks the L or R; the navigation
  // reading supplies only the navigating flag.
  CompactBoxValue(shown, text.unitText, box.field.kind, navigation.navigating, value.number);
  canvas.DrawText(x + 22, y + 13, shown, kCentreAlong, 0);
}

// The child shares its owner's lock and canvas and takes the owner's present rectangle as its home
// area, so later changes to the owner's size do not reach it.
tDialogRef CreateDataStrip(const tDialog& owner, int32_t entry, int32_t placement) {
  tDataStrip* strip = new (std::nothrow)
      tDataStrip(owner.Id(), owner.X(), owner.Y(), owner.Width(), owner.Height(), owner.Owner(),
                 owner.Lock(), owner.CanvasRef(), owner.PageManager(), owner.Language(), entry,
                 placement);
  return strip ? tDialogRef(strip) : tDialogRef();
}

// Returns null when the allocation fails, so the caller has to check.
tDialog* MakeDataWindow(const tWindowArgs& a) {
  const tDataFieldRef field{a.params->contentId, a.params->flag, a.params->contentKind};
  return new (std::nothrow)
      tDataStrip(a.id, a.x, a.y, a.width, a.height, a.owner, a.lock, a.canvas, a.manager,
                 a.language, LayoutEntryOfCurrentWindow(), kStripBottom, field);
}

}  // namespace ui::pages
