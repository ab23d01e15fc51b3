#pragma once
// The small edit dialogs other screens open to ask the user for a value:
// Edit Name (1, 2051), Edit Position (1, 2050), Edit Altitude (1, 2056) and
// Trail Style (1, 2062). Each is built with new over its opener (the
// parent), which opens its window; the compositor holds it from then on.
//
// The first three hand their value to a result function when they close,
// with a new reference to the opener: on the opener's task, under the
// window lock the dialog shares with its opener (recursive, so the result
// function may lock its window again). An opener that closed meanwhile is
// still alive through that reference and still gets the call. Trail Style
// writes through the two pointers its opener keeps for the dialog's life.

#include <cstdint>

#include "kernel/position.h"
#include "kernel/string.h"
#include "positioning/coord_context.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/coordinate_field.h"
#include "ui/framework/dialog.h"
#include "ui/screens/common/screen_opener.h"
#include "ui/screens/edit/layer.h"

namespace ui::screens::edit {

inline constexpr tWindowId kEditPositionWindow{kDialogWindowKind, 2050};
inline constexpr tWindowId kEditNameWindow{kDialogWindowKind, 2051};
inline constexpr tWindowId kEditAltitudeWindow{kDialogWindowKind, 2056};
inline constexpr tWindowId kTrailStyleWindow{kDialogWindowKind, 2062};

using tAltitudeResultFn = void (*)(const tDialogRef& opener, int32_t altitude);

// The hemisphere list beside a position's entry fields: "Northern" and
// "Southern" with the position's own selected when the system is UTM, hidden
// in every other system.
void ShowHemisphereList(tComboBox& list, int32_t system, bool north, int32_t language);

// In Mercator metres, parts 0 and 1 become the position's northing and
// easting in the entry fields' own layout, a sign and eight digits; any
// other system leaves the parts alone. The position text right-aligns the
// values behind blanks instead, which a field turns into "+" before a "-"
// once it is edited, and which then no longer reads back.
void UseMercatorEntryLayout(int32_t system, const tMercatorPos& position, tString (&parts)[3]);

// A name of at most maximum characters, starting in editing. ENT and EXIT
// both hand the text back: there is no cancel, the opener judges an empty
// or unchanged name.
class tEditNameDialog : public tDialog {
 public:
  enum : int16_t { kNameField = 0, kSaveCheck = 1, kSaveButton = 2, kTitleItem = 3, kCount = 4 };

  tEditNameDialog(const tDialogRef& parent, const tString& text, int16_t maximum,
                  tNameResultFn result);

  void Create() override;
  void Init() override;
  void OnEnter(bool press) override;
  void OnExit(bool press) override;
  void Close() override;

 private:
  tDialogControls<kCount> controls_;
  tNameResultFn result_;
  tString text_;
  int16_t maximum_;
};

// A whole number of the opener's unit, -99999 .. 99999.
class tEditAltitudeDialog : public tDialog {
 public:
  enum : int16_t { kAltitudeField = 0, kTitleItem = 1, kCount = 2 };
  static constexpr int32_t kMaximum = 99999;

  tEditAltitudeDialog(const tDialogRef& parent, int32_t altitude, tAltitudeResultFn result);

  void Create() override;
  void Init() override;
  void Close() override;

 private:
  tDialogControls<kCount> controls_;
  tAltitudeResultFn result_;
  int32_t start_;
};

// A position typed in the unit's coordinate system. Only a complete, valid
// entry (or the unchanged start) reaches the opener; otherwise leaving shows
// an error box whose "Cancel" closes with nothing handed back.
class tEditPositionDialog : public tDialog {
 public:
  enum : int16_t {
    kZoneField = 0,
    kEastingField = 1,
    kNorthingField = 2,
    kHemisphereList = 3,
    kTitleItem = 4,
    kCount = 5
  };
  enum tEntryState : uint8_t { kNewPosition = 0, kUnchanged = 1, kIncomplete = 2, kInvalid = 3 };

  tEditPositionDialog(const tDialogRef& parent, uint8_t start, const tMercatorPos& position,
                      tPositionResultFn result);

  void Create() override;
  void Init() override;
  void OnControlChanged(int16_t index) override;
  void OnChildResult(int16_t result) override;
  void Close() override;

  tEntryState State() const { return state_; }

 private:
  void CheckEntry();
  tCoordinateField* Field(int16_t index) const;

  tDialogControls<kCount> controls_;
  tPositionResultFn result_;
  uint8_t hasStart_;
  tMercatorPos start_;
  tMercatorPos current_;
  tEntryState state_ = kIncomplete;
  tCoordContext context_;
};

// A trail's colour and dash pattern, with a preview line.
class tTrailStyleDialog : public tDialog {
 public:
  enum : int16_t { kColourList = 0, kPatternField = 1, kPreview = 2, kTitleItem = 3, kCount = 4 };

  tTrailStyleDialog(const tDialogRef& parent, uint16_t* pattern, uint8_t* colour);

  void Create() override;
  void Init() override;
  void Paint() override;
  void Close() override;

  // The grey value of a Color list position (0 outside the list), and the
  // position of a grey value (0, "Black", for a value the list lacks).
  static uint8_t ColourOfPosition(int position);
  static int PositionOfColour(uint8_t colour);

 private:
  void ReadStyle(uint16_t& pattern, uint8_t& colour) const;

  tDialogControls<kCount> controls_;
  uint16_t* pattern_;
  uint8_t* colour_;
};

}  // namespace ui::screens::edit
