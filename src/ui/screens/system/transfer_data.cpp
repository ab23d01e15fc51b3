/*
 * Runs the user data transfer as a small state machine around message boxes and system events.
 * Init looks for a card and asks the direction; OnChildResult takes that answer, and later the one
 * to the overwrite question, with two pending flags telling them apart. ChooseDirection then sets
 * up the controls, OnUpdate scans the devices, and the buttons post an import or export request to
 * the find runner. From there busy_ locks the screen while progress events move the gauge, until a
 * done event calls TransferEnded and shows the result.
 */
#include "ui/screens/system/transfer_data.h"

#include <new>

#include "navigation/event_generator.h"
#include "search/data_search_messages.h"
#include "storage/file_types.h"
#include "ui/controls/bar_gauge.h"
#include "ui/controls/combo_box.h"
#include "ui/controls/entry_fields.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/common/snapshots.h"
#include "ui/screens/system/generated/card_screen_texts.h"

namespace ui::screens::system {

namespace {

using T = tTransferDataDialog;

// The file list and the name field share one rectangle, and the two buttons share another, so only
// one of each pair may be visible; ChooseDirection sees to that.
const tDialogItem kTransferItems[6] = {
    ScreenItem(kKindComboBox, T::kFileList, T::kFileList, T::kFileName, T::kFileList, T::kFileList,
               4, 24, 170, 39, kUserDataFileLabel),
    ScreenItem(kKindTextField, T::kFileName, T::kFileList, T::kLoad, T::kFileName, T::kFileName, 4,
               24, 170, 39, kFileNameLabel),
    ScreenItem(kKindButton, T::kLoad, T::kFileName, T::kSave, T::kLoad, T::kLoad, 8, 72, 163, 25,
               kLoadButton),
    ScreenItem(kKindButton, T::kSave, T::kLoad, T::kSave, T::kSave, T::kSave, 8, 72, 163, 25,
               kSaveButton),
    TitleItem(T::kTitle, kTransferTitle),
    FixedItem(kKindBarGauge, T::kGauge, 4, 108, 170, 39, kLoadingLabel),
};

const int32_t kTransferEvents[] = {kSystemEventImportProgress, kSystemEventImportDone,
                                   kSystemEventExportProgress, kSystemEventExportDone};
// Must equal the number of entries in kTransferEvents, since both are passed on together.
constexpr int16_t kTransferEventCount = 4;

constexpr const char* kNoCardError = "You must first insert an MMC card.";
constexpr const char* kUserDataExtension = ".usr";
// Files on a device of this kind are left out of the load list.
constexpr int32_t kNotOffered = 7;
constexpr int16_t kSaveAnswer = 1;
// These two are the direction box's results; 0 means it was left without an answer, which closes
// the screen.
constexpr int16_t kLoadAnswer = 2;

// Load results, save results.
enum : int32_t { kLoadDone = 0, kLoadNotFound = 1, kLoadVersion = 2, kLoadNoRoom = 3 };
// Results without a name here, such as 2 or 3, get the general save error in OnSystemEvent.
enum : int32_t { kSaveDone = 0, kSaveNoRoom = 1, kSaveReadOnly = 4, kSaveNameTaken = 5 };

tString TrimmedRight(tString text) {
  // Blanks go from the end only; one inside the name stays and makes IsSaveNameAllowed refuse it.
  int n = text.Length();
  while (n > 0 && text.At(n - 1) == kBlankUnit) --n;
  return text.Mid(0, n - 1);
}

bool IsPresentCard(const storage::tDeviceInfo& info) {
  return IsCardKind(info.kind) && info.present && info.mounted;
}

// Null until the event generator is built. The start methods treat that as a request that could
// not be posted, and OnSystemEvent ignores the event.
navigation::tFindRunner* Finds() {
  return navigation::gEventGenerator.Built() ? &navigation::gEventGenerator->Finds() : nullptr;
}

}  // namespace

bool IsSaveNameAllowed(int16_t device, const tString& name) {
  if (name.Length() == 0 || name.Find(kBlankUnit) >= 0 || name.Find(CharUnit(' ')) >= 0) {
    return false;
  }
  // The device judges the name as it will be written, so the extension goes on before the check.
  tString full = name;
  full.Append(tString::FromText(kUserDataExtension));
  return storage::tFlashClient().IsLegalFileName(device, full) == 0;
}

tTransferDataDialog::tTransferDataDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kTransferItems) {
  SetEventTypes(kTransferEvents, kTransferEventCount);
}

