// Find Address, Find Intersection and their result lists on the whole unit:
// opened as their menu items open them (windows (1, 2048) and (1, 2041)
// through the page manager), their searches answered by the scripted
// DataSearch for the timing cases and by the real search on the scenario
// maps end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "kernel/position.h"
#include "kernel/system_events.h"
#include "kernel/time_settings.h"
#include "navigation/nav_target.h"
#include "record_bytes.h"
#include "search/data_search_messages.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/message_box.h"
#include "map/map_settings.h"
#include "ui/screens/common/map_page_helpers.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/find/street_lists.h"
#include "ui/screens/kit/screen_kit.h"
#include "userdata/data_storage_client.h"

namespace screens_kit {
// Its own namespace: the screen tests build as one unit.
namespace street_finds_test {
namespace {

using app::testing::tUnitRun;
using street_records::tRecordBytes;

// The ids are the second half of the window pairs (1, id) that OpenById takes, and ProbeFront
// reports the same number as id, so one constant both opens a screen and checks which one is in
// front.
constexpr int32_t kFindAddressId = 2048;
constexpr int32_t kAddressesId = 2049;
constexpr int32_t kFindIntersectionId = 2041;
constexpr int32_t kStreetsFoundId = 2046;
constexpr int32_t kIntersectionsId = 2042;
constexpr int32_t kFindByNameId = 2039;
constexpr int32_t kMessageBoxId = 2;
constexpr int32_t kAddressRecord = 78;
constexpr int32_t kStreetsRecord = 69;
// Radians in one degree: kHere and the latitude offset in North are built in radians, the unit
// that tGeoPos holds here.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// Where the unit stands in the scripted cases.
const tGeoPos kHere{38.5 * kDegree, -97.25 * kDegree};

tString T(const char* text) {
  return tString::FromText(text);
}

// Settles the unit after each key, so a key that opens or closes a window has taken effect before
// the next one is pressed and goes to whatever is then in front.
void Keys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

// Swaps each line break for one space, so a test can compare a text without depending on where the
// box or column wrapped it. Double spaces in the text stay, which is why some expected strings
// keep two spaces after a full stop.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Record 78: a house number, MAIN ST chosen or not, and a city or any.
std::vector<uint8_t> AddressRecord(int32_t house, bool chosen, bool anyCity,
                                   const std::string& city = "", const std::string& state = "") {
  // The order of the writes is the record format, and the tests compare it byte for byte. With no
  // street and no city it comes to 32 bytes: 4 for the house, 1 flag, 10 for the street (two zero
  // counts and two bytes), 1 flag and 16 for the four empty strings.
  tRecordBytes r;
  r.Int(house).Byte(chosen ? 1 : 0);
  if (chosen) {
    r.Street("MAIN ST", "", 0, 0);
  } else {
    // A street that is not chosen still takes its place as two empty strings and two zero bytes;
    // leaving it out would shift every field after it.
    r.Street("", "", 0, 0);
  }
  r.Byte(anyCity ? 1 : 0);
  // The flag for any city and the city itself are independent, so a record can say "any" and still
  // carry a name. An empty city also empties the second and fourth strings, while the state is
  // written as given.
  r.Quad(city, city.empty() ? "" : "GREENE", state, city.empty() ? "" : "USA");
  return r.bytes;
}

// Record 69 with the streets given (empty: not chosen) and the default city.
std::vector<uint8_t> StreetsRecord(const std::string& first, const std::string& second) {
  // Each street is preceded by a flag that follows from its name: an empty name writes 0, any
  // other writes 1. With both empty the record is 49 bytes: 11 for each street with its flag, 1
  // and 16 for the city, 1 and 9 for the postal code.
  tRecordBytes r;
  r.Byte(first.empty() ? 0 : 1).Street(first, "", 0, 0);
  r.Byte(second.empty() ? 0 : 1).Street(second, "", 0, 0);
  // The flag 1 and the text "00000" are what the crossing-streets request is later expected to
  // carry in its choice, so a change here must be matched in the test of the WPT key.
  r.Byte(1).Quad("", "", "", "").Byte(1).Text("00000");
  return r.bytes;
}

// The unit on the scripted search with the recording opener up (listening
// for "user data changed"), standing at kHere (its last position: a fix
// published there would lose its satellites at once and raise an alarm).
tRecordingOpener* StartScripted(tUnitRun& unit) {
  // The last position and the scripted search are set up before Start, so the unit comes up with
  // both. Any step that fails gives nullptr, which is why callers must check the result before
  // they use it.
  if (!SeedLastPosition(unit, kHere)) return nullptr;
  UseScriptedSearch(unit);
  if (!unit.Start() || !app::testing::AwaitNavigationStart(unit)) return nullptr;
  tRecordingOpener* opener = nullptr;
  // The opener is created on the unit's task and handed back through the captured pointer, which
  // stays null if opening failed. Callers only borrow it and do not delete it.
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open({kSystemEventUserData}); });
  unit.Settle();
  return opener;
}

// A point distanceNm north of kHere.
tMercatorPos North(double distanceNm) {
  // One nautical mile is one minute of latitude, so the distance divided by 60 is in degrees: 0.6
  // nm is 0.01 degree. The longitude is left alone, which keeps all these points due north and
  // makes their order by distance plain.
  return GeoToMercator(tGeoPos{kHere.latitude + distanceNm / 60.0 * kDegree, kHere.longitude});
}

// The only parts of a scripted answer that differ from row to row; ScriptAddresses fills in the
// same street and place for each.
struct tAddressRow {
  int32_t house;
  tMercatorPos at;
};

// The address search's answer: MAIN ST rows in Springfield, OK.
void ScriptAddresses(const std::vector<tAddressRow>& rows, bool more, tReplyMode mode) {
  // The maker runs when a request arrives, after this function has returned, so it takes the rows
  // and the flag by value. A reference to the caller's temporary list would dangle by then.
  Script().SetMaker(search::kFindAddress, [rows, more](const tRecordedCommand&, int16_t sequence, bool) {
    auto* reply = new search::tFindAddressReply();
    tMessageRef held(reply);
    // The reply repeats the sequence number of the request it answers, so the screen can tie it to
    // the search it started.
    reply->answer.sequence = sequence;
    reply->answer.list.more = more ? 1 : 0;
    // With no rows the list is left unallocated, and that is the empty answer behind "The address
    // could not be found."
    if (!rows.empty() && reply->answer.list.Allocate(static_cast<int32_t>(rows.size()))) {
      for (size_t i = 0; i < rows.size(); ++i) {
        search::tAddressResult& r = *reply->answer.list.At(static_cast<int32_t>(i));
        r.houseNumber = rows[i].house;
        r.street.name = T("MAIN");
        r.street.second = T("ST");
        r.street.a = 1;
        r.place = search::tNameQuad{T("SPRINGFIELD"), T("GREENE"), T("OK"), T("USA")};
        r.text = T("74101");
        // Both positions of the result are the same point, so the row stands exactly at the given
        // place and the cursor checks can compare it without a tolerance.
        r.first = rows[i].at;
        r.second = rows[i].at;
      }
    }
    return held;
  });
  // The mode sets when the answer goes out: at once, held until ReleaseHeld, or not at all, which
  // keeps the working box up for a test to look at.
  Script().Reply(search::kFindAddress, mode);
}

// Empty answers of the two street searches.
void ScriptNoStreets() {
  // Both makers fill in nothing but the sequence number. Their lists stay unallocated, so each
  // search succeeds with no rows and the screen has to report that itself.
  Script().SetMaker(search::kFindCrossingStreets, [](const tRecordedCommand&, int16_t sequence, bool) {
    auto* reply = new search::tFindCrossingStreetsReply();
    tMessageRef held(reply);
    reply->answer.sequence = sequence;
    return held;
  });
  Script().SetMaker(search::kFindStreetIntersections,
                    [](const tRecordedCommand&, int16_t sequence, bool) {
                      auto* reply = new search::tFindStreetIntersectionsReply();
                      tMessageRef held(reply);
                      reply->answer.sequence = sequence;
                      return held;
                    });
  Script().Reply(search::kFindCrossingStreets, tReplyMode::kAtOnce);
  Script().Reply(search::kFindStreetIntersections, tReplyMode::kAtOnce);
}

// Takes the first column of control 0. A row without cells gives an empty string, so positions
// here match the rows of the list, and a window without that control gives an empty vector.
std::vector<std::string> Cells(const tWindowProbe& w) {
  std::vector<std::string> cells;
  if (const tControlProbe* list = w.Control(0)) {
    for (const auto& row : list->cells) cells.push_back(row.empty() ? "" : row[0]);
  }
  return cells;
}

// The snapshot is read on the unit's task and returned as a copy, so the test compares a fixed
// state and not one the unit may still be changing.
navigation::tNavTarget Target(tUnitRun& unit) {
  navigation::tNavTarget target;
  RunOnUnitTask(unit, [&] { target = ui::screens::common::NavigationTargetSnapshot(); });
  return target;
}

map::tMapPageSettings MapPage(tUnitRun& unit, int16_t entry) {
  map::tMapPageSettings s;
  RunOnUnitTask(unit, [&] { map::LoadMapPageSettings(entry, s); });
  return s;
}

// Looks through everything the opener has recorded so far and consumes nothing, so it can be
// polled from RunUntil. An event from earlier in the test counts as well.
bool Answered(tRecordingOpener* opener, int32_t event) {
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == "event" && a.value == event) return true;
  }
  return false;
}

