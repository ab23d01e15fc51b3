#pragma once
// The screens save settings records as they change and write them to the
// non-volatile store when they close.

#include <cstdint>

#include "ui/screens/common/layer.h"

namespace ui::screens::common {

// Writes entry 0 of the record, saved earlier, to the non-volatile store.
void CommitSettings(int32_t record);

}  // namespace ui::screens::common
