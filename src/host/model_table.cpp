/*
 * Matches the program's file name against a constant table of models and serves the columns of the
 * row found. SetProgramFileName stores the name and forgets any earlier choice; the search itself
 * waits until a function that needs the row calls SelectLocked, and its result is then kept. The
 * name, the row and the values taken from it live in one shared state object behind a lock. Only
 * SelectModel refreshes the aviation flag, so it has to run before GetAviationFlag can tell
 * anything about the model.
 */
#include "host/model_table.h"

#include <cctype>
#include <cstring>

#include "platform/mutex.h"
#include "platform/thread.h"

namespace host {

// Our product line. Families: 0 handhelds (first key layout), 1 fixed-mount
// marine chartplotters, 2 chartplotters with sonar, 3 road units (larger
// default map range), 4 aviation units. No name begins with another, so every
// row can be selected. Feature2 (the pressure and heading sensor) belongs to
// the four Summit handhelds; the map flag to the ten units that carry charts
// in their own memory.
// clang-format off
const tModelRecord kModelTable[] = {
  //  Name         Fam V1 F1 Comm V2 DF F2  Ft1 Ft3 Ft2 Ft4 Map
  {"Demo100",    0, 1, 0, 0, 1, 1, 0,  0, 0, 0, 0, 0},
  {"Trail200",   0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0},
  {"Trail210",   0, 0, 1, 0, 1, 0, 0,  0, 0, 0, 0, 0},
  {"Trail220",   0, 1, 0, 0, 1, 0, 1,  0, 0, 0, 0, 0},
  {"Trail230",   0, 1, 1, 0, 2, 0, 0,  1, 0, 0, 0, 0},
  {"Trail240",   0, 1, 0, 0, 2, 1, 0,  1, 1, 0, 0, 0},
  {"Trail250",   0, 2, 0, 0, 2, 1, 1,  1, 0, 0, 0, 0},
  {"Trail260",   0, 2, 1, 0, 3, 1, 0,  1, 1, 0, 0, 0},
  {"Trail270",   0, 2, 0, 0, 3, 1, 0,  1, 0, 0, 1, 0},
  {"Trail280",   0, 2, 1, 0, 3, 1, 1,  1, 1, 0, 1, 0},
  {"Trail290",   0, 2, 1, 0, 3, 1, 0,  1, 1, 0, 1, 0},
  {"Pocket20",   0, 0, 0, 1, 0, 0, 0,  0, 0, 0, 0, 0},
  {"Pocket30",   0, 0, 0, 1, 0, 0, 1,  0, 0, 0, 0, 0},
  {"Pocket40",   0, 0, 1, 1, 1, 0, 0,  0, 0, 0, 0, 0},
  {"Pocket50",   0, 1, 0, 1, 1, 0, 0,  0, 1, 0, 0, 0},
  {"Pocket60",   0, 1, 1, 1, 1, 0, 1,  0, 1, 0, 0, 0},
  {"Summit10",   0, 1, 0, 2, 2, 1, 0,  1, 0, 1, 0, 0},
  {"Summit20",   0, 1, 1, 2, 2, 1, 0,  1, 1, 1, 0, 0},
  {"Summit30",   0, 2, 0, 2, 3, 1, 1,  1, 0, 1, 1, 0},
  {"Summit40",   0, 2, 1, 2, 3, 1, 0,  1, 1, 1, 1, 0},
  {"Ranger11",   0, 0, 0, 0, 1, 0, 0,  0, 0, 0, 0, 0},
  {"Ranger22",   0, 1, 0, 0, 1, 0, 0,  0, 0, 0, 0, 0},
  {"Ranger33",   0, 1, 1, 0, 2, 1, 1,  1, 0, 0, 0, 0},
  {"Ranger44",   0, 2, 1, 0, 2, 1, 0,  1, 1, 0, 1, 0},
  {"Coast300",   1, 0, 0, 0, 0, 1, 0,  0, 0, 0, 0, 0},
  {"Coast310",   1, 0, 1, 0, 1, 1, 0,  0, 1, 0, 0, 0},
  {"Coast320",   1, 1, 0, 0, 1, 1, 1,  1, 0, 0, 0, 0},
  {"Coast330",   1, 1, 1, 0, 2, 1, 0,  1, 1, 0, 0, 0},
  {"Coast340",   1, 1, 0, 0, 2, 1, 0,  1, 0, 0, 1, 0},
  {"Coast350",   1, 2, 1, 0, 2, 1, 1,  1, 1, 0, 1, 0},
  {"Coast360",   1, 2, 0, 0, 3, 1, 0,  1, 0, 0, 1, 1},
  {"Coast370",   1, 2, 1, 0, 3, 1, 0,  1, 1, 0, 1, 1},
  {"Coast380",   1, 2, 0, 0, 3, 1, 1,  1, 0, 0, 1, 1},
  {"Coast390",   1, 2, 1, 0, 3, 1, 0,  1, 1, 0, 1, 1},
  {"Harbor12",   1, 0, 0, 1, 0, 1, 0,  0, 0, 0, 0, 0},
  {"Harbor16",   1, 1, 0, 1, 1, 1, 0,  0, 1, 0, 0, 0},
  {"Harbor19",   1, 1, 1, 1, 2, 1, 1,  1, 0, 0, 1, 0},
  {"Mariner5",   1, 0, 0, 0, 1, 0, 0,  0, 0, 0, 0, 0},
  {"Mariner6",   1, 1, 0, 0, 1, 0, 1,  0, 0, 0, 0, 0},
  {"Mariner7",   1, 1, 1, 0, 2, 1, 0,  1, 1, 0, 0, 0},
  {"Angler400",  2, 0, 0, 0, 0, 1, 0,  0, 0, 0, 0, 0},
  {"Angler410",  2, 0, 1, 0, 1, 1, 0,  0, 1, 0, 0, 0},
  {"Angler420",  2, 1, 0, 0, 1, 1, 1,  1, 0, 0, 0, 0},
  {"Angler430",  2, 1, 1, 0, 2, 1, 0,  1, 1, 0, 0, 0},
  {"Angler440",  2, 1, 0, 0, 2, 1, 0,  1, 0, 0, 1, 0},
  {"Angler450",  2, 2, 1, 0, 2, 1, 1,  1, 1, 0, 1, 0},
  {"Angler460",  2, 2, 0, 0, 3, 1, 0,  1, 0, 0, 1, 1},
  {"Angler470",  2, 2, 1, 0, 3, 1, 0,  1, 1, 0, 1, 1},
  {"Angler480",  2, 2, 0, 0, 3, 1, 1,  1, 0, 0, 1, 1},
  {"Angler490",  2, 2, 1, 0, 3, 1, 0,  1, 1, 0, 1, 1},
  {"Reef70",     2, 0, 0, 1, 0, 0, 0,  0, 0, 0, 0, 0},
  {"Reef80",     2, 0, 1, 1, 1, 0, 1,  0, 0, 0, 0, 0},
  {"Reef90",     2, 1, 0, 1, 1, 1, 0,  1, 1, 0, 0, 0},
  {"Reef99",     2, 1, 1, 1, 2, 1, 0,  1, 0, 0, 1, 0},
  {"Drive500",   3, 0, 0, 2, 0, 0, 0,  1, 0, 0, 0, 0},
  {"Drive510",   3, 0, 1, 2, 1, 0, 0,  1, 1, 0, 0, 0},
  {"Drive520",   3, 1, 0, 2, 1, 1, 1,  1, 0, 0, 0, 0},
  {"Drive530",   3, 1, 1, 2, 2, 1, 0,  1, 1, 0, 1, 0},
  {"Drive540",   3, 2, 0, 2, 3, 1, 0,  1, 0, 0, 1, 1},
  {"Drive550",   3, 2, 1, 2, 3, 1, 1,  1, 1, 0, 1, 1},
  {"Route60",    3, 0, 0, 1, 0, 0, 0,  0, 0, 0, 0, 0},
  {"Route70",    3, 1, 0, 1, 1, 0, 1,  1, 0, 0, 0, 0},
  {"Route80",    3, 1, 1, 1, 2, 1, 0,  1, 1, 0, 1, 0},
  {"Atlas1",     3, 0, 0, 2, 1, 0, 0,  1, 0, 0, 0, 0},
  {"Atlas2",     3, 1, 1, 2, 2, 1, 0,  1, 1, 0, 1, 0},
  {"Aero600",    4, 0, 0, 1, 0, 0, 0,  0, 0, 0, 0, 0},
  {"Aero610",    4, 0, 1, 1, 1, 0, 0,  0, 1, 0, 0, 0},
  {"Aero620",    4, 1, 0, 1, 1, 1, 1,  1, 0, 0, 0, 0},
  {"Aero630",    4, 1, 1, 1, 2, 1, 0,  1, 1, 0, 0, 0},
  {"Aero640",    4, 1, 0, 0, 2, 1, 0,  1, 0, 0, 1, 0},
  {"Aero650",    4, 2, 1, 0, 3, 1, 1,  1, 1, 0, 1, 0},
  {"Aero660",    4, 2, 0, 0, 3, 1, 0,  1, 0, 0, 1, 0},
  {"Pilot88",    4, 0, 0, 1, 0, 0, 0,  0, 0, 0, 0, 0},
  {"Pilot96",    4, 1, 1, 1, 2, 1, 0,  1, 1, 0, 1, 0},
  {"Glider3",    4, 0, 0, 2, 1, 0, 0,  0, 0, 0, 0, 0},
  {"Glider5",    4, 1, 0, 2, 2, 1, 1,  1, 0, 0, 0, 0},
  {"Rotor7",     4, 1, 1, 1, 2, 1, 0,  1, 1, 0, 1, 0},
};

// Units whose software can be sent as a program image. All codes have the
// same length, so none begins another, and none begins with "q64".
const tModelCode kModelCodes[] = {
  {"dm100",  1}, {"tr200",  2}, {"tr210",  3}, {"tr220",  4}, {"tr230",  5}, {"tr240",  6},
  {"tr250",  7}, {"tr260",  8}, {"tr270",  9}, {"tr280", 10}, {"tr290", 11}, {"pk020", 12},
  {"pk030", 13}, {"pk040", 14}, {"pk050", 15}, {"pk060", 16}, {"sm010", 17}, {"sm020", 18},
  {"sm030", 19}, {"sm040", 20}, {"rg011", 21}, {"rg022", 22}, {"rg033", 23}, {"rg044", 24},
  {"cs300", 25}, {"cs310", 26}, {"cs320", 27}, {"cs330", 28}, {"cs340", 29}, {"cs350", 30},
  {"cs360", 31}, {"cs370", 32}, {"cs380", 33}, {"cs390", 34}, {"hb012", 35}, {"hb016", 36},
  {"hb019", 37}, {"mr005", 38}, {"mr006", 39}, {"mr007", 40}, {"an400", 41}, {"an410", 42},
  {"an420", 43}, {"an430", 44}, {"an440", 45}, {"an450", 46}, {"an460", 47}, {"an470", 48},
  {"an480", 49}, {"an490", 50}, {"rf070", 51}, {"rf080", 52}, {"rf090", 53}, {"rf099", 54},
  {"dr500", 55}, {"dr510", 56}, {"dr520", 57}, {"dr530", 58}, {"dr540", 59}, {"dr550", 60},
  {"rt060", 61}, {"rt070", 62}, {"rt080", 63}, {"at001", 64}, {"at002", 65}, {"ae600", 66},
};
// clang-format on

int ModelCount() {
  // The header declares the table without a size, so other files cannot apply sizeof to it and
  // have to ask here.
  return static_cast<int>(sizeof kModelTable / sizeof kModelTable[0]);
}
int ModelCodeCount() {
  return static_cast<int>(sizeof kModelCodes / sizeof kModelCodes[0]);
}

// Adding or removing a row stops the build until this number is changed as well; the counts noted
// in the header then need the same change.
static_assert(sizeof kModelTable / sizeof kModelTable[0] == 77);
// The product ids in this table run from 1 to 66 without a gap, in step with its order.
static_assert(sizeof kModelCodes / sizeof kModelCodes[0] == 66);

// The whole table name has to be used up for a match, while the file name may go on after it.
// "trail220_test" leaves Trail200 and Trail210 at their seventh character and matches Trail220,
// row 3. "Trail22" ends too early and gives -1. A row with an empty name would match every file
// name, so the table must not hold one.
int FindModelRow(const tModelRecord* table, int count, const char* fileName) {
  if (fileName == nullptr) return -1;
  for (int row = 0; row < count; ++row) {
    const char* name = table[row].Name;
    size_t i = 0;
    // The casts keep characters above 127 from reaching tolower as negative numbers, for which its
    // behaviour is undefined.
    while (name[i] != 0 && fileName[i] != 0 &&
           std::tolower(static_cast<unsigned char>(name[i])) ==
               std::tolower(static_cast<unsigned char>(fileName[i]))) {
      ++i;
    }
    if (name[i] == 0) return row;
  }
  return -1;
}

namespace {

// One object holds all that can change, and its lock guards the fields. A row of -1 means either
// that no search was made yet or that nothing matched; `selected` tells the two apart. Feature
// words 0, 5 and 6 are not filled from the table and stay 0.
struct tModelState {
  platform::Mutex lock;
  // Room for 260 characters and the closing zero.
  char fileName[261] = {};
  bool selected = false;
  int row = -1;
  int32_t family = kDefaultModelFamily;
  int32_t aviation = 0;
  int32_t features[7] = {};
  int32_t value2Fallback = 2;
};

tModelState& State() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  // The language builds a local static once, on the first call, even when several threads arrive
  // together; the others wait until it is ready.
  static tModelState state;
  return state;
}

// Caller holds the lock.
void SelectLocked(tModelState& s) {
  // A failed search also counts as done, so an unknown name is not looked up again on each call.
  if (s.selected) return;
  for (int32_t& f : s.features) f = 0;
  s.row = FindModelRow(kModelTable, ModelCount(), s.fileName);
  // Without a match the family keeps the default, 4, and the feature words stay 0.
  if (s.row >= 0) {
    const tModelRecord& m = kModelTable[s.row];
    // The table has the Feature3 column before Feature2. Copying by field name puts each value at
    // its own index, so do not replace this with a block copy.
    s.features[1] = m.Feature1;
    s.features[2] = m.Feature2;
    s.features[3] = m.Feature3;
    s.features[4] = m.Feature4;
    s.family = m.Family;
  }
  s.selected = true;
}

// The lock is released on return, so a caller can take it again afterwards, as GetModelValue2
// does. The pointer stays good without the lock because it leads into the constant table.
const tModelRecord* Row() {
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  SelectLocked(s);
  return s.row >= 0 ? &kModelTable[s.row] : nullptr;
}

}  // namespace

