// Where the data fields' values come from: the Data Viewer's read interface,
// the value behind a data-field reference (over the real EventGenerator and
// GPS object), the reference's stored form and the viewer's field array.
#include "ui/pages/data_field_sources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_field_fixture.h"
#include "navigation/nav_fixture.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "userdata/value_types.h"

namespace ui::pages {
namespace {

// ---- The Data Viewer's read interface over a table of two sources -----------------------

class ViewerTest : public DataFieldTest {
 protected:
  // The table gets two value lists of different length: GPS, reached under key {0, 0}, holds kinds
  // 0, 1 and 3 at places 0, 1 and 2, and Beacon under {4, 2} holds kind 6 alone. With kind 2
  // absent, a place in the list and a kind number stop being the same from place 2 on.
  ViewerTest() {
    tDataSource gps(navigation::kGpsDevice, tString::FromText("GPS"));
    state_.table.AddSource(gps);
    tDataSource second(navigation::kGpsDevice, tString::FromText("Beacon"));
    second.id = 4;
    second.index = 2;
    state_.table.AddSource(second);
    // A number is its kind plus a half, so 1.5 in a result can come from kind 1 of this source and
    // from no other entry of the table.
    for (int32_t kind : {0, 1, 3})
      state_.table.UpdateSourceValue({0, 0}, tDataValue(kind, 1, kind + 0.5));
    state_.table.UpdateSourceValue({4, 2}, tDataValue(6, 1, 2.0));
    state_.internal.name = tString::FromText("Internal Sensors");
    state_.internal.values.Update(tDataValue(33, 1, 301));
    Navigating();
    state_.navigation.distance = 3.25;
    state_.navigation.odometer = 88;
  }
};

// One row joins a category and source number with what the five calls must give for them. The
// range's first end is fed back as the position, so firstKind and firstNumber depend on it, while
// secondKind belongs to the fixed position 1.
struct tViewerCase {
  int32_t category, n;
  int32_t count;
  tDataSourceKey key;
  const char* name;
  int32_t first, last;  // -7: left as it was
  // The value at the range's first position (or kind), and at position 1.
  int32_t firstKind;
  double firstNumber;
  int32_t secondKind;
};

// Ranges are half open: the three GPS values give 0 to 3. In categories 0 and 5 a position is a
// place in a value list; in 1 to 4 it is the kind itself, so category 3 starts at kind 22, the
// odometer's 88. There position 1 yields kind 1 although it lies outside the range, so the value
// call does not enforce the range. Source numbers 2 and -1 name no source and give the key {-1,
// 255}, an empty range and kind 35.
TEST_F(ViewerTest, FiveOperationsOverTheCategories) {
  // clang-format off
  const std::vector<tViewerCase> cases = {
      {0, 0, 2, {0, 0}, "GPS", 0, 3, 0, 0.5, 1},
      {0, 1, 2, {4, 2}, "Beacon", 0, 1, 6, 2.0, 35},
      {0, 2, 2, {-1, 255}, "", 0, 0, 35, 0, 35},
      {0, -1, 2, {-1, 255}, "", 0, 0, 35, 0, 35},
      {1, 0, 1, {0, 0}, "Unknown Device", 7, 15, 7, 0, 1},
      {2, 0, 1, {0, 0}, "Unknown Device", 15, 22, 15, 0, 1},
      {3, 5, 1, {0, 0}, "Unknown Device", 22, 27, 22, 88, 1},
      {4, 0, 1, {0, 0}, "Unknown Device", 27, 31, 27, 0, 1},
      {5, 0, 1, {0, 0}, "Internal Sensors", 0, 3, 31, 0, 32},
      {5, 9, 1, {0, 0}, "Internal Sensors", 0, 3, 31, 0, 32},
      {6, 0, 1, {0, 0}, "Unknown Device", 0, -7, 35, 0, 35},
  };
  // clang-format on
  for (const tViewerCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "category " << c.category << " source " << c.n);
    EXPECT_EQ(DataSourceCount(c.category), c.count);
    EXPECT_TRUE(DataSourceKey(c.category, c.n) == c.key);
    EXPECT_EQ(DataSourceName(c.category, c.n).ToUtf8(), c.name);
    // Starting both ends at -7 shows which of them a call writes: category 6 sets first to 0 and
    // leaves last alone.
    int32_t first = -7, last = -7;
    DataSourceKindRange(c.category, c.n, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    const tDataValue v = DataSourceValue(c.category, c.n, first);
    EXPECT_EQ(v.kind, c.firstKind);
    EXPECT_EQ(v.number, c.firstNumber);
    EXPECT_EQ(DataSourceValue(c.category, c.n, 1).kind, c.secondKind);
    EXPECT_EQ(state_.lock.LockCount(), 0) << "each call releases the lock";
  }
  // Built-in categories walk kinds: the distance is a navigation value.
  EXPECT_EQ(DataSourceValue(1, 0, 13).number, 3.25);
  EXPECT_TRUE(DataSourceValue(1, 0, 13).valid);
  // Beyond a value list.
  EXPECT_EQ(DataSourceValue(0, 0, 3).kind, 35);
  // Place 3 is the range's upper end here too, so a loop that included it would get kind 35
  // instead of a sensor value.
  EXPECT_EQ(DataSourceValue(5, 0, 3).kind, 35);
  EXPECT_EQ(DataSourceValue(5, 0, 2).number, 301);
}

TEST_F(ViewerTest, TheValueOfAReferenceComesByItsGroup) {
  // Group 0 under the GPS client's key, whatever the reference names.
  state_.gpsKey = {4, 2};
  // The reference names {0, 0}, yet 2.0 is Beacon's number: for this kind the source and index of
  // the reference are passed over.
  tDataValue v = DataFieldValue({0, 0, 6});
  EXPECT_EQ(v.number, 2.0);
  EXPECT_TRUE(v.valid);
  // The key has to be fetched while the lock is not held; moving that call into the locked part of
  // DataFieldValue fails here.
  EXPECT_FALSE(state_.keyAskedUnderLock);
  v = DataFieldValue({4, 2, 1});
  // Beacon has no kind 1. The result still carries the kind that was asked for and is merely
  // marked invalid.
  EXPECT_EQ(v.kind, 1);
  EXPECT_FALSE(v.valid);
  state_.gpsKey = {0, 7};
  // No source was added with index 7, but the key {0, 7} still reaches the GPS source with id 0
  // and its 1.5.
  EXPECT_EQ(DataFieldValue({4, 2, 1}).number, 1.5);
  // No source under the key: the kind's default value.
  state_.gpsKey = {12, 0};
  v = DataFieldValue({0, 0, 1});
  EXPECT_EQ(v.kind, 1);
  EXPECT_FALSE(v.valid);
  // Group 5 from the internal source, the others built in.
  EXPECT_EQ(DataFieldValue({-1, 255, 33}).number, 301);
  EXPECT_EQ(DataFieldValue({-1, 255, 13}).number, 3.25);
  EXPECT_EQ(DataFieldValue({-1, 255, 35}).kind, 35);
  EXPECT_EQ(state_.lock.LockCount(), 0);
}

// ---- Over the real EventGenerator and GPS object ------------------------------------------

// The navigation results' neighbours: the GPS object for its key, nothing else.
class tGpsKeyPorts final : public navigation::tQuietResultsPorts {
 public:
  // The key is read from the GPS object at each call and not kept here, so a change made through
  // another tGpsClient is seen by the next call.
  tDataSourceKey GpsFixState() override {
    tDataSourceKey key;
    tGpsClient().GetFixState(key.id, key.index);
    return key;
  }
  void SetGpsFixState(tDataSourceKey key) override { tGpsClient().SetFixState(key.id, key.index); }
};

// Runs the field sources against the real objects. The GPS object is built before the ports are
// attached, because the ports answer by asking it for its key.
class UnitSourcesTest : public navigation::NavigationFixture {
 protected:
  UnitSourcesTest() {
    positioning::gGps.Build();
    navigation::gEventGenerator->Results().SetPorts(&ports_);
  }
  // The results must let go of the ports first: ports_ is destroyed right after this body, before
  // the base fixture is torn down, and the ports reach into the GPS object destroyed on the next
  // line.
  ~UnitSourcesTest() override {
    navigation::gEventGenerator->Results().SetPorts(nullptr);
    positioning::gGps.Destroy();
  }
  static navigation::tEventGenerator& Events() { return *navigation::gEventGenerator; }

