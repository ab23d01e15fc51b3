// The small edit dialogs on the whole unit: Edit Name, Edit Altitude, Edit
// Position and Trail Style opened over the recording opener, worked with the
// unit's keys, read through the front-window probe, the screen image and the
// answers the opener got.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "edit_golden_rasters.h"
#include "kernel/mutex.h"
#include "kernel/position.h"
#include "support/geo_oracle.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/edit/edit_dialogs.h"
#include "ui/screens/kit/screen_kit.h"

namespace screens_kit {
namespace {

using app::testing::tUnitRun;
using ui::framework::tDialog;
using ui::framework::tDialogRef;

constexpr int32_t kEditPositionId = 2050;
constexpr int32_t kEditNameId = 2051;
constexpr int32_t kEditAltitudeId = 2056;
constexpr int32_t kTrailStyleId = 2062;
constexpr int32_t kMessageBoxId = 2;

// Record 17 as its 22-byte stream with the given primary system; the rest
// the defaults (UTM second system, WGS 84, no Map Fix, chain 9610 X Y).
std::vector<uint8_t> CoordSettingsBytes(int16_t system) {
  std::vector<uint8_t> b;
  auto put16 = [&b](int16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  auto put32 = [&b](int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>((u >> (8 * i)) & 0xFF));
  };
  put16(system);
  put16(3);
  put16(0);
  put32(0);
  put32(0);
  put32(0);
  put16(9610);
  b.push_back('X');
  b.push_back('Y');
  return b;
}

// A unit on the scripted search with record 17 set to system (-1 leaves the
// default), started, with the recording opener over its page.
tRecordingOpener* Start(tUnitRun& unit, int16_t system = -1) {
  UseScriptedSearch(unit);
  if (system >= 0 && !SeedSettingsRecord(unit, 17, 0, CoordSettingsBytes(system))) return nullptr;
  if (!unit.Start()) return nullptr;
  tRecordingOpener* opener = nullptr;
  RunOnUnitTask(unit, [&opener] { opener = tRecordingOpener::Open(); });
  unit.Settle();
  return opener;
}

// Runs open over the opener on a task of the unit, under the opener's lock
// (as a screen's key handling would), then settles.
bool OpenOver(tUnitRun& unit, tRecordingOpener* opener, std::function<bool(tDialog&)> open) {
  bool opened = false;
  if (!RunOnUnitTask(unit, [&] {
        kernel::tMutexGuard guard(*opener->Lock());
        opened = open(*opener);
      })) {
    return false;
  }
  return unit.Settle() && opened;
}

void Keys(tUnitRun& unit, const std::vector<int32_t>& keys) {
  for (int32_t key : keys) {
    unit.Press(key);
    unit.Settle();
  }
}

std::vector<tRecordedAnswer> AnswersOf(tRecordingOpener* opener, const std::string& what) {
  std::vector<tRecordedAnswer> found;
  for (const tRecordedAnswer& a : opener->Answers()) {
    if (a.what == what) found.push_back(a);
  }
  return found;
}

// A box's text with its line breaks back to blanks.
std::string Flowed(std::string s) {
  for (char& c : s) c = c == '\n' ? ' ' : c;
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// ---- Edit Name -------------------------------------------------------------------

struct tNameCase {
  const char* name;
  const char* start;
  int16_t maximum;
  std::vector<int32_t> keys;
  // The text handed back, compared without case (the field capitalises as
  // it is stepped); null: see length.
  const char* expected;
  size_t length;
};

class EditNameTest : public ::testing::TestWithParam<tNameCase> {};

TEST_P(EditNameTest, HandsBackTheTextAsLeft) {
  const tNameCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenOver(unit, opener, [&c](tDialog& parent) {
    return ui::screens::common::OpenEditName(parent, kernel::tString::FromText(c.start), c.maximum,
                                             &tRecordingOpener::NameResult);
  }));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditNameId);
  EXPECT_EQ(w.title, "Edit Name");
  ASSERT_NE(w.Control(0), nullptr);
  EXPECT_TRUE(w.Control(0)->editing);
  Keys(unit, c.keys);
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const auto names = AnswersOf(opener, "name");
  ASSERT_EQ(names.size(), 1u);
  if (c.expected) {
    EXPECT_EQ(Lower(names[0].text), Lower(c.expected));
  } else {
    EXPECT_EQ(names[0].text.size(), c.length);
  }
  EXPECT_EQ(unit.Close(), 0);
}

std::vector<int32_t> TypedLetters(int count) {
  std::vector<int32_t> keys;
  for (int i = 0; i < count; ++i) {
    keys.push_back(tUnitRun::kUp);
    keys.push_back(tUnitRun::kRight);
  }
  keys.push_back(tUnitRun::kEnter);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EditNameTest,
    ::testing::Values(
        tNameCase{"EnterAtOnce", "CAMP", 20, {tUnitRun::kEnter}, "camp", 0},
        tNameCase{"ExitAtOnce", "CAMP", 20, {tUnitRun::kExit}, "camp", 0},
        tNameCase{"OneLetterChanged", "CAMP", 20, {tUnitRun::kUp, tUnitRun::kEnter}, "damp", 0},
        tNameCase{"EverythingDeleted", "A", 20, {tUnitRun::kDown, tUnitRun::kExit}, "", 0},
        tNameCase{"TwentyFiveAgainstTwenty", "", 20, TypedLetters(25), nullptr, 20},
        // The start is set after the limit, which cuts it.
        tNameCase{"LongStartIsCut",
                  "ABCDEFGHIJKLMNOPQRSTUVWXY",
                  20,
                  {tUnitRun::kEnter},
                  "abcdefghijklmnopqrst",
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditName, ShowsOnlyTheTitleAndTheField) {
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenOver(unit, opener, [](tDialog& parent) {
    return ui::screens::common::OpenEditName(parent, kernel::tString::FromText("CAMP"), 20,
                                             &tRecordingOpener::NameResult);
  }));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditNameId);
  ASSERT_EQ(w.controls.size(), 3u);
  EXPECT_TRUE(w.Control(0)->visible);
  EXPECT_FALSE(w.Control(1)->visible);
  EXPECT_FALSE(w.Control(2)->visible);
  // The field lies at 17 + 39 - 1 below the top; the window ends 5 below it.
  const int fieldBottom = w.y + 17 + 39 - 1;
  EXPECT_EQ(w.height, fieldBottom + 5 - w.y + 1);
  EXPECT_EQ(w.width, 140);
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Edit Altitude ---------------------------------------------------------------

void AltitudeResult(const tDialogRef& opener, int32_t value) {
  if (auto* self = dynamic_cast<tRecordingOpener*>(opener.Get())) {
    tRecordedAnswer answer;
    answer.what = "altitude";
    answer.value = value;
    self->Record(answer);
  }
}

struct tAltitudeCase {
  const char* name;
  int32_t start;
  int32_t shown;
  char sign;
};

class EditAltitudeTest : public ::testing::TestWithParam<tAltitudeCase> {};

TEST_P(EditAltitudeTest, ShowsAndHandsBackTheClampedValue) {
  const tAltitudeCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenOver(unit, opener, [&c](tDialog& parent) {
    return new (std::nothrow) ui::screens::edit::tEditAltitudeDialog(tDialogRef(&parent), c.start,
                                                                     &AltitudeResult) != nullptr;
  }));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditAltitudeId);
  EXPECT_EQ(w.title, "Edit Altitude");
  EXPECT_EQ(w.width, 140);
  EXPECT_EQ(w.height, 58);
  ASSERT_NE(w.Control(0), nullptr);
  EXPECT_EQ(w.Control(0)->value, c.shown);
  ASSERT_FALSE(w.Control(0)->text.empty());
  EXPECT_EQ(w.Control(0)->text[0], c.sign);
  Keys(unit, {tUnitRun::kExit});
  if (ProbeFront(unit).id == kEditAltitudeId) Keys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const auto values = AnswersOf(opener, "altitude");
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].value, c.shown);
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, EditAltitudeTest,
                         ::testing::Values(tAltitudeCase{"AboveTheMaximum", 123456, 99999, '+'},
                                           tAltitudeCase{"Negative", -500, -500, '-'},
                                           tAltitudeCase{"Zero", 0, 0, '+'}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Edit Position ---------------------------------------------------------------

kernel::tGeoPos Degrees(double latitude, double longitude) {
  return {latitude * kernel::kDegree, longitude * kernel::kDegree};
}

kernel::tMercatorPos FromDegrees(double latitude, double longitude) {
  return kernel::GeoToMercator(Degrees(latitude, longitude));
}

// The ground distance in metres between two positions (spherical, enough
// for a few metres).
double Metres(const kernel::tGeoPos& p, const kernel::tGeoPos& q) {
  const double dLat = q.latitude - p.latitude;
  const double dLon = (q.longitude - p.longitude) * std::cos((p.latitude + q.latitude) / 2);
  return 6371000.0 * std::sqrt(dLat * dLat + dLon * dLon);
}
double Metres(const kernel::tMercatorPos& a, const kernel::tMercatorPos& b) {
  return Metres(kernel::MercatorToGeo(a), kernel::MercatorToGeo(b));
}

bool OpenPosition(tUnitRun& unit, tRecordingOpener* opener, uint8_t start,
                  const kernel::tMercatorPos& position) {
  return OpenOver(unit, opener, [start, position](tDialog& parent) {
    return ui::screens::common::OpenEditPosition(parent, start, position,
                                                 &tRecordingOpener::PositionResult);
  });
}

struct tSystemCase {
  const char* name;
  int16_t system;
  double latitude, longitude;
  double tolerance;  // metres the re-read text may lie off the start
  bool hemisphere;   // the Hemisphere list shows
};

class EditPositionSystemTest : public ::testing::TestWithParam<tSystemCase> {};

// Opened without a start, leaving at once is "not entered completely";
// "Change" returns to the fields, "Cancel" closes with nothing handed back.
TEST_P(EditPositionSystemTest, WithoutAStartLeavingAsksToComplete) {
  const tSystemCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit, c.system);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenPosition(unit, opener, 0, {}));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditPositionId);
  EXPECT_EQ(w.title, "Edit Position");
  EXPECT_EQ(w.width, 180);
  EXPECT_EQ(w.height, 240);
  ASSERT_NE(w.Control(3), nullptr);
  EXPECT_EQ(w.Control(3)->visible, c.hemisphere);
  Keys(unit, {tUnitRun::kExit});
  w = ProbeFront(unit);
  ASSERT_TRUE(w.messageBox);
  EXPECT_EQ(w.title, "Error");
  EXPECT_EQ(w.picture, 71);
  EXPECT_EQ(Flowed(w.boxText), "The position has not been entered completely.");
  EXPECT_EQ(w.buttons, (std::vector<std::string>{"Change", "Cancel"}));
  EXPECT_EQ(w.focusedButton, 1);
  Keys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, kEditPositionId);
  Keys(unit, {tUnitRun::kExit});
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  Keys(unit, {tUnitRun::kRight});
  ASSERT_EQ(ProbeFront(unit).focusedButton, 2);
  Keys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  EXPECT_TRUE(AnswersOf(opener, "position").empty());
  EXPECT_EQ(unit.Close(), 0);
}

