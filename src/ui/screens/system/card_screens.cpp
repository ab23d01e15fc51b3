/*
 * Lets the user browse the card's files, see and rename the volume, and format it. Browse Files
 * rebuilds its list at each update and keeps rows_ beside it, so that a chosen row leads back to
 * the storage server's file table. Questions do not block: a screen notes what it is asking about,
 * opens a box and acts later in OnChildResult. Both ways of formatting end in FormatCard, one with
 * the label from the edit field, the other with a numbered label from NextCardLabel.
 */
#include "ui/screens/system/card_screens.h"

#include <new>

#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "ui/controls/entry_fields.h"
#include "ui/controls/frames.h"
#include "ui/controls/list_control.h"
#include "ui/framework/menu_commands.h"
#include "ui/framework/message_box.h"
#include "ui/framework/page_keys.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/system/file_details.h"
#include "ui/screens/system/generated/card_screen_texts.h"
#include "ui/screens/system/image_sending.h"

namespace ui::screens::system {

namespace {

using B = tBrowseFilesDialog;
using C = tCardInfoDialog;

// The list and the button name each other as both upper and lower neighbour, so either arrow moves
// between them.
const tDialogItem kBrowseItems[3] = {
    WithHelp(ScreenItem(kKindListControl, B::kFiles, B::kCardInfo, B::kCardInfo, B::kFiles,
                        B::kFiles, 8, 16, 165, 187, kFilesLabel),
             kFilesHelp),
    ScreenItem(kKindButton, B::kCardInfo, B::kFiles, B::kFiles, B::kCardInfo, B::kCardInfo, 5, 208,
               169, 25, kCardInfoLabel),
    TitleItem(B::kTitle, kBrowseFilesTitle),
};

// The free-space value and the not-ready text have the same rectangle; OnUpdate shows one and
// hides the other. Entry 3 is an empty text of no size and has no enumerator in the class.
const tDialogItem kCardInfoItems[9] = {
    ScreenItem(kKindTextField, C::kLabel, C::kFormat, C::kFormat, C::kLabel, C::kLabel, 3, 20, 174,
               39, kCardLabelLabel),
    ScreenItem(kKindButton, C::kFormat, C::kLabel, C::kLabel, C::kFormat, C::kFormat, 9, 148, 163,
               25, kFormatButton),
    TitleItem(C::kTitle, kCardInfoLabel),
    FixedItem(kKindText, 3, 0, 0, 0, 0),
    FixedItem(kKindText, C::kTotalCaption, 4, 64, 166, 16, kTotalSizeLabel),
    FixedItem(kKindText, C::kTotalValue, 4, 84, 167, 16),
    FixedItem(kKindText, C::kFreeCaption, 5, 104, 167, 16, kFreeSpaceLabel),
    FixedItem(kKindText, C::kFreeValue, 5, 124, 167, 16),
    FixedItem(kKindText, C::kNotReady, 5, 124, 167, 16, kNotReadyText),
};

// The list's columns: the name and the size beside it, or one row across.
constexpr int16_t kNameLeft = 0, kNameRight = 99, kSizeLeft = 100, kListRight = 145;

// Only blanks at the end are counted off; those at the start or inside a label stay.
tString Trimmed(tString text) {
  int n = text.Length();
  while (n > 0 && text.At(n - 1) == kBlankUnit) --n;
  return text.Mid(0, n - 1);
}

}  // namespace

// ---- Browse Files ----------------------------------------------------------------------------

tBrowseFilesDialog::tBrowseFilesDialog(const tWindowArgs& args)
    : tTemplateDialog(args, kBrowseItems) {}

void tBrowseFilesDialog::Init() {
  waypointPresses_ = 0;
  // With this set, ENT on a row arrives as OnListItemChosen, which opens the details.
  if (auto* list = ControlAs<tListControl>(kFiles)) list->SetChooseOnEnter(true);
}

void tBrowseFilesDialog::OnUpdate() {
  Rebuild();
}

void tBrowseFilesDialog::Rebuild() {
  auto* list = ControlAs<tListControl>(kFiles);
  if (!list) return;
  storage::tFlashClient flash;
  storage::tDeviceInfo info;
  card_ = FirstPresentCard(info);

  // Read before the list is cleared, so that the last line can put the selection back. It is a
  // position, not a file: if files come or go, the same row may show another one.
  const int32_t remembered = list->GetSelection();
  list->Clear();
  // Stays empty when the list shows only a message. The row checks in the handlers then reject
  // that message row, as row 0 is not below a size of 0.
  rows_.clear();
  const int32_t language = Language();
  if (card_ < 0) {
    list->AddColumn(kTextColumn, kNameLeft, kListRight, kControlFont, nullptr, nullptr, nullptr);
    list->AddTextCell(0, UiTextIn(kNoCardsRow, language));
  } else {
    list->AddColumn(kTextColumn, kNameLeft, kNameRight, kControlFont, nullptr, nullptr, nullptr);
    list->AddColumn(kTextColumn, kSizeLeft, kListRight, kControlFont, nullptr, nullptr, nullptr);
    int16_t files = 0;
    flash.GetFileCount(files);
    // A negative slot count would turn into a huge size_t, so it is taken as 0. The figure only
    // reserves memory; the loop below decides how many rows there are.
    rows_.reserve(static_cast<size_t>(info.fileSlotCount > 0 ? info.fileSlotCount : 0));
    for (int16_t n = 0; n < files; ++n) {
      storage::tFileInfo file;
      // The file table covers all devices, so entries of other devices are passed over. If files 0
      // and 2 are on the card and 1 is not, rows_ becomes {0, 2} and list row 1 stands for file 2.
      if (flash.GetFileInfo(n, file) != 0 || file.device != card_) continue;
      list->AddTextCell(0, file.name);
      // Going through uint32_t keeps a size held in a signed field from being sign-extended:
      // 0x80000000 reads as 2 GB, not as an enormous 64-bit count.
      list->AddTextCell(1, ByteSizeText(static_cast<uint32_t>(file.size), language));
      rows_.push_back(n);
    }
    // The name and size columns are dropped again, as the message needs one column across the
    // whole list.
    if (rows_.empty()) {
      list->Clear();
      list->AddColumn(kTextColumn, kNameLeft, kListRight, kControlFont, nullptr, nullptr, nullptr);
      list->AddTextCell(0, UiTextIn(kNoFilesRow, language));
    }
  }
  Enable(kCardInfo, card_ >= 0);
  list->SetHasEditingMode(!rows_.empty());
  const int32_t count = list->GetRowCount();
  // A selection past the end moves to the last row: with row 5 remembered and 3 rows left, row 2
  // is selected. The list always holds at least a message row, so the last row exists.
  list->Select(remembered >= count ? count - 1 : remembered, false);
}

void tBrowseFilesDialog::OnListItemChosen(int16_t index) {
  auto* list = ControlAs<tListControl>(kFiles);
  if (index != kFiles || !list) return;
  waypointPresses_ = 0;
  const int32_t row = list->GetSelection();
  if (row < 0 || row >= static_cast<int32_t>(rows_.size())) return;
  // The details window stacks itself and holds this screen as its parent.
  new (std::nothrow) tFileDetailsDialog(tDialogRef(this), rows_[static_cast<size_t>(row)]);
}

void tBrowseFilesDialog::OnButtonPressed(int16_t index) {
  if (index != kCardInfo) return;
  waypointPresses_ = 0;
  storage::tDeviceInfo info;
  // Asked again here because the card may have changed since the last rebuild. A mounted card
  // opens its information, one that is only present opens the format question, and one that has
  // gone opens nothing.
  if (card_ < 0 || storage::tFlashClient().GetDeviceInfo(card_, info) != 0) return;
  if (info.present && info.mounted) {
    new (std::nothrow) tCardInfoDialog(tDialogRef(this), card_);
  } else if (info.present) {
    new (std::nothrow) tUnformattedCardDialog(tDialogRef(this), card_);
  }
}

// The press only clicks; counting happens on release. Four releases raise the counter from 0 to 4,
// and the fifth finds it at 4, resets it and goes on to the question. Opening a file or the card
// information starts the count again, but a pause or a release with the focus elsewhere does not.
void tBrowseFilesDialog::OnWaypointKey(bool press) {
  if (press) {
    PlayKeyClick();
    return;
  }
  if (FocusIndex() != kFiles) return;
  if (waypointPresses_ < kSendPressesBefore) {
    ++waypointPresses_;
    return;
  }
  waypointPresses_ = 0;
  auto* list = ControlAs<tListControl>(kFiles);
  const int32_t row = list ? list->GetSelection() : -1;
  if (row < 0 || row >= static_cast<int32_t>(rows_.size())) return;
  // The file table index is kept, not the row, because an update while the question is open
  // rebuilds rows_.
  pendingSend_ = rows_[static_cast<size_t>(row)];
  // Whatever listens on the port gets the file: the user says so first.
  if (!AskToSendFile(*this, pendingSend_)) pendingSend_ = -1;
}

void tBrowseFilesDialog::OnChildResult(int16_t result) {
  // Taken and cleared before anything is sent, so one answer sends at most one file, and a result
  // arriving with nothing pending is ignored.
  const int16_t file = pendingSend_;
  pendingSend_ = -1;
  if (file >= 0 && result == kAnswerYes) SendCardFile(*this, file);
}

tDialog* MakeBrowseFiles(const tWindowArgs& args) {
  return new (std::nothrow) tBrowseFilesDialog(args);
}

// ---- MMC Card Info -----------------------------------------------------------------------------

tCardInfoDialog::tCardInfoDialog(const tDialogRef& parent, int16_t device)
    : tTemplateDialog(parent, tWindowId{kDialogWindowKind, kCardInfoWindow}, kScreenWidth,
                      kScreenHeight, kCardInfoItems),
      device_(device) {}

void tCardInfoDialog::Init() {
  constexpr int16_t kLabelMax = 11;
  if (auto* label = ControlAs<tTextField>(kLabel)) label->SetMaxLength(1, kLabelMax);
}

void tCardInfoDialog::OnUpdate() {
  storage::tFlashClient flash;
  tString label;
  flash.GetDeviceLabel(device_, label);
  storage::tDeviceInfo info;
  flash.GetDeviceInfo(device_, info);
  auto* field = ControlAs<tTextField>(kLabel);
  // An update during editing must not replace what the user is typing. Outside editing the field
  // is set to the volume's own label, which also undoes a name the storage server refused.
  if (field && !field->IsEditing()) field->SetText(label);

  const bool ready = info.present && info.mounted;
  for (int16_t shown : {kTotalCaption, kTotalValue, kFreeCaption, kFreeValue}) Show(shown, ready);
  Show(kNotReady, !ready);
  const int32_t language = Language();
  if (ready) {
    const uint64_t total = static_cast<uint64_t>(info.totalBytes);
    const uint64_t used = static_cast<uint64_t>(info.usedBytes);
    if (tControl* c = ControlAt(kTotalValue)) c->SetText(ByteSizeText(total, language));
    if (tControl* c = ControlAt(kFreeValue)) {
      // Both numbers are unsigned, so a used count above the total would wrap round: 1000 total
      // and 1200 used gives 0 here, not a number near 2^64.
      c->SetText(ByteSizeText(used < total ? total - used : 0, language));
    }
  } else if (tControl* c = ControlAt(kNotReady)) {
    c->SetText(UiTextIn(info.present ? kNotFormattedText : kNotReadyText, language));
  }
}

void tCardInfoDialog::OnControlChanged(int16_t index) {
  // Only the finished edit renames the volume, not every step of it.
  if (index != kLabel || IsEditing()) return;
  auto* field = ControlAs<tTextField>(kLabel);
  if (!field) return;
  constexpr int32_t kLabelDone = 0;
  // These codes are not those of a format: an illegal label is 3 here but 5 in ShowFormatResult,
  // where 3 means write protected.
  constexpr int32_t kLabelIllegal = 3;
  const int32_t result = storage::tFlashClient().SetVolumeLabel(device_, Trimmed(field->GetText()));
  if (result == kLabelIllegal) {
    ShowCardError(*this, kIllegalDeviceNameError);
  } else if (result != kLabelDone) {
    ShowCardError(*this, kLabelChangeFailedError);
  }
}

void tCardInfoDialog::OnButtonPressed(int16_t index) {
  if (index != kFormat) return;
  // Marks the coming answer as belonging to the format question; the format itself runs in
  // OnChildResult.
  pending_ = 1;
  const int32_t language = Language();
  ShowYesNoBox(*this, MenuMessageText(tMenuMessageText::kWarningTitle, language),
               UiTextIn(kFormatWarning, language), kAnswerYes);
}

void tCardInfoDialog::OnChildResult(int16_t result) {
  const bool format = pending_ == 1 && result == kAnswerYes;
  // Cleared before the format, so that the result of an error box opened below cannot start
  // another one.
  pending_ = 0;
  if (!format) return;
  auto* field = ControlAs<tTextField>(kLabel);
  // The label is read when the answer arrives, so the card gets whatever the field holds at that
  // moment.
  const tString label = field ? Trimmed(field->GetText()) : tString();
  ShowFormatResult(*this, FormatCard(device_, label));
  UpdateWindow();
}

// ---- the format question -------------------------------------------------------------------

tUnformattedCardDialog::tUnformattedCardDialog(const tWindowArgs& args) : tDialog(args) {}

// Only this constructor sets a device. Made from window arguments, the dialog keeps device_ at -1,
// and a Yes then closes it without formatting.
tUnformattedCardDialog::tUnformattedCardDialog(const tDialogRef& parent, int16_t device)
    : tDialog(parent, tWindowId{kDialogWindowKind, kUnformattedCardWindow}, 0, 0, kScreenWidth,
              kScreenHeight, false),
      device_(device) {}

// This window paints nothing and has no control to focus; the yes/no box it opens at once is all
// the user sees.
void tUnformattedCardDialog::Init() {
  SetFocusIndex(-1);
  const int32_t language = Language();
  ShowYesNoBox(*this, PageKeyText(tPageKeyText::kQuestion, language),
               UiTextIn(kUnformattedQuestion, language), kAnswerYes);
}

tString NextCardLabel() {
  // Through the settings seam, which the user data store binds to its own
  // records: the counter's reader needs nothing else of the store.
  int32_t stored = 0;
  const bool found =
      kernel::LoadSettingsRecordWith(kCardLabelRecord, [&](kernel::tStream& s) { s.ReadInt(stored); });
  const int32_t n = found ? stored : 1;
  kernel::tMemoryStream next;
  // Adding as unsigned avoids signed overflow: after 2147483647 the counter goes on at
  // -2147483648.
  next.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(n) + 1u));
  // Committed only if the save succeeded. The label is returned either way, so after a failed save
  // the same number can come up again.
  if (kernel::SaveSettingsRecord(kCardLabelRecord, 0, next) == kernel::kSettingsOk) {
    kernel::CommitSettingsRecord(kCardLabelRecord, 0);
  }
  constexpr int32_t kLabelNumbers = 1000;
  // The remainder of a negative number is negative in C++, hence the correction: 1234 gives 234,
  // while -2147483648 gives -648 and then 352.
  int32_t number = n % kLabelNumbers;
  if (number < 0) number += kLabelNumbers;
  tString label = tString::FromText("Card ");
  label.AppendInt(number);
  return label;
}

