// Every settings record the unit keeps, byte for byte: one row per record,
// its bytes laid out here field by field in the order its description gives
// (by a byte writer of the test's own), the values those bytes stand for,
// and the subsystem's own save and load. A save of the values must store
// exactly those bytes, and a load of those bytes must give back exactly the
// values, field by field: two fields swapped in a writer and its reader
// together change the bytes, one swapped in a reader alone changes the
// values. Records with many flags have several samples, so that any two
// flags differ in one of them.
//
// The whole unit's globals are built by the static set-up over a store file
// of the test's own, as the program does; no task runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/static_setup.h"
#include "graphics/display_settings.h"
#include "kernel/component_ids.h"
#include "host/unit_files.h"
#include "kernel/audio_settings.h"
#include "kernel/date_time.h"
#include "kernel/system_lock.h"
#include "kernel/tests_service.h"
#include "kernel/time_settings.h"
#include "map/map_settings.h"
#include "navigation/nav_target.h"
#include "navigation/navigation_client.h"
#include "navigation/recent_finds.h"
#include "positioning/comm_settings.h"
#include "positioning/coord_settings.h"
#include "positioning/gps_client.h"
#include "positioning/gps_service.h"
#include "positioning/gps_settings.h"
#include "positioning/gps_simulator.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "userdata/byte_builder.h"
#include "userdata/data_storage_task.h"
#include "userdata/settings_groups.h"

namespace app::testing {
namespace {

using tBytes = std::vector<uint8_t>;

// Payloads field by field, little-endian, by the tests' own byte writer.
using tBytesOf = userdata_test::tByteBuilder;

// The values of a block as text, one labelled field after another.
class tFields {
 public:
  // Seventeen significant digits tell any two different doubles apart, so a value that changes in
  // its last bit changes the text: 0.1 prints as 0.10000000000000001. Flags, int16, int32 and
  // float values all convert to double exactly, so one overload serves every numeric field.
  tFields& operator()(const char* name, double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return Add(name, text);
  }
  // The quotes keep an empty string or a trailing blank visible in the text, where it would
  // otherwise run into the separator.
  tFields& operator()(const char* name, const kernel::tString& v) { return Add(name, "\"" + v.ToUtf8() + "\""); }
  std::string Text() const { return text_; }

