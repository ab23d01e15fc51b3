/*
 * Drives the alarm service through fakes for its timer, window and sound ports. Raised alarms wait
 * in a list ordered by priority and then by arrival, and the tests read the outcome from GetTop
 * and from what the fakes recorded. No real time passes: a test lets an alarm time out by handing
 * a recorded timer id to OnTimer. The fixture builds the service and plugs in the fakes before
 * each test and undoes both afterwards. The last two tests need no service and check the default
 * melodies and the text tables directly.
 */
#include "kernel/alarms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kernel/generated/alarm_texts.h"
#include "kernel/service_ports.h"
#include "kernel/stream.h"
#include "support/fake_settings_store.h"

using namespace kernel;

namespace {

// Records the timers the service asks for and never fires them. The public flags are the answers
// the service gets, so a test sets them before it raises an alarm.
struct tFakeEvents : tEventGeneratorPort {
  struct tTimer {
    int32_t delayMs;
    int16_t id;
  };
  std::vector<tTimer> timers;
  bool soundsOn = true;
  int32_t style = 0;
  bool demo = false;
  void StartOneShotTimer(int32_t delayMs, int16_t id, tMailAddress) override {
    timers.push_back({delayMs, id});
  }
  bool AlarmSoundsOn() override { return soundsOn; }
  int32_t AlarmStyle() override { return style; }
  bool DemoMode() override { return demo; }
};

// Opens and closes share one log, so their order can be checked as well; an entry reads "open 2,0"
// for kind 2, id 0.
struct tFakeWindows : tWindowManagerPort {
  bool ready = true;
  int32_t language = 0;
  std::vector<std::string> log;
  bool Ready() override { return ready; }
  int32_t LanguageIndex() override { return language; }
  void OpenWindow(int32_t kind, int32_t id) override {
    log.push_back("open " + std::to_string(kind) + "," + std::to_string(id));
  }
  void CloseWindow(int32_t kind, int32_t id) override {
    log.push_back("close " + std::to_string(kind) + "," + std::to_string(id));
  }
};

struct tFakeSound : tSoundPort {
  std::vector<const tParamList*> played;
  std::vector<int32_t> modes;
  std::vector<int32_t> stopped;
  // Counts up with each sound played, so a stop can be matched to the sound it belongs to.
  int32_t nextHandle = 7;
  int32_t PlaySound(const tParamListRef& list, int32_t playMode) override {
    // The raw pointer takes no share in the list, so a test may look into it only while something
    // else still holds it.
    played.push_back(list.Get());
    modes.push_back(playMode);
    return nextHandle++;
  }
  void StopSound(int32_t handle) override { stopped.push_back(handle); }
  void Sync() override {}
};

// Keeps the character part of each unit and drops its bank, so it suits only texts whose letters
// are all in bank 0.
std::string Narrow(const tString& s) {
  std::string out;
  for (int i = 0; i < s.Length(); ++i) out += static_cast<char>(UnitChar(s.At(i)));
  return out;
}

class AlarmsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gAlarms.Build();
    SetEventGeneratorPort(&events);
    SetWindowManagerPort(&windows);
    SetSoundPort(&sound);
  }
  // The fakes are members of the fixture and die with it, so the ports must let go of them here.
  void TearDown() override {
    SetEventGeneratorPort(nullptr);
    SetWindowManagerPort(nullptr);
    SetSoundPort(nullptr);
    gAlarms.Destroy();
  }

  std::string TopText() {
    tString text;
    int32_t kind = -1;
    if (!gAlarms->GetTop(text, kind)) return "<none>";
    return Narrow(text);
  }
  int32_t TopKind() {
    tString text;
    int32_t kind = -1;
    return gAlarms->GetTop(text, kind) ? kind : -1;
  }

  tFakeSettingsStore store;
  tFakeEvents events;
  tFakeWindows windows;
  tFakeSound sound;
};

TEST_F(AlarmsTest, HigherPriorityTakesTheTopAndBothStay) {
  RaiseAlarm(kAlarmGpsAutoSearch);
  EXPECT_EQ(TopText(), "GPS Auto Search");
  RaiseAlarm(kAlarmPositionLost);
  EXPECT_EQ(TopText(), "Position Lost");
  EXPECT_EQ(gAlarms->Count(), 2);
  ASSERT_EQ(sound.played.size(), 2u);
  // The second raise opens the window again without a close in between, because the top alarm has
  // changed.
  EXPECT_EQ(windows.log, (std::vector<std::string>{"open 2,0", "open 2,0"}));
  // Both time out after 5 s, on timers keyed by their serials.
  ASSERT_EQ(events.timers.size(), 2u);
  EXPECT_EQ(events.timers[0].delayMs, 5000);
  EXPECT_EQ(events.timers[0].id, 0);
  EXPECT_EQ(events.timers[1].id, 1);
  // Serial 1 belongs to Position Lost, the second raise. Its timeout uncovers the alarm below, and
  // only the timeout of serial 0 empties the list and closes the window.
  gAlarms->OnTimer(1);
  EXPECT_EQ(TopText(), "GPS Auto Search");
  gAlarms->OnTimer(0);
  EXPECT_EQ(gAlarms->Count(), 0);
  EXPECT_EQ(windows.log.back(), "close 2,0");
  EXPECT_EQ(sound.stopped.back(), gAlarms->SoundHandle());
}

