#include "app/screen_opener_binding.h"

namespace app {

ui::screens::tScreenOpener UnitScreenOpener() {
  // Edit Name, Edit Position, Trail Style and Select Point are not built yet.
  return ui::screens::tScreenOpener();
}

}  // namespace app
