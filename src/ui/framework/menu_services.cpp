/*
 * Hands out the bound services through an atomic pointer, or a default object while none is bound.
 */
#include "ui/framework/menu_services.h"

#include <atomic>

namespace ui::framework {

namespace {

tMenuServices gUnboundServices;
std::atomic<tMenuServices*> gServices{nullptr};

}  // namespace

// The object is not owned and must outlive its use by callers.
void SetMenuServices(tMenuServices* services) {
  gServices.store(services);
}

tMenuServices& MenuServices() {
  tMenuServices* services = gServices.load();
  return services ? *services : gUnboundServices;
}

}  // namespace ui::framework
