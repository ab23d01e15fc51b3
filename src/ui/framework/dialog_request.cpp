#include "ui/framework/dialog_request.h"

namespace ui::framework {

tDialogRequest::tDialogRequest(const tString& title, const tString& help, tHandleTarget* target,
                               tWaypointCallback waypointCallback,
                               tPositionCallback positionCallback)
    : offerAction_(1),
      customAction_(1),
      title_(title),
      help_(help),
      waypointCallback_(waypointCallback),
      positionCallback_(positionCallback),
      target_(target) {}

tDialogRequest tDialogRequest::WithoutAction() {
  tDialogRequest request;
  request.offerAction_ = 0;
  return request;
}

}  // namespace ui::framework