TEST_F(AlarmsTest, EqualPrioritiesKeepArrivalOrder) {
  RaiseAlarm(kAlarmArrival);  // 10
  RaiseAlarm(kAlarmAnchor);   // 10
  // Raised last but with priority 15 against 10, so it goes to the front; the two alarms of
  // priority 10 follow in the order they came.
  RaiseAlarm(20);             // "Low Battery", 15
  EXPECT_EQ(TopKind(), 20);
  gAlarms->AcknowledgeTop();
  EXPECT_EQ(TopKind(), kAlarmArrival);
  gAlarms->AcknowledgeTop();
  EXPECT_EQ(TopKind(), kAlarmAnchor);
}

TEST_F(AlarmsTest, AcquiredClearsItsListFirst) {
  RaiseAlarm(kAlarmSimulatorMode);  // 18
  RaiseAlarm(kAlarmPositionLost);   // 10
  RaiseAlarm(12);                   // DGPS Lost
  RaiseAlarm(kAlarmArrival);        // not in the list
  // Four alarms stand before this raise. It removes simulator mode, position lost and DGPS lost,
  // then adds itself, which leaves two.
  RaiseAlarm(kAlarmPositionAcquired);
  EXPECT_EQ(gAlarms->Count(), 2);
  EXPECT_EQ(TopKind(), kAlarmArrival);  // arrived first among equals
  gAlarms->Clear(kAlarmArrival);
  EXPECT_EQ(TopText(), "Position Acquired");
  EXPECT_EQ(events.timers.back().delayMs, 5000);
}

TEST_F(AlarmsTest, SameKindTwiceChangesNothingAndTheFirstTimerStillRemovesIt) {
  RaiseAlarm(kAlarmPositionLost);
  const size_t opens = windows.log.size();
  RaiseAlarm(kAlarmPositionLost);
  EXPECT_EQ(gAlarms->Count(), 1);
  EXPECT_EQ(windows.log.size(), opens);
  // A refused raise still uses up a serial: the first took 0, the second 1, so the counter stands
  // at 2. The timer of the first raise keeps its id and stays valid.
  EXPECT_EQ(gAlarms->SerialCounter(), 2);
  gAlarms->OnTimer(1);  // the refused raise's timer finds nothing
  EXPECT_EQ(gAlarms->Count(), 1);
  gAlarms->OnTimer(0);
  EXPECT_EQ(gAlarms->Count(), 0);
}

// Unlike position lost, a second disclaimer is not refused: it takes the place of the first, so
// the newer text is the one shown.
TEST_F(AlarmsTest, OtherKindsReplaceOlderEntriesOfTheirKind) {
  RaiseAlarmWithText(kAlarmDisclaimer, tString::FromText("one"));
  RaiseAlarmWithText(kAlarmDisclaimer, tString::FromText("two"));
  EXPECT_EQ(gAlarms->Count(), 1);
  EXPECT_EQ(TopText(), "two");
}

TEST_F(AlarmsTest, AirspaceAlarmsStandSideBySideAndReplaceByText) {
  // The given text is appended to the kind's own, so " A" shows as "Near Airspace A"; the leading
  // space is needed as the separator.
  RaiseAlarmWithText(kAlarmNearAirspace, tString::FromText(" A"));
  RaiseAlarmWithText(kAlarmNearAirspace, tString::FromText(" B"));
  EXPECT_EQ(gAlarms->Count(), 2);
  EXPECT_EQ(TopText(), "Near Airspace A");
  RaiseAlarmWithText(kAlarmNearAirspace, tString::FromText(" A"));
  EXPECT_EQ(gAlarms->Count(), 2);
  EXPECT_EQ(TopText(), "Near Airspace B");  // the new A went behind B
  // Clearing by kind removes one entry, the first in the list. With B ahead of the new A, B goes
  // and A remains.
  gAlarms->Clear(kAlarmNearAirspace);
  EXPECT_EQ(TopText(), "Near Airspace A");
}

