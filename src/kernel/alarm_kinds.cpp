// The alarm kinds and their default sounds.

#include <array>
#include <string_view>

#include "kernel/generated/alarm_texts.h"
#include "kernel/alarms.h"

namespace kernel {

namespace {

// clang-format off
#define TONE(f, ms) {kParamTone, f, 0, ms, 0}
// A rest is a tone row of frequency 0, which ParseNote also gives for an R.
#define REST(ms) {kParamTone, 0, 0, ms, 0}
#define SWEEP(a, b, ms) {kParamSweep, a, b, ms, 0}
// Marks where the repetition starts that FOREVER closes. Sequences that play once have neither
// row.
#define LOOP {kParamLoop, 0, 0, 0, 0}
#define FOREVER {kParamRepeat, 0, 0, 0, kRepeatForever}
// Closes the endless sequences too: the sound tables hold bare pointers without a length, so only
// this row marks the end.
#define END {kParamEnd, 0, 0, 0, 0}

// Silence is a sequence of its own, so kNoSound needs no null pointers.
constexpr tParamRow kEmpty[] = {END};
// Two tones of 150 ms make a round of 300 ms, as long as the sweep in kS2 between the same two
// frequencies.
constexpr tParamRow kS1[] = {LOOP, TONE(1024, 150), TONE(967, 150), FOREVER, END};
constexpr tParamRow kS2[] = {LOOP, SWEEP(1024, 967, 300), FOREVER, END};
// Falls an octave in two steps, 200 ms in all, and stops; kS5 is the same pair rising.
constexpr tParamRow kS3[] = {TONE(2048, 100), TONE(1024, 100), END};
constexpr tParamRow kS4[] = {SWEEP(2048, 1024, 100), END};
constexpr tParamRow kS5[] = {TONE(1024, 100), TONE(2048, 100), END};
constexpr tParamRow kS6[] = {SWEEP(1024, 2048, 100), END};
constexpr tParamRow kS7[] = {LOOP, TONE(683, 100), TONE(574, 100), TONE(645, 100), TONE(512, 100),
                             FOREVER, END};
constexpr tParamRow kS8[] = {LOOP, SWEEP(256, 1024, 100), SWEEP(512, 2048, 100), FOREVER, END};
// kS9 is not in this list, nor are kS12, kS15 and kS19: they are melodies, built from note strings
// further down. A round here takes 4 * 50 + 200 = 400 ms, as in kS11.
constexpr tParamRow kS10[] = {LOOP, TONE(512, 50), TONE(574, 50), TONE(645, 50), TONE(683, 50),
                              REST(200), FOREVER, END};
constexpr tParamRow kS11[] = {LOOP, SWEEP(512, 683, 200), REST(200), FOREVER, END};
constexpr tParamRow kS13[] = {LOOP, TONE(574, 100), TONE(645, 100), TONE(683, 100), REST(100),
                              TONE(683, 100), REST(200), FOREVER, END};
// The sweep of 300 ms takes the place of the first three tones of kS13, so the round stays at 700
// ms.
constexpr tParamRow kS14[] = {LOOP, SWEEP(574, 683, 300), REST(100), TONE(683, 100), REST(200),
                              FOREVER, END};
constexpr tParamRow kS16[] = {TONE(1024, 128), TONE(1024, 128), END};
// A round takes 3 * 128 + 512 = 896 ms, or 7 steps of kStepMs.
constexpr tParamRow kS17[] = {LOOP, TONE(1534, 128), TONE(1534, 128), TONE(1534, 128), REST(512),
                              FOREVER, END};
// Keeps the round of kS17, with each tone replaced by a sweep that rises one octave to the same
// frequency.
constexpr tParamRow kS18[] = {LOOP, SWEEP(767, 1534, 128), SWEEP(767, 1534, 128),
                              SWEEP(767, 1534, 128), REST(512), FOREVER, END};
constexpr tParamRow kS20[] = {SWEEP(512, 1534, 128), REST(128), TONE(2048, 128), END};
// Runs through the frequencies of kS20 in reverse order.
constexpr tParamRow kS21[] = {SWEEP(2048, 1534, 128), REST(128), TONE(512, 128), END};
// Takes no time, yet has a row before END, unlike kEmpty.
constexpr tParamRow kS22[] = {REST(0), END};
// clang-format on

// ---- The four melodies ----------------------------------------------------
// Written as notes "name octave / length": the name C, C#, D, ... B (or R for
// a rest), the length in steps of 128 ms. The scale is equal-tempered on
// C4 = 256 Hz, the pitch the short alarm sounds use (512, 574, 645, 683 ...).
// Each melody plays in a loop for ever.

constexpr int16_t kScaleOctave4[12] = {256, 271, 287, 304, 323, 342, 362, 384, 406, 431, 456, 483};
// Durations are int16_t, so a note can last 255 steps at most: 255 * 128 = 32640, while 256 steps
// would give 32768.
constexpr int16_t kStepMs = 128;

// A tab does not count as blank: ParseNote would take it for a note name and stop the compilation.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\n'; }

// Each note has one slash, so the slashes give the number of notes without parsing them.
constexpr int CountNotes(std::string_view s) {
  int n = 0;
  for (char c : s) n += c == '/';
  return n;
}

// Frequency in Hz, 0 for a rest; duration in ms, already converted from steps.
struct tNote {
  int16_t frequency;
  int16_t duration;
};

// The note at position i (which it moves past); a malformed note stops the
// compilation (a throw is not a constant expression).
constexpr tNote ParseNote(std::string_view s, size_t& i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  // Callers ask for exactly CountNotes notes, so the blank at the end of a string is never taken
  // for another note.
  const char name = s[i++];
  int16_t frequency = 0;
  // An R has no octave digit: its slash follows at once and the frequency stays 0.
  if (name != 'R') {
    // The letters count from A but the scale starts at C, so A stands at 9 and C at 0.
    constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name < 'A' || name > 'G') throw "note name";
    int semitone = kSemitone[name - 'A'];
    // Only sharps are understood, so B flat is written A#. B# would give index 12, past the end of
    // the scale, which a constant expression does not allow.
    if (s[i] == '#') {
      ++semitone;
      ++i;
    }
    const int octave = s[i++] - '0';
    if (octave < 3 || octave > 6) throw "octave";
    const int hz = kScaleOctave4[semitone];
    // Each octave above 4 doubles the frequency: D#5 is 304 << 1 = 608. Octave 3 halves it and
    // rounds up: C#3 is (271 + 1) >> 1 = 136. The highest note, B6, is 483 << 2 = 1932 and still
    // fits int16_t.
    frequency = static_cast<int16_t>(octave >= 4 ? hz << (octave - 4) : (hz + 1) >> 1);
  }
  if (s[i++] != '/') throw "length";
  int steps = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') steps = steps * 10 + (s[i++] - '0');
  return {frequency, static_cast<int16_t>(steps * kStepMs)};
}

// Parses the string just as Melody does. The sum needs 32 bits, since the 46080 ms of kS9Notes are
// already beyond int16_t.
constexpr int32_t TotalMs(std::string_view s) {
  int32_t total = 0;
  size_t i = 0;
  for (int n = CountNotes(s); n > 0; --n) total += ParseNote(s, i).duration;
  return total;
}

// loop; the notes; repeat for ever; end.
template <int N>
constexpr std::array<tParamRow, N + 3> Melody(std::string_view s) {
  std::array<tParamRow, N + 3> rows{};
  rows[0] = LOOP;
  // Carried from call to call, so that each note is read from where the last one ended.
  size_t i = 0;
  for (int n = 0; n < N; ++n) {
    const tNote note = ParseNote(s, i);
    rows[n + 1] = TONE(note.frequency, note.duration);
  }
  // With the 112 notes of kS9 in rows 1 to 112, FOREVER goes to row 113 and END to row 114, the
  // last of 115.
  rows[N + 1] = FOREVER;
  rows[N + 2] = END;
  return rows;
}

// Arrival: a calm tune in C.
constexpr std::string_view kS9Notes =
    "C5/8 B4/4 A4/4 B4/3 A4/1 G4/4 E4/4 G4/4 A4/8 "
    "G4/2 A4/2 C5/4 D5/4 E5/3 D5/1 C5/4 A4/4 G4/8 "
    "E4/2 G4/2 A4/2 C5/2 D5/4 C5/2 A4/2 G4/2 E4/2 D4/4 E4/2 G4/2 A4/4 "
    "C5/2 D5/2 E5/2 D5/2 C5/2 A4/2 G4/4 A4/2 G4/2 E4/2 D4/2 C4/8 "
    "C5/4 D5/2 E5/2 G5/4 E5/4 D5/2 C5/2 D5/2 E5/2 C5/8 "
    "A4/2 C5/2 D5/2 E5/2 D5/2 C5/2 A4/2 G4/2 A4/4 C5/4 D5/8 "
    "C5/8 B4/4 A4/4 B4/3 A4/1 G4/4 E4/4 G4/4 A4/8 "
    "G4/2 A4/2 C5/4 D5/4 E5/3 D5/1 C5/4 A4/4 G4/8 "
    "E4/2 G4/2 A4/2 C5/2 D5/4 C5/2 A4/2 G4/2 E4/2 D4/4 E4/2 G4/2 A4/4 "
    "C5/2 D5/2 E5/2 D5/2 C5/2 A4/2 G4/4 A4/2 G4/2 E4/2 D4/2 C4/8 "
    "E4/4 G4/4 B4/4 D5/4 C5/8 ";
// Off course: a busy figure in G minor.
constexpr std::string_view kS12Notes =
    "G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 A#4/1 C5/1 D5/1 C5/1 A#4/1 "
    "A4/1 G4/1 A4/1 A#4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 C5/1 D5/1 A#4/1 A4/2 F#4/2 "
    "G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 D4/1 F#4/1 G4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 "
    "C5/1 D5/1 A#4/1 A4/2 F#4/2 A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A4/1 A#4/2 G4/2 "
    "G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 G4/1 A4/1 A#4/1 A4/1 G4/1 "
    "F#4/1 D4/1 F#4/1 G4/2 G4/2 G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 "
    "A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A4/1 A#4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 "
    "C5/1 D5/1 A#4/1 A4/2 F#4/2 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 D4/1 F#4/1 G4/2 G4/2 "
    "D5/1 D#5/1 D5/1 C5/1 A#4/1 C5/1 D5/1 A#4/1 A4/2 F#4/2 A#4/1 C5/1 D5/1 C5/1 A#4/1 "
    "A4/1 G4/1 A4/1 A#4/2 G4/2 G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 "
    "G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 D4/1 F#4/1 G4/2 G4/2 G4/1 F#4/1 G4/1 A4/1 A#4/1 "
    "A4/1 G4/1 F#4/1 G4/2 D4/2 A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A4/1 A#4/2 G4/2 "
    "D5/1 D#5/1 D5/1 C5/1 A#4/1 C5/1 D5/1 A#4/1 A4/2 F#4/2 G4/1 A4/1 A#4/1 A4/1 G4/1 "
    "F#4/1 D4/1 F#4/1 G4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 C5/1 D5/1 A#4/1 A4/2 F#4/2 "
    "A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A4/1 A#4/2 G4/2 G4/1 F#4/1 G4/1 A4/1 A#4/1 "
    "A4/1 G4/1 F#4/1 G4/2 D4/2 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 D4/1 F#4/1 G4/2 G4/2 "
    "G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 A#4/1 C5/1 D5/1 C5/1 A#4/1 "
    "A4/1 G4/1 A4/1 A#4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 C5/1 D5/1 A#4/1 A4/2 F#4/2 "
    "G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 D4/1 F#4/1 G4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 "
    "C5/1 D5/1 A#4/1 A4/2 F#4/2 A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A4/1 A#4/2 G4/2 "
    "G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 G4/1 A4/1 A#4/1 A4/1 G4/1 "
    "F#4/1 D4/1 F#4/1 G4/2 G4/2 G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 G4/2 D4/2 "
    "A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A4/1 A#4/2 G4/2 D5/1 D#5/1 D5/1 C5/1 A#4/1 "
    "C5/1 D5/1 A#4/1 A4/2 F#4/2 G4/1 A4/1 A#4/1 A4/1 G4/1 F#4/1 D4/1 F#4/1 G4/2 G4/2 "
    "G4/1 A4/1 A#4/1 C5/1 D5/1 C5/1 A#4/1 A4/1 G4/1 A#4/1 D5/1 G5/1 D5/1 A#4/1 G4/1 "
    "D4/1 G4/1 F#4/1 G4/1 A4/1 A#4/1 A4/1 F#4/1 D4/2 F#4/2 A4/2 D5/2 G4/2 ";
// Anchor: slow and low.
constexpr std::string_view kS15Notes =
    "C4/8 E4/4 G4/4 A4/6 E4/2 G4/8 "
    "A4/4 C5/4 D5/4 C5/4 A4/8 G4/8 "
    "E4/4 G4/4 A4/4 G4/4 E4/4 D4/4 C4/8 "
    "D4/4 E4/4 G4/4 E4/4 D4/8 C4/8 "
    "C4/8 E4/4 G4/4 A4/6 E4/2 G4/8 "
    "A4/4 C5/4 E5/4 D5/4 C5/8 A4/8 "
    "E4/4 G4/4 A4/4 G4/4 E4/4 D4/4 C4/8 "
    "D4/2 E4/2 G4/2 A4/2 G4/8 C5/8 "
    "E4/2 G4/2 A4/2 C5/2 A4/2 G4/2 E4/2 C4/2 ";
// Timers: a bright call in C minor.
constexpr std::string_view kS19Notes =
    "D4/1 D#4/1 G4/1 C5/2 G4/1 C5/2 D#5/2 D5/2 C5/2 G4/2 D#4/2 D4/2 G4/4 "
    "D4/1 D#4/1 G4/1 C5/2 G4/1 D5/1 D#5/1 F5/1 G5/1 D#5/2 D5/2 C5/2 G4/2 C5/4 R/4 "
    "D#5/1 D5/1 C5/1 D5/2 D#5/1 G5/2 F5/1 G5/1 D#5/1 F5/1 D5/2 C5/2 D5/2 D#5/4 "
    "D5/1 C5/1 A#4/1 C5/2 D5/1 D#5/2 D5/1 D#5/1 C5/1 D5/1 A#4/2 G4/2 A#4/2 C5/4 "
    "G4/1 C5/1 D#5/1 G5/1 D#5/1 C5/1 G4/1 D#4/1 D4/1 C4/1 "
    "D4/1 D#4/1 G4/1 C5/2 G4/1 C5/2 D#5/2 G5/2 F5/1 D#5/1 D5/2 C5/4 R/4 ";

// Guards the strings against slips in editing: a lost note changes the count, and a wrong length
// changes the total. 46080 ms are 360 steps of 128 ms.
static_assert(CountNotes(kS9Notes) == 112 && TotalMs(kS9Notes) == 46080);
static_assert(CountNotes(kS12Notes) == 388 && TotalMs(kS12Notes) == 59520);
static_assert(CountNotes(kS15Notes) == 58 && TotalMs(kS15Notes) == 33792);
static_assert(CountNotes(kS19Notes) == 79 && TotalMs(kS19Notes) == 16384);

// The note count is a template argument because it fixes the size of the array. Static storage
// keeps the data() pointers in the sound tables valid.
constexpr auto kS9 = Melody<CountNotes(kS9Notes)>(kS9Notes);
constexpr auto kS12 = Melody<CountNotes(kS12Notes)>(kS12Notes);
constexpr auto kS15 = Melody<CountNotes(kS15Notes)>(kS15Notes);
constexpr auto kS19 = Melody<CountNotes(kS19Notes)>(kS19Notes);

#undef TONE
#undef REST
#undef SWEEP
#undef LOOP
#undef FOREVER
#undef END

// ---- Sounds per style (beep, sweep, melody) ---------------------------------

constexpr const tParamRow* kNoSound[kAlarmStyleCount] = {kEmpty, kEmpty, kEmpty};
// There is no melody for this sound, so the third style plays the beep again; the next two tables
// do the same.
constexpr const tParamRow* kSonarSound[kAlarmStyleCount] = {kS1, kS2, kS1};
constexpr const tParamRow* kLostSound[kAlarmStyleCount] = {kS3, kS4, kS3};
constexpr const tParamRow* kAcquiredSound[kAlarmStyleCount] = {kS5, kS6, kS5};
// A std::array does not turn into a pointer by itself as the plain arrays do, hence data().
constexpr const tParamRow* kArrivalSound[kAlarmStyleCount] = {kS7, kS8, kS9.data()};
constexpr const tParamRow* kOffCourseSound[kAlarmStyleCount] = {kS10, kS11, kS12.data()};
constexpr const tParamRow* kAnchorSound[kAlarmStyleCount] = {kS13, kS14, kS15.data()};
constexpr const tParamRow* kNoticeSound[kAlarmStyleCount] = {kS16, kS16, kS16};
constexpr const tParamRow* kTimerSound[kAlarmStyleCount] = {kS17, kS18, kS19.data()};
constexpr const tParamRow* kUpSound[kAlarmStyleCount] = {kS20, kS20, kS20};
constexpr const tParamRow* kDownSound[kAlarmStyleCount] = {kS21, kS21, kS21};
constexpr const tParamRow* kDemoSound[kAlarmStyleCount] = {kS22, kS22, kS22};

// ---- Clear lists ------------------------------------------------------------

constexpr int32_t kClearSonar[] = {7};
// The numbers are rows of kAlarmKinds, counted from 0: 11, 13 and 30 are the rows with
// kAcquiredSound, while the rows that use this list have kLostSound.
constexpr int32_t kClearOnLoss[] = {11, 13, 30};
// The reverse of kClearOnLoss: rows 9, 10, 12 and 29 have kLostSound, and row 18 is a notice that
// comes with them.
constexpr int32_t kClearOnFix[] = {18, 10, 9, 12, 29};
constexpr int32_t kClearLowBattery[] = {20};

// Fills two fields from one name: CLEARS(kClearOnFix) gives the count 5 and the list. The count
// comes from sizeof, so the argument must be an array, not a pointer.
#define CLEARS(list) static_cast<int16_t>(sizeof(list) / sizeof(list[0])), list
#define NO_CLEARS 0, nullptr

}  // namespace

