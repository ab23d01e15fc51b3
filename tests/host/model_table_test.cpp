/*
 * Checks the product tables and the way a program's file name picks a model. The first tests walk
 * the constant tables for ranges, distinct codes and names that do not hide each other. The
 * SelectModelTest cases go through process-wide state: SetProgramFileName comes first, SelectModel
 * then returns the family, and the getters answer from the chosen row, or from start values when
 * no row matched.
 */
#include "host/model_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace host;

namespace {

// A text shorter than the prefix is handled by its terminator: the zero differs from the prefix
// character, so the loop returns before reading past the end. The casts to unsigned char are
// needed because tolower is undefined for negative values other than EOF.
bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != 0; ++prefix, ++text) {
    if (std::tolower(static_cast<unsigned char>(*prefix)) !=
        std::tolower(static_cast<unsigned char>(*text))) {
      return false;
    }
  }
  return true;
}

TEST(ModelTable, HasSeventySevenModelsAndSixtySixCodes) {
  EXPECT_EQ(ModelCount(), 77);
  EXPECT_EQ(ModelCodeCount(), 66);
}

// With no name beginning another, every row is reachable by its own name.
TEST(ModelTable, EveryRowIsSelectedByItsOwnName) {
  for (int i = 0; i < ModelCount(); ++i) {
    const char* name = kModelTable[i].Name;
    EXPECT_EQ(FindModelRow(kModelTable, ModelCount(), name), i) << name;
    // Every ordered pair is tried, as either name could begin the other. If an earlier row's name
    // began a later one, the first match would win and the later model could not be selected.
    for (int j = 0; j < ModelCount(); ++j) {
      if (i != j) {
        EXPECT_FALSE(StartsWithIgnoringCase(kModelTable[j].Name, name))
            << name << " begins " << kModelTable[j].Name;
      }
    }
  }
}