// ---- Find Address -----------------------------------------------------------------------------

TEST(FindAddressUnit, FirstUseShowsZeroNoneAndAnyAndStoresTheDefaults) {
  tUnitRun unit;
  ASSERT_NE(StartScripted(unit), nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindAddressId);
  EXPECT_EQ(w.title, "Find Address");
  ASSERT_NE(w.Labelled("Address"), nullptr);
  EXPECT_EQ(w.Labelled("Address")->value, 0);
  ASSERT_NE(w.Labelled("Street"), nullptr);
  EXPECT_EQ(w.Labelled("Street")->text, "None");
  ASSERT_NE(w.Labelled("City"), nullptr);
  EXPECT_EQ(w.Labelled("City")->text, "Any");
  ASSERT_EQ(unit.Close(), 0);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(ReadSettingsRecord(unit, kAddressRecord, 0, stored));
  // With no record seeded the screen starts from its defaults, and closing the unit leaves them
  // stored: house 0, no street, any city.
  EXPECT_EQ(stored, AddressRecord(0, false, true));
}

TEST(FindAddressUnit, WithoutAStreetTheErrorAndNoSearch) {
  tUnitRun unit;
  ASSERT_NE(StartScripted(unit), nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  // Up from "Address" reaches the button.
  Keys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Error");
  EXPECT_EQ(OneLine(box.boxText), "The street has not been chosen.");
  EXPECT_EQ(box.picture, 71);
  // The missing street has to be caught before a request is sent, so the script must have recorded
  // none, not merely an unanswered one.
  EXPECT_TRUE(Script().CommandsOf(search::kFindAddress).empty());
  ASSERT_EQ(unit.Close(), 0);
}

// "No" must change a single byte of the record. With "MAIN ST" as the street, the flag at offset
// 22 goes from 0 to 1 while the four city strings behind it stay, so the city can be offered again
// later.
TEST(FindAddressUnit, NoToTheCityQuestionShowsAnyButKeepsTheCityInTheRecord) {
  tUnitRun unit;
  ASSERT_TRUE(SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(12, true, false, "SPRINGFIELD", "MO")));
  ASSERT_NE(StartScripted(unit), nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.Labelled("Address")->value, 12);
  EXPECT_EQ(w.Labelled("Street")->text, "MAIN ST");
  EXPECT_EQ(w.Labelled("City")->text, "SPRINGFIELD, MO");
  // From "Address", DOWN goes to "Street" and then to "City", where ENT asks the question.
  Keys(unit, {tUnitRun::kDown, tUnitRun::kDown, tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Question");
  EXPECT_EQ(OneLine(box.boxText), "Do you want to find addresses only within a particular city?");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(box.focusedButton, 1);
  // Buttons count from 1 and the box opens with "Yes" focused, so RIGHT is needed to reach "No"
  // before ENT.
  Keys(unit, {tUnitRun::kRight, tUnitRun::kEnter});
  w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindAddressId);
  EXPECT_EQ(w.Labelled("City")->text, "Any");
  Keys(unit, {tUnitRun::kExit});
  EXPECT_NE(ProbeFront(unit).id, kFindAddressId);
  ASSERT_EQ(unit.Close(), 0);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(ReadSettingsRecord(unit, kAddressRecord, 0, stored));
  EXPECT_EQ(stored, AddressRecord(12, true, true, "SPRINGFIELD", "MO"));
}

TEST(FindAddressUnit, StreetFieldOpensTheStreetFinderOnTheChosenStreet) {
  tUnitRun unit;
  // The street finder has to have names to show, so a map goes on the card before the unit starts,
  // even though the address search itself is scripted.
  ASSERT_GT(PutScenariosOnCard(unit, {search_test::AddressScenario()}), 0);
  ASSERT_TRUE(SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(5, true, true)));
  ASSERT_NE(StartScripted(unit), nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  const tWindowProbe finder = ProbeFront(unit);
  ASSERT_EQ(finder.id, kFindByNameId);
  ASSERT_NE(finder.Control(0), nullptr);
  // Compares only the first seven characters, the length of "MAIN ST", so that text after the name
  // in the field does not matter.
  EXPECT_EQ(finder.Control(0)->text.substr(0, 7), "MAIN ST");
  // The finder's pick comes back as the street.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter});
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindAddressId);
  EXPECT_EQ(w.Labelled("Street")->text, "MAIN ST");
  ASSERT_EQ(unit.Close(), 0);
}

