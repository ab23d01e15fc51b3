#pragma once
// The map page's search requests and answers and its pictures' view, as the
// search service and the Plotter's binding know them: the page's cursor
// searches become DataSearch requests of commands 0, 2, 4 and 75, their
// replies' answers are read back, and a picture's view becomes the shared
// view the Plotter's binding reads.
//
// Context: the page's handlers; no lock, allocation only.

#include "app/layer.h"
#include "ui/pages/map_page_services.h"

namespace app {

class tMapPageRequests final : public ui::pages::tMapPageRequestPort {
 public:
  tSharedObjectRef PlotView(const map::tMapViewPtr& view) override;
  tSharedObjectRef SearchArguments(ui::pages::tCursorSearch search,
                                   const ui::pages::tCursorQuery& query) override;
  bool ReadAnswer(ui::pages::tCursorSearch search, const tSharedObjectRef& result,
                  ui::pages::tCursorAnswer& out) override;
  void ReadExit(const tSharedObjectRef& details, const tSharedObjectRef& information,
                ui::pages::tExitAnswer& out) override;
};

}  // namespace app
