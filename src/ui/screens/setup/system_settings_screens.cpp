/*
 * Runs the language, sounds and display screens, which differ in when a choice takes effect. The
 * language is read from the list and saved only in Close. The other two load a record into
 * settings_ in Init, change one field at a time in OnControlChanged, save the record there and
 * commit it in Close; the alarm style and the display mode wait until their list has closed. Both
 * build on tSliderScreen, which steps a focused slider itself and then calls OnControlChanged, so
 * a slider step is saved at once.
 */
#include "ui/screens/setup/system_settings_screens.h"

#include <iterator>
#include <new>

#include "ui/controls/combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/slider.h"
#include "ui/framework/dialog_template.h"
#include "ui/framework/group_manager_client.h"
#include "ui/screens/setup/setup_common.h"
#include "ui/screens/setup/system_screen_texts.h"

namespace ui::screens::setup {

namespace {

using namespace system_screen_texts;

// ---- Language ----

enum : int16_t { kLanguageList = 0 };
constexpr int16_t kLanguageWidth = 180;
constexpr int16_t kLanguageHeight = 201;

constexpr tDialogItem kLanguageTemplate[] = {
    WithoutCaption(FixedItem(kKindListBox, kLanguageList, 8, 16, 165, 177)),
    TitleItem(1, kLanguageTitle),
};

// ---- Sounds ----

enum : int16_t {
  kKeySounds = 0,
  kAlarmSounds = 1,
  kPiezoVolume = 2,
  kAlarmStyle = 3,
  kSoundsTitleItem = 4,
  kLineOutVolume = 5,
  kRepeat = 6,
  kShuffle = 7,
};
// The range 0 to 1024 holds eight of these steps, so the slider has nine positions from silent end
// to loudest.
constexpr int16_t kVolumeStep = 128;
constexpr uint16_t kLoudest = 1024;
constexpr int32_t kAlarmStyleCount = 3;
// The row chosen in the list is stored as the style, so the order of these texts fixes the meaning
// of the stored values 0 to 2.
constexpr tUiText kAlarmStyleTexts[kAlarmStyleCount] = {kBeepsText, kSoundEffectsText, kSongsText};
// The top of "LineOut Volume" and of "Key Press Sounds": hiding the first
// moves the frame down to just above the second.
constexpr int16_t kLineOutTop = 22;
constexpr int16_t kKeySoundsTop = 62;

// The first two links of the ScreenItem rows form a ring: key sounds, alarm sounds, volume, alarm
// style and back. A new row must be joined to both neighbours. The three controls that Init hides
// are fixed items outside this ring.
constexpr tDialogItem kSoundsTemplate[] = {
    FixedItem(kKindSlider, kLineOutVolume, 8, kLineOutTop, 165, 33, kLineOutVolumeLabel),
    ScreenItem(kKindCheckBox, kKeySounds, kAlarmStyle, kAlarmSounds, kNoLink, kNoLink, 8,
               kKeySoundsTop, 166, 16, kKeyPressSoundsLabel),
    ScreenItem(kKindCheckBox, kAlarmSounds, kKeySounds, kPiezoVolume, kNoLink, kNoLink, 8, 82, 166,
               16, kAlarmSoundsLabel),
    ScreenItem(kKindSlider, kPiezoVolume, kAlarmSounds, kAlarmStyle, kNoLink, kNoLink, 10, 106, 159,
               32, kPiezoVolumeLabel),
    ScreenItem(kKindComboBox, kAlarmStyle, kPiezoVolume, kKeySounds, kNoLink, kNoLink, 8, 146, 166,
               39, kAlarmStyleLabel),
    FixedItem(kKindCheckBox, kRepeat, 8, 192, 163, 19, kRepeatLabel),
    FixedItem(kKindCheckBox, kShuffle, 8, 214, 163, 19, kShuffleLabel),
    TitleItem(kSoundsTitleItem, kSoundsTitle),
};

// ---- Screen ----

enum : int16_t {
  kContrast = 0,
  kBrightness = 1,
  kDisplayMode = 2,
  kLightDelay = 3,
  kScreenTitleItem = 4,
  kContrastMinus = 5,
  kContrastPlus = 6,
  kBrightnessMinus = 7,
  kBrightnessPlus = 8,
};
constexpr int16_t kHighestContrast = 20;
constexpr int16_t kHighestBrightness = 10;
constexpr int32_t kUserScheme = 3;
constexpr tUiText kSchemeTexts[] = {kNormalSchemeText, kHighContrastSchemeText, kNightSchemeText,
                                    kUserSchemeText};
// The same in every language.
constexpr const char* kLightDelayTexts[std::size(kLightDelaySeconds)] = {
    "5 Sec", "10 Sec", "15 Sec", "20 Sec", "30 Sec", "1 Min", "2 Min", "4 Min", "Continuous"};
constexpr const char* kMinusSigns[kLanguageCount] = {"-", "-", "-", "-", "-", "-",
                                                     "-", "-", "-", "-", "-"};
constexpr const char* kPlusSigns[kLanguageCount] = {"+", "+", "+", "+", "+", "+",
                                                    "+", "+", "+", "+", "+"};

constexpr tDialogItem kScreenTemplate[] = {
    ScreenItem(kKindSlider, kContrast, kLightDelay, kBrightness, kNoLink, kNoLink, 14, 23, 151, 32,
               kContrastLabel),
    FixedItem(kKindText, kContrastMinus, 8, 35, 9, 10, kMinusSigns),
    FixedItem(kKindText, kContrastPlus, 168, 36, 9, 10, kPlusSigns),
    ScreenItem(kKindSlider, kBrightness, kContrast, kDisplayMode, kNoLink, kNoLink, 17, 68, 148, 31,
               kBrightnessLabel),
    FixedItem(kKindText, kBrightnessMinus, 8, 80, 5, 10, kMinusSigns),
    FixedItem(kKindText, kBrightnessPlus, 168, 82, 9, 10, kPlusSigns),
    ScreenItem(kKindComboBox, kDisplayMode, kBrightness, kLightDelay, kNoLink, kNoLink, 4, 112, 171,
               39, kDisplayModeLabel),
    ScreenItem(kKindComboBox, kLightDelay, kDisplayMode, kContrast, kNoLink, kNoLink, 4, 160, 171,
               39, kLightDelayLabel),
    TitleItem(kScreenTitleItem, kScreenTitle),
};

// The swatches of the title band: three greys of the display, 32 x 9 each.
struct tSwatch {
  int16_t x;
  int16_t grey;
};
// The x values count from the window's left edge. They are 34 apart for a width of 32, which
// leaves two pixels between swatches: the first covers 75 to 106 and the next starts at 109.
constexpr tSwatch kSwatches[] = {{75, 8}, {109, 7}, {143, 15}};
constexpr int16_t kSwatchTop = 4;
constexpr int16_t kSwatchWidth = 32;
constexpr int16_t kSwatchHeight = 9;
constexpr int kSwatchSlot = 11;
constexpr int kSolidBoxStyle = 2;  // a box in slot 11

// Range and step are set before the value, and Layout comes last so that it works from all three.
// A slot without a slider is left alone.
void SetSlider(tDialog& dialog, int16_t index, int16_t low, int16_t high, int16_t step,
               int16_t value) {
  tSlider* slider = dialog.ControlAs<tSlider>(index);
  if (!slider) return;
  slider->SetRange(low, high);
  slider->SetStep(step);
  slider->SetValue(value);
  slider->Layout();
}

// The fallback is for a slot without a slider: the display screen passes the present setting,
// which then stays as it is.
int16_t SliderValue(const tDialog& dialog, int16_t index, int16_t otherwise) {
  const tSlider* slider = dialog.ControlAs<tSlider>(index);
  return slider ? slider->GetValue() : otherwise;
}

// A missing combo box gives -1, the same as no choice for the callers, which keep the old setting
// on a negative result.
int16_t ComboChoice(const tDialog& dialog, int16_t index) {
  const tComboBox* combo = dialog.ControlAs<tComboBox>(index);
  return combo ? combo->GetSelection() : -1;
}

void Hide(tDialog& dialog, int16_t index) {
  if (tControl* control = dialog.ControlAt(index)) control->SetVisible(false);
}

}  // namespace

// List rows follow kOfferedLanguages and are not language numbers, so both directions go through
// that table: this search for the row, and indexing by row in Close. A language that is not
// offered gives -1.
int16_t LanguageRow(int32_t language) {
  for (size_t row = 0; row < std::size(kOfferedLanguages); ++row) {
    if (kOfferedLanguages[row] == language) return static_cast<int16_t>(row);
  }
  return -1;
}

// The combo box row doubles as the index into kLightDelaySeconds, so kLightDelayTexts must keep
// the same order as that table. Only an exact match counts; other times give -1 and are not
// rounded to a neighbour.
int16_t LightDelayEntry(int16_t seconds) {
  for (size_t entry = 0; entry < std::size(kLightDelaySeconds); ++entry) {
    if (kLightDelaySeconds[entry] == seconds) return static_cast<int16_t>(entry);
  }
  return -1;
}

// ---- Language ---------------------------------------------------------------------

tLanguageDialog::tLanguageDialog(const tWindowArgs& a)
    : tDialog(a, kLanguageWidth, kLanguageHeight) {}

void tLanguageDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kLanguageTemplate);
}

