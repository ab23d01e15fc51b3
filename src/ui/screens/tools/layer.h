#pragma once
// The tool screens see the shared screen layer's names and every layer below it
// (see ui/screens/common/layer.h).

#include "ui/screens/common/layer.h"
