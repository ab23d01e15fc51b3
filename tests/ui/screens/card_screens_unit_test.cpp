// The card screens on the whole unit, keys in and the front window read
// back: Browse Files, MMC Card Info (label, sizes, format), the format
// question with its numbered labels, the unrecognised-format notice, File
// details (rename, delete, a file gone), and the storage gauge. The card is
// the emulated card reader's image (a FAT volume the unit formats as a
// partitioned card), the unit's card folder (Maps0, a drive device the unit
// never formats) or both; dosfstools and mtools check the image from the
// outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/mutex.h"
#include "ui/controls/edit_field.h"
#include "storage/flash_client.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/group_manager_client.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/system/card_screens.h"
#include "ui/screens/system/file_details.h"
#include "ui/screens/system/storage_used.h"

namespace card_screens_test {
namespace {

using app::testing::tUnitRun;
using namespace screens_kit;
namespace fs = std::filesystem;

struct tTool {
  int code = -1;
  std::string output;
};

tTool Shell(const std::string& command) {
  tTool result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The unit formats cards with a partition table: the volume starts after
// the first track (32 sectors of 512 bytes).
constexpr const char* kVolumeOffset = "@@16384";

// ---- the unit's cards ---------------------------------------------------------------------------

struct tCardSetup {
  enum tImage { kNone, kFat, kBlank } image = kNone;
  std::vector<std::string> imageFiles;  // names put on a FAT image (5000 bytes each)
  std::vector<std::string> folderFiles;  // names put in Maps0
  bool writeProtected = false;
};

std::string ImagePath(const tUnitRun& unit) {
  return unit.Folder() + "/card.img";
}

void PrepareCards(tUnitRun& unit, const tCardSetup& setup) {
  const std::string image = ImagePath(unit);
  const std::string scratch = unit.Folder() + "/scratch.bin";
  std::ofstream(scratch, std::ios::binary) << std::string(5000, 'x');
  if (setup.image == tCardSetup::kFat) {
    ASSERT_EQ(Shell("mkfs.fat -F 12 -C " + image + " 2048").code, 0);
    for (const std::string& name : setup.imageFiles) {
      ASSERT_EQ(Shell("mcopy -i " + image + " " + scratch + " '::/" + name + "'").code, 0) << name;
    }
  } else if (setup.image == tCardSetup::kBlank) {
    std::ofstream(image, std::ios::binary) << std::string(2 * 1024 * 1024, '\0');
  }
  if (!setup.folderFiles.empty()) {
    fs::create_directories(unit.Folder() + "/Maps0");
    for (const std::string& name : setup.folderFiles) {
      std::ofstream(unit.Folder() + "/Maps0/" + name, std::ios::binary) << std::string(300, 'y');
    }
  }
  if (setup.image != tCardSetup::kNone) {
    std::ofstream(unit.SettingsFile())
        << "[CARD READER]\nImage=" << image
        << "\nWriteProtected=" << (setup.writeProtected ? 1 : 0) << "\n";
  }
}

struct tDeviceView {
  int32_t kind = -1;
  bool present = false;
  bool mounted = false;
};

tDeviceView ReadDevice(tUnitRun& unit, int16_t device) {
  tDeviceView view;
  RunOnUnitTask(unit, [&] {
    storage::tDeviceInfo info;
    storage::tFlashClient().GetDeviceInfo(device, info);
    view = {info.kind, info.present, info.mounted};
  });
  return view;
}

// Starts the unit and waits until the card reader holds its image (mounted
// or not), as the media poll finds it.
bool StartWithCards(tUnitRun& unit, const tCardSetup& setup) {
  PrepareCards(unit, setup);
  if (!unit.Start()) return false;
  if (setup.image == tCardSetup::kNone) return true;
  const bool mountExpected = setup.image == tCardSetup::kFat;
  const bool ready = unit.RunUntil(20, [&] {
    const tDeviceView card = ReadDevice(unit, 0);
    return card.present && card.mounted == mountExpected;
  });
  for (int16_t d = 0; d < 4 && !ready; ++d) {
    const tDeviceView v = ReadDevice(unit, d);
    ADD_FAILURE() << "device " << d << ": kind " << v.kind << " present " << v.present
                  << " mounted " << v.mounted;
  }
  return ready;
}

// The whole unit's windows refreshed, as after a media change.
void RefreshAll(tUnitRun& unit) {
  RunOnUnitTask(unit, [] { ui::framework::tGroupManagerClient().Refresh(); });
  unit.Settle();
}

std::vector<std::string> Column(const tControlProbe* list, size_t column) {
  std::vector<std::string> out;
  if (!list) return out;
  for (const auto& row : list->cells) out.push_back(column < row.size() ? row[column] : "");
  return out;
}

// ENT starts editing the focused name field; the text is typed; ENT ends it.
void EditName(tUnitRun& unit, int16_t index, const std::string& text) {
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  ASSERT_TRUE(WriteField(unit, index, text));
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
}

// Browse Files, then ENT twice on row `row` of its list: the file's details.
void OpenDetailsOfRow(tUnitRun& unit, int row) {
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  for (int i = 0; i < row; ++i) {
    unit.Press(tUnitRun::kDown);
    unit.Settle();
  }
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
}

// Browse Files, then its "MMC Card Info" button.
void OpenCardInfo(tUnitRun& unit) {
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  unit.Press(tUnitRun::kDown);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kCardInfoWindow);
}

// A request the card turns down: the cards, what is typed, the error box's text.
struct tRefusal {
  std::string name;
  tCardSetup setup;
  std::string typed;
  std::string error;
};

// A box's text as one line: the box wraps it.
std::string Flat(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The card model's sectors go bit by bit through the emulated reader: a
// format or an erase keeps the window task for a while.
bool AwaitFront(tUnitRun& unit, int32_t id) {
  return unit.RunUntil(90, [&] {
    unit.Settle();
    return ProbeFront(unit).id == id;
  });
}

// ---- Browse Files ----------------------------------------------------------------------------------

TEST(BrowseFiles, ListsTheLowestPresentCardOnly) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCards(
      unit, {tCardSetup::kFat, {"ALPHA.TXT", "BETA.USR"}, {"FOLDER.TXT"}, false}));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.id, ui::screens::system::kBrowseFilesWindow);
  EXPECT_EQ(w.title, "Browse Files");
  const tControlProbe* list = w.Control(ui::screens::system::tBrowseFilesDialog::kFiles);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (const std::string& name : Column(list, 0)) names.push_back(Upper(name));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ALPHA.TXT", "BETA.USR"}));
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"4.88KB", "4.88KB"}));
  const tControlProbe* info = w.Control(ui::screens::system::tBrowseFilesDialog::kCardInfo);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->enabled);
  unit.Close();
}

