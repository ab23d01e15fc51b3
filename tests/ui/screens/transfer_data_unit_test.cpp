// Transfer My Data on the whole unit: the direction question, the save to
// the card reader's FAT image by the real DataSearch (read back with
// mtools), the names refused before the card is asked, the overwrite
// question, the empty load list, a card that is missing, and EXIT while a
// transfer the scripted DataSearch never answers runs. Then the same on a
// card folder of the PC: save, replace, load, names in another case, and
// the read-only folder beside the program.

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
#include "search/data_search_messages.h"
#include "ui/framework/group_manager.h"
#include "ui/framework/page_manager.h"
#include "ui/screens/kit/screen_kit.h"
#include "ui/screens/system/transfer_data.h"

namespace transfer_data_test {
namespace {

using app::testing::tUnitRun;
using namespace screens_kit;
using T = ui::screens::system::tTransferDataDialog;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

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

std::string Image(const tUnitRun& unit) {
  return unit.Folder() + "/card.img";
}

// The bytes mdir says the image has free.
long FreeBytes(const tUnitRun& unit) {
  const std::string listing = Shell("mdir -i " + Image(unit) + " ::");
  const size_t end = listing.rfind(" bytes free");
  if (end == std::string::npos) return -1;
  std::string digits;
  for (size_t i = listing.rfind('\n', end) + 1; i < end; ++i) {
    if (std::isdigit(static_cast<unsigned char>(listing[i]))) digits += listing[i];
  }
  return digits.empty() ? -1 : std::stol(digits);
}

// The card reader's image, a FAT12 volume of kib KiB, holding the files
// given (name and content), and with full set one more that takes the room
// left.
bool StartWithImage(tUnitRun& unit, int kib = 2048,
                    const std::vector<std::pair<std::string, std::string>>& files = {},
                    bool full = false) {
  if (!Shell("mkfs.fat -F 12 -C " + Image(unit) + " " + std::to_string(kib)).empty() &&
      !std::ifstream(Image(unit))) {
    return false;
  }
  const std::string scratch = unit.Folder() + "/scratch";
  auto put = [&](const std::string& name, const std::string& content) {
    std::ofstream(scratch, std::ios::binary) << content;
    Shell("mcopy -i " + Image(unit) + " " + scratch + " ::/" + name);
  };
  for (const auto& [name, content] : files) put(name, content);
  if (full) {
    const long left = FreeBytes(unit);
    if (left > 0) put("FILLER.BIN", std::string(static_cast<size_t>(left), 'f'));
    if (FreeBytes(unit) != 0) return false;
  }
  std::ofstream(unit.SettingsFile()) << "[CARD READER]\nImage=" << Image(unit) << "\n";
  if (!unit.Start()) return false;
  return unit.RunUntil(20, [&] {
    bool mounted = false;
    RunOnUnitTask(unit, [&] {
      storage::tDeviceInfo info;
      storage::tFlashClient().GetDeviceInfo(0, info);
      mounted = info.mounted;
    });
    return mounted;
  });
}

// Opens the screen and answers its direction question.
void OpenIn(tUnitRun& unit, bool load) {
  ASSERT_TRUE(OpenById(unit, 1, ui::screens::system::kTransferDataWindow));
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Question");
  EXPECT_EQ(Flat(box.boxText), "Transfer data which way?");
  EXPECT_EQ(box.buttons, (std::vector<std::string>{"Save", "Load"}));
  EXPECT_EQ(box.focusedButton, 1);
  if (load) unit.Press(tUnitRun::kRight);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  ASSERT_EQ(ProbeFront(unit).id, ui::screens::system::kTransferDataWindow);
}

// "Save" with the name in the field: DOWN to the button, ENT.
void SaveAs(tUnitRun& unit, const std::string& name) {
  ASSERT_TRUE(WriteField(unit, T::kFileName, name));
  unit.Press(tUnitRun::kDown);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
}

bool AwaitBox(tUnitRun& unit, const std::string& text) {
  return unit.RunUntil(20, [&] {
    unit.Settle();
    const tWindowProbe w = ProbeFront(unit);
    return w.messageBox && Flat(w.boxText) == text;
  });
}

TEST(TransferData, SaveWritesTheFileAndRefusedNamesTouchNothing) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithImage(unit));
  OpenIn(unit, false);
  tWindowProbe w = ProbeFront(unit);
  EXPECT_TRUE(w.Control(T::kFileName)->visible);
  EXPECT_FALSE(w.Control(T::kFileList)->visible);
  EXPECT_TRUE(w.Control(T::kSave)->visible);
  EXPECT_EQ(w.Control(T::kFileName)->text.substr(0, 4), "Data");
  for (const std::string name : {"x y", "../x", "a/b", ""}) {
    SCOPED_TRACE(name);
    SaveAs(unit, name);
    w = ProbeFront(unit);
    ASSERT_TRUE(w.messageBox);
    EXPECT_EQ(Flat(w.boxText),
              "The file name you entered is not legal. The file name must not contain spaces "
              "and certain punctuation marks are not allowed.");
    unit.Press(tUnitRun::kExit);
    unit.Settle();
    unit.Press(tUnitRun::kUp);
    unit.Settle();
  }
  SaveAs(unit, "Data");
  ASSERT_TRUE(AwaitBox(unit, "User data saved successfully."));
  EXPECT_EQ(ProbeFront(unit).timeoutMs, 5000);
  ASSERT_EQ(unit.Close(), 0);
  const std::string listing = Shell("mdir -b -i " + Image(unit) + " ::");
  EXPECT_NE(listing.find("DATA.USR"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("X"), std::string::npos) << listing;
}

TEST(TransferData, OverwriteAsksAndNoStartsNothing) {
  tUnitRun unit;
  UseScriptedSearch(unit);
  ASSERT_TRUE(StartWithImage(unit, 2048, {{"DATA.USR", "old"}}));
  OpenIn(unit, false);
  SaveAs(unit, "DATA");
  tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(Upper(box.title), "DATA.USR");
  EXPECT_EQ(Flat(box.boxText), "File exists. Do you wish to overwrite?");
  EXPECT_EQ(box.focusedButton, 2);
  unit.Press(tUnitRun::kEnter);  // "No"
  unit.Settle();
  EXPECT_TRUE(Script().CommandsOf(search::kExportUserData).empty());
  // "Yes": the save starts with the file still there (the export replaces it).
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  ASSERT_TRUE(ProbeFront(unit).messageBox);
  unit.Press(tUnitRun::kLeft);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  const auto commands = Script().CommandsOf(search::kExportUserData);
  ASSERT_EQ(commands.size(), 1u);
  auto* request = dynamic_cast<const search::tExportUserDataRequest*>(commands[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->payload.flags, 15);
  EXPECT_EQ(request->payload.device, 0);
  EXPECT_EQ(request->payload.name.ToUtf8(), "DATA.usr");
  bool stillThere = false;
  RunOnUnitTask(unit, [&] {
    storage::tFlashClient flash;
    storage::tFileInfo info;
    for (int16_t n = 0; flash.GetFileInfo(n, info) == 0; ++n) {
      stillThere = stillThere || Upper(info.name.ToUtf8()) == "DATA.USR";
    }
  });
  EXPECT_TRUE(stillThere);
  // Busy: the gauge shows and EXIT does not leave.
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_TRUE(w.Control(T::kGauge)->visible);
  EXPECT_EQ(w.Control(T::kGauge)->label, "Saving");
  EXPECT_FALSE(w.Control(T::kSave)->enabled);
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_EQ(ProbeFront(unit).id, ui::screens::system::kTransferDataWindow);
  unit.Close();
}

// The card has no cluster left: "Yes" on the overwrite question starts the
// save, which cannot make the replacement, and the old file stays as it was.
TEST(TransferData, ASaveThatFailsOnAFullCardKeepsTheOldFile) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithImage(unit, 64, {{"DATA.USR", "old"}}, true));
  OpenIn(unit, false);
  SaveAs(unit, "DATA");
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(Flat(box.boxText), "File exists. Do you wish to overwrite?");
  unit.Press(tUnitRun::kLeft);  // "Yes"
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(AwaitBox(
      unit, "There is not enough space on the selected MMC card to store the user data."));
  EXPECT_EQ(ProbeFront(unit).title, "Error");
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  // Not busy: the gauge has gone and another save may start.
  const tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.id, ui::screens::system::kTransferDataWindow);
  EXPECT_FALSE(w.Control(T::kGauge)->visible);
  EXPECT_TRUE(w.Control(T::kSave)->enabled);
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(Shell("mtype -i " + Image(unit) + " ::DATA.USR"), "old");
  const std::string after = Shell("mdir -b -i " + Image(unit) + " ::");
  EXPECT_EQ(after.find("~"), std::string::npos) << after;
}

