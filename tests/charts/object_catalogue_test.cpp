// The object vocabulary: the lookups over the class, attribute and text
// tables, the names of codes that are not classes, the value names with
// their bounds, and the whole table checked against the S-57 catalogue
// files of gdal-data (read here by the test's own CSV reader).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "charts/kernel/object_catalogue.h"

using namespace charts::kernel;

namespace object_catalogue_test {

// Checks the object tables in two ways: golden lookups written by hand, then a row by row
// comparison with the CSV files. The golden tests name attributes by acronym and let Code turn
// each into its index, so the expected lists stay readable. The comparison tests load rows with
// ReadCsv, key them by acronym, break list columns up with Split and walk the table beside them.
// Text turns a null result into a printable word, so a missing name can be compared like a present
// one. The tests read the tables without changing them and do not depend on each other's order.
int32_t Code(const char* acronym) {
  // Record 0 is skipped because code 0 means no attribute: it ends the attribute lists and
  // FindAttributeIndex refuses it.
  for (int32_t i = 1; i < kAttributeRecordCount; ++i) {
    if (std::strcmp(AttributeCatalogue[i].acronym, acronym) == 0) return i;
  }
  ADD_FAILURE() << "no attribute " << acronym;
  return -1;
}

int32_t ClassCode(const char* acronym) {
  for (int32_t c = 0; c < kClassRecordCount; ++c) {
    if (std::strcmp(ClassCatalogue[c].acronym, acronym) == 0) return c;
  }
  ADD_FAILURE() << "no class " << acronym;
  return -1;
}

// A std::string cannot be built from a null pointer, and null must stay distinct from an empty
// name, so null gets a word of its own.
std::string Text(const char* text) {
  return text ? text : "(none)";
}

TEST(ObjectCatalogue, BuiltinTextsOfTheTable) {
  EXPECT_STREQ(GetChartBuiltinText(0), "ERROR TEXT (ENGLISH)");
  EXPECT_STREQ(GetChartBuiltinText(1), "Data not available");
  EXPECT_STREQ(GetChartBuiltinText(2), "Unknown");
  EXPECT_STREQ(GetChartBuiltinText(3), "Stake, pole, perch, post");
  EXPECT_STREQ(GetChartBuiltinText(4), "Withy");
  EXPECT_STREQ(GetChartBuiltinText(5), "Beacon tower");
  // Indices 3 to 9 are the seven BCNSHP names, so index 10 is already BOYSHP's value 1. Both
  // starts appear again as divisorOrTexts in the attribute format test.
  EXPECT_STREQ(GetChartBuiltinText(10), "Conical (nun, ogival)");
  // From here class names and definitions alternate: class 0 has 1244 and 1245, class 1 has 1246
  // and 1247.
  EXPECT_STREQ(GetChartBuiltinText(1244), "Invalid feature");
  EXPECT_STREQ(GetChartBuiltinText(1245), "A feature with no information");
  EXPECT_STREQ(GetChartBuiltinText(1246), "Anchorage area");
  EXPECT_STREQ(GetChartBuiltinText(1247), "An area in which vessels anchor or may anchor.");
  EXPECT_STREQ(GetChartBuiltinText(1593), "UNKNOWN S57 CODE");
  // An index outside the table gives an empty string and not null; EXPECT_STREQ tells the two
  // apart, so callers may print the result unchecked.
  EXPECT_STREQ(GetChartBuiltinText(1594), "");
  EXPECT_STREQ(GetChartBuiltinText(-1), "");
  // The S-57 value names end before the vendor's, which begin at 1060.
  for (int32_t i = 1027; i < 1060; ++i) EXPECT_STREQ(GetChartBuiltinText(i), "") << i;
  EXPECT_STREQ(GetChartBuiltinText(1060), "Country");
  EXPECT_STREQ(GetChartBuiltinText(1243), "NULL");
}

TEST(ObjectCatalogue, LayerClassCodes) {
  // A layer class byte holds the geometry kind in its low two bits and the category in the rest,
  // and the index is the category divided by 4. So 38 is 36 + 2 with index 9, and 141 is 140 + 1
  // with index 35.
  struct Case {
    uint8_t layerClass;
    int32_t kind, category, index;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{38, 2, 36, 9}, Case{141, 1, 140, 35},
                        Case{255, 3, 252, 63}, Case{78, 2, 76, 19}}) {
    EXPECT_EQ(ObjectGeometryKind(c.layerClass), c.kind) << int(c.layerClass);
    EXPECT_EQ(ObjectCategory(c.layerClass), c.category) << int(c.layerClass);
    EXPECT_EQ(ObjectCategoryIndex(c.layerClass), c.index) << int(c.layerClass);
  }
  // Names are indexed by the whole byte and not by category: 0 and 3 share category 0 but have
  // different names, and 36 is empty while 37 and 38 of the same category are not.
  EXPECT_STREQ(LayerClassNames[0], "ILLEGAL Point");
  EXPECT_STREQ(LayerClassNames[3], "ILLEGAL Other");
  EXPECT_STREQ(LayerClassNames[37], "Depth");
  EXPECT_STREQ(LayerClassNames[38], "Depth");
  EXPECT_STREQ(LayerClassNames[36], "");
  EXPECT_STREQ(LayerClassNames[140], "Spot Sounding");
  EXPECT_STREQ(LayerClassNames[182], "Swept Area");
  EXPECT_STREQ(LayerClassNames[88], "Navaids");
}

