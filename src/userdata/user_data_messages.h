#pragma once
// What the user data file and transfer commands tell the screen that asked
// for them: progress while the work goes on and one result at the end. The
// commands run in the search service's task, so the messages carry its
// component id (5); each is posted to the requester's reply address and
// dropped when that post fails.
//
//   code 12  save progress   int16 percent
//   code 13  save result     int32: 0 written (or built and sent), 1 failed
//   code 17  load progress   int16 percent
//   code 18  load result     int32: 0 read, 1 not opened, 2 not a valid
//                            file, 3 the store refused an item

#include <cstdint>

#include "kernel/component_ids.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "userdata/layer.h"
#include "userdata/user_data_sections.h"

namespace userdata {

enum : int16_t {
  kUserDataSaveProgressCode = 12,
  kUserDataSaveResultCode = 13,
  kUserDataLoadProgressCode = 17,
  kUserDataLoadResultCode = 18,
};

inline constexpr int32_t kUserDataPostTimeoutMs = 12000;

template <int16_t Code>
class tUserDataProgressMessage : public tMessage {
 public:
  explicit tUserDataProgressMessage(int16_t percent) : tMessage(kDataSearchId, Code), percent(percent) {}
  int16_t percent = 0;
};

template <int16_t Code>
class tUserDataResultMessage : public tMessage {
 public:
  explicit tUserDataResultMessage(int32_t result) : tMessage(kDataSearchId, Code), result(result) {}
  int32_t result = 0;
};

using tUserDataSaveProgress = tUserDataProgressMessage<kUserDataSaveProgressCode>;
using tUserDataSaveResult = tUserDataResultMessage<kUserDataSaveResultCode>;
using tUserDataLoadProgress = tUserDataProgressMessage<kUserDataLoadProgressCode>;
using tUserDataLoadResult = tUserDataResultMessage<kUserDataLoadResultCode>;

// Progress posted to a requester as save (12) or load (17) progress.
class tProgressMail : public tTransferProgress {
 public:
  enum class tKind { kSave, kLoad };
  tProgressMail(tMailAddress requester, tKind kind) : requester_(requester), kind_(kind) {}
  void Report(int16_t percent) override;

 private:
  tMailAddress requester_;
  tKind kind_;
};

// Posts the save result (13) or load result (18).
void PostSaveResult(tMailAddress requester, int32_t result);
void PostLoadResult(tMailAddress requester, int32_t result);

}  // namespace userdata