// An untouched start is handed back exactly.
TEST_P(EditPositionSystemTest, AnUnchangedStartComesBack) {
  const tSystemCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit, c.system);
  ASSERT_NE(opener, nullptr);
  const kernel::tMercatorPos start = FromDegrees(c.latitude, c.longitude);
  ASSERT_TRUE(OpenPosition(unit, opener, 1, start));
  ASSERT_EQ(ProbeFront(unit).id, kEditPositionId);
  Keys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const auto positions = AnswersOf(opener, "position");
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(positions[0].position, start);
  EXPECT_EQ(unit.Close(), 0);
}

// Finishing a field re-reads the shown text: the position that comes back
// lies within the system's last digit of the start.
TEST_P(EditPositionSystemTest, AFinishedFieldIsReadBack) {
  const tSystemCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit, c.system);
  ASSERT_NE(opener, nullptr);
  const kernel::tMercatorPos start = FromDegrees(c.latitude, c.longitude);
  ASSERT_TRUE(OpenPosition(unit, opener, 1, start));
  const std::string before = ProbeFront(unit).Control(0)->text;
  Keys(unit, {tUnitRun::kEnter});
  EXPECT_TRUE(ProbeFront(unit).Control(0)->editing);
  Keys(unit, {tUnitRun::kEnter});
  EXPECT_EQ(ProbeFront(unit).Control(0)->text, before);
  Keys(unit, {tUnitRun::kExit});
  EXPECT_FALSE(ProbeFront(unit).messageBox)
      << ProbeFront(unit).boxText << " " << before << "|" << ProbeFront(unit).Control(1)->text;
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  const auto positions = AnswersOf(opener, "position");
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_LE(Metres(positions[0].position, start), c.tolerance);
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, EditPositionSystemTest,
    ::testing::Values(tSystemCase{"DegreesMinutes", 1, 47.5123, 8.5321, 2.5, false},
                      tSystemCase{"DegMinSec", 2, -33.8765, 151.2109, 2.5, false},
                      tSystemCase{"Utm", 3, -33.8765, 151.2109, 1.5, true},
                      tSystemCase{"Mgrs", 4, 47.5123, 8.5321, 1.5, false},
                      tSystemCase{"BritishGrid", 8, 51.5007, -0.1246, 1.5, false},
                      tSystemCase{"MercatorMeter", 17, -33.8765, -70.6543, 1.5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In UTM, choosing the other hemisphere alone makes a new position.
TEST(EditPosition, InUtmTheHemisphereAloneChangesThePosition) {
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit, 3);
  ASSERT_NE(opener, nullptr);
  const kernel::tMercatorPos start = FromDegrees(47.5123, 8.5321);
  ASSERT_TRUE(OpenPosition(unit, opener, 1, start));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_NE(w.Control(3), nullptr);
  EXPECT_EQ(w.Control(3)->entries, (std::vector<std::string>{"Northern", "Southern"}));
  EXPECT_EQ(w.Control(3)->selected, 0);
  // Up from the zone reaches the list; ENT opens it, Down, ENT chooses.
  Keys(unit, {tUnitRun::kUp, tUnitRun::kEnter, tUnitRun::kDown, tUnitRun::kEnter});
  w = ProbeFront(unit);
  ASSERT_EQ(w.id, kEditPositionId);
  EXPECT_EQ(w.Control(3)->selected, 1);
  Keys(unit, {tUnitRun::kExit});
  const auto positions = AnswersOf(opener, "position");
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_NE(positions[0].position, start);
  EXPECT_LT(kernel::MercatorToGeo(positions[0].position).latitude, 0.0);
  EXPECT_EQ(unit.Close(), 0);
}

// Mercator metres left at their placeholders are read as a number and
// rejected: "Invalid position entered.", not "not entered completely".
TEST(EditPosition, MercatorPlaceholdersAreInvalid) {
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit, 17);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenPosition(unit, opener, 0, {}));
  Keys(unit, {tUnitRun::kEnter, tUnitRun::kEnter, tUnitRun::kExit});
  tWindowProbe w = ProbeFront(unit);
  ASSERT_TRUE(w.messageBox);
  EXPECT_EQ(Flowed(w.boxText), "Invalid position entered.");
  EXPECT_EQ(w.buttons, (std::vector<std::string>{"Change", "Cancel"}));
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Independent checks with GeographicLib's GeoConvert ------------------------