TEST(ObjectCatalogue, ClassRecords) {
  struct Case {
    const char* acronym;
    int32_t code;
    // codeByte is the code stored in the record, which can differ from the record's index: C_ASSO
    // at 20 stores 21, C_AGGR at 21 stores 20 and SPRING at 138 stores 135. Lookups must therefore
    // go by index.
    uint8_t codeByte, point, line, area, category;
  };
  for (const Case& c : {Case{"ACHARE", 1, 1, 1, 0, 1, 12}, Case{"C_ASSO", 20, 21, 0, 0, 0, 52},
                        Case{"C_AGGR", 21, 20, 0, 0, 0, 52}, Case{"DEPARE", 41, 41, 0, 1, 1, 36},
                        Case{"DEPCNT", 42, 42, 0, 1, 0, 36}, Case{"DRGARE", 46, 46, 0, 0, 1, 36},
                        Case{"LIGHTS", 71, 71, 1, 0, 0, 88}, Case{"LNDARE", 74, 74, 1, 1, 1, 60},
                        Case{"SOUNDG", 136, 136, 1, 0, 0, 140},
                        Case{"SPRING", 138, 135, 1, 0, 0, 84}, Case{"m_nvpr", 212, 212, 0, 0, 1, 78},
                        Case{"undef ", 160, 160, 0, 0, 0, 0}}) {
    const ClassRecord* r = GetClassRecord(c.code);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->acronym, c.acronym);
    EXPECT_EQ(r->code, c.codeByte) << c.acronym;
    EXPECT_EQ(r->point, c.point) << c.acronym;
    EXPECT_EQ(r->line, c.line) << c.acronym;
    EXPECT_EQ(r->area, c.area) << c.acronym;
    // The category is compared as stored. It need not be a multiple of 4: m_nvpr has 78, which
    // ObjectCategory would reduce to 76.
    EXPECT_EQ(r->layerCategory, c.category) << c.acronym;
  }
  EXPECT_EQ(GetClassRecord(256), nullptr);
  EXPECT_EQ(GetClassRecord(-1), nullptr);
  int classes = 0;
  for (int32_t c = 0; c < kClassRecordCount; ++c) {
    // The acronym of an undefined record includes a trailing space, so the comparison needs it
    // too; without it every such record would count as a class.
    if (std::strcmp(ClassCatalogue[c].acronym, "undef ") != 0) ++classes;
  }
  EXPECT_EQ(classes, 173);
}

