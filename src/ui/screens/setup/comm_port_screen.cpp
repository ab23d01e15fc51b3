/*
 * Lets the user set up the serial port and choose which NMEA sentences go out. Both windows load
 * their settings in Init, show them in controls built from a constant template, and write them
 * back through the settings functions. They differ in timing: the port screen saves on each
 * control change and leaves the commit to Close, while the sentence pop-up touches nothing until
 * Close, then saves and commits together. The port screen also opens the pop-up and the DGPS
 * set-up as child windows.
 */
#include "ui/screens/setup/comm_port_screen.h"

#include <iterator>
#include <new>

#include "host/model_table.h"
#include "ui/controls/combo_box.h"
#include "ui/framework/dialog_template.h"
#include "ui/screens/setup/dgps_screens.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/setup_texts.h"

namespace ui::screens::setup {

namespace {

using namespace setup_texts;

// Control slots of the Communication Port screen.
enum : int16_t {
  kBaudRate = 0,
  kNmeaInput = 1,
  kNmeaGpsInput = 2,
  kNmeaOutput = 3,
  kConfigureNmea = 4,
  kVsiProtocol = 5,
  kMagnavoxDgps = 6,
  kStarlinkDgps = 7,
  kConfigureDgps = 8,
};

// The two numbers after the slot are the neighbouring slots; the first and last items name
// themselves, so the chain does not wrap. The title takes slot 9, which makes ten in all, the size
// given to controls_.
constexpr tDialogItem kCommPortTemplate[] = {
    WithHelp(ScreenItem(kKindComboBox, kBaudRate, 0, 1, kNoLink, kNoLink, 12, 18, 153, 43,
                        kBaudRateLabel),
             kBaudRateHelp),
    WithHelp(ScreenItem(kKindCheckBox, kNmeaInput, 0, 2, kNoLink, kNoLink, 12, 64, 153, 16,
                        kNmeaInputLabel),
             kNmeaInputHelp),
    WithHelp(ScreenItem(kKindCheckBox, kNmeaGpsInput, 1, 3, kNoLink, kNoLink, 12, 84, 153, 16,
                        kNmeaGpsInputLabel),
             kNmeaInputHelp),
    WithHelp(ScreenItem(kKindCheckBox, kNmeaOutput, 2, 4, kNoLink, kNoLink, 12, 104, 153, 16,
                        kNmeaOutputLabel),
             kNmeaOutputHelp),
    WithHelp(ScreenItem(kKindButton, kConfigureNmea, 3, 5, kNoLink, kNoLink, 6, 122, 161, 25,
                        kConfigureNmeaLabel),
             kConfigureNmeaHelp),
    WithHelp(ScreenItem(kKindCheckBox, kVsiProtocol, 4, 6, kNoLink, kNoLink, 12, 152, 153, 17,
                        kVsiProtocolLabel),
             kNmeaInputHelp),
    WithHelp(ScreenItem(kKindCheckBox, kMagnavoxDgps, 5, 7, kNoLink, kNoLink, 12, 172, 153, 16,
                        kMagnavoxDgpsLabel),
             kMagnavoxDgpsHelp),
    WithHelp(ScreenItem(kKindCheckBox, kStarlinkDgps, 6, 8, kNoLink, kNoLink, 12, 191, 153, 16,
                        kStarlinkDgpsLabel),
             kStarlinkDgpsHelp),
    WithHelp(ScreenItem(kKindButton, kConfigureDgps, 7, 8, kNoLink, kNoLink, 6, 210, 161, 25,
                        kConfigureDgpsLabel),
             kConfigureDgpsHelp),
    TitleItem(9, kCommPortTitle),
};

// Configure NMEA: the boxes in slot order, each with the mask bits it stands for.
constexpr tDialogItem kConfigureNmeaTemplate[] = {
    ScreenItem(kKindCheckBox, 0, 0, 1, kNoLink, kNoLink, 7, 21, 114, 16, kGllLabel),
    ScreenItem(kKindCheckBox, 1, 0, 2, kNoLink, kNoLink, 7, 41, 138, 16, kRmcRmbLabel),
    ScreenItem(kKindCheckBox, 2, 1, 3, kNoLink, kNoLink, 7, 61, 114, 16, kApbLabel),
    ScreenItem(kKindCheckBox, 3, 2, 4, kNoLink, kNoLink, 7, 81, 114, 16, kGgaLabel),
    ScreenItem(kKindCheckBox, 4, 3, 4, kNoLink, kNoLink, 7, 101, 134, 16, kGsaGsvLabel),
    TitleItem(5, kConfigureNmeaLabel),
};
// Indexed by the box's slot in the template above, so both must change together. The five entries
// cover 0x7F without sharing a bit.
constexpr int32_t kNmeaBoxBits[] = {kNmeaGllBits, kNmeaRmcRmbBits, kNmeaApbBits, kNmeaGgaBits,
                                    kNmeaGsaGsvBits};

// The baud list's texts by baud index, as many slots as the serial side's
// rate table; the list ends at the first empty one.
constexpr const char* kBaudTexts[kBaudRateCount] = {"1200",  "2400",  "4800",  "9600",
                                                    "19200", "38400", "57600", "115200",
                                                    "",      "",      ""};

constexpr int16_t kConfigureNmeaWidth = 148;
constexpr int16_t kConfigureNmeaHeight = 124;

}  // namespace

// ---- Communication Port ------------------------------------------------------------

tCommPortScreen::tCommPortScreen(const tWindowArgs& a) : tDialog(a, kScreenWidth, kScreenHeight) {}

void tCommPortScreen::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kCommPortTemplate);
}