// The stored house number is 1 and the typed one 4217, so the request shows which was used: WPT
// has to take over the field still being edited before it starts the search.
TEST(FindAddressUnit, WaypointKeyWhileTypingSearchesWithTheTypedNumber) {
  tUnitRun unit;
  ASSERT_TRUE(SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(1, true, true)));
  ASSERT_NE(StartScripted(unit), nullptr);
  // Without an answer the working box stays in front, so its text and the request can be examined
  // at leisure.
  Script().Reply(search::kFindAddress, tReplyMode::kNever);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  Keys(unit, {tUnitRun::kEnter});
  ASSERT_TRUE(ProbeFront(unit).Labelled("Address")->editing);
  ASSERT_TRUE(WriteField(unit, 0, "4217"));
  Keys(unit, {tUnitRun::kWaypoint});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(box.title, "Working...");
  EXPECT_EQ(OneLine(box.boxText), "Finding street address.  Please wait.");
  EXPECT_EQ(box.picture, 70);
  EXPECT_FALSE(box.exitCloses);
  const std::vector<tRecordedCommand> asked = Script().CommandsOf(search::kFindAddress);
  ASSERT_EQ(asked.size(), 1u);
  // The script stores requests by their base type. The cast gives null if another kind was
  // recorded under this code, so it is checked before the payload is read.
  const auto* request = dynamic_cast<const search::tFindAddressRequest*>(asked[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload.houseNumber, 4217);
  EXPECT_EQ(request->payload.street.name.ToUtf8(), "MAIN ST");
  EXPECT_TRUE(request->payload.place.text1.IsEmpty()) << "any city: an empty place";
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindAddressUnit, ALateAnswerAfterTheScreenWentOpensNothing) {
  tUnitRun unit;
  ASSERT_TRUE(SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(1, true, true)));
  ASSERT_NE(StartScripted(unit), nullptr);
  // The held answer has one row on purpose: if the closed screen still acted on it, an Addresses
  // list would open. An empty answer would test only the error box.
  ScriptAddresses({{1, North(0.2)}}, false, tReplyMode::kAfterClose);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  Keys(unit, {tUnitRun::kWaypoint});
  ASSERT_EQ(ProbeFront(unit).id, kMessageBoxId);
  // The working box refuses EXIT: the box goes first, then the screen.
  Keys(unit, {tUnitRun::kExit});
  ASSERT_EQ(ProbeFront(unit).id, kMessageBoxId);
  // EXIT does not close this box, so the test removes it through the group manager, and only then
  // does EXIT reach the Find Address screen below.
  ASSERT_TRUE(RunOnUnitTask(unit, [] { ui::framework::tGroupManagerClient().CloseWindow(ui::framework::kMessageBoxWindow); }));
  unit.Settle();
  Keys(unit, {tUnitRun::kExit});
  // Noted before the held answer is released, so any window the late answer opened would show as a
  // different id in front.
  const int32_t under = ProbeFront(unit).id;
  ASSERT_NE(under, kFindAddressId);
  Script().ReleaseHeld();
  unit.Settle();
  EXPECT_EQ(ProbeFront(unit).id, under) << "no Addresses list, no box";
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindAddressUnit, AnEmptyAnswerGivesTheErrorAndTheScreenStays) {
  tUnitRun unit;
  ASSERT_TRUE(SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(1, true, true)));
  ASSERT_NE(StartScripted(unit), nullptr);
  ScriptAddresses({}, false, tReplyMode::kAtOnce);
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  Keys(unit, {tUnitRun::kWaypoint});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(OneLine(box.boxText), "The address could not be found.");
  Keys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, kFindAddressId);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the Addresses list ---------------------------------------------------------------------------

