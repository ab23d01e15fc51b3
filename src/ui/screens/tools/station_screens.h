#pragma once
// The tide station screen (tTideDialog, window (1, 2059)) and the current
// station screen (tCurrentStationDialog, window (1, 2060)): one station's
// day, chosen in three boxes (day, month, year), with its events in rows
// and a 24-hour graph. Each is built with new over its opener with the
// station's map item; the page manager's factory makes neither.
//
// The day's prediction is asked of the DataSearch task through the
// EventGenerator's find runner (tide command 69, event 38; current command
// 72, event 39). The runner keeps only the reply to the latest request, so
// a reply to a day the user has left never shows. While a request is out
// the graph reads "Working"; a station without data answers with no
// samples, "No Data".
//
// The tide screen asks again on every data update and every change of the
// day, and asks the sun/moon requests for the moon's times of the day
// (event 21). The current screen asks at Init and on changes of the day
// only, and turns the directions magnetic with its own magnetic model when
// the user's headings are magnetic.
//
// The reply's counts are not trusted: at most the record's event slots are
// read, and at most one sample per column of the graph is drawn.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock. The runner's result, the moon's times, the present time
// and the position are read under the EventGenerator's one lock, taken
// after the window's.

#include <cstdint>

#include "kernel/date_time.h"
#include "kernel/handle.h"
#include "kernel/time_settings.h"
#include "navigation/current_prediction.h"
#include "navigation/find_runner.h"
#include "navigation/magnetic_model.h"
#include "navigation/tide_prediction.h"
#include "ui/framework/dialog.h"
#include "ui/screens/tools/layer.h"

namespace ui::screens::tools {

inline constexpr int32_t kTideStationWindow = 2059;
inline constexpr int32_t kCurrentStationWindow = 2060;
// The curve samples asked: one per pixel column of each graph.
inline constexpr int16_t kTideGraphColumns = 98;
inline constexpr int16_t kCurrentGraphColumns = 87;

// A graph's box, relative to the dialog.
struct tGraphBox {
  int16_t left, right, top, bottom;
  int16_t Width() const { return static_cast<int16_t>(right - left); }
  int16_t Height() const { return static_cast<int16_t>(bottom - top); }
};
inline constexpr tGraphBox kTideGraph{22, 120, 22, 65};
inline constexpr tGraphBox kCurrentGraph{71, 158, 23, 58};

// What both station screens share: the station, the chosen day and its
// three boxes, the title, and the parts of the graph drawn alike.
class tStationDialog : public tDialog {
 public:
  // The date boxes' slots, the same in both templates.
  enum : int16_t { kDayBox = 0, kMonthBox = 1, kYearBox = 2, kTitle = 3 };

  const tDateTime& ChosenDate() const { return chosen_; }

  // A changed day asks again.
  void OnControlChanged(int16_t index) override;
  // The screen's search at the find runner goes with it.
  void OnHide() override;

 protected:
  tStationDialog(const tDialogRef& parent, int32_t windowId, const tHandle& station,
                 navigation::tFindChannel channel);

  // Asks for the chosen day's prediction.
  virtual void Request() = 0;

  // The present local date and time becomes the chosen day; the boxes are
  // filled and set to it.
  void FillDateBoxes();
  // The day of the three boxes, taken when it differs from the chosen one
  // (the day list runs to 31 in every month: 31 February is 3 March's
  // seconds under a February date); false when nothing changed.
  bool TakeDateBoxes();
  // The station's name as the title, in the largest font of font 11's
  // family that fits the width less 5 pixels.
  void ShowTitle(const tString& name);
  // Every plain text control of the template becomes empty.
  void EmptyTexts();
  void SetText(int16_t index, const tString& text);
  // The time of day in the user's format, the hour padded with a space,
  // without seconds.
  tString TimeText(int32_t seconds) const;
  // The frame of the box, or its lines and the notice when there is no
  // curve (samples 0 "No Data", below 0 "Working"); the box's sides.
  void DrawBoxFrame(const tGraphBox& box);
  void DrawEmptyBox(const tGraphBox& box, int32_t samples);
  void DrawBoxSides(const tGraphBox& box);
  // A line in a logical colour, solid or dotted (2 on, 2 off), relative to
  // the dialog.
  void DrawGraphLine(int x1, int y1, int x2, int y2, int32_t colour, bool dotted);
  // The present local time of day's column in a box of that many columns.
  static int16_t PresentColumn(const tGraphBox& box);
  static tDateTime PresentLocalTime();

