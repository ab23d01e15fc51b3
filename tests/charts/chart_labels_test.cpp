// The chart label list: the abbreviated texts of point objects decoded from
// charts of the fixture writer, looked up in a second chart's texts,
// recorded with their positions, cut to the label's 20 characters, refused
// once the list is full, and skipped for a chart without texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart_files.h"
#include "charts/chart_context.h"
#include "charts/chart_text_writer.h"
#include "charts/kernel/chart_labels.h"
#include "object_fixture.h"

namespace chart_labels_test {
using namespace charts::kernel;
using namespace chart_fixture;
using namespace object_fixture;
using chart_files::InstalledCharts;

constexpr uint8_t kBeaconLateral = 7;

const std::string kLongName = "North Channel Entrance Light Beacon";
const std::string kTwentyName = "Twenty characters ok";
const std::string kVeryLongName(300, 'x');

// Chart 1: the texts the objects name.
tBytes TextChart() {
  LanguageTexts english;
  english.entry.id[0] = 'e';
  english.entry.id[1] = 'n';
  english.blocks = {{9, 40,
                     {Text8(12, "Pier 7"), Text8(13, kLongName), Text8(14, kTwentyName),
                      Text8(15, kVeryLongName)}}};
  return WriteTextChart({english});
}

// Chart 0: one lateral beacon with the given values.
tBytes BeaconChart(const std::vector<AttributeValue>& values) {
  return ChartWithPoint(kBeaconLateral, 0x0F, EncodeAttributes(kBeaconLateral, values));
}

// The kernel context of a chart whose texts are chart 1's.
std::unique_ptr<charts::ChartKernelContext> ContextWithTexts() {
  auto context = std::make_unique<charts::ChartKernelContext>();
  EXPECT_EQ(OpenChartTexts(1, &context->text), kChartOk);
  return context;
}

std::string LabelText(const ChartLabel& label) {
  return std::string(label.text, strnlen(label.text, kChartLabelChars));
}

class ChartLabels : public ::testing::Test {
 protected:
  void SetUp() override { ResetChartLabelList(); }
  void TearDown() override { ResetChartLabelList(); }
};

struct LabelCase {
  const char* what;
  std::vector<AttributeValue> values;
  ChartStatus status;
  // Empty: nothing recorded.
  std::string recorded;
};

TEST_F(ChartLabels, AnObjectsAbbreviatedTextIsRecordedWithItsPosition) {
  const std::vector<LabelCase> cases = {
      {"short text", {{"abrchr", 12}}, kChartOk, "Pier 7"},
      {"text cut to 20", {{"abrchr", 13}, {"BCNSHP", 3}}, kChartOk, kLongName.substr(0, 20)},
      {"text of exactly 20", {{"abrchr", 14}}, kChartOk, kTwentyName},
      {"text longer than the lookup's buffer", {{"abrchr", 15}}, kChartOk, std::string(20, 'x')},
      {"no abbreviated text", {{"BCNSHP", 3}}, kChart2AttributeNotPresent, ""},
      {"abbreviated text not available", {{"abrchr", 1}}, kChart2ValueNotAvailable, ""},
      {"a text the chart lacks", {{"abrchr", 39}}, kChart2TextNotFound, ""},
      {"a built-in text", {{"abrchr", 5}}, kChart2BuiltinText, ""},
  };
  int32_t expectedCount = 0;
  for (const LabelCase& c : cases) {
    InstalledCharts charts({BeaconChart(c.values), TextChart()});
    auto context = ContextWithTexts();
    DecodedObject d = DecodeTheObject();
    EXPECT_EQ(RecordObjectLabel(context.get(), &d.view.map, &d.feature, 40 + expectedCount, -9),
              c.status)
        << c.what;
    const ChartLabelList& list = GetChartLabelList();
    if (c.recorded.empty()) {
      EXPECT_EQ(list.count, expectedCount) << c.what;
      continue;
    }
    ASSERT_EQ(list.count, expectedCount + 1) << c.what;
    const ChartLabel& label = list.labels[expectedCount];
    EXPECT_EQ(LabelText(label), c.recorded) << c.what;
    EXPECT_EQ(label.x, 40 + expectedCount) << c.what;
    EXPECT_EQ(label.y, -9) << c.what;
    // A shorter text is zero-filled to the label's end.
    for (size_t i = c.recorded.size(); i < kChartLabelChars; ++i)
      EXPECT_EQ(label.text[i], '\0') << c.what;
    ++expectedCount;
  }
}

TEST_F(ChartLabels, AFullListRecordsNothingMoreAndAnswersSuccess) {
  InstalledCharts charts({BeaconChart({{"abrchr", 12}}), TextChart()});
  auto context = ContextWithTexts();
  DecodedObject d = DecodeTheObject();
  // The same object without its attribute block.
  FeatureContext bare = d.feature;
  bare.attributeLength = 0;
  EXPECT_EQ(RecordObjectLabel(context.get(), &d.view.map, &bare, 0, 0), kChart2NoAttributeBlock);
  for (int32_t i = 0; i < kChartLabelCapacity; ++i)
    ASSERT_EQ(RecordObjectLabel(context.get(), &d.view.map, &d.feature, i, 2 * i), kChartOk) << i;
  const ChartLabelList& list = GetChartLabelList();
  ASSERT_EQ(list.count, 501);
  EXPECT_EQ(list.labels[500].x, 500);
  EXPECT_EQ(list.labels[500].y, 1000);
  EXPECT_EQ(LabelText(list.labels[500]), "Pier 7");
  // Past the end nothing is read: even the object without attributes
  // answers success.
  EXPECT_EQ(RecordObjectLabel(context.get(), &d.view.map, &d.feature, 7777, 7777), kChartOk);
  EXPECT_EQ(RecordObjectLabel(context.get(), &d.view.map, &bare, 7777, 7777), kChartOk);
  EXPECT_EQ(list.count, 501);
  EXPECT_EQ(list.labels[500].x, 500);

  ResetChartLabelList();
  EXPECT_EQ(GetChartLabelList().count, 0);
}

TEST_F(ChartLabels, AChartWithoutALanguageTableRecordsNothingAndDrawsOn) {
  InstalledCharts charts({BeaconChart({{"abrchr", 12}}), chart_files::OneCellChart({})});
  auto context = std::make_unique<charts::ChartKernelContext>();
  context->text.file = charts::glue::kNoChartFile;
  // Opening the chart's texts finds no language table and leaves the
  // context without an open chart.
  EXPECT_EQ(OpenChartTexts(1, &context->text), kChart2NoLanguageTable);
  DecodedObject d = DecodeTheObject();
  EXPECT_EQ(RecordObjectLabel(context.get(), &d.view.map, &d.feature, 1, 2), kChartOk);
  EXPECT_EQ(GetChartLabelList().count, 0);
}

TEST_F(ChartLabels, MissingArguments) {
  InstalledCharts charts({BeaconChart({{"abrchr", 12}}), TextChart()});
  auto context = ContextWithTexts();
  DecodedObject d = DecodeTheObject();
  EXPECT_EQ(RecordObjectLabel(nullptr, &d.view.map, &d.feature, 0, 0), kChart2MissingArgument);
  EXPECT_EQ(RecordObjectLabel(context.get(), nullptr, &d.feature, 0, 0), kChart2MissingArgument);
  EXPECT_EQ(RecordObjectLabel(context.get(), &d.view.map, nullptr, 0, 0), kChart2MissingArgument);
  EXPECT_EQ(GetChartLabelList().count, 0);
}

}  // namespace chart_labels_test
