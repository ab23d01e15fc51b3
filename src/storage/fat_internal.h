#pragma once
// What the FAT formatter needs of the volume library's inside.

#include <cstdint>

#include "storage/layer.h"

namespace storage {

class tSectorCard;

namespace fat {

// The card bound to the volume, or null.
tSectorCard* VolumeCard(int16_t volume);
void SetLastError(int32_t error);

}  // namespace fat
}  // namespace storage