  tGpsKeyPorts ports_;
};

// The stages build on one another and cannot be reordered: the first check needs a table without
// sources, and once the key names the second source, the first one's values no longer reach the
// fields.
TEST_F(UnitSourcesTest, TheGpsSourceAndTheInternalSensorsFeedTheFields) {
  // Before the GPS source is registered: nothing, and nothing fails.
  EXPECT_FALSE(DataFieldValue({0, 0, kSpeedField}).valid);
  Events().Results().ConnectGps(tMailAddress{3, 1});
  // After start: the six defaults, whatever source the reference names.
  for (int32_t kind : {0, 1, 3, 4, 5, 6}) {
    const tDataValue v = DataFieldValue({17, 9, kind});
    EXPECT_EQ(v.kind, kind);
    EXPECT_FALSE(v.valid) << kind;
    EXPECT_EQ(v.number, 0) << kind;
  }
  EXPECT_EQ(DataSourceCount(0), 1);
  EXPECT_EQ(DataSourceName(0, 0).ToUtf8(), "GPS");
  int32_t first = -1, last = -1;
  DataSourceKindRange(0, 0, first, last);
  // The upper end equals the number of defaults checked above, six, although their highest kind is
  // also 6; kind 2 is the one left out.
  EXPECT_EQ(last, 6);

  // A fix: its values.
  navigation::tNavigationResult fix;
  fix.present = fix.positionValid = fix.altitudeValid = 1;
  fix.position = Here();
  fix.altitude = 321;
  fix.speed = 7.5;
  fix.track = 1.25;
  fix.epe = 24;
  Events().Results().OnNavigationData(fix, Here(), Here());
  // The numbers all differ, so a value filed under the wrong kind shows up. Kinds 3 and 4 split
  // the one position into latitude and longitude.
  const struct {
    int32_t kind;
    double number;
  } values[] = {{0, 321}, {1, 7.5}, {3, Here().latitude}, {4, Here().longitude},
                {5, 24},  {6, 1.25}};
  for (const auto& e : values) {
    const tDataValue v = DataFieldValue({-1, 255, e.kind});
    EXPECT_TRUE(v.valid) << e.kind;
    EXPECT_EQ(v.number, e.number) << e.kind;
  }

  // A second source, and the GPS object naming it: its values.
  {
    // The table is changed with the lock held. The braces end the guard before the reads below,
    // and the lock count is expected to be back at 0 at the end of the test.
    tMutexGuard guard(Events().Lock());
    tDataSource beacon(navigation::kGpsDevice, tString::FromText("Second"));
    beacon.id = 9;
    beacon.index = 1;
    Events().Results().Sources().AddSource(beacon);
    Events().Results().Sources().UpdateSourceValue({9, 1}, tDataValue(kSpeedField, 1, 42));
  }
  tGpsClient().SetFixState(9, 1);
  EXPECT_EQ(DataFieldValue({0, 0, kSpeedField}).number, 42);
  // The first source still has the altitude 321, but a kind missing from the named source is not
  // filled in from another one.
  EXPECT_FALSE(DataFieldValue({0, 0, kAltitudeField}).valid);

  // The internal sensors: the battery level the power check stores.
  EXPECT_FALSE(DataFieldValue({-1, 255, kVoltageField}).valid);
  {
    tMutexGuard guard(Events().Lock());
    Events().InternalSensors().Source().values.Update(tDataValue(kVoltageField, 1, 287));
  }
  const tDataValue battery = DataFieldValue({-1, 255, kVoltageField});
  EXPECT_TRUE(battery.valid);
  EXPECT_EQ(battery.number, 287);
  // Storing the voltage makes that one kind valid; its neighbour in the internal source stays as
  // it was.
  EXPECT_FALSE(DataFieldValue({-1, 255, kInternalTempField}).valid);
  EXPECT_EQ(DataSourceName(5, 0).ToUtf8(), "Internal Sensors");

  // Built-in kinds from the navigation state.
  Events().SetOdometer(12.5);
  const tDataValue odometer = DataFieldValue({-1, 255, kOdometerField});
  EXPECT_TRUE(odometer.valid);
  EXPECT_EQ(odometer.number, 12.5);
  // A fix alone does not make the distance valid, whereas the odometer needs nothing but its own
  // setting.
  EXPECT_FALSE(DataFieldValue({-1, 255, kDistanceField}).valid);
  EXPECT_EQ(Events().Lock().LockCount(), 0);
}

TEST_F(UnitSourcesTest, BuiltInValuesFollowTheNavigationResultsAndTheClock) {
  EXPECT_FALSE(BuiltInDataValue(kLocalTimeField).valid);
  // Noon of the given day in seconds. Local time is passed as one hour more, so the two clock
  // fields must differ by 3600 and exchanged arguments would be noticed.
  const int32_t utc = DaysFromDate(2024, 3, 23) * kSecondsPerDay + 12 * 3600;
  Events().Results().OnSecondTick(tDateTime(utc), tDateTime(utc + 3600));
  const tDataValue local = BuiltInDataValue(kLocalTimeField);
  EXPECT_TRUE(local.valid);
  EXPECT_EQ(local.number, utc + 3600);
  EXPECT_EQ(BuiltInDataValue(kUtcTimeField).number, utc);
  EXPECT_TRUE(BuiltInDataValue(kHoursUsedField).valid);
  EXPECT_FALSE(BuiltInDataValue(kBearingField).valid);
}

TEST_F(UnitSourcesTest, FieldsFormatUnderTheEventGeneratorsLock) {
  Events().Results().ConnectGps(tMailAddress{3, 1});
  navigation::tNavigationResult fix;
  fix.present = fix.positionValid = fix.altitudeValid = 1;
  fix.position = Here();
  fix.speed = 7.5;
  Events().Results().OnNavigationData(fix, Here(), Here());
  tDataFieldDisplay display;
  // With this distance unit the speed of 7.5 is shown unconverted, as 7.50 kt.
  display.units.distance = 1;
  tDataFieldText text;
  tDataValue speed = DataFieldValue({0, 0, kSpeedField});
  FormatDataFieldValue(text, display, 0, speed, true);
  EXPECT_EQ(text.valueText.ToUtf8(), "7.50");
  EXPECT_EQ(text.unitText.ToUtf8(), "kt");
  EXPECT_EQ(text.labelText.ToUtf8(), "GS");
  // Not navigating: the bearing's steady placeholder.
  tDataValue bearing = DataFieldValue({0, 0, kBearingField});
  FormatDataFieldValue(text, display, 0, bearing, false);
  EXPECT_EQ(text.valueText.ToUtf8(), "---\xC2\xB0");
  EXPECT_EQ(Events().Lock().LockCount(), 0);
}

// ---- The stored form ---------------------------------------------------------------------

TEST(DataFieldRefStream, WrittenAndReadWithTheLayoutWindowsContentForm) {
  // The kind is stored in two signed bytes: 40000 comes back as 40000 - 65536 = -25536, 0x12345
  // loses its upper part and becomes 0x2345, and -3 survives. The source has four bytes, so 123456
  // is kept whole.
  const struct {
    tDataFieldRef ref;
    int32_t kindBack;
  } cases[] = {{{0, 0, 13}, 13},      {{-1, 255, 35}, 35},     {{7, 3, 1}, 1},
               {{123456, 9, -3}, -3}, {{5, 4, 40000}, -25536}, {{2, 1, 0x12345}, 0x2345}};
  for (const auto& c : cases) {
    tMemoryStream stream;
    WriteDataFieldRef(stream, c.ref);
    // Six bytes, as the window layout's content.
    tMemoryStream layout;
    userdata::tLayoutWindow window;
    window.contentId = c.ref.source;
    window.contentKind = c.ref.kind;
    userdata::WriteLayoutWindowContent(layout, window);
    // Both lengths are asserted before the comparison, so memcmp reads no further than what was
    // written.
    ASSERT_EQ(stream.WritePosition(), 6);
    ASSERT_EQ(layout.WritePosition(), 6);
    EXPECT_EQ(0, std::memcmp(stream.Buffer(), layout.Buffer(), 6));

    stream.SetReadPosition(0);
    // Starting from 99 shows that the index, which has no place in the stored form, is set to 0 by
    // the read and not left at the caller's value.
    tDataFieldRef back{99, 99, 99};
    ReadDataFieldRef(stream, back);
    EXPECT_EQ(back.source, c.ref.source);
    EXPECT_EQ(back.index, 0);
    EXPECT_EQ(back.kind, c.kindBack);
  }
}

// ---- The viewer's field array ------------------------------------------------------------

TEST(DataViewerItems, ElementsByIndexTheEmptyReferenceOutside) {
  tDataViewerItems items;
  EXPECT_EQ(DataViewerItemAt(items, 0), tDataFieldRef());
  ASSERT_TRUE(items.Allocate(12));
  EXPECT_EQ(items.Count(), 12);
  EXPECT_EQ(DataViewerItemAt(items, 11), tDataFieldRef());
  for (int32_t kind = 0; kind < 12; ++kind) items.Set(kind, {0, 0, kind});
  EXPECT_EQ(DataViewerItemAt(items, 5), (tDataFieldRef{0, 0, 5}));
  // This copy is taken before the next Set, so it sees the new element only because both objects
  // refer to one array.
  const tDataViewerItems shared = items;
  items.Set(5, {3, 1, 22});
  EXPECT_EQ(DataViewerItemAt(shared, 5), (tDataFieldRef{3, 1, 22})) << "copies share the array";
  EXPECT_EQ(DataViewerItemAt(items, 12), tDataFieldRef());
  EXPECT_EQ(DataViewerItemAt(items, -1), tDataFieldRef());
  // Setting beyond the end is ignored: the array neither grows nor reports anything.
  items.Set(40, {3, 1, 22});
  EXPECT_EQ(items.Count(), 12);
  // Allocating gives this object an array of its own again, so emptying it does not empty the
  // copy.
  ASSERT_TRUE(items.Allocate(0));
  EXPECT_EQ(items.Count(), 0);
  EXPECT_EQ(DataViewerItemAt(shared, 5), (tDataFieldRef{3, 1, 22}))
      << "the old array stays with its holders";
}

}  // namespace
}  // namespace ui::pages
