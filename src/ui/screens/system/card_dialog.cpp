/*
 * Helpers that find the card among the storage server's devices, format it and report failures.
 * Storage calls go through a short-lived flash client, and results come back as plain numbers that
 * ShowFormatResult turns into an error box in the parent's language.
 */
#include "ui/screens/system/card_dialog.h"

#include <new>

#include "ui/framework/page_keys.h"
#include "ui/screens/common/message_boxes.h"
#include "ui/screens/system/generated/card_screen_texts.h"

namespace ui::screens::system {

bool IsCardKind(int32_t kind) {
  return kind == storage::kFatImageKind || kind == storage::kCardKind ||
         kind == storage::kDriveKind;
}

// A device whose information cannot be read is skipped, not taken as the end of the search. When
// no card is found, info is reset, so the caller never sees details left from an earlier one.
int16_t FirstPresentCard(storage::tDeviceInfo& info) {
  storage::tFlashClient flash;
  int16_t count = 0;
  flash.GetDeviceCount(count);
  for (int16_t device = 0; device < count; ++device) {
    storage::tDeviceInfo d;
    if (flash.GetDeviceInfo(device, d) != 0) continue;
    if (IsCardKind(d.kind) && d.present) {
      info = d;
      return device;
    }
  }
  info = storage::tDeviceInfo();
  return -1;
}

tString ByteSizeText(uint64_t bytes, int32_t language) {
  return FormatByteSize(bytes, UiTextIn(kMegabytesWord, language),
                        UiTextIn(kKilobytesWord, language), UiTextIn(kBytesWord, language));
}

int32_t FormatCard(int16_t device, const tString& label) {
  return storage::tFlashClient().Format(device, label, kFormatWaitMs);
}

void ShowFormatResult(tDialog& parent, int32_t result) {
  constexpr int32_t kFormatted = 0;
  constexpr int32_t kWriteProtected = 3;
  constexpr int32_t kLabelIllegal = 5;
  // Only write protection and an illegal label have their own message; any other non-zero result
  // is reported as a general format failure.
  switch (result) {
    case kFormatted:
      return;
    case kWriteProtected:
      ShowCardError(parent, kWriteProtectedError);
      return;
    case kLabelIllegal:
      ShowCardError(parent, kIllegalDeviceNameError);
      return;
    default:
      ShowCardError(parent, kFormatFailedError);
  }
}

bool ShowCardError(tDialog& parent, tUiText text) {
  return ShowErrorBox(parent, UiTextIn(text, parent.Language()));
}

bool ShowCardErrorText(tDialog& parent, const char* sameInEveryLanguage) {
  return ShowErrorBox(parent, tString::FromText(sameInEveryLanguage));
}

}  // namespace ui::screens::system
