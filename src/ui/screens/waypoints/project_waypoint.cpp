/*
 * Works out a waypoint at an entered distance and bearing from a reference point. The reference
 * comes from the map cursor, the last fix or Select Point, and passes through SetReference, which
 * shows it and calls Recompute. Recompute also runs on changes to the two number fields, so
 * projected_ is ready before Project is pressed. The button then only checks that a reference
 * exists, closes the screen and hands the stored result to AddWaypointAndShowIt.
 */
#include "ui/screens/waypoints/project_waypoint.h"

#include <cmath>
#include <new>

#include "kernel/mutex.h"
#include "navigation/magnetic_model.h"
#include "positioning/coord_settings.h"
#include "positioning/position_text.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/waypoints/create_waypoint.h"

namespace ui::screens::waypoints {

namespace {

#include "ui/screens/waypoints/generated/waypoint_texts.inc"

using P = tProjectWaypointDialog;

// clang-format off
constexpr tDialogItem kProjectWaypointItems[] = {
    ScreenItem(kKindNumberField, P::kDistance, P::kProject, P::kBearing, P::kDistance, P::kDistance, 3, 17, 127, 39, kDistanceLabel),
    ScreenItem(kKindNumberField, P::kBearing, P::kDistance, P::kSetReference, P::kBearing, P::kDistance, 3, 61, 127, 39, kBearingLabel),
    ScreenItem(kKindButton, P::kSetReference, P::kBearing, P::kProject, P::kSetReference, P::kSetReference, 5, 149, 168, 25, kSetReferenceButton),
    ScreenItem(kKindButton, P::kProject, P::kSetReference, P::kDistance, P::kProject, P::kProject, 5, 181, 168, 25, kProjectButton),
    TitleItem(P::kTitleItem, kProjectWaypointTitle),
    FixedItem(kKindText, P::kDistanceUnit, 133, 41, 34, 16),
    FixedItem(kKindText, P::kBearingReference, 133, 85, 34, 16),
    FixedItem(kKindText, P::kLine1, 5, 109, 112, 16),
    FixedItem(kKindText, P::kLine2, 5, 129, 112, 16),
};
// clang-format on

constexpr int kPositionFont = 19;
constexpr int32_t kMaxBearing = 399;
constexpr int32_t kMaxDistance = 9999;
constexpr int16_t kDistanceDecimals = 2;
// Pi divided by 180: a bearing of 90 becomes about 1.5708 radians.
constexpr double kRadiansPerWholeDegree = 0.017453292519943295;
constexpr int32_t kMagneticHeadings = 1;
// Select Point's value for a projection reference.
constexpr uint8_t kSelectPointValue = 0;

// perNm is how many of the unit make one nautical mile, so an entered distance is divided by it
// and a distance in nautical miles is multiplied by it.
struct tDistanceUnit {
  tUiText label;
  double perNm;
};
// Indexed by the distance setting, so the order of the rows matters: 0 statute, 1 nautical, 2
// metric. An entry of 18.52 in the metric unit gives 18.52 / 1.852, or 10 nautical miles.
constexpr tDistanceUnit kDistanceUnits[] = {
    {kStatuteUnit, 1.15077944802},
    {kNauticalUnit, 1.0},
    {kMetricUnit, 1.8519999999942989},
};

const tDistanceUnit& DistanceUnit(int32_t choice) {
  // A choice the table lacks reads as statute, the first.
  return choice >= 1 && choice <= 2 ? kDistanceUnits[choice] : kDistanceUnits[0];
}

// Null when the control is missing or is not a number field; callers check for it.
tNumberField* NumberField(const tDialog& dialog, int16_t index) {
  return dynamic_cast<tNumberField*>(dialog.ControlAt(index));
}

}  // namespace

// Gives other code the same factor the screen uses, with the same fallback: a choice of 7 returns
// 1.15077944802.
double ProjectionUnitsPerNm(int32_t distanceChoice) {
  return DistanceUnit(distanceChoice).perNm;
}

tProjectWaypointDialog::tProjectWaypointDialog(const tDialogRef& opener,
                                               const tDialogRequest* request)
    : tDialog(opener, kProjectWaypointWindow, 0, 0, kScreenWidth, kScreenHeight, false) {
  // Copied because the request is needed again only when Project is pressed; a null pointer leaves
  // the default one.
  if (request) request_ = *request;
}

bool OpenProjectWaypoint(tDialog& opener, const tDialogRequest* request) {
  // The pointer is only compared with null and not kept, so nothing here deletes the dialog; its
  // lifetime rests with the dialog framework it registers with through its opener.
  return new (std::nothrow) tProjectWaypointDialog(tDialogRef(&opener), request) != nullptr;
}

void tProjectWaypointDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kProjectWaypointItems);
}

