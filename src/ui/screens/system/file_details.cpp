#include "ui/screens/system/file_details.h"

#include <new>

#include "kernel/date_time.h"
#include "kernel/time_settings.h"
#include "storage/flash_client.h"
#include "ui/controls/entry_fields.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/system/generated/card_screen_texts.h"

namespace ui::screens::system {

namespace {

using D = tFileDetailsDialog;

// The title line is empty.
const char* const kNoTitle[kLanguageCount] = {"", "", "", "", "", "", "", "", "", "", ""};

const tDialogItem kDetailsItems[7] = {
    ScreenItem(kKindTextField, D::kName, D::kDelete, D::kDelete, D::kName, D::kName, 1, 9, 174, 39,
               kNameLabel),
    TitleItem(D::kTitle, kNoTitle),
    ScreenItem(kKindButton, D::kDelete, D::kName, D::kName, D::kDelete, D::kDelete, 5, 153, 172, 25,
               kDeleteButton),
    FixedItem(kKindText, D::kUnused, 0, 0, 0, 0),
    FixedItem(kKindText, D::kType, 5, 57, 167, 16),
    FixedItem(kKindText, D::kSize, 4, 77, 167, 16),
    FixedItem(kKindText, D::kDate, 4, 97, 167, 16),
};

constexpr const char* kReadOnlyEraseError = "Cannot erase read-only file";
constexpr const char* kEraseFailedError = "Error erasing file";
constexpr int16_t kNameMax = 30;

tString TrimmedRight(tString text) {
  int n = text.Length();
  while (n > 0 && text.At(n - 1) == kBlankUnit) --n;
  return text.Mid(0, n - 1);
}

}  // namespace

void SplitFileName(const tString& full, tString& base, tString& extension) {
  base = full;
  extension = tString();
  const int point = full.Find(CharUnit('.'));
  if (point < 0) return;
  if (point < full.Length() - 1) extension = full.Mid(point + 1, full.Length() - 1);
  base = full.Mid(0, point - 1);
}

bool IsUnsafeBaseName(const tString& base) {
  if (base.Length() == 0) return true;
  const tString dot = tString::FromText(".");
  const tString dots = tString::FromText("..");
  if (base == dot || base == dots) return true;
  for (int i = 0; i < base.Length(); ++i) {
    const tUnit unit = base.At(i);
    if (unit == CharUnit('/') || unit == CharUnit('\\')) return true;
    // Control characters of the unit's first bank.
    if (unit < CharUnit(' ')) return true;
  }
  return false;
}

tString FileTypeName(int32_t type, int32_t language) {
  if (type < 0 || type >= kFileTypeNameCount) type = 0;
  return UiTextIn(kFileTypeNames[type], language);
}

tFileDetailsDialog::tFileDetailsDialog(const tDialogRef& parent, int16_t fileIndex)
    : tTemplateDialog(parent, tWindowId{kDialogWindowKind, kFileDetailsWindow}, kScreenWidth,
                      kScreenHeight, kDetailsItems),
      index_(fileIndex) {}

void tFileDetailsDialog::Init() {
  if (auto* name = ControlAs<tTextField>(kName)) name->SetMaxLength(1, kNameMax);
}

bool tFileDetailsDialog::ReadFile() {
  storage::tFlashClient flash;
  storage::tFileInfo info;
  if (!known_) {
    if (flash.GetFileInfo(index_, info) != 0 || info.fileId == -1) return false;
    known_ = true;
  } else if (flash.FindFile(info_.fileId, info) != 0 || info.fileId != info_.fileId) {
    return false;
  }
  const bool renamed = info.name != info_.name;
  info_ = info;
  if (renamed || fullName_.Length() == 0) fullName_ = info.name;
  return true;
}

void tFileDetailsDialog::OnUpdate() {
  if (!ReadFile()) {
    Close();
    return;
  }
  SplitFileName(info_.name, baseName_, extension_);
  auto* name = ControlAs<tTextField>(kName);
  if (name && !name->IsEditing()) name->SetText(baseName_);
  const int32_t language = Language();
  if (tControl* size = ControlAt(kSize)) {
    size->SetText(ByteSizeText(static_cast<uint32_t>(info_.size), language));
  }
  if (tControl* date = ControlAt(kDate)) {
    tString text;
    if (info_.time != 0) {
      tDateTimeFormat format;
      LoadDateTimeFormat(format);
      tDateTime time(info_.time);
      FormatDate(time, text, language, format.dateFormat, true);
    }
    date->SetText(text);
  }
  if (tControl* type = ControlAt(kType)) type->SetText(FileTypeName(info_.type, language));
}

void tFileDetailsDialog::OnControlChanged(int16_t index) {
  if (index != kName || IsEditing()) return;
  auto* field = ControlAs<tTextField>(kName);
  if (!field) return;
  const tString base = TrimmedRight(field->GetText());
  if (IsUnsafeBaseName(base)) {
    ShowCardError(*this, kIllegalFileNameError);
    return;
  }
  tString name = base;
  name.AppendChar('.');
  name.Append(extension_);
  fullName_ = name;
  constexpr int32_t kRenamed = 0;
  constexpr int32_t kNameIllegal = 4;
  constexpr int32_t kNameUsed = 6;
  const int32_t result = storage::tFlashClient().RenameFile(info_.fileId, name);
  if (result == kNameIllegal) {
    ShowCardError(*this, kIllegalFileNameError);
  } else if (result == kNameUsed) {
    ShowCardError(*this, kNameUsedError);
  } else if (result != kRenamed) {
    ShowCardError(*this, kRenameFailedError);
  }
}

void tFileDetailsDialog::OnButtonPressed(int16_t index) {
  if (index != kDelete) return;
  ShowYesNoBox(*this, fullName_, UiTextIn(kDeleteFileQuestion, Language()), kAnswerYes);
}

void tFileDetailsDialog::OnChildResult(int16_t result) {
  if (result != kAnswerYes) return;
  constexpr int32_t kErased = 0;
  constexpr int32_t kReadOnly = 3;
  const int32_t erased = storage::tFlashClient().EraseFile(info_.fileId);
  if (erased == kErased) {
    Close();
  } else {
    ShowCardErrorText(*this, erased == kReadOnly ? kReadOnlyEraseError : kEraseFailedError);
  }
}

}  // namespace ui::screens::system
