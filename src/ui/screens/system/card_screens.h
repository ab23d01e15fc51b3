#pragma once
// The screens through which the user sees the memory card (whatever device
// of a card kind is present: a FAT image file, an MMC/SD card, a folder or
// drive of the PC):
//
// - "Browse Files" (tBrowseFilesDialog, window (1, 8)): the files of the
//   lowest present card device with their sizes, rebuilt at every update;
//   ENT on a file opens its details (file_details.h), "MMC Card Info" the
//   card's information or, for a card that is present but not formatted,
//   the format question. Five releases of WAYPOINT on the list send the
//   selected file over serial port 1 (image_sending.h) after asking.
// - "MMC Card Info" (tCardInfoDialog, (1, 9), over Browse Files): the
//   label (editable, which renames the volume), total size and free space,
//   and "Format".
// - the format question (tUnformattedCardDialog, (1, 12)): formats the card
//   with the label "Card <n>", n from settings record 75.
// - the unrecognised-format notice (tCardFormatErrorDialog, (1, 20)), which
//   the media watcher opens and closes for a card it cannot read.
//
// Formatting waits at most a minute for the storage server; every result
// is shown. The drive device refuses both format and label, so a PC drive
// is never touched.
//
// Context: the window's event handling, on the compositor's task, under the
// window's lock.

#include <cstdint>
#include <vector>

#include "kernel/string.h"
#include "ui/framework/dialog.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/system/card_dialog.h"
#include "ui/screens/system/layer.h"

namespace ui::screens::system {

inline constexpr int32_t kBrowseFilesWindow = 8;
inline constexpr int32_t kCardInfoWindow = 9;
inline constexpr int32_t kUnformattedCardWindow = 12;
inline constexpr int32_t kCardFormatErrorWindow = 20;
// Settings record 75: the number of the next card label.
inline constexpr int32_t kCardLabelRecord = 75;
// The WAYPOINT releases on the list before the fifth sends the file.
inline constexpr int32_t kSendPressesBefore = 4;

class tBrowseFilesDialog : public tTemplateDialog<3> {
 public:
  enum : int16_t { kFiles = 0, kCardInfo = 1, kTitle = 2 };

  explicit tBrowseFilesDialog(const tWindowArgs& args);

  void Init() override;
  void OnUpdate() override;
  void OnListItemChosen(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void OnWaypointKey(bool press) override;
  void OnChildResult(int16_t result) override;

  // The rebuild of the list from the storage server's tables.
  void Rebuild();
  int16_t Card() const { return card_; }

 private:
  int16_t card_ = -1;
  // List row -> index of the storage server's file table.
  std::vector<int16_t> rows_;
  int32_t waypointPresses_ = 0;
  // The file table index whose sending waits for the user's answer.
  int16_t pendingSend_ = -1;
};

class tCardInfoDialog : public tTemplateDialog<9> {
 public:
  enum : int16_t {
    kLabel = 0,
    kFormat = 1,
    kTitle = 2,
    kTotalCaption = 4,
    kTotalValue = 5,
    kFreeCaption = 6,
    kFreeValue = 7,
    kNotReady = 8,
  };

  tCardInfoDialog(const tDialogRef& parent, int16_t device);

  void Init() override;
  void OnUpdate() override;
  void OnControlChanged(int16_t index) override;
  void OnButtonPressed(int16_t index) override;
  void OnChildResult(int16_t result) override;

 private:
  int16_t device_;
  int16_t pending_ = 0;
};

class tUnformattedCardDialog : public tDialog {
 public:
  explicit tUnformattedCardDialog(const tWindowArgs& args);
  tUnformattedCardDialog(const tDialogRef& parent, int16_t device);

  void Init() override;
  void Paint() override {}
  void OnChildResult(int16_t result) override;

 private:
  int16_t device_ = -1;
};

// "Card <n mod 1000>", n from record 75 (1 when missing), which is then
// stored as n + 1 and committed.
tString NextCardLabel();

class tCardFormatErrorDialog : public tDialog {
 public:
  explicit tCardFormatErrorDialog(const tWindowArgs& args);

  void Init() override;
  void Paint() override;

 private:
  tString text_;
  int16_t textX_ = 0, textY_ = 0;
  int16_t iconWidth_ = 0;
};

tDialog* MakeBrowseFiles(const tWindowArgs& args);
tDialog* MakeUnformattedCard(const tWindowArgs& args);
tDialog* MakeCardFormatError(const tWindowArgs& args);

}  // namespace ui::screens::system
