// The Language, Sounds, Screen and Internal System Info. screens on the
// whole unit: the lists they offer, what leaving them writes (records 64, 3
// and 1), the settings applied at every change (the UI language, the key
// click, the colour scheme) and the "Thread" switch that the debug data
// fields and the kernel's statistics follow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/display_settings.h"
#include "kernel/param_list.h"
#include "kernel/service_ports.h"
#include "kernel/task.h"
#include "kernel/tests_service.h"
#include "system_screens_golden.h"
#include "ui/pages/data_field_catalogue.h"
#include "ui/screens/setup/system_info_screen.h"
#include "ui/screens/setup/system_settings_screens.h"
#include "ui/screens/setup_screen_steps.h"

namespace system_screens_unit_test {
namespace {

using namespace setup_steps;

// Item numbers as ChooseFromMainMenu takes them, one per menu level. Language needs two steps,
// this item and then kSetLanguageItem; Sounds and Screen are reached in one.
constexpr int32_t kSystemSetupItem = 5;
constexpr int32_t kSetLanguageItem = 8;
constexpr int32_t kSoundsItem = 3;
constexpr int32_t kScreenItem = 2;
// The language is the record's first four bytes, low byte first: 0 is English, 1 French, and 8 the
// language that has no row.
constexpr int32_t kLanguageRecord = 64;
// Control numbers of the Sounds screen, as Control, Entries, Enter and FocusOn take them. Number 4
// is not used here, so the values are written out and must not be closed up.
enum {
  kKeySounds = 0,
  kAlarmSounds = 1,
  kPiezoVolume = 2,
  kAlarmStyle = 3,
  kLineOut = 5,
  kRepeat = 6,
  kShuffle = 7
};
enum { kContrast = 0, kBrightness = 1, kDisplayMode = 2, kLightDelay = 3 };
// Just the controls that the test reads; the gaps in the numbers belong to the screen's other
// controls.
enum {
  kThread = 1,
  kResourcePeak = 6,
  kResourceUsed = 7,
  kMailPeak = 8,
  kMailUsed = 9,
  kHeapPeak = 12,
  kHeapUsed = 13
};

// Listed in row order, which is not quite the language number: rows 0 to 7 are languages 0 to 7,
// but row 8 is language 9, because language 8 has no row. The same names are expected whatever the
// UI language is.
const std::vector<std::string> kOwnNames = {"English",    "Français", "Deutsch", "Español",
                                            "Italiano",   "Dansk",    "Svenska", "Русский",
                                            "Nederlands", "Suomi"};

// Writes the value low byte first, as Int32At reads it back: 8 becomes 08 00 00 00.
std::vector<uint8_t> Int32Bytes(int32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

// A record that is too short, or missing and so empty, gives -99, which no test expects, so the
// comparison fails instead of reading past the end. The top byte is widened to unsigned before its
// shift, since 128 or more shifted by 24 would not fit an int.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) {
  return b.size() >= at + 4 ? static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                                   static_cast<uint32_t>(b[at + 3]) << 24)
                            : -99;
}

// The 16-bit counterpart of Int32At, with the same -99 for a short record: 80 03 gives 0x0380 =
// 896.
int16_t Int16At(const std::vector<uint8_t>& b, size_t at) {
  return b.size() >= at + 2 ? static_cast<int16_t>(b[at] | b[at + 1] << 8) : -99;
}

// True only if the Language window is in front afterwards, so a menu path that ends on another
// screen stops the test at its ASSERT.
bool OpenLanguage(tUnitRun& unit) {
  return ChooseFromMainMenu(unit, {kSystemSetupItem, kSetLanguageItem}) &&
         Front(unit).id == ui::screens::setup::kLanguageWindow;
}

// ---- Language ---------------------------------------------------------------------

TEST(LanguageUnit, OffersTenLanguagesByTheirOwnNamesAndLeavingUnmovedWritesNothing) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  // The whole record is kept, not just the language, so that the comparison at the end also
  // notices a change in its other bytes.
  const std::vector<uint8_t> before = RecordBytes(unit, kLanguageRecord);
  ASSERT_TRUE(OpenLanguage(unit));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Language");
  EXPECT_EQ(w.height, 201);
  EXPECT_EQ(Entries(w, 0), kOwnNames);
  // No language was seeded, so the selection stands on English, row 0.
  EXPECT_EQ(w.Control(0)->selected, 0);
  Key(unit, tUnitRun::kEnter);  // ENT takes nothing
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kLanguageWindow);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, ui::screens::setup::kLanguageWindow);
  EXPECT_EQ(RecordBytes(unit, kLanguageRecord), before);
  // Each test here ends by closing the unit and expects 0, so a run that went well on screen but
  // closes with another result still fails.
  EXPECT_EQ(unit.Close(), 0);
}

