/*
 * Runs one menu row as a window, from deciding whether its item is offered to drawing it. The
 * constructor applies the offer test; Init then copies the item's record, and the key, update and
 * paint handlers work from that copy. Keys lead to the record's action slot, and the answer to a
 * question an action asks comes back through OnChildResult. The disabled flag and check state are
 * cached here, so they are recomputed on updates, not on each repaint.
 */
#include "ui/framework/menu_entry_dialog.h"

#include <new>

#include "graphics/text_box.h"
#include "host/model_table.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/menu_services.h"

namespace ui::framework {

namespace {

constexpr int32_t kEntryFont = 11;
// Text flags build on each other: selection on top adds 0x4, selection under another window a
// further 0x10, and the disabled bit is or-ed onto whichever applies, so a disabled row selected
// on top draws with 0x824.
constexpr int32_t kTextUnselected = 0x800;
constexpr int32_t kTextSelectedOnTop = 0x804;
constexpr int32_t kTextSelectedUnder = 0x814;
constexpr int32_t kTextDisabled = 0x20;
constexpr int kFrameOnTop = 2;
constexpr int kFrameUnder = 3;
constexpr int kSubMenuMarkOnTop = 12;
constexpr int kSubMenuMarkUnder = 13;
constexpr int kSubMenuMark = 10;
constexpr int kDisabledColourSlot = 1;
constexpr int kDisabledColour = 7;
// The slot of greyed text on the highlight, and the grey it takes there:
// the lists' grey for disabled entries, which stands well apart from the
// highlight's fill in every colour scheme, where the slot's own grey lies
// within a few levels of it.
constexpr int kDisabledOnHighlightSlot = 14;
constexpr int kDisabledOnHighlightColour = 19;
constexpr const char* kSelectedAirspaceTitle = "Selected Airspace";

const int32_t kRouteFromTrailEvents[] = {kRouteFromTrailEvent};
const int32_t kNavigationChangedEvents[] = {kNavigationChangedEvent};

}  // namespace

// Decides from the model, the operating mode and the navigation state whether an item gets a row.
// Each test can only refuse, so an id that no test names is offered.
bool IsMenuItemOffered(int32_t id, const tPageSettings& settings) {
  tMenuServices& services = MenuServices();
  const bool aviationFamily = host::SelectModel() == kAviationModelFamily;
  const bool mainGroupModel = host::GetModelFeature(kMainGroupFeature) != 0;
  const bool aviationMode = settings.operatingMode == kAviationMode;
  if (id == kDestinationItem && !services.IsNavigating()) return false;
  if (mainGroupModel && (id == kEasyModeItem || id == kAdvancedModeItem)) return false;
  // Navigating is not enough: the target must also belong to a route. The route number is fetched
  // only because the call needs somewhere to put it.
  if (id == kCurrentRouteItem) {
    int16_t route = -1;
    if (!services.IsNavigating() || !services.NavigationTargetRoute(route)) return false;
  }
  if (id >= kFirstAviationItem && id <= kLastAviationItem && !(aviationFamily && aviationMode)) {
    return false;
  }
  if (aviationFamily && (id == kEasyModeItem || id == kAdvancedModeItem)) return false;
  // Of the two Skyvane items, the one for the state already in force is dropped: in aviation mode
  // Enable goes and Disable stays. The next test drops both on other model families.
  if (id == (aviationMode ? kEnableSkyvaneItem : kDisableSkyvaneItem)) return false;
  if (!aviationFamily && (id == kEnableSkyvaneItem || id == kDisableSkyvaneItem)) return false;
  if (id == kSatellitesItem) return false;
  return true;
}

tMenuEntryDialog::tMenuEntryDialog(const tWindowArgs& args)
    : tDialog(args), manager_(args.manager) {
  SetFocusable(true);
  // Opening any menu ends the resize mode.
  SetResizeMode(false);
  // Without a page manager the offer test runs on default settings.
  const tPageSettings settings = args.manager ? args.manager->Settings() : tPageSettings();
  if (!IsMenuItemOffered(args.id.id, settings)) {
    SetRegistrable(false);
    return;
  }
  // Only these two items subscribe to system events, one event type each, and OnSystemEvent relies
  // on that.
  if (args.id.id == kNavigateTrailItem) SetEventTypes(kRouteFromTrailEvents, 1);
  if (args.id.id == kClearRunwayExtItem) SetEventTypes(kNavigationChangedEvents, 1);
}

tMenuEntryDialog::~tMenuEntryDialog() {
  checkBox_.Reset();
  help_ = tString();
  title_ = tString();
}

void tMenuEntryDialog::Init() {
  const tMenuItem* item = FindMenuItem(ItemId());
  if (item) item_ = *item;
  const int32_t language = Language();
  title_ = item_.text ? UiTextIn(item_.text->title, language) : tString();
  help_ = item_.text ? UiTextIn(item_.text->help, language) : tString();
  kind_ = item_.kind;
  // The replacement title must be set before the check box and the "..." suffix below make use of
  // it.
  if (ItemId() == kSelectedItemItem && MenuServices().SelectionIsAirspace()) {
    title_ = tString::FromText(kSelectedAirspaceTitle);
  }
  disabled_ = item_.disabled && item_.disabled(*this) ? 1 : 0;
  if (item_.checked) {
    tCanvas* canvas = Canvas();
    // The box leaves one pixel free on each side: a row 176 wide gets a box 174 wide. If the
    // allocation fails, the row stays usable and Paint draws its title as plain text.
    tCheckBox* box = canvas ? new (std::nothrow) tCheckBox(PackPoint(X() + 1, Y()),
                                                         PackPoint(Width() - 2, Height()),
                                                         CanvasRef())
                            : nullptr;
    checkBox_.Assign(box);
    if (box) {
      box->SetText(title_);
      box->SetChecked(item_.checked(*this));
      box->SetFont(kEntryFont);
    }
  }
  // Added after the check box took its copy of the title, so the dots show only on rows drawn as
  // text.
  if (kind_ == kMenuOpensDialog) title_.Append(tString::FromText("..."));
  ClearFullRedraw();
}

void tMenuEntryDialog::OnUpdate() {
  if (item_.disabled) disabled_ = item_.disabled(*this) ? 1 : 0;
  if (item_.checked && CheckBox()) CheckBox()->SetChecked(item_.checked(*this));
}

void tMenuEntryDialog::OnChildResult(int16_t result) {
  if (item_.childResult) item_.childResult(*this, result);
}

void tMenuEntryDialog::RunAction(int32_t code) {
  if (!item_.action) return;
  if (tCheckBox* box = CheckBox()) box->Press(false);
  item_.action(*this, code);
}

// Acts on one edge of the key and re-arms the refusal click on the other. LEFT acts on the press;
// RIGHT acts on the release, so on a disabled row its press clears the click mark and its release
// clicks.
void tMenuEntryDialog::ActOnKey(bool press, bool actOnPress) {
  if (press != actOnPress) {
    ClearKeyClicked();
    return;
  }
  if (disabled_) {
    PlayKeyClickOnce();
    return;
  }
  RunAction(actOnPress ? kMenuActionLeft : kMenuActionRightOrEnter);
  UpdateWindow();
}

void tMenuEntryDialog::RefuseKey(bool press) {
  // Each press of a refused key clicks once: the release lets the next
  // press click again.
  if (press) {
    PlayKeyClickOnce();
  } else {
    ClearKeyClicked();
  }
}

// The menu passes LEFT on only at the first level; deeper down it goes back a level instead.
void tMenuEntryDialog::OnLeft(bool press) {
  if (kind_ == kMenuCheckBox) {
    RefuseKey(press);
    return;
  }
  ActOnKey(press, true);
}

void tMenuEntryDialog::OnRight(bool press) {
  if (kind_ == kMenuCheckBox) {
    RefuseKey(press);
    return;
  }
  ActOnKey(press, false);
}

// Unlike LEFT and RIGHT, ENT makes no exception for check boxes, so it is the key that toggles
// them.
void tMenuEntryDialog::OnEnter(bool press) {
  // ENT reaches the row with press and release exchanged: the "press" here
  // is the key coming up.
  if (!press) {
    ClearKeyClicked();
    return;
  }
  if (disabled_) {
    PlayKeyClickOnce();
    return;
  }
  RunAction(kMenuActionRightOrEnter);
  UpdateWindow();
}

void tMenuEntryDialog::OnSystemEvent(int32_t type) {
  if (type == kNavigationChangedEvent) OnUpdate();
  // The type needs no test, since this item subscribed to the trail route event alone.
  if (ItemId() == kNavigateTrailItem) ContinueNavigateTrail(*this);
}

void tMenuEntryDialog::Paint() {
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  // Requested means the row is selected, and full then tells whether the menu is on top. A row
  // with neither gets no frame and the plain text flags.
  const bool full = IsFullRedraw();
  const bool requested = IsRedrawRequested();
  if (full || requested) {
    canvas->DrawRect(X(), Y(), Right(), Bottom(), full ? kFrameOnTop : kFrameUnder);
  }
  {
    const graphics::tCanvasStateSaver keep(*canvas);
    if (disabled_ && full && requested) {
      canvas->SetColor(kDisabledOnHighlightSlot, kDisabledOnHighlightColour);
    }
    if (tCheckBox* box = CheckBox()) {
      box->SetEnabled(!disabled_);
      box->SetFocus(requested);
      box->Draw(full);
    } else {
      int32_t flags = kTextUnselected;
      if (requested) flags = full ? kTextSelectedOnTop : kTextSelectedUnder;
      if (disabled_) flags |= kTextDisabled;
      canvas->SelectFont(kEntryFont);
      canvas->DrawText(X() + 1, Y() + 1, title_, flags, 0);
    }
  }
  if (kind_ == kMenuOpensSubMenu) {
    const int image = requested ? (full ? kSubMenuMarkOnTop : kSubMenuMarkUnder) : kSubMenuMark;
    // Centres the mark vertically: with a top edge of 16 and a bottom of 33, 49 / 2 - 3 puts it at
    // 21.
    canvas->DrawImage(Right() - 8, (Y() + Bottom()) / 2 - 3, image, tImagePlace::kCorner,
                      tImageHalo::kNone);
  }
  if (disabled_) canvas->SetColor(kDisabledColourSlot, kDisabledColour);
  if (IsShowingHelp() && !help_.IsEmpty()) {
    tTextBoxRect beside;
    beside.left = 0;
    beside.top = Y();
    beside.right = 0;
    beside.bottom = Bottom();
    DrawTextBox(*canvas, help_, beside, kEntryFont);
  }
}

}  // namespace ui::framework
