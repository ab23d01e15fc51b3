#pragma once
// One-line notices to the person who started the program, on standard error:
// which window and sound output it got, what it could not open. Not for
// task threads (stdio takes locks) and never inside the interrupt bracket.

#include "host/layer.h"

namespace host {

void HostNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace host