// The list lacks the ninth language: its first row is no choice.
TEST(LanguageUnit, AUnitSetToTheUnlistedLanguageKeepsIt) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  // Records are seeded before Start, so the unit already finds language 8 when it comes up.
  screens_kit::SeedSettingsRecord(unit, kLanguageRecord, 0, Int32Bytes(8));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kLanguageWindow));
  EXPECT_EQ(Entries(Front(unit), 0).size(), 10u);
  Key(unit, tUnitRun::kExit);
  EXPECT_NE(Front(unit).id, ui::screens::setup::kLanguageWindow);
  // With no row for 8, leaving must not take the list's first row for a choice; that would store 0
  // and turn the unit to English.
  EXPECT_EQ(Int32At(RecordBytes(unit, kLanguageRecord), 0), 8);
  EXPECT_EQ(unit.Close(), 0);
}

// One step down from English reaches row 1, and leaving the screen is what stores it. The window
// is then opened a second time to see its title in the new language.
TEST(LanguageUnit, AFrenchChoiceSwitchesTheUiAndIsKept) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenLanguage(unit));
  Key(unit, tUnitRun::kDown);
  Key(unit, tUnitRun::kExit);
  // The value must be in the record and the record must also be committed; the two are checked
  // apart because a change can be in the record without being committed yet.
  EXPECT_EQ(Int32At(RecordBytes(unit, kLanguageRecord), 0), 1);
  EXPECT_TRUE(Committed(unit, kLanguageRecord));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kLanguageWindow));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Langue");
  EXPECT_EQ(Entries(w, 0), kOwnNames);
  EXPECT_EQ(w.Control(0)->selected, 1);
  // The rectangle must be the one the golden was taken from, 50 x 13 from (2, 3). The probe has
  // already checked the title's text; this checks its pixels, the cedilla-free French word as
  // drawn.
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 2, 3, 50, 13),
                                         screens_kit::kFrenchLanguageTitle,
                                         "kFrenchLanguageTitle"));
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Sounds -----------------------------------------------------------------------

// The compositor's key clicks: a list of tones, or a single rest while the
// key press sounds are off.
struct tClickCounter : kernel::tSoundPort {
  // The port that was installed before. Each call is passed on to it, so the unit's sound goes on
  // working while the counter listens.
  kernel::tSoundPort* next = nullptr;
  int toned = 0;
  int32_t PlaySound(const kernel::tParamListRef& list, int32_t mode) override {
    // Only a list of more than one entry counts as a click, which leaves out the single rest. A
    // null list is not counted but is still passed on.
    if (list && list->Count() > 1) ++toned;
    return next ? next->PlaySound(list, mode) : -1;
  }
  void StopSound(int32_t handle) override {
    if (next) next->StopSound(handle);
  }
  void Sync() override {
    if (next) next->Sync();
  }
};
// Kept at namespace scope because the kernel is given its address and uses it from the unit's
// task; it has to stay alive until the former port is put back.
tClickCounter gClicks;