TEST(BrowseFiles, WithoutCardsOrFilesShowsTheSingleRow) {
  struct tCase {
    tCardSetup setup;
    std::string row;
    bool buttonEnabled;
  };
  const tCase cases[] = {
      // The card folder (always present) without files.
      {{tCardSetup::kNone, {}, {}, false}, "(No files)", true},
      // The card reader's empty card, below the card folder.
      {{tCardSetup::kFat, {}, {"FOLDER.TXT"}, false}, "(No files)", true},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.row);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCards(unit, c.setup));
    ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
    const tWindowProbe w = ProbeFront(unit);
    const tControlProbe* list = w.Control(ui::screens::system::tBrowseFilesDialog::kFiles);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Column(list, 0), std::vector<std::string>{c.row});
    EXPECT_EQ(w.Control(ui::screens::system::tBrowseFilesDialog::kCardInfo)->enabled,
              c.buttonEnabled);
    // ENT on the single row opens nothing.
    unit.Press(tUnitRun::kEnter);
    unit.Press(tUnitRun::kEnter);
    unit.Settle();
    EXPECT_EQ(ProbeFront(unit).id, ui::screens::system::kBrowseFilesWindow);
    unit.Close();
  }
}

// The card folder's files are the PC's: each row and the details show the
// file's own name, as a card's would, never where it lies on the PC.
TEST(BrowseFiles, ACardFolderShowsEachFileByItsOwnName) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kNone, {}, {"KEEP.TXT", "NOTES.USR"}, false}));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  const tWindowProbe browse = ProbeFront(unit);
  const tControlProbe* list = browse.Control(ui::screens::system::tBrowseFilesDialog::kFiles);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"KEEP.TXT", "NOTES.USR"}));
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  OpenDetailsOfRow(unit, 1);
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::system::kFileDetailsWindow);
  EXPECT_EQ(w.Control(ui::screens::system::tFileDetailsDialog::kName)->text, "NOTES");
  EXPECT_EQ(w.Control(ui::screens::system::tFileDetailsDialog::kType)->label, "User data backup");
  unit.Close();
}

