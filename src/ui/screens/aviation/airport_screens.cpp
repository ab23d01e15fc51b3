/*
 * Shows an airport's runways one end at a time, offers map guidance for an end, and lists the
 * airport's services. For the runways, OnUpdate fills the choice field with two entries per
 * runway, and OnControlChanged turns the chosen entry into runway_ and end_, which the texts, the
 * diagram and the guidance all use. ENT on an end reaches OnListItemChosen, which puts the
 * question, and the answer comes back through OnChildResult. The services screen just fills its
 * list in Init.
 */
#include "ui/screens/aviation/airport_screens.h"

#include <cstdlib>
#include <new>

#include "kernel/numeric.h"
#include "kernel/tests_service.h"
#include "map/database_service.h"
#include "map/map_settings.h"
#include "ui/controls/choice_field.h"
#include "ui/controls/list_box.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_keys.h"
#include "ui/framework/page_manager.h"
#include "ui/pages/runway_diagram.h"
#include "ui/screens/aviation/aviation_common.h"
#include "ui/screens/aviation/aviation_texts.h"
#include "ui/screens/common/message_boxes.h"

namespace ui::screens::aviation {

namespace {

using namespace aviation_texts;
using R = tRunwaysDialog;

// clang-format off
constexpr tDialogItem kRunwaysTemplate[] = {
    ScreenItem(kKindChoiceField, R::kRunwayEnds, R::kRunwayEnds, R::kRunwayEnds, R::kRunwayEnds, R::kRunwayEnds, 8, 212, 166, 25, nullptr),
    TitleItem(R::kTitle, kRunwaysTitle),
    FixedItem(kKindText, 2, 16, 20, 63, 13, kSurfaceLabel),
    FixedItem(kKindPicture, 3, 4, 16, 81, 45, nullptr),
    FixedItem(kKindText, R::kSurface, 7, 40, 76, 17, nullptr),
    FixedItem(kKindText, R::kLength, 95, 40, 76, 17, nullptr),
    FixedItem(kKindText, 6, 103, 20, 60, 17, kLengthLabel),
    FixedItem(kKindPicture, 7, 89, 16, 85, 45, nullptr),
    FixedItem(kKindText, R::kWidth, 7, 188, 76, 17, nullptr),
    FixedItem(kKindText, 9, 19, 168, 60, 13, kWidthLabel),
    FixedItem(kKindPicture, 10, 4, 164, 81, 45, nullptr),
    FixedItem(kKindText, R::kLighting, 92, 188, 80, 17, nullptr),
    FixedItem(kKindText, 12, 103, 168, 60, 17, kLightsLabel),
    FixedItem(kKindPicture, 13, 89, 164, 85, 45, nullptr),
};
// clang-format on

constexpr int kDiagramLineEnds = 2;

// Only a point with both coordinates 0 counts as missing; one that is 0 in a single coordinate is
// a real position.
bool HasPosition(const tMercatorPos& p) {
  return p.northing != 0 || p.easting != 0;
}

// The length or width as the screen shows it: cut, not rounded (2999 ft
// is 914 m).
tString WholeLength(int32_t feet, int32_t unit, int32_t language) {
  // The cast drops the fraction: in metres 2998 ft is 913.79 and shows as 913, where rounding
  // would give 914.
  const auto shown = static_cast<int32_t>(feet * AltitudeFactor(unit));
  return WithUnit(tString::FromInt(shown), AltitudeUnitText(unit, language));
}

}  // namespace

// ---- Runways ---------------------------------------------------------------------------

tRunwaysDialog::tRunwaysDialog(const tDialogRef& parent, const map::tAirportDetails& airport)
    : tDialog(parent, {kDialogWindowKind, kRunwaysWindow}, 0, 0, kScreenWidth, kScreenHeight,
              false),
      airport_(airport) {}

// The template's 14 rows carry the indices 0 to 13, and controls_ is sized by kCount, so a new
// control needs both extended.
void tRunwaysDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kRunwaysTemplate);
  // ENT on an end asks about its guidance.
  if (auto* choice = ControlAs<tChoiceField>(kRunwayEnds)) {
    choice->SetChooseOnEnter(true);
  }
}

// The range test comes before the list access, so callers may pass runway_ as it stands, even for
// an airport without runways. The mode is the one OnUpdate last read.
bool tRunwaysDialog::Extendable(int32_t runway) const {
  if (!aviationMode_ || runway < 0 || runway >= airport_.runways.Count()) return false;
  const map::tRunway& r = airport_.runways[runway];
  return HasPosition(r.end1) && HasPosition(r.end2);
}

void tRunwaysDialog::OnUpdate() {
  LoadUnitsSettings(units_);
  tPageSettings page;
  tPageManagerClient().LoadSettings(page);
  // Has to be set before the entries are built, because Extendable consults it for the suffix.
  aviationMode_ = page.operatingMode == kAviationMode;
  auto* choice = ControlAs<tChoiceField>(kRunwayEnds);
  if (!choice) return;
  // Cleared, the field is back on its first entry.
  choice->Clear();
  const tString extend = UiTextIn(kExtendSuffix, Language());
  // Runway i puts its ends at entries 2i and 2i + 1. OnControlChanged relies on this, so no entry
  // may be skipped, even when a name is empty.
  for (int32_t i = 0; i < airport_.runways.Count(); ++i) {
    const map::tRunway& r = airport_.runways[i];
    for (const tString* name : {&r.end1Name, &r.end2Name}) {
      tString entry = *name;
      if (Extendable(i)) entry.Append(extend);
      choice->AddItem(entry, 1);
    }
  }
  choice->FitSelected();
  // Called directly so that runway_, end_ and the texts follow the refilled field, with the units
  // just loaded.
  OnControlChanged(kRunwayEnds);
}

