// The settings groups as one table: each group's defaults stored when its
// record is missing, a short record extended with the defaults of the
// fields it lacks, every field read and written in its place, and a save
// told to the group's owner. Expected payloads are laid out by the tests'
// own byte writer.
#include "userdata/settings_groups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "kernel/position.h"
#include "temp_folder.h"
#include "userdata/data_storage_task.h"

namespace userdata_test {
namespace {

using namespace userdata;

// What an owner was told, each block as the group writes it.
struct tTold {
  std::string what;
  tBytes block;
  bool operator==(const tTold&) const = default;
};
using tToldLog = std::vector<tTold>;

// Writes the block with its own stream operator, so a told block can be compared byte for byte
// with a payload laid out by hand.
template <class Block>
tBytes BytesOf(const Block& block) {
  return Written([&](tStream& s) { s << block; });
}

// Notes each call as a name and the bytes of its argument, in the order the calls come. The names
// have to match the last column of GroupCases. A switch passed as a bool is noted as one byte,
// which is how its record stores it.
class tRecordingNavigation : public tNavigationSettingsOwner {
 public:
  explicit tRecordingNavigation(tToldLog& log) : log_(log) {}
  void SetAlarmSettings(const tNavAlarmSettings& b) override { log_.push_back({"alarms", BytesOf(b)}); }
  void SetUpTimer(const tTimerSettings& b) override { log_.push_back({"up timer", BytesOf(b)}); }
  void SetDownTimer(const tTimerSettings& b) override { log_.push_back({"down timer", BytesOf(b)}); }
  void SetAlarmClock(const tAlarmClockSettings& b) override { log_.push_back({"alarm clock", BytesOf(b)}); }
  void SetTripCalculator(const tTripCalculatorSettings& b) override {
    log_.push_back({"trip calculator", BytesOf(b)});
  }
  void SetTripData(const tTripData& b) override { log_.push_back({"trip data", BytesOf(b)}); }
  void SetRequireDgps(bool on) override { log_.push_back({"require dgps", tByteBuilder().U8(on)}); }
  void SetAlarmStates(const tNavigationAlarmStates& b) override { log_.push_back({"alarm states", BytesOf(b)}); }
  void SetShowWaasAlarm(bool on) override { log_.push_back({"waas alarm", tByteBuilder().U8(on)}); }
  void SetAviationAlarms(const tAviationAlarmSettings& b) override {
    log_.push_back({"aviation alarms", BytesOf(b)});
  }

 private:
  tToldLog& log_;
};

class tRecordingTrails : public tTrailRecorderSettingsOwner {
 public:
  explicit tRecordingTrails(tToldLog& log) : log_(log) {}
  void SetActiveTrail(int16_t slot) override { log_.push_back({"active trail", tByteBuilder().I16(slot)}); }
  void SetOptions(const tTrailOptions& b) override { log_.push_back({"trail options", BytesOf(b)}); }

 private:
  tToldLog& log_;
};

class tRecordingEvents : public tEventGeneratorSettingsOwner {
 public:
  explicit tRecordingEvents(tToldLog& log) : log_(log) {}
  void OnOdometerSaved(const tDistanceTotals& b) override { log_.push_back({"odometer", BytesOf(b)}); }
  void SetWaypointSymbol(int32_t symbol) override {
    log_.push_back({"waypoint symbol", tByteBuilder().I32(symbol)});
  }
  void OnDemoModeSaved(bool on) override { log_.push_back({"demo mode", tByteBuilder().U8(on)}); }