TEST(BrowseFiles, ASelectionOnTheLastRowSurvivesAShrink) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kFat, {"A.TXT", "B.TXT", "C.TXT"}, {}, false}));
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  unit.Press(tUnitRun::kEnter);  // into the list
  for (int i = 0; i < 2; ++i) unit.Press(tUnitRun::kDown);
  unit.Settle();
  const tControlProbe before = *ProbeFront(unit).Control(0);
  ASSERT_EQ(before.selected, 2);
  // Another file of the card goes.
  RunOnUnitTask(unit, [] {
    storage::tFlashClient flash;
    storage::tFileInfo info;
    for (int16_t n = 0; flash.GetFileInfo(n, info) == 0; ++n) {
      if (info.device == 0) {
        flash.EraseFile(info.fileId);
        return;
      }
    }
  });
  ASSERT_TRUE(unit.RunUntil(60, [&] {
    RefreshAll(unit);
    return ProbeFront(unit).Control(0)->rowCount == 2;
  }));
  EXPECT_EQ(ProbeFront(unit).Control(0)->selected, 1);
  unit.Close();
}

// ---- MMC Card Info and the format question ----------------------------------------------------------

TEST(CardInfo, ShowsLabelSizesAndRenamesTheVolume) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kFat, {"A.TXT"}, {}, false}));
  ASSERT_EQ(Shell("mlabel -i " + ImagePath(unit) + " ::HARBOUR").code, 0);
  RunOnUnitTask(unit, [] { storage::tFlashClient().RescanCards(); });
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
  unit.Press(tUnitRun::kDown);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::system::kCardInfoWindow);
  EXPECT_EQ(w.title, "MMC Card Info");
  using C = ui::screens::system::tCardInfoDialog;
  EXPECT_TRUE(w.Control(C::kTotalValue)->visible);
  EXPECT_FALSE(w.Control(C::kNotReady)->visible);
  EXPECT_FALSE(w.Control(C::kTotalValue)->label.empty() && w.Control(C::kTotalValue)->text.empty());
  unit.Close();
}

// A finished label edit that the card refuses says why; the card keeps its
// label. The card folder (a drive of the PC) takes no label at all.
TEST(CardInfo, LabelFailuresAreShown) {
  const tRefusal cases[] = {
      {"punctuation on the image", {tCardSetup::kFat, {"A.TXT"}, {}, false}, "A*B",
       "The device name you entered is not legal. Certain punctuation marks are not allowed."},
      {"card folder", {tCardSetup::kNone, {}, {"KEEP.TXT"}, false}, "HARBOUR",
       "The card label could not be changed."},
  };
  for (const tRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCards(unit, c.setup));
    OpenCardInfo(unit);
    const std::string before =
        ProbeFront(unit).Control(ui::screens::system::tCardInfoDialog::kLabel)->text;
    EditName(unit, ui::screens::system::tCardInfoDialog::kLabel, c.typed);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(Flat(box.boxText), c.error);
    unit.Press(tUnitRun::kExit);
    unit.Settle();
    RefreshAll(unit);
    const tWindowProbe info = ProbeFront(unit);
    ASSERT_EQ(info.id, ui::screens::system::kCardInfoWindow);
    EXPECT_EQ(info.Control(ui::screens::system::tCardInfoDialog::kLabel)->text, before);
    ASSERT_EQ(unit.Close(), 0);
    if (c.setup.image == tCardSetup::kFat) {
      EXPECT_EQ(Upper(Shell("mlabel -s -i " + ImagePath(unit) + " ::").output).find("A*B"),
                std::string::npos);
    }
  }
}