TEST(SoundsUnit, CapsTheVolumeMendsTheStyleAndTheSwitchIsHeardAtTheNextKey) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  // Keys and alarms on, volume 2000, style 7.
  screens_kit::SeedSettingsRecord(unit, kernel::kSoundSettingsRecord, 0, {1, 1, 0xD0, 0x07, 7, 0});
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ChooseFromMainMenu(unit, {kSoundsItem}));
  tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::setup::kSoundsWindow);
  EXPECT_EQ(w.title, "Sounds");
  EXPECT_EQ(w.y, 40);
  EXPECT_EQ(w.height, 200);
  // The seeded bytes D0 07 are 0x07D0 = 2000, above the slider's end, so it shows 1024. Style 7 is
  // beyond the three entries and shows as the first, Beeps.
  EXPECT_EQ(w.Control(kPiezoVolume)->value, 1024);
  EXPECT_EQ(w.Control(kAlarmStyle)->text, "Beeps");
  EXPECT_EQ(Entries(w, kAlarmStyle), (std::vector<std::string>{"Beeps", "Sound Effects", "Songs"}));
  for (int hidden : {kLineOut, kRepeat, kShuffle}) EXPECT_FALSE(w.Control(hidden)->visible);
  EXPECT_EQ(w.focusIndex, kKeySounds);

  // The first change saves the mended volume and style.
  ASSERT_TRUE(Enter(unit, kAlarmSounds));
  std::vector<uint8_t> record = RecordBytes(unit, kernel::kSoundSettingsRecord);
  // Alarms are now 0, the volume is 00 04 = 0x0400 = 1024 and the style is 0. The seeded 2000 and
  // 7 are gone, although only the alarm switch was touched.
  EXPECT_EQ(record, (std::vector<uint8_t>{1, 0, 0x00, 0x04, 0, 0}));

  // The slider steps by 128 on the press; at its end nothing changes.
  ASSERT_TRUE(FocusOn(unit, kPiezoVolume));
  // The slider already stands at its end, so RIGHT leaves 1024; the LEFT after it gives 1024 - 128
  // = 896, which the record must show at offset 2 without leaving the screen.
  Key(unit, tUnitRun::kRight);
  EXPECT_EQ(Front(unit).Control(kPiezoVolume)->value, 1024);
  Key(unit, tUnitRun::kLeft);
  EXPECT_EQ(Front(unit).Control(kPiezoVolume)->value, 896);
  EXPECT_EQ(Int16At(RecordBytes(unit, kernel::kSoundSettingsRecord), 2), 896);

  // Key press sounds off: the very next key press clicks no more.
  ASSERT_TRUE(Enter(unit, kKeySounds));
  EXPECT_EQ(RecordBytes(unit, kernel::kSoundSettingsRecord)[0], 0);
  // The counter goes in after the switch was pressed, so that press is not counted. The swap runs
  // on the unit's task, and the count is cleared because the object is global.
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] {
    gClicks.next = kernel::GetSoundPort();
    gClicks.toned = 0;
    kernel::SetSoundPort(&gClicks);
  }));
  Key(unit, tUnitRun::kDown);
  Key(unit, tUnitRun::kUp);
  // The former port is put back before the unit is closed, so the kernel is not left with the
  // counter.
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [] { kernel::SetSoundPort(gClicks.next); }));
  EXPECT_EQ(gClicks.toned, 0);

  // Each change is in the record at once, but the commit waits until the screen is left.
  EXPECT_FALSE(Committed(unit, kernel::kSoundSettingsRecord));
  Key(unit, tUnitRun::kExit);
  EXPECT_TRUE(Committed(unit, kernel::kSoundSettingsRecord));
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Screen -----------------------------------------------------------------------

// Record 1: version 5, brightness, third level, scheme, the contrast as the
// float (contrast - 10) / 10, the time-out.
std::vector<uint8_t> DisplayRecord(int16_t brightness, int16_t scheme, int16_t timeout) {
  // The four zero bytes at offset 8 are the float 0.0, which means contrast 10. Only the low bytes
  // of the brightness and the scheme are stored, so these must stay within 0 to 255; the time-out
  // is stored in full.
  std::vector<uint8_t> b = {
      5, 0, static_cast<uint8_t>(brightness), 0, 10, 0, static_cast<uint8_t>(scheme), 0, 0, 0,
      0, 0};
  b.push_back(static_cast<uint8_t>(timeout));
  b.push_back(static_cast<uint8_t>(timeout >> 8));
  return b;
}

// Reads the settings through the display's own loader, on the unit's task, so the tests compare
// the contrast as a whole number and not as the stored float.
graphics::tDisplaySettings StoredDisplay(tUnitRun& unit) {
  graphics::tDisplaySettings s;
  screens_kit::RunOnUnitTask(unit, [&] { graphics::LoadDisplaySettings(s); });
  return s;
}