// The clear lists name kinds by their position here, so a row put in or taken out in the middle
// shifts the later ones and calls for new numbers in those lists. The rows without a text have a
// time-out of 0; those with one have 3, 5 or kAlarmNoTimeout. Each clears entry supplies two
// fields, so a row has one more value than it seems to.
const tAlarmKind kAlarmKinds[kAlarmKindCount] = {
    // text, play mode, time-out, priority, sounds, clears, stored sound record
    {kAlarmText00, 0, kAlarmNoTimeout, 12, kNoSound, NO_CLEARS, 46},
    {kAlarmText01, 0, kAlarmNoTimeout, 20, kNoSound, NO_CLEARS, 47},
    {nullptr, 1, 0, 1, kNoSound, NO_CLEARS, 48},
    {nullptr, 0, 0, 2, kNoSound, NO_CLEARS, 49},
    {nullptr, 0, 0, 2, kNoSound, NO_CLEARS, 50},
    {nullptr, 0, 0, 2, kNoSound, NO_CLEARS, 51},
    {nullptr, 0, 0, 2, kNoSound, NO_CLEARS, 52},
    {kAlarmText07, 0, kAlarmNoTimeout, 10, kSonarSound, NO_CLEARS, 62},
    {kAlarmText08, 0, kAlarmNoTimeout, 10, kSonarSound, CLEARS(kClearSonar), 63},
    {kAlarmText09, 0, 5, 10, kLostSound, CLEARS(kClearOnLoss), 54},
    {kAlarmText10, 0, 5, 15, kLostSound, CLEARS(kClearOnLoss), 54},
    {kAlarmText11, 0, 5, 10, kAcquiredSound, CLEARS(kClearOnFix), 53},
    {kAlarmText12, 0, 5, 10, kLostSound, CLEARS(kClearOnLoss), 54},
    {kAlarmText13, 0, 5, 10, kAcquiredSound, CLEARS(kClearOnFix), 53},
    {kAlarmText14, 0, kAlarmNoTimeout, 10, kArrivalSound, NO_CLEARS, 55},
    {kAlarmText15, 0, kAlarmNoTimeout, 10, kOffCourseSound, NO_CLEARS, 56},
    {kAlarmText16, 0, kAlarmNoTimeout, 10, kArrivalSound, NO_CLEARS, 55},
    {kAlarmText17, 0, kAlarmNoTimeout, 10, kAnchorSound, NO_CLEARS, 57},
    {kAlarmText18, 0, 3, 10, kNoticeSound, NO_CLEARS, 58},
    {kAlarmText19, 0, kAlarmNoTimeout, 10, kNoticeSound, CLEARS(kClearOnFix), 58},
    {kAlarmText20, 0, kAlarmNoTimeout, 15, kNoticeSound, NO_CLEARS, 58},
    {kAlarmText21, 0, kAlarmNoTimeout, 15, kNoticeSound, CLEARS(kClearLowBattery), 58},
    {kAlarmText22, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 58},
    {kAlarmText23, 0, kAlarmNoTimeout, 10, kTimerSound, NO_CLEARS, 59},
    {kAlarmText24, 0, kAlarmNoTimeout, 10, kTimerSound, NO_CLEARS, 59},
    {kAlarmText25, 0, kAlarmNoTimeout, 10, kTimerSound, NO_CLEARS, 59},
    {kAlarmText26, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 58},
    {nullptr, 0, 0, 30, kUpSound, NO_CLEARS, 60},
    {nullptr, 0, 0, 30, kDownSound, NO_CLEARS, 61},
    {kAlarmText29, 0, 5, 10, kLostSound, CLEARS(kClearOnLoss), 54},
    {kAlarmText30, 0, 5, 10, kAcquiredSound, CLEARS(kClearOnFix), 53},
    {kAlarmText31, 0, 5, 10, kDemoSound, NO_CLEARS, -1},
    {kAlarmText32, 0, kAlarmNoTimeout, 15, kNoticeSound, NO_CLEARS, 55},
    {kAlarmText33, 0, kAlarmNoTimeout, 20, kNoticeSound, NO_CLEARS, 55},
    {kAlarmText34, 0, kAlarmNoTimeout, 20, kNoticeSound, NO_CLEARS, 55},
    {kAlarmText35, 0, kAlarmNoTimeout, 20, kNoticeSound, NO_CLEARS, 55},
    {kAlarmText36, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 55},
    {kAlarmText37, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 55},
    {kAlarmEmptyTexts, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 58},
    {kAlarmEmptyTexts, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 58},
    {kAlarmEmptyTexts, 0, kAlarmNoTimeout, 10, kNoticeSound, NO_CLEARS, 58},
};

}  // namespace kernel