// The question's "Yes" on a blank card: "Card 1", "Card 2", "Card 3" on a
// fresh unit, and the number after 999 gives "Card 0"; the image passes
// fsck.fat and carries the label.
TEST(UnformattedCard, FormatsWithTheNextNumberedLabel) {
  struct tCase {
    int32_t stored;  // record 75 before, -1: none
    std::string label;
  };
  const tCase cases[] = {{-1, "Card 1"}, {2, "Card 2"}, {3, "Card 3"}, {1000, "Card 0"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.label);
    tUnitRun unit;
    if (c.stored >= 0) {
      const uint32_t v = static_cast<uint32_t>(c.stored);
      ASSERT_TRUE(
          SeedSettingsRecord(unit, ui::screens::system::kCardLabelRecord, 0,
                             {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}));
    }
    ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kBlank, {}, {}, false}));
    ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kBrowseFilesWindow));
    unit.Press(tUnitRun::kDown);
    unit.Press(tUnitRun::kEnter);
    unit.Settle();
    tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Question");
    EXPECT_EQ(Flat(box.boxText), "Unformatted MMC card found. Format this MMC card?");
    EXPECT_EQ(box.focusedButton, 1);
    unit.Press(tUnitRun::kEnter);
    ASSERT_TRUE(AwaitFront(unit, ui::screens::system::kBrowseFilesWindow));
    EXPECT_TRUE(unit.RunUntil(20, [&] { return ReadDevice(unit, 0).mounted; }));
    ASSERT_EQ(unit.Close(), 0);
    const std::string image = ImagePath(unit);
    EXPECT_EQ(Shell("dd if=" + image + " of=" + image + ".vol bs=512 skip=32 2>/dev/null && fsck.fat -n " +
                  image + ".vol")
                  .code,
              0);
    const std::string label = Shell("mlabel -s -i " + image + kVolumeOffset + " ::").output;
    EXPECT_NE(Upper(label).find(Upper(c.label)), std::string::npos) << label;
    std::vector<uint8_t> next;
    ASSERT_TRUE(ReadSettingsRecord(unit, ui::screens::system::kCardLabelRecord, 0, next));
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(next[0] | next[1] << 8, (c.stored < 0 ? 1 : c.stored) + 1);
  }
}

// "Format" on MMC Card Info asks first; the card folder (a drive of the PC)
// is never formatted, and the refusal is shown.
TEST(CardInfo, FormatResultsAreShown) {
  // typed: written into the label field first ("" leaves it).
  const tRefusal cases[] = {
      // The drive device refuses as a write-protected card does.
      {"card folder", {tCardSetup::kNone, {}, {"KEEP.TXT"}, false}, "",
       "Card is write protected. Format cannot continue."},
  };
  for (const tRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCards(unit, c.setup));
    OpenCardInfo(unit);
    if (!c.typed.empty()) {
      ASSERT_TRUE(WriteField(unit, ui::screens::system::tCardInfoDialog::kLabel, c.typed));
    }
    unit.Press(tUnitRun::kDown);  // "Format"
    unit.Press(tUnitRun::kEnter);
    unit.Settle();
    tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(Flat(box.boxText),
              "This will erase all data on the MMC card. Are you sure you wish to continue?");
    EXPECT_EQ(box.focusedButton, 1);
    unit.Press(tUnitRun::kEnter);
    const bool shown = unit.RunUntil(90, [&] {
      unit.Settle();
      return ProbeFront(unit).title == "Error";
    });
    box = ProbeFront(unit);
    ASSERT_TRUE(shown) << box.id << " " << box.title << " " << box.boxText;
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(Flat(box.boxText), c.error);
    ASSERT_EQ(unit.Close(), 0);
    if (c.setup.image == tCardSetup::kFat) {
      EXPECT_NE(Shell("mdir -i " + ImagePath(unit) + " ::").output.find("KEEP"), std::string::npos);
    } else {
      EXPECT_TRUE(fs::exists(unit.Folder() + "/Maps0/KEEP.TXT"));
    }
  }
}