 private:
  // Appends one "name=value " group and returns the object so that calls chain. Calling with
  // latitude 0.5 and then longitude -1.25 gives "latitude=0.5 longitude=-1.25 ". The order of the
  // calls is part of the text, which is why both sides of a comparison must come from the same
  // field function.
  tFields& Add(const char* name, const std::string& value) {
    text_ += std::string(name) + "=" + value + " ";
    return *this;
  }
  std::string text_;
};

// One record: where it lives, and for each sample its bytes, a save of the
// sample's values, and a load giving the loaded values as text beside the
// sample's.
struct tRecordRow {
  // Used only in the trace of a failed check; rows are told apart by their id.
  const char* name;
  // Held as int32 but narrowed to int16 at each call of the store, so an id has to fit in 16 bits.
  int32_t id;
  // The entry within the record: 0 for most rows, 1 for the map pane and map page rows. It has to
  // agree with the pane or page number written into the row's own save and load.
  int32_t entry;
  size_t samples;
  // Builds the expected payload of sample k without calling the subsystem, so an error in its
  // writer cannot also slip into the expectation.
  std::function<tBytes(size_t)> bytes;
  std::function<void(size_t)> save;
  // Takes no sample number because it reads whatever the store holds at that moment. The caller
  // must put the wanted bytes there first, then compare with expected(k) for the same sample.
  std::function<std::string()> loaded;
  std::function<std::string(size_t)> expected;
};

// A row over blocks of type V: the samples, the bytes of a sample (written
// here from the record's field list), the subsystem's save and load, and
// the block's fields as text.
template <class V>
tRecordRow Row(const char* name, int32_t id, int32_t entry, std::vector<V> samples,
               std::function<tBytes(const V&)> bytes, std::function<void(const V&)> save,
               std::function<void(V&)> load, std::function<void(tFields&, const V&)> fields) {
  // One function formats both the loaded and the expected values, so the two texts can differ only
  // in the values. A field left out of a row's field function is not compared after a load; only
  // the byte comparison after the save then covers it. Captured by value, since the row outlives
  // this call.
  auto text = [fields](const V& v) {
    tFields f;
    fields(f, v);
    return f.Text();
  };
  // Each closure holds its own copies of the samples and functions. The vectors the callers build
  // are locals of the row functions and are gone by the time the test runs the rows.
  return {name,
          id,
          entry,
          samples.size(),
          [samples, bytes](size_t k) { return bytes(samples[k]); },
          [samples, save](size_t k) { save(samples[k]); },
          [load, text] {
            // A fresh block for every load, so nothing is left over from an earlier sample. The
            // loaders that append to a vector rely on it starting empty.
            V v{};
            load(v);
            return text(v);
          },
          [samples, text](size_t k) { return text(samples[k]); }};
}

// Samples of n flags in which any two flags differ in one sample: flag i of
// sample k is bit k of i + 1.
std::vector<std::vector<uint8_t>> FlagSamples(size_t n) {
  // Finds the smallest number of bits with 2^bits above n, so that every number from 1 to n fits:
  // 4 flags need 3 samples, since 2^2 is not above 4; 7 flags need 3 and 12 need 4.
  size_t bits = 1;
  while ((size_t{1} << bits) <= n) ++bits;
  std::vector<std::vector<uint8_t>> samples(bits, std::vector<uint8_t>(n));
  for (size_t k = 0; k < bits; ++k) {
    // The shift binds tighter than the mask, so this is bit k of i + 1. For n = 4 the samples are
    // 1,0,1,0 then 0,1,1,0 then 0,0,0,1. Counting from 1 and not 0 means each flag is set in at
    // least one sample.
    for (size_t i = 0; i < n; ++i) samples[k][i] = static_cast<uint8_t>((i + 1) >> k & 1);
  }
  return samples;
}

// These rows go through the subsystems' public save and load functions or clients, so the globals
// behind them must be built before a row's closures run. Building the rows only stores the
// closures.
std::vector<tRecordRow> KernelRows() {
  using namespace kernel;
  std::vector<tRecordRow> rows;
  // The sample is a std::string and is turned into a tString on the way in and back to UTF-8 on
  // the way out. The ASSERT inside the save leaves only that lambda; the test goes on to the byte
  // comparison.
  rows.push_back(Row<std::string>(
      "unit text", kUnitTextRecord, 0, {"Unit 42"}, [](const std::string& s) { return tBytesOf().String(s); },
      [](const std::string& s) { ASSERT_EQ(tTestsClient().SetUnitText(tString::FromText(s.c_str())), 0); },
      [](std::string& s) {
        tString text;
        tTestsClient().GetUnitText(text);
        s = text.ToUtf8();
      },
      [](tFields& f, const std::string& s) { f("text", tString::FromText(s.c_str())); }));
  using graphics::tColorTable;
  using graphics::tDisplaySettings;
  rows.push_back(Row<tDisplaySettings>(
      "display", graphics::kDisplaySettingsRecord, 0, {{14, 3, 7, 2, 60}},
      [](const tDisplaySettings& s) {
        // The leading 5 has no field in the block, so only the byte comparison covers it. Contrast
        // is stored as a float centred on 10: a contrast of 14 becomes (14 - 10) * 0.1 = 0.4, and
        // the load has to bring back the whole number 14. The product is formed in double and
        // narrowed once, because the float is compared bit for bit.
        return tBytesOf()
            .I16(5)
            .I16(s.brightness)
            .I16(s.thirdLevel)
            .I16(s.colorScheme)
            .F32(static_cast<float>((s.contrast - 10) * 0.1))
            .I16(s.backlightTimeout);
      },
      [](const tDisplaySettings& s) { graphics::SaveDisplaySettings(s); }, &graphics::LoadDisplaySettings,
      [](tFields& f, const tDisplaySettings& s) {
        f("contrast", s.contrast)("brightness", s.brightness)("third level", s.thirdLevel)(
            "colour scheme", s.colorScheme)("backlight time-out", s.backlightTimeout);
      }));
  // The outer braces are the list of samples and the inner ones a single table of three colours.
  rows.push_back(Row<std::vector<uint8_t>>(
      "colour table", graphics::kColorTableRecord, 0, {{5, 9, 12}},
      [](const std::vector<uint8_t>& v) {
        // An int16 count and then one byte for each colour: 5, 9, 12 is stored as 03 00 05 09 0C.
        tBytesOf b;
        b.I16(static_cast<int32_t>(v.size()));
        for (uint8_t x : v) b.U8(x);
        return tBytes(b);
      },
      [](const std::vector<uint8_t>& v) {
        tColorTable t;
        // The count comes first because the block on the next line is sized by it. It must match
        // the vector's length, or the copy below would run past the block.
        t.count = static_cast<int16_t>(v.size());
        t.values = tSharedPtr(AllocArrayBlock(t.count, 1));
        std::memcpy(t.values.AtByte(0), v.data(), v.size());
        graphics::SaveColorTable(t);
      },
      [](std::vector<uint8_t>& v) {
        // The vector arrives empty from Row, so appending the table's bytes gives exactly what was
        // loaded, and a wrong count shows as a different length.
        tColorTable t;
        graphics::LoadColorTable(t);
        for (int16_t i = 0; i < t.count; ++i) v.push_back(*t.values.AtByte(i));
      },
      [](tFields& f, const std::vector<uint8_t>& v) {
        f("count", static_cast<double>(v.size()));
        for (uint8_t x : v) f("colour", x);
      }));
  // Two samples with the two flags opposite in each, so a swap of the flags shows up. The stored
  // order puts the volume before the alarm style, the reverse of the order in the text below.
  rows.push_back(Row<tSoundSettings>(
      "sound", kSoundSettingsRecord, 0, {{false, true, 2, 512}, {true, false, -1, 1000}},
      [](const tSoundSettings& s) {
        return tBytesOf().U8(s.keyPressSounds).U8(s.alarmSounds).I16(s.volume).I16(s.alarmStyle);
      },
      &SaveSoundSettings, &LoadSoundSettings,
      [](tFields& f, const tSoundSettings& s) {
        f("key press sounds", s.keyPressSounds)("alarm sounds", s.alarmSounds)("alarm style", s.alarmStyle)(
            "volume", s.volume);
      }));
  rows.push_back(Row<tAudioExtraSettings>(
      "audio extra", kAudioExtraSettingsRecord, 0, {{{7, -1, 2, 300, 4, -5, 6}}},
      [](const tAudioExtraSettings& s) {
        // The array goes out element by element as int16, with no count in front. The sample has
        // negative values, for the sign, and 300, which needs both of its bytes.
        tBytesOf b;
        for (int16_t v : s.values) b.I16(v);
        return tBytes(b);
      },
      &SaveAudioExtraSettings, &LoadAudioExtraSettings,
      [](tFields& f, const tAudioExtraSettings& s) {
        for (int16_t v : s.values) f("value", v);
      }));
  // The unit choices' values lie outside the dialog's ranges so that no two
  // fields hold the same.
  rows.push_back(Row<tUnitsSettings>(
      "units", kUnitsSettingsRecord, 0, {{2, 1, 3, 4, 5, 6, 7, 0}},
      [](const tUnitsSettings& s) {
        // Seven int16 choices and one flag byte, 15 bytes in all.
        return tBytesOf()
            .I16(s.distance)
            .I16(s.temperature)
            .I16(s.depth)
            .I16(s.altitude)
            .I16(s.distance2)
            .I16(s.heading)
            .I16(s.pressure)
            .U8(s.altitudeMsl);
      },
      &SaveUnitsSettings, &LoadUnitsSettings,
      [](tFields& f, const tUnitsSettings& s) {
        f("distance", s.distance)("temperature", s.temperature)("depth", s.depth)("altitude", s.altitude)(
            "distance2", s.distance2)("heading", s.heading)("pressure", s.pressure)("MSL", s.altitudeMsl);
      }));
  rows.push_back(Row<tDateTimeFormat>(
      "time and date format", kDateTimeFormatRecord, 0, {{0, 2}},
      [](const tDateTimeFormat& s) { return tBytesOf().I16(s.timeFormat).I16(s.dateFormat); }, &SaveDateTimeFormat,
      &LoadDateTimeFormat,
      [](tFields& f, const tDateTimeFormat& s) { f("time format", s.timeFormat)("date format", s.dateFormat); }));
  // The time zone functions take the index and the rule as two arguments, while Row works on a
  // single block. This local type joins them so that both are saved, loaded and compared together.
  struct tZone {
    int32_t index;
    tDstRule rule;
  };
  rows.push_back(Row<tZone>(
      "time zone", kTimeZoneSettingsRecord, 0, {{13, {1, 4, 8, 3, 2, 6, 21, 11, 2}}},
      [](const tZone& z) {
        // The widths are mixed: the index, kinds and weekdays take four bytes each, the days,
        // months and the hour two each, which makes 30 bytes. A reader that took a weekday as an
        // int16 would shift every field after it.
        return tBytesOf()
            .I32(z.index)
            .I32(z.rule.startKind)
            .I32(z.rule.startWeekday)
            .I16(z.rule.startDay)
            .I16(z.rule.startMonth)
            .I32(z.rule.endKind)
            .I32(z.rule.endWeekday)
            .I16(z.rule.endDay)
            .I16(z.rule.endMonth)
            .I16(z.rule.hour);
      },
      [](const tZone& z) { SaveTimeZoneSettings(z.index, z.rule); },
      [](tZone& z) { EXPECT_TRUE(LoadTimeZoneSettings(z.index, z.rule)); },
      [](tFields& f, const tZone& z) {
        const tDstRule& r = z.rule;
        f("index", z.index)("start kind", r.startKind)("start weekday", r.startWeekday)("start day", r.startDay)(
            "start month", r.startMonth)("end kind", r.endKind)("end weekday", r.endWeekday)("end day", r.endDay)(
            "end month", r.endMonth)("hour", r.hour);
      }));
  // The sample is true because the block to load into starts as false, so the expected text
  // appears only if the load has really written the flag.
  rows.push_back(Row<bool>(
      "test flag", kTestFlagRecord, 0, {true}, [](const bool& on) { return tBytesOf().U8(on); },
      [](const bool& on) { tTestsClient().SetTestFlag(on); }, [](bool& on) { tTestsClient().GetTestFlag(on); },
      [](tFields& f, const bool& on) { f("test flag", on); }));
  return rows;
}

std::vector<tRecordRow> PositioningRows() {
  using namespace positioning;
  std::vector<tRecordRow> rows;
  rows.push_back(Row<tCoordSettings>(
      "coordinates", kCoordSettingsRecord, 0, {{5, 9, 17, {123456, -654321}, 24000, 7980, 'W', 'Z'}},
      [](const tCoordSettings& s) {
        // Both fix point coordinates are signed int32 and the sample gives them opposite signs.
        // The two secondaries are stored as the single bytes of their letters. The record comes to
        // 22 bytes.
        return tBytesOf()
            .I16(s.system)
            .I16(s.secondSystem)
            .I16(s.datum)
            .I32(s.mapFixPoint.northing)
            .I32(s.mapFixPoint.easting)
            .I32(s.mapFixScale)
            .I16(s.loranGri)
            .U8(s.loranSecondary1)
            .U8(s.loranSecondary2);
      },
      &SaveCoordSettings, &LoadCoordSettings,
      [](tFields& f, const tCoordSettings& s) {
        f("system", s.system)("second system", s.secondSystem)("datum", s.datum)(
            "map fix northing", s.mapFixPoint.northing)("map fix easting", s.mapFixPoint.easting)(
            "map fix scale", s.mapFixScale)("GRI", s.loranGri)("secondary 1", s.loranSecondary1)(
            "secondary 2", s.loranSecondary2);
      }));
  rows.push_back(Row<tNmeaDgpsSettings>(
      "NMEA and DGPS", kNmeaDgpsSettingsRecord, 0, {{0x0F0F, 1, 2, 305.5f}},
      [](const tNmeaDgpsSettings& s) {
        // The fields follow each other without padding: 4 + 1 + 2 + 4 = 11 bytes. A frequency of
        // 305.5 is exact in a float, so it also reads as 305.5 in the text after conversion to
        // double.
        return tBytesOf().I32(s.sentenceMask).U8(s.automaticTuning).I16(s.bitRateIndex).F32(s.frequency);
      },
      &SaveNmeaDgpsSettings, &LoadNmeaDgpsSettings,
      [](tFields& f, const tNmeaDgpsSettings& s) {
        f("mask", s.sentenceMask)("automatic tuning", s.automaticTuning)("bit rate", s.bitRateIndex)(
            "frequency", s.frequency);
      }));
  std::vector<tCommSettings> comm;
  // Twelve flags need four samples. The flags are dealt out by position in the block's own order,
  // which is not the stored order, while the two baud indices stay at the different values 5 and
  // 6.
  for (const std::vector<uint8_t>& flag : FlagSamples(12)) {
    comm.push_back({5,       flag[0], flag[1], flag[2], flag[3],  flag[4],  flag[5], flag[6],
                    6,       flag[7], flag[8], flag[9], flag[10], flag[11]});
  }
  rows.push_back(Row<tCommSettings>(
      "communication", kCommSettingsRecord, 0, comm,
      [](const tCommSettings& s) {
        // The stored order differs from the block's. Each port has its baud index and three flags
        // together, and six more flags follow at the end, where the second port's GPS input comes
        // before the first's and the third spare before the second. Keep this order when editing:
        // these 16 bytes are what the sample flags are there to check.
        return tBytesOf()
            .I16(s.baudIndex)
            .U8(s.nmeaOutput)
            .U8(s.magnavoxDgps)
            .U8(s.starlinkDgps)
            .I16(s.secondBaudIndex)
            .U8(s.secondNmeaOutput)
            .U8(s.secondMagnavoxDgps)
            .U8(s.secondStarlinkDgps)
            .U8(s.nmeaInput)
            .U8(s.secondNmeaGpsInput)
            .U8(s.nmeaGpsInput)
            .U8(s.firstSpare)
            .U8(s.thirdSpare)
            .U8(s.secondSpare);
      },
      &SaveCommSettings, &LoadCommSettings,
      [](tFields& f, const tCommSettings& s) {
        f("baud", s.baudIndex)("NMEA output", s.nmeaOutput)("NMEA GPS input", s.nmeaGpsInput)(
            "NMEA input", s.nmeaInput)("Magnavox", s.magnavoxDgps)("Starlink", s.starlinkDgps)(
            "first spare", s.firstSpare)("second spare", s.secondSpare)("second baud", s.secondBaudIndex)(
            "second NMEA output", s.secondNmeaOutput)("second NMEA GPS input", s.secondNmeaGpsInput)(
            "second Magnavox", s.secondMagnavoxDgps)("second Starlink", s.secondStarlinkDgps)(
            "third spare", s.thirdSpare);
      }));
  // Four GPS flags have the same one-byte record and the same save and load signatures, so a small
  // table of function pointers stands in for four nearly equal rows.
  struct tFlagRecord {
    const char* name;
    int32_t id;
    void (*save)(tGpsClient&, uint8_t);
    void (*load)(tGpsClient&, uint8_t&);
    // The single value sampled for the flag, both written and expected back.
    uint8_t offDefault;
  };
  for (const tFlagRecord& r : {tFlagRecord{"position pinning", kPositionPinningRecord, &SavePositionPinning,
                                           &LoadPositionPinning, 1},
                               tFlagRecord{"use WAAS", kUseWaasRecord, &SaveUseWaas, &LoadUseWaas, 0},
                               tFlagRecord{"external passive antenna", kExtPassiveAntennaRecord,
                                           &SaveExtPassiveAntenna, &LoadExtPassiveAntenna, 1},
                               tFlagRecord{"track smoothing", kTrackSmoothingRecord, &SaveTrackSmoothing,
                                           &LoadTrackSmoothing, 0}}) {
    // The lambdas capture copies of the function pointers and not r, because r refers to an
    // element of the loop's temporary list, which is gone when the rows are run. The name can be
    // passed on as a pointer since it points at a string literal.
    rows.push_back(Row<uint8_t>(
        r.name, r.id, 0, {r.offDefault}, [](const uint8_t& on) { return tBytesOf().U8(on); },
        [save = r.save](const uint8_t& on) {
          tGpsClient client;
          save(client, on);
        },
        [load = r.load](uint8_t& on) {
          tGpsClient client;
          load(client, on);
        },
        [](tFields& f, const uint8_t& on) { f("flag", on); }));
  }
  rows.push_back(Row<tGpsPowerSettings>(
      "GPS power", kGpsPowerRecord, 0, {{-2, 50000, 250, 31000, 130000, 12}},
      [](const tGpsPowerSettings& s) {
        // The update period takes two bytes although its sample, 50000, is above the signed int16
        // range. It is stored as 50 C3, and the load must read it as unsigned: taken as signed it
        // would come back as -15536. The other times are int32, and 130000 would not fit in two
        // bytes at all.
        return tBytesOf()
            .I16(s.mode)
            .I16(s.updatePeriodMs)
            .I32(s.onTimeMs)
            .I32(s.fourth)
            .I32(s.fifth)
            .I32(s.sixth);
      },
      [](const tGpsPowerSettings& s) {
        tGpsClient client;
        SaveGpsPowerSettings(client, s);
      },
      [](tGpsPowerSettings& s) {
        tGpsClient client;
        LoadGpsPowerSettings(client, s);
      },
      [](tFields& f, const tGpsPowerSettings& s) {
        f("mode", s.mode)("update period", s.updatePeriodMs)("on time", s.onTimeMs)("fourth", s.fourth)(
            "fifth", s.fifth)("sixth", s.sixth);
      }));
  rows.push_back(Row<tSimulatorSettings>(
      "simulator", kSimulatorSettingsRecord, 0, {{{0.5, -1.25}, 2.0, 12.5, 350.0, 1, 0}},
      [](const tSimulatorSettings& s) {
        // Five doubles and then the two flags, 42 bytes. The flags have opposite values in the one
        // sample, so it is enough to show them swapped.
        return tBytesOf()
            .F64(s.position.latitude)
            .F64(s.position.longitude)
            .F64(s.course)
            .F64(s.speed)
            .F64(s.altitude)
            .U8(s.on)
            .U8(s.selfDriven);
      },
      [](const tSimulatorSettings& s) {
        tGpsClient client;
        SaveSimulatorSettings(client, s);
      },
      [](tSimulatorSettings& s) {
        tGpsClient client;
        LoadSimulatorSettings(client, s);
      },
      [](tFields& f, const tSimulatorSettings& s) {
        f("latitude", s.position.latitude)("longitude", s.position.longitude)("course", s.course)(
            "speed", s.speed)("altitude", s.altitude)("on", s.on)("self-driven", s.selfDriven);
      }));
  return rows;
}

std::vector<tRecordRow> FrameworkRows() {
  using namespace ui::framework;
  std::vector<tRecordRow> rows;
  std::vector<tPageSettings> pages;
  for (const std::vector<uint8_t>& flag : FlagSamples(4)) {
    // The operating mode follows the first flag, so both modes are stored at least once: of the
    // three samples the first has flag 0 set and takes kAviationMode, the other two take
    // kAviationMode3.
    pages.push_back({flag[0], flag[1], flag[2], flag[3], flag[0] ? kAviationMode : kAviationMode3});
  }
  rows.push_back(Row<tPageSettings>(
      "page settings", kPageSettingsRecord, 0, pages,
      [](const tPageSettings& s) {
        // The four-byte operating mode sits between the two pairs of flags, at offset 2, with no
        // padding to align it. The record is 8 bytes long.
        return tBytesOf().U8(s.easyMode).U8(s.gpsFeaturesHidden).I32(s.operatingMode).U8(s.flag2).U8(s.flag3);
      },
      [](const tPageSettings& s) { tPageManagerClient().SaveSettings(s); },
      [](tPageSettings& s) { tPageManagerClient().LoadSettings(s); },
      [](tFields& f, const tPageSettings& s) {
        f("Easy Mode", s.easyMode)("GPS features hidden", s.gpsFeaturesHidden)("flag 2", s.flag2)(
            "flag 3", s.flag3)("operating mode", s.operatingMode);
      }));
  rows.push_back(Row<bool>(
      "popup help", kPopupHelpRecord, 0, {false}, [](const bool& on) { return tBytesOf().U8(on); },
      [](const bool& on) { tGroupManagerClient().SavePopupHelpSetting(on); },
      [](bool& on) { tGroupManagerClient().LoadPopupHelpSetting(on); },
      [](tFields& f, const bool& on) { f("popup help", on); }));
  // The braces give a list with the one element 7, hence one sample, and not a vector of seven
  // zeros. The same holds for the other rows with a single number in braces.
  rows.push_back(Row<int32_t>(
      "UI language", kLanguageRecord, 0, {7}, [](const int32_t& l) { return tBytesOf().I32(l); },
      [](const int32_t& l) { tGroupManagerClient().SaveLanguageSetting(l); },
      [](int32_t& l) { tGroupManagerClient().LoadLanguageSetting(l); },
      [](tFields& f, const int32_t& l) { f("language", l); }));
  return rows;
}

std::vector<tRecordRow> NavigationRows() {
  using namespace navigation;
  std::vector<tRecordRow> rows;
  std::vector<tNavTarget> targets;
  // Seven flags are numbered 1 to 7 and so need three samples. The last, number 7, is set in all
  // three, and the first only in sample 0.
  for (const std::vector<uint8_t>& flag : FlagSamples(7)) {
    // The fields not assigned below, such as reserved2, keep the value the type gives them. They
    // are still written to the expected bytes and compared in the text.
    tNavTarget t;
    t.navigating = flag[0];
    t.anchor = flag[1];
    t.goToPoint = flag[2];
    t.following = flag[3];
    // Fractions such as 0.1 have no exact binary form, so a coordinate that passed through a float
    // anywhere would change both the bytes and the printed digits.
    t.from = {0.1, 0.2};
    t.to = {0.3, -0.4};
    t.name = kernel::tString::FromText("DOCK");
    t.symbol = 121;
    t.route = 7;
    t.leg = 2;
    t.firstLeg = flag[4];
    t.finalPosition = {0.5, 0.6};
    t.finalName = kernel::tString::FromText("END");
    t.finalSymbol = 122;
    t.kind = 2;
    t.waypointSlot = 42;
    t.noSteering = flag[5];
    t.reserved1 = flag[6];
    targets.push_back(t);
  }
  rows.push_back(Row<tNavTarget>(
      "navigation target", kNavTargetRecord, 0, targets,
      [](const tNavTarget& t) {
        // The stored order is not the order of the assignments above: the waypoint slot comes
        // before the kind, and the final position, name and symbol close the record after the
        // reserved fields.
        return tBytesOf()
            .U8(t.navigating)
            .U8(t.anchor)
            .U8(t.goToPoint)
            .U8(t.following)
            .F64(t.from.latitude)
            .F64(t.from.longitude)
            .F64(t.to.latitude)
            .F64(t.to.longitude)
            .String(t.name.ToUtf8())
            .I32(t.symbol)
            .I16(t.route)
            .I16(t.leg)
            .U8(t.firstLeg)
            .I16(t.waypointSlot)
            .I16(t.kind)
            .U8(t.noSteering)
            .U8(t.reserved1)
            .I16(t.reserved2)
            .F64(t.finalPosition.latitude)
            .F64(t.finalPosition.longitude)
            .String(t.finalName.ToUtf8())
            .I32(t.finalSymbol);
      },
      &SaveNavigationTarget, &LoadNavigationTarget,
      [](tFields& f, const tNavTarget& t) {
        f("navigating", t.navigating)("anchor", t.anchor)("go-to point", t.goToPoint)("following", t.following)(
            "from latitude", t.from.latitude)("from longitude", t.from.longitude)("to latitude", t.to.latitude)(
            "to longitude", t.to.longitude)("name", t.name)("symbol", t.symbol)("route", t.route)("leg", t.leg)(
            "first leg", t.firstLeg)("final latitude", t.finalPosition.latitude)(
            "final longitude", t.finalPosition.longitude)("final name", t.finalName)(
            "final symbol", t.finalSymbol)("kind", t.kind)("waypoint slot", t.waypointSlot)(
            "no steering", t.noSteering)("reserved byte", t.reserved1)("reserved int16", t.reserved2);
      }));
  // Two samples, with the two flags opposite in each. The negative offset checks that the sign
  // survives.
  rows.push_back(Row<tVnavSettings>(
      "vertical navigation", kVnavSettingsRecord, 0, {{750.5, 12000, 3000, -1.5, 1, 0}, {500, 1, 2, 3, 0, 1}},
      [](const tVnavSettings& s) {
        // The rate is a double ahead of the two int32 altitudes, and the offset a double after
        // them: 8 + 4 + 4 + 8 and two flag bytes make 26.
        return tBytesOf()
            .F64(s.rate)
            .I32(s.startAltitude)
            .I32(s.targetAltitude)
            .F64(s.offset)
            .U8(s.enabled)
            .U8(s.measureToFinal);
      },
      [](const tVnavSettings& s) { tNavigationClient().SaveVnavSettings(s); },
      [](tVnavSettings& s) { tNavigationClient().LoadVnavSettings(s); },
      [](tFields& f, const tVnavSettings& s) {
        f("rate", s.rate)("start altitude", s.startAltitude)("target altitude", s.targetAltitude)(
            "offset", s.offset)("enabled", s.enabled)("to final destination", s.measureToFinal);
      }));
  // A plain copy of one find in standard types, so that samples can be written as literals and
  // compared without relying on the list class under test.
  struct tFind {
    std::string name;
    int32_t northing;
    int32_t easting;
  };
  // One sample holding two finds. Their names differ in length, so a reader that stepped over the
  // first name wrongly would misread everything in the second find.
  rows.push_back(Row<std::vector<tFind>>(
      "recent finds", kRecentFindsRecord, 0, {{{"Alpha", 100, -200}, {"B", 300, 400}}},
      [](const std::vector<tFind>& finds) {
        tBytesOf b;
        // The count leads as an int16, then each find as name, northing, easting. The order of the
        // finds in the list is part of the record.
        b.I16(static_cast<int32_t>(finds.size()));
        for (const tFind& find : finds) b.String(find.name).I32(find.northing).I32(find.easting);
        return tBytes(b);
      },
      [](const std::vector<tFind>& finds) {
        tRecentFindList list;
        for (const tFind& find : finds) {
          // Inserting at the current count appends, which keeps the finds in the sample's order;
          // inserting at 0 would store them reversed.
          list.InsertAt(list.Count(),
                        {kernel::tString::FromText(find.name.c_str()), {find.northing, find.easting}});
        }
        SaveRecentFinds(list);
      },
      [](std::vector<tFind>& finds) {
        // Reads into a new list and copies it out in index order. The vector starts empty, so its
        // length is the number of finds loaded.
        tRecentFindList list;
        LoadRecentFinds(list);
        for (int32_t i = 0; i < list.Count(); ++i) {
          finds.push_back({list.At(i).name.ToUtf8(), list.At(i).position.northing, list.At(i).position.easting});
        }
      },
      [](tFields& f, const std::vector<tFind>& finds) {
        // With the count in the text, a find that was lost or added is named directly in a failed
        // comparison.
        f("count", static_cast<double>(finds.size()));
        for (const tFind& find : finds) {
          f("name", kernel::tString::FromText(find.name.c_str()))("northing", find.northing)("easting",
                                                                                             find.easting);
        }
      }));
  return rows;
}

std::vector<tRecordRow> MapRows() {
  using namespace map;
  std::vector<tRecordRow> rows;
  rows.push_back(Row<uint8_t>(
      "map flag", kMapFlagRecord, 0, {1}, [](const uint8_t& v) { return tBytesOf().U8(v); }, &SaveMapFlag,
      &LoadMapFlag, [](tFields& f, const uint8_t& v) { f("both panes", v); }));
  // Pane 1: the entry is the pane.
  std::vector<tMapOptions> options;
  // The number of flags follows the constant, so a new option adds its own pattern to the samples,
  // and a further sample once the bits no longer suffice.
  for (const std::vector<uint8_t>& flag : FlagSamples(kMapOptionCount)) {
    tMapOptions o;
    std::copy(flag.begin(), flag.end(), o.bytes);
    options.push_back(o);
  }
  // The entry given here and the 1 passed in the save and load lambdas are the same pane. If they
  // differed, the test would look for the bytes in one entry while the subsystem wrote the other.
  rows.push_back(Row<tMapOptions>(
      "map options", kMapOptionsRecord, 1, options,
      [](const tMapOptions& o) {
        tBytesOf b;
        for (uint8_t x : o.bytes) b.U8(x);
        return tBytes(b);
      },
      [](const tMapOptions& o) { SaveMapOptions(1, o); }, [](tMapOptions& o) { LoadMapOptions(1, o); },
      [](tFields& f, const tMapOptions& o) {
        // The array needs one name for each option. If the constant grows without a new name here,
        // the last entries are null pointers, from which the text builder would try to make a
        // string.
        static const char* const kNames[kMapOptionCount] = {
            "waypoints", "icons", "target and route", "grid lines", "trails", "trails on the second surface",
            "names",     "symbols", "distance"};
        for (int i = 0; i < kMapOptionCount; ++i) f(kNames[i], o.bytes[i]);
      }));
  tMapSettings settings;
  // The values are chosen to differ within each width: 3 and 4 for the int16 choices, -7 for the
  // further one, and 0, 1 and 5 for the bytes. Any two fields of equal width that are swapped
  // therefore change the record.
  settings.detailLevel = 3;
  settings.outlines = 0;
  settings.chartChoice = 4;
  settings.landShading = 1;
  settings.extraByte = 5;
  settings.extraShort = -7;
  settings.chartName = kernel::tString::FromText("NV2CHART");
  settings.guidanceAirport = kernel::tString::FromText("KSEA");
  settings.guidanceRunwayEnd = kernel::tString::FromText("16L");
  rows.push_back(Row<tMapSettings>(
      "map settings", kMapSettingsRecord, 1, {settings},
      [](const tMapSettings& s) {
        // The further byte and int16 stand between the chart name and the two guidance strings. A
        // reader must consume the name completely before it reaches them.
        return tBytesOf()
            .I16(s.detailLevel)
            .U8(s.outlines)
            .I16(s.chartChoice)
            .U8(s.landShading)
            .String(s.chartName.ToUtf8())
            .U8(s.extraByte)
            .I16(s.extraShort)
            .String(s.guidanceAirport.ToUtf8())
            .String(s.guidanceRunwayEnd.ToUtf8());
      },
      [](const tMapSettings& s) { SaveMapSettings(1, s); }, [](tMapSettings& s) { LoadMapSettings(1, s); },
      [](tFields& f, const tMapSettings& s) {
        f("detail", s.detailLevel)("outlines", s.outlines)("chart choice", s.chartChoice)(
            "land shading", s.landShading)("further byte", s.extraByte)("further int16", s.extraShort)(
            "chart name", s.chartName)("airport", s.guidanceAirport)("runway end", s.guidanceRunwayEnd);
      }));
  return rows;
}

// The map pages' records, entry 1: the second map page.
std::vector<tRecordRow> PageRows() {
  using namespace map;
  std::vector<tRecordRow> rows;
  std::vector<tMapPageSettings> pages;
  for (const std::vector<uint8_t>& flag : FlagSamples(4)) {
    tMapPageSettings s;
    // This range has no exact binary form, so storing it as a float would change it. The saved
    // range below has a different value to tell the two apart.
    s.range = 1609.344;
    s.cursorUp = flag[0] != 0;
    // The ten coordinates run from 1001 to 1010 in size, some of them negative. No two are the
    // same, so a mistaken northing or easting can be traced to its field from the number alone.
    s.cursorPos = {1001, -1002};
    s.centrePos = {1003, 1004};
    s.mode = kMapModeFindDistance;
    s.itemChosen = flag[1] != 0;
    s.chosenPos = {-1005, 1006};
    s.routeIndex = 7;
    s.routeInsertIndex = 8;
    // The two elements are printed as group and layout; the negative second one shows that the
    // load keeps the sign of an int16.
    s.returnWindow[0] = 1;
    s.returnWindow[1] = -4;
    s.savedRange = 8046.72;
    s.savedCursorUp = flag[2] != 0;
    s.savedCursorPos = {1007, 1008};
    s.savedCentrePos = {1009, -1010};
    s.popupInfo = flag[3] != 0;
    s.spare1 = 11;
    s.spare2 = -12;
    s.spare3 = 13;
    pages.push_back(s);
  }
  rows.push_back(Row<tMapPageSettings>(
      "map page settings", kMapPageSettingsRecord, 1, pages,
      [](const tMapPageSettings& s) {
        // The two constant zeros, at the start and before the saved cursor flag, have no field in
        // the block and are checked by the bytes alone. The two ranges are stored as doubles near
        // the end, away from the views they belong to. The whole record is 80 bytes.
        return tBytesOf()
            .I16(0)
            .U8(s.cursorUp)
            .I32(s.cursorPos.northing)
            .I32(s.cursorPos.easting)
            .I32(s.centrePos.northing)
            .I32(s.centrePos.easting)
            .I16(s.mode)
            .U8(s.itemChosen)
            .I32(s.chosenPos.northing)
            .I32(s.chosenPos.easting)
            .I16(s.routeIndex)
            .I16(s.routeInsertIndex)
            .I16(s.returnWindow[0])
            .I16(s.returnWindow[1])
            .I16(0)
            .U8(s.savedCursorUp)
            .I32(s.savedCursorPos.northing)
            .I32(s.savedCursorPos.easting)
            .I32(s.savedCentrePos.northing)
            .I32(s.savedCentrePos.easting)
            .U8(s.popupInfo)
            .F64(s.range)
            .F64(s.savedRange)
            .I16(s.spare1)
            .I16(s.spare2)
            .I16(s.spare3);
      },
      [](const tMapPageSettings& s) { SaveMapPageSettings(1, s, false); },
      [](tMapPageSettings& s) { LoadMapPageSettings(1, s); },
      [](tFields& f, const tMapPageSettings& s) {
        f("range", s.range)("cursor up", s.cursorUp)("cursor north", s.cursorPos.northing)(
            "cursor east", s.cursorPos.easting)("centre north", s.centrePos.northing)(
            "centre east", s.centrePos.easting)("mode", s.mode)("item chosen", s.itemChosen)(
            "chosen north", s.chosenPos.northing)("chosen east", s.chosenPos.easting)(
            "route", s.routeIndex)("insertion", s.routeInsertIndex)("return group", s.returnWindow[0])(
            "return layout", s.returnWindow[1])("saved range", s.savedRange)(
            "saved cursor up", s.savedCursorUp)("saved cursor north", s.savedCursorPos.northing)(
            "saved cursor east", s.savedCursorPos.easting)("saved centre north", s.savedCentrePos.northing)(
            "saved centre east", s.savedCentrePos.easting)("popup", s.popupInfo)("kept 1", s.spare1)(
            "kept 2", s.spare2)("kept 3", s.spare3);
      }));
  std::vector<tMapPageOptions> options;
  // Seven flags in three samples. The orientation and the line length are the same in each, so the
  // samples differ in the flags alone.
  for (const std::vector<uint8_t>& flag : FlagSamples(7)) {
    tMapPageOptions o;
    o.orientation = kCourseUp;
    o.rangeRings = flag[0] != 0;
    o.autoZoom = flag[1] != 0;
    o.viewDestination = flag[2] != 0;
    o.spare = flag[3] != 0;
    o.compassOverlay = flag[4] != 0;
    o.headingLineMarks = flag[5] != 0;
    o.headingLineTimes = flag[6] != 0;
    o.headingLineLength = 2.5f;
    options.push_back(o);
  }
  rows.push_back(Row<tMapPageOptions>(
      "map page options", kMapPageOptionsRecord, 1, options,
      [](const tMapPageOptions& o) {
        // An int16, seven flag bytes and a float, 13 bytes. The length of 2.5 is exact in a float,
        // so its text is the same before and after the store.
        return tBytesOf()
            .I16(o.orientation)
            .U8(o.rangeRings)
            .U8(o.autoZoom)
            .U8(o.viewDestination)
            .U8(o.spare)
            .U8(o.compassOverlay)
            .U8(o.headingLineMarks)
            .U8(o.headingLineTimes)
            .F32(o.headingLineLength);
      },
      [](const tMapPageOptions& o) { SaveMapPageOptions(1, o); },
      [](tMapPageOptions& o) { LoadMapPageOptions(1, o); },
      [](tFields& f, const tMapPageOptions& o) {
        f("orientation", o.orientation)("range rings", o.rangeRings)("auto zoom", o.autoZoom)(
            "destination view", o.viewDestination)("kept", o.spare)("compass", o.compassOverlay)(
            "heading line marks", o.headingLineMarks)("heading line times", o.headingLineTimes)(
            "heading line length", o.headingLineLength);
      }));
  return rows;
}

std::vector<tRecordRow> GroupRows() {
  using namespace userdata;
  std::vector<tRecordRow> rows;
  std::vector<tNavAlarmSettings> alarms;
  // The flags change from sample to sample while the three distances stay at different values, so
  // a switch paired with the wrong distance shows in the bytes.
  for (const std::vector<uint8_t>& flag : FlagSamples(4)) {
    alarms.push_back({flag[0] != 0, 0.5, flag[1] != 0, 0.25, flag[2] != 0, 3.5, flag[3] != 0});
  }
  rows.push_back(Row<tNavAlarmSettings>(
      "navigation alarms", kNavAlarmSettingsId, 0, alarms,
      [](const tNavAlarmSettings& s) {
        // Each switch is followed by its own distance, except the fourth, which has none: 4 flag
        // bytes and 3 doubles, 28 bytes. The doubles stand at odd offsets, so the record is no
        // image of the block in memory.
        return tBytesOf()
            .U8(s.anchorOn)
            .F64(s.anchorDistance)
            .U8(s.arrivalOn)
            .F64(s.arrivalDistance)
            .U8(s.offCourseOn)
            .F64(s.offCourseDistance)
            .U8(s.fourthOn);
      },
      &SaveNavAlarmSettings, &LoadNavAlarmSettings,
      [](tFields& f, const tNavAlarmSettings& s) {
        f("anchor", s.anchorOn)("anchor distance", s.anchorDistance)("arrival", s.arrivalOn)(
            "arrival distance", s.arrivalDistance)("off course", s.offCourseOn)("off-course distance",
                                                                                 s.offCourseDistance)(
            "fourth", s.fourthOn);
      }));
  rows.push_back(Row<tLastPosition>(
      "last position", kLastPositionId, 0, {{0.1, 0.2, 30.0, 4.0}},
      [](const tLastPosition& s) { return tBytesOf().F64(s.latitude).F64(s.longitude).F64(s.altitude).F64(s.fourth); },
      &SaveLastPosition, &LoadLastPosition,
      [](tFields& f, const tLastPosition& s) {
        f("latitude", s.latitude)("longitude", s.longitude)("altitude", s.altitude)("fourth", s.fourth);
      }));
  rows.push_back(Row<int16_t>(
      "active trail", kActiveTrailId, 0, {7}, [](const int16_t& slot) { return tBytesOf().I16(slot); },
      [](const int16_t& slot) {
        // Recording on, the trail recorder would make a trail of its own
        // for a slot that holds none, and record that one.
        tTrailOptions off;
        off.recording = false;
        // The options must be saved before the slot, so that recording is already off when the
        // slot changes. This also overwrites the trail options record; the row for that record
        // does not mind, as the test deletes a record before each save.
        SaveTrailOptions(off);
        SaveActiveTrail(slot);
      },
      &LoadActiveTrail,
      [](tFields& f, const int16_t& slot) { f("slot", slot); }));
  // The ids are cast to int32_t and the function pairs have matching signatures, which gives both
  // tuples one type; a braced list in a range for needs that. The bound names are passed to Row by
  // value and so do not outlive the tuples as references.
  for (auto [name, id, save, load] :
       {std::tuple{"up timer", int32_t{kUpTimerSettingsId}, &SaveUpTimerSettings, &LoadUpTimerSettings},
        std::tuple{"down timer", int32_t{kDownTimerSettingsId}, &SaveDownTimerSettings, &LoadDownTimerSettings}}) {
    // Two samples with the running and alarm flags opposite in each, and different seconds.
    rows.push_back(Row<tTimerSettings>(
        name, id, 0, {{true, false, 900}, {false, true, 1800}},
        [](const tTimerSettings& s) { return tBytesOf().U8(s.running).U8(s.alarmOn).I32(s.seconds); }, save, load,
        [](tFields& f, const tTimerSettings& s) {
          f("running", s.running)("alarm", s.alarmOn)("seconds", s.seconds);
        }));
  }
  // The time is stored from the smallest unit up: 6:45:30 is written as 1E 00 2D 00 06 00 after
  // the alarm flag.
  rows.push_back(Row<tAlarmClockSettings>(
      "alarm clock", kAlarmClockSettingsId, 0, {{true, 30, 45, 6}},
      [](const tAlarmClockSettings& s) { return tBytesOf().U8(s.alarmOn).I16(s.seconds).I16(s.minutes).I16(s.hours); },
      &SaveAlarmClockSettings, &LoadAlarmClockSettings,
      [](tFields& f, const tAlarmClockSettings& s) {
        f("alarm", s.alarmOn)("seconds", s.seconds)("minutes", s.minutes)("hours", s.hours);
      }));
  rows.push_back(Row<tTripCalculatorSettings>(
      "trip calculator", kTripCalculatorSettingsId, 0, {{false, 9.5}},
      [](const tTripCalculatorSettings& s) { return tBytesOf().U8(s.on).F64(s.speedThreshold); },
      &SaveTripCalculatorSettings, &LoadTripCalculatorSettings,
      [](tFields& f, const tTripCalculatorSettings& s) { f("on", s.on)("speed threshold", s.speedThreshold); }));
  rows.push_back(Row<tTripData>(
      "trip data", kTripDataId, 0, {{3600, 120.5, 20.25, 31.0, 77, 12.5}},
      [](const tTripData& s) {
        // Packed field by field, 40 bytes. The four-byte second and sample counts each stand
        // directly before a double, where a copy of the block's memory could contain padding.
        return tBytesOf()
            .I32(s.secondsMoving)
            .F64(s.totalDistance)
            .F64(s.tripDistance)
            .F64(s.maximumSpeed)
            .I32(s.speedSamples)
            .F64(s.averageSpeed);
      },
      &SaveTripData, &LoadTripData,
      [](tFields& f, const tTripData& s) {
        f("seconds moving", s.secondsMoving)("total distance", s.totalDistance)("trip distance", s.tripDistance)(
            "maximum speed", s.maximumSpeed)("speed samples", s.speedSamples)("average speed", s.averageSpeed);
      }));
  rows.push_back(Row<tTrailOptions>(
      "trail options", kTrailOptionsId, 0, {{false, 2, 30, 0.5}},
      [](const tTrailOptions& s) {
        // The update mode and the time interval are both int32 and lie side by side, so their
        // samples have to differ for a swap to be seen. The distance interval follows as a double,
        // 17 bytes in all.
        return tBytesOf().U8(s.recording).I32(s.updateMode).I32(s.timeInterval).F64(s.distanceInterval);
      },
      &SaveTrailOptions, &LoadTrailOptions,
      [](tFields& f, const tTrailOptions& s) {
        f("recording", s.recording)("update mode", s.updateMode)("time interval", s.timeInterval)(
            "distance interval", s.distanceInterval);
      }));
  // As with the timers, the casts give the three tuples one type. All three records are a single
  // byte, sampled as true because the block to load into starts as false.
  for (auto [name, id, save, load] :
       {std::tuple{"require DGPS", int32_t{kRequireDgpsId}, &SaveRequireDgps, &LoadRequireDgps},
        std::tuple{"show WAAS alarm", int32_t{kShowWaasAlarmId}, &SaveShowWaasAlarm, &LoadShowWaasAlarm},
        std::tuple{"demo mode", int32_t{kDemoModeId}, &SaveDemoMode, &LoadDemoMode}}) {
    rows.push_back(Row<bool>(
        name, id, 0, {true}, [](const bool& on) { return tBytesOf().U8(on); }, save, load,
        [](tFields& f, const bool& on) { f("flag", on); }));
  }
  std::vector<tNavigationAlarmStates> states;
  for (const std::vector<uint8_t>& flag : FlagSamples(4)) {
    states.push_back({flag[0] != 0, flag[1] != 0, flag[2] != 0, flag[3] != 0});
  }
  rows.push_back(Row<tNavigationAlarmStates>(
      "navigation alarm states", kNavigationAlarmStatesId, 0, states,
      [](const tNavigationAlarmStates& s) {
        // The raised states are stored as anchor, off course, arrival, whereas the alarm settings
        // record has arrival before off course. The two orders should not be brought into line
        // with each other.
        return tBytesOf().U8(s.anchorRaised).U8(s.offCourseRaised).U8(s.arrivalRaised).U8(s.fourthRaised);
      },
      &SaveNavigationModeFlags, &LoadNavigationModeFlags,
      [](tFields& f, const tNavigationAlarmStates& s) {
        f("anchor", s.anchorRaised)("off course", s.offCourseRaised)("arrival", s.arrivalRaised)("fourth",
                                                                                                  s.fourthRaised);
      }));
  rows.push_back(Row<tDistanceTotals>(
      "distance totals", kDistanceTotalsId, 0, {{1234.5, 99}},
      [](const tDistanceTotals& s) { return tBytesOf().F64(s.distance).I32(s.operatingCounter); }, &SaveOdometer,
      &LoadOdometer,
      [](tFields& f, const tDistanceTotals& s) { f("distance", s.distance)("operating counter", s.operatingCounter); }));
  rows.push_back(Row<int32_t>(
      "waypoint symbol", kWaypointSymbolId, 0, {10042}, [](const int32_t& s) { return tBytesOf().I32(s); },
      [](const int32_t& s) { SaveWaypointSymbol(s); }, &LoadWaypointSymbol,
      [](tFields& f, const int32_t& s) { f("symbol", s); }));
  std::vector<tAviationAlarmSettings> aviation;
  for (const std::vector<uint8_t>& flag : FlagSamples(4)) {
    aviation.push_back({flag[0] != 0, 3.0, flag[1] != 0, 0.25, flag[2] != 0, 1.5, flag[3] != 0});
  }
  rows.push_back(Row<tAviationAlarmSettings>(
      "aviation alarms", kAviationAlarmSettingsId, 0, aviation,
      [](const tAviationAlarmSettings& s) {
        // The same layout as the navigation alarms, three switches each with a double and a last
        // switch alone, but a record and functions of its own.
        return tBytesOf()
            .U8(s.firstOn)
            .F64(s.firstValue)
            .U8(s.timeOn)
            .F64(s.timeHours)
            .U8(s.nearOn)
            .F64(s.nearDistance)
            .U8(s.insideOn);
      },
      &SaveAviationAlarmSettings, &LoadAviationAlarmSettings,
      [](tFields& f, const tAviationAlarmSettings& s) {
        f("first", s.firstOn)("first value", s.firstValue)("time", s.timeOn)("time in hours", s.timeHours)(
            "near", s.nearOn)("near distance", s.nearDistance)("inside", s.insideOn);
      }));
  rows.push_back(Row<tE6BInputs>(
      "E6B inputs", kE6BInputsId, 0, {{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}},
      [](const tE6BInputs& s) {
        // The stored order is fields 1, 4, 5, 2, 3, 6. All six are floats, so only their different
        // values reveal a wrong order. Small whole numbers are exact in a float, which keeps the
        // text comparison free of rounding.
        return tBytesOf().F32(s.field1).F32(s.field4).F32(s.field5).F32(s.field2).F32(s.field3).F32(s.field6);
      },
      &SaveE6BSettings, &LoadE6BSettings,
      [](tFields& f, const tE6BInputs& s) {
        f("field 1", s.field1)("field 2", s.field2)("field 3", s.field3)("field 4", s.field4)("field 5", s.field5)(
            "field 6", s.field6);
      }));
  rows.push_back(Row<int32_t>(
      "map page value", kMapPageValueId, 0, {60}, [](const int32_t& v) { return tBytesOf().I32(v); },
      [](const int32_t& v) { SaveMapPageValue(v); }, &LoadMapPageValue,
      [](tFields& f, const int32_t& v) { f("value", v); }));
  return rows;
}

// The unit's globals over a store file of the test's own.
class SettingsGolden : public ::testing::Test {
 protected:
  SettingsGolden() {
    // An array and not a pointer to a literal, because mkdtemp writes the folder's final name over
    // the six X characters.
    char pattern[] = "/tmp/settings_golden_XXXXXX";
    // Null on failure, which must not reach the std::string constructor.
    const char* made = mkdtemp(pattern);
    folder_ = made ? made : "";
    // The names are set before the set-up so that the globals are built over this folder's files.
    // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(host::SetUnitFileNames(folder_ + "/Trail200"));
    // The lock on after the set-up, as at the program's start: saving the
    // comm settings opens serial ports, whose threads take it.
    StaticSetUp();
    kernel::EnableSystemLock(true);
    // Called directly because no storage task runs here, and after the set-up, since the tests
    // reach the store through a global.
    EXPECT_EQ(userdata::StartDataStorage(), 0);
  }
  // Undoes the constructor in an order that matters: the globals go while the system lock is still
  // on, then the lock, then the file names, and the folder only when nothing built over its files
  // is left.
  ~SettingsGolden() override {
    StaticTearDown();
    kernel::EnableSystemLock(false);
    // Points the names at a path that does not exist, so that a later test in the same process
    // does not inherit this folder.
    host::SetUnitFileNames("/nonexistent/unit");
    // The overload with an error code reports a failure instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Reads the raw payload from the store without the subsystem's loader. A record that cannot be
  // loaded gives an empty vector, which then fails the comparison with the expected bytes.
  static tBytes Stored(int32_t id, int32_t entry) {
    kernel::tMemoryStream payload;
    if (userdata::gUserData->settings.LoadSettingsRecord(static_cast<int16_t>(id), static_cast<int16_t>(entry),
                                                         payload) != 0) {
      return {};
    }
    // The bytes are copied out, since the stream is a local of this function.
    return tBytes(payload.Buffer(), payload.Buffer() + payload.Size());
  }
  // Stores bytes without the subsystem's writer. The delete takes the record id alone and comes
  // first, so that the load that follows meets only the bytes given here. A failed ASSERT leaves
  // this function but not the test that called it.
  static void Put(int32_t id, int32_t entry, const tBytes& bytes) {
    userdata::gUserData->settings.DeleteSettingsRecord(static_cast<int16_t>(id));
    ASSERT_EQ(userdata::gUserData->settings.SaveSettingsBytes(static_cast<int16_t>(id), static_cast<int16_t>(entry),
                                                              bytes.data(), static_cast<int32_t>(bytes.size())),
              0);
  }

  std::string folder_;
};

// Each sample is checked in two independent halves. First the record is deleted, saved by the
// subsystem and compared with the expected bytes. Then those expected bytes are put in the store,
// loaded by the subsystem and compared as text, and the store is read once more to see that the
// load changed nothing.
TEST_F(SettingsGolden, EveryRecordIsStoredAsItsFieldListSaysAndLoadsBackFieldByField) {
  std::vector<tRecordRow> rows;
  for (auto part : {&KernelRows, &PositioningRows, &FrameworkRows, &NavigationRows, &MapRows, &PageRows,
                    &GroupRows}) {
    // The vector returned by part() lives until this loop ends, so its rows can be moved out of
    // it.
    for (tRecordRow& row : part()) rows.push_back(std::move(row));
  }
  std::vector<int32_t> ids;
  for (const tRecordRow& row : rows) {
    // Collects each id once; the search through the vector is quick enough for a few dozen rows.
    if (std::find(ids.begin(), ids.end(), row.id) == ids.end()) ids.push_back(row.id);
  }
  // The seven parts give 9, 9, 3, 3, 3, 2 and 18 rows, 47 together, so this also shows that no two
  // rows share an id. Adding a record means raising the number. The hand-set time record is not
  // counted here, as it has a test of its own below.
  EXPECT_EQ(ids.size(), 47u);
  for (const tRecordRow& row : rows) {
    for (size_t k = 0; k < row.samples; ++k) {
      SCOPED_TRACE(std::string(row.name) + ", record " + std::to_string(row.id) + ", sample " + std::to_string(k));
      const tBytes golden = row.bytes(k);
      // Without the delete, a save that did nothing could pass on the bytes left by an earlier
      // sample or by the set-up.
      userdata::gUserData->settings.DeleteSettingsRecord(static_cast<int16_t>(row.id));
      row.save(k);
      EXPECT_EQ(Stored(row.id, row.entry), golden);

      // The expected bytes are put in again even when the save has just stored them. If the writer
      // is wrong, the reader is still tested against the right bytes, and an error made alike in
      // both cannot cancel out.
      Put(row.id, row.entry, golden);
      EXPECT_EQ(row.loaded(), row.expected(k));
      // A whole record is only read.
      EXPECT_EQ(Stored(row.id, row.entry), golden);
    }
  }
}

// Record 22 belongs to the GPS service alone: it reads it when the store
// reports ready and writes it when the time is set by hand, with the zone
// offset it then works out.
TEST_F(SettingsGolden, TheHandSetTimeRecordIsTheZoneOffsetThenTheDeriveFlag) {
  // An ASSERT, because the lines below go through the global and have no meaning if it was not
  // built.
  ASSERT_TRUE(positioning::gGps.Built());
  // The offset is a signed little-endian int32, so -18000 is stored as B0 B9 FF FF, and the flag
  // follows as 00. The record must be in the store before the notice, which makes the service read
  // it.
  Put(positioning::kHandSetTimeRecord, 0, tBytesOf().I32(-18000).U8(0));
  // The notice is delivered by a direct call, standing in for the store's own report, as no task
  // runs to send or receive one.
  positioning::gGps->OnComponentNotice(kDataStorageId);
  EXPECT_EQ(positioning::gGps->GetDateValue(), -18000);
  // Starts at 0 so that the 1 expected below can only come from the service. The flag byte put in
  // the store was 0 as well, so the time counts as set because the record was found, not because
  // of that byte.
  uint8_t set = 0;
  positioning::tGpsClient().IsTimeSet(set);
  EXPECT_EQ(set, 1);

  // The year is given in full. Only the fields assigned here are changed from what the constructor
  // made of 0.
  kernel::tDateTime local(0);
  local.year = 2024;
  local.month = 3;
  local.day = 23;
  local.hours = 9;
  positioning::tGpsClient().SetDateTime(local);
  // The offset is not a fixed number here, so the record is compared with the value the service
  // itself reports after the call. The flag byte is now 1 where the record put in earlier had 0,
  // which shows that the service wrote the record anew.
  EXPECT_EQ(Stored(positioning::kHandSetTimeRecord, 0),
            tBytes(tBytesOf().I32(positioning::gGps->GetDateValue()).U8(1)));
}

}  // namespace
}  // namespace app::testing
