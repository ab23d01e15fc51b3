/*
 * Builds the three non-default kinds of request: a custom action from given texts, the same with
 * texts looked up by action and language, and one offering nothing.
 */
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

// Rows follow the numeric order of tPointAction, which indexes them directly: kAddToRoute is 2 and
// reads the third row.
const char* const kPointActionTexts[kPointActionCount][2][kLanguageCount] = {
#include "ui/framework/generated/point_action_texts.inc"
};

tDialogRequest MakePointActionRequest(tPointAction action, int32_t language,
                                      tHandleTarget* target, tWaypointCallback waypointCallback,
                                      tPositionCallback positionCallback) {
  if (language < 0 || language >= kLanguageCount) language = 0;
  const auto& texts = kPointActionTexts[static_cast<int32_t>(action)];
  return tDialogRequest(tString::FromText(texts[0][language]), tString::FromText(texts[1][language]),
                        target, waypointCallback, positionCallback);
}

// Clearing the one flag is enough: a default request already has no custom action, callbacks or
// target, so RunCustomAction on it calls nothing and returns true.
tDialogRequest tDialogRequest::WithoutAction() {
  tDialogRequest request;
  request.offerAction_ = 0;
  return request;
}

}  // namespace ui::framework