void tLanguageDialog::Init() {
  tListBox* list = ControlAs<tListBox>(kLanguageList);
  if (!list) return;
  list->SetListFont(kControlFont);
  list->Clear();
  // A language number outside the name table would index past it, so the names are then shown in
  // language 0.
  const int32_t shownIn = Language() >= 0 && Language() < kLanguageCount ? Language() : 0;
  for (int32_t language : kOfferedLanguages) {
    list->AddItem(tString::FromText(kLanguageNames[shownIn][language]));
  }
  // Without a matching row nothing is selected here, and firstRow_ records whatever row the list
  // reports by itself. Close compares against it to tell an untouched list from a real choice.
  const int16_t row = LanguageRow(Language());
  if (row >= 0) list->Select(row, true);
  firstRow_ = list->GetSelection();
}

void tLanguageDialog::OnEnter(bool press) {
  // The choice is taken when the screen is left.
  if (press) PlayKeyClickOnce();
}

// The guard makes a repeated call do nothing, so the language is saved at most once per closing.
// The list is still read after the base Close, which must therefore leave the controls in place.
void tLanguageDialog::Close() {
  if (IsClosed()) return;
  tDialog::Close();
  const tListBox* list = ControlAs<tListBox>(kLanguageList);
  if (!list) return;
  const int16_t row = list->GetSelection();
  // On a unit set to a language the list lacks, the row the list fell on
  // is no choice: leaving there keeps the language.
  if (LanguageRow(Language()) < 0 && row == firstRow_) return;
  if (row < 0 || row >= static_cast<int16_t>(std::size(kOfferedLanguages))) return;
  const int32_t chosen = kOfferedLanguages[row];
  if (chosen != Language()) tGroupManagerClient().SaveLanguageSetting(chosen);
}

