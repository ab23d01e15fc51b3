/*
 * Checks the rules for file names and file types, the factory that makes storage devices, the
 * state of a drive device that holds no files yet, and the map folder list written to a stream and
 * read back. Tables of inputs and expected results drive the name and extension checks. The device
 * tests take a reference from a factory and then ask everything through it. The tests share no
 * state, so they can run in any order.
 */
#include "storage/storage_device.h"

#include <gtest/gtest.h>

#include "kernel/stream.h"
#include "storage/drive_device.h"
#include "storage/file_types.h"

namespace storage {
namespace {

TEST(LegalFileName, LettersDigitsAndTheListedMarksPassOthersFail) {
  struct Case {
    const char* utf8;
    int32_t result;
  };
  const Case cases[] = {
      {"Track_01.usr", kNameLegal},
      {"\xC3\x84rger.txt", kNameLegal},  // a Latin letter with a diacritic
      {"My Data", kNameLegal},
      {"\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0", kNameLegal},  // Cyrillic letters, bank 1
      {" 0123456789_^$~!#%&-{}@'`", kNameLegal},
      {"", kNameLegal},
      {"a*b", kNameIllegal},
      {"a/b", kNameIllegal},
      {"a:b", kNameIllegal},
      {"a\\b", kNameIllegal},
      {"a+b", kNameIllegal},
      {"a\"b", kNameIllegal},
      {"\xC3\x97", kNameIllegal},  // the multiplication sign is no letter
  };
  for (const Case& c : cases) {
    // Names the input in a failure message, since one expectation serves the whole table.
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(CheckLegalFileName(tString::FromUtf8(c.utf8)), c.result);
  }
  // A NUL character is never part of a name.
  tString withNul = tString::FromText("ab");
  // Put in afterwards because a NUL inside a literal would end a C string early.
  withNul.SetAt(1, CharUnit('\0'));
  EXPECT_EQ(CheckLegalFileName(withNul), kNameIllegal);
}

TEST(DeviceFactory, SlotTableGivesKindsAndInstancesCountPerKind) {
  tDeviceFactory factory;
  // -1 and 4 lie just outside the four slots and give an empty reference.
  EXPECT_FALSE(factory.Create(-1, 0));
  EXPECT_FALSE(factory.Create(4, 4));
  tStorageDeviceRef first = factory.Create(1, 1);
  tStorageDeviceRef second = factory.Create(2, 2);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->Kind(), kDriveKind);
  // Instance and device index differ: the first drive sits at index 1 but is instance 0, the next
  // at index 2 is instance 1.
  EXPECT_EQ(first->Instance(), 0);
  EXPECT_EQ(first->DeviceIndex(), 1);
  EXPECT_EQ(second->Instance(), 1);
  EXPECT_EQ(second->DeviceIndex(), 2);
  // Another factory (and so another kind's count) starts at 0 again.
  tDeviceFactory other({kDriveKind, kDriveKind, kDriveKind, kDriveKind});
  // The first factory has already given out 0 and 1, so a count shared between factories would
  // give 2 here.
  EXPECT_EQ(other.Create(3, 0)->Instance(), 0);
}

TEST(DeviceFactory, DriveDeviceStartsAbsentWithItsDefaults) {
  tDeviceFactory factory;
  tStorageDeviceRef device = factory.Create(1, 1);
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->IsPresent());
  // Mounted is true even while the drive is absent, so it does not show that a medium is there.
  EXPECT_TRUE(device->IsMounted());
  EXPECT_EQ(device->FileSlotCount(), 1024);
  EXPECT_EQ(device->SectorSize(), 16384);
  EXPECT_TRUE(device->IsCacheable());
  EXPECT_EQ(device->GetAllocationUnit(), 8192);
  int32_t format = -1;
  device->GetFormatKind(format);
  EXPECT_EQ(format, kFormatHostFiles);
  // Nothing at any index yet.
  for (int16_t index : {int16_t{-1}, int16_t{0}, int16_t{1023}, int16_t{1024}}) {
    // With 1024 slots, 0 and 1023 are the first and last, and -1 and 1024 fall just outside. Both
    // kinds must give the same harmless answers.
    EXPECT_EQ(device->GetFileTag(index), -1);
    EXPECT_TRUE(device->GetFileName(index).IsEmpty());
    EXPECT_EQ(device->ReadBlock(index, 0), nullptr);
  }
  tCardInfo info;
  // Set beforehand so that the check passes only if the call itself clears the flag.
  info.valid = true;
  device->GetCardInfo(info);
  EXPECT_FALSE(info.valid);
  // Operations the drive leaves to the base.
  EXPECT_EQ(device->Format(tString()), kFormatRefused);
  EXPECT_EQ(device->FormatNative(tString()), kFormatNotSupported);
  EXPECT_EQ(device->SetLabel(tString()), kLabelNotSupported);
  EXPECT_EQ(device->DeleteFile(0), kDeleteRefused);
  EXPECT_EQ(device->RenameFile(0, tString::FromText("x")), kRenameRefused);
  EXPECT_EQ(device->Unlock(1234), kUnlockOk);
}

TEST(FileTypes, ExtensionsInAnyCase) {
  struct Case {
    const char* extension;
    int32_t type;
  };
  const Case cases[] = {{"ky5", 10}, {"KY5", 10}, {"Ky5", 10}, {"ky", 0},   {"ky55", 0},
                        {"", 0},     {"NV2", 12}, {"nv2", 12}, {"nav", 12}, {"001", 12},
                        {"mp3", 23}, {"wma", 22}, {"usr", 3},  {"m3u", 28}, {"vcm", 10},
                        {"doc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(FileTypeFromExtension(tString::FromText(c.extension)), c.type);
  }
  // The last three characters decide, with or without a dot, so "chartnv2" gives 12. Something
  // must stand before them: "usr" alone gives 0.
  EXPECT_EQ(FileTypeFromName(tString::FromText("ab")), 0);
  EXPECT_EQ(FileTypeFromName(tString::FromText("usr")), 0);
  EXPECT_EQ(FileTypeFromName(tString::FromText("Data.usr")), 3);
  EXPECT_EQ(FileTypeFromName(tString::FromText("chartnv2")), 12);
}

TEST(FileTypes, DefaultMapFoldersAndTheirStreamForm) {
  tString folders[kMapFolderCount];
  // An old value in an entry without a default shows that filling in the defaults also empties it.
  folders[4] = tString::FromText("old");
  DefaultMapFolders(folders);
  EXPECT_EQ(folders[0].ToUtf8(), "maps\\");
  EXPECT_EQ(folders[1].ToUtf8(), "maps\\basemaps\\");
  EXPECT_EQ(folders[2].ToUtf8(), "maps\\offroad_roads\\");
  EXPECT_EQ(folders[3].ToUtf8(), "maps\\topo\\");
  EXPECT_TRUE(folders[4].IsEmpty());

  tMemoryStream stream;
  WriteMapFolders(stream, folders);
  stream.SetReadPosition(0);
  for (const tString& folder : folders) {
    tString read = tString::FromText("x");
    int32_t count = -1;
    // Each string starts with its length as an integer, 5 for the first folder. The count is read
    // on its own, then the position is put back, because ReadString reads that count again.
    const int32_t at = stream.ReadPosition();
    stream.ReadInt(count);
    EXPECT_EQ(count, folder.Length());
    stream.SetReadPosition(at);
    stream.ReadString(read);
    EXPECT_TRUE(read.IsEqual(folder));
  }
}

}  // namespace
}  // namespace storage
