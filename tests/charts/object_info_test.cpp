// The information entries and lines of the object pick: the text of every
// entry kind and attribute type (golden texts), depths in the user's unit,
// the join of a line, the entries of each value kind and when they are
// full, the category lines the renderer leaves out, and whole picks on
// charts written with the fixture writer.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "charts/kernel/object_info.h"
#include "pick_fixture.h"

using namespace charts::kernel;
using namespace pick_fixture;
using chart_files::InstalledCharts;

namespace object_info_test {

// Tests the pick's text from the bottom up: one formatted entry, the join of a line, the entries a
// decoded value adds, the lines built from entries, and then whole picks. The first groups make
// their entries by hand and read them back through Format or EntriesOn, while Build feeds plain
// strings through the line builder's callback. The pick tests install a chart first, then make a
// context on it, and PickAt turns a pixel position into the chart point that is picked. One result
// may serve several picks in a test, so settings and state left in it carry over to the next call.
constexpr uint8_t kBeaconLateral = 7;
constexpr uint8_t kDepthArea = 41;
constexpr uint8_t kCoastline = 29;
// The header of this class is left out of the built lines, so the test that needs a visible area
// uses the next code, kCoverage + 1.
constexpr uint8_t kCoverage = 82;

// The value goes in as the raw bytes of a 32-bit integer, and the rest of the entry stays zero. An
// empty acronym gives code 0 without a lookup.
InfoEntry Entry(const std::string& acronym, uint8_t kind, int32_t value) {
  InfoEntry e{};
  e.code = acronym.empty() ? 0 : AttributeCode(acronym);
  e.kind = kind;
  std::memcpy(e.value, &value, sizeof value);
  return e;
}
InfoEntry NumberEntry(const std::string& acronym, uint8_t unit, double value) {
  // The kind byte carries two things: the entry kind in its low four bits and the unit in its high
  // four. Unit 8, for example, adds 128 to kEntryValue.
  InfoEntry e = Entry(acronym, static_cast<uint8_t>(kEntryValue | unit << 4), 0);
  // The double is written over the integer 0 that Entry put there, so both forms start at the same
  // byte and the attribute's type decides how they are read.
  std::memcpy(e.value, &value, sizeof value);
  return e;
}
InfoEntry TextEntry(const std::string& acronym, const std::string& text) {
  InfoEntry e = Entry(acronym, kEntryValue, 0);
  // The extra byte copies the closing zero, which the formatter needs to find the end. The text
  // and its zero must fit in the value field.
  std::memcpy(e.value, text.c_str(), text.size() + 1);
  return e;
}
// Here the code is an object class and not an attribute; only the kind tells the two apart, so it
// must be one of the class kinds when the entry is to be printed.
InfoEntry ClassEntry(uint8_t objectClass, uint8_t kind) {
  InfoEntry e{};
  e.code = objectClass;
  e.kind = kind;
  return e;
}

std::string Format(charts::ChartKernelContext& context, const InfoEntry& e,
                   uint8_t classDetail = 0) {
  auto entries = std::make_unique<InfoEntries>();
  // classDetail changes the header entry alone in these cases: 0 prints the class name, 1 prints
  // the acronym and the definition.
  entries->classDetail = classDetail;
  entries->count = 1;
  entries->entries[0] = e;
  char line[kInfoTextBytes];
  // The buffer starts full of '#' without a closing zero. A formatter that wrote nothing would
  // show up as '#' text, so even an unknown kind has to leave an empty string.
  std::memset(line, '#', sizeof line);
  FormatInfoEntry(context, entries.get(), 0, line, kInfoTextBytes);
  return line;
}

// ---- the entry formatter ----

TEST(InfoEntryText, EveryKindAndAttributeType) {
  auto context = InfoContext();
  struct Case {
    InfoEntry entry;
    uint8_t classDetail;
    std::string text;
  };
  // The CSCALE case stores 4000000000 in a signed integer, where the same bits read -294967296;
  // the expected text shows that the formatter reads them as unsigned for this type.
  const std::vector<Case> cases = {
      {ClassEntry(kBeaconLateral, kEntryClassHeader), 0, "Beacon, lateral"},
      {ClassEntry(kBeaconLateral, kEntryClassHeader), 1,
       "[BCNLAT]: A beacon marking a side of a navigable channel."},
      {ClassEntry(kBeaconLateral, kEntryClassAcronym), 0, " [BCNLAT]: Beacon, lateral"},
      {Entry("BCNSHP", kEntryCount, 7), 0, " [BCNSHP]: 7"},
      {Entry("BCNSHP", kEntryNotAvailable, 1), 0, " [BCNSHP]: Data not available"},
      {Entry("BCNSHP", kEntryUnknown, 2), 0, " [BCNSHP]: Unknown"},
      // E, L: the value's name.
      {Entry("BCNSHP", kEntryValue, 2), 0, " [BCNSHP]: Withy"},
      {Entry("BCNSHP", kEntryValue, 200), 0, " [BCNSHP]: UNAVAILABLE"},
      {Entry("CATACH", kEntryValue, 1), 0, " [CATACH]: Unrestricted anchorage"},
      // A, G, S.
      {Entry("DATEND", kEntryValue, 0), 0, " [DATEND]: NOT IMPLEMENTED"},
      {Entry("fropen", kEntryValue, 0), 0, " [fropen]: NOT IMPLEMENTED"},
      {Entry("CALSGN", kEntryValue, 0), 0, " [CALSGN]: NOT IMPLEMENTED"},
      // D: the prepared text.
      {TextEntry("dspcnt", "[zlvl05]: R:90,S:1,D:0,X:3,Y:4"), 0,
       " [dspcnt]: [zlvl05]: R:90,S:1,D:0,X:3,Y:4"},
      // Numbers with their units (HORACC's unit has no name).
      {NumberEntry("CURVEL", 8, 2.5), 0, " [CURVEL]: 2.50 Knots"},
      {NumberEntry("HORACC", 11, 12.5), 0, " [HORACC]: 12.50 "},
      {NumberEntry("DRVAL1", 2, 10), 0, " [DRVAL1]: 10.00 Meters"},
      {NumberEntry("DRVAL1", 2, -1.25), 0, " [DRVAL1]: -1.25 Meters"},
      {NumberEntry("ESTRNG", 7, 0.25), 0, " [ESTRNG]: 0.25 NM"},
      // Integers, unsigned ones whole.
      {Entry("SIGFRQ", kEntryValue, 1234), 0, " [SIGFRQ]: 1234"},
      {Entry("MLTYLT", kEntryValue, 3), 0, " [MLTYLT]: 3"},
      {Entry("CSCALE", kEntryValue, static_cast<int32_t>(4000000000u)), 0,
       " [CSCALE]: 4000000000"},
      // A type no value has.
      {Entry("realen", kEntryValue, 5), 0, " [realen]: INVALID ATTRIBUTE TYPE"},
      // B, T: a chart text, empty while no chart is open.
      {Entry("INFORM", kEntryValue, 9), 0, " [INFORM]: "},
      // Kinds the pick does not know render nothing.
      {Entry("BCNSHP", 9, 1), 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(*context, c.entry, c.classDetail), c.text);
}

TEST(InfoEntryText, ChartTextsFromTheOpenChart) {
  // The text chart is the second one installed, hence number 1 in the open call. Its block spans
  // texts 9 to 20 but holds only 9 and 10, so 15 is inside the range and still missing.
  InstalledCharts charts({PickChart({}), WriteTextChart({{{}, {TextBlock{9, 20, {
      Text8(9, "Harbour office"), Text8(10, std::string(1500, 'x'))}}}}})});
  auto context = InfoContext();
  ASSERT_EQ(OpenChartTexts(1, &context->text), kChartOk);
  EXPECT_EQ(Format(*context, Entry("INFORM", kEntryValue, 9)), " [INFORM]: Harbour office");
  // Text 2 is not in the chart's block; it gives the same word as built-in text 2.
  EXPECT_EQ(Format(*context, Entry("INFORM", kEntryValue, 2)), " [INFORM]: Unknown");
  // A text the chart lacks is empty; one too long for a line leaves it
  // empty.
  EXPECT_EQ(Format(*context, Entry("INFORM", kEntryValue, 15)), " [INFORM]: ");
  EXPECT_EQ(Format(*context, Entry("INFORM", kEntryValue, 10)), "");
}

TEST(InfoEntryText, DepthsAreShownInTheUsersUnitOtherUnitsAsThey) {
  auto context = InfoContext();
  struct Case {
    uint8_t unit;
    double value;
    int32_t display;
    std::string text;
  };
  // Only units 2, 3 and 4 are converted, from the entry's unit to the display unit: 10 metres /
  // 0.3048 is 32.81 feet, and a sixth of that is 5.47 fathoms. Knots, miles and minutes keep their
  // value under every setting.
  const std::vector<Case> cases = {
      {2, 10, 2, "10.00 Meters"}, {2, 10, 3, "32.81 Feet"},  {2, 10, 4, "5.47 Fathoms"},
      {3, 10, 2, "3.05 Meters"},  {3, 10, 3, "10.00 Feet"},  {3, 10, 4, "1.67 Fathoms"},
      {4, 10, 2, "18.29 Meters"}, {4, 10, 3, "60.00 Feet"},  {4, 10, 4, "10.00 Fathoms"},
      {8, 2.5, 2, "2.50 Knots"},  {8, 2.5, 3, "2.50 Knots"}, {8, 2.5, 4, "2.50 Knots"},
      {7, 1.5, 3, "1.50 NM"},     {1, 30, 4, "30.00 Minutes"},
      // A display unit the kernel does not know converts nothing.
      {2, 10, 0, "10.00 Meters"},
  };
  for (const Case& c : cases) {
    context->depthUnit = c.display;
    // The acronym only sets the label. The unit packed into the entry decides about conversion:
    // DRVAL1 with unit 7 or 1 is left as it is.
    const std::string acronym = c.unit == 8 ? "CURVEL" : "DRVAL1";
    EXPECT_EQ(Format(*context, NumberEntry(acronym, c.unit, c.value)),
              " [" + acronym + "]: " + c.text)
        << int{c.unit} << " in " << c.display;
  }
}

TEST(InfoLineJoin, IndentLabelAndTheLinesRoom) {
  struct Case {
    int32_t size, indent;
    const char* label;
    const char* text;
    std::string line;
  };
  // With size 16 and indent 1, eleven characters give 1 + 11 + 4 = 16 and empty the line, while
  // ten give 15 and fit. The labelled case passes the same check with ten, then is cut to 15
  // characters and the closing zero.
  const std::vector<Case> cases = {
      {128, 0, nullptr, "Light", "Light"},
      {128, 1, "COLOUR", "red", " [COLOUR]: red"},
      {128, 3, "", "x", "   []: x"},
      // The label does not count toward the room check, only toward the cut.
      {16, 1, "COLOUR", "abcdefghij", " [COLOUR]: abcd"},
      // indent + length + 4 reaching the size: empty.
      {16, 1, nullptr, "abcdefghijk", ""},
      {16, 1, nullptr, "abcdefghij", " abcdefghij"},
      {16, 0, nullptr, "abcdefghijk", "abcdefghijk"},
      {1, 0, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // Four bytes more than the stated size are filled with '#', so a write just past the end
    // changes a byte the test owns and can check.
    std::vector<char> line(static_cast<size_t>(c.size) + 4, '#');
    JoinInfoLine(line.data(), c.size, c.indent, c.label, c.text);
    EXPECT_EQ(std::string(line.data()), c.line) << c.text;
    EXPECT_EQ(line[static_cast<size_t>(c.size)], '#') << "written past the line";
  }
}

// ---- the entries of values ----

AttributeInfo Value(const std::string& acronym, uint8_t kind) {
  // Everything but code and kind starts at zero; each test fills in the field its kind uses, such
  // as integer, number with unit, or data.
  AttributeInfo info{};
  info.code = AttributeCode(acronym);
  info.kind = kind;
  return info;
}

// Holds a context and an entry list together, so a test can add decoded values and read back the
// text they will show. The context's default depth unit leaves metres unconverted in the expected
// lines.
struct EntriesOn {
  std::unique_ptr<charts::ChartKernelContext> context = InfoContext();
  std::unique_ptr<InfoEntries> entries = std::make_unique<InfoEntries>();

  explicit EntriesOn(int32_t present) {
    // The filler entries only take up places, to bring the list near its limit; their text is not
    // looked at. present must not exceed kMaxInfoEntries.
    for (int32_t i = 0; i < present; ++i) entries->entries[entries->count++] = ClassEntry(1, 0);
  }
  ChartStatus Add(const AttributeInfo& info, ChartStatus status = kChartOk, int32_t maxLevel = 0) {
    // The status is the outcome of decoding the value, passed in beside it, and the returned
    // status says whether the entries had room.
    return FormatAttributeLine(*context, entries.get(), &info, status, maxLevel);
  }
  std::string Line(int32_t i) const {
    char line[kInfoTextBytes];
    FormatInfoEntry(*context, entries.get(), i, line, kInfoTextBytes);
    return line;
  }
};

TEST(AttributeEntries, AListAddsOneEntryPerValueWhenAllFit) {
  struct Case {
    int32_t present, values;
    ChartStatus status;
    int32_t count;
  };
  // A list is added whole or not at all: 50 + 50 is refused and the count stays 50, while 50 + 49
  // gives 99. A list thus may not bring the total to 100, which the display records in the next
  // test may.
  for (const Case& c : {Case{50, 60, kPickEntriesFull, 50}, Case{50, 49, kChartOk, 99},
                        Case{50, 50, kPickEntriesFull, 50}, Case{0, 3, kChartOk, 3}}) {
    EntriesOn on(c.present);
    AttributeInfo info = Value("CATACH", kAttributeList);
    info.integer = c.values;
    // Values 1 and 2 alternate, so the first two lines differ and a repeated or swapped value
    // would be noticed.
    for (int32_t i = 0; i < c.values; ++i) info.data[i] = static_cast<uint8_t>(1 + i % 2);
    EXPECT_EQ(on.Add(info), c.status) << c.present << " + " << c.values;
    EXPECT_EQ(on.entries->count, c.count);
    if (c.status == kChartOk) {
      EXPECT_EQ(on.Line(c.present), " [CATACH]: Unrestricted anchorage");
      EXPECT_EQ(on.Line(c.present + 1), " [CATACH]: Deep water anchorage");
    }
  }
}

TEST(AttributeEntries, DisplayRecordsAreNumberedDownFromTheTopLevel) {
  EntriesOn on(0);
  AttributeInfo info = Value("dspcnt", kAttributeDisplay);
  // integer counts the records, and each takes five bytes of data, 15 in all. The level in the
  // text starts at the maxLevel passed to Add and falls by one per record: 05, 04, 03.
  info.integer = 3;
  const uint8_t records[15] = {0x00, 90, 0x02, 3, 4,      // rotation 90, symbol 1
                               0x80, 0x2C, 0x05, 255, 0,  // dotted, 300, symbol 2
                               0x01, 0, 0, 0, 17};
  std::memcpy(info.data, records, sizeof records);
  EXPECT_EQ(on.Add(info, kChartOk, 5), kChartOk);
  ASSERT_EQ(on.entries->count, 3);
  EXPECT_EQ(on.Line(0), " [dspcnt]: [zlvl05]: R:90,S:1,D:0,X:3,Y:4");
  EXPECT_EQ(on.Line(1), " [dspcnt]: [zlvl04]: R:300,S:0,D:1,X:255,Y:0");
  EXPECT_EQ(on.Line(2), " [dspcnt]: [zlvl03]: R:0,S:0,D:0,X:0,Y:17");
  // longest is the maximum over all the entries and not the length of the last one; the second
  // record has the most digits.
  EXPECT_EQ(on.entries->longest,
            10 + static_cast<int32_t>(std::string("[zlvl04]: R:300,S:0,D:1,X:255,Y:0").size()));
  // Three more records fit only while three entries are free.
  EntriesOn full(98);
  EXPECT_EQ(full.Add(info, kChartOk, 5), kPickEntriesFull);
  // The refusal leaves the count at 98: two of the three records would have fitted, but none is
  // kept.
  EXPECT_EQ(full.entries->count, 98);
  EntriesOn fits(97);
  EXPECT_EQ(fits.Add(info, kChartOk, 5), kChartOk);
  EXPECT_EQ(fits.entries->count, 100);
}

TEST(AttributeEntries, EachValueKindAndStatus) {
  struct Case {
    const char* acronym;
    uint8_t kind;
    int32_t integer;
    double number;
    uint8_t unit;
    ChartStatus status;
    // Entries added and the first one's text ("" for none).
    int32_t added;
    std::string line;
  };
  // A status of not available or unknown decides the text, and the value beside it is ignored.
  // Word and byte values add no entry and still return kChartOk, and so does an invalid type.
  const std::vector<Case> cases = {
      {"BCNSHP", kAttributeEnumerated, 2, 0, 0, kChartOk, 1, " [BCNSHP]: Withy"},
      {"DRVAL1", kAttributeNumber, 0, 12.5, 2, kChartOk, 1, " [DRVAL1]: 12.50 Meters"},
      {"SIGFRQ", kAttributeSigned, 77, 0, 0, kChartOk, 1, " [SIGFRQ]: 77"},
      {"CSCALE", kAttributeUnsigned, -1, 0, 0, kChartOk, 1, " [CSCALE]: 4294967295"},
      {"INFORM", kAttributeText, 9, 0, 0, kChartOk, 1, " [INFORM]: "},
      {"fropen", kAttributeWord, 5, 0, 0, kChartOk, 0, ""},
      {"DATEND", kAttributeBytes, 2, 0, 0, kChartOk, 0, ""},
      {"BCNSHP", kAttributeEnumerated, 255, 0, 0, kChart2ValueNotAvailable, 1,
       " [BCNSHP]: Data not available"},
      {"DRVAL1", kAttributeNumber, 0, 0, 2, kChart2ValueUnknown, 1, " [DRVAL1]: Unknown"},
      {"BCNSHP", kAttributeNone, 0, 0, 0, kChart2InvalidAttributeType, 0, ""},
  };
  for (const Case& c : cases) {
    EntriesOn on(0);
    AttributeInfo info = Value(c.acronym, c.kind);
    info.integer = c.integer;
    info.number = c.number;
    info.unit = c.unit;
    // The status passed in does not come back: a value that is not available was handled once its
    // entry is added, so the caller sees kChartOk.
    EXPECT_EQ(on.Add(info, c.status), kChartOk) << c.acronym;
    EXPECT_EQ(on.entries->count, c.added) << c.acronym;
    if (c.added > 0) {
      EXPECT_EQ(on.Line(0), c.line);
    }
    // With every entry taken, a value that adds one is refused.
    EntriesOn full(kMaxInfoEntries);
    // A full list is an error only for a value that needs a place. One that adds nothing succeeds,
    // so skipped attributes do not end a pick early.
    EXPECT_EQ(full.Add(info, c.status), c.added > 0 ? kPickEntriesFull : kChartOk) << c.acronym;
    EXPECT_EQ(full.entries->count, kMaxInfoEntries);
  }
  EntriesOn on(0);
  EXPECT_EQ(FormatAttributeLine(*on.context, nullptr, nullptr, kChartOk, 0), kPickMissingArgument);
}

// ---- the lines ----

struct TextList {
  std::vector<std::string> texts;
};

// The callback gets the test's list through the untyped user pointer, so Build must pass a
// TextList. No indent or label is added, which lets a case give each line exactly as the builder
// will see it.
void FormatFromList(charts::ChartKernelContext&, void* user, int32_t index, char* line,
                    int32_t size) {
  const auto* list = static_cast<const TextList*>(user);
  JoinInfoLine(line, size, 0, nullptr, list->texts[static_cast<size_t>(index)].c_str());
}

std::vector<std::string> Build(const std::vector<std::string>& texts, ChartStatus* status = nullptr) {
  auto context = InfoContext();
  auto lines = std::make_unique<InfoLines>();
  TextList list{texts};
  const ChartStatus s = BuildInfoLines(*context, lines.get(), 7, static_cast<int32_t>(texts.size()),
                                       FormatFromList, &list);
  if (status) *status = s;
  EXPECT_EQ(lines->state, kInfoLinesBuilt);
  // The 7 given to the builder is an arbitrary length that must be stored unchanged; it is not
  // worked out again from the texts.
  EXPECT_EQ(lines->longest, 7);
  std::vector<std::string> out;
  for (int32_t i = 0; i < lines->count; ++i) out.emplace_back(lines->lines[i]);
  return out;
}

TEST(InfoLinesBuild, CategoryLinesAreLeftOut) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    Lines texts, lines;
  };
  // In the third case "COASTLINE" is kept as the first of its kind, "coastline" is dropped with
  // "x" after it, and "y" stays. After an annotation the dropping lasts until a line without a
  // leading blank: "Light" ends it, so " [c]: 3" is kept.
  const std::vector<Case> cases = {
      {"plain lines", {"Light", " [COLOUR]: red"}, {"Light", " [COLOUR]: red"}},
      {"the first coastline kept, a later one dropped with the entry after it",
       {"Coastline", " [a]: 1", "Coastline", " [b]: 2", " [c]: 3"},
       {"Coastline", " [a]: 1", " [c]: 3"}},
      {"case does not matter", {"COASTLINE", "coastline", "x", "y"}, {"COASTLINE", "y"}},
      {"coverage and the entry after it", {"Coverage", " [a]: 1", " [b]: 2"}, {" [b]: 2"}},
      {"a line header alone", {"Line", " [a]: 1"}, {" [a]: 1"}},
      {"annotation and the blank-led lines after it",
       {"Annotation", " [a]: 1", " [b]: 2", "Light", " [c]: 3"}, {"Light", " [c]: 3"}},
      {"only whole texts are categories", {"Coastlines", "Line 2"}, {"Coastlines", "Line 2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.texts), c.lines) << c.name;
}

TEST(InfoLinesBuild, FortyLinesOfAtMost127Characters) {
  std::vector<std::string> texts;
  for (int i = 0; i < 45; ++i) texts.push_back("line " + std::to_string(i));
  // The long text comes back as its first 127 characters. It is not emptied, as JoinInfoLine does
  // when a text is too long for its room.
  texts[3] = std::string(300, 'w');
  ChartStatus status = 0;
  const std::vector<std::string> lines = Build(texts, &status);
  // Five of the 45 texts find no line, yet the status is kChartOk: running out of lines is not an
  // error, unlike running out of entries.
  EXPECT_EQ(status, kChartOk);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[3], std::string(127, 'w'));
  EXPECT_EQ(lines[39], "line 39");
  auto context = InfoContext();
  // Missing arguments are refused even with a count of 0, when the formatter would not be called
  // at all.
  EXPECT_EQ(BuildInfoLines(*context, nullptr, 0, 0, FormatFromList, nullptr), kPickMissingArgument);
  auto lines2 = std::make_unique<InfoLines>();
  EXPECT_EQ(BuildInfoLines(*context, lines2.get(), 0, 0, nullptr, nullptr), kPickMissingArgument);
}

// ---- whole picks ----

std::vector<std::string> LinesOf(const PickResult& r) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < r.lines.count; ++i) out.emplace_back(r.lines.lines[i]);
  return out;
}

// Takes the cursor in pixels and converts it with the fixture's view, so the objects and the
// cursor in a test are in the same units and distances can be read off directly.
ChartStatus PickAt(charts::ChartKernelContext& context, PickResult& result, int32_t px,
                   int32_t py, uint32_t kinds = kPickKindAll) {
  const ChartPoint p = ChartAt(px, py);
  return PickChartObjects(context, &result, p.x, p.y, kinds);
}

TEST(PickChartObjects, PointsWithinNinePixelsThenLinesThenAreas) {
  // The layers are written area, line, point, but the result lists points first, so the order
  // comes from the kind and not from the chart. Among the points the one 2 pixels away leads,
  // although it was written last.
  InstalledCharts charts({PickChart(
      {{kAreaLayer, {AreaOf(kCoverage + 1, RectangleRing(50, 50, 200, 200))}, {}},
       {kLineLayer,
        {LineThrough(9, {{100, 104}, {160, 164}}), LineThrough(10, {{100, 112}, {160, 172}})},
        {}},
       {kPointLayer, {PointAt(kBeaconLateral, 137, 128), PointAt(8, 138, 128),
                      PointAt(11, 128, 130)}, {}}})});
  auto context = PickContext();
  auto result = std::make_unique<PickResult>();
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kChartOk);
  // The beacon 9 pixels right is taken, the one 10 pixels right ends the
  // points; line 9 passes 3 pixels away, line 10 6; the area holds the
  // cursor.
  EXPECT_EQ(LinesOf(*result),
            (std::vector<std::string>{GetObjectClassName(11), "Beacon, lateral",
                                      GetObjectClassName(9), GetObjectClassName(kCoverage + 1)}));
  EXPECT_EQ(result->lines.state, kInfoLinesBuilt);
  // Only the kinds asked for.
  EXPECT_EQ(PickAt(*context, *result, 128, 128, kPickKindLines), kChartOk);
  EXPECT_EQ(LinesOf(*result), (std::vector<std::string>{GetObjectClassName(9)}));
  EXPECT_EQ(PickAt(*context, *result, 128, 128, kPickKindSoundings), kPickNothing);
}

