// The map page's title and the map area inside its dialog.
#include "kernel/date_time.h"
#include "ui/framework/dialog_template.h"
#include "ui/pages/map_page.h"
#include "ui/pages/map_page_neighbours.h"

namespace ui::pages {

namespace {

#include "ui/pages/generated/map_page_texts.inc"

constexpr tUiText kModeLabels[kMapModeCount] = {
    nullptr,
    kInitializingGpsLabel,
    kDeletingIconsLabel,
    kFindingDistanceLabel,
    kPlanningRouteLabel,
    kViewingRouteLabel,
    kFindingWaypointLabel,
    kViewingVoderLabel,
    kPlanningVoderLabel,
};

constexpr int16_t kScreenWidth = 180;
constexpr int16_t kScreenHeight = 240;
// With a title: the rows the cursor keeps below at the top of the map, the
// band of the frame and the title's height.
constexpr int16_t kTitleTopOffset = 13;
constexpr int16_t kTitleBand = 16;
constexpr int16_t kTitleInset = 18;
// Without a title, the frame's band; the frame's width on the sides.
constexpr int16_t kFrameBand = 3;
constexpr int16_t kFrameSide = 5;
constexpr int16_t kFrameTopGap = 2;
// The second map page of the two-map layout leaves the data strip to the
// first.
constexpr int32_t kTwoMapsLayout = 4;
// A page this large keeps its strip only while the cursor is down.
constexpr int16_t kLargePage = 180;

}  // namespace

tString MapModeLabel(int32_t mode, int32_t language) {
  if (mode <= kMapModeNone || mode >= kMapModeCount) return tString();
  return UiTextIn(kModeLabels[mode], language);
}

tString MapSimulatingText(int32_t language) {
  return UiTextIn(kSimulatingText, language);
}

tString MapModeNote(int32_t mode, int32_t language) {
  switch (mode) {
    case kMapModeGpsInit:
      return UiTextIn(kExitGpsInitNote, language);
    case kMapModeRoute:
      return UiTextIn(kExitRouteModeNote, language);
    case kMapModeViewRoute:
      return UiTextIn(kExitViewModeNote, language);
    case kMapModeFind:
      return UiTextIn(kExitFindModeNote, language);
    default:
      return tString();
  }
}

void tMapPage::UpdateTitle() {
  tString title = MapModeLabel(settings.mode, Language());
  if (MapPageNeighbours().ReadFix().simulating) {
    if (!title.IsEmpty()) title.Append(tString::FromText(" - "));
    title.Append(MapSimulatingText(Language()));
  } else if (settings.mode == kMapModeNone) {
    title = tString();
  }
  SetTitle(title);
  titleShown = title.IsEmpty() ? 0 : 1;
  if (titleShown) {
    areaTopOffset = kTitleTopOffset;
    frameBand = kTitleBand;
    drawFrame = 1;
  } else {
    areaTopOffset = 0;
    drawFrame = Width() == kScreenWidth && Height() == kScreenHeight ? 0 : 1;
    frameBand = drawFrame ? kFrameBand : 0;
  }
  frameTop = drawFrame ? static_cast<int16_t>(frameBand + kFrameTopGap) : 0;
  ComputeLayout();
}

void tMapPage::ComputeLayout() {
  areaRect = tAreaRect{X(), Y(), Right(), Bottom()};
  topInset = titleShown ? kTitleInset : frameTop;
  leftInset = drawFrame ? kFrameSide : 0;
  rightInset = leftInset;
  tDialog* strip = dataWindow.Get();
  const bool cursorOnLargePage = cursor.Up() && Width() >= kLargePage && Height() >= kLargePage;
  const bool secondOfTwo = layoutIndex == kTwoMapsLayout && pageIndex == 1;
  if (strip && strip->Y() != strip->Bottom() && !cursorOnLargePage && !secondOfTwo) {
    if (DataStripIsBar()) {
      if (strip->Bottom() < strip->Y()) {
        dataWindow.Reset();
        bottomInset = frameBand;
      } else {
        bottomInset = static_cast<int16_t>(strip->Bottom() - strip->Y() + 1);
        if (stripShown) bottomInset = static_cast<int16_t>(bottomInset + frameBand);
      }
    } else {
      // A side column: the map area follows the dialog's new left edge at
      // the next layout.
      const int16_t right = Right();
      SetWindowRect(strip->Right(), Y(), static_cast<int16_t>(right - strip->Right() + 1),
                    Height());
      bottomInset = frameBand;
      leftInset = drawFrame ? kFrameSide : 0;
    }
  } else {
    bottomInset = drawFrame ? kFrameSide : 0;
  }
  areaRect.left = static_cast<int16_t>(areaRect.left + leftInset);
  areaRect.top = static_cast<int16_t>(areaRect.top + topInset);
  areaRect.right = static_cast<int16_t>(areaRect.right - rightInset);
  areaRect.bottom = static_cast<int16_t>(areaRect.bottom - bottomInset);
  areaWidth = static_cast<int16_t>(areaRect.right - areaRect.left + 1);
  areaHeight = static_cast<int16_t>(areaRect.bottom - areaRect.top + 1);
  if (!cursor.Up()) {
    viewState.width = areaWidth;
    viewState.height = areaHeight;
  }
}

}  // namespace ui::pages