TEST(TransferData, NoFilesSavedDisablesLoad) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithImage(unit));
  OpenIn(unit, true);
  const tWindowProbe w = ProbeFront(unit);
  EXPECT_EQ(w.Control(T::kFileList)->entries, std::vector<std::string>{"No files saved"});
  EXPECT_FALSE(w.Control(T::kLoad)->enabled);
  EXPECT_FALSE(w.Control(T::kFileName)->visible);
  unit.Close();
}

TEST(TransferData, LoadListsUserDataFilesAndStartsTheImport) {
  tUnitRun unit;
  UseScriptedSearch(unit);
  ASSERT_TRUE(StartWithImage(unit, 2048, {{"TRIP.USR", "x"}, {"NOTES.TXT", "y"}}));
  OpenIn(unit, true);
  tWindowProbe w = ProbeFront(unit);
  ASSERT_EQ(w.Control(T::kFileList)->entries.size(), 1u);
  EXPECT_EQ(Upper(w.Control(T::kFileList)->entries[0]), "TRIP.USR");
  EXPECT_TRUE(w.Control(T::kLoad)->enabled);
  unit.Press(tUnitRun::kDown);
  unit.Press(tUnitRun::kEnter);
  unit.Settle();
  const auto commands = Script().CommandsOf(search::kImportUserData);
  ASSERT_EQ(commands.size(), 1u);
  auto* request = dynamic_cast<const search::tImportUserDataRequest*>(commands[0].request.Get());
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(Upper(request->payload.name.ToUtf8()), "TRIP.USR");
  EXPECT_EQ(request->payload.device, 0);
  w = ProbeFront(unit);
  EXPECT_EQ(w.Control(T::kGauge)->label, "Loading");
  unit.Close();
}