TEST(PickChartObjects, AnAreaWithAHoleIsNotPickedInTheHole) {
  InstalledCharts charts({PickChart({{kAreaLayer,
                                      {AreaOf(kBeaconLateral, RectangleRing(50, 50, 200, 200),
                                              {RectangleRing(100, 100, 150, 150)})},
                                      {}}})});
  auto context = PickContext();
  auto result = std::make_unique<PickResult>();
  // The cursor at 128 lies inside the hole, which runs from 100 to 150, and being inside the outer
  // ring is not enough. The next pick at x = 70 is between the outer edge at 50 and the hole.
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kPickNothing);
  EXPECT_EQ(PickAt(*context, *result, 70, 128), kChartOk);
  EXPECT_EQ(LinesOf(*result), (std::vector<std::string>{"Beacon, lateral"}));
}

TEST(PickChartObjects, AttributesInTheUsersDepthUnit) {
  // DRVAL1 is stored in tenths, so 100 is 10 metres and prints as 32.81 feet. The largest 32-bit
  // value marks DRVAL2 as not available, which is left out unless every attribute is asked for.
  const EncodedAttributes depths =
      EncodeAttributes(kDepthArea, {{"DRVAL1", 100}, {"DRVAL2", 0x7FFFFFFF}, {"uniqid", 5}});
  InstalledCharts charts({PickChart({{kAreaLayer,
                                      {AreaOf(kDepthArea, RectangleRing(50, 50, 200, 200), {},
                                              depths.block)},
                                      {{kDepthArea, depths.presence, 0}}}})});
  auto context = PickContext();
  context->depthUnit = charts::kDepthUnitFeet;
  auto result = std::make_unique<PickResult>();
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kChartOk);
  const std::string header = GetObjectClassName(kDepthArea);
  EXPECT_EQ(LinesOf(*result),
            (std::vector<std::string>{header, " [uniqid]: 5", " [DRVAL1]: 32.81 Feet"}));
  // With every attribute, the one not available too.
  result->entries.allAttributes = 1;
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kChartOk);
  EXPECT_EQ(LinesOf(*result), (std::vector<std::string>{header, " [uniqid]: 5",
                                                        " [DRVAL1]: 32.81 Feet",
                                                        " [DRVAL2]: Data not available"}));
}