// Find Address answered with rows 0.6 and 0.4 nm away, in that order, and
// the maximum-reached flag.
tRecordingOpener* OpenAddressesList(tUnitRun& unit) {
  // Returns with the limit notice in front, not the list, because the answer sets the
  // maximum-reached flag. Callers that want the list advance the clock by more than 3000 ms first.
  // The stored record already has a street, so WPT can search straight away.
  if (!SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(1, true, true))) return nullptr;
  tRecordingOpener* opener = StartScripted(unit);
  if (!opener) return nullptr;
  // The farther row comes first in the answer, so the order 4, 6 in the list can only come from
  // the screen sorting by distance.
  ScriptAddresses({{6, North(0.6)}, {4, North(0.4)}}, true, tReplyMode::kAtOnce);
  if (!OpenById(unit, 1, kFindAddressId)) return nullptr;
  Keys(unit, {tUnitRun::kWaypoint});
  return opener;
}

TEST(AddressesUnit, NearerFirstAndTheLimitNoticeGoesAfterThreeSeconds) {
  tUnitRun unit;
  ASSERT_NE(OpenAddressesList(unit), nullptr);
  const tWindowProbe notice = ProbeFront(unit);
  ASSERT_EQ(notice.id, kMessageBoxId);
  EXPECT_EQ(notice.title, "Notice");
  EXPECT_EQ(OneLine(notice.boxText),
            "Address search returned the maximum number of items. Please narrow your search by "
            "entering a city if the desired address is not found.");
  EXPECT_EQ(notice.picture, 70);
  EXPECT_EQ(notice.timeoutMs, 3000);
  // The two steps fall on either side of the 3000 ms limit: after 2000 ms the notice must still be
  // up, and at 3100 ms in all it must be gone.
  ASSERT_TRUE(unit.AdvanceClock(2000));
  EXPECT_EQ(ProbeFront(unit).id, kMessageBoxId) << "still up after 2 s";
  ASSERT_TRUE(unit.AdvanceClock(1100));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kAddressesId);
  EXPECT_EQ(w.title, "Addresses");
  EXPECT_EQ(Cells(w), (std::vector<std::string>{"4 N MAIN ST\nSPRINGFIELD, OK  74101",
                                                "6 N MAIN ST\nSPRINGFIELD, OK  74101"}));
  ASSERT_EQ(unit.Close(), 0);
}