TEST_F(AlarmsTest, SoundOnlyKindsSoundAndLeaveAtOnce) {
  RaiseAlarm(kAlarmArrival);
  windows.log.clear();
  // Its priority of 30 would put it above the arrival alarm, yet it leaves the list within the
  // raise, so the top and the window stay as they were.
  RaiseAlarm(kAlarmSoundUp);
  EXPECT_EQ(gAlarms->Count(), 1);
  EXPECT_EQ(TopKind(), kAlarmArrival);
  EXPECT_TRUE(windows.log.empty());
  ASSERT_EQ(sound.played.size(), 2u);
  tParamListRef expected;
  MakeDefaultSoundList(kAlarmSoundUp, 0, expected);
  ASSERT_NE(sound.played[1], nullptr);
  EXPECT_EQ(sound.played[1]->Count(), expected->Count());
  // Neither the arrival alarm nor the sound-only one asks for a timeout.
  EXPECT_TRUE(events.timers.empty());
}

TEST_F(AlarmsTest, SoundOnlyBelowAHigherAlarmIsDroppedSilently) {
  RaiseAlarm(kAlarmSoundUp);  // priority 30 alone: sounds, then leaves
  // This kind leaves the list within its raise too, so the count is 0 after both.
  RaiseAlarm(2);              // priority 1, no sound list entries
  EXPECT_EQ(gAlarms->Count(), 0);
}

TEST_F(AlarmsTest, SilentWhenAlarmSoundsAreOff) {
  events.soundsOn = false;
  RaiseAlarm(kAlarmArrival);
  // Sounds being off does not skip the sound port: it still gets a list, holding a single tone of
  // frequency 0 and duration 1.
  ASSERT_EQ(sound.played.size(), 1u);
  const tParamList* list = sound.played[0];
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 1);
  const auto* rest = static_cast<const tToneItem*>(list->Head());
  EXPECT_EQ(rest->frequency, 0);
  EXPECT_EQ(rest->duration, 1);
}

TEST_F(AlarmsTest, DemoModeGivesTwentySecondsAndNoDemoSound) {
  events.demo = true;
  RaiseAlarm(kAlarmAnchor);
  ASSERT_EQ(events.timers.size(), 1u);
  EXPECT_EQ(events.timers[0].delayMs, 20000);
  // The recorded id is the alarm's serial, so passing it back acts as the end of the 20 seconds.
  gAlarms->OnTimer(events.timers[0].id);
  EXPECT_EQ(gAlarms->Count(), 0);

  RaiseAlarm(kAlarmDemoMode);
  EXPECT_EQ(TopText(), "Demo Mode");
  EXPECT_EQ(sound.played.size(), 1u);  // only the anchor's
}

TEST_F(AlarmsTest, NothingShownUntilTheWindowManagerIsReady) {
  windows.ready = false;
  // The alarm is kept in the list although nothing is shown or played; the Refresh below needs it
  // there to open the window.
  RaiseAlarm(kAlarmArrival);
  EXPECT_TRUE(windows.log.empty());
  EXPECT_TRUE(sound.played.empty());
  windows.ready = true;
  gAlarms->Refresh();
  EXPECT_EQ(windows.log, std::vector<std::string>{"open 2,0"});
  EXPECT_TRUE(gAlarms->WindowShown());
}

TEST_F(AlarmsTest, DisabledServiceDropsAlarms) {
  // A disabled service does not store alarms for later, so the list stays empty.
  gAlarms->SetEnabled(false);
  RaiseAlarm(kAlarmArrival);
  EXPECT_EQ(gAlarms->Count(), 0);
  EXPECT_TRUE(windows.log.empty());
}

TEST_F(AlarmsTest, LastClearClosesTheWindowAndStopsTheSound) {
  RaiseAlarm(kAlarmArrival);
  const int32_t handle = gAlarms->SoundHandle();
  gAlarms->Clear(kAlarmArrival);
  EXPECT_EQ(windows.log.back(), "close 2,0");
  EXPECT_EQ(sound.stopped, std::vector<int32_t>{handle});
  EXPECT_FALSE(gAlarms->WindowShown());
  // The list is already empty, so no second stop may reach the sound port.
  gAlarms->Clear(kAlarmArrival);  // nothing left: no refresh
  EXPECT_EQ(sound.stopped.size(), 1u);
}

TEST_F(AlarmsTest, ClearAllLeavesSoundAndWindowToTheNextRefresh) {
  RaiseAlarm(kAlarmArrival);
  RaiseAlarm(kAlarmAnchor);
  // Only the list is emptied here. The window stays marked as shown until Refresh finds no alarm
  // left.
  gAlarms->ClearAll();
  EXPECT_EQ(gAlarms->Count(), 0);
  EXPECT_TRUE(gAlarms->WindowShown());
  gAlarms->Refresh();
  EXPECT_FALSE(gAlarms->WindowShown());
}