TEST(PickChartObjects, CategoryHeadersOfPickedObjects) {
  // An attribute block does not say which attributes it holds; that is the presence word, which
  // has to be given to the layer for the same class or the block could not be read.
  const EncodedAttributes coast = EncodeAttributes(kCoastline, {{"uniqid", 1}});
  InstalledCharts charts({PickChart(
      {{kLineLayer,
        {LineThrough(kCoastline, {{100, 104}, {160, 164}}, coast.block),
         LineThrough(kCoastline, {{100, 105}, {160, 165}}, coast.block)},
        {{kCoastline, coast.presence, 0}}},
       {kAreaLayer, {AreaOf(kCoverage, RectangleRing(50, 50, 200, 200))}, {}}})});
  auto context = PickContext();
  auto result = std::make_unique<PickResult>();
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kChartOk);
  // One coastline with its identifier; the second's header and identifier
  // dropped; the coverage header dropped.
  EXPECT_EQ(LinesOf(*result), (std::vector<std::string>{"Coastline", " [uniqid]: 1"}));
  // The entries keep what the lines leave out: two coastline headers, two identifiers and the
  // coverage header make five entries, against two lines.
  EXPECT_EQ(result->entries.count, 5);
}

TEST(PickChartObjects, FullEntriesStillGiveTheirLines) {
  std::vector<ObjectRecordSpec> points;
  // Each point adds one header and no attributes, so 101 of them at one spot are one more than the
  // list holds. The pick reports this but keeps the first 100 entries and still builds its lines.
  for (int i = 0; i < 101; ++i) points.push_back(PointAt(kBeaconLateral, 130, 128));
  InstalledCharts charts({PickChart({{kPointLayer, points, {}}})});
  auto context = PickContext();
  auto result = std::make_unique<PickResult>();
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kPickEntriesFull);
  EXPECT_EQ(result->entries.count, kMaxInfoEntries);
  EXPECT_EQ(result->lines.count, kInfoLineCount);
  EXPECT_EQ(result->lines.state, kInfoLinesBuilt);
}