void tProjectWaypointDialog::Init() {
  // The coordinate context and the units must be loaded before the reference is set at the end of
  // Init, since formatting and projecting read them. They are not loaded again while the screen is
  // up, so the labels and the arithmetic stay in agreement.
  LoadCoordContext(context_);
  LoadUnitsSettings(units_);
  if (tNumberField* bearing = NumberField(*this, kBearing)) {
    bearing->SetFormat(0, kMaxBearing, 0, false);
    bearing->SetValue(0);
  }
  if (tNumberField* distance = NumberField(*this, kDistance)) {
    distance->SetFormat(0, kMaxDistance, kDistanceDecimals, false);
    distance->SetFloatValue(0.0f);
  }
  if (tControl* unit = ControlAt(kDistanceUnit)) {
    unit->SetText(UiTextIn(DistanceUnit(units_.distance).label, Language()));
  }
  if (tControl* reference = ControlAt(kBearingReference)) {
    reference->SetText(UiTextIn(
        units_.heading == kMagneticHeadings ? kMagneticReference : kTrueReference, Language()));
  }
  for (int16_t line : {kLine1, kLine2}) {
    if (tControl* c = ControlAt(line)) c->SetFont(kPositionFont);
  }

  // An active map cursor wins over the fix, and the fix is used only if valid. With neither,
  // Recompute puts blank position lines on the screen and the user has to choose a reference.
  const tMapCursorSnapshot cursor = MapCursorSnapshot();
  if (cursor.active) {
    SetReference(cursor.position);
    return;
  }
  const tFixSnapshot fix = FixSnapshot();
  if (fix.valid) {
    SetReference(GeoToMercator(tGeoPos{fix.latitude, fix.longitude}));
    return;
  }
  Recompute();
}

void tProjectWaypointDialog::SetReference(const tMercatorPos& position) {
  reference_ = position;
  // Must be set before Recompute, which otherwise blanks the two lines just prepared and
  // calculates nothing.
  referenceChosen_ = 1;
  tString line1, line2;
  FormatPositionText(context_, MercatorToGeo(reference_), line1, line2);
  if (tControl* c = ControlAt(kLine1)) c->SetText(line1);
  if (tControl* c = ControlAt(kLine2)) c->SetText(line2);
  Recompute();
}

// Leaves its result in projected_, not on the screen: the two lines show the reference, never the
// projected point. Without a reference it returns early and projected_ is not updated, which is
// why OnButtonPressed tests the same flag before using it.
void tProjectWaypointDialog::Recompute() {
  if (!referenceChosen_) {
    tString line1, line2;
    FormatBlankPosition(context_, line1, line2);
    if (tControl* c = ControlAt(kLine1)) c->SetText(line1);
    if (tControl* c = ControlAt(kLine2)) c->SetText(line2);
    return;
  }
  // The entry's text, not its float value: the two decimals stay exact.
  const tNumberField* distanceField = NumberField(*this, kDistance);
  const tNumberField* bearingField = NumberField(*this, kBearing);
  // A missing field counts as zero, as does the distance set by Init; the projection then starts
  // from the reference with no distance to travel.
  const double distance = distanceField ? distanceField->GetText().ToDouble() : 0.0;
  const int32_t degrees = bearingField ? bearingField->GetValue() : 0;
  const double nm = distance / DistanceUnit(units_.distance).perNm;
  // The field takes up to 399: 360 and above turn on round, the way the
  // projection (which counts anything past half a turn as westward) would
  // not.
  double bearing = std::fmod(degrees * kRadiansPerWholeDegree, kTwoPi);
  // Starts as the reference and is overwritten by ProjectGeo with the projected point, so the
  // magnetic model has to read it before that call.
  tGeoPos geo = MercatorToGeo(reference_);
  // With magnetic headings the entered bearing is turned into a true one, using the model at the
  // reference position and the current GPS time. Both must be set before ToTrue. An entry of 370
  // has already become 10 degrees by then.
  if (units_.heading == kMagneticHeadings) {
    tMagneticModel model;
    model.SetTime(ClockSnapshot().gps.ToSeconds());
    model.SetPosition(geo);
    bearing = model.ToTrue(bearing);
  }
  ProjectGeo(geo, nm, bearing);
  projected_ = GeoToMercator(geo);
  // A projection across the date line can leave the easting outside the world, so it is wrapped
  // before it is stored as a waypoint.
  WrapMercatorX(projected_);
}

void tProjectWaypointDialog::OnControlChanged(int16_t index) {
  // Recalculates at each change of either field; a press of Project therefore uses the values last
  // reported.
  if (index == kDistance || index == kBearing) Recompute();
}

// Called when Select Point delivers a position; its text is not used. A target that is no longer
// this kind of screen is ignored. The distance and bearing already entered are kept and applied to
// the new reference.
void tProjectWaypointDialog::ReferenceChosen(tHandleTargetPtr target, tMercatorPos position,
                                             tString) {
  auto* screen = dynamic_cast<tProjectWaypointDialog*>(target.Get());
  if (!screen || !screen->Lock()) return;
  tMutexGuard guard(*screen->Lock());
  screen->SetReference(position);
}

void tProjectWaypointDialog::OnButtonPressed(int16_t index) {
  if (index == kSetReference) {
    // Returns without a position; the present reference stays in force until ReferenceChosen is
    // called.
    OpenSelectPoint(*this,
                    MakePointActionRequest(tPointAction::kSetReference, Language(), this, nullptr,
                                           &ReferenceChosen),
                    kSelectPointValue);
    return;
  }
  if (index != kProject) return;
  // A refusal leaves the screen open, so the entries are kept while the user picks a reference.
  if (!referenceChosen_) {
    ShowErrorBox(*this, UiTextIn(kNoReferenceChosen, Language()));
    return;
  }
  // projected_ and request_ are read after Close, so the object must outlive it. The waypoint gets
  // altitude 0, as the projection yields no height.
  Close();
  AddWaypointAndShowIt(*this, projected_, 0, request_, false);
}

}  // namespace ui::screens::waypoints