TEST(ObjectCatalogue, AttributeListsOfTheClasses) {
  const char* achare[] = {"uniqid", "CATACH", "OBJNAM", "STATUS", "DATEND", "DATSTA", "PEREND",
                          "PERSTA", "RESTRN", "INFORM", "sourid", "atrb1",  "atrb2"};
  // The counter runs on after the loop: with 13 attributes it ends at 13, where the next check
  // expects the 0 that closes the list.
  int32_t i = 0;
  for (const char* a : achare) EXPECT_EQ(GetClassAttribute(1, i++), Code(a)) << a;
  EXPECT_EQ(GetClassAttribute(1, i), 0);
  // Positions and classes out of range give the same 0 as the end of a list, so a loop that reads
  // until 0 also stops on bad input.
  EXPECT_EQ(GetClassAttribute(1, 64), 0);
  EXPECT_EQ(GetClassAttribute(1, -1), 0);
  EXPECT_EQ(GetClassAttribute(300, 0), 0);

  EXPECT_EQ(FindClassAttribute(1, Code("CATACH")), 1);
  EXPECT_EQ(FindClassAttribute(1, Code("atrb2")), 12);
  EXPECT_EQ(FindClassAttribute(1, Code("BCNSHP")), -1);
  // Code 0 must not be found although a 0 closes the list, or the terminator would pass for an
  // attribute at position 13.
  EXPECT_EQ(FindClassAttribute(1, 0), -1);
  EXPECT_EQ(FindClassAttribute(170, Code("uniqid")), -1);

  // Buoys and beacons carry the abbreviated character text, no other class.
  for (int32_t c = 1; c < kClassRecordCount; ++c) {
    // The comparison works both ways: class 10, between the two ranges, must lack the attribute
    // just as surely as its neighbours must have it.
    const bool buoyOrBeacon = (c >= 5 && c <= 9) || (c >= 11 && c <= 16);
    EXPECT_EQ(FindClassAttribute(c, Code("abrchr")) >= 0, buoyOrBeacon) << c;
  }
  // At most 28 attributes: the presence word marks 32 positions.
  int32_t longest = 0;
  for (int32_t c = 0; c < kClassRecordCount; ++c) {
    // Counting reads the raw slots, so it stops at the slot limit as well as at 0; a list that
    // filled every slot would have no 0 to stop it.
    int32_t n = 0;
    while (n < kClassAttributeSlots && ClassCatalogue[c].attributes[n] != 0) ++n;
    longest = std::max(longest, n);
  }
  EXPECT_EQ(longest, 28);
  int32_t lights = 0;
  while (GetClassAttribute(71, lights) != 0) ++lights;
  EXPECT_EQ(lights, 28);
  // The vendor's road edge.
  const char* roaedg[] = {"uniqid", "OBJNAM", "catroa", "frclas", "wayfrm", "netcls",
                          "istoll", "sourid", "atrb1",  "atrb2"};
  i = 0;
  for (const char* a : roaedg) EXPECT_EQ(GetClassAttribute(208, i++), Code(a)) << a;
}

TEST(ObjectCatalogue, AttributeRecordsAndFormats) {
  struct Case {
    const char* acronym;
    char type;
    uint8_t unit;
    // For types E and L this is the text index of value 1, so value v is at this index + v - 1:
    // BCNSHP starts at 3 and its value 2 is text 4, "Withy". For scaled numbers it is the divisor:
    // a stored 100 with divisor 10 means 10.0.
    int32_t divisorOrTexts;
  };
  for (const Case& c : {Case{"BCNSHP", 'E', 0, 3}, Case{"BOYSHP", 'E', 0, 10},
                        Case{"DRVAL1", 'M', 2, 10}, Case{"DRVAL2", 'M', 2, 10},
                        Case{"VALDCO", 'M', 2, 10}, Case{"VALSOU", 'M', 2, 100},
                        Case{"ORIENT", 'J', 5, 100}, Case{"CURVEL", 'J', 8, 10},
                        Case{"POSACC", 'K', 11, 10}, Case{"realen", 'F', 0, 1000},
                        Case{"OBJNAM", 'T', 0, 0}, Case{"INFORM", 'T', 0, 0},
                        Case{"NATION", 'A', 0, 0}, Case{"VALMAG", 'M', 5, 10},
                        Case{"SIGPER", 'J', 10, 10}, Case{"LIFCAP", 'J', 9, 10},
                        Case{"RADIUS", 'J', 7, 100}, Case{"SIGFRQ", 'N', 0, 1},
                        Case{"dspcnt", 'D', 0, 0}, Case{"uniqid", 'P', 0, 1},
                        Case{"admtyp", 'E', 0, 1060}, Case{"cldend", 'L', 0, 1169},
                        Case{"subcat", 'E', 0, 1243}, Case{"atrb1", 'G', 0, 0}}) {
    const int32_t code = Code(c.acronym);
    EXPECT_EQ(FindAttributeIndex(code), code) << c.acronym;
    ASSERT_NE(FindAttributeRecord(code), nullptr);
    EXPECT_EQ(GetAttributeType(code), c.type) << c.acronym;
    // The outputs start at values no case expects. Many cases expect 0, which a zeroed variable
    // would match even if the call wrote nothing.
    int32_t divisor = -5;
    uint8_t unit = 99, format = 99;
    EXPECT_EQ(GetAttributeFormat(code, &divisor, &unit, &format), 0);
    EXPECT_EQ(divisor, c.divisorOrTexts) << c.acronym;
    EXPECT_EQ(unit, c.unit) << c.acronym;
    EXPECT_EQ(format, 0);
  }
  for (int32_t absent : {0, 202, 300, -1}) {
    EXPECT_EQ(FindAttributeIndex(absent), -1) << absent;
    EXPECT_EQ(FindAttributeRecord(absent), nullptr) << absent;
    EXPECT_EQ(GetAttributeType(absent), 0) << absent;
    // A failed lookup must leave the divisor as it was, and the call must accept null for the
    // outputs a caller does not want.
    int32_t divisor = 7;
    EXPECT_EQ(GetAttributeFormat(absent, &divisor, nullptr, nullptr), -1);
    EXPECT_EQ(divisor, 7);
  }
  EXPECT_STREQ(ChartUnitNames[2], "Meters");
  EXPECT_STREQ(ChartUnitNames[7], "NM");
  // Unit 11 is in use, by POSACC for one, but its name is empty, so text built from it shows the
  // number alone.
  EXPECT_STREQ(ChartUnitNames[11], "");
}

