/*
 * Takes address space through its stages: reserved, committed piece by piece, released. The tests
 * write to committed pages, ask the system whether a range is mapped, and let a child process
 * touch a page that was only reserved.
 */
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// mincore fails with ENOMEM exactly when part of the range is not mapped.
bool Mapped(void* p, size_t bytes) {
  // Receives one byte per page, so a range may span at most 64 pages; the largest here is 16.
  unsigned char vec[64];
  return mincore(p, bytes, vec) == 0 || errno != ENOMEM;
}

TEST(Memory, PageSizeIsAPowerOfTwo) {
  const size_t page = platform::PageSize();
  EXPECT_GE(page, 4096u);
  EXPECT_EQ(page & (page - 1), 0u);
  EXPECT_EQ(platform::PageSize(), page);
}

TEST(Memory, ReserveCommitRelease) {
  const size_t page = platform::PageSize();
  const size_t bytes = 16 * page;
  char* base = static_cast<char*>(platform::ReserveAddressSpace(bytes));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % page, 0u);
  EXPECT_TRUE(Mapped(base, bytes));

  // A commit that starts and ends inside pages covers both pages whole.
  ASSERT_TRUE(platform::CommitMemory(base + 10, page));
  std::memset(base, 0x11, 2 * page);
  EXPECT_EQ(base[2 * page - 1], 0x11);
  // Pages further on can be committed on their own and start zero-filled.
  ASSERT_TRUE(platform::CommitMemory(base + 8 * page, 2 * page));
  EXPECT_EQ(base[8 * page], 0);
  base[10 * page - 1] = 5;
  EXPECT_TRUE(platform::CommitMemory(base, 0));

  ASSERT_TRUE(platform::ReleaseAddressSpace(base, bytes));
  EXPECT_FALSE(Mapped(base, bytes));
}

TEST(Memory, CommitOutsideAReservationFails) {
  EXPECT_FALSE(platform::ReleaseAddressSpace(nullptr, 4096));
  EXPECT_EQ(platform::ReserveAddressSpace(0), nullptr);
  const size_t page = platform::PageSize();
  char* base = static_cast<char*>(platform::ReserveAddressSpace(4 * page));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(platform::ReleaseAddressSpace(base, 4 * page));
  // The address was valid until the release, so only the missing reservation can make this fail.
  EXPECT_FALSE(platform::CommitMemory(base, page));
}

TEST(MemoryDeathTest, ReservedButUncommittedPagesCannotBeTouched) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const size_t page = platform::PageSize();
  char* base = static_cast<char*>(platform::ReserveAddressSpace(4 * page));
  ASSERT_NE(base, nullptr);
  ASSERT_TRUE(platform::CommitMemory(base, page));
  // The last committed byte is writable, which places the fault below exactly on the page
  // boundary.
  base[page - 1] = 1;
  // The write runs in a child process, so this one lives on to release the range; volatile keeps
  // the compiler from dropping the store.
  EXPECT_DEATH({ *static_cast<volatile char*>(base + page) = 1; }, "");
  platform::ReleaseAddressSpace(base, 4 * page);
}

}  // namespace