void tTransferDataDialog::Init() {
  busy_ = false;
  Show(kGauge, false);
  if (auto* name = ControlAs<tTextField>(kFileName)) name->SetText(tString::FromText("Data"));

  storage::tFlashClient flash;
  int16_t count = 0;
  flash.GetDeviceCount(count);
  bool card = false;
  for (int16_t device = 0; device < count && !card; ++device) {
    storage::tDeviceInfo info;
    // A device that cannot be queried counts as no card, and the loop stops at the first one that
    // passes.
    card = flash.GetDeviceInfo(device, info) == 0 && IsPresentCard(info);
  }
  if (!card) {
    // Cleared before the box opens, since OnChildResult would otherwise take the box's result for
    // an answer to the direction question.
    questionPending_ = false;
    ShowCardErrorText(*this, kNoCardError);
    Close();
    return;
  }
  const int32_t language = Language();
  // Its answer comes back through OnChildResult.
  ShowChoiceBox(*this, UiTextIn(kTransferWhichWay, language), UiTextIn(kSaveButton, language),
                UiTextIn(kLoadButton, language), kSaveAnswer);
}

void tTransferDataDialog::Paint() {
  if (questionPending_) return;
  tDialog::Paint();
}

void tTransferDataDialog::ChooseDirection(bool load) {
  load_ = load;
  if (load) {
    Show(kFileList, true);
    Show(kLoad, true);
    Show(kFileName, false);
    Show(kSave, false);
  } else {
    // The focus steps down while the list is still shown; the list's neighbour below is the name
    // field, the control this direction uses.
    MoveFocus(true, kFocusDown);
    MoveFocus(false, kFocusDown);
    Show(kFileList, false);
    Show(kFileName, true);
    Show(kLoad, false);
    Show(kSave, true);
  }
  // Needs load_ set and questionPending_ cleared beforehand: OnUpdate picks its scan by the first
  // and returns at once while the second is set.
  OnUpdate();
  RequestFullRedraw();
  UpdateWindow();
}

// Rebuilds the list and the target device from scratch, so nothing from an earlier scan survives a
// change of cards.
void tTransferDataDialog::OnUpdate() {
  if (questionPending_) return;
  device_ = -1;
  existingFile_ = -1;
  fileName_ = tString();
  cardFound_ = 0;
  listed_ = 0;
  listDevices_.clear();
  auto* list = ControlAs<tComboBox>(kFileList);
  if (list) list->Clear();

  storage::tFlashClient flash;
  int16_t devices = 0;
  flash.GetDeviceCount(devices);
  if (devices > 0) {
    if (load_) {
      int16_t files = 0;
      flash.GetFileCount(files);
      for (int16_t n = 0; n < files; ++n) {
        storage::tFileInfo info;
        if (flash.GetFileInfo(n, info) != 0 || info.fileId == -1) continue;
        if (info.type != storage::kUserDataFileType) continue;
        storage::tDeviceInfo where;
        if (flash.GetDeviceInfo(info.device, where) != 0 || where.kind == kNotOffered) continue;
        if (list) list->AddItem(info.name);
        // Pushed under the same filters as the row above, so that row n of the list belongs to
        // listDevices_[n]; OnButtonPressed indexes by the selected row.
        listDevices_.push_back(info.device);
        device_ = info.device;
        ++listed_;
      }
      if (listed_ > 0 && list) list->Select(0);
    } else {
      for (int16_t d = 0; d < devices; ++d) {
        storage::tDeviceInfo info;
        if (flash.GetDeviceInfo(d, info) != 0 || !info.present || !info.mounted) continue;
        // A card or FAT image ends the search, while a drive is merely kept as a fallback: with a
        // drive at 0 and a card at 2 the save goes to 2. With drives alone the last one wins.
        if (info.kind == storage::kFatImageKind || info.kind == storage::kCardKind) {
          device_ = d;
          cardFound_ = 1;
          break;
        }
        if (info.kind == storage::kDriveKind) {
          device_ = d;
          cardFound_ = 1;
        }
      }
    }
  }
  if (load_) Show(kFileName, false);
  const bool nothing = load_ ? listed_ == 0 : cardFound_ == 0;
  if (list) {
    list->SetHasEditingMode(!nothing);
    if (nothing && load_) {
      // This row is a text, not a file: listDevices_ stays empty, so OnButtonPressed would turn
      // down row 0 even if the button were pressed.
      list->AddItem(UiTextIn(kNoFilesSaved, Language()));
      list->Select(0);
    }
  }
  if (nothing) {
    Enable(kLoad, false);
    Enable(kSave, false);
  } else {
    EnableButtons();
  }
}