void tRunwaysDialog::OnControlChanged(int16_t) {
  const auto* choice = ControlAs<tChoiceField>(kRunwayEnds);
  const int32_t entry = choice ? choice->GetSelection() : 0;
  // Undoes the pairing of the entries: entry 5 is runway 2, end 1, the second end of the third
  // runway.
  runway_ = entry / 2;
  end_ = entry % 2;
  // With no runways, entry 0 still gives runway 0; the four texts are then emptied instead of
  // reading past the list.
  if (runway_ >= airport_.runways.Count()) {
    for (int16_t index : {kSurface, kLength, kWidth, kLighting}) SetControlText(*this, index, {});
    return;
  }
  const map::tRunway& r = airport_.runways[runway_];
  const int32_t language = Language();
  // Length and width belong to the whole runway and read the same from both ends. Surface and
  // lighting are held per end.
  SetControlText(*this, kLength, WholeLength(r.first, units_.altitude, language));
  SetControlText(*this, kWidth, WholeLength(r.second, units_.altitude, language));
  SetControlText(*this, kSurface, end_ == 0 ? r.surface : r.surfaceAgain);
  SetControlText(*this, kLighting, end_ == 0 ? r.lighting1 : r.lighting2);
}

void tRunwaysDialog::OnListItemChosen(int16_t) {
  // ENT also arrives for ends without the suffix; those do nothing.
  if (!Extendable(runway_)) return;
  ShowQuestionCancelBox(*this, UiTextIn(kRunwayGuidanceQuestion, Language()));
}

void tRunwaysDialog::OnChildResult(int16_t result) {
  // Any other result, such as a cancelled question, leaves the settings and this screen as they
  // were.
  if (result != kAnswerYes && result != kAnswerNo) return;
  if (runway_ >= airport_.runways.Count()) return;
  const map::tRunway& r = airport_.runways[runway_];
  map::tMapSettings settings;
  // The record is loaded whole and saved whole, so the pane's other settings survive the change of
  // these two names.
  map::LoadMapSettings(0, settings);
  settings.guidanceAirport = airport_.name;
  settings.guidanceRunwayEnd = end_ == 0 ? r.end1Name : r.end2Name;
  // Must come before the set-up call below: that call carries just a 1 or 0, so the airport and
  // the runway end travel through the saved settings.
  map::SaveMapSettings(0, settings);
  // "No" still stores the names: the database then draws the runway's
  // extension without building a route.
  map::tDatabaseClient().SetupRunwayGuidance(result == kAnswerYes ? 1 : 0);
  tTestsClient().WaitForIdle();
  tGroupManagerClient().Refresh();
  if (result == kAnswerYes) {
    CloseWithParents(true);
  } else {
    Close();
  }
}

void tRunwaysDialog::Paint() {
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  // The clip rectangle and the line-end size set here are for the diagram alone; RestoreState
  // takes both back.
  canvas->SaveState();
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  canvas->SetLineEndSize(kDiagramLineEnds);
  // The box runs from y 65 to 163 in the dialog, between the upper pictures, which end at 61, and
  // the lower ones, which start at 164.
  const tPoint origin{static_cast<int16_t>(X() + kDiagramOrigin.x),
                      static_cast<int16_t>(Y() + kDiagramOrigin.y)};
  ui::pages::DrawAirportDiagram(CanvasRef(), origin, kDiagramSize, airport_, runway_, end_);
  canvas->RestoreState();
}

// Constructing the dialog on its parent is all that happens here, and the pointer is not kept.
// False means there was no memory for it.
bool OpenRunwaysDialog(const tDialogRef& parent, const map::tAirportDetails& airport) {
  return new (std::nothrow) tRunwaysDialog(parent, airport) != nullptr;
}

// ---- Services --------------------------------------------------------------------------

namespace {

constexpr tDialogItem kServicesTemplate[] = {
    WithoutCaption(FixedItem(kKindListBox, tServicesDialog::kList, 5, 17, 169, 217, nullptr)),
    TitleItem(tServicesDialog::kTitle, kServicesTitle),
};

}  // namespace

tServicesDialog::tServicesDialog(const tDialogRef& parent, const map::tAirportDetails& airport)
    : tDialog(parent, {kDialogWindowKind, kServicesWindow}, 0, 0, kScreenWidth, kScreenHeight,
              false),
      airport_(airport) {}

void tServicesDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kServicesTemplate);
}

void tServicesDialog::Init() {
  auto* list = ControlAs<tListBox>(kList);
  if (!list) return;
  // Emptied first, so that a second Init does not list the services twice.
  list->Clear();
  for (int32_t i = 0; i < airport_.facilities.Count(); ++i) list->AddItem(airport_.facilities[i]);
}

bool OpenServicesDialog(const tDialogRef& parent, const map::tAirportDetails& airport) {
  return new (std::nothrow) tServicesDialog(parent, airport) != nullptr;
}

}  // namespace ui::screens::aviation
