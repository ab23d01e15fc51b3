/*
 * Checks a request that one dialog hands to another to have a point chosen: its texts, its
 * callbacks and the reference it keeps on the dialog that asked. The tests build, copy and assign
 * requests and compare the target's holder count after each step. Running a request's action calls
 * OnWaypoint or OnPosition, which write their arguments and the current holder count into the
 * target's own log. The last test covers the ready-made point actions and their texts by language.
 */
#include "ui/framework/dialog_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/shared_ptr.h"
#include "kernel/system_lock.h"

using namespace ui::framework;

namespace {

// A dialog that asked for a point: the callbacks record what they were given
// and how many holders the target had meanwhile.
class tAskingDialog : public tHandleTarget {
 public:
  // One line per callback run, in call order. It lives in the target, so a test may read it only
  // while something still holds that dialog.
  std::vector<std::string> calls;
};

// The count word runs downwards from -1: one holder is stored as -2, and three holders as -4,
// which gives -1 - (-4) = 3.
int Holders(const void* object) {
  return -1 - *SharedCountWord(object);
}

// The target arrives by value, so the parameter is itself a holder and is included in the logged
// count.
void OnWaypoint(tHandleTargetPtr target, uint16_t slot) {
  auto* dialog = static_cast<tAskingDialog*>(target.Get());
  dialog->calls.push_back("waypoint " + std::to_string(slot) + " holders " +
                          std::to_string(Holders(dialog)));
}

// Logs the length of the name and not its text, so "Dock" shows up as 4.
void OnPosition(tHandleTargetPtr target, tMercatorPos position, tString name) {
  auto* dialog = static_cast<tAskingDialog*>(target.Get());
  dialog->calls.push_back("position " + std::to_string(position.northing) + "," +
                          std::to_string(position.easting) + " name " +
                          std::to_string(name.Length()) + " holders " +
                          std::to_string(Holders(dialog)));
}

class DialogRequestTest : public ::testing::Test {
 protected:
  DialogRequestTest() { EnableSystemLock(true); }
  ~DialogRequestTest() override {
    // Members are destroyed after this body has run, so without the explicit reset the fixture
    // would let go of its dialog only after the lock had been switched off.
    asking_.Reset();
    EnableSystemLock(false);
  }
  // Returns a plain pointer that takes no reference, so using it inside a check doesn't disturb
  // the count being checked. It is valid only while asking_ or a request holds the dialog.
  tAskingDialog* Dialog() { return static_cast<tAskingDialog*>(asking_.Get()); }

