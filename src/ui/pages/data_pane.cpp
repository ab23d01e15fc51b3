/*
 * Draws one data box: a title with a framed value and its unit or, for certain window ids, a
 * battery gauge, a deflection bar or a bare value. OnUpdate caches the display settings; Paint
 * then fetches the field's value, has it formatted, sets the title and draws. innerLeft and
 * innerRight bound the room still free for the value: Paint resets them, the side drawings take
 * their share, and DrawValue fits the text into what is left.
 */
#include "ui/pages/data_pane.h"

#include <atomic>
#include <cmath>
#include <new>

#include "graphics/text_layout.h"
#include "host/model_table.h"
#include "kernel/mutex.h"
#include "kernel/tests_service.h"
#include "ui/framework/menu_server.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/pages/data_field_drawings.h"
#include "ui/pages/data_field_state.h"
#include "ui/pages/map_page_neighbours.h"

namespace ui::pages {

namespace {

// 7: a broadcast type nothing raises today, listened to as the pane always
// has.
const int32_t kPaneEvents[] = {kSystemEventBlink, kSystemEventGpsTime, 7};

// Page menu entries (menu item, order).
constexpr int32_t kShowMapItem = 2069;
constexpr int32_t kShowCompassItem = 2067;
constexpr int32_t kShowNavSteerItem = 2068;
constexpr int32_t kUnitsItem = 2036;
// The model feature word of the compass.
constexpr int kCompassFeature = 2;

constexpr int kMargin = 7;
constexpr int kUnitRoom = 19;
constexpr int kValueFrameStyle = 8;
constexpr int kUnitFont = 2;
constexpr int kCapsBottom = 0x100;
constexpr int kEndAlongCapsBottom = 0x140;
constexpr int kLetterStartFont = 13;
constexpr int kNoValueFont = 20;

std::atomic<tBatteryQuery> gBatteryQuery{nullptr};

// The formatter's placeholder of a value that is not there.
tString NoValueText() {
  return tString::FromText("---");
}

// The noReading flag keeps its default here; only a bound query can change it.
tBatteryReading ServiceBattery() {
  tBatteryReading b;
  bool external = false;
  kernel::tTestsClient().GetBatteryLevel(b.reading, external);
  b.externalPower = external;
  return b;
}

// The font from which the fitting starts, by the formatter's presentation. Times, and any value
// not listed, take the last one.
int StartFont(int32_t presentation) {
  switch (presentation) {
    case kNumberPresentation:
      return 10;
    case kTextPresentation:
      return 13;
    default:
      return 20;
  }
}

// The kinds whose text may end in AM or PM, which Paint splits off and stacks beside the time.
bool IsClockKind(int32_t kind) {
  return kind == kArrivalField || kind == kTotalArrivalField || kind == kTotalUtcArrivalField ||
         kind == kLocalTimeField || kind == kUtcTimeField;
}

void AddItem(int32_t item, int16_t order) {
  ui::framework::tMenuServerClient().AddPageMenuItem(tWindowId{kMenuEntryWindowKind, item}, order);
}

}  // namespace

void SetBatteryQuery(tBatteryQuery query) {
  gBatteryQuery = query;
}

tBatteryReading ReadBattery() {
  // Loaded once, so that a query unbound by another task between the test and the call cannot lead
  // to a call through null.
  const tBatteryQuery query = gBatteryQuery.load();
  return query ? query() : ServiceBattery();
}

// Returns the chosen font and, in fontHeight, its height, which callers need to place the text.
// The height is set to 0 first so that it has a value whatever the metrics call does.
int FitFontToBox(const tString& text, int font, int height, int width, int16_t& fontHeight) {
  const int chosen = ChooseFontForHeight(text, font, height, width);
  int16_t lead = 0, cap = 0, outline = 0;
  fontHeight = 0;
  GetFontMetrics(chosen, &fontHeight, &lead, &cap, &outline);
  return chosen;
}

tDataPane::tDataPane(const tWindowArgs& a)
    : tDialog(a), field{a.params->contentId, a.params->flag, a.params->contentKind} {
  SetEventTypes(kPaneEvents, static_cast<int16_t>(sizeof kPaneEvents / sizeof kPaneEvents[0]));
  SetConfigurable(a.id.id != kPlainValuePaneWindow);
}

void tDataPane::OnActivate() {
  const tPageSettings settings = ui::framework::gPageManager.Built()
                                     ? ui::framework::gPageManager->Settings()
                                     : ui::framework::DefaultPageSettings();
  // In easy mode the page menu gets none of these entries, not even the units one.
  if (settings.easyMode) return;
  // The models whose map page offers "Show Nav Steer" move between their
  // pages through the menu.
  if (MapPageNeighbours().SecondPageRing()) {
    AddItem(kShowMapItem, 100);
    // Without the compass, order 101 stays unused and the other entries keep their places.
    if (host::GetModelFeature(kCompassFeature)) AddItem(kShowCompassItem, 101);
    AddItem(kShowNavSteerItem, 102);
  } else if (settings.operatingMode == ui::framework::kAviationMode3) {
    AddItem(kShowMapItem, 100);
  }
  AddItem(kUnitsItem, 105);
}

void tDataPane::OnUpdate() {
  // Paint works from this copy, so changed settings show only after the next update.
  display = LoadDataFieldDisplay();
}

void tDataPane::DrawValue(tCanvas& canvas, const tString& value, int startFont, int width) {
  if (value.IsEmpty()) return;
  // Only the exact text "---" gets this font; a placeholder such as "--:--" keeps the font of its
  // kind.
  if (value == NoValueText()) startFont = kNoValueFont;
  const int h = Height();
  int16_t fontHeight = 0;
  const int font = FitFontToBox(value, startFont, h - 26, width, fontHeight);
  canvas.SelectFont(font);
  // Centres the text in the value frame, which runs from 16 below the top to 3 above the bottom.
  // With h = 60 the frame spans 16 to 57, centre 36.5; a font 30 high then has its bottom at (30 +
  // 60 + 13) / 2 = 51.
  canvas.DrawText(X() + innerLeft, Y() + (fontHeight + h + 13) / 2, value, kCapsBottom, 0);
}

void tDataPane::DrawSideLetter(tCanvas& canvas, const tString& letter) {
  const int h = Height();
  int16_t fontHeight = 0;
  // Fitted to "R" whichever letter is drawn, so that L and R come out in the same font. The width
  // limit is 25/128 of the free room: 23 of 120.
  const int font = FitFontToBox(tString::FromText("R"), kLetterStartFont, h - 26,
                                ((innerRight - innerLeft) * 25) / 128, fontHeight);
  tTextSize size;
  GetTextExtent(font, letter, &size);
  canvas.SelectFont(font);
  canvas.DrawText(X() + innerRight, Y() + (fontHeight + h + 13) / 2, letter, kEndAlongCapsBottom,
                  0);
  // Gives up the letter's own width and a gap of 2, so the value drawn afterwards does not run
  // into it.
  innerRight = static_cast<int16_t>(innerRight - (size.width + 2));
}

// Stacks the letter (A or P) over an M at the right edge and then moves innerRight to the left of
// them. The font is fitted to the M alone, with half the value's height at most.
void tDataPane::DrawMeridiem(tCanvas& canvas, const tString& letter) {
  const int h = Height();
  const tString m = tString::FromText("M");
  int16_t fontHeight = 0;
  const int font = FitFontToBox(m, kLetterStartFont, (h - 23) / 2,
                                ((innerRight - innerLeft) * 12) / 128, fontHeight);
  tTextSize size;
  GetTextExtent(font, m, &size);
  const int left = innerRight - size.width + 2;
  canvas.SelectFont(font);
  // The two bottoms leave equal gaps above, between and below the letters in the value frame. With
  // h = 60 and a font 15 high they are 104 / 3 = 34 and 160 / 3 = 53, inside a frame from 16 to
  // 57.
  canvas.DrawText(X() + left, Y() + (fontHeight + h + 29) / 3, letter, kCapsBottom, 0);
  canvas.DrawText(X() + left, Y() + (2 * (fontHeight + h) + 10) / 3, m, kCapsBottom, 0);
  innerRight = static_cast<int16_t>(left - 2);
}

void tDataPane::Paint() {
  tCanvas* canvasPtr = Canvas();
  if (!canvasPtr) return;
  tCanvas& canvas = *canvasPtr;
  const int32_t window = Id().id;
  const int x = X(), y = Y(), h = Height();

  tDataFieldText text;
  // An empty field is neither looked up nor formatted: its texts stay empty and DrawValue then
  // draws nothing.
  tDataValue value(field.kind);
  int startFont = StartFont(kNumberPresentation);
  if (field.kind != kEmptyField) {
    value = DataFieldValue(field);
    // Changes value in place: afterwards the number is in the user's unit and the valid flag may
    // be cleared.
    FormatDataFieldValue(text, display, Language(), value, false);
    startFont = StartFont(text.presentation);
    SetTitle(text.labelText.IsEmpty() ? DataFieldName(field.kind, Language()) : text.labelText);
  }
  const tBatteryReading battery =
      window == kBatteryPaneWindow ? ReadBattery() : tBatteryReading();
  // Comes after the field's own label, which it replaces: the deflection bar has this title
  // whatever field the pane holds.
  if (window == kCdiPaneWindow) SetTitle(DataFieldName(kCdiField, Language()));
  if (window == kBatteryPaneWindow) {
    tString title = Title();
    title.Append(tString::FromText(battery.externalPower ? ": EXT" : ": BAT"));
    SetTitle(title);
  }

  canvas.SetColor(5, 6);
  DrawFrameAndTitle(true);
  canvas.SetColor(5, 5);
  // Reset at every paint, because the steps below narrow these bounds and would otherwise shrink
  // the box a little more each time.
  innerRight = static_cast<int16_t>(Width() - kMargin);
  innerLeft = kMargin;
  canvas.SetClipRect(x, y, Right(), Bottom());

  tNavigationReading navigation;
  {
    // The state is copied under the lock and drawn from afterwards, so the mutex is not held
    // during the drawing below.
    tDataFieldState& state = DataFieldState();
    tMutexGuard guard(state.Lock());
    navigation = state.Navigation();
  }
  tString v = text.valueText;
  const tString& u = text.unitText;

  // Without a reading, the battery pane falls through to the last branch and shows its field's
  // value text instead.
  if (window == kBatteryPaneWindow && !battery.noReading) {
    DrawBatteryGauge(canvas, battery.reading, x + innerLeft, y + 18, x + innerRight, y + h - 5);
  } else if (window == kCdiPaneWindow) {
    canvas.DrawRect(x + 3, y + 16, x + innerRight + 4, y + h - 3, kValueFrameStyle);
    if (navigation.navigating) {
      // In a pane 120 wide, innerRight is 113 and the bar is 113 - 7 - 3 = 103 wide, centred at 51
      // + 7 + 3 = 61. Half its width is passed as the room for the deflection to either side.
      const int b = innerRight - innerLeft - 3;
      const int d = CdiDeflection(navigation.crossTrack, navigation.cdiScale, b * 0.5);
      DrawCdiBar(canvas, x + b / 2 + innerLeft + 3, y + 19, b, h - 23, d, false);
    } else {
      DrawValue(canvas, NoValueText(), startFont, innerRight - innerLeft);
    }
  } else if (window == kPlainValuePaneWindow) {
    DrawValue(canvas, v, startFont, innerRight - innerLeft);
  } else {
    if (!u.IsEmpty()) {
      // Taken off before the frame is drawn, so that the unit stands to the right of the frame and
      // not inside it.
      innerRight = static_cast<int16_t>(innerRight - kUnitRoom);
      canvas.DrawRect(x + 3, y + 16, x + innerRight + 4, y + h - 3, kValueFrameStyle);
      canvas.SelectFont(kUnitFont);
      canvas.DrawText(x + innerRight + 6, y + h - 8, u, kCapsBottom, 0);
    } else {
      canvas.DrawRect(x + 3, y + 16, x + innerRight + 4, y + h - 3, kValueFrameStyle);
    }
    int b = innerRight - innerLeft;
    if (field.kind == kDestArrowField) {
      const int size = h - 23;
      // An empty value text hides the arrow too, so the arrow blinks together with its number.
      if (navigation.navigating && !v.IsEmpty()) {
        const tDataValue track = DataFieldValue(tDataFieldRef{0, 0, kTrackField});
        // Uses the bearing of the navigation state, since value has already been converted for
        // display. Both angles are taken as radians: pi/2 minus pi/4 gives 45 degrees. The
        // difference is not wrapped: a bearing of 10 and a track of 350 degrees give -340.
        const double degrees = (navigation.bearing - track.number) * 180.0 / M_PI;
        DrawSteeringArrow(canvas, static_cast<int>(std::lround(degrees)),
                          x + innerLeft + size / 2, y + 16 + (h - 19) / 2, size);
      }
      // Moved even when no arrow is drawn, so the number keeps its place while the arrow comes and
      // goes.
      innerLeft = static_cast<int16_t>(innerLeft + size + 2);
      b -= size + 4;
    } else if (field.kind == kOffCourseField) {
      if (!v.IsEmpty() && v.At(0) == CharUnit('-')) v.Delete(0, 0);
      const int before = innerRight;
      // A negative number means left of the course line; 0 counts as right.
      DrawSideLetter(canvas, tString::FromText(value.number < 0 ? "L" : "R"));
      b -= before - innerRight;
    } else if (IsClockKind(field.kind)) {
      const int n = v.Length();
      // Positions are inclusive. In "10:45 PM" n is 8: position 6 gives the P, and deleting 5 to 7
      // leaves "10:45". A text without a final M is drawn whole.
      if (n >= 3 && v.At(n - 1) == CharUnit('M')) {
        const tString letter = v.Mid(n - 2, n - 2);
        v.Delete(n - 3, n - 1);
        DrawMeridiem(canvas, letter);
        // Measured again, as DrawMeridiem has just moved innerRight.
        b = innerRight - innerLeft;
      }
    }
    DrawValue(canvas, v, startFont, b);
  }
  canvas.SetColor(5, 6);
  canvas.SetColor(0, 7);
}

// Returns null when memory is short.
tDialog* MakeDataPane(const tWindowArgs& args) {
  return new (std::nothrow) tDataPane(args);
}

}  // namespace ui::pages