void SetProgramFileName(const char* name) {
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  // A null name is stored as an empty one, which matches no row. strncpy writes no closing zero
  // when it cuts a long name, so the next line sets it.
  std::strncpy(s.fileName, name != nullptr ? name : "", sizeof s.fileName - 1);
  s.fileName[sizeof s.fileName - 1] = 0;
  // The fields below go back to their start values, because SelectLocked does not reset the family
  // when the new name matches nothing.
  s.selected = false;
  s.row = -1;
  s.family = kDefaultModelFamily;
  for (int32_t& f : s.features) f = 0;
  s.value2Fallback = 2;
}

// Gives out the shared buffer itself, not a copy, so a later SetProgramFileName changes the text
// behind the pointer.
const char* GetProgramFileName() {
  return State().fileName;
}

int32_t SelectModel() {
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  SelectLocked(s);
  // The default family is also 4, so a name that matches no row sets the flag to 1.
  s.aviation = s.family == 4 ? 1 : 0;
  return s.family;
}

const tModelRecord* SelectedModel() {
  return Row();
}

// Does not select a model: it returns what the last SelectModel call stored, and 0 before the
// first.
int32_t GetAviationFlag() {
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  return s.aviation;
}

int32_t GetModelFeature(int word) {
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  SelectLocked(s);
  // A word outside 0 to 6 gives 0 and never reaches the array. For Trail240, words 1 and 3 are 1
  // and word 2 is 0.
  return word >= 0 && word < 7 ? s.features[word] : 0;
}