bool tCommPortScreen::Checked(int16_t index) const {
  return IsBoxChecked(*this, index);
}

void tCommPortScreen::Check(int16_t index, bool on) {
  CheckBox(*this, index, on);
}

bool tCommPortScreen::Shown(int16_t index) const {
  const tControl* control = ControlAt(index);
  return control && control->IsVisible();
}

void tCommPortScreen::Init() {
  LoadCommSettings(settings_);
  if (tComboBox* baud = ControlAs<tComboBox>(kBaudRate)) {
    baud->Clear();
    for (const char* text : kBaudTexts) {
      // The empty texts end the list after eight entries. Since none is left out before that, an
      // entry's position equals its baud index: 3 selects "9600".
      if (text[0] == '\0') break;
      baud->AddItem(tString::FromText(text));
    }
    baud->Select(settings_.baudIndex);
  }
  Check(kNmeaOutput, settings_.nmeaOutput != 0);
  Check(kNmeaGpsInput, settings_.nmeaGpsInput != 0);
  Check(kNmeaInput, settings_.nmeaInput != 0);
  Check(kMagnavoxDgps, settings_.magnavoxDgps != 0);
  Check(kStarlinkDgps, settings_.starlinkDgps != 0);
  if (host::GetModelCommSetupVariant() != 0) {
    // The boxes were checked from the record before being hidden, so a stored DGPS role stays in
    // its hidden box and is written back with the next change unless another role clears it.
    for (int16_t index : {kMagnavoxDgps, kStarlinkDgps, kConfigureDgps}) {
      if (tControl* control = ControlAt(index)) control->SetVisible(false);
    }
    // The window ends where the first DGPS box would start.
    if (const tControl* first = ControlAt(kMagnavoxDgps)) {
      // Taking Y() from the box's top edge turns a position into a height: a window at 20 with the
      // box at 192 becomes 172 high.
      SetWindowRect(X(), Y(), Width(), static_cast<int16_t>(first->Y1() - Y()));
    }
  }
  // Hidden whatever the model. Its state is neither loaded here nor read back in OnControlChanged.
  if (tControl* vsi = ControlAt(kVsiProtocol)) vsi->SetVisible(false);
}