// GeoConvert's answer for one line of input.
std::string GeoConvert(const std::string& options, const std::string& line) {
  return geo_oracle::Run("GeoConvert " + options, {line})[0];
}

// text with tail written over its end: over its last digits when it ends
// in a unit letter (" 464541 E"), else over its last characters.
std::string OverwriteTail(std::string text, const std::string& tail) {
  const size_t last = text.find_last_of("0123456789");
  const size_t end = last == std::string::npos ? text.size() : last + 1;
  if (tail.size() > end) return tail;
  text.replace(end - tail.size(), tail.size(), tail);
  return text;
}

// Types target into coordinate field index: ENT, then at each cursor
// position Up until the shown unit is the target's (the unit Up changes
// tells where the cursor stands), Right to the next, ENT at the end.
bool TypeField(tUnitRun& unit, int index, const std::string& target) {
  Keys(unit, {tUnitRun::kEnter});
  if (!ProbeFront(unit).Control(index)->editing) return false;
  int previous = -1;
  for (int step = 0; step < 40; ++step) {
    const std::string before = ProbeFront(unit).Control(index)->text;
    Keys(unit, {tUnitRun::kUp});
    std::string now = ProbeFront(unit).Control(index)->text;
    int cursor = -1;
    for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
      if (now[i] != before[i]) cursor = static_cast<int>(i);
    }
    if (cursor < 0) break;
    // Right did not move on: undo the probing step, the field is typed.
    if (cursor == previous) {
      Keys(unit, {tUnitRun::kDown});
      break;
    }
    if (cursor >= static_cast<int>(target.size())) return false;
    for (int turn = 0; turn < 40 && now[cursor] != target[cursor]; ++turn) {
      Keys(unit, {tUnitRun::kUp});
      now = ProbeFront(unit).Control(index)->text;
    }
    if (now[cursor] != target[cursor]) return false;
    previous = cursor;
    Keys(unit, {tUnitRun::kRight});
  }
  Keys(unit, {tUnitRun::kEnter});
  return ProbeFront(unit).Control(index)->text == target;
}