  tHandleTargetPtr asking_{new tAskingDialog()};
};

TEST_F(DialogRequestTest, TheDefaultOffersTheStandardActionAndHoldsNothing) {
  tDialogRequest request;
  EXPECT_TRUE(request.OffersAction());
  EXPECT_FALSE(request.HasCustomAction());
  EXPECT_TRUE(request.Title().IsEmpty());
  EXPECT_TRUE(request.Help().IsEmpty());
  EXPECT_EQ(request.WaypointCallback(), nullptr);
  EXPECT_EQ(request.PositionCallback(), nullptr);
  EXPECT_EQ(request.Target(), nullptr);
  tDialogRequest copy(request);
  // Starts from the opposite state, so the assignment below has to change the flag from false to
  // true and can't pass by leaving it alone.
  tDialogRequest assigned = tDialogRequest::WithoutAction();
  EXPECT_FALSE(assigned.OffersAction());
  assigned = copy;
  EXPECT_TRUE(assigned.OffersAction());
  EXPECT_EQ(assigned.Target(), nullptr);
}

TEST_F(DialogRequestTest, EveryCopyHoldsTheTargetOnceAndLetsItGoOnce) {
  EXPECT_EQ(Holders(Dialog()), 1);
  tDialogRequest request(tString::FromText("Add To Route"),
                         tString::FromText("Adds the selected waypoint to the route."), Dialog(),
                         &OnWaypoint, nullptr);
  EXPECT_TRUE(request.OffersAction());
  EXPECT_TRUE(request.HasCustomAction());
  EXPECT_TRUE(request.Title().IsEqual(tString::FromText("Add To Route")));
  EXPECT_TRUE(request.Help().IsEqual(tString::FromText("Adds the selected waypoint to the route.")));
  EXPECT_EQ(request.WaypointCallback(), &OnWaypoint);
  EXPECT_EQ(request.PositionCallback(), nullptr);
  EXPECT_EQ(request.Target(), Dialog());
  // The fixture's handle and the request.
  EXPECT_EQ(Holders(Dialog()), 2);
  {
    tDialogRequest copy(request);
    EXPECT_EQ(Holders(Dialog()), 3);
    // The copy's texts are its own.
    EXPECT_NE(copy.Title().Units(), request.Title().Units());
    EXPECT_TRUE(copy.Title().IsEqual(request.Title()));

    // Assigning the same target changes no count.
    copy = request;
    EXPECT_EQ(Holders(Dialog()), 3);
    // Self-assignment must leave the reference in place as well: the holders are still asking_,
    // request and copy.
    copy = copy;
    EXPECT_EQ(Holders(Dialog()), 3);

    // Another target: it gains one, the old one loses one.
    tHandleTargetPtr other(new tAskingDialog());
    tDialogRequest elsewhere(tString(), tString(), other.Get(), nullptr, &OnPosition);
    EXPECT_EQ(Holders(other.Get()), 2);
    // The first dialog drops from 3 to 2, while the other goes from 2 to 3: its handle, elsewhere
    // and now copy.
    copy = elsewhere;
    EXPECT_EQ(Holders(Dialog()), 2);
    EXPECT_EQ(Holders(other.Get()), 3);
    EXPECT_EQ(copy.WaypointCallback(), nullptr);
    EXPECT_EQ(copy.PositionCallback(), &OnPosition);
    // Assigning an empty request must release the old target, not just clear the callbacks.
    copy = tDialogRequest();
    EXPECT_EQ(Holders(other.Get()), 2);
    EXPECT_EQ(copy.Target(), nullptr);
    EXPECT_FALSE(copy.HasCustomAction());
  }
  // The copy moved to another target and then to none before it was destroyed, so the end of the
  // block must not take a further reference from this dialog.
  EXPECT_EQ(Holders(Dialog()), 2);
}

TEST_F(DialogRequestTest, TheTargetOutlivesTheDialogThatAsked) {
  tDialogRequest request(tString::FromText("Set As Start"), tString(), Dialog(), nullptr,
                         &OnPosition);
  // Taken before the reset, because Dialog() reads asking_, which no longer leads to the object
  // afterwards. From then on the request alone keeps this pointer valid.
  tAskingDialog* dialog = Dialog();
  asking_.Reset();  // the asking dialog closed
  EXPECT_EQ(Holders(dialog), 1);
  tChosenPoint point;
  point.position = {100, -200};
  point.name = tString::FromText("Dock");
  EXPECT_TRUE(request.RunCustomAction(point, [](const tChosenPoint&, uint16_t&) { return true; }));
  // The call held one more reference for its length.
  EXPECT_EQ(dialog->calls, std::vector<std::string>{"position 100,-200 name 4 holders 2"});
  EXPECT_EQ(Holders(dialog), 1);
}

TEST_F(DialogRequestTest, AWaypointActionStoresAMapPointFirstAndStopsWhenTheStoreIsFull) {
  tDialogRequest request(tString::FromText("Add To Route"), tString(), Dialog(), &OnWaypoint,
                         nullptr);
  int stores = 0;
  // Makes a store function that counts its runs and hands out a fixed slot, or fails and leaves
  // the slot untouched. The slot and result are captured by value because they are parameters that
  // end when storeAs returns; the counter is shared by reference.
  auto storeAs = [&](uint16_t slot, bool ok) {
    return [&stores, slot, ok](const tChosenPoint&, uint16_t& out) {
      ++stores;
      if (ok) out = slot;
      return ok;
    };
  };

  tChosenPoint stored;
  stored.storedWaypoint = true;
  stored.slot = 12;
  // The point already has slot 12, so the store must not run; had it run, the log would show 99.
  EXPECT_TRUE(request.RunCustomAction(stored, storeAs(99, true)));
  EXPECT_EQ(stores, 0);

  tChosenPoint mapPoint;
  mapPoint.position = {5, 6};
  // A map point has no slot yet, so the 40 from the store is what must reach the callback.
  EXPECT_TRUE(request.RunCustomAction(mapPoint, storeAs(40, true)));
  EXPECT_EQ(stores, 1);

  // The store is tried, which raises the counter to 2, but its failure ends the action: 41 never
  // appears in the log.
  EXPECT_FALSE(request.RunCustomAction(mapPoint, storeAs(41, false)));
  EXPECT_EQ(stores, 2);
  // Three holders during each call: the fixture, the request and the callback's parameter.
  EXPECT_EQ(Dialog()->calls,
            (std::vector<std::string>{"waypoint 12 holders 3", "waypoint 40 holders 3"}));
}

TEST_F(DialogRequestTest, PointActionsCarryTheirLabelAndHelpInTheLanguageAsked) {
  const struct {
    tPointAction action;
    const char* title;
    const char* help;
  } english[] = {
      {tPointAction::kSetAsOrigin, "Set As Origin",
       "Sets the selected waypoint as the map fix origin."},
      {tPointAction::kSetReference, "Set Reference",
       "Selects the reference waypoint for waypoint projection."},
      {tPointAction::kAddToRoute, "Add To Route", "Adds the selected waypoint to the route."},
      {tPointAction::kSetAsStart, "Set As Start",
       "Sets the selected waypoint as the simulator starting point."},
      {tPointAction::kSetPosition, "Set Position",
       "Sets the selected waypoint's position as the sun/moon calculation position."},
  };
  for (const auto& e : english) {
    tDialogRequest request = MakePointActionRequest(e.action, 0, Dialog(), nullptr, &OnPosition);
    EXPECT_TRUE(request.HasCustomAction());
    EXPECT_TRUE(request.Title().IsEqual(tString::FromText(e.title))) << e.title;
    EXPECT_TRUE(request.Help().IsEqual(tString::FromText(e.help))) << e.title;
    EXPECT_EQ(request.Target(), Dialog());
    // Every language has both texts; the Russian ones are in bank 1.
    for (int32_t language = 0; language < kLanguageCount; ++language) {
      // Only the texts matter here, so the request is made with no target and no callbacks.
      tDialogRequest local = MakePointActionRequest(e.action, language, nullptr, nullptr, nullptr);
      EXPECT_FALSE(local.Title().IsEmpty());
      EXPECT_FALSE(local.Help().IsEmpty());
      EXPECT_EQ(UnitBank(local.Title().At(0)), language == 7 ? 1 : 0) << language;
    }
  }
  // German, with its umlaut as a Latin-1 letter; a language index out of
  // range falls back to English.
  tDialogRequest german =
      MakePointActionRequest(tPointAction::kAddToRoute, 2, nullptr, &OnWaypoint, nullptr);
  // The expected text is UTF-8 in this source, so it is converted to the string's own units before
  // comparing.
  EXPECT_TRUE(german.Title().IsEqual(tString::FromUtf8("Zur Route hinzufügen")));
  tDialogRequest fallback =
      MakePointActionRequest(tPointAction::kAddToRoute, 11, nullptr, &OnWaypoint, nullptr);
  EXPECT_TRUE(fallback.Title().IsEqual(tString::FromText("Add To Route")));
}

}  // namespace
