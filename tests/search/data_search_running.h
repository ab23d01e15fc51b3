#pragma once
// The DataSearch task started on a test's running kernel (a tSearchCard's),
// as the task table starts it: true once it has registered component 5.
// The test releases its mailbox afterwards (ReleaseDataSearchMailbox).

#include "kernel/component_ids.h"
#include "kernel/component_registry.h"
#include "search/data_search_task.h"
#include "support/task_harness.h"
#include "support/wait_until.h"

namespace search_test {

inline bool StartDataSearchTask() {
  using namespace kernel;
  tTaskHarness::Run({new tTask(search::kDataSearchPriority, &search::DataSearchTask, nullptr,
                               search::kDataSearchStackBytes, "DataSearch")});
  return WaitUntil([] {
    tInterruptGuard bracket;
    return gComponentRegistry->ServerAddress(kDataSearchId).index >= 0;
  });
}

}  // namespace search_test
