#pragma once
// A unit's memory with the real keepers of layouts, settings records and map
// category switches bound to the store core, restarted over one record store
// file as the unit is switched off and on; and the records that file holds,
// read back by a decoder of our own.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/event_flags.h"
#include "log_image.h"
#include "temp_folder.h"
#include "userdata/data_storage.h"
#include "userdata/map_categories.h"
#include "userdata/settings_records.h"
#include "userdata/window_layouts.h"

namespace userdata_test {

using namespace userdata;

struct tKindsMemory {
  tKindsMemory() : store(records, compaction), layouts(store), settings(store), categories(store) {}

  tRecordStore records;
  tEventFlags compaction{1};
  tDataStorage store;
  tWindowLayouts layouts;
  tSettingsRecords settings;
  tMapCategorySwitches categories;
};

struct tFileRecord {
  int32_t offset;
  int32_t type;
  tBytes data;
};

// The valid records of a file that never wrapped, in file order: a record
// is a mark, a type below 12, a length and a checksum that adds up.
inline std::vector<tFileRecord> RecordsIn(const tBytes& file) {
  std::vector<tFileRecord> found;
  size_t at = 0;
  while (at + 6 <= file.size()) {
    const size_t length = file[at + 2] | file[at + 3] << 8;
    if (file[at] == 0x5A && file[at + 1] < 12 && at + 6 + length <= file.size()) {
      uint32_t sum = 0;
      for (size_t i = 0; i < 4 + length; ++i) sum += file[at + i];
      const uint16_t check = static_cast<uint16_t>(file[at + 4 + length] | file[at + 5 + length] << 8);
      if (check == static_cast<uint16_t>(~sum)) {
        found.push_back({static_cast<int32_t>(at), file[at + 1],
                         tBytes(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                file.begin() + static_cast<std::ptrdiff_t>(at + 4 + length))});
        at += 6 + length;
        continue;
      }
    }
    ++at;
  }
  return found;
}

class tKindsTest : public ::testing::Test {
 protected:
  tKindsTest() : path_(folder_.File("unit.dat")) {}

  // A new unit over the same file, as after switching the unit off and on.
  tKindsMemory& Restart() {
    unit_.reset();
    unit_ = std::make_unique<tKindsMemory>();
    EXPECT_EQ(unit_->store.Start(path_.c_str()), 0);
    return *unit_;
  }
  tKindsMemory& StartOver(const tLogImage& image) {
    image.Save(path_);
    return Restart();
  }
  tKindsMemory& Unit() { return *unit_; }

  // The records of one type in the file now.
  std::vector<tFileRecord> RecordsOfType(int32_t type) const {
    std::vector<tFileRecord> of;
    for (tFileRecord& r : RecordsIn(tLogImage::LoadFile(path_))) {
      if (r.type == type) of.push_back(r);
    }
    return of;
  }

  tTempFolder folder_;
  std::string path_;
  std::unique_ptr<tKindsMemory> unit_;
};

// A file whose log is garbage but for a small erased gap at its end: every
// write is refused for want of room until the compaction has run.
inline tLogImage CrowdedImage(int32_t freeBytes) {
  tLogImage image;
  image.Fill(0, kFileBytes - freeBytes, 0x00);
  return image;
}

}  // namespace userdata_test