TEST(ObjectCatalogue, ClassNamesAndDefinitions) {
  struct Case {
    int32_t code;
    const char* name;
    const char* definition;
  };
  // These are the texts for a code that is no class. Code 0 is not such a code: it has a name and
  // a definition of its own, listed first below.
  const Case unknown{0, "Unknown code", "UNKNOWN S57 CODE"};
  std::vector<Case> cases = {
      {0, "Invalid feature", "A feature with no information"},
      {1, "Anchorage area", "An area in which vessels anchor or may anchor."},
      {203, "Master-Slave Relation", "Master-Slave Relation"},
      {204, "Traffic area (vendor code)",
       "Traffic area when it is impossible to give exact representation of traffic flow."},
      {213, "Point of Interest - Wreck (vendor specific)", "Point of Interest - Wreck"},
  };
  // Codes that are not classes, whether they would have read another
  // class's text (160..174) or past the table (175..199, 215..255).
  for (int32_t code : {160, 170, 174, 175, 199, 214, 215, 255, 256, -1, 100000}) {
    cases.push_back({code, unknown.name, unknown.definition});
  }
  for (const Case& c : cases) {
    EXPECT_STREQ(GetObjectClassName(c.code), c.name) << c.code;
    EXPECT_STREQ(GetObjectClassDefinition(c.code), c.definition) << c.code;
  }
  // Every class has a name and a definition of its own.
  std::set<std::string> definitions;
  for (int32_t c = 1; c < kClassRecordCount; ++c) {
    if (std::strcmp(ClassCatalogue[c].acronym, "undef ") == 0) continue;
    EXPECT_STRNE(GetObjectClassName(c), "") << c;
    EXPECT_STRNE(GetObjectClassName(c), "Unknown code") << c;
    // The set drops repeated texts, so its size reaches 159 only if the classes 1 to 159 all have
    // different definitions. Codes from 200 up are left out of the count.
    if (c < 200) definitions.insert(GetObjectClassDefinition(c));
  }
  EXPECT_EQ(definitions.size(), 159u);
}