struct tGridPoint {
  const char* name;
  double latitude, longitude;
  const char* utmZone;  // GeoConvert's -z, "" for its own choice
};

struct tGridCase {
  const char* name;
  int16_t system;
  // Metres per axis a grid text may lie off the point it was written for:
  // half a metre rounded (UTM), a whole metre cut off (MGRS).
  double textCell;
};

// The Mercator coordinates of a position in degrees, unrounded.
double MercatorNorthing(double latitude) {
  return kernel::kMercatorRadius *
         std::log(std::tan((latitude * kernel::kDegree + kernel::kHalfPi) / 2));
}
double MercatorEasting(double longitude) {
  return kernel::kMercatorRadius * longitude * kernel::kDegree;
}

class GeoConvertTest : public ::testing::TestWithParam<std::tuple<tGridCase, tGridPoint>> {};

// GeoConvert's grid texts typed into Edit Position come back as the point
// the text stands for, kept as the unit keeps every position: to the
// Mercator unit, about a metre at the equator. The conversion adds
// millimetres at most (the positioning tests compare the series), so the
// handed-back position is that point rounded: within half a unit per axis.
// Against GeoConvert's input the text's own rounding adds to that, so the
// two may lie up to 1.42 m apart in UTM and 2.13 m in MGRS.
TEST_P(GeoConvertTest, TypedGridTextsComeBackAsTheirPoint) {
  const tGridCase& grid = std::get<0>(GetParam());
  const tGridPoint& point = std::get<1>(GetParam());
  const bool utm = grid.system == 3;
  std::string options = utm ? "-u -p 0" : "-m -p 0";
  if (utm && point.utmZone[0]) options += std::string(" -z ") + point.utmZone;
  const std::string answer =
      GeoConvert(options, geo_oracle::Line({point.latitude, point.longitude}));
  ASSERT_FALSE(answer.empty()) << "GeoConvert is missing";
  // The grid parts: UTM "zone+hemisphere easting northing", MGRS one run
  // of zone, band, square and two five-digit halves. The point a text
  // stands for: UTM as it reads, MGRS the south-west corner of its square
  // (GeoConvert reads a square's centre: ten more digits make it a hair).
  std::string parts[3];
  std::string pointText;
  bool north = true;
  if (utm) {
    std::istringstream in(answer);
    std::string zone;
    in >> zone >> parts[1] >> parts[2];
    north = zone.back() == 'n';
    pointText = answer;
    zone.pop_back();
    parts[0] = zone;
  } else {
    ASSERT_GE(answer.size(), 10u);
    parts[2] = answer.substr(answer.size() - 5);
    parts[1] = answer.substr(answer.size() - 10, 5);
    parts[0] = answer.substr(0, answer.size() - 10);
    pointText = parts[0] + parts[1] + "00000" + parts[2] + "00000";
  }
  const std::vector<double> text = geo_oracle::Numbers(GeoConvert("-p 6", pointText));
  ASSERT_EQ(text.size(), 2u) << pointText;
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit, grid.system);
  ASSERT_NE(opener, nullptr);
  // A start some hundred metres off lays the fields out as the unit writes
  // them; the typed texts replace their ends.
  const double offset = 0.003;
  const kernel::tMercatorPos start = FromDegrees(point.latitude - offset, point.longitude - offset);
  ASSERT_TRUE(OpenPosition(unit, opener, 1, start));
  const tWindowProbe shown = ProbeFront(unit);
  for (int i = 0; i < 3; ++i) {
    if (i > 0) Keys(unit, {tUnitRun::kDown});
    const std::string target = OverwriteTail(shown.Control(i)->text, parts[i]);
    ASSERT_TRUE(TypeField(unit, i, target))
        << "field " << i << " shown " << shown.Control(i)->text << " target " << target;
  }
  if (utm && shown.Control(3)->selected != (north ? 0 : 1)) {
    Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter, north ? tUnitRun::kUp : tUnitRun::kDown,
                tUnitRun::kEnter});
    ASSERT_EQ(ProbeFront(unit).Control(3)->selected, north ? 0 : 1);
  }
  Keys(unit, {tUnitRun::kExit});
  const auto positions = AnswersOf(opener, "position");
  ASSERT_EQ(positions.size(), 1u) << ProbeFront(unit).boxText;
  const kernel::tMercatorPos got = positions[0].position;
  constexpr double kHalfUnit = 0.5 + 0.01;
  EXPECT_NEAR(got.northing, MercatorNorthing(text[0]), kHalfUnit) << pointText;
  EXPECT_NEAR(got.easting, MercatorEasting(text[1]), kHalfUnit) << pointText;
  // One Mercator unit is at most a metre and 0.4 % on the ground.
  const double perAxis = grid.textCell + 0.5 * 1.004;
  EXPECT_LE(Metres(kernel::MercatorToGeo(got), Degrees(point.latitude, point.longitude)),
            std::hypot(perAxis, perAxis) * 1.01)
      << answer;
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, GeoConvertTest,
    ::testing::Combine(::testing::Values(tGridCase{"Utm", 3, 0.5}, tGridCase{"Mgrs", 4, 1.0}),
                       ::testing::Values(tGridPoint{"Zurich", 47.5123, 8.5321, ""},
                                         tGridPoint{"Sydney", -33.8765, 151.2109, ""},
                                         tGridPoint{"ZoneEdge", 0.5, 5.99999, ""},
                                         tGridPoint{"Norway", 60.5, 5.5, ""},
                                         tGridPoint{"North84", 83.99, 10.0, "33"})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// ---- Trail Style -----------------------------------------------------------------

// The opener's copies of the style, kept for the dialog's life.
uint16_t gPattern = 0;
uint8_t gColour = 0;

bool OpenTrailStyle(tUnitRun& unit, tRecordingOpener* opener, uint16_t pattern, uint8_t colour) {
  gPattern = pattern;
  gColour = colour;
  return OpenOver(unit, opener, [](tDialog& parent) {
    return ui::screens::common::OpenTrailStyle(parent, &gPattern, &gColour);
  });
}

struct tStyleCase {
  const char* name;
  uint16_t pattern;
  uint8_t colour;
  const char* shown;
  uint8_t written;
  std::vector<int32_t> keys;  // pressed before EXIT
};

class TrailStyleTest : public ::testing::TestWithParam<tStyleCase> {};

// EXIT writes what the controls show, always.
TEST_P(TrailStyleTest, WritesWhatTheControlsShow) {
  const tStyleCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenTrailStyle(unit, opener, c.pattern, c.colour));
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTrailStyleId);
  EXPECT_EQ(w.title, "Trail Style");
  EXPECT_EQ(w.width, 156);
  EXPECT_EQ(w.height, 179);
  ASSERT_NE(w.Control(0), nullptr);
  EXPECT_EQ(w.Control(0)->entries,
            (std::vector<std::string>{"Black", "Light Gray", "Dark Gray", "White"}));
  EXPECT_EQ(w.Control(0)->text, c.shown);
  Keys(unit, c.keys);
  gPattern = 0x1234;
  gColour = 99;
  Keys(unit, {tUnitRun::kExit});
  EXPECT_EQ(ProbeFront(unit).id, tRecordingOpener::kRecordingOpenerId);
  EXPECT_EQ(gPattern, c.pattern);
  EXPECT_EQ(gColour, c.written);
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TrailStyleTest,
    ::testing::Values(tStyleCase{"SolidBlack", 0xFFFF, 0, "Black", 0, {}},
                      tStyleCase{"DashedLightGray", 0x0F0F, 7, "Light Gray", 7, {}},
                      tStyleCase{"DarkGray", 0x00FF, 8, "Dark Gray", 8, {}},
                      tStyleCase{"White", 0xAAAA, 15, "White", 15, {}},
                      tStyleCase{"ColourOutsideTheTable", 0xFFFF, 5, "Black", 0, {}},
                      // ENT opens the list, Down moves to "Light Gray", ENT takes it.
                      tStyleCase{"ChosenInTheList",
                                 0x0F0F,
                                 0,
                                 "Black",
                                 7,
                                 {tUnitRun::kEnter, tUnitRun::kDown, tUnitRun::kEnter}}),
    [](const auto& info) { return std::string(info.param.name); });

