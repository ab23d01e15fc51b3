/*
 * Edits one stored trail or makes a new one, and can also turn a trail into a route or play it
 * back. Init loads the trail's values into the fields and members; edits stay there until Close
 * writes them through StoreFields, or deletes the trail when deleteFlag_ is set. A route is made
 * in two steps: the Navigate button sends a request behind a working box, and the answering system
 * event closes this screen and builds the route from a copy of the points. As the screen is closed
 * by then, later boxes and Edit Route open over the window Opener returns.
 */
#include "ui/screens/routes/trail_properties.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "kernel/mutex.h"
#include "kernel/system_events.h"
#include "navigation/event_generator.h"
#include "navigation/find_runner.h"
#include "navigation/tick_duty.h"
#include "positioning/gps_client.h"
#include "positioning/gps_simulator.h"
#include "search/data_search_messages.h"
#include "ui/controls/buttons.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/common/settings_commit.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/common/store_texts.h"
#include "ui/screens/routes/edit_route.h"
#include "ui/screens/routes/generated/route_texts.h"
#include "ui/screens/routes/route_waypoints.h"
#include "ui/screens/routes/trails_dialog.h"
#include "userdata/data_storage_client.h"
#include "userdata/settings_groups.h"

namespace ui::screens::routes {

namespace {

using D = tTrailPropertiesDialog;

// The rows stand in the order of the control enum, so the title, 6, comes before the style button,
// 7.
const tDialogItem kTrailPropertiesItems[D::kControlCount] = {
    ScreenItem(kKindTextField, D::kName, D::kNavigateButton, D::kMaxPoints, D::kName, D::kName, 3,
               5, 174, 39, kTrailNameLabel),
    ScreenItem(kKindNumberField, D::kMaxPoints, D::kName, D::kActive, D::kMaxPoints, D::kMaxPoints,
               3, 49, 174, 39, kMaximumPointsLabel),
    ScreenItem(kKindCheckBox, D::kActive, D::kMaxPoints, D::kVisible, D::kActive, D::kActive, 5, 97,
               150, 16, kTrailActiveLabel),
    ScreenItem(kKindCheckBox, D::kVisible, D::kActive, D::kDeleteButton, D::kVisible, D::kVisible,
               5, 117, 150, 16, kTrailVisibleLabel),
    ScreenItem(kKindButton, D::kDeleteButton, D::kVisible, D::kNavigateButton, D::kDeleteButton,
               D::kDeleteButton, 4, 137, 174, 25, kDeleteTrailButton),
    ScreenItem(kKindButton, D::kNavigateButton, D::kDeleteButton, D::kStyleButton,
               D::kNavigateButton, D::kNavigateButton, 4, 173, 174, 25, kNavigateTrailButton),
    TitleItem(D::kTitle, nullptr),
    ScreenItem(kKindButton, D::kStyleButton, D::kNavigateButton, D::kName, D::kStyleButton,
               D::kStyleButton, 5, 209, 174, 25, kTrailStyleButton),
};

const int32_t kTrailPropertiesEvents[] = {kSystemEventFind2};

// The limit fits the int16_t that StoreFields casts the field's value to: 9999 against at most
// 32767.
constexpr int32_t kMaximumPointsLimit = 9999;
// The route point kind of a waypoint that has no name of its own.
constexpr int32_t kUnnamedRoutePoint = 1;

tString OutOfSpaceText(int32_t language) {
  return CreateRefusalText(tStoredKind::kTrail, kStoreOutOfSpace, language);
}

}  // namespace

tTrailPropertiesDialog::tTrailPropertiesDialog(const tDialogRef& parent, int16_t trailSlot)
    : tDialog(parent, tWindowId{kDialogWindowKind, kTrailPropertiesWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      slot_(trailSlot) {
  SetEventTypes(kTrailPropertiesEvents, static_cast<int16_t>(std::size(kTrailPropertiesEvents)));
}

tTrailPropertiesDialog::~tTrailPropertiesDialog() = default;

// False means that no request went out, so the caller must not wait for an event. The allocation
// does not throw; a null request is caught before the payload is touched.
bool AskRouteFromTrail(int16_t trailSlot) {
  if (!gEventGenerator.Built()) return false;
  auto* request = new (std::nothrow) search::tTrailToRoutePointsRequest();
  const tSharedObjectRef arguments(request);
  if (!request) return false;
  request->payload.trail = trailSlot;
  return gEventGenerator->Finds().Request(tFindChannel::kRouteFromTrail, 0, arguments);
}

// The vector is emptied first, so a false return leaves no points of an earlier call in it. True
// means that an answer was there, which may still hold no points.
bool TakeRouteFromTrail(std::vector<tMercatorPos>& points) {
  points.clear();
  if (!gEventGenerator.Built()) return false;
  tEventGenerator& events = *gEventGenerator;
  tMutexGuard guard(events.Lock());
  tFindResult found;
  if (!events.Finds().GetResult(tFindChannel::kRouteFromTrail, 0, found)) return false;
  // The channel hands out a general result object; one of another type gives null here and counts
  // as no answer.
  const auto* answer = dynamic_cast<const tSharedAnswer<tTrailToRouteAnswer>*>(found.result.Get());
  if (!answer) return false;
  // A negative count is raised to 0 before the cast: -1 as size_t would be the largest size there
  // is, and reserve would throw. The loop below then runs zero times.
  points.reserve(static_cast<size_t>(std::max<int16_t>(answer->value.points.count, 0)));
  for (int32_t i = 0; i < answer->value.points.count; ++i) points.push_back(*answer->value.points.At(i));
  return true;
}

bool OpenTrailProperties(tDialog& parent, int16_t trailSlot) {
  // The screen stacks itself and the compositor holds it from then on.
  return new (std::nothrow) tTrailPropertiesDialog(tDialogRef(&parent), trailSlot) != nullptr;
}

tDialog& tTrailPropertiesDialog::Opener() {
  tDialog* parent = Parent().Get();
  return parent ? *parent : *this;
}

void tTrailPropertiesDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kTrailPropertiesItems);
}

// The locals start with a new trail's values (2000 points, visible, solid line) and are
// overwritten for a stored one. The fields are filled once at the end, the same way for both.
void tTrailPropertiesDialog::Init() {
  presses_ = 0;
  tString name;
  int16_t maximum = kDefaultTrailMaxPoints;
  bool active = false;
  uint8_t shown = 1;
  pattern_ = kSolidTrailPattern;
  colour_ = 0;
  tDataStorageClient store;
  if (slot_ < 0) {
    // A trail that is not stored yet has no slot to ask a route for, so the button is off;
    // OnButtonPressed tests the slot as well.
    if (tControl* navigate = ControlAt(kNavigateButton)) navigate->SetEnabled(false);
    active = true;
    int16_t count = 0, limit = 0;
    store.GetTrailCount(count);
    tDataStorageClient::GetMaxTrails(limit);
    if (count >= limit) {
      // The base class's Close is called, as this class's own would go on to add a trail and store
      // the fields. The return leaves the fields unfilled.
      tDialog::Close();
      ShowErrorBox(*this, CreateRefusalText(tStoredKind::kTrail, kStoreNoMoreSlots, Language()));
      return;
    }
    store.MakeTrailName(Language(), name);
  } else {
    store.GetTrailName(slot_, name);
    store.GetTrailMaxPoints(slot_, maximum);
    store.GetTrailVisible(slot_, shown);
    store.GetTrailStyle(slot_, pattern_, colour_);
    active = RecordedTrail() == slot_;
  }
  if (auto* field = ControlAs<tTextField>(kName)) {
    field->SetLanguage(Language());
    field->SetUpperCaseOnly(false);
    field->SetMaxLength(0, kMaxTrailNameLength);
    field->SetText(name);
  }
  if (auto* field = ControlAs<tNumberField>(kMaxPoints)) {
    field->SetFormat(0, kMaximumPointsLimit, 0, false);
    field->SetValue(maximum);
  }
  SetChecked(*this, kActive, active);
  SetChecked(*this, kVisible, shown != 0);
}

void tTrailPropertiesDialog::OnButtonPressed(int16_t index) {
  switch (index) {
    case kDeleteButton:
      ShowWarningBox(*this, UiTextIn(kDeleteTrailQuestion, Language()));
      break;
    case kNavigateButton: {
      if (slot_ < 0) break;
      // The box goes up before the request and stays after this handler returns.
      // BuildRouteFromTrail takes it down when the answer's event comes.
      ShowWorkingBox(*this, UiTextIn(kRouteFromTrailWorking, Language()));
      // Nothing will answer: the box, which takes no key, must not stay.
      if (!AskRouteFromTrail(slot_)) {
        CloseWorkingBox();
        PlayKeyClick();
      }
      break;
    }
    case kStyleButton:
      // The style screen gets pointers to these two members. StoreFields later writes whatever
      // they hold then.
      OpenTrailStyle(*this, &pattern_, &colour_);
      break;
    default:
      break;
  }
}

void tTrailPropertiesDialog::OnChildResult(int16_t result) {
  if (result != kAnswerYes) return;
  // Set before Close, which reads it to choose between deleting and storing.
  deleteFlag_ = 1;
  Close();
}

void tTrailPropertiesDialog::Close() {
  // Close is reached from several places, among them the answer's event. Without this test a
  // second call would store the fields again or repeat the delete.
  if (IsClosed()) return;
  tDialog::Close();
  tDataStorageClient store;
  if (deleteFlag_) {
    if (slot_ >= 0) {
      // Read before the delete, so the comparison does not depend on what deleting does to the
      // recorder. Recording is switched off only if it ran into this very trail.
      const bool recorded = RecordedTrail() == slot_;
      store.DeleteTrail(slot_);
      if (recorded) userdata::SaveActiveTrail(userdata::kNoActiveTrail);
    }
  } else {
    if (slot_ < 0) {
      // The new trail needs its slot before StoreFields, which addresses the store by slot_. When
      // none is given, nothing has been changed yet and the commit and refresh are skipped.
      int16_t added = -1;
      const int32_t result = store.AddTrail(added);
      if (result != kStoreDone) {
        ShowErrorBox(Opener(), CreateRefusalText(tStoredKind::kTrail, result, Language()));
        return;
      }
      slot_ = added;
    }
    StoreFields();
  }
  CommitSettings(userdata::kActiveTrailId);
  tGroupManagerClient().Refresh();
  if (deleteFlag_ || slot_ < 0) return;
  // The list gets the slot, not a row number, since a new name can move the trail to another row.
  // A parent of another type is left alone.
  if (auto* list = dynamic_cast<tTrailsDialog*>(Parent().Get())) list->SelectTrailOnNextFill(slot_);
}

// Recording is switched off at the start but switched on only at the end, after the commit, so a
// trail the store had no space for is not made the active one. An unticked box clears the active
// trail only when it is this one; recording into another trail goes on.
void tTrailPropertiesDialog::StoreFields() {
  tDataStorageClient store;
  const bool active = Checked(*this, kActive);
  if (!active && RecordedTrail() == slot_) userdata::SaveActiveTrail(userdata::kNoActiveTrail);
  const auto* name = ControlAs<tTextField>(kName);
  // A missing field stores an empty name. Of the store's results only the lack of space stops the
  // work here.
  if (store.SetTrailName(slot_, name ? name->GetText() : tString()) == kStoreOutOfSpace) {
    deleteFlag_ = 1;
    ShowErrorBox(Opener(), OutOfSpaceText(Language()));
    return;
  }
  const auto* maximum = ControlAs<tNumberField>(kMaxPoints);
  store.SetTrailMaxPoints(slot_, static_cast<int16_t>(maximum ? maximum->GetValue() : kDefaultTrailMaxPoints));
  store.SetTrailVisible(slot_, Checked(*this, kVisible) ? 1 : 0);
  store.SetTrailStyle(slot_, pattern_, colour_);
  if (store.CommitTrail(slot_) == kStoreOutOfSpace) {
    deleteFlag_ = 1;
    ShowErrorBox(Opener(), OutOfSpaceText(Language()));
    return;
  }
  if (active) userdata::SaveActiveTrail(slot_);
}

// ---- the replay key -----------------------------------------------------------------------------

void tTrailPropertiesDialog::OnZoomInKey(bool press) {
  // A new trail has no points to play.
  if (!press || slot_ < 0) return;
  // Releases were dropped above, so presses 1 to 4 only count and the fifth starts the replay. The
  // count goes back to 0 only in Init; other keys in between do not reset it.
  if (++presses_ < kReplayPresses) return;
  StartReplay();
}

// The simulator's settings are loaded first so that only the two switches change and the rest are
// saved back as they were. They are saved and committed before the playback starts. Close comes
// last and stores the edits made on this screen.
void tTrailPropertiesDialog::StartReplay() {
  positioning::tGpsClient gps;
  positioning::tSimulatorSettings settings;
  positioning::LoadSimulatorSettings(gps, settings);
  settings.on = 1;
  settings.selfDriven = 0;
  positioning::SaveSimulatorSettings(gps, settings);
  CommitSettings(positioning::kSimulatorSettingsRecord);
  if (gEventGenerator.Built()) gEventGenerator->Duty().StartTrailPlayback(slot_);
  Close();
}

// ---- the route from the trail -----------------------------------------------------------------

void tTrailPropertiesDialog::OnSystemEvent(int32_t type) {
  if (type != kSystemEventFind2) return;
  // Edits made before "Navigate" are kept first.
  Close();
  BuildRouteFromTrail();
}

void tTrailPropertiesDialog::BuildRouteFromTrail() {
  // Taken once, so all waypoints of the route carry the same local time.
  const int32_t now = ClockSnapshot().local.ToSeconds();
  std::vector<tMercatorPos> points;
  const bool present = TakeRouteFromTrail(points);
  // The box takes no key: it goes whether or not points came.
  CloseWorkingBox();
  if (!present) return;
  tDialog& opener = Opener();
  tDataStorageClient store;
  int16_t route = -1;
  const int32_t added = store.AddRoute(0, route);
  if (added != kStoreDone) {
    ShowErrorBox(opener, CreateRefusalText(tStoredKind::kRoute, added, Language()));
    return;
  }
  tString trailName;
  // Close has stored the name field by now, so an edited name is the one used: a trail "Hike"
  // gives the route "(Hike)".
  store.GetTrailName(slot_, trailName);
  tString routeName;
  routeName.AppendChar('(');
  routeName.Append(trailName);
  routeName.AppendChar(')');
  store.SetRouteName(route, routeName);
  // Each point goes to the route's end; the first point the store refuses
  // ends the route there, so it has no gap and no waypoint outside it. Its
  // box is shown over Edit Route, which opens first.
  tString refusal;
  for (const tMercatorPos& point : points) {
    tWaypoint waypoint;
    waypoint.position = point;
    waypoint.altitude = kUnknownAltitude;
    waypoint.creationTime = now;
    waypoint.symbol = kRouteFromTrailSymbol;
    waypoint.flags = kUnnamedRoutePoint;
    int16_t slot = -1;
    const int32_t stored = store.AddWaypoint(waypoint, slot);
    // These two results end the loop, as later points would need space or slots too. Any other
    // failure skips just the one point, at the test below.
    if (stored == kStoreOutOfSpace || stored == kStoreNoMoreSlots) {
      refusal = CreateRefusalText(tStoredKind::kWaypoint, stored, Language());
      break;
    }
    if (stored != kStoreDone) continue;
    int16_t count = 0;
    // The count is read again for each point and serves as the insert position: with 3 points at 0
    // to 2, the next goes in at 3.
    store.GetRoutePointCount(route, count);
    const int32_t inserted = store.InsertRoutePoint(route, count, slot);
    if (inserted != kStoreDone) {
      // The waypoint was stored before the route refused it, so it is taken out again.
      store.DeleteWaypoint(slot);
      refusal = InsertRefusalText(inserted, Language());
      break;
    }
  }
  // Done once after the loop, for a route cut short as well, and before Edit Route shows the
  // points.
  RenumberRoutePoints(route);
  OpenEditRoute(opener, route);
  if (!refusal.IsEmpty()) ShowErrorBox(opener, refusal);
}

}  // namespace ui::screens::routes