TEST(ScreenSettingsUnit, OffersNoUserSchemeWithoutColoursAndKeepsAnUnlistedDelay) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  screens_kit::SeedSettingsRecord(unit, graphics::kDisplaySettingsRecord, 0,
                                  DisplayRecord(6, 1, 45));
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(ChooseFromMainMenu(unit, {kScreenItem}));
  tWindowProbe w = Front(unit);
  ASSERT_EQ(w.id, ui::screens::setup::kScreenSettingsWindow);
  EXPECT_EQ(w.title, "Screen");
  EXPECT_EQ(Entries(w, kDisplayMode),
            (std::vector<std::string>{"Normal", "High Contrast", "Night Viewing"}));
  EXPECT_EQ(Entries(w, kLightDelay),
            (std::vector<std::string>{"5 Sec", "10 Sec", "15 Sec", "20 Sec", "30 Sec", "1 Min",
                                      "2 Min", "4 Min", "Continuous"}));
  // A delay of 45 seconds matches none of the nine entries, so the field is blank with the value
  // -1 and does not pretend to be one of them.
  EXPECT_EQ(w.Control(kLightDelay)->text, "");
  EXPECT_EQ(w.Control(kLightDelay)->value, -1);
  EXPECT_EQ(w.Control(kContrast)->value, 10);
  EXPECT_EQ(w.Control(kBrightness)->value, 6);
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 70, 2, 110, 13),
                                         screens_kit::kScreenSwatches, "kScreenSwatches"));

  // Contrast up to 20; one more RIGHT changes nothing.
  for (int i = 0; i < 10; ++i) Key(unit, tUnitRun::kRight);
  // The contrast has the focus when the screen opens, so ten presses from 10, one step each, reach
  // 20.
  EXPECT_EQ(Front(unit).Control(kContrast)->value, 20);
  EXPECT_EQ(StoredDisplay(unit).contrast, 20);
  Key(unit, tUnitRun::kRight);
  EXPECT_EQ(Front(unit).Control(kContrast)->value, 20);
  EXPECT_EQ(StoredDisplay(unit).contrast, 20);
  // Changing the contrast stores the display settings too; the unlisted 45 must come through that
  // and not be replaced by the blank field's -1.
  EXPECT_EQ(StoredDisplay(unit).backlightTimeout, 45);
  // Every later drawing keeps the title band: the swatches borrow its colour.
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 70, 2, 110, 13),
                                         screens_kit::kScreenSwatches, "kScreenSwatches"));

  // Night Viewing repaints the screen in its scheme at once.
  const auto normal = unit.Screen();
  ASSERT_TRUE(Choose(unit, kDisplayMode, 2));
  EXPECT_EQ(StoredDisplay(unit).colorScheme, 2);
  EXPECT_EQ(Front(unit).id, ui::screens::setup::kScreenSettingsWindow);
  // One pixel away from the title band is enough to show that the screen was repainted, and the
  // window must still be in front.
  EXPECT_NE(unit.Screen().At(2, 100), normal.At(2, 100));

  Key(unit, tUnitRun::kExit);
  EXPECT_TRUE(Committed(unit, graphics::kDisplaySettingsRecord));
  EXPECT_EQ(StoredDisplay(unit).backlightTimeout, 45);
  EXPECT_EQ(unit.Close(), 0);
}

TEST(ScreenSettingsUnit, OffersTheUserSchemeWithAUserColour) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  screens_kit::SeedSettingsRecord(unit, graphics::kColorTableRecord, 0, {1, 0, 9});
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kScreenSettingsWindow));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(Entries(w, kDisplayMode),
            (std::vector<std::string>{"Normal", "High Contrast", "Night Viewing", "User"}));
  // No display record is seeded here, so this is the delay of a unit without stored settings.
  EXPECT_EQ(w.Control(kLightDelay)->text, "30 Sec");
  EXPECT_EQ(unit.Close(), 0);
}

// The swatches are drawn in the colour slot that also fills the highlight of
// a selected row or a focused button: leaving the screen must not leave
// their white in it, or the Main Menu's highlighted row comes back blank.
TEST(ScreenSettingsUnit, LeavingItLeavesTheHighlightAsItWas) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenMainMenu(unit));
  // The limit of 20 presses ends the search if the item is never reached; the ASSERT after it then
  // fails.
  for (int i = 0; i < 20 && app::testing::SelectedMenuItem() != kScreenItem; ++i) {
    Key(unit, tUnitRun::kDown);
  }
  ASSERT_EQ(app::testing::SelectedMenuItem(), kScreenItem);
  const auto before = unit.Screen();
  Key(unit, tUnitRun::kEnter);
  ASSERT_EQ(Front(unit).id, ui::screens::setup::kScreenSettingsWindow);
  Key(unit, tUnitRun::kExit);
  ASSERT_NE(Front(unit).id, ui::screens::setup::kScreenSettingsWindow);
  // The same row has to be highlighted again, or the two pictures would differ for a reason that
  // has nothing to do with the colour slot.
  ASSERT_EQ(app::testing::SelectedMenuItem(), kScreenItem);
  // The status strip below the menu fills in its readings on its own time.
  constexpr size_t kAboveStatusStrip = 227 * app::testing::tUnitScreen::kWidth;
  const auto after = unit.Screen();
  // The levels are stored row after row, so the first 227 x kWidth of them are screen rows 0 to
  // 226.
  EXPECT_TRUE(std::equal(before.level.begin(), before.level.begin() + kAboveStatusStrip,
                         after.level.begin()));
  EXPECT_EQ(unit.Close(), 0);
}

// ---- Internal System Info. --------------------------------------------------------------