void tTransferDataDialog::EnableButtons() {
  Enable(kLoad, !busy_);
  Enable(kSave, !busy_);
}

void tTransferDataDialog::ShowGauge(tUiText label) {
  if (auto* gauge = ControlAs<tBarGauge>(kGauge)) {
    // Label and value are set before the gauge appears, so the end value of an earlier transfer
    // does not show.
    gauge->SetText(UiTextIn(label, Language()));
    gauge->SetValue(0);
  }
  Show(kGauge, true);
}

void tTransferDataDialog::StartLoad(const tString& name, int16_t device) {
  auto* request = new (std::nothrow) search::tImportUserDataRequest();
  navigation::tFindRunner* finds = Finds();
  bool posted = false;
  if (request) {
    request->payload.flags = kTransferSections;
    request->payload.device = device;
    request->payload.name = name;
    // No delete follows on any path: the request is left to this reference from here on.
    const tSharedObjectRef arguments(request);
    posted = finds && finds->ImportUserData(arguments);
  }
  // Covers a failed allocation, an absent find runner and a refused request alike. busy_ has not
  // been set, so the user can try again.
  if (!posted) {
    ShowCardError(*this, kLoadFailedError);
    return;
  }
  ShowGauge(kLoadingLabel);
  // The buttons are greyed by the EnableButtons call at the end of OnButtonPressed, the caller.
  busy_ = true;
}

void tTransferDataDialog::StartSave() {
  const tClockSnapshot clock = ClockSnapshot();
  // Without a valid local clock the file's time argument is 0.
  const int32_t time = clock.localValid ? clock.local.ToSeconds() : 0;
  auto* request = new (std::nothrow) search::tExportUserDataRequest();
  navigation::tFindRunner* finds = Finds();
  bool posted = false;
  if (request) {
    request->payload.flags = saveSections_;
    request->payload.device = saveDevice_;
    request->payload.name = fileName_;
    request->payload.fileArgument = time;
    const tSharedObjectRef arguments(request);
    posted = finds && finds->ExportUserData(arguments);
  }
  if (!posted) {
    busy_ = false;
    ShowCardError(*this, kSaveFailedError);
    EnableButtons();
    return;
  }
  ShowGauge(kSavingLabel);
  busy_ = true;
  // Called here as well because StartSave can also run from OnChildResult, which does not refresh
  // the buttons itself.
  EnableButtons();
}

void tTransferDataDialog::OnButtonPressed(int16_t index) {
  if (busy_) return;
  if (index == kLoad) {
    auto* list = ControlAs<tComboBox>(kFileList);
    const int16_t row = list ? list->GetSelection() : -1;
    // Guards the index below against an empty selection and against the "no files" row.
    if (!list || row < 0 || row >= static_cast<int16_t>(listDevices_.size())) return;
    fileName_ = list->GetText();
    StartLoad(fileName_, listDevices_[static_cast<size_t>(row)]);
  } else if (index == kSave) {
    auto* field = ControlAs<tTextField>(kFileName);
    const tString typed = field ? TrimmedRight(field->GetText()) : tString();
    saveSections_ = kTransferSections;
    // Kept apart from device_, because StartSave may run later, once the overwrite question is
    // answered.
    saveDevice_ = device_;
    if (!IsSaveNameAllowed(device_, typed)) {
      ShowCardError(*this, kIllegalFileNameError);
      return;
    }
    fileName_ = typed;
    fileName_.Append(tString::FromText(kUserDataExtension));
    // A file of that name on the same device asks before it is replaced.
    storage::tFlashClient flash;
    int16_t files = 0;
    flash.GetFileCount(files);
    existingFile_ = -1;
    // Card file systems do not tell case apart: "Data.usr" is "DATA.USR".
    tString wanted = fileName_;
    wanted.ToUpper();
    tString existingName;
    // existingFile_ doubles as the found flag: it is -1 until a file on the save device matches,
    // and that ends the loop.
    for (int16_t n = 0; n < files && existingFile_ < 0; ++n) {
      storage::tFileInfo info;
      if (flash.GetFileInfo(n, info) != 0 || info.device != saveDevice_) continue;
      tString name = info.name;
      name.ToUpper();
      if (name == wanted) {
        existingFile_ = info.fileId;
        existingName = info.name;
      }
    }
    if (existingFile_ < 0) {
      StartSave();
    } else {
      // OnChildResult drops a box result unless this is set, so the answer to the question below
      // depends on it.
      overwritePending_ = true;
      constexpr int32_t kNoFocused = 2;
      ShowYesNoBox(*this, existingName, UiTextIn(kFileExistsQuestion, Language()), kNoFocused);
    }
  }
  EnableButtons();
  UpdateWindow();
}