// ---- A card folder: a removable drive of the PC, the emulator's usual card ----------------

namespace fs = std::filesystem;

std::string CardFolder(const tUnitRun& unit) {
  return unit.Folder() + "/media/CARD";
}

// The names in the card folder, sorted.
std::vector<std::string> FolderNames(const tUnitRun& unit) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CardFolder(unit))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts the unit with a removable drive, the folder media/CARD beside it,
// holding the files given (name and content), and waits until the drive is
// mounted.
bool StartWithCardFolder(tUnitRun& unit, const std::vector<std::pair<std::string, std::string>>& files = {}) {
  fs::create_directories(CardFolder(unit));
  for (const auto& [name, content] : files) std::ofstream(CardFolder(unit) + "/" + name, std::ios::binary) << content;
  std::ofstream(unit.SettingsFile()) << "[REMOVABLE MEDIA]\nFolders=" << unit.Folder()
                                     << "/media\nMountPointsOnly=0\n";
  if (!unit.Start()) return false;
  return unit.RunUntil(20, [&] {
    bool mounted = false;
    RunOnUnitTask(unit, [&] {
      storage::tDeviceInfo info;
      storage::tFlashClient().GetDeviceInfo(2, info);
      mounted = info.kind == storage::kDriveKind && info.present && info.mounted;
    });
    return mounted;
  });
}

const tMercatorPos kCamp{5030000, -1370000};