// A model whose feature word 4 is the value given.
std::string ModelOfFeature4(int32_t value) {
  // Tries the families in turn and returns the first model that ModelWith can name for this value.
  // An empty string means none was found, so callers check for it before building a unit.
  for (int32_t family = 0; family <= 4; ++family) {
    const std::string model = ModelWith(family, -1, value);
    if (!model.empty()) return model;
  }
  return "";
}

// The map page the cursor is on.
int16_t CursorPage(tUnitRun& unit) {
  // Stays -1 if the task did not run, so a failed read cannot pass for page 0.
  int16_t page = -1;
  RunOnUnitTask(unit, [&] { page = ui::screens::common::MapCursorSnapshot().page; });
  return page;
}

// Each case sets a starting range and a model, and expects a range and a layout group. 5000 is cut
// to 2000 while 800 is already below the limit and stays; feature value 0 leads to group 1, and 1
// to group 2.
TEST(AddressesUnit, FindShowsTheRowOnTheMapPageAtMost2000AndTheListStays) {
  struct tCase {
    double range;
    int32_t feature4;
    int32_t group;
  } const cases[] = {{5000.0, 0, 1}, {800.0, 1, 2}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.range);
    const std::string model = ModelOfFeature4(c.feature4);
    ASSERT_FALSE(model.empty());
    tUnitRun unit(model);
    // Metric units: 2000 m and 800 m are ranges of the map page's table.
    ASSERT_TRUE(StoreSettings(unit, [] {
      kernel::tUnitsSettings units;
      kernel::LoadUnitsSettings(units);
      units.distance = units.distance2 = 2;
      kernel::SaveUnitsSettings(units);
    }));
    tRecordingOpener* opener = OpenAddressesList(unit);
    ASSERT_NE(opener, nullptr);
    ASSERT_TRUE(unit.AdvanceClock(3100));
    ASSERT_EQ(ProbeFront(unit).id, kAddressesId);
    // Puts the cursor 5 nm away before the find, so the position found afterwards cannot be left
    // over from the setup.
    ASSERT_TRUE(SetMapCursor(unit, false, North(5), 0));
    RunOnUnitTask(unit, [&] {
      map::tMapPageSettings s;
      // Loads the settings before changing two of them, so the save leaves the rest of the page's
      // entry as it was.
      map::LoadMapPageSettings(0, s);
      s.range = c.range;
      s.mode = map::kMapModeNone;
      map::SaveMapPageSettings(0, s, false);
    });
    // DOWN leaves the nearer row, house 4, for house 6. That is why the cursor and the centre are
    // expected 0.6 nm north and not 0.4.
    Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_EQ(box.id, kMessageBoxId);
    EXPECT_EQ(box.title, "Question");
    EXPECT_EQ(OneLine(box.boxText), "Please choose an option.");
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"Find", "Go To"}));
    EXPECT_EQ(box.focusedButton, 1);
    EXPECT_EQ(box.picture, 72);
    Keys(unit, {tUnitRun::kEnter});
    const map::tMapPageSettings s = MapPage(unit, 0);
    EXPECT_DOUBLE_EQ(s.range, std::min(c.range, 2000.0));
    EXPECT_TRUE(s.cursorUp);
    EXPECT_EQ(s.cursorPos, North(0.6)) << "the second row";
    EXPECT_EQ(s.centrePos, North(0.6));
    // The user data event may arrive some time after the key has been handled, so the test waits
    // for it instead of checking once.
    EXPECT_TRUE(unit.RunUntil(10, [&] { return Answered(opener, kSystemEventUserData); }));
    int32_t group = -1;
    RunOnUnitTask(unit, [&] { userdata::tDataStorageClient().GetActiveLayoutGroup(group); });
    EXPECT_EQ(group, c.group);
    EXPECT_EQ(ProbeFront(unit).id, kAddressesId) << "the list stays";
    ASSERT_EQ(unit.Close(), 0);
  }
}