void tUnformattedCardDialog::OnChildResult(int16_t result) {
  if (device_ >= 0 && result == kAnswerYes) {
    // The label is drawn before the format runs, so a failed format still uses up its number.
    const int32_t formatted = FormatCard(device_, NextCardLabel());
    // The result shows over the screen that opened the question.
    tDialog* shown = Parent().Get();
    if (formatted != 0 && shown) ShowFormatResult(*shown, formatted);
  }
  // Reached on every answer, so the invisible window never outlives its question.
  Close();
}

tDialog* MakeUnformattedCard(const tWindowArgs& args) {
  return new (std::nothrow) tUnformattedCardDialog(args);
}

// ---- the unrecognised-format notice --------------------------------------------------------

namespace {
constexpr const char* kUnrecognizedFormatText = "Unrecognized MMC card format";
constexpr int kNoticeWrapWidth = 100;
}  // namespace

tCardFormatErrorDialog::tCardFormatErrorDialog(const tWindowArgs& args) : tDialog(args) {}

// Sizes the window round the wrapped text, keeping its centre at (90, 126). A text of 80 by 20
// gives left 43, right 137, top 105 and bottom 147: a window of 94 by 42. The text is then centred
// on (90, 132), 6 below the middle.
void tCardFormatErrorDialog::Init() {
  SetFocusIndex(-1);
  SetTitle(PageKeyText(tPageKeyText::kError, Language()));
  tTextSize size{};
  WrapText(kControlFont, tString::FromText(kUnrecognizedFormatText), kNoticeWrapWidth, &text_,
           &size);
  const int w = size.width;
  const int h = size.height;
  const int left = 83 - w / 2;
  const int right = 97 + w / 2;
  const int top = 115 - h / 2;
  const int bottom = 137 + h / 2;
  SetWindowRect(static_cast<int16_t>(left), static_cast<int16_t>(top),
                static_cast<int16_t>(right - left), static_cast<int16_t>(bottom - top));
  textX_ = static_cast<int16_t>((left + right) / 2);
  textY_ = static_cast<int16_t>((top + bottom) / 2 + 6);
}

void tCardFormatErrorDialog::Paint() {
  tDialog::Paint();
  tCanvas* canvas = Canvas();
  if (!canvas) return;
  // The clip rectangle and the text position use the same coordinates as the window rectangle set
  // in Init, so no offset is added when drawing.
  canvas->SetClipRect(X(), Y(), Right(), Bottom());
  // Must be the font that Init wrapped and measured with, or the text would not fit the window
  // computed for it.
  canvas->SelectFont(kControlFont);
  canvas->DrawText(textX_, textY_, text_, kTextCentreAlong | kTextCentreAcross, 0);
}

tDialog* MakeCardFormatError(const tWindowArgs& args) {
  return new (std::nothrow) tCardFormatErrorDialog(args);
}

}  // namespace ui::screens::system