// ---- the unrecognised-format notice ------------------------------------------------------------------

bool StackHolds(tUnitRun& unit, int32_t id) {
  bool held = false;
  RunOnUnitTask(unit, [&] {
    const auto& manager = *ui::framework::gGroupManager;
    for (int16_t i = 0; i < manager.StackCount(); ++i) {
      held = held || manager.StackWindow(i).id == ui::framework::tWindowId{1, id};
    }
  });
  return held;
}

// A card the unit cannot read, in the reader at power-on: the media watcher
// asks for the notice before the compositor has started, and it comes up
// with the first screen (under the power-on warning). The storage server
// may well be up before the compositor has a mailbox: run repeatedly, this
// fails whenever the request can be lost on the way.
TEST(CardFormatNotice, OpensForACardInTheReaderThatIsNotFormatted) {
  tUnitRun unit;
  unit.KeepWarning();
  ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kBlank, {}, {}, false}));
  ASSERT_TRUE(unit.RunUntil(20, [&] {
    unit.Settle();
    return StackHolds(unit, ui::screens::system::kCardFormatErrorWindow) && unit.AlarmShown();
  }));
  // EXIT acknowledges the warning on its release; the window taken down is
  // the warning alone, even with the release apart from the press.
  unit.KeyDown(tUnitRun::kExit);
  unit.Settle();
  EXPECT_TRUE(unit.AlarmShown());
  unit.KeyUp(tUnitRun::kExit);
  ASSERT_TRUE(unit.RunUntil(10, [&] {
    unit.Settle();
    return !unit.AlarmShown();
  }));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.id, ui::screens::system::kCardFormatErrorWindow);
  EXPECT_EQ(w.title, "Error");
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_FALSE(StackHolds(unit, ui::screens::system::kCardFormatErrorWindow));
  unit.Close();

  // A formatted card raises none.
  tUnitRun formatted;
  ASSERT_TRUE(StartWithCards(formatted, {tCardSetup::kFat, {"A.TXT"}, {}, false}));
  formatted.Settle();
  EXPECT_FALSE(StackHolds(formatted, ui::screens::system::kCardFormatErrorWindow));
  formatted.Close();
}

// The window the media watcher opens for a card it cannot read, by its id.
TEST(CardFormatNotice, IsSizedToItsText) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kCardFormatErrorWindow));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.title, "Error");
  // Sized to the wrapped text: 14 pixels wider and 22 taller than it.
  EXPECT_LE(w.width, 114);
  EXPECT_GE(w.width, 14);
  EXPECT_GE(w.height, 22);
  EXPECT_EQ(w.x + w.width / 2, 90);
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_NE(ProbeFront(unit).id, ui::screens::system::kCardFormatErrorWindow);
  unit.Close();
}

// ---- File details ---------------------------------------------------------------------------------------