TEST(ObjectCatalogue, ValueTextsWithinEachAttributesNames) {
  const int32_t bcnshp = Code("BCNSHP");
  struct Case {
    // Values 254 and 255 lie outside an attribute's own names and lead to the shared texts 1 and
    // 2, but only where the attribute has value names: CAT_TS and VALSOU give null for 254.
    int32_t code, value;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {bcnshp, 1, "Stake, pole, perch, post"},
           {bcnshp, 2, "Withy"},
           {bcnshp, 7, "Buoyant beacon"},
           // Past BCNSHP's seven names lies BOYSHP's first.
           {bcnshp, 8, "(none)"},
           {bcnshp, 0, "(none)"},
           {bcnshp, -3, "(none)"},
           {bcnshp, 253, "(none)"},
           {bcnshp, 254, "Data not available"},
           {bcnshp, 255, "Unknown"},
           {Code("BOYSHP"), 1, "Conical (nun, ogival)"},
           // BUISHP's names begin at value 5.
           {Code("BUISHP"), 1, "(none)"},
           {Code("BUISHP"), 5, "High-rise building"},
           {Code("CATACH"), 1, "Unrestricted anchorage"},
           {Code("PUNITS"), 5, "Cables"},
           {Code("PUNITS"), 6, "(none)"},
           {Code("wayfrm"), 12, "Unpaved"},
           {Code("wayfrm"), 7, "Service road"},
           {Code("navpur"), 4, "Should not be used in conjuction with a continuos poistioning system"},
           {Code("navpur"), 5, "(none)"},
           {Code("subcat"), 1, "NULL"},
           // CAT_TS has no value names; other types have none at all.
           {Code("CAT_TS"), 1, "(none)"},
           {Code("CAT_TS"), 254, "(none)"},
           {Code("OBJNAM"), 1, "(none)"},
           {Code("VALSOU"), 254, "(none)"},
           {0, 1, "(none)"},
           {500, 1, "(none)"},
       }) {
    EXPECT_EQ(Text(GetAttributeValueText(c.code, c.value)), c.text)
        << c.code << " value " << c.value;
  }
}

// ---- the S-57 catalogue files of gdal-data ----

const char* const kGdalData = "/usr/share/gdal/";

// Rows of a CSV file with quoted fields (a quote inside one escaped by a
// backslash), as bytes: the files are Latin-1, as the table's texts are.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& name) {
  std::ifstream in(kGdalData + name, std::ios::binary);
  std::vector<std::map<std::string, std::string>> rows;
  if (!in) {
    // A missing file is recorded as a failure and gives no rows; the callers' ASSERT_FALSE on an
    // empty map then ends the test before any comparison.
    ADD_FAILURE() << "gdal-data's " << name << " is missing (scripts/deps.sh installs it)";
    return rows;
  }
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string s = whole.str();
  // The field being filled is always records.back().back(), so the list starts with one record of
  // one empty field to receive the first byte.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quoted) {
      // The backslash is tested before the quote: the byte after it is taken as it is, so an
      // escaped quote does not close the field.
      if (c == '\\' && i + 1 < s.size()) {
        records.back().back() += s[++i];
      } else if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        records.back().back() += '"';
        // Steps over the second of two doubled quotes, which would otherwise end the field on the
        // next turn.
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        records.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\n') {
      records.emplace_back(1);
    } else if (c != '\r') {
      records.back().back() += c;
    }
  }
  const std::vector<std::string> header = records.front();
  for (size_t r = 1; r < records.size(); ++r) {
    // A newline at the end of the file opens one more record with a single empty field; the size
    // check drops it along with any row whose field count differs from the header's.
    if (records[r].size() != header.size()) continue;
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < header.size(); ++i) row[header[i]] = records[r][i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// Returns a set, so order and repeats in the list do not matter. Empty items are dropped:
// ";Point;;Line;" gives Point and Line.
std::set<std::string> Split(const std::string& list) {
  std::set<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ';')) {
    if (!item.empty()) out.insert(item);
  }
  return out;
}

