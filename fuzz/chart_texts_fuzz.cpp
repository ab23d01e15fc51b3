// The chart texts of a chart file: its language table read, each kept
// language selected and its texts looked up by the input's indices, in the
// selected language and through the first language's fallback; then every
// language selected in turn and the texts 0..2000 looked up in it, read as
// 8-bit and as 16-bit texts.
//
// Input: a byte that chooses the language, a count n of lookups (0..15),
// n u16 text indices and u16 buffer sizes (0..511), then the chart file's
// bytes.
//
// Checked beyond the sanitizers: the walks end with their listed results;
// a lookup copies no more than the buffer holds (the bytes past it stay
// untouched), a 16-bit language's in whole units, and a text that is not
// found leaves the length as it was; inside the read guard.

#include <memory>
#include <vector>

#include "charts/chart_engine.h"
#include "charts/chart_text_writer.h"
#include "fuzz_support.h"
#include "read_guard.h"

using namespace charts::kernel;

namespace {

constexpr char kGuard = 0x5A;
constexpr int32_t kMostBuffer = 511;
constexpr int32_t kLastSweptText = 2000;

void CheckLookup(ChartStatus status, const std::vector<char>& buffer, int32_t bufferSize,
                 int32_t length) {
  FUZZ_CHECK(status == kChartOk || status == kChart2BuiltinText || status == kChart2TextNotFound);
  if (status == kChart2TextNotFound) FUZZ_CHECK(length == bufferSize);
  FUZZ_CHECK(length >= 0 && length <= bufferSize);
  for (size_t i = static_cast<size_t>(bufferSize); i < buffer.size(); ++i) {
    FUZZ_CHECK(buffer[i] == kGuard);
  }
}

// Every language in turn, each text read as its language says and as the
// other character size.
void SweepLanguages(TextContext& context, int32_t count, std::vector<char>& buffer) {
  constexpr int32_t kSwept = 64;
  for (int32_t language = 0; language < count; ++language) {
    context.selectedLanguage = static_cast<uint16_t>(language);
    const ChartStatus selected = SelectChartLanguage(&context);
    FUZZ_CHECK(selected == kChartOk || selected == kChart2TooManyTextBlocks ||
               selected == kChart2Damaged);
    const uint8_t stored = context.languages[language].characterSize;
    for (uint8_t size : {stored, static_cast<uint8_t>(stored ^ 1)}) {
      context.languages[language].characterSize = size;
      for (int32_t index = 0; index <= kLastSweptText; ++index) {
        std::fill(buffer.begin(), buffer.end(), kGuard);
        int32_t length = kSwept;
        CheckLookup(GetChartText(index, &context, buffer.data(), &length), buffer, kSwept, length);
      }
    }
    context.languages[language].characterSize = stored;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::tInput in(data, size);
  const uint8_t language = in.Byte();
  const int lookups = in.Byte() & 15;
  std::vector<std::pair<uint16_t, int32_t>> asked;
  for (int i = 0; i < lookups; ++i) {
    const uint16_t index = in.Word();
    asked.emplace_back(index, in.Word() & 511);
  }
  charts::glue::SetChartFileBuffers({in.Rest()});

  auto context = std::make_unique<TextContext>();
  std::vector<char> buffer(kMostBuffer + 16);
  {
    fuzz::tReadGuard guard(data, size);
    int32_t count = 0;
    const ChartStatus read = ReadLanguageTable(0, context.get(), &count);
    FUZZ_CHECK(read == kChartOk || read == kChart2NoLanguageTable ||
               read == kChart2NotSecondGeneration);
    if (read == kChartOk) {
      FUZZ_CHECK(count >= 0 && count <= kMaxChartLanguages);
      context->selectedLanguage = static_cast<uint16_t>(language % (count + 1));
      const ChartStatus selected = SelectChartLanguage(context.get());
      FUZZ_CHECK(selected == kChartOk || selected == kChart2NoSuchLanguage ||
                 selected == kChart2TooManyTextBlocks || selected == kChart2Damaged);
      FUZZ_CHECK(context->blockCount <= kMaxTextBlocks);
      for (const auto& [index, bufferSize] : asked) {
        std::fill(buffer.begin(), buffer.end(), kGuard);
        int32_t length = bufferSize;
        const ChartStatus status = GetChartText(index, context.get(), buffer.data(), &length);
        CheckLookup(status, buffer, bufferSize, length);
        if (status == kChartOk && context->selectedLanguage == 0 &&
            context->languages[0].characterSize == 1) {
          FUZZ_CHECK(length % 2 == 0);
        }
      }
      SweepLanguages(*context, count, buffer);
    }
  }
  charts::glue::SetChartFileBuffers({});
  return 0;
}

namespace {

fuzz::tBytes Seed(uint8_t language, const std::vector<std::pair<uint16_t, uint16_t>>& asked,
                  const fuzz::tBytes& file) {
  fuzz::tBytes seed{language, static_cast<uint8_t>(asked.size())};
  for (const auto& [index, bufferSize] : asked) {
    seed.push_back(static_cast<uint8_t>(index));
    seed.push_back(static_cast<uint8_t>(index >> 8));
    seed.push_back(static_cast<uint8_t>(bufferSize));
    seed.push_back(static_cast<uint8_t>(bufferSize >> 8));
  }
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}  // namespace

void FuzzSeeds(fuzz::tSeeds& seeds) {
  using namespace chart_fixture;
  TextEntry odd = Text16(30, u"Kai");
  odd.lengthOverride = 7;
  const tBytes chart = WriteTextChart({
      {LanguageEntry{{'e', 'n'}, 0, 0},
       {{9, 20, {Text8(9, "Harbour"), Text8(12, "Pier"), Text8(20, "Mole")}},
        {21, 40, {Text8(30, "Lighthouse")}}}},
      {LanguageEntry{{'d', 'e'}, 1, 0}, {{9, 30, {Text16(9, u"Hafen"), odd}}}},
  });
  const std::vector<std::pair<uint16_t, uint16_t>> asked = {{1, 100},  {3, 5},  {9, 100},  {12, 2},
                                                            {20, 100}, {30, 7}, {31, 100}, {41, 0}};
  seeds.emplace_back("two_languages_first", Seed(0, asked, chart));
  seeds.emplace_back("two_languages_second", Seed(1, asked, chart));
  TextEntry tooLong = Text8(12, "abc");
  tooLong.lengthOverride = 300;
  seeds.emplace_back("entry_past_its_block",
                     Seed(0, asked,
                          WriteTextChart({{LanguageEntry{{'e', 'n'}, 0, 0},
                                           {{9, 20, {Text8(9, "ok"), tooLong}}}}})));
}