TEST(PickChartObjects, RefusalsAndMissingViews) {
  InstalledCharts charts({PickChart({{kPointLayer, {PointAt(kBeaconLateral, 130, 128)}, {}}})});
  auto context = PickContext();
  auto result = std::make_unique<PickResult>();
  // A result whose lines are marked busy is not picked into, although a beacon lies 2 pixels from
  // the cursor. The old entries are cleared all the same: the count goes from 7 to 0.
  result->lines.state = kInfoLinesBusy;
  result->entries.count = 7;
  EXPECT_EQ(PickAt(*context, *result, 128, 128), kPickNothing);
  EXPECT_EQ(result->entries.count, 0);
  // The state has to be released by hand, or the next pick would return kPickNothing for being
  // busy and not for lack of objects.
  result->lines.state = 0;
  // Nothing near the cursor.
  EXPECT_EQ(PickAt(*context, *result, 20, 20), kPickNothing);
  const ChartPoint p = ChartAt(128, 128);
  EXPECT_EQ(PickChartObjects(*context, nullptr, p.x, p.y, kPickKindAll), kPickMissingArgument);
  // This comes last because it spoils the context: with no cell under the view the pick reports a
  // missing map, which is distinct from finding nothing.
  context->map2.cell.cell = -1;
  EXPECT_EQ(PickAt(*context, *result, 128, 128), charts::glue::kChart2NoMap);
}

}  // namespace object_info_test