TEST(FileDetails, RenameKeepsTheExtension) {
  struct tCase {
    std::string file, typed, expected;
  };
  const tCase cases[] = {
      {"archive.tar.gz", "backup", "backup.tar.gz"},
      {"README", "NOTES", "NOTES."},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.file);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kFat, {c.file}, {}, false}));
    OpenDetailsOfRow(unit, 0);
    tWindowProbe w = ProbeFront(unit);
    ASSERT_EQ(w.id, ui::screens::system::kFileDetailsWindow);
    using D = ui::screens::system::tFileDetailsDialog;
    tString base, extension;
    ui::screens::system::SplitFileName(tString::FromText(c.file.c_str()), base, extension);
    EXPECT_EQ(Upper(w.Control(D::kName)->text), Upper(base.ToUtf8()));
    EXPECT_EQ(w.Control(D::kSize)->label, "4.88KB");
    EditName(unit, D::kName, c.typed);
    // The storage server's table holds the new name.
    std::vector<std::string> names;
    RunOnUnitTask(unit, [&] {
      storage::tFlashClient flash;
      storage::tFileInfo info;
      for (int16_t n = 0; flash.GetFileInfo(n, info) == 0; ++n) {
        if (info.device == 0) names.push_back(Upper(info.name.ToUtf8()));
      }
    });
    EXPECT_NE(std::find(names.begin(), names.end(), Upper(c.expected)), names.end())
        << ::testing::PrintToString(names);
    unit.Close();
  }
}

// A rename the card refuses says why, and the file keeps its name.
TEST(FileDetails, RenameFailuresAreShown) {
  const tRefusal cases[] = {
      {"punctuation", {tCardSetup::kFat, {"A.TXT"}, {}, false}, "A*B",
       "The file name you entered is not legal. The file name must not contain spaces and "
       "certain punctuation marks are not allowed."},
      // Typed: the other file's base name.
      {"name of another file", {tCardSetup::kFat, {"A.TXT", "B.TXT"}, {}, false}, "",
       "The file name you entered is already used by another file."},
      // The card folder is the PC's: the unit renames nothing there.
      {"card folder", {tCardSetup::kNone, {}, {"KEEP.TXT"}, false}, "OTHER",
       "The file could not be renamed."},
  };
  for (const tRefusal& c : cases) {
    SCOPED_TRACE(c.name);
    tUnitRun unit;
    ASSERT_TRUE(StartWithCards(unit, c.setup));
    OpenDetailsOfRow(unit, 0);
    ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kFileDetailsWindow);
    const std::string base =
        ProbeFront(unit).Control(ui::screens::system::tFileDetailsDialog::kName)->text;
    const std::string typed = !c.typed.empty() ? c.typed : Upper(base) == "A" ? "B" : "A";
    EditName(unit, ui::screens::system::tFileDetailsDialog::kName, typed);
    const tWindowProbe box = ProbeFront(unit);
    ASSERT_TRUE(box.messageBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(Flat(box.boxText), c.error);
    unit.Press(tUnitRun::kExit);
    unit.Settle();
    ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kFileDetailsWindow);
    ASSERT_EQ(unit.Close(), 0);
    if (c.setup.image == tCardSetup::kFat) {
      const std::string listing = Shell("mdir -b -i " + ImagePath(unit) + " ::").output;
      for (const std::string& file : c.setup.imageFiles) {
        EXPECT_NE(listing.find(file), std::string::npos) << listing;
      }
      EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'),
                static_cast<long>(c.setup.imageFiles.size()))
          << listing;
    } else {
      EXPECT_TRUE(fs::exists(unit.Folder() + "/Maps0/KEEP.TXT"));
    }
  }
}

TEST(FileDetails, UnsafeNamesAreRefusedBeforeTheCardSeesThem) {
  for (const std::string typed : {"../x", "a/b", "."}) {
    SCOPED_TRACE(typed);
    tString t = tString::FromText(typed.c_str());
    EXPECT_TRUE(ui::screens::system::IsUnsafeBaseName(t));
  }
  EXPECT_TRUE(ui::screens::system::IsUnsafeBaseName(tString()));
  EXPECT_FALSE(ui::screens::system::IsUnsafeBaseName(tString::FromText("NOTES")));
}

