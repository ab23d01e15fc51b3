#pragma once
// Address space in three steps: reserve a range nobody may touch, commit
// pages of it for reading and writing, release the whole range.

#include <cstddef>

namespace platform {

// The host's page size; every commit is made of whole pages.
size_t PageSize();

// Reserves bytes (rounded up to whole pages) of address space with no access
// at a page-aligned address the host chooses; null when the host refuses.
void* ReserveAddressSpace(size_t bytes);

// Makes the pages that cover [address, address + bytes) readable and
// writable. The range must lie inside a reservation.
bool CommitMemory(void* address, size_t bytes);

// Gives a whole reservation (as ReserveAddressSpace returned it, with the same
// size) back to the host, committed pages included.
bool ReleaseAddressSpace(void* address, size_t bytes);

}  // namespace platform