 private:
  tToldLog& log_;
};

// The queries handed to the unit are plain function pointers and cannot reach the fixture, so the
// values they return are kept at file scope. The string must stay unchanged while a pointer from
// StoreFile is in use.
std::string gStoreFile;
const char* StoreFile() {
  return gStoreFile.c_str();
}
int32_t gFamily = 0;
int32_t Family() {
  return gFamily;
}

// The unit's store over a file of the test's own, started as the unit starts
// it, with recording owners.
class SettingsGroups : public ::testing::Test {
 protected:
  // told_ is declared before the recorders, so the log exists when they bind their references to
  // it.
  SettingsGroups() : navigation_(told_), trails_(told_), events_(told_) {
    gStoreFile = folder_.File("unit.dat");
    gFamily = 0;
    // The file query has to be in place before Restart builds the store and starts it over that
    // file.
    SetUserDataFileQuery(&StoreFile);
    SetModelFamilyQuery(&Family);
    SetSettingsGroupOwners({&navigation_, &trails_, &events_});
    Restart();
  }
  // The owners are unbound while the recorders still live, and the store is destroyed in the body,
  // before folder_ and the other members go. Leaving either to the end of the members would let
  // the unit outlast what it points to.
  ~SettingsGroups() override {
    SetSettingsGroupOwners({});
    SetModelFamilyQuery(nullptr);
    SetUserDataFileQuery(nullptr);
    gUserData.Destroy();
  }
  void Restart() {
    gUserData.Build();
    EXPECT_EQ(StartDataStorage(), 0);
  }
  // Gives the payload as the unit holds it in memory, committed or not, so it says nothing about
  // the file. A record that cannot be loaded gives no bytes, the same as an empty one.
  static tBytes Stored(int32_t id) {
    tMemoryStream payload;
    if (gUserData->settings.LoadSettingsRecord(id, 0, payload) != kStoreDone) return {};
    return tBytes(payload.Buffer(), payload.Buffer() + payload.Size());
  }
  // Puts a payload straight into the settings records without the group's own save function, so it
  // can have a length that function would not write.
  static void Put(int32_t id, const tBytes& payload) {
    ASSERT_EQ(gUserData->settings.SaveSettingsBytes(id, 0, payload.data(), static_cast<int32_t>(payload.size())),
              kStoreDone);
  }