// Results of all this screen's boxes arrive here. The flags tell which question was open; the
// result of a notice or error box finds neither set and is ignored.
void tTransferDataDialog::OnChildResult(int16_t result) {
  if (questionPending_) {
    if (result == 0) {
      questionPending_ = false;
      Close();
      return;
    }
    // Another value leaves the question pending, and with it the screen unpainted.
    if (result != kSaveAnswer && result != kLoadAnswer) return;
    questionPending_ = false;
    ChooseDirection(result == kLoadAnswer);
    return;
  }
  if (!overwritePending_) return;
  // Cleared before StartSave, which may open an error box whose result must not count as a second
  // "Yes".
  overwritePending_ = false;
  if (result == kAnswerYes) StartSave();
  UpdateWindow();
}

void tTransferDataDialog::TransferEnded() {
  busy_ = false;
  Show(kGauge, false);
}

void tTransferDataDialog::OnSystemEvent(int32_t type) {
  navigation::tFindRunner* finds = Finds();
  if (!finds) return;
  int32_t progress = 0, result = 0;
  const int32_t language = Language();
  auto* gauge = ControlAs<tBarGauge>(kGauge);
  switch (type) {
    case kSystemEventImportProgress:
      // One call fills both values; during progress the result is not looked at.
      finds->GetImportState(progress, result);
      if (gauge) gauge->SetValue(static_cast<int16_t>(progress));
      break;
    case kSystemEventExportProgress:
      finds->GetExportState(progress, result);
      if (gauge) gauge->SetValue(static_cast<int16_t>(progress));
      break;
    case kSystemEventImportDone:
      finds->GetImportState(progress, result);
      // Ends the busy state before a result box opens, so EXIT and the buttons work again whatever
      // the result was.
      TransferEnded();
      switch (result) {
        case kLoadDone:
          ShowNoticeBox(*this, UiTextIn(kLoadedNotice, language), kTransferNoticeMs);
          break;
        case kLoadNotFound:
          ShowCardError(*this, kLoadNotFoundError);
          break;
        case kLoadVersion:
          ShowCardError(*this, kLoadVersionError);
          break;
        case kLoadNoRoom:
          ShowCardError(*this, kLoadNoRoomError);
          break;
        default:
          ShowCardError(*this, kLoadFailedError);
      }
      break;
    case kSystemEventExportDone:
      finds->GetExportState(progress, result);
      TransferEnded();
      switch (result) {
        case kSaveDone:
          ShowNoticeBox(*this, UiTextIn(kSavedNotice, language), kTransferNoticeMs);
          break;
        case kSaveNoRoom:
          ShowCardError(*this, kSaveNoRoomError);
          break;
        case kSaveReadOnly:
          ShowCardError(*this, kSaveReadOnlyError);
          break;
        case kSaveNameTaken:
          ShowCardError(*this, kNameUsedError);
          break;
        default:
          ShowCardError(*this, kSaveFailedError);
      }
      break;
    default:
      return;
  }
  // Progress events skip this, as busy_ still holds the buttons disabled.
  if (!busy_) EnableButtons();
  UpdateWindow();
}

void tTransferDataDialog::OnExit(bool press) {
  if (busy_) {
    // The transfer owns the screen until it ends.
    if (press) PlayKeyClickOnce();
    // Returning without the base call is what keeps the window open; the release of the key is
    // swallowed too.
    return;
  }
  tDialog::OnExit(press);
}

tDialog* MakeTransferData(const tWindowArgs& args) {
  return new (std::nothrow) tTransferDataDialog(args);
}

}  // namespace ui::screens::system
