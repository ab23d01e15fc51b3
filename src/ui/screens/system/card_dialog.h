#pragma once
// What the card and transfer screens share: the screen base
// (common/screen_base.h), the card devices they look for, the byte sizes
// they show, the error boxes they open and the bounded card format.
//
// Context: a window's event handling, on its task, under its lock.

#include <cstdint>

#include "kernel/string.h"
#include "storage/flash_client.h"
#include "ui/framework/dialog.h"
#include "ui/screens/common/screen_base.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

// The card devices: a FAT image file (2), an MMC/SD card (3) and a folder
// or drive of the PC (4).
bool IsCardKind(int32_t kind);
// The lowest device of a card kind that is present; -1 when none is.
int16_t FirstPresentCard(storage::tDeviceInfo& info);
// A byte count with the unit words of the language.
tString ByteSizeText(uint64_t bytes, int32_t language);

// The card format, waiting at most kFormatWaitMs for the storage server: a
// wedged card must not hold the window task for ever.
inline constexpr int32_t kFormatWaitMs = 60000;
int32_t FormatCard(int16_t device, const tString& label);
// The error box of a format result; nothing for 0.
void ShowFormatResult(tDialog& parent, int32_t result);

// Message boxes over parent in its language (common/message_boxes.h shapes).
bool ShowCardError(tDialog& parent, tUiText text);
bool ShowCardErrorText(tDialog& parent, const char* sameInEveryLanguage);

}  // namespace ui::screens::system