  tHandle station_;
  navigation::tFindChannel channel_;
  tDateTime chosen_;
  tUnitsSettings units_;
  tDateTimeFormat format_;
};

class tTideDialog : public tStationDialog {
 public:
  enum : int16_t {
    kTimeAxis = 4,
    kScaleTop = 5,
    kScaleBottom = 6,
    kMoonFrame = 7,
    kSetsLabel = 8,
    kSetsTime = 9,
    kRisesLabel = 10,
    kRisesTime = 11,
    kFirstHeight = 12,  // 12..15: rows 3, 2, 1, 0
    kFirstTime = 16,    // 16..19
    kFirstLabel = 20,   // 20..23
    kRowsFrame = 24,
    kControlCount = 25,
  };
  static constexpr int16_t kRows = 4;

  tTideDialog(const tDialogRef& parent, const tHandle& station);

  void Create() override;
  void Init() override;
  void OnUpdate() override;
  void OnSystemEvent(int32_t type) override;
  void Paint() override;

  const navigation::tTidePrediction& Prediction() const { return prediction_; }

 private:
  void Request() override;
  void ShowPrediction();
  void ShowMoonTimes();

  tDialogControls<kControlCount> controls_;
  navigation::tTidePrediction prediction_;
};

class tCurrentStationDialog : public tStationDialog {
 public:
  enum : int16_t {
    kScaleTop = 4,
    kSlackLine = 5,
    kScaleBottom = 6,
    kTimeAxis = 7,
    kSlack3 = 8,
    kSlack2 = 9,
    kSlack1 = 10,
    kSlack0 = 11,
    kSlackFrame = 12,
    kRow3 = 13,  // rows 3, 2, 1: time, speed, direction, label
    kRow2 = 17,
    kRow1 = 21,
    kRow0 = 25,  // row 0: label, direction, speed, time
    kRowsFrame = 29,
    kControlCount = 30,
  };
  static constexpr int16_t kRows = 4;
  static constexpr int16_t kSlacksKept = 8;
  static constexpr int16_t kSlacksShown = 4;

  tCurrentStationDialog(const tDialogRef& parent, const tHandle& station);

  void Create() override;
  void Init() override;
  void OnUpdate() override;
  void OnSystemEvent(int32_t type) override;
  void Paint() override;

  const navigation::tCurrentPrediction& Prediction() const { return prediction_; }
  int32_t GraphScale() const { return graphScale_; }

 private:
  void Request() override;
  void ShowPrediction();
  void ShowRow(int16_t row, const tString& time, const tString& speed, const tString& direction,
               const tString& label);
  double ShownDirection(double trueDegrees) const;

  tDialogControls<kControlCount> controls_;
  navigation::tCurrentPrediction prediction_;
  navigation::tMagneticModel magnetic_;
  // The graph's full deflection: speed in display units x 256.
  int32_t graphScale_ = 0;
};

// The screens of a map item by its feature type: 10 the tide station, 11
// the current station, 5 a chart port (Port Information), 6 picked chart
// objects (Object Information), each built over parent; false for another
// type, an empty item, or a screen that could not be made.
bool OpenStationOrChartScreen(tDialog& parent, int32_t featureType, const tHandle& item);

}  // namespace ui::screens::tools
