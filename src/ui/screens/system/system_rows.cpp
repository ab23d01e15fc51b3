/*
 * Pairs window kinds and ids with the functions that make the system and card windows, and hands
 * the pairs out as a span. The table has static storage, so the span stays valid for the whole
 * run; a new screen needs its header included here and a row in the table.
 */
#include "ui/screens/system/system_rows.h"

#include "ui/screens/system/card_screens.h"
#include "ui/screens/system/software_update.h"
#include "ui/screens/system/storage_used.h"
#include "ui/screens/system/transfer_data.h"

namespace ui::screens::system {

namespace {

// MMC Card Info and File details have no row: Browse Files makes them over
// itself.
constexpr tWindowFactoryRow kSystemRows[] = {
    {kDialogWindowKind, kBrowseFilesWindow, kBrowseFilesWindow, &MakeBrowseFiles},
    {kDialogWindowKind, kUnformattedCardWindow, kUnformattedCardWindow, &MakeUnformattedCard},
    {kDialogWindowKind, kCardFormatErrorWindow, kCardFormatErrorWindow, &MakeCardFormatError},
    {kDialogWindowKind, kStorageUsedWindow, kStorageUsedWindow, &MakeStorageUsed},
    {kDialogWindowKind, kTransferDataWindow, kTransferDataWindow, &MakeTransferData},
    {kPageWindowKind, kSoftwareUpdatePage, kSoftwareUpdatePage, &MakeSoftwareUpdate},
};

}  // namespace

std::span<const tWindowFactoryRow> SystemWindowRows() {
  return kSystemRows;
}

}  // namespace ui::screens::system
