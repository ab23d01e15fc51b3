// The card folder's mount on a routed thread, as the Flash task runs it in
// the emulator: a task thread's C++ allocations come from the program heap
// outside no-park regions and from the C library inside them. The mount's
// own strings (the root, the listing, the entries' names) are made and let
// go inside regions, so that a task parked during the mount never holds one
// (a test kernel's end would leave it behind) nor the C library allocator's
// lock; none of them lies on the program heap.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "kernel/heap.h"
#include "kernel/system_lock.h"
#include "storage/drive_device.h"
#include "storage/temp_folder.h"

using namespace kernel;

namespace {

TEST(RoutedDriveMount, KeepsNoneOfItsStringsOnTheProgramHeap) {
  EnableSystemLock(true);
  const uint32_t before = GetHeapBytesInUse();
  {
    storage_test::tUnitHome home;
    home.Write("Maps0/a map file with a long name.ky5", "x");
    std::thread task([&] {
      HeapRouteThisThread(true);
      {
        storage::tDriveDevice device(0, 1);
        device.Mount();  // the first mount also sizes the block buffer
        const uint32_t mounted = GetHeapBytesInUse();
        EXPECT_FALSE(HeapContains(device.Root().data()));
        // Mounted again over more files: more entries, new names.
        for (int i = 0; i < 20; ++i) {
          home.Write("Maps0/another map file " + std::to_string(i) + ".ky5", "y");
        }
        device.Mount();
        EXPECT_TRUE(device.IsValidFile(20));
        EXPECT_EQ(GetHeapBytesInUse(), mounted);
        EXPECT_FALSE(HeapContains(device.Root().data()));
      }
      HeapRouteThisThread(false);
    });
    task.join();
  }
  EXPECT_EQ(GetHeapBytesInUse(), before);
  EnableSystemLock(false);
}

}  // namespace