  tTempFolder folder_;
  tToldLog told_;
  tRecordingNavigation navigation_;
  tRecordingTrails trails_;
  tRecordingEvents events_;
};

// One row of the table: the payloads and the calls for a group, with its block type hidden behind
// the two functions so that one loop can run groups of different types.
struct tGroupCase {
  const char* name;
  int32_t id;
  // The stored defaults, and a payload with every field off its default.
  tBytes defaults;
  // Were a field left at its default here, a load or save that skipped it could still give the
  // expected bytes.
  tBytes changed;
  // The width of the first field: a payload of only this much is short.
  size_t firstField;
  // Loads the group into a block of its own.
  std::function<void()> load;
  // Loads the group and saves what it loaded (null: nothing saves it).
  std::function<void()> loadAndSave;
  // Whom a save tells (null: nobody).
  const char* told;
};

// Takes Block from the load function's parameter, so a row names only the function. The pointer is
// copied into the closure, which makes a new block on each call.
template <class Block>
std::function<void()> Loads(void (*load)(Block&)) {
  return [load] {
    Block block;
    load(block);
  };
}
// The save argument is deduced apart from Block, since a save may take a value or a const
// reference where the load takes a plain reference to the same type.
template <class Block, class SaveArg>
std::function<void()> LoadsAndSaves(void (*load)(Block&), void (*save)(SaveArg)) {
  return [load, save] {
    Block block;
    load(block);
    save(block);
  };
}

// Each payload lists its fields in record order. The width of the first field follows from its
// type: 1 for U8, 2 for I16, 4 for I32 and F32, 8 for F64. The defaults of the last position are
// the ones for model family 0, which the fixture sets.
std::vector<tGroupCase> GroupCases() {
  using B = tByteBuilder;
  return {
      {"nav alarms", 24, B().U8(0).F64(0.1737952483806646).U8(1).F64(0.1).U8(1).F64(2.0).U8(1),
       B().U8(1).F64(0.5).U8(0).F64(0.25).U8(0).F64(3.5).U8(0), 1, Loads(&LoadNavAlarmSettings),
       LoadsAndSaves(&LoadNavAlarmSettings, &SaveNavAlarmSettings), "alarms"},
      {"last position", 25, B().F64(0.63092808884).F64(-1.6727756241).F64(700).F64(0),
       B().F64(0.1).F64(0.2).F64(30).F64(4), 8, Loads(&LoadLastPosition),
       LoadsAndSaves(&LoadLastPosition, &SaveLastPosition), nullptr},
      {"active trail", 33, B().I16(-1), B().I16(7), 2, Loads(&LoadActiveTrail),
       LoadsAndSaves(&LoadActiveTrail, &SaveActiveTrail), "active trail"},
      {"up timer", 38, B().U8(0).U8(1).I32(60), B().U8(1).U8(0).I32(900), 1, Loads(&LoadUpTimerSettings),
       LoadsAndSaves(&LoadUpTimerSettings, &SaveUpTimerSettings), "up timer"},
      {"down timer", 39, B().U8(0).U8(1).I32(60), B().U8(1).U8(0).I32(1800), 1, Loads(&LoadDownTimerSettings),
       LoadsAndSaves(&LoadDownTimerSettings, &SaveDownTimerSettings), "down timer"},
      {"alarm clock", 40, B().U8(0).I16(0).I16(0).I16(0), B().U8(1).I16(30).I16(45).I16(6), 1,
       Loads(&LoadAlarmClockSettings), LoadsAndSaves(&LoadAlarmClockSettings, &SaveAlarmClockSettings),
       "alarm clock"},
      {"trip calculator", 41, B().U8(1).F64(4.344881209516615), B().U8(0).F64(9.5), 1,
       Loads(&LoadTripCalculatorSettings),
       LoadsAndSaves(&LoadTripCalculatorSettings, &SaveTripCalculatorSettings), "trip calculator"},
      {"trip data", 42, B().I32(0).F64(0).F64(0).F64(0).I32(0).F64(0),
       B().I32(3600).F64(120.5).F64(20.25).F64(31).I32(77).F64(12.5), 4, Loads(&LoadTripData),
       LoadsAndSaves(&LoadTripData, &SaveTripData), "trip data"},
      {"trail options", 43, B().U8(1).I32(0).I32(3).F64(0.0868976241903323), B().U8(0).I32(2).I32(30).F64(0.5),
       1, Loads(&LoadTrailOptions), LoadsAndSaves(&LoadTrailOptions, &SaveTrailOptions), "trail options"},
      {"require dgps", 65, B().U8(0), B().U8(1), 1, Loads(&LoadRequireDgps),
       LoadsAndSaves(&LoadRequireDgps, &SaveRequireDgps), "require dgps"},
      {"alarm states", 76, B().U8(0).U8(0).U8(0).U8(0), B().U8(1).U8(1).U8(1).U8(1), 1,
       Loads(&LoadNavigationModeFlags), LoadsAndSaves(&LoadNavigationModeFlags, &SaveNavigationModeFlags),
       "alarm states"},
      {"waas alarm", 83, B().U8(0), B().U8(1), 1, Loads(&LoadShowWaasAlarm),
       LoadsAndSaves(&LoadShowWaasAlarm, &SaveShowWaasAlarm), "waas alarm"},
      {"demo mode", 85, B().U8(0), B().U8(1), 1, Loads(&LoadDemoMode),
       LoadsAndSaves(&LoadDemoMode, &SaveDemoMode), "demo mode"},
      {"odometer", 86, B().F64(0).I32(0), B().F64(1234.5).I32(99), 8, Loads(&LoadOdometer),
       LoadsAndSaves(&LoadOdometer, &SaveOdometer), "odometer"},
      {"waypoint symbol", 89, B().I32(10000), B().I32(10042), 4, Loads(&LoadWaypointSymbol),
       LoadsAndSaves(&LoadWaypointSymbol, &SaveWaypointSymbol), "waypoint symbol"},
      {"aviation alarms", 90,
       B().U8(1).F64(2.0).U8(1).F64(0.16666666666666666).U8(1).F64(0.5).U8(1),
       B().U8(0).F64(3.0).U8(0).F64(0.25).U8(0).F64(1.5).U8(0), 1, Loads(&LoadAviationAlarmSettings),
       LoadsAndSaves(&LoadAviationAlarmSettings, &SaveAviationAlarmSettings), "aviation alarms"},
      {"e6b inputs", 92, B().F32(0).F32(0).F32(0).F32(0).F32(0).F32(0),
       B().F32(1).F32(4).F32(5).F32(2).F32(3).F32(6), 4, Loads(&LoadE6BSettings),
       LoadsAndSaves(&LoadE6BSettings, &SaveE6BSettings), nullptr},
      {"map page value", 100, B().I32(120), B().I32(60), 4, Loads(&LoadMapPageValue),
       LoadsAndSaves(&LoadMapPageValue, &SaveMapPageValue), nullptr},
  };
}

TEST_F(SettingsGroups, EveryGroupStoresItsDefaultsExtendsAShortRecordAndTellsItsOwner) {
  const std::vector<tGroupCase> cases = GroupCases();
  // A row added or dropped has to be matched here, so a group cannot leave the table unnoticed.
  ASSERT_EQ(cases.size(), 18u);
  for (const tGroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.defaults.size(), c.changed.size());

    // Missing: the defaults are stored, unstored until someone commits.
    gUserData->settings.DeleteSettingsRecord(c.id);
    c.load();
    EXPECT_EQ(Stored(c.id), c.defaults);
    // IsStored tells defaults held in memory from a record in the log: a load that fills in a
    // missing record does not commit it.
    EXPECT_FALSE(gUserData->settings.Entry(c.id, 0)->record.IsStored());

    // Short: the stored first field, the defaults of the rest.
    Put(c.id, tBytes(c.changed.begin(), c.changed.begin() + static_cast<std::ptrdiff_t>(c.firstField)));
    c.load();
    tBytes extended(c.changed.begin(), c.changed.begin() + static_cast<std::ptrdiff_t>(c.firstField));
    extended.insert(extended.end(), c.defaults.begin() + static_cast<std::ptrdiff_t>(c.firstField),
                    c.defaults.end());
    EXPECT_EQ(Stored(c.id), extended);

    // Whole: every field read into its place and written back from it; the
    // owner is told the block as saved.
    Put(c.id, c.changed);
    told_.clear();
    if (!c.loadAndSave) {
      c.load();
      EXPECT_EQ(Stored(c.id), c.changed);
      continue;
    }
    c.loadAndSave();
    EXPECT_EQ(Stored(c.id), c.changed);
    if (c.told) {
      // Exactly one entry is expected, which shows two things: loading tells nobody, and one save
      // tells the owner once, with the complete changed block.
      EXPECT_EQ(told_, (tToldLog{{c.told, c.changed}}));
    } else {
      EXPECT_TRUE(told_.empty());
    }
  }
}

TEST_F(SettingsGroups, ALongerPayloadOfALaterFormLoadsItsKnownFieldsAndKeepsTheRest) {
  // The known field is two bytes, so the second pair belongs to no field the load knows. Loading
  // reads 4 and leaves all four bytes stored; cutting the payload to the known length would lose
  // what a later form keeps there.
  const tBytes longer = tByteBuilder().I16(4).I16(0x7777);
  Put(kActiveTrailId, longer);
  int16_t slot = 0;
  LoadActiveTrail(slot);
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(Stored(kActiveTrailId), longer);
}

TEST_F(SettingsGroups, ANineByteTrailOptionsRecordTakesTheDefaultDistanceAndIsStoredBackWhole) {
  // The flag and two integers make 1 + 4 + 4 = 9 bytes and stop before the distance. Loading fills
  // that in and stores 9 + 8 = 17 bytes, keeping the interval of 30 it was given and not the
  // default of 3.
  Put(kTrailOptionsId, tByteBuilder().U8(0).I32(1).I32(30));
  tTrailOptions options;
  LoadTrailOptions(options);
  EXPECT_FALSE(options.recording);
  EXPECT_EQ(options.updateMode, 1);
  EXPECT_EQ(options.timeInterval, 30);
  EXPECT_EQ(options.distanceInterval, 0.0868976241903323);
  EXPECT_EQ(Stored(kTrailOptionsId).size(), 17u);
}

// Each field holds its own number, so the payload shows the order directly. Save and load must use
// the same unusual order: reading straight through would put the stored 4 into field2.
TEST_F(SettingsGroups, TheE6BInputsAreWrittenInTheOrderOfFieldsOneFourFiveTwoThreeSix) {
  tE6BInputs inputs;
  inputs.field1 = 1;
  inputs.field2 = 2;
  inputs.field3 = 3;
  inputs.field4 = 4;
  inputs.field5 = 5;
  inputs.field6 = 6;
  SaveE6BSettings(inputs);
  EXPECT_EQ(Stored(kE6BInputsId), tBytes(tByteBuilder().F32(1).F32(4).F32(5).F32(2).F32(3).F32(6)));
  tE6BInputs back;
  LoadE6BSettings(back);
  EXPECT_EQ(back.field1, 1);
  EXPECT_EQ(back.field2, 2);
  EXPECT_EQ(back.field3, 3);
  EXPECT_EQ(back.field4, 4);
  EXPECT_EQ(back.field5, 5);
  EXPECT_EQ(back.field6, 6);
}

TEST_F(SettingsGroups, TheLastPositionDefaultsByModelFamily) {
  // The expected angles are computed from Mercator units instead of typed as rounded decimals,
  // since the comparison below is exact.
  const tGeoPos family2 = MercatorToGeo(tMercatorPos{5298547, -12028945});
  const tGeoPos family3 = MercatorToGeo(tMercatorPos{8247139, 1989545});
  struct {
    int32_t family;
    double latitude, longitude, altitude;
  } const cases[] = {
      {2, family2.latitude, family2.longitude, 5100},
      {3, family3.latitude, family3.longitude, 100},
      {4, 0.63092808884, -1.6727756241, 700},
      {0, 0.63092808884, -1.6727756241, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    // The family is asked for when a default is made, not only at start, so changing it needs no
    // restart. The record has to be deleted, because a load that finds one returns the position
    // stored for the previous family.
    gFamily = c.family;
    gUserData->settings.DeleteSettingsRecord(kLastPositionId);
    tLastPosition position;
    LoadLastPosition(position);
    EXPECT_EQ(position.latitude, c.latitude);
    EXPECT_EQ(position.longitude, c.longitude);
    EXPECT_EQ(position.altitude, c.altitude);
    EXPECT_EQ(position.fourth, 0.0);
    EXPECT_EQ(Stored(kLastPositionId),
              tBytes(tByteBuilder().F64(c.latitude).F64(c.longitude).F64(c.altitude).F64(0)));
  }
  // Family 3's place is near Stockholm.
  EXPECT_NEAR(family3.latitude / kDegree, 59.4, 0.2);
  EXPECT_NEAR(family3.longitude / kDegree, 17.9, 0.2);
}

TEST_F(SettingsGroups, ASaveIsNotCommittedAndIsGoneAfterARestartUnlessCommitted) {
  // 60 is not the default, so its loss can be seen. Only the symbol is committed; after the
  // restart the map page record is missing and its load supplies the default again.
  SaveMapPageValue(60);
  SaveWaypointSymbol(10007);
  EXPECT_EQ(gUserData->settings.CommitSettingsRecord(kWaypointSymbolId, 0), kStoreDone);
  Restart();
  int32_t value = 0;
  LoadMapPageValue(value);
  EXPECT_EQ(value, kDefaultMapPageValue);
  int32_t symbol = 0;
  LoadWaypointSymbol(symbol);
  EXPECT_EQ(symbol, 10007);
}

TEST_F(SettingsGroups, UnboundOwnersAreNotTold) {
  // Replaces the bound recorders with null owners. A save still has to do its own work: the trail
  // slot 3 is read back although nobody was told.
  SetSettingsGroupOwners({});
  SaveNavAlarmSettings(tNavAlarmSettings());
  SaveActiveTrail(3);
  SaveOdometer(tDistanceTotals());
  EXPECT_TRUE(told_.empty());
  int16_t slot = 0;
  LoadActiveTrail(slot);
  EXPECT_EQ(slot, 3);
}

}  // namespace
}  // namespace userdata_test