// ---- Sliders stepped on the press -------------------------------------------------------

bool tSliderScreen::SliderFocused() const {
  return ControlAs<tSlider>(FocusIndex()) != nullptr;
}

// Callers make sure a slider has the focus. The slider returns true when the key changed nothing;
// then only the click sounds and nothing is saved. After a real step OnControlChanged is called by
// hand and must come before UpdateWindow, because the display screen's Paint takes the brightness
// from the stored record and would otherwise show the old value.
void tSliderScreen::StepSlider(bool press, bool right) {
  tSlider* slider = ControlAs<tSlider>(FocusIndex());
  if (!press) return;
  const bool unchanged = right ? slider->OnRight(true) : slider->OnLeft(true);
  if (unchanged) {
    PlayKeyClick();
    return;
  }
  OnControlChanged(FocusIndex());
  UpdateWindow();
}

// With a slider focused, the release also goes to StepSlider, which drops it, so the base dialog
// sees neither half of the key.
void tSliderScreen::OnLeft(bool press) {
  if (SliderFocused()) {
    StepSlider(press, false);
  } else {
    tDialog::OnLeft(press);
  }
}

void tSliderScreen::OnRight(bool press) {
  if (SliderFocused()) {
    StepSlider(press, true);
  } else {
    tDialog::OnRight(press);
  }
}

