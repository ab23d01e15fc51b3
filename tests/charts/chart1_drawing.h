#pragma once
// The first-generation object drawing's stage: a writer-made cell in a
// chart kernel context, a 768 x 768 chart surface of the test's, and a map
// renderer of a 180 x 240 window (slot 0, with its label table) that
// records what is drawn on its canvas.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart1_cell.h"
#include "charts/glue/chart_object_pass.h"
#include "charts/glue/chart_symbols.h"
#include "charts/kernel/chart_view.h"
#include "map/map_database.h"
#include "map/map_renderer.h"
#include "surface_fixture.h"

namespace chart1_drawing {

inline constexpr int32_t kWindowWidth = 180, kWindowHeight = 240;

// The canvas calls the chart drawing makes, as text.
class CanvasRecorder : public map::tMapDrawTarget {
 public:
  std::vector<std::string> calls;
  void SetColor(int, int) override {}
  void SelectImageList(int list) override { calls.push_back("list " + std::to_string(list)); }
  void DrawLine(int, int, int, int, int, bool, int) override { calls.push_back("line"); }
  void BeginPath() override {}
  void ResetPath(int) override {}
  void PathLineTo(int, int) override {}
  void ClosePath() override {}
  void FillPath() override {}
  void DrawImage(int x, int y, int index, graphics::tImageHalo) override {
    calls.push_back("image " + std::to_string(index) + " at " + std::to_string(x) + "," +
                    std::to_string(y));
  }
  void DrawText(int, int, const ::kernel::tString&, int, int) override { calls.push_back("text"); }
  void DrawPolygon(const graphics::tPoint[3], int) override { calls.push_back("triangle"); }
  // The images drawn, without the other calls.
  std::vector<std::string> Images() const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.rfind("image", 0) == 0) out.push_back(c);
    }
    return out;
  }
};

class Stage {
 public:
  // The cell's window at level shift d with its lower-left corner at stored
  // units (x, y); the view transform turns about the window's centre.
  Stage(const chart_fixture::Cell1& cell, int32_t d, int32_t x, int32_t y, uint32_t fill = 1)
      : Stage(Chart(cell), d, x, y, fill) {}
  // A first-generation chart file, its first cell shown.
  Stage(const chart_fixture::tBytes& file, int32_t d, int32_t x, int32_t y, uint32_t fill = 1)
      : cell_(file), surface(768, 768, fill * 0x11111111u) {
    cell_.SetView(d, x, y);
    view.Setup({0, 0}, {kWindowWidth * 100, kWindowHeight * 100}, {kWindowWidth, kWindowHeight}, 0,
               {kWindowWidth * 50, kWindowHeight * 50});
    renderer = std::make_unique<map::tMapRenderer>(db, 0, view, canvas);
    renderer->EditUnits().depth = charts::glue::kDepthMetres;
    db.chartLabelTable[0] = map::NewLabelTable();
    charts::kernel::ChartViewTransform& t = cell_.context->view;
    charts::kernel::ChartInitViewTransform(&t);
    charts::kernel::ChartSetViewOrigin(&t, 384, 384);
    pass.renderer = renderer.get();
    pass.context = cell_.context.get();
    pass.surface = surface.get();
    charts::glue::LoadChartFonts();
  }
  ~Stage() { charts::kernel::ClearChartDrawTables(); }

  void Turn(double degrees) { charts::kernel::ChartSetViewRotation(&cell_.context->view, degrees); }
  void FillLandWithGray(bool on) { renderer->settings.landShading = on ? 1 : 0; }
  charts::kernel::ChartViewTransform& ViewTransform() { return cell_.context->view; }
  chart1_cell::InstalledCell& Cell() { return cell_; }
  // The pixel at kernel (x, y) of the chart surface.
  uint8_t At(int32_t x, int32_t y) const { return surface.At(x, 767 - y); }

 private:
  static chart_fixture::tBytes Chart(const chart_fixture::Cell1& cell) {
    chart_fixture::Chart1 chart;
    chart.cells.push_back(cell);
    return chart_fixture::WriteChart1(chart);
  }
  chart1_cell::InstalledCell cell_;

 public:
  chart_surface_fixture::TestSurface surface;
  map::tMapDatabase db;
  map::tMapView view;
  CanvasRecorder canvas;
  std::unique_ptr<map::tMapRenderer> renderer;
  charts::glue::ChartObjectPass pass;
};

}  // namespace chart1_drawing