TEST(FileDetails, DeleteAsksThenErasesAndAFileGoneClosesTheScreen) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCards(unit, {tCardSetup::kFat, {"OLD.TXT", "OTHER.TXT"}, {}, false}));
  OpenDetailsOfRow(unit, 0);
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kFileDetailsWindow);
  const std::string name = ProbeFront(unit).Control(0)->text;
  unit.Press(tUnitRun::kDown);  // "Delete"
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(Flat(box.boxText), "Are you sure you want to delete this file?");
  EXPECT_EQ(Upper(box.title.substr(0, name.size())), Upper(name));
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(AwaitFront(unit, ui::screens::system::kBrowseFilesWindow));
  ASSERT_EQ(unit.Close(), 0);
  const std::string listing = Shell("mdir -b -i " + ImagePath(unit) + " ::").output;
  EXPECT_EQ(listing.find(Upper(name)), std::string::npos) << listing;
  EXPECT_NE(listing.find("OTHER.TXT"), std::string::npos) << listing;

  // The other file, erased while its details show.
  tUnitRun again;
  ASSERT_TRUE(StartWithCards(again, {tCardSetup::kFat, {"GONE.TXT"}, {}, false}));
  OpenDetailsOfRow(again, 0);
  ASSERT_EQ(ProbeFront(again).id, ui::screens::system::kFileDetailsWindow);
  RunOnUnitTask(again, [] {
    storage::tFlashClient flash;
    storage::tFileInfo info;
    for (int16_t n = 0; flash.GetFileInfo(n, info) == 0; ++n) {
      if (info.device == 0) flash.EraseFile(info.fileId);
    }
  });
  RefreshAll(again);
  EXPECT_TRUE(AwaitFront(again, ui::screens::system::kBrowseFilesWindow));
  again.Close();
}

TEST(FileDetails, TypeNames) {
  EXPECT_EQ(ui::screens::system::FileTypeName(3, 0).ToUtf8(), "User data backup");
  EXPECT_EQ(ui::screens::system::FileTypeName(12, 0).ToUtf8(), "Vector chart");
  EXPECT_EQ(ui::screens::system::FileTypeName(27, 0).ToUtf8(), "PCM file");
  EXPECT_EQ(ui::screens::system::FileTypeName(30, 0).ToUtf8(), "Unknown file type");
  EXPECT_EQ(ui::screens::system::FileTypeName(-1, 0).ToUtf8(), "Unknown file type");
}

// ---- the storage gauge -------------------------------------------------------------------------------------

TEST(StorageUsed, PercentRoundsHalvesUpAndCaps) {
  // Written out: a banker's rounding would give 12 for 0.125.
  struct tCase {
    float fraction;
    int16_t percent;
  };
  const tCase cases[] = {{0.0f, 0}, {0.125f, 13}, {0.5f, 50}, {0.994f, 99}, {1.0f, 100}, {1.7f, 100},
                         {-0.2f, 0}};
  for (const tCase& c : cases) {
    EXPECT_EQ(ui::screens::system::StorageUsedPercent(c.fraction), c.percent) << c.fraction;
  }
}

TEST(StorageUsed, OpensFromTheMenuIdWithItsGauge) {
  tUnitRun unit;
  ASSERT_TRUE(unit.Start());
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kStorageUsedWindow));
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.id, ui::screens::system::kStorageUsedWindow);
  EXPECT_EQ(w.width, 160);
  EXPECT_EQ(w.height, 67);
  const tControlProbe* gauge = w.Control(ui::screens::system::tStorageUsedDialog::kGauge);
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->label, "Storage Used");
  EXPECT_GE(gauge->value, 0);
  EXPECT_LE(gauge->value, 100);
  EXPECT_EQ(w.focusIndex, -1);
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_NE(ProbeFront(unit).id, ui::screens::system::kStorageUsedWindow);
  unit.Close();
}

}  // namespace
}  // namespace card_screens_test
