#pragma once
// Charts with a port directory, written by the port writer and installed as
// chart 0 with the generation pair set to match, for the port tests of the
// chart kernel and the chart tide code.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "charts/chart_port_writer.h"
#include "charts/chart_files.h"

namespace port_charts {

using chart_fixture::tBytes;

// Sets the generation pair for the life of the object and puts back the
// pair a fresh engine has (generation 1, base 0) after it.
class PortGeneration {
 public:
  PortGeneration(int32_t generation, uint32_t base) {
    EXPECT_EQ(charts::glue::ChartSetPortGeneration(generation, base), charts::kernel::kChartOk);
  }
  ~PortGeneration() { charts::glue::ChartSetPortGeneration(1, 0); }
  PortGeneration(const PortGeneration&) = delete;
  PortGeneration& operator=(const PortGeneration&) = delete;
};

// A chart of either generation with the directory, installed as chart 0.
class PortChart {
 public:
  PortChart(const chart_fixture::PortDirectory& directory, int32_t generation = 1) {
    bytes_ = generation == 1 ? chart_fixture::WriteFirstGenerationPortChart(directory, &layout_)
                             : chart_fixture::WriteSecondGenerationPortChart(directory, &layout_);
    Install(generation);
  }
  // A chart's bytes as they are (a damaged one).
  PortChart(tBytes bytes, int32_t generation, uint32_t base) : bytes_(std::move(bytes)) {
    layout_.base = base;
    Install(generation);
  }

  const chart_fixture::PortLayout& Layout() const { return layout_; }
  const tBytes& Bytes() const { return bytes_; }
  // Bytes read from the chart so far.
  uint64_t BytesRead() const { return charts::glue::ChartFileReadCounts(0).bytes; }

 private:
  void Install(int32_t generation) {
    generation_ = std::make_unique<PortGeneration>(generation, layout_.base);
    installed_ = std::make_unique<chart_files::InstalledCharts>(std::vector<tBytes>{bytes_});
  }

  tBytes bytes_;
  chart_fixture::PortLayout layout_;
  std::unique_ptr<PortGeneration> generation_;
  std::unique_ptr<chart_files::InstalledCharts> installed_;
};

// A context opened on chart 0.
inline charts::glue::ChartPortContext OpenedContext() {
  charts::glue::ChartPortContext context;
  charts::glue::ChartInitPortContext(context);
  EXPECT_EQ(charts::glue::ChartOpenPortTables(&context, 0), charts::kernel::kChartOk);
  return context;
}

// Little-endian patches of a chart's bytes.
inline void PatchU16(tBytes& bytes, uint32_t at, uint32_t v) {
  bytes.at(at) = static_cast<uint8_t>(v);
  bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
inline void PatchU32(tBytes& bytes, uint32_t at, uint32_t v) {
  PatchU16(bytes, at, v);
  PatchU16(bytes, at + 2, v >> 16);
}

}  // namespace port_charts