// Enter has nothing to choose on a slider: the press is swallowed and the click sounds on the
// release.
void tSliderScreen::OnEnter(bool press) {
  if (!SliderFocused()) {
    tDialog::OnEnter(press);
  } else if (!press) {
    PlayKeyClick();
  }
}

// ---- Sounds -----------------------------------------------------------------------

tSoundsDialog::tSoundsDialog(const tWindowArgs& a)
    : tSliderScreen(a, kScreenWidth, kScreenHeight) {}

void tSoundsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kSoundsTemplate);
}

void tSoundsDialog::Init() {
  LoadSoundSettings(settings_);
  // The limit also protects the cast to int16_t below: a stored 40000 would turn into -25536,
  // while 1024 fits the slider's range. The corrected values reach the record with the next save.
  if (settings_.volume > kLoudest) settings_.volume = kLoudest;
  if (settings_.alarmStyle < 0 || settings_.alarmStyle >= kAlarmStyleCount)
    settings_.alarmStyle = 0;

  Hide(*this, kLineOutVolume);
  // The drop is 62 - 22 = 40 pixels. The top moves down by it and the height shrinks by it, so the
  // bottom edge stays where it was.
  const int16_t drop = kKeySoundsTop - kLineOutTop;
  SetWindowRect(X(), static_cast<int16_t>(Y() + drop), Width(),
                static_cast<int16_t>(Height() - drop));

  CheckBox(*this, kKeySounds, settings_.keyPressSounds);
  CheckBox(*this, kAlarmSounds, settings_.alarmSounds);
  SetSlider(*this, kPiezoVolume, 0, static_cast<int16_t>(kLoudest), kVolumeStep,
            static_cast<int16_t>(settings_.volume));
  if (tComboBox* styles = ControlAs<tComboBox>(kAlarmStyle)) {
    styles->SetListFont(kControlFont);
    styles->Clear();
    for (tUiText text : kAlarmStyleTexts) styles->AddItem(UiTextIn(text, Language()));
    styles->Select(settings_.alarmStyle);
  }
  Hide(*this, kRepeat);
  Hide(*this, kShuffle);
  SetFocusIndex(kKeySounds);
}

// One control is copied into settings_, then the whole record is saved. While the alarm style list
// is open, the row is only held in settings_.
void tSoundsDialog::OnControlChanged(int16_t index) {
  switch (index) {
    case kKeySounds:
      settings_.keyPressSounds = IsBoxChecked(*this, kKeySounds);
      break;
    case kAlarmSounds:
      settings_.alarmSounds = IsBoxChecked(*this, kAlarmSounds);
      break;
    case kPiezoVolume:
      settings_.volume = static_cast<uint16_t>(SliderValue(*this, kPiezoVolume, 0));
      break;
    case kAlarmStyle: {
      const int16_t style = ComboChoice(*this, kAlarmStyle);
      if (style >= 0) settings_.alarmStyle = style;
      break;
    }
    default:
      break;
  }
  // The style is applied once its list has closed.
  if (!(index == kAlarmStyle && IsEditing())) SaveSoundSettings(settings_);
  tGroupManagerClient().Refresh();
}

void tSoundsDialog::Close() {
  if (IsClosed()) return;
  tDialog::Close();
  CommitSettings(kSoundSettingsRecord);
}

// ---- Screen -----------------------------------------------------------------------

tScreenSettingsDialog::tScreenSettingsDialog(const tWindowArgs& a)
    : tSliderScreen(a, kScreenWidth, kScreenHeight) {}

void tScreenSettingsDialog::Create() {
  controls_.Bind(*this);
  BuildFromTemplate(kScreenTemplate);
}