// Row does the selecting under the lock; the column can then be read without it. The four getters
// below work the same way, each with its own value for a missing row.
int32_t GetModelValue1() {
  const tModelRecord* m = Row();
  return m ? m->Value1 : 1;
}
int32_t GetModelFlag1() {
  const tModelRecord* m = Row();
  return m ? m->Flag1 : 0;
}
int32_t GetModelCommSetupVariant() {
  const tModelRecord* m = Row();
  return m ? m->CommSetupVariant : 0;
}
int32_t GetModelDataFieldFlag() {
  const tModelRecord* m = Row();
  return m ? m->DataFieldFlag : 1;
}
uint8_t GetModelMapFlag() {
  const tModelRecord* m = Row();
  return m ? m->MapFlag : 0;
}

// The fallback can change at run time, unlike the table, so reading it takes the lock a second
// time.
int32_t GetModelValue2() {
  const tModelRecord* m = Row();
  if (m) return m->Value2;
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  return s.value2Fallback;
}

void SelectModelValue2(int32_t fallback) {
  const tModelRecord* m = Row();
  tModelState& s = State();
  platform::MutexGuard guard(s.lock);
  // With a matched row the argument is ignored: Trail240 stores its own 2 even when 3 is passed.
  // Without a row, passing 3 makes GetModelValue2 return 3 until the next call here or a new file
  // name, which brings back 2.
  s.value2Fallback = m ? m->Value2 : fallback;
}

}  // namespace host