// Works on a box that has just been turned on; turning one off frees nothing else. The exclusions
// are not the same for both DGPS kinds: Magnavox and NMEA output clear each other, while Starlink
// and NMEA output may stay on together. NMEA GPS input falls to the default case and clears
// nothing.
void tCommPortScreen::KeepRolesExclusive(int16_t index) {
  if (!Checked(index)) return;
  switch (index) {
    case kNmeaInput:
      Check(kMagnavoxDgps, false);
      Check(kStarlinkDgps, false);
      break;
    case kNmeaOutput:
      Check(kMagnavoxDgps, false);
      break;
    case kMagnavoxDgps:
      // A hidden DGPS box may still be checked from the record, so it must not push out the
      // visible roles.
      if (!Shown(kMagnavoxDgps)) break;
      Check(kNmeaInput, false);
      Check(kNmeaOutput, false);
      Check(kStarlinkDgps, false);
      break;
    case kStarlinkDgps:
      if (!Shown(kStarlinkDgps)) break;
      Check(kNmeaInput, false);
      Check(kMagnavoxDgps, false);
      break;
    default:
      break;
  }
}

void tCommPortScreen::OnControlChanged(int16_t index) {
  // Must run before the boxes are read below, or the excluded roles would be saved as still on.
  // Turning on Magnavox while NMEA input is on stores Magnavox 1 and NMEA input 0.
  KeepRolesExclusive(index);
  if (const tComboBox* baud = ControlAs<tComboBox>(kBaudRate)) {
    settings_.baudIndex = baud->GetSelection();
  }
  settings_.nmeaOutput = Checked(kNmeaOutput) ? 1 : 0;
  settings_.nmeaGpsInput = Checked(kNmeaGpsInput) ? 1 : 0;
  settings_.nmeaInput = Checked(kNmeaInput) ? 1 : 0;
  settings_.magnavoxDgps = Checked(kMagnavoxDgps) ? 1 : 0;
  settings_.starlinkDgps = Checked(kStarlinkDgps) ? 1 : 0;
  SaveCommSettings(settings_);
  UpdateWindow();
}

void tCommPortScreen::OnButtonPressed(int16_t index) {
  // Each opens itself over this screen; the compositor holds it from then on.
  bool opened = false;
  if (index == kConfigureNmea) {
    opened = new (std::nothrow) tConfigureNmeaDialog(tDialogRef(this)) != nullptr;
  } else if (index == kConfigureDgps) {
    opened = new (std::nothrow) tConfigureDgpsScreen(tDialogRef(this)) != nullptr;
  }
  // Reached with opened still false when memory runs out or when the button is neither of the two;
  // the click is then the sole response.
  if (!opened) PlayKeyClick();
}

void tCommPortScreen::Close() {
  tDialog::Close();
  // No save is needed first, because OnControlChanged has already saved the latest values.
  CommitSettings(kCommSettingsRecord);
}

// Gives null when memory runs out, so the caller has to test the result.
tDialog* MakeCommPortScreen(const tWindowArgs& args) {
  return new (std::nothrow) tCommPortScreen(args);
}

// ---- Configure NMEA ----------------------------------------------------------------

tConfigureNmeaDialog::tConfigureNmeaDialog(const tDialogRef& parent)
    : tDialog(parent, tWindowId{kDialogWindowKind, kConfigureNmeaWindow}, 0, 0,
              kConfigureNmeaWidth, kConfigureNmeaHeight, false) {}

void tConfigureNmeaDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kConfigureNmeaTemplate);
}

void tConfigureNmeaDialog::Init() {
  LoadNmeaDgpsSettings(settings_);
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(kNmeaBoxBits)); ++i) {
    // One bit of a pair is enough to check the box: a mask of 0x02 shows RMC/RMB as on, and
    // closing then stores 0x06, both bits.
    CheckBox(*this, i, (settings_.sentenceMask & kNmeaBoxBits[i]) != 0);
  }
}

void tConfigureNmeaDialog::Close() {
  tDialog::Close();
  // Starting from zero drops bits that belong to no box. Boxes 0 and 3 alone give 0x01 | 0x10 =
  // 0x11, and with no box checked the mask is 0.
  int32_t mask = 0;
  for (int16_t i = 0; i < static_cast<int16_t>(std::size(kNmeaBoxBits)); ++i) {
    if (IsBoxChecked(*this, i)) mask |= kNmeaBoxBits[i];
  }
  // Only the mask is replaced; the other fields of settings_ go back as Init loaded them.
  settings_.sentenceMask = mask;
  SaveNmeaDgpsSettings(settings_);
  CommitSettings(kNmeaDgpsSettingsRecord);
}

}  // namespace ui::screens::setup
