#pragma once
// Whole transfers between a host file and memory at an offset, for the
// devices kept in host files. Called inside a no-park region.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "storage/layer.h"

namespace storage {

// Reads up to n bytes at offset, fewer only where the file ends: the count
// read, or -1 when the host reports an error.
ssize_t ReadAt(int fd, uint8_t* buffer, size_t n, off_t offset);
// Writes all n bytes at offset; false when any could not be written.
bool WriteAt(int fd, const uint8_t* data, size_t n, off_t offset);

}  // namespace storage