// The preview band around the line, one character per pixel ('0'..'f'),
// from 4 pixels left of the line's left end to 4 right of its right end.
std::vector<std::string> PreviewBand(tUnitRun& unit) {
  const tWindowProbe w = ProbeFront(unit);
  const int left = w.x + 12, top = w.y + 128;
  const int right = left + 129 - 1, bottom = top + 37 - 1;
  const int y = top + (bottom - top) / 2 + 4;
  const app::testing::tUnitScreen s = unit.Screen();
  std::vector<std::string> band;
  for (int row = y - 4; row <= y + 4; ++row) {
    std::string line;
    for (int x = left + 10 - 4; x <= right - 10 + 4; ++x) line += "0123456789abcdef"[s.At(x, row)];
    band.push_back(line);
  }
  return band;
}

struct tPreviewCase {
  const char* name;
  uint16_t pattern;
  uint8_t colour;
  const std::vector<std::string>* golden;
};

class TrailPreviewTest : public ::testing::TestWithParam<tPreviewCase> {};

// A solid line (style 2) or 8-on 8-off dashes (style 6) in the chosen grey,
// with a filled circle at each end.
TEST_P(TrailPreviewTest, MatchesItsGolden) {
  const tPreviewCase& c = GetParam();
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenTrailStyle(unit, opener, c.pattern, c.colour));
  EXPECT_EQ(PreviewBand(unit), *c.golden);
  EXPECT_EQ(unit.Close(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Previews, TrailPreviewTest,
    ::testing::Values(tPreviewCase{"SolidBlack", 0xFFFF, 0, &kSolidBlackPreview},
                      tPreviewCase{"DashedBlack", 0x00FF, 0, &kDashedBlackPreview},
                      tPreviewCase{"SolidDarkGray", 0xFFFF, 8, &kSolidDarkGrayPreview},
                      tPreviewCase{"DashedDarkGray", 0x00FF, 8, &kDashedDarkGrayPreview}),
    [](const auto& info) { return std::string(info.param.name); });

// Sixteen "*" in the Pattern field read as 0xFFFF: a pattern with one gap
// filled by the user comes back solid.
TEST(TrailStyle, SixteenStarsAreSolid) {
  tUnitRun unit;
  tRecordingOpener* opener = Start(unit);
  ASSERT_NE(opener, nullptr);
  ASSERT_TRUE(OpenTrailStyle(unit, opener, 0xFFFE, 0));
  // Down to the Pattern field, ENT edits at position 0, Up sets its "*".
  Keys(unit, {tUnitRun::kDown, tUnitRun::kEnter, tUnitRun::kUp, tUnitRun::kEnter});
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, kTrailStyleId);
  EXPECT_EQ(w.Control(1)->text, std::string(16, '*'));
  Keys(unit, {tUnitRun::kExit});
  EXPECT_EQ(gPattern, 0xFFFF);
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace screens_kit