TEST(AddressesUnit, GoToNavigatesToTheRowAndClosesTheScreens) {
  tUnitRun unit;
  ASSERT_NE(OpenAddressesList(unit), nullptr);
  ASSERT_TRUE(unit.AdvanceClock(3100));
  ASSERT_EQ(ProbeFront(unit).id, kAddressesId);
  // ENT on the first row opens the question, RIGHT moves from "Find" to "Go To", and the last ENT
  // takes it. The row is house 4, the nearer of the two.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kRight, tUnitRun::kEnter});
  const int32_t front = ProbeFront(unit).id;
  EXPECT_NE(front, kAddressesId);
  EXPECT_NE(front, kFindAddressId);
  EXPECT_NE(front, kMessageBoxId);
  const navigation::tNavTarget target = Target(unit);
  EXPECT_TRUE(target.navigating);
  EXPECT_EQ(target.name.ToUtf8(), "4 N MAIN ST");
  // The target is kept as a geographic position, so the way there and back through Mercator can
  // lose a unit to rounding. A difference of less than 2 allows for that.
  EXPECT_LT(std::abs(GeoToMercator(target.to).northing - North(0.4).northing), 2);
  ASSERT_EQ(unit.Close(), 0);
}

// ---- Find Intersection ------------------------------------------------------------------------

TEST(FindIntersectionUnit, FirstUseShowsNoneAndAnyAndStoresThePostalCode) {
  tUnitRun unit;
  ASSERT_NE(StartScripted(unit), nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindIntersectionId);
  EXPECT_EQ(w.title, "");
  EXPECT_EQ(w.Labelled("First Street")->text, "None");
  EXPECT_EQ(w.Labelled("Second Street")->text, "None");
  EXPECT_EQ(w.Labelled("City")->text, "Any");
  // "Find Intersection" with neither street names the first.
  Keys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_EQ(box.id, kMessageBoxId);
  EXPECT_EQ(OneLine(box.boxText), "The first street selection has not been set.");
  // The first EXIT closes the error box, the second the screen, so the defaults checked below are
  // the ones left after a normal exit.
  Keys(unit, {tUnitRun::kExit, tUnitRun::kExit});
  ASSERT_EQ(unit.Close(), 0);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(ReadSettingsRecord(unit, kStreetsRecord, 0, stored));
  EXPECT_EQ(stored, StreetsRecord("", ""));
}

TEST(FindIntersectionUnit, SecondStreetMissingIsNamed) {
  tUnitRun unit;
  ASSERT_TRUE(SeedSettingsRecord(unit, kStreetsRecord, 0, StreetsRecord("FIRST AVE", "")));
  ASSERT_NE(StartScripted(unit), nullptr);
  ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  Keys(unit, {tUnitRun::kUp, tUnitRun::kEnter});
  EXPECT_EQ(OneLine(ProbeFront(unit).boxText), "The second street selection has not been set.");
  // Checks for commands of every kind: with the second street missing, neither street search may
  // start.
  EXPECT_TRUE(Script().Commands().empty());
  ASSERT_EQ(unit.Close(), 0);
}

