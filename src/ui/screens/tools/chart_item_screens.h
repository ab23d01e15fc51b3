#pragma once
// "Object Information" (tObjectInfoDialog, window (1, 2063)) and "Port
// Information" (tPortInfoDialog, window (1, 2047)): what a chart item holds,
// as a list of headings above a details list. Object Information lists the
// chart objects picked at a point, with the highlighted object's attribute
// lines below; Port Information lists a chart port's service categories,
// with the highlighted category's services below.
//
// Each is built with new over its opener with the chart item, and asks the
// map database once, at Init, for the item's details list (requests 10010
// and 10009), waiting for the answer up to the request's time-out. A failed
// or late answer leaves the list empty: "No Objects Available" or "No
// Services Available", which cannot be chosen, under an empty title.
//
// The answer's count is not trusted: at most the entries it carries are
// read.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock; the wait for the map database holds that lock.

#include <cstdint>

#include "kernel/handle.h"
#include "map/map_database.h"
#include "ui/framework/dialog.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

inline constexpr int32_t kObjectInfoWindow = 2063;
inline constexpr int32_t kPortInfoWindow = 2047;

class tChartItemDialog : public tDialog {
 public:
  enum : int16_t { kList = 0, kDetails = 1, kTitle = 2, kControlCount = 3 };

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;

  const map::tChartDetailsList& Details() const { return list_; }

 protected:
  enum class tKind { kObjects, kPorts };
  tChartItemDialog(const tDialogRef& parent, tKind kind, const tHandle& item);

 private:
  // The entries the list really carries, at most its count.
  int16_t EntryCount() const;
  void ShowDetails();

  tKind kind_;
  tHandle item_;
  map::tChartDetailsList list_;
  tDialogControls<kControlCount> controls_;
};

class tObjectInfoDialog : public tChartItemDialog {
 public:
  tObjectInfoDialog(const tDialogRef& parent, const tHandle& item)
      : tChartItemDialog(parent, tKind::kObjects, item) {}
};

class tPortInfoDialog : public tChartItemDialog {
 public:
  tPortInfoDialog(const tDialogRef& parent, const tHandle& item)
      : tChartItemDialog(parent, tKind::kPorts, item) {}
};

}  // namespace ui::screens::tools
