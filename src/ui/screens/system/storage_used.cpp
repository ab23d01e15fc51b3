/*
 * Shows the used share of the record store on a bar gauge in a small centred pop-up. Init reads
 * the fraction from the storage client, StorageUsedPercent turns it into a whole percent, and the
 * gauge gets that number, so the figure is the one that held when Init ran.
 */
#include "ui/screens/system/storage_used.h"

#include <algorithm>
#include <new>

#include "kernel/numeric.h"
#include "ui/controls/bar_gauge.h"
#include "ui/screens/system/generated/card_screen_texts.h"
#include "userdata/data_storage_client.h"

namespace ui::screens::system {

namespace {

using S = tStorageUsedDialog;

const char* const kNoTitle[kLanguageCount] = {"", "", "", "", "", "", "", "", "", "", ""};

const tDialogItem kStorageItems[4] = {
    TitleItem(S::kTitle, kNoTitle),
    FixedItem(kKindBarGauge, S::kGauge, 5, 6, 148, 39, kStorageUsedLabel),
    FixedItem(kKindText, S::kEmpty, 5, 49, 57, 16, kEmptyLabel),
    FixedItem(kKindText, S::kFull, 97, 49, 57, 16, kFullLabel),
};

// Centred on the screen.
tWindowArgs Centred(tWindowArgs args) {
  args.x = static_cast<int16_t>((kScreenWidth - S::kWidth) / 2);
  args.y = static_cast<int16_t>((kScreenHeight - S::kHeight) / 2);
  args.width = S::kWidth;
  args.height = S::kHeight;
  return args;
}

}  // namespace

int16_t StorageUsedPercent(float fraction) {
  // Not-a-number counts as empty.
  const double capped = fraction > 0.0f ? std::min(static_cast<double>(fraction), 1.0) : 0.0;
  constexpr double kPercent = 100.0;
  // A fraction of 0.126 becomes 12.6 and shows as 13; 1.7 was capped to 1.0 and gives 100, so the
  // result always fits 16 bits.
  return static_cast<int16_t>(RoundToInt(capped * kPercent));
}

tStorageUsedDialog::tStorageUsedDialog(const tWindowArgs& args)
    : tTemplateDialog(Centred(args), kStorageItems) {}

void tStorageUsedDialog::Init() {
  // Starts at 0, so the gauge reads empty if the call writes nothing.
  float fraction = 0.0f;
  userdata::tDataStorageClient().GetStoreUsedFraction(fraction);
  if (auto* gauge = ControlAs<tBarGauge>(kGauge)) gauge->SetValue(StorageUsedPercent(fraction));
  SetFocusIndex(-1);
}

tDialog* MakeStorageUsed(const tWindowArgs& args) {
  return new (std::nothrow) tStorageUsedDialog(args);
}

}  // namespace ui::screens::system