// WPT chooses the search from the streets that are set. With only the first it asks for the
// streets of that name; once the second is picked it asks for the crossings of the two.
TEST(FindIntersectionUnit, WaypointKeySearchesTheStreetThenAfterASecondPickTheCrossings) {
  tUnitRun unit;
  ASSERT_GT(PutScenariosOnCard(unit, {search_test::IntersectionsScenario()}), 0);
  ASSERT_TRUE(SeedSettingsRecord(unit, kStreetsRecord, 0, StreetsRecord("FIRST AVE", "")));
  ASSERT_NE(StartScripted(unit), nullptr);
  Script().Reply(search::kFindCrossingStreets, tReplyMode::kNever);
  Script().Reply(search::kFindStreetIntersections, tReplyMode::kNever);
  ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  Keys(unit, {tUnitRun::kWaypoint});
  tWindowProbe box = ProbeFront(unit);
  EXPECT_EQ(box.title, "Working...");
  EXPECT_EQ(OneLine(box.boxText), "Finding street.  Please wait.");
  std::vector<tRecordedCommand> streets = Script().CommandsOf(search::kFindCrossingStreets);
  ASSERT_EQ(streets.size(), 1u);
  const auto* street = dynamic_cast<const search::tFindCrossingStreetsRequest*>(streets[0].request.Get());
  ASSERT_NE(street, nullptr);
  EXPECT_EQ(street->payload.street.name.ToUtf8(), "FIRST AVE");
  EXPECT_EQ(street->payload.choice.kind, 1);
  EXPECT_EQ(street->payload.choice.flag, 1);
  EXPECT_EQ(street->payload.choice.text.ToUtf8(), "00000");

  // The search is set not to answer, so nothing else would take the working box away, and the keys
  // that follow must reach the screen.
  ASSERT_TRUE(RunOnUnitTask(unit, [] { ui::framework::tGroupManagerClient().CloseWindow(ui::framework::kMessageBoxWindow); }));
  unit.Settle();
  // The second street through the finder: it starts on the first name.
  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter});
  ASSERT_EQ(ProbeFront(unit).id, kFindByNameId);
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter});
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kFindIntersectionId);
  // The second street is whatever the finder starts on in the scenario map, so its name is read
  // from the screen and compared with the request instead of being written into the test.
  const std::string second = w.Labelled("Second Street")->text;
  EXPECT_NE(second, "None");
  Keys(unit, {tUnitRun::kWaypoint});
  box = ProbeFront(unit);
  EXPECT_EQ(OneLine(box.boxText), "Finding street intersection.  Please wait.");
  const std::vector<tRecordedCommand> crossings = Script().CommandsOf(search::kFindStreetIntersections);
  ASSERT_EQ(crossings.size(), 1u);
  const auto* crossing =
      dynamic_cast<const search::tFindStreetIntersectionsRequest*>(crossings[0].request.Get());
  ASSERT_NE(crossing, nullptr);
  EXPECT_EQ(crossing->payload.first.ToUtf8(), "FIRST AVE");
  EXPECT_EQ(crossing->payload.second.ToUtf8(), second);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(FindIntersectionUnit, NoRowsGiveTheTwoErrors) {
  tUnitRun unit;
  ASSERT_TRUE(SeedSettingsRecord(unit, kStreetsRecord, 0, StreetsRecord("FIRST AVE", "SECOND ST")));
  ASSERT_NE(StartScripted(unit), nullptr);
  ScriptNoStreets();
  ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  // The key lists count from "First Street": one UP reaches "Find Intersection", two reach "Find
  // First Street".
  struct tCase {
    std::vector<int32_t> keys;
    const char* text;
  } const cases[] = {
      {{tUnitRun::kUp, tUnitRun::kUp, tUnitRun::kEnter}, "No streets found."},
      {{tUnitRun::kUp, tUnitRun::kEnter}, "No intersections found."},
  };
  for (const tCase& c : cases) {
    Keys(unit, c.keys);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_EQ(box.id, kMessageBoxId) << c.text;
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(OneLine(box.boxText), c.text);
    Keys(unit, {tUnitRun::kExit});
    ASSERT_EQ(ProbeFront(unit).id, kFindIntersectionId) << "the screen stays";
    // Back on "First Street" for the next case.
    Keys(unit, {tUnitRun::kExit});
    // Leaving and reopening puts the focus back on the first field. Without this the second case
    // would start from the button just pressed and its single UP would land elsewhere.
    ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  }
  ASSERT_EQ(unit.Close(), 0);
}

// ---- the scenario maps end to end ------------------------------------------------------------------

TEST(StreetFindsUnit, AnAddressIsFoundListedShownAndNavigatedTo) {
  // The search is not scripted here, so the answer comes from the map on the card, and the test
  // waits for the working box to go instead of settling once.
  tUnitRun unit;
  ASSERT_GT(PutScenariosOnCard(unit, {search_test::AddressScenario()}), 0);
  ASSERT_TRUE(SeedSettingsRecord(unit, kAddressRecord, 0, AddressRecord(150, true, true)));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  Keys(unit, {tUnitRun::kWaypoint});
  ASSERT_TRUE(unit.RunUntil(20, [&] { return ProbeFront(unit).id != kMessageBoxId; }));
  // Passes the 3000 ms that a limit notice stays up, so that it does not cover the list if the
  // search returned one.
  unit.AdvanceClock(3100);
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kAddressesId);
  const std::vector<std::string> cells = Cells(w);
  ASSERT_FALSE(cells.empty());
  EXPECT_NE(std::find(cells.begin(), cells.end(), "150 MAIN ST\nSPRINGFIELD, MISSOURI, USA  65801"),
            cells.end());
  // The nearest row need not be number 150, so the test keeps the first line of whichever row is
  // on top. "Go To" must later give the target that same name.
  const std::string first = cells[0].substr(0, cells[0].find('\n'));
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter});
  // Asks which page the cursor is on, since this test, unlike the scripted one, has not placed it
  // on page 0.
  EXPECT_TRUE(MapPage(unit, CursorPage(unit)).cursorUp);
  EXPECT_EQ(ProbeFront(unit).id, kAddressesId) << "kept under the map page";
  // Found again, and navigated to.
  Keys(unit, {tUnitRun::kExit, tUnitRun::kExit});
  ASSERT_TRUE(OpenById(unit, 1, kFindAddressId));
  Keys(unit, {tUnitRun::kWaypoint});
  ASSERT_TRUE(unit.RunUntil(20, [&] { return ProbeFront(unit).id != kMessageBoxId; }));
  unit.AdvanceClock(3100);
  ASSERT_EQ(ProbeFront(unit).id, kAddressesId);
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kRight, tUnitRun::kEnter});
  EXPECT_EQ(Target(unit).name.ToUtf8(), first);
  EXPECT_NE(ProbeFront(unit).id, kFindAddressId);
  ASSERT_EQ(unit.Close(), 0);
}

