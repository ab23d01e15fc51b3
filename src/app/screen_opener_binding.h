#pragma once
// The screen opener's entries (ui/screens/common/screen_opener.h): the
// dialogs of the set-up and tool screens that the find, route and waypoint
// screens open. Each entry is filled here as its dialog is built; an empty
// one answers with the key click.

#include "app/layer.h"
#include "ui/screens/common/screen_opener.h"

namespace app {

ui::screens::tScreenOpener UnitScreenOpener();

}  // namespace app
