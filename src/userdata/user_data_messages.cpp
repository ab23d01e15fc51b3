#include "userdata/user_data_messages.h"

#include <new>

#include "kernel/mailbox.h"

namespace userdata {

namespace {

// A message that could not be made is dropped, as a failed post is.
void Post(tMailAddress requester, tMessage* message) {
  if (message) PostMail(requester, tMessageRef(message), kUserDataPostTimeoutMs);
}

}  // namespace

void tProgressMail::Report(int16_t percent) {
  if (kind_ == tKind::kSave) {
    Post(requester_, new (std::nothrow) tUserDataSaveProgress(percent));
  } else {
    Post(requester_, new (std::nothrow) tUserDataLoadProgress(percent));
  }
}

void PostSaveResult(tMailAddress requester, int32_t result) {
  Post(requester, new (std::nothrow) tUserDataSaveResult(result));
}

void PostLoadResult(tMailAddress requester, int32_t result) {
  Post(requester, new (std::nothrow) tUserDataLoadResult(result));
}

}  // namespace userdata
