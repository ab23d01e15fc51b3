// The Ky5 readers on a library file of the card, read through a file handle
// of the storage manager block by block: positions are file offsets, a table
// spans blocks, and a position beyond the file closes the handle.
#include <gtest/gtest.h>

#include <optional>

#include "ky5/ky5_writer.h"
#include "map/ky5_format.h"
#include "storage/drive_device.h"
#include "storage/file_handle.h"
#include "storage/flash_client.h"
#include "storage/flash_fixture.h"

namespace map {
namespace {

using storage::tDriveDevice;
using storage::tFile;
using storage::tFileInfo;
using storage::tFlashClient;
using storage::tStorageDeviceRef;

// Writes a one-definition library to the unit's home and starts the flash kernel over one drive
// device. A runner task then reads the file back in the order the format needs: header, layout,
// description, definition table, item bytes. The task only records what it saw in r, and the
// expectations run after the kernel is gone.
TEST(Ky5File, ALibraryOnTheCardReadsThroughItsFileHandle) {
  ky5::tLibrary lib;
  lib.name = "CARD MAP";
  // Far longer than a block of the file handle.
  ky5::tBytes definition(2048);
  // Seven is odd, so any 256 bytes in a row all differ and a read displaced by one byte shows;
  // index 37 gives 259, stored as 3.
  for (size_t i = 0; i < definition.size(); ++i) definition[i] = static_cast<uint8_t>(i * 7);
  lib.definitions = {{"LONG", {definition}}};
  const ky5::tWritten written = ky5::WriteLibrary(lib);
  ASSERT_TRUE(written.Ok()) << written.error;

  storage_test::tUnitHome home;
  home.Write("Maps0/card.ky5", written.bytes);
  std::optional<storage_test::tFlashKernel> k;
  k.emplace([] {
    tStorageDeviceRef devices[] = {tStorageDeviceRef(new tDriveDevice(0, 0))};
    storage::gFlash.Build(devices, 1);
  });
  k->StartFlash();

  // Filled on the runner task: fixed fields only.
  struct {
    bool opened = false, nameMatches = false, sameBytes = false;
    // The starting values are ones the expectations reject, so a step that never ran cannot pass
    // as a success.
    tKy5Fault fault = tKy5Fault::kNotALibrary;
    int64_t size = 0, dataBase = 0, afterDescription = 0;
    int32_t entries = -1, definitionSize = 0;
    bool failedBefore = true, seekBeyond = true, failedAfter = false, closedAfter = false;
  } r;
  k->OnTask([&] {
    tFileInfo info;
    tFlashClient().GetFileInfo(0, info);
    tFile file;
    r.opened = file.Open(info.fileId, true);
    if (!r.opened) return;
    tKy5Header header;
    ReadKy5Header(file, header);
    tKy5Layout layout;
    r.size = Ky5FileSize(file);
    r.fault = CheckKy5Header(header, r.size, layout);
    r.dataBase = layout.dataBase;
    tKy5Description d;
    ReadKy5Description(file, d);
    r.afterDescription = Ky5Position(file);
    r.nameMatches = d.name.IsEqual(tString::FromText("CARD MAP"));
    // The description stores the table's offset relative to a base in the layout, while a seek
    // takes a file offset.
    Ky5Seek(file, layout.Section(d.definitionTableOffset));
    tNamedVariantTable table;
    ReadNamedVariantTable(file, table);
    r.entries = table.entries.Count();
    tVariantPair pair;
    if (r.entries == 1 && table.entries[0].PairFor(0, pair)) {
      r.definitionSize = pair.size;
      // The pair's offset counts from the table's base, not from the start of the file.
      Ky5Seek(file, table.base + pair.offset);
      r.sameBytes = true;
      for (int32_t i = 0; i < pair.size; ++i) {
        uint8_t b = 0;
        file.ReadByte(b);
        r.sameBytes = r.sameBytes && b == static_cast<uint8_t>(i * 7);
      }
    }
    // Must be sampled before the seek below, which closes the handle and leaves it failed.
    r.failedBefore = Ky5Failed(file);
    r.seekBeyond = Ky5Seek(file, r.size + 1);
    r.failedAfter = Ky5Failed(file);
    r.closedAfter = file.IsClosed();
  });
  k.reset();

  ASSERT_TRUE(r.opened);
  EXPECT_EQ(r.size, static_cast<int64_t>(written.bytes.size()));
  EXPECT_EQ(r.fault, tKy5Fault::kNone);
  EXPECT_EQ(r.dataBase, written.dataBase);
  // Reading the description must end exactly where the data begins.
  EXPECT_EQ(r.afterDescription, written.dataBase);
  EXPECT_TRUE(r.nameMatches);
  EXPECT_EQ(r.entries, 1);
  EXPECT_EQ(r.definitionSize, 2048);
  EXPECT_TRUE(r.sameBytes);
  EXPECT_FALSE(r.failedBefore);
  EXPECT_FALSE(r.seekBeyond);
  EXPECT_TRUE(r.failedAfter);
  EXPECT_TRUE(r.closedAfter);
}

}  // namespace
}  // namespace map