TEST(ObjectCatalogueAgainstS57, ClassesNamesAndAttributeLists) {
  std::map<std::string, std::map<std::string, std::string>> classes;
  for (auto& row : ReadCsv("s57objectclasses.csv")) classes[row["Acronym"]] = row;
  ASSERT_FALSE(classes.empty());
  // Only codes 1 to 159 are compared; from 160 on come undefined records and the vendor's classes.
  for (int32_t c = 1; c < 160; ++c) {
    const ClassRecord& r = ClassCatalogue[c];
    SCOPED_TRACE(r.acronym);
    // Stops here for an unknown acronym, because indexing the map below would insert an empty row
    // and report a string of misleading differences.
    ASSERT_EQ(classes.count(r.acronym), 1u);
    auto& row = classes[r.acronym];
    EXPECT_EQ(GetObjectClassName(c), row["ObjectClass"]);
    const std::set<std::string> primitives = Split(row["Primitives"]);
    EXPECT_EQ(r.point != 0, primitives.count("Point") == 1);
    EXPECT_EQ(r.line != 0, primitives.count("Line") == 1);
    EXPECT_EQ(r.area != 0, primitives.count("Area") == 1);
    // The class's S-57 attributes that the table holds are its list's, and
    // its list holds no other S-57 attribute.
    std::set<std::string> expected;
    for (const std::string& a : Split(row["Attribute_A"])) {
      for (int32_t i = 1; i < kAttributeRecordCount; ++i) {
        if (a == AttributeCatalogue[i].acronym) expected.insert(a);
      }
    }
    // INFORM is the one attribute expected from the second list; the others named there are not
    // required of the table.
    if (Split(row["Attribute_B"]).count("INFORM")) expected.insert("INFORM");
    std::set<std::string> listed;
    for (int32_t i = 0; GetClassAttribute(c, i) != 0; ++i) {
      const char* a = AttributeCatalogue[GetClassAttribute(c, i)].acronym;
      // A capital first letter marks an S-57 attribute. The lower-case ones, such as uniqid and
      // atrb1, are not in the catalogue's lists and would make every comparison fail.
      if (a[0] >= 'A' && a[0] <= 'Z') listed.insert(a);
    }
    EXPECT_EQ(listed, expected);
  }
}

TEST(ObjectCatalogueAgainstS57, AttributeTypesAndValueNames) {
  std::map<std::string, std::map<std::string, std::string>> attributes;
  for (auto& row : ReadCsv("s57attributes.csv")) attributes[row["Acronym"]] = row;
  std::map<int, std::map<int, std::string>> values;
  for (auto& row : ReadCsv("s57expectedinput.csv")) {
    values[std::stoi(row["Code"])][std::stoi(row["ID"])] = row["Meaning"];
  }
  ASSERT_FALSE(attributes.empty());
  ASSERT_FALSE(values.empty());
  // Maps the catalogue's spelling to the table's. It is consulted after the first letter has been
  // raised, so a key must begin with a capital.
  const std::map<std::string, std::string> spellings = {{"Whity", "Withy"}};
  int32_t namesChecked = 0;
  for (int32_t code = 1; code < kAttributeRecordCount; ++code) {
    const AttributeRecord& r = AttributeCatalogue[code];
    const std::string acronym = r.acronym;
    if (acronym[0] < 'A' || acronym[0] > 'Z') continue;
    SCOPED_TRACE(acronym);
    ASSERT_EQ(attributes.count(acronym), 1u);
    const std::string s57Type = attributes[acronym]["Attributetype"];
    const bool enumerated = s57Type == "E" || s57Type == "L";
    EXPECT_EQ(r.type == 'E' || r.type == 'L', enumerated);
    if (enumerated) {
      EXPECT_EQ(std::string(1, r.type), s57Type);
    }
    if (!enumerated || acronym == "PUNITS") continue;
    // An attribute without rows gets an empty map here; the largest id then stays 0, and so must
    // its valueCount.
    const auto& names = values[std::stoi(attributes[acronym]["Code"])];
    int32_t largest = 0;
    for (const auto& [id, meaning] : names) {
      // Ids listed without a name have none.
      std::string expected = meaning.empty() ? "(none)" : meaning;
      // The bytes are Latin-1, and one above 127 could be negative as a plain char, which toupper
      // does not allow; hence the cast to unsigned char. "(none)" passes through unchanged.
      expected[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(expected[0])));
      if (spellings.count(expected)) expected = spellings.at(expected);
      EXPECT_EQ(Text(GetAttributeValueText(code, id)), expected) << "value " << id;
      largest = std::max(largest, id);
      ++namesChecked;
    }
    // valueCount is the highest id and not the number of names: ids 5 and 6 alone would need a
    // count of 6. The gaps below it are checked next.
    EXPECT_EQ(r.valueCount, largest);
    // Ids the list skips have no name.
    for (int32_t id = 1; id <= largest; ++id) {
      if (!names.count(id)) {
        EXPECT_EQ(GetAttributeValueText(code, id), nullptr) << id;
      }
    }
  }
  // Guards against a comparison that passes because it compared almost nothing, for instance when
  // codes no longer match up.
  EXPECT_GT(namesChecked, 900);
}

}  // namespace object_catalogue_test