void tScreenSettingsDialog::Init() {
  graphics::LoadDisplaySettings(settings_);
  SetSlider(*this, kContrast, 0, kHighestContrast, 1, settings_.contrast);
  SetSlider(*this, kBrightness, 0, kHighestBrightness, 1, settings_.brightness);

  if (tComboBox* modes = ControlAs<tComboBox>(kDisplayMode)) {
    graphics::tColorTable colours;
    graphics::LoadColorTable(colours);
    // With user colours stored, rows 0 to 3 are offered; without them only 0 to 2. A stored scheme
    // of 3 then fails the range check below and the list shows no choice, but settings_ keeps the
    // 3 until a row is picked.
    const int32_t offered = colours.count > 0 ? kUserScheme + 1 : kUserScheme;
    modes->SetListFont(kControlFont);
    modes->Clear();
    for (int32_t scheme = 0; scheme < offered; ++scheme) {
      modes->AddItem(UiTextIn(kSchemeTexts[scheme], Language()));
    }
    if (settings_.colorScheme >= 0 && settings_.colorScheme < offered) {
      modes->Select(settings_.colorScheme);
    } else {
      modes->ClearChoice();
    }
  }
  if (tComboBox* delays = ControlAs<tComboBox>(kLightDelay)) {
    delays->SetListFont(kControlFont);
    delays->Clear();
    for (const char* text : kLightDelayTexts) delays->AddItem(tString::FromText(text));
    // A time-out the table lacks leaves the list without a choice.
    const int16_t entry = LightDelayEntry(settings_.backlightTimeout);
    if (entry >= 0) {
      delays->Select(entry);
    } else {
      delays->ClearChoice();
    }
  }
}

void tScreenSettingsDialog::OnControlChanged(int16_t index) {
  switch (index) {
    case kContrast:
      settings_.contrast = SliderValue(*this, kContrast, settings_.contrast);
      break;
    case kBrightness:
      settings_.brightness = SliderValue(*this, kBrightness, settings_.brightness);
      break;
    case kDisplayMode: {
      const int16_t scheme = ComboChoice(*this, kDisplayMode);
      if (scheme >= 0) settings_.colorScheme = scheme;
      break;
    }
    case kLightDelay: {
      const int16_t entry = ComboChoice(*this, kLightDelay);
      if (entry >= 0 && entry < static_cast<int16_t>(std::size(kLightDelaySeconds))) {
        settings_.backlightTimeout = kLightDelaySeconds[entry];
      }
      break;
    }
    default:
      return;
  }
  if (index != kDisplayMode) {
    graphics::SaveDisplaySettings(settings_);
    return;
  }
  // Until the list closes, the scheme is held in settings_ alone; the save and the refresh of the
  // other windows wait for the final choice.
  if (IsEditing()) return;
  SetSlider(*this, kBrightness, 0, kHighestBrightness, 1, settings_.brightness);
  graphics::SaveDisplaySettings(settings_);
  tGroupManagerClient().Refresh();
}

// The frame and title come first because the swatches lie on the title band, and the controls
// last, once the brightness slider has its stored value.
void tScreenSettingsDialog::Paint() {
  DrawFrameAndTitle(true);
  if (tCanvas* canvas = Canvas()) {
    // The swatches borrow the slot of the title band and of every focus
    // band: left set to a swatch's grey, those would be drawn in white, in
    // this window's controls and in every window drawn after it.
    tCanvasStateSaver saver(*canvas);
    for (const tSwatch& s : kSwatches) {
      canvas->SetColorValue(kSwatchSlot, s.grey);
      canvas->DrawRect(X() + s.x, Y() + kSwatchTop, X() + s.x + kSwatchWidth - 1,
                       Y() + kSwatchTop + kSwatchHeight - 1, kSolidBoxStyle);
    }
  }
  // The brightness as stored now: the brightness key may have changed it.
  graphics::tDisplaySettings stored;
  graphics::LoadDisplaySettings(stored);
  if (tSlider* slider = ControlAs<tSlider>(kBrightness)) slider->SetValue(stored.brightness);
  DrawControls();
}

void tScreenSettingsDialog::Close() {
  if (IsClosed()) return;
  tDialog::Close();
  CommitSettings(graphics::kDisplaySettingsRecord);
}

// The makers here use the non-throwing new, so they return null when memory runs out.
tDialog* MakeLanguageDialog(const tWindowArgs& args) {
  return new (std::nothrow) tLanguageDialog(args);
}

tDialog* MakeSoundsDialog(const tWindowArgs& args) {
  return new (std::nothrow) tSoundsDialog(args);
}

tDialog* MakeScreenSettingsDialog(const tWindowArgs& args) {
  return new (std::nothrow) tScreenSettingsDialog(args);
}

}  // namespace ui::screens::setup