TEST(StreetFindsUnit, StreetsAndCrossingsAreFoundListedAndShown) {
  tUnitRun unit;
  ASSERT_GT(PutScenariosOnCard(unit, {search_test::IntersectionsScenario()}), 0);
  ASSERT_TRUE(SeedSettingsRecord(unit, kStreetsRecord, 0, StreetsRecord("FIRST AVE", "SECOND ST")));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  // "Find First Street".
  Keys(unit, {tUnitRun::kUp, tUnitRun::kUp, tUnitRun::kEnter});
  ASSERT_TRUE(unit.RunUntil(20, [&] { return ProbeFront(unit).id == kStreetsFoundId; }));
  tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Streets Found");
  std::vector<std::string> cells = Cells(w);
  EXPECT_NE(std::find(cells.begin(), cells.end(), "FIRST AVE, SPRINGFIELD, MISSOURI, USA 00501"),
            cells.end());
  // ENT shows the place at once and closes the list with its opener.
  Keys(unit, {tUnitRun::kEnter});
  int32_t front = ProbeFront(unit).id;
  EXPECT_NE(front, kStreetsFoundId);
  EXPECT_NE(front, kFindIntersectionId);

  ASSERT_TRUE(OpenById(unit, 1, kFindIntersectionId));
  // The record still holds both streets after reopening, so WPT goes for the crossings and the
  // Intersections list opens, not Streets Found.
  Keys(unit, {tUnitRun::kWaypoint});
  ASSERT_TRUE(unit.RunUntil(20, [&] { return ProbeFront(unit).id == kIntersectionsId; }));
  w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Intersections");
  cells = Cells(w);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(OneLine(cells[0]), "FIRST AVE + SECOND ST SPRINGFIELD  00501");
  // Unlike Streets Found, this list asks "Find" or "Go To" first, so RIGHT is needed before the
  // second ENT.
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kRight, tUnitRun::kEnter});
  EXPECT_EQ(Target(unit).name.ToUtf8(), "FIRST AVE + SECOND ST");
  front = ProbeFront(unit).id;
  EXPECT_NE(front, kIntersectionsId);
  EXPECT_NE(front, kFindIntersectionId);
  ASSERT_EQ(unit.Close(), 0);
}

// An Intersections row longer than the column wraps to it.
TEST(IntersectionsUnit, ALongRowWrapsTo209Pixels) {
  tUnitRun unit;
  tRecordingOpener* opener = StartScripted(unit);
  ASSERT_NE(opener, nullptr);
  // Builds the row by hand and opens the list directly, with the recording opener in the place of
  // Find Intersection, because the test needs names long enough to wrap.
  search::tStreetIntersectionList rows;
  ASSERT_TRUE(rows.Allocate(1));
  rows.At(0)->first.name = T("MARTIN LUTHER KING JR");
  rows.At(0)->first.second = T("BLVD");
  rows.At(0)->second.name = T("WASHINGTON");
  rows.At(0)->second.second = T("AVE");
  rows.At(0)->place = search::tNameQuad{T("SPRINGFIELD"), T("GREENE"), T("MO"), T("USA")};
  rows.At(0)->postalCode = T("65801");
  ASSERT_TRUE(RunOnUnitTask(unit, [&] {
    // The opener's lock is held for the whole call, as it is passed in by reference while it may
    // also be receiving events.
    kernel::tMutexGuard guard(*opener->Lock());
    ui::screens::find::OpenIntersections(*opener, rows);
  }));
  unit.Settle();
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kIntersectionsId);
  const std::vector<std::string> cells = Cells(w);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_NE(cells[0].find('\n'), std::string::npos);
  // Wrapping may only turn spaces into line breaks, so putting the spaces back must give the whole
  // row with nothing cut off.
  EXPECT_EQ(OneLine(cells[0]), "MARTIN LUTHER KING JR BLVD + WASHINGTON AVE SPRINGFIELD, MO  65801");
  ASSERT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace street_finds_test
}  // namespace screens_kit
