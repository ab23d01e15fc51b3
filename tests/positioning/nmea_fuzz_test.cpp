// The NMEA fuzz target run by the tests over a bounded number of inputs
// mutated from its corpus with a fixed seed (the corpus itself is replayed by
// the fuzz replay test). The target aborts when one of its checks fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> Corpus() {
  std::vector<std::string> inputs;
  const std::filesystem::path folder = std::filesystem::path(UNIT_SOURCE_DIR) / "fuzz/corpus/nmea";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

void Feed(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Mutations that keep the input line-shaped most of the time: characters
// that matter to the codec are favoured over arbitrary bytes.
TEST(NmeaFuzzTarget, BoundedRandomRun) {
  const std::vector<std::string> corpus = Corpus();
  ASSERT_GE(corpus.size(), 4u);
  std::mt19937 random(20240323);
  const std::string significant = ",,,,**$\r\n0123456789.-NSEWAVT";
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int run = 0; run < 1500; ++run) {
    std::string input = corpus[pick(corpus.size())];
    const int mutations = 1 + int(pick(8));
    for (int m = 0; m < mutations && !input.empty(); ++m) {
      const size_t at = pick(input.size());
      switch (pick(6)) {
        case 0:
          input[at] = significant[pick(significant.size())];
          break;
        case 1:
          input[at] = static_cast<char>(pick(256));
          break;
        case 2:
          input.insert(at, 1, significant[pick(significant.size())]);
          break;
        case 3:
          input.erase(at, 1 + pick(8));
          break;
        case 4:
          input.insert(at, input.substr(pick(input.size()), 1 + pick(40)));
          break;
        default: {
          const std::string& other = corpus[pick(corpus.size())];
          input = input.substr(0, at) + other.substr(pick(other.size()));
          break;
        }
      }
    }
    Feed(input);
  }
}

}  // namespace
