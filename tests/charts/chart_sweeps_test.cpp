// The complete fixture chart cut at every length and with every byte set in
// turn to 0x00, 0xFF and 0x80, each run through the whole-chart driver under
// its read guard (fuzz/support/whole_chart.h): a crash, a sanitizer report,
// an allocation, a lost heap block, a result outside the listed ones or an
// input that runs past its time bound stops the test with that input.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "whole_chart.h"

namespace chart_sweeps_test {
namespace {

// The step being run, told when a check or a sanitizer stops the test.
char sweepStep[64];

void TellStep(int signal) {
  (void)!write(STDERR_FILENO, sweepStep, std::strlen(sweepStep));
  ::signal(signal, SIG_DFL);
  raise(signal);
}

void StartSweep() {
  sweepStep[0] = 0;
  ::signal(SIGABRT, TellStep);
}

// Around the cell's middle at a scale that draws every layer's objects.
fuzz::tBytes SweepInput(const fuzz::tBytes& chart) {
  return whole_chart::Input(0, 0x8000, 0x8000, 4, 0x00, chart);
}

TEST(ChartSweeps, EveryPrefixOfTheCompleteChart) {
  const fuzz::tBytes input = SweepInput(whole_chart::CompleteChart());
  ASSERT_GT(input.size(), 2000u);
  StartSweep();
  for (size_t length = whole_chart::kLeadBytes; length <= input.size(); ++length) {
    std::snprintf(sweepStep, sizeof sweepStep, "stopped at %zu bytes of the chart\n",
                  length - whole_chart::kLeadBytes);
    whole_chart::Run(input.data(), length);
  }
  ::signal(SIGABRT, SIG_DFL);
}

TEST(ChartSweeps, EveryByteOfTheCompleteChartSetInTurn) {
  const fuzz::tBytes input = SweepInput(whole_chart::CompleteChart());
  fuzz::tBytes changed = input;
  StartSweep();
  for (size_t at = whole_chart::kLeadBytes; at < input.size(); ++at) {
    for (uint8_t value : {0x00, 0xFF, 0x80}) {
      if (input[at] == value) continue;
      std::snprintf(sweepStep, sizeof sweepStep, "stopped with byte %zu set to %02x\n",
                    at - whole_chart::kLeadBytes, value);
      changed[at] = value;
      whole_chart::Run(changed.data(), changed.size());
    }
    changed[at] = input[at];
  }
  ::signal(SIGABRT, SIG_DFL);
}

}  // namespace
}  // namespace chart_sweeps_test