bool EndsWith(const std::string& text, const std::string& end) {
  // The text must be longer than the ending, so a caption of just " Used" with no count before it
  // is refused.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(SystemInfoUnit, ShowsTheCountsAndThreadSwitchesTheStatisticsAndDebugFields) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kSystemInfoWindow));
  const tWindowProbe w = Front(unit);
  EXPECT_EQ(w.title, "Internal System Info.");
  // The texts are the controls' captions.
  EXPECT_EQ(w.Control(kResourceUsed)->label, "0 Used");
  EXPECT_EQ(w.Control(kResourcePeak)->label, "0 Peak");
  for (int used : {kMailUsed, kHeapUsed}) EXPECT_TRUE(EndsWith(w.Control(used)->label, " Used"));
  for (int peak : {kMailPeak, kHeapPeak}) EXPECT_TRUE(EndsWith(w.Control(peak)->label, " Peak"));
  // atol stops at the blank, so "12 Used" gives 12; a caption that does not begin with a number
  // gives 0 and fails.
  EXPECT_GT(std::atol(w.Control(kMailUsed)->label.c_str()), 0);
  EXPECT_GE(std::atol(w.Control(kMailPeak)->label.c_str()),
            std::atol(w.Control(kMailUsed)->label.c_str()));
  EXPECT_GT(std::atol(w.Control(kHeapUsed)->label.c_str()), 0);
  EXPECT_FALSE(w.Control(kThread)->checked);

  // Both start as true so that the checks for false can only pass if the unit's task really set
  // them.
  bool offered = true, counting = true;
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [&] {
    offered = ui::pages::IsDataFieldAvailable(31, 0, 0, true);
    counting = kernel::CpuStatisticsOn();
  }));
  EXPECT_FALSE(offered);
  EXPECT_FALSE(counting);

  ASSERT_TRUE(Enter(unit, kThread));
  EXPECT_TRUE(Front(unit).Control(kThread)->checked);
  uint32_t before = 0, after = 0;
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [&] {
    offered = ui::pages::IsDataFieldAvailable(31, 0, 0, true) &&
              ui::pages::IsDataFieldAvailable(32, 0, 0, true);
    counting = kernel::CpuStatisticsOn();
    kernel::tTaskRunTimes times;
    kernel::ReadTaskRunTimes(times);
    for (uint32_t t : times.runTime) before += t;
  }));
  EXPECT_TRUE(offered);
  EXPECT_TRUE(counting);
  // Two seconds of the unit's clock give the tasks time to run while the statistics are on; the
  // run times summed over all tasks must then be above zero.
  ASSERT_TRUE(unit.AdvanceClock(2000));
  ASSERT_TRUE(screens_kit::RunOnUnitTask(unit, [&] {
    kernel::tTaskRunTimes times;
    kernel::ReadTaskRunTimes(times);
    for (uint32_t t : times.runTime) after += t;
  }));
  EXPECT_GT(after, 0u);

  // A second press switches it off again, which also leaves the kernel's statistics off for
  // whatever runs next.
  ASSERT_TRUE(Enter(unit, kThread));
  EXPECT_FALSE(kernel::TaskStatisticsEnabled());
  EXPECT_EQ(unit.Close(), 0);
}

// The history of mailbox counts (full scale 100), one sample a second: the
// samples taken before the switch were heap bytes, far above that scale,
// and draw nothing.
TEST(SystemInfoUnit, TheGraphDrawsTheNewestSamplesAtTheRight) {
  tUnitRun unit;
  screens_kit::StorePageSettings(unit, false, 0);
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(screens_kit::RunOnUnitTask(
      unit, [] { kernel::gTests->sampleSource = kernel::kSampleMailboxes; }));
  // Six steps of one second give six samples, and the screen is opened after them so that its
  // first drawing already holds them all.
  for (int second = 0; second < 6; ++second) ASSERT_TRUE(unit.AdvanceClock(1000));
  ASSERT_TRUE(screens_kit::OpenById(unit, 1, ui::screens::setup::kSystemInfoWindow));
  // The six black columns are x = 169 to 174. The newest sample is at 174, next to the frame, and
  // the older heap samples to their left stay white.
  EXPECT_TRUE(screens_kit::MatchesGolden(screens_kit::ScreenBand(unit, 150, 170, 29, 64),
                                         screens_kit::kSystemInfoGraph, "kSystemInfoGraph"));
  // The source is set back to heap bytes, as it was before the test changed it.
  ASSERT_TRUE(screens_kit::RunOnUnitTask(
      unit, [] { kernel::gTests->sampleSource = kernel::kSampleHeapBytes; }));
  EXPECT_EQ(unit.Close(), 0);
}

}  // namespace
}  // namespace system_screens_unit_test