TEST_F(AlarmsTest, TextsFollowTheLanguageAndStoredSoundsWin) {
  windows.language = 7;
  RaiseAlarm(kAlarmArrival);
  tString text;
  int32_t kind;
  ASSERT_TRUE(gAlarms->GetTop(text, kind));
  // Compared as whole units and not through Narrow, which would lose the bank that tells these
  // letters from Latin ones.
  EXPECT_EQ(text, tString::FromText(kAlarmText14[7]));
  EXPECT_EQ(UnitBank(text.At(0)), 1);
  gAlarms->Clear(kAlarmArrival);

  // A stored sound for the kind replaces the default.
  tParamList stored;
  stored.AddTone(440, 10);
  stored.AddTone(880, 10);
  stored.AddTone(220, 10);
  tMemoryStream stream;
  WriteParamList(stream, stored);
  // The service looks for the anchor alarm's sound under record 57, entry 0. Only the bytes up to
  // the write position belong to the record, not the whole buffer.
  store.records[std::make_pair(57, 0)] =
      std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.WritePosition());
  windows.language = 0;
  RaiseAlarm(kAlarmAnchor);
  // Three items starting at 440 can only be the stored list, since the default anchor melody is
  // not made of these tones.
  ASSERT_EQ(sound.played.back()->Count(), 3);
  EXPECT_EQ(static_cast<const tToneItem*>(sound.played.back()->Head())->frequency, 440);
}

TEST_F(AlarmsTest, UnknownKindsAreIgnoredAndDefaultSoundsFallBack) {
  // These are the nearest values outside the valid range, which runs from 0 to kAlarmKindCount -
  // 1.
  RaiseAlarm(-1);
  RaiseAlarm(kAlarmKindCount);
  EXPECT_EQ(gAlarms->Count(), 0);
  tParamListRef a, b;
  // Kind 99 and style 9 are both out of range, and the caller still gets a list, as long as that
  // of kind 0, style 0.
  MakeDefaultSoundList(99, 9, a);
  MakeDefaultSoundList(0, 0, b);
  EXPECT_EQ(a->Count(), b->Count());
}

// The melodies keep their note counts and lengths and begin as given.
TEST(AlarmSounds, MelodiesHaveTheirCountsLengthsAndOpenings) {
  struct tCase {
    int32_t kind;
    int notes;
    int32_t totalMs;
    std::vector<std::pair<int, int>> opening;
  };
  const tCase cases[] = {
      {kAlarmArrival, 112, 46080, {{512, 1024}, {483, 512}, {431, 512}, {483, 384}, {431, 128}}},
      {15, 388, 59520, {{384, 128}, {362, 128}, {384, 128}, {431, 128}, {456, 128}}},
      {kAlarmAnchor, 58, 33792, {{256, 1024}, {323, 512}, {384, 512}, {431, 768}, {323, 256}}},
      {23, 79, 16384, {{287, 128}, {304, 128}, {384, 128}, {512, 256}, {384, 128}}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.kind);
    tParamListRef list;
    MakeDefaultSoundList(c.kind, 2, list);
    ASSERT_TRUE(list);
    // The loop and repeat items enclose the melody, so the tones between them can be played over
    // again.
    EXPECT_EQ(list->Head()->kind, kParamLoop);
    EXPECT_EQ(list->Tail()->kind, kParamRepeat);
    int notes = 0;
    int32_t total = 0;
    std::vector<std::pair<int, int>> opening;
    for (tParamItem* item = list->Head(); item; item = item->next.Get()) {
      // Loop and repeat items are no tToneItem, so they must be skipped before the cast below.
      if (item->kind != kParamTone) continue;
      const auto* tone = static_cast<const tToneItem*>(item);
      ++notes;
      total += tone->duration;
      // Five notes are enough to recognise a melody; the count and the total length cover the
      // rest.
      if (opening.size() < 5) opening.push_back({tone->frequency, tone->duration});
    }
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(total, c.totalMs);
    EXPECT_EQ(opening, c.opening);
  }
}

TEST(AlarmKinds, EveryTextedKindHasElevenNonEmptyTexts) {
  for (int32_t kind = 0; kind < kAlarmKindCount; ++kind) {
    const tAlarmKind& row = kAlarmKinds[kind];
    // The second test compares addresses, not contents: rows that share the empty table are
    // skipped, while a blank text in any other table still fails.
    if (!row.text || row.text == kAlarmEmptyTexts) continue;
    for (int lang = 0; lang < kLanguageCount; ++lang) {
      EXPECT_NE(row.text[lang][0], '\0') << kind << " " << lang;
    }
    // The eighth language's letters are in bank 1; a text may open with
    // digits or Latin letters in bank 0.
    EXPECT_NE(std::string(row.text[7]).find("|1|"), std::string::npos) << kind;
  }
}

}  // namespace