TEST(TransferDataOnACardFolder, SaveAsksBeforeReplacingAndALoadRestoresTheWaypoints) {
  tUnitRun unit;
  ASSERT_EQ(SeedWaypoints(unit, {{"CAMP", kCamp}}).size(), 1u);
  ASSERT_TRUE(StartWithCardFolder(unit));
  OpenIn(unit, false);
  SaveAs(unit, "Data");
  ASSERT_TRUE(AwaitBox(unit, "User data saved successfully."));
  unit.Press(tUnitRun::kExit);
  unit.Settle();
  EXPECT_EQ(FolderNames(unit), std::vector<std::string>{"Data.usr"});
  const std::string first = FileText(CardFolder(unit) + "/Data.usr");
  ASSERT_FALSE(first.empty());

  // Again: the file is known by its name, and stays until the answer.
  SaveAs(unit, "Data");
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "Data.usr");
  EXPECT_EQ(Flat(box.boxText), "File exists. Do you wish to overwrite?");
  EXPECT_EQ(FileText(CardFolder(unit) + "/Data.usr"), first);
  unit.Press(tUnitRun::kLeft);  // "Yes"
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(AwaitBox(unit, "User data saved successfully."));
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_EQ(FolderNames(unit), std::vector<std::string>{"Data.usr"});
  EXPECT_EQ(FileText(CardFolder(unit) + "/Data.usr").size(), first.size());

  // Another unit, without the waypoint, loads the file from its card folder.
  tUnitRun other;
  ASSERT_TRUE(StartWithCardFolder(other, {{"Data.usr", first}}));
  OpenIn(other, true);
  const tWindowProbe w = ProbeFront(other);
  EXPECT_EQ(w.Control(T::kFileList)->entries, std::vector<std::string>{"Data.usr"});
  other.Press(tUnitRun::kDown);
  other.Press(tUnitRun::kEnter);
  ASSERT_TRUE(AwaitBox(other, "User data loaded successfully."));
  ASSERT_EQ(other.Close(), 0);
  EXPECT_EQ(ReadWaypointNames(other), std::vector<std::string>{"CAMP"});
}

// The card's file system takes a name in any case as the same name: the
// save asks about the file there and replaces it, leaving one file.
TEST(TransferDataOnACardFolder, ANameDifferingInCaseOnlyIsTheSameFile) {
  tUnitRun unit;
  ASSERT_TRUE(StartWithCardFolder(unit, {{"DATA.USR", "old"}}));
  OpenIn(unit, false);
  SaveAs(unit, "DATA");
  const tWindowProbe box = ProbeFront(unit);
  ASSERT_TRUE(box.messageBox);
  EXPECT_EQ(box.title, "DATA.USR");
  EXPECT_EQ(Flat(box.boxText), "File exists. Do you wish to overwrite?");
  unit.Press(tUnitRun::kLeft);  // "Yes"
  unit.Press(tUnitRun::kEnter);
  ASSERT_TRUE(AwaitBox(unit, "User data saved successfully."));
  ASSERT_EQ(unit.Close(), 0);
  const std::vector<std::string> names = FolderNames(unit);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(Upper(names[0]), "DATA.USR");
  EXPECT_NE(FileText(CardFolder(unit) + "/" + names[0]), "old");
}

// The unit's card folder beside the program is the PC's, read only: a save
// there says so instead of blaming the space.
TEST(TransferDataOnACardFolder, AReadOnlyFolderRefusesTheSaveAsWriteProtected) {
  tUnitRun unit;
  fs::create_directories(unit.Folder() + "/Maps0");
  std::ofstream(unit.Folder() + "/Maps0/KEEP.TXT") << "keep";
  ASSERT_TRUE(unit.Start());
  OpenIn(unit, false);
  SaveAs(unit, "Data");
  ASSERT_TRUE(AwaitBox(unit, "The selected MMC card is write protected. The user data could not be saved."));
  EXPECT_EQ(ProbeFront(unit).title, "Error");
  ASSERT_EQ(unit.Close(), 0);
  EXPECT_FALSE(fs::exists(unit.Folder() + "/Maps0/Data.usr"));
}

}  // namespace
}  // namespace transfer_data_test