TEST(ModelTable, ColumnsStayWithinTheirRangesAndCoverEveryValue) {
  std::set<int> families, value1, comm, value2;
  int sensor = 0, maps = 0, dataField = 0, feature1 = 0, feature4 = 0;
  for (int i = 0; i < ModelCount(); ++i) {
    const tModelRecord& m = kModelTable[i];
    EXPECT_GE(m.Family, 0);
    EXPECT_LE(m.Family, 4);
    EXPECT_LE(m.Value1, 2);
    EXPECT_LE(m.CommSetupVariant, 2);
    EXPECT_LE(m.Value2, 3);
    // The cast gives the braced list a single element type, which its deduction requires.
    for (int flag : {m.Flag1, m.DataFieldFlag, m.Flag2, m.Feature1, m.Feature2, m.Feature3,
                     m.Feature4, int(m.MapFlag)}) {
      EXPECT_TRUE(flag == 0 || flag == 1) << m.Name;
    }
    families.insert(m.Family);
    value1.insert(m.Value1);
    comm.insert(m.CommSetupVariant);
    value2.insert(m.Value2);
    // The flags were just checked to be 0 or 1, so these sums are counts of the models that have
    // the feature.
    sensor += m.Feature2;
    maps += m.MapFlag;
    dataField += m.DataFieldFlag;
    feature1 += m.Feature1;
    feature4 += m.Feature4;
  }
  EXPECT_EQ(families, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(value1, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(comm, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(value2, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(sensor, 4);
  EXPECT_EQ(maps, 10);
  EXPECT_GT(dataField, 0);
  EXPECT_LT(dataField, ModelCount());
  EXPECT_GT(feature1, 0);
  EXPECT_GT(feature4, 0);
  EXPECT_LT(feature4, ModelCount());
}

TEST(ModelTable, ModelCodesAreLowerCaseDistinctAndNeverBeginAnother) {
  std::set<int> ids;
  for (int i = 0; i < ModelCodeCount(); ++i) {
    const char* code = kModelCodes[i].Code;
    for (const char* p = code; *p; ++p) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(*p)));
    EXPECT_NE(std::strncmp(code, "q64", 3), 0);
    ids.insert(kModelCodes[i].ProductId);
    for (int j = 0; j < ModelCodeCount(); ++j) {
      if (i != j) {
        // Comparing only as many characters as the shorter candidate has finds prefixes, and also
        // duplicates, because equal codes begin each other.
        EXPECT_NE(std::strncmp(kModelCodes[j].Code, code, std::strlen(code)), 0);
      }
    }
  }
  // As many distinct ids as there are codes means that no two codes share a product id.
  EXPECT_EQ(ids.size(), 66u);
}

// A small table of our own shows the first-match rule, which the product
// table never exercises.
TEST(FindModelRow, PrefixAndCaseRules) {
  // Alpha1 stands before Alpha10 on purpose: the file name Alpha10 begins with both names, and
  // only the order of the rows decides.
  const tModelRecord table[] = {
      {"Alpha1", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"Alpha10", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"Beta", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  struct Case {
    const char* fileName;
    int row;
  } cases[] = {
      {"Alpha1", 0},  {"ALPHA1", 0},    {"alpha1Stretch", 0},
      {"Alpha10", 0},  // the earlier row wins
      {"Alpha", -1},   // only a prefix of a model's name
      {"Bet", -1},    {"beta-copy", 2}, {"", -1},
      {"xBeta", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindModelRow(table, 3, c.fileName), c.row) << c.fileName;
  }
  EXPECT_EQ(FindModelRow(table, 3, nullptr), -1);
}

// The program name outlives a test, so it is emptied after each one. Otherwise a test could start
// with the model picked by the one before.
class SelectModelTest : public ::testing::Test {
 protected:
  void TearDown() override { SetProgramFileName(""); }
};

TEST_F(SelectModelTest, NamedProgramSelectsItsRow) {
  SetProgramFileName("demo100Stretch");
  EXPECT_EQ(SelectModel(), 0);
  EXPECT_EQ(GetAviationFlag(), 0);
  ASSERT_NE(SelectedModel(), nullptr);
  EXPECT_STREQ(SelectedModel()->Name, "Demo100");
  EXPECT_EQ(GetModelValue1(), 1);
  EXPECT_EQ(GetModelDataFieldFlag(), 1);
  EXPECT_EQ(GetModelValue2(), 1);
}

TEST_F(SelectModelTest, FeatureWordsComeFromTheirColumns) {
  SetProgramFileName("Summit30");
  EXPECT_EQ(SelectModel(), 0);
  const tModelRecord& m = *SelectedModel();
  EXPECT_EQ(GetModelFeature(1), m.Feature1);
  EXPECT_EQ(GetModelFeature(2), 1);  // the sensor column
  EXPECT_EQ(GetModelFeature(3), m.Feature3);
  EXPECT_EQ(GetModelFeature(4), m.Feature4);
  // Numbers outside 1 to 4 must give 0 and not the content of a neighbouring column.
  EXPECT_EQ(GetModelFeature(0), 0);
  EXPECT_EQ(GetModelFeature(5), 0);
  EXPECT_EQ(GetModelFeature(6), 0);

  // A new name has to undo the earlier selection. Were the first one kept, SelectModel would still
  // return family 0 here.
  SetProgramFileName("Coast370");
  EXPECT_EQ(SelectModel(), 1);
  EXPECT_EQ(GetModelMapFlag(), 1);
  EXPECT_EQ(GetModelFeature(2), 0);
}

TEST_F(SelectModelTest, AviationFamilySetsTheFlag) {
  SetProgramFileName("Aero640");
  EXPECT_EQ(SelectModel(), 4);
  EXPECT_EQ(GetAviationFlag(), 1);
}

TEST_F(SelectModelTest, NoMatchGivesFamilyFourAndStartValues) {
  SetProgramFileName("unitemu");
  // An unknown name ends in the same family as the aviation models, so the aviation flag is set
  // although no row was chosen. A null SelectedModel is what tells the two cases apart.
  EXPECT_EQ(SelectModel(), kDefaultModelFamily);
  EXPECT_EQ(GetAviationFlag(), 1);
  EXPECT_EQ(SelectedModel(), nullptr);
  for (int w = 0; w < 7; ++w) EXPECT_EQ(GetModelFeature(w), 0);
  EXPECT_EQ(GetModelValue1(), 1);
  EXPECT_EQ(GetModelFlag1(), 0);
  EXPECT_EQ(GetModelCommSetupVariant(), 0);
  EXPECT_EQ(GetModelDataFieldFlag(), 1);
  EXPECT_EQ(GetModelMapFlag(), 0);
  EXPECT_EQ(GetModelValue2(), 2);
  // Without a row this call supplies Value2, here replacing the start value 2.
  SelectModelValue2(3);
  EXPECT_EQ(GetModelValue2(), 3);
}

TEST_F(SelectModelTest, MatchedRowIgnoresValue2Fallback) {
  SetProgramFileName("Trail290");
  // SelectModel is not called here, so the selection must happen inside these calls for the row's
  // own 3 to come out instead of the 0 passed in.
  SelectModelValue2(0);
  EXPECT_EQ(GetModelValue2(), 3);
}

TEST_F(SelectModelTest, SelectionIsMadeOnceEvenFromManyThreads) {
  SetProgramFileName("Angler470");
  std::vector<std::thread> threads;
  std::vector<int> families(8, -1);
  // Each thread writes only its own element, so no lock is needed, and the values are read after
  // all joins. The start value -1 is no family, so an unwritten slot would show.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { families[i] = SelectModel(); });
  for (auto& t : threads) t.join();
  for (int f : families) EXPECT_EQ(f, 2);
}

}  // namespace
